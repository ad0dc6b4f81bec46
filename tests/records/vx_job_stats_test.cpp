/*
 * Checks one job record end to end: its binary and text encodings, the merge of peak figures, and
 * the one-line summary. The encoding test writes a record, reads the result into a new one and
 * compares the two through fieldsOf, which flattens a record into a single string. Most checks
 * start from the sample that populated builds, so its numbers recur in the expected bytes,
 * document and summary. Each test makes its own records, and nothing carries over between them.
 */
#include "vx_job_stats.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "vx_bytes.h"
#include "vx_scoped_env.h"
#include "vx_test_text.h"

namespace vx_job_stats_test {

namespace {

// Joins all eight fields as "job.sub threads start-end memory swap host", so one string comparison
// covers the whole record and a failure prints each field. The sample reads "1234.3 8 100-160 2048
// 512 render-07".
std::string fieldsOf(const VxJobStats& s) {
  return std::to_string(s.jobId()) + "." + std::to_string(s.subId()) + " " + std::to_string(s.threads()) + " " +
         std::to_string(s.start().seconds()) + "-" + std::to_string(s.end().seconds()) + " " +
         std::to_string(s.maxMemory()) + " " + std::to_string(s.maxSwap()) + " " + str(s.host());
}

// The values differ from one another and from the defaults, so a field that is lost or swapped
// shows up. Changing one means changing the literals in the tests below; the summary also relies
// on 160 - 100 = 60 seconds.
VxJobStats populated() {
  VxJobStats s;
  s.setJobId(1234);
  s.setSubId(3);
  s.setThreads(8);
  s.setStart(VxTime(100));
  s.setEnd(VxTime(160));
  s.setMaxMemory(2048);
  s.setMaxSwap(512);
  s.setHost(VxString("render-07"));
  return s;
}

TEST(VxJobStats, NewRecordBody) {
  VxJobStats fresh;
  EXPECT_EQ(fresh.classId(), 42);
  EXPECT_EQ(str(fresh.typeName()), "job_stats");
  // The buffer has to be filled before bufferOf is compared, so toBuffer comes first. Unset fields
  // are still written: both ids as -1, the numbers and times as 0, and the host with length 0.
  fresh.toBuffer();
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 01 00 01 FF FF FF FF"                                      // job_id -1
                                      "  00 02 00 01 FF FF FF FF"                                      // sub_id -1
                                      "  00 03 00 01 00 00 00 00"                                      // threads 0
                                      "  00 04 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"  // start (33) 0
                                      "  00 05 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"  // end (33) 0
                                      "  00 06 00 01 00 00 00 00"                                      // max_memory 0
                                      "  00 07 00 01 00 00 00 00"                                      // max_swap 0
                                      "  00 08 00 03 00 00 00 00"));                                   // host, empty
}

TEST(VxJobStats, PopulatedRecordInBothForms) {
  VxJobStats stats = populated();
  stats.toBuffer();
  // Serves twice, as the expected output of stats and as the input for back, so writer and reader
  // are held to the same layout. The host, for example, has length 9 followed by the nine
  // characters of render-07.
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 01 00 00 04 D2"                                      // job_id 1234
      "  00 02 00 01 00 00 00 03"                                      // sub_id 3
      "  00 03 00 01 00 00 00 08"                                      // threads 8
      "  00 04 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 64"  // start 100
      "  00 05 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 A0"  // end 160
      "  00 06 00 01 00 00 08 00"                                      // max_memory 2048
      "  00 07 00 01 00 00 02 00"                                      // max_swap 512
      "  00 08 00 03 00 00 00 09 72 65 6E 64 65 72 2D 30 37");         // host render-07
  EXPECT_EQ(bufferOf(stats), body);
  VxJobStats back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(fieldsOf(back), "1234.3 8 100-160 2048 512 render-07");

  stats.toText();
  // Each time is a nested object with its own value element, indented one tab deeper per level. No
  // line feed follows the closing tag, which matters because the comparison is exact.
  const std::string doc =
      "<version>1</version>\n<object type = 'job_stats'>\n"
      "\t<job_id>1234</job_id>\n"
      "\t<sub_id>3</sub_id>\n"
      "\t<threads>8</threads>\n"
      "\t<start>\n\t\t<object type = 'time'>\n\t\t\t<value>100</value>\n\t\t</object>\n\t</start>\n"
      "\t<end>\n\t\t<object type = 'time'>\n\t\t\t<value>160</value>\n\t\t</object>\n\t</end>\n"
      "\t<max_memory>2048</max_memory>\n"
      "\t<max_swap>512</max_swap>\n"
      "\t<host>render-07</host>\n"
      "</object>";
  EXPECT_EQ(textOf(stats), doc);
  VxJobStats fromDoc;
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(fieldsOf(fromDoc), "1234.3 8 100-160 2048 512 render-07");

  // The source is the record read from the document, so the copy has to carry over decoded fields
  // as well, including the nested times and the host.
  VxJobStats copy(fromDoc);
  EXPECT_EQ(fieldsOf(copy), fieldsOf(fromDoc));
}

