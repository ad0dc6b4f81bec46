/*
 * Wraps non-blocking IPv4 sockets, and one local socket pair, in calls that take addresses and
 * ports in host byte order. Sends and receives return at once with a byte count, a would-block
 * result or a failure, so a caller that has to wait uses the poll-based waits, which work against
 * a deadline. Failing system calls leave their errno in a per-thread number, to be read on the
 * same thread before another call fails there. The broadcast address is the one value shared
 * between threads.
 */
#include "vx_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "vx_deadline.h"

namespace {

// Success never resets this, so it means something only right after a call that reported failure.
// Would-block results and plain timeouts of the waits leave it as it was.
thread_local int lastError = 0;
std::atomic<uint32_t> broadcastDestination{0xFFFFFFFFu};

// Records errno for socketErrorNumber and passes `result` through.
template <class T>
T failed(T result) {
  // errno has to be saved before any other library call can overwrite it.
  lastError = errno;
  return result;
}

sockaddr_in socketAddress(uint32_t address, int port) {
  sockaddr_in in;
  std::memset(&in, 0, sizeof in);
  in.sin_family = AF_INET;
  in.sin_port = htons(static_cast<uint16_t>(port));
  in.sin_addr.s_addr = htonl(address);
  return in;
}

void readAddress(const sockaddr_in& in, uint32_t& address, int& port) {
  address = ntohl(in.sin_addr.s_addr);
  port = ntohs(in.sin_port);
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// poll() for one event until the deadline of `milliseconds` from now (vx_deadline.h): a wait that a
// signal interrupts, or that comes back before the deadline, goes on for the time that is left. False
// when the wait timed out or failed; else `revents` holds what poll reported.
bool pollReady(int socket, short events, int milliseconds, short& revents) {
  if (socket < 0 || milliseconds < 0) return false;
  const VxDeadline deadline(milliseconds);
  pollfd entry;
  entry.fd = socket;
  entry.events = events;
  for (;;) {
    entry.revents = 0;
    // The remaining time is asked for on each pass, so repeated signals cannot stretch the wait.
    // As the deadline is tested only after polling, a wait of 0 ms still polls once.
    const int result = poll(&entry, 1, deadline.millisecondsLeft());
    if (result > 0) {
      revents = entry.revents;
      // poll counts a descriptor that is not open as a result, so without this test it would pass
      // for a ready one.
      return (entry.revents & POLLNVAL) == 0;
    }
    if (result < 0 && errno != EINTR) return failed(false);
    if (deadline.passed()) return false;
  }
}

// Must directly follow the system call, since it reads errno. A count of 0 passes through
// unchanged.
long moved(ssize_t result) {
  if (result >= 0) return static_cast<long>(result);
  if (wouldBlock(errno)) return VX_SOCKET_WOULD_BLOCK;
  return failed(VX_SOCKET_FAILED);
}

}  // namespace

int socketOpenStream() {
  // Being non-blocking lets connect return at once, which leaves the length of the wait to
  // socketConnect.
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
  return s < 0 ? failed(VX_NO_SOCKET) : s;
}

int socketOpenDatagram() {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_UDP);
  return s < 0 ? failed(VX_NO_SOCKET) : s;
}

bool socketOpenPair(int& first, int& second) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) return failed(false);
  first = pair[0];
  second = pair[1];
  return true;
}

void socketClose(int socket) {
  // Linux releases the descriptor even when close reports EINTR, so it is never closed twice.
  if (socket >= 0) ::close(socket);
}

bool socketConnect(int socket, uint32_t address, int port, int milliseconds) {
  const sockaddr_in to = socketAddress(address, port);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return true;
  int error = errno;
  // A connect in progress (or one a signal interrupted, which goes on by itself) is waited for:
  // writable without an error condition means connected.
  if (error == EINPROGRESS || error == EINTR || error == EALREADY) {
    short revents = 0;
    if (!pollReady(socket, POLLOUT, milliseconds, revents)) {
      // Every false from pollReady ends up here, including a failed poll and negative
      // milliseconds. The socket stays open and remains the caller's to close.
      error = ETIMEDOUT;
    } else if ((revents & (POLLERR | POLLHUP)) == 0) {
      return true;
    } else {
      socklen_t size = sizeof error;
      // SO_ERROR yields the result of the connect itself, such as ECONNREFUSED from a port nobody
      // listens on; errno does not hold it.
      if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
      // A hangup can come without a pending error, and a failure must not be reported as number 0.
      if (error == 0) error = ECONNREFUSED;
    }
  }
  lastError = error;
  return false;
}

bool socketBind(int socket, uint32_t address, int port) {
  const sockaddr_in at = socketAddress(address, port);
  return ::bind(socket, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 || failed(false);
}

bool socketListen(int socket, int backlog) { return ::listen(socket, backlog) == 0 || failed(false); }

int socketAccept(int socket, uint32_t& address, int& port) {
  for (;;) {
    sockaddr_in from;
    // accept4 overwrites the size, so it is set afresh for each try.
    socklen_t size = sizeof from;
    // On Linux an accepted socket does not inherit the listener's non-blocking mode, so both flags
    // are given again.
    const int s = accept4(socket, reinterpret_cast<sockaddr*>(&from), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (s >= 0) {
      readAddress(from, address, port);
      return s;
    }
    // With no connection pending this gives VX_NO_SOCKET and records EAGAIN; there is no separate
    // would-block result as in moved.
    if (errno != EINTR) return failed(VX_NO_SOCKET);
  }
}

bool socketLocalName(int socket, uint32_t& address, int& port) {
  sockaddr_in at;
  socklen_t size = sizeof at;
  // The family test keeps a socket of another kind, such as one from socketOpenPair, from being
  // read as an IPv4 address.
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&at), &size) != 0 || at.sin_family != AF_INET)
    return failed(false);
  readAddress(at, address, port);
  return true;
}

