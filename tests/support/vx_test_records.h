// Small records for tests, fuzz targets and benchmarks: one of each element kind, a nested
// record, a string list, a list of records and hashes of strings and records. Their pack operations
// are compiled where they are used (vx_record_forms.h).
#pragma once

#include "vx_record_forms.h"
#include "vx_string_list.h"

// One int member, like the farm time record.
class TestTime : public VxRecord<TestTime> {
 public:
  static constexpr int kClassId = 33;
  static constexpr const char* kTypeName = "time";
  static const VxMembers<TestTime>& members() {
    static const VxMembers<TestTime> m = {vxMember<&TestTime::value>("value", 1)};
    return m;
  }
  int value = 0;
};

// One text member.
class TestText : public VxRecord<TestText> {
 public:
  static constexpr int kClassId = 908;
  static constexpr const char* kTypeName = "text";
  static const VxMembers<TestText>& members() {
    static const VxMembers<TestText> m = {vxMember<&TestText::text>("text", 1)};
    return m;
  }
  VxString text;
};

class TestTimeList : public VxList<TestTime> {
 public:
  int classId() const override { return 901; }
  VxString typeName() const override { return VxString("time_list"); }
};

class TestStringHash : public VxHash<VxString> {
 public:
  int classId() const override { return 56; }
  VxString typeName() const override { return VxString("string_hash"); }
};

class TestTimeHash : public VxHash<TestTime> {
 public:
  int classId() const override { return 902; }
  VxString typeName() const override { return VxString("time_hash"); }
};

class TestIntHash : public VxHash<int> {
 public:
  int classId() const override { return 903; }
  VxString typeName() const override { return VxString("int_hash"); }
};

// A small record of strings, ints and one nested record: the unit of the list benchmarks.
class TestItem : public VxRecord<TestItem> {
 public:
  static constexpr int kClassId = 904;
  static constexpr const char* kTypeName = "item";
  static const VxMembers<TestItem>& members() {
    static const VxMembers<TestItem> m = {
        vxMember<&TestItem::name>("name", 1),       vxMember<&TestItem::id>("id", 2),
        vxMember<&TestItem::host>("host", 3),       vxMember<&TestItem::status>("status", 4),
        vxMember<&TestItem::started>("started", 5),
    };
    return m;
  }
  VxString name;
  int id = -1;
  VxString host;
  int status = 0;
  TestTime started;
};

class TestItemList : public VxList<TestItem> {
 public:
  int classId() const override { return 905; }
  VxString typeName() const override { return VxString("item_list"); }
};

// Every element kind, written in an order that is not tag order.
class TestRecord : public VxRecord<TestRecord> {
 public:
  static constexpr int kClassId = 906;
  static constexpr const char* kTypeName = "sample";
  static const VxMembers<TestRecord>& members() {
    static const VxMembers<TestRecord> m = {
        vxMember<&TestRecord::name>("name", 2),      vxMember<&TestRecord::count>("count", 1),
        vxMember<&TestRecord::flag>("flag", 3),      vxMember<&TestRecord::sign>("sign", 4),
        vxMember<&TestRecord::when>("when", 7),      vxMember<&TestRecord::words>("words", 5),
        vxMember<&TestRecord::times>("times", 6),    vxMember<&TestRecord::options>("options", 8),
        vxMember<&TestRecord::byName>("by_name", 9), vxMember<&TestRecord::numbers>("numbers", 10),
    };
    return m;
  }
  VxString name;
  int count = -1;
  bool flag = false;
  char sign = 0;
  TestTime when;
  VxStringList words;
  TestTimeList times;
  TestStringHash options;
  TestTimeHash byName;
  TestIntHash numbers;
};
