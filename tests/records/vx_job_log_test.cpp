// The job-log tree on real files in a temporary directory: paths, directories, the work map, the
// out and err logs read by range, by work item and by directory, the limited loads, history files
// of jobs, subjobs, work items, hosts and users, the retry banner and the temporary names.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "vx_address_limit.h"
#include "vx_bytes.h"
#include "vx_child_run.h"
#include "vx_elements.h"
#include "vx_err.h"
#include "vx_fake_farm_clock.h"
#include "vx_file_system.h"
#include "vx_history.h"
#include "vx_job_log_tree.h"
#include "vx_log.h"
#include "vx_peak_memory.h"
#include "vx_raw_file.h"
#include "vx_report.h"
#include "vx_round_trip.h"
#include "vx_sanitizer.h"
#include "vx_temp_folder.h"
#include "vx_test_text.h"

namespace vx_job_log_test {

namespace {

namespace fs = std::filesystem;

// 2001-09-09 01:46:40 UTC, 53297200 seconds after the library epoch.
constexpr int64_t kNow = 1000000000;
// The two constants are the same instant: 1000000000 - 53297200 = 946702800, so second 0 of the
// library falls on 2000-01-01 05:00:00 UTC.
constexpr int kNowSeconds = 53297200;

// Ids are grouped into folders of a thousand by rounding toward zero: 1234 goes under 1000, 999
// and -1 under 0. Logs of a subjob are named job_subjob, while files kept once per job, such as
// the history and the map, drop the subjob number. A type without an extension still gets its dot.
TEST(VxJobLogPaths, TheTreeUnderARoot) {
  const VxString root("D:/logs");
  struct Case {
    const char* label;
    VxString path;
    const char* expected;
  };
  const Case cases[] = {
      {"job dir 1234", jobLogDir(root, 1234), "D:/logs/job/1000/1234"},
      {"job dir 999", jobLogDir(root, 999), "D:/logs/job/0/999"},
      {"job dir 2000", jobLogDir(root, 2000), "D:/logs/job/2000/2000"},
      {"job dir -1", jobLogDir(root, -1), "D:/logs/job/0/-1"},
      {"job root", jobLogRoot(root), "D:/logs/job"},
      {"job bucket", jobLogBucket(root, 1234), "D:/logs/job/1000"},
      {"pgrp root", pgrpLogRoot(root), "D:/logs/pgrp"},
      {"pgrp bucket", pgrpLogBucket(root, 5432), "D:/logs/pgrp/5000"},
      {"pgrp dir", pgrpLogDir(root, 5432), "D:/logs/pgrp/5000/5432"},
      {"host root", hostLogRoot(root), "D:/logs/host"},
      {"host dir", hostLogDir(root, "node7"), "D:/logs/host/node7"},
      {"user root", userLogRoot(root), "D:/logs/user"},
      {"user dir", userLogDir(root, "ann"), "D:/logs/user/ann"},
      {"out of 1234.2", logFilePath(root, 1234, 2, VX_LOG_OUT), "D:/logs/job/1000/1234/1234_2.out"},
      {"history of 1234", logFilePath(root, 1234, 2, VX_LOG_HST), "D:/logs/job/1000/1234/1234.hst"},
      {"out of 57.3", logFilePath(root, 57, 3, VX_LOG_OUT), "D:/logs/job/0/57/57_3.out"},
      {"map of 57", logFilePath(root, 57, 3, VX_LOG_MAP), "D:/logs/job/0/57/57.map"},
      {"type 4", logFilePath(root, 57, 3, 4), "D:/logs/job/0/57/57_3."},
      {"type 12", logFilePath(root, 57, 3, 12), "D:/logs/job/0/57/57."},
      {"job log path", jobLogPath(root, 57, VX_LOG_ERR), "D:/logs/job/0/57/57_0.err"},
      {"with extension", logFilePathWithExtension(root, 57, 3, "bak"), "D:/logs/job/0/57/57_3.bak"},
      {"host history", hostHistoryPath(root, "node7", VX_LOG_HOST_HST), "D:/logs/host/node7/node7.hst"},
      {"host other type", hostHistoryPath(root, "node7", VX_LOG_HST), "D:/logs/host/node7/node7."},
      {"user history", userHistoryPath(root, "ann", VX_LOG_USER_HST), "D:/logs/user/ann/ann.hst"},
      {"user other type", userHistoryPath(root, "ann", VX_LOG_HOST_HST), "D:/logs/user/ann/ann."},
  };
  for (const Case& c : cases) EXPECT_EQ(str(c.path), c.expected) << c.label;

  // The index is the log type. Empty entries are numbers without an extension, and the loop runs
  // one past the map type, 15, to cover a number beyond the table's last name.
  const char* extensions[] = {"",    "out", "err", "sts", "",    "",     "",    "", "hst",
                              "qja", "acc", "cb",  "",    "xja", "mail", "map", ""};
  for (int type = 0; type <= 16; ++type) EXPECT_EQ(str(logTypeExtension(type)), extensions[type]) << type;
  // The general lookup does not know the host history type. The hst ending of that file comes from
  // hostHistoryPath.
  EXPECT_EQ(str(logTypeExtension(VX_LOG_HOST_HST)), "");
}

TEST(VxJobLogNames, TheBannerAndTheTemporaryNames) {
  // A fixed clock makes the date inside the banner predictable.
  FakeFarmClock clock(kNow);
  EXPECT_EQ(str(retryRequeueBanner()),
            "\n=================  vexa! - retry/requeue on Sep 9, 2001 1:46:40  ===================\n\n");
  const std::string first = str(logTempFileName());
  const std::string second = str(logTempFileName());
  // This has to hold before the number is parsed, since substr and stoi throw on a name that is
  // too short or has no digits there.
  ASSERT_EQ(first.rfind("vexau", 0), 0u) << first;
  // The first number is taken as found, because other callers in the same process may have drawn
  // names already. What counts is that the next name is one higher.
  const int n = std::stoi(first.substr(5));
  EXPECT_EQ(first, "vexau" + std::to_string(n) + ".tmp");
  EXPECT_EQ(second, "vexau" + std::to_string(n + 1) + ".tmp");
}

// Gives each test a temporary folder of its own, with root_ as the log root inside it. Tests
// create the job, host or user folders they need, as the root starts without them.
class VxJobLogTree : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on an empty
    // root.
    ASSERT_TRUE(folder_.make("vx_job_log"));
    root_ = VxString(folder_.dir().c_str());
  }

