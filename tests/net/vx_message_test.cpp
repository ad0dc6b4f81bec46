#include "vx_message.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "vx_bytes.h"
#include "vx_error.h"
#include "vx_host_name.h"
#include "vx_intro.h"
#include "vx_job.h"
#include "vx_log_stream.h"
#include "vx_read_both_ways.h"
#include "vx_string_list.h"
#include "vx_subjob_list.h"
#include "vx_test_records.h"
#include "vx_test_text.h"

namespace vx_message_test {

namespace {

// The envelope of a fresh message up to content_type, and from version on.
const char* const kEmptyEnvelopeHead =
    "0002 0003 00000000"                               // user
    "0005 0003 00000000"                               // domain
    "0006 0004 0000009B 00000008 0001 0003 00000000";  // mac_address: macaddress, empty value
const char* const kFreshTail =
    "0007 0001 00000212"   // version 530
    "0008 0003 00000000"   // vexa_domain
    "0009 0003 00000000";  // vexa_region

// Reading goes through the process-wide log, which writes to standard output until a file is set.
class VxMessageLogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(logStream().currentFile().length(), 0) << "the process-wide log was sent to a file";
  }
};

TEST(VxMessage, NewMessages) {
  const VxMessage fresh;
  EXPECT_EQ(fresh.classId(), 7);
  EXPECT_EQ(str(fresh.typeName()), "message");
  EXPECT_EQ(fresh.tag(), 0);
  EXPECT_EQ(fresh.version(), 530);
  EXPECT_EQ(fresh.contentType(), 0);
  EXPECT_EQ(fresh.content(), nullptr);
  EXPECT_TRUE(fresh.senderAddress().isUnset());
  EXPECT_EQ(fresh.macAddress().isZero(), true);
  EXPECT_EQ(VxMessage(VX_MSG_QUERY_TIME).tag(), 107);
  // A copy could not keep a content of any class, so there is none.
  static_assert(!std::is_copy_constructible_v<VxMessage> && !std::is_copy_assignable_v<VxMessage>);
}

TEST(VxMessage, IntroRequestIsTheEightyByteBody) {
  VxMessage request(VX_MSG_INTRO);
  request.toBuffer();
  const Bytes body = hexBytes(std::string("00000001"
                                          "0001 0001 00000190") +  // tag 400
                              kEmptyEnvelopeHead +
                              "0004 0001 00000000"  // content_type 0, no content element
                              + kFreshTail);
  ASSERT_EQ(body.size(), 80u);
  EXPECT_EQ(bufferOf(request), body);

  VxMessage back;
  back.setVersion(1);
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(back.tag(), VX_MSG_INTRO);
  EXPECT_EQ(back.version(), 530);
  EXPECT_EQ(back.content(), nullptr);
}

TEST(VxMessage, BusyReplyOfTheMessageServer) {
  VxMessage busy(VX_MSG_REPLY_BUSY);
  busy.setVersion(VxMessage::kUnversioned);
  busy.toBuffer();
  const Bytes body = hexBytes(std::string("00000001 0001 0001 00000005") + kEmptyEnvelopeHead +
                              "0004 0001 00000000"
                              "0007 0001 0000015E"  // version 350
                              "0008 0003 00000000 0009 0003 00000000");
  EXPECT_EQ(bufferOf(busy), body);
  VxMessage back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(back.tag(), VX_MSG_REPLY_BUSY);
  EXPECT_EQ(back.version(), 350);
}

// A redirect with every envelope text filled, in both forms.
class VxMessageRedirect : public testing::Test {
 protected:
  void SetUp() override {
    reply_.setUser(VxString("vx"));
    reply_.setDomain(VxString("."));
    reply_.setMacAddress(VxMacaddress(VxString("0:1b:2:c:d:e")));
    reply_.setVexaDomain(VxString("main"));
    reply_.setVexaRegion(VxString("eu"));
    reply_.setSenderAddress(VxAddress(0x7F000001));
    reply_.setContent(new VxHostName(VxString("sup2"), 50001, -1));
  }

