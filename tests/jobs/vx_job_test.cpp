/*
 * Checks the job record, whose 60 packed fields appear in one fixed order in both the binary and
 * the document form. A new job is compared with expected output spelled out in tables; a fully
 * populated one goes through writing, reading and copying and is then compared as bytes or as
 * document members. The populating helper takes a seed so that two jobs differ in every packed
 * field, which the copy tests rely on to tell a copied field from a kept one. Further tests cover
 * nesting limits, memory use while reading, and the small operations such as flags, data tree and
 * group key.
 */
#include "vx_job.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vx_bytes.h"
#include "vx_flags.h"
#include "vx_peak_memory.h"
#include "vx_sanitizer.h"

namespace vx_job_test {

namespace {

// ---------------------------------------------------------------------------------------------
// A new job in both forms, worked out from the field table

// Body of a zero status tally (class 32): the eleven counters as ints, tags 0 to 10 (88 bytes).
const std::string kZeroTallyBody =
    "00 00 00 01 00 00 00 00"    // running 0
    " 00 01 00 01 00 00 00 00"   // blocked 0
    " 00 02 00 01 00 00 00 00"   // complete 0
    " 00 03 00 01 00 00 00 00"   // pending 0
    " 00 04 00 01 00 00 00 00"   // suspended 0
    " 00 05 00 01 00 00 00 00"   // failed 0
    " 00 06 00 01 00 00 00 00"   // killed 0
    " 00 07 00 01 00 00 00 00"   // waiting 0
    " 00 08 00 01 00 00 00 00"   // unknown 0
    " 00 09 00 01 00 00 00 00"   // warning 0
    " 00 0a 00 01 00 00 00 00";  // badlogin 0

// The elements of a new job in write order (980 bytes). An object element is tag, type 4, class
// id, body length, body; an empty list or hash body is its count element 0.
const std::string kNewJobElements =
    "00 01 00 01 00 00 00 01"                                       // id (1) 1
    " 00 02 00 01 ff ff ff ff"                                      // pid (2) -1
    " 00 04 00 01 ff ff ff ff"                                      // priority (4) -1
    " 00 1f 00 01 00 00 00 00"                                      // local_order (31) 0
    " 00 20 00 01 00 00 00 00"                                      // global_order (32) 0
    " 00 03 00 01 ff ff ff ff"                                      // pgrp (3) -1
    " 00 05 00 03 00 00 00 00"                                      // user (5) ""
    " 00 26 00 03 00 00 00 00"                                      // domain (38) ""
    " 00 23 00 03 00 00 00 00"                                      // password (35) ""
    " 00 06 00 04 00 00 00 02 00 00 00 08 00 01 00 01 00 00 00 00"  // status (6): status 2, value 0
    " 00 07 00 04 00 00 00 06 00 00 00 08 00 01 00 01 00 00 00 00"  // subjobs (7): subjob_list 6, count 0
    " 00 08 00 03 00 00 00 00"                                      // name (8) ""
    " 00 0c 00 01 00 00 00 01"                                      // cpus (12) 1
    " 00 14 00 01 00 00 00 00"                                      // todo (20) 0
    " 00 09 00 03 00 00 00 00"                                      // cluster (9) ""
    " 00 0a 00 04 00 00 00 05 00 00 00 08 00 01 00 01 00 00 00 00"  // children (10): job_list 5, count 0
    " 00 0b 00 04 00 00 00 0f 00 00 00 08 00 01 00 01 00 00 00 00"  // agenda (11): work_list 15, count 0
    " 00 0d 00 04 00 00 00 2f 00 00 00 08 00 01 00 01 00 00 00 00"  // callbacks (13): callback_list 47, count 0
    " 00 0e 00 03 00 00 00 00"                                      // requirements (14) ""
    " 00 1e 00 03 00 00 00 00"                                      // reservations (30) ""
    " 00 22 00 03 00 00 00 00"                                      // restrictions (34) ""
    " 00 24 00 03 00 00 00 00"                                      // groups (36) ""
    " 00 25 00 03 00 00 00 00"                                      // hosts (37) ""
    " 00 29 00 03 00 00 00 00"                                      // host_order (41) ""
    " 00 0f 00 03 00 00 00 00"                                      // data (15) ""
    " 00 21 00 03 00 00 00 00"                                      // queue (33) ""
    " 00 10 00 03 00 00 00 00"                                      // prototype (16) ""
    " 00 11 00 03 00 00 00 00"                                      // path (17) ""
    " 00 12 00 03 00 00 00 00"                                      // reason (18) ""
    " 00 13 00 03 00 00 00 00"                                      // logpath (19) ""
    " 00 15 00 04 00 00 00 20 00 00 00 58 " +
    kZeroTallyBody +                                                  // cpus_tally (21): status_tally 32, 88 bytes
    " 00 16 00 04 00 00 00 20 00 00 00 58 " + kZeroTallyBody +        // todo_tally (22)
    " 00 17 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"    // time_submit (23): time 33, value 0
    " 00 27 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"    // time_start (39)
    " 00 18 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"    // time_complete (24)
    " 00 1a 00 01 00 00 00 00"                                        // flags (26) 0
    " 00 1b 00 03 00 00 00 00"                                        // label (27) ""
    " 00 1c 00 03 00 00 00 00"                                        // account (28) ""
    " 00 1d 00 04 00 00 00 31 00 00 00 4c"                            // env (29): env 49, 76 bytes:
    "   00 01 00 04 00 00 00 37 00 00 00 08 00 01 00 01 00 00 00 00"  //   keys: string_list 55, count 0
    "   00 02 00 04 00 00 00 37 00 00 00 08 00 01 00 01 00 00 00 00"  //   values: string_list 55, count 0
    "   00 03 00 01 00 00 00 00"                                      //   umask 0
    "   00 04 00 03 00 00 00 00"                                      //   cwd ""
    "   00 05 00 04 00 00 00 38 00 00 00 08 00 01 00 01 00 00 00 00"  //   mounts: string_hash 56, count 0
    " 00 28 00 03 00 00 00 00"                                        // kind (40) ""
    " 00 2a 00 01 ff ff ff ff"                                        // server_id (42) -1
    " 00 2b 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"    // last_update (43): time 0
    " 00 2c 00 01 ff ff ff ff"                                        // timeout (44) -1
    " 00 2f 00 04 00 00 00 79 00 00 00 08 00 01 00 01 00 00 00 00"    // variables (47): variable_list 121, count 0
    " 00 30 00 04 00 00 00 02 00 00 00 08 00 01 00 01 00 00 00 00"    // agenda_status (48): status 0
    " 00 31 00 04 00 00 00 02 00 00 00 08 00 01 00 01 00 00 00 00"    // subjob_status (49): status 0
    " 00 32 00 04 00 00 00 9a 00 00 00 28"                            // path_map (50): pathmap 154, 40 bytes:
    "   00 01 00 04 00 00 00 38 00 00 00 08 00 01 00 01 00 00 00 00"  //   logical_map: string_hash, count 0
    "   00 02 00 04 00 00 00 38 00 00 00 08 00 01 00 01 00 00 00 00"  //   direct_map: string_hash, count 0
    " 00 33 00 01 ff ff ff ff"                                        // retry_subjob (51) -1
    " 00 34 00 01 ff ff ff ff"                                        // retry_work (52) -1
    " 00 35 00 03 00 00 00 00"                                        // omit_hosts (53) ""
    " 00 3c 00 03 00 00 00 00"                                        // omit_groups (60) ""
    " 00 36 00 03 00 00 00 00"                                        // dependency (54) ""
    " 00 37 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"    // deadline (55): time 0
    " 00 38 00 03 00 00 00 00"                                        // mail_address (56) ""
    " 00 39 00 03 00 00 00 00"                                        // notes (57) ""
    " 00 3a 00 03 00 00 00 00"                                        // prototype_path (58) ""
    " 00 3b 00 04 00 00 00 0d 00 00 00 08 00 01 00 01 00 00 00 00"    // source_host (59): address 13, value 0
    " 00 3d 00 01 00 00 00 00"                                        // immediate_cpus (61) 0
    " 00 3e 00 04 00 00 00 02 00 00 00 08 00 01 00 01 00 00 00 00"    // mask_status (62): status 0
    " 00 3f 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00";   // eta (63): time 0

using Lines = std::vector<std::string>;

// Lets the expected document be assembled from single lines and from whole nested blocks in one
// running list.
void add(Lines& lines, const Lines& more) { lines.insert(lines.end(), more.begin(), more.end()); }

// A member holding one object: the object's lines one tab deeper than the member.
Lines objectMember(const std::string& member, const std::string& type, const Lines& inner = {}) {
  // For member and type "status" with the inner line "<value>0</value>" this gives five lines: the
  // opening tag, the object tag at one tab, the value at two tabs, and the two closing tags.
  Lines lines = {"<" + member + ">", "\t<object type = '" + type + "'>"};
  // Indentation builds up through nesting and is never stored: a block that is passed as `inner`
  // to another call moves two tabs deeper as a whole. The keys of env get their tabs this way.
  for (const std::string& line : inner) lines.push_back("\t\t" + line);
  lines.push_back("\t</object>");
  lines.push_back("</" + member + ">");
  return lines;
}

// Fits the types whose single member is a value of 0 in a new job, which here are status, time and
// address.
Lines valueMember(const std::string& member, const std::string& type) {
  return objectMember(member, type, {"<value>0</value>"});
}

// The order of the counters is part of the expectation, as the lines are later compared as one
// exact text. It matches the order of tags 0 to 10 in the binary tally.
Lines zeroTally(const std::string& member) {
  return objectMember(member, "status_tally",
                      {"<running>0</running>", "<blocked>0</blocked>", "<complete>0</complete>", "<pending>0</pending>",
                       "<suspended>0</suspended>", "<failed>0</failed>", "<killed>0</killed>", "<waiting>0</waiting>",
                       "<unknown>0</unknown>", "<warning>0</warning>", "<badlogin>0</badlogin>"});
}

// The 60 members of a new job's document in write order, at depth 0.
Lines newJobMembers() {
  // A new field in the record needs a line at the matching place here and an entry in the binary
  // table, and it moves the counts that other tests assert.
  Lines l = {"<id>1</id>",
             "<pid>-1</pid>",
             "<priority>-1</priority>",
             "<local_order>0</local_order>",
             "<global_order>0</global_order>",
             "<pgrp>-1</pgrp>",
             "<user></user>",
             "<domain></domain>",
             "<password></password>"};
  add(l, valueMember("status", "status"));
  add(l, objectMember("subjobs", "subjob_list"));
  add(l, {"<name></name>", "<cpus>1</cpus>", "<todo>0</todo>", "<cluster></cluster>"});
  add(l, objectMember("children", "job_list"));
  add(l, objectMember("agenda", "work_list"));
  add(l, objectMember("callbacks", "callback_list"));
  add(l, {"<requirements></requirements>", "<reservations></reservations>", "<restrictions></restrictions>",
          "<groups></groups>", "<hosts></hosts>", "<host_order></host_order>", "<data></data>", "<queue></queue>",
          "<prototype></prototype>", "<path></path>", "<reason></reason>", "<logpath></logpath>"});
  add(l, zeroTally("cpus_tally"));
  add(l, zeroTally("todo_tally"));
  add(l, valueMember("time_submit", "time"));
  add(l, valueMember("time_start", "time"));
  add(l, valueMember("time_complete", "time"));
  add(l, {"<flags>0</flags>", "<label></label>", "<account></account>"});
  // The lines of env are collected on their own first, since they have to be indented as a block
  // when they become the content of the env member.
  Lines env;
  add(env, objectMember("keys", "string_list"));
  add(env, objectMember("values", "string_list"));
  add(env, {"<umask>0</umask>", "<cwd></cwd>"});
  add(env, objectMember("mounts", "string_hash"));
  add(l, objectMember("env", "env", env));
  add(l, {"<kind></kind>", "<server_id>-1</server_id>"});
  add(l, valueMember("last_update", "time"));
  add(l, {"<timeout>-1</timeout>"});
  add(l, objectMember("variables", "variable_list"));
  add(l, valueMember("agenda_status", "status"));
  add(l, valueMember("subjob_status", "status"));
  Lines maps;
  add(maps, objectMember("logical_map", "string_hash"));
  add(maps, objectMember("direct_map", "string_hash"));
  add(l, objectMember("path_map", "pathmap", maps));
  add(l, {"<retry_subjob>-1</retry_subjob>", "<retry_work>-1</retry_work>", "<omit_hosts></omit_hosts>",
          "<omit_groups></omit_groups>", "<dependency></dependency>"});
  add(l, valueMember("deadline", "time"));
  add(l, {"<mail_address></mail_address>", "<notes></notes>", "<prototype_path></prototype_path>"});
  add(l, valueMember("source_host", "address"));
  add(l, {"<immediate_cpus>0</immediate_cpus>"});
  add(l, valueMember("mask_status", "status"));
  add(l, valueMember("eta", "time"));
  return l;
}

// Numbers that mean "not given" start at -1, while orders, flags and counters start at 0. Cpus
// starts at 1, the lowest value its setter accepts.
TEST(VxJobNew, Defaults) {
  VxJob job;
  EXPECT_EQ(job.classId(), 1);
  EXPECT_STREQ(job.typeName().value(), "job");
  EXPECT_EQ(job.id(), 1);
  for (int v :
       {job.pid(), job.pgrp(), job.priority(), job.timeout(), job.retrySubjob(), job.retryWork(), job.serverId()})
    EXPECT_EQ(v, -1);
  EXPECT_EQ(job.cpus(), 1);
  for (int v : {job.globalOrder(), job.localOrder(), job.flags(), job.immediateCpus(), job.todo(), job.spare1(),
                job.spare2(), job.spare3()})
    EXPECT_EQ(v, 0);
  EXPECT_TRUE(job.hasNoStatus());
  EXPECT_TRUE(job.sourceHost().isUnset());
  EXPECT_EQ(job.children().count(), 0);
  EXPECT_EQ(job.children().classId(), 5);
}

TEST(VxJobNew, BodyWorkedOutFromTheFieldTable) {
  VxJob job;
  job.toBuffer();
  const Bytes elements = hexBytes(kNewJobElements);
  // The size of the hand-typed table is checked before it is compared, so a slip in the table
  // shows up as a wrong size and not as a puzzling difference in the body.
  ASSERT_EQ(elements.size(), 980u);
  // The version int comes ahead of the elements and is not part of the 980 bytes, so the whole
  // body has 984.
  Bytes body = hexBytes("00 00 00 01");  // version
  body.insert(body.end(), elements.begin(), elements.end());
  EXPECT_EQ(bufferOf(job), body);
}

TEST(VxJobNew, DocumentWorkedOutFromTheFieldTable) {
  VxJob job;
  job.toText();
  std::string expected = "<version>1</version>\n<object type = 'job'>\n";
  // The table lines are at depth 0 and get one tab because they sit directly inside the job
  // object. The closing tag after the loop has no line break behind it, and the comparison is
  // exact.
  for (const std::string& line : newJobMembers()) expected += "\t" + line + "\n";
  expected += "</object>";
  EXPECT_EQ(textOf(job), expected);
}

// ---------------------------------------------------------------------------------------------
// A fully populated job

VxWork* workItem(const std::string& name, int pid, int status) {
  // The caller takes ownership; the callers here pass the result straight to an agenda list.
  auto* w = new VxWork;
  w->setName(name.c_str());
  w->setPid(pid);
  w->setStatus(VxStatus(status));
  w->setHost("node07");
  w->setSeq(3);
  return w;
}

// Sets every field of the job, and of its collections, to values that depend on the seed, so
// that two seeds give jobs that differ in each of the 60 fields and in the spare ints.
void populate(VxJob& job, int seed) {
  const std::string s = std::to_string(seed);
  // Appends the seed to the given text, so "artist" becomes "artist1" or "artist2". It does the
  // same to texts that end in digits: "host.memory>=512" turns into "host.memory>=5121", which is
  // why such values appear in the checks.
  auto text = [&s](const std::string& base) { return VxString((base + s).c_str()); };
  job.setId(1000 + seed);
  job.setPid(2000 + seed);
  job.setPgrp(3000 + seed);
  job.setPriority(40 + seed);
  job.setGlobalOrder(50 + seed);
  job.setLocalOrder(-60 - seed);
  // Flags and the four statuses know just two variants, one for seed 1 and one for any other seed.
  // Seeds 2 and 3 would therefore agree in these fields; the tests use 1 and 2.
  job.setFlags(seed == 1 ? VX_JOB_FLAG_GRID | VX_JOB_FLAG_AUTO_MOUNT : VX_JOB_FLAG_ELITE);
  job.setStatus(VxStatus(seed == 1 ? VX_STATUS_RUNNING : VX_STATUS_PENDING));
  job.setMaskStatus(VxStatus(seed == 1 ? VX_STATUS_BLOCKED : VX_STATUS_FAILED));
  job.setAgendaStatus(VxStatus(seed == 1 ? VX_STATUS_WAITING : VX_STATUS_KILLED));
  job.setSubjobStatus(VxStatus(seed == 1 ? VX_STATUS_SUSPENDED : VX_STATUS_COMPLETE));
  job.setUser(text("artist"));
  job.setDomain(text("studio"));
  // The secure mark is put on the text before it is handed over, because it travels with the text
  // into the job. The copy tests check that it arrives.
  VxString password = text("s3cret&");
  password.setSecure(true);
  job.setPassword(password);
  job.setName(text("shot_010 <final> "));
  job.setLabel(text("comp"));
  job.setCluster(text("/lighting"));
  job.setTimeSubmit(VxTime(700000000 + seed));
  job.setTimeStart(VxTime(700000100 + seed));
  job.setTimeComplete(VxTime(700000200 + seed));
  job.setEta(VxTime(700000300 + seed));
  VxDataTree tree;
  // The value holds an equals sign, which is also the separator in the stored form of the tree. It
  // has to be escaped on the way in and restored on the way out.
  tree.set("sceneFile", text("/scenes/shot=").value());
  tree.set("appversion", "11.6");
  job.setDataTree(tree);
  job.setQueue(text("q"));
  // With seed 1 the first line reads "umask=11" and the umask later compares equal to 11, so the
  // digits are taken as decimal. The umask and cwd lines fill fields of their own, while HOME and
  // LANG become variables.
  job.env().parse(("umask=1" + s + "\ncwd=/work/" + s + "\nHOME=/home/" + s + "\nLANG=C").c_str());
  job.env().setMount("Z:", text("\\\\fs\\share"));
  job.setCpus(4 + seed);
  job.setImmediateCpus(7 + seed);
  job.setTodo(8 + seed);
  job.setPrototype(text("lightwave"));
  job.setKind(text("render"));
  job.setPath(text("/types:/more"));
  job.setReason(text("held"));
  job.setAccount(text("acct"));
  job.setNotes(text("line one\nline two"));
  job.setGroups(text("fast,big"));
  job.setHosts(text("node1,node2"));
  job.setOmitHosts(text("node3"));
  job.setOmitGroups(text("slow"));
  job.setHostOrder(text("-host.processors"));
  job.setLogpath(text("/logs/"));
  job.setRestrictions(text("/lighting/*"));
  job.setRequirements(text("host.os=linux && host.memory>=512"));
  job.setReservations(text("host.processors=2,host.memory=1"));
  job.setDependency(text("done-job-a and done-job-b"));
  job.setMailAddress(text("me@example.org"));
  job.setPrototypePath(text("/opt/types"));
  job.setSourceHost(VxAddress(0x0A000100 + seed));
  // The tallies get zero, positive and negative counters, so the signs and the positions of the
  // counters are both covered.
  job.cpusTally().setRunning(seed);
  job.cpusTally().setPending(-seed);
  job.todoTally().setComplete(10 * seed);
  job.todoTally().setBadlogin(seed + 1);
  job.pathMap().logicalMap().insert(new VxString(text("/mnt/proj")), text("proj"));
  job.pathMap().directMap().insert(new VxString(text("P:/")), text("/mnt/p"));
  // The number of subjobs depends on the seed as well: two for seed 1 and three for seed 2, so the
  // lists differ in length as well as in content.
  for (int i = 0; i < seed + 1; ++i) {
    auto* sub = new VxSubjob;
    sub->setId(i);
    sub->setPid(1000 + seed);
    // The length 5 covers "node" and one digit. A seed of two digits would be cut to its first.
    sub->setHost(text("node").value(), 5);
    sub->setStatus(VxStatus(VX_STATUS_RUNNING));
    job.subjobs().appendOrDelete(sub);
  }
  auto* variable = new VxVariable(1000 + seed);
  variable->setName("frame");
  variable->setValue(text("12"));
  variable->setCls(VX_VARIABLE_JOB);
  job.variables().appendOrDelete(variable);
  auto* callback = new VxCallback;
  callback->setTriggers(text("done-job-comp"));
  callback->setCode(text("print 'done'"));
  callback->setLanguage(VX_LANGUAGE_PYTHON);
  job.callbacks().appendOrDelete(callback);
  // The names form consecutive ranges with the seed at the end: for seed 1 they are "1-10x1",
  // "11-20x1" and "21-30x1".
  for (int i = 0; i < 3; ++i)
    job.agenda().appendOrDelete(workItem(std::to_string(10 * i + 1) + "-" + std::to_string(10 * i + 10) + "x" + s,
                                         1000 + seed, VX_STATUS_PENDING));
  // The child has an agenda and a child of its own, so packing and copying have to descend more
  // than one level to get this job right.
  auto* child = new VxJob;
  child->setName(text("child"));
  child->setId(5000 + seed);
  child->agenda().appendOrDelete(workItem("1-5", 5000 + seed, VX_STATUS_COMPLETE));
  child->children().appendOrDelete(new VxJob);  // a grandchild
  job.children().appendOrDelete(child);
  job.setLastUpdate(VxTime(700000400 + seed));
  job.setDeadline(VxTime(700000500 + seed));
  job.setTimeout(3600 + seed);
  job.setServerId(9 + seed);
  // The three spare ints are kept in memory and are not packed. They are set here so that the
  // tests can show when they stay behind.
  job.setSpare1(11 * seed);
  job.setSpare2(12 * seed);
  job.setSpare3(13 * seed);
  job.setRetrySubjob(2 + seed);
  job.setRetryWork(3 + seed);
}

// Packs first and then takes the bytes, so the result reflects the job as it is now. Packing needs
// a job that is not const.
Bytes bodyOf(VxJob& job) {
  job.toBuffer();
  return bufferOf(job);
}

// Equality is judged by packing again: a job read back must write the very same bytes. This covers
// all packed fields without naming them, and the checks through the accessors then guard against a
// fault that writer and reader share.
TEST(VxJobPack, PopulatedJobRoundTripsInBothForms) {
  VxJob job;
  populate(job, 1);
  const Bytes body = bodyOf(job);

  VxJob fromBytes;
  ASSERT_EQ(readBytes(fromBytes, body), VX_BUFFER_OK);
  EXPECT_EQ(bodyOf(fromBytes), body);

  job.toText();
  const std::string document = textOf(job);
  // Markup characters in texts are escaped.
  EXPECT_NE(document.find("\t<name>shot_010 &lt;final&gt; 1</name>\n"), std::string::npos);
  EXPECT_NE(document.find("\t<requirements>host.os=linux &amp;&amp; host.memory&gt;=5121</requirements>\n"),
            std::string::npos);
  VxJob fromText;
  ASSERT_EQ(readText(fromText, wrapped(document)), VX_TEXT_OK);
  // A job read from the document is compared with the binary body as well, so the two forms must
  // carry the same information and not just be consistent within themselves.
  EXPECT_EQ(bodyOf(fromText), body);
  fromText.toText();
  EXPECT_EQ(textOf(fromText), document);

  // What came back, seen through the accessors.
  for (VxJob* read : {&fromBytes, &fromText}) {
    EXPECT_EQ(read->id(), 1001);
    EXPECT_EQ(read->localOrder(), -61);
    EXPECT_STREQ(read->password().value(), "s3cret&1");
    EXPECT_EQ(read->agenda().count(), 3);
    EXPECT_STREQ(read->agenda().get(2)->name().value(), "21-30x1");
    EXPECT_EQ(read->subjobs().count(), 2);
    EXPECT_STREQ(read->variables().get(0)->value().value(), "121");
    EXPECT_STREQ(read->callbacks().get(0)->triggers().value(), "done-job-comp1");
    EXPECT_STREQ(read->env().variable("HOME").value(), "/home/1");
    EXPECT_EQ(read->env().umask(), 11);
    EXPECT_STREQ(read->env().mount("Z:").value(), "\\\\fs\\share1");
    EXPECT_STREQ(read->pathMap().logicalMap().find("proj1")->value(), "/mnt/proj1");
    EXPECT_STREQ(read->dataTree().child(0)->value().value(), "/scenes/shot=1");
    ASSERT_EQ(read->children().count(), 1);
    const VxJob* child = read->children().get(0);
    EXPECT_STREQ(child->name().value(), "child1");
    EXPECT_STREQ(child->agenda().get(0)->name().value(), "1-5");
    EXPECT_EQ(child->children().count(), 1);
    EXPECT_EQ(read->cpusTally().pending(), -1);
    // The spare ints stay in memory.
    EXPECT_EQ(read->spare2(), 0);
  }
}

// The body holds just a few elements and starts with the one that is normally last. Readers go by
// tag, so order does not matter, and the unknown tag is stepped over without an error.
TEST(VxJobPack, ReadsElementsInAnyOrderAndKeepsWhatIsMissing) {
  VxJob job;
  // Name, priority and the spare int are absent from the body below. They hold values that differ
  // from a new job's, so a reader that reset the record first would be noticed.
  job.setName("kept");
  job.setPriority(7);
  job.setSpare1(3);
  ASSERT_EQ(readBytes(job, hexBytes("00 00 00 01"
                                    " 00 3f 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 05"  // eta 5
                                    " 00 19 00 01 00 00 00 63"                                      // tag 25: no field
                                    " 00 01 00 01 00 00 00 2a"                                      // id 42
                                    " 00 0c 00 01 ff ff ff fb"                                      // cpus -5
                                    " 00 1e 00 03 00 00 00 03 61 3d 32")),  // reservations "a=2"
            VX_BUFFER_OK);
  EXPECT_EQ(job.eta().seconds(), 5);
  EXPECT_EQ(job.id(), 42);
  EXPECT_EQ(job.cpus(), -5);  // a reader stores what it reads; only the setter keeps cpus above 0
  EXPECT_STREQ(job.reservations().value(), "a=2");
  EXPECT_STREQ(job.name().value(), "kept");
  EXPECT_EQ(job.priority(), 7);
  EXPECT_EQ(job.spare1(), 3);
}

// A job with `levels` levels of children below it, each holding one child.
std::unique_ptr<VxJob> nestedJob(int levels) {
  auto top = std::make_unique<VxJob>();
  // `job` walks down the chain while `top` keeps the root. The root owns its child through the
  // list, that child owns the next, and so the one returned pointer frees the whole chain.
  VxJob* job = top.get();
  for (int level = 1; level <= levels; ++level) {
    auto* child = new VxJob;
    // The id equals the level, which lets a test tell from the deepest job it finds how far the
    // reader went.
    child->setId(level);
    child->setNotes(("level " + std::to_string(level)).c_str());  // written after the children
    job->children().appendOrDelete(child);
    job = child;
  }
  return top;
}

// Levels of children below the job (the first child of each).
int depthOf(const VxJob& job) {
  int depth = 0;
  // Walks down in a loop and not by calling itself, so measuring uses no more stack for a deep
  // chain than for a flat one.
  for (const VxJob* j = &job; j->children().count() > 0; j = j->children().get(0)) ++depth;
  return depth;
}

TEST(VxJobPack, ChildrenBelowTheDepthLimitAreSkippedInBothForms) {
  const int limit = VxJob::kMaxChildDepth;
  // Two levels more than the limit, so there is a child to skip and that child has one of its own.
  // The surplus must be passed over in full for the fields behind it to be found.
  std::unique_ptr<VxJob> job = nestedJob(limit + 2);
  job->toBuffer();
  VxJob fromBytes;
  ASSERT_EQ(fromBytes.fromBuffer(job->buffer(), job->bufferLength()), VX_BUFFER_OK);
  job->toText();
  VxJob fromText;
  ASSERT_EQ(readText(fromText, wrapped(textOf(*job))), VX_TEXT_OK);
  for (const VxJob* read : {&fromBytes, &fromText}) {
    // The outcome is a success with a shortened chain, not an error: levels 1 to the limit are
    // there and the job at the limit has no children.
    EXPECT_EQ(depthOf(*read), limit);
    const VxJob* last = read;
    while (last->children().count() > 0) last = last->children().get(0);
    EXPECT_EQ(last->id(), limit);
    // The deepest job read still has the fields written after the children it skipped.
    EXPECT_EQ(last->notes(), VxString(("level " + std::to_string(limit)).c_str()));
  }
}

// Children nested 200,000 deep, written straight as bytes (a job body with k levels below it is
// 32 k bytes: children element header 12, list count 8, item header 12, then the inner body).
// A job list document of many jobs with 100 work items each, made by repeating the text of one
// job: the process builds no records of its own before the read.
std::string manyJobsDocument(int jobs) {
  // One job is written as text, the part between the first item tag and the outermost closing tag
  // is cut out, and that part is repeated. Each copy is a complete item, so the result is a valid
  // list of identical jobs at the cost of a single record.
  VxJobList one;
  auto* job = new VxJob;
  // The populated job brings three work items, and the loop adds a hundred, so each job ends up
  // with 103. The last of them, from i = 99, is named "991-1000".
  populate(*job, 1);
  for (int i = 0; i < 100; ++i) {
    auto* work = new VxWork;
    work->setName((std::to_string(10 * i + 1) + "-" + std::to_string(10 * i + 10)).c_str());
    work->setId(i);
    work->setPid(1001);
    job->agenda().appendOrDelete(work);
  }
  one.appendOrDelete(job);
  one.toText();
  const std::string text = textOf(one);
  const size_t first = text.find("\t<item>\n");
  // The search runs from the end because nested objects close with the same tag. The last
  // occurrence is the one that closes the list.
  const size_t end = text.rfind("</object>");
  const std::string head = "<pack>\n" + text.substr(0, first), item = text.substr(first, end - first);
  std::string document;
  // Reserving the full size keeps the string from growing by copies. Such a copy would briefly
  // hold the document twice and raise the peak memory before the caller takes its starting value.
  // The extra 32 bytes leave room for the closing tags.
  document.reserve(head.size() + item.size() * static_cast<size_t>(jobs) + 32);
  document += head;
  for (int i = 0; i < jobs; ++i) document += item;
  document += "</object>\n</pack>";
  return document;
}

// Reading a job list document takes less than half the document: the records, and the parse nodes
// of one job at a time, never a second copy of the document (expat is handed it in pieces), nor an
// index per node, nor a name per member element. It took three times the document, then 1.65
// times while the whole parse tree was held.
TEST(VxJobPack, ReadingAJobListDocumentTakesLessThanHalfTheDocument) {
  if (kVxAddressSanitizer) GTEST_SKIP() << "the address sanitizer pads every allocation";
  constexpr int kJobs = 100;
  const std::string document = manyJobsDocument(kJobs);
  // Taken after the document exists, so its own memory is already part of the starting value and
  // what is added later comes from reading it.
  const int64_t before = peakResidentBytes();
  {
    VxJobList list;
    ASSERT_EQ(list.fromText(document.data(), static_cast<int>(document.size())), VX_TEXT_OK);
    ASSERT_EQ(list.count(), kJobs);
    // The last job is looked at because a reader that lost its way between items would most likely
    // have gone wrong by then. The last work item is checked for the same reason.
    const VxWorkList& agenda = list.get(kJobs - 1)->agenda();
    ASSERT_EQ(agenda.count(), 103);  // three of the populated job and a hundred more
    EXPECT_STREQ(agenda.get(102)->name().value(), "991-1000");
  }
  // The value read is a peak, which does not fall again, so it makes no difference that the list
  // has been destroyed by now.
  const int64_t grown = peakResidentBytes() - before;
  EXPECT_LT(grown, peakAllowance(static_cast<int64_t>(document.size()) / 2))
      << "a document of " << document.size() << " bytes; grew " << grown;
}

TEST(VxJobPack, HostileNestingDoesNotExhaustTheStack) {
  // Far beyond the depth limit. Reading must still report success and keep the levels down to the
  // limit, just as it does for a chain that is two levels too deep.
  const int levels = 200000;
  Bytes bytes = hexBytes("00 00 00 01");
  // Writes a value high byte first. The calls below also use it for a tag and a type at once:
  // 0x000a0004 gives 00 0a for the tag and 00 04 for the type.
  auto put32 = [&bytes](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<unsigned char>(v >> shift));
  };
  for (int k = levels; k >= 1; --k) {
    // What lies inside level k is k - 1 further levels of 32 bytes each, so every length is known
    // in advance and the bytes can be written front to back. For k = 2 this is 32, and the list
    // around it has 20 + 32 = 52 bytes. At k = 1 it is 0, a job with an empty body.
    const uint32_t inner = 32u * static_cast<uint32_t>(k - 1);
    put32(0x000a0004);  // children (10), object
    put32(5);           // job_list
    put32(20 + inner);  // count element and item element
    put32(0x00010001);  // count (1), int
    put32(1);
    put32(0x000a0004);  // item (10), object
    put32(1);           // job
    put32(inner);
  }
  VxJob job;
  ASSERT_EQ(readBytes(job, bytes), VX_BUFFER_OK);
  EXPECT_EQ(depthOf(job), VxJob::kMaxChildDepth);
}

// ---------------------------------------------------------------------------------------------
// Copies

using Members = std::vector<std::pair<std::string, std::string>>;

// The top-level members of the job's document in order: name and the member's lines.
Members membersOf(VxJob& job) {
  // Rewrites the job's text on each call, so the result shows its present state and the text it
  // held before is replaced.
  job.toText();
  const std::string doc = textOf(job);
  Members members;
  // Moves to the line after the job's own object tag, which is the first member. From there on the
  // loop takes the text line by line.
  size_t pos = doc.find('\n', doc.find("<object type = 'job'>")) + 1;
  while (pos < doc.size()) {
    const size_t end = doc.find('\n', pos);
    if (end == std::string::npos) break;  // "</object>"
    const std::string line = doc.substr(pos, end + 1 - pos);
    // A member begins on a line with exactly one tab before an opening tag; deeper lines have a
    // second tab there and closing tags have a slash. For "\t<id>1</id>" the name is what stands
    // between position 2 and the first bracket, "id".
    if (line.size() > 2 && line[0] == '\t' && line[1] == '<' && line[2] != '/')
      members.emplace_back(line.substr(2, line.find('>') - 2), "");
    // A line that opens no member belongs to the latest one. This also holds for the second line
    // of a text with a line break, such as the notes of a populated job, which starts without a
    // tab.
    members.back().second += line;
    pos = end + 1;
  }
  return members;
}

// Every serialised field in write order, and whether copySettingsFrom takes it.
struct FieldCopy {
  // Must equal the tag of the member in the document, since it is compared with the names that
  // membersOf extracts.
  const char* name;
  // False means that the target keeps its own value when the settings are copied.
  bool setting;
};
// The entries must stay in write order, because the tests use one index for this table and for the
// members of a document. The fields not taken are the five collections plus reason, the agenda,
// subjob and mask statuses, the prototype path and the source host: 11 of 60, which leaves 49.
const FieldCopy kFields[] = {
    {"id", true},
    {"pid", true},
    {"priority", true},
    {"local_order", true},
    {"global_order", true},
    {"pgrp", true},
    {"user", true},
    {"domain", true},
    {"password", true},
    {"status", true},
    {"subjobs", false},
    {"name", true},
    {"cpus", true},
    {"todo", true},
    {"cluster", true},
    {"children", false},
    {"agenda", false},
    {"callbacks", false},
    {"requirements", true},
    {"reservations", true},
    {"restrictions", true},
    {"groups", true},
    {"hosts", true},
    {"host_order", true},
    {"data", true},
    {"queue", true},
    {"prototype", true},
    {"path", true},
    {"reason", false},
    {"logpath", true},
    {"cpus_tally", true},
    {"todo_tally", true},
    {"time_submit", true},
    {"time_start", true},
    {"time_complete", true},
    {"flags", true},
    {"label", true},
    {"account", true},
    {"env", true},
    {"kind", true},
    {"server_id", true},
    {"last_update", true},
    {"timeout", true},
    {"variables", false},
    {"agenda_status", false},
    {"subjob_status", false},
    {"path_map", true},
    {"retry_subjob", true},
    {"retry_work", true},
    {"omit_hosts", true},
    {"omit_groups", true},
    {"dependency", true},
    {"deadline", true},
    {"mail_address", true},
    {"notes", true},
    {"prototype_path", false},
    {"source_host", false},
    {"immediate_cpus", true},
    {"mask_status", false},
    {"eta", true},
};

// Guards the table that the next test depends on. A field added to the job makes this fail first
// and by name, until it has been decided whether the settings copy takes it.
TEST(VxJobCopy, TheFieldTableIsTheWriteOrder) {
  VxJob job;
  const Members members = membersOf(job);
  ASSERT_EQ(members.size(), 60u);
  ASSERT_EQ(std::size(kFields), 60u);
  int settings = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(members[i].first, kFields[i].name);
    settings += kFields[i].setting ? 1 : 0;
  }
  EXPECT_EQ(settings, 49);
}

