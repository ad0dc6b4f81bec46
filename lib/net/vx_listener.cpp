/*
 * Keeps a table of server ports in parallel arrays, one index per port, and turns readiness on
 * their sockets into connections. A port enters closed through addPort; open then takes it through
 * socket, bind and the reading of its bound name, and stream ports also through listen. accept
 * relies on wait to pick one ready index and builds the connection from that slot. Closing leaves
 * the table as it is, so a later open binds the same ports and addresses again, including a port
 * number the system chose.
 */
#include "vx_listener.h"

#include "vx_flags.h"
#include "vx_log_stream.h"
#include "vx_socket.h"
#include "vx_time.h"
#include "vx_user.h"

namespace {

// One hook for the whole process: replacing it changes the waits of every listener.
VxListenerSleep listenerSleep = sleepSeconds;

bool isStreamTransport(int transport) {
  return transport == VX_TRANSPORT_TCP || transport == VX_TRANSPORT_RAW_TCP || transport == VX_TRANSPORT_SSL_TCP ||
         transport == VX_TRANSPORT_SSL_RAW_TCP;
}

bool isDatagramTransport(int transport) {
  return transport == VX_TRANSPORT_UDP || transport == VX_TRANSPORT_MULTICAST_UDP;
}

}  // namespace

VxListenerSleep setListenerSleep(VxListenerSleep sleep) {
  const VxListenerSleep old = listenerSleep;
  listenerSleep = sleep ? sleep : sleepSeconds;
  return old;
}

VxListener::VxListener() {
  netStartup();
  hostName_ = computerName();
}

VxListener::VxListener(int port) : VxListener() { addPort(0, port, VX_TRANSPORT_TCP); }

VxListener::VxListener(uint32_t address, int port) : VxListener() { addPort(address, port, VX_TRANSPORT_TCP); }

VxListener::~VxListener() { closeAll(); }

int VxListener::addPort(uint32_t address, int port, int transport) {
  return addPort(address, 0, port, transport, kDefaultFlags);
}

int VxListener::addPort(uint32_t address, uint32_t group, int port, int transport) {
  return addPort(address, group, port, transport, kDefaultFlags);
}

int VxListener::addPort(uint32_t address, uint32_t group, int port, int transport, int flags) {
  if (count_ >= kMaxPorts) return -1;
  ports_[count_] = port;
  addresses_[count_] = address;
  groups_[count_] = group;
  // Unused slots hold 0, which is a legal descriptor, so the slot has to be marked closed before
  // count_ grows to include it; open, wait and closeSockets look at the first count_ slots.
  sockets_[count_] = VX_NO_SOCKET;
  transports_[count_] = transport;
  flags_[count_] = flags;
  return ++count_;
}

bool VxListener::addAndOpen(uint32_t address, uint32_t group, int port, int transport) {
  if (addPort(address, group, port, transport) < 0) return false;
  if (open()) return true;
  // open stops at the first failure, so the new port also leaves when an earlier one failed and it
  // was never tried; the earlier port stays in the table.
  if (sockets_[count_ - 1] < 0) --count_;  // a port that did not open leaves the table again
  return false;
}

bool VxListener::addAndOpen(uint32_t address, int port, int transport) {
  return addAndOpen(address, 0, port, transport);
}

bool VxListener::addAndOpen(uint32_t address, int port) { return addAndOpen(address, port, VX_TRANSPORT_TCP); }

bool VxListener::addAndOpen(int port) { return addAndOpen(0, port, VX_TRANSPORT_TCP); }

bool VxListener::open() {
  for (int i = 0; i < count_; ++i) {
    if (sockets_[i] >= 0) continue;  // opened by an earlier run
    if (isStreamTransport(transports_[i])) {
      if (!openStream(i)) return false;
    } else if (isDatagramTransport(transports_[i])) {
      if (!openDatagram(i)) return false;
    }
  }
  return true;
}

