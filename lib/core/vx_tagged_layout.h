// VxTaggedLayout: a record's tagged form laid out once as steps over byte offsets in the record,
// so that a record of ints, strings and nested records of one int or string member (a work item,
// a time, a status) is written whole, in one pass, after one check for room.
//
// Each step is one member, in table order. The layout is flat when every step is one the layout
// writes itself; a record with lists or records of several members keeps other steps, which its
// table's own loop writes (it still reads the places of nested records of one member here).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "vx_pack.h"
#include "vx_tagged.h"

enum class VxTaggedStepKind : unsigned char { kInt, kString, kNestedInt, kNestedString, kOther };

struct VxTaggedStep {
  VxTaggedStepKind kind = VxTaggedStepKind::kOther;
  char head[4] = {};        // the element's tag and type as written
  char classId[4] = {};     // nested: the record's class id as written
  char memberHead[4] = {};  // nested: its member's tag and type as written
  int32_t at = 0;           // where the int or the string lies in the record (nested: in the owner)
};

class VxTaggedLayout {
 public:
  void addInt(int tag, std::ptrdiff_t at) { add(VxTaggedStepKind::kInt, tag, VX_TYPE_INT, at, 8); }
  void addString(int tag, std::ptrdiff_t at) {
    add(VxTaggedStepKind::kString, tag, VX_TYPE_STRING, at, 8);
    strings_.push_back(static_cast<int32_t>(at));
  }
  void addNested(int tag, int classId, int memberTag, bool isString, std::ptrdiff_t at) {
    VxTaggedStep& step = add(isString ? VxTaggedStepKind::kNestedString : VxTaggedStepKind::kNestedInt, tag,
                             VX_TYPE_OBJECT, at, 20);
    VxTagged::putBig32(step.classId, static_cast<uint32_t>(classId));
    VxTagged::putHeader(step.memberHead, memberTag, isString ? VX_TYPE_STRING : VX_TYPE_INT);
    if (isString) strings_.push_back(static_cast<int32_t>(at));
  }
  void addOther() {
    steps_.emplace_back();
    flat_ = false;
  }

  bool flat() const { return flat_; }
  const VxTaggedStep& step(size_t i) const { return steps_[i]; }

  // The record's elements, when the buffer holds them without growing; false, with nothing
  // written, when it must grow (the caller then writes element by element, growing the buffer at
  // the same bytes). Flat layouts only.
  VX_TAGGED_INLINE bool write(VxPackBuffer& out, const void* record) const {
    const int64_t size = bodySize(record);
    if (out.len + size > out.cap) return false;
    writeBody(out.buf + out.len, static_cast<const char*>(record));
    out.len += static_cast<int>(size);
    return true;
  }
  // The same as one nested object element of tag `tag` and class `classId`.
  VX_TAGGED_INLINE bool writeObject(VxPackBuffer& out, int tag, int classId, const void* record) const {
    const int64_t size = bodySize(record);
    if (out.len + 12 + size > out.cap) return false;
    char* p = out.buf + out.len;
    VxTagged::putHeader(p, tag, VX_TYPE_OBJECT);
    VxTagged::putBig32(p + 4, static_cast<uint32_t>(classId));
    VxTagged::putBig32(p + 8, static_cast<uint32_t>(size));
    writeBody(p + 12, static_cast<const char*>(record));
    out.len += 12 + static_cast<int>(size);
    return true;
  }

  static const VxString& stringAt(const char* record, int32_t at) { return *reinterpret_cast<const VxString*>(record + at); }
  static int32_t intAt(const char* record, int32_t at) {
    int32_t value;
    std::memcpy(&value, record + at, sizeof value);
    return value;
  }

 private:
  VxTaggedStep& add(VxTaggedStepKind kind, int tag, int type, std::ptrdiff_t at, int bytes) {
    VxTaggedStep& step = steps_.emplace_back();
    step.kind = kind;
    VxTagged::putHeader(step.head, tag, type);
    step.at = static_cast<int32_t>(at);
    fixedBytes_ += bytes;
    return step;
  }

  VX_TAGGED_INLINE int64_t bodySize(const void* record) const {
    const char* self = static_cast<const char*>(record);
    int64_t size = fixedBytes_;
    for (const int32_t at : strings_) size += stringAt(self, at).length();
    return size;
  }

  VX_TAGGED_INLINE void writeBody(char* p, const char* self) const {
    for (const VxTaggedStep& step : steps_) {
      std::memcpy(p, step.head, 4);
      switch (step.kind) {
        case VxTaggedStepKind::kInt:
          VxTagged::putBig32(p + 4, static_cast<uint32_t>(intAt(self, step.at)));
          p += 8;
          break;
        case VxTaggedStepKind::kString: {
          const VxString& text = stringAt(self, step.at);
          const int n = text.length();
          VxTagged::putBig32(p + 4, static_cast<uint32_t>(n));
          VxTagged::copyBytes(p + 8, text.value(), n);
          p += 8 + n;
          break;
        }
        case VxTaggedStepKind::kNestedInt:
          std::memcpy(p + 4, step.classId, 4);
          VxTagged::putBig32(p + 8, 8);
          std::memcpy(p + 12, step.memberHead, 4);
          VxTagged::putBig32(p + 16, static_cast<uint32_t>(intAt(self, step.at)));
          p += 20;
          break;
        case VxTaggedStepKind::kNestedString: {
          const VxString& text = stringAt(self, step.at);
          const int n = text.length();
          std::memcpy(p + 4, step.classId, 4);
          VxTagged::putBig32(p + 8, static_cast<uint32_t>(8 + n));
          std::memcpy(p + 12, step.memberHead, 4);
          VxTagged::putBig32(p + 16, static_cast<uint32_t>(n));
          VxTagged::copyBytes(p + 20, text.value(), n);
          p += 20 + n;
          break;
        }
        case VxTaggedStepKind::kOther: break;
      }
    }
  }

  std::vector<VxTaggedStep> steps_;
  std::vector<int32_t> strings_;
  int64_t fixedBytes_ = 0;
  bool flat_ = true;
};