TEST(VxJobCopy, SettingsCopyTakesExactlyItsFields) {
  VxJob source;
  populate(source, 1);
  VxJob target;
  populate(target, 2);
  const Members from = membersOf(source);
  const Members before = membersOf(target);
  // The comparison below means something only if source and target differ in every field. A field
  // that is equal in both would pass whether it was copied or not, so this is required before the
  // copy is made.
  for (size_t i = 0; i < from.size(); ++i) ASSERT_NE(from[i].second, before[i].second) << from[i].first;

  target.copySettingsFrom(source);
  const Members after = membersOf(target);
  ASSERT_EQ(after.size(), std::size(kFields));
  // Each field must match the source if the table says it is taken and the target's earlier state
  // if not, so one field too many fails just like one too few.
  for (size_t i = 0; i < after.size(); ++i)
    EXPECT_EQ(after[i].second, kFields[i].setting ? from[i].second : before[i].second) << kFields[i].name;
  EXPECT_TRUE(target.password().isSecure());
  // The spare ints are the target's own, 11, 12 and 13 times its seed of 2. They are no part of
  // the document, so the loop above would not notice a change.
  EXPECT_EQ(target.spare1(), 22);
  EXPECT_EQ(target.spare2(), 24);
  EXPECT_EQ(target.spare3(), 26);
}

