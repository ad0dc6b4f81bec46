// fromBuffer over the farm records of hosts, supervisors, statistics, posts, subscriptions,
// access entries and passwords: the first byte picks the record, the rest is the message body.
// Whatever was read is written in the tagged form, read into a fresh record and written again,
// which must give the same bytes; its text document, where the reader takes it, must read back
// into a record that writes those bytes too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vx_access.h"
#include "vx_bytes.h"
#include "vx_fuzz_check.h"
#include "vx_host_name.h"
#include "vx_host_stats.h"
#include "vx_job_stats.h"
#include "vx_password.h"
#include "vx_post.h"
#include "vx_state.h"
#include "vx_subscription.h"
#include "vx_supe.h"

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
  switch (data[0] % 13) {
    case 0: roundTrip<VxAccess>(body, length); break;
    case 1: roundTrip<VxAccessList>(body, length); break;
    case 2: roundTrip<VxGroupAccessList>(body, length); break;
    case 3: roundTrip<VxPasswordList>(body, length); break;
    case 4: roundTrip<VxPost>(body, length); break;
    case 5: roundTrip<VxPostList>(body, length); break;
    case 6: roundTrip<VxSubscriptionList>(body, length); break;
    case 7: roundTrip<VxSupe>(body, length); break;
    case 8: roundTrip<VxSupeList>(body, length); break;
    case 9: roundTrip<VxHostStats>(body, length); break;
    case 10: roundTrip<VxJobStats>(body, length); break;
    case 11: roundTrip<VxHostNameList>(body, length); break;
    default: roundTrip<VxState>(body, length); break;
  }
  return 0;
}
