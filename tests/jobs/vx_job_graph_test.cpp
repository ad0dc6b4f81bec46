/*
 * Exercises a graph of jobs, in which a node holds a job with an x and y and a link joins two job
 * labels, from new records through packing and copying to conversion into a job list. The worked
 * packing example compares hand-built bytes with what toBuffer writes and then reads those same
 * bytes back, so writer and reader are held to one fixed form and not merely to each other. The
 * conversion tests fill the node and link lists, call toJobs and inspect the list it appends to,
 * where a link turns into a dependency text and a blocked status on the job at its end.
 */
#include "vx_job_graph.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vx_bytes.h"
#include "vx_colliding_keys.h"
#include "vx_round_trip.h"
#include "vx_test_text.h"

namespace vx_job_graph_test {

namespace {

// Returns a new record that no test deletes: the result is handed to a node list through
// appendOrDelete, or kept in a local just long enough to set more fields first.
VxJobNode* node(const char* label, int x = 0, int y = 0) {
  auto* n = new VxJobNode;
  n->job().setLabel(label);
  n->setX(x);
  n->setY(y);
  return n;
}

// The order of the arguments carries the meaning: `start` is the label of the job that must be
// done first, and `end` is the label of the job that waits for it.
VxJobLink* link(const char* start, const char* end) { return new VxJobLink(start, end); }

// The numeric class ids matter beyond this test, because the packed form stores them in front of
// each nested object; a changed id would alter the bytes that are written.
TEST(VxJobGraph, NewRecordsAndTheirIdentities) {
  const VxJobGraph graph;
  EXPECT_EQ(graph.classId(), 113);
  EXPECT_EQ(str(graph.typeName()), "job_graph");
  EXPECT_EQ(graph.priority(), -1);
  EXPECT_EQ(graph.pgrp(), -1);
  // A graph starts with cpus 0, while a new job starts with 1. The 0 can be told apart from a
  // chosen value because setCpus raises anything below 1 to 1.
  EXPECT_EQ(graph.cpus(), 0);
  EXPECT_EQ(graph.flags(), 0);
  EXPECT_EQ(graph.localOrder(), 0);
  EXPECT_EQ(graph.globalOrder(), 0);
  EXPECT_EQ(graph.nodes().count(), 0);
  EXPECT_EQ(graph.links().count(), 0);

  // A node's x and y start at 0.
  const VxJobNode n;
  EXPECT_EQ(n.x(), 0);
  EXPECT_EQ(n.y(), 0);
  // Compared with a fresh job and not with a literal, so this keeps holding if the starting id of
  // a job changes.
  EXPECT_EQ(n.job().id(), VxJob().id());

  EXPECT_EQ(VxJobNode().classId(), 114);
  EXPECT_EQ(str(VxJobNode().typeName()), "job_node");
  EXPECT_EQ(VxJobLink().classId(), 111);
  EXPECT_EQ(str(VxJobLink().typeName()), "job_link");
  EXPECT_EQ(VxJobNodeList().classId(), 115);
  EXPECT_EQ(str(VxJobNodeList().typeName()), "job_node_list");
  EXPECT_EQ(VxJobLinkList().classId(), 112);
  EXPECT_EQ(str(VxJobLinkList().typeName()), "job_link_list");
  EXPECT_EQ(VxJobHash().classId(), 116);
}

// A new node writes x 0 and y 0, then its job.
TEST(VxJobGraphPack, NewNodeBody) {
  // The expected bytes are put together from the node's own two fields plus a separately packed
  // job, so this test does not depend on the fields a job has or on their starting values.
  VxJobNode fresh;
  fresh.toBuffer();
  VxJob job;
  // packMembers writes the elements without the leading version int that toBuffer adds. An object
  // nested in another carries no version, so these bytes can serve as the body of the job element
  // unchanged; with toBuffer they would be four bytes too long.
  job.packMembers();
  const Bytes jobElements = bufferOf(job);
  Bytes expected = hexBytes(
      "00 00 00 01"
      "  00 01 00 01 00 00 00 00"    // x 0
      "  00 02 00 01 00 00 00 00"    // y 0
      "  00 03 00 04 00 00 00 01");  // job: a job (1) of ...
  const uint32_t n = static_cast<uint32_t>(jobElements.size());
  // The length goes out high byte first. A new job has 980 bytes of elements, which is 0x3D4, so
  // the four bytes pushed are 00 00 03 D4.
  for (int shift : {24, 16, 8, 0}) expected.push_back(static_cast<unsigned char>(n >> shift));  // ... n bytes
  expected.insert(expected.end(), jobElements.begin(), jobElements.end());
  EXPECT_EQ(bufferOf(fresh), expected);
}

// Shows that the setters do more than store: setCpus clamps to at least 1, and setFlagsFromText
// returns the value it stored.
TEST(VxJobGraph, SettersOfTheDefaults) {
  VxJobGraph graph;
  graph.setCpus(0);
  EXPECT_EQ(graph.cpus(), 1);
  graph.setCpus(-3);
  EXPECT_EQ(graph.cpus(), 1);
  graph.setCpus(4);
  EXPECT_EQ(graph.cpus(), 4);
  const int flags = graph.setFlagsFromText("8");
  EXPECT_EQ(flags, 8);
  EXPECT_EQ(graph.flags(), 8);
  VxJobGraph again;
  // The text written by the first graph is parsed by a second one. The wording of that text is
  // left open; what counts is that it yields 8 again, and the text is printed if it does not.
  EXPECT_EQ(again.setFlagsFromText(graph.flagsText()), 8) << str(graph.flagsText());
}

// A graph of one link J1 -> J3 and priority 5, worked out by hand: the node list comes first
// under tag 2, the link list under tag 1, and pgrp last under tag 39.
TEST(VxJobGraphPack, WorkedExampleInBothForms) {
  // The lengths nest. A link body is two strings of 8 + 2 bytes, so 20 (0x14); the link list is
  // its 8-byte count element, a 12-byte item header and those 20 bytes, so 40 (0x28). An added
  // member anywhere inside changes each length around it.
  VxJobGraph graph;
  graph.links().appendOrDelete(link("J1", "J3"));
  graph.setPriority(5);
  graph.toBuffer();
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 02 00 04 00 00 00 73 00 00 00 08"    // job_list: a job_node_list (115) of 8 bytes
      "    00 01 00 01 00 00 00 00"              //   count 0
      "  00 01 00 04 00 00 00 70 00 00 00 28"    // job_link_list: a job_link_list (112) of 40 bytes
      "    00 01 00 01 00 00 00 01"              //   count 1
      "    00 0A 00 04 00 00 00 6F 00 00 00 14"  //   item: a job_link (111) of 20 bytes
      "      00 01 00 03 00 00 00 02 4A 31"      //     start J1
      "      00 02 00 03 00 00 00 02 4A 33"      //     end J3
      "  00 04 00 01 00 00 00 05"                // priority 5
      "  00 1F 00 01 00 00 00 00"                // local_order 0
      "  00 20 00 01 00 00 00 00"                // global_order 0
      "  00 05 00 03 00 00 00 00"                // user
      "  00 26 00 03 00 00 00 00"                // domain
      "  00 08 00 03 00 00 00 00"                // name
      "  00 0C 00 01 00 00 00 00"                // cpus 0
      "  00 09 00 03 00 00 00 00"                // cluster
      "  00 0E 00 03 00 00 00 00"                // requirements
      "  00 1E 00 03 00 00 00 00"                // reservations
      "  00 22 00 03 00 00 00 00"                // restrictions
      "  00 24 00 03 00 00 00 00"                // groups
      "  00 25 00 03 00 00 00 00"                // hosts
      "  00 21 00 03 00 00 00 00"                // queue
      "  00 1A 00 01 00 00 00 00"                // flags 0
      "  00 1C 00 03 00 00 00 00"                // account
      "  00 27 00 01 FF FF FF FF");              // pgrp -1
  EXPECT_EQ(bufferOf(graph), body);
  VxJobGraph back;
  // Reads the hand-written bytes and not the graph's own buffer, so the reader is checked even if
  // the writer should drift.
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  ASSERT_EQ(back.links().count(), 1);
  EXPECT_EQ(str(back.links().get(0)->start()), "J1");
  EXPECT_EQ(str(back.links().get(0)->end()), "J3");
  EXPECT_EQ(back.priority(), 5);

