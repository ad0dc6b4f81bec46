// VxConnection: one conversation over one socket, the library's single way onto the network.
//
// A client connection is built for one exchange (send, then receive) and destroyed; the listener
// wraps each accepted stream socket, and each readable datagram socket, in one. Transports:
//
//   code  text           send                              receive
//   1     "tcp"          one frame (below)                 one frame
//   2     "udp"          one datagram (below)              one datagram
//   4     "raw_tcp"      the bytes as they are             whatever arrives in one burst
//   5     "ssl_tcp"      connects like tcp, sends nothing  nothing
//   7     "ssl_raw_tcp"  connects like tcp, sends nothing  nothing
//
// tcp frame, integers big-endian:   02 | Z (4) | R (4) | Z bytes: the payload as a zlib stream
// udp datagram:                     02 | n (4) | n payload bytes, uncompressed
// (R is the payload length, Z that of the zlib stream.)
//
// Every single wait of a send or a receive, and the connect, lasts at most the connection's
// time-out T (30000 ms at construction). A tcp frame is also bounded whole, so that a peer that
// trickles its bytes cannot hold a receive for long: its 9-byte header must be in within T of the
// start of the receive, and its body, timed from the end of the header, may lag at most T behind
// kLeastBodyRate (64 KiB per second). So all Z bytes are in within T plus Z at that rate, a body
// that stalls is given up T after the rate's pace has passed what it sent, and a receive lasts at
// most 2T plus 16 s for each MiB of body. Each bound is a deadline on the monotonic clock taken at
// its start (vx_deadline.h), so nothing is given up before its bound is through. Failures leave a
// numbered VxErr in lastError (the texts are in the error catalogue; "ERROR" holds the system's
// error text, "VERSION" a received version byte); a later success does not clear it. Lengths that come from the network
// are checked before anything is allocated for them: a frame's Z and R must lie between 1 and VX_MAX_PAYLOAD_LENGTH
// (256 MiB), Z may not exceed zlib's bound for R bytes nor R 1032 times Z (deflate's largest
// ratio), and the body buffer grows with the bytes that actually arrive. The payload handed out is
// exactly the R bytes the stream holds, never cut or padded. Nothing here raises SIGPIPE.
//
// The read budget of a received record. A frame of W bytes (header and body) may inflate a
// thousandfold, so the budget VxPack gives a body of R bytes (16R + 64 KiB) would let a small frame
// build gigabytes of records. receiveRecord reads a payload with the smaller of that and the wire
// budget: the larger of kReadBudgetAllowance (32 MiB) and kReadBudgetPerWireByte * W +
// kReadBudgetWireFloor (512W + 64 KiB), the W of a datagram or of raw bytes being what arrived. So
// the budget is min(16R + 64 KiB, max(32 MiB, 512W + 64 KiB)); a datagram and raw bytes, whose R is
// at most W, always get the first.
//
// The allowance is what one message may always build, whatever its compression. A reply that
// repeats one short entry compresses far beyond any list a farm sends: 100,000 equal one-letter
// strings come in a frame of 1.9 KB and build 4 MB of records, which 512 bytes a frame byte would
// refuse. 32 MiB holds such replies up to some 800,000 short strings or 17,000 default jobs, while
// a frame that is all empty elements still stops far below what its body would allow (a 23 KB frame
// of a million empty jobs, whose body alone would allow 190 MB, stops at 32 MiB); a server reads
// one message at a time and a call one reply, so each reader spends at most one allowance at once.
// Past the allowance the bound per wire byte holds.
//
// Job lists as a farm sends them build far less per frame byte: 173 bytes for 10,000 jobs of 100
// work items that are named in ten-frame segments and otherwise default (355 MB of records from a
// 2.06 MB frame), 157 with one-frame segments, 16 with the varied values of a query's reply; even
// lists that are degenerate build less: 327 when every work item has the same name, 353 for jobs
// that are all default. The multiple is kept near three times the real lists, since a hostile frame
// costs what a real frame of its size costs at most by that ratio (in records built; its payload is
// at most 1032Z). A received message thus takes at most the payload (R <= 1032Z, freed after the
// read), the strings copied from it (at most R) and max(32 MiB, 512W + 64 KiB), so never more than
// 32 MiB + 512W + 64 KiB, of other records.
#pragma once

#include <cstdint>
#include <memory>

#include "vx_address.h"
#include "vx_base.h"
#include "vx_deadline.h"
#include "vx_err.h"
#include "vx_macaddress.h"
#include "vx_string.h"

class VxPack;

enum VxTransport {
  VX_TRANSPORT_TCP = 1,
  VX_TRANSPORT_UDP = 2,
  VX_TRANSPORT_RAW_TCP = 4,
  VX_TRANSPORT_SSL_TCP = 5,
  VX_TRANSPORT_MULTICAST_UDP = 6,  // listener ports only; a connection never carries it
  VX_TRANSPORT_SSL_RAW_TCP = 7,
};

