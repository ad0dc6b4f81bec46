/*
 * Keeps counters per status and converts them to and from text. counterOf maps a status code to a
 * pointer to the counter member, which addCount and countOf share, so both agree on where a code
 * counts. kTagOrder lists the same members by tag and drives add, toString and fromString. Sums go
 * through wrappedSum, because signed overflow would be undefined.
 */
#include "vx_status_tally.h"

#include "vx_record_forms.h"
#include <climits>
#include <cstdint>
#include <initializer_list>

#include "vx_ascii.h"
#include "vx_status.h"

namespace {

// a + b, wrapping around at the 32-bit limits.
int wrappedSum(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

int sumOf(std::initializer_list<int> counters) {
  int sum = 0;
  for (int c : counters) sum = wrappedSum(sum, c);
  return sum;
}

}  // namespace

// Must list each counter once, in the order of the tags in members(): moving an entry changes what
// each position of the text means.
int VxStatusTally::*const VxStatusTally::kTagOrder[kCounters] = {
    &VxStatusTally::running_,   &VxStatusTally::blocked_, &VxStatusTally::complete_, &VxStatusTally::pending_,
    &VxStatusTally::suspended_, &VxStatusTally::failed_,  &VxStatusTally::killed_,   &VxStatusTally::waiting_,
    &VxStatusTally::unknown_,   &VxStatusTally::warning_, &VxStatusTally::badlogin_,
};

void VxStatusTally::clear() { *this = VxStatusTally(); }

int VxStatusTally::*VxStatusTally::counterOf(int code) {
  switch (code) {
    case VX_STATUS_RUNNING: return &VxStatusTally::running_;
    case VX_STATUS_BLOCKED: return &VxStatusTally::blocked_;
    case VX_STATUS_COMPLETE: return &VxStatusTally::complete_;
    case VX_STATUS_PENDING: return &VxStatusTally::pending_;
    case VX_STATUS_SUSPENDED: return &VxStatusTally::suspended_;
    case VX_STATUS_FAILED: return &VxStatusTally::failed_;
    case VX_STATUS_KILLED: return &VxStatusTally::killed_;
    case VX_STATUS_WAITING: return &VxStatusTally::waiting_;
    case VX_STATUS_WARNING: return &VxStatusTally::warning_;
    case VX_STATUS_BADLOGIN: return &VxStatusTally::badlogin_;
    // These codes share one counter: after adding 1 for none and 1 for saved, countOf for paused
    // gives 2.
    default: return &VxStatusTally::unknown_;
  }
}

void VxStatusTally::add(const VxStatusTally& other) {
  for (int VxStatusTally::*counter : kTagOrder) this->*counter = wrappedSum(this->*counter, other.*counter);
}

void VxStatusTally::addCount(int code, int n) {
  int& counter = this->*counterOf(code);
  counter = wrappedSum(counter, n);
}

int VxStatusTally::countOf(int code) const { return this->*counterOf(code); }

int VxStatusTally::doneCount() const { return sumOf({complete_, failed_, killed_, warning_}); }

// Unknown and badlogin are in neither this sum nor doneCount, so the two need not add up to total.
int VxStatusTally::activeCount() const { return sumOf({blocked_, waiting_, suspended_, pending_, running_}); }

int VxStatusTally::assignedCount() const { return sumOf({waiting_, suspended_, running_}); }

int VxStatusTally::total() const {
  return sumOf(
      {complete_, failed_, killed_, blocked_, waiting_, suspended_, pending_, running_, unknown_, warning_, badlogin_});
}

VxString VxStatusTally::toString() const {
  VxString text;
  for (int tag = 0; tag < kCounters; ++tag) {
    if (tag > 0) text.appendChar(' ');
    text.appendInt(this->*kTagOrder[tag]);
  }
  return text;
}

void VxStatusTally::fromString(const VxString& text) {
  const char* p = text.value();
  const int n = text.length();
  int i = 0;
  for (int k = 0; k < kCounters; ++k) {
    // Where a number may start with a minus sign: the start of the text, or after a blank.
    bool signAllowed = (i == 0);
    // Blanks are not skipped before the first number, so " 3" gives running 0 and blocked 3.
    while (k > 0 && i < n && p[i] == ' ') {
      ++i;
      signAllowed = true;
    }
    bool negative = false;
    // The minus is consumed only with a digit behind it; otherwise i stays on it and the remaining
    // counters become 0, as for "3 - 4" or "3-4".
    if (signAllowed && i + 1 < n && p[i] == '-' && vxIsDigit(p[i + 1])) {
      negative = true;
      ++i;
    }
    int64_t magnitude = 0;
    for (; i < n && vxIsDigit(p[i]); ++i) {
      // Growth stops once the value passes INT_MAX, so it stays far inside 64 bits, but the loop
      // still consumes the remaining digits, which would otherwise be read as the next counter.
      if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (p[i] - '0');
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    // Stored even when no digit was read, so old values never survive a short text.
    this->*kTagOrder[k] = static_cast<int>(value);
  }
}

// The pack operations of the records of vx_status_tally.h (see vx_record_forms.h).
template class VxRecord<VxStatusTally>;
