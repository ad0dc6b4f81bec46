/*
 * Scripted replies are packed into bytes up front; one serving thread then polls the sockets and
 * takes exchanges one at a time. For a stream or a datagram it picks the script entry, reads and
 * decodes the request, stores it through record(), sends what the entry asks for and counts the
 * exchange as finished. The script position and the job id counter belong to that thread and go
 * unlocked, while the counters and the request list are shared with the waiting test under mutex_,
 * with changed_ signalled after requests_ or finished_ moves. Sockets must be open before the
 * thread starts, and the thread must be joined before they close.
 */
#include "vx_stand_in.h"

#include <fcntl.h>
#include <poll.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "vx_address.h"
#include "vx_byte_order.h"
#include "vx_compress.h"
#include "vx_error.h"
#include "vx_host_name.h"
#include "vx_job.h"
#include "vx_socket.h"

namespace {

constexpr int kSlice = 20;                            // ms between looks at the stop flag
constexpr uint32_t kLoopbackBroadcast = 0x7FFFFFFFu;  // 127.255.255.255
constexpr int kDatagramRoom = 65536;                  // one more than the largest datagram read whole
constexpr uint32_t kUnknownClassId = 1000;            // a class id no record has

bool isLoopback(uint32_t address) { return (address >> 24) == 127; }

// Packs the message into its own buffer and copies the bytes out, so the result does not depend on
// the message's life.
VxStandInBytes bodyOf(VxMessage& message) {
  message.toBuffer();
  const auto* p = reinterpret_cast<const unsigned char*>(message.buffer());
  return VxStandInBytes(p, p + message.bufferLength());
}

// Overwrites four bytes from `at`, which the vector must already hold: nothing here grows it.
void putBigEndian(VxStandInBytes& into, size_t at, uint32_t value) {
  vxPutBig32(reinterpret_cast<char*>(&into[at]), value);
}

uint32_t bigEndianAt(const VxStandInBytes& bytes, size_t at) { return vxGetBig32(&bytes[at]); }

VxStandInBytes okFrame() { return VxStandIn::frameOf(VxStandInReply::ok().body()); }

}  // namespace

// --- the script ---

VxStandInReply VxStandInReply::message(int tag) {
  VxMessage reply(tag);
  return VxStandInReply(kMessage, bodyOf(reply));
}

VxStandInReply VxStandInReply::message(int tag, VxPack& content) {
  VxMessage reply(tag);
  reply.setContent(&content);
  // The body has to be taken while the content is still attached; packed after clearContent it
  // would carry no record.
  VxStandInBytes body = bodyOf(reply);
  reply.clearContent();  // the record is the caller's
  return VxStandInReply(kMessage, std::move(body));
}

VxStandInReply VxStandInReply::message(int tag, VxPack& content, int version) {
  VxMessage reply(tag);
  reply.setVersion(version);
  reply.setContent(&content);
  VxStandInBytes body = bodyOf(reply);
  reply.clearContent();  // the record is the caller's
  return VxStandInReply(kMessage, std::move(body));
}

// The body stays empty because it depends on the request; answerBody builds it when the exchange
// comes.
VxStandInReply VxStandInReply::okJobs() { return VxStandInReply(kJobs, VxStandInBytes()); }

VxStandInReply VxStandInReply::redirect(const VxString& host, int port) {
  // A local record is enough, since message() packs it before returning.
  VxHostName name(host, port);
  return message(VX_MSG_REPLY_REDIRECT, name);
}

VxStandInReply VxStandInReply::error(const VxString& text) {
  VxError record(text);
  return message(VX_MSG_REPLY_ERROR, record);
}

VxStandInReply VxStandInReply::refuse() { return VxStandInReply(kRefuse, VxStandInBytes()); }

VxStandInReply VxStandInReply::closeEarly(int bytes) { return VxStandInReply(kCloseEarly, VxStandInBytes(), bytes); }

VxStandInReply VxStandInReply::stall() { return VxStandInReply(kStall, VxStandInBytes()); }

// Only the first byte differs, so the lengths and the stream behind it stay good. Passing
// VX_FRAME_VERSION itself leaves the frame undamaged.
VxStandInReply VxStandInReply::badVersion(unsigned char version) {
  VxStandInBytes frame = okFrame();
  frame[0] = version;
  return VxStandInReply(kDamaged, std::move(frame));
}

VxStandInReply VxStandInReply::badZlib() {
  VxStandInBytes frame = okFrame();
  frame.back() ^= 0xFF;  // the last byte of the stream's Adler-32 checksum
  return VxStandInReply(kDamaged, std::move(frame));
}

