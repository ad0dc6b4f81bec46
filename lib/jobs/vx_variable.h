// VxVariable: a named text value with a scope (class id 120, "variable"), with its list
// (VxVariableList, 121, "variable_list") and its text-keyed hash (VxVariableHash, 122,
// "variable_hash").
//
// A job keeps its variables in a VxVariableList, an assignment keeps those of its run in a
// VxVariableHash, and the set-variable request carries one variable. The scope (cls) says where
// the variable lives: a job's, the farm's (global), a host's, or scoped.
//
// The key text names a variable: pid "-" scope "." name, as 12-job.frame; a global variable's key
// leaves the pid out (global.frame).
#pragma once

#include <iosfwd>

#include "vx_record.h"
#include "vx_string.h"
#include "vx_time.h"
#include "vx_typed_hash.h"
#include "vx_typed_list.h"

// Scope codes, with the words of variableScopeWord.
constexpr int VX_VARIABLE_UNKNOWN = 0;   // "unknown": what an unrecognised word gives
constexpr int VX_VARIABLE_JOB = 1;       // "job"
constexpr int VX_VARIABLE_GLOBAL = 2;    // "global"
constexpr int VX_VARIABLE_HOST = 256;    // "host"
constexpr int VX_VARIABLE_SCOPED = 257;  // "scoped"

// The word of a scope code; "unknown" for every code but the four above.
VxString variableScopeWord(int cls);
// The scope code of a word, compared exactly with "host", "scoped", "global" and "job"; any other
// word gives VX_VARIABLE_UNKNOWN.
int variableScopeOfWord(const VxString& word);

// Reads a key text into pid, cls and name:
//  1. a word runs to the end or to the first "-" or "."; that character is skipped;
//  2. when the word is an integer (VxString::isInteger) it becomes the pid, and the scope word is
//     collected again up to the end or the next "." (skipped too); otherwise pid stays as it was
//     and the word is the scope word;
//  3. the scope word sets cls (variableScopeOfWord);
//  4. the rest of the text, "." and "-" included, replaces the name.
// 12-job.frame gives pid 12, job, frame; global.a.b keeps the pid and gives global, a.b; a negative
// pid does not read back: -1-job.x gives cls 0 and the name 1-job.x.
void parseVariableKey(const VxString& key, int& pid, int& cls, VxString& name);

class VxVariable : public VxRecord<VxVariable> {
 public:
  static constexpr int kClassId = 120;
  static constexpr const char* kTypeName = "variable";
  // Write order of both forms (not tag order).
  static const VxMembers<VxVariable>& members() {
    static const VxMembers<VxVariable> m = {
        vxMember<&VxVariable::pid_>("pid", 1),
        vxMember<&VxVariable::name_>("name", 2),
        vxMember<&VxVariable::value_>("value", 3),
        vxMember<&VxVariable::cls_>("cls", 4),
        vxMember<&VxVariable::lastUpdate_>("last_update", 5),
    };
    return m;
  }

  // No job (pid -1), scope 0, empty name and value, time 0.
  VxVariable() = default;
  // The given job id; the rest as a new variable.
  explicit VxVariable(int pid) : pid_(pid) {}
  // The given value text; the rest as a new variable.
  explicit VxVariable(const VxString& value) : value_(value) {}
  VxVariable(const VxVariable& other) = default;
  // Copies pid, name, value, cls and last_update; the pack state stays this record's own.
  VxVariable& operator=(const VxVariable& other) = default;
  VxVariable& copyFrom(const VxVariable& other) { return *this = other; }

  int pid() const { return pid_; }
  int cls() const { return cls_; }
  const VxString& name() const { return name_; }
  const VxString& value() const { return value_; }
  const VxTime& lastUpdate() const { return lastUpdate_; }

  // Text setters copy the string, or the byte run as VxString::assignBytes takes it (a length of 0
  // or less empties the text, a null pointer leaves it as it was).
  void setPid(int pid) { pid_ = pid; }
  void setCls(int cls) { cls_ = cls; }
  void setName(const VxString& name) { name_ = name; }
  void setName(const char* bytes, int n) { name_.assignBytes(bytes, n); }
  void setValue(const VxString& value) { value_ = value; }
  void setValue(const char* bytes, int n) { value_.assignBytes(bytes, n); }
  void setLastUpdate(const VxTime& time) { lastUpdate_ = time; }

  // The scope word of cls.
  VxString clsText() const { return variableScopeWord(cls_); }
  // cls from a scope word (variableScopeOfWord).
  void setClsFromText(const VxString& word) { cls_ = variableScopeOfWord(word); }

  // The identity text: pid "-" scope "." name, the pid and "-" left out in global scope:
  // 12-job.frame, global.frame.
  VxString key() const;
  // Reads a key text (parseVariableKey); value and last_update are left alone.
  void setKey(const VxString& key) { parseVariableKey(key, pid_, cls_, name_); }

 private:
  int pid_ = -1;
  int cls_ = VX_VARIABLE_UNKNOWN;
  VxString name_;
  VxString value_;
  VxTime lastUpdate_;
};

// The variable's value text.
std::ostream& operator<<(std::ostream& os, const VxVariable& variable);

// A job's variables.
class VxVariableList : public VxTypedList<VxVariableList, VxVariable> {
 public:
  static constexpr int kClassId = 121;
  static constexpr const char* kTypeName = "variable_list";
};

// Variables under text keys, as an assignment carries them.
class VxVariableHash : public VxTypedHash<VxVariableHash, VxVariable> {
 public:
  static constexpr int kClassId = 122;
  static constexpr const char* kTypeName = "variable_hash";
};

// The pack operations of these records are compiled once, in vx_variable.cpp (see vx_record_forms.h).
extern template class VxRecord<VxVariable>;
extern template class VxList<VxVariable>;
extern template class VxHash<VxVariable>;
