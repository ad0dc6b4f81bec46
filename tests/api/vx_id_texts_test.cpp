#include "vx_id_texts.h"
#include "vx_test_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vx_child_run.h"
#include "vx_peak_memory.h"

namespace vx_id_texts_test {

namespace {

// Each list written as "id/second" items: sub id, work name or call id.
std::vector<std::string> items(const VxJobIdList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count(); ++i)
    out.push_back(std::to_string(list.get(i)->id()) + "/" + std::to_string(list.get(i)->subId()));
  return out;
}
std::vector<std::string> items(const VxWorkIdList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count(); ++i)
    out.push_back(std::to_string(list.get(i)->id()) + "/" + str(list.get(i)->name()));
  return out;
}
std::vector<std::string> items(const VxCallbackIdList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count(); ++i)
    out.push_back(std::to_string(list.get(i)->id()) + "/" + std::to_string(list.get(i)->callid()));
  return out;
}

struct Case {
  const char* text;
  std::vector<std::string> ids;
};

// Every parser appends behind a sentinel the list already holds and returns 0.
template <class List, class Sentinel>
void expectParsed(int (*parse)(const VxString&, List&), const Case* begin, const Case* end, Sentinel* sentinel,
                  const std::string& sentinelText) {
  for (const Case* c = begin; c != end; ++c) {
    List list;
    list.appendOrDelete(new Sentinel(*sentinel));
    EXPECT_EQ(parse(c->text, list), 0) << "[" << c->text << "]";
    std::vector<std::string> expected = {sentinelText};
    expected.insert(expected.end(), c->ids.begin(), c->ids.end());
    EXPECT_EQ(items(list), expected) << "[" << c->text << "]";
  }
  delete sentinel;
}

TEST(VxIdTexts, JobIds) {
  const Case cases[] = {
      {"12.0-3", {"12/0", "12/1", "12/2", "12/3"}},
      {"12-14", {"12/-1", "13/-1", "14/-1"}},
      {"7", {"7/-1"}},
      {"1,3.5", {"1/5", "3/5"}},
      {"1-5x2.0,1", {"1/0", "1/1", "3/0", "3/1", "5/0", "5/1"}},
      {"12.", {"12/-1"}},    // an empty sub range: the whole job
      {"12.x", {"12/-1"}},   // a sub range without numbers
      {"12.0.1", {"12/0"}},  // the sub range stops at its first odd character
      {"12.0:x", {"12/0"}},  // a later separator of another kind is part of the sub range
      // Texts of another kind, and texts without numbers.
      {"12:frame", {}},
      {"4^1", {}},
      {":3", {}},
      {"", {}},
      {"abc", {}},
      {".3", {}},
  };
  expectParsed(vxParseJobIds, std::begin(cases), std::end(cases), new VxJobId(99, 9), "99/9");
}

TEST(VxIdTexts, WorkIds) {
  const Case cases[] = {
      {"12-13:0001", {"12/0001", "13/0001"}},
      {"7", {"7/"}},
      {"7:", {"7/"}},
      {"7:a:b", {"7/a:b"}},  // everything after the first ":" is the name
      {"7:a.b", {"7/a.b"}},
      {"1,3:x", {"1/x", "3/x"}},
      {"12.0", {}},
      {"4^1:x", {}},
      {"", {}},
      {":x", {}},
  };
  expectParsed(vxParseWorkIds, std::begin(cases), std::end(cases), new VxWorkId(99, "s"), "99/s");
  // A work id without a name is work id -1.
  VxWorkIdList list;
  vxParseWorkIds("7", list);
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.get(0)->workId(), -1);
}

TEST(VxIdTexts, CallbackIds) {
  const Case cases[] = {
      {"4^1,2", {"4/1", "4/2"}},
      {"4-5", {"4/-1", "5/-1"}},
      {"4-5^0-1", {"4/0", "4/1", "5/0", "5/1"}},
      {"4:1", {}},
      {"4.1", {}},
      {"", {}},
      {"^2", {}},
  };
  expectParsed(vxParseCallbackIds, std::begin(cases), std::end(cases), new VxCallbackId(99, 9), "99/9");
}

// A short text may name more ids than one parse appends.
TEST(VxIdTexts, OneParseAppendsAtMostTheBound) {
  VxJobIdList jobs;
  vxParseJobIds("1-1000000.1-1000000", jobs);
  EXPECT_EQ(jobs.count(), VX_MAX_PARSED_IDS);
  EXPECT_EQ(jobs.get(VX_MAX_PARSED_IDS - 1)->subId(), VX_MAX_PARSED_IDS);
  VxWorkIdList works;
  vxParseWorkIds("1-1000000:x", works);
  EXPECT_EQ(works.count(), VX_MAX_PARSED_IDS);
}

// A parse holds only the numbers it may use: "1-9999999" names 40 MB of numbers, of which no parse
// uses more than the first VX_MAX_PARSED_IDS. Measured in a child, whose peak starts at what the
// process holds when it forks, not at what earlier tests held at their peak.
TEST(VxIdTexts, AParseHoldsOnlyTheNumbersItUses) {
  const VxChildRun run = runInChild([] {
    const int64_t before = peakResidentBytes();
    VxJobIdList jobs;
    vxParseJobIds("1-9999999.1-9999999", jobs);
    VxWorkIdList works;
    vxParseWorkIds("1-9999999:x", works);
    VxCallbackIdList callbacks;
    vxParseCallbackIds("1-9999999^1-9999999", callbacks);
    const bool all = jobs.count() == VX_MAX_PARSED_IDS && works.count() == VX_MAX_PARSED_IDS &&
                     callbacks.count() == VX_MAX_PARSED_IDS;
    // The ids themselves take some 20 MB, the numbers of one part alone 40 MB.
    return all && peakResidentBytes() - before < peakAllowance(int64_t{24} << 20) ? 0 : 1;
  });
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// Every work id copies the name: the ids of one parse stop where their names reach the byte bound,
// so a short range and a long name no longer copy the name 100,000 times.
TEST(VxIdTexts, WorkIdNamesAreBoundedInBytes) {
  const auto workIds = [](int nameLength, VxWorkIdList& works) {
    const std::string text = "1-100000:" + std::string(static_cast<size_t>(nameLength), 'n');
    return vxParseWorkIds(VxString(text.data(), static_cast<int>(text.size())), works);
  };
  const int64_t before = peakResidentBytes();
  {
    VxWorkIdList works;  // unbounded, 100,000 copies of 4 KiB: 400 MB and more
    workIds(4096, works);
    EXPECT_EQ(works.count(), VX_MAX_PARSED_NAME_BYTES / 4096);
  }
  EXPECT_LT(peakResidentBytes() - before, int64_t{32} << 20);

  const struct {
    int nameLength;
    int ids;
  } cases[] = {
      {42, VX_MAX_PARSED_NAME_BYTES / 42},  // 99,864: the bytes bind before the count
      {16384, 256},
      {VX_MAX_PARSED_NAME_BYTES, 1},
      {VX_MAX_PARSED_NAME_BYTES + 1, 0},
  };
  for (const auto& c : cases) {
    VxWorkIdList works;
    EXPECT_EQ(workIds(c.nameLength, works), 0) << c.nameLength;
    ASSERT_EQ(works.count(), c.ids) << c.nameLength;
    if (c.ids > 0) {
      EXPECT_EQ(works.get(c.ids - 1)->id(), c.ids) << c.nameLength;
      EXPECT_EQ(works.get(c.ids - 1)->name().length(), c.nameLength) << c.nameLength;
    }
  }
}

}  // namespace

}  // namespace vx_id_texts_test