// The error text is fetched before the socket is closed, because closing may change the system's
// error number.
void VxListener::failPort(int i, int number, bool withSystemText) {
  error_.setNumber(number);
  if (withSystemText) error_.setValue("ERROR", socketErrorText(socketErrorNumber()));
  socketClose(sockets_[i]);
  sockets_[i] = VX_NO_SOCKET;
}

// The budget falls by 10 after each refused bind: the 60th refusal leaves 0 and still sleeps, the
// 61st leaves -10 and gives up, so there are at most 60 sleeps. Opening can therefore block its
// caller for ten minutes per port.
bool VxListener::bindWithRetry(int i, int errorNumber, const char* kind) {
  int budget = kBindBudgetSeconds;
  for (;;) {
    if (socketBind(sockets_[i], addresses_[i], ports_[i])) return true;
    const int systemError = socketErrorNumber();
    // Set on every refused try and not cleared when a later try succeeds, so error() tells
    // something about open only after open has answered false.
    error_.setNumber(errorNumber);
    error_.setValue("ERROR", socketErrorText(systemError));
    budget -= kBindRetrySeconds;
    if (systemError != socketAddressInUseError() || budget < 0) {
      socketClose(sockets_[i]);
      sockets_[i] = VX_NO_SOCKET;
      return false;
    }
    if (logMask() & VX_LOG_INFO)
      vxLogStampedLine("waiting for ", kind, VxString(" socket to open up - port: ").appendInt(ports_[i]));
    listenerSleep(kBindRetrySeconds);
  }
}

bool VxListener::readBoundName(int i) {
  uint32_t address = 0;
  int port = 0;
  if (!socketLocalName(sockets_[i], address, port)) {
    failPort(i, VX_ERROR_SOCKET_NAME, true);
    return false;
  }
  ports_[i] = port;
  addresses_[i] = address;
  return true;
}

bool VxListener::openStream(int i) {
  sockets_[i] = socketOpenStream();
  if (sockets_[i] < 0) {
    failPort(i, VX_ERROR_TCP_SOCKET, false);
    return false;
  }
  hostName_ = computerName();
  const bool ssl = transports_[i] == VX_TRANSPORT_SSL_TCP || transports_[i] == VX_TRANSPORT_SSL_RAW_TCP;
  if (!bindWithRetry(i, ssl ? VX_ERROR_SSL_BIND : VX_ERROR_TCP_BIND, "tcp")) return false;
  if (!readBoundName(i)) return false;
  if (!socketListen(sockets_[i], backlog_)) {
    failPort(i, VX_ERROR_LISTEN, false);
    return false;
  }
  // Set by each port that opens, so isOpen can be true although open failed at a later port.
  opened_ = true;
  return true;
}

bool VxListener::openDatagram(int i) {
  sockets_[i] = socketOpenDatagram();
  if (sockets_[i] < 0) {
    failPort(i, VX_ERROR_UDP_SOCKET, false);
    return false;
  }
  socketSetBroadcast(sockets_[i]);
  // Group 0 means that no group was given; such a port is opened like a plain udp port.
  if (transports_[i] == VX_TRANSPORT_MULTICAST_UDP && groups_[i] != 0) {
    socketJoinGroup(sockets_[i], groups_[i], addresses_[i]);  // results ignored
    socketSetMulticastLoop(sockets_[i]);
  }
  hostName_ = computerName();
  if (!bindWithRetry(i, VX_ERROR_UDP_BIND, "udp")) return false;
  if (!readBoundName(i)) return false;
  opened_ = true;
  return true;
}