TEST(VxJobCopy, FullCopyIsDeepAndIndependent) {
  auto source = std::make_unique<VxJob>();
  populate(*source, 1);
  // This status and the tally belong to the list objects and are not packed, so they do not show
  // up in `expected`. They are set to find out whether a copy takes them along.
  source->agenda().status().setCode(VX_STATUS_RUNNING);
  source->subjobs().tally().setRunning(4);
  const Members expected = membersOf(*source);

  VxJob constructed(*source);
  VxJob assigned;
  // The assignment goes to a job that is already full, so old items must be removed and not just
  // added to. It also gives the values that an assignment leaves alone something recognisable to
  // hold.
  populate(assigned, 2);
  assigned.agenda().status().setCode(VX_STATUS_FAILED);
  assigned.agenda().tally().setFailed(2);
  assigned = *source;

  for (VxJob* copy : {&constructed, &assigned}) {
    EXPECT_EQ(membersOf(*copy), expected);
    EXPECT_TRUE(copy->password().isSecure());
    // Equal documents alone would also result from shared items. Different addresses, down to the
    // agenda of a child, show that each copy has its own.
    EXPECT_NE(copy->agenda().get(0), source->agenda().get(0));
    EXPECT_NE(copy->children().get(0), source->children().get(0));
    EXPECT_NE(copy->children().get(0)->agenda().get(0), source->children().get(0)->agenda().get(0));
  }
  // Neither the spare ints nor what the lists keep in memory are copied.
  EXPECT_EQ(constructed.spare1(), 0);
  // A constructed copy has the spare value of a new job, while an assigned one keeps what it had,
  // 11 * 2. The list statuses and tallies below follow the same pattern.
  EXPECT_EQ(assigned.spare1(), 22);
  EXPECT_EQ(constructed.agenda().status().code(), VX_STATUS_NONE);
  EXPECT_EQ(constructed.subjobs().tally().running(), 0);
  EXPECT_EQ(assigned.agenda().status().code(), VX_STATUS_FAILED);
  EXPECT_EQ(assigned.agenda().tally().failed(), 2);

  // Changing, then destroying, the source leaves the copies as they were.
  source->agenda().get(0)->setName("changed");
  source->children().get(0)->setName("changed");
  source->children().get(0)->agenda().get(0)->setName("changed");
  source->variables().get(0)->setValue("changed");
  source->callbacks().get(0)->setCode("changed");
  source->subjobs().get(0)->setHost("changed");
  source->env().setVariable("HOME", "changed");
  source->pathMap().logicalMap().insert(new VxString("changed"), "changed");
  // Destroying the source comes after the edits: the edits would reveal a shared record through a
  // changed value, and the destruction would reveal one that is still referred to.
  source.reset();
  EXPECT_EQ(membersOf(constructed), expected);
  EXPECT_EQ(membersOf(assigned), expected);

  // Assignment to itself must change nothing. Without care for this case, a copy that empties its
  // lists before reading the source would lose all items.
  VxJob& self = assigned;
  assigned = self;
  EXPECT_EQ(membersOf(assigned), expected);
}

