// Activity monitors: what gives a resource its total or a property its value from what a host
// reports, or from the hour of the week, instead of a fixed number or text.
//
// A definition names the monitor by its kind word and an argument text ("screensaver 5",
// "loadmonitor 'in use|free|90'", "weekcalendar {...}"); VxMonitor::create builds it. The owner
// runs update with the named values it was given (a VxStringHash of name to text, which update may
// change) and reads value(). Five kinds:
//
//   kind word      class           value
//   "value"        VxMonitor       the configured text, always
//   "screensaver"  VxScreenSaver   "0" after a report ScreenSaver=0, "1" once threshold seconds
//                                  (default 120; configured in minutes) pass without one
//   "watchdog"     VxWatchdog      "0" when last_activity exceeds threshold seconds (default 1800;
//                                  configured in minutes), else "1"
//   "loadmonitor"  VxLoadMonitor   the busy text after a non-zero report loadmonitor, the idle text
//                                  once threshold seconds (default 120) pass without one
//   "weekcalendar" VxWeekCalendar  the text of the cell of the current local weekday and hour
//
// The screen saver's and the load monitor's reports are consumed: update overwrites them in the
// named values ("1" and "0") so that one report counts once. Their timers start at 0, so the first
// update without a report already finds the threshold passed. "Now" is the farm clock
// (VxTime::setNow); the week calendar reads the local time zone.
//
// Every kind is the record of class id 8, type name "state" (the id and name VxState has too) with
// one member, value (string, tag 1): the factory builds none of them, and the records that hold a
// monitor never serialise it. Nothing here reports an error.
#pragma once

#include <iosfwd>
#include <memory>

#include "vx_record.h"
#include "vx_string.h"
#include "vx_string_hash.h"
#include "vx_string_list.h"
#include "vx_time.h"

class VxMonitor : public VxRecord<VxMonitor> {
 public:
  static constexpr int kClassId = 8;
  static constexpr const char* kTypeName = "state";
  static const VxMembers<VxMonitor>& members() {
    static const VxMembers<VxMonitor> m = {vxMember<&VxMonitor::value_>("value", 1)};
    return m;
  }

  // Skips leading blanks; the kind word runs to the next blank. An exact (case-sensitive) kind word
  // gives a new monitor of that kind, configured with the first comma token of the rest (quoted and
  // braced tokens give their content); any other word gives null.
  static std::unique_ptr<VxMonitor> create(const VxString& definition);
  // True for the five kind words, compared exactly.
  static bool isKindWord(const VxString& word);

  // Empty value.
  VxMonitor() = default;
  explicit VxMonitor(const VxString& value) : value_(value) {}
  // Copies the value only, whatever the kinds.
  VxMonitor(const VxMonitor& other) = default;
  VxMonitor& operator=(const VxMonitor& other) = default;
  VxMonitor& copyFrom(const VxMonitor& other) {
    value_ = other.value_;
    return *this;
  }

  // Recomputes the value from the named values; the plain kind does nothing.
  virtual void update(VxStringHash& values);
  // Reads the argument text of a definition; the plain kind takes it as its value.
  virtual void configure(const VxString& argument);
  // The text that, after the kind word, makes create build an equal monitor.
  virtual VxString argumentText() const;
  virtual VxString kindName() const;

  // The kind word and the argument text as a definition writes them after its "=": the arguments
  // after " {" and before "}" when they hold a line feed or carriage return, else after " '" and
  // before "'" (a quote or backslash inside escaped) when they hold a blank, a comma, a quote or a
  // brace, else after " ".
  VxString definitionText() const;

  const VxString& value() const { return value_; }
  void setValue(const VxString& value) { value_ = value; }

 protected:
  VxString value_;
};

class VxScreenSaver : public VxMonitor {
 public:
  static constexpr int kDefaultThreshold = 120;

  // Value empty, timer 0, threshold 120 seconds.
  VxScreenSaver() = default;
  VxScreenSaver(const VxScreenSaver&) = delete;
  VxScreenSaver& operator=(const VxScreenSaver&) = delete;

  void update(VxStringHash& values) override;
  // An integer text n gives n minutes (60 seconds for n of 0 or less; at most INT_MAX seconds);
  // any other text changes nothing.
  void configure(const VxString& argument) override;
  // The threshold in whole minutes.
  VxString argumentText() const override;
  VxString kindName() const override { return VxString("screensaver"); }

  // The threshold in whole minutes, at most 5.
  VxString cappedMinutesText() const;
  int threshold() const { return threshold_; }
  const VxTime& timer() const { return timer_; }

 private:
  VxString spareText_;  // carried, used by nothing
  VxTime timer_;
  int threshold_ = kDefaultThreshold;
};

