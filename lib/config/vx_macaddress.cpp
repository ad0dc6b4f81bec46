#include "vx_macaddress.h"

#include "vx_record_forms.h"
#include <ostream>

#include "vx_ascii.h"
#include "vx_adapters.h"
#include "vx_log_stream.h"

namespace {

// The byte of one ':'-piece: VxString::parseHexByte of the piece.
unsigned char pieceByte(const char* piece, int n) { return VxString(piece, n).parseHexByte(); }

// Calls visit(byte) for every ':'-piece of the text, in order, until visit returns false.
template <class Visit>
void forEachPiece(const VxString& text, Visit visit) {
  const char* p = text.value();
  const int n = text.length();
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    if (i < n && p[i] != ':') continue;
    if (!visit(pieceByte(p + start, i - start))) return;
    start = i + 1;
  }
}

}  // namespace

void VxMacaddress::setText(const VxString& text) {
  // Built aside first: the text may be this address's own value.
  VxString normal;
  bool zero = true;
  if (text.length() > 0) {
    forEachPiece(text, [&](unsigned char byte) {
      if (normal.length() > 0) normal.appendChar(':');
      normal.appendHexByte(byte);
      if (byte != 0) zero = false;
      return true;
    });
  }
  if (zero) {
    value_.clear();
  } else {
    value_.assign(normal);
  }
}

const VxString& VxMacaddress::text() const {
  static const VxString kZeroText("00:00:00:00:00:00");
  return value_.length() > 0 ? value_ : kZeroText;
}

bool VxMacaddress::isZero() const {
  if (value_.length() == 0) return true;
  bool zero = true;
  forEachPiece(value_, [&](unsigned char byte) {
    zero = byte == 0;
    return zero;
  });
  return zero;
}

std::ostream& operator<<(std::ostream& os, const VxMacaddress& address) { return os << address.text(); }

VxLogStream& operator<<(VxLogStream& log, const VxMacaddress& address) { return log << address.text(); }

bool isMacAddressText(const VxString& text) { return vxIsByteGroups(text.value(), text.length(), 6, ':', 16); }

VxMacaddress adapterMacAddress() {
  unsigned char hardware[6];
  if (!lastHardwareAddress(hardware)) return VxMacaddress(VxString());
  VxString text;
  for (int b = 0; b < 6; ++b) {
    if (b > 0) text.appendChar(':');
    text.appendHexByte(hardware[b]);
  }
  return VxMacaddress(text);
}

// The pack operations of the records of vx_macaddress.h (see vx_record_forms.h).
template class VxRecord<VxMacaddress>;