int VxListener::wait(int mode) {
  if (count_ == 0) {
    // Keeps a caller that loops on wait from spinning while the table is empty.
    listenerSleep(1);
    return lastWaitResult_ = VX_WAIT_TIMED_OUT;
  }
  bool ready[kMaxPorts];
  const int found = socketWaitAnyReadable(sockets_, ready, count_, selectTimeout_);
  if (found < 0) {
    error_.setNumber(VX_ERROR_SELECT_FAILED);
    error_.setValue("ERROR", socketErrorText(socketErrorNumber()));
    return lastWaitResult_ = VX_WAIT_FAILED;
  }
  if (found == 0) return lastWaitResult_ = VX_WAIT_TIMED_OUT;
  int chosen = -1;
  if (mode == kPollFlag) {
    for (int i = 0; i < count_ && chosen < 0; ++i)
      if (ready[i] && (flags_[i] & kPollFlag) != 0) chosen = i;
  } else {
    // Table order decides among ready ports. With mode 1, a ready port whose flags are just
    // kPollFlag fails both passes (2 & 1 is 0), and wait answers a time-out at once although data
    // is there; kAnyPort has all bits set, so it accepts that port in the second pass.
    for (int i = 0; i < count_ && chosen < 0; ++i)
      if (ready[i] && (flags_[i] & kPollFlag) == 0) chosen = i;
    for (int i = 0; i < count_ && chosen < 0; ++i)
      if (ready[i] && (flags_[i] & mode) != 0) chosen = i;
  }
  if (chosen < 0) return lastWaitResult_ = VX_WAIT_TIMED_OUT;
  lastWaitResult_ = VX_WAIT_READY;
  return chosen;
}

// On null, lastWaitResult tells a time-out from a failed wait; it stays VX_WAIT_READY when the
// failure came after the wait. A udp connection borrows the listener's socket, so it must not be
// used once the listener has closed it.
VxConnection* VxListener::accept(int mode) {
  const int i = wait(mode);
  if (i < 0) return nullptr;
  if (isDatagramTransport(transports_[i])) return new (std::nothrow) VxConnection(sockets_[i], VX_TRANSPORT_UDP);
  const int transport = isStreamTransport(transports_[i]) ? transports_[i] : VX_TRANSPORT_TCP;
  uint32_t peer = 0;
  int peerPort = 0;
  const int s = socketAccept(sockets_[i], peer, peerPort);
  if (s < 0) {
    error_.setNumber(VX_ERROR_ACCEPT_FAILED);
    return nullptr;
  }
  VxConnection* connection = new (std::nothrow) VxConnection(s, transport);
  if (connection == nullptr) {
    // No connection took ownership of the accepted socket, so it has to be closed here or it would
    // leak.
    socketClose(s);
    return nullptr;
  }
  connection->setPeerAddress(VxAddress(static_cast<int>(peer)));
  connection->setPort(peerPort);
  return connection;
}

bool VxListener::isReadable(int mask) {
  if (count_ == 0) return false;
  bool ready[kMaxPorts];
  // A time-out of 0 makes this a pure poll; lastWaitResult and error() stay as they were.
  if (socketWaitAnyReadable(sockets_, ready, count_, 0) <= 0) return false;
  for (int i = 0; i < count_; ++i)
    if (ready[i] && (flags_[i] & mask) != 0) return true;
  return false;
}

const char* VxListener::transportName(int i) const {
  if (inTable(i) && transports_[i] == VX_TRANSPORT_MULTICAST_UDP) return "multicast_udp";
  return VxConnection::transportText(transport(i));
}

void VxListener::closeSockets(bool shutdownFirst) {
  for (int i = 0; i < count_; ++i) {
    if (sockets_[i] < 0) continue;
    // Only stream ports log a failed shutdown, since an unconnected datagram socket normally
    // refuses one; the socket is closed either way.
    if (shutdownFirst && !socketShutdown(sockets_[i]) && (logMask() & VX_LOG_INFO) && isStreamTransport(transports_[i]))
      vxLogStampedLine("ERROR: couldn't shutdown socket.");
    socketClose(sockets_[i]);
    sockets_[i] = VX_NO_SOCKET;
  }
  opened_ = false;
}

void VxListener::closeAll() { closeSockets(false); }

void VxListener::shutdownAll() { closeSockets(true); }