  graph.toText();
  const std::string doc = textOf(graph);
  // The positions are compared further down to show that the text form keeps the same member order
  // as the bytes: nodes, then links, with pgrp last.
  const size_t nodes = doc.find("<job_list>");
  const size_t links = doc.find("<job_link_list>");
  const size_t pgrp = doc.find("<pgrp>-1</pgrp>");
  ASSERT_NE(nodes, std::string::npos) << doc;
  ASSERT_NE(links, std::string::npos) << doc;
  ASSERT_NE(pgrp, std::string::npos) << doc;
  EXPECT_LT(nodes, links);
  EXPECT_LT(links, pgrp);
  // The search includes the closing bracket so that it matches a tag alone. In a type attribute a
  // quote follows the name, so an attribute naming the class would not trip this check. The member
  // tag has to be job_list.
  EXPECT_EQ(doc.find("job_node_list>"), std::string::npos) << doc;
  EXPECT_NE(doc.find("<start>J1</start>"), std::string::npos) << doc;
}

// The values differ from the starting ones, and y is negative so that the sign is covered as well.
// Both forms run through the same checks, and the form's name is attached to each message because
// the loop would otherwise hide which one failed.
TEST(VxJobGraphPack, RoundTripsInBothForms) {
  for (VxForm form : kBothForms) {
    VxJobGraph graph;
    graph.nodes().appendOrDelete(node("J1", 10, -20));
    graph.nodes().appendOrDelete(node("J2", 3, 4));
    graph.nodes().get(1)->job().setName("shot");
    graph.links().appendOrDelete(link("J1", "J2"));
    graph.setPgrp(77);
    graph.setQueue("night");
    graph.setCpus(2);
    graph.setFlags(8);
    VxJobGraph back;
    // A negative result counts as failure here. It has to stop the test, since the checks below
    // index into the lists that were read.
    ASSERT_GE(writeAndRead(graph, back, form), 0) << formName(form);
    ASSERT_EQ(back.nodes().count(), 2) << formName(form);
    EXPECT_EQ(back.nodes().get(0)->x(), 10) << formName(form);
    EXPECT_EQ(back.nodes().get(0)->y(), -20) << formName(form);
    EXPECT_EQ(str(back.nodes().get(1)->job().label()), "J2") << formName(form);
    EXPECT_EQ(str(back.nodes().get(1)->job().name()), "shot") << formName(form);
    ASSERT_EQ(back.links().count(), 1) << formName(form);
    EXPECT_EQ(str(back.links().get(0)->end()), "J2") << formName(form);
    EXPECT_EQ(back.pgrp(), 77) << formName(form);
    EXPECT_EQ(str(back.queue()), "night") << formName(form);
    EXPECT_EQ(back.cpus(), 2) << formName(form);
    EXPECT_EQ(back.flags(), 8) << formName(form);
    // Written again, the copy gives the same bytes.
    graph.toBuffer();
    back.toBuffer();
    EXPECT_EQ(bufferOf(back), bufferOf(graph)) << formName(form);
  }
}

// Copying a graph means copying its two lists. The scalar and text fields are left out both in
// construction and in assignment, so code that copies a graph must carry those over itself if it
// wants them.
TEST(VxJobGraphCopy, CopiesTheListsOnlyAndStartsFromTheDefaults) {
  VxJobGraph source;
  source.nodes().appendOrDelete(node("J1", 1, 2));
  source.links().appendOrDelete(link("J1", "J2"));
  source.setPriority(9);
  source.setCpus(3);
  source.setUser("ann");
  source.setPgrp(5);

  // The fields the copy does not take hold what a new graph holds: priority is -1 and not 9, and
  // cpus is 0 and not 3.
  const VxJobGraph copied(source);
  ASSERT_EQ(copied.nodes().count(), 1);
  EXPECT_EQ(copied.nodes().get(0)->x(), 1);
  EXPECT_EQ(copied.nodes().get(0)->y(), 2);
  EXPECT_EQ(str(copied.nodes().get(0)->job().label()), "J1");
  ASSERT_EQ(copied.links().count(), 1);
  EXPECT_EQ(copied.priority(), -1);
  EXPECT_EQ(copied.pgrp(), -1);
  EXPECT_EQ(copied.cpus(), 0);
  EXPECT_EQ(str(copied.user()), "");

  // The target begins with two nodes of its own, so the count of 1 after the assignment shows that
  // the list was replaced and not extended.
  VxJobGraph target;
  target.nodes().appendOrDelete(node("old"));
  target.nodes().appendOrDelete(node("older"));
  target.setPriority(2);
  target.setAccount("acct");
  target = source;
  // Emptying the source after the assignment shows that the target owns separate nodes and links;
  // shared records would be gone or dangling in the checks below.
  source.nodes().clear();
  source.links().clear();
  ASSERT_EQ(target.nodes().count(), 1);
  EXPECT_EQ(str(target.nodes().get(0)->job().label()), "J1");
  ASSERT_EQ(target.links().count(), 1);
  EXPECT_EQ(str(target.links().get(0)->start()), "J1");
  EXPECT_EQ(target.priority(), 2);
  EXPECT_EQ(str(target.account()), "acct");
}

// Four jobs: J3 waits for J1 and J2, J4 for J3.
TEST(VxJobGraphToJobs, FourJobsNameEachOtherInTheirDependencies) {
  // A link adds "done-job-" and its start label to the dependency of the job at its end, and
  // further links are joined with " and " in link order. J3 therefore gets "done-job-J1" from the
  // first link and " and done-job-J2" from the second.
  VxJobGraph graph;
  for (const char* label : {"J1", "J2", "J3", "J4"}) graph.nodes().appendOrDelete(node(label));
  graph.links().appendOrDelete(link("J1", "J3"));
  graph.links().appendOrDelete(link("J2", "J3"));
  graph.links().appendOrDelete(link("J3", "J4"));
  // J1 has a dependency of its own but no link that ends at it. It must keep this text and must
  // not become blocked, because the blocked status comes from links.
  graph.nodes().get(0)->job().setDependency("done-job-X");

  VxJobList out;
  out.appendOrDelete(new VxJob);  // appended to, never emptied
  ASSERT_TRUE(graph.toJobs(out));
  ASSERT_EQ(out.count(), 5);
  struct Expected {
    const char* label;
    const char* dependency;
    int status;
  };
  const Expected expected[] = {
      {"J1", "done-job-X", VxStatus().code()},
      {"J2", "", VxStatus().code()},
      {"J3", "done-job-J1 and done-job-J2", VX_STATUS_BLOCKED},
      {"J4", "done-job-J3", VX_STATUS_BLOCKED},
  };
  // Index i + 1 steps over the job that was already in the list before the conversion.
  for (int i = 0; i < 4; ++i) {
    const VxJob& job = *out.get(i + 1);
    const Expected& e = expected[i];
    EXPECT_EQ(str(job.label()), e.label);
    EXPECT_EQ(str(job.dependency()), e.dependency) << e.label;
    EXPECT_EQ(job.subjobStatus().code(), e.status) << e.label;
  }
  // The graph's own jobs are untouched.
  EXPECT_EQ(str(graph.nodes().get(2)->job().dependency()), "");
  EXPECT_EQ(graph.nodes().get(2)->job().subjobStatus().code(), VxStatus().code());
}

// The two ends of a link are treated differently. The end must match a node, or the link has no
// effect; the start is used as plain text and need not belong to any node in the graph.
TEST(VxJobGraphToJobs, LinksThatNameNoNodeOrNoLabel) {
  struct Case {
    const char* label;
    const char* start;
    const char* end;
    const char* dependency;  // of the one job labelled A
    bool blocked;
  };
  const Case cases[] = {
      {"start names no node", "ghost", "A", "done-job-ghost", true},
      {"end names no node", "A", "ghost", "", false},
      {"empty start", "", "A", "", false},
      {"empty end and an unlabelled job", "A", "", "", false},
  };
  for (const Case& c : cases) {
    VxJobGraph graph;
    graph.nodes().appendOrDelete(node("A"));
    // This job with an empty label is the bait for the last two cases: an empty end must not be
    // taken as a match for it, so it has to come out with no dependency and unblocked.
    graph.nodes().appendOrDelete(node(""));
    graph.links().appendOrDelete(link(c.start, c.end));
    VxJobList out;
    ASSERT_TRUE(graph.toJobs(out)) << c.label;
    ASSERT_EQ(out.count(), 2) << c.label;
    EXPECT_EQ(str(out.get(0)->dependency()), c.dependency) << c.label;
    EXPECT_EQ(out.get(0)->subjobStatus().isBlocked(), c.blocked) << c.label;
    EXPECT_EQ(str(out.get(1)->dependency()), "") << c.label;
    EXPECT_FALSE(out.get(1)->subjobStatus().isBlocked()) << c.label;
  }

  VxJobList none;
  // An empty graph is a success that adds nothing, not a failure.
  EXPECT_TRUE(VxJobGraph().toJobs(none));
  EXPECT_EQ(none.count(), 0);
}

// With two nodes labelled B, the link from A reaches the job at index 2 and leaves the one at
// index 1 unblocked. Duplicate labels are accepted and both jobs are still produced.
TEST(VxJobGraphToJobs, TheLaterOfTwoEqualLabelsIsTheOneFound) {
  VxJobGraph graph;
  graph.nodes().appendOrDelete(node("A"));
  graph.nodes().appendOrDelete(node("B"));
  graph.nodes().appendOrDelete(node("B"));
  graph.links().appendOrDelete(link("A", "B"));
  VxJobList out;
  ASSERT_TRUE(graph.toJobs(out));
  ASSERT_EQ(out.count(), 3);
  EXPECT_EQ(str(out.get(1)->dependency()), "");
  EXPECT_FALSE(out.get(1)->subjobStatus().isBlocked());
  EXPECT_EQ(str(out.get(2)->dependency()), "done-job-A");
  EXPECT_TRUE(out.get(2)->subjobStatus().isBlocked());
}

// Labels that all share one probe run fill the label index until it can place no more. The jobs
// stay in `out` whole: the index refers to them and never owns one.
TEST(VxJobGraphToJobs, LabelsThatCollideCostNoJob) {
  SameSecondHash sameRun;
  const std::vector<VxString> labels = collidingKeys(400);
  // The key source is allowed to deliver fewer than the 400 asked for, so the test insists on a
  // useful minimum and then works with labels.size() throughout.
  ASSERT_GE(labels.size(), 100u);
  VxJobGraph graph;
  for (const VxString& label : labels) {
    auto* n = new VxJobNode;
    n->job().setLabel(label);
    graph.nodes().appendOrDelete(n);
  }
  // The link ends at the first label and starts at the second. Finding the end must still work
  // although all the other labels compete for the same places.
  graph.links().appendOrDelete(new VxJobLink(labels[1], labels[0]));
  VxJobList out;
  ASSERT_TRUE(graph.toJobs(out));
  ASSERT_EQ(out.count(), static_cast<int>(labels.size()));
  for (int i = 0; i < out.count(); ++i) EXPECT_TRUE(out.get(i)->label().equals(labels[i])) << i;
  EXPECT_EQ(str(out.get(0)->dependency()), "done-job-" + str(labels[1]));
}

// A job's field is filled from the graph only where it counts as unset: below 0 for priority and
// the two orders, 0 for flags, empty for texts. One node shows the filling, the other shows that
// set values win.
TEST(VxJobGraphToJobs, UnsetFieldsTakeTheGraphsDefaults) {
  VxJobGraph graph;
  graph.setPriority(40);
  graph.setLocalOrder(3);
  graph.setGlobalOrder(4);
  graph.setCpus(6);
  graph.setFlags(8);
  graph.setPgrp(99);
  graph.setUser("ann");
  graph.setDomain("farm");
  graph.setName("graph");
  graph.setCluster("c");
  graph.setRequirements("r");
  graph.setReservations("host.processors=2");
  graph.setRestrictions("x");
  graph.setGroups("g");
  graph.setHosts("h");
  graph.setQueue("q");
  graph.setAccount("a");

  // Node 0 leaves everything unset; node 1 sets everything.
  graph.nodes().appendOrDelete(node("unset"));
  VxJobNode* set = node("set");
  VxJob& own = set->job();
  // Priority 0 and local order 0 are real choices and must survive; they would be lost if 0 were
  // taken as unset.
  own.setPriority(0);
  own.setLocalOrder(0);
  own.setGlobalOrder(1);
  own.setCpus(2);
  own.setFlags(16);
  own.setUser("bob");
  own.setDomain("d2");
  own.setName("mine");
  own.setCluster("c2");
  own.setRequirements("r2");
  own.setReservations("host.memory=1");
  own.setRestrictions("x2");
  own.setGroups("g2");
  own.setHosts("h2");
  own.setQueue("q2");
  own.setAccount("a2");
  own.setPgrp(7);
  graph.nodes().appendOrDelete(set);
  // A new job has local and global order 0, which counts as set, so -1 is stored to make them
  // unset. Priority and flags already start at -1 and 0 and are spelled out for clarity.
  graph.nodes().get(0)->job().setPriority(-1);
  graph.nodes().get(0)->job().setLocalOrder(-1);
  graph.nodes().get(0)->job().setGlobalOrder(-1);
  graph.nodes().get(0)->job().setFlags(0);

  VxJobList out;
  ASSERT_TRUE(graph.toJobs(out));
  ASSERT_EQ(out.count(), 2);
  const VxJob& filled = *out.get(0);
  EXPECT_EQ(filled.priority(), 40);
  EXPECT_EQ(filled.localOrder(), 3);
  EXPECT_EQ(filled.globalOrder(), 4);
  EXPECT_EQ(filled.cpus(), 1);  // a new job has cpus 1, which is set
  EXPECT_EQ(filled.flags(), 8);
  EXPECT_EQ(filled.pgrp(), VxJob().pgrp());  // the graph's pgrp never reaches a job
  // The first half of a pair is a reference to a text, not a copy, so the table must be used while
  // `out` still holds the job.
  const std::pair<const VxString&, const char*> texts[] = {
      {filled.user(), "ann"},       {filled.domain(), "farm"},    {filled.name(), "graph"},
      {filled.cluster(), "c"},      {filled.requirements(), "r"}, {filled.reservations(), "host.processors=2"},
      {filled.restrictions(), "x"}, {filled.groups(), "g"},       {filled.hosts(), "h"},
      {filled.queue(), "q"},        {filled.account(), "a"},
  };
  for (const auto& t : texts) EXPECT_EQ(str(t.first), t.second);

  const VxJob& kept = *out.get(1);
  EXPECT_EQ(kept.priority(), 0);
  EXPECT_EQ(kept.localOrder(), 0);
  EXPECT_EQ(kept.globalOrder(), 1);
  EXPECT_EQ(kept.cpus(), 2);
  EXPECT_EQ(kept.flags(), 16);
  EXPECT_EQ(kept.pgrp(), 7);
  const std::pair<const VxString&, const char*> keptTexts[] = {
      {kept.user(), "bob"},        {kept.domain(), "d2"},       {kept.name(), "mine"},
      {kept.cluster(), "c2"},      {kept.requirements(), "r2"}, {kept.reservations(), "host.memory=1"},
      {kept.restrictions(), "x2"}, {kept.groups(), "g2"},       {kept.hosts(), "h2"},
      {kept.queue(), "q2"},        {kept.account(), "a2"},
  };
  for (const auto& t : keptTexts) EXPECT_EQ(str(t.first), t.second);
}

}  // namespace

}  // namespace vx_job_graph_test
