// The tcp frame reader over a received stream: the input is everything a peer sent (header and
// body) before it hung up, read through VxConnection::receive from one end of a socket pair.
// A payload handed out must be exactly what zlib alone reads from the body, as long as the header
// announced; it then goes through fromBuffer of a record and back. Every refusal must be one of the
// reader's numbered errors, and never a time-out, since every byte is there before the read.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "vx_connection.h"
#include "vx_fuzz_same_record.h"
#include "vx_fuzz_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int ours = fuzzStreamOf(data, size);
  if (ours == VX_NO_SOCKET) return 0;

  VxConnection connection(ours, VX_TRANSPORT_TCP);
  connection.setTimeout(0);
  int length = -1;
  const VxWipedBytes payload = connection.receive(length);
  const int error = connection.lastError().number();
  if (!payload) {
    FUZZ_CHECK(isFrameReaderError(error));
    return 0;
  }

  FUZZ_CHECK(error == 0);
  FUZZ_CHECK(size >= 9 && data[0] == 2);
  const uint32_t compressed = frameCompressedLength(data);
  const uint32_t raw = frameRawLength(data);
  FUZZ_CHECK(compressed >= 1 && 9 + static_cast<size_t>(compressed) <= size);
  FUZZ_CHECK(length >= 1 && static_cast<uint32_t>(length) == raw);
  FUZZ_CHECK(connection.byteTotal() == length);
  std::vector<unsigned char> expected(raw + 1u);
  uLongf n = static_cast<uLongf>(expected.size());
  FUZZ_CHECK(uncompress(expected.data(), &n, data + 9, compressed) == Z_OK);
  FUZZ_CHECK(n == raw && std::memcmp(expected.data(), payload.get(), raw) == 0);

  TestRecord read;
  const int code = read.fromBuffer(payload.get(), length);
  if (length < 4)
    FUZZ_CHECK(code == VX_BUFFER_SHORT);
  else
    FUZZ_CHECK(code == VX_BUFFER_OK || code == VX_BUFFER_EMPTY || code == VX_BUFFER_VERSION);
  read.toBuffer();
  FUZZ_CHECK(!read.packFailed());
  TestRecord again;
  FUZZ_CHECK(again.fromBuffer(read.buffer(), read.bufferLength()) == VX_BUFFER_OK);
  FUZZ_CHECK(sameRecord(read, again));
  return 0;
}
