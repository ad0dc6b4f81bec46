#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "vx_expression.h"
#include "vx_expression_text.h"
#include "vx_tokenizer.h"

namespace vx_expression_parse_test {

namespace {

struct Parsed {
  bool answer;
  std::string shape;
};

Parsed parsed(const std::string& text, VxExpressionForm form) {
  VxExpression root;
  const bool answer = root.parse(VxString(text.c_str()), form);
  return {answer, shapeOf(&root)};
}

std::string valueOf(const std::string& text, VxExpressionForm form) {
  VxExpression root;
  if (!root.parse(VxString(text.c_str()), form)) return "no parse";
  VxExprValue out;
  if (!root.evaluate(out)) return "no value";
  return shownValue(out);
}

const char* const kFormNames[] = {"infix", "postfix", "prefix"};

// One expression in the three forms: every form reads it into the same tree, which has the
// value. A form that cannot say it (unary minus is infix only) is null.
TEST(VxExpressionParse, ExpressionsInEachFormAndTheirValues) {
  const struct {
    const char* infix;
    const char* postfix;
    const char* prefix;
    const char* tree;
    const char* value;
  } cases[] = {
      // Equal precedence groups to the right.
      {"10 - 4 - 3", "10 4 3 - -", "- 10 - 4 3", "(- 10 (- 4 3))", "int 9"},
      {"100 / 10 / 5", "100 10 5 / /", "/ 100 / 10 5", "(/ 100 (/ 10 5))", "int 50"},
      {"2 - 3 + 4", "2 3 4 + -", "- 2 + 3 4", "(- 2 (+ 3 4))", "int -5"},
      {"7 % 4 * 2", "7 4 2 * %", "% 7 * 4 2", "(% 7 (* 4 2))", "int 7"},
      {"(10 - 4) - 3", "10 4 - 3 -", "- - 10 4 3", "(- (- 10 4) 3)", "int 3"},
      // Precedence.
      {"2 * 3 + 4", "2 3 * 4 +", "+ * 2 3 4", "(+ (* 2 3) 4)", "int 10"},
      {"2 + 3 * 4", "2 3 4 * +", "+ 2 * 3 4", "(+ 2 (* 3 4))", "int 14"},
      {"(2 + 3) * 4", "2 3 + 4 *", "* + 2 3 4", "(* (+ 2 3) 4)", "int 20"},
      {"1 + 2 * 3 - 4", "1 2 3 * 4 - +", "+ 1 - * 2 3 4", "(+ 1 (- (* 2 3) 4))", "int 3"},
      {"6 & 3 + 1", "6 3 1 + &", "& 6 + 3 1", "(& 6 (+ 3 1))", "int 4"},
      {"1 < 2 and 3 > 4", "1 2 < 3 4 > and", "and < 1 2 > 3 4", "(and (< 1 2) (> 3 4))", "int 0"},
      {"1 << 2 + 1", "1 2 1 + <<", "<< 1 + 2 1", "(<< 1 (+ 2 1))", "int 8"},  // shifts bind loosest
      {"1 << 1 == 1", "1 1 1 == <<", "<< 1 == 1 1", "(<< 1 (== 1 1))", "int 2"},
      {"1 + 2 max 4", "1 2 + 4 max", "max + 1 2 4", "(max (+ 1 2) 4)", "int 4"},
      {"5 min 3 * 3", "5 3 3 * min", "min 5 * 3 3", "(min 5 (* 3 3))", "int 5"},
      {"not 0 = 1", "0 not 1 =", "= not 0 1", "(= (not 0) 1)", "int 1"},
      {"! 1 || 0", "1 ! 0 ||", "|| ! 1 0", "(|| (! 1) 0)", "int 0"},
      // Lettered words, floats, texts.
      {"7 div 2 add 1", "7 2 div 1 add", "add div 7 2 1", "(add (div 7 2) 1)", "int 4"},
      {"1 ls 4 rs 2", "1 4 2 rs ls", "ls 1 rs 4 2", "(ls 1 (rs 4 2))", "int 2"},
      {"1.5 * 2", "1.5 2 *", "* 1.5 2", "(* 1.5 2)", "float 3"},
      {"7 / 2.0", "7 2.0 /", "/ 7 2.0", "(/ 7 2.0)", "float 3.5"},
      {"abc == abc", "abc abc ==", "== abc abc", "(== abc abc)", "int 1"},
      {"b in a,b,c", "b a,b,c in", "in b a,b,c", "(in b a,b,c)", "int 1"},
      {"'x y' in 'w,x y'", "'x y' 'w,x y' in", "in 'x y' 'w,x y'", "(in x y w,x y)", "int 1"},
      {"a,b,c has d", "a,b,c d has", "has a,b,c d", "(has a,b,c d)", "int 0"},
      {"2 != 2.0", "2 2.0 !=", "!= 2 2.0", "(!= 2 2.0)", "float 0"},
      {"1 <> 2", "1 2 <>", "<> 1 2", "(<> 1 2)", "int 1"},
      {"x", "x", "x", "x", "text x"},
      {"42", "42", "42", "42", "int 42"},
      // Wrapping 32-bit arithmetic.
      {"2147483647 + 1", "2147483647 1 +", "+ 2147483647 1", "(+ 2147483647 1)", "int -2147483648"},
      {"65536 * 65536", "65536 65536 *", "* 65536 65536", "(* 65536 65536)", "int 0"},
      {"1 << 33", "1 33 <<", "<< 1 33", "(<< 1 33)", "int 2"},
      {"7 / 0", "7 0 /", "/ 7 0", "(/ 7 0)", "int 7"},
      // Unary minus: infix only.
      {"- 5 + 2", nullptr, nullptr, "(+ (-- 5) 2)", "int -3"},
      {"- - 5", nullptr, nullptr, "(-- (-- 5))", "int 5"},
      {"3 * - 2", nullptr, nullptr, "(* 3 (-- 2))", "int -6"},
      {"(3) - 2", nullptr, nullptr, "(- 3 2)", "int 1"},
      {"1 << - 1", nullptr, nullptr, "(<< 1 (-- 1))", "int -2147483648"},
      {"((0 - 2147483647) - 1) / - 1", nullptr, nullptr, "(/ (- (- 0 2147483647) 1) (-- 1))", "int -2147483648"},
      {"((0 - 2147483647) - 1) % - 1", nullptr, nullptr, "(% (- (- 0 2147483647) 1) (-- 1))", "int 0"},
      {"- 2.5", nullptr, nullptr, "(-- 2.5)", "float -2.5"},
  };
  for (const auto& c : cases) {
    const char* texts[] = {c.infix, c.postfix, c.prefix};
    for (int form = 0; form < 3; ++form) {
      if (!texts[form]) continue;
      const auto f = static_cast<VxExpressionForm>(form);
      const Parsed p = parsed(texts[form], f);
      EXPECT_TRUE(p.answer) << kFormNames[form] << " [" << texts[form] << "]";
      EXPECT_EQ(p.shape, c.tree) << kFormNames[form] << " [" << texts[form] << "]";
      EXPECT_EQ(valueOf(texts[form], f), c.value) << kFormNames[form] << " [" << texts[form] << "]";
    }
  }
}

// What the readers make of odd or broken input: the answer and the tree left in the root.
TEST(VxExpressionParse, AnswersAndTreesOfOddInput) {
  const struct {
    const char* text;
    VxExpressionForm form;
    bool answer;
    const char* tree;
  } cases[] = {
      {"a + b ) * c", VX_EXPRESSION_INFIX, true, "(* (+ a b) c)"},  // a stray ")" closes everything
      {"a + b * c", VX_EXPRESSION_INFIX, true, "(+ a (* b c))"},
      {"a < b and c > d", VX_EXPRESSION_INFIX, true, "(and (< a b) (> c d))"},
      {"a = b ; c", VX_EXPRESSION_INFIX, true, "(= a (; b c))"},  // ";" binds tightest
      {"in in x", VX_EXPRESSION_INFIX, true, "(in in x)"},        // a binary word in operand place
      {"a +", VX_EXPRESSION_INFIX, true, "(+ _ a)"},              // a missing operand goes unnoticed
      {"( a", VX_EXPRESSION_INFIX, true, "(( _ a)"},              // an unclosed "(" is a node
      {"a ? b : c", VX_EXPRESSION_INFIX, false, "a"},             // "?" is an operand
      {"a : c", VX_EXPRESSION_INFIX, true, "(: a c)"},
      {"not not a", VX_EXPRESSION_INFIX, true, "(not (not a))"},
      {"a not b", VX_EXPRESSION_INFIX, false, "a"},  // "not" after an operand is still unary...
      {"= a", VX_EXPRESSION_INFIX, false, "="},      // ...but a binary word there is an operand
      {"a b", VX_EXPRESSION_INFIX, false, "a"},
      {"f(x)", VX_EXPRESSION_INFIX, false, "f"},
      {"a =~ b", VX_EXPRESSION_INFIX, false, "a"},  // "=~" never comes out of the tokeniser
      {"a -- b", VX_EXPRESSION_INFIX, true, "(- a (-- b))"},
      {"a b -", VX_EXPRESSION_POSTFIX, true, "(- a b)"},
      {"a not", VX_EXPRESSION_POSTFIX, true, "(not a)"},
      {"a -", VX_EXPRESSION_POSTFIX, false, "(- _ a)"},  // short of the second operand
      {"-", VX_EXPRESSION_POSTFIX, true, "(- _ _)"},     // no operand at all: no failure
      {"a b", VX_EXPRESSION_POSTFIX, false, "a"},
      {"( a )", VX_EXPRESSION_POSTFIX, false, "("},  // parentheses are operands here
      {"- a b", VX_EXPRESSION_PREFIX, true, "(- a b)"},
      {"not a", VX_EXPRESSION_PREFIX, true, "(not a)"},
      {"- a", VX_EXPRESSION_PREFIX, false, "(- a _)"},
      {"-", VX_EXPRESSION_PREFIX, false, "(- _ _)"},
      {"a b", VX_EXPRESSION_PREFIX, false, "b"},  // read from the last token
  };
  for (const auto& c : cases) {
    const Parsed p = parsed(c.text, c.form);
    EXPECT_EQ(p.answer, c.answer) << kFormNames[c.form] << " [" << c.text << "]";
    EXPECT_EQ(p.shape, c.tree) << kFormNames[c.form] << " [" << c.text << "]";
  }
}

TEST(VxExpressionParse, AFailedParseWithoutTokensLeavesTheRoot) {
  VxExpression root;
  ASSERT_TRUE(root.parse(VxString("a + b")));
  EXPECT_FALSE(root.parse(VxString("")));
  EXPECT_FALSE(root.parse(VxString("  \t ")));
  EXPECT_FALSE(root.parse(VxString(""), VX_EXPRESSION_POSTFIX));
  EXPECT_EQ(shapeOf(&root), "(+ a b)");
  // A new parse replaces the tree.
  EXPECT_TRUE(root.parse(VxString("c")));
  EXPECT_EQ(shapeOf(&root), "c");
  EXPECT_EQ(root.left(), nullptr);
}

TEST(VxExpressionParse, InfixRewritesUnaryMinusInTheCallersTokens) {
  VxStringList tokens;
  splitExpressionTokens(VxString("-a + b"), tokens);
  VxExpression root;
  EXPECT_TRUE(root.parseTokens(tokens, VX_EXPRESSION_INFIX));
  EXPECT_EQ(shapeOf(&root), "(+ (-- a) b)");
  ASSERT_EQ(tokens.count(), 4);
  EXPECT_STREQ(tokens.get(0)->value(), "--");
  EXPECT_STREQ(tokens.get(2)->value(), "+");
}

TEST(VxExpressionParse, ParenAndCommaTokens) {
  VxExpression root;
  root.parseCommaTokens(VxString("a , b"));
  EXPECT_EQ(shapeOf(&root), "a");  // "," is an operand: three leaves
  VxStringList tokens;
  splitCommaTokens(VxString("a , b"), tokens);
  EXPECT_FALSE(VxExpression().parseTokens(tokens, VX_EXPRESSION_INFIX));
  root.parseCommaTokens(VxString("a,b"));
  EXPECT_EQ(shapeOf(&root), "a");  // the comma is a token of its own, blanks or not
  root.parseCommaTokens(VxString("{x + y} + z"));
  EXPECT_EQ(shapeOf(&root), "(+ x + y z)");

  root.parseParenTokens(VxString("(a+b) * c"));
  EXPECT_EQ(shapeOf(&root), "(* a+b c)");  // only blanks and parentheses split
  root.parseParenTokens(VxString("x in (a, b)"));
  EXPECT_EQ(shapeOf(&root), "x");
}

TEST(VxExpressionParse, NewNodesCarryTheRootsResolverAndFunctions) {
  auto* resolver = new VxReference;
  VxExpression root;
  root.setReference(resolver);
  root.setValueFunction([](const VxString&, VxString& out) { out = "1"; });
  ASSERT_EQ(resolver->refCount(), 1);
  ASSERT_TRUE(root.parse(VxString("a + b * c")));
  EXPECT_EQ(resolver->refCount(), 1 + 4);  // the root and the four nodes below it
  EXPECT_EQ(root.right()->right()->reference(), resolver);
  EXPECT_NE(root.right()->right()->valueFunction(), nullptr);
  // A second parse deletes the first tree's nodes and their counts with them.
  ASSERT_FALSE(root.parse(VxString("x y z")));
  EXPECT_EQ(resolver->refCount(), 1);
  EXPECT_EQ(shapeOf(&root), "x");
}

TEST(VxExpressionParse, PrintedTrees) {
  const struct {
    const char* text;
    VxExpressionForm form;
    const char* outline;
  } cases[] = {
      {"a + b * 2", VX_EXPRESSION_INFIX,
       "+\n"
       "  a\n"
       "  *\n"
       "    b\n"
       "    2\n"},
      {"10 - 4 - 3", VX_EXPRESSION_INFIX,
       "-\n"
       "  10\n"
       "  -\n"
       "    4\n"
       "    3\n"},
      {"not a = - b", VX_EXPRESSION_INFIX,
       "=\n"
       "  not\n"
       "    a\n"
       "  --\n"
       "    b\n"},
      {"x y max z min", VX_EXPRESSION_POSTFIX,
       "min\n"
       "  max\n"
       "    x\n"
       "    y\n"
       "  z\n"},
      {"and ! p q", VX_EXPRESSION_PREFIX,
       "and\n"
       "  !\n"
       "    p\n"
       "  q\n"},
  };
  for (const auto& c : cases) {
    VxExpression root;
    ASSERT_TRUE(root.parse(VxString(c.text), c.form)) << c.text;
    testing::internal::CaptureStdout();
    root.print(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.outline) << c.text;
  }
}

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// "1 * (1 + (1 * (... (1 + 1))))": each pair of parentheses changes the precedence, so the tree
// is nested `levels` deep (the innermost "1 + 1" is two levels).
std::string alternatingNest(int levels) {
  std::string text = "1 + 1";
  for (int level = 3; level <= levels; ++level) text = std::string(level % 2 ? "1 * (" : "1 + (") + text + ")";
  return text;
}

// The parsers build no tree nested deeper than the walks go: one level more answers false and
// leaves the root as it was, however long the hostile text. A chain is one level at any length.
TEST(VxExpressionParse, TreesDeeperThanTheBoundAreRefused) {
  const int kMax = VxExpression::kMaxDepth;
  const struct {
    const char* label;
    std::string text;
    VxExpressionForm form;
    bool answer;
  } cases[] = {
      {"minus chain at the bound", repeated("- ", kMax - 1) + "1", VX_EXPRESSION_INFIX, true},
      {"minus chain past the bound", repeated("- ", kMax) + "1", VX_EXPRESSION_INFIX, false},
      {"parentheses at the bound", alternatingNest(kMax), VX_EXPRESSION_INFIX, true},
      {"parentheses past the bound", alternatingNest(kMax + 1), VX_EXPRESSION_INFIX, false},
      {"chain below a minus chain at the bound", repeated("- ", kMax - 2) + "(1 + 1 + 1)", VX_EXPRESSION_INFIX, true},
      {"chain below a minus chain past the bound", repeated("- ", kMax - 1) + "(1 + 1 + 1)", VX_EXPRESSION_INFIX,
       false},
      {"right spine, once past the bound", repeated("1 + ", kMax) + "1", VX_EXPRESSION_INFIX, true},
      {"balanced parentheses add no depth", repeated("(", kMax) + "1" + repeated(")", kMax), VX_EXPRESSION_INFIX, true},
      {"unclosed parentheses", repeated("(", 100000) + "1", VX_EXPRESSION_INFIX, false},
      {"long right spine", repeated("1 - ", 100000) + "1", VX_EXPRESSION_INFIX, true},
      {"unclosed parentheses over a chain", repeated("(", kMax) + "1 + 1", VX_EXPRESSION_INFIX, false},
      {"postfix chain at the bound", "1" + repeated(" not", kMax - 1), VX_EXPRESSION_POSTFIX, true},
      {"postfix chain past the bound", "1" + repeated(" not", kMax), VX_EXPRESSION_POSTFIX, false},
      {"postfix nesting past the bound", "1" + repeated(" 1 + 2 *", kMax), VX_EXPRESSION_POSTFIX, false},
      {"prefix chain past the bound", repeated("! ", 100000) + "1", VX_EXPRESSION_PREFIX, false},
      {"prefix nesting past the bound", repeated("* 2 + 1 ", kMax) + "1", VX_EXPRESSION_PREFIX, false},
  };
  for (const auto& c : cases) {
    VxExpression root;
    root.setOperand(VxString("before"));
    root.setReference(new VxReference);
    EXPECT_EQ(root.parse(VxString(c.text.c_str()), c.form), c.answer) << c.label;
    if (!c.answer) {
      EXPECT_EQ(shapeOf(&root), "before") << c.label;
    } else {
      EXPECT_LE(nestingOf(&root), kMax) << c.label;
    }
    // Every node made for a refused tree has been deleted again, its count with it.
    EXPECT_EQ(root.reference()->refCount(), nodesIn(&root)) << c.label;
  }
}

// The value of terms 1, 2, ..., n joined by "-" in 32-bit arithmetic: grouped to the right,
// 1 - (2 - (... - n)), or to the left, ((1 - 2) - ...) - n.
std::string rightDifference(int n) { return "int " + std::to_string(n % 2 ? (n + 1) / 2 : -n / 2); }
std::string leftDifference(int n) {
  uint32_t value = 1;
  for (int i = 2; i <= n; ++i) value -= static_cast<uint32_t>(i);
  return "int " + std::to_string(static_cast<int32_t>(value));
}

// The terms 1 to n joined by "-" in each form, grouped to the right or to the left.
std::string differenceText(int n, VxExpressionForm form, bool toTheLeft) {
  std::string text;
  if (form == VX_EXPRESSION_INFIX && toTheLeft) text = repeated("(", n - 1);    // ((1 - 2) - 3) ...
  if (form == VX_EXPRESSION_PREFIX && toTheLeft) text = repeated("- ", n - 1);  // - - 1 2 3
  for (int i = 1; i <= n; ++i) {
    const std::string t = std::to_string(i);
    if (form == VX_EXPRESSION_INFIX) {
      text += i == 1 ? t : " - " + t + (toTheLeft ? ")" : "");  // 1 - 2 - 3, or ... - 2) - 3)
    } else if (form == VX_EXPRESSION_POSTFIX) {
      text += i == 1 ? t : " " + t + (toTheLeft ? " -" : "");  // 1 2 - 3 -, or 1 2 3 - -
    } else {
      text += (toTheLeft || i == n ? "" : "- ") + t + (i < n ? " " : "");  // - 1 - 2 3, or - - 1 2 3
    }
  }
  if (form == VX_EXPRESSION_POSTFIX && !toTheLeft) text += repeated(" -", n - 1);
  return text;
}

// A chain of 100,000 terms parses in each form, evaluates and is walked without recursion (the
// sanitizer build would overflow the stack otherwise); so does a chain grouped the other way.
TEST(VxExpressionParse, ChainsOfAnyLengthParseAndEvaluate) {
  const struct {
    VxExpressionForm form;
    bool toTheLeft;
    int n;
  } cases[] = {
      {VX_EXPRESSION_INFIX, false, 100000},  {VX_EXPRESSION_INFIX, true, 10000},
      {VX_EXPRESSION_POSTFIX, true, 100000}, {VX_EXPRESSION_POSTFIX, false, 10000},
      {VX_EXPRESSION_PREFIX, false, 100000}, {VX_EXPRESSION_PREFIX, true, 10000},
  };
  for (const auto& c : cases) {
    const std::string label =
        std::string(kFormNames[c.form]) + (c.toTheLeft ? " to the left " : " to the right ") + std::to_string(c.n);
    VxExpression root;
    ASSERT_TRUE(root.parse(VxString(differenceText(c.n, c.form, c.toTheLeft).c_str()), c.form)) << label;
    VxExprValue out;
    ASSERT_TRUE(root.evaluate(out)) << label;
    EXPECT_EQ(shownValue(out), c.toTheLeft ? leftDifference(c.n) : rightDifference(c.n)) << label;
    // The other walks reach every node.
    root.setReference(new VxReference);
    EXPECT_EQ(root.reference()->refCount(), 2 * c.n - 1) << label;
    EXPECT_EQ(nodesIn(&root), 2 * c.n - 1) << label;
    EXPECT_TRUE(root.isTrue()) << label;
    VxStringList names;
    root.collectOperands(names);
    EXPECT_EQ(names.count(), 0) << label;
  }
  // The texts, on a short chain.
  EXPECT_EQ(differenceText(3, VX_EXPRESSION_INFIX, true), "((1 - 2) - 3)");
  EXPECT_EQ(differenceText(3, VX_EXPRESSION_POSTFIX, false), "1 2 3 - -");
  EXPECT_EQ(differenceText(3, VX_EXPRESSION_PREFIX, false), "- 1 - 2 3");
  EXPECT_EQ(differenceText(3, VX_EXPRESSION_PREFIX, true), "- - 1 2 3");
}

// Every binary word chains, with the other words of its precedence, in every form: 1,000 terms,
// four times the nesting bound.
TEST(VxExpressionParse, ChainsOfEveryWord) {
  const int n = 1000;
  const struct {
    const char* label;
    std::string text;
    VxExpressionForm form;
    const char* value;
  } cases[] = {
      {"+", repeated("1 + ", n - 1) + "1", VX_EXPRESSION_INFIX, "int 1000"},
      {"+ and add", repeated("1 + 1 add ", n / 2 - 1) + "1 + 1", VX_EXPRESSION_INFIX, "int 1000"},
      {"+ over products", repeated("2 * 3 + ", n / 2 - 1) + "2 * 3", VX_EXPRESSION_INFIX, "int 3000"},
      {"*", repeated("1 * ", n - 1) + "3", VX_EXPRESSION_INFIX, "int 3"},
      {"and", repeated("1 and ", n - 1) + "0", VX_EXPRESSION_INFIX, "int 0"},
      {"|| and or", repeated("0 || 0 or ", n / 2 - 1) + "0 || 7", VX_EXPRESSION_INFIX, "int 1"},
      {"==", repeated("1 == ", n - 1) + "1", VX_EXPRESSION_INFIX, "int 1"},
      {"< over sums", repeated("1 + 1 < ", n / 2 - 1) + "1 + 2", VX_EXPRESSION_INFIX, "int 0"},
      {"max", repeated("1 max ", n - 1) + "9", VX_EXPRESSION_INFIX, "int 9"},
      {"& and |", repeated("7 & 7 | ", n / 2 - 1) + "7 & 7", VX_EXPRESSION_INFIX, "int 7"},
      {"<<", repeated("1 << ", n - 1) + "0", VX_EXPRESSION_INFIX, "int 16"},  // 1, 2, 4, 16, 65536, 1, ...
      {"postfix *", "1" + repeated(" 1 *", n - 2) + " 5 *", VX_EXPRESSION_POSTFIX, "int 5"},
      {"postfix and", "1" + repeated(" 1 and", n - 1), VX_EXPRESSION_POSTFIX, "int 1"},
      {"postfix >=", repeated("1 ", n) + repeated(">= ", n - 1), VX_EXPRESSION_POSTFIX, "int 1"},
      {"prefix +", repeated("+ ", n - 1) + repeated("1 ", n), VX_EXPRESSION_PREFIX, "int 1000"},
      {"prefix <", repeated("< ", n - 1) + repeated("0 ", n - 1) + "1", VX_EXPRESSION_PREFIX, "int 1"},
      {"prefix or", repeated("or 0 ", n - 1) + "1", VX_EXPRESSION_PREFIX, "int 1"},
  };
  for (const auto& c : cases) {
    VxExpression root;
    ASSERT_TRUE(root.parse(VxString(c.text.c_str()), c.form)) << c.label;
    EXPECT_LE(nestingOf(&root), 3) << c.label;
    VxExprValue out;
    ASSERT_TRUE(root.evaluate(out)) << c.label;
    EXPECT_EQ(shownValue(out), c.value) << c.label;
  }
}

// A long chain prints one line per node, indented no further than the nesting bound allows.
TEST(VxExpressionParse, ALongChainPrintsInBoundedLines) {
  const int n = 2000;
  VxExpression root;
  ASSERT_TRUE(root.parse(VxString((repeated("x + ", n - 1) + "x").c_str())));
  testing::internal::CaptureStdout();
  root.print(0);
  const std::string printed = testing::internal::GetCapturedStdout();
  const int widest = 2 * (VxExpression::kMaxDepth - 1) + 1;  // the blanks and one character
  int lines = 0;
  size_t longest = 0;
  for (size_t at = 0; at < printed.size();) {
    const size_t end = printed.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    longest = std::max(longest, end - at);
    ++lines;
    at = end + 1;
  }
  EXPECT_EQ(lines, 2 * n - 1);
  EXPECT_EQ(longest, static_cast<size_t>(widest));
  EXPECT_EQ(printed.substr(0, 10), "+\n  x\n  +\n");
  EXPECT_EQ(printed.substr(printed.size() - 2 * widest - 2),
            std::string(widest - 1, ' ') + "x\n" + std::string(widest - 1, ' ') + "x\n");
}

}  // namespace

}  // namespace vx_expression_parse_test
