/*
 * Covers posts, the records that name a listener by address and port, from their defaults to the
 * callback made from them. Posts are compared through a one-line summary of their five fields,
 * which both the round trips and the copy checks use. The last test turns posts into callbacks and
 * checks which fields carry over and which keep a new callback's values.
 */
#include "vx_post.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"
#include "vx_test_text.h"

namespace vx_post_test {

namespace {

// The five fields as one line, for comparing posts.
std::string fieldsOf(const VxPost& p) {
  // The triggers are bracketed so that an empty string stays visible, as in the new post's -1 -1
  // -1 [] 0.0.0.0.
  return std::to_string(p.pid()) + " " + std::to_string(p.id()) + " " + std::to_string(p.port()) + " [" +
         str(p.triggers()) + "] " + str(p.address().text());
}

VxPost populated() {
  VxPost post;
  post.setPid(1234);
  post.setId(7);
  post.setPort(50010);
  post.setTriggers(VxString("job.done"));
  post.setAddress(VxAddress(VxString("10.0.0.5")));
  return post;
}

TEST(VxPost, NewPostAndCopies) {
  const VxPost fresh;
  EXPECT_EQ(fresh.classId(), 133);
  EXPECT_EQ(str(fresh.typeName()), "post");
  EXPECT_EQ(fieldsOf(fresh), "-1 -1 -1 [] 0.0.0.0");
  EXPECT_TRUE(fresh.address().isUnset());

  const VxPost source = populated();
  VxPost copy;
  copy = source;
  EXPECT_EQ(fieldsOf(copy), "1234 7 50010 [job.done] 10.0.0.5");
  EXPECT_EQ(fieldsOf(VxPost(source)), fieldsOf(source));

  VxPost bytes;
  // The length argument limits what is taken: 6 characters of the longer string give a.done,
  // without the rest.
  bytes.setTriggers("a.done extra", 6);
  EXPECT_EQ(str(bytes.triggers()), "a.done");
  // A null pointer is accepted even with a length of 3, and it clears the a.done set before
  // instead of leaving it.
  bytes.setTriggers(nullptr, 3);
  EXPECT_EQ(str(bytes.triggers()), "");

  const VxPostList list;
  EXPECT_EQ(list.classId(), 134);
  EXPECT_EQ(str(list.typeName()), "post_list");
}

TEST(VxPostPack, NewPostBody) {
  VxPost fresh;
  fresh.toBuffer();
  // The write order is pid, id, port, triggers, address, which gives the tags 2, 1, 4, 5, 3. A new
  // post writes -1 for its three numbers, while the unset address is packed as 0.
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 02 00 01 FF FF FF FF"              // pid -1
                                      "  00 01 00 01 FF FF FF FF"              // id -1
                                      "  00 04 00 01 FF FF FF FF"              // port -1
                                      "  00 05 00 03 00 00 00 00"              // triggers, empty
                                      "  00 03 00 04 00 00 00 0D 00 00 00 08"  // address (13), 8 bytes
                                      "    00 01 00 01 00 00 00 00"));         //   value 0
}

TEST(VxPostPack, PopulatedPostInBothForms) {
  VxPost post = populated();
  post.toBuffer();
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 02 00 01 00 00 04 D2"                          // pid 1234
      "  00 01 00 01 00 00 00 07"                          // id 7
      "  00 04 00 01 00 00 C3 5A"                          // port 50010
      "  00 05 00 03 00 00 00 08 6A 6F 62 2E 64 6F 6E 65"  // triggers job.done
      "  00 03 00 04 00 00 00 0D 00 00 00 08"              // address (13), 8 bytes
      "    00 01 00 01 0A 00 00 05");                      //   value 10.0.0.5
  EXPECT_EQ(bufferOf(post), body);
  VxPost back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(fieldsOf(back), fieldsOf(post));

  post.toText();
  // The text form writes the address as one decimal number, not in dotted form: 10 * 16777216 + 5
  // = 167772165.
  const std::string doc =
      "<version>1</version>\n<object type = 'post'>\n"
      "\t<pid>1234</pid>\n"
      "\t<id>7</id>\n"
      "\t<port>50010</port>\n"
      "\t<triggers>job.done</triggers>\n"
      "\t<address>\n\t\t<object type = 'address'>\n\t\t\t<value>167772165</value>\n\t\t</object>\n"
      "\t</address>\n"
      "</object>";
  EXPECT_EQ(textOf(post), doc);
  VxPost fromDoc;
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(fieldsOf(fromDoc), fieldsOf(post));
}

TEST(VxPostList, RoundTripsItsPostsInOrder) {
  VxPostList list;
  list.appendOrDelete(new VxPost(populated()));
  // A default post follows the filled one, so the order is checked and values from the first item
  // cannot leak into the second unnoticed.
  list.appendOrDelete(new VxPost);
  list.toBuffer();
  VxPostList back;
  ASSERT_EQ(back.fromBuffer(list.buffer(), list.bufferLength()), VX_BUFFER_OK);
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(fieldsOf(*back.get(0)), "1234 7 50010 [job.done] 10.0.0.5");
  EXPECT_EQ(fieldsOf(*back.get(1)), "-1 -1 -1 [] 0.0.0.0");
}

TEST(VxPostCallback, NotifiesTheListenersAddressAndPort) {
  struct Case {
    const char* label;
    const char* address;  // null: unset
    int port;
    const char* code;
  };
  const Case cases[] = {
      {"set", "10.0.0.5", 80, "10.0.0.5:80"},
      {"unset", nullptr, 50010, "0.0.0.0:50010"},
      {"no port", "127.0.0.1", -1, "127.0.0.1:-1"},
  };
  for (const Case& c : cases) {
    VxPost post;
    post.setPid(42);
    post.setTriggers(VxString("42.done"));
    if (c.address) post.setAddress(VxAddress(VxString(c.address)));
    post.setPort(c.port);
    const VxCallback callback = post.toCallback();
    EXPECT_EQ(str(callback.code()), c.code) << c.label;
    // The language marks the callback as a post, and its code is then the listener's address and
    // port. The pid and triggers are carried over from the post unchanged.
    EXPECT_EQ(callback.language(), VX_LANGUAGE_POST) << c.label;
    EXPECT_EQ(callback.pid(), 42) << c.label;
    EXPECT_EQ(str(callback.triggers()), "42.done") << c.label;
    // Everything else is a new callback's.
    EXPECT_EQ(callback.id(), -1) << c.label;
    EXPECT_EQ(callback.count(), 0) << c.label;
    EXPECT_EQ(callback.max(), -1) << c.label;
    EXPECT_EQ(str(callback.user()), "") << c.label;
    EXPECT_EQ(str(callback.ready()), "0") << c.label;
    EXPECT_EQ(callback.lastUpdate().seconds(), 0) << c.label;
  }
}

}  // namespace

}  // namespace vx_post_test
