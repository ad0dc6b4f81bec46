#include "vx_tokenizer.h"

#include <cstring>

#include "vx_ascii.h"

namespace {

bool isQuote(char c) { return c == '"' || c == '\''; }
bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool isRelation(char c) { return c == '<' || c == '=' || c == '>'; }
// Characters that stand alone in an expression and end a word there. Tested with a length so that
// a NUL byte in the text is never taken for one of them.
bool isExpressionOperator(char c) { return c != '\0' && std::memchr("!&|()*+-/:?<=>", c, 14) != nullptr; }

// The list takes the piece; when it cannot grow the piece is dropped.
void add(VxBaseList<VxString>& list, VxString* piece) { list.appendOrDelete(piece); }
void add(VxBaseList<VxString>& list, const char* bytes, int n) { add(list, new VxString(bytes, n)); }

// The text of a quoted part starting at p[i] (the opening quote), escapes undone; i is left after
// the closing quote, or at n when the part is not closed.
VxString* readQuoted(const char* p, int n, int& i) {
  const char quote = p[i++];
  VxString* token = new VxString("");
  while (i < n) {
    const char c = p[i];
    if (c == '\\' && i + 1 < n) {
      token->appendChar(p[i + 1]);
      i += 2;
    } else if (c == quote) {
      ++i;
      break;
    } else {
      token->appendChar(c);
      ++i;
    }
  }
  return token;
}

// Copies a quoted part starting at p[i] into `piece` as written, quotes and escapes included; the
// closing quote is written also when the text ends first.
void copyQuoted(const char* p, int n, int& i, VxString& piece) {
  const char quote = p[i++];
  piece.appendChar(quote);
  while (i < n && p[i] != quote) {
    if (p[i] == '\\' && i + 1 < n) piece.appendChar(p[i++]);
    piece.appendChar(p[i++]);
  }
  if (i < n) ++i;
  piece.appendChar(quote);
}

// A braced part starting at p[i] (the opening brace): i is left after the brace that closes it, or
// at n. With `keepOuter` the part is copied with its braces (a missing closing brace is written),
// otherwise only what lies between them.
void copyBraced(const char* p, int n, int& i, VxString& piece, bool keepOuter) {
  if (keepOuter) piece.appendChar('{');
  ++i;
  int depth = 1;
  while (i < n) {
    const char c = p[i++];
    if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      break;
    }
    piece.appendChar(c);
  }
  if (keepOuter) piece.appendChar('}');
}

void finishListPiece(VxBaseList<VxString>& pieces, const VxString& piece) {
  const char* p = piece.value();
  int start = 0, end = piece.length();
  while (start < end && vxIsWhitespace(p[start])) ++start;
  while (end > start && vxIsWhitespace(p[end - 1])) --end;
  add(pieces, p + start, end - start);
}

}  // namespace

void splitExpressionTokens(const VxString& text, VxBaseList<VxString>& tokens) {
  const char* p = text.value();
  const int n = text.length();
  int i = 0;
  while (i < n) {
    const char c = p[i];
    if (vxIsWhitespace(c)) {
      ++i;
      continue;
    }
    const char next = i + 1 < n ? p[i + 1] : '\0';
    int width = 0;
    if (c == '!') {
      width = next == '=' ? 2 : 1;
    } else if (c == '&' || c == '|') {
      width = next == c ? 2 : 1;
    } else if (isRelation(c)) {
      width = isRelation(next) ? 2 : 1;
    } else if (isExpressionOperator(c)) {
      width = 1;
    }
    if (width > 0) {
      add(tokens, p + i, width);
      i += width;
    } else if (isQuote(c)) {
      add(tokens, readQuoted(p, n, i));
    } else {
      const int start = i;
      while (i < n && !vxIsWhitespace(p[i]) && !isQuote(p[i]) && !isExpressionOperator(p[i])) ++i;
      add(tokens, p + start, i - start);
    }
  }
}

void splitAtDot(const VxString& text, VxString& before, VxString& after) {
  const char* p = text.value();
  const int n = text.length();
  const void* dot = std::memchr(p, '.', n);
  if (dot == nullptr) {
    before.appendBytes(p, n);
    return;
  }
  const int at = static_cast<int>(static_cast<const char*>(dot) - p);
  before.appendBytes(p, at);
  after.appendBytes(p + at + 1, n - at - 1);
}

