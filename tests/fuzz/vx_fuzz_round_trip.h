// The round trip the record fuzz targets check: whatever a record read from a message body is
// written in the tagged form, read into a fresh record and written again, which must give the
// same bytes; its text document, where the reader takes it, must read back into a record that
// writes those bytes too.
#pragma once

#include <string>

#include "vx_bytes.h"
#include "vx_fuzz_check.h"

template <class R>
void fuzzRoundTrip(const char* bytes, int length) {
  R read;
  static_cast<void>(read.fromBuffer(bytes, length));  // whatever it read, or nothing
  read.toBuffer();
  FUZZ_CHECK(!read.packFailed());
  const std::string tagged = textOf(read);

  // A record that writes no element gives the bare version, which reads as empty.
  R fromBinary;
  const VxBufferResult reread = fromBinary.fromBuffer(read.buffer(), read.bufferLength());
  FUZZ_CHECK(reread == (read.bufferLength() == 4 ? VX_BUFFER_EMPTY : VX_BUFFER_OK));
  fromBinary.toBuffer();
  FUZZ_CHECK(textOf(fromBinary) == tagged);

  read.toText();
  FUZZ_CHECK(!read.packFailed());
  R fromText;
  const int code = readText(fromText, wrapped(textOf(read)));
  FUZZ_CHECK(code == VX_TEXT_OK || code == VX_TEXT_PARSE);
  if (code != VX_TEXT_OK) return;
  fromText.toBuffer();
  FUZZ_CHECK(textOf(fromText) == tagged);
}