// The error numbers a connection leaves (texts in the catalogue). "ERROR" holds the system's error
// text where the text shows it.
enum VxConnectionError {
  VX_ERROR_NOT_CONNECTED = 3,
  VX_ERROR_COMPRESS = 4,
  VX_ERROR_TCP_SEND_TIMED_OUT = 5,
  VX_ERROR_TCP_SEND_VERSION = 6,            // not even the version byte went out
  VX_ERROR_TCP_SEND_COMPRESSED_LENGTH = 7,  // the frame stopped inside Z
  VX_ERROR_TCP_SEND_LENGTH = 8,             // the frame stopped inside R
  VX_ERROR_RAW_TCP_SEND_TIMED_OUT = 9,
  VX_ERROR_UDP_OPEN = 10,
  VX_ERROR_UDP_SEND_BIND = 11,
  VX_ERROR_RESOLVE_HOST = 12,
  VX_ERROR_UDP_SEND = 13,
  VX_ERROR_CONNECTION_MEMORY = 14,  // also a length beyond the largest payload
  VX_ERROR_TCP_RECEIVE_TIMED_OUT = 15,
  VX_ERROR_TCP_BLANK_MESSAGE = 16,  // the peer closed before the first byte
  VX_ERROR_TCP_RECEIVE = 17,
  VX_ERROR_TCP_VERSION = 18,  // value "VERSION"
  VX_ERROR_TCP_READ_LENGTH = 19,
  VX_ERROR_NO_DATA = 20,  // a length of 0 or less
  VX_ERROR_UNCOMPRESS = 21,
  VX_ERROR_UDP_BUFFER_MEMORY = 27,
  VX_ERROR_UDP_RECEIVE_TIMED_OUT = 28,
  VX_ERROR_UDP_RECEIVE = 29,
  VX_ERROR_UDP_BLANK_MESSAGE = 30,
  VX_ERROR_UDP_VERSION = 31,  // value "VERSION"
  VX_ERROR_NO_HOST_NAME = 32,
  VX_ERROR_CONNECT = 35,
  VX_ERROR_TCP_OPEN = 38,
  VX_ERROR_STREAM_TRANSFER = 41,  // a frame body or raw bytes cut short
};

// The first byte of every frame and datagram.
constexpr int VX_FRAME_VERSION = 2;
constexpr int VX_FRAME_HEADER_LENGTH = 9;
constexpr int VX_DATAGRAM_HEADER_LENGTH = 5;
// A datagram is read into this many bytes, so its payload holds at most 65530 bytes.
constexpr int VX_DATAGRAM_BUFFER_LENGTH = 65535;

// Frees a buffer of new[] that may hold bytes of a payload, zeroing its first `size` bytes first.
struct VxWipeOnFree {
  int size = 0;
  void operator()(char* bytes) const;
};
// A buffer of payload (or frame) bytes that its holder owns; wiped when it is freed.
using VxWipedBytes = std::unique_ptr<char[], VxWipeOnFree>;

// What VxConnection::send did, the same for every transport. How much went out is byteTotal()'s.
enum class VxSendResult {
  kDone,     // the whole payload went out: a tcp frame (an empty payload too), the bytes, a datagram
  kFailed,   // it did not go out whole; lastError() says why
  kNothing,  // nothing to move and nothing failed: an empty raw_tcp payload, the ssl transports, unknown codes
};

// What receiveRecord answers when no payload came.
constexpr int VX_RECEIVE_FAILED = -1;

class VxConnection : public VxBase {
 public:
  static constexpr int kDefaultTimeout = 30000;
  // The slowest a frame body may come, in bytes per second, once the time-out's grace is used up.
  static constexpr int64_t kLeastBodyRate = 64 * 1024;
  // Bytes of records a received payload may build per byte that came over the wire, and on top;
  // and what it may build whatever came over the wire (the larger of the two counts).
  static constexpr int64_t kReadBudgetPerWireByte = 512;
  static constexpr int64_t kReadBudgetWireFloor = 64 * 1024;
  static constexpr int64_t kReadBudgetAllowance = 32 * 1024 * 1024;

  // tcp, no socket, not connected, port 0.
  VxConnection();
  // The client side: the tcp and ssl transports and raw_tcp connect at once (ask isConnected);
  // udp makes its socket at the first send or receive.
  VxConnection(const VxString& host, int port, int transport);
  // Wraps a socket the listener accepted (owned) or owns (udp: not owned): connected at once. The
  // listener sets the peer address and port.
  VxConnection(int socket, int transport);
  ~VxConnection() override;
  VxConnection(const VxConnection&) = delete;
  VxConnection& operator=(const VxConnection&) = delete;

  // The class-id slot answers the transport code.
  int classId() const override { return transport_; }

