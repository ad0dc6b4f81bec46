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
