// Reading a job's log file from an offset, as a caller that tails a growing log does: it reads from
// where the previous read ended, again and again.
//
// The file's bytes are hostile: a NUL byte (a hole a writer left, a log truncated under a writer
// that kept its offset) is passed over, never kept in the text and never an end of the read, so
// the offset returned always moves past every byte read and a tailing caller is never held at a
// NUL. Memory: the text takes at most 4 bytes per byte read (a string's growth); a read stops, with
// the offset behind what it kept, when no more memory can be had or the offset would pass what an
// int holds.
#pragma once

#include "vx_string.h"

// Empties `text`, then appends the file's bytes from `offset` to its end, NUL bytes left out.
// Returns the offset just behind the last byte read (`offset` itself at or past the end of the
// file), or -1, with `text` empty, when the file cannot be opened or read (a directory) or the
// offset is negative.
int vxReadLogFile(const VxString& path, int offset, VxString& text);
