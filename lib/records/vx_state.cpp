#include "vx_state.h"

#include "vx_record_forms.h"
#include <ostream>

namespace {

struct StateWord {
  int value;
  const char* word;
};

// In the order setText tries them.
const StateWord kWords[] = {
    {VX_STATE_DOWN, "down"},
    {VX_STATE_ACTIVE, "active"},
    {VX_STATE_PANIC, "panic"},
};

}  // namespace

void VxState::setText(const VxString& word) {
  for (const StateWord& w : kWords) {
    if (word.sameBytes(w.word)) {
      value_ = w.value;
      return;
    }
  }
  value_ = VX_STATE_NONE;
}

VxString VxState::text() const {
  for (const StateWord& w : kWords)
    if (w.value == value_) return VxString(w.word);
  return VxString("none");
}

std::ostream& operator<<(std::ostream& os, const VxState& state) { return os << state.text(); }

// The pack operations of the records of vx_state.h (see vx_record_forms.h).
template class VxRecord<VxState>;
