// VxListener: the receiving side of the transport (class id 85). It owns up to 128 server sockets
// of any transport and turns readiness on them into VxConnection objects.
//
// Ports go into a table in order (port 0 asks the system for a free port, address 0 means any
// address); `open` binds every port of the table that is not open yet, and afterwards the table
// holds the port and address actually bound. A port whose address another socket holds is tried
// again every 10 s for 600 s (61 binds), with a log line before each retry; any other failure
// ends that port at once. A port that fails gives its socket back, and `open` stops there with the error in
// `error()`; the ports before it stay open. Waits poll every open socket of the table at once and
// last at most the select time-out (30000 ms at construction; a negative one is an immediate
// time-out). The destructor closes every socket. Nothing here ends the process.
//
// Flags: every port added without flags has kDefaultFlags; kPollFlag marks a port that only
// `wait` (kPollFlag) serves first. Error numbers (texts in the catalogue, "ERROR" the system's
// text): 1039 failed wait, 1040 failed accept, 1041 udp socket, 1043 tcp socket, 1046 bound
// name, 1047 listen, 1048 udp bind, 1049 ssl bind, 1050 tcp bind.
#pragma once

#include <cstdint>

#include "vx_base.h"
#include "vx_connection.h"
#include "vx_err.h"
#include "vx_mutex.h"
#include "vx_string.h"

enum VxListenerError {
  VX_ERROR_SELECT_FAILED = 1039,
  VX_ERROR_ACCEPT_FAILED = 1040,
  VX_ERROR_UDP_SOCKET = 1041,
  VX_ERROR_TCP_SOCKET = 1043,
  VX_ERROR_SOCKET_NAME = 1046,
  VX_ERROR_LISTEN = 1047,
  VX_ERROR_UDP_BIND = 1048,
  VX_ERROR_SSL_BIND = 1049,
  VX_ERROR_TCP_BIND = 1050,
};

// What wait answers besides the index of a ready port.
enum VxWaitResult {
  VX_WAIT_READY = 0,  // lastWaitResult only
  VX_WAIT_FAILED = -1,
  VX_WAIT_TIMED_OUT = -2,
};

class VxListener : public VxBase {
 public:
  static constexpr int kClassId = 85;
  static constexpr int kMaxPorts = 128;
  static constexpr int kDefaultSelectTimeout = 30000;
  static constexpr int kBacklog = 255;
  static constexpr int kDefaultFlags = 1;
  static constexpr int kPollFlag = 2;
  // The waits of a port whose bind is refused.
  static constexpr int kBindBudgetSeconds = 600;
  static constexpr int kBindRetrySeconds = 10;
  // Mode of accept and wait that takes any ready port.
  static constexpr int kAnyPort = -1;

  // No ports; select time-out 30000 ms, backlog 255. No constructor opens a socket.
  VxListener();
  // One tcp port on any address, or on the given address.
  explicit VxListener(int port);
  VxListener(uint32_t address, int port);
  // Closes every socket (closeAll).
  ~VxListener() override;
  VxListener(const VxListener&) = delete;
  VxListener& operator=(const VxListener&) = delete;

  int classId() const override { return kClassId; }

  // Appends a port (socket closed, group 0 and kDefaultFlags unless given) and answers the new
  // count; -1, with nothing added, when the table is full.
  int addPort(uint32_t address, int port, int transport);
  int addPort(uint32_t address, uint32_t group, int port, int transport);
  int addPort(uint32_t address, uint32_t group, int port, int transport, int flags);
  // addPort, then open. False also when the table is full; the port is then taken out of the table
  // again unless it opened, so that a later open does not fail on it.
  [[nodiscard]] bool addAndOpen(uint32_t address, uint32_t group, int port, int transport);
  [[nodiscard]] bool addAndOpen(uint32_t address, int port, int transport);
  [[nodiscard]] bool addAndOpen(uint32_t address, int port);
  [[nodiscard]] bool addAndOpen(int port);
  // Opens every port of the table not open yet, in order; ports of an unknown transport are
  // skipped. False at the first port that fails.
  [[nodiscard]] bool open();

  // The index of a ready port; VX_WAIT_FAILED or VX_WAIT_TIMED_OUT. kPollFlag as mode takes the
  // first ready port that has it; any other mode first a ready port without it, else one whose
  // flags share a bit with the mode. Without ports it sleeps one second and times out.
  [[nodiscard]] int wait(int mode);
  // A new connection of the ready port, owned by the caller, or null: a datagram port gives a udp
  // connection around its own socket (not owned; its receive reads the datagram and its sender),
  // a stream port the accepted connection with the peer's address and port.
  VxConnection* accept(int mode);
  // True when a port whose flags share a bit with the mask is readable right now.
  bool isReadable(int mask);
  // Closes every socket (shutdownAll shuts each down first) and clears isOpen.
  void closeAll();
  void shutdownAll();

  // Accessors of the table: 0 or -1 (socket) outside it.
  int port(int i) const { return inTable(i) ? ports_[i] : 0; }
  uint32_t address(int i) const { return inTable(i) ? addresses_[i] : 0; }
  int socket(int i) const { return inTable(i) ? sockets_[i] : -1; }
  int transport(int i) const { return inTable(i) ? transports_[i] : 0; }
  // "tcp", "udp", "raw_tcp", "ssl_tcp", "multicast_udp", "ssl_raw_tcp", else "unknown".
  const char* transportName(int i) const;
  int count() const { return count_; }
  int lastWaitResult() const { return lastWaitResult_; }
  bool isOpen() const { return opened_; }
  const VxErr& error() const { return error_; }
  int selectTimeout() const { return selectTimeout_; }
  void setSelectTimeout(int milliseconds) { selectTimeout_ = milliseconds; }
  const VxString& hostName() const { return hostName_; }

 private:
  bool inTable(int i) const { return i >= 0 && i < count_; }
  bool openStream(int i);
  bool openDatagram(int i);
  // Binds port i, waiting while the address is taken; false with the error set.
  bool bindWithRetry(int i, int errorNumber, const char* kind);
  bool readBoundName(int i);
  void failPort(int i, int number, bool withSystemText);
  void closeSockets(bool shutdownFirst);

  VxString hostName_;
  VxErr error_;
  int selectTimeout_ = kDefaultSelectTimeout;
  bool opened_ = false;
  int backlog_ = kBacklog;
  VxMutex lock_;
  int ports_[kMaxPorts] = {};
  uint32_t addresses_[kMaxPorts] = {};
  uint32_t groups_[kMaxPorts] = {};
  int sockets_[kMaxPorts] = {};
  int transports_[kMaxPorts] = {};
  int flags_[kMaxPorts] = {};
  int count_ = 0;
  int lastWaitResult_ = VX_WAIT_READY;
};

// The sleep of the listener's waits (bind retries, a wait without ports), seconds; tests replace
// it. Returns the one it replaced; null restores sleepSeconds.
using VxListenerSleep = void (*)(int seconds);
VxListenerSleep setListenerSleep(VxListenerSleep sleep);