TEST(VxJobCopy, JobListCopyMakesNewJobs) {
  VxJobList list;
  for (int seed : {1, 2}) {
    auto* job = new VxJob;
    populate(*job, seed);
    list.appendOrDelete(job);
  }
  VxJobList copy;
  // The list is not empty beforehand. The final count of 2 and not 3 shows that copyFrom replaces
  // the content, and its result is the number of jobs copied.
  copy.appendOrDelete(new VxJob);
  EXPECT_EQ(copy.copyFrom(list), 2);
  ASSERT_EQ(copy.count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(copy.get(i), list.get(i));
    EXPECT_EQ(membersOf(*copy.get(i)), membersOf(*list.get(i)));
  }
  list.clear();
  // Read after the source was cleared, and through a child, so the jobs in the copy must own their
  // nested lists as well.
  EXPECT_STREQ(copy.get(1)->children().get(0)->name().value(), "child2");
}

// ---------------------------------------------------------------------------------------------
// Operations

TEST(VxJobOps, CpusNeverBelowOne) {
  // Values below 1 are raised to 1, down to the lowest int, which a check based on negation would
  // get wrong. The clamp is in the setter; a job that is read from bytes can hold less.
  const struct { int given, kept; } cases[] = {{0, 1}, {-5, 1}, {INT_MIN, 1}, {1, 1}, {3, 3}};
  for (const auto& c : cases) {
    VxJob job;
    job.setCpus(c.given);
    EXPECT_EQ(job.cpus(), c.kept) << c.given;
  }
}

