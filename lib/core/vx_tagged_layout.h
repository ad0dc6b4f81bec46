// VxTaggedLayout: a record's tagged form laid out once as steps over byte offsets in the record,
// so that runs of ints, short strings and nested records of one int or string member (a work
// item is one such run: ints, texts, times, a status, addresses) are written in one pass, after
// one check for room; and read back in one pass while each element is exactly what its step
// writes.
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
  // An element of this step's head is read here: the step writes one (a step of another kind
  // writes nothing here, so it reads nothing either) and the table's reader gives such an element
  // to this member first (none before it in the table has its tag).
  bool readable = false;
  int32_t at = 0;  // where the int or the string lies in the record (nested: in the owner)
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
    vxPutBig32(step.classId, static_cast<uint32_t>(classId));
    vxPutHeader(step.memberHead, memberTag, isString ? VX_TYPE_STRING : VX_TYPE_INT);
  }
  // A member written by its own writer: its step neither writes nor reads an element.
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
  // Leaves step i to the table's own reader: a member before it takes elements of its tag first.
  void readElsewhere(size_t i) { steps_[i].readable = false; }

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
        vxPutBig32(p + 4, static_cast<uint32_t>(VxRecordBytes::intAt(self, step.at)));
        p += 8;
      } else if (step.kind == VxTaggedStepKind::kNestedInt) {
        std::memcpy(p, step.head, 4);
        std::memcpy(p + 4, step.classId, 4);
        vxPutBig32(p + 8, 8);
        std::memcpy(p + 12, step.memberHead, 4);
        vxPutBig32(p + 16, static_cast<uint32_t>(VxRecordBytes::intAt(self, step.at)));
        p += 20;
      } else {
        const VxString& text = VxRecordBytes::stringAt(self, step.at);
        const int n = text.length();
        if (n > kShortText && (p - begin) + (n - kShortText) + static_cast<int64_t>(step.bound) > cap) break;
        std::memcpy(p, step.head, 4);
        if (step.kind == VxTaggedStepKind::kNestedString) {
          std::memcpy(p + 4, step.classId, 4);
          vxPutBig32(p + 8, static_cast<uint32_t>(8 + n));
          std::memcpy(p + 12, step.memberHead, 4);
          p += 12;
        }
        vxPutBig32(p + 4, static_cast<uint32_t>(n));
        p = VxRecordBytes::putText(p + 8, text);  // the room checked holds a whole inline buffer
      }
    }
    out.len = static_cast<int>(p - begin);
    return static_cast<size_t>(at - first);
  }

  // Reads the cursor's elements into the record while each is exactly what step `from` and the
  // next ones write (tag, type, and for a nested record its class, length and member), which the
  // table's reader would read into the same members: the index of the first step not read so. The
  // cursor is left as that reader leaves it after an element it consumed. Anything else, damaged
  // elements included, is left to that reader.
  VX_TAGGED_INLINE size_t readSteps(VxReadCursor& c, void* record, size_t from) const {
    char* const self = static_cast<char*>(record);
    const unsigned char* p = c.rd;
    int left = c.left;
    const VxTaggedStep* const first = steps_.data();
    const VxTaggedStep* const end = first + steps_.size();
    const VxTaggedStep* at = first + from;
    for (; at < end; ++at) {
      const VxTaggedStep& step = *at;
      if (!step.readable || left < 8 || std::memcmp(p, step.head, 4) != 0) break;
      if (step.kind == VxTaggedStepKind::kInt) {
        VxRecordBytes::setIntAt(self, step.at, static_cast<int32_t>(vxGetBig32(p + 4)));
        p += 8;
        left -= 8;
      } else if (step.kind == VxTaggedStepKind::kString) {
        const int32_t n = static_cast<int32_t>(vxGetBig32(p + 4));
        if (n < 0 || n > left - 8) break;
        if (n > 0) VxRecordBytes::stringAt(self, step.at).assignExact(reinterpret_cast<const char*>(p + 8), n);
        p += 8 + n;
        left -= 8 + n;
      } else {
        // A nested record: its class, a body of exactly its one member's element.
        if (left < 20 || std::memcmp(p + 4, step.classId, 4) != 0 || std::memcmp(p + 12, step.memberHead, 4) != 0)
          break;
        const int32_t body = static_cast<int32_t>(vxGetBig32(p + 8));
        const int32_t value = static_cast<int32_t>(vxGetBig32(p + 16));
        if (step.kind == VxTaggedStepKind::kNestedInt) {
          if (body != 8) break;
          VxRecordBytes::setIntAt(self, step.at, value);
          p += 20;
          left -= 20;
        } else {
          if (value < 0 || value > left - 20 || body != value + 8) break;
          if (value > 0)
            VxRecordBytes::stringAt(self, step.at).assignExact(reinterpret_cast<const char*>(p + 20), value);
          p += 20 + value;
          left -= 20 + value;
        }
      }
    }
    if (at != first + from) {
      const unsigned char* head = reinterpret_cast<const unsigned char*>(at[-1].head);
      c.tag = vxGetBig16(head);
      c.type = vxGetBig16(head + 2);
      c.found = true;
      c.rd = p;
      c.left = left;
    }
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
    step.readable = true;
    vxPutHeader(step.head, tag, type);
    step.at = static_cast<int32_t>(at);
    return step;
  }

  std::vector<VxTaggedStep> steps_;
};