class VxWatchdog : public VxMonitor {
 public:
  static constexpr int kDefaultThreshold = 1800;

  // Value empty, threshold 1800 seconds.
  VxWatchdog() = default;
  VxWatchdog(const VxWatchdog&) = delete;
  VxWatchdog& operator=(const VxWatchdog&) = delete;

  // "1" without a last_activity; else "0" when its integer value exceeds the threshold, "1" when not.
  void update(VxStringHash& values) override;
  // As the screen saver's.
  void configure(const VxString& argument) override;
  VxString argumentText() const override;
  VxString kindName() const override { return VxString("watchdog"); }

  // The same text as argumentText.
  VxString minutesText() const { return argumentText(); }
  int threshold() const { return threshold_; }

 private:
  int threshold_ = kDefaultThreshold;
};

class VxLoadMonitor : public VxMonitor {
 public:
  static constexpr int kDefaultThreshold = 120;

  // Value, busy and idle texts empty, timer 0, threshold 120 seconds.
  VxLoadMonitor() = default;
  // The defaults, then the other's value only.
  VxLoadMonitor(const VxLoadMonitor& other) : VxMonitor(other) {}
  VxLoadMonitor& operator=(const VxLoadMonitor&) = delete;

  void update(VxStringHash& values) override;
  // busy "|" idle "|" seconds: the first two parts are appended to the busy and idle texts, the
  // third, when an integer text, is the threshold in seconds. Missing parts add nothing.
  void configure(const VxString& argument) override;
  // busy "|" idle "|" threshold.
  VxString argumentText() const override;
  VxString kindName() const override { return VxString("loadmonitor"); }

  const VxString& busyText() const { return busyText_; }
  const VxString& idleText() const { return idleText_; }
  int threshold() const { return threshold_; }
  const VxTime& timer() const { return timer_; }

 private:
  VxString idleText_;
  VxString busyText_;
  VxTime timer_;
  int threshold_ = kDefaultThreshold;
};

// A grid of 7 days (0 Sunday ... 6 Saturday) by 24 local hours of cell texts; update takes the
// cell of the current weekday and hour. A cell outside the grid reads as the default text and is
// never written, also when a configuration names such an hour.
class VxWeekCalendar : public VxMonitor {
 public:
  static constexpr int kDays = 7;
  static constexpr int kHours = 24;

  // 168 empty cells, empty default text and value.
  VxWeekCalendar();
  explicit VxWeekCalendar(const VxString& value);
  // The defaults, then the other's value only.
  VxWeekCalendar(const VxWeekCalendar& other);
  VxWeekCalendar& operator=(const VxWeekCalendar&) = delete;

  // Does not read the named values.
  void update(VxStringHash& values) override;
  // Expression tokens: an integer token is an hour, the up to seven tokens after it (integers or
  // not) its cells from Sunday to Saturday; a token that is not an integer where an hour is
  // expected is skipped. Cells of an hour outside 0..23 are read and dropped.
  void configure(const VxString& argument) override;
  // 24 lines "h 'sun' 'mon' ... 'sat' \n", h from 0 to 23; a "'" or "\" in a cell is written
  // after a "\".
  VxString argumentText() const override;
  VxString kindName() const override { return VxString("weekcalendar"); }

  void setCell(int day, int hour, const VxString& text);
  const VxString& cell(int day, int hour) const;
  // Per day from Sunday to Saturday one line: the day's label and the labels of the hours whose
  // cell is exactly "1" ("Monday : 9 to 10am,10 to 11am,"), or nothing; each line ends in "\n".
  VxString hoursText();

 private:
  VxStringList cells_;
  VxString defaultText_;
  int dayMarks_[kDays] = {0, 0, 0, 0, 0, 0, 0};
};

// The value, to a standard stream.
std::ostream& operator<<(std::ostream& os, const VxMonitor& monitor);

// An owned monitor that stays with its owner: a copy of the owner starts without one, and
// assigning an owner keeps the monitor it has. For the records that hold a monitor and never
// serialise it.
class VxMonitorSlot {
 public:
  VxMonitorSlot() = default;
  VxMonitorSlot(const VxMonitorSlot&) {}
  VxMonitorSlot& operator=(const VxMonitorSlot&) { return *this; }

  VxMonitor* get() const { return monitor_.get(); }
  // Deletes the monitor held before.
  void reset(std::unique_ptr<VxMonitor> monitor) { monitor_ = std::move(monitor); }

 private:
  std::unique_ptr<VxMonitor> monitor_;
};

// The pack operations of these records are compiled once, in vx_monitor.cpp (see vx_record_forms.h).
extern template class VxRecord<VxMonitor>;
