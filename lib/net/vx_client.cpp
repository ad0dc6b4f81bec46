/*
 * Carries requests from this machine to supervisors and workers over tcp or udp, and picks the
 * supervisor when the caller names none. A tcp request with a reply runs through transact, which
 * connects, exchanges and then judges the reply's tag; one-way tcp and udp sends have shorter
 * paths of their own. The supervisor operations meet in chooseAndSend, which tries its sources in
 * turn and stops at the first that answers. Results live in the client object (last error, last
 * host, rejected and budget flags), so they must be read before its next call. The draw and sleep
 * functions are shared by the whole process.
 */
#include "vx_client.h"

#include <cstdint>
#include <iostream>

#include "vx_catalogue.h"
#include "vx_config_defaults.h"
#include "vx_connection.h"
#include "vx_discovery.h"
#include "vx_farm_clock.h"
#include "vx_file_system.h"
#include "vx_folders.h"
#include "vx_log_stream.h"
#include "vx_printable.h"
#include "vx_random.h"

namespace {

// Both pointers are process-wide and have no lock, so a replacement affects every client at once
// and belongs where no other thread is using one.
VxClientDraw drawSource = vxRand;
VxClientSleep sleepSource = sleepSeconds;

// 0 .. range - 1 from one draw of 0 .. 32767.
int drawBelow(int range) { return static_cast<int>(static_cast<int64_t>(drawSource() & 0x7fff) * range / 32768); }

// Hands each listed supervisor, once, to `step` (its host, and its own port or else `port`): from
// a drawn entry on, round past the end of the list, until a step answers true. True when one did;
// false for an empty list, which draws nothing.
template <typename Step>
bool walkFromDrawnSupervisor(const VxHostNameList& list, int port, Step step) {
  const int n = list.count();
  if (n == 0) return false;
  // The draw is scaled, not taken modulo n: a draw of 20000 with n = 3 gives 60000 / 32768 = 1,
  // and the walk then visits entries 1, 2, 0. The empty list has to be turned away first, as there
  // is no entry to get and i % n would divide by zero.
  int i = drawBelow(n);
  for (int tried = 0; tried < n; ++tried) {
    const VxHostName* entry = list.get(i);
    i = (i + 1) % n;
    const VxString host = entry->host();
    if (step(host, entry->port() != 0 ? entry->port() : port)) return true;
  }
  return false;
}

// Compares the host text alone and ignores ports, so one host listed at two ports counts as one.
// An address and a name for the same machine count as different hosts.
bool listHasHost(const VxHostNameList& list, const VxString& host) {
  for (int i = 0; i < list.count(); ++i)
    if (list.get(i)->host().equals(host)) return true;
  return false;
}

// The clock query of the farm time: request 107, the given host first when there is one.
VxTimeReply queryTime(const VxString& host, VxTime& supervisorTime) {
  VxMessage request(VX_MSG_QUERY_TIME);
  VxMessage reply;
  VxClient client;
  // A given host that fails is not the end: sendToSupervisorVia goes on to the usual choice of
  // supervisor, so VX_TIME_NO_REPLY means that this choice failed too.
  const bool answered =
      host.length() > 0 ? client.sendToSupervisorVia(host, request, reply) : client.sendToSupervisor(request, reply);
  if (!answered) return VX_TIME_NO_REPLY;
  const VxPack* time = reply.contentOf(VxTime::kClassId);
  if (time == nullptr) return VX_TIME_NO_TIME;
  // The time is copied out because the content belongs to the local reply, which is gone when this
  // function returns.
  supervisorTime = *static_cast<const VxTime*>(time);
  return VX_TIME_REPLY;
}

// The comma expression calls setTimeExchange while this variable is initialised and then yields
// true. The variable exists only to make that call happen; nothing reads it, hence maybe_unused.
[[maybe_unused]] const bool timeQueryInstalled = (setTimeExchange(queryTime), true);

}  // namespace