namespace {

// The shared walk of the two key/value splitters; `colon` selects ":" as the separator.
bool splitKeyAnd(const VxString& text, VxString& key, VxString& value, bool colon) {
  const char* p = text.value();
  const int n = text.length();
  const char separator = colon ? ':' : '=';
  int i = 0;
  for (; i < n && p[i] != separator && p[i] != '='; ++i)
    if (!vxIsWhitespace(p[i])) key.appendChar(p[i]);
  if (i == n || p[i] != separator) return false;
  ++i;
  while (i < n && vxIsWhitespace(p[i])) ++i;
  value.appendBytes(p + i, n - i);
  return true;
}

}  // namespace

bool splitKeyValue(const VxString& text, VxString& key, VxString& value) {
  return splitKeyAnd(text, key, value, false);
}

bool splitKeyColonValue(const VxString& text, VxString& key, VxString& value) {
  return splitKeyAnd(text, key, value, true);
}

void splitAtChar(const VxString& text, char separator, VxBaseList<VxString>& pieces) {
  const char* p = text.value();
  const int n = text.length();
  int start = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] == separator) {
      add(pieces, p + start, i - start);
      start = i + 1;
    }
  }
  if (start < n) add(pieces, p + start, n - start);
}

void splitAtSlash(const VxString& text, VxBaseList<VxString>& pieces) { splitAtChar(text, '/', pieces); }

void splitAtTab(const VxString& text, VxBaseList<VxString>& pieces) { splitAtChar(text, '\t', pieces); }

void splitWords(const VxString& text, VxBaseList<VxString>& words) {
  const char* p = text.value();
  const int n = text.length();
  int i = 0;
  while (i < n) {
    while (i < n && vxIsWhitespace(p[i])) ++i;
    const int start = i;
    while (i < n && !vxIsWhitespace(p[i])) ++i;
    if (i > start) add(words, p + start, i - start);
  }
}

void splitQuotedList(const VxString& text, VxBaseList<VxString>& pieces) {
  const char* p = text.value();
  const int n = text.length();
  VxString piece;
  int i = 0;
  while (i < n) {
    const char c = p[i];
    if (c == ',') {
      finishListPiece(pieces, piece);
      piece.clear();
      ++i;
    } else if (isQuote(c)) {
      copyQuoted(p, n, i, piece);
    } else if (c == '{') {
      copyBraced(p, n, i, piece, true);
    } else {
      piece.appendChar(c);
      ++i;
    }
  }
  // Whatever followed the last comma, blanks included, is a piece; nothing at all is none.
  if (piece.length() > 0) finishListPiece(pieces, piece);
}

void splitQuotedListIntoSet(const VxString& text, VxBaseHash<VxString>& set) {
  VxBaseList<VxString> pieces;
  splitQuotedList(text, pieces);
  for (int i = 0; i < pieces.count(); ++i) set.insert(new VxString(*pieces.get(i)), *pieces.get(i));
}

void splitParenTokens(const VxString& text, VxBaseList<VxString>& tokens) {
  const char* p = text.value();
  const int n = text.length();
  int i = 0;
  while (i < n) {
    const char c = p[i];
    if (vxIsWhitespace(c)) {
      ++i;
    } else if (c == '(' || c == ')') {
      add(tokens, p + i, 1);
      ++i;
    } else if (isQuote(c)) {
      add(tokens, readQuoted(p, n, i));
    } else {
      const int start = i;
      while (i < n && !vxIsWhitespace(p[i]) && !isQuote(p[i]) && p[i] != '(' && p[i] != ')') ++i;
      add(tokens, p + start, i - start);
    }
  }
}

void splitCommaTokens(const VxString& text, VxBaseList<VxString>& tokens) {
  const char* p = text.value();
  const int n = text.length();
  int i = 0;
  while (i < n) {
    const char c = p[i];
    if (vxIsWhitespace(c)) {
      ++i;
    } else if (c == ',') {
      add(tokens, p + i, 1);
      ++i;
    } else if (isQuote(c)) {
      add(tokens, readQuoted(p, n, i));
    } else if (c == '{') {
      VxString* token = new VxString("");
      copyBraced(p, n, i, *token, false);
      add(tokens, token);
    } else {
      const int start = i;
      while (i < n && !vxIsWhitespace(p[i]) && !isQuote(p[i]) && p[i] != ',') ++i;
      add(tokens, p + start, i - start);
    }
  }
}

void splitUpperWords(const VxString& text, VxBaseList<VxString>& tokens) {
  const char* p = text.value();
  const int n = text.length();
  int i = 0;
  while (i < n) {
    const int start = i;
    const char c = p[i++];
    if (c == '(' || c == ')') {
      // a token of its own
    } else if (isCapital(c) || c == '_') {
      while (i < n && (isCapital(p[i]) || p[i] == '_')) ++i;
    } else {
      while (i < n && p[i] != '(' && p[i] != ')' && !isCapital(p[i])) ++i;
    }
    add(tokens, p + start, i - start);
  }
}
