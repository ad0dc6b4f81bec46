// VxStandIn: a supervisor stand-in for tests and demos. It listens on a loopback address, reads
// request frames, answers each exchange with the next reply of a script and records every request
// it received.
//
// The stand-in frames and unframes with zlib and its own header code, not with VxConnection, so a
// fault in the library's framing shows up as a failed exchange instead of being mirrored on both
// sides. The message bodies are the library's own records (VxMessage and its contents).
//
//   VxStandIn standIn({VxStandInReply::busy(), VxStandInReply::redirect("127.0.0.3")});
//   ASSERT_TRUE(standIn.start("127.0.0.2"));       // port 0: the system picks; see port()
//   ... one exchange per connection ...
//   standIn.request(0).message.tag();
//
// Exchanges are served one after the other on the stand-in's own thread: connection (or datagram)
// k gets script entry k, and once the script is used up its last entry answers every further
// exchange (an empty script answers ok without content). A stream exchange reads one frame, records
// it, answers and closes; a peer that closes or sends a frame the stand-in cannot read is recorded
// as far as it got and gets no answer. While one connection stalls the next waits its turn.
//
// With datagrams switched on, the stand-in also answers datagrams (02 | length | message body, the
// discovery request 401 among them) at the same port: sent to its own address or to the loopback
// broadcast 127.255.255.255. Answers go out from its own address, so the asker learns the
// stand-in's address from the answer's sender. Only senders in 127.0.0.0/8 are answered.
//
// Nothing here reaches beyond 127.0.0.0/8: start refuses any other address.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "vx_connection.h"  // the transport codes of a recorded request
#include "vx_message.h"
#include "vx_pack.h"
#include "vx_string.h"

using VxStandInBytes = std::vector<unsigned char>;

// One scripted answer.
class VxStandInReply {
 public:
  enum Kind {
    kMessage,     // a well-formed reply frame (or datagram) of a message
    kJobs,        // ok, with the request's job list given new ids
    kRefuse,      // close at once, without reading the request
    kCloseEarly,  // read the request, send the first bytes of an ok frame, close
    kStall,       // read the request, never answer (until the peer closes or the stand-in stops)
    kDamaged,     // read the request, send bytes that are not a good frame, close
  };

  // Ok (tag 1) with no content.
  VxStandInReply() : VxStandInReply(message(1)) {}

  // A reply message with this tag and no content, or with the content record (packed at once:
  // the record stays the caller's).
  static VxStandInReply message(int tag);
  static VxStandInReply message(int tag, VxPack& content);
  // As message(tag, content), the message carrying this protocol version (an older peer's).
  static VxStandInReply message(int tag, VxPack& content, int version);
  static VxStandInReply ok() { return message(VX_MSG_REPLY_OK); }
  static VxStandInReply ok(VxPack& content) { return message(VX_MSG_REPLY_OK, content); }
  // Ok with the request's VxJobList as content, each job given the next id of the stand-in's
  // counter (1, 2, 3, ... over the stand-in's life); ok without content when the request carries
  // no job list.
  static VxStandInReply okJobs();
  static VxStandInReply busy() { return message(VX_MSG_REPLY_BUSY); }
  static VxStandInReply failed() { return message(VX_MSG_REPLY_FAILED); }
  static VxStandInReply refusedTag() { return message(VX_MSG_REPLY_REFUSED); }
  // Tag 7 with a VxHostName of host and port.
  static VxStandInReply redirect(const VxString& host, int port = 0);
  // Tag 4 with a VxError of the text.
  static VxStandInReply error(const VxString& text);

  static VxStandInReply refuse();
  // The first `bytes` bytes of the frame of an ok reply (a negative count: half the frame).
  static VxStandInReply closeEarly(int bytes = -1);
  static VxStandInReply stall();
  // The frame of an ok reply with another first byte.
  static VxStandInReply badVersion(unsigned char version);
  // The frame of an ok reply whose zlib stream has a damaged checksum (its last byte flipped).
  static VxStandInReply badZlib();
  // The frame of an ok reply (its real zlib stream) under a header that announces these lengths.
  static VxStandInReply withLengths(uint32_t compressed, uint32_t raw);
  // These bytes as they are (then the connection closes).
  static VxStandInReply bytes(const VxStandInBytes& bytes);
  // A well-formed frame of this message body, whatever the body holds.
  static VxStandInReply body(const VxStandInBytes& body);

  // Ok with a job list of one job (id 1) as content, its content element damaged as told.
  enum ContentDamage {
    kContentTruncated,     // the body ends inside the content element
    kContentPastTheEnd,    // the content's length runs past the end of the body
    kContentNegative,      // the content's length is negative
    kContentUnknownClass,  // the content's class id is one the class factory does not build
  };
  static VxStandInReply damagedContent(ContentDamage damage);

