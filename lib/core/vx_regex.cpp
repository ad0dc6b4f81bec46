/*
 * Compiles the stored pattern with PCRE2 on each run, searches the text for its first match and
 * frees the compiled code, so a changed option takes effect at the next call. The error text is
 * cleared by each run and set only when compiling fails.
 */
#include "vx_regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

uint32_t compileOptions(int options) {
  uint32_t translated = 0;
  if (options & VxRegex::kCaseless) translated |= PCRE2_CASELESS;
  return translated;
}

}  // namespace

void VxRegex::setCaseless(bool caseless) {
  if (caseless) {
    options_ |= kCaseless;
  } else {
    options_ &= ~kCaseless;
  }
}

bool VxRegex::matches(const VxString& text) { return run(text, kMatchesPairs, nullptr); }

bool VxRegex::match(const VxString& text, VxStringList& groups) { return run(text, kMatchPairs, &groups); }

bool VxRegex::run(const VxString& text, int pairs, VxStringList* groups) {
  errorText_.clear();
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_.value()), static_cast<PCRE2_SIZE>(pattern_.length()),
                    compileOptions(options_), &errorCode, &errorOffset, nullptr);
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    if (pcre2_get_error_message(errorCode, message, sizeof message) < 0) {
      errorText_.assignText("pattern does not compile");
    } else {
      errorText_.assignText(reinterpret_cast<const char*>(message));
    }
    return false;
  }
  pcre2_match_data* data = pcre2_match_data_create(static_cast<uint32_t>(pairs), nullptr);
  if (data == nullptr) {
    pcre2_code_free(code);
    return false;
  }
  const char* subject = text.value();
  const int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject), static_cast<PCRE2_SIZE>(text.length()), 0,
                                 0, data, nullptr);
  if (result > 0 && groups != nullptr) {
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data);
    // Pair 0 is the whole match, so groups start at 1. The result is one more than the highest
    // group set: (a)|(b) gives 2 on "a" and appends "a", but 3 on "b" and appends an empty string,
    // then "b".
    for (int g = 1; g < result; ++g) {
      const PCRE2_SIZE start = offsets[2 * g], end = offsets[2 * g + 1];
      VxString* group = new VxString("");
      // An unset group, or one whose start lies after its end (possible with \K in a lookahead).
      if (start != PCRE2_UNSET && end != PCRE2_UNSET && start < end)
        group->assignBytes(subject + start, static_cast<int>(end - start));
      groups->appendOrDelete(group);
    }
  }
  pcre2_match_data_free(data);
  pcre2_code_free(code);
  // Zero still means a match, one with more groups than the pairs hold; no match and matching
  // errors are negative.
  return result >= 0;
}
