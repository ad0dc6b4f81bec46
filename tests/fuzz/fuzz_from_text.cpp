// fromText over a record with every element kind; whatever it read is then written in both
// forms and read back into fresh records, which must hold the same members. A list of such
// records, which reads its items while the document is parsed, must read what a list that reads
// the whole parsed document reads, and give the same answer.
#include <cstddef>
#include <cstdint>

#include "vx_bytes.h"
#include "vx_fuzz_same_record.h"

namespace {

class SampleList : public VxList<TestRecord> {
 public:
  VxString typeName() const override { return VxString("sample_list"); }
};

class WholeSampleList : public SampleList {
 protected:
  int streamedReadMark() const override { return -1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  TestRecord read;
  const int code = read.fromText(reinterpret_cast<const char*>(data), static_cast<int>(size));
  FUZZ_CHECK(code == VX_TEXT_OK || code == VX_TEXT_NO_VERSION || code == VX_TEXT_VERSION || code == VX_TEXT_PARSE);

  read.toBuffer();
  FUZZ_CHECK(!read.packFailed());
  TestRecord fromBinary;
  FUZZ_CHECK(fromBinary.fromBuffer(read.buffer(), read.bufferLength()) == VX_BUFFER_OK);
  FUZZ_CHECK(sameRecord(read, fromBinary));

  // Every value came through the XML parser, so the document written from them is well formed.
  read.toText();
  FUZZ_CHECK(!read.packFailed());
  TestRecord fromText;
  FUZZ_CHECK(readText(fromText, wrapped(textOf(read))) == VX_TEXT_OK);
  FUZZ_CHECK(sameRecord(read, fromText));

  SampleList streamed;
  WholeSampleList whole;
  const int streamedCode = streamed.fromText(reinterpret_cast<const char*>(data), static_cast<int>(size));
  FUZZ_CHECK(streamedCode == whole.fromText(reinterpret_cast<const char*>(data), static_cast<int>(size)));
  streamed.toBuffer();
  whole.toBuffer();
  FUZZ_CHECK(textOf(streamed) == textOf(whole));
  return 0;
}