  void write(const VxString& path, const std::string& text) const { writeRaw(str(path), text); }
  // Builds a command with one filter per pair, each holding a single field. Order and repeated
  // names are kept, which matters to the test where len is given twice.
  static VxCommand command(std::vector<std::pair<const char*, const char*>> filters) {
    VxCommand c;
    for (const auto& f : filters) {
      auto* filter = new VxFilter;
      filter->setName(f.first);
      // The raw pointers are handed to the lists here, and nothing in the tests frees them.
      filter->fields().appendOrDelete(new VxField(VxString(f.second)));
      c.filterList().appendOrDelete(filter);
    }
    return c;
  }

  VxTempFolder folder_;
  VxString root_;
};

TEST_F(VxJobLogTree, DirectoriesAreMadeUnderAnExistingRootOnly) {
  createJobLogDirs(root_, 1234);
  createJobLogDirs(root_, 1234);  // again: left as they are
  createPgrpLogDirs(root_, 77);
  createHostLogDirs(root_, "node7");
  createUserLogDirs(root_, "ann");
  for (const char* d : {"job/1000/1234", "pgrp/0/77", "host/node7", "user/ann"})
    EXPECT_TRUE(fs::is_directory(folder_.path(d))) << d;
  EXPECT_TRUE(jobLogDirExists(root_, 1234));
  EXPECT_FALSE(jobLogDirExists(root_, 1235));

  // A root that does not exist is not created along the way, so the call leaves no trace.
  createJobLogDirs(VxString(folder_.path("missing").c_str()), 5);
  EXPECT_FALSE(fs::exists(folder_.path("missing")));

  VxCommand none;
  // Work ids do not count for this question: job 1234 has its folder by now, yet a command that
  // names it through a work item alone is answered with false.
  none.workIdList().appendOrDelete(new VxWorkId(1234, "frame1"));
  EXPECT_FALSE(canReadJobLogsLocally(root_, none));
  VxCommand some;
  some.jobIdList().appendOrDelete(new VxJobId(9));
  EXPECT_FALSE(canReadJobLogsLocally(root_, some));
  // One listed job with a folder is enough; job 9, which has none, does not turn the answer back
  // to false.
  some.jobIdList().appendOrDelete(new VxJobId(1234, 2));
  EXPECT_TRUE(canReadJobLogsLocally(root_, some));
}

// A host or user name is one folder and file name of the tree. A name that could lead a path
// elsewhere (a separator, a NUL, "." or "..", or nothing at all) is refused by every path built
// from it: the path is empty and the last error says why, and nothing is made or read.
TEST_F(VxJobLogTree, NamesThatWouldLeaveTheirFolderAreRefused) {
  // The root is a subfolder, so that a path climbing out of it would still land inside the
  // temporary folder, where the checks can find it. From root/host, "../../escaped" would end at
  // escaped beside root, and "../escaped" inside root.
  const std::string rootDir = folder_.path("root");
  ASSERT_TRUE(fs::create_directory(rootDir));
  const VxString root(rootDir.c_str());
  using Builder = VxString (*)(const VxString&, const VxString&);
  struct Path {
    const char* label;
    // Lambdas without captures convert to this plain function pointer, which lets builders with
    // and without a type argument share one table.
    Builder build;
    const char* good;  // the path of the name "n.7"
  };
  const Path paths[] = {
      {"hostLogDir", [](const VxString& r, const VxString& n) { return hostLogDir(r, n); }, "/host/n.7"},
      {"userLogDir", [](const VxString& r, const VxString& n) { return userLogDir(r, n); }, "/user/n.7"},
      {"hostHistoryPath", [](const VxString& r, const VxString& n) { return hostHistoryPath(r, n, VX_LOG_HOST_HST); },
       "/host/n.7/n.7.hst"},
      {"userHistoryPath", [](const VxString& r, const VxString& n) { return userHistoryPath(r, n, VX_LOG_USER_HST); },
       "/user/n.7/n.7.hst"},
      {"hostHistoryPath, other type",
       [](const VxString& r, const VxString& n) { return hostHistoryPath(r, n, VX_LOG_HST); }, "/host/n.7/n.7."},
  };
  // The last name is built with its length, 4, because a plain literal would end at the NUL and
  // leave the ordinary name "a".
  const std::string refused[] = {"../escaped", "../../escaped", "..",   ".",       "",
                                 "a/b",        "a\\b",          "/abs", "x/../..", std::string("a\0/b", 4)};
  for (const Path& p : paths) {
    // The last error stays set until it is overwritten, so it is cleared before each call whose
    // error is checked.
    vxLastError() = VxErr();
    EXPECT_EQ(str(p.build(root, "n.7")), rootDir + p.good) << p.label;
    EXPECT_EQ(vxLastError().number(), 0) << p.label;
    for (const std::string& name : refused) {
      vxLastError() = VxErr();
      // The length is passed along with the bytes for the sake of the name with a NUL inside. Cut
      // at the NUL, it would be accepted.
      EXPECT_EQ(str(p.build(root, VxString(name.data(), static_cast<int>(name.size())))), "")
          << p.label << " [" << name << "]";
      EXPECT_EQ(vxLastError().number(), VX_ERROR_LOG_NAME) << p.label << " [" << name << "]";
    }
  }
  // A name that only looks like one of them is an ordinary name.
  for (const char* name : {"...", "..x", "x..", ".hidden", "a:b"}) EXPECT_TRUE(isLogName(name)) << name;

  // An extension may be empty or dotted, but holds no separator.
  EXPECT_EQ(str(logFilePathWithExtension(root, 57, 3, "")), rootDir + "/job/0/57/57_3.");
  // The dots of the extension follow the separating dot, so the result is one file name ending in
  // three dots and not a step to a parent folder.
  EXPECT_EQ(str(logFilePathWithExtension(root, 57, 3, "..")), rootDir + "/job/0/57/57_3...");
  for (const char* extension : {"/../../x", "a\\b"}) {
    vxLastError() = VxErr();
    EXPECT_EQ(str(logFilePathWithExtension(root, 57, 3, extension)), "") << extension;
    EXPECT_EQ(vxLastError().number(), VX_ERROR_LOG_NAME) << extension;
  }

  // Nothing is made for a refused name, not even the host or user folder; nothing is read.
  for (const std::string& name : refused) {
    const VxString n(name.data(), static_cast<int>(name.size()));
    vxLastError() = VxErr();
    // The create calls check the name before making anything, which is why the host and user
    // folders themselves must be missing afterwards too.
    EXPECT_FALSE(createHostLogDirs(root, n)) << "[" << name << "]";
    EXPECT_FALSE(createUserLogDirs(root, n)) << "[" << name << "]";
    EXPECT_EQ(vxLastError().number(), VX_ERROR_LOG_NAME) << "[" << name << "]";
  }
  EXPECT_FALSE(fs::exists(folder_.path("escaped")));
  // This must run before the next step, which writes a file into the same root.
  EXPECT_TRUE(fs::is_empty(rootDir));
  write((rootDir + "/..hst").c_str(), jobHistoryLine(57, "planted", "outside the host folder").value());
  VxHistoryList planted;
  vxLastError() = VxErr();
  EXPECT_FALSE(readHostHistory(root, "..", planted));
  EXPECT_EQ(planted.count(), 0);
  EXPECT_EQ(vxLastError().number(), VX_ERROR_LOG_NAME);
  EXPECT_EQ(str(VxErr(VX_ERROR_LOG_NAME).message()),
            "invalid name in a log path: it may not hold '/', '\\' or a NUL, and a host or user name may not be "
            "empty, \".\" or \"..\"");
  // Clears the error left by the refusals, so that it does not carry over into whatever runs next.
  vxLastError() = VxErr();
}

