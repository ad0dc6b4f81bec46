// The supervisor stand-in against real sockets on 127.0.0.x: a VxConnection (or a bare socket)
// talks to it, and the bytes that cross the wire are compared with bytes worked out by hand, so a
// framing or body fault cannot hide by being the same on both sides.
#include "vx_stand_in.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "vx_adapters.h"
#include "vx_bytes.h"
#include "vx_connection.h"
#include "vx_error.h"
#include "vx_host_name.h"
#include "vx_job_id.h"
#include "vx_job.h"
#include "vx_socket.h"
#include "vx_string_list.h"
#include "vx_test_text.h"

namespace vx_stand_in_test {

namespace {

constexpr int kPatience = 10000;  // ms any single wait may take before the test gives up

// The address is in host byte order, so loopback(2) is 0x7F000002, or 127.0.0.2. Keep `last`
// within 0 to 255, or it spills into the other octets.
uint32_t loopback(int last) { return 0x7F000000u | static_cast<uint32_t>(last); }

// Copies the half-open range [from, to) without a bounds check. Callers first assert that the
// frame is longer than its 9 header bytes.
Bytes slice(const Bytes& b, size_t from, size_t to) { return Bytes(b.begin() + from, b.begin() + to); }

// What zlib itself reads from a stream (at most `capacity` bytes expected).
Bytes zlibReads(const Bytes& stream, size_t capacity) {
  // The spare byte exposes a stream that holds too much. With a capacity of 111, a stream of 112
  // bytes comes back as 112 and fails the comparison, and a longer one makes uncompress fail.
  Bytes out(capacity + 1);
  uLongf n = static_cast<uLongf>(out.size());
  // `n` goes in as the room available and comes out as the bytes written. On failure the two-byte
  // marker is returned, which cannot equal an expected body, since those have 80 bytes or more.
  if (uncompress(out.data(), &n, stream.data(), static_cast<uLong>(stream.size())) != Z_OK) return hexBytes("DEAD");
  out.resize(n);
  return out;
}

// The envelope of every message body below, in writing order, with its varying parts given.
Bytes body(const char* tag, const char* user, const char* contentType, const char* content) {
  // The fixed parts and the three mandatory four-byte values come to 80 bytes; text and content
  // add to that. For kQueryBody, "ann" adds 3 and the job reference 28, giving 111. The field
  // numbers do not run in ascending order (1, 2, 5, 6, 4, 3, 7, 8, 9), and since whole bodies are
  // compared, this order must stay.
  return hexBytes("00000001") + hexBytes("0001 0001") + hexBytes(tag) + hexBytes("0002 0003") + hexBytes(user) +
         hexBytes("0005 0003 00000000") + hexBytes("0006 0004 0000009B 00000008 0001 0003 00000000") +
         hexBytes("0004 0001") + hexBytes(contentType) + hexBytes(content) + hexBytes("0007 0001 00000212") +
         hexBytes("0008 0003 00000000") + hexBytes("0009 0003 00000000");
}

// Request 100 from "ann" with the job reference 12.3: 111 bytes.
const Bytes kQueryBody = body("00000064", "00000003 616E6E", "00000013",
                              "0003 0004 00000013 00000010 0001 0001 0000000C 0002 0001 00000003");
// Reply tag 5, nothing else: 80 bytes.
const Bytes kBusyBody = body("00000005", "00000000", "00000000", "");
// Reply tag 7 naming 127.0.0.3 at port 50001 (id -1): 125 bytes.
const Bytes kRedirectBody = body("00000007", "00000000", "0000003F",
                                 "0003 0004 0000003F 00000021"
                                 "0001 0003 00000009 3132372E302E302E33 0002 0001 0000C351 0003 0001 FFFFFFFF");
// Request 400, nothing else: 80 bytes.
const Bytes kIntroBody = body("00000190", "00000000", "00000000", "");
// Request 401, nothing else: 80 bytes.
const Bytes kDiscoverBody = body("00000191", "00000000", "00000000", "");

// "abc" as one stored zlib block, and its frame: written out by hand, no zlib involved.
const Bytes kAbcFrame = hexBytes("02 0000000E 00000003  78 01 01 03 00 FC FF 61 62 63 02 4D 01 27");

// Gives the bare body without a frame, for tests that drive a VxConnection themselves. The message
// has to be packed before its buffer is copied.
Bytes packed(VxMessage& message) {
  message.toBuffer();
  return bufferOf(message);
}

// One request and one reply over a fresh tcp connection.
struct Exchange {
  Exchange(const VxStandIn& standIn, VxMessage& request, int timeout = kPatience)
      : connection("127.0.0.2", standIn.port(), VX_TRANSPORT_TCP) {
    connection.setTimeout(timeout);
    request.toBuffer();
    sent = connection.send(request.buffer(), request.bufferLength());
    // After a failed send nothing is received: `reply` stays null and `length` 0, so read()
    // returns false.
    if (sent == VxSendResult::kDone) reply = connection.receive(length);
  }
  // The reply read as a message; false when none came or it does not read.
  bool read(VxMessage& message) const {
    return reply != nullptr && message.fromBuffer(reply.get(), length) == VX_BUFFER_OK;
  }
  int error() const { return connection.lastError().number(); }

