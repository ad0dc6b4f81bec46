// VxPost: a listener's registration with the supervisor (class id 133, "post"); VxPostList: a list
// of them (class id 134, "post_list").
//
// A post names the events a listener waits for (a trigger expression over event names) and the
// port on which it wants to hear of them; inside a running job it also carries the job's id. A new
// post has pid, id and port -1, no triggers and an unset address (value 0). The event-wait call
// sends a list holding one post and withdraws it with a copy of the post the supervisor sent back.
//
// Both forms carry pid (tag 2), id (tag 1), port (tag 4), triggers (tag 5) and address (tag 3), in
// that order.
#pragma once

#include "vx_address.h"
#include "vx_callback.h"
#include "vx_record.h"
#include "vx_string.h"
#include "vx_typed_list.h"

class VxPost : public VxRecord<VxPost> {
 public:
  static constexpr int kClassId = 133;
  static constexpr const char* kTypeName = "post";
  // Write order of both forms (not tag order).
  static const VxMembers<VxPost>& members() {
    static const VxMembers<VxPost> m = {
        vxMember<&VxPost::pid_>("pid", 2),         vxMember<&VxPost::id_>("id", 1),
        vxMember<&VxPost::port_>("port", 4),       vxMember<&VxPost::triggers_>("triggers", 5),
        vxMember<&VxPost::address_>("address", 3),
    };
    return m;
  }

  // pid, id and port -1, empty triggers, unset address.
  VxPost() = default;
  // Copies port, triggers, address, id and pid; the pack state stays each record's own.
  VxPost(const VxPost& other) = default;
  VxPost& operator=(const VxPost& other) = default;
  VxPost& copyFrom(const VxPost& other) { return *this = other; }

  int pid() const { return pid_; }
  int id() const { return id_; }
  int port() const { return port_; }
  const VxString& triggers() const { return triggers_; }
  const VxAddress& address() const { return address_; }
  void setPid(int pid) { pid_ = pid; }
  void setId(int id) { id_ = id; }
  void setPort(int port) { port_ = port; }
  void setTriggers(const VxString& triggers) { triggers_ = triggers; }
  // The n bytes at `bytes`; a null pointer or a length of 0 or less empties the triggers.
  void setTriggers(const char* bytes, int n);
  void setAddress(const VxAddress& address) { address_ = address; }

  // A new callback of language post that notifies this listener: the post's pid and triggers, and
  // the code address ":" port (the address dotted, 0.0.0.0 when unset; the port in decimal). Every
  // other field keeps the new callback's value.
  VxCallback toCallback() const;

 private:
  int pid_ = -1;
  int id_ = -1;
  VxString triggers_;
  VxAddress address_;
  int port_ = -1;
};

class VxPostList : public VxTypedList<VxPostList, VxPost> {
 public:
  static constexpr int kClassId = 134;
  static constexpr const char* kTypeName = "post_list";
};

// The pack operations of these records are compiled once, in vx_post.cpp (see vx_record_forms.h).
extern template class VxRecord<VxPost>;
extern template class VxList<VxPost>;
