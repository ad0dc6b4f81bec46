/*
 * Reads texts into typed values, converts values between int, float and text, and applies operator
 * words to them. A binary operator first settles on one working kind, converts both operands to it
 * and passes them to the word chain of that kind: intResult, floatResult or textResult. Each chain
 * ends in a plain 0 for words it does not list. Integer steps that could overflow run on unsigned
 * bits, and the numeric narrowing helpers test the range before they cast.
 */
#include "vx_expr_value.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "vx_string_list.h"
#include "vx_tokenizer.h"

namespace {

bool isOneOf(const VxString& word, std::initializer_list<const char*> texts) {
  for (const char* text : texts)
    if (vxIsWord(word, text)) return true;
  return false;
}

// Two's-complement arithmetic of a 32-bit register: computed on unsigned numbers, where wrapping
// is defined, and read back as signed.
int32_t wrapped(uint32_t bits) {
  int32_t value;
  // Copies the bit pattern instead of converting the number, so 0x80000000 reads back as INT_MIN
  // without relying on how an out-of-range conversion behaves.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
uint32_t bitsOf(int32_t value) { return static_cast<uint32_t>(value); }

constexpr int kShiftMask = 31;  // shift counts are taken modulo the register width

// Expects a count of 0 to 31, which the caller ensures by masking. For x = -8 and count 1, the
// complement 7 shifts to 3, and complementing again gives -4.
int32_t shiftedRight(int32_t x, int count) {
  // Sign copied in, without leaning on the implementation's right shift of a negative number.
  return x < 0 ? ~static_cast<int32_t>(~bitsOf(x) >> count) : static_cast<int32_t>(bitsOf(x) >> count);
}

// A double narrowed to a float: beyond the float range it becomes an infinity, never undefined.
float narrowed(double d) {
  // A NaN fails both range tests and goes through the cast as a NaN.
  if (d > FLT_MAX) return INFINITY;
  if (d < -FLT_MAX) return -INFINITY;
  return static_cast<float>(d);
}

int truncated(float f) {
  // NaN must be caught first: it fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(f)) return 0;
  // The bound is 2^31, which a float holds exactly; INT_MAX itself would round up to it. Hence >=
  // and not >.
  if (f >= 2147483648.0f) return INT_MAX;
  if (f <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(f);
}

// The whole text as an int: false when it holds no digit or its number does not fit.
bool readInt(const VxString& text, int& value) {
  // strtoll sets errno on overflow but does not reset it on success, so a stale ERANGE would
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.value(), &end, 10);
  // Comparing the end with the full length also rejects a text that has a zero byte in the middle,
  // where strtoll stops early.
  if (end == text.value() || end != text.value() + text.length()) return false;
  if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return false;
  value = static_cast<int>(v);
  return true;
}

int intResult(const VxString& w, int32_t x, int32_t y) {
  if (isOneOf(w, {"/", "div"})) {
    // Runs before the -1 test, so that 7 / 0 is worked out as 7 / 1 and gives 7; in the remainder
    // branch the same step makes 7 % 0 give 0.
    if (y == 0) y = 1;
    if (y == -1) return wrapped(0u - bitsOf(x));  // INT_MIN / -1 wraps to INT_MIN
    return x / y;
  }
  if (isOneOf(w, {"%", "mod"})) {
    if (y == 0) y = 1;
    if (y == -1) return 0;  // also for INT_MIN, whose quotient does not fit
    return x % y;
  }
  if (isOneOf(w, {"*", "mul"})) return wrapped(bitsOf(x) * bitsOf(y));
  if (isOneOf(w, {"^", "xor"})) return x ^ y;
  if (isOneOf(w, {"+", "add"})) return wrapped(bitsOf(x) + bitsOf(y));
  if (isOneOf(w, {"-", "sub"})) return wrapped(bitsOf(x) - bitsOf(y));
  if (vxIsWord(w, "&")) return x & y;
  if (vxIsWord(w, "|")) return x | y;
  if (isOneOf(w, {"&&", "and"})) return x != 0 && y != 0;
  if (isOneOf(w, {"||", "or"})) return x != 0 || y != 0;
  if (isOneOf(w, {"<<", "ls"})) return wrapped(bitsOf(x) << (y & kShiftMask));
  if (isOneOf(w, {">>", "rs"})) return shiftedRight(x, y & kShiftMask);
  if (isOneOf(w, {"=", "==", "eq"})) return x == y;
  if (isOneOf(w, {"!=", "ne", "<>"})) return x != y;
  if (isOneOf(w, {"<", "lt"})) return x < y;
  if (isOneOf(w, {">", "gt"})) return x > y;
  if (isOneOf(w, {"<=", "le"})) return x <= y;
  if (isOneOf(w, {">=", "ge"})) return x >= y;
  if (isOneOf(w, {"in", "has"})) return x == y;
  if (vxIsWord(w, "max")) return y < x ? x : y;
  if (vxIsWord(w, "min")) return y < x ? y : x;
  return 0;
}

float floatResult(const VxString& w, float x, float y) {
  // The test also matches -0.0, so 3 / -0.0 gives 3 and not an infinity.
  if (isOneOf(w, {"/", "div"})) return x / (y == 0.0f ? 1.0f : y);
  if (isOneOf(w, {"*", "mul"})) return x * y;
  if (isOneOf(w, {"+", "add"})) return x + y;
  if (isOneOf(w, {"-", "sub"})) return x - y;
  if (isOneOf(w, {"&&", "and"})) return x != 0.0f && y != 0.0f ? 1.0f : 0.0f;
  if (isOneOf(w, {"||", "or"})) return x != 0.0f || y != 0.0f ? 1.0f : 0.0f;
  if (isOneOf(w, {"=", "==", "eq"})) return x == y ? 1.0f : 0.0f;
  if (isOneOf(w, {"!=", "ne"})) return x != y ? 1.0f : 0.0f;
  if (isOneOf(w, {"<", "lt"})) return x < y ? 1.0f : 0.0f;
  if (isOneOf(w, {">", "gt"})) return x > y ? 1.0f : 0.0f;
  if (isOneOf(w, {"<=", "le"})) return x <= y ? 1.0f : 0.0f;
  if (isOneOf(w, {">=", "ge"})) return x >= y ? 1.0f : 0.0f;
  if (isOneOf(w, {"in", "has"})) return x == y ? 1.0f : 0.0f;
  // With a NaN the comparison is false, so max returns y and min returns x: the operand order then
  // decides the result.
  if (vxIsWord(w, "max")) return x > y ? x : y;
  if (vxIsWord(w, "min")) return x > y ? y : x;
  return 0.0f;
}

// True when one of the comma-separated pieces of `list` equals `text`.
bool listHolds(const VxString& list, const VxString& text) {
  VxStringList pieces;
  splitQuotedList(list, pieces);
  for (int i = 0; i < pieces.count(); ++i)
    if (pieces.get(i)->equals(text)) return true;
  return false;
}

int textResult(const VxString& w, VxExprValue& a, VxExprValue& b) {
  // Both texts are made before the word is looked at. A float is compared in its six-decimal form,
  // so the float 1.5 does not equal the text value "1.5".
  const VxString& s = a.toString();
  const VxString& t = b.toString();
  if (isOneOf(w, {"=", "==", "eq"})) return s.equals(t);
  if (isOneOf(w, {"and", "&&"})) return a.toInt() != 0 && b.toInt() != 0;
  if (isOneOf(w, {"!=", "ne"})) return !s.equals(t);
  if (vxIsWord(w, "in")) return listHolds(t, s);
  if (vxIsWord(w, "has")) return listHolds(s, t);
  return 0;
}

}  // namespace

void VxExprValue::setText(const VxString& text) {
  if (text.length() > 0 && text.isInteger()) {
    int value = 0;
    // The lone "-" needs its own test because readInt finds no digit in it; value then stays 0. A
    // text such as 3000000000 fails readInt and falls through to the float rule.
    if (vxIsWord(text, "-") || readInt(text, value)) {
      setInt(value);
      return;
    }
  }
  if (text.length() > 0 && text.isNumber()) {
    setFloat(narrowed(text.toFloat()));
    return;
  }
  setString(text);
}

int VxExprValue::toInt() const {
  switch (kind_) {
    case VX_VALUE_INT: return int_;
    case VX_VALUE_FLOAT: return truncated(float_);
    case VX_VALUE_STRING: return text_.toInt();
  }
  return 0;
}

float VxExprValue::toFloat() const {
  switch (kind_) {
    case VX_VALUE_INT: return static_cast<float>(int_);
    case VX_VALUE_FLOAT: return float_;
    case VX_VALUE_STRING: return narrowed(text_.toFloat());
  }
  return 0.0f;
}

const VxString& VxExprValue::toString() {
  // Overwrites whatever the text member held, and the returned reference shows later changes to
  // that member.
  if (kind_ == VX_VALUE_INT) text_.assignInt(int_);
  if (kind_ == VX_VALUE_FLOAT) text_.assignFloat(float_);
  return text_;
}

void applyBinaryOperator(const VxString& word, VxExprValue& a, VxExprValue& b, VxExprValue& result) {
  // Relies on the numeric order of the enum. An int 2 and a float 0.5 under "+" work as floats and
  // give 2.5.
  const VxValueKind kind = a.kind() > b.kind() ? a.kind() : b.kind();
  switch (kind) {
    // The operands are read completely before result is written, here and in the cases below, so
    // result may be the same object as a or b.
    case VX_VALUE_INT: result.setInt(intResult(word, a.toInt(), b.toInt())); return;
    case VX_VALUE_FLOAT: result.setFloat(floatResult(word, a.toFloat(), b.toFloat())); return;
    case VX_VALUE_STRING: result.setInt(textResult(word, a, b)); return;
  }
}

void applyUnaryOperator(const VxString& word, const VxExprValue& operand, VxExprValue& result) {
  switch (operand.kind()) {
    case VX_VALUE_INT: {
      const int32_t x = operand.toInt();
      if (isOneOf(word, {"!", "not"})) return result.setInt(x == 0);
      if (isOneOf(word, {"-", "--"})) return result.setInt(wrapped(0u - bitsOf(x)));
      return result.setInt(0);
    }
    case VX_VALUE_FLOAT: {
      const float x = operand.toFloat();
      if (isOneOf(word, {"!", "not"})) return result.setFloat(x == 0.0f ? 1.0f : 0.0f);
      if (isOneOf(word, {"-", "--"})) return result.setFloat(-x);
      return result.setFloat(0.0f);
    }
    // The text member is not touched, so result shows whatever text it held before the call, not
    // the operand's.
    case VX_VALUE_STRING: return result.setKind(VX_VALUE_STRING);
  }
}
