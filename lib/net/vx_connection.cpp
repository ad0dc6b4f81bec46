#include "vx_connection.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>

#include "vx_byte_order.h"
#include "vx_compress.h"
#include "vx_pack.h"
#include "vx_socket.h"

namespace {

// Taken by every connection constructed; listener threads may construct connections too.
std::atomic<int> nextId{1};

bool isStream(int transport) {
  return transport == VX_TRANSPORT_TCP || transport == VX_TRANSPORT_RAW_TCP || transport == VX_TRANSPORT_SSL_TCP ||
         transport == VX_TRANSPORT_SSL_RAW_TCP;
}

// A frame body is read into a buffer of at most this many bytes at first, which then doubles as
// more arrives: a header alone never makes the reader set aside the whole announced length.
constexpr int kFirstBodyChunk = 64 * 1024;
// Deflate spends at least two bits on a match of 258 bytes.
constexpr int64_t kMostBytesPerStreamByte = 1032;

// The error of a frame whose write stopped after `written` bytes: the part it stopped in.
VxConnectionError frameWriteError(int written) {
  if (written < 1) return VX_ERROR_TCP_SEND_VERSION;
  if (written < 5) return VX_ERROR_TCP_SEND_COMPRESSED_LENGTH;  // the version byte and Z
  if (written < VX_FRAME_HEADER_LENGTH) return VX_ERROR_TCP_SEND_LENGTH;
  return VX_ERROR_STREAM_TRANSFER;
}

// A new buffer of n bytes, wiped when it is freed; null when memory fails. Buffers of this layer
// may carry secrets of the payload.
VxWipedBytes newWiped(int n) { return VxWipedBytes(new (std::nothrow) char[static_cast<size_t>(n)], VxWipeOnFree{n}); }

// Moves the first `kept` bytes of the buffer into a new one of `larger` bytes. False, with the
// buffer as it was, when memory fails.
bool grow(VxWipedBytes& buffer, int kept, int larger) {
  VxWipedBytes grown = newWiped(larger);
  if (!grown) return false;
  std::memcpy(grown.get(), buffer.get(), static_cast<size_t>(kept));
  buffer = std::move(grown);
  return true;
}

}  // namespace

void VxWipeOnFree::operator()(char* bytes) const {
  wipeBytes(bytes, size);
  delete[] bytes;
}

void netStartup() {}

VxWipedBytes frameBuffer(const char* payload, int n, int& frameLength) {
  frameLength = 0;
  int compressed = 0;
  char* frame = compressBufferAfter(VX_FRAME_HEADER_LENGTH, compressed, payload, n);
  if (frame == nullptr) return nullptr;
  frame[0] = static_cast<char>(VX_FRAME_VERSION);
  vxPutBig32(frame + 1, static_cast<uint32_t>(compressed));
  vxPutBig32(frame + 5, static_cast<uint32_t>(n));
  frameLength = VX_FRAME_HEADER_LENGTH + compressed;
  return VxWipedBytes(frame, VxWipeOnFree{frameLength});
}

VxConnection::VxConnection() : id_(nextId++) { netStartup(); }

VxConnection::VxConnection(const VxString& host, int port, int transport)
    : id_(nextId++), transport_(transport), host_(host), port_(port) {
  netStartup();
  if (isStream(transport_)) connect();
}

VxConnection::VxConnection(int socket, int transport)
    : id_(nextId++),
      connected_(true),
      transport_(transport),
      socket_(socket),
      ownsSocket_(transport != VX_TRANSPORT_UDP && transport != VX_TRANSPORT_MULTICAST_UDP) {
  netStartup();
}

VxConnection::~VxConnection() { close(); }

const char* VxConnection::transportText(int transport) {
  switch (transport) {
    case VX_TRANSPORT_TCP: return "tcp";
    case VX_TRANSPORT_UDP: return "udp";
    case VX_TRANSPORT_RAW_TCP: return "raw_tcp";
    case VX_TRANSPORT_SSL_TCP: return "ssl_tcp";
    case VX_TRANSPORT_SSL_RAW_TCP: return "ssl_raw_tcp";
    default: return "unknown";
  }
}

void VxConnection::transportName(VxString& out) const { out = transportText(transport_); }

void VxConnection::setHost(const VxString& host) {
  host_ = host;
  peerAddress_.reset();
}

void VxConnection::fail(VxConnectionError number) { lastError_.setNumber(number); }