  // Sends one payload: kDone when every byte of its frame, run or datagram went out; kFailed, with
  // lastError set, when any did not (also a udp payload of negative length); kNothing when there
  // was nothing to send (raw_tcp without bytes) or the transport moves no data (the ssl
  // transports, unknown codes), with lastError untouched.
  [[nodiscard]] VxSendResult send(const char* bytes, int length);
  // Receives one payload into a new buffer, the caller's, and sets `length`; null on failure.
  // raw_tcp answers a buffer also when nothing arrived (length 0). The ssl transports and unknown
  // codes answer null, without an error when connected.
  [[nodiscard]] VxWipedBytes receive(int& length);
  // Receives one payload and reads it into `record` (VxPack::fromBuffer) with the read budget of
  // the bytes that came over the wire (above); the payload is then wiped and freed. Answers
  // fromBuffer's result (VxBufferResult), or VX_RECEIVE_FAILED, with the record untouched and
  // lastError set as by receive, when no payload came.
  [[nodiscard]] int receiveRecord(VxPack& record);

  // Connects a stream socket to host and port, closing an owned socket held before.
  bool connect();
  // Closes an owned socket and forgets the socket; always true.
  bool close();

  bool isConnected() const { return connected_; }
  int transport() const { return transport_; }
  // "tcp", "udp", "raw_tcp", "ssl_tcp", "ssl_raw_tcp", else "unknown".
  void transportName(VxString& out) const;
  static const char* transportText(int transport);
  int id() const { return id_; }
  int timeout() const { return timeout_; }
  void setTimeout(int milliseconds) { timeout_ = milliseconds; }
  const VxString& host() const { return host_; }
  // Also forgets the peer address, so the next udp send resolves the host again.
  void setHost(const VxString& host);
  int port() const { return port_; }
  void setPort(int port) { port_ = port; }
  VxAddress peerAddress() const { return peerAddress_; }
  void setPeerAddress(const VxAddress& address) { peerAddress_ = address; }
  int peerVersion() const { return peerVersion_; }
  void setPeerVersion(int version) { peerVersion_ = version; }
  const VxErr& lastError() const { return lastError_; }
  int socket() const { return socket_; }
  bool ownsSocket() const { return ownsSocket_; }
  // Payload bytes moved: tcp sends count compressed bytes, everything else payload bytes.
  int64_t byteTotal() const { return byteTotal_; }

 private:
  VxSendResult sendTcp(const char* bytes, int length);
  VxSendResult sendRawTcp(const char* bytes, int length);
  VxSendResult sendUdp(const char* bytes, int length);
  VxWipedBytes receiveTcp(int& length);
  VxWipedBytes receiveRawTcp(int& length);
  VxWipedBytes receiveUdp(int& length);
  bool openDatagramSocket();
  bool resolvePeer();
  void forgetSocket();
  // How long a part of a frame may take to come: until `start` plus the time-out, plus the time the
  // bytes already in take at `bytesPerSecond` (0: no such allowance); a deadline on the monotonic
  // clock (vx_deadline.h), so that the part is never given up before it.
  struct Pace {
    VxDeadline::Clock::time_point start;
    int64_t bytesPerSecond;
  };
  // Reads into `into`, which holds `have` bytes and room for `room`, until it holds at least
  // `need`, waiting whenever nothing is there, each wait for at most the time-out and never past
  // the pace; on kFailed `error` holds the system's error number.
  enum ReadResult { kRead, kTimedOut, kClosed, kFailed, kNoMemory };
  ReadResult readAtLeast(char* into, int& have, int need, int room, const Pace& pace, int& error);
  // Reads a frame body of n bytes into a new buffer that grows as the bytes arrive; `body` holds
  // what came also when the read fails.
  ReadResult readBody(VxWipedBytes& body, int n, const Pace& pace, int& error);
  // Writes all n bytes, waiting whenever the socket takes nothing; answers the bytes written, with
  // `timedOut` or `error` saying why it stopped short.
  int writeAll(const char* from, int n, bool& timedOut, int& error);
  // How a frame read that stopped short is reported: the number for a peer that hung up (with the
  // reset connection's text when `closedAsReset`) and the number, with the system's text, for a
  // failed read. A time-out and a lack of memory have numbers of their own.
  struct ReadFailure {
    VxConnectionError closed;
    bool closedAsReset;
    VxConnectionError failed;
  };
  void failRead(ReadResult read, int error, const ReadFailure& failure);
  void fail(VxConnectionError number);
  void failWithSystemError(VxConnectionError number, int systemError);

  int id_;
  bool connected_ = false;
  int transport_ = VX_TRANSPORT_TCP;
  VxString host_;
  int port_ = 0;
  int timeout_ = kDefaultTimeout;
  VxAddress peerAddress_;
  int peerVersion_ = 0;
  VxErr lastError_;
  int socket_ = -1;
  bool ownsSocket_ = false;
  int64_t byteTotal_ = 0;
  int64_t wireLength_ = 0;  // the bytes that brought the last payload received
};

// Network start-up. Linux sockets need none; kept so that every caller can ask for it.
void netStartup();

// A whole tcp frame of the payload (the 9-byte header and the zlib stream) in a new buffer, the
// caller's; sets frameLength. Null (VX_ERROR_COMPRESS in a send) when the payload cannot be compressed.
[[nodiscard]] VxWipedBytes frameBuffer(const char* payload, int n, int& frameLength);
