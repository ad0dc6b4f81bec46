// VxTaggedLayout: a record's tagged form laid out once as steps over byte offsets in the record,
// so that runs of ints, short strings and nested records of one int or string member (a work
// item is one such run: ints, texts, times, a status, addresses) are written in one pass, after
// one check for room.
//
// Each step is one member, in table order. A step of another kind (a list, a record of several
// members, an entry made by hand) is written by the table's own loop, element by element; so is
// a string too long for the room checked, which then grows the buffer exactly where writing
// element by element would.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "vx_pack.h"
#include "vx_record_bytes.h"
#include "vx_tagged.h"

enum class VxTaggedStepKind : unsigned char { kInt, kString, kNestedInt, kNestedString, kOther };

struct VxTaggedStep {
  VxTaggedStepKind kind = VxTaggedStepKind::kOther;
  char head[4] = {};        // the element's tag and type as written
  char classId[4] = {};     // nested: the record's class id as written
  char memberHead[4] = {};  // nested: its member's tag and type as written
  int32_t at = 0;           // where the int or the string lies in the record (nested: in the owner)
  // The most bytes this step and the next ones up to the next step of another kind take, strings
  // counted at kShortText bytes.
  int32_t bound = 0;
};

class VxTaggedLayout {
 public:
  // The string length that the room checked before a run counts on; a longer string checks again.
  static constexpr int kShortText = 24;
  static_assert(kShortText >= VxString::kInlineSize, "a text inside its string is copied whole");

  void addInt(int tag, std::ptrdiff_t at) { add(VxTaggedStepKind::kInt, tag, VX_TYPE_INT, at); }
  void addString(int tag, std::ptrdiff_t at) { add(VxTaggedStepKind::kString, tag, VX_TYPE_STRING, at); }
  void addNested(int tag, int classId, int memberTag, bool isString, std::ptrdiff_t at) {
    VxTaggedStep& step =
        add(isString ? VxTaggedStepKind::kNestedString : VxTaggedStepKind::kNestedInt, tag, VX_TYPE_OBJECT, at);
    VxTagged::putBig32(step.classId, static_cast<uint32_t>(classId));
    VxTagged::putHeader(step.memberHead, memberTag, isString ? VX_TYPE_STRING : VX_TYPE_INT);
  }
  void addOther() { steps_.emplace_back(); }
  // Sums the bounds once every step is added.
  void finish() {
    int32_t after = 0;
    for (size_t i = steps_.size(); i-- > 0;) {
      VxTaggedStep& step = steps_[i];
      after = step.kind == VxTaggedStepKind::kOther ? 0 : after + mostBytes(step.kind);
      step.bound = after;
    }
  }

  size_t size() const { return steps_.size(); }

  // Writes steps from `from` on while the buffer holds them without growing: the index of the
  // first step left to its member's own writer (a step of another kind, a long string that does
  // not fit, or any step when the run does not fit), or size() when every step is written.
  VX_TAGGED_INLINE size_t writeSteps(VxPackBuffer& out, const void* record, size_t from) const {
    if (from >= steps_.size() || static_cast<int64_t>(out.len) + steps_[from].bound > out.cap) return from;
    // Locals throughout: the bytes written could alias anything reached through a reference.
    const char* self = static_cast<const char*>(record);
    char* const begin = out.buf;
    const int64_t cap = out.cap;
    char* p = begin + out.len;
    const VxTaggedStep* const first = steps_.data();
    const VxTaggedStep* const end = first + steps_.size();
    const VxTaggedStep* at = first + from;
    for (; at != end; ++at) {
      const VxTaggedStep& step = *at;
      if (step.kind == VxTaggedStepKind::kOther) break;
      if (step.kind == VxTaggedStepKind::kInt) {
        std::memcpy(p, step.head, 4);
        VxTagged::putBig32(p + 4, static_cast<uint32_t>(VxRecordBytes::intAt(self, step.at)));
        p += 8;
      } else if (step.kind == VxTaggedStepKind::kNestedInt) {
        std::memcpy(p, step.head, 4);
        std::memcpy(p + 4, step.classId, 4);
        VxTagged::putBig32(p + 8, 8);
        std::memcpy(p + 12, step.memberHead, 4);
        VxTagged::putBig32(p + 16, static_cast<uint32_t>(VxRecordBytes::intAt(self, step.at)));
        p += 20;
      } else {
        const VxString& text = VxRecordBytes::stringAt(self, step.at);
        const int n = text.length();
        if (n > kShortText && (p - begin) + (n - kShortText) + static_cast<int64_t>(step.bound) > cap) break;
        std::memcpy(p, step.head, 4);
        if (step.kind == VxTaggedStepKind::kNestedString) {
          std::memcpy(p + 4, step.classId, 4);
          VxTagged::putBig32(p + 8, static_cast<uint32_t>(8 + n));
          std::memcpy(p + 12, step.memberHead, 4);
          p += 12;
        }
        VxTagged::putBig32(p + 4, static_cast<uint32_t>(n));
        p = VxRecordBytes::putText(p + 8, text);  // the room checked holds a whole inline buffer
      }
    }
    out.len = static_cast<int>(p - begin);
    return static_cast<size_t>(at - first);
  }

 private:
  static int32_t mostBytes(VxTaggedStepKind kind) {
    switch (kind) {
      case VxTaggedStepKind::kInt: return 8;
      case VxTaggedStepKind::kString: return 8 + kShortText;
      case VxTaggedStepKind::kNestedInt: return 20;
      case VxTaggedStepKind::kNestedString: return 20 + kShortText;
      case VxTaggedStepKind::kOther: break;
    }
    return 0;
  }

  VxTaggedStep& add(VxTaggedStepKind kind, int tag, int type, std::ptrdiff_t at) {
    VxTaggedStep& step = steps_.emplace_back();
    step.kind = kind;
    VxTagged::putHeader(step.head, tag, type);
    step.at = static_cast<int32_t>(at);
    return step;
  }

  std::vector<VxTaggedStep> steps_;
};
