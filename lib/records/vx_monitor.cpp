/*
 * Builds activity monitors from definition texts, recomputes their values and writes them back as
 * definitions. create picks the class by the kind word and hands the first comma token to
 * configure; argumentText goes the other way, and definitionText wraps its result so that it stays
 * one token. update leaves its result in value_, worked out from the named values, the farm clock
 * or the calendar grid. The screen saver and the load monitor restart a timer on a report and
 * overwrite that report in the values passed in.
 */
#include "vx_monitor.h"

#include "vx_record_forms.h"
#include <climits>
#include <cstdint>
#include <ostream>

#include "vx_ascii.h"
#include "vx_farm_clock.h"
#include "vx_tokenizer.h"

namespace {

constexpr int kSecondsPerMinute = 60;

// Arguments that a bare word would not carry whole, alone or in a comma list: a blank ends the
// word, a comma the list item, and a quote or brace starts a part of its own.
bool argumentsNeedQuotes(const VxString& arguments) {
  if (arguments.hasWhitespace()) return true;
  for (const char c : {',', '\'', '"', '{', '}'})
    if (arguments.containsChar(c)) return true;
  return false;
}

// Seconds since `timer` by the farm clock.
int64_t secondsSince(const VxTime& timer) {
  VxTime now;
  now.setNow(currentClockOffset());
  return static_cast<int64_t>(now.seconds()) - timer.seconds();
}

VxTime farmNow() {
  VxTime now;
  now.setNow(currentClockOffset());
  return now;
}

// A minutes argument as seconds: n > 0 gives n minutes (at most INT_MAX seconds), else one minute.
int minutesToSeconds(int minutes) {
  if (minutes <= 0) return kSecondsPerMinute;
  // Multiplied in 64 bits: 40000000 minutes are 2400000000 seconds, more than an int holds, and
  // give INT_MAX.
  const int64_t seconds = static_cast<int64_t>(minutes) * kSecondsPerMinute;
  return seconds > INT_MAX ? INT_MAX : static_cast<int>(seconds);
}

VxString decimal(int value) {
  VxString text;
  text.appendInt(value);
  return text;
}

const char* const kDayLabels[VxWeekCalendar::kDays] = {
    "Sunday : ", "Monday : ", "Tuesday : ", "Wednesday : ", "Thursday : ", "Friday : ", "Saturday : ",
};

const char* const kHourLabels[VxWeekCalendar::kHours] = {
    "12 to 1am,", "1 to 2am,",  "2 to 3am,",   "3 to 4am,",   "4 to 5am,",  "5 to 6am,",  "6 to 7am,",   "7 to 8am,",
    "8 to 9am,",  "9 to 10am,", "10 to 11am,", "11 to 12pm,", "12 to 1pm,", "1 to 2pm,",  "2 to 3pm,",   "3 to 4pm,",
    "4 to 5pm,",  "5 to 6pm,",  "6 to 7pm,",   "7 to 8pm,",   "8 to 9pm,",  "9 to 10pm,", "10 to 11pm,", "11 to 12am,",
};

// The weekday words of VxTime::weekdayName, Sunday first.
const char* const kWeekdayWords[VxWeekCalendar::kDays] = {"Sun", "Mon", "Tues", "Wed", "Thurs", "Fri", "Sat"};

}  // namespace

bool VxMonitor::isKindWord(const VxString& word) {
  for (const char* kind : {"value", "weekcalendar", "loadmonitor", "watchdog", "screensaver"})
    if (word.equals(kind)) return true;
  return false;
}

std::unique_ptr<VxMonitor> VxMonitor::create(const VxString& definition) {
  const char* p = definition.value();
  const int n = definition.length();
  int start = 0;
  while (start < n && vxIsWhitespace(p[start])) ++start;
  int end = start;
  while (end < n && !vxIsWhitespace(p[end])) ++end;
  const VxString kind(p + start, end - start);

  std::unique_ptr<VxMonitor> monitor;
  if (kind.equals("value")) {
    monitor.reset(new VxMonitor);
  } else if (kind.equals("weekcalendar")) {
    monitor.reset(new VxWeekCalendar);
  } else if (kind.equals("loadmonitor")) {
    monitor.reset(new VxLoadMonitor);
  } else if (kind.equals("watchdog")) {
    monitor.reset(new VxWatchdog);
  } else if (kind.equals("screensaver")) {
    monitor.reset(new VxScreenSaver);
  } else {
    return monitor;
  }
  VxStringList tokens;
  splitCommaTokens(VxString(p + end, n - end), tokens);
  // Only the first token counts, so arguments with a comma must come quoted or braced. Without a
  // token configure is not called and the defaults stay. For "screensaver 5" the token is 5 and
  // the threshold becomes 300 seconds.
  if (tokens.count() > 0) monitor->configure(*tokens.get(0));
  return monitor;
}

