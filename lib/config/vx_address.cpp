/*
 * Converts between IPv4 numbers and their text, and finds the address of a host or of this
 * machine. Parsing is lenient, so resolveHostAddress applies the strict isDottedQuad test first
 * and leaves other names to the lookup.
 */
#include "vx_address.h"

#include "vx_record_forms.h"
#include <cstdint>
#include <cstring>
#include <ostream>

#include "vx_adapters.h"
#include "vx_ascii.h"
#include "vx_host_lookup.h"
#include "vx_log_stream.h"

namespace {

// Index 0 is the top byte: 0xC0A8010A gives 192, 168, 1 and 10 for indexes 0 to 3.
unsigned byteOf(int value, int index) { return (static_cast<uint32_t>(value) >> (24 - 8 * index)) & 0xFFu; }

}  // namespace

bool VxAddress::parse(const VxString& text) {
  const char* p = text.value();
  const int n = text.length();
  uint32_t bytes[4] = {0, 0, 0, 0};
  int taken = 0;
  uint32_t piece = 0;
  // The extra pass at i == n acts as a closing separator that stores the last piece; an empty text
  // therefore stores a single 0 and is accepted.
  for (int i = 0; i <= n; ++i) {
    if (i < n && vxIsDigit(p[i])) {
      // Masking at every digit keeps long numbers from overflowing and leaves them modulo 256:
      // 1234 runs 1, 12, 123, 210.
      piece = (piece * 10 + static_cast<uint32_t>(p[i] - '0')) & 0xFFu;
      continue;
    }
    if (taken == 4) return false;
    bytes[taken++] = piece;
    piece = 0;
  }
  // Shifting unsigned bytes matters, since 192 << 24 does not fit a signed int.
  value_ = static_cast<int>(bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]);
  unset_ = false;
  return true;
}

VxString VxAddress::text() const {
  VxString out;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) out.appendChar('.');
    out.appendInt(static_cast<int>(byteOf(value_, i)));
  }
  return out;
}

VxString VxAddress::hexText() const {
  VxString out;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) out.appendChar('.');
    out.appendHexByte(static_cast<unsigned char>(byteOf(value_, i)));
  }
  return out;
}

std::ostream& operator<<(std::ostream& os, const VxAddress& address) { return os << address.text(); }

VxLogStream& operator<<(VxLogStream& log, const VxAddress& address) { return log << address.text(); }

bool isDottedQuad(const VxString& text) { return vxIsByteGroups(text.value(), text.length(), 4, '.', 10); }

VxAddress resolveHostAddress(const VxString& host) {
  // The test admits exactly four groups up to 255, so parse neither refuses nor wraps here.
  if (isDottedQuad(host)) return VxAddress(host);
  VxAddress address;
  // A name with a NUL inside would be looked up as its first part only.
  if (host.length() == 0 || std::memchr(host.value(), '\0', static_cast<size_t>(host.length()))) return address;
  uint32_t found = 0;
  if (lookupHostIPv4(host.value(), found)) address = VxAddress(static_cast<int>(found));
  return address;
}

VxAddress adapterAddress() {
  uint32_t address = 0;
  if (!lowestIndexAdapterAddress(address)) return VxAddress(VxString(""));
  return VxAddress(static_cast<int>(address));
}

// The pack operations of the records of vx_address.h (see vx_record_forms.h).
template class VxRecord<VxAddress>;