  VxConnection connection;
  VxSendResult sent = VxSendResult::kFailed;
  VxWipedBytes reply;
  int length = 0;
};

// --- a bare socket, for bytes the library does not touch ---

bool sendAll(int s, const Bytes& bytes) {
  // The socket may take only part of the bytes at a time, so the loop continues from `sent`. The
  // patience applies to each wait, not to the whole transfer.
  size_t sent = 0;
  while (sent < bytes.size()) {
    if (socketWaitTimedOut(s, kPatience, VX_WAIT_WRITABLE)) return false;
    const long r = socketSend(s, bytes.data() + sent, static_cast<long>(bytes.size() - sent));
    // Checked before the failure test below, so that a socket which turns out not to be ready
    // leads back to the wait instead of ending the transfer.
    if (r == VX_SOCKET_WOULD_BLOCK) continue;
    if (r <= 0) return false;
    sent += static_cast<size_t>(r);
  }
  return true;
}

// Everything until the peer closes.
Bytes receiveAll(int s) {
  Bytes bytes;
  unsigned char chunk[4096];
  for (;;) {
    // A time-out also returns what has arrived so far, so the caller can't tell it from a close
    // and has to check the size and bytes itself.
    if (socketWaitTimedOut(s, kPatience, VX_WAIT_READABLE)) return bytes;
    const long r = socketReceive(s, chunk, sizeof chunk);
    if (r == VX_SOCKET_WOULD_BLOCK) continue;
    if (r <= 0) return bytes;
    bytes.insert(bytes.end(), chunk, chunk + r);
  }
}

// --- seams for datagrams ---

int oneLoopbackAdapter(VxAdapter* adapters, int capacity) {
  if (capacity < 1) return 0;
  adapters[0] = VxAdapter{"lo4", 1, VX_ADAPTER_ETHERNET, loopback(4), {0, 0x11, 0x22, 0x33, 0x44, 0x55}};
  return 1;
}

// Swaps in the test's broadcast address and adapter list for one scope. The destructor puts the
// old ones back even when an ASSERT leaves the test early.
struct DatagramSeams {
  DatagramSeams() : broadcast(setBroadcastAddress(0x7FFFFFFFu)), adapters(setAdapterQuery(oneLoopbackAdapter)) {}
  ~DatagramSeams() {
    setBroadcastAddress(broadcast);
    setAdapterQuery(adapters);
  }
  uint32_t broadcast;
  VxAdapterQuery adapters;
};

// --- tests ---

TEST(StandIn, RecordsTheRequestFrameAsWorkedOutByHand) {
  ASSERT_EQ(kQueryBody.size(), 111u);
  VxStandIn standIn;
  ASSERT_TRUE(standIn.start("127.0.0.2"));
  ASSERT_GT(standIn.port(), 0);
  VxJobId job(12, 3);
  VxMessage request(VX_MSG_QUERY_JOBS);
  request.setUser("ann");
  request.setContent(&job);
  Exchange exchange(standIn, request);
  // The job lives on the stack, so it is only detached, not deleted. This comes after the
  // exchange, which packs the content, and before the first ASSERT that could leave the test with
  // the job still attached.
  request.clearContent();
  ASSERT_EQ(exchange.sent, VxSendResult::kDone);
  VxMessage reply;
  ASSERT_TRUE(exchange.read(reply)) << exchange.error();
  EXPECT_EQ(reply.tag(), VX_MSG_REPLY_OK);

  ASSERT_EQ(standIn.requestCount(), 1);
  const VxStandInRequest& got = standIn.request(0);
  EXPECT_EQ(got.transport, VX_TRANSPORT_TCP);
  EXPECT_EQ(got.peerAddress, loopback(1));  // the client's side of a connection to 127.0.0.2
  // Guards the subtraction and the slices below: with fewer than 9 bytes the unsigned size would
  // wrap around.
  ASSERT_GT(got.frame.size(), 9u);
  const uint32_t z = static_cast<uint32_t>(got.frame.size() - 9);
  // The header is the byte 02, the compressed length Z and the plain length R, both big-endian. R
  // is known, 0x6F = 111, but Z depends on how zlib compresses, so it is taken from the size of
  // the frame.
  EXPECT_EQ(slice(got.frame, 0, 9), hexBytes("02") + bigEndian32(z) + hexBytes("0000006F"));
  EXPECT_EQ(zlibReads(slice(got.frame, 9, got.frame.size()), 111), kQueryBody);
  EXPECT_EQ(got.body, kQueryBody);
  EXPECT_TRUE(got.complete);
  ASSERT_EQ(got.readResult, VX_BUFFER_OK);
  EXPECT_EQ(got.message.tag(), VX_MSG_QUERY_JOBS);
  EXPECT_EQ(str(got.message.user()), "ann");
  EXPECT_EQ(got.message.contentType(), VxJobId::kClassId);
  const auto* content = dynamic_cast<const VxJobId*>(got.message.content());
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->id(), 12);
  EXPECT_EQ(content->subId(), 3);
}

TEST(StandIn, ReplyFramesAreTheBytesWorkedOutByHand) {
  ASSERT_EQ(kBusyBody.size(), 80u);
  ASSERT_EQ(kRedirectBody.size(), 125u);
  VxStandIn standIn({VxStandInReply::busy(), VxStandInReply::redirect("127.0.0.3", 50001)});
  ASSERT_TRUE(standIn.start("127.0.0.2"));
  // Same order as the script above: the first connection gets the busy reply and the second the
  // redirect.
  const Bytes expected[] = {kBusyBody, kRedirectBody};
  for (const Bytes& reply : expected) {
    const int s = socketOpenStream();
    ASSERT_TRUE(socketConnect(s, loopback(2), standIn.port(), kPatience));
    ASSERT_TRUE(sendAll(s, kAbcFrame));
    const Bytes frame = receiveAll(s);
    socketClose(s);
    ASSERT_GT(frame.size(), 9u);
    const uint32_t z = static_cast<uint32_t>(frame.size() - 9);
    // R is 0x50 = 80 for the busy reply and 0x7D = 125 for the redirect.
    EXPECT_EQ(slice(frame, 0, 9), hexBytes("02") + bigEndian32(z) + bigEndian32(static_cast<uint32_t>(reply.size())));
    EXPECT_EQ(zlibReads(slice(frame, 9, frame.size()), reply.size()), reply);
  }
  // A body that is no message is still recorded, and still answered.
  ASSERT_EQ(standIn.requestCount(), 2);
  const VxStandInRequest& got = standIn.request(0);
  EXPECT_EQ(got.frame, kAbcFrame);
  EXPECT_EQ(got.body, hexBytes("61 62 63"));
  EXPECT_TRUE(got.complete);
  // Three bytes cannot fill even the four-byte number that opens a body.
  EXPECT_EQ(got.readResult, VX_BUFFER_SHORT);
}

TEST(StandIn, EachMessageReplyOfTheScriptArrives) {
  VxStringList words;
  words.appendOrDelete(new VxString("render"));
  words.appendOrDelete(new VxString("farm"));
  VxStandIn standIn({VxStandInReply::ok(words), VxStandInReply::busy(), VxStandInReply::failed(),
                     VxStandInReply::refusedTag(), VxStandInReply::redirect("127.0.0.3"),
                     VxStandInReply::error("no such job"), VxStandInReply::message(VX_MSG_REPLY_SHUTDOWN)});
  ASSERT_TRUE(standIn.start("127.0.0.2"));
  // One tag for each script entry, in order. They are plain numbers rather than the library's
  // constants, so a changed constant would fail here.
  const int tags[] = {1, 5, 0, 3, 7, 4, 203};
  for (int tag : tags) {
    VxMessage request(VX_MSG_INTRO);
    Exchange exchange(standIn, request);
    VxMessage reply;
    ASSERT_TRUE(exchange.read(reply)) << tag << ": error " << exchange.error();
    EXPECT_EQ(reply.tag(), tag);
    const VxPack* content = reply.content();
    if (tag == 1) {
      const auto* list = dynamic_cast<const VxStringList*>(content);
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->count(), 2);
      EXPECT_EQ(str(*list->get(1)), "farm");
    } else if (tag == 7) {
      const auto* name = dynamic_cast<const VxHostName*>(content);
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(str(name->host()), "127.0.0.3");
      EXPECT_EQ(reply.contentType(), VxHostName::kClassId);
    } else if (tag == 4) {
      const auto* error = dynamic_cast<const VxError*>(content);
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(str(error->value()), "no such job");
    } else {
      // Busy, failed, refused and shutdown replies carry a tag but no content.
      EXPECT_EQ(content, nullptr) << tag;
    }
  }
  EXPECT_EQ(standIn.requestCount(), 7);
  EXPECT_EQ(words.count(), 2);  // the script packed the record and left it alone
}