void VxMonitor::update(VxStringHash&) {}

void VxMonitor::configure(const VxString& argument) { value_ = argument; }

VxString VxMonitor::argumentText() const { return value_; }

VxString VxMonitor::kindName() const { return VxString("value"); }

VxString VxMonitor::definitionText() const {
  VxString text = kindName();
  const VxString arguments = argumentText();
  // Tested before the quotes, since text with line breaks can hold blanks too. The week calendar's
  // text has a line feed after each hour, so it takes this form.
  if (arguments.containsChar('\n') || arguments.containsChar('\r')) {
    text.appendText(" {").append(arguments).appendChar('}');
  } else if (argumentsNeedQuotes(arguments)) {
    // Inside the quotes a quote or backslash is escaped, so that the arguments read back whole.
    text.appendText(" '");
    for (int i = 0; i < arguments.length(); ++i) {
      const char c = arguments.charAt(i);
      if (c == '\'' || c == '\\') text.appendChar('\\');
      text.appendChar(c);
    }
    text.appendChar('\'');
  } else {
    text.appendChar(' ').append(arguments);
  }
  return text;
}

std::ostream& operator<<(std::ostream& os, const VxMonitor& monitor) { return os << monitor.value(); }

// Screen saver.

void VxScreenSaver::update(VxStringHash& values) {
  static const VxString kReport("ScreenSaver");
  const VxString* report = values.find(kReport);
  // Anything but an integer zero, and so also the 1 written below, falls through to the timer
  // test. Between a report and the threshold the value stays as it was.
  if (report != nullptr && report->isInteger() && report->toInt() == 0) {
    value_ = "0";
    timer_ = farmNow();
    values.insert(new VxString("1"), kReport);  // the report counts once
  } else if (secondsSince(timer_) > threshold_) {
    value_ = "1";
  }
}

void VxScreenSaver::configure(const VxString& argument) {
  if (argument.isInteger()) threshold_ = minutesToSeconds(argument.toInt());
}

VxString VxScreenSaver::argumentText() const { return decimal(threshold_ / kSecondsPerMinute); }

VxString VxScreenSaver::cappedMinutesText() const {
  constexpr int kMostMinutes = 5;
  const int minutes = threshold_ / kSecondsPerMinute;
  return decimal(minutes < kMostMinutes ? minutes : kMostMinutes);
}

// Watchdog.

void VxWatchdog::update(VxStringHash& values) {
  const VxString* lastActivity = values.find(VxString("last_activity"));
  // There is no timer here: last_activity itself is compared, strictly, so with the default
  // threshold 1800 gives "1" and 1801 gives "0".
  value_ = (lastActivity != nullptr && lastActivity->toInt() > threshold_) ? "0" : "1";
}

void VxWatchdog::configure(const VxString& argument) {
  if (argument.isInteger()) threshold_ = minutesToSeconds(argument.toInt());
}

VxString VxWatchdog::argumentText() const { return decimal(threshold_ / kSecondsPerMinute); }

// Load monitor.

void VxLoadMonitor::update(VxStringHash& values) {
  static const VxString kReport("loadmonitor");
  const VxString* report = values.find(kReport);
  if (report != nullptr && report->isInteger() && report->toInt() != 0) {
    // Restarting the timer first makes the test below count from this report. Overwriting the
    // report keeps the next update from restarting the timer again.
    timer_ = farmNow();
    values.insert(new VxString("0"), kReport);  // the report counts once
  }
  value_ = secondsSince(timer_) > threshold_ ? idleText_ : busyText_;
}

void VxLoadMonitor::configure(const VxString& argument) {
  const char* p = argument.value();
  const int n = argument.length();
  int i = 0;
  int start = i;
  while (i < n && p[i] != '|') ++i;
  // Appends, so a second configure lengthens the texts instead of replacing them. From "in
  // use|free|90" come the busy text "in use", the idle text "free" and 90 seconds.
  busyText_.appendBytes(p + start, i - start);
  if (i == n) return;
  start = ++i;
  while (i < n && p[i] != '|') ++i;
  idleText_.appendBytes(p + start, i - start);
  if (i == n) return;
  start = ++i;
  while (i < n && p[i] != '|') ++i;
  // Text after a third bar is ignored. The number is taken as seconds, without the minutes
  // conversion of the screen saver and the watchdog.
  const VxString seconds(p + start, i - start);
  if (seconds.isInteger()) threshold_ = seconds.toInt();
}