// The predicates are not exclusive: a waiting job also counts as assigned, along with running and
// suspended ones. Blocked and complete jobs answer no to all four, so that result does not mean
// the job has no status.
TEST(VxJobOps, StatusPredicates) {
  const struct {
    int code;
    bool pending, waiting, assigned, none;
  } cases[] = {
      {VX_STATUS_NONE, false, false, false, true},      {VX_STATUS_PENDING, true, false, false, false},
      {VX_STATUS_WAITING, false, true, true, false},    {VX_STATUS_RUNNING, false, false, true, false},
      {VX_STATUS_SUSPENDED, false, false, true, false}, {VX_STATUS_BLOCKED, false, false, false, false},
      {VX_STATUS_COMPLETE, false, false, false, false},
  };
  for (const auto& c : cases) {
    VxJob job;
    job.setStatus(VxStatus(c.code));
    EXPECT_EQ(job.isPending(), c.pending) << c.code;
    EXPECT_EQ(job.isWaiting(), c.waiting) << c.code;
    EXPECT_EQ(job.isAssigned(), c.assigned) << c.code;
    EXPECT_EQ(job.hasNoStatus(), c.none) << c.code;
  }
}

TEST(VxJobOps, FlagWordsGridAndElite) {
  VxJob job;
  EXPECT_STREQ(job.flagsString().value(), "0");
  // A word that is repeated sets its bit once, and 0xC is the two bits together. Words are written
  // back in a fixed order, so the text that comes out need not match the one that went in.
  EXPECT_EQ(job.setFlagsFromString("auto_mount,grid,grid"), 0xC);
  EXPECT_EQ(job.flags(), 0xC);
  EXPECT_STREQ(job.flagsString().value(), "grid,auto_mount");
  // The flag by itself is not enough; isGrid also needs more than one cpu, which is why the same
  // job answers yes after setCpus(2).
  EXPECT_FALSE(job.isGrid());  // one cpu
  job.setCpus(2);
  EXPECT_TRUE(job.isGrid());
  EXPECT_FALSE(job.isElite());
  // A number is accepted in place of words, and it replaces the earlier flags instead of adding to
  // them. The grid bit is gone afterwards, so isGrid turns false although cpus is still 2.
  EXPECT_EQ(job.setFlagsFromString("512"), 0x200);
  EXPECT_STREQ(job.flagsString().value(), "elite");
  EXPECT_TRUE(job.isElite());
  EXPECT_FALSE(job.isGrid());
  EXPECT_EQ(job.setFlagsFromString(""), 0);
}