void VxConnection::failWithSystemError(VxConnectionError number, int systemError) {
  lastError_.setNumber(number);
  lastError_.setValue("ERROR", socketErrorText(systemError));
}

bool VxConnection::connect() {
  close();  // a connection that connects again never leaks the socket it had
  ownsSocket_ = true;
  if (host_.length() == 0) {
    fail(VX_ERROR_NO_HOST_NAME);
    return false;
  }
  const int s = socketOpenStream();
  if (s < 0) {
    fail(VX_ERROR_TCP_OPEN);
    return false;
  }
  const VxAddress address = resolveHostAddress(host_);
  if (address.isUnset()) {
    fail(VX_ERROR_RESOLVE_HOST);
    socketClose(s);
    return false;
  }
  peerAddress_ = address;
  if (!socketConnect(s, static_cast<uint32_t>(address.value()), port_, timeout_)) {
    failWithSystemError(VX_ERROR_CONNECT, socketErrorNumber());
    socketClose(s);
    return false;
  }
  socket_ = s;
  connected_ = true;
  return true;
}

bool VxConnection::close() {
  if (ownsSocket_ && socket_ >= 0) socketClose(socket_);
  socket_ = -1;
  connected_ = false;
  return true;
}

void VxConnection::forgetSocket() { close(); }

VxSendResult VxConnection::send(const char* bytes, int length) {
  switch (transport_) {
    case VX_TRANSPORT_TCP: return sendTcp(bytes, length);
    case VX_TRANSPORT_RAW_TCP: return sendRawTcp(bytes, length);
    case VX_TRANSPORT_UDP: return sendUdp(bytes, length);
    default: return VxSendResult::kNothing;  // the ssl transports move no data; unknown codes neither
  }
}

VxWipedBytes VxConnection::receive(int& length) {
  length = 0;
  wireLength_ = 0;
  switch (transport_) {
    case VX_TRANSPORT_TCP: return receiveTcp(length);
    case VX_TRANSPORT_RAW_TCP: return receiveRawTcp(length);
    case VX_TRANSPORT_UDP: return receiveUdp(length);
    case VX_TRANSPORT_SSL_TCP:
    case VX_TRANSPORT_SSL_RAW_TCP:
      if (!connected_) fail(VX_ERROR_NOT_CONNECTED);
      return nullptr;
    default: return nullptr;
  }
}

int VxConnection::writeAll(const char* from, int n, bool& timedOut, int& error) {
  // Each write is tried first and waited for only when the socket takes nothing: the same bound as
  // waiting before every write, without a wait that would end at once. A negative time-out allows
  // no step at all, as such a wait reports a time-out before anything is tried.
  timedOut = timeout_ < 0;
  int written = 0;
  while (written < n && !timedOut) {
    const long r = socketSend(socket_, from + written, n - written);
    if (r == VX_SOCKET_WOULD_BLOCK) {
      timedOut = socketWaitTimedOut(socket_, timeout_, VX_WAIT_WRITABLE);
      continue;
    }
    if (r <= 0) {
      error = socketErrorNumber();
      break;
    }
    written += static_cast<int>(r);
  }
  return written;
}

VxSendResult VxConnection::sendTcp(const char* bytes, int length) {
  if (!connected_) {
    fail(VX_ERROR_NOT_CONNECTED);
    return VxSendResult::kFailed;
  }
  int frameLength = 0;
  const VxWipedBytes frame = frameBuffer(bytes, length, frameLength);
  if (!frame) {
    fail(VX_ERROR_COMPRESS);
    return VxSendResult::kFailed;
  }
  // Header and body go out of one buffer: the peer sees the same bytes as from four writes, and no
  // small header segment waits for an acknowledgement.
  bool timedOut = false;
  int error = 0;
  const int written = writeAll(frame.get(), frameLength, timedOut, error);
  if (written == frameLength) {
    byteTotal_ += frameLength - VX_FRAME_HEADER_LENGTH;
    return VxSendResult::kDone;
  }
  // How far the frame got tells which part failed; a frame cut short is not a sent frame.
  if (timedOut)
    fail(VX_ERROR_TCP_SEND_TIMED_OUT);
  else
    failWithSystemError(frameWriteError(written), error);
  return VxSendResult::kFailed;
}

