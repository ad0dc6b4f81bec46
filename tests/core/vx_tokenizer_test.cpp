/*
 * Checks the text splitters one by one, mostly through tables of an input and the exact pieces
 * expected from it. checkCases runs a splitter over such a table and piecesOf turns the resulting
 * list into plain strings for comparison. The splitters differ in what separates pieces, whether
 * separators become pieces themselves, and whether quotes and braces group text, are stripped or
 * mean nothing. They share one rule: output is added to what the caller passes in, so a test that
 * wants only the new pieces must start with empty lists or strings.
 */
#include "vx_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vx_string_list.h"

namespace vx_tokenizer_test {

namespace {

using Pieces = std::vector<std::string>;

// Copies by stored length, not up to a terminating zero, so a piece whose length disagrees with
// its text shows up as a mismatch.
Pieces piecesOf(const VxBaseList<VxString>& list) {
  Pieces out;
  for (int i = 0; i < list.count(); ++i) out.emplace_back(list.get(i)->value(), list.get(i)->length());
  return out;
}

struct Case {
  const char* text;
  Pieces pieces;
};

// Runs a list splitter over every case, each into a fresh list.
template <class Split>
void checkCases(const char* name, Split split, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    VxStringList list;
    split(VxString(c.text), list);
    EXPECT_EQ(piecesOf(list), c.pieces) << name << " of [" << c.text << "]";
  }
}

// Blanks separate tokens and are dropped, while operators and parentheses are tokens without
// needing blanks. A comma, "^" or "~" is an ordinary character, so "a,b" and "x^2" stay whole. A
// quoted part is a token of its own even when it touches a word, it loses its quotes, and it may
// be empty.
TEST(VxTokenizer, ExpressionTokens) {
  // Two-character operators win over single ones, reading from the left: "!!=" gives "!" and "!=",
  // because "!!" is no operator. Inside quotes a backslash is dropped and the next character taken
  // as it is, so 'it\'s' becomes it's, and the other kind of quote is plain text.
  checkCases("splitExpressionTokens", splitExpressionTokens,
             {
                 {"a>=b", {"a", ">=", "b"}},
                 {"!x", {"!", "x"}},
                 {"x!=y", {"x", "!=", "y"}},
                 {"f(a,b)", {"f", "(", "a,b", ")"}},
                 {"a-1", {"a", "-", "1"}},
                 {"\"\"", {""}},
                 {"''", {""}},
                 {"", {}},
                 {" \t\r\n ", {}},
                 {"a&&b||c&d|e", {"a", "&&", "b", "||", "c", "&", "d", "|", "e"}},
                 {"!!=", {"!", "!="}},
                 {"<><<>>=>==<", {"<>", "<<", ">>", "=>", "==", "<"}},
                 {"a<b =c", {"a", "<", "b", "=", "c"}},
                 {"(*+-/:?)", {"(", "*", "+", "-", "/", ":", "?", ")"}},
                 {"1.5 % x^2", {"1.5", "%", "x^2"}},
                 {"=~", {"=", "~"}},
                 {"name\"x y\"z", {"name", "x y", "z"}},
                 {"'it\\'s' \"a\\\\b\\\"\"", {"it's", "a\\b\""}},
                 {"'a\"b' \"c'd\"", {"a\"b", "c'd"}},
                 // Unclosed quotes run to the end; a backslash at the very end stays.
                 {"x == \"open text", {"x", "==", "open text"}},
                 {"\"ends in\\", {"ends in\\"}},
                 {"'", {""}},
                 {"ab\\", {"ab\\"}},
             });
}

// Splits at commas outside quotes and braces, and trims blanks around each part. Unlike the token
// splitters it keeps quotes, braces and backslashes, so a part can be split again later.
TEST(VxTokenizer, QuotedList) {
  // A comma at the very end adds no empty part, but "a, " gives "a" and "", because the blank
  // after the comma already starts another part. For the same reason "" gives nothing and "  "
  // gives one empty part. A closing brace that was never opened is an ordinary character.
  checkCases("splitQuotedList", splitQuotedList,
             {
                 {"a, b ,c", {"a", "b", "c"}},
                 {"a,,b", {"a", "", "b"}},
                 {"a,", {"a"}},
                 {",a", {"", "a"}},
                 {",", {""}},
                 {"", {}},
                 {"  ", {""}},
                 {"a, ", {"a", ""}},
                 {"\"x,y\",z", {"\"x,y\"", "z"}},
                 {"'x,y' , z", {"'x,y'", "z"}},
                 {"{a,{b,c}},d", {"{a,{b,c}}", "d"}},
                 {"\t host.processors=2 \r\n, x = \" a , b \" ", {"host.processors=2", "x = \" a , b \""}},
                 {"pre\"q,r\"post,s", {"pre\"q,r\"post", "s"}},
                 // Escapes are copied as written and an escaped quote does not close the part.
                 {"\"a\\\",b\",c", {"\"a\\\",b\"", "c"}},
                 // Quotes inside braces are plain characters there; braces inside quotes too.
                 {"{\"},x", {"{\"}", "x"}},
                 {"\"{\",x", {"\"{\"", "x"}},
                 {"a}b,c", {"a}b", "c"}},
                 // Unclosed parts run to the end and get their closing character.
                 {"a,\"b,c", {"a", "\"b,c\""}},
                 {"'b\\", {"'b\\'"}},
                 {"x,{a,{b", {"x", "{a,{b}"}},
             });
}

TEST(VxTokenizer, QuotedListIntoSet) {
  VxBaseHash<VxString> set;
  set.insert(new VxString("kept"), VxString("kept"));
  splitQuotedListIntoSet(VxString("b, a ,b,\"c,d\""), set);
  // The text names b twice, but a set holds it once: b, a and "c,d" make three, and the entry that
  // was there before makes four.
  EXPECT_EQ(set.count(), 4);
  for (const char* key : {"kept", "a", "b", "\"c,d\""}) {
    const VxString* value = set.find(VxString(key));
    ASSERT_NE(value, nullptr) << key;
    EXPECT_EQ(*value, VxString(key));
  }
}

// Each separator ends a piece, even an empty one, and text after the last separator is added only
// if there is some. So "/a//b/" gives "", "a", "", "b" with nothing after the last slash, and "//"
// gives two empty pieces, not three.
TEST(VxTokenizer, CutAtCharacter) {
  checkCases("splitAtSlash", splitAtSlash,
             {
                 {"/a//b/", {"", "a", "", "b"}},
                 {"a/b", {"a", "b"}},
                 {"", {}},
                 {"/", {""}},
                 {"//", {"", ""}},
                 {"abc", {"abc"}},
             });
  // Empty columns in the middle are kept, so the later columns hold their positions. Blanks other
  // than the tab are left in the text.
  checkCases("splitAtTab", splitAtTab,
             {
                 {"3\tshot_010\t\tdone\t", {"3", "shot_010", "", "done"}},
                 {"a b/c", {"a b/c"}},
             });
  // The lambda fixes the separator, because checkCases calls a splitter with just a text and a
  // list.
  checkCases("splitAtChar ';'", [](const VxString& t, VxBaseList<VxString>& l) { splitAtChar(t, ';', l); },
             {
                 {";x;;y", {"", "x", "", "y"}},
                 {"x/y\tz", {"x/y\tz"}},
             });
}

// Runs of blanks count as one separator, and blanks at either end give no empty word. Quotes do
// not group here, so "b c" in quotes is still cut in two.
TEST(VxTokenizer, Words) {
  checkCases("splitWords", splitWords,
             {
                 {"  one\ttwo\r\nthree  ", {"one", "two", "three"}},
                 {"", {}},
                 {" \t ", {}},
                 {"a\"b c\"", {"a\"b", "c\""}},
             });
}

// Parentheses are the only characters that become tokens by themselves; commas and operators stay
// inside words. A parenthesis within quotes is plain text, which lets an argument contain one.
TEST(VxTokenizer, ParenTokens) {
  checkCases("splitParenTokens", splitParenTokens,
             {
                 {"f(a)b", {"f", "(", "a", ")", "b"}},
                 {" (done a) or (exit 'b c')", {"(", "done", "a", ")", "or", "(", "exit", "b c", ")"}},
                 {"x,y*z", {"x,y*z"}},
                 {"\"\" ''", {"", ""}},
                 {"w\"(q\\\")\"v", {"w", "(q\")", "v"}},
                 {"a 'open (", {"a", "open ("}},
                 {"a\\", {"a\\"}},
             });
}

// Here the comma is a token and parentheses are plain. A brace that starts a token groups up to
// its matching brace and the outer pair is removed, so "{a{b}c}" gives "a{b}c" and "{}" an empty
// token. A brace inside a word, as in "x{y", has no such effect. An unclosed group runs to the end
// and gets no closing brace.
TEST(VxTokenizer, CommaTokens) {
  checkCases("splitCommaTokens", splitCommaTokens,
             {
                 {"a,b", {"a", ",", "b"}},
                 {"Windows (x64)", {"Windows", "(x64)"}},
                 {"{x y},z", {"x y", ",", "z"}},
                 {",, a", {",", ",", "a"}},
                 {"{a{b}c} {}", {"a{b}c", ""}},
                 {"'p, q' \"r\\\"s\"", {"p, q", "r\"s"}},
                 {"x{y", {"x{y"}},
                 {"{open {inner} rest", {"open {inner} rest"}},
                 {"\"open", {"open"}},
             });
}

// Cuts where capital letters give way to other characters or the other way round, and makes each
// parenthesis a piece. An underscore goes with the run it stands in: "MAX_FRAMES" and "ab_c " both
// stay whole. Blanks are kept as part of the lower-case run.
TEST(VxTokenizer, UpperWords) {
  checkCases("splitUpperWords", splitUpperWords,
             {
                 {"MAX_FRAMES(x)", {"MAX_FRAMES", "(", "x", ")"}},
                 {"ab_c DEF", {"ab_c ", "DEF"}},
                 {"_A b(C)", {"_A", " b", "(", "C", ")"}},
                 {"((", {"(", "("}},
                 {"", {}},
             });
}

// Only the first dot counts, so "a.b.c" leaves "b.c" after it. Without a dot the whole text goes
// to the first output and the second gets nothing.
TEST(VxTokenizer, AtDot) {
  struct DotCase {
    const char* text;
    const char* before;
    const char* after;
  };
  for (const DotCase& c : std::vector<DotCase>{
           {"host.processors", "host", "processors"},
           {"a.b.c", "a", "b.c"},
           {"global", "global", ""},
           {".x", "", "x"},
           {"x.", "x", ""},
       }) {
    VxString before, after;
    splitAtDot(VxString(c.text), before, after);
    EXPECT_EQ(before, VxString(c.before)) << c.text;
    EXPECT_EQ(after, VxString(c.after)) << c.text;
  }
  // The outputs are appended to.
  VxString before("<"), after(">");
  splitAtDot(VxString("p.q"), before, after);
  EXPECT_EQ(before, VxString("<p"));
  EXPECT_EQ(after, VxString(">q"));
}

// The first "=" splits, and later ones belong to the value. The key loses all its blanks, also
// inner ones, while the value loses just those in front: " a b = c d " gives "ab" and "c d ".
// Without "=" the result is false, but the key is still filled with the text minus its blanks.
TEST(VxTokenizer, KeyValue) {
  struct KeyCase {
    const char* text;
    bool found;
    const char* key;
    const char* value;
  };
  for (const KeyCase& c : std::vector<KeyCase>{
           {" a b = c d ", true, "ab", "c d "},
           {"k=", true, "k", ""},
           {"=v", true, "", "v"},
           {"a=b=c", true, "a", "b=c"},
           {"k =\t\r\n v", true, "k", "v"},
           {"k:v", false, "k:v", ""},
           {" no sep ", false, "nosep", ""},
           {"", false, "", ""},
       }) {
    VxString key, value;
    EXPECT_EQ(splitKeyValue(VxString(c.text), key, value), c.found) << c.text;
    EXPECT_EQ(key, VxString(c.key)) << c.text;
    EXPECT_EQ(value, VxString(c.value)) << c.text;
  }
}

// Follows the same blank rules with ":" as the separator, except that an "=" met before any colon
// ends the search. "k=v:w" therefore returns false with key "k" and an empty value, whereas in
// "k:v=w:x" the "=" comes after the colon and is part of the value.
TEST(VxTokenizer, KeyColonValue) {
  struct KeyCase {
    const char* text;
    bool found;
    const char* key;
    const char* value;
  };
  for (const KeyCase& c : std::vector<KeyCase>{
           {" a b : c d ", true, "ab", "c d "},
           {"k:v=w:x", true, "k", "v=w:x"},
           {"k=v:w", false, "k", ""},
           {"k v", false, "kv", ""},
       }) {
    VxString key, value;
    EXPECT_EQ(splitKeyColonValue(VxString(c.text), key, value), c.found) << c.text;
    EXPECT_EQ(key, VxString(c.key)) << c.text;
    EXPECT_EQ(value, VxString(c.value)) << c.text;
  }
}

// No splitter clears its list: pieces go after what the caller already holds.
TEST(VxTokenizer, AppendsToTheCallersList) {
  VxStringList list;
  list.appendOrDelete(new VxString("old"));
  // The calls share one list, so the expected result is their pieces in call order after "old". A
  // splitter that cleared the list or put pieces in front would break the comparison.
  splitQuotedList(VxString("a,b"), list);
  splitExpressionTokens(VxString("x+1"), list);
  splitWords(VxString("w"), list);
  splitAtSlash(VxString("s/t"), list);
  splitParenTokens(VxString("(p)"), list);
  splitCommaTokens(VxString("c,d"), list);
  splitUpperWords(VxString("Up"), list);
  EXPECT_EQ(piecesOf(list),
            (Pieces{"old", "a", "b", "x", "+", "1", "w", "s", "t", "(", "p", ")", "c", ",", "d", "U", "p"}));
}

// A text that ends in a backslash inside an open quote, or inside nested braces.
TEST(VxTokenizer, TextEndsInsideAPart) {
  // A backslash as the last character has nothing to escape and is kept. The three token splitters
  // drop the opening quote and give ab\, while splitQuotedList keeps it and adds the closing one.
  const VxString escaped("'ab\\");
  VxStringList expression, paren, comma, quoted;
  splitExpressionTokens(escaped, expression);
  splitParenTokens(escaped, paren);
  splitCommaTokens(escaped, comma);
  splitQuotedList(escaped, quoted);
  EXPECT_EQ(piecesOf(expression), Pieces{"ab\\"});
  EXPECT_EQ(piecesOf(paren), Pieces{"ab\\"});
  EXPECT_EQ(piecesOf(comma), Pieces{"ab\\"});
  EXPECT_EQ(piecesOf(quoted), Pieces{"'ab\\'"});

  // Two braces are open at the end. splitCommaTokens removes the outer one and adds none, giving
  // "a{b", while splitQuotedList keeps both and adds a single closing brace.
  const VxString braces("{a{b");
  VxStringList braceComma, braceQuoted;
  splitCommaTokens(braces, braceComma);
  splitQuotedList(braces, braceQuoted);
  EXPECT_EQ(piecesOf(braceComma), Pieces{"a{b"});
  EXPECT_EQ(piecesOf(braceQuoted), Pieces{"{a{b}"});
}

}  // namespace

}  // namespace vx_tokenizer_test
