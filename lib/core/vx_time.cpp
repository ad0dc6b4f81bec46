#include "vx_time.h"

#include <chrono>
#include <cstdio>
#include <ostream>
#include <thread>

#include "vx_folders.h"
#include "vx_log_stream.h"
#include "vx_string_list.h"
#include "vx_user.h"

namespace {

const char* const kMonthWords[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kWeekdayNames[7] = {"Sun", "Mon", "Tues", "Wed", "Thurs", "Fri", "Sat"};

int64_t systemClock() { return static_cast<int64_t>(std::time(nullptr)); }

VxClockSource clockSource = systemClock;

// Process-wide clock-offset state.
int offsetSeconds = 0;
bool offsetKnown = false;
bool offsetDisabled = false;

VxTimeExchange& timeExchange() {
  static VxTimeExchange exchange;
  return exchange;
}

// Splits on blanks, tabs, carriage returns and line feeds; each ',' and ':' is a token of its own.
void splitTimeText(const VxString& text, VxStringList& tokens) {
  VxString piece;
  auto flush = [&] {
    if (piece.length() > 0) {
      auto* token = new VxString(piece);
      if (!tokens.append(token)) delete token;
      piece.clear();
    }
  };
  for (int i = 0; i < text.length(); ++i) {
    const char c = text.charAt(i);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      flush();
    } else if (c == ',' || c == ':') {
      flush();
      auto* token = new VxString(&c, 1);
      if (!tokens.append(token)) delete token;
    } else {
      piece.appendChar(c);
    }
  }
  flush();
}

int tokenInt(const VxStringList& tokens, int index) {
  const VxString* token = tokens.get(index);
  return token ? token->toInt() : 0;
}

void readOffsetFile() {
  int offset = 0;
  const VxString path = clockOffsetFile();
  if (std::FILE* f = std::fopen(path.value(), "r")) {
    VxString text;
    char chunk[256];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.appendBytes(chunk, static_cast<int>(n));
    std::fclose(f);
    offset = text.toInt();
  }
  offsetSeconds = offset;
  offsetKnown = true;
}

void writeOffsetFile(int offset) {
  const VxString path = clockOffsetFile();
  if (std::FILE* f = std::fopen(path.value(), "w")) {
    VxString text;
    text.appendInt(offset);
    std::fwrite(text.value(), 1, static_cast<size_t>(text.length()), f);
    std::fclose(f);
  }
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

VxTime& VxTime::setNow() {
  if (!offsetKnown && !offsetDisabled) readOffsetFile();
  return setUnixTime(localClock() + offsetSeconds);
}

VxString VxTime::toString() const {
  if (value_ == 0) return VxString("None");
  return localTimeText(unixTime());
}

void VxTime::parse(const VxString& text) {
  VxStringList tokens;
  splitTimeText(text, tokens);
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

VxTimeExchange setTimeExchange(VxTimeExchange exchange) {
  VxTimeExchange old = std::move(timeExchange());
  timeExchange() = std::move(exchange);
  return old;
}

void syncTimeWithSupervisor(const VxString& host) {
  offsetSeconds = 0;
  offsetKnown = true;
  if (offsetDisabled) return;
  VxTime before;
  before.setLocalNow();
  VxTime supervisorTime;
  const VxTimeReply reply = timeExchange() ? timeExchange()(host, supervisorTime) : VX_TIME_NO_REPLY;
  if (reply == VX_TIME_NO_REPLY) {
    VxLogStream& log = logStream();
    log.lock();
    log << "ERROR: couldn't obtain time from supervisor." << '\n';
    log.unlock();
    return;
  }
  VxTime after;
  after.setLocalNow();
  if (reply != VX_TIME_REPLY) return;
  // The supervisor read its clock, on average, halfway through the round trip.
  const int64_t midpoint = before.seconds() + (static_cast<int64_t>(after.seconds()) - before.seconds()) / 2;
  offsetSeconds = static_cast<int>(supervisorTime.seconds() - midpoint);
  writeOffsetFile(offsetSeconds);
}

void syncTimeWithSupervisor() { syncTimeWithSupervisor(VxString()); }

void setClockOffsetFrom(const VxTime& supervisorTime) {
  if (offsetDisabled) return;
  VxTime local;
  local.setLocalNow();
  offsetSeconds = static_cast<int>(static_cast<int64_t>(supervisorTime.seconds()) - local.seconds());
  offsetKnown = true;
}

int clockOffset() { return offsetSeconds; }

void disableClockOffset() {
  offsetSeconds = 0;
  offsetKnown = true;
  offsetDisabled = true;
}

void resetClockOffset() {
  offsetSeconds = 0;
  offsetKnown = false;
  offsetDisabled = false;
}

VxString clockOffsetFile() {
  VxString path = temporaryDirectory();
  path.appendText("/time_").append(localUserName()).appendText(".tmp");
  return path;
}

void sleepSeconds(int seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

void sleepMilliseconds(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