VxSendResult VxConnection::sendRawTcp(const char* bytes, int length) {
  if (!connected_) {
    fail(VX_ERROR_NOT_CONNECTED);
    return VxSendResult::kFailed;
  }
  if (bytes == nullptr || length <= 0) return VxSendResult::kNothing;
  bool timedOut = false;
  int error = 0;
  const int written = writeAll(bytes, length, timedOut, error);
  byteTotal_ += written;
  if (written == length) return VxSendResult::kDone;
  if (timedOut)
    fail(VX_ERROR_RAW_TCP_SEND_TIMED_OUT);
  else
    failWithSystemError(VX_ERROR_STREAM_TRANSFER, error);
  return VxSendResult::kFailed;
}

bool VxConnection::openDatagramSocket() {
  const int s = socketOpenDatagram();
  if (s < 0) {
    fail(VX_ERROR_UDP_OPEN);
    return false;
  }
  socket_ = s;
  ownsSocket_ = true;
  connected_ = true;
  uint32_t bindTo = 0;
  if (host_.length() == 0) {
    socketSetBroadcast(s);
    const VxAddress adapter = adapterAddress();
    if (!adapter.isUnset()) bindTo = static_cast<uint32_t>(adapter.value());
  }
  if (!socketBind(s, bindTo, 0)) failWithSystemError(VX_ERROR_UDP_SEND_BIND, socketErrorNumber());  // the send goes on
  return true;
}

bool VxConnection::resolvePeer() {
  if (!peerAddress_.isUnset()) return true;
  if (host_.length() == 0) {
    peerAddress_ = VxAddress(static_cast<int>(broadcastAddress()));
    return true;
  }
  const VxAddress address = resolveHostAddress(host_);
  if (address.isUnset()) {
    fail(VX_ERROR_RESOLVE_HOST);
    forgetSocket();
    return false;
  }
  peerAddress_ = address;
  return true;
}

VxSendResult VxConnection::sendUdp(const char* bytes, int length) {
  if (length < 0 || (bytes == nullptr && length > 0)) {
    fail(VX_ERROR_CONNECTION_MEMORY);
    return VxSendResult::kFailed;
  }
  const int64_t size = static_cast<int64_t>(length) + VX_DATAGRAM_HEADER_LENGTH;
  const VxWipedBytes datagram = size <= INT32_MAX ? newWiped(static_cast<int>(size)) : nullptr;
  if (!datagram) {
    fail(VX_ERROR_CONNECTION_MEMORY);
    return VxSendResult::kFailed;
  }
  datagram[0] = static_cast<char>(VX_FRAME_VERSION);
  vxPutBig32(datagram.get() + 1, static_cast<uint32_t>(length));
  if (length > 0) std::memcpy(datagram.get() + VX_DATAGRAM_HEADER_LENGTH, bytes, static_cast<size_t>(length));
  const int total = static_cast<int>(size);
  if ((socket_ < 0 && !openDatagramSocket()) || !resolvePeer()) return VxSendResult::kFailed;
  long sent;
  for (;;) {
    sent = socketSendTo(socket_, datagram.get(), total, static_cast<uint32_t>(peerAddress_.value()), port_);
    if (sent != VX_SOCKET_WOULD_BLOCK) break;
    if (socketWaitTimedOut(socket_, timeout_, VX_WAIT_WRITABLE)) break;
  }
  if (sent < 0) {
    failWithSystemError(VX_ERROR_UDP_SEND, socketErrorNumber());
    return VxSendResult::kFailed;
  }
  byteTotal_ += length;
  return VxSendResult::kDone;
}

int VxConnection::receiveRecord(VxPack& record) {
  int length = 0;
  const VxWipedBytes bytes = receive(length);
  if (!bytes) return VX_RECEIVE_FAILED;
  const int64_t perWire = kReadBudgetPerWireByte * wireLength_ + kReadBudgetWireFloor;
  return record.fromBuffer(bytes.get(), length, std::max(kReadBudgetAllowance, perWire));
}

VxConnection::ReadResult VxConnection::readAtLeast(char* into, int& have, int need, int room, const Pace& pace,
                                                   int& error) {
  // Tried first, waited for when nothing is there, as in writeAll.
  if (timeout_ < 0 && have < need) return kTimedOut;
  while (have < need) {
    const long r = socketReceive(socket_, into + have, room - have);
    if (r == VX_SOCKET_WOULD_BLOCK) {
      const int64_t allowance = pace.bytesPerSecond > 0 ? have * int64_t{1000000000} / pace.bytesPerSecond : 0;
      const VxDeadline paced(pace.start, std::chrono::milliseconds(timeout_) + std::chrono::nanoseconds(allowance));
      const int left = paced.millisecondsLeft();
      if (left == 0) return kTimedOut;
      if (socketWaitTimedOut(socket_, std::min(left, timeout_), VX_WAIT_READABLE)) return kTimedOut;
      continue;
    }
    if (r == 0) return kClosed;
    if (r < 0) {
      error = socketErrorNumber();
      return kFailed;
    }
    have += static_cast<int>(r);
  }
  return kRead;
}

