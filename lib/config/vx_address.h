// VxAddress: an IPv4 address held as a number, with a flag that says whether it was ever given.
//
// The value is in host byte order, first dotted group most significant. Only the value travels
// (tag 1 int32 / member "value"); the unset flag is the address's own, and reading either form
// assigns the value and leaves the flag as it was.
#pragma once

#include <iosfwd>

#include "vx_record.h"
#include "vx_string.h"

class VxLogStream;

class VxAddress : public VxRecord<VxAddress> {
 public:
  static constexpr int kClassId = 13;
  static constexpr const char* kTypeName = "address";
  static const VxMembers<VxAddress>& members() {
    static const VxMembers<VxAddress> m = {vxMember<&VxAddress::value_>("value", 1)};
    return m;
  }

  // Value 0, unset.
  VxAddress() = default;
  // The given host-order value, set.
  explicit VxAddress(int value) : unset_(false), value_(value) {}
  // parse of the text; a text that parse refuses gives value 0, unset.
  explicit VxAddress(const VxString& text) { parse(text); }
  // Copies take the value and the unset flag; the pack state stays each address's own.
  VxAddress(const VxAddress&) = default;
  VxAddress& operator=(const VxAddress&) = default;
  VxAddress& copyFrom(const VxAddress& other) { return *this = other; }

  // Reads the text as up to four numbers: every non-digit byte ends a piece (so 1-2-3-4 reads as
  // 1.2.3.4 and 1..3.4 as 1.0.3.4), each piece is kept in 8 bits (300 reads as 44), and missing
  // trailing pieces are 0. A text of more than four pieces (a fifth number, a trailing separator,
  // a leading blank) is refused: false, and the address stays exactly as it was. Otherwise the
  // pieces become the value and the address is set.
  bool parse(const VxString& text);

  int value() const { return value_; }
  bool isUnset() const { return unset_; }
  // Value 0 and unset.
  void reset() {
    value_ = 0;
    unset_ = true;
  }

  // The dotted decimal text (192.168.1.10), or the four bytes as two upper-case hexadecimal digits
  // each (C0.A8.01.0A). Both write the value whether the address is set or not.
  VxString text() const;
  VxString hexText() const;

 private:
  // The flag first: it takes the byte the record base leaves free, so an address is 16 bytes.
  bool unset_ = true;
  int value_ = 0;
};

// The dotted decimal text, to a standard stream or to the library log.
std::ostream& operator<<(std::ostream& os, const VxAddress& address);
VxLogStream& operator<<(VxLogStream& log, const VxAddress& address);

// True for exactly four groups of one or more decimal digits, each at most 255 (leading zeros
// allowed, any number of digits), separated by single dots, with nothing before or after.
bool isDottedQuad(const VxString& text);

// The address of a host: a dotted quad is read by VxAddress::parse as decimal (010.1.1.1 is
// 10.1.1.1, never octal) without a lookup; any other name goes to the system's lookup and gives the
// first IPv4 address of the answer. Set on success; an unset address when the name does not
// resolve.
VxAddress resolveHostAddress(const VxString& host);

// The address of this machine's adapter of lowest interface index (lowestIndexAdapterAddress); a
// VxAddress read from the empty text when there is none.
VxAddress adapterAddress();

// The pack operations of these records are compiled once, in vx_address.cpp (see vx_record_forms.h).
extern template class VxRecord<VxAddress>;
