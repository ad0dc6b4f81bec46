/*
 * Converts between the library's second count, Unix time, calendar text and duration text. Local
 * calendar work goes through localTimeFields, which hour, weekdayName and localTimeText share,
 * while parse takes the reverse path: splitTimeText cuts the text into tokens and mktime turns
 * them into a Unix time. The current time enters through localClock, which calls the replaceable
 * process-wide clockSource; that pointer has no lock.
 */
#include "vx_time.h"

#include "vx_record_forms.h"
#include <chrono>
#include <ostream>
#include <thread>

#include "vx_ascii.h"
#include "vx_string_list.h"

namespace {

const char* const kMonthWords[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kWeekdayNames[7] = {"Sun", "Mon", "Tues", "Wed", "Thurs", "Fri", "Sat"};

int64_t systemClock() { return static_cast<int64_t>(std::time(nullptr)); }

VxClockSource clockSource = systemClock;

// Splits on blanks, tabs, carriage returns and line feeds; each ',' and ':' is a token of its own.
void splitTimeText(const VxString& text, VxStringList& tokens) {
  VxString piece;
  auto flush = [&] {
    if (piece.length() > 0) {
      // The list takes ownership, so each token is a fresh heap copy and piece can be cleared for
      // reuse.
      auto* token = new VxString(piece);
      tokens.appendOrDelete(token);
      piece.clear();
    }
  };
  for (int i = 0; i < text.length(); ++i) {
    const char c = text.charAt(i);
    if (vxIsWhitespace(c)) {
      flush();
    } else if (c == ',' || c == ':') {
      flush();
      // The length is passed because c is a single char with no terminating NUL.
      auto* token = new VxString(&c, 1);
      tokens.appendOrDelete(token);
    } else {
      piece.appendChar(c);
    }
  }
  flush();
}

// A missing token counts as 0, which lets parse accept a text without a time of day and read it as
// midnight.
int tokenInt(const VxStringList& tokens, int index) {
  const VxString* token = tokens.get(index);
  return token ? token->toInt() : 0;
}

}  // namespace

VxTime::VxTime(int64_t value, bool isUnixTime) {
  if (isUnixTime) {
    setUnixTime(value);
  } else {
    value_ = static_cast<int32_t>(value);
  }
}

VxTime& VxTime::setLocalNow() { return setUnixTime(localClock()); }

VxTime& VxTime::setNow(int clockOffset) { return setUnixTime(localClock() + clockOffset); }

VxString VxTime::toString() const {
  if (value_ == 0) return VxString("None");
  return localTimeText(unixTime());
}

void VxTime::parse(const VxString& text) {
  VxStringList tokens;
  splitTimeText(text, tokens);
  // The count is tested first so that tokens 0 to 3 exist before they are used. The text "None" is
  // a single token and so changes nothing.
  if (tokens.count() <= 3 || !tokens.get(2)->equals(",")) return;
  std::tm fields = {};
  for (int m = 0; m < 12; ++m) {
    if (tokens.get(0)->equals(kMonthWords[m])) {
      fields.tm_mon = m;
      break;
    }
  }
  fields.tm_mday = tokenInt(tokens, 1);
  fields.tm_year = tokenInt(tokens, 3) - 1900;
  // Separators take places of their own: "Mar 5, 2008 9:07:03" gives Mar, 5, a comma, 2008, 9, a
  // colon, 07, a colon, 03, so hour, minutes and seconds sit at 4, 6 and 8.
  fields.tm_hour = tokenInt(tokens, 4);
  fields.tm_min = tokenInt(tokens, 6);
  fields.tm_sec = tokenInt(tokens, 8);
  // The C library decides whether daylight-saving time was in effect at that local time.
  fields.tm_isdst = -1;
  setUnixTime(static_cast<int64_t>(std::mktime(&fields)));
}

int VxTime::hour() const {
  std::tm fields;
  return localTimeFields(unixTime(), fields) ? fields.tm_hour : 0;
}

VxString VxTime::weekdayName() const {
  std::tm fields;
  if (!localTimeFields(unixTime(), fields) || fields.tm_wday < 0 || fields.tm_wday > 6) return VxString();
  return VxString(kWeekdayNames[fields.tm_wday]);
}

// Negative values also take the seconds branch. The remainder divided by a tenth of the unit gives
// the decimal digit: for 150, 150 / 60 = 2 and 30 / 6 = 5, so "2.5 m"; 7199 is still "119.9 m" and
// 7200 becomes "2.0 h".
VxString VxTime::durationString() const {
  const int s = value_;
  VxString text;
  if (s <= 119) {
    text.appendInt(s).appendText(" s");
  } else if (s >= 7200) {
    text.appendInt(s / 3600).appendChar('.').appendInt(s % 3600 / 360).appendText(" h");
  } else {
    text.appendInt(s / 60).appendChar('.').appendInt(s % 60 / 6).appendText(" m");
  }
  return text;
}

std::ostream& operator<<(std::ostream& os, const VxTime& time) { return os << time.toString(); }

bool localTimeFields(int64_t unixTime, std::tm& fields) {
  const std::time_t t = static_cast<std::time_t>(unixTime);
  // localtime_r fills the caller's struct rather than a shared static one, so concurrent callers
  // do not overwrite each other's fields.
  return localtime_r(&t, &fields) != nullptr;
}

VxString localTimeText(int64_t unixTime) {
  std::tm f;
  if (!localTimeFields(unixTime, f) || f.tm_mon < 0 || f.tm_mon > 11) return VxString();
  VxString text(kMonthWords[f.tm_mon]);
  text.appendChar(' ').appendInt(f.tm_mday).appendText(", ").appendInt(f.tm_year + 1900).appendChar(' ');
  text.appendInt(f.tm_hour).appendChar(':').appendZeroPadded(f.tm_min, 2).appendChar(':');
  text.appendZeroPadded(f.tm_sec, 2);
  return text;
}

int64_t localClock() { return clockSource(); }

VxClockSource setLocalClock(VxClockSource source) {
  const VxClockSource old = clockSource;
  clockSource = source ? source : systemClock;
  return old;
}

void sleepSeconds(int seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

void sleepMilliseconds(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The pack operations of the records of vx_time.h (see vx_record_forms.h).
template class VxRecord<VxTime>;
