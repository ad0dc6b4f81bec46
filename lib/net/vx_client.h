// VxClient: the library's one road to the farm (class id 74).
//
// Every call that talks to a supervisor or a worker hands a request VxMessage and an empty reply to
// a short-lived client. The client fills the envelope fields that describe the sender (user, logon
// domain, hardware address, farm domain, region), moves the packed message over one new connection
// per exchange, unpacks the reply and handles the reply tags of the transport itself: failed (0)
// and busy (5) fail after a sleep of 1 to 10 seconds, a redirect (7) is followed once by the
// supervisor operations. Every other tag goes to the caller.
//
// Choosing the supervisor, in this order: the explicit supervisor (setSupervisor) alone; the
// configured list, from a random start, each entry once; the per-user cache file of the last
// supervisor discovered (used while newer than vx.conf and younger than 600 seconds); a udp
// broadcast discovery (request 401), whose answer joins the client's list and the cache file. A
// redirect answer to the list, the cache or the discovered host sends the request once more, to the
// host it names; what that second exchange gets is the answer.
//
// The reply is emptied at the start of every exchange, so nothing of an earlier attempt or of a
// redirect survives into the answer. A reply whose records pass the read budget of the bytes that
// brought it (VxConnection::receiveRecord) loses its content, and the client logs "ERROR: reply
// from <host> passed the read budget - content dropped.". Of any tag but failed and busy it is
// still an answer, as the peer took the request and no other may be asked: answerPastBudget()
// tells, and lastError holds VX_ERROR_REPLY_BUDGET. A failed or busy one is the refusal it says,
// as within the budget: the same sleep, busy line and lastError, and the next supervisor may be
// asked. Failures are the boolean results, lines in the library log (written under its lock, with
// control characters of host texts escaped) and lastError, a copy of the connection's error
// record. A call that fills a reply or a list is [[nodiscard]]: what it filled is an answer only
// when it answers true.
//
// Random draws come from the library's 15-bit generator and sleeps are whole seconds; tests
// replace both through setClientDraw and setClientSleep. The discovery's destination and round
// waits come from vx_discovery.h.
//
// A program that links the client also gets the farm-time clock query installed before main
// (setTimeExchange, vx_farm_clock.h): request 107 through sendToSupervisorVia (a host given) or
// sendToSupervisor, on a client of its own.
#pragma once

#include "vx_base.h"
#include "vx_base_list.h"
#include "vx_client_config.h"
#include "vx_domain.h"
#include "vx_err.h"
#include "vx_host_name.h"
#include "vx_macaddress.h"
#include "vx_message.h"
#include "vx_string.h"
#include "vx_time.h"
#include "vx_user.h"

class VxConnection;

class VxClient : public VxBase {
 public:
  static constexpr int kClassId = 74;
  static constexpr int kDefaultTimeout = 30000;
  // A cache file at least this old is not used.
  static constexpr int kCacheLifetime = 600;
  // Sends of the discovery, and rounds of the listing.
  static constexpr int kDiscoveryRounds = 6;
  static constexpr int kListingRounds = 100;
  // The time-out of each exchange of sendToAllSupervisors.
  static constexpr int kSendToAllTimeout = 4;

  // No explicit supervisor or domain override, a freshly read configuration, time-out 30000 ms.
  VxClient();
  ~VxClient() override;
  VxClient(const VxClient&) = delete;
  VxClient& operator=(const VxClient&) = delete;

  int classId() const override { return kClassId; }
  // Assigns "VxClient" to `name` and returns it.
  VxString& className(VxString& name) const;

  // Empty: choose through the list, the cache file and discovery.
  void setSupervisor(const VxString& host) { explicitSupervisor_ = host; }
  // Sent as the envelope's vexa_domain in place of the configured domain when not empty.
  void setDomain(const VxString& domain) { domainOverride_ = domain; }
  // Bounds each wait of the send and of the receive of transact. 0 or less keeps 30000 ms: a wait
  // of no time at all could never succeed.
  void setTimeout(int milliseconds) { timeout_ = milliseconds > 0 ? milliseconds : kDefaultTimeout; }
  int timeout() const { return timeout_; }

  // Whether the last transact or discovery was answered busy (tag 5).
  bool wasRejected() const { return rejected_; }
  // Whether the last transact (the one a redirect led to, when followed) took an answer, of any
  // tag but failed and busy, whose records passed the read budget, its content dropped. A failed
  // or busy reply past the budget is no answer: false.
  bool answerPastBudget() const { return answerPastBudget_; }
  const VxErr& lastError() const { return lastError_; }
  const VxString& lastHost() const { return lastHost_; }
  VxClientConfig& config() { return config_; }
  VxHostNameList& supervisorList() { return config_.supervisors(); }
  const VxString& logPath() const { return config_.clientLogpath(); }

  // One request and one reply over tcp. True for every reply but tags 0 and 5.
  [[nodiscard]] bool transact(const VxString& host, int port, VxMessage& request, VxMessage& reply);
  // The envelope over tcp without waiting for a reply (the connection's own 30000 ms time-out).
  bool sendOneWay(const VxString& host, int port, VxMessage& request);
  // The envelope as one udp datagram; an empty host is refused.
  bool sendDatagram(const VxString& host, int port, VxMessage& request);
  // One udp datagram to the broadcast destination.
  bool sendBroadcast(int port, VxMessage& request);
  // The same three at the configured worker port.
  [[nodiscard]] bool sendToWorker(const VxString& host, VxMessage& request, VxMessage& reply);
  bool sendOneWayToWorker(const VxString& host, VxMessage& request);
  bool sendDatagramToWorker(const VxString& host, VxMessage& request);

