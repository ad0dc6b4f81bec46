// VxMacaddress: a hardware (MAC) address held as normalised colon text.
//
// The value is ':'-separated groups of two upper-case hexadecimal digits as setText writes them,
// or empty for the all-zero address. It travels unchanged (tag 1 string / member "value"):
// reading stores the text as received, without normalising it, and a zero-length string read in
// the tagged form leaves the value as it was.
#pragma once

#include <iosfwd>

#include "vx_record.h"
#include "vx_string.h"

class VxLogStream;

class VxMacaddress : public VxRecord<VxMacaddress> {
 public:
  static constexpr int kClassId = 155;
  static constexpr const char* kTypeName = "macaddress";
  static const VxMembers<VxMacaddress>& members() {
    static const VxMembers<VxMacaddress> m = {vxMember<&VxMacaddress::value_>("value", 1)};
    return m;
  }

  // Empty value.
  VxMacaddress() = default;
  // setText of the text.
  explicit VxMacaddress(const VxString& text) { setText(text); }
  // Copies take the value text unchanged (with its secure flag); the pack state stays each
  // address's own.
  VxMacaddress(const VxMacaddress&) = default;
  VxMacaddress& operator=(const VxMacaddress&) = default;
  VxMacaddress& copyFrom(const VxMacaddress& other) { return *this = other; }

  // Normalises and stores any text: every ':'-piece becomes one byte from its first two characters
  // at most (hexadecimal of either case; any other character counts as a 0 digit; an empty piece is
  // 0), written as two upper-case digits and joined by ':'. The number of pieces is kept as given.
  // When every byte is 0 the value is empty. 0:1b:2:c:d:e gives 00:1B:02:0C:0D:0E, 123:4 gives 12:04.
  void setText(const VxString& text);
  // The value, or a shared "00:00:00:00:00:00" when the value is empty.
  const VxString& text() const;
  // True for an empty value, or when every ':'-piece reads as 0 by the setText byte rule.
  bool isZero() const;

 private:
  VxString value_;
};

// The text() of the address, to a standard stream or to the library log.
std::ostream& operator<<(std::ostream& os, const VxMacaddress& address);
VxLogStream& operator<<(VxLogStream& log, const VxMacaddress& address);

// True for exactly six groups of one or more hexadecimal digits (either case), each at most ff
// (leading zeros allowed, any number of digits), separated by single colons, with nothing before or
// after.
bool isMacAddressText(const VxString& text);

// The hardware address of this machine (lastHardwareAddress) as six two-digit groups joined by
// colons; empty when there is none.
VxMacaddress adapterMacAddress();

// The pack operations of these records are compiled once, in vx_macaddress.cpp (see vx_record_forms.h).
extern template class VxRecord<VxMacaddress>;