VxStandInReply VxStandInReply::withLengths(uint32_t compressed, uint32_t raw) {
  VxStandInBytes frame = okFrame();
  // Byte 0 is the version, bytes 1 to 4 hold the compressed length and bytes 5 to 8 the raw one.
  // The stream itself is not touched, so the two may disagree with it in either direction.
  putBigEndian(frame, 1, compressed);
  putBigEndian(frame, 5, raw);
  return VxStandInReply(kDamaged, std::move(frame));
}

VxStandInReply VxStandInReply::bytes(const VxStandInBytes& bytes) { return VxStandInReply(kDamaged, bytes); }

// Being kMessage, the body is framed only when it is sent, so the frame around it is good even
// when the body is nonsense.
VxStandInReply VxStandInReply::body(const VxStandInBytes& body) { return VxStandInReply(kMessage, body); }

// Packs a good reply, finds the content element in its bytes and spoils one field. The result is
// kMessage, so the frame and its checksum are right and only the reader of the message body can
// notice the damage.
VxStandInReply VxStandInReply::damagedContent(ContentDamage damage) {
  VxJobList jobs;
  jobs.appendOrDelete(new VxJob);
  VxStandInBytes body = message(VX_MSG_REPLY_OK, jobs).body();
  // The content element: tag 3, object, class id, length, the list's elements.
  const unsigned char head[] = {0, 3, 0, 4, 0, 0, 0, static_cast<unsigned char>(VxJobList::kClassId)};
  // The element starts at `at`: two bytes of tag, two of type, the class id at at + 4, the length
  // at at + 8 and the list's elements from at + 12.
  const size_t at = static_cast<size_t>(std::search(body.begin(), body.end(), head, head + 8) - body.begin());
  const size_t classAt = at + 4;
  const size_t lengthAt = at + 8;
  const uint32_t length = bigEndianAt(body, lengthAt);
  switch (damage) {
    // The length field keeps its old value while half the elements go: with a length of 40 the
    // body ends 20 bytes after the field.
    case kContentTruncated: body.resize(lengthAt + 4 + length / 2); break;
    // The size of the whole body is too long for sure, because the element's own header already
    // takes 12 bytes of it.
    case kContentPastTheEnd: putBigEndian(body, lengthAt, static_cast<uint32_t>(body.size())); break;
    // Read as an int32 this is -16.
    case kContentNegative: putBigEndian(body, lengthAt, 0xFFFFFFF0u); break;
    case kContentUnknownClass: putBigEndian(body, classAt, kUnknownClassId); break;
  }
  return VxStandInReply(kMessage, std::move(body));
}

// --- the stand-in ---

VxStandIn::VxStandIn(std::vector<VxStandInReply> script) : script_(std::move(script)) {}

// Destroying a std::thread that is still joinable ends the process, so the join in stop() has to
// come first.
VxStandIn::~VxStandIn() { stop(); }

VxStandInBytes VxStandIn::frameOf(const VxStandInBytes& body) {
  // `z` is the room on the way in, zlib's worst case for this size, and the length really used on
  // the way out; the frame is then cut to it. An empty result means that compress failed.
  uLongf z = compressBound(static_cast<uLong>(body.size()));
  VxStandInBytes frame(VX_FRAME_HEADER_LENGTH + z);
  if (compress(frame.data() + VX_FRAME_HEADER_LENGTH, &z, body.data(), static_cast<uLong>(body.size())) != Z_OK)
    return VxStandInBytes();
  frame.resize(VX_FRAME_HEADER_LENGTH + z);
  frame[0] = VX_FRAME_VERSION;
  putBigEndian(frame, 1, static_cast<uint32_t>(z));
  putBigEndian(frame, 5, static_cast<uint32_t>(body.size()));
  return frame;
}

bool VxStandIn::start(const char* address, int port, bool datagrams) {
  if (!listen(address, port, datagrams)) return false;
  startServing();
  return true;
}

