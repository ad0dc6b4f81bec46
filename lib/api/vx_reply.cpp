/*
 * Judges a delivered reply in a fixed order: failure tags first, then, if asked, the presence and
 * the class of its content. Tag failures are recorded in the process's last error, content
 * failures only on standard error. takeErrorReply and wrongClass write that last error and can
 * also be called directly by code that does its own tests.
 */
#include "vx_reply.h"

#include <iostream>

#include "vx_err.h"
#include "vx_error.h"
#include "vx_guard.h"

static bool checkReply(const VxMessage& reply, int checks, int expectedClassId, const char* objectWord) {
  const int tag = reply.tag();
  // Comes before the VX_CHECK_REFUSAL_ERROR test, so when both are asked for, this one decides and
  // the peer's own error is not read.
  if ((checks & (VX_CHECK_REFUSED | VX_CHECK_ACCESS_DENIED)) != 0 && tag == VX_MSG_REPLY_REFUSED) {
    if ((checks & VX_CHECK_ACCESS_DENIED) != 0) vxLastError().setNumber(VX_ERROR_ACCESS_DENIED);
    return false;
  }
  if ((checks & VX_CHECK_REFUSAL_ERROR) != 0 && tag == VX_MSG_REPLY_REFUSED) {
    takeErrorReply(reply);
    return false;
  }
  if ((checks & VX_CHECK_ERROR) != 0 && tag == VX_MSG_REPLY_ERROR) {
    takeErrorReply(reply);
    return false;
  }
  // Without VX_CHECK_CONTENT a reply that got past the tag tests succeeds, with or without
  // content.
  if ((checks & VX_CHECK_CONTENT) == 0) return true;
  if (reply.content() == nullptr) {
    std::cerr << "ERROR: data returned blank" << std::endl;
    return false;
  }
  if (reply.contentOf(expectedClassId) == nullptr) {
    std::cerr << "ERROR: " << (objectWord ? objectWord : "") << " object returned invalid. - " << reply.contentType()
              << std::endl;
    return false;
  }
  return true;
}

void takeErrorReply(const VxMessage& reply) {
  VxErr& last = vxLastError();
  if (const VxPack* error = reply.contentOf(VxError::kClassId)) {
    last.setValue("ERROR", static_cast<const VxError*>(error)->value());
    last.setNumber(VX_ERROR_PEER);
  } else if (const VxPack* err = reply.contentOf(VxErr::kClassId)) {
    // The peer's whole record replaces the last error, so no number is set here as the other two
    // branches do.
    last = *static_cast<const VxErr*>(err);
  } else {
    // No content, or one that is no error record.
    last.setNumber(VX_ERROR_UNSPECIFIED);
  }
}

void wrongClass(const VxMessage& reply) {
  VxErr& last = vxLastError();
  last.setValue("ID", VxString(reply.contentType()));
  last.setNumber(VX_ERROR_WRONG_TYPE);
}

// The public calls: no exception leaves them (vx_guard.h).
bool vxCheckReply(const VxMessage& reply, int checks, int expectedClassId, const char* objectWord) {
  return vxGuarded(false, [&] { return checkReply(reply, checks, expectedClassId, objectWord); });
}