TEST(StandIn, EachMisbehaviourGivesItsReceiveError) {
  // A correct frame is built first to learn its real Z, so that the two cases that use `z` have
  // only R wrong.
  const Bytes ok = VxStandIn::frameOf(VxStandInReply::ok().body());
  const uint32_t z = static_cast<uint32_t>(ok.size() - 9);
  struct Case {
    const char* what;
    VxStandInReply reply;
    int error;
    const char* version;  // the "VERSION" value, or null
  };
  // The errors are plain numbers too. Three bytes are the version and two of the four bytes of Z,
  // hence half a length. Version 0xFF is reported as "-1" because the byte is read as signed, and
  // 0xFFFFFFFB is -5 in the same way. The OK body has 80 bytes, so an R of 81 asks for one too
  // many.
  const Case cases[] = {
      {"no byte, then closed", VxStandInReply::closeEarly(0), 16, nullptr},
      {"half a length, then closed", VxStandInReply::closeEarly(3), 19, nullptr},
      {"half a frame, then closed", VxStandInReply::closeEarly(), 41, nullptr},
      {"version byte 0xFF", VxStandInReply::badVersion(0xFF), 18, "-1"},
      {"version byte 1", VxStandInReply::badVersion(1), 18, "1"},
      {"damaged zlib checksum", VxStandInReply::badZlib(), 21, nullptr},
      {"Z = 0", VxStandInReply::withLengths(0, 80), 20, nullptr},
      {"R = -5", VxStandInReply::withLengths(z, 0xFFFFFFFBu), 20, nullptr},
      {"R one more than the stream holds", VxStandInReply::withLengths(z, 81), 21, nullptr},
      {"stalls past the time-out", VxStandInReply::stall(), 15, nullptr},
  };
  // Replies are used one per connection, so the script must keep the order of `cases` for each
  // error to meet its own row.
  std::vector<VxStandInReply> script;
  for (const Case& c : cases) script.push_back(c.reply);
  script.push_back(VxStandInReply::busy());  // the stand-in still serves afterwards
  VxStandIn standIn(script);
  ASSERT_TRUE(standIn.start("127.0.0.2"));
  for (const Case& c : cases) {
    VxMessage request(VX_MSG_INTRO);
    const bool stalls = c.reply.kind() == VxStandInReply::kStall;
    // Only the stalling case is meant to run into the time-out, so it alone gets a short one; the
    // others keep the full patience so that a slow machine does not change their error.
    Exchange exchange(standIn, request, stalls ? 200 : kPatience);
    ASSERT_EQ(exchange.sent, VxSendResult::kDone) << c.what;
    EXPECT_EQ(exchange.reply, nullptr) << c.what;
    EXPECT_EQ(exchange.error(), c.error) << c.what;
    if (c.version != nullptr) {
      VxString value;
      EXPECT_TRUE(exchange.connection.lastError().values().value("VERSION", value)) << c.what;
      EXPECT_EQ(str(value), c.version) << c.what;
    }
  }
  VxMessage request(VX_MSG_INTRO);
  Exchange last(standIn, request);
  VxMessage reply;
  ASSERT_TRUE(last.read(reply)) << last.error();
  EXPECT_EQ(reply.tag(), VX_MSG_REPLY_BUSY);
  // Every request was read whole before the stand-in misbehaved.
  ASSERT_EQ(standIn.requestCount(), 11);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(standIn.request(i).body, kIntroBody) << i;
}

