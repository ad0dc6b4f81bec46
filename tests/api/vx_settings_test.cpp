#include "vx_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "vx_adapters.h"
#include "vx_call_fixture.h"
#include "vx_config_defaults.h"
#include "vx_data_tree_texts.h"
#include "vx_environment_calls.h"
#include "vx_discovery.h"
#include "vx_farm_clock.h"
#include "vx_error.h"
#include "vx_exchange.h"
#include "vx_folders.h"
#include "vx_host_lookup.h"
#include "vx_host_name.h"
#include "vx_library_version.h"
#include "vx_reply.h"
#include "vx_stand_in.h"
#include "vx_string_list.h"
#include "vx_terminal.h"
#include "vx_test_text.h"

namespace vx_settings_test {

namespace {

// Returning false without touching the output means "not found", so results never hang on the
// machine's resolver.
bool resolveNothing(const char*, uint32_t&) { return false; }
int noAdapters(VxAdapter*, int) { return 0; }

// Nothing configured, no name lookups, no adapters and broadcasts kept on loopback.
class VxSettingsTest : public VxCallTest {
 protected:
  // The submit fixture passes its supervisor's address here; these tests pass null and name a host
  // through vxSetHost where they need one.
  VxSettingsTest() : VxCallTest("vx_settings", nullptr) {}
  void SetUp() override {
    VxCallTest::SetUp();
    // Each setter returns the hook it replaces, which is kept so that TearDown can put it back.
    lookup_ = setHostLookup(resolveNothing);
    adapters_ = setAdapterQuery(noAdapters);
    destination_ = setDiscoveryDestination(0x7FFFFFFFu);  // 127.255.255.255
  }
  // Undoes SetUp in reverse: this class's hooks go back first, the base's own clean-up runs last.
  void TearDown() override {
    setHostLookup(lookup_);
    setAdapterQuery(adapters_);
    setDiscoveryDestination(destination_);
    VxCallTest::TearDown();
  }