bool socketSetBroadcast(int socket) {
  const int on = 1;
  return setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 || failed(false);
}

bool socketSetReuseAddress(int socket) {
  const int on = 1;
  return setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 || failed(false);
}

bool socketJoinGroup(int socket, uint32_t group, uint32_t interfaceAddress) {
  ip_mreq request;
  std::memset(&request, 0, sizeof request);
  request.imr_multiaddr.s_addr = htonl(group);
  request.imr_interface.s_addr = htonl(interfaceAddress);
  return setsockopt(socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0 || failed(false);
}

bool socketSetMulticastLoop(int socket) {
  const unsigned char on = 1;
  return setsockopt(socket, IPPROTO_IP, IP_MULTICAST_LOOP, &on, sizeof on) == 0 || failed(false);
}

// Ends both directions but keeps the descriptor, which still needs socketClose.
bool socketShutdown(int socket) { return ::shutdown(socket, SHUT_RDWR) == 0 || failed(false); }

long socketSend(int socket, const void* bytes, long length) {
  if (length < 1) return 0;
  for (;;) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE failure instead of a SIGPIPE that would end
    // the process. The count returned may be less than length, and the caller sends the rest.
    const ssize_t r = ::send(socket, bytes, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (r >= 0 || errno != EINTR) return moved(r);
  }
}

long socketReceive(int socket, void* bytes, long length) {
  // For a positive length, 0 from a stream means the peer has finished sending; an empty request
  // gives 0 too, without asking the system.
  if (length < 1) return 0;
  for (;;) {
    const ssize_t r = ::recv(socket, bytes, static_cast<size_t>(length), MSG_DONTWAIT);
    if (r >= 0 || errno != EINTR) return moved(r);
  }
}

long socketSendTo(int socket, const void* bytes, long length, uint32_t address, int port) {
  // Zero is let through, unlike in socketSend, because an empty datagram is a valid message.
  if (length < 0) return 0;
  const sockaddr_in to = socketAddress(address, port);
  for (;;) {
    const ssize_t r = ::sendto(socket, bytes, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT,
                               reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (r >= 0 || errno != EINTR) return moved(r);
  }
}

long socketReceiveFrom(int socket, void* bytes, long length, uint32_t& address, int& port) {
  if (length < 0) return 0;
  for (;;) {
    sockaddr_in from;
    // Where the system supplies no sender, as on a connected stream, the zeroed structure gives
    // address 0 and port 0 rather than stray stack bytes.
    std::memset(&from, 0, sizeof from);
    socklen_t size = sizeof from;
    const ssize_t r =
        ::recvfrom(socket, bytes, static_cast<size_t>(length), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &size);
    if (r >= 0) readAddress(from, address, port);
    if (r >= 0 || errno != EINTR) return moved(r);
  }
}

bool socketWaitTimedOut(int socket, int milliseconds, VxSocketWaitMode mode) {
  short revents = 0;
  // True also covers a failed poll or a negative descriptor. An error or hangup counts as not
  // timed out, so the next send or receive reports it.
  return !pollReady(socket, mode == VX_WAIT_READABLE ? POLLIN : POLLOUT, milliseconds, revents);
}

int socketWaitAnyReadable(const int* sockets, bool* ready, int n, int milliseconds) {
  if (n < 0) n = 0;
  // Clearing comes before n is capped, so entries past the limit read false instead of keeping old
  // values.
  for (int i = 0; i < n; ++i) ready[i] = false;
  if (n > VX_MAX_WAITED_SOCKETS) n = VX_MAX_WAITED_SOCKETS;
  if (milliseconds < 0) return 0;
  pollfd entries[VX_MAX_WAITED_SOCKETS];
  for (int i = 0; i < n; ++i) {
    entries[i].fd = sockets[i];  // poll skips negative descriptors
    entries[i].events = POLLIN;
  }
  const VxDeadline deadline(milliseconds);
  for (;;) {
    for (int i = 0; i < n; ++i) entries[i].revents = 0;
    const int result = poll(entries, static_cast<nfds_t>(n), deadline.millisecondsLeft());
    if (result > 0) {
      int count = 0;
      for (int i = 0; i < n; ++i) {
        // Errors and hangups count as ready, so that a receive can discover them. For sockets {5,
        // -1, 7}, with 5 not open and 7 readable, ready becomes {false, false, true} and the call
        // returns 1.
        ready[i] = entries[i].fd >= 0 && entries[i].revents != 0 && (entries[i].revents & POLLNVAL) == 0;
        if (ready[i]) ++count;
      }
      if (count > 0) return count;
      // Polling again would return immediately with the same result, so the loop ends here instead
      // of spinning until the deadline.
      lastError = EBADF;  // only descriptors that are not open
      return static_cast<int>(VX_SOCKET_FAILED);
    }
    if (result < 0 && errno != EINTR) return failed(static_cast<int>(VX_SOCKET_FAILED));
    if (deadline.passed()) return 0;
  }
}

int socketErrorNumber() { return lastError; }

VxString socketErrorText(int error) {
  char text[256];
  // The GNU strerror_r answers a pointer that need not be `text`.
  const char* found = strerror_r(error, text, sizeof text);
  return VxString(found ? found : "");
}

int socketPeerClosedError() { return ECONNRESET; }

int socketAddressInUseError() { return EADDRINUSE; }

uint32_t broadcastAddress() { return broadcastDestination.load(); }

// Swaps in one atomic step and returns the previous address, which lets a caller put it back
// later.
uint32_t setBroadcastAddress(uint32_t address) { return broadcastDestination.exchange(address); }