VxClient::VxClient() = default;

VxClient::~VxClient() = default;

VxString& VxClient::className(VxString& name) const {
  name = "VxClient";
  return name;
}

// Must run before toBuffer, since the packed bytes carry these fields. It is repeated for each
// exchange, so a request sent again picks up a domain override set in between, as
// querySupervisorDomain does. The override replaces the domain only; the region stays the
// configured one.
void VxClient::fillEnvelope(VxMessage& message) const {
  message.setUser(localUserName());
  message.setDomain(logonDomainOf(config_));
  message.setMacAddress(localMacAddress());
  message.setVexaDomain(domainOverride_.length() > 0 ? domainOverride_ : config_.domain());
  message.setVexaRegion(config_.region());
}

// Adding 1 turns 0 .. range - 1 into 1 .. range, so the wait is at least one second. With range
// 10, a draw of 0 sleeps 1 second and a draw of 32767 gives 327670 / 32768 = 9, so 10 seconds. The
// call blocks its thread for that time.
void VxClient::sleepAfterFailure(int range) const { sleepSource(drawBelow(range) + 1); }

// The connect waits no longer than any other wait of the exchange: the client's time-out.
void VxClient::connectStream(VxConnection& connection, const VxString& host, int port) const {
  connection.setHost(host);
  connection.setPort(port);
  connection.setTimeout(timeout_);
  connection.connect();
}

// Connects; a failed connect is logged and left in lastError_.
bool VxClient::openStream(VxConnection& connection, const VxString& host, int port) {
  connectStream(connection, host, port);
  if (connection.isConnected()) return true;
  VxString transport;
  connection.transportName(transport);
  vxLogLine("ERROR: unable to establish ", transport, " connection with ", printable(host),
            VxString(" - ").append(connection.lastError().message()).appendText("."));
  // Copied because the connection is a local of transact and its error record goes with it.
  lastError_ = connection.lastError();
  return false;
}

// Sends the request and reads the reply into `reply`, then closes. A failed send or receive is
// logged and left in lastError_; a body that does not read leaves the empty reply (tag 0), and one
// whose records passed the read budget is logged and told in `pastBudget`.
bool VxClient::exchange(VxConnection& connection, const VxString& host, VxMessage& request, VxMessage& reply,
                        bool& pastBudget) {
  fillEnvelope(request);
  request.toBuffer();
  if (connection.send(request.buffer(), request.bufferLength()) != VxSendResult::kDone) {
    vxLogLine("ERROR: unable to transmit to ", printable(host), " - ", connection.lastError().message(), ".");
    lastError_ = connection.lastError();
    return false;
  }
  // The body is out: it is not held while the reply comes in (a send again packs it anew).
  request.clearBuffer();
  // Only a missing payload fails here: a body that does not read leaves the reply as transact reset
  // it (tag 0, a failed exchange), and one read in part keeps what it read, as a damaged one does.
  const int read = connection.receiveRecord(reply);
  if (read == VX_RECEIVE_FAILED) {
    vxLogLine("ERROR: unable to receive from ", printable(host), " - ", connection.lastError().message(), ".");
    lastError_ = connection.lastError();
    return false;
  }
  pastBudget = read == VX_BUFFER_BUDGET;
  if (pastBudget) vxLogLine("ERROR: reply from ", printable(host), " passed the read budget - content dropped.");
  reply.setSenderAddress(connection.peerAddress());
  connection.close();
  return true;
}

// False, after the back-off sleep, for a busy or failed reply; a busy one also sets rejected_.
bool VxClient::acceptReply(const VxConnection& connection, const VxString& host, const VxMessage& reply) {
  // The failed tag is 0, the tag of a freshly reset reply, so a body that could not be read ends
  // in the same branch as a refusal sent by the peer. That branch leaves lastError_ as it was;
  // only the false result tells of the failure.
  switch (reply.tag()) {
    case VX_MSG_REPLY_BUSY:
      vxLogLine("ERROR: max connections reached for ", printable(host), " - connection rejected.");
      rejected_ = true;
      lastError_ = connection.lastError();
      sleepAfterFailure(10);
      return false;
    case VX_MSG_REPLY_FAILED: sleepAfterFailure(10); return false;
    default: return true;
  }
}

