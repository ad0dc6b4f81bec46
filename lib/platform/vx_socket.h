// IPv4 sockets: the few calls the connection, the listener and their tests make, each a thin layer
// over the system's. Nothing outside this layer includes a socket header.
//
// Addresses are IPv4 numbers in host byte order, first dotted group most significant (as VxAddress
// holds them); ports are in host order. Every socket this layer creates is close-on-exec, so
// programs the library starts never inherit one, and non-blocking.
//
// Sends and receives never block, also on a blocking socket made elsewhere: each moves what the
// socket takes or holds at that moment and answers VX_SOCKET_WOULD_BLOCK when nothing can move
// yet, so that every wait of the caller goes through socketWaitTimedOut and stays bounded. Sends
// never raise SIGPIPE (a closed peer is a failed send, never the end of the host program), and
// every call that a signal interrupts is made again.
//
// Every wait, the connect's included, runs against a deadline on the monotonic clock taken when the
// call starts (vx_deadline.h): one of N ms that times out has lasted N ms at least, whatever signals
// interrupted it.
//
// A failed call records the system's error number for the calling thread (socketErrorNumber).
#pragma once

#include <cstdint>

#include "vx_string.h"

constexpr int VX_NO_SOCKET = -1;

// Results of the sends and receives besides a byte count.
constexpr long VX_SOCKET_FAILED = -1;
constexpr long VX_SOCKET_WOULD_BLOCK = -2;

// What socketWaitTimedOut waits for.
enum VxSocketWaitMode {
  VX_WAIT_READABLE = 1,
  VX_WAIT_WRITABLE = 2,  // any mode but VX_WAIT_READABLE waits for writability
};

// New sockets; VX_NO_SOCKET on failure.
int socketOpenStream();
int socketOpenDatagram();
// A connected pair of local stream sockets (for tests and in-process plumbing); false on failure.
bool socketOpenPair(int& first, int& second);
// Closes the socket; VX_NO_SOCKET and negative handles are ignored.
void socketClose(int socket);

// Connects a stream socket of this layer, waiting at most `milliseconds` (a negative wait allows no
// time at all for a connection that is not made at once). False on refusal, failure or time-out.
bool socketConnect(int socket, uint32_t address, int port, int milliseconds);
bool socketBind(int socket, uint32_t address, int port);
bool socketListen(int socket, int backlog);
// The accepted socket and its peer, or VX_NO_SOCKET.
int socketAccept(int socket, uint32_t& address, int& port);
// The address and port the socket is bound to (port 0 binds show the port the system chose).
bool socketLocalName(int socket, uint32_t& address, int& port);
bool socketSetBroadcast(int socket);
bool socketSetReuseAddress(int socket);
// Joins the multicast group on the interface of that address (0: any) and turns on the loop-back of
// the group's datagrams to this machine.
bool socketJoinGroup(int socket, uint32_t group, uint32_t interfaceAddress);
bool socketSetMulticastLoop(int socket);
// Shuts both directions down; the socket stays open.
bool socketShutdown(int socket);

// Stream sends and receives: the byte count moved (a receive answers 0 when the peer closed),
// VX_SOCKET_WOULD_BLOCK, or VX_SOCKET_FAILED. A length below 1 moves nothing and answers 0.
long socketSend(int socket, const void* bytes, long length);
long socketReceive(int socket, void* bytes, long length);
// Datagrams: one whole datagram each. A received datagram longer than `length` is cut to it.
long socketSendTo(int socket, const void* bytes, long length, uint32_t address, int port);
long socketReceiveFrom(int socket, void* bytes, long length, uint32_t& address, int& port);

// Waits until the socket is readable (VX_WAIT_READABLE) or writable (any other mode); a closed or
// failed connection counts as ready, so the next call reports it. True when the wait timed out; a
// negative time-out is an immediate time-out and an invalid socket or a failed wait count as one.
bool socketWaitTimedOut(int socket, int milliseconds, VxSocketWaitMode mode);

constexpr int VX_MAX_WAITED_SOCKETS = 128;
// Waits until at least one of the n sockets (the first VX_MAX_WAITED_SOCKETS of them) is readable (or closed or failed)
// and sets ready[i] for each that is; negative sockets are left out and never ready. A wait that a signal interrupts
// goes on for the time that is left. The number of ready sockets, 0 when the wait timed out (a negative time-out is an
// immediate one), or VX_SOCKET_FAILED.
int socketWaitAnyReadable(const int* sockets, bool* ready, int n, int milliseconds);

// The error number of the last failed call of this layer on the calling thread, and the system's
// text of an error number.
int socketErrorNumber();
VxString socketErrorText(int error);
// The error number that stands for a peer that closed the connection halfway (connection reset).
int socketPeerClosedError();
// The error number of a bind to an address and port that another socket holds.
int socketAddressInUseError();

// Where a datagram to "everyone" goes: the limited broadcast 255.255.255.255 unless a test set
// another address (tests use 127.255.255.255, so nothing leaves the machine). Not meant to be
// changed while other threads send.
uint32_t broadcastAddress();
// Sets the broadcast destination and returns the one it replaced.
uint32_t setBroadcastAddress(uint32_t address);
