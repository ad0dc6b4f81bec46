#include "vx_exchange.h"

#include <iostream>

#include "vx_catalogue.h"
#include "vx_err.h"
#include "vx_guard.h"
#include "vx_settings.h"

namespace {

void setUpClient(VxClient& client) {
  client.setSupervisor(vxHost());
  const int override = vxTimeoutOverride();
  client.setTimeout(override > 0 ? override : client.config().clientTimeout());
}

// A new request of `type` with `content` lent to it, handed to `send` with the emptied reply. An
// answer past the read budget fails the send, with the last error VX_ERROR_REPLY_BUDGET.
template <class Send>
bool lendAndSend(int type, VxPack* content, VxMessage& reply, const VxClient& client, Send send) {
  VxMessage request(type);
  const VxLentContent lent(request, content);  // the content stays the caller's, whatever happens
  reply.reset();
  const bool answered = send(request, reply);
  if (!client.answerPastBudget()) return answered;
  vxLastError() = VxErr(VX_ERROR_REPLY_BUDGET);
  return false;
}

}  // namespace

VxExchange::VxExchange(VxExchangeTimeout timeout) {
  if (timeout == VX_LIBRARY_TIMEOUT) {
    setUpClient(client_);
  } else {
    client_.setSupervisor(vxHost());  // the client's own time-out stays
  }
}

bool VxExchange::sendToSupervisor(int type, VxPack* content) {
  return lendAndSend(type, content, reply_, client_,
                     [&](VxMessage& request, VxMessage& reply) { return client_.sendToSupervisor(request, reply); });
}

bool VxExchange::sendToSupervisorSubPort(int type, VxPack* content) {
  return lendAndSend(type, content, reply_, client_, [&](VxMessage& request, VxMessage& reply) {
    return client_.sendToSupervisorSubPort(request, reply);
  });
}

bool VxExchange::sendToWorker(const VxString& host, int type, VxPack* content) {
  return lendAndSend(type, content, reply_, client_,
                     [&](VxMessage& request, VxMessage& reply) { return client_.sendToWorker(host, request, reply); });
}

bool VxExchange::sendToLocalWorker(int type, VxPack* content) {
  const VxString& address = client_.config().workerAddress();
  return sendToWorker(address.length() > 0 ? address : VxString(VX_LOCAL_WORKER_HOST), type, content);
}

bool VxExchange::transact(const VxString& host, int port, int type, VxPack* content) {
  return lendAndSend(type, content, reply_, client_, [&](VxMessage& request, VxMessage& reply) {
    return client_.transact(host, port, request, reply);
  });
}

bool VxExchange::noReply(const char* line) const {
  if (line != nullptr && !client_.answerPastBudget()) std::cerr << line << std::endl;
  return false;
}

// The public call: no exception leaves it (vx_guard.h).
void vxSetUpClient(VxClient& client) {
  vxGuarded([&] { setUpClient(client); });
}