bool VxStandIn::listen(const char* address, int port, bool datagrams) {
  if (thread_.joinable() || listener_ != VX_NO_SOCKET || address == nullptr) return false;
  const VxString text(address);
  if (!isDottedQuad(text)) return false;
  address_ = static_cast<uint32_t>(VxAddress(text).value());
  if (!isLoopback(address_)) return false;

  listener_ = socketOpenStream();
  uint32_t bound = 0;
  // Address reuse must be set before the bind to have an effect, and the local name is read after
  // it because port 0 gets its number there. The datagram sockets below bind to port_, not to
  // `port`, so that they share the number the system picked.
  bool ok = listener_ != VX_NO_SOCKET && socketSetReuseAddress(listener_) && socketBind(listener_, address_, port) &&
            socketListen(listener_, 64) && socketLocalName(listener_, bound, port_);
  // A connection that goes away between poll and accept must not leave the accept waiting.
  ok = ok && fcntl(listener_, F_SETFL, fcntl(listener_, F_GETFL) | O_NONBLOCK) == 0;
  if (ok && datagrams) {
    datagramSocket_ = socketOpenDatagram();
    broadcastSocket_ = socketOpenDatagram();
    // Several stand-ins may wait for broadcasts at one port, as several supervisors would.
    ok = datagramSocket_ != VX_NO_SOCKET && broadcastSocket_ != VX_NO_SOCKET &&
         socketBind(datagramSocket_, address_, port_) && socketSetReuseAddress(broadcastSocket_) &&
         socketBind(broadcastSocket_, kLoopbackBroadcast, port_);
  }
  if (!ok) {
    // Closes whatever was opened before the failing step and resets the descriptors, so another
    // listen() can be tried.
    stop();
    port_ = 0;
    return false;
  }
  return true;
}

void VxStandIn::startServing() {
  if (thread_.joinable() || listener_ == VX_NO_SOCKET) return;
  // stop() leaves the flag set; it must be cleared before the thread starts, or serve() would
  // return at once.
  stopping_ = false;
  thread_ = std::thread([this] { serve(); });
}

// The order matters: raise the flag, join, then close. The thread uses these descriptors until it
// ends, and a number closed earlier could be handed out again for something else. A second call
// finds no thread to join.
void VxStandIn::stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  for (int* s : {&listener_, &datagramSocket_, &broadcastSocket_}) {
    socketClose(*s);
    *s = VX_NO_SOCKET;
  }
}

int VxStandIn::exchangeCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return exchanges_;
}

int VxStandIn::requestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(requests_.size());
}

const VxStandInRequest& VxStandIn::request(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The reference outlives the lock because the list holds pointers: growth moves the pointers,
  // not the requests. An index out of range, a negative one included, throws std::out_of_range.
  return *requests_.at(static_cast<size_t>(index));
}

bool VxStandIn::waitForRequests(int n, int milliseconds) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns at once when enough are there already; on a timeout the answer is the condition's last
  // value.
  return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [this, n] { return static_cast<int>(requests_.size()) >= n; });
}

bool VxStandIn::waitForFinished(int n, int milliseconds) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this, n] { return finished_ >= n; });
}

void VxStandIn::finished() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++finished_;
  }
  changed_.notify_all();
}

VxStandInRequest* VxStandIn::record(std::unique_ptr<VxStandInRequest> request) {
  VxStandInRequest* kept = request.get();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(std::move(request));
  }
  changed_.notify_all();
  return kept;
}

// Counts the exchange, also one that is refused or turns out unreadable, and moves on by one
// entry.
const VxStandInReply& VxStandIn::nextReply() {
  static const VxStandInReply kOk;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++exchanges_;
  }
  if (script_.empty()) return kOk;
  // Holds at the last entry: a script of two gives entries 0, 1, 1, 1.
  const size_t at = std::min(nextReply_, script_.size() - 1);
  ++nextReply_;
  return script_[at];
}

VxStandInBytes VxStandIn::answerBody(const VxStandInReply& reply, const VxStandInBytes& requestBody) {
  if (reply.kind() != VxStandInReply::kJobs) return reply.body();
  // The body is decoded afresh instead of using the recorded message, because the list is changed
  // and handed over below while a recorded request must stay as it was.
  VxMessage request;
  VxMessage answer(VX_MSG_REPLY_OK);
  // A request that does not read has no job list, and the answer then carries none.
  static_cast<void>(
      request.fromBuffer(reinterpret_cast<const char*>(requestBody.data()), static_cast<int>(requestBody.size())));
  VxPack* content = request.content();
  if (content != nullptr && content->classId() == VxJobList::kClassId) {
    auto* jobs = static_cast<VxJobList*>(content);
    // The counter runs across exchanges: a request of two jobs gets ids 1 and 2, and the next
    // request's first job gets 3.
    for (int i = 0; i < jobs->count(); ++i) jobs->get(i)->setId(nextJobId_++);
    // Detached before it is attached to the answer, so the list never has two owners.
    request.clearContent();
    answer.setContent(jobs);  // the answer owns the list now
  }
  return bodyOf(answer);
}

