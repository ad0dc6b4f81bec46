/*
 * Checks what the log stream puts into files or standard output, the names it picks for weekly
 * files, and the locking that keeps lines whole. A fixture swaps in a settable clock and UTC, so
 * that expected stamps and week numbers can be constants, and puts both back afterwards. Its tests
 * build streams of their own and compare raw text. The last two tests touch the process-wide mask,
 * stream and mutex, which they must leave as they found them.
 */
#include "vx_log_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "vx_raw_file.h"
#include "vx_temp_folder.h"
#include "vx_user.h"

namespace vx_log_stream_test {

namespace {

// At namespace scope because fakeClock takes no argument through which a test could pass the time.
int64_t fakeNow = 0;
int64_t fakeClock() { return fakeNow; }

// Each test runs in UTC, on a clock it sets, with a directory of its own.
class LogStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // A TZ that is set but empty differs from an unset one, so the flag is kept apart from the
    // text. The text is copied before setenv, which may invalidate the pointer from getenv.
    hadTz_ = tz != nullptr;
    if (tz) oldTz_ = tz;
    setenv("TZ", "UTC", 1);
    tzset();
    oldClock_ = setLocalClock(fakeClock);
    fakeNow = 1204708023;  // Mar 5, 2008 9:07:03 UTC
    // Comes last: googletest runs TearDown even after a fatal failure here, and by now the old
    // zone and clock are saved.
    ASSERT_TRUE(folder_.make("vx_log"));
  }
  void TearDown() override {
    setLocalClock(oldClock_);
    if (hadTz_) {
      setenv("TZ", oldTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  std::string path(const char* name) const { return folder_.path(name); }

  VxTempFolder folder_;

 private:
  bool hadTz_ = false;
  std::string oldTz_;
  VxClockSource oldClock_ = nullptr;
};

TEST_F(LogStreamTest, StampedLines) {
  const std::string host = computerName().value();
  ASSERT_FALSE(host.empty());
  struct Case {
    int64_t now;
    const char* when;
  } cases[] = {
      {1204708023, "Mar 5, 2008 9:07:03"},
      {946702800, "Jan 1, 2000 5:00:00"},
      {1290988799, "Nov 28, 2010 23:59:59"},
      {1559433600, "Jun 2, 2019 0:00:00"},
  };
  const std::string log = path("stamped.log");
  VxLogStream s;
  s.setFileName(log.c_str());
  std::string expected;
  for (const Case& c : cases) {
    fakeNow = c.now;
    // Stamp and text are separate writes; the lock holds them together as one line.
    s.lock();
    s.stamp();
    s << "INFO: "
      << "job " << 42 << '\n';
    s.unlock();
    expected += std::string("[") + c.when + "] " + host + " : INFO: job 42\n";
  }
  EXPECT_EQ(rawFile(log), expected);
}

TEST_F(LogStreamTest, ValuesOfEveryKind) {
  const std::string log = path("values.log");
  VxLogStream s;
  s.setMode(VxLogStream::kPlainFile).setFileName(log.c_str());
  // The empty string adds nothing, so a single space parts text from -7. VxTime(0) is written as
  // None, while VxTime(1) is one second past Unix time 946702800.
  s << VxString("text") << ' ' << "" << -7 << ' ' << -70000000000L << ' ' << 4000000000u << ' ' << 2.5f << ' '
    << VxTime(0) << ' ' << VxTime(1) << '\n';
  EXPECT_EQ(rawFile(log), "text -7 -70000000000 4000000000 2.5 None Jan 1, 2000 5:00:01\n");
}

// The suffix is the zero-based day of the year divided by 7, rounded down: Mar 5, 2008 is day 31 +
// 29 + 4 = 64, which gives 9. Days 364 and 365 both give 52, so the two Decembers share a file.
TEST_F(LogStreamTest, WeeklyFileNames) {
  struct Case {
    int64_t now;
    const char* suffix;
  } cases[] = {
      {1609502400, ".0"},   // Jan 1, 2021: day 0
      {1610107200, ".1"},   // Jan 8, 2021: day 7
      {1640952000, ".52"},  // Dec 31, 2021: day 364
      {1609416000, ".52"},  // Dec 31, 2020: day 365
      {1204708023, ".9"},   // Mar 5, 2008: day 64
  };
  const std::string base = path("weekly.log");
  VxLogStream s;
  s.setMode(VxLogStream::kWeeklyFile).setFileName(base.c_str());
  for (const Case& c : cases) {
    fakeNow = c.now;
    EXPECT_EQ(std::string(s.currentFile().value()), base + c.suffix) << c.now;
    s << c.suffix << '\n';
  }
  EXPECT_EQ(rawFile(base + ".0"), ".0\n");
  EXPECT_EQ(rawFile(base + ".1"), ".1\n");
  EXPECT_EQ(rawFile(base + ".52"), ".52\n.52\n");
  EXPECT_EQ(rawFile(base + ".9"), ".9\n");
  EXPECT_FALSE(std::filesystem::exists(base));

  VxStringList files;
  files.appendOrDelete(new VxString("kept"));
  listLogFiles(base.c_str(), files);
  // Names go after what the list already held, ordered by week number; text order would put .52
  // before .9.
  EXPECT_STREQ(files.join(" ").value(), ("kept " + base + ".0 " + base + ".1 " + base + ".9 " + base + ".52").c_str());
}

TEST_F(LogStreamTest, StandardOutputWithoutFileOrInOtherModes) {
  const std::string log = path("other.log");
  VxLogStream none;
  VxLogStream emptyName;
  emptyName.setFileName("");
  VxLogStream otherMode;
  // A file name alone does not select the file: in mode 2 the text still goes to standard output.
  otherMode.setMode(2).setFileName(log.c_str());
  testing::internal::CaptureStdout();
  none << "a" << 1 << '\n';
  emptyName << "b" << 2 << '\n';
  otherMode << "c" << 3 << '\n';
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "a1\nb2\nc3\n");
  EXPECT_EQ(none.mode(), 0);
  EXPECT_EQ(none.fileName(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(LogStreamTest, FileNameIsSetOnce) {
  VxLogStream s;
  s.setFileName(path("first.log").c_str());
  s.setFileName(path("second.log").c_str());
  s << "x\n";
  EXPECT_STREQ(s.fileName()->value(), path("first.log").c_str());
  EXPECT_EQ(rawFile(path("first.log")), "x\n");
  EXPECT_FALSE(std::filesystem::exists(path("second.log")));
}

TEST_F(LogStreamTest, EachWriteOpensTheFileAnew) {
  const std::string log = path("moving.log");
  VxLogStream s;
  s.setFileName(log.c_str());
  s << "one\n";
  std::filesystem::rename(log, log + ".old");
  // A handle kept open would send this to the renamed file. After the truncation below, a kept
  // write position of 3 would leave three NUL bytes before the next text.
  s << "two";
  std::filesystem::resize_file(log, 0);
  s << "three\n";
  EXPECT_EQ(rawFile(log + ".old"), "one\n");
  EXPECT_EQ(rawFile(log), "three\n");
}

TEST_F(LogStreamTest, UnopenableFileLosesTheWrite) {
  VxLogStream s;
  s.setFileName(path("missing/dir.log").c_str());
  testing::internal::CaptureStdout();
  s << "lost" << '\n';
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(std::filesystem::exists(path("missing")));
}

// Writes one piece under the lock taken again: the writer of a line may call code that logs.
void writeNested(VxLogStream& s, int i) {
  s.lock();
  s << " line " << i;
  // Undoes only the inner lock. If it freed the mutex altogether, another thread could write
  // before the caller adds its ending.
  s.unlock();
}

TEST_F(LogStreamTest, ConcurrentLinesStayWhole) {
  const std::string host = computerName().value();
  const std::string log = path("shared.log");
  VxLogStream s;
  s.setFileName(log.c_str());
  constexpr int kThreads = 8;
  constexpr int kLines = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&s, t] {
      for (int i = 0; i < kLines; ++i) {
        s.lock();
        s.stamp();
        s << "INFO: thread " << t;
        writeNested(s, i);
        s << " end" << '\n';
        s.unlock();
      }
    });
  }
  for (std::thread& t : threads) t.join();

  std::set<std::string> expected;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kLines; ++i)
      expected.insert("[Mar 5, 2008 9:07:03] " + host + " : INFO: thread " + std::to_string(t) + " line " +
                      std::to_string(i) + " end");
  std::istringstream lines(rawFile(log));
  std::set<std::string> seen;
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_EQ(expected.count(line), 1u) << line;
    seen.insert(line);
  }
  // Both checks are needed: one line lost and another doubled still counts 800, while an extra
  // copy of a line leaves the sets equal.
  EXPECT_EQ(count, kThreads * kLines);
  EXPECT_EQ(seen, expected);
}

TEST(VxLogMask, StartsWithoutDebugAndIsReplaced) {
  const int start = logMask();
  EXPECT_EQ(static_cast<unsigned>(start), 0xffffefffu);
  // Replaces the whole mask instead of adding a bit. The mask outlives the test, so the starting
  // value is put back below.
  setLogMask(0x1000);
  EXPECT_EQ(logMask(), 0x1000);
  setLogMask(start);
}

TEST(VxLogStreamProcessWide, OneStreamAndOneReentrantLock) {
  EXPECT_EQ(&logStream(), &logStream());
  logStream().lock();
  // tryLock gives 0 when it gets the lock and 1 when another thread holds it. The unlock that
  // follows drops only this second hold, so the other thread still meets the first.
  EXPECT_EQ(logMutex().tryLock(), 0);  // the holder may take it again
  logMutex().unlock();
  int elsewhere = -1;
  std::thread other([&] { elsewhere = logMutex().tryLock(); });
  other.join();
  EXPECT_EQ(elsewhere, 1);
  logStream().unlock();
}

}  // namespace

}  // namespace vx_log_stream_test