bool VxClient::transact(const VxString& host, int port, VxMessage& request, VxMessage& reply) {
  // The two flags are cleared before the host is checked, so a call refused for an empty host does
  // not show those of the exchange before it. Such a call leaves lastHost_ and the reply
  // untouched. lastError_ is not cleared here: after a success it may still hold an older error,
  // so judge by the result first.
  rejected_ = false;
  answerPastBudget_ = false;
  if (host.length() == 0) return false;
  lastHost_ = host;
  reply.reset();
  VxConnection connection;
  if (!openStream(connection, host, port)) return false;
  bool pastBudget = false;
  if (!exchange(connection, host, request, reply, pastBudget)) return false;
  // A failed or busy reply is a refusal, past the read budget or not.
  if (!acceptReply(connection, host, reply)) return false;
  if (pastBudget) {
    lastError_ = VxErr(VX_ERROR_REPLY_BUDGET);
    answerPastBudget_ = true;
  }
  return true;
}

bool VxClient::sendOneWay(const VxString& host, int port, VxMessage& request) {
  if (host.length() == 0) return false;
  lastHost_ = host;
  VxConnection connection;
  connectStream(connection, host, port);
  bool sent = false;
  if (connection.isConnected()) {
    fillEnvelope(request);
    request.toBuffer();
    sent = connection.send(request.buffer(), request.bufferLength()) == VxSendResult::kDone;
  }
  // Set after success and failure alike, unlike in transact. A failed connect skips the send and
  // is not logged; it shows only here and in the false result.
  lastError_ = connection.lastError();
  return sent;
}

bool VxClient::sendDatagram(const VxString& host, int port, VxMessage& request) {
  // An empty host means broadcast to sendUdp, so it is stopped here: a missing name must not turn
  // a message for one host into one for the whole network.
  if (host.length() == 0) return false;
  return sendUdp(host, port, request);
}

bool VxClient::sendBroadcast(int port, VxMessage& request) { return sendUdp(VxString(), port, request); }

bool VxClient::sendUdp(const VxString& host, int port, VxMessage& request) {
  VxConnection connection(host, port, VX_TRANSPORT_UDP);
  fillEnvelope(request);
  request.toBuffer();
  const bool sent = connection.send(request.buffer(), request.bufferLength()) == VxSendResult::kDone;
  lastError_ = connection.lastError();
  return sent;
}

bool VxClient::sendToWorker(const VxString& host, VxMessage& request, VxMessage& reply) {
  return transact(host, config_.workerPort(), request, reply);
}

bool VxClient::sendOneWayToWorker(const VxString& host, VxMessage& request) {
  return sendOneWay(host, config_.workerPort(), request);
}

bool VxClient::sendDatagramToWorker(const VxString& host, VxMessage& request) {
  return sendDatagram(host, config_.workerPort(), request);
}

// `reply` may be null for the two one-way kinds but never for kTransact, which dereferences it.
// What true means differs as well: for kTransact a reply was accepted, for the others the bytes
// were handed over, which for a datagram does not show that anyone received them.
bool VxClient::send(Send how, const VxString& host, int port, VxMessage& request, VxMessage* reply) {
  switch (how) {
    case kTransact: return transact(host, port, request, *reply);
    case kDatagram: return sendDatagram(host, port, request);
    case kOneWayTcp: return sendOneWay(host, port, request);
  }
  return false;
}

VxString supervisorCacheFile() {
  VxString path = configDefaultString(VX_DEFAULT_SUPERVISOR_TEMP_DIR);
  path.appendChar(localSeparator()).appendText("supervisor_").append(localUserName()).appendText(".tmp");
  return path;
}