// --- serving ---

bool VxStandIn::await(int socket, bool write) const {
  // Waits a slice at a time, so a stop is noticed within about 20 ms even when the peer stays
  // silent.
  while (!stopping_) {
    if (!socketWaitTimedOut(socket, kSlice, write ? VX_WAIT_WRITABLE : VX_WAIT_READABLE)) return true;
  }
  return false;
}

bool VxStandIn::readExactly(int socket, VxStandInBytes& into, size_t n) const {
  unsigned char chunk[16384];
  while (n > 0) {
    if (!await(socket, false)) return false;
    // Asks for no more than is still missing, so nothing past the frame is taken. For 20,000 bytes
    // the first call asks for at most 16,384.
    const long r = socketReceive(socket, chunk, static_cast<long>(std::min(n, sizeof chunk)));
    if (r == VX_SOCKET_WOULD_BLOCK) continue;
    // Zero is the peer's close and a negative value an error; either way the bytes so far stay in
    // `into`.
    if (r <= 0) return false;
    into.insert(into.end(), chunk, chunk + r);
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool VxStandIn::sendAll(int socket, const unsigned char* bytes, size_t n) const {
  while (n > 0) {
    if (!await(socket, true)) return false;
    const long r = socketSend(socket, bytes, static_cast<long>(n));
    if (r == VX_SOCKET_WOULD_BLOCK) continue;
    if (r <= 0) return false;
    // A send may take only part of the bytes; the next round goes on behind them.
    bytes += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

void VxStandIn::drainUntilClosed(int socket) const {
  unsigned char sink[4096];
  while (await(socket, false)) {
    const long r = socketReceive(socket, sink, sizeof sink);
    // Reading on is how the peer's close shows up; what arrives before it is thrown away.
    if (r != VX_SOCKET_WOULD_BLOCK && r <= 0) return;
  }
}

void VxStandIn::serve() {
  while (!stopping_) {
    pollfd watched[3];
    nfds_t n = 0;
    for (int s : {listener_, datagramSocket_, broadcastSocket_}) {
      // Without datagrams only the listener is watched.
      if (s == VX_NO_SOCKET) continue;
      watched[n].fd = s;
      watched[n].events = POLLIN;
      watched[n].revents = 0;
      ++n;
    }
    const int ready = poll(watched, n, kSlice);
    // A signal merely costs a round; any other poll failure ends the serving thread.
    if (ready < 0 && errno != EINTR) return;
    for (nfds_t i = 0; ready > 0 && i < n && !stopping_; ++i) {
      if ((watched[i].revents & POLLIN) == 0) continue;
      if (watched[i].fd != listener_) {
        if (serveDatagram(watched[i].fd)) finished();
        continue;
      }
      uint32_t from = 0;
      int fromPort = 0;
      const int s = socketAccept(listener_, from, fromPort);
      // The connection may have gone since the poll. No script entry is used up then, because
      // nextReply() is called only after a successful accept.
      if (s == VX_NO_SOCKET) continue;
      serveStream(s, from, fromPort, nextReply());
      // Closed before it is counted, so whoever waitForFinished() wakes finds the connection over.
      socketClose(s);
      finished();
    }
  }
}

void VxStandIn::serveStream(int socket, uint32_t from, int fromPort, const VxStandInReply& reply) {
  // Leaves before anything is recorded, so a refused connection raises exchangeCount() but not
  // requestCount().
  if (reply.kind() == VxStandInReply::kRefuse) return;

  auto request = std::make_unique<VxStandInRequest>();
  request->transport = VX_TRANSPORT_TCP;
  request->peerAddress = from;
  request->peerPort = fromPort;
  VxStandInBytes& frame = request->frame;
  // The first byte is read alone: a wrong version ends the exchange without waiting for a header
  // that may never come.
  bool whole = readExactly(socket, frame, 1) && frame[0] == VX_FRAME_VERSION &&
               readExactly(socket, frame, VX_FRAME_HEADER_LENGTH - 1);
  // Taken as signed, so a length with its top bit set turns negative and fails the range check
  // below, which runs before the payload is read or room for the body is made.
  const int32_t z = whole ? static_cast<int32_t>(bigEndianAt(frame, 1)) : 0;
  const int32_t r = whole ? static_cast<int32_t>(bigEndianAt(frame, 5)) : 0;
  whole = whole && z > 0 && r > 0 && z <= VX_MAX_PAYLOAD_LENGTH && r <= VX_MAX_PAYLOAD_LENGTH &&
          readExactly(socket, frame, static_cast<size_t>(z));
  if (whole) {
    request->body.resize(static_cast<size_t>(r));
    uLongf n = static_cast<uLongf>(r);
    const int result =
        uncompress(request->body.data(), &n, frame.data() + VX_FRAME_HEADER_LENGTH, static_cast<uLong>(z));
    // `n` comes back as the length really inflated. A stream shorter than announced fails the
    // comparison, and a longer one makes uncompress fail for lack of room.
    request->complete = result == Z_OK && n == static_cast<uLongf>(r);
    if (!request->complete) request->body.clear();
  }
  if (request->complete)
    request->readResult = request->message.fromBuffer(reinterpret_cast<const char*>(request->body.data()),
                                                      static_cast<int>(request->body.size()));
  // Recorded before the answer goes out, so a client that has its answer can already find its
  // request here.
  const VxStandInRequest* kept = record(std::move(request));
  if (!kept->complete) return;  // a frame that could not be read gets no answer

  switch (reply.kind()) {
    case VxStandInReply::kMessage:
    case VxStandInReply::kJobs: {
      const VxStandInBytes answer = frameOf(answerBody(reply, kept->body));
      sendAll(socket, answer.data(), answer.size());
      break;
    }
    case VxStandInReply::kCloseEarly: {
      const VxStandInBytes answer = okFrame();
      // A negative count gives half the frame, and a count beyond the frame's length sends it
      // whole.
      const size_t n =
          reply.count() < 0 ? answer.size() / 2 : std::min(answer.size(), static_cast<size_t>(reply.count()));
      sendAll(socket, answer.data(), n);
      break;
    }
    case VxStandInReply::kStall: drainUntilClosed(socket); break;
    case VxStandInReply::kDamaged: sendAll(socket, reply.body().data(), reply.body().size()); break;
    case VxStandInReply::kRefuse: break;
  }
}

bool VxStandIn::serveDatagram(int socket) {
  VxStandInBytes datagram(kDatagramRoom);
  uint32_t from = 0;
  int fromPort = 0;
  const long got = socketReceiveFrom(socket, datagram.data(), static_cast<long>(datagram.size()), from, fromPort);
  if (got < 0) return false;
  datagram.resize(static_cast<size_t>(got));
  // Taken only after a successful receive; a malformed datagram still uses up its entry.
  const VxStandInReply& reply = nextReply();

  auto request = std::make_unique<VxStandInRequest>();
  request->transport = VX_TRANSPORT_UDP;
  request->peerAddress = from;
  request->peerPort = fromPort;
  if (datagram.size() > VX_DATAGRAM_HEADER_LENGTH && datagram[0] == VX_FRAME_VERSION) {
    const int32_t n = static_cast<int32_t>(bigEndianAt(datagram, 1));
    // The announced length must fit in what follows the header; bytes beyond it stay in the
    // recorded frame but not in the body.
    if (n > 0 && static_cast<size_t>(n) <= datagram.size() - VX_DATAGRAM_HEADER_LENGTH) {
      request->body.assign(datagram.begin() + VX_DATAGRAM_HEADER_LENGTH,
                           datagram.begin() + VX_DATAGRAM_HEADER_LENGTH + n);
      request->complete = true;
      request->readResult = request->message.fromBuffer(reinterpret_cast<const char*>(request->body.data()), n);
    }
  }
  // Moved only now, as the body above is copied out of the datagram.
  request->frame = std::move(datagram);
  const VxStandInRequest* kept = record(std::move(request));

  // Datagrams get message answers only, and only inside 127.0.0.0/8; every other kind is silence.
  if (!kept->complete || !isLoopback(from)) return true;
  if (reply.kind() != VxStandInReply::kMessage && reply.kind() != VxStandInReply::kJobs) return true;
  const VxStandInBytes body = answerBody(reply, kept->body);
  // The header is the version byte and the body's length; the body follows uncompressed.
  VxStandInBytes answer(VX_DATAGRAM_HEADER_LENGTH);
  answer[0] = VX_FRAME_VERSION;
  putBigEndian(answer, 1, static_cast<uint32_t>(body.size()));
  answer.insert(answer.end(), body.begin(), body.end());
  socketSendTo(datagramSocket_, answer.data(), static_cast<long>(answer.size()), from, fromPort);
  return true;
}
