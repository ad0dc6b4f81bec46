// VxMessage: the envelope of every exchange of the farm protocol (class id 7, "message").
//
// A request carries its request type as tag, a reply its reply tag (vx_request_types.h). The
// envelope says who sends it (hardware address, user, logon domain), from which farm domain and
// region and with which protocol version; at most one content record of any class rides inside.
// Because a reply's content class is known only from the bytes received, reading it goes through
// the class factory createByClassId.
//
// Both forms carry, in this order: tag (1), user (2), domain (5), mac_address (6), content_type (4),
// content (3, only when there is content), version (7), vexa_domain (8), vexa_region (9). The
// sender address is never sent: the receiver sets it.
//
// Ownership of the content: setContent stores the pointer and sets content_type to its class id,
// without deleting what the message held before; setContent(nullptr) and clearContent forget the
// content without deleting it, so a caller who lends a record of its own takes it back that way
// before the message goes. Whatever content is still set when the message is destroyed, or when
// a new content is read, is deleted. A message cannot be copied: a record of any class has no
// generic copy, and a copy without its content would lose data silently.
#pragma once

#include "vx_address.h"
#include "vx_macaddress.h"
#include "vx_record.h"
#include "vx_request_types.h"
#include "vx_string.h"

class VxMessage;

// The content slot of a message: one owned record of any class, or none.
class VxMessageContent {
 public:
  VxMessageContent() = default;
  VxMessageContent(const VxMessageContent&) = delete;
  VxMessageContent& operator=(const VxMessageContent&) = delete;
  ~VxMessageContent() { delete record; }

  VxPack* record = nullptr;
};

// The content as a member of the message's table: a nested object written only when present.
// Reading it needs the class factory, so the tagged reader hands it to VxMessage::unpackContent;
// the text reader fills only a content the message already holds.
template <>
struct VxElement<VxMessageContent> {
  static constexpr int kType = VX_TYPE_OBJECT;
  static void pack(VxPack& p, int tag, VxMessageContent& content);
  static void unpack(VxMessage& message, int tag, VxMessageContent& content);
  static void packNamed(VxPack& p, const char* name, VxMessageContent& content);
  static void unpackNamed(VxPack& p, const char* name, VxMessageContent& content);
};

class VxMessage : public VxRecord<VxMessage> {
 public:
  static constexpr int kClassId = 7;
  static constexpr const char* kTypeName = "message";
  // The protocol version of every message this library makes.
  static constexpr int kProtocolVersion = 530;
  // The version a receiver assumes of a message that carries none.
  static constexpr int kUnversioned = 350;

  static const VxMembers<VxMessage>& members() {
    static const VxMembers<VxMessage> m = {
        vxMember<&VxMessage::tag_>("tag", 1),
        vxMember<&VxMessage::user_>("user", 2),
        vxMember<&VxMessage::domain_>("domain", 5),
        vxMember<&VxMessage::macAddress_>("mac_address", 6),
        vxMember<&VxMessage::contentType_>("content_type", 4),
        vxMember<&VxMessage::content_>("content", 3),
        vxMember<&VxMessage::version_>("version", 7),
        vxMember<&VxMessage::vexaDomain_>("vexa_domain", 8),
        vxMember<&VxMessage::vexaRegion_>("vexa_region", 9),
    };
    return m;
  }

  // Tag 0 (or the given request type), unset sender address, empty hardware address and texts,
  // version 530, content_type 0, no content.
  VxMessage() = default;
  explicit VxMessage(int tag) : tag_(tag) {}
  VxMessage(const VxMessage&) = delete;
  VxMessage& operator=(const VxMessage&) = delete;
  // Deletes the content, if any.
  ~VxMessage() override = default;

  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  int version() const { return version_; }
  void setVersion(int version) { version_ = version; }
  const VxString& user() const { return user_; }
  void setUser(const VxString& user) { user_ = user; }
  const VxString& domain() const { return domain_; }
  void setDomain(const VxString& domain) { domain_ = domain; }
  const VxString& vexaDomain() const { return vexaDomain_; }
  void setVexaDomain(const VxString& domain) { vexaDomain_ = domain; }
  const VxString& vexaRegion() const { return vexaRegion_; }
  void setVexaRegion(const VxString& region) { vexaRegion_ = region; }
  const VxMacaddress& macAddress() const { return macAddress_; }
  void setMacAddress(const VxMacaddress& address) { macAddress_ = address; }
  const VxAddress& senderAddress() const { return senderAddress_; }
  void setSenderAddress(const VxAddress& address) { senderAddress_ = address; }
  // The class id of the content as the sender declared it; a reader compares the class id of the
  // content it got with it before trusting the content.
  int contentType() const { return contentType_; }

  // The content, still owned by the message, or null.
  VxPack* content() const { return content_.record; }
  // The content when it is a record of class `classId` and content_type announces that class;
  // null otherwise. Only such a content may be read as that class.
  VxPack* contentOf(int classId) const {
    VxPack* record = content_.record;
    if (record == nullptr || record->classId() != contentType_ || record->classId() != classId) return nullptr;
    return record;
  }
  // Stores the record (null: none) without deleting the present content; a record also sets
  // content_type to its class id, null leaves content_type as it is.
  void setContent(VxPack* record);
  // Forgets the content without deleting it.
  void clearContent() { content_.record = nullptr; }
  // Deletes the content; content_type stays.
  void deleteContent();
  // Back to a new message: deletes the content, then tag 0, no sender address, empty hardware
  // address and texts, version 530, content_type 0.
  void reset();

  // A new default record of the class of VX_CONTENT_RECORDS (vx_record_classes.h) with that id, or
  // null (after the log line "trying to decode unregistered class: " + id) for any other id. Uses
  // nothing of a message.
  static VxPack* createByClassId(int classId);

  // Reads the current element when its tag is `tag` (as 16 bits) and it is an object: what `place`
  // held is deleted, the class id chooses the record (createByClassId), and the record, filled from
  // the element as any nested record is, becomes `place` when the element was read whole. A class
  // the factory does not know, a length that is negative or runs past the body, or a body that
  // ends inside the element leaves `place` null and the rest of the body unread.
  virtual void unpackContent(int tag, VxPack*& place);

 private:
  int tag_ = 0;
  VxAddress senderAddress_;
  VxMacaddress macAddress_;
  VxString user_;
  VxString domain_;
  VxString vexaDomain_;
  VxString vexaRegion_;
  int version_ = kProtocolVersion;
  int contentType_ = 0;
  VxMessageContent content_;
};

// Lends a record of the caller's to a message as its content for a scope, and takes it back when
// the scope ends, by an exception too: the message never deletes a record that is not its own.
class VxLentContent {
 public:
  VxLentContent(VxMessage& message, VxPack* record) : message_(message) { message_.setContent(record); }
  ~VxLentContent() { message_.clearContent(); }
  VxLentContent(const VxLentContent&) = delete;
  VxLentContent& operator=(const VxLentContent&) = delete;

 private:
  VxMessage& message_;
};

// The pack operations of these records are compiled once, in vx_message.cpp (see vx_record_forms.h).
extern template class VxRecord<VxMessage>;