TEST(StandIn, ARefusedConnectionGetsNothing) {
  VxStandIn standIn({VxStandInReply::refuse(), VxStandInReply::ok()});
  ASSERT_TRUE(standIn.start("127.0.0.2"));
  {
    VxMessage request(VX_MSG_INTRO);
    Exchange exchange(standIn, request);
    // The close may overtake the send or only meet the receive.
    EXPECT_EQ(exchange.reply, nullptr);
    EXPECT_NE(exchange.error(), 0);
  }
  VxMessage request(VX_MSG_INTRO);
  Exchange exchange(standIn, request);
  VxMessage reply;
  ASSERT_TRUE(exchange.read(reply)) << exchange.error();
  EXPECT_EQ(reply.tag(), VX_MSG_REPLY_OK);
  // A refused connection counts as an exchange but not as a request, so the two counters differ by
  // one.
  EXPECT_EQ(standIn.exchangeCount(), 2);
  EXPECT_EQ(standIn.requestCount(), 1);  // the refused request was never read
}

TEST(StandIn, OkJobsAnswersASubmitWithItsJobsUnderNewIds) {
  // The single entry answers both submits below, so the last reply of a script is used again once
  // the script has run out.
  VxStandIn standIn({VxStandInReply::okJobs()});
  ASSERT_TRUE(standIn.start("127.0.0.2"));
  // Two submits show that numbering carries on between requests: the first gets ids 1 and 2, the
  // second 3.
  const std::vector<std::vector<const char*>> submits = {{"first", "second"}, {"third"}};
  int expectedId = 1;
  for (const auto& names : submits) {
    VxJobList jobs;
    for (const char* name : names) {
      auto* job = new VxJob;
      job->setName(name);
      job->setId(77);
      jobs.appendOrDelete(job);
    }
    VxMessage request(VX_MSG_SUBMIT);
    request.setContent(&jobs);
    Exchange exchange(standIn, request);
    // `jobs` is a local of this loop turn and must be detached before both go out of scope.
    request.clearContent();
    VxMessage reply;
    ASSERT_TRUE(exchange.read(reply)) << exchange.error();
    EXPECT_EQ(reply.tag(), VX_MSG_REPLY_OK);
    EXPECT_EQ(reply.contentType(), VxJobList::kClassId);
    const auto* back = dynamic_cast<const VxJobList*>(reply.content());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->count(), static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(back->get(static_cast<int>(i))->id(), expectedId++);
      EXPECT_EQ(str(back->get(static_cast<int>(i))->name()), names[i]);
    }
  }
  // The recorded requests keep the ids they were sent with.
  const auto* sent = dynamic_cast<const VxJobList*>(standIn.request(0).message.content());
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->get(0)->id(), 77);
}

