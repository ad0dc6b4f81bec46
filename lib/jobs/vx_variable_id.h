// VxVariableId: the reference to a variable (class id 130, "variable_id"): the owning job's id,
// the name and the scope, as the get-variable and delete-variable requests carry it. Its list,
// VxVariableIdList (131, "variable_id_list"), names variables in an operation-id list.
//
// Two texts name a reference:
//  - the key, pid "-" scope "." name, with the pid written in every scope (5-global.x), read by
//    setKey with the parser of VxVariable keys;
//  - the reference text, pid "_" name (7_frame), or the pid alone when the name is empty (7).
#pragma once

#include <iosfwd>

#include "vx_record.h"
#include "vx_string.h"
#include "vx_typed_list.h"
#include "vx_variable.h"

class VxLogStream;

class VxVariableId : public VxRecord<VxVariableId> {
 public:
  static constexpr int kClassId = 130;
  static constexpr const char* kTypeName = "variable_id";
  // Write order of both forms (not tag order).
  static const VxMembers<VxVariableId>& members() {
    static const VxMembers<VxVariableId> m = {
        vxMember<&VxVariableId::pid_>("pid", 1),
        vxMember<&VxVariableId::name_>("name", 2),
        vxMember<&VxVariableId::cls_>("cls", 3),
    };
    return m;
  }

  // No job (pid -1), scope 0, empty name. A pid below 0 means that the variable calls put in the
  // current job's id.
  VxVariableId() = default;
  explicit VxVariableId(int pid) : pid_(pid) {}
  VxVariableId(int pid, const VxString& name) : pid_(pid), name_(name) {}
  // setText of a reference text.
  explicit VxVariableId(const VxString& text) { setText(text); }
  VxVariableId(const VxVariableId& other) = default;
  // Copies pid, name and cls; the pack state stays this record's own.
  VxVariableId& operator=(const VxVariableId& other) = default;
  VxVariableId& copyFrom(const VxVariableId& other) { return *this = other; }

  int pid() const { return pid_; }
  int cls() const { return cls_; }
  const VxString& name() const { return name_; }
  void setPid(int pid) { pid_ = pid; }
  void setCls(int cls) { cls_ = cls; }
  void setName(const VxString& name) { name_ = name; }

  // The scope word of cls (variableScopeWord).
  VxString clsText() const { return variableScopeWord(cls_); }
  // cls from a scope word (variableScopeOfWord).
  void setClsFromText(const VxString& word) { cls_ = variableScopeOfWord(word); }

  // pid "-" scope "." name, the pid written in every scope: 5-global.x.
  VxString key() const;
  // Reads a key text (parseVariableKey).
  void setKey(const VxString& key) { parseVariableKey(key, pid_, cls_, name_); }

  // The reference text: the pid, then "_" and the name when the name is not empty (7, 7_frame,
  // -1_a).
  VxString text() const;
  // Reads a reference text. What comes before the first "_" (the whole text without one) gives
  // the pid as VxString::toInt reads it (0 when it is not a number, 12 from 12x); everything after
  // that "_", later "_" included, becomes the name (empty without one). cls is left alone. 7_frame gives pid 7
  // and the name frame, _x pid 0 and the name x.
  void setText(const VxString& text);

 private:
  int pid_ = -1;
  int cls_ = VX_VARIABLE_UNKNOWN;
  VxString name_;
};

// The reference text, to a standard stream or to the library log.
std::ostream& operator<<(std::ostream& os, const VxVariableId& id);
VxLogStream& operator<<(VxLogStream& log, const VxVariableId& id);

class VxVariableIdList : public VxTypedList<VxVariableIdList, VxVariableId> {
 public:
  static constexpr int kClassId = 131;
  static constexpr const char* kTypeName = "variable_id_list";
};

// The pack operations of these records are compiled once, in vx_variable_id.cpp (see vx_record_forms.h).
extern template class VxRecord<VxVariableId>;
extern template class VxList<VxVariableId>;
