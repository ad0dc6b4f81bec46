// Tokenisers: the splitters that cut the library's small texts into pieces.
//
// Comma lists of flag words, reservations and resources, key=value and cls.name definitions,
// expressions, callback triggers, monitor arguments and tab-separated map-file lines all go through
// these functions. They are stateless: every piece is a new VxString appended to the list the
// caller passes in and owns (a VxStringList or any other VxBaseList of VxString). No function
// clears its list or its output strings first.
//
// Nothing here fails: an unclosed quote or brace runs to the end of the text, and no function
// reads past the text's length (a text may end in a backslash or inside a quote). Blanks, where a
// function does not say otherwise, are space, tab, carriage return and line feed.
#pragma once

#include "vx_base_hash.h"
#include "vx_base_list.h"
#include "vx_string.h"

// Tokens of an expression, after skipping blanks at each step:
//  - "!" or "!="; "&" or "&&"; "|" or "||";
//  - each of ( ) * + - / : ? alone;
//  - each of < = > alone, or joined with a directly following one of < = > ("<=", "==", "<>" ...);
//  - a "..." or '...' text gives its content, a backslash taking the next character literally (a
//    backslash at the very end stays); an empty quoted text gives an empty token;
//  - anything else is a word up to a blank, a quote or one of ! & | ( ) * + - / : ? < = >.
//    Commas and dots are word characters: "1.5" and "a,b" are single words.
void splitExpressionTokens(const VxString& text, VxBaseList<VxString>& tokens);

// Appends the characters before the first "." to `before` and those after it to `after`; without
// a "." the whole text goes to `before`.
void splitAtDot(const VxString& text, VxString& before, VxString& after);

// Key: every non-blank character before the first "=" (blanks inside the key are dropped too).
// Value: everything after the "=" once its leading blanks are skipped; trailing blanks stay.
// False when the text holds no "=" (the key has then received the text's non-blank characters).
bool splitKeyValue(const VxString& text, VxString& key, VxString& value);

// As splitKeyValue with ":" as the separator. The key also ends at an "="; the answer is then
// false and the value receives nothing. True only when a ":" ended the key.
bool splitKeyColonValue(const VxString& text, VxString& key, VxString& value);

// Cutting at a character: every separator ends a piece, which is appended even when empty; the
// last piece is appended only when not empty. "/a//b/" at "/" gives "", "a", "", "b".
void splitAtChar(const VxString& text, char separator, VxBaseList<VxString>& pieces);
void splitAtSlash(const VxString& text, VxBaseList<VxString>& pieces);
void splitAtTab(const VxString& text, VxBaseList<VxString>& pieces);

// Words separated by runs of blanks; never an empty word.
void splitWords(const VxString& text, VxBaseList<VxString>& words);

// A comma list. "..." and '...' parts (a backslash and the character after it copied as written)
// and {...} parts (nested braces counted) are kept whole with their delimiters, so a comma inside
// them does not split; an unclosed part runs to the end of the text and is given its closing
// quote or brace. Each piece is trimmed of blanks at both ends and appended, an empty one too; a
// final "," adds nothing, an empty text gives nothing, a text of blanks gives one empty piece.
void splitQuotedList(const VxString& text, VxBaseList<VxString>& pieces);

// splitQuotedList, each piece then stored in `set` as its own value under itself as key.
void splitQuotedListIntoSet(const VxString& text, VxBaseHash<VxString>& set);

// Blank-separated tokens; "(" and ")" are tokens of their own; a quoted text gives its content
// with escapes undone as in splitExpressionTokens. Other words run up to a blank, "(", ")" or a
// quote.
void splitParenTokens(const VxString& text, VxBaseList<VxString>& tokens);

// Blank-separated tokens; "," is a token of its own; a quoted text gives its content as in
// splitParenTokens; a {...} text gives what lies between its braces (nested pairs counted and
// kept; an unclosed brace runs to the end). Other words run up to a blank, "," or a quote;
// parentheses are word characters: "Windows (x64)" gives "Windows" and "(x64)".
void splitCommaTokens(const VxString& text, VxBaseList<VxString>& tokens);

// Without skipping anything: "(" and ")" are tokens of their own; a capital A-Z or "_" starts a
// run of capitals and underscores; any other character starts a run through everything except
// "(", ")" and capitals (blanks and underscores included).
void splitUpperWords(const VxString& text, VxBaseList<VxString>& tokens);

// True when `token` is exactly the word `text`: the same bytes, no more. Compared byte by byte, as
// most words differ in their first byte.
inline bool vxIsWord(const VxString& token, const char* text) {
  const char* bytes = token.value();
  const int n = token.length();
  for (int i = 0; i < n; ++i)
    if (text[i] == '\0' || text[i] != bytes[i]) return false;
  return text[n] == '\0';
}