TEST(StandIn, AnswersDiscoveryDatagramsSentToTheLoopbackBroadcastOrToItself) {
  ASSERT_EQ(kDiscoverBody.size(), 80u);
  DatagramSeams seams;
  VxStandIn standIn({VxStandInReply::ok(), VxStandInReply::busy()});
  ASSERT_TRUE(standIn.start("127.0.0.5", 0, true));
  const char* hosts[] = {"", "127.0.0.5"};  // broadcast, then direct
  const int tags[] = {VX_MSG_REPLY_OK, VX_MSG_REPLY_BUSY};
  for (int i = 0; i < 2; ++i) {
    VxConnection c(hosts[i], standIn.port(), VX_TRANSPORT_UDP);
    c.setTimeout(kPatience);
    VxMessage request(VX_MSG_DISCOVER_SUPERVISOR);
    const Bytes bytes = packed(request);
    ASSERT_EQ(c.send(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())), VxSendResult::kDone);
    // The total counts the body alone; the datagram's five header bytes, seen in the recorded
    // frame below, are not included.
    ASSERT_EQ(c.byteTotal(), 80);
    int length = 0;
    const VxWipedBytes answer = c.receive(length);
    ASSERT_NE(answer, nullptr) << c.lastError().number();
    VxMessage reply;
    ASSERT_EQ(reply.fromBuffer(answer.get(), length), VX_BUFFER_OK);
    EXPECT_EQ(reply.tag(), tags[i]);
    EXPECT_EQ(c.peerAddress().value(), static_cast<int>(loopback(5)));  // the answer names the stand-in
    EXPECT_EQ(c.port(), standIn.port());
  }
  ASSERT_EQ(standIn.requestCount(), 2);
  const VxStandInRequest& got = standIn.request(0);
  EXPECT_EQ(got.transport, VX_TRANSPORT_UDP);
  EXPECT_EQ(got.peerAddress, loopback(4));  // bound to the adapter's address
  // A datagram has a shorter header than a tcp frame: the byte 02 and one length, 0x50 = 80,
  // followed by the body uncompressed.
  EXPECT_EQ(got.frame, hexBytes("02 00000050") + kDiscoverBody);
  EXPECT_EQ(got.message.tag(), VX_MSG_DISCOVER_SUPERVISOR);
}

