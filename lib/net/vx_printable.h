// printable: a text a peer sent, made fit for one log line.
//
// Control characters (below 0x20, and 0x7F) become \xHH with two upper-case hexadecimal digits, so
// such a text can neither break the line nor forge another; every other byte, those above 0x7F
// included, is kept as it is. The copy is at most four times as long as the text.
#pragma once

#include "vx_string.h"

VxString printable(const VxString& text);
