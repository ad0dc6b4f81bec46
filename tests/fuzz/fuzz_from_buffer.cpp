// fromBuffer over a record with every element kind; whatever it read is then written in both
// forms and read back into fresh records, which must hold the same members. A record reads the
// elements laid out as it writes them a run at a time; the same record read element by element
// (through a derived class, which reads by its virtual reader) must hold the same members. The
// work item, whose members are all of the kinds read a run at a time, is checked so too.
#include <cstddef>
#include <cstdint>

#include "vx_bytes.h"
#include "vx_fuzz_same_record.h"
#include "vx_read_both_ways.h"
#include "vx_work.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  const int length = static_cast<int>(size);
  TestRecord read;
  const int code = read.fromBuffer(reinterpret_cast<const char*>(data), length);
  if (length < 4)
    FUZZ_CHECK(code == VX_BUFFER_SHORT);
  else
    FUZZ_CHECK(code == VX_BUFFER_OK || code == VX_BUFFER_EMPTY || code == VX_BUFFER_VERSION);
  VxByElement<TestRecord> byElement;
  FUZZ_CHECK(byElement.fromBuffer(reinterpret_cast<const char*>(data), length) == code);
  FUZZ_CHECK(sameRecord(read, byElement));

  const VxReadTwice work = readBothWays<VxWork>(reinterpret_cast<const char*>(data), length);
  FUZZ_CHECK(work.runs == work.byElement);
  FUZZ_CHECK(work.runsBytes == work.byElementBytes);

  read.toBuffer();
  FUZZ_CHECK(!read.packFailed());
  TestRecord fromBinary;
  FUZZ_CHECK(fromBinary.fromBuffer(read.buffer(), read.bufferLength()) == VX_BUFFER_OK);
  FUZZ_CHECK(sameRecord(read, fromBinary));

  // Bytes that are not text (control characters, broken UTF-8) make a document the reader
  // rejects; any other document reads back whole.
  read.toText();
  FUZZ_CHECK(!read.packFailed());
  TestRecord fromText;
  const int textCode = readText(fromText, wrapped(textOf(read)));
  FUZZ_CHECK(textCode == VX_TEXT_OK || textCode == VX_TEXT_PARSE);
  if (textCode == VX_TEXT_OK) FUZZ_CHECK(sameRecord(read, fromText));
  return 0;
}
