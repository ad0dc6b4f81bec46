// The mediator on a udp port the system picks, fed by a scripted supervisor on loopback.
#include "vx_mediator.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "vx_adapters.h"
#include "vx_connection.h"
#include "vx_folders.h"
#include "vx_scoped_env.h"
#include "vx_string_list.h"
#include "vx_temp_folders.h"

namespace vx_mediator_test {

namespace {

constexpr uint32_t kLoopback43 = 0x7F00002B;  // 127.0.0.43
constexpr int kShortWait = 200;

int noAdapters(VxAdapter*, int) { return 0; }

std::string packedMessage(VxMessage& message) {
  message.toBuffer();
  return std::string(message.buffer(), message.bufferLength());
}

std::string textNotice(const std::string& text) {
  VxStringList list;
  if (!text.empty()) list.appendOrDelete(new VxString(text.data(), static_cast<int>(text.size())));
  VxMessage message(VX_MSG_NOTIFY_TEXT);
  message.setContent(&list);
  const std::string bytes = packedMessage(message);
  message.clearContent();
  return bytes;
}

std::string postNotice(const char* triggers, int id) {
  VxPost post;
  post.setTriggers(triggers);
  post.setId(id);
  post.setPort(4711);
  VxMessage message(VX_MSG_NOTIFY_POST);
  message.setContent(&post);
  const std::string bytes = packedMessage(message);
  message.clearContent();
  return bytes;
}

// A hash of the properties named a, b and c, b removed again so that its slot holds a mark.
// With `forged`, content_type (tag 4, an int) says 55, a string list.
std::string propertiesNotice(const char* value, bool forged = false) {
  VxPropertyHash hash;
  for (const char* name : {"a", "b", "c"})
    hash.insert(new VxProperty(0, name, (std::string(value) + name).c_str()), name);
  delete hash.take("b");
  VxMessage message(VX_MSG_NOTIFY_PROPERTIES);
  message.setContent(&hash);
  std::string bytes = packedMessage(message);
  message.clearContent();
  if (forged) {
    const size_t at = bytes.find(std::string("\x00\x04\x00\x01\x00\x00\x00\x5c", 8));
    if (at != std::string::npos) bytes[at + 7] = '\x37';
  }
  return bytes;
}

class VxMediatorTest : public testing::Test {
 protected:
  void SetUp() override {
    // The serve loop reads the client configuration: from an empty folder of the test's own.
    restoreFolderSet();
    ASSERT_TRUE(folders_.make("vx_mediator"));
    adapters_ = setAdapterQuery(noAdapters);
    mediator_.setSelectTimeout(kShortWait);
    ASSERT_TRUE(mediator_.openPort(kLoopback43, 0, VX_TRANSPORT_UDP));
    ASSERT_NE(mediator_.port(0), 0);
  }
  void TearDown() override {
    setAdapterQuery(adapters_);
    folders_.remove();
  }

  void notify(const std::string& bytes) {
    VxConnection supervisor("127.0.0.43", mediator_.port(0), VX_TRANSPORT_UDP);
    ASSERT_EQ(supervisor.send(bytes.data(), static_cast<int>(bytes.size())), VxSendResult::kDone);
    ASSERT_EQ(supervisor.byteTotal(), static_cast<int64_t>(bytes.size()));
  }

  VxTempFolders folders_;
  VxMediator mediator_;
  VxAdapterQuery adapters_ = nullptr;
};

TEST_F(VxMediatorTest, NewMediator) {
  EXPECT_EQ(mediator_.classId(), 200000);
  EXPECT_STREQ(mediator_.typeName(), "mediator");
  EXPECT_EQ(mediator_.post().pid(), -1);
  EXPECT_EQ(mediator_.post().port(), -1);
  EXPECT_EQ(mediator_.text().length(), 0);
}

TEST_F(VxMediatorTest, StoresPostAndTexts) {
  notify(textNotice("a"));
  notify(textNotice(""));  // an empty list adds nothing
  notify(textNotice("b"));
  EXPECT_EQ(mediator_.serve(3), 3);
  EXPECT_STREQ(mediator_.text().value(), "ab");
  EXPECT_EQ(mediator_.post().triggers().length(), 0);

  // Served until the awaited notification is stored, as the event wait does.
  notify(postNotice("job_done", 17));
  for (int round = 0; round < 5 && mediator_.post().triggers().length() == 0; ++round) mediator_.serve(300);
  EXPECT_STREQ(mediator_.post().triggers().value(), "job_done");
  EXPECT_EQ(mediator_.post().id(), 17);
  EXPECT_EQ(mediator_.post().port(), 4711);
}

TEST_F(VxMediatorTest, IgnoresContentOfAnotherClass) {
  std::string bytes = postNotice("forged", 1);
  // content_type (tag 4, an int) says 55, a string list, while the content is a post.
  const std::string announced("\x00\x04\x00\x01\x00\x00\x00\x85", 8);
  const size_t at = bytes.find(announced);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 7] = '\x37';
  notify(bytes);
  notify(textNotice("x"));
  std::string wrongClass = postNotice("wrong", 2);
  wrongClass.replace(wrongClass.find("\x00\x01\x00\x01\x00\x00\x04\x4d", 0, 8), 8,
                     std::string("\x00\x01\x00\x01\x00\x00\x04\x50", 8));  // tag 1101 -> 1104
  notify(wrongClass);
  mediator_.serve(10);
  EXPECT_EQ(mediator_.post().triggers().length(), 0);
  EXPECT_EQ(mediator_.post().id(), -1);
  EXPECT_STREQ(mediator_.text().value(), "x");
}

TEST_F(VxMediatorTest, KeepsAnIndependentCopyOfEachPropertyHash) {
  notify(propertiesNotice("old_"));
  notify(propertiesNotice("new_"));
  notify(propertiesNotice("forged_", true));  // announced as another class
  EXPECT_EQ(mediator_.serve(3), 3);
  // The message and its hash are gone; what the mediator holds is its own.
  const VxPropertyHash& kept = mediator_.properties();
  EXPECT_EQ(kept.count(), 2);
  for (const char* name : {"a", "c"}) {
    const VxProperty* property = kept.find(name);
    ASSERT_NE(property, nullptr) << name;
    EXPECT_STREQ(property->name().value(), name);
    EXPECT_EQ(std::string(property->value().value()), std::string("new_") + name) << name;
  }
  EXPECT_EQ(kept.find("b"), nullptr);
  EXPECT_EQ(mediator_.post().triggers().length(), 0);  // properties do not end a wait
}

TEST_F(VxMediatorTest, TextStopsAtItsLimit) {
  const std::string chunk(40000, 't');
  notify(textNotice(chunk));
  notify(textNotice(chunk));
  notify(textNotice("more"));
  EXPECT_EQ(mediator_.serve(3), 3);
  EXPECT_EQ(mediator_.text().length(), VxMediator::kMaxText);
}

}  // namespace

}  // namespace vx_mediator_test