VxString VxLoadMonitor::argumentText() const {
  VxString text(busyText_);
  text.appendChar('|').append(idleText_).appendChar('|').appendInt(threshold_);
  return text;
}

// Week calendar.

VxWeekCalendar::VxWeekCalendar() {
  // The 168 cells exist from the start, as setCell only overwrites a cell and does not add one.
  for (int i = 0; i < kDays * kHours; ++i) {
    auto* cell = new VxString;
    cells_.appendOrDelete(cell);
  }
}

VxWeekCalendar::VxWeekCalendar(const VxString& value) : VxWeekCalendar() { value_ = value; }

VxWeekCalendar::VxWeekCalendar(const VxWeekCalendar& other) : VxWeekCalendar() { value_ = other.value_; }

void VxWeekCalendar::update(VxStringHash&) {
  // Day and hour come from one reading of the clock, so they cannot fall on two sides of midnight.
  const VxTime now = farmNow();
  const VxString word = now.weekdayName();
  // A word that matches none of kWeekdayWords counts as Sunday, so the table must spell the days
  // as weekdayName does.
  int day = 0;
  for (int d = 0; d < kDays; ++d)
    if (word.equals(kWeekdayWords[d])) day = d;
  value_ = cell(day, now.hour());
}

void VxWeekCalendar::configure(const VxString& argument) {
  VxStringList tokens;
  splitExpressionTokens(argument, tokens);
  const int n = tokens.count();
  int i = 0;
  while (i < n) {
    const VxString& token = *tokens.get(i++);
    if (!token.isInteger()) continue;
    const int hour = token.toInt();
    // Moves i past the cells, so the outer loop next expects an hour; a row needs all seven, or
    // the next hour is taken as a cell. The tokens 9 0 1 1 1 1 1 0 set hour 9 to "1" from Monday
    // to Friday and to "0" on Sunday and Saturday.
    for (int day = 0; day < kDays && i < n; ++day) setCell(day, hour, *tokens.get(i++));
  }
}

VxString VxWeekCalendar::argumentText() const {
  VxString text;
  for (int hour = 0; hour < kHours; ++hour) {
    text.appendInt(hour).appendChar(' ');
    for (int day = 0; day < kDays; ++day) {
      // A quote or backslash in a cell is escaped, so that the cell reads back whole.
      const VxString& c = cell(day, hour);
      text.appendChar('\'');
      for (int i = 0; i < c.length(); ++i) {
        if (c.charAt(i) == '\'' || c.charAt(i) == '\\') text.appendChar('\\');
        text.appendChar(c.charAt(i));
      }
      text.appendText("' ");
    }
    text.appendChar('\n');
  }
  return text;
}

void VxWeekCalendar::setCell(int day, int hour, const VxString& text) {
  // Day and hour are checked separately because the index alone would not show a bad hour: Sunday
  // hour 24 gives index 24, the cell of Monday hour 0.
  if (day < 0 || day >= kDays || hour < 0 || hour >= kHours) return;
  if (VxString* c = cells_.get(day * kHours + hour)) *c = text;
}

const VxString& VxWeekCalendar::cell(int day, int hour) const {
  if (day < 0 || day >= kDays || hour < 0 || hour >= kHours) return defaultText_;
  const VxString* c = cells_.get(day * kHours + hour);
  return c != nullptr ? *c : defaultText_;
}

VxString VxWeekCalendar::hoursText() {
  static const VxString kOn("1");
  VxString text;
  // The marks are members and keep the last call's state; without this reset a second call would
  // leave out the day labels.
  for (int day = 0; day < kDays; ++day) dayMarks_[day] = 0;
  for (int day = 0; day < kDays; ++day) {
    for (int hour = 0; hour < kHours; ++hour) {
      if (!cell(day, hour).equals(kOn)) continue;
      if (dayMarks_[day] == 0) {
        text.appendText(kDayLabels[day]);
        dayMarks_[day] = 1;
      }
      text.appendText(kHourLabels[hour]);
    }
    // Written also for a day without hours, so the text has seven lines.
    text.appendChar('\n');
  }
  return text;
}

// The pack operations of the records of vx_monitor.h (see vx_record_forms.h).
template class VxRecord<VxMonitor>;
