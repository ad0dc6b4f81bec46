// VxExchange: the exchanges of one client call with the farm, over a client of the call's own.
//
// A call makes one exchange, sends its request with the record it lends as content, and then reads
// the reply with its own checks (vx_reply.h):
//
//   VxExchange exchange;                                   // host setting and request time-out
//   if (!exchange.sendToSupervisor(VX_MSG_QUERY_HOSTS, &record)) return false;
//   VxMessage& reply = exchange.reply();
//   if (!vxCheckReply(reply, VX_CHECK_TAGS | VX_CHECK_CONTENT, VxHostList::kClassId, "list")) return false;
//   return takeReplyList(reply, hosts);
//
// A content lent to a request stays the caller's, whatever happens (VxLentContent). Every send
// makes a new request of the type given and empties the reply first, so a second send of the same
// exchange replaces the first one's reply; the one client, and the configuration it read when the
// exchange was made, serve every send. A send that gets no answer (no reply, or a failed or busy
// one, within the read budget or past it: the client's refusals) returns false with the reason in
// client().lastError(); it prints nothing of its own and leaves the library's last error as it
// was, so a call that reports the reason copies it (vxSubmit). An answer whose records passed the
// read budget is no answer for a call either: the send returns false with the library's last error
// VX_ERROR_REPLY_BUDGET (the client logged why it dropped the content), and noReply prints
// nothing. The peer did take the request, though, so a call that sends again when no answer came
// tells the two apart (client().answerPastBudget()) and does not send again after such an answer.
// Nothing here guards against an exception: the public calls that use an exchange do (vx_guard.h).
#pragma once

#include "vx_client.h"
#include "vx_message.h"
#include "vx_pack.h"
#include "vx_string.h"

// The local worker when vx.conf names no worker_address.
constexpr const char* VX_LOCAL_WORKER_HOST = "127.0.0.1";

// How long each wait of an exchange may last.
enum VxExchangeTimeout {
  VX_LIBRARY_TIMEOUT,  // the library's request time-out: vxSetTimeout's, else client_timeout
  VX_CLIENT_TIMEOUT,   // the client's own VxClient::kDefaultTimeout
};

class VxExchange {
 public:
  // A new client with the host setting (vxHost) as its supervisor and the time-out chosen.
  explicit VxExchange(VxExchangeTimeout timeout = VX_LIBRARY_TIMEOUT);
  VxExchange(const VxExchange&) = delete;
  VxExchange& operator=(const VxExchange&) = delete;

  // One request of `type` with `content` (null: none) as its content, and its reply. True when a
  // reply came (every tag but failed and busy, VxClient::transact), now in reply(), and it kept
  // within the read budget.
  // To the supervisor the client chooses, on supervisor_port or on supervisor_sub_port:
  bool sendToSupervisor(int type, VxPack* content);
  bool sendToSupervisorSubPort(int type, VxPack* content);
  // To the worker on `host`, at worker_port:
  bool sendToWorker(const VxString& host, int type, VxPack* content);
  // To the local worker, at worker_port: worker_address of the client's configuration, else this
  // machine (VX_LOCAL_WORKER_HOST).
  bool sendToLocalWorker(int type, VxPack* content);
  // To `host` at `port`, whatever the peer:
  bool transact(const VxString& host, int port, int type, VxPack* content);

  // The reply of the last send; it owns its content.
  VxMessage& reply() { return reply_; }
  VxClient& client() { return client_; }

  // The answer of a call whose send returned false: false, after `line` (when not null) on
  // standard error, unless the peer did answer and only the read budget dropped the answer's
  // content (client().answerPastBudget()).
  bool noReply(const char* line) const;

 private:
  VxClient client_;
  VxMessage reply_;
};

// The lines some calls print on standard error when their peer gave no reply.
constexpr const char* VX_NO_SUPERVISOR_LINE = "ERROR: unable to contact supervisor.";
constexpr const char* VX_NO_WORKER_LINE = "ERROR: unable to contact worker.";

// The client gets the host setting (vxHost) and the library's request time-out: the override of
// vxSetTimeout when above 0, else the client's own client_timeout. VxExchange's default.
void vxSetUpClient(VxClient& client);