TEST(StandIn, StopsWhileAnExchangeStalls) {
  std::unique_ptr<VxConnection> c;
  {
    VxStandIn standIn({VxStandInReply::stall()});
    ASSERT_TRUE(standIn.start("127.0.0.2"));
    c = std::make_unique<VxConnection>("127.0.0.2", standIn.port(), VX_TRANSPORT_TCP);
    c->setTimeout(kPatience);
    VxMessage request(VX_MSG_INTRO);
    const Bytes bytes = packed(request);
    ASSERT_EQ(c->send(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())),
              VxSendResult::kDone);
    ASSERT_TRUE(standIn.waitForRequests(1, kPatience));
  }  // the stand-in's destructor ends the stalled exchange and closes its sockets
  int length = 0;
  EXPECT_EQ(c->receive(length), nullptr);
  // The error shows that the peer closed without sending a byte, rather than that the client's own
  // patience ran out.
  EXPECT_EQ(c->lastError().number(), VX_ERROR_TCP_BLANK_MESSAGE);
}

TEST(StandIn, StartsOnlyOnALoopbackAddressThatIsFree) {
  VxStandIn first;
  ASSERT_TRUE(first.start("127.0.0.2"));
  EXPECT_FALSE(first.start("127.0.0.2"));  // runs already
  // The wildcard address is refused along with the outside ones, and so is the name "localhost":
  // the address must be given in numbers.
  const char* refused[] = {"192.0.2.2", "0.0.0.0", "10.0.0.1", "localhost", ""};
  for (const char* address : refused) {
    VxStandIn s;
    EXPECT_FALSE(s.start(address)) << address;
  }
  VxStandIn second;
  // `first` is still running and holds this address and port. The failed start must leave port()
  // at 0.
  EXPECT_FALSE(second.start("127.0.0.2", first.port()));
  EXPECT_EQ(second.port(), 0);
}

}  // namespace

}  // namespace vx_stand_in_test