TEST_F(VxJobLogTree, TheWorkMapNamesTheSubjobOfAWorkItem) {
  createJobLogDirs(root_, 5);
  appendMapLine(root_, 5, 0, 1, "frame1");
  appendMapLine(root_, 5, 1, 2, "frame2");
  // The columns are job, subjob, a number and the work name, separated by tabs. Lookups match the
  // last and return the second.
  EXPECT_EQ(str(readFileText(jobLogPath(root_, 5, VX_LOG_MAP))), "5\t0\t1\tframe1\n5\t1\t2\tframe2\n");
  EXPECT_EQ(subjobOfWork(root_, 5, "frame2"), 1);
  EXPECT_EQ(subjobOfWork(root_, 5, "frame1"), 0);
  EXPECT_EQ(subjobOfWork(root_, 5, "frame3"), -1);
  // Names are compared whole: "frame" is a prefix of two entries and still finds nothing.
  EXPECT_EQ(subjobOfWork(root_, 5, "frame"), -1);
  EXPECT_EQ(subjobOfWork(root_, 6, "frame1"), -1);  // no map

  // Carriage returns are dropped, short lines skipped, the first line that names the item counts.
  write(jobLogPath(root_, 5, VX_LOG_MAP), "5\t7\tframe9\n5\t3\t0\tframe9\r\n5\t4\t0\tframe9\n");
  // The line with 7 has three fields and is skipped, the one with 3 matches once its carriage
  // return is gone, and the one with 4 comes too late.
  EXPECT_EQ(subjobOfWork(root_, 5, "frame9"), 3);
}

TEST_F(VxJobLogTree, AnExcerptIsAByteRangeOfASubjobLog) {
  createJobLogDirs(root_, 57);
  std::string content;
  // Neighbouring bytes differ, so a range that is off by one changes the text. Byte 100, for
  // example, is 'w', since 100 % 26 = 22.
  for (int i = 0; i < 120; ++i) content += static_cast<char>('a' + i % 26);
  write(logFilePath(root_, 57, 3, VX_LOG_OUT), content);
  write(logFilePath(root_, 57, 0, VX_LOG_OUT), "subjob zero");

  struct Case {
    const char* label;
    int subjob;
    int position;
    // Zero or a negative length reads to the end of the file. A length past the end is cut: 50
    // bytes from 100 of 120 gives 20.
    int length;
    std::string data;
  };
  const Case cases[] = {
      {"50 from 100 of 120", 3, 100, 50, content.substr(100)},
      {"all from 100", 3, 100, -1, content.substr(100)},
      {"0 means all", 3, 100, 0, content.substr(100)},
      {"5 from 10", 3, 10, 5, content.substr(10, 5)},
      {"the whole job reads subjob 0", -1, 0, -1, "subjob zero"},
      {"all subjobs read subjob 0", -2, 0, -1, "subjob zero"},
      {"missing file", 4, 0, -1, ""},
  };
  for (const Case& c : cases) {
    const VxLog log(root_, 57, c.subjob, VX_LOG_OUT, c.position, c.length);
    EXPECT_EQ(str(log.data()), c.data) << c.label;
    // The position is kept as asked for, even when the file is missing and the data is empty.
    EXPECT_EQ(log.pos(), c.position) << c.label;
    EXPECT_EQ(log.jobId(), 57) << c.label;
    // Negative subjob numbers, which stand for a whole job, select subjob 0, and the log records
    // the 0 and not the number passed in.
    EXPECT_EQ(log.subId(), c.subjob < 0 ? 0 : c.subjob) << c.label;
    EXPECT_EQ(log.cls(), VX_LOG_OUT) << c.label;
    EXPECT_EQ(log.workId(), -1) << c.label;
  }
  // Loading by path alone reads the whole file and does not take ids or the type from its name:
  // the ids stay -1 and the type 0.
  const VxLog whole(logFilePath(root_, 57, 0, VX_LOG_OUT));
  EXPECT_EQ(str(whole.data()), "subjob zero");
  EXPECT_EQ(whole.jobId(), -1);
  EXPECT_EQ(whole.subId(), -1);
  EXPECT_EQ(whole.workId(), -1);
  EXPECT_EQ(whole.cls(), 0);
}

