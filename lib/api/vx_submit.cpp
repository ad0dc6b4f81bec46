#include "vx_submit.h"

#include "vx_env.h"
#include "vx_err.h"
#include "vx_error.h"
#include "vx_exchange.h"
#include "vx_guard.h"
#include "vx_job_defaults.h"
#include "vx_message.h"
#include "vx_reply.h"
#include "vx_settings.h"

namespace {

// The node and link lists of the reply's graph moved over those of `out`, as a copy
// (VxJobGraph::operator=) would leave them: `out` keeps its own defaults. The reply is dropped
// afterwards, so its jobs need not be copied. False, with `out` unchanged, when the reply carries no
// graph.
bool takeReplyGraph(VxMessage& reply, VxJobGraph& out) {
  VxPack* content = reply.contentOf(VxJobGraph::kClassId);
  if (content == nullptr) return false;
  auto* accepted = static_cast<VxJobGraph*>(content);
  out.links().moveFrom(accepted->links());
  out.nodes().moveFrom(accepted->nodes());
  return true;
}

}  // namespace

static bool submitJobs(VxJobList* jobs, VxJobList* submitted) {
  if (jobs == nullptr || submitted == nullptr) {
    vxLastError().setNumber(VX_ERROR_UNSPECIFIED);
    return false;
  }

  // The client reads the configuration, once for the whole call: the jobs are completed from it too.
  VxExchange exchange;
  VxJobDefaults defaults(exchange.client().config());
  VxEnv env;
  env.capture(defaults.process());
  const VxString searchText = vxSubmitSearchText(env);
  for (int i = 0; i < jobs->count(); ++i) vxPrepareSubmittedJob(jobs->get(i), env, searchText, defaults);

  if (vxTestMode().length() > 0) {
    vxResetLocalIds(jobs, submitted);
    return true;
  }

  if (!exchange.sendToSupervisor(VX_MSG_SUBMIT, jobs)) {
    vxLastError() = exchange.client().lastError();
    return false;
  }
  VxMessage& reply = exchange.reply();
  if (reply.tag() == VX_MSG_REPLY_ERROR || reply.tag() == VX_MSG_REPLY_REFUSED) {
    takeErrorReply(reply);
    return false;
  }
  if (reply.content() == nullptr) {
    vxLastError().setNumber(VX_ERROR_BLANK_DATA);
    return false;
  }
  if (!takeReplyList(reply, *submitted)) {
    wrongClass(reply);
    return false;
  }
  return true;
}

static bool submitGraph(VxJobGraph* graph, VxJobGraph* submitted) {
  if (graph == nullptr || submitted == nullptr) {
    vxLastError().setNumber(VX_ERROR_UNSPECIFIED);
    return false;
  }

  VxExchange exchange;  // as in submitJobs
  VxJobDefaults defaults(exchange.client().config());
  VxEnv env;
  env.capture(defaults.process());
  const VxString searchText = vxSubmitSearchText(env);
  VxJobNodeList& nodes = graph->nodes();
  for (int i = 0; i < nodes.count(); ++i) {
    if (VxJobNode* node = nodes.get(i)) vxPrepareSubmittedJob(&node->job(), env, searchText, defaults);
  }

  if (!exchange.sendToSupervisor(VX_MSG_POST, graph)) return false;
  VxMessage& reply = exchange.reply();
  if (!vxCheckReply(reply, VX_CHECK_ERROR | VX_CHECK_CONTENT, VxJobGraph::kClassId, "list")) return false;
  return takeReplyGraph(reply, *submitted);
}

// The public calls: no exception leaves them (vx_guard.h).
bool vxSubmit(VxJobList* jobs, VxJobList* submitted) {
  return vxGuarded(false, [&] { return submitJobs(jobs, submitted); });
}
bool vxSubmitGraph(VxJobGraph* graph, VxJobGraph* submitted) {
  return vxGuarded(false, [&] { return submitGraph(graph, submitted); });
}