// What counts is a host.processors entry of 2 or more, wherever it stands in the list. "8+" counts
// by its number, while other resources and the global prefix do not count at all.
TEST(VxJobOps, ReservesMultipleProcessors) {
  const struct {
    const char* reservations;
    bool multiple;
  } cases[] = {
      {"host.processors=2", true},
      {"host.memory=512,host.processors=8+", true},
      {"host.processors=1", false},
      {"host.processors=all", false},  // count 1, every unit
      {"global.processors=4", false},
      {"host.memory=4", false},
      {"", false},
  };
  for (const auto& c : cases) {
    VxJob job;
    job.setReservations(c.reservations);
    EXPECT_EQ(job.reservesMultipleProcessors(), c.multiple) << c.reservations;
  }
}

// The remainder of the id (vxRemainder's table is its own).
TEST(VxJobOps, IdModulo) {
  VxJob job;
  job.setId(-1234);
  EXPECT_EQ(job.idModulo(10), -4);
}

TEST(VxJobOps, DataTree) {
  VxJob job;
  EXPECT_EQ(job.dataTree().childCount(), 0);
  // Data that is not in the parenthesised form yields an empty tree with no name and no children.
  // There is no error, so callers have to look at the child count.
  job.setData("scene=/a.lws");  // not paren text
  EXPECT_EQ(job.dataTree().childCount(), 0);
  EXPECT_EQ(job.dataTree().name().length(), 0);

  VxDataTree tree;
  tree.set("sceneFile", "/scenes/a=b.lws");
  tree.set("configDir", "/cfg");
  tree.set("contentDir", "/content");
  tree.set("appversion", "11.6");
  job.setDataTree(tree);
  // The root has no name, hence the "(=" at the front, and the children follow as name and value
  // pairs. The equals sign inside the first value is stored with a backslash before it, while the
  // separators are bare.
  EXPECT_STREQ(job.data().value(),
               "(=(sceneFile=/scenes/a\\=b.lws)(configDir=/cfg)(contentDir=/content)(appversion=11.6))");
  const VxDataTree read = job.dataTree();
  ASSERT_EQ(read.childCount(), 4);
  const char* const names[] = {"sceneFile", "configDir", "contentDir", "appversion"};
  const char* const values[] = {"/scenes/a=b.lws", "/cfg", "/content", "11.6"};
  // Children come back in the order in which they were set, and the escaped value has its plain
  // form again.
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(read.child(i)->name().value(), names[i]);
    EXPECT_STREQ(read.child(i)->value().value(), values[i]);
  }
}