TEST_F(VxJobLogTree, TheMarkerFilterKeepsTheLinesOfOneWorkItem) {
  // A marker line opens the section of one work item, which lasts until the next marker. The blank
  // after the colon is optional, and the name runs to the last " - ", so "a - b" is one item. The
  // line with x in place of a job number is no marker: it stays in the open section as ordinary
  // text. The last line has no newline, and none is added.
  const std::string log =
      "start\n"
      "got work: 5:a - running\n"
      "a1\n"
      "a2\n"
      "got work: 5:b - running\n"
      "b1\n"
      "got work:5:a - running\n"
      "a3\n"
      "got work: 5:a - b - running\n"
      "ab1\n"
      "got work: x:b - running\n"
      "still ab\n"
      "got work: 5:c - done";
  const VxString path(folder_.path("5_0.out").c_str());
  write(path, log);
  struct Case {
    const char* work;
    // Zero stands for no limit. The marker counts as a line, so a limit of 2 keeps it and a1.
    int lineLimit;
    // The byte limit can end the text in the middle of a line, and it counts the marker's bytes as
    // well.
    int byteLimit;
    const char* kept;
  };
  const Case cases[] = {
      {"a", 0, 0, "got work: 5:a - running\na1\na2\ngot work:5:a - running\na3\n"},
      {"a", 2, 0, "got work: 5:a - running\na1\n"},
      {"a", 0, 29, "got work: 5:a - running\na1\na2"},  // 24 + 3 + 2 bytes
      {"b", 0, 0, "got work: 5:b - running\nb1\n"},
      {"a - b", 0, 0, "got work: 5:a - b - running\nab1\ngot work: x:b - running\nstill ab\n"},
      {"c", 0, 0, "got work: 5:c - done"},
      {"", 0, 0, ""},
      {"d", 0, 0, ""},
  };
  for (const Case& c : cases) {
    VxLog piece;
    // The 40 is recorded as the position but does not skip input: the section of "a" starts at
    // byte 6 of the file and is still kept from its marker on.
    const int length = piece.keepWorkLines(path, c.work, 40, c.lineLimit, c.byteLimit);
    EXPECT_EQ(str(piece.data()), c.kept) << "[" << c.work << "] " << c.lineLimit << " " << c.byteLimit;
    EXPECT_EQ(length, piece.data().length()) << c.work;
    EXPECT_EQ(piece.pos(), 40) << c.work;
  }
}

TEST_F(VxJobLogTree, CommandsLoadWorkItemsBeforeJobs) {
  createJobLogDirs(root_, 57);
  std::string content;
  for (int i = 0; i < 20; ++i) content += static_cast<char>('A' + i);
  write(logFilePath(root_, 57, 3, VX_LOG_ERR), content);
  write(logFilePath(root_, 57, 1, VX_LOG_ERR), "x\ngot work: 57:f1 - running\nl1\nl2\nl3\n");
  // The map sends work item f1 to subjob 1, so its lines are looked up in the err log of that
  // subjob.
  appendMapLine(root_, 57, 1, 0, "f1");

  // Of two len filters the later one wins, so 5 applies and not 9. The unknown filter is ignored.
  VxCommand c = command({{"len", "9"}, {"pos", "10"}, {"len", "5"}, {"other", "1"}});
  c.jobIdList().appendOrDelete(new VxJobId(57, 3));
  c.jobIdList().appendOrDelete(new VxJobId(58, 0));  // no such job: an empty piece
  c.workIdList().appendOrDelete(new VxWorkId(57, "f1"));
  c.workIdList().appendOrDelete(new VxWorkId(57, ""));  // no work name: skipped
  VxLogList list;
  // The result is not the size of the list: it is 2 here, while three pieces were added.
  EXPECT_EQ(list.loadFromFiles(root_, c, VX_LOG_ERR), 2);
  ASSERT_EQ(list.count(), 3);
  const VxLog& work = *list.get(0);
  EXPECT_EQ(str(work.workName()), "f1");
  EXPECT_EQ(work.subId(), 1);
  // For a work item the position is recorded without being applied. Its marker begins at byte 2,
  // ahead of position 10, and is still in the data.
  EXPECT_EQ(work.pos(), 10);
  // Here len counts lines, not bytes. Five are allowed and four exist, so the section is kept
  // whole, without the "x" line before the marker.
  EXPECT_EQ(str(work.data()), "got work: 57:f1 - running\nl1\nl2\nl3\n");  // 5 lines allowed
  // For a job len counts bytes: five letters from offset 10, where 'A' + 10 is 'K'.
  EXPECT_EQ(str(list.get(1)->data()), "KLMNO");
  EXPECT_EQ(list.get(1)->subId(), 3);
  EXPECT_EQ(str(list.get(2)->data()), "");
  // The missing job still gets its piece, with the id asked for, so a caller can tell which job
  // gave nothing.
  EXPECT_EQ(list.get(2)->jobId(), 58);

  // Without filters: from 0, everything.
  VxCommand plain;
  plain.jobIdList().appendOrDelete(new VxJobId(57, 3));
  VxLogList all;
  all.loadFromFiles(root_, plain, VX_LOG_ERR);
  ASSERT_EQ(all.count(), 1);
  EXPECT_EQ(str(all.get(0)->data()), content);
}

