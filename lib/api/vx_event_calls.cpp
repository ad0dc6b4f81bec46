#include "vx_event_calls.h"

#include <iostream>

#include "vx_connection.h"
#include "vx_exchange.h"
#include "vx_farm_clock.h"
#include "vx_guard.h"
#include "vx_job_process.h"
#include "vx_mediator.h"
#include "vx_message.h"
#include "vx_reply.h"
#include "vx_string_list.h"
#include "vx_time.h"

namespace {

int eventSelectTimeout = VX_EVENT_SELECT_TIMEOUT;

// `content` (stays the caller's) as request `type` to the supervisor; true for a reply that is
// neither a refusal nor an error.
bool toSupervisor(int type, VxPack& content) {
  VxExchange exchange;
  if (!exchange.sendToSupervisor(type, &content)) return false;
  return vxCheckReply(exchange.reply(), VX_CHECK_TAGS, 0, nullptr);
}

// Serves the mediator until its post came back, the time is up, or waiting fails.
void awaitPost(VxMediator& mediator, int seconds) {
  VxTime start;
  start.setNow(currentClockOffset());
  while (mediator.post().triggers().length() == 0) {
    if (mediator.serve(VX_EVENT_SERVE_PASSES) < 0) return;  // the port cannot be waited on
    if (seconds >= 1) {
      VxTime now;
      if (now.setNow(currentClockOffset()).seconds() - start.seconds() > seconds) return;
    }
  }
}

}  // namespace

static bool postList(VxPack& list) { return toSupervisor(VX_MSG_POST, list); }

static bool waitForEvent(const VxString& triggers, int seconds) {
  VxMediator mediator;  // closes its port whenever the call returns
  mediator.setSelectTimeout(eventSelectTimeout);
  if (!mediator.addAndOpen(0, 0, VX_TRANSPORT_UDP)) return false;

  auto* registered = new VxPost;
  if (vxCurrentAssignment() != nullptr) registered->setPid(vxCurrentJobId());
  registered->setPort(mediator.port(0));
  registered->setTriggers(triggers);
  VxPostList posts;
  if (!posts.appendOrDelete(registered)) return false;
  if (!toSupervisor(VX_MSG_POST, posts)) return false;

  awaitPost(mediator, seconds);

  // The post the supervisor sent back names the registration it keeps; without one (the time ran
  // out) the post registered above does.
  VxPost withdrawn = mediator.post().triggers().length() > 0 ? mediator.post() : *registered;
  return toSupervisor(VX_MSG_UNPOST, withdrawn);
}

static bool executeEvents(const VxString& events) {
  VxStringList list;
  list.appendOrDelete(new VxString(events));
  VxExchange exchange(VX_CLIENT_TIMEOUT);
  if (!exchange.sendToSupervisor(VX_MSG_EXECUTE_EVENTS, &list)) return false;
  VxMessage& reply = exchange.reply();
  if (vxCheckReply(reply, VX_CHECK_TAGS, 0, nullptr) && reply.tag() == VX_MSG_REPLY_OK) return true;
  std::cerr << "ERROR: couldn't execute event(s)." << std::endl;
  return false;
}

int setEventSelectTimeout(int milliseconds) {
  const int old = eventSelectTimeout;
  eventSelectTimeout = milliseconds < 0 ? 0 : milliseconds;
  return old;
}

// The public calls: no exception leaves them (vx_guard.h).
bool vxPost(VxPack& list) {
  return vxGuarded(false, [&] { return postList(list); });
}
bool vxWaitForEvent(const VxString& triggers, int seconds) {
  return vxGuarded(false, [&] { return waitForEvent(triggers, seconds); });
}
bool vxExecuteEvents(const VxString& events) {
  return vxGuarded(false, [&] { return executeEvents(events); });
}