TEST(VxJobOps, GroupKey) {
  VxJob job;
  // The key is a run of texts and numbers without separators. In a new job the texts are empty, so
  // what remains is priority -1 and then five zeros for flags, local order, global order, spare2
  // and deadline.
  EXPECT_STREQ(job.groupKey().value(), "-100000");
  job.setCluster("c");
  job.setPriority(5);
  job.setReservations("r");
  job.setRestrictions("s");
  job.setRequirements("q");
  job.setGroups("g");
  job.setHosts("h");
  job.setFlags(4);
  job.setLocalOrder(6);
  job.setGlobalOrder(7);
  job.setSpare2(8);
  job.setOmitHosts("oh");
  job.setOmitGroups("og");
  job.setDeadline(VxTime(9));
  // Read from the left: cluster, priority, reservations, restrictions, requirements, groups,
  // hosts, then 4, 6, 7 and 8 for flags, the two orders and spare2, then omitted hosts, omitted
  // groups and the deadline.
  EXPECT_STREQ(job.groupKey().value(), "c5rsqgh4678ohog9");
  VxJob other(job);
  // Copying a job leaves the spare ints behind, and spare2 is part of the key. Without this line
  // the copy would have 0 there and a different key.
  other.setSpare2(8);
  // Name and id are not part of the key, so jobs that differ just in these fall into the same
  // group.
  other.setName("another name");
  other.setId(99);
  EXPECT_TRUE(other.groupKey().equals(job.groupKey()));
}

TEST(VxJobOps, TextSettersTakeStringsAndByteRuns) {
  VxJob job;
  // The length decides how much is taken, so "abc" with 2 gives "ab" and with 0 gives an empty
  // text. In the other direction, a text with a NUL byte in the middle keeps all three bytes.
  job.setUser("abc", 2);
  EXPECT_STREQ(job.user().value(), "ab");
  job.setUser("abc", 0);
  EXPECT_EQ(job.user().length(), 0);
  job.setName(VxString("n\0m", 3));
  EXPECT_EQ(job.name().length(), 3);
  // A null pointer gives an empty text even when the length says otherwise, and it replaces the
  // name set just before.
  job.setName(nullptr, 4);
  EXPECT_EQ(job.name().length(), 0);
  VxString secret("pw");
  secret.setSecure(true);
  job.setPassword(secret);
  EXPECT_TRUE(job.password().isSecure());
  VxAddress address(0x7F000001);
  job.setSourceHost(address);
  EXPECT_FALSE(job.sourceHost().isUnset());
  EXPECT_EQ(job.sourceHost().value(), 0x7F000001);
}

}  // namespace

}  // namespace vx_job_test