TEST_F(VxJobLogTree, LimitedLoadsKeepToTheLimitAndSaySo) {
  createJobLogDirs(root_, 57);
  const std::string content(500, 'z');
  write(logFilePath(root_, 57, 0, VX_LOG_OUT), content);
  std::string workLog = "got work: 57:w - running\n";
  // With the 25-byte marker this makes 915 bytes, well above the limit of 100, so loading the
  // whole section has to be cut.
  for (int i = 0; i < 50; ++i) workLog += "line of output " + std::to_string(i) + "\n";
  write(logFilePath(root_, 57, 2, VX_LOG_OUT), workLog);
  appendMapLine(root_, 57, 2, 0, "w");

  struct Case {
    const char* label;
    std::vector<std::pair<const char*, const char*>> filters;
    bool work;
    std::string data;
  };
  // A cut text holds 101 bytes, one more than the limit, and then the mark on a line of its own.
  // The mark appears when the limit ends the text, not when the caller's own length does: len 100
  // gives 100 bytes and no mark although the file has 500.
  const std::string cut = content.substr(0, 101) + "\n(more)\n";
  const Case cases[] = {
      {"no length", {}, false, cut},
      {"length above the limit", {{"len", "400"}}, false, cut},
      {"length 0", {{"len", "0"}}, false, cut},
      {"length within the limit", {{"len", "60"}}, false, content.substr(0, 60)},
      {"length of the limit", {{"len", "100"}}, false, content.substr(0, 100)},
      {"work item, no line limit", {}, true, workLog.substr(0, 101) + "\n(more)\n"},
      {"work item, 2 lines", {{"len", "2"}}, true, workLog.substr(0, workLog.find("line of output 1"))},
      {"work item, 500 lines", {{"len", "500"}}, true, workLog.substr(0, 101) + "\n(more)\n"},
  };
  for (const Case& c : cases) {
    VxCommand cmd = command(c.filters);
    // A case asks for the work item or for the job but not for both, so the list must hold exactly
    // one piece. With two lines allowed, the work item yields 25 + 17 = 42 bytes, and the byte
    // limit does not come into play.
    if (c.work)
      cmd.workIdList().appendOrDelete(new VxWorkId(57, "w"));
    else
      cmd.jobIdList().appendOrDelete(new VxJobId(57, 0));
    VxLogList list;
    list.loadFromFilesLimited(root_, cmd, "(more)", 100, VX_LOG_OUT);
    ASSERT_EQ(list.count(), 1) << c.label;
    EXPECT_EQ(str(list.get(0)->data()), c.data) << c.label;
  }
}

TEST_F(VxJobLogTree, ADirectoryGivesTheSubjobFilesOfOneType) {
  createJobLogDirs(root_, 57);
  // The files hold their own names, so the data tells which one was read. Just 57_0.err and
  // 57_12.err qualify. The others lack a subjob number, belong to job 570, have a subjob that is
  // not a number, or have another, missing or longer extension.
  for (const char* name :
       {"57_0.err", "57_12.err", "57.err", "570_1.err", "57_1.out", "57_x.err", "57_3.", "57_4.errs"})
    write(VxString((str(jobLogDir(root_, 57)) + "/" + name).c_str()), name);
  VxLogList list;
  list.loadDirectory(root_, 57, VX_LOG_ERR);
  std::vector<std::string> found;
  for (int i = 0; i < list.count(); ++i) {
    EXPECT_EQ(list.get(i)->jobId(), 57);
    EXPECT_EQ(list.get(i)->cls(), VX_LOG_ERR);
    found.push_back(std::to_string(list.get(i)->subId()) + "=" + str(list.get(i)->data()));
  }
  // The order in which a directory lists its files is not specified, so the results are sorted
  // before they are compared.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"0=57_0.err", "12=57_12.err"}));

  VxLogList none;
  // Job 58 has no folder, which gives an empty list.
  none.loadDirectory(root_, 58, VX_LOG_ERR);
  EXPECT_EQ(none.count(), 0);
}

