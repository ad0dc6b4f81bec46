/*
 * Checks that a sync record starts out empty, writes its elements in a fixed order, survives a
 * write and read, and copies deeply. The tests look at the raw tagged bytes as well as the
 * accessors, so a change of tag, type or order shows up even when reading and writing still agree.
 * One helper fills a record with distinctive values and a second checks those values, so the round
 * trip, copy and assignment cases share one expectation and the two helpers must change together.
 */
#include "vx_sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vx_bytes.h"
#include "vx_colliding_keys.h"
#include "vx_elements.h"
#include "vx_round_trip.h"
#include "vx_test_text.h"

namespace vx_sync_test {

namespace {

// An empty run counts as found in any body that is not empty, since std::search then returns the
// start.
bool containsRun(const Bytes& body, const Bytes& run) {
  return std::search(body.begin(), body.end(), run.begin(), run.end()) != body.end();
}

TEST(VxSync, NewSnapshotWritesTwelveElementsWithItsCountersZero) {
  VxSync sync;
  EXPECT_EQ(sync.classId(), 171);
  EXPECT_EQ(str(sync.typeName()), "sync");
  EXPECT_EQ(VxJobIdHash().classId(), 174);
  EXPECT_EQ(str(VxJobIdHash().typeName()), "job_id_hash");
  EXPECT_EQ(sync.serverId(), 0);
  EXPECT_EQ(sync.maxJobid(), 0);
  EXPECT_EQ(sync.content(), 0);
  EXPECT_EQ(sync.mode(), 0);
  EXPECT_EQ(sync.lastUpdate().seconds(), 0);

  // bufferOf only copies the buffer the record already holds, so the record has to be written
  // first.
  sync.toBuffer();
  const Bytes body = bufferOf(sync);
  // Each row is tag, element type and class id, with class id 0 for integers. The vectors are
  // compared whole, so order counts too.
  const std::vector<VxTopElement> expected = {
      {1, VX_TYPE_OBJECT, 5},   {2, VX_TYPE_OBJECT, 12},   {10, VX_TYPE_OBJECT, 33},  {11, VX_TYPE_OBJECT, 174},
      {12, VX_TYPE_INT, 0},     {14, VX_TYPE_INT, 0},      {15, VX_TYPE_INT, 0},      {16, VX_TYPE_OBJECT, 51},
      {17, VX_TYPE_OBJECT, 96}, {18, VX_TYPE_OBJECT, 102}, {20, VX_TYPE_OBJECT, 183}, {21, VX_TYPE_INT, 0},
  };
  EXPECT_EQ(topElements(body), expected);
  EXPECT_TRUE(containsRun(body, hexBytes("00 00 00 01"
                                         "00 01 00 04 00 00 00 05 00 00 00 08"  // jobs: a job_list
                                         "  00 01 00 01 00 00 00 00")));        //   count 0
  // Reading the first line: tag 0x0B is 11, type 4 is an object, class 0xAE is 174, and 8 is the
  // byte length of the nested count element.
  EXPECT_TRUE(containsRun(body, hexBytes("00 0B 00 04 00 00 00 AE 00 00 00 08"  // jobids: a job_id_hash
                                         "  00 01 00 01 00 00 00 00"            //   count 0
                                         "00 0C 00 01 00 00 00 00"              // server_id 0
                                         "00 0E 00 01 00 00 00 00"              // max_jobid 0
                                         "00 0F 00 01 00 00 00 00")));          // content 0
  EXPECT_TRUE(containsRun(body, hexBytes("00 14 00 04 00 00 00 B7 00 00 00 08"  // passwords: a password_list
                                         "  00 01 00 01 00 00 00 00"            //   count 0
                                         "00 15 00 01 00 00 00 00")));          // mode 0
}

// Every value differs from the default of a new record, so an element lost on the way cannot pass
// unnoticed.
void fill(VxSync& sync) {
  auto* job = new VxJob;
  job->setName("shot");
  sync.jobs().appendOrDelete(job);
  auto* host = new VxHost;
  host->setName("node7");
  sync.hosts().appendOrDelete(host);
  auto* config = new VxConfig;
  config->set("k", "v");
  sync.hostconfigs().appendOrDelete(config);
  auto* access = new VxAccess;
  access->setName("ann");
  sync.access().appendOrDelete(access);
  auto* group = new VxGroupAccess;
  group->setName("artists");
  sync.groupAccess().appendOrDelete(group);
  auto* password = new VxPassword;
  password->setUser("bob");
  sync.passwords().appendOrDelete(password);
  sync.jobids().insert(new VxJobId(57, 2), "a");
  sync.jobids().insert(new VxJobId(58), "b");
  sync.setLastUpdate(VxTime(1234));
  sync.setServerId(3);
  sync.setMaxJobid(99);
  sync.setContent(7);
  sync.setMode(2);
}

// The ASSERT lines guard the dereferences after them, but they leave only this function; the
// calling test carries on. The label tells which caller failed.
void expectFilled(const VxSync& sync, const std::string& label) {
  ASSERT_EQ(sync.jobs().count(), 1) << label;
  EXPECT_EQ(str(sync.jobs().get(0)->name()), "shot") << label;
  ASSERT_EQ(sync.hosts().count(), 1) << label;
  EXPECT_EQ(str(sync.hosts().get(0)->name()), "node7") << label;
  EXPECT_EQ(sync.hostconfigs().count(), 1) << label;
  EXPECT_EQ(sync.access().count(), 1) << label;
  EXPECT_EQ(sync.groupAccess().count(), 1) << label;
  EXPECT_EQ(sync.passwords().count(), 1) << label;
  ASSERT_EQ(sync.jobids().count(), 2) << label;
  const VxJobId* a = sync.jobids().find("a");
  ASSERT_NE(a, nullptr) << label;
  EXPECT_EQ(a->id(), 57) << label;
  EXPECT_EQ(a->subId(), 2) << label;
  EXPECT_NE(sync.jobids().find("b"), nullptr) << label;
  EXPECT_EQ(sync.lastUpdate().seconds(), 1234) << label;
  EXPECT_EQ(sync.serverId(), 3) << label;
  EXPECT_EQ(sync.maxJobid(), 99) << label;
  EXPECT_EQ(sync.content(), 7) << label;
  EXPECT_EQ(sync.mode(), 2) << label;
}

TEST(VxSyncPack, RoundTripsInBothForms) {
  for (VxForm form : kBothForms) {
    VxSync sync;
    fill(sync);
    // A new target for each form keeps values read in the first pass from hiding a loss in the
    // second.
    VxSync back;
    ASSERT_GE(writeAndRead(sync, back, form), 0) << formName(form);
    expectFilled(back, formName(form));
  }
}

TEST(VxSyncPack, AMissingModeKeepsTheModeItHad) {
  VxSync source;
  source.setMode(5);
  source.setServerId(4);
  source.toBuffer();
  Bytes body = bufferOf(source);
  const Bytes mode = hexBytes("00 15 00 01 00 00 00 05");
  // Mode has to be the last element, because the next step cuts its 8 bytes off the end.
  ASSERT_TRUE(std::equal(mode.begin(), mode.end(), body.end() - mode.size()));
  body.resize(body.size() - mode.size());
  VxSync back;
  back.setMode(9);
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  // The 5 was cut away with its element, so the 9 set before reading stays, while server id 4
  // still arrives.
  EXPECT_EQ(back.mode(), 9);
  EXPECT_EQ(back.serverId(), 4);
}

TEST(VxSyncCopy, IsDeepAndEveryJobIdEntryStaysFindable) {
  VxSync source;
  fill(source);
  VxSync copy(source);
  expectFilled(copy, "copy");
  VxSync assigned;
  // Old contents must be replaced: were the lists merged, the job count would be 2 instead of 1.
  assigned.jobs().appendOrDelete(new VxJob);
  assigned.setMode(1);
  assigned = source;
  expectFilled(assigned, "assigned");
  { VxSync gone(source); }
  // Had the destroyed copy shared its entries with the source, these reads would touch freed
  // objects.
  expectFilled(source, "source after its copy is gone");

  // Keys of one probe run: the first key's entry is removed, which leaves a mark in its slot that
  // the later keys probed past. Their copies must still be found.
  SameSecondHash sameRun;
  // The first key has bytes 127, 125, 54: 127 + 7 * 125 + 49 * 54 = 3648, the sum all four share.
  const std::vector<VxString> keys = collidingKeys(4);
  ASSERT_EQ(keys.size(), 4u);
  VxJobIdHash hash;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(hash.insert(new VxJobId(i), keys[i]));
  // Taking an entry out hands the object to the caller, who deletes it.
  delete hash.take(keys[0]);
  VxJobIdHash copied;
  copied.insert(new VxJobId(9), "old");
  copied.assign(hash);
  EXPECT_EQ(copied.count(), 3);
  EXPECT_EQ(copied.find("old"), nullptr);
  EXPECT_EQ(copied.find(keys[0]), nullptr);
  for (int i = 1; i < 4; ++i) {
    const VxJobId* found = copied.find(keys[i]);
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(found->id(), i);
    // A different address shows that the entry was cloned, not shared.
    EXPECT_NE(found, hash.find(keys[i])) << i;
  }
}

}  // namespace

}  // namespace vx_sync_test
