#include "vx_job_graph.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"
#include "vx_job_list.h"
#include "vx_status.h"

namespace {

std::string str(const VxString& s) { return std::string(s.value(), s.length()); }

VxJobNode* nodeOf(const char* label) {
  auto* node = new VxJobNode;
  node->job().setLabel(label);
  return node;
}

}  // namespace

TEST(VxJobGraph, ANewGraphAndItsWrittenOrder) {
  // Nodes before links (tags 2 then 1), the defaults under the job's tags, pgrp last under 39.
  VxJobGraph graph;
  EXPECT_EQ(graph.priority(), -1);
  EXPECT_EQ(graph.pgrp(), -1);
  EXPECT_EQ(graph.cpus(), 0);
  graph.toBuffer();
  const Bytes bytes = bufferOf(graph);
  const Bytes expected = hexBytes(
      "00000001"
      "0002 0004 00000073 00000008 0001 0001 00000000"  // job_list: a node list, count 0
      "0001 0004 00000070 00000008 0001 0001 00000000"  // job_link_list: a link list, count 0
      "0004 0001 FFFFFFFF"                              // priority -1
      "001F 0001 00000000"                              // local_order
      "0020 0001 00000000"                              // global_order
      "0005 0003 00000000"                              // user
      "0026 0003 00000000"                              // domain
      "0008 0003 00000000"                              // name
      "000C 0001 00000000"                              // cpus
      "0009 0003 00000000"                              // cluster
      "000E 0003 00000000"                              // requirements
      "001E 0003 00000000"                              // reservations
      "0022 0003 00000000"                              // restrictions
      "0024 0003 00000000"                              // groups
      "0025 0003 00000000"                              // hosts
      "0021 0003 00000000"                              // queue
      "001A 0001 00000000"                              // flags
      "001C 0003 00000000"                              // account
      "0027 0001 FFFFFFFF");                            // pgrp -1
  EXPECT_EQ(bytes, expected);

  graph.nodes().append(nodeOf("a"));
  graph.links().append(new VxJobLink("a", "b"));
  graph.setPgrp(7);
  graph.toBuffer();
  VxJobGraph back;
  ASSERT_EQ(readBytes(back, bufferOf(graph)), VX_BUFFER_OK);
  ASSERT_EQ(back.nodes().count(), 1);
  EXPECT_EQ(str(back.nodes().get(0)->job().label()), "a");
  ASSERT_EQ(back.links().count(), 1);
  EXPECT_EQ(str(back.links().get(0)->end()), "b");
  EXPECT_EQ(back.pgrp(), 7);
}

TEST(VxJobGraph, ExpansionFillsUnsetFieldsAndBlocksDependents) {
  VxJobGraph graph;
  graph.setPriority(50);
  graph.setCluster("/farm");
  graph.setFlags(0x8);
  graph.setPgrp(99);
  for (const char* label : {"J1", "J2", "J3", "J3"}) graph.nodes().append(nodeOf(label));
  VxJob& own = graph.nodes().get(1)->job();
  own.setPriority(0);
  own.setCluster("/mine");
  own.setCpus(4);
  own.setFlags(0x10);
  graph.links().append(new VxJobLink("J1", "J3"));
  graph.links().append(new VxJobLink("J2", "J3"));
  graph.links().append(new VxJobLink("nobody", "J2"));
  graph.links().append(new VxJobLink("J1", "nowhere"));

  VxJobList out;
  ASSERT_TRUE(graph.toJobs(out));
  ASSERT_EQ(out.count(), 4);
  const struct {
    int priority;
    const char* cluster;
    int cpus;
    int flags;
    const char* dependency;
    bool blocked;
  } want[] = {
      {50, "/farm", 1, 0x8, "", false},
      {0, "/mine", 4, 0x10, "done-job-nobody", true},
      {50, "/farm", 1, 0x8, "", false},  // the earlier of two J3: not found by label
      {50, "/farm", 1, 0x8, "done-job-J1 and done-job-J2", true},
  };
  for (int i = 0; i < 4; ++i) {
    const VxJob* job = out.get(i);
    EXPECT_EQ(job->priority(), want[i].priority) << i;
    EXPECT_EQ(str(job->cluster()), want[i].cluster) << i;
    EXPECT_EQ(job->cpus(), want[i].cpus) << i;
    EXPECT_EQ(job->flags(), want[i].flags) << i;
    EXPECT_NE(job->pgrp(), 99) << i;
    EXPECT_EQ(str(job->dependency()), want[i].dependency) << i;
    EXPECT_EQ(job->subjobStatus().code() == VX_STATUS_BLOCKED, want[i].blocked) << i;
  }
  EXPECT_EQ(str(graph.nodes().get(3)->job().dependency()), "");  // the graph is unchanged

  VxJobGraph empty;
  VxJobList none;
  EXPECT_TRUE(empty.toJobs(none));
  EXPECT_EQ(none.count(), 0);
}

TEST(VxJobGraph, AssignmentCopiesTheListsOnly) {
  VxJobGraph source;
  source.nodes().append(nodeOf("a"));
  source.nodes().get(0)->setX(3);
  source.links().append(new VxJobLink("a", "b"));
  source.setName("src");
  VxJobGraph target;
  target.setName("tgt");
  target.nodes().append(nodeOf("old"));
  target = source;
  ASSERT_EQ(target.nodes().count(), 1);
  EXPECT_EQ(str(target.nodes().get(0)->job().label()), "a");
  EXPECT_EQ(target.nodes().get(0)->x(), 3);
  EXPECT_NE(&target.nodes().get(0)->job(), &source.nodes().get(0)->job());
  EXPECT_EQ(str(target.links().get(0)->start()), "a");
  EXPECT_EQ(str(target.name()), "tgt");
  const VxJobGraph copy(source);
  EXPECT_EQ(copy.nodes().count(), 1);
  EXPECT_EQ(str(copy.name()), "");
}
