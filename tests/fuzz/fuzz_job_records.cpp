// fromBuffer over the job graph, assignments, the synchronisation snapshot, logs, histories and
// reports: the first byte picks the record, the rest is the message body. Whatever was read is
// written in the tagged form, read into a fresh record and written again, which must give the same
// bytes; its text document, where the reader takes it, must read back into a record that writes
// those bytes too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vx_assignment.h"
#include "vx_bytes.h"
#include "vx_fuzz_check.h"
#include "vx_history.h"
#include "vx_job_graph.h"
#include "vx_log.h"
#include "vx_report.h"
#include "vx_sync.h"

namespace {

template <class R>
void roundTrip(const char* bytes, int length) {
  R read;
  read.fromBuffer(bytes, length);
  read.toBuffer();
  FUZZ_CHECK(!read.packFailed());
  const std::string tagged = textOf(read);

  R fromBinary;
  FUZZ_CHECK(fromBinary.fromBuffer(read.buffer(), read.bufferLength()) == VX_BUFFER_OK);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 24)) return 0;
  const char* body = reinterpret_cast<const char*>(data + 1);
  const int length = static_cast<int>(size - 1);
  switch (data[0] % 8) {
    case 0: roundTrip<VxJobGraph>(body, length); break;
    case 1: roundTrip<VxAssignment>(body, length); break;
    case 2: roundTrip<VxAssignmentList>(body, length); break;
    case 3: roundTrip<VxSync>(body, length); break;
    case 4: roundTrip<VxLogList>(body, length); break;
    case 5: roundTrip<VxHistoryList>(body, length); break;
    case 6: roundTrip<VxReport>(body, length); break;
    default: roundTrip<VxJobNodeList>(body, length); break;
  }
  return 0;
}
