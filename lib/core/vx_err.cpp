/*
 * Copies error records, builds their message from catalogue text and stored values, holds the one
 * last error of the process, and ends the process on fatal errors.
 */
#include "vx_err.h"

#include "vx_record_forms.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vx_last_error.h"

VxErr& VxErr::assign(const VxErr& other) {
  number_ = other.number_;
  values_.assign(other.values_);
  return *this;
}

VxString VxErr::message() const { return values_.expand(vxCatalogueText(number_)); }

VxErr& vxLastError() {
  // Built on the first call, so it is ready even for code that runs during static initialisation.
  static VxErr lastError;
  return lastError;
}

void vxSetLastErrorNumber(int number) { vxLastError().setNumber(number); }

namespace {

[[noreturn]] void exitWith(const char* prefix, const char* text, size_t length) {
  std::fputs(prefix, stderr);
  // A null text arrives here with length 0 and is never passed to fwrite.
  if (length > 0) std::fwrite(text, 1, length, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::exit(1);
}

}  // namespace

void errorExit(int number) {
  // A 32-bit int needs at most 11 characters and the NUL.
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", number);
  exitWith("Error: ", digits, static_cast<size_t>(n));
}

void oldError(const char* text) { exitWith("OldError: ", text, text ? std::strlen(text) : 0); }

void oldError(const VxString& text) { exitWith("OldError: ", text.value(), static_cast<size_t>(text.length())); }

// The pack operations of the records of vx_err.h (see vx_record_forms.h).
template class VxRecord<VxErr>;
