/*
 * Checks the time value VxTime and the clock offset that brings the local clock in line with a
 * supervisor's. A VxTime holds signed seconds from its own epoch, and the first tests convert that
 * number to and from bytes, tagged text, Unix time, readable dates and durations. The later tests
 * share process-wide state: a fake clock, a replaceable time exchange, an offset that is either
 * known or not yet known, and a cache file in a temporary directory. The fixture must install all
 * of these and reset the offset before a test body runs, because the first corrected time after a
 * reset reads the cache file.
 */
#include "vx_time.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "vx_bytes.h"
#include "vx_farm_clock.h"
#include "vx_raw_file.h"
#include "vx_temp_folder.h"
#include "vx_user.h"
#include "vx_scoped_env.h"

namespace vx_time_test {

namespace {

// Text, weekday and hour are given in local time, so the tests that compare them pin the zone to
// UTC. Without that, the expected strings would depend on the machine.
class TimeTest : public testing::Test {
 protected:
  ScopedEnv tz_{"TZ", "UTC"};
};

// The second constructor argument selects the scale: true takes the number as Unix time, false as
// seconds from the VxTime epoch.
VxTime atUnix(int64_t unixTime) { return VxTime(unixTime, true); }

TEST(VxTimeForms, TaggedAndText) {
  VxTime t(5);
  EXPECT_EQ(t.classId(), 33);
  EXPECT_STREQ(t.typeName().value(), "time");
  t.toBuffer();
  // The value is in the last four bytes, high byte first: 00 00 00 05 is 5. It is signed two's
  // complement, so the ff ff ff fe read further down gives -2.
  EXPECT_EQ(bufferOf(t), hexBytes("00 00 00 01 00 01 00 01 00 00 00 05"));
  t.toText();
  const std::string doc = "<version>1</version>\n<object type = 'time'>\n\t<value>5</value>\n</object>";
  EXPECT_EQ(textOf(t), doc);

  VxTime fromBytes;
  EXPECT_EQ(readBytes(fromBytes, hexBytes("00 00 00 01 00 01 00 01 ff ff ff fe")), VX_BUFFER_OK);
  EXPECT_EQ(fromBytes.seconds(), -2);
  VxTime fromText;
  EXPECT_EQ(readText(fromText, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(fromText.seconds(), 5);

  VxTime copy(fromText);
  EXPECT_EQ(copy.seconds(), 5);
  EXPECT_EQ(copy.bufferLength(), 0);  // the pack state stays with the original
  copy.assign(fromBytes);
  EXPECT_EQ(copy.seconds(), -2);
}

// Unix time is seconds() plus 946702800. For example 258005223 + 946702800 = 1204708023, and -3
// gives 946702797, so times before the epoch are valid.
TEST(VxTimeEpoch, SecondsAndUnixTime) {
  EXPECT_EQ(VX_TIME_EPOCH, 946702800);
  EXPECT_EQ(VxTime().seconds(), 0);
  EXPECT_EQ(VxTime().unixTime(), 946702800);
  EXPECT_EQ(VxTime(7).setUnixTime(946702800).seconds(), 0);
  EXPECT_EQ(atUnix(1204708023).seconds(), 258005223);
  EXPECT_EQ(VxTime(258005223, false).unixTime(), 1204708023);
  EXPECT_EQ(VxTime().setSeconds(-3).unixTime(), 946702797);
}

// Second 0 is 5:00:00 UTC on Saturday, Jan 1, 2000, so 68400 seconds (19 hours) after it the date
// changes. That is why 2 * 86400 + 68400 is already Jan 4 at 0:00:00. The value 0 prints as
// "None", yet its weekday and hour are still worked out from the epoch.
TEST_F(TimeTest, TextWeekdayAndHour) {
  struct Case {
    int seconds;
    const char* text;
    const char* weekday;
    int hour;
  } cases[] = {
      {0, "None", "Sat", 5},
      {1, "Jan 1, 2000 5:00:01", "Sat", 5},
      {-1, "Jan 1, 2000 4:59:59", "Sat", 4},
      {1 * 86400 + 68399, "Jan 2, 2000 23:59:59", "Sun", 23},
      {2 * 86400 + 68400, "Jan 4, 2000 0:00:00", "Tues", 0},
      {3 * 86400 + 68400, "Jan 5, 2000 0:00:00", "Wed", 0},
      {4 * 86400, "Jan 5, 2000 5:00:00", "Wed", 5},
      {5 * 86400 + 3600, "Jan 6, 2000 6:00:00", "Thurs", 6},
      {6 * 86400 + 25200, "Jan 7, 2000 12:00:00", "Fri", 12},
      {1204708023 - 946702800, "Mar 5, 2008 9:07:03", "Wed", 9},
      {1290988799 - 946702800, "Nov 28, 2010 23:59:59", "Sun", 23},
      {1559433600 - 946702800 + 86400, "Jun 3, 2019 0:00:00", "Mon", 0},
  };
  for (const Case& c : cases) {
    const VxTime t(c.seconds);
    EXPECT_STREQ(t.toString().value(), c.text) << c.seconds;
    EXPECT_STREQ(t.weekdayName().value(), c.weekday) << c.seconds;
    EXPECT_EQ(t.hour(), c.hour) << c.seconds;
    std::ostringstream out;
    out << t;
    EXPECT_EQ(out.str(), c.text);
  }
}

TEST(VxTimeDuration, Texts) {
  struct Case {
    int seconds;
    const char* text;
  } cases[] = {
      {0, "0 s"},        {119, "119 s"},  {120, "2.0 m"},  {150, "2.5 m"},  {179, "2.9 m"},
      {7199, "119.9 m"}, {7200, "2.0 h"}, {9000, "2.5 h"}, {7559, "2.0 h"}, {360000, "100.0 h"},
  };
  for (const Case& c : cases) EXPECT_STREQ(VxTime(c.seconds).durationString().value(), c.text) << c.seconds;
}

// Parsing needs at least four tokens, month, day, "," and year, with the comma exactly third;
// otherwise the value is left alone. Numbers are read from the front of their token, so "9-07-03"
// is one token that gives hour 9 and leaves minutes and seconds 0. In "5 Mar, 2008" the month word
// is "5" and the day word "Mar" reads as 0, which is the day before Jan 1.
TEST_F(TimeTest, ParseReadsTheTextForm) {
  struct Case {
    const char* text;
    const char* read;  // null: the value stays as it was
  } cases[] = {
      {"Nov 28, 2010 23:59:59", "Nov 28, 2010 23:59:59"},
      {"Mar\t5 ,\r\n2008  9 : 07 : 03", "Mar 5, 2008 9:07:03"},  // any blanks; ',' and ':' stand alone
      {"Mar 5,2008 9:07:03", "Mar 5, 2008 9:07:03"},
      {"Mar 5, 2008", "Mar 5, 2008 0:00:00"},  // missing fields are 0
      {"Mar 5, 2008 9", "Mar 5, 2008 9:00:00"},
      {"Mar 5, 2008 9:07", "Mar 5, 2008 9:07:00"},
      {"Mar 5, 2008 9-07-03", "Mar 5, 2008 9:00:00"},  // hour, minutes and seconds are tokens 5, 7 and 9
      {"March 5, 2008", "Jan 5, 2008 0:00:00"},        // an unknown month word reads as January
      {"5 Mar, 2008", "Dec 31, 2007 0:00:00"},         // January, day 0
      {"Feb 30, 2008", "Mar 1, 2008 0:00:00"},         // the day carries over
      {"Mar 5,", nullptr},                             // three tokens
      {"Mar 5", nullptr},
      {"", nullptr},
      {"Mar 5 2008 9:07:03", nullptr},  // the third token is not ","
  };
  for (const Case& c : cases) {
    // 77 is a value that none of the texts produces, so an untouched time can be told from one
    // that was parsed to something else.
    VxTime t(77);
    t.parse(c.text);
    if (!c.read) {
      EXPECT_EQ(t.seconds(), 77) << c.text;
    } else {
      EXPECT_STREQ(t.toString().value(), c.read) << c.text;
    }
  }
  VxTime t;
  t.parse("Mar 5, 2008 9:07:03");
  EXPECT_EQ(t.unixTime(), 1204708023);
}

TEST_F(TimeTest, ParseOfToStringRoundTrips) {
  // The list starts one second after the epoch, because the epoch itself prints as "None" and has
  // no date to read back.
  for (int64_t u : {946702801LL, 1204708023LL, 1290988799LL, 1559433600LL, 1721053800LL}) {
    VxTime back;
    back.parse(atUnix(u).toString());
    EXPECT_EQ(back.unixTime(), u);
  }
}

// The C library decides whether daylight-saving time was in effect at the parsed local time.
TEST(VxTimeParse, DaylightSavingTime) {
  if (!std::filesystem::exists("/usr/share/zoneinfo/America/New_York")) GTEST_SKIP() << "no time zone data";
  // New York is four hours behind UTC in July and five in January, so 10:30 and 9:30 both stand
  // for 14:30 UTC. Applying one fixed offset to both would put one of them an hour out.
  ScopedEnv tz("TZ", "America/New_York");
  struct Case {
    const char* text;
    int64_t unixTime;
  } cases[] = {
      {"Jul 15, 2024 10:30:00", 1721053800},  // summer: 14:30 UTC
      {"Jan 15, 2024 9:30:00", 1705329000},   // winter: 14:30 UTC
  };
  for (const Case& c : cases) {
    VxTime t;
    t.parse(c.text);
    EXPECT_EQ(t.unixTime(), c.unixTime) << c.text;
    EXPECT_STREQ(t.toString().value(), c.text);
  }
}

// --- The clock offset -------------------------------------------------------------------------

int64_t fakeNow = 0;
// Reads the variable at each call, so an exchange that changes fakeNow moves the local clock in
// the middle of a synchronisation.
int64_t fakeClock() { return fakeNow; }

// Replaces earlier content. The stream is a temporary, so the file is flushed and closed before
// the function returns and can be read at once.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A temporary directory of its own (the cache file lives there), a fake clock, no exchange and
// an offset not yet read.
class ClockOffsetTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.make("vx_time"));
    tmpdir_ = new ScopedEnv("TMPDIR", folder_.dir().c_str());
    cache_ = folder_.path("time_" + std::string(localUserName().value()) + ".tmp");
    oldClock_ = setLocalClock(fakeClock);
    fakeNow = 1204708023;
    oldExchange_ = setTimeExchange(nullptr);
    // Makes the offset unknown again, so that nothing left by an earlier test counts and the next
    // corrected time looks for the cache file in the new directory.
    resetClockOffset();
  }
  void TearDown() override {
    resetClockOffset();
    setTimeExchange(oldExchange_);
    setLocalClock(oldClock_);
    delete tmpdir_;
  }
  // Taking the time this way loads the cache file when the offset is not yet known. clockOffset()
  // alone only reports the value held, which is 0 after a reset.
  int64_t corrected() { return VxTime().setNow(currentClockOffset()).unixTime(); }

