/*
 * Asks a peer for its version and builds a text from the replying address and what the reply
 * holds. The three public calls differ in whom they ask; ask() sends and reads for all of them.
 * The text grows in a local and is assigned at the end, so the caller's string stays as it was on
 * every earlier return.
 */
#include "vx_version_calls.h"

#include "vx_address.h"
#include "vx_error.h"
#include "vx_exchange.h"
#include "vx_guard.h"
#include "vx_intro.h"
#include "vx_message.h"
#include "vx_reply.h"

namespace {

// Both texts bring their own leading blank, while the branches that read a content append one
// first.
constexpr const char* kSupervisorWithoutIntro = " <3.0-8";
constexpr const char* kPeerWithoutIntro = " <3.0-22";

// Who answers the version request.
enum Peer { kSupervisor, kWorker, kAnyPeer };

bool ask(Peer peer, const VxString& host, int port, VxString& version) {
  VxExchange exchange(VX_CLIENT_TIMEOUT);
  bool delivered = false;
  // The supervisor call passes an empty host and port 0, the worker call port 0; these fillers are
  // not used by the branch taken.
  switch (peer) {
    case kSupervisor: delivered = exchange.sendToSupervisor(VX_MSG_INTRO, nullptr); break;
    case kWorker: delivered = exchange.sendToWorker(host, VX_MSG_INTRO, nullptr); break;
    case kAnyPeer: delivered = exchange.transact(host, port, VX_MSG_INTRO, nullptr); break;
  }
  if (!delivered) return false;
  VxMessage& reply = exchange.reply();
  // The tag is tested as well, so that a reply which passes vxCheckReply without being
  // VX_MSG_REPLY_OK is not read as a version.
  if (!vxCheckReply(reply, VX_CHECK_TAGS, 0, nullptr) || reply.tag() != VX_MSG_REPLY_OK) return false;

  VxString text = reply.senderAddress().text();
  // A missing content is a valid answer here, so it is handled before the classes are tried. The
  // casts below rely on contentOf having matched the class id.
  if (reply.content() == nullptr) {
    text.append(peer == kSupervisor ? kSupervisorWithoutIntro : kPeerWithoutIntro);
  } else if (const VxPack* error = reply.contentOf(VxError::kClassId)) {
    text.append(" ");
    text.append(static_cast<const VxError*>(error)->value());
  } else if (const VxPack* intro = reply.contentOf(VxIntro::kClassId)) {
    text.append(" ");
    text.append(static_cast<const VxIntro*>(intro)->values());
  } else {
    return true;  // nothing this call reads
  }
  version = text;
  return true;
}

}  // namespace

static bool supervisorVersion(VxString& version) { return ask(kSupervisor, VxString(), 0, version); }

static bool workerVersion(const VxString& host, VxString& version) { return ask(kWorker, host, 0, version); }

static bool peerVersion(const VxString& host, int port, VxString& version) {
  return ask(kAnyPeer, host, port, version);
}

// The public calls: no exception leaves them (vx_guard.h).
bool vxSupervisorVersion(VxString& version) {
  return vxGuarded(false, [&] { return supervisorVersion(version); });
}
bool vxWorkerVersion(const VxString& host, VxString& version) {
  return vxGuarded(false, [&] { return workerVersion(host, version); });
}
bool vxPeerVersion(const VxString& host, int port, VxString& version) {
  return vxGuarded(false, [&] { return peerVersion(host, port, version); });
}
