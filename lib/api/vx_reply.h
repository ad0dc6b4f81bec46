// The checks every client call applies to a reply, the last error an error reply leaves, and the
// taking of reply content of the class a call expects. The exchange that brings the reply is
// vx_exchange.h's.
//
// A call fails in one of two ways. Nearly every call checks its reply with vxCheckReply: an error
// or a refusal sets the last error, a reply without the content expected writes its line on
// standard error and leaves the last error as it was. vxSubmit, whose caller shows the last error
// and has no console to print on, sets the last error on every path instead, with one `if` per
// outcome: takeErrorReply, VX_ERROR_BLANK_DATA, wrongClass.
//
// A reply's content is read as a class only when it is a record of that class and the reply
// announced that class as its content_type (VxMessage::contentOf): an error text riding in a
// refusal, or the host name of a redirect, is never taken for the list or record a call asked for.
#pragma once

#include "vx_list_ops.h"
#include "vx_message.h"

// Which checks of a reply a call applies.
enum VxReplyCheck {
  VX_CHECK_REFUSED = 1,         // VX_MSG_REPLY_REFUSED fails
  VX_CHECK_ACCESS_DENIED = 2,   // VX_MSG_REPLY_REFUSED fails with the last error VX_ERROR_ACCESS_DENIED
  VX_CHECK_ERROR = 4,           // VX_MSG_REPLY_ERROR fails; the last error is the peer's error (below)
  VX_CHECK_CONTENT = 8,         // a missing content or one not of the expected class fails
  VX_CHECK_REFUSAL_ERROR = 16,  // VX_MSG_REPLY_REFUSED fails; the last error as for VX_MSG_REPLY_ERROR
  // Both failure tags fail with the last error filled: what every call of the farm applies, so a
  // refusal or an error is never taken for an answer, whatever the peer's version.
  VX_CHECK_TAGS = VX_CHECK_REFUSAL_ERROR | VX_CHECK_ERROR,
};

// The checks of a delivered reply; true when it passed them. An error reply, and a refusal under
// VX_CHECK_REFUSAL_ERROR, set the last error as takeErrorReply does. A missing
// content writes "ERROR: data returned blank" and a content of another class than announced or
// expected "ERROR: <objectWord> object returned invalid. - " and the announced class id, each as a
// line on standard error.
bool vxCheckReply(const VxMessage& reply, int checks, int expectedClassId, const char* objectWord);

// The last error of an error reply: the peer's text as VX_ERROR_PEER for a VxError content, a copy
// of a VxErr content, else VX_ERROR_UNSPECIFIED.
void takeErrorReply(const VxMessage& reply);

// The last error of a reply whose content is not of the class announced or expected:
// VX_ERROR_WRONG_TYPE, with the value "ID" the announced content_type. For the calls that report
// every failure through the last error (vxSubmit), where vxCheckReply would print.
void wrongClass(const VxMessage& reply);

// Moves the items of the reply's list of class L into `out`. False, with nothing moved, when the
// reply carries no such list.
template <class L>
bool takeReplyList(VxMessage& reply, L& out) {
  VxPack* content = reply.contentOf(L::kClassId);
  if (content == nullptr) return false;
  moveListItems(*static_cast<L*>(content), out);
  return true;
}

// Copies the reply's record of class R into `out`. False, with `out` unchanged, when the reply
// carries no such record.
template <class R>
bool takeReplyRecord(const VxMessage& reply, R& out) {
  VxPack* content = reply.contentOf(R::kClassId);
  if (content == nullptr) return false;
  out = *static_cast<R*>(content);
  return true;
}