TEST_F(VxJobLogTree, HistoriesOfJobsSubjobsWorkItemsHostsAndUsers) {
  FakeFarmClock clock(kNow);
  createJobLogDirs(root_, 57);
  createHostLogDirs(root_, "node7");
  createUserLogDirs(root_, "ann");
  const VxString jobFile = jobLogPath(root_, 57, VX_LOG_HST);
  const VxString jobLine = jobHistoryLine(57, "submitted", "by ann");
  // The columns are the date, the seconds, the kind, the job, the subjob or work id, and the event
  // with its comment in brackets. A job event has -1 in the fifth.
  EXPECT_EQ(str(jobLine), "[Sep 9, 2001 1:46:40]\t53297200\tjob\t57\t-1\tsubmitted (by ann)\n");
  appendFileText(jobFile, jobLine);
  // Five seconds later, so the entries that follow can be told from the first by their stamp.
  clock.advance(5);
  appendFileText(jobFile, subjobHistoryLine(57, 2, "started", "on node7"));
  // The comment is the sixth column and runs to the end of the line, so the tab inside it must
  // survive reading.
  appendFileText(jobFile, workHistoryLine(57, "57:2", "done", "ok\twith a tab"));
  // An empty line makes no entry: six appends to this file give five entries.
  appendFileText(jobFile, "\n");
  appendFileText(jobFile, workHistoryLine(57, "57:9", "failed", "exit 1"));
  appendFileText(jobFile, subjobHistoryLine(57, 9, "ended", "fine"));
  appendFileText(hostHistoryPath(root_, "node7", VX_LOG_HOST_HST), subjobHistoryLine(57, 2, "ran", "57.2"));
  appendFileText(userHistoryPath(root_, "ann", VX_LOG_USER_HST), jobHistoryLine(57, "submitted", "to farm"));

  struct Entry {
    int seconds;
    int job;
    int sub;
    const char* work;
    const char* comment;
  };
  const auto expectEntries = [](const VxHistoryList& list, const std::vector<Entry>& entries, const char* label) {
    // The counts have to match before entries are fetched by index. The ASSERT leaves just this
    // lambda, which is possible because it returns nothing.
    ASSERT_EQ(list.count(), static_cast<int>(entries.size())) << label;
    for (size_t i = 0; i < entries.size(); ++i) {
      const VxHistory& h = *list.get(static_cast<int>(i));
      const Entry& e = entries[i];
      EXPECT_EQ(h.stamp().seconds(), e.seconds) << label << " " << i;
      EXPECT_EQ(h.jobId(), e.job) << label << " " << i;
      EXPECT_EQ(h.subId(), e.sub) << label << " " << i;
      EXPECT_EQ(str(h.workId()), e.work) << label << " " << i;
      EXPECT_EQ(str(h.comment()), e.comment) << label << " " << i;
    }
  };

  VxHistoryList job;
  readJobHistory(root_, 57, job);
  expectEntries(job,
                {{kNowSeconds, 57, -1, "", "submitted (by ann)"},
                 {kNowSeconds + 5, 57, 2, "", "started (on node7)"},
                 {kNowSeconds + 5, 57, -1, "57:2", "done (ok\twith a tab)"},
                 {kNowSeconds + 5, 57, -1, "57:9", "failed (exit 1)"},
                 {kNowSeconds + 5, 57, 9, "", "ended (fine)"}},
                "job");

  VxHistoryList work;
  // A work item is selected by its full id, so the event of 57:9 in the same file stays out. The
  // entry has -1 as its subjob, because its fifth column is a work id.
  readWorkHistory(root_, 57, "57:2", work);
  expectEntries(work, {{kNowSeconds + 5, 57, -1, "57:2", "done (ok\twith a tab)"}}, "work");

  // A work line's id text "57:9" reads as the number 57... but it is no subjob: subjob 57 has no
  // events, subjob 9 only its own.
  VxHistoryList sub57, sub9;
  readSubjobHistory(root_, 57, 57, sub57);
  expectEntries(sub57, {}, "subjob 57");
  readSubjobHistory(root_, 57, 9, sub9);
  expectEntries(sub9, {{kNowSeconds + 5, 57, 9, "", "ended (fine)"}}, "subjob 9");

  VxHistoryList host;
  readHostHistory(root_, "node7", host);
  expectEntries(host, {{kNowSeconds + 5, 57, 2, "", "ran (57.2)"}}, "host");
  // No reader for user histories is used here, so the raw text is compared. Its stamp is 53297200
  // + 5.
  EXPECT_EQ(str(readFileText(userHistoryPath(root_, "ann", VX_LOG_USER_HST))),
            "[Sep 9, 2001 1:46:45]\t53297205\tjob\t57\t-1\tsubmitted (to farm)\n");

  VxHistoryList missing;
  // Both calls share one list, which must stay empty: a history that does not exist adds no
  // entries.
  readJobHistory(root_, 58, missing);
  readHostHistory(root_, "nobody", missing);
  EXPECT_EQ(missing.count(), 0);

  // Short and odd lines: missing fields read as empty, numbers as 0.
  write(jobLogPath(root_, 59, VX_LOG_HST), "[x]\tabc\tsubjob\n");
  createJobLogDirs(root_, 59);
  write(jobLogPath(root_, 59, VX_LOG_HST), "[x]\tabc\tsubjob\n");
  VxHistoryList odd;
  readJobHistory(root_, 59, odd);
  // The line stops after its kind, so job and subjob read as 0 and not as the -1 of a new entry.
  // The text "abc" gives the stamp 0.
  expectEntries(odd, {{0, 0, 0, "", ""}}, "odd");
}

// The numbers of a history line read as an integer text does: leading blanks, a sign, digits up
// to the first other byte, saturated to the int range; no digits read as 0.
TEST_F(VxJobLogTree, HistoryNumbersReadAsIntegerTexts) {
  createJobLogDirs(root_, 57);
  struct Case {
    const char* text;
    int value;
  };
  const Case cases[] = {
      {"42", 42},
      {" \v\f\r42", 42},
      {"+7", 7},
      {"-7", -7},
      {"-0", 0},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"- 1", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
      {"99999999999999999999", INT_MAX},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    // The same text goes into the seconds, job and subjob columns, so one line tests the three
    // conversions.
    write(jobLogPath(root_, 57, VX_LOG_HST), "[x]\t" + text + "\tsubjob\t" + text + "\t" + text + "\tev\n");
    VxHistoryList list;
    ASSERT_TRUE(readJobHistory(root_, 57, list)) << "[" << c.text << "]";
    ASSERT_EQ(list.count(), 1) << "[" << c.text << "]";
    const VxHistory& h = *list.get(0);
    EXPECT_EQ(h.stamp().seconds(), c.value) << "[" << c.text << "]";
    EXPECT_EQ(h.jobId(), c.value) << "[" << c.text << "]";
    EXPECT_EQ(h.subId(), c.value) << "[" << c.text << "]";
    // VxString::toInt must agree with the history reader on the same texts.
    EXPECT_EQ(VxString(c.text).toInt(), c.value) << "[" << c.text << "]";
    VxHistoryList one;
    // The subjob filter compares parsed numbers, so "12abc" is found as subjob 12. The job column
    // is not matched against the 57 asked for, which picks the file alone.
    ASSERT_TRUE(readSubjobHistory(root_, 57, c.value, one)) << "[" << c.text << "]";
    EXPECT_EQ(one.count(), 1) << "[" << c.text << "]";
  }
}