VxConnection::ReadResult VxConnection::readBody(VxWipedBytes& body, int n, const Pace& pace, int& error) {
  int capacity = n < kFirstBodyChunk ? n : kFirstBodyChunk;
  body = newWiped(capacity);
  if (!body) return kNoMemory;
  int got = 0;
  for (;;) {
    const ReadResult read = readAtLeast(body.get(), got, capacity, capacity, pace, error);
    if (read != kRead) return read;
    if (got == n) return kRead;
    const int larger = static_cast<int>(capacity * int64_t{2} < n ? capacity * int64_t{2} : n);
    if (!grow(body, got, larger)) return kNoMemory;
    capacity = larger;
  }
}

void VxConnection::failRead(ReadResult read, int error, const ReadFailure& failure) {
  switch (read) {
    case kRead: return;
    case kTimedOut: fail(VX_ERROR_TCP_RECEIVE_TIMED_OUT); return;
    case kNoMemory: fail(VX_ERROR_CONNECTION_MEMORY); return;
    case kClosed:
      if (failure.closedAsReset)
        failWithSystemError(failure.closed, socketPeerClosedError());
      else
        fail(failure.closed);
      return;
    case kFailed: failWithSystemError(failure.failed, error); return;
  }
}

VxWipedBytes VxConnection::receiveTcp(int& length) {
  if (!connected_) {
    fail(VX_ERROR_NOT_CONNECTED);
    return nullptr;
  }
  // The header is read as it comes, never past its nine bytes, and each field is judged as soon as
  // it is in; a length may arrive in pieces. All of it comes within one time-out.
  const Pace headerPace = {VxDeadline::Clock::now(), 0};
  char header[VX_FRAME_HEADER_LENGTH];
  int have = 0;
  int error = 0;
  const ReadResult first = readAtLeast(header, have, 1, VX_FRAME_HEADER_LENGTH, headerPace, error);
  if (first != kRead) {
    failRead(first, error, {VX_ERROR_TCP_BLANK_MESSAGE, false, VX_ERROR_TCP_RECEIVE});
    return nullptr;
  }
  if (header[0] != VX_FRAME_VERSION) {
    fail(VX_ERROR_TCP_VERSION);
    lastError_.setValue("VERSION", VxString(static_cast<int>(static_cast<signed char>(header[0]))));
    return nullptr;
  }
  int32_t lengths[2];
  for (int field = 0; field < 2; ++field) {
    const char* at = header + 1 + 4 * field;
    const ReadResult read = readAtLeast(header, have, 5 + 4 * field, VX_FRAME_HEADER_LENGTH, headerPace, error);
    if (read != kRead) {
      // A peer that hangs up inside a length reads as a reset connection.
      failRead(read, error, {VX_ERROR_TCP_READ_LENGTH, true, VX_ERROR_TCP_READ_LENGTH});
      return nullptr;
    }
    lengths[field] = static_cast<int32_t>(vxGetBig32(reinterpret_cast<const unsigned char*>(at)));
    if (lengths[field] <= 0) {
      fail(VX_ERROR_NO_DATA);
      return nullptr;
    }
    if (lengths[field] > VX_MAX_PAYLOAD_LENGTH) {
      fail(VX_ERROR_CONNECTION_MEMORY);
      return nullptr;
    }
  }
  const int compressed = lengths[0];
  const int raw = lengths[1];
  // No zlib stream of R bytes is longer than zlib's bound for R, and deflate never gives more than
  // 1032 bytes for one byte of stream: a body outside both cannot give R bytes.
  if (compressed > compressedBound(raw) || raw > static_cast<int64_t>(compressed) * kMostBytesPerStreamByte) {
    fail(VX_ERROR_UNCOMPRESS);
    return nullptr;
  }
  // The body keeps up with the least rate, a time-out behind it at most.
  const Pace bodyPace = {VxDeadline::Clock::now(), kLeastBodyRate};
  VxWipedBytes body;
  const ReadResult read = readBody(body, compressed, bodyPace, error);
  if (read != kRead) {
    failRead(read, error, {VX_ERROR_STREAM_TRANSFER, true, VX_ERROR_STREAM_TRANSFER});
    return nullptr;
  }
  VxWipedBytes payload(uncompressBuffer(raw, body.get(), compressed), VxWipeOnFree{raw});
  body.reset();
  if (!payload) {
    fail(VX_ERROR_UNCOMPRESS);
    return nullptr;
  }
  length = raw;
  byteTotal_ += raw;
  wireLength_ = VX_FRAME_HEADER_LENGTH + int64_t{compressed};
  return payload;
}