  VxMessage reply_{VX_MSG_REPLY_REDIRECT};
  const Bytes body_ = hexBytes(
      "00000001"
      "0001 0001 00000007"                                       // tag 7
      "0002 0003 00000002 7678"                                  // user "vx"
      "0005 0003 00000001 2E"                                    // domain "."
      "0006 0004 0000009B 00000019"                              // mac_address, 25 bytes of macaddress
      "  0001 0003 00000011 30303A31423A30323A30433A30443A3045"  // "00:1B:02:0C:0D:0E"
      "0004 0001 0000003F"                                       // content_type 63
      "0003 0004 0000003F 0000001C"                              // content: host_name, 28 bytes
      "  0001 0003 00000004 73757032"                            // host "sup2"
      "  0002 0001 0000C351"                                     // port 50001
      "  0003 0001 FFFFFFFF"                                     // id -1
      "0007 0001 00000212"                                       // version 530
      "0008 0003 00000004 6D61696E"                              // vexa_domain "main"
      "0009 0003 00000002 6575");                                // vexa_region "eu"
  const std::string doc_ =
      "<version>1</version>\n"
      "<object type = 'message'>\n"
      "\t<tag>7</tag>\n"
      "\t<user>vx</user>\n"
      "\t<domain>.</domain>\n"
      "\t<mac_address>\n"
      "\t\t<object type = 'macaddress'>\n"
      "\t\t\t<value>00:1B:02:0C:0D:0E</value>\n"
      "\t\t</object>\n"
      "\t</mac_address>\n"
      "\t<content_type>63</content_type>\n"
      "\t<content>\n"
      "\t\t<object type = 'host_name'>\n"
      "\t\t\t<host>sup2</host>\n"
      "\t\t\t<port>50001</port>\n"
      "\t\t\t<id>-1</id>\n"
      "\t\t</object>\n"
      "\t</content>\n"
      "\t<version>530</version>\n"
      "\t<vexa_domain>main</vexa_domain>\n"
      "\t<vexa_region>eu</vexa_region>\n"
      "</object>";
};

void expectRedirectEnvelope(const VxMessage& m) {
  EXPECT_EQ(m.tag(), 7);
  EXPECT_EQ(str(m.user()), "vx");
  EXPECT_EQ(str(m.domain()), ".");
  EXPECT_EQ(str(m.macAddress().text()), "00:1B:02:0C:0D:0E");
  EXPECT_EQ(m.contentType(), 63);
  EXPECT_EQ(m.version(), 530);
  EXPECT_EQ(str(m.vexaDomain()), "main");
  EXPECT_EQ(str(m.vexaRegion()), "eu");
  EXPECT_TRUE(m.senderAddress().isUnset());  // never travels
}

TEST_F(VxMessageRedirect, TaggedBytesAndBack) {
  reply_.toBuffer();
  EXPECT_EQ(bufferOf(reply_), body_);

  VxMessage back;
  ASSERT_EQ(readBytes(back, body_), VX_BUFFER_OK);
  expectRedirectEnvelope(back);
  auto* to = dynamic_cast<VxHostName*>(back.content());
  ASSERT_NE(to, nullptr);
  EXPECT_EQ(str(to->text()), "sup2:50001");
  EXPECT_EQ(to->id(), -1);
  back.toBuffer();
  EXPECT_EQ(bufferOf(back), body_);
}

TEST_F(VxMessageRedirect, TextDocumentAndBack) {
  reply_.toText();
  EXPECT_EQ(textOf(reply_), doc_);

  // The text form cannot name a class to make, so only a content already held is filled.
  VxMessage into;
  into.setContent(new VxHostName);
  ASSERT_EQ(readText(into, wrapped(doc_)), VX_TEXT_OK);
  expectRedirectEnvelope(into);
  auto* to = dynamic_cast<VxHostName*>(into.content());
  ASSERT_NE(to, nullptr);
  EXPECT_EQ(str(to->text()), "sup2:50001");

  VxMessage without;
  ASSERT_EQ(readText(without, wrapped(doc_)), VX_TEXT_OK);
  expectRedirectEnvelope(without);
  EXPECT_EQ(without.content(), nullptr);
}