// A history file of n bytes builds a bounded multiple of n: at most 120 bytes an entry, 60 a byte
// for one-character lines, and little more than the file for lines with long texts, which are
// kept once at their own length. Each read runs in a child, whose peak starts where the test's
// memory stands.
TEST_F(VxJobLogTree, AHistoryFileBuildsABoundedMultipleOfItsBytes) {
  if (kVxAddressSanitizer) GTEST_SKIP() << "the address sanitizer pads every allocation";
  createJobLogDirs(root_, 57);
  // One such line is 230 bytes, nearly all of it comment, so the cost of the text outweighs that
  // of the entry.
  const std::string longLine = "[x]\t16\twork\t57\t57:2\tfailed (" + std::string(200, 'e') + ")\n";
  struct Case {
    const char* label;
    std::string line;
    int64_t bytesPerByte;
  };
  const Case cases[] = {
      {"one-character lines", "x\n", 64},  // 60 for the entries, the file's text while reading
      {"lines with long texts", longLine, 4},
  };
  constexpr int kFileBytes = 1 << 20;
  for (const Case& c : cases) {
    std::string text;
    while (text.size() + c.line.size() <= kFileBytes) text += c.line;
    write(jobLogPath(root_, 57, VX_LOG_HST), text);
    // The file is a whole number of lines just under or at 1 MiB: 524288 of the short ones or 4559
    // of the long ones.
    const int lines = static_cast<int>(text.size() / c.line.size());
    const int64_t bound = c.bytesPerByte * static_cast<int64_t>(text.size());
    // Assigning a new string gives up the old buffer before the child starts, where clear() could
    // keep it allocated.
    text = std::string();
    const VxChildRun run = runInChild([&] {
      // A peak does not fall again, so it has to be read before the list exists. The difference is
      // then what the read added.
      const int64_t before = peakResidentBytes();
      VxHistoryList list;
      const bool whole = readJobHistory(root_, 57, list);
      const int64_t grown = peakResidentBytes() - before;
      // The figures reach the parent through the captured output and appear in its failure
      // message. They are flushed so that they are written before the child ends.
      std::cout << grown << " bytes for " << list.count() << " entries" << std::flush;
      return whole && list.count() == lines && grown <= bound ? 0 : 1;
    });
    EXPECT_EQ(run.exitCode, 0) << c.label << ": " << run.out << ", bound " << bound;
  }
}

