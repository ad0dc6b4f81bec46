/*
 * Sends orders about hosts to the supervisor and resource or property lists to a worker, and cuts
 * separated text into a filter. Each order function only fixes a request type and a rule for older
 * peers, then meets the others in sendOrder, which makes one exchange, checks the tag and then the
 * content, and moves the host names out. The worker calls go through toWorker, which looks at the
 * tag alone. The public functions add nothing but the vxGuarded wrapper, and no state is kept
 * between calls.
 */
#include "vx_host_orders.h"

#include <memory>
#include <new>

#include "vx_address.h"
#include "vx_commands.h"
#include "vx_exchange.h"
#include "vx_guard.h"
#include "vx_list_ops.h"
#include "vx_message.h"
#include "vx_property.h"
#include "vx_reply.h"
#include "vx_resource.h"
#include "vx_result.h"

namespace {

// What a peer of an older version sends back for an order.
enum OlderPeers {
  kResultAlways,   // a VxResult from every peer
  kListFromOlder,  // a bare VxHostNameList from a peer below the result version
};

// The order (stays the caller's) as request `type` to the supervisor; the host names of the answer
// appended to `hosts`.
bool sendOrder(int type, VxOrder& order, VxHostNameList& hosts, OlderPeers older) {
  VxExchange exchange(VX_CLIENT_TIMEOUT);
  if (!exchange.sendToSupervisor(type, &order)) return false;
  // The reply lives inside `exchange`, so the exchange has to stay in scope until the names have
  // been moved out of it.
  VxMessage& reply = exchange.reply();
  // The tag is settled before any content is looked at, so a refusal or an error is never read as
  // a list of hosts.
  if (!vxCheckReply(reply, VX_CHECK_TAGS, 0, nullptr)) return false;

  // The version is that of the reply itself. With the bound at 530, a 529 reply to order 1031 is
  // read as a bare list and a 530 reply as a result, while order 1019 never takes this branch.
  if (older == kListFromOlder && reply.version() < VX_RESULT_REPLY_VERSION) {
    if (reply.content() == nullptr) return false;
    if (!vxCheckReply(reply, VX_CHECK_CONTENT, VxHostNameList::kClassId, "list")) return false;
    return takeReplyList(reply, hosts);
  }
  if (reply.content() == nullptr) return false;
  if (!vxCheckReply(reply, VX_CHECK_CONTENT, VxResult::kClassId, "result")) return false;
  // The cast relies on the content check just above; both must name the same class.
  moveListItems(static_cast<VxResult*>(reply.contentOf(VxResult::kClassId))->hostnameList(), hosts);
  return true;
}

// A list (stays the caller's) to the worker on `host`.
bool toWorker(int type, VxPack& list, const VxString& host) {
  // True says only that the reply's tag passed; whatever content the worker sent back is not
  // examined.
  VxExchange exchange(VX_CLIENT_TIMEOUT);
  if (!exchange.sendToWorker(host, type, &list)) return false;
  return vxCheckReply(exchange.reply(), VX_CHECK_TAGS, 0, nullptr);
}

// A space does not separate: "a b,c" is the two pieces "a b" and "c".
bool isFieldSeparator(char c) { return c == '\t' || c == ',' || c == '\n'; }

}  // namespace

static bool order1031(VxOrder& o, VxHostNameList& hosts) {
  return sendOrder(VX_MSG_ORDER_1031, o, hosts, kListFromOlder);
}
static bool order1030(VxOrder& o, VxHostNameList& hosts) {
  return sendOrder(VX_MSG_ORDER_1030, o, hosts, kListFromOlder);
}
static bool sendHostOrder(VxOrder& o, VxHostNameList& hosts) {
  return sendOrder(VX_MSG_HOST_ORDER, o, hosts, kListFromOlder);
}
static bool order1019(VxOrder& o, VxHostNameList& hosts) {
  return sendOrder(VX_MSG_ORDER_1019, o, hosts, kResultAlways);
}

// Goes through the guarded public vxHostOrder, so the result is that call's result and the local
// `hosts` is dropped on return.
static bool hostOrderByName(const VxString& orderText, const VxString& host) {
  VxOrder hostOrder;
  hostOrder.setText(orderText);
  auto* filter =
      isDottedQuad(host) ? new VxFilter("address", VxString(VxAddress(host).value())) : new VxFilter("name", host);
  hostOrder.filterList().appendOrDelete(filter);
  VxHostNameList hosts;
  return vxHostOrder(hostOrder, hosts);
}

static bool setWorkerResources(const VxString& resources, const VxString& host) {
  VxResourceList list;
  list.setText(resources);
  return toWorker(VX_MSG_SET_WORKER_RESOURCES, list, host);
}

static bool setWorkerProperties(const VxString& properties, const VxString& host) {
  VxPropertyList list;
  list.setText(properties);
  return toWorker(VX_MSG_SET_WORKER_PROPERTIES, list, host);
}

// A text of separators alone, such as ",,", is not empty and so gives a filter without fields, not
// null.
static VxFilter* makeFieldFilter(const VxString& name, const VxString& fieldText) {
  if (fieldText.length() == 0) return nullptr;
  std::unique_ptr<VxFilter> filter(new (std::nothrow) VxFilter(name));  // deleted when a field fails
  if (filter == nullptr) return nullptr;
  const char* text = fieldText.value();
  const int n = fieldText.length();
  int start = 0;
  // The loop runs one step past the last character so that the end closes the final piece; testing
  // i < n first keeps text[n] unread. "a,,b" gives "a" at i = 1, nothing at i = 2 because start is
  // also 2, and "b" at i = 4.
  for (int i = 0; i <= n; ++i) {
    if (i < n && !isFieldSeparator(text[i])) continue;
    if (i > start) {
      auto* field = new VxField(VxString(text + start, i - start));
      filter->fields().appendOrDelete(field);
    }
    start = i + 1;
  }
  return filter.release();
}

// The public calls: no exception leaves them (vx_guard.h).
bool vxOrder1031(VxOrder& o, VxHostNameList& hosts) {
  return vxGuarded(false, [&] { return order1031(o, hosts); });
}
bool vxOrder1030(VxOrder& o, VxHostNameList& hosts) {
  return vxGuarded(false, [&] { return order1030(o, hosts); });
}
bool vxHostOrder(VxOrder& o, VxHostNameList& hosts) {
  return vxGuarded(false, [&] { return sendHostOrder(o, hosts); });
}
bool vxOrder1019(VxOrder& o, VxHostNameList& hosts) {
  return vxGuarded(false, [&] { return order1019(o, hosts); });
}
bool vxHostOrderByName(const VxString& orderText, const VxString& host) {
  return vxGuarded(false, [&] { return hostOrderByName(orderText, host); });
}
bool vxSetWorkerResources(const VxString& resources, const VxString& host) {
  return vxGuarded(false, [&] { return setWorkerResources(resources, host); });
}
bool vxSetWorkerProperties(const VxString& properties, const VxString& host) {
  return vxGuarded(false, [&] { return setWorkerProperties(properties, host); });
}
VxFilter* vxMakeFieldFilter(const VxString& name, const VxString& fieldText) {
  // The result type is spelled out because one deduced from a bare nullptr would be
  // std::nullptr_t.
  return vxGuarded<VxFilter*>(nullptr, [&] { return makeFieldFilter(name, fieldText); });
}