VxString VxClient::cachedSupervisor() const {
  VxString host;
  int64_t cacheTime = 0;
  if (!readPrivateFile(supervisorCacheFile(), host, cacheTime)) return VxString();
  // A configuration file changed at or after the cache's time makes the cache useless, since the
  // farm it describes may be another. For example, with the configuration at 1000 and the cache at
  // 1500, the host is used at 2099 (age 599) and refused at 2100 (age 600). Equal file times
  // refuse it too.
  const int64_t configTime = fileModTime(configDefaultString(VX_DEFAULT_CLIENT_CONFIG_FILE));
  // The age is measured on the local clock: the file's time is the local machine's too.
  if (!(configTime < cacheTime) || localClock() - cacheTime >= kCacheLifetime) return VxString();
  return host;
}

VxString VxClient::discoverAndRemember(int port) {
  VxMessage request(VX_MSG_DISCOVER_SUPERVISOR);
  // The configured domain even under an override: the override travels in the envelope.
  request.setContent(new VxDomain(config_.domain(), config_.region()));
  VxMessage reply;
  if (!discoverSupervisor(port, request, reply)) return VxString();
  const VxString found = reply.senderAddress().text();
  // Once in the list, the host is reached by this client's later calls through the list walk, with
  // no cache read and no broadcast. The check keeps a repeated discovery from adding it twice.
  if (!listHasHost(supervisorList(), found)) {
    auto* entry = new VxHostName(found);
    supervisorList().appendOrDelete(entry);
  }
  // Written even when the host was already listed, so that the file's age starts again from this
  // discovery.
  writePrivateFile(supervisorCacheFile(), found);
  return found;
}

bool VxClient::followRedirect(int port, VxMessage& request, VxMessage& reply) {
  const VxPack* content = reply.contentOf(VxHostName::kClassId);
  if (content == nullptr) return false;
  // The host is copied before the exchange because transact resets the reply, and the redirect's
  // content goes with it. The second exchange is a plain transact, so another redirect is not
  // followed but returned to the caller as the answer, which rules out a loop between supervisors.
  const VxString host = static_cast<const VxHostName*>(content)->host();
  return transact(host, port, request, reply);
}

bool VxClient::sendFollowingRedirect(Send how, const VxString& host, int hostPort, int port, VxMessage& request,
                                     VxMessage* reply, bool& answered) {
  // `answered` speaks of the first send only. If that host redirects and the redirect's target
  // then fails, the result is false while `answered` stays true, and the callers stop there
  // without asking another supervisor. One-way sends pass a null reply and so have no tag to look
  // at.
  answered = send(how, host, hostPort, request, reply);
  if (!answered) return false;
  if (reply != nullptr && reply->tag() == VX_MSG_REPLY_REDIRECT) return followRedirect(port, request, *reply);
  return true;
}

bool VxClient::sendToListedSupervisors(Send how, int port, VxMessage& request, VxMessage* reply, bool& answered) {
  // Cleared here because an empty list never runs the step that sets it.
  answered = false;
  bool result = false;
  walkFromDrawnSupervisor(supervisorList(), port, [&](const VxString& host, int hostPort) {
    result = sendFollowingRedirect(how, host, hostPort, port, request, reply, answered);
    // The walk ends on `answered`, not on `result`: a supervisor whose redirect came to nothing
    // has still answered.
    return answered;
  });
  return answered && result;
}

