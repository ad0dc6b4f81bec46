// The escapes of the data markup, which data trees (vx_data_tree.h) and data nodes
// (vx_data_node.h) write and read alike: a name or a value is written with a backslash before
// every "\", "(", ")" and "=", and read back with every backslash dropped and the byte after it
// taken as it is.
#pragma once

#include "vx_ascii.h"
#include "vx_string.h"

// Hands the `length` bytes of `text` to append(bytes, count) in runs, with a run of one backslash
// before every special byte.
template <class Index, class Append>
void vxWriteDataEscaped(const char* text, Index length, Append append) {
  Index start = 0;
  for (Index i = 0; i < length; ++i) {
    if (!vxIsDataMarkupSpecial(text[i])) continue;
    append(text + start, i - start);
    append("\\", Index{1});
    start = i;  // the special byte itself goes out with the next run
  }
  append(text + start, length - start);
}

// Appends to `out` the bytes from `pos` up to the first unescaped `stop1` or `stop2`, or up to the
// end, and leaves `pos` there. A backslash at the very end is dropped alone.
template <class Index>
void vxReadDataEscaped(const char* text, Index length, Index& pos, VxString& out, char stop1, char stop2) {
  while (pos < length) {
    const char c = text[pos];
    if (c == '\\') {
      ++pos;
      if (pos >= length) break;
      out.appendChar(text[pos++]);
      continue;
    }
    if (c == stop1 || c == stop2) break;
    out.appendChar(c);
    ++pos;
  }
}