 private:
  VxHostLookup lookup_ = nullptr;
  VxAdapterQuery adapters_ = nullptr;
  uint32_t destination_ = 0;
};

// --- settings ---

TEST_F(VxSettingsTest, VersionAndSmallCalls) {
  // Starting from "old" shows that the text is replaced, not appended to; the address check shows
  // that the argument itself is returned.
  VxString version("old");
  EXPECT_EQ(&vxVersion(version), &version);
  EXPECT_EQ(str(version), "5.4-0");
  EXPECT_EQ(str(vxSetTestMode("dry")), "dry");
  EXPECT_EQ(str(vxTestMode()), "dry");
  vxSetReserved(1, 2);
  EXPECT_TRUE(vxNoOp1());
  EXPECT_TRUE(vxNoOp2());
  vxSleep(0);
}

// A positive override wins, then a positive client_timeout from vx.conf, then 600000 as the
// default. Zero and negative values count as not set: with 1234 configured, an override of 77
// gives 77 and an override of 0 gives 1234.
TEST_F(VxSettingsTest, TheTimeOutOverrideAndClientTimeout) {
  struct Case {
    const char* conf;
    int override;
    int timeout;
  };
  const Case cases[] = {
      {"", 0, 600000},
      {"", -5, 600000},
      {"", 1, 1},
      {"client_timeout = 1234\n", 0, 1234},
      {"client_timeout = 1234\n", 77, 77},
      {"client_timeout = 0\n", 0, 600000},
  };
  for (const Case& c : cases) {
    writeConf(c.conf);
    vxSetTimeout(c.override);
    EXPECT_EQ(vxTimeout(), c.timeout) << c.conf << c.override;
    VxClient client;
    // A client set up afterwards must carry the same value that vxTimeout reports, so both are
    // checked for each case.
    vxSetUpClient(client);
    EXPECT_EQ(client.timeout(), c.timeout) << c.conf << c.override;
  }
}

TEST_F(VxSettingsTest, TheHostSettingReachesTheClient) {
  VxStandIn standIn;
  ASSERT_TRUE(standIn.start("127.0.0.60"));
  writeConf("supervisor_port = " + std::to_string(standIn.port()) + "\n");
  vxSetHost("127.0.0.60");
  EXPECT_EQ(str(vxHost()), "127.0.0.60");
  VxClient client;
  vxSetUpClient(client);
  VxMessage request(VX_MSG_QUERY_TIME), reply;
  EXPECT_TRUE(client.sendToSupervisor(request, reply));
  // The count proves that the request arrived at the address given to vxSetHost, which the true
  // result alone would not.
  EXPECT_EQ(standIn.requestCount(), 1);
}

TEST_F(VxSettingsTest, LocalIdsCountFromTheReset) {
  VxJob a, b, c;
  EXPECT_TRUE(vxResetLocalIds(nullptr, nullptr));
  // The ids run 1, 2, then 3 for the null job, so the last job gets 4.
  EXPECT_TRUE(vxNextLocalId(&a));
  EXPECT_TRUE(vxNextLocalId(&b));
  EXPECT_TRUE(vxNextLocalId(nullptr));  // counts all the same
  EXPECT_TRUE(vxNextLocalId(&c));
  EXPECT_EQ(a.id(), 1);
  EXPECT_EQ(b.id(), 2);
  EXPECT_EQ(c.id(), 4);
  vxResetLocalIds(nullptr, nullptr);
}

TEST_F(VxSettingsTest, UserDomainAndHostName) {
  VxString text;
  EXPECT_EQ(str(vxCurrentUser(text)), str(localUserName()));
  EXPECT_EQ(str(vxCurrentDomain(text)), ".");
  writeConf("client_host_domain = corp\n");
  EXPECT_EQ(str(vxCurrentDomain(text)), "corp");
  const std::string host = str(computerName());
  // A machine without a name reports the loopback address instead, so the expected text depends on
  // where the test runs.
  EXPECT_EQ(str(vxLocalHostName(text)), host.empty() ? "127.0.0.1" : host);
}

// A fixed time makes the fallback exact: local time is reported relative to VX_TIME_EPOCH, so this
// reads as 1000.
int64_t fixedClock() { return VX_TIME_EPOCH + 1000; }

TEST_F(VxSettingsTest, SupervisorTimeWithAndWithoutASupervisor) {
  VxTime supervisorTime(12345);
  VxStandIn standIn({VxStandInReply::ok(supervisorTime)});
  ASSERT_TRUE(standIn.start("127.0.0.61"));
  writeConf("supervisor_port = " + std::to_string(standIn.port()) + "\n");
  const VxClockSource clock = setLocalClock(fixedClock);
  vxSetHost("127.0.0.61");
  EXPECT_EQ(vxSupervisorTime(), 12345);
  // Nothing answers: the local time, offset 0.
  vxSetHost("127.0.0.62");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The failure shows only in the output: the caller still gets a usable time, with a warning on
  // stderr and two error lines on stdout.
  EXPECT_EQ(vxSupervisorTime(), 1000);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARNING: vx_supervisor/vx_domain undefined in vx.conf or VX_SUPERVISOR/VX_DOMAIN undefined in  "
            "environment.\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: unable to establish tcp connection with 127.0.0.62 - unable to connect to host.\n"
            "ERROR: couldn't obtain time from supervisor.\n");
  setLocalClock(clock);
  // The offset to the supervisor's time is shared state like the clock source, so it is cleared
  // too, lest a later test start with a shifted time.
  resetClockOffset();
}

const char* typedKeys = nullptr;
// The cast keeps bytes above 127 positive, so that none is mistaken for the -1 that marks the end.
// The pointer stays on the terminating zero, so further reads give -1 again.
int nextTypedKey() { return *typedKeys ? static_cast<unsigned char>(*typedKeys++) : -1; }

TEST_F(VxSettingsTest, PromptHiddenReadsUpToTheLineEnd) {
  const VxKeySource keys = setKeySource(nextTypedKey);
  const struct {
    // Carriage return, line feed and the end of input each finish the text and are not part of it;
    // "abc\rrest" gives "abc". A lone carriage return gives an empty text, not null.
    const char* typed;
    const char* text;
  } cases[] = {{"abc\rrest", "abc"}, {"x y\n", "x y"}, {"\r", ""}, {"no end", "no end"}};
  for (const auto& c : cases) {
    typedKeys = c.typed;
    testing::internal::CaptureStdout();
    // The caller owns the returned text and releases it with free, not delete.
    std::unique_ptr<char, decltype(&std::free)> text(vxPromptHidden("Password:"), &std::free);
    // Only the prompt and a line feed may appear; a typed key showing up here would mean that the
    // input is echoed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Password:\n");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text.get(), c.text);
  }
  setKeySource(keys);
}

TEST_F(VxSettingsTest, InstallDirectoryFromAPath) {
  VxFolderSet windows{"C:\\Windows", 6,    "C:\\ProgramData",   "C:\\Users\\a\\AppData\\Local",
                      "C:\\Temp\\",  '\\', "C:\\Program Files", "C:\\Program Files (x86)"};
  installFolderSet(windows);
  // The number says how many trailing parts to drop: 2 removes "tool.exe" and "bin", 1 only the
  // file name. The separator before the dropped parts stays.
  vxSetInstallDirFromPath("E:\\Program Files\\farm\\bin\\tool.exe", 2);
  EXPECT_EQ(str(installDirectory()), "E:\\Program Files\\farm\\");
  restoreFolderSet();
  // A directory already set competes by priority with the next one, so it is cleared before each
  // new case.
  resetInstallDirectory();
  vxSetInstallDirFromPath("/opt/farm/bin/tool", 2);
  EXPECT_EQ(str(installDirectory()), "/opt/farm/");
  // The path's own separator ends the directory, whatever the machine's is.
  const struct {
    const char* path;
    int n;
    const char* directory;
  } cases[] = {
      {"E:\\Program Files\\farm\\bin\\tool.exe", 2, "E:\\Program Files\\farm\\"},
      {"C:/farm/bin/tool.exe", 1, "C:/farm/bin/"},
      {"tool", 1, "/"},
  };
  for (const auto& c : cases) {
    resetInstallDirectory();
    vxSetInstallDirFromPath(c.path, c.n);
    EXPECT_EQ(str(installDirectory()), c.directory) << c.path;
  }
  resetInstallDirectory();
  vxSetInstallDirFromPath("/opt/farm/bin/tool", 2);
  setInstallDirectory("/lower", 3);  // priority 4 stays
  EXPECT_EQ(str(installDirectory()), "/opt/farm/");
}

// --- data-tree texts ---

TEST_F(VxSettingsTest, DataTreeTexts) {
  // Unnamed elements are shown under their index, and each nested level is indented by three more
  // spaces.
  EXPECT_EQ(str(vxConvertDataToIndented("(=(a=1)(b=(=x)(=y)))")), "\na: 1\nb: \n   0: x\n   1: y\n");
  EXPECT_EQ(str(vxConvertDataToIndented("(r=(a=(=(k=v))))")), "\na: \n   0: \n      k: v\n");
  // A lone value gets no leading line feed, unlike a tree with named elements.
  EXPECT_EQ(str(vxConvertDataToIndented("(=v)")), "v\n");
  EXPECT_EQ(str(vxConvertDataToIndented("")), "\n");
  EXPECT_EQ(str(vxDumpDataTree(nullptr, 3)), "\n");
  EXPECT_EQ(str(vxConvertDataToXml("")), "");
  EXPECT_EQ(str(vxConvertDataToXml("(=(a=1)(b=2))")),
            "<hash>\n\t<scalar name = \"a\">1</scalar>\n\t<scalar name = \"b\">2</scalar>\n</hash>\n");
}

// --- the common reply checks ---

// A reply of the tag whose content is the record (the reply owns it).
std::unique_ptr<VxMessage> replyOf(int tag, VxPack* content) {
  auto reply = std::make_unique<VxMessage>(tag);
  // Without content the message stays blank, which the tests use for replies that carry only a
  // tag.
  if (content) reply->setContent(content);
  return reply;
}

TEST_F(VxSettingsTest, ErrorAndRefusedRepliesSetTheLastError) {
  // A reference, not a copy, so each check below sees what the latest call stored.
  VxErr& last = vxLastError();
  auto text = [&] { return str(last.message()); };

  // The reply is a temporary that is gone when this statement ends, so the text read below must be
  // the last error's own.
  EXPECT_FALSE(vxCheckReply(*replyOf(VX_MSG_REPLY_ERROR, new VxError("disk full")), VX_CHECK_ERROR, 0, "list"));
  EXPECT_EQ(last.number(), VX_ERROR_PEER);
  EXPECT_EQ(text(), "disk full");

  EXPECT_FALSE(vxCheckReply(*replyOf(VX_MSG_REPLY_ERROR, nullptr), VX_CHECK_ERROR, 0, "list"));
  EXPECT_EQ(last.number(), VX_ERROR_UNSPECIFIED);
  EXPECT_EQ(text(), "unspecifed error");

  // An error record of this class hands over its own number, here 12, instead of VX_ERROR_PEER.
  auto peer = new VxErr(12);
  EXPECT_FALSE(vxCheckReply(*replyOf(VX_MSG_REPLY_ERROR, peer), VX_CHECK_ERROR, 0, "list"));
  EXPECT_EQ(last.number(), 12);

  // A content that is no error record is not read as one.
  auto words = new VxStringList;
  words->appendOrDelete(new VxString("x"));
  EXPECT_FALSE(vxCheckReply(*replyOf(VX_MSG_REPLY_ERROR, words), VX_CHECK_ERROR, 0, "list"));
  EXPECT_EQ(last.number(), VX_ERROR_UNSPECIFIED);

  // A refusal sets VX_ERROR_ACCESS_DENIED only where the call says so.
  last.setNumber(7);
  EXPECT_FALSE(vxCheckReply(*replyOf(VX_MSG_REPLY_REFUSED, nullptr), VX_CHECK_REFUSED, 0, "list"));
  EXPECT_EQ(last.number(), 7);
  EXPECT_FALSE(vxCheckReply(*replyOf(VX_MSG_REPLY_REFUSED, nullptr), VX_CHECK_ACCESS_DENIED, 0, "list"));
  EXPECT_EQ(last.number(), VX_ERROR_ACCESS_DENIED);
  EXPECT_EQ(text(), "access denied");

  // A call that does not test the tags lets them through; a later success keeps the last error.
  EXPECT_TRUE(vxCheckReply(*replyOf(VX_MSG_REPLY_REFUSED, nullptr), VX_CHECK_ERROR, 0, "list"));
  EXPECT_TRUE(vxCheckReply(*replyOf(VX_MSG_REPLY_ERROR, nullptr), VX_CHECK_REFUSED, 0, "list"));
  EXPECT_EQ(last.number(), VX_ERROR_ACCESS_DENIED);
  // Cleared because the last error is shared with the tests that follow.
  last = VxErr();
}

TEST_F(VxSettingsTest, BlankAndWrongClassReplies) {
  struct Case {
    // The owned reply makes a case movable but not copyable, hence the loop below takes each by
    // reference.
    std::unique_ptr<VxMessage> reply;
    int expected;
    const char* word;
    bool passes;
    const char* stderrText;
  };
  auto hosts = [] {
    auto list = new VxHostNameList;
    list->appendOrDelete(new VxHostName(VxString("h")));
    return list;
  };
  Case cases[] = {
      {replyOf(VX_MSG_REPLY_OK, hosts()), VxHostNameList::kClassId, "list", true, ""},
      {replyOf(VX_MSG_REPLY_OK, nullptr), VxHostNameList::kClassId, "list", false, "ERROR: data returned blank\n"},
      {replyOf(VX_MSG_REPLY_OK, new VxStringList), VxHostNameList::kClassId, "result", false,
       "ERROR: result object returned invalid. - 55\n"},
      // A redirect's host name is never taken for the list the call expects.
      {replyOf(VX_MSG_REPLY_REDIRECT, new VxHostName(VxString("h"))), VxHostNameList::kClassId, "config", false,
       "ERROR: config object returned invalid. - 63\n"},
  };
  for (Case& c : cases) {
    testing::internal::CaptureStderr();
    // With VX_CHECK_CONTENT the expected class and the word count: the word opens the message
    // about a wrong class, followed by the class number found, such as 55 for a string list. A
    // blank reply is reported without the word.
    EXPECT_EQ(vxCheckReply(*c.reply, VX_CHECK_ERROR | VX_CHECK_CONTENT, c.expected, c.word), c.passes);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrText);
  }
}

}  // namespace

}  // namespace vx_settings_test