// Under an address-space limit a large history file ends its reading with a false result and the
// out-of-memory error, keeping the entries made so far whole; no exception leaves the reader.
TEST_F(VxJobLogTree, AHistoryFileLargerThanMemoryStopsTheReadWithoutAnException) {
  if (kVxAddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves its shadow memory in the address space";
  createJobLogDirs(root_, 57);
  // A line is five tabs, two letters and a newline, 8 bytes, so 524288 of them make 4 MiB. At up
  // to 120 bytes an entry they need 60 MiB, above the 48 MiB allowed below.
  constexpr int kLines = 1 << 19;  // 4 MiB of file, 60 MiB of entries
  std::string text;
  text.reserve(8 * kLines);
  for (int i = 0; i < kLines; ++i) text += "\t\t\t\t\tab\n";
  write(jobLogPath(root_, 57, VX_LOG_HST), text);
  text = std::string();
  // The child reports by exit code: 2 the limit could not be set, 3 the read claimed to be
  // complete, 4 a different error, 5 no entries or the full number, 6 a damaged entry, 7 an
  // exception.
  const VxChildRun run = runInChild([&] {
    // Room for the file's text and the list, not for every entry.
    if (!limitAddressSpace(48 << 20)) return 2;
    vxLastError() = VxErr();
    VxHistoryList list;
    try {
      if (readJobHistory(root_, 57, list)) return 3;
    } catch (...) {
      return 7;  // an exception left the reader
    }
    if (vxLastError().number() != VX_ERROR_OUT_OF_MEMORY) return 4;
    // The read must have got part of the way: no entries would mean the text itself did not fit,
    // and the full number would mean that memory never ran out.
    if (list.count() == 0 || list.count() >= kLines) return 5;
    for (int i = 0; i < list.count(); ++i)
      if (str(list.get(i)->comment()) != "ab") return 6;
    return 0;
  });
  // Checked apart from the exit code, so a child ended by a signal is noticed as such.
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// A history file whose text cannot be held (a sparse file of 64 MiB under an address-space
// limit, in a child) is no history: each reader answers false with the out-of-memory error and
// adds nothing, never true as for a missing file.
TEST_F(VxJobLogTree, AHistoryFileTooLargeToHoldIsNoHistory) {
  if (kVxAddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves its shadow memory in the address space";
  createJobLogDirs(root_, 57);
  createHostLogDirs(root_, "node7");
  for (const VxString& path : {jobLogPath(root_, 57, VX_LOG_HST), hostHistoryPath(root_, "node7", VX_LOG_HOST_HST)}) {
    write(path, "");
    // Growing an empty file sets its size without writing 64 MiB of data. The readers then meet a
    // file eight times the address space allowed in the child.
    fs::resize_file(str(path), 64 << 20);
  }
  const VxChildRun run = runInChild([&] {
    if (!limitAddressSpace(8 << 20)) return 2;
    // The work and subjob readers go through the job's history file, so two files serve four
    // readers.
    const struct {
      const char* reader;
      std::function<bool(VxHistoryList&)> read;
    } readers[] = {
        {"job", [&](VxHistoryList& l) { return readJobHistory(root_, 57, l); }},
        {"host", [&](VxHistoryList& l) { return readHostHistory(root_, "node7", l); }},
        {"work", [&](VxHistoryList& l) { return readWorkHistory(root_, 57, "57:2", l); }},
        {"subjob", [&](VxHistoryList& l) { return readSubjobHistory(root_, 57, 2, l); }},
    };
    int failures = 0;
    for (const auto& r : readers) {
      // Cleared for each reader, or the error of the one before could pass for its own.
      vxLastError() = VxErr();
      VxHistoryList list;
      const bool read = r.read(list);
      if (!read && vxLastError().number() == VX_ERROR_OUT_OF_MEMORY && list.count() == 0) continue;
      std::cout << r.reader << ": " << read << ", error " << vxLastError().number() << ", " << list.count()
                << " entries; ";
      ++failures;
    }
    // The exit code counts the readers that failed, and the output collected above names them with
    // what they returned.
    return failures;
  });
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

TEST(VxLogPack, WorkedExampleInBothForms) {
  VxLog log;
  log.setJobId(57);
  log.setSubId(3);
  log.setDataBytes("hi\n", 3);
  log.setHost("n7");
  log.setCls(VX_LOG_OUT);
  log.setWorkName("f1");
  log.setPos(10);
  // The text joins the work id, the job, the subjob and the work name. The work id was not set and
  // is -1.
  EXPECT_EQ(str(log.text()), "-1:57:3:f1");
  EXPECT_EQ(log.classId(), 36);
  EXPECT_EQ(str(log.typeName()), "log");
  EXPECT_EQ(VxLogList().classId(), 37);
  EXPECT_EQ(str(VxLogList().typeName()), "log_list");
  log.toBuffer();
  // An element is a two-byte tag, a two-byte type and a value, with a length first for strings.
  // The order is fixed but does not follow the tags: host, tag 5, comes before cls, tag 4.
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 01 00 00 00 39"           // job_id 57
      "  00 02 00 01 00 00 00 03"           // sub_id 3
      "  00 03 00 03 00 00 00 03 68 69 0A"  // data "hi\n"
      "  00 05 00 03 00 00 00 02 6E 37"     // host n7
      "  00 04 00 01 00 00 00 01"           // cls 1
      "  00 06 00 01 FF FF FF FF"           // work_id -1
      "  00 07 00 03 00 00 00 02 66 31"     // work_name f1
      "  00 08 00 01 00 00 00 0A");         // pos 10
  EXPECT_EQ(bufferOf(log), body);
  for (VxForm form : kBothForms) {
    VxLog back;
    // The reader starts with a work id of 5, so the -1 in the text below proves that the packed
    // value replaced it.
    back.setWorkId(5);
    ASSERT_GE(writeAndRead(log, back, form), 0) << formName(form);
    EXPECT_EQ(str(back.text()), "-1:57:3:f1") << formName(form);
    EXPECT_EQ(str(back.data()), "hi\n") << formName(form);
    EXPECT_EQ(str(back.host()), "n7") << formName(form);
    EXPECT_EQ(back.cls(), 1) << formName(form);
    EXPECT_EQ(back.pos(), 10) << formName(form);
  }
  // The count decides and not the text, so a count of 0 empties the data that held "hi\n".
  log.setDataBytes("x", 0);
  EXPECT_EQ(log.data().length(), 0);
}

TEST(VxHistoryPack, WorkedExampleInBothForms) {
  VxHistory h;
  // A new entry belongs to no job or subjob, which -1 marks. The subjob is left so, and appears as
  // FF FF FF FF in the bytes below.
  EXPECT_EQ(h.jobId(), -1);
  EXPECT_EQ(h.subId(), -1);
  EXPECT_EQ(h.classId(), 34);
  EXPECT_EQ(str(h.typeName()), "history");
  EXPECT_EQ(VxHistoryList().classId(), 35);
  EXPECT_EQ(str(VxHistoryList().typeName()), "history_list");
  h.setJobId(57);
  h.setStamp(VxTime(16));
  h.setComment("ok");
  h.setWorkId("57:2");
  h.toBuffer();
  // The stamp is an object inside the object: its 8 bytes are one int element with a tag, a type
  // and the value 16, or 10 in hex. It is written before the comment although its tag is higher.
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 01 00 00 00 39"                // job_id 57
      "  00 02 00 01 FF FF FF FF"                // sub_id -1
      "  00 04 00 04 00 00 00 21 00 00 00 08"    // stamp: a time (33) of 8 bytes
      "    00 01 00 01 00 00 00 10"              //   value 16
      "  00 03 00 03 00 00 00 02 6F 6B"          // comment ok
      "  00 05 00 03 00 00 00 04 35 37 3A 32");  // work_id 57:2
  EXPECT_EQ(bufferOf(h), body);
  for (VxForm form : kBothForms) {
    VxHistory back;
    ASSERT_GE(writeAndRead(h, back, form), 0) << formName(form);
    EXPECT_EQ(back.jobId(), 57) << formName(form);
    EXPECT_EQ(back.stamp().seconds(), 16) << formName(form);
    EXPECT_EQ(str(back.comment()), "ok") << formName(form);
    EXPECT_EQ(str(back.workId()), "57:2") << formName(form);
  }
}

TEST(VxReportPack, FourNestedRecordsInOrderAndDeepCopies) {
  VxReport report;
  EXPECT_EQ(report.classId(), 43);
  EXPECT_EQ(str(report.typeName()), "report");
  report.toBuffer();
  // The triples are tag, type and class id. Both logs have class 36, so their tags, 3 and 4, are
  // what tells out from err.
  const std::vector<VxTopElement> expected = {
      {2, VX_TYPE_OBJECT, 4}, {1, VX_TYPE_OBJECT, 42}, {3, VX_TYPE_OBJECT, 36}, {4, VX_TYPE_OBJECT, 36}};
  EXPECT_EQ(topElements(bufferOf(report)), expected);

  // The two logs get different fields, so a reader that swapped them would fail the checks.
  report.outLog().setDataBytes("out", 3);
  report.errLog().setJobId(8);
  VxSubjob subjob;
  subjob.setHost("n7");
  report.setSubjob(subjob);
  for (VxForm form : kBothForms) {
    VxReport back;
    ASSERT_GE(writeAndRead(report, back, form), 0) << formName(form);
    EXPECT_EQ(str(back.outLog().data()), "out") << formName(form);
    EXPECT_EQ(back.errLog().jobId(), 8) << formName(form);
    EXPECT_EQ(str(back.subjob().host()), "n7") << formName(form);
  }
  VxReport copy(report);
  // Changed after the copy was made, so the copy has to keep "out" unless the two reports share a
  // log.
  report.outLog().setDataBytes("changed", 7);
  EXPECT_EQ(str(copy.outLog().data()), "out");
}

}  // namespace

}  // namespace vx_job_log_test