VxWipedBytes VxConnection::receiveRawTcp(int& length) {
  if (!connected_) {
    fail(VX_ERROR_NOT_CONNECTED);
    return nullptr;
  }
  int capacity = 256;
  VxWipedBytes buffer = newWiped(capacity);
  if (!buffer) {
    fail(VX_ERROR_CONNECTION_MEMORY);
    return nullptr;
  }
  int got = 0;
  int wait = timeout_;  // the full time-out for the first bytes, none once a chunk is in
  while (got < VX_MAX_PAYLOAD_LENGTH && !socketWaitTimedOut(socket_, wait, VX_WAIT_READABLE)) {
    if (got == capacity) {  // grows only when the next chunk has no room
      const int larger = capacity * 2;
      if (!grow(buffer, got, larger)) {
        fail(VX_ERROR_CONNECTION_MEMORY);
        return nullptr;
      }
      capacity = larger;
    }
    const long r = socketReceive(socket_, buffer.get() + got, capacity - got);
    if (r == VX_SOCKET_WOULD_BLOCK) continue;
    if (r <= 0) break;
    got += static_cast<int>(r);
    wait = 0;
  }
  length = got;
  byteTotal_ += got;
  wireLength_ = got;
  return buffer;
}

VxWipedBytes VxConnection::receiveUdp(int& length) {
  const VxWipedBytes datagram = newWiped(VX_DATAGRAM_BUFFER_LENGTH);
  if (!datagram) {
    fail(VX_ERROR_UDP_BUFFER_MEMORY);
    return nullptr;
  }
  if (socket_ < 0) {
    // Unbound, as the socket a send would make is not; owned, so that it is closed again.
    const int s = socketOpenDatagram();
    if (s < 0) {
      fail(VX_ERROR_UDP_OPEN);
      return nullptr;
    }
    socket_ = s;
    ownsSocket_ = true;
    connected_ = true;
  }
  long got;
  uint32_t from = 0;
  int fromPort = 0;
  for (;;) {
    if (socketWaitTimedOut(socket_, timeout_, VX_WAIT_READABLE)) {
      fail(VX_ERROR_UDP_RECEIVE_TIMED_OUT);
      return nullptr;
    }
    got = socketReceiveFrom(socket_, datagram.get(), VX_DATAGRAM_BUFFER_LENGTH, from, fromPort);
    if (got != VX_SOCKET_WOULD_BLOCK) break;
  }
  VxWipedBytes payload;
  const int n = got > VX_DATAGRAM_HEADER_LENGTH
                    ? static_cast<int32_t>(vxGetBig32(reinterpret_cast<const unsigned char*>(datagram.get() + 1)))
                    : 0;
  if (got < 0) {
    failWithSystemError(VX_ERROR_UDP_RECEIVE, socketErrorNumber());
  } else if (got <= VX_DATAGRAM_HEADER_LENGTH) {
    fail(VX_ERROR_UDP_BLANK_MESSAGE);
  } else if (datagram[0] != VX_FRAME_VERSION) {
    fail(VX_ERROR_UDP_VERSION);
    lastError_.setValue("VERSION", VxString(static_cast<int>(static_cast<signed char>(datagram[0]))));
  } else if (n <= 0 || n > got - VX_DATAGRAM_HEADER_LENGTH) {
    fail(VX_ERROR_UDP_BLANK_MESSAGE);  // also a datagram that announces more than arrived
  } else if (!(payload = newWiped(n))) {
    fail(VX_ERROR_CONNECTION_MEMORY);
  } else {
    std::memcpy(payload.get(), datagram.get() + VX_DATAGRAM_HEADER_LENGTH, static_cast<size_t>(n));
    peerAddress_ = VxAddress(static_cast<int>(from));
    port_ = fromPort;
    length = n;
    byteTotal_ += n;
    wireLength_ = got;
  }
  return payload;
}