  // The supervisor operations: supervisor_port or supervisor_sub_port, the supervisor chosen as
  // described above. The Via forms try the given host first and count any reply it gives.
  [[nodiscard]] bool sendToSupervisor(VxMessage& request, VxMessage& reply);
  [[nodiscard]] bool sendToSupervisorSubPort(VxMessage& request, VxMessage& reply);
  [[nodiscard]] bool sendToSupervisorVia(const VxString& host, VxMessage& request, VxMessage& reply);
  [[nodiscard]] bool sendToSupervisorSubPortVia(const VxString& host, VxMessage& request, VxMessage& reply);
  // Failover sends: the same choice without the warning for an empty configuration and without
  // redirects; a datagram (udp) or a one-way tcp send.
  bool sendOneWayToSupervisor(VxMessage& request);
  bool sendOneWayToSupervisorSubPort(VxMessage& request);
  bool sendOneWayTcpToSupervisor(VxMessage& request);

  // udp broadcast to the port, up to 6 sends; the first answer wins. Tags 0 and 5 fail after a
  // sleep (1 to 20 and 1 to 10 seconds).
  [[nodiscard]] bool discoverSupervisor(int port, VxMessage& request, VxMessage& reply);
  // The same, collecting every answer but tags 0 and 5 into `replies`, which owns them.
  [[nodiscard]] bool discoverAllSupervisors(int port, VxMessage& request, VxBaseList<VxMessage>& replies);
  // One transact with every configured supervisor at 4 ms, results ignored; false for an empty
  // list.
  bool sendToAllSupervisors(VxMessage& request, VxMessage& reply);
  // Without `probe`, a configured list is copied into `list`. Otherwise 100 rounds of a broadcast
  // and a datagram to each configured supervisor; each distinct answering address that answers
  // with a domain is appended (port 0, the domain's id). Entries whose host does not resolve are
  // left out of the rounds.
  [[nodiscard]] bool listSupervisors(VxHostNameList& list, bool probe);
  // Request 402 when neither a domain nor an override is known: the supervisor's domain is copied
  // into `domain` and its name becomes the override.
  [[nodiscard]] bool querySupervisorDomain(VxDomain& domain);

 private:
  enum Send { kTransact, kDatagram, kOneWayTcp };
  bool send(Send how, const VxString& host, int port, VxMessage& request, VxMessage* reply);
  // One datagram to the host, or to the broadcast destination for an empty host.
  bool sendUdp(const VxString& host, int port, VxMessage& request);
  // The selection chain from the explicit supervisor on. With a reply: the request/reply chain
  // with the warning and the redirect step; without: the failover sends.
  bool chooseAndSend(Send how, int port, VxMessage& request, VxMessage* reply);
  // One send to `host` at `hostPort`; a request/reply exchange answered with a redirect is then
  // sent once more, on `port`, to the host the redirect names. `answered` tells whether the first
  // send was answered; the result is that of the last send made.
  bool sendFollowingRedirect(Send how, const VxString& host, int hostPort, int port, VxMessage& request,
                             VxMessage* reply, bool& answered);
  // Each listed supervisor in turn, from a drawn one on, until one answers; `answered` as above.
  bool sendToListedSupervisors(Send how, int port, VxMessage& request, VxMessage* reply, bool& answered);
  // Sends the request once more, to the host a redirect reply names.
  bool followRedirect(int port, VxMessage& request, VxMessage& reply);
  // The cache file's host when the file may be used; empty otherwise.
  VxString cachedSupervisor() const;
  // Discovery on the port; the found host joins the list and the cache file. Empty on failure.
  VxString discoverAndRemember(int port);
  void fillEnvelope(VxMessage& message) const;
  void sleepAfterFailure(int range) const;
  // Connects a tcp connection to host and port, waiting at most the time-out.
  void connectStream(VxConnection& connection, const VxString& host, int port) const;
  // The three steps of transact: connect, send and receive, judge the reply's tag.
  bool openStream(VxConnection& connection, const VxString& host, int port);
  bool exchange(VxConnection& connection, const VxString& host, VxMessage& request, VxMessage& reply, bool& pastBudget);
  bool acceptReply(const VxConnection& connection, const VxString& host, const VxMessage& reply);

  VxString explicitSupervisor_;
  VxString domainOverride_;
  VxClientConfig config_;
  int timeout_ = kDefaultTimeout;
  bool rejected_ = false;
  bool answerPastBudget_ = false;
  VxString lastHost_;
  VxErr lastError_;
};

// The local clock corrected by the supervisor clock offset (VxTime::setNow).
VxTime currentTime();
// The envelope's sender fields. The user's name is localUserName (vx_user.h). The logon domain is
// the configured client_host_domain when set; Linux knows no logon domain, so it is "." otherwise.
VxString localLogonDomain();
// The same from a configuration already read: a client's envelopes take it from the client's own.
VxString logonDomainOf(const VxClientConfig& config);
VxMacaddress localMacAddress();

// The per-user cache file: the temporary directory, "supervisor_", the user's name and ".tmp".
VxString supervisorCacheFile();

// Test seams. The draw gives 0 to 32767 (default vxRand); the sleep takes whole seconds (default
// sleepSeconds). Each setter returns what it replaced; null restores the default.
using VxClientDraw = int (*)();
using VxClientSleep = void (*)(int seconds);
VxClientDraw setClientDraw(VxClientDraw draw);
VxClientSleep setClientSleep(VxClientSleep sleep);
// A draw and a sleep through the seams: the client's own, and the waits of the job-process calls.
int clientDraw();
void clientSleep(int seconds);