  Kind kind() const { return kind_; }
  // The message body of a kMessage reply; the bytes a kDamaged reply sends.
  const VxStandInBytes& body() const { return body_; }
  // The bytes of a kCloseEarly reply (negative: half the frame).
  int count() const { return count_; }

 private:
  VxStandInReply(Kind kind, VxStandInBytes body, int count = 0) : kind_(kind), body_(std::move(body)), count_(count) {}

  Kind kind_;
  VxStandInBytes body_;
  int count_ = 0;
};

// What the stand-in received in one exchange.
struct VxStandInRequest {
  int transport = 0;         // VX_TRANSPORT_TCP or VX_TRANSPORT_UDP
  uint32_t peerAddress = 0;  // host order
  int peerPort = 0;
  VxStandInBytes frame;   // the bytes as they came: header and zlib stream, or the datagram
  VxStandInBytes body;    // the message body they carry; empty when the frame was unreadable
  bool complete = false;  // the frame was read whole and its body recovered
  int readResult = -1;    // VxPack::fromBuffer of the body into `message`; -1: not read
  VxMessage message;      // the decoded request
};

class VxStandIn {
 public:
  explicit VxStandIn(std::vector<VxStandInReply> script = {});
  // Stops the thread (a stalled exchange included) and closes every socket.
  ~VxStandIn();
  VxStandIn(const VxStandIn&) = delete;
  VxStandIn& operator=(const VxStandIn&) = delete;

  // Listens on the dotted loopback address at the port (0: one the system picks) and starts the
  // serving thread; with `datagrams`, also answers datagrams at that port. False when the address
  // is not in 127.0.0.0/8, a socket could not be bound, or the stand-in runs already.
  bool start(const char* address, int port = 0, bool datagrams = false);
  // The two halves of start, for a test that forks: listen before the fork (connections wait in
  // the backlog), start the thread after it, so the child never inherits a lock that thread held.
  bool listen(const char* address, int port = 0, bool datagrams = false);
  void startServing();
  // Ends the thread and closes the sockets; recorded requests stay.
  void stop();

  // The port listened at (0 before start).
  int port() const { return port_; }
  uint32_t address() const { return address_; }

  // Connections accepted and datagrams received so far.
  int exchangeCount() const;
  // Requests recorded so far, and one of them (index below the count; it never changes once
  // recorded).
  int requestCount() const;
  const VxStandInRequest& request(int index) const;
  // Waits until at least n requests are recorded, at most `milliseconds`; true when they are.
  bool waitForRequests(int n, int milliseconds) const;
  // Waits until at least n exchanges are over (answered or given up, the connection closed), at
  // most `milliseconds`; true when they are. Stopping cuts short an exchange in progress, so a
  // caller that wants the last answer out waits here first.
  bool waitForFinished(int n, int milliseconds) const;

  // The frame of a message body as the stand-in sends it: 02, Z and R big-endian, the zlib stream.
  static VxStandInBytes frameOf(const VxStandInBytes& body);

 private:
  void serve();
  void serveStream(int socket, uint32_t from, int fromPort, const VxStandInReply& reply);
  // False when no datagram could be read.
  bool serveDatagram(int socket);
  const VxStandInReply& nextReply();
  void finished();
  // The body of the answer to a request: the reply's body, or a job list echo.
  VxStandInBytes answerBody(const VxStandInReply& reply, const VxStandInBytes& requestBody);
  VxStandInRequest* record(std::unique_ptr<VxStandInRequest> request);
  // Waits until the socket is readable (writable when `write`); false when the stand-in stops
  // first or the wait fails.
  bool await(int socket, bool write) const;
  // Appends the next n bytes to `into`; false, with what came appended, when they did not all come.
  bool readExactly(int socket, VxStandInBytes& into, size_t n) const;
  bool sendAll(int socket, const unsigned char* bytes, size_t n) const;
  void drainUntilClosed(int socket) const;

  std::vector<VxStandInReply> script_;
  size_t nextReply_ = 0;
  int nextJobId_ = 1;
  uint32_t address_ = 0;
  int port_ = 0;
  int listener_ = -1;
  int datagramSocket_ = -1;   // bound to the stand-in's own address
  int broadcastSocket_ = -1;  // bound to 127.255.255.255
  std::atomic<bool> stopping_{false};
  std::thread thread_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  int exchanges_ = 0;
  int finished_ = 0;
  std::vector<std::unique_ptr<VxStandInRequest>> requests_;
};