  VxTempFolder folder_;
  std::string cache_;

 private:
  // A pointer, because the directory name it needs exists only once SetUp has made the folder.
  ScopedEnv* tmpdir_ = nullptr;
  VxClockSource oldClock_ = nullptr;
  VxTimeExchange oldExchange_;
};

TEST_F(ClockOffsetTest, CacheFileName) {
  // Checked first, since with an empty user name the comparison below would prove nothing about
  // the user's part of the file name.
  ASSERT_GT(localUserName().length(), 0);
  EXPECT_STREQ(clockOffsetFile().value(), cache_.c_str());
}

// The offset is the supervisor's time minus the local time halfway through the exchange. With a 10
// s round trip and a reply of start + 305, the middle is start + 5 and the offset 300. Half of 3 s
// is cut to 1, so a reply of start + 1 gives 0.
TEST_F(ClockOffsetTest, MeasuredAgainstTheMiddleOfTheRoundTrip) {
  struct Case {
    int roundTrip;   // seconds the exchange takes on the local clock
    int supervisor;  // the supervisor's time, relative to the local clock at the start
    int offset;
  } cases[] = {
      {10, 5, 0},                                   // a symmetric round trip of clocks that agree
      {10, 305, 300},    {0, -42, -42}, {3, 1, 0},  // the middle of 3 s is taken as 1 s
      {10, -995, -1000},
  };
  VxString asked;
  for (const Case& c : cases) {
    // The clock is not set back between cases, so each one measures from its own start. The offset
    // left by the case before must not enter the new measurement: -42 follows 300 and comes out as
    // -42.
    const int64_t start = fakeNow;
    asked = "unset";
    setTimeExchange([&](const VxString& host, VxTime& t) {
      asked = host;
      fakeNow += c.roundTrip;
      t.setUnixTime(start + c.supervisor);
      return VX_TIME_REPLY;
    });
    syncTimeWithSupervisor("farm1");
    EXPECT_STREQ(asked.value(), "farm1");
    EXPECT_EQ(clockOffset(), c.offset) << c.roundTrip << " " << c.supervisor;
    EXPECT_EQ(rawFile(cache_), std::to_string(c.offset));
    EXPECT_EQ(corrected(), fakeNow + c.offset);
  }
  setTimeExchange([&](const VxString& host, VxTime&) {
    asked = host;
    return VX_TIME_NO_TIME;
  });
  syncTimeWithSupervisor();
  EXPECT_STREQ(asked.value(), "");  // no host: the client's own choice
}

TEST_F(ClockOffsetTest, CacheFileIsReadOnceBySetNow) {
  setTimeExchange([](const VxString&, VxTime& t) {
    t.setUnixTime(fakeNow + 250);
    return VX_TIME_REPLY;
  });
  syncTimeWithSupervisor();
  ASSERT_EQ(rawFile(cache_), "250");

  resetClockOffset();  // as a new process would start
  EXPECT_EQ(clockOffset(), 0);
  EXPECT_EQ(corrected(), fakeNow + 250);
  EXPECT_EQ(clockOffset(), 250);
  writeFile(cache_, "7");
  EXPECT_EQ(corrected(), fakeNow + 250);  // not read again
}

// The file is read as a leading integer: blanks before it are skipped, text after it is ignored,
// and no number at all counts as 0.
TEST_F(ClockOffsetTest, MissingEmptyOrGarbledCache) {
  struct Case {
    const char* text;  // null: no file
    int offset;
  } cases[] = {
      {nullptr, 0}, {"", 0}, {"abc", 0}, {"-17", -17}, {"12xyz", 12}, {"  40\n", 40},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(cache_);
    if (c.text) writeFile(cache_, c.text);
    // Without the reset the offset of the first case would stay known and the later files would
    // not be read.
    resetClockOffset();
    EXPECT_EQ(corrected(), fakeNow + c.offset) << (c.text ? c.text : "no file");
    EXPECT_EQ(clockOffset(), c.offset);
  }
}

// The first pass has no exchange installed and the second has one that gets no reply. Both print
// the same message and neither writes the cache, so calls ends at 1.
TEST_F(ClockOffsetTest, FailedQueryLogsAndLeavesZero) {
  writeFile(cache_, "99");
  int calls = 0;
  for (bool installed : {false, true}) {
    if (installed) {
      setTimeExchange([&](const VxString&, VxTime&) {
        ++calls;
        return VX_TIME_NO_REPLY;
      });
    }
    testing::internal::CaptureStdout();
    syncTimeWithSupervisor();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: couldn't obtain time from supervisor.\n");
    EXPECT_EQ(clockOffset(), 0);
    EXPECT_EQ(corrected(), fakeNow);  // known as 0: the stale cache is not read
    EXPECT_EQ(rawFile(cache_), "99");
  }
  EXPECT_EQ(calls, 1);
}

// A reply that carries no time is not reported as an error. It still makes the offset known as 0,
// so the 99 in the file is neither used nor overwritten.
TEST_F(ClockOffsetTest, ReplyWithoutTimeLeavesZero) {
  writeFile(cache_, "99");
  setTimeExchange([](const VxString&, VxTime&) { return VX_TIME_NO_TIME; });
  testing::internal::CaptureStdout();
  syncTimeWithSupervisor();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(clockOffset(), 0);
  EXPECT_EQ(corrected(), fakeNow);
  EXPECT_EQ(rawFile(cache_), "99");
}

TEST_F(ClockOffsetTest, SetFromUsesTheUncorrectedClock) {
  writeFile(cache_, "1000");
  setClockOffsetFrom(atUnix(fakeNow + 60));
  EXPECT_EQ(clockOffset(), 60);
  EXPECT_EQ(corrected(), fakeNow + 60);  // known now: the cache is not read
  // Setting the same time twice must give 60 again. Measured against the corrected clock, the
  // second call would find no difference and give 0.
  setClockOffsetFrom(atUnix(fakeNow + 60));
  EXPECT_EQ(clockOffset(), 60);
  setClockOffsetFrom(atUnix(fakeNow - 5));
  EXPECT_EQ(clockOffset(), -5);
  EXPECT_EQ(rawFile(cache_), "1000");
}

TEST_F(ClockOffsetTest, DisabledOffsetStaysZero) {
  writeFile(cache_, "1000");
  int calls = 0;
  setTimeExchange([&](const VxString&, VxTime& t) {
    ++calls;
    t.setUnixTime(fakeNow + 500);
    return VX_TIME_REPLY;
  });
  // From here on a synchronisation returns without calling the exchange, a directly given time is
  // ignored, and the cache file is neither read nor written.
  disableClockOffset();
  EXPECT_EQ(corrected(), VxTime().setLocalNow().unixTime());
  EXPECT_EQ(corrected(), fakeNow);
  syncTimeWithSupervisor("farm1");
  setClockOffsetFrom(atUnix(fakeNow + 60));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(clockOffset(), 0);
  EXPECT_EQ(corrected(), fakeNow);
  EXPECT_EQ(rawFile(cache_), "1000");
}

}  // namespace

}  // namespace vx_time_test
