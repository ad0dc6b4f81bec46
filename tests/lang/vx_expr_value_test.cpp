/*
 * Checks VxExprValue, a value that is an int, a float or a text, and the two functions that apply
 * an operator word to such values. The operands' kinds choose the rules: any text operand brings
 * in the text rules, otherwise any float the float rules, otherwise the int rules. The tables
 * compare through shownValue, which gives the kind next to the content, so the right number in the
 * wrong kind still fails. Operators write only parts of the result object, so what it held before
 * can matter.
 */
#include "vx_expr_value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "vx_expression_text.h"

namespace vx_expr_value_test {

namespace {

// An operand written 'abc' is a text value as it stands; any other is read by setText.
VxExprValue operandOf(const std::string& written) {
  // Quotes let a table ask for a text that looks like a number: 5 becomes an int, while '5' stays
  // a text.
  VxExprValue v;
  // The size test comes first, so a lone quote is not taken for both ends. Without it, size() - 2
  // would wrap round for a one-character operand.
  if (written.size() >= 2 && written.front() == '\'' && written.back() == '\'') {
    v.setString(VxString(written.substr(1, written.size() - 2).c_str()));
  } else {
    v.setText(VxString(written.c_str()));
  }
  return v;
}

std::string binary(const char* word, const std::string& a, const std::string& b) {
  // The result is a new value for each case, so no content from an earlier one can show through.
  VxExprValue left = operandOf(a), right = operandOf(b), result;
  applyBinaryOperator(VxString(word), left, right, result);
  return shownValue(result);
}

TEST(VxExprValue, Identity) {
  const VxExprValue fresh;
  EXPECT_EQ(fresh.classId(), 73);
  EXPECT_EQ(shownValue(fresh), "int 0");
  // The kinds are pinned to their numbers, so reordering the enumeration fails here.
  EXPECT_EQ(VX_VALUE_INT, 0);
  EXPECT_EQ(VX_VALUE_FLOAT, 1);
  EXPECT_EQ(VX_VALUE_STRING, 2);
  EXPECT_EQ(shownValue(VxExprValue(-4)), "int -4");
  EXPECT_EQ(shownValue(VxExprValue(2.5f)), "float 2.5");
  // Building from a text reads it as setText does, so "12" becomes an int and not a text.
  EXPECT_EQ(shownValue(VxExprValue(VxString("12"))), "int 12");
}

TEST(VxExprValue, SetTextReadsIntegersNumbersAndTexts) {
  // Digits with an optional minus sign make an int. A plus sign, a decimal point or a value beyond
  // the int range makes a float, and whatever fits neither stays a text, such as "1e5", "1.2.3" or
  // " 5" with its blank. A float cannot hold each large integer: -2147483649 is rounded to
  // -2147483648, and that is what the case shows.
  const struct {
    const char* text;
    const char* value;
  } cases[] = {
      {"42", "int 42"},
      {"-7", "int -7"},
      {"007", "int 7"},
      {"-", "int 0"},  // a lone minus sign is the int 0
      {"+5", "float 5"},
      {".5", "float 0.5"},
      {"1.", "float 1"},
      {".", "float 0"},
      {"-.", "float 0"},
      {"+", "float 0"},
      {"1.2.3", "text 1.2.3"},
      {"1e5", "text 1e5"},
      {"", "text "},
      {"abc", "text abc"},
      {"12abc", "text 12abc"},
      {"--5", "text --5"},
      {" 5", "text  5"},
      {"2147483647", "int 2147483647"},
      {"-2147483648", "int -2147483648"},
      // Too large for an int: read as the number text it is, not cut or wrapped.
      {"2147483648", "float 2.14748365e+09"},
      {"-2147483649", "float -2.14748365e+09"},
      {"99999999999999999999", "float 1.00000002e+20"},
      {"1000000000000000000000000000000000000000000", "float inf"},  // beyond the float range
  };
  for (const auto& c : cases) {
    VxExprValue v;
    v.setText(VxString(c.text));
    EXPECT_EQ(shownValue(v), c.value) << "[" << c.text << "]";
  }
}

TEST(VxExprValue, NumbersKeepTheTextMember) {
  VxExprValue v;
  v.setText(VxString("abc"));
  v.setText(VxString("5"));
  EXPECT_EQ(shownValue(v), "int 5");
  // Reading a number changes the kind and the number but leaves the old text in place. text()
  // therefore says nothing about the value while the kind is int or float.
  EXPECT_STREQ(v.text().value(), "abc");
}

TEST(VxExprValue, Conversions) {
  // A float loses its fraction towards zero, so -2.9 becomes -2, and its text has six decimals. A
  // text gives its leading number, or 0 if it has none. 3000000000.5 is held as 3000000000, the
  // nearest float, which is why its text ends in zeros.
  const struct {
    const char* operand;
    int asInt;
    float asFloat;
    const char* asText;
  } cases[] = {
      {"7", 7, 7.0f, "7"},
      {"-2147483648", INT_MIN, -2147483648.0f, "-2147483648"},
      {"2.5", 2, 2.5f, "2.500000"},
      {"-2.9", -2, -2.9f, "-2.900000"},
      {"1.5", 1, 1.5f, "1.500000"},
      {"'12abc'", 12, 12.0f, "12abc"},
      {"''", 0, 0.0f, ""},
      {"'x'", 0, 0.0f, "x"},
      {"3000000000.5", INT_MAX, 3e9f, "3000000000.000000"},  // saturates, never undefined
      {"-3000000000.5", INT_MIN, -3e9f, "-3000000000.000000"},
      {"'99999999999'", INT_MAX, 1e11f, "99999999999"},
  };
  for (const auto& c : cases) {
    VxExprValue v = operandOf(c.operand);
    // The kind is noted before the conversions, as they run on the same object one after another
    // and must not turn it into another kind.
    const VxValueKind kind = v.kind();
    EXPECT_EQ(v.toInt(), c.asInt) << c.operand;
    EXPECT_EQ(v.toFloat(), c.asFloat) << c.operand;
    EXPECT_STREQ(v.toString().value(), c.asText) << c.operand;
    EXPECT_EQ(v.kind(), kind) << c.operand << ": toString keeps the kind";
  }
  // In C++, casting NaN or an infinity to int is undefined, so these values need fixed answers: 0
  // for NaN and the nearer end of the int range for the infinities.
  EXPECT_EQ(VxExprValue(NAN).toInt(), 0);
  EXPECT_EQ(VxExprValue(INFINITY).toInt(), INT_MAX);
  EXPECT_EQ(VxExprValue(-INFINITY).toInt(), INT_MIN);
}

TEST(VxExprValue, BinaryOperatorsByKind) {
  // Int division cuts towards zero and the remainder fits it: -7 / 2 is -3 with -1 left over, and
  // -3 * 2 - 1 is -7. Dividing by 0 gives the left operand, while the remainder by 0 is 0. Float
  // comparisons answer with a float 1 or 0, and words the float rules lack, such as "%" or "<>",
  // give float 0. Text rules answer with an int; "in" splits its right operand at commas and "has"
  // its left.
  const struct {
    const char* word;
    const char* a;
    const char* b;
    const char* result;
  } cases[] = {
      // ints
      {"/", "7", "2", "int 3"},
      {"div", "-7", "2", "int -3"},
      {"/", "7", "0", "int 7"},
      {"%", "-7", "2", "int -1"},
      {"mod", "7", "-2", "int 1"},
      {"%", "7", "0", "int 0"},
      {"*", "6", "7", "int 42"},
      {"mul", "-6", "7", "int -42"},
      {"^", "6", "3", "int 5"},
      {"xor", "6", "3", "int 5"},
      {"+", "2", "3", "int 5"},
      {"add", "2", "-3", "int -1"},
      {"-", "2", "3", "int -1"},
      {"sub", "10", "4", "int 6"},
      {"&", "6", "3", "int 2"},
      {"|", "6", "3", "int 7"},
      {"&&", "2", "3", "int 1"},
      {"and", "2", "0", "int 0"},
      {"||", "0", "0", "int 0"},
      {"or", "0", "3", "int 1"},
      {"<<", "1", "4", "int 16"},
      {"ls", "1", "33", "int 2"},  // the count is taken mod 32
      {">>", "-8", "1", "int -4"},
      {"rs", "64", "3", "int 8"},
      {"=", "3", "3", "int 1"},
      {"==", "3", "4", "int 0"},
      {"eq", "-1", "-1", "int 1"},
      {"!=", "3", "4", "int 1"},
      {"ne", "3", "3", "int 0"},
      {"<>", "1", "2", "int 1"},
      {"<", "1", "2", "int 1"},
      {"lt", "2", "1", "int 0"},
      {">", "2", "1", "int 1"},
      {"gt", "1", "1", "int 0"},
      {"<=", "1", "1", "int 1"},
      {"le", "2", "1", "int 0"},
      {">=", "2", "2", "int 1"},
      {"ge", "1", "2", "int 0"},
      {"in", "4", "4", "int 1"},
      {"has", "4", "5", "int 0"},
      {"max", "3", "5", "int 5"},
      {"min", "3", "5", "int 3"},
      {"max", "-3", "-5", "int -3"},
      {"foo", "3", "5", "int 0"},
      {"=~", "3", "3", "int 0"},
      {";", "3", "3", "int 0"},
      {":", "3", "3", "int 0"},
      {"ADD", "3", "3", "int 0"},  // words are case-sensitive
      // floats: one float operand is enough
      {"+", "1", "2.5", "float 3.5"},
      {"=", "2", "2.0", "float 1"},
      {"/", "7.0", "0.0", "float 7"},
      {"/", "1", ".5", "float 2"},
      {"*", "1.5", "2", "float 3"},
      {"-", "1.5", "2", "float -0.5"},
      {"and", "1.5", "0", "float 0"},
      {"or", "0.0", "0.5", "float 1"},
      {"<>", "1.0", "2.0", "float 0"},
      {"%", "7.0", "2", "float 0"},
      {"&", "7.0", "3", "float 0"},
      {"<<", "1.0", "2", "float 0"},
      {"ne", "1.0", "2.0", "float 1"},
      {"<", "1.5", "2", "float 1"},
      {">=", "1.5", "2", "float 0"},
      {"has", "2", "2.0", "float 1"},
      {"max", "1.5", "-2", "float 1.5"},
      {"min", "1.5", "-2", "float -2"},
      {"foo", "1.5", "2", "float 0"},
      // texts: any text operand
      {"=", "5", "'5'", "int 1"},
      {"=", "1.5", "'1.5'", "int 0"},  // the float's text is 1.500000
      {"=", "1.5", "'1.500000'", "int 1"},
      {"==", "abc", "abc", "int 1"},
      {"eq", "''", "''", "int 1"},
      {"!=", "a", "b", "int 1"},
      {"ne", "a", "a", "int 0"},
      {"and", "'1'", "'2'", "int 1"},
      {"&&", "abc", "'2'", "int 0"},
      {"in", "b", "a,b,c", "int 1"},
      {"in", "d", "a,b,c", "int 0"},
      {"in", "b", "'a, b ,c'", "int 1"},  // pieces are trimmed
      {"has", "a,b,c", "b", "int 1"},
      {"has", "a,b,c", "d", "int 0"},
      {"in", "'\"a,b\"'", "'\"a,b\",c'", "int 1"},  // a quoted piece stays whole
      {"or", "x", "y", "int 0"},                    // texts have no "or"
      {"<", "a", "b", "int 0"},
      {"+", "a", "1", "int 0"},
      {"<>", "a", "b", "int 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(binary(c.word, c.a, c.b), c.result) << c.a << " " << c.word << " " << c.b;
  }
}

// Integer arithmetic behaves as the 32-bit machine's registers, and never traps or relies on
// undefined behaviour (this test runs under UBSan in the sanitizer build).
TEST(VxExprValue, IntegerEdgesWrapWithoutTrapping) {
  // Results are taken mod 2^32 and read as signed: INT_MAX * 2 is 2^32 - 2, which shows as -2.
  // INT_MIN / -1 would be 2^31, one more than an int holds, so it wraps back to INT_MIN. Shift
  // counts use their low five bits, so 100 counts as 4 and -2 as 30. A right shift keeps the sign,
  // which is why -1 stays -1.
  const struct {
    const char* label;
    const char* word;
    const char* a;
    const char* b;
    const char* result;
  } cases[] = {
      {"INT_MIN / -1", "/", "-2147483648", "-1", "int -2147483648"},
      {"INT_MIN % -1", "%", "-2147483648", "-1", "int 0"},
      {"5 % -1", "%", "5", "-1", "int 0"},
      {"-5 / -1", "/", "-5", "-1", "int 5"},
      {"INT_MIN / 0", "/", "-2147483648", "0", "int -2147483648"},
      {"INT_MAX + 1", "+", "2147483647", "1", "int -2147483648"},
      {"INT_MIN - 1", "-", "-2147483648", "1", "int 2147483647"},
      {"0 - INT_MIN", "-", "0", "-2147483648", "int -2147483648"},
      {"65536 * 65536", "*", "65536", "65536", "int 0"},
      {"INT_MAX * 2", "*", "2147483647", "2", "int -2"},
      {"INT_MIN * -1", "*", "-2147483648", "-1", "int -2147483648"},
      {"1 << 31", "<<", "1", "31", "int -2147483648"},
      {"1 << 32", "<<", "1", "32", "int 1"},
      {"1 << -1 (count 31)", "<<", "1", "-1", "int -2147483648"},
      {"-1 << 1", "<<", "-1", "1", "int -2"},
      {"3 << INT_MIN (count 0)", "<<", "3", "-2147483648", "int 3"},
      {"-1 >> 100 (count 4)", ">>", "-1", "100", "int -1"},
      {"INT_MIN >> 31", ">>", "-2147483648", "31", "int -1"},
      {"2^30 >> -2 (count 30)", ">>", "1073741824", "-2", "int 1"},
      {"INT_MAX >> 30", ">>", "2147483647", "30", "int 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(binary(c.word, c.a, c.b), c.result) << c.label;
}

TEST(VxExprValue, UnaryOperatorsByKind) {
  // Both "-" and "--" negate a number. A word with no unary meaning, such as "+" or "foo", gives 0
  // in the operand's kind.
  const struct {
    const char* word;
    const char* operand;
    const char* result;
  } cases[] = {
      {"not", "0", "int 1"},
      {"!", "5", "int 0"},
      {"-", "7", "int -7"},
      {"--", "-7", "int 7"},
      {"--", "-2147483648", "int -2147483648"},  // wraps
      {"foo", "7", "int 0"},
      {"not", "0.0", "float 1"},
      {"!", "0.5", "float 0"},
      {"-", "2.5", "float -2.5"},
      {"--", "2.5", "float -2.5"},
      {"+", "2.5", "float 0"},
      {"not", "abc", "text "},  // a text operand only makes the result a text
      {"-", "'5'", "text "},
  };
  for (const auto& c : cases) {
    // The result is new and its text empty, which is why the text cases show "text " with nothing
    // after it.
    VxExprValue operand = operandOf(c.operand), result;
    applyUnaryOperator(VxString(c.word), operand, result);
    EXPECT_EQ(shownValue(result), c.result) << c.word << " " << c.operand;
  }
}

TEST(VxExprValue, OperatorsWriteOnlyTheKindAndTheNumber) {
  // The result begins with a text of its own, so the checks can tell what an operator overwrites
  // from what it leaves alone.
  VxExprValue result(VxString("kept"));
  VxExprValue a(3), b(4);
  applyBinaryOperator(VxString("+"), a, b, result);
  EXPECT_EQ(shownValue(result), "int 7");
  EXPECT_STREQ(result.text().value(), "kept");

  // A text operand of "not": the result becomes a text with what the result already held.
  VxExprValue text(VxString("abc"));
  applyUnaryOperator(VxString("not"), text, result);
  // The text shown is the result's old "kept", not the operand's "abc": only the kind was
  // switched.
  EXPECT_EQ(shownValue(result), "text kept");

  // The text table writes a number operand's text member.
  VxExprValue number(5), word(VxString("x"));
  applyBinaryOperator(VxString("="), number, word, result);
  // Comparing 5 with a text needs the number as text, and that text is stored in the operand
  // itself. The operands are therefore not read-only to the caller, although the kind stays int.
  EXPECT_STREQ(number.text().value(), "5");
  EXPECT_EQ(number.kind(), VX_VALUE_INT);
}

}  // namespace

}  // namespace vx_expr_value_test