bool VxClient::chooseAndSend(Send how, int port, VxMessage& request, VxMessage* reply) {
  // An explicit supervisor has no fallback, and the plain send is used, so a redirect from it
  // reaches the caller as a reply with the redirect tag instead of being followed.
  if (explicitSupervisor_.length() > 0) return send(how, explicitSupervisor_, port, request, reply);

  const bool domainKnown = config_.domain().length() > 0 || domainOverride_.length() > 0;
  // With neither a list nor a domain the call ends before the cache file is looked at. With a list
  // but no domain, the cache is still tried after the list, but the broadcast is not.
  if (supervisorList().count() == 0 && !domainKnown) {
    if (reply != nullptr)
      std::cerr << "WARNING: vx_supervisor/vx_domain undefined in vx.conf or VX_SUPERVISOR/VX_DOMAIN undefined in "
                   " environment."
                << std::endl;
    return false;
  }

  bool answered = false;
  const bool listed = sendToListedSupervisors(how, port, request, reply, answered);
  if (answered) return listed;

  const VxString cached = cachedSupervisor();
  if (cached.length() > 0) {
    // The cache file holds a host without a port, so the operation's own port serves for both the
    // first send and a redirect.
    const bool result = sendFollowingRedirect(how, cached, port, port, request, reply, answered);
    if (answered) return result;
  }

  if (!domainKnown) return false;
  const VxString found = discoverAndRemember(port);
  if (found.length() == 0) return false;
  return sendFollowingRedirect(how, found, port, port, request, reply, answered);
}

bool VxClient::sendToSupervisor(VxMessage& request, VxMessage& reply) {
  return chooseAndSend(kTransact, config_.supervisorPort(), request, &reply);
}

bool VxClient::sendToSupervisorSubPort(VxMessage& request, VxMessage& reply) {
  return chooseAndSend(kTransact, config_.supervisorSubPort(), request, &reply);
}

bool VxClient::sendToSupervisorVia(const VxString& host, VxMessage& request, VxMessage& reply) {
  // Any accepted reply from the given host ends the call, a redirect included, which is returned
  // and not followed. After a busy or failed reply the back-off sleep has already passed before
  // the usual choice begins.
  if (transact(host, config_.supervisorPort(), request, reply)) return true;
  return sendToSupervisor(request, reply);
}

bool VxClient::sendToSupervisorSubPortVia(const VxString& host, VxMessage& request, VxMessage& reply) {
  if (transact(host, config_.supervisorSubPort(), request, reply)) return true;
  return sendToSupervisorSubPort(request, reply);
}

bool VxClient::sendOneWayToSupervisor(VxMessage& request) {
  return chooseAndSend(kDatagram, config_.supervisorPort(), request, nullptr);
}

bool VxClient::sendOneWayToSupervisorSubPort(VxMessage& request) {
  return chooseAndSend(kDatagram, config_.supervisorSubPort(), request, nullptr);
}

bool VxClient::sendOneWayTcpToSupervisor(VxMessage& request) {
  return chooseAndSend(kOneWayTcp, config_.supervisorPort(), request, nullptr);
}

bool VxClient::discoverSupervisor(int port, VxMessage& request, VxMessage& reply) {
  rejected_ = false;
  reply.reset();
  VxConnection connection(VxString(), port, VX_TRANSPORT_UDP);
  connection.setTimeout(discoveryWaits().discover);
  fillEnvelope(request);
  request.toBuffer();
  bool received = false;
  // The request is packed once and the same buffer is sent in each round, so it must be kept until
  // the loop ends. A round that receives nothing within the discovery wait leads to the next send;
  // the first record received ends the loop, even if it is a refusal.
  for (int round = 0; round < kDiscoveryRounds && !received; ++round) {
    if (connection.send(request.buffer(), request.bufferLength()) != VxSendResult::kDone) {
      vxLogLine("ERROR: ", connection.lastError().message(), ".");
      lastError_ = connection.lastError();
      return false;
    }
    // A body that does not read leaves the reset reply's tag 0: a failed answer below.
    received = connection.receiveRecord(reply) != VX_RECEIVE_FAILED;
  }
  if (!received) {
    vxLogLine("ERROR: ", connection.lastError().message(), ".");
    lastError_ = connection.lastError();
    return false;
  }
  reply.setSenderAddress(connection.peerAddress());
  connection.close();
  switch (reply.tag()) {
    case VX_MSG_REPLY_BUSY:
      vxLogLine("ERROR: max connections reached.");
      lastError_ = connection.lastError();
      rejected_ = true;
      sleepAfterFailure(10);
      return false;
    case VX_MSG_REPLY_FAILED: sleepAfterFailure(20); return false;
    default: return true;
  }
}

