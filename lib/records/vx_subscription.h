// VxSubscription: a listener named by its address and port (class id 152, "subscription");
// VxSubscriptionList: a list of them (class id 153, "subscription_list").
//
// The library builds subscriptions only when a message carries them; no call of its own fills one.
// A new subscription has an unset address (value 0) and port -1, a post's mark for a port not yet
// given, so that nothing undefined is ever written.
//
// Both forms carry address (tag 2) then port (tag 1).
#pragma once

#include "vx_address.h"
#include "vx_record.h"
#include "vx_typed_list.h"

class VxSubscription : public VxRecord<VxSubscription> {
 public:
  static constexpr int kClassId = 152;
  static constexpr const char* kTypeName = "subscription";
  // Write order of both forms (not tag order).
  static const VxMembers<VxSubscription>& members() {
    static const VxMembers<VxSubscription> m = {
        vxMember<&VxSubscription::address_>("address", 2),
        vxMember<&VxSubscription::port_>("port", 1),
    };
    return m;
  }

  // Unset address, port -1.
  VxSubscription() = default;
  // Copies port and address (with its unset flag); the pack state stays each record's own.
  VxSubscription(const VxSubscription& other) = default;
  VxSubscription& operator=(const VxSubscription& other) = default;
  VxSubscription& copyFrom(const VxSubscription& other) { return *this = other; }

  const VxAddress& address() const { return address_; }
  int port() const { return port_; }
  void setAddress(const VxAddress& address) { address_ = address; }
  void setPort(int port) { port_ = port; }

 private:
  VxAddress address_;
  int port_ = -1;
};

class VxSubscriptionList : public VxTypedList<VxSubscriptionList, VxSubscription> {
 public:
  static constexpr int kClassId = 153;
  static constexpr const char* kTypeName = "subscription_list";
};

// The pack operations of these records are compiled once, in vx_subscription.cpp (see vx_record_forms.h).
extern template class VxRecord<VxSubscription>;
extern template class VxList<VxSubscription>;
