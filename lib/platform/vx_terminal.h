// Console input without echo: the keys of a password prompt.
#pragma once

// The next byte typed on standard input, with echo switched off for that read when standard input
// is a terminal (and put back as it was afterwards); -1 at the end of the input or on an error.
// A terminal delivers each key at once, without waiting for a line end.
int readHiddenKey();

// Test seam: replaces the key source (null restores readHiddenKey's own) and returns the one it
// replaced.
using VxKeySource = int (*)();
VxKeySource setKeySource(VxKeySource source);
