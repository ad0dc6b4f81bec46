// VxOrder: an order of a client (class id 169, "order"): filters that select the targets, a text
// (for a host order the order's word) and an action code. VxAdminOrder: an administration order
// (class id 189, "admin_order"), an order with user and group fields, a configuration set and a
// password; the content of user and group management and of the password registration.
//
// An order writes filter_list (tag 1), its text (tag 2) and action (tag 3). The text's element
// name in the text form is "2", which no text reader accepts as a name: an order's text document
// does not read back. Orders travel in messages, in the tagged form.
//
// An administration order then writes value (tag 2, an int), user_name (tag 3, a string),
// user_domain (4), user_list (5), method (6), group (7), config (8) and password (9). Tags 2 and 3
// thus occur twice, each time with another element type, and readers go by the type. A new
// administration order has value 0, so an order sent without a value set (as the password
// registration sends it) writes 0.
#pragma once

#include "vx_config_list.h"
#include "vx_derived_record.h"
#include "vx_filter.h"
#include "vx_record.h"
#include "vx_string.h"
#include "vx_string_list.h"

// Action codes of administration orders.
constexpr int VX_ADMIN_ORDER_ACTION_SET = 1;
constexpr int VX_ADMIN_ORDER_ACTION_UNSET = 2;
constexpr int VX_ADMIN_ORDER_ACTION_MANAGE_USER = 3;
constexpr int VX_ADMIN_ORDER_ACTION_MANAGE_GROUP = 4;
constexpr int VX_ADMIN_ORDER_ACTION_RESYNC = 5;
constexpr int VX_ADMIN_ORDER_ACTION_BACKUP = 6;
constexpr int VX_ADMIN_ORDER_ACTION_RESET = 8;
constexpr int VX_ADMIN_ORDER_ACTION_REFRESH_WORKERS = 9;
constexpr int VX_ADMIN_ORDER_ACTION_UPDATE_WORKERS = 10;

class VxOrder : public VxRecord<VxOrder> {
 public:
  static constexpr int kClassId = 169;
  static constexpr const char* kTypeName = "order";
  static const VxMembers<VxOrder>& members() {
    static const VxMembers<VxOrder> m = {
        vxMember<&VxOrder::filterList_>("filter_list", 1),
        vxMember<&VxOrder::text_>("2", 2),
        vxMember<&VxOrder::action_>("action", 3),
    };
    return m;
  }

  // No filters, empty text, action 0.
  VxOrder() = default;
  explicit VxOrder(int action) : action_(action) {}
  // Deep copy of the filters, then text and action; the pack state stays each record's own.
  VxOrder(const VxOrder& other) = default;
  VxOrder& operator=(const VxOrder& other) = default;
  VxOrder& copyFrom(const VxOrder& other) { return *this = other; }

  VxFilterList& filterList() { return filterList_; }
  const VxFilterList& filterList() const { return filterList_; }
  const VxString& text() const { return text_; }
  int action() const { return action_; }
  void setText(const VxString& text) { text_ = text; }
  void setAction(int action) { action_ = action; }

 private:
  VxFilterList filterList_;
  VxString text_;
  int action_ = 0;
};

class VxAdminOrder : public VxDerivedRecord<VxAdminOrder, VxOrder> {
 public:
  static constexpr int kClassId = 189;
  static constexpr const char* kTypeName = "admin_order";
  static const VxMembers<VxAdminOrder>& members() {
    static const VxMembers<VxAdminOrder> m = {
        vxMember<&VxAdminOrder::value_>("value", 2),
        vxMember<&VxAdminOrder::userName_>("user_name", 3),
        vxMember<&VxAdminOrder::userDomain_>("user_domain", 4),
        vxMember<&VxAdminOrder::userList_>("user_list", 5),
        vxMember<&VxAdminOrder::method_>("method", 6),
        vxMember<&VxAdminOrder::group_>("group", 7),
        vxMember<&VxAdminOrder::config_>("config", 8),
        vxMember<&VxAdminOrder::password_>("password", 9),
    };
    return m;
  }

  // A new order (action 0), value 0, empty texts, no users, no configurations.
  VxAdminOrder() = default;

  int value() const { return value_; }
  const VxString& userName() const { return userName_; }
  const VxString& userDomain() const { return userDomain_; }
  const VxString& method() const { return method_; }
  const VxString& group() const { return group_; }
  const VxString& password() const { return password_; }
  void setValue(int value) { value_ = value; }
  void setUserName(const VxString& userName) { userName_ = userName; }
  void setUserDomain(const VxString& userDomain) { userDomain_ = userDomain; }
  void setMethod(const VxString& method) { method_ = method; }
  void setGroup(const VxString& group) { group_ = group; }
  // Takes the text with its secure flag.
  void setPassword(const VxString& password) { password_ = password; }
  VxStringList& userList() { return userList_; }
  const VxStringList& userList() const { return userList_; }
  VxConfigHash& config() { return config_; }
  const VxConfigHash& config() const { return config_; }

 private:
  int value_ = 0;
  VxString userName_;
  VxString userDomain_;
  VxStringList userList_;
  VxString method_;
  VxString group_;
  VxConfigHash config_;
  VxString password_;
};

// The pack operations of these records are compiled once, in vx_order.cpp (see vx_record_forms.h).
extern template class VxRecord<VxOrder>;
extern template class VxDerivedRecord<VxAdminOrder, VxOrder>;
