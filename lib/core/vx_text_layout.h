// VxTextLayout: a record's text form laid out for one depth, as the fixed text before and after
// each value, so that a run of ints, texts and nested records of one int or text member (a work
// item is one such run) is written after one check for room, with two copies and a value per
// member.
//
// Each step is one member, in table order. A step of another kind (a list, a record of several
// members, an entry made by hand), and a text that needs escaping, is written by the table's own
// loop; so is every step of a run that does not fit, which then grows the buffer exactly where
// writing line by line would.
//
// VxTextLayoutCache: one record class's layouts, one per depth up to kDepths, each built the first
// time its depth is written and then shared, unchanged, by every thread.
#pragma once

#include <atomic>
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

  // Starts a new layout for `depth`; the builders below then add the members in order. Building
  // never throws: when memory runs out the layout is left empty, so that every member is written
  // by the table's own loop, and the answer is false.
  template <class Build>
  bool build(int depth, Build&& addMembers) {
    depth_ = depth;
    text_.clear();
    steps_.clear();
    try {
      addMembers(*this);
      text_.append(kMove, '\0');
      return true;
    } catch (const std::bad_alloc&) {
      text_.clear();
      steps_.clear();
      return false;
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

// Lock-free: a thread that finds no layout for its depth builds one and publishes it unless
// another thread published first, in which case it frees its own and takes that one. A layout is
// never changed once published; the cache frees them all when it is destroyed, which for the
// static of each record class is when the library's image goes (at exit, or when a shared object
// holding it is unloaded). Nothing is kept per thread.
class VxTextLayoutCache {
 public:
  // Depths 0 to kDepths - 1 are kept; a record's members sit deeper only in unusual nestings.
  static constexpr int kDepths = 16;

  VxTextLayoutCache() = default;
  ~VxTextLayoutCache() {
    for (std::atomic<const VxTextLayout*>& slot : slots_) delete slot.exchange(nullptr, std::memory_order_acquire);
  }
  VxTextLayoutCache(const VxTextLayoutCache&) = delete;
  VxTextLayoutCache& operator=(const VxTextLayoutCache&) = delete;

  // The layout for `depth`, built by `addMembers` (as VxTextLayout::build takes it) when it is the
  // first; null for a depth outside 0 to kDepths - 1, or when memory failed (nothing is kept then,
  // and a later call tries again).
  template <class Build>
  const VxTextLayout* at(int depth, Build&& addMembers) {
    if (depth < 0 || depth >= kDepths) return nullptr;
    std::atomic<const VxTextLayout*>& slot = slots_[depth];
    const VxTextLayout* kept = slot.load(std::memory_order_acquire);
    if (kept != nullptr) return kept;
    VxTextLayout* built = new (std::nothrow) VxTextLayout;
    if (built == nullptr) return nullptr;
    if (!built->build(depth, addMembers)) {
      delete built;
      return nullptr;
    }
    if (slot.compare_exchange_strong(kept, built, std::memory_order_acq_rel, std::memory_order_acquire)) return built;
    delete built;
    return kept;
  }

 private:
  std::atomic<const VxTextLayout*> slots_[kDepths] = {};
};
