/*
 * Exercises monitors, small objects that turn reported values and the clock into one current
 * value. VxMonitor::create parses a definition, a kind word plus arguments, and definitionText
 * writes one that create can read back. An update takes its reports from a string hash, and the
 * screen saver and load monitors overwrite a report once they have used it, so the same hash can
 * be passed again without counting twice. Time comes from a fake clock that the tests move by
 * hand. Copies and both packed forms carry the value alone, not the kind's settings.
 */
#include "vx_monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "vx_bytes.h"
#include "vx_fake_farm_clock.h"
#include "vx_test_text.h"

namespace vx_monitor_test {

namespace {

// Sunday 2024-01-07 09:30:00 UTC.
constexpr int64_t kSundayHalfPastNine = 1704619800;
// Seconds, the unit of the fake clock; the calendar test adds these to the Sunday time to reach
// other hours and weekdays.
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;

// Gives null when the monitor is of another kind or absent, so a null check on the result also
// tests the kind. The pointer is borrowed: on a temporary from create it is good only until the
// end of that full expression, which is why the calls below are chained on one line.
template <class T>
T* as(const std::unique_ptr<VxMonitor>& monitor) {
  return dynamic_cast<T*>(monitor.get());
}

TEST(VxMonitorCreate, KindWordsAndArguments) {
  struct Case {
    const char* definition;
    const char* kind;       // null: no monitor
    const char* arguments;  // argumentText of what was built
  };
  // The expected text is rebuilt from the parsed settings, not echoed. For a screen saver, 0 and
  // -3 are raised to 1 minute, and a missing or unreadable number becomes 2. The cap comes from
  // 2147483647 / 60 = 35791394 whole minutes. A load monitor splits at the bars, falls back to 120
  // for a missing or unreadable third part and ignores a fourth. Kind words must match whole and
  // in case.
  const Case cases[] = {
      {"value 5", "value", "5"},
      {"  \t\nvalue 'a b', c", "value", "a b"},
      {"value", "value", ""},
      {"screensaver 5", "screensaver", "5"},
      {"screensaver 0", "screensaver", "1"},
      {"screensaver -3", "screensaver", "1"},
      {"screensaver x", "screensaver", "2"},
      {"screensaver", "screensaver", "2"},
      {"screensaver 99999999", "screensaver", "35791394"},  // capped at INT_MAX seconds
      {"watchdog 5", "watchdog", "5"},
      {"watchdog", "watchdog", "30"},
      {"loadmonitor 'in use|free|90'", "loadmonitor", "in use|free|90"},
      {"loadmonitor busy", "loadmonitor", "busy||120"},
      {"loadmonitor a|b|x", "loadmonitor", "a|b|120"},
      {"loadmonitor a|b|30|more", "loadmonitor", "a|b|30"},
      {"Screensaver 5", nullptr, ""},
      {"5", nullptr, ""},
      {"", nullptr, ""},
      {"valuex 1", nullptr, ""},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<VxMonitor> monitor = VxMonitor::create(VxString(c.definition));
    // The continue is needed because the checks below dereference the monitor.
    if (c.kind == nullptr) {
      EXPECT_EQ(monitor, nullptr) << "[" << c.definition << "]";
      continue;
    }
    ASSERT_NE(monitor, nullptr) << "[" << c.definition << "]";
    EXPECT_EQ(str(monitor->kindName()), c.kind) << "[" << c.definition << "]";
    EXPECT_EQ(str(monitor->argumentText()), c.arguments) << "[" << c.definition << "]";
    // The kinds share one class id and type name, so these cannot tell a screen saver from a
    // watchdog; kindName can.
    EXPECT_EQ(monitor->classId(), 8) << "[" << c.definition << "]";
    EXPECT_EQ(str(monitor->typeName()), "state") << "[" << c.definition << "]";
  }
  // Arguments are in minutes but threshold() is in seconds: 5 gives 300, and the unreadable x
  // gives the default 2, so 120. cappedMinutesText stops at 5, turning 9 into 5 and leaving 3 as
  // it is.
  EXPECT_EQ(as<VxScreenSaver>(VxMonitor::create(VxString("screensaver 5")))->threshold(), 300);
  EXPECT_EQ(as<VxScreenSaver>(VxMonitor::create(VxString("screensaver x")))->threshold(), 120);
  EXPECT_EQ(str(as<VxScreenSaver>(VxMonitor::create(VxString("screensaver 9")))->cappedMinutesText()), "5");
  EXPECT_EQ(str(as<VxScreenSaver>(VxMonitor::create(VxString("screensaver 3")))->cappedMinutesText()), "3");
  EXPECT_EQ(str(as<VxWatchdog>(VxMonitor::create(VxString("watchdog 2")))->minutesText()), "2");
  const auto load = VxMonitor::create(VxString("loadmonitor 'in use|free|90'"));
  EXPECT_EQ(str(as<VxLoadMonitor>(load)->busyText()), "in use");
  EXPECT_EQ(str(as<VxLoadMonitor>(load)->idleText()), "free");
  // Unlike the screen saver's minutes, the third part is already in seconds and is not multiplied.
  EXPECT_EQ(as<VxLoadMonitor>(load)->threshold(), 90);
}

TEST(VxMonitorCreate, DefinitionTextsReadBackEqual) {
  // These are already in the form that definitionText writes, with quotes only where needed. A
  // text such as "screensaver x" would not come back equal, because its argument becomes 2.
  const char* definitions[] = {
      "value 5", "value 'a b'", "screensaver 5", "watchdog 30", "loadmonitor 'in use|free|90'", "loadmonitor a|b|7",
  };
  for (const char* d : definitions) {
    const std::unique_ptr<VxMonitor> monitor = VxMonitor::create(VxString(d));
    ASSERT_NE(monitor, nullptr) << d;
    EXPECT_EQ(str(monitor->definitionText()), d) << d;
  }
  // A week calendar's arguments hold line feeds and are framed in braces.
  VxWeekCalendar calendar;
  calendar.setCell(0, 9, VxString("1"));
  const VxString definition = calendar.definitionText();
  // rfind with position 0 can match only at the start, so this is a prefix test. The prefix is the
  // line for hour 0 with its seven empty cells.
  ASSERT_EQ(str(definition).rfind("weekcalendar {0 '' '' '' '' '' '' '' \n", 0), 0u) << str(definition);
  const std::unique_ptr<VxMonitor> back = VxMonitor::create(definition);
  ASSERT_NE(as<VxWeekCalendar>(back), nullptr);
  EXPECT_EQ(str(back->argumentText()), str(calendar.argumentText()));
  EXPECT_EQ(str(as<VxWeekCalendar>(back)->cell(0, 9)), "1");
}

// Arguments that a bare word would cut (a comma, a quote, a brace) are quoted like those with a
// blank, with a quote or backslash inside escaped, so that the definition reads back whole, also
// as one item of a comma list.
TEST(VxMonitorCreate, ArgumentsWithCommasQuotesAndBracesReadBackWhole) {
  struct Case {
    const char* value;
    const char* definition;
  };
  // Quoting uses single quotes, so an apostrophe is escaped but a double quote is not. A backslash
  // is doubled only when something else forces the quotes: the blank in a b\c does, while c:\x
  // stays a bare word.
  const Case cases[] = {
      {"a,b", "value 'a,b'"},   {"it's", "value 'it\\'s'"},     {"say \"hi\"", "value 'say \"hi\"'"},
      {"{x}", "value '{x}'"},   {"a b\\c", "value 'a b\\\\c'"}, {"a b", "value 'a b'"},  // as before
      {"c:\\x", "value c:\\x"},  // a bare word keeps its backslash
  };
  for (const Case& c : cases) {
    // Built directly from the value, not through create, so the raw text reaches the monitor
    // without being parsed first.
    const VxMonitor monitor{VxString(c.value)};
    EXPECT_EQ(str(monitor.definitionText()), c.definition) << "[" << c.value << "]";
    const std::unique_ptr<VxMonitor> back = VxMonitor::create(monitor.definitionText());
    ASSERT_NE(back, nullptr) << "[" << c.value << "]";
    EXPECT_EQ(str(back->value()), c.value) << "[" << c.value << "]";
  }
  // The input is framed in double quotes and is written back in single quotes, so the apostrophe
  // gains a backslash on the way out. The comma stays inside the argument instead of ending it.
  const std::unique_ptr<VxMonitor> load = VxMonitor::create(VxString("loadmonitor \"it's|idle, free|30\""));
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(str(load->definitionText()), "loadmonitor 'it\\'s|idle, free|30'");
  const std::unique_ptr<VxMonitor> loadBack = VxMonitor::create(load->definitionText());
  ASSERT_NE(loadBack, nullptr);
  EXPECT_EQ(str(loadBack->argumentText()), "it's|idle, free|30");
}

TEST(VxMonitorUpdate, PlainValueNeverChanges) {
  FakeFarmClock clock(kSundayHalfPastNine);
  const std::unique_ptr<VxMonitor> monitor = VxMonitor::create(VxString("value 5"));
  VxStringHash values;
  // insert takes the value first and the key second. A plain monitor must leave this report at
  // "0", whereas a screen saver would consume it.
  values.insert(new VxString("0"), VxString("ScreenSaver"));
  monitor->update(values);
  EXPECT_EQ(str(monitor->value()), "5");
  EXPECT_EQ(str(*values.find(VxString("ScreenSaver"))), "0");
}

TEST(VxMonitorUpdate, ScreenSaverConsumesOneReportAndTurnsAfterTheThreshold) {
  FakeFarmClock clock(kSundayHalfPastNine);
  const std::unique_ptr<VxMonitor> monitor = VxMonitor::create(VxString("screensaver 2"));  // 120 s
  VxStringHash none;
  monitor->update(none);  // the timer starts at 0: the threshold has long passed
  EXPECT_EQ(str(monitor->value()), "1");

  VxStringHash values;
  values.insert(new VxString("0"), VxString("ScreenSaver"));
  // The report "0" restarts the timer at the present clock time and turns the value to "0". The
  // entry is then overwritten with "1", which marks it as used.
  monitor->update(values);
  EXPECT_EQ(str(monitor->value()), "0");
  EXPECT_EQ(str(*values.find(VxString("ScreenSaver"))), "1");
  EXPECT_EQ(as<VxScreenSaver>(monitor)->timer().unixTime(), kSundayHalfPastNine);

  clock.advance(120);  // not more than the threshold
  // Passing the same hash again does not restart the timer, because its entry now reads "1".
  // Exactly 120 seconds is still within the threshold; the value turns at 121.
  monitor->update(values);
  EXPECT_EQ(str(monitor->value()), "0");
  clock.advance(1);
  monitor->update(values);
  EXPECT_EQ(str(monitor->value()), "1");

  // Only an integer 0 is a report.
  for (const char* text : {"1", "x", "", "0 "}) {
    // A new hash per text keeps the cases apart. The value has to stay "1" and the entry
    // unchanged, which shows that the timer was not restarted; "0 " fails because of its trailing
    // blank.
    VxStringHash other;
    other.insert(new VxString(text), VxString("ScreenSaver"));
    monitor->update(other);
    EXPECT_EQ(str(monitor->value()), "1") << "[" << text << "]";
    EXPECT_EQ(str(*other.find(VxString("ScreenSaver"))), text) << "[" << text << "]";
  }
}

TEST(VxMonitorUpdate, WatchdogComparesLastActivityWithItsThreshold) {
  struct Case {
    const char* lastActivity;  // null: absent
    const char* value;
  };
  // With no argument the threshold is 30 minutes, 1800 seconds, and last_activity has to exceed it
  // to give "0": 1801 does, 1800 does not. An absent or unreadable entry gives "1", the same as 0.
  const Case cases[] = {
      {"1801", "0"}, {"1800", "1"}, {nullptr, "1"}, {"0", "1"}, {"x", "1"}, {"99999", "0"},
  };
  const std::unique_ptr<VxMonitor> monitor = VxMonitor::create(VxString("watchdog"));
  for (const Case& c : cases) {
    VxStringHash values;
    if (c.lastActivity) values.insert(new VxString(c.lastActivity), VxString("last_activity"));
    // Puts in a value that no case expects, so the check cannot pass on what the previous case
    // left in the shared monitor.
    monitor->setValue(VxString("old"));
    monitor->update(values);
    EXPECT_EQ(str(monitor->value()), c.value) << "[" << (c.lastActivity ? c.lastActivity : "none") << "]";
  }
}

TEST(VxMonitorUpdate, LoadMonitorIsBusyUntilTheThresholdPassesWithoutAReport) {
  FakeFarmClock clock(kSundayHalfPastNine);
  const std::unique_ptr<VxMonitor> monitor = VxMonitor::create(VxString("loadmonitor 'in use|free|90'"));
  VxStringHash values;
  monitor->update(values);
  EXPECT_EQ(str(monitor->value()), "free");

  // Here a nonzero number is the report and "0" is the mark for used, the reverse of the screen
  // saver's convention.
  values.insert(new VxString("3"), VxString("loadmonitor"));
  monitor->update(values);
  EXPECT_EQ(str(monitor->value()), "in use");
  EXPECT_EQ(str(*values.find(VxString("loadmonitor"))), "0");
  // Busy lasts through second 90 and ends at 91. The reused hash does not extend it, since its
  // entry was set to "0" by the earlier update.
  clock.advance(90);
  monitor->update(values);
  EXPECT_EQ(str(monitor->value()), "in use");
  clock.advance(1);
  monitor->update(values);
  EXPECT_EQ(str(monitor->value()), "free");
}

TEST(VxMonitorUpdate, WeekCalendarReadsTheCellOfTheLocalWeekdayAndHour) {
  FakeFarmClock clock(kSundayHalfPastNine);
  // Hour 9 has a "1" for all seven days, while hour 10 has a single cell, Sunday's "0". The other
  // cells stay empty.
  const std::unique_ptr<VxMonitor> monitor = VxMonitor::create(VxString("weekcalendar '9 1 1 1 1 1 1 1 10 0'"));
  ASSERT_NE(monitor, nullptr);
  VxStringHash values;
  for (int day = 0; day < 7; ++day) {
    // The clock stands at 09:30 on seven days in a row, so each step reads the next day's cell for
    // hour 9.
    clock.set(kSundayHalfPastNine + day * kDay);
    monitor->update(values);
    EXPECT_EQ(str(monitor->value()), "1") << "day " << day;
  }
  clock.set(kSundayHalfPastNine + kHour);  // Sunday 10:30
  monitor->update(values);
  EXPECT_EQ(str(monitor->value()), "0");
  clock.set(kSundayHalfPastNine + kDay + kHour);  // Monday 10:30
  monitor->update(values);
  // Monday has no cell for hour 10. The empty cell replaces the earlier "0" instead of leaving the
  // last value standing.
  EXPECT_EQ(str(monitor->value()), "");
  EXPECT_EQ(values.count(), 0);
}

TEST(VxWeekCalendar, ConfigurationWalk) {
  struct Case {
    const char* argument;
    int day;
    int hour;
    const char* cell;
  };
  // An integer opens an hour only where no cell is due; the next seven words are that hour's
  // cells, Sunday first. In "9 a b 10 c" the 10 is therefore Tuesday's cell and c is Wednesday's,
  // and hour 10 stays empty. A word ahead of the first hour, such as the leading x, is skipped,
  // and cells not given stay empty.
  const Case cases[] = {
      {"9 a b c d e f g", 6, 9, "g"}, {"9 a b 10 c", 2, 9, "10"},  // cells may be integers
      {"9 a b 10 c", 3, 9, "c"},      {"9 a b 10 c", 0, 10, ""},  {"x 9 'on call' y", 0, 9, "on call"},
      {"x 9 'on call' y", 1, 9, "y"}, {"23 a", 0, 23, "a"},       {"0 a", 0, 0, "a"},
  };
  for (const Case& c : cases) {
    VxWeekCalendar calendar;
    calendar.configure(VxString(c.argument));
    EXPECT_EQ(str(calendar.cell(c.day, c.hour)), c.cell) << "[" << c.argument << "] " << c.day << "/" << c.hour;
  }
}

// An hour outside 0..23 would index outside the 7 x 24 grid: its cells are read and dropped.
TEST(VxWeekCalendar, HoursOutsideTheDayAreIgnored) {
  // The argument text lists every hour and day, so comparing it with that of a new calendar
  // reveals a stray write to any cell.
  const VxString blank = VxWeekCalendar().argumentText();
  for (const char* argument : {"24 a b c d e f g", "167 x", "'-1' x", "2147483647 x", "99999999999 x"}) {
    VxWeekCalendar calendar;
    calendar.configure(VxString(argument));
    EXPECT_EQ(str(calendar.argumentText()), str(blank)) << argument;
  }
  VxWeekCalendar calendar;
  calendar.configure(VxString("24 a b c d e f g 5 on"));  // the walk goes on after the dropped hour
  EXPECT_EQ(str(calendar.cell(0, 5)), "on");
  // setCell ignores a day or hour out of range, and cell returns an empty text for one. Cell (1,
  // 0) is checked because, in a grid stored day by day, day 0 hour 24 would land on it: 0 * 24 +
  // 24 = 1 * 24 + 0.
  calendar.setCell(7, 0, VxString("x"));
  calendar.setCell(0, 24, VxString("x"));
  calendar.setCell(-1, 3, VxString("x"));
  EXPECT_EQ(str(calendar.cell(7, 0)), "");
  EXPECT_EQ(str(calendar.cell(1, 0)), "");
}

TEST(VxWeekCalendar, ArgumentTextAndHoursText) {
  VxWeekCalendar calendar;
  calendar.configure(VxString("0 1 '' x 1 1 1 1  9 '' 1 '' '' '' '' ''  12 1 1 '' '' '' '' ''  23 '' 1"));
  // Hour 0: Sunday "1", Monday "", Tuesday "x", then "1" ... ; hour 9: Monday "1", then hour 12:
  // Sunday "1", Monday "1", then hour 23: Monday "1".
  const std::string text = str(calendar.argumentText());
  // 32 is the length of the expected text, which runs through the line for hour 0 and into the
  // start of the line for hour 1.
  EXPECT_EQ(text.substr(0, 32), "0 '1' '' 'x' '1' '1' '1' '1' \n1 ");
  // The leading line feed ties the match to the start of a line, so the 9 cannot be the tail of
  // 19.
  EXPECT_NE(text.find("\n9 '' '1' '' '' '' '' '' \n"), std::string::npos);
  EXPECT_NE(text.find("\n12 '1' '1' '' '' '' '' '' \n"), std::string::npos);
  EXPECT_NE(text.find("\n23 '' '1' '' '' '' '' '' \n"), std::string::npos);
  // One line per hour, including those whose cells are all empty.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 24);
  // Only cells equal to "1" are listed, so Tuesday's "x" leaves a bare line. The am or pm belongs
  // to the end of the span: hour 0 is "12 to 1am", hour 12 is "12 to 1pm" and hour 23 is "11 to
  // 12am".
  EXPECT_EQ(str(calendar.hoursText()),
            "Sunday : 12 to 1am,12 to 1pm,\n"
            "Monday : 9 to 10am,12 to 1pm,11 to 12am,\n"
            "\n"
            "Wednesday : 12 to 1am,\n"
            "Thursday : 12 to 1am,\n"
            "Friday : 12 to 1am,\n"
            "Saturday : 12 to 1am,\n");
  EXPECT_EQ(str(calendar.hoursText()), str(calendar.hoursText()));  // the marks start cleared
  // A day without hours still gives its line feed, so the text keeps seven lines.
  EXPECT_EQ(str(VxWeekCalendar().hoursText()), "\n\n\n\n\n\n\n");
}

// A cell holding a quote or a backslash is escaped in the argument text and reads back whole.
TEST(VxWeekCalendar, CellsWithQuotesReadBackWhole) {
  VxWeekCalendar calendar;
  calendar.setCell(1, 0, VxString("it's"));
  calendar.setCell(2, 0, VxString("a\\b"));
  const std::string text = str(calendar.argumentText());
  EXPECT_EQ(text.substr(0, text.find('\n')), "0 '' 'it\\'s' 'a\\\\b' '' '' '' '' ");
  // The escaped cells travel inside the braces of the definition, so this covers both layers of
  // framing. The empty cell (3, 0) shows that the quotes closed where they should and did not
  // swallow the next cells.
  const std::unique_ptr<VxMonitor> back = VxMonitor::create(calendar.definitionText());
  ASSERT_NE(as<VxWeekCalendar>(back), nullptr);
  EXPECT_EQ(str(as<VxWeekCalendar>(back)->cell(1, 0)), "it's");
  EXPECT_EQ(str(as<VxWeekCalendar>(back)->cell(2, 0)), "a\\b");
  EXPECT_EQ(str(as<VxWeekCalendar>(back)->cell(3, 0)), "");
}

TEST(VxMonitorCopy, CopiesTakeTheValueOnly) {
  const std::unique_ptr<VxMonitor> load = VxMonitor::create(VxString("loadmonitor a|b|7"));
  load->setValue(VxString("b"));
  // The copy keeps the value "b" but not the texts a and b or the threshold 7, so its arguments
  // are those of a new load monitor: two empty parts and 120.
  const VxLoadMonitor loadCopy(*as<VxLoadMonitor>(load));
  EXPECT_EQ(str(loadCopy.value()), "b");
  EXPECT_EQ(str(loadCopy.argumentText()), "||120");

  VxWeekCalendar calendar(VxString("v"));
  calendar.setCell(1, 1, VxString("1"));
  const VxWeekCalendar calendarCopy(calendar);
  EXPECT_EQ(str(calendarCopy.value()), "v");
  EXPECT_EQ(str(calendarCopy.cell(1, 1)), "");

  VxMonitor plain(VxString("p"));
  // copyFrom accepts a monitor of another kind, since the value is all it takes. Streaming a
  // monitor prints that value without the kind or its arguments.
  plain.copyFrom(calendar);
  EXPECT_EQ(str(plain.value()), "v");
  std::ostringstream os;
  os << plain;
  EXPECT_EQ(os.str(), "v");
}

TEST(VxMonitorPack, OneValueMemberInBothForms) {
  // Every kind, new, writes the one empty value as a "state".
  const std::unique_ptr<VxMonitor> kinds[] = {
      std::make_unique<VxMonitor>(),     std::make_unique<VxScreenSaver>(),  std::make_unique<VxWatchdog>(),
      std::make_unique<VxLoadMonitor>(), std::make_unique<VxWeekCalendar>(),
  };
  // Screen saver, calendar and the rest must produce identical bytes, because the body holds no
  // trace of the kind or its settings.
  for (const std::unique_ptr<VxMonitor>& kind : kinds) {
    const std::string label = str(kind->kindName());
    EXPECT_EQ(kind->classId(), 8) << label;
    EXPECT_EQ(str(kind->typeName()), "state") << label;
    kind->toBuffer();
    EXPECT_EQ(bufferOf(*kind), hexBytes("00 00 00 01  00 01 00 03 00 00 00 00")) << label;  // value ""
  }

  const std::unique_ptr<VxMonitor> monitor = VxMonitor::create(VxString("watchdog 5"));
  monitor->setValue(VxString("1"));
  monitor->toBuffer();
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 03 00 00 00 01 31");  // value "1"
  EXPECT_EQ(bufferOf(*monitor), body);
  // A body written by a watchdog is read into a screen saver on purpose. The value arrives, and
  // the threshold stays at the screen saver's own default instead of the watchdog's 5 minutes.
  VxScreenSaver back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(str(back.value()), "1");
  EXPECT_EQ(back.threshold(), VxScreenSaver::kDefaultThreshold);

  // An int element under tag 1 (a state's form) leaves a monitor unchanged.
  VxMonitor untouched(VxString("keep"));
  // The mismatched element is passed over without failing the read, so the result is still
  // VX_BUFFER_OK.
  ASSERT_EQ(readBytes(untouched, hexBytes("00 00 00 01  00 01 00 01 00 00 00 04")), VX_BUFFER_OK);
  EXPECT_EQ(str(untouched.value()), "keep");

  monitor->toText();
  const std::string doc = "<version>1</version>\n<object type = 'state'>\n\t<value>1</value>\n</object>";
  EXPECT_EQ(textOf(*monitor), doc);
  // Starts with the value "x", so the check below proves that reading the document replaced it.
  VxWeekCalendar fromDoc(VxString("x"));
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(str(fromDoc.value()), "1");
}

}  // namespace

}  // namespace vx_monitor_test
