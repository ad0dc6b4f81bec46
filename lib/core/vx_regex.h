// VxRegex: a text matched against a regular expression, on PCRE2.
//
// The pattern is compiled anew by every match and the compiled form is released before the call
// returns, so nothing compiled outlives a call. The options keep the classic bit values of the
// regular-expression library (0x1 for caseless, the only one this class sets) and are translated
// to PCRE2 options when compiling.
#pragma once

#include "vx_string.h"
#include "vx_string_list.h"

class VxRegex {
 public:
  static constexpr int kCaseless = 0x1;

  explicit VxRegex(const VxString& pattern) : pattern_(pattern) {}

  const VxString& pattern() const { return pattern_; }
  int options() const { return options_; }
  // Sets or clears the caseless bit.
  void setCaseless(bool caseless);
  // The message of the last failed compilation; emptied at the start of every match.
  const VxString& errorText() const { return errorText_; }

  // True when the pattern matches somewhere in the text. A pattern that does not compile answers
  // false and leaves its message in the error text.
  bool matches(const VxString& text);
  // As matches; on a match appends captured groups 1 up to the last one the match reports, in
  // group order, a group that took no part giving an empty string. Group 0 is not appended.
  bool match(const VxString& text, VxStringList& groups);

 private:
  // Offset pairs of the match: room for the whole match and one group in matches, 33 in match.
  // When a match has more groups than fit, it still counts, and reports no groups.
  static constexpr int kMatchesPairs = 2;
  static constexpr int kMatchPairs = 34;

  bool run(const VxString& text, int pairs, VxStringList* groups);

  VxString pattern_;
  VxString errorText_;
  int options_ = 0;
};
