// VxExprValue: the value of one node of an expression tree (class id 73): an integer, a float or
// a text, and the operator words that combine values.
//
// A value has a kind and one member per kind; only the member of its kind is meaningful, except
// that toString also leaves the text of a number in the text member. Kinds are ordered
// int < float < text, and a binary operator works in the larger kind of its two operands. A new
// value is the integer 0 with an empty text.
//
// Integers are signed 32-bit and behave as the 32-bit machine's registers do, without ever
// trapping: +, -, * and unary minus wrap around; INT_MIN / -1 is INT_MIN and INT_MIN % -1 is 0; a
// division or remainder by 0 divides by 1; shift counts are taken modulo 32 (so a negative count
// -1 shifts by 31) and ">>" copies the sign bit in. Floats are 32-bit: a number beyond the float
// range becomes an infinity, and a float given as an int is truncated towards zero, saturating at
// INT_MIN and INT_MAX, NaN giving 0.
//
// Nothing here fails or prints. The value has no serialised form.
#pragma once

#include "vx_base.h"
#include "vx_string.h"

enum VxValueKind {
  VX_VALUE_INT = 0,
  VX_VALUE_FLOAT = 1,
  VX_VALUE_STRING = 2,
};

class VxExprValue : public VxBase {
 public:
  static constexpr int kClassId = 73;

  // The integer 0, empty text.
  VxExprValue() = default;
  // Empty text, then setText.
  explicit VxExprValue(const VxString& text) { setText(text); }
  explicit VxExprValue(int value) : int_(value) {}
  explicit VxExprValue(float value) : kind_(VX_VALUE_FLOAT), float_(value) {}

  int classId() const override { return kClassId; }

  // Reads a text, first rule that holds:
  //  - an integer text (a digit or '-' first, digits after it) whose number fits in 32 bits: that
  //    int; a lone "-" is the int 0. The text is read whole and range-checked;
  //  - a number text (a digit, '-', '+' or '.' first, then digits and at most one '.'): that float
  //    ("+", "." and "-." read as 0.0). An integer text too large for an int lands here;
  //  - anything else, the empty text included: a text value holding a copy of the text.
  // A number leaves the text member as it was.
  void setText(const VxString& text);

  VxValueKind kind() const { return kind_; }
  // The member of one kind, whatever the current kind.
  int intValue() const { return int_; }
  float floatValue() const { return float_; }
  const VxString& text() const { return text_; }

  // Set the kind together with its member; the other members stay.
  void setInt(int value) {
    kind_ = VX_VALUE_INT;
    int_ = value;
  }
  void setFloat(float value) {
    kind_ = VX_VALUE_FLOAT;
    float_ = value;
  }
  // A text value with a copy of `text`, read as it stands (never as a number).
  void setString(const VxString& text) {
    kind_ = VX_VALUE_STRING;
    text_ = text;
  }
  // The kind alone; no member changes.
  void setKind(VxValueKind kind) { kind_ = kind; }

  // A text converts as atoi and atof read it (0 when empty), saturating at the int range.
  int toInt() const;
  float toFloat() const;
  // An int is written "%d" and a float "%f" (six decimals: 1.5 gives 1.500000) into the text
  // member, the kind staying; a text value is left as it is. Returns the text member.
  const VxString& toString();

 private:
  VxValueKind kind_ = VX_VALUE_INT;
  int int_ = 0;
  float float_ = 0.0f;
  VxString text_;
};

// Sets the result's kind and number from the word applied to a (first operand) and b (second):
//  - both ints: the int words, result an int:
//      "/" "div", "%" "mod" (sign of a), "*" "mul", "^" "xor", "+" "add", "-" "sub", "&", "|",
//      "&&" "and", "||" "or", "<<" "ls", ">>" "rs", "=" "==" "eq", "!=" "ne" "<>", "<" "lt",
//      ">" "gt", "<=" "le", ">=" "ge", "in" "has" (equality), "max", "min";
//  - a float and no text: the float words (those above less "%" "mod", the bitwise and shift
//    words and "<>"), result a float, the comparisons and logic words giving 1.0 or 0.0;
//  - a text: both operands' toString texts (which rewrites a number operand's text member) are
//    compared by "=" "==" "eq", "!=" "ne", "in" (a is one of the comma-separated pieces of b),
//    "has" (b is one of the pieces of a), and "and" "&&" on their toInt; result an int 1 or 0.
// A word the table of the working kind lacks gives 0 of that kind (an int 0 for texts). Only the
// result's kind and int or float member are written.
void applyBinaryOperator(const VxString& word, VxExprValue& a, VxExprValue& b, VxExprValue& result);

// By the operand's kind: an int gives for "!" and "not" 1 when it is 0, else 0, and for "-" and
// "--" its negation (wrapping); a float likewise in floats; any other word 0 of that kind. A text
// operand only makes the result's kind text, whatever the word.
void applyUnaryOperator(const VxString& word, const VxExprValue& operand, VxExprValue& result);
