/*
 * Copies a text byte by byte, escaping control characters, so a line feed becomes \x0A.
 */
#include "vx_printable.h"

VxString printable(const VxString& text) {
  static const char kHex[] = "0123456789ABCDEF";
  VxString out;
  for (int i = 0; i < text.length(); ++i) {
    // Unsigned, or bytes above 0x7F could compare as negative and be escaped.
    const unsigned char c = static_cast<unsigned char>(text.charAt(i));
    if (c < 0x20 || c == 0x7f)
      out.appendText("\\x").appendChar(kHex[c >> 4]).appendChar(kHex[c & 15]);
    else
      out.appendChar(static_cast<char>(c));
  }
  return out;
}
