// VxMediator: the one concrete message server of the library (class id 200000, "mediator").
//
// The call that waits for farm events opens it on a udp port the system picks (openPort with port
// 0), registers that port with the supervisor in a VxPost and serves until the supervisor's
// notification has been stored here. It takes three notifications and answers none:
//   1101 VX_MSG_NOTIFY_POST        a VxPost (133): `post` becomes a copy of it
//   1104 VX_MSG_NOTIFY_TEXT        a VxStringList (55): its first string is appended to `text`
//   1201 VX_MSG_NOTIFY_PROPERTIES  a VxPropertyHash (92): `properties` becomes a copy of it, every
//                                  key and property its own
// A notification is used only when its content is of the class the tag expects and that class is
// also the message's content_type; anything else is ignored. `text` holds at most kMaxText bytes:
// what a notification would add beyond them is dropped, so peers cannot make it grow without
// bound.
#pragma once

#include "vx_post.h"
#include "vx_property.h"
#include "vx_server.h"
#include "vx_string.h"

class VxMediator : public VxServer {
 public:
  static constexpr int kClassId = 200000;
  static constexpr const char* kTypeName = "mediator";
  static constexpr int kMaxText = 64 * 1024;

  // A default post (pid, id and port -1, no triggers), no properties, empty text, no ports.
  VxMediator() = default;
  ~VxMediator() override = default;

  int classId() const override { return kClassId; }
  const char* typeName() const { return kTypeName; }

  const VxPost& post() const { return post_; }
  void setPost(const VxPost& post) { post_ = post; }
  const VxPropertyHash& properties() const { return properties_; }
  const VxString& text() const { return text_; }

 protected:
  void handle(int tag, VxMessage& message, VxConnection& connection) override;

 private:
  VxPost post_;
  VxPropertyHash properties_;
  VxString text_;
};