bool VxClient::discoverAllSupervisors(int port, VxMessage& request, VxBaseList<VxMessage>& replies) {
  rejected_ = false;
  VxConnection connection(VxString(), port, VX_TRANSPORT_UDP);
  connection.setTimeout(discoveryWaits().discover);
  fillEnvelope(request);
  request.toBuffer();
  int collected = 0;
  bool answered = false;
  for (int round = 0; round < kDiscoveryRounds && !answered; ++round) {
    if (connection.send(request.buffer(), request.bufferLength()) != VxSendResult::kDone) {
      vxLogLine("ERROR: ", connection.lastError().message(), ".");
      lastError_ = connection.lastError();
      return false;
    }
    // Collects answers until a receive fails, which is the normal end once no more arrive within
    // the wait. The outer loop sends again only while nothing at all has come in.
    for (;;) {
      auto* message = new VxMessage;
      // An answer that does not read keeps the fresh message's tag 0 and is not collected.
      if (connection.receiveRecord(*message) == VX_RECEIVE_FAILED) {
        delete message;
        break;
      }
      // Set before the tag is judged, so a round that brought only refusals also ends the sending;
      // the call then fails because nothing was collected.
      answered = true;
      message->setSenderAddress(connection.peerAddress());
      // The append comes last in the condition, so it runs only for a message worth keeping. Once
      // it succeeds the list owns the message; a refused tag or a failed append leaves it to be
      // deleted here.
      if (message->tag() != VX_MSG_REPLY_FAILED && message->tag() != VX_MSG_REPLY_BUSY && replies.append(message)) {
        ++collected;
      } else {
        delete message;
      }
    }
  }
  if (collected > 0) {
    connection.close();
    return true;
  }
  vxLogLine("ERROR: ", connection.lastError().message(), ".");
  lastError_ = connection.lastError();
  return false;
}

bool VxClient::sendToAllSupervisors(VxMessage& request, VxMessage& reply) {
  const int n = supervisorList().count();
  if (n == 0) return false;
  // transact reads its time-out from the member, so the short one is put there for the loop and
  // the caller's value restored afterwards. It bounds the waits on the connection only: a
  // supervisor that does answer busy or failed still costs the back-off sleep. The reply and the
  // result members are left as the last supervisor's exchange set them.
  const int saved = timeout_;
  timeout_ = kSendToAllTimeout;
  for (int i = 0; i < n; ++i) {
    const VxHostName* entry = supervisorList().get(i);
    const VxString host = entry->host();
    // Each supervisor is told in turn; whether one answered changes nothing here.
    (void)transact(host, entry->port() != 0 ? entry->port() : config_.supervisorPort(), request, reply);
  }
  timeout_ = saved;
  return true;
}