TEST(VxMessage, SubmissionWithAJobList) {
  // An empty list, byte for byte.
  VxMessage empty(VX_MSG_SUBMIT);
  empty.setContent(new VxJobList);
  empty.toBuffer();
  const std::string head =
      std::string("00000001 0001 0001 000000C8") + kEmptyEnvelopeHead + "0004 0001 00000005";  // content_type 5
  EXPECT_EQ(bufferOf(empty), hexBytes(head + "0003 0004 00000005 00000008  0001 0001 00000000" + kFreshTail));

  // One job: the list's frame around the job's own elements.
  auto* job = new VxJob;
  job->setId(42);
  job->setName(VxString("render"));
  job->setPriority(7);
  auto* list = new VxJobList;
  list->appendOrDelete(job);
  VxMessage submit(VX_MSG_SUBMIT);
  submit.setContent(list);
  submit.toBuffer();
  job->packMembers();
  const Bytes jobElements = bufferOf(*job);
  const auto j = static_cast<uint32_t>(jobElements.size());
  const Bytes body = hexBytes(head + "0003 0004 00000005") + bigEndian32(20 + j) +
                     hexBytes(
                         "0001 0001 00000001"     // count 1
                         "000A 0004 00000001") +  // item: job
                     bigEndian32(j) +
                     jobElements + hexBytes(kFreshTail);
  EXPECT_EQ(bufferOf(submit), body);

  VxMessage back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(back.tag(), VX_MSG_SUBMIT);
  EXPECT_EQ(back.contentType(), VxJobList::kClassId);
  auto* jobs = dynamic_cast<VxJobList*>(back.content());
  ASSERT_NE(jobs, nullptr);
  ASSERT_EQ(jobs->count(), 1);
  EXPECT_EQ(jobs->get(0)->id(), 42);
  EXPECT_EQ(str(jobs->get(0)->name()), "render");
  EXPECT_EQ(jobs->get(0)->priority(), 7);
  back.toBuffer();
  EXPECT_EQ(bufferOf(back), body);
}

TEST(VxMessage, ContentIsLentAndTakenBack) {
  // The caller's record on its stack: the message must never delete it.
  VxStringList words;
  words.appendOrDelete(new VxString("a"));
  {
    VxMessage request(VX_MSG_EXECUTE_EVENTS);
    request.setContent(&words);
    EXPECT_EQ(request.contentType(), 55);
    EXPECT_EQ(request.content(), &words);
    request.setContent(nullptr);
    EXPECT_EQ(request.content(), nullptr);
    EXPECT_EQ(request.contentType(), 55);
    request.setContent(&words);
    request.clearContent();
    EXPECT_EQ(request.content(), nullptr);
  }
  EXPECT_EQ(words.count(), 1);
}

