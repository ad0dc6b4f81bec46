// The farm records that carry commands, results and orders, read from hostile bytes: the first
// byte picks the record, the rest is its message body. Whatever was read is written again, read
// into a fresh record and written once more; both writings must be as long (hashes may place
// their entries in another slot order, so the bytes themselves may differ). The text form, where
// the record has one that reads, must give a record of the same length too.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "vx_bytes.h"
#include "vx_command.h"
#include "vx_data_table.h"
#include "vx_fault.h"
#include "vx_fuzz_check.h"
#include "vx_operation_id_list.h"
#include "vx_order.h"
#include "vx_query.h"
#include "vx_request.h"
#include "vx_result.h"

namespace {

std::unique_ptr<VxPack> make(unsigned kind) {
  switch (kind % 12) {
    case 0: return std::make_unique<VxResult>();
    case 1: return std::make_unique<VxAdminResult>();
    case 2: return std::make_unique<VxFault>();
    case 3: return std::make_unique<VxAdminOrder>();
    case 4: return std::make_unique<VxOrder>();
    case 5: return std::make_unique<VxCommand>();
    case 6: return std::make_unique<VxBumpCommand>();
    case 7: return std::make_unique<VxModifyCommand>();
    case 8: return std::make_unique<VxDataTable>();
    case 9: return std::make_unique<VxQuery>();
    case 10: return std::make_unique<VxRequest>();
    default: return std::make_unique<VxOperationIdList>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const unsigned kind = data[0];
  const std::unique_ptr<VxPack> read = make(kind);
  // Whatever the bytes give, or nothing: the round trip starts from that.
  static_cast<void>(read->fromBuffer(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1)));

  read->toBuffer();
  FUZZ_CHECK(!read->packFailed());
  const std::unique_ptr<VxPack> again = make(kind);
  FUZZ_CHECK(again->fromBuffer(read->buffer(), read->bufferLength()) == VX_BUFFER_OK);
  again->toBuffer();
  FUZZ_CHECK(again->bufferLength() == read->bufferLength());

  const int length = read->bufferLength();
  read->toText();
  FUZZ_CHECK(!read->packFailed());
  const std::unique_ptr<VxPack> fromText = make(kind);
  const int code = readText(*fromText, wrapped(textOf(*read)));
  FUZZ_CHECK(code == VX_TEXT_OK || code == VX_TEXT_PARSE);
  if (code == VX_TEXT_OK) {
    fromText->toBuffer();
    FUZZ_CHECK(fromText->bufferLength() == length);
  }
  return 0;
}