bool VxClient::listSupervisors(VxHostNameList& list, bool probe) {
  const VxHostNameList& configured = supervisorList();
  if (configured.count() > 0 && !probe) {
    // Replaces what `list` held, while the probing path below adds to it.
    list = configured;
    return true;
  }
  VxMessage request(VX_MSG_DISCOVER_SUPERVISOR);
  request.setContent(new VxDomain(domainOverride_.length() > 0 ? domainOverride_ : config_.domain(), config_.region()));
  VxConnection connection(VxString(), config_.supervisorPort(), VX_TRANSPORT_UDP);
  connection.setTimeout(discoveryWaits().list);
  fillEnvelope(request);
  request.toBuffer();
  // One udp connection serves all destinations, with only its host changed between sends, so that
  // the answers to the broadcast and to the single datagrams arrive at the same socket.
  auto sendTo = [&](const VxString& host) {
    connection.setHost(host);
    if (connection.send(request.buffer(), request.bufferLength()) == VxSendResult::kDone) return true;
    vxLogLine("ERROR: ", connection.lastError().message(), ".");
    lastError_ = connection.lastError();
    return false;
  };
  for (int round = 0; round < kListingRounds; ++round) {
    if (!sendTo(VxString())) return false;
    for (int i = 0; i < configured.count(); ++i) {
      const VxString& host = configured.get(i)->host();
      // A name that does not resolve is left out; a failed resolution would also close the socket
      // that the answers come back to.
      if (resolveHostAddress(host).isUnset()) continue;
      if (!sendTo(host)) return false;
    }
    // Each round reads at most one answer, so the number of rounds also limits how many answers
    // are seen. A wait that brings nothing just moves on to the next round.
    VxMessage answer;
    // An answer that does not read has no domain content and is passed over.
    if (connection.receiveRecord(answer) == VX_RECEIVE_FAILED) continue;
    const VxString sender = connection.peerAddress().text();
    const VxPack* domain = answer.contentOf(VxDomain::kClassId);
    // The same supervisor may answer in many rounds; its address is added once. Addresses already
    // in `list` when the call began are not added again either.
    if (domain != nullptr && !listHasHost(list, sender)) {
      auto* entry = new VxHostName(sender, 0, static_cast<const VxDomain*>(domain)->id());
      list.appendOrDelete(entry);
    }
  }
  return true;
}

bool VxClient::querySupervisorDomain(VxDomain& domain) {
  // False here means there was nothing to ask, and `domain` is left untouched; the caller cannot
  // tell it from a failed query by the result alone.
  if (config_.domain().length() > 0 || domainOverride_.length() > 0) return false;
  VxMessage request(VX_MSG_QUERY_DOMAIN);
  VxMessage reply;
  const int port = config_.supervisorPort();
  auto counts = [&](const VxString& host, int hostPort) {
    if (!transact(host, hostPort, request, reply)) return false;
    const VxPack* answer = reply.contentOf(VxDomain::kClassId);
    if (answer == nullptr) return false;
    domain.copyFrom(*static_cast<const VxDomain*>(answer));
    // From here on this client's envelopes carry the learned name, and chooseAndSend may use
    // broadcast discovery, which needs a known domain. A second call returns false at once while
    // the name is not empty.
    domainOverride_ = domain.name();
    return true;
  };
  if (explicitSupervisor_.length() > 0) return counts(explicitSupervisor_, port);
  // A supervisor that replies without a domain does not count, so the walk goes on to the next
  // one. A redirect is not followed here either, as the step uses transact directly.
  return walkFromDrawnSupervisor(supervisorList(), port, counts);
}

VxTime currentTime() {
  VxTime now;
  now.setNow(currentClockOffset());
  return now;
}

VxString localLogonDomain() {
  netStartup();
  const VxClientConfig config;
  return logonDomainOf(config);
}

VxString logonDomainOf(const VxClientConfig& config) {
  if (config.clientHostDomain().length() > 0) return config.clientHostDomain();
  return VxString(".");
}

VxMacaddress localMacAddress() { return adapterMacAddress(); }

VxClientDraw setClientDraw(VxClientDraw draw) {
  const VxClientDraw old = drawSource;
  drawSource = draw ? draw : vxRand;
  return old;
}

// Hands the draw on as it comes, whereas drawBelow keeps only its low 15 bits, so a replacement
// that leaves 0 to 32767 would show here.
int clientDraw() { return drawSource(); }

void clientSleep(int seconds) { sleepSource(seconds); }

VxClientSleep setClientSleep(VxClientSleep sleep) {
  const VxClientSleep old = sleepSource;
  sleepSource = sleep ? sleep : sleepSeconds;
  return old;
}