TEST(VxJobStats, MergeMaxRaisesOnlyTheThreePeaks) {
  // The mixed case sits right at the limits: 9 beats 8 and 513 beats 512, but 2047 stays below
  // 2048. So each peak is decided on its own, not by taking one record as a whole.
  const struct {
    const char* label;
    int threads, memory, swap;
    const char* after;
  } cases[] = {
      {"all larger", 16, 4096, 1024, "1234.3 16 100-160 4096 1024 render-07"},
      {"all smaller", 2, 1, 0, "1234.3 8 100-160 2048 512 render-07"},
      {"mixed", 9, 2047, 513, "1234.3 9 100-160 2048 513 render-07"},
      {"negative", -1, -1, -1, "1234.3 8 100-160 2048 512 render-07"},
  };
  for (const auto& c : cases) {
    // mergeMax changes its target, so each case needs a new record; a shared one would keep the
    // peaks raised by an earlier case.
    VxJobStats stats = populated();
    VxJobStats other;
    // Ids, times and host are set to values unlike those in stats, so a merge that touched them
    // would alter the string compared below.
    other.setJobId(9);
    other.setSubId(9);
    other.setStart(VxTime(1));
    other.setEnd(VxTime(2));
    other.setHost(VxString("elsewhere"));
    other.setThreads(c.threads);
    other.setMaxMemory(c.memory);
    other.setMaxSwap(c.swap);
    stats.mergeMax(other);
    EXPECT_EQ(fieldsOf(stats), c.after) << c.label;
  }
}

TEST(VxJobStatsText, SummaryLineInUtc) {
  // Must stay alive to the end of the test, since the bracketed start and end are clock times and
  // the expected texts are written for UTC.
  const ScopedEnv utc("TZ", "UTC");
  // A time of 0 prints as None instead of the epoch date, while the plain number after the bracket
  // is still given.
  const VxJobStats fresh;
  EXPECT_EQ(str(fresh.text()),
            "-1.-1\tstart: [None] 0\tend: [None] 0\ttime: [0 s] 0\thost: \tthread: 0\tmem: 0\tswap: 0\n");

  // The farm epoch is 2000-01-01 05:00:00 UTC.
  EXPECT_EQ(str(populated().text()),
            "1234.3\tstart: [Jan 1, 2000 5:01:40] 100\tend: [Jan 1, 2000 5:02:40] 160\ttime: [60 s] 60"
            "\thost: render-07\tthread: 8\tmem: 2048\tswap: 512\n");

  // The duration piece alone, for starts and ends.
  const struct {
    // The unit follows the size: 150 s becomes 2.5 m and 7200 s becomes 2.0 h. In the last case
    // the plain number is the full difference, 4294967295, whereas the bracket shows 2147483647 /
    // 3600 = 596523.2 hours, so it stops at INT_MAX seconds.
    int start, end;
    const char* piece;
  } cases[] = {
      {100, 0, "\ttime: [-100 s] -100\t"},  // no end yet
      {0, 7200, "\ttime: [2.0 h] 7200\t"},
      {0, 150, "\ttime: [2.5 m] 150\t"},
      {INT_MIN, INT_MAX, "\ttime: [596523.2 h] 4294967295\t"},  // far apart, without overflow
  };
  for (const auto& c : cases) {
    VxJobStats stats;
    stats.setStart(VxTime(c.start));
    stats.setEnd(VxTime(c.end));
    const std::string line = str(stats.text());
    // The tabs at both ends of the piece pin the complete field, so a longer number that merely
    // begins with the same digits does not match.
    EXPECT_NE(line.find(c.piece), std::string::npos) << c.start << " " << c.end << ": " << line;
  }
}

}  // namespace

}  // namespace vx_job_stats_test
