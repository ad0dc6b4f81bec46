/*
 * Moves items between owning lists and takes list or record content out of reply messages,
 * checking both ends of each transfer. List items change hands as pointers, so the receiver gains
 * the same objects in order while the giver stays usable and empty, also when it is still the
 * content of a reply. Where the class in the reply doesn't match the target, nothing may change;
 * one test forces a mismatch between the announced type and the carried object. A small helper
 * turns host lists into strings, so order and count are compared in one step.
 */
#include "vx_list_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vx_bytes.h"
#include "vx_host_name.h"
#include "vx_int_hash.h"
#include "vx_reply.h"
#include "vx_string_list.h"
#include "vx_test_text.h"
#include "vx_time.h"

namespace vx_list_ops_test {

namespace {

std::vector<std::string> hostsOf(const VxHostNameList& list) {
  std::vector<std::string> hosts;
  for (int i = 0; i < list.count(); ++i) hosts.push_back(str(list.get(i)->host()));
  return hosts;
}

// The caller owns the returned list: the tests wrap it in a unique_ptr or hand it to a message
// through setContent.
VxHostNameList* hostList(std::initializer_list<const char*> hosts) {
  auto* list = new VxHostNameList;
  for (const char* h : hosts) list->appendOrDelete(new VxHostName(VxString(h)));
  return list;
}

TEST(VxListOps, MovingAppendsInOrderAndLeavesTheSourceEmpty) {
  std::unique_ptr<VxHostNameList> from(hostList({"a", "b", "c"}));
  std::unique_ptr<VxHostNameList> to(hostList({"kept"}));
  const VxHostName* b = from->get(1);
  EXPECT_EQ(moveListItems(*from, *to), 3);
  EXPECT_EQ(hostsOf(*to), (std::vector<std::string>{"kept", "a", "b", "c"}));
  EXPECT_EQ(to->get(2), b);  // the item itself, not a copy
  EXPECT_EQ(from->count(), 0);
  EXPECT_EQ(from->takeFirst(), nullptr);
  EXPECT_EQ(moveListItems(*from, *to), 0);
  from.reset();  // deletes none of the moved items (ASan would see them freed twice)
  EXPECT_EQ(str(to->get(3)->host()), "c");
}

TEST(VxListOps, TakingAReplyListOrRecord) {
  VxMessage reply(VX_MSG_REPLY_OK);
  reply.setContent(hostList({"a", "b"}));
  VxHostNameList out;
  out.appendOrDelete(new VxHostName(VxString("kept")));
  EXPECT_TRUE(takeReplyList(reply, out));
  EXPECT_EQ(hostsOf(out), (std::vector<std::string>{"kept", "a", "b"}));
  ASSERT_NE(reply.content(), nullptr);
  // The reply keeps its list object; only the items moved out of it.
  EXPECT_EQ(static_cast<VxHostNameList*>(reply.content())->count(), 0);

  // Another class than the call expects: nothing taken.
  VxStringList strings;
  EXPECT_FALSE(takeReplyList(reply, strings));
  VxMessage empty(VX_MSG_REPLY_OK);
  EXPECT_FALSE(takeReplyList(empty, out));
  EXPECT_EQ(out.count(), 3);

  VxMessage timeReply(VX_MSG_REPLY_OK);
  timeReply.setContent(new VxTime(77));
  VxTime time(5);
  EXPECT_TRUE(takeReplyRecord(timeReply, time));
  EXPECT_EQ(time.seconds(), 77);
  VxHostName name(VxString("same"));
  EXPECT_FALSE(takeReplyRecord(timeReply, name));
  EXPECT_EQ(str(name.host()), "same");
}

TEST(VxListOps, AContentThatIsNotWhatTheReplyAnnouncedIsNotTaken) {
  // A reply announcing a host name list (64) that carries a string list: the content_type element
  // of the packed message is changed from 55 to 64.
  VxMessage sent(VX_MSG_REPLY_OK);
  auto* words = new VxStringList;
  words->appendOrDelete(new VxString("a"));
  sent.setContent(words);
  sent.toBuffer();
  Bytes body = bufferOf(sent);
  // The last four bytes hold the content type as a big-endian number, 0x37 = 55. Its low byte is
  // at index 7 of the match, so writing 0x40 there announces 64.
  const Bytes type55 = hexBytes("0004 0001 00000037");
  auto at = std::search(body.begin(), body.end(), type55.begin(), type55.end());
  ASSERT_NE(at, body.end());
  at[7] = 0x40;
  VxMessage reply;
  ASSERT_EQ(readBytes(reply, body), VX_BUFFER_OK);
  ASSERT_NE(reply.content(), nullptr);
  EXPECT_EQ(reply.contentType(), 64);
  // Neither number gets the content: 64 is announced but the object is a string list, and 55 is
  // the object's class but not the announced type.
  EXPECT_EQ(reply.contentOf(64), nullptr);
  EXPECT_EQ(reply.contentOf(55), nullptr);
  VxHostNameList out;
  EXPECT_FALSE(takeReplyList(reply, out));
  VxStringList strings;
  EXPECT_FALSE(takeReplyList(reply, strings));
  EXPECT_EQ(strings.count(), 0);
}

TEST(VxListOps, TakeFirstGetReleaseAndTheIntegerHash) {
  VxHostNameList list;
  EXPECT_EQ(list.takeFirst(), nullptr);  // no array yet
  list.appendOrDelete(new VxHostName(VxString("a")));
  std::unique_ptr<VxHostName> a(list.takeFirst());
  EXPECT_EQ(str(a->host()), "a");
  EXPECT_EQ(list.takeFirst(), nullptr);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.get(0), nullptr);
  EXPECT_EQ(list.get(-1), nullptr);

  // After release the list deletes none of what it held.
  auto borrowed = std::make_unique<VxHostName>(VxString("b"));
  {
    // The inner scope destroys the list before borrowed is read again, so an item deleted by the
    // list would show up there.
    VxHostNameList view;
    ASSERT_TRUE(view.append(borrowed.get()));
    view.release();
    EXPECT_EQ(view.count(), 0);
  }
  EXPECT_EQ(str(borrowed->host()), "b");

  VxIntHash counters;
  // A missing key reads as 0, so find can't tell it from a key stored with 0.
  EXPECT_EQ(counters.find("w1"), 0);
  counters.insert(3, "w1");
  EXPECT_EQ(counters.find("w1"), 3);
  EXPECT_EQ(counters.find("w2"), 0);
}

}  // namespace

}  // namespace vx_list_ops_test
