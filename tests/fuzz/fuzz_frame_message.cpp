// A message from the wire inward: the input is a whole tcp frame (header and zlib body) as a peer
// sent it before hanging up, read through VxConnection::receiveRecord into a message as the
// message server reads it (version 350 until read). A frame may inflate a thousandfold, so the most
// the read holds at once is checked: the payload and the compressed body, the records within twice
// the read budget of the payload and the frame's bytes (for what the allocator adds to what the
// budget counts), the strings copied from the payload and the item arrays that lists set aside for
// what their bytes could hold (three times the payload together). A refusal must be one of the
// frame reader's numbered errors; a message read whole must write itself back and read again to
// the same bytes.
#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vx_connection.h"
#include "vx_fuzz_check.h"
#include "vx_fuzz_stream.h"
#include "vx_message.h"
#include "vx_pack.h"

namespace {

// The bytes allocated while `counting`, and the most of them held at once. The read allocates on
// this thread only.
bool counting = false;
int64_t held = 0;
int64_t mostHeld = 0;

void countAllocation(const volatile void*, size_t size) {
  if (!counting) return;
  held += static_cast<int64_t>(size);
  if (held > mostHeld) mostHeld = held;
}

void countRelease(const volatile void* p) {
  if (counting && p != nullptr) held -= static_cast<int64_t>(__sanitizer_get_allocated_size(p));
}

const int kHooks = __sanitizer_install_malloc_and_free_hooks(countAllocation, countRelease);

constexpr int64_t kSlack = 4 << 20;  // what the first read sets up once, log lines included

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int ours = fuzzStreamOf(data, size);
  if (ours == VX_NO_SOCKET) return 0;

  VxConnection connection(ours, VX_TRANSPORT_TCP);
  connection.setTimeout(0);
  VxMessage message;
  message.setVersion(VxMessage::kUnversioned);
  held = mostHeld = 0;
  counting = kHooks > 0;
  const int result = connection.receiveRecord(message);
  counting = false;
  if (result == VX_RECEIVE_FAILED) {
    FUZZ_CHECK(isFrameReaderError(connection.lastError().number()));
    FUZZ_CHECK(message.content() == nullptr && message.version() == VxMessage::kUnversioned);
    return 0;
  }

  FUZZ_CHECK(connection.lastError().number() == 0);
  FUZZ_CHECK(size >= VX_FRAME_HEADER_LENGTH);
  const int64_t wire = VX_FRAME_HEADER_LENGTH + static_cast<int64_t>(frameCompressedLength(data));
  const int64_t payload = static_cast<int64_t>(frameRawLength(data));
  FUZZ_CHECK(wire <= static_cast<int64_t>(size) && connection.byteTotal() == payload);
  // The smaller of the body's own budget and the wire's, the larger of the allowance and 512W + 64 KiB.
  const int64_t own = VxPack::kReadBudgetPerByte * payload + VxPack::kReadBudgetFloor;
  const int64_t perWire = VxConnection::kReadBudgetPerWireByte * wire + VxConnection::kReadBudgetWireFloor;
  const int64_t wireBudget =
      perWire > VxConnection::kReadBudgetAllowance ? perWire : VxConnection::kReadBudgetAllowance;
  const int64_t budget = own < wireBudget ? own : wireBudget;
  FUZZ_CHECK(mostHeld <= payload + wire + 2 * budget + 3 * payload + kSlack);
  FUZZ_CHECK(result == VX_BUFFER_OK || result == VX_BUFFER_SHORT || result == VX_BUFFER_EMPTY ||
             result == VX_BUFFER_VERSION || result == VX_BUFFER_BUDGET);
  if (result == VX_BUFFER_BUDGET) FUZZ_CHECK(message.content() == nullptr);
  if (result != VX_BUFFER_OK) return 0;

  message.toBuffer();
  FUZZ_CHECK(!message.packFailed());
  VxMessage again;
  FUZZ_CHECK(again.fromBuffer(message.buffer(), message.bufferLength()) == VX_BUFFER_OK);
  again.toBuffer();
  FUZZ_CHECK(again.bufferLength() == message.bufferLength());
  FUZZ_CHECK(std::memcmp(again.buffer(), message.buffer(), static_cast<size_t>(message.bufferLength())) == 0);
  return 0;
}
