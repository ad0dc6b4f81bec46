// The short text forms of single records over hostile texts: a host name with its port, a group
// access entry, a callback reference, a state word and a field with its sign. Each text read and
// written again must read back to the same text; a field keeps every byte but its sign.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vx_callback_id.h"
#include "vx_field.h"
#include "vx_fuzz_check.h"
#include "vx_group_access.h"
#include "vx_host_name.h"
#include "vx_state.h"

namespace {

bool same(const VxString& a, const VxString& b) {
  return a.length() == b.length() && std::memcmp(a.value(), b.value(), a.length()) == 0;
}

// Reading the written text of what `input` gave writes that text again.
template <class R>
void checkStable(const VxString& input) {
  R first;
  first.setText(input);
  const VxString written = first.text();
  FUZZ_CHECK(written.length() <= input.length() + 16);
  R second;
  second.setText(written);
  FUZZ_CHECK(same(second.text(), written));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const VxString input(reinterpret_cast<const char*>(data), static_cast<int>(size));

  checkStable<VxHostName>(input);
  checkStable<VxGroupAccess>(input);
  checkStable<VxCallbackId>(input);

  VxState state(input);
  const int value = state.value();
  FUZZ_CHECK(value == VX_STATE_NONE || value == VX_STATE_ACTIVE || value == VX_STATE_PANIC || value == VX_STATE_DOWN);
  FUZZ_CHECK(VxState(state.text()).value() == value);

  const VxField field(input);
  const bool hasSign = size > 0 && std::strchr(VxField::kSigns, static_cast<char>(data[0])) != nullptr && data[0] != 0;
  FUZZ_CHECK(field.sign() == (hasSign ? static_cast<char>(data[0]) : 0));
  FUZZ_CHECK(field.name().length() == static_cast<int>(size) - (hasSign ? 1 : 0));
  FUZZ_CHECK(std::memcmp(field.name().value(), input.value() + (hasSign ? 1 : 0), field.name().length()) == 0);
  return 0;
}
