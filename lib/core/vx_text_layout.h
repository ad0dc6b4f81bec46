// VxTextLayout: a record's text form laid out for one depth, as the fixed text before and after
// each value, so that a run of ints, texts and nested records of one int or text member (a work
// item is one such run) is written after one check for room, with two copies and a value per
// member.
//
// Each step is one member, in table order. A step of another kind (a list, a record of several
// members, an entry made by hand), and a text that needs escaping, is written by the table's own
// loop; so is every step of a run that does not fit, which then grows the buffer exactly where
// writing line by line would.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "vx_pack.h"
#include "vx_record_bytes.h"
#include "vx_text_lines.h"

enum class VxTextStepKind : unsigned char { kInt, kString, kOther };

struct VxTextStep {
  VxTextStepKind kind = VxTextStepKind::kOther;
  int32_t at = 0;  // where the int or the string lies in the record (nested: in the owner)
  // The fixed texts before and after the value, in the layout's text.
  int32_t before = 0;
  int32_t beforeLength = 0;
  int32_t after = 0;
  int32_t afterLength = 0;
};

class VxTextLayout {
 public:
  // Fixed texts are copied in moves of this many bytes, past their end: the room a line asks for
  // beyond its own bytes holds that, and the text is padded for it.
  static constexpr int kMove = 32;
  static_assert(kMove <= VxTextLines::kLineSlack, "a move past the end stays in the room checked");
  static_assert(VxString::kInlineSize <= VxTextLines::kLineSlack, "a text inside its string is copied whole");

  // The depth laid out for; -1 before the first.
  int depth() const { return depth_; }

  // Starts a new layout for `depth`; the builders below then add the members in order. Building
  // never throws: when memory runs out the layout is left empty, and every member is written by
  // the table's own loop.
  template <class Build>
  void build(int depth, Build&& addMembers) {
    depth_ = depth;
    text_.clear();
    steps_.clear();
    try {
      addMembers(*this);
      text_.append(kMove, '\0');
    } catch (const std::bad_alloc&) {
      text_.clear();
      steps_.clear();
    }
  }

  // tabs <name>value</name>
  void addInt(const VxTextName& name, std::ptrdiff_t at) { addLine(VxTextStepKind::kInt, name, at); }
  void addString(const VxTextName& name, std::ptrdiff_t at) { addLine(VxTextStepKind::kString, name, at); }
  // tabs <name>
  // tabs\t<object type = 'type'>
  // tabs\t\t<member>value</member>
  // tabs\t</object>
  // tabs </name>
  void addNested(const VxTextName& name, const char* type, int typeLength, const VxTextName& member, bool isString,
                 std::ptrdiff_t at) {
    VxTextStep& step = add(isString ? VxTextStepKind::kString : VxTextStepKind::kInt, at);
    appendTabs(depth_);
    appendOpen(name);
    text_ += '\n';
    appendTabs(depth_ + 1);
    text_.append(VxTextLines::kObjectOpen, VxTextLines::kObjectOpenLength);
    text_.append(type, static_cast<size_t>(typeLength));
    text_ += "'>\n";
    appendTabs(depth_ + 2);
    appendOpen(member);
    startValue(step);
    appendClose(member);
    appendTabs(depth_ + 1);
    text_.append(VxTextLines::kObjectClose, VxTextLines::kObjectCloseLength);
    appendTabs(depth_);
    appendClose(name);
    endStep(step);
  }
  void addOther() { steps_.emplace_back(); }

  size_t size() const { return steps_.size(); }

  // Writes steps from `from` on while the buffer holds them without growing: the index of the
  // first step left to its member's own writer (a step of another kind, a text that needs
  // escaping, or any step when the run does not fit), or size() when every step is written.
  VX_BYTES_INLINE size_t writeSteps(VxPackBuffer& out, const void* record, size_t from) const {
    const char* self = static_cast<const char*>(record);
    const VxTextStep* const first = steps_.data();
    const VxTextStep* const end = first + steps_.size();
    // How far the run goes, and the most bytes it takes.
    const VxTextStep* stop = first + from;
    int64_t most = 0;
    for (; stop < end; ++stop) {
      const VxTextStep& step = *stop;
      if (step.kind == VxTextStepKind::kOther) break;
      int64_t value = VxTextLines::kIntText;
      if (step.kind == VxTextStepKind::kString) {
        const VxString& text = VxRecordBytes::stringAt(self, step.at);
        if (VxTextLines::needsEscaping(text.value(), text.length())) break;
        value = text.length();
      }
      most += step.beforeLength + value + step.afterLength;
    }
    if (stop == first + from) return from;
    char* p = VxTextLines::room(out, most);
    if (p == nullptr) return from;
    const char* const fixed = text_.data();
    for (const VxTextStep* at = first + from; at != stop; ++at) {
      const VxTextStep& step = *at;
      p = copyFixed(p, fixed + step.before, step.beforeLength);
      if (step.kind == VxTextStepKind::kInt) {
        p = VxTextLines::putInt(p, VxRecordBytes::intAt(self, step.at));
      } else {
        p = VxRecordBytes::putText(p, VxRecordBytes::stringAt(self, step.at));
      }
      p = copyFixed(p, fixed + step.after, step.afterLength);
    }
    VxTextLines::end(out, p);
    return static_cast<size_t>(stop - first);
  }

 private:
  // n bytes of fixed text, moved kMove bytes at a time: up to kMove - 1 bytes more are written
  // past them (and read past the text, which is padded for it).
  VX_BYTES_INLINE static char* copyFixed(char* to, const char* from, int n) {
    for (int i = 0; i < n; i += kMove) std::memcpy(to + i, from + i, kMove);
    return to + n;
  }

  VxTextStep& add(VxTextStepKind kind, std::ptrdiff_t at) {
    VxTextStep& step = steps_.emplace_back();
    step.kind = kind;
    step.at = static_cast<int32_t>(at);
    step.before = static_cast<int32_t>(text_.size());
    return step;
  }
  void addLine(VxTextStepKind kind, const VxTextName& name, std::ptrdiff_t at) {
    VxTextStep& step = add(kind, at);
    appendTabs(depth_);
    appendOpen(name);
    startValue(step);
    appendClose(name);
    endStep(step);
  }
  // The fixed text before the step's value ends here, and the one after it starts.
  void startValue(VxTextStep& step) {
    step.beforeLength = static_cast<int32_t>(text_.size()) - step.before;
    step.after = static_cast<int32_t>(text_.size());
  }
  void endStep(VxTextStep& step) { step.afterLength = static_cast<int32_t>(text_.size()) - step.after; }
  void appendTabs(int depth) { text_.append(static_cast<size_t>(VxTextLines::tabCount(depth)), '\t'); }
  void appendOpen(const VxTextName& name) {
    text_ += '<';
    text_.append(name.name, static_cast<size_t>(name.length));
    text_ += '>';
  }
  void appendClose(const VxTextName& name) {
    text_ += "</";
    text_.append(name.name, static_cast<size_t>(name.length));
    text_ += ">\n";
  }

  int depth_ = -1;
  std::string text_;
  std::vector<VxTextStep> steps_;
};