TEST_F(VxMessageLogTest, ContentOutsideTheFactoryIsDeletedQuietly) {
  // Neither class is one a message may receive, yet a message that owns one frees it (the
  // sanitizer build sees a leak otherwise) and says nothing.
  testing::internal::CaptureStdout();
  {
    VxMessage m(VX_MSG_POST);
    m.setContent(new VxSubjobList);
    EXPECT_EQ(m.contentType(), 6);
  }
  VxMessage m;
  m.setContent(new TestRecord);
  m.deleteContent();
  EXPECT_EQ(m.content(), nullptr);
  EXPECT_EQ(m.contentType(), 906);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Reply bodies as a peer may send them, in the message's write order unless said otherwise.
TEST_F(VxMessageLogTest, ReadingContentElements) {
  const std::string head = std::string("00000001 0001 0001 00000001") + kEmptyEnvelopeHead;
  const std::string late = "0007 0001 00000211 0008 0003 00000001 78";  // version 529, domain "x"
  const std::string list55 = "0003 0004 00000037 00000010 0001 0001 00000001 000A 0003 00000000";
  // A content element that is not read whole (damaged, or of an unknown class) leaves no content
  // and the members after it unread; damage inside a content whose own length fits is the
  // content's matter, as in any nested record.
  struct Case {
    const char* what;
    std::string body;
    int contentType;
    int contentClass;  // 0: no content
    bool restRead;     // version and vexa_domain read after the content
    int items;         // string list items read, -1 when there is no list
    const char* log;
  };
  const Case cases[] = {
      {"string list", head + "0004 0001 00000037" + list55 + late, 55, 55, true, 1, ""},
      {"content before content_type", head + list55 + "0004 0001 00000037" + late, 55, 55, true, 1, ""},
      {"class id other than content_type is kept", head + "0004 0001 0000003F" + list55 + late, 63, 55, true, 1, ""},
      {"unregistered class ends the body",
       head + "0004 0001 000003E8 0003 0004 000003E8 00000008 0001 0001 00000000" + late, 1000, 0, false, -1,
       "trying to decode unregistered class: 1000\n"},
      {"length past the body", head + "0004 0001 00000037 0003 0004 00000037 000000FF 0001 0001 00000000" + late, 55, 0,
       false, -1, ""},
      {"negative length", head + "0004 0001 00000037 0003 0004 00000037 FFFFFFF8 0001 0001 00000000" + late, 55, 0,
       false, -1, ""},
      {"body ends inside the content", head + "0004 0001 00000037 0003 0004 00000037 00000010 0001 0001 00000001 000A",
       55, 0, false, -1, ""},
      {"damaged content drops the content read before",
       head + "0004 0001 00000037" + list55 + "0003 0004 00000037 000000FF" + late, 55, 0, false, -1, ""},
      {"no class id", head + "0004 0001 00000037 0003 0004 0000", 55, 0, false, -1, ""},
      {"not an object", head + "0004 0001 00000037 0003 0001 00000037" + late, 55, 0, true, -1, ""},
      {"elements not filling the length",
       head + "0004 0001 00000037 0003 0004 00000037 0000000A 0001 0001 00000000 0000" + late, 55, 55, true, 0, ""},
      {"nested object past its parent",
       head + "0004 0001 00000037 0003 0004 00000037 00000010 0009 0004 00000001 00000009 0001 0001 00000000" + late,
       55, 55, false, 0, ""},  // the 4 bytes the content's length leaves out end the message's run
      {"unknown element type", head + "0004 0001 00000037 0003 0004 00000037 00000008 0001 0009 00000000" + late, 55,
       55, true, 0, ""},
      {"second content replaces the first",
       head + "0004 0001 00000037" + list55 + "0003 0004 00000034 00000008 0001 0003 00000000" + late, 55, 52, true, -1,
       ""},
  };
  for (const Case& c : cases) {
    VxMessage m;
    testing::internal::CaptureStdout();
    ASSERT_EQ(readBytes(m, hexBytes(c.body)), VX_BUFFER_OK) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.what;
    EXPECT_EQ(m.tag(), 1) << c.what;
    EXPECT_EQ(m.contentType(), c.contentType) << c.what;
    EXPECT_EQ(m.content() ? m.content()->classId() : 0, c.contentClass) << c.what;
    EXPECT_EQ(m.version(), c.restRead ? 529 : 530) << c.what;
    EXPECT_EQ(str(m.vexaDomain()), c.restRead ? "x" : "") << c.what;
    if (c.items >= 0) {
      auto* list = dynamic_cast<VxStringList*>(m.content());
      ASSERT_NE(list, nullptr) << c.what;
      ASSERT_EQ(list->count(), c.items) << c.what;
      if (c.items > 0) {
        EXPECT_EQ(list->get(0)->length(), 0) << c.what;
      }
    }
  }
}

TEST(VxMessage, ContentOfAClassIsGivenOnlyWhenItIsThatClassAndAnnouncedAsIt) {
  const std::string head = std::string("00000001 0001 0001 00000001") + kEmptyEnvelopeHead;
  const std::string list55 = "0003 0004 00000037 00000008 0001 0001 00000000";  // a string list
  const struct {
    const char* what;
    std::string body;
    int asked;
    bool given;
  } cases[] = {
      {"string list announced as itself", head + "0004 0001 00000037" + list55, VxStringList::kClassId, true},
      {"asked for another class", head + "0004 0001 00000037" + list55, VxHostName::kClassId, false},
      {"announced as a host name, asked as the list", head + "0004 0001 0000003F" + list55, VxStringList::kClassId,
       false},
      {"announced as a host name, asked as one", head + "0004 0001 0000003F" + list55, VxHostName::kClassId, false},
      {"announced, but no content", head + "0004 0001 00000037", VxStringList::kClassId, false},
  };
  for (const auto& c : cases) {
    VxMessage m;
    ASSERT_EQ(readBytes(m, hexBytes(c.body)), VX_BUFFER_OK) << c.what;
    EXPECT_EQ(m.contentOf(c.asked), c.given ? m.content() : nullptr) << c.what;
    if (c.given) {
      EXPECT_NE(m.content(), nullptr) << c.what;
    }
  }
}

// Bodies that once made the run reader write their bytes over the start of the record (and call
// through the pointer "ABCDEFGH" made): an element of tag 0 and type 0 shaped as a nested string,
// right after an element the table read and before a member without a run step (a message's
// content, a job's subjobs). Each reads as reading element by element does.
TEST(VxMessage, AnElementOfTagZeroAfterATableReadReadsAsElementByElement) {
  const std::string zeroOneByte = "00000000 00000000 00000009 00000000 00000001 41";
  const std::string zeroEightBytes = "00000000 00000000 00000010 00000000 00000008 4142434445464748";
  const std::string jobBody = "00060001 00000000" + zeroEightBytes;  // status as an int, not a record
  const Bytes jobItem = hexBytes("000A 0004") + bigEndian32(VxJob::kClassId) +
                        bigEndian32(static_cast<uint32_t>(hexBytes(jobBody).size())) + hexBytes(jobBody);
  const struct {
    const char* what;
    Bytes body;
    VxReadTwice (*read)(const Bytes&);
  } cases[] = {
      {"message, one byte", hexBytes("00000001 00040001 0000005c" + zeroOneByte), &readBothWays<VxMessage>},
      {"message, eight bytes", hexBytes("00000001 00040001 0000005c" + zeroEightBytes), &readBothWays<VxMessage>},
      {"job", hexBytes("00000001" + jobBody), &readBothWays<VxJob>},
      {"job list", hexBytes("00000001 00010001 00000001") + jobItem, &readBothWays<VxJobList>},
  };
  for (const auto& c : cases) {
    const VxReadTwice read = c.read(c.body);
    EXPECT_EQ(read.runs, VX_BUFFER_OK) << c.what;
    EXPECT_EQ(read.byElement, VX_BUFFER_OK) << c.what;
    EXPECT_EQ(read.runsBytes, read.byElementBytes) << c.what;
  }
  VxMessage message;
  ASSERT_EQ(readBytes(message, hexBytes("00000001 00040001 0000005c" + zeroEightBytes)), VX_BUFFER_OK);
  EXPECT_EQ(message.contentType(), 92);
  EXPECT_EQ(message.content(), nullptr);
}

TEST(VxMessage, ResetGivesANewMessage) {
  VxMessage m(VX_MSG_SUBMIT);
  m.setContent(new VxStringList);
  m.setUser("u");
  m.setDomain("d");
  m.setVexaDomain("f");
  m.setVexaRegion("r");
  m.setMacAddress(VxMacaddress("00:11:22:33:44:55"));
  m.setSenderAddress(VxAddress(0x7F000001));
  m.setVersion(350);
  m.reset();
  VxMessage fresh;
  m.toBuffer();
  fresh.toBuffer();
  EXPECT_EQ(bufferOf(m), bufferOf(fresh));
  EXPECT_EQ(m.content(), nullptr);
  EXPECT_TRUE(m.senderAddress().isUnset());
}

TEST(VxMessage, ContentElementsOfEveryKindPassThrough) {
  // An intro whose content also holds a char, a bool, a nested object and an unsigned int under
  // tags the intro does not know: the intro still finds its text, and the envelope after the
  // content is read from the right place.
  const Bytes body = hexBytes(std::string("00000001 0001 0001 00000001") + kEmptyEnvelopeHead +
                              "0004 0001 000000AA"
                              "0003 0004 000000AA 00000034"
                              "  0005 0002 41"                                             // char 'A'
                              "  0006 0006 02"                                             // bool
                              "  0008 0004 00000021 0000000C 0001 0003 00000004 61626364"  // nested
                              "  0001 0003 00000002 6F6B"                                  // values "ok"
                              "  0002 0005 DEADBEEF"                                       // unsigned int
                              "0007 0001 00000211 0008 0003 00000001 78");
  VxMessage m;
  ASSERT_EQ(readBytes(m, body), VX_BUFFER_OK);
  auto* intro = dynamic_cast<VxIntro*>(m.content());
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(str(intro->values()), "ok");
  EXPECT_EQ(m.version(), 529);
  EXPECT_EQ(str(m.vexaDomain()), "x");
}

TEST(VxMessage, ErrorReplyRoundTrip) {
  VxMessage reply(VX_MSG_REPLY_ERROR);
  reply.setContent(new VxError(VxString("no such job")));
  reply.setVersion(529);
  reply.toBuffer();
  VxMessage back;
  ASSERT_EQ(readBytes(back, bufferOf(reply)), VX_BUFFER_OK);
  auto* error = dynamic_cast<VxError*>(back.content());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(str(error->value()), "no such job");
  EXPECT_EQ(back.version(), 529);
  back.toBuffer();
  EXPECT_EQ(bufferOf(back), bufferOf(reply));
}

TEST(VxIntro, OneStringElementInBothForms) {
  VxIntro intro(VxString("5.3.0"));
  EXPECT_EQ(intro.classId(), 170);
  EXPECT_EQ(str(intro.typeName()), "intro");
  intro.toBuffer();
  const Bytes body = hexBytes("00000001 0001 0003 00000005 352E332E30");
  EXPECT_EQ(bufferOf(intro), body);
  VxIntro back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(str(back.values()), "5.3.0");

  intro.toText();
  const std::string doc = "<version>1</version>\n<object type = 'intro'>\n\t<values>5.3.0</values>\n</object>";
  EXPECT_EQ(textOf(intro), doc);
  VxIntro fromDoc;
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(str(fromDoc.values()), "5.3.0");

  VxIntro copy(fromDoc);
  fromDoc.setValues(VxString("x"));
  EXPECT_EQ(str(copy.values()), "5.3.0");
  copy.copyFrom(fromDoc);
  EXPECT_EQ(str(copy.values()), "x");
}

}  // namespace

namespace {

// Content that passes the read budget is dropped as damaged content is, and reading stops there.
TEST(VxMessage, ContentPastTheReadBudgetIsDropped) {
  constexpr int kJobs = 10000;
  Bytes list = hexBytes("0001 0001") + bigEndian32(kJobs);  // count
  const Bytes emptyJob = hexBytes("000A 0004 00000001 00000000");
  for (int i = 0; i < kJobs; ++i) list.insert(list.end(), emptyJob.begin(), emptyJob.end());
  const Bytes body = hexBytes("00000001  0001 0001 000000C8  0004 0001 00000005  0003 0004 00000005") +
                     bigEndian32(static_cast<uint32_t>(list.size())) + list + hexBytes("0007 0001 00000099");
  VxMessage reply;
  EXPECT_EQ(readBytes(reply, body), VX_BUFFER_BUDGET);
  EXPECT_EQ(reply.tag(), 200);
  EXPECT_EQ(reply.contentType(), 5);
  EXPECT_EQ(reply.content(), nullptr);
  EXPECT_EQ(reply.version(), VxMessage::kProtocolVersion);  // not read: reading stopped
}

}  // namespace

}  // namespace vx_message_test
