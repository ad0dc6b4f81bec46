// VxHostName: where a farm service can be reached (class id 63, "host_name"); VxHostNameList: a
// list of them (class id 64, "host_name_list").
//
// A host text (a name or a dotted address, stored whole and never split), a TCP port (0: none, the
// caller uses its configured port) and an id (-1: none; the supervisor listing keeps there the id of
// the domain a supervisor answered with). The client configuration's supervisors, the host lists of
// results and the content of a redirect reply are such records.
//
// Both forms carry host (tag 1), port (tag 2) and id (tag 3), in that order.
#pragma once

#include <iosfwd>

#include "vx_record.h"
#include "vx_string.h"
#include "vx_typed_list.h"

class VxHostName : public VxRecord<VxHostName> {
 public:
  static constexpr int kClassId = 63;
  static constexpr const char* kTypeName = "host_name";
  static const VxMembers<VxHostName>& members() {
    static const VxMembers<VxHostName> m = {
        vxMember<&VxHostName::host_>("host", 1),
        vxMember<&VxHostName::port_>("port", 2),
        vxMember<&VxHostName::id_>("id", 3),
    };
    return m;
  }

  // Empty host, port 0, id -1.
  VxHostName() = default;
  // The whole text is the host, also when it holds a ':'; port 0, id -1.
  explicit VxHostName(const VxString& host) : host_(host) {}
  VxHostName(const VxString& host, int port) : host_(host), port_(port) {}
  VxHostName(const VxString& host, int port, int id) : host_(host), port_(port), id_(id) {}
  // Copies host, port and id; the pack state stays each record's own.
  VxHostName(const VxHostName& other) = default;
  VxHostName& operator=(const VxHostName& other) = default;
  VxHostName& copyFrom(const VxHostName& other) { return *this = other; }
  // setText of the text.
  VxHostName& operator=(const VxString& text) {
    setText(text);
    return *this;
  }

  const VxString& host() const { return host_; }
  int port() const { return port_; }
  int id() const { return id_; }
  void setHost(const VxString& host) { host_ = host; }
  void setPort(int port) { port_ = port; }
  void setId(int id) { id_ = id; }

  // The host, then ':' and the decimal port when the port is not 0. The id is never written.
  VxString text() const;
  // Splits at the first ':': the bytes before it are the host, the leading decimal number after it
  // the port (0 when there is none). Without a ':' the whole text is the host and the port 0. The id
  // stays as it was.
  void setText(const VxString& text);

 private:
  VxString host_;
  int port_ = 0;
  int id_ = -1;
};

class VxHostNameList : public VxTypedList<VxHostNameList, VxHostName> {
 public:
  static constexpr int kClassId = 64;
  static constexpr const char* kTypeName = "host_name_list";
};

// The text of text(), to a standard stream.
std::ostream& operator<<(std::ostream& os, const VxHostName& name);

// The pack operations of these records are compiled once, in vx_host_name.cpp (see vx_record_forms.h).
extern template class VxRecord<VxHostName>;
extern template class VxList<VxHostName>;
