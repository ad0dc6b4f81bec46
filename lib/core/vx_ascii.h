// The ASCII byte classes that the library's text readers share, each named by what it means to
// them. A byte is tested as it stands: bytes of 0x80 and above belong to no class, and nothing
// depends on the locale, as <cctype> would.
#pragma once

// '0' to '9'.
inline bool vxIsDigit(char c) { return c >= '0' && c <= '9'; }

// 'A' to 'Z' and 'a' to 'z' (the drive letter of a path).
inline bool vxIsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The value of a hexadecimal digit of either case, 0 to 15; -1 for any other byte.
inline int vxHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Blank, tab, carriage return or line feed: white space wherever a line end separates words as a
// blank does (expressions, commands, range patterns, time texts).
inline bool vxIsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Blank, tab or carriage return: a blank inside a line of a text whose lines end at the line feed,
// so that the carriage return of a CR LF end reads as one more blank before it (option texts).
inline bool vxIsBlankInLine(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Blank, tab or line feed: white space of a text in which a carriage return is a byte like any
// other (range texts, the data markup).
inline bool vxIsBlankOrLineFeed(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Backslash, parentheses and equals: the bytes the data markup writes after a backslash (data
// trees and data nodes).
inline bool vxIsDataMarkupSpecial(char c) { return c == '\\' || c == '(' || c == ')' || c == '='; }

// The value of a digit of `base` (10 or 16, either case); -1 for any other byte.
inline int vxDigitValue(char c, int base) { return base == 16 ? vxHexValue(c) : (vxIsDigit(c) ? c - '0' : -1); }

// True when the n bytes are exactly `groups` groups of digits of `base` (10 or 16), each of one
// digit at least and worth at most 255, with `separator` between them: a dotted quad
// ("10.0.0.1", base 10) or a hardware address ("00:1a:2b:3c:4d:5e", base 16). A group stops
// growing once past 255, so that a long one cannot wrap round to a small number.
inline bool vxIsByteGroups(const char* p, int n, int groups, char separator, int base) {
  if (n == 0) return false;
  int seen = 0;
  for (int i = 0;;) {
    int digits = 0;
    int group = 0;
    for (int v; i < n && (v = vxDigitValue(p[i], base)) >= 0; ++i, ++digits) {
      if (group <= 255) group = group * base + v;
    }
    if (digits == 0 || group > 255) return false;
    ++seen;
    if (i == n) return seen == groups;
    if (p[i] != separator || seen == groups) return false;
    ++i;
  }
}
