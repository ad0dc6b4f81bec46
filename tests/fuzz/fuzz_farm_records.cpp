// fromBuffer over the farm records of hosts, supervisors, statistics, posts, subscriptions,
// access entries and passwords: the first byte picks the record, the rest is the message body.
// Each must survive the round trip of vx_fuzz_round_trip.h.
#include <cstddef>
#include <cstdint>

#include "vx_access.h"
#include "vx_fuzz_round_trip.h"
#include "vx_host_name.h"
#include "vx_host_stats.h"
#include "vx_job_stats.h"
#include "vx_password.h"
#include "vx_post.h"
#include "vx_state.h"
#include "vx_subscription.h"
#include "vx_supe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 24)) return 0;
  const char* body = reinterpret_cast<const char*>(data + 1);
  const int length = static_cast<int>(size - 1);
  switch (data[0] % 13) {
    case 0: fuzzRoundTrip<VxAccess>(body, length); break;
    case 1: fuzzRoundTrip<VxAccessList>(body, length); break;
    case 2: fuzzRoundTrip<VxGroupAccessList>(body, length); break;
    case 3: fuzzRoundTrip<VxPasswordList>(body, length); break;
    case 4: fuzzRoundTrip<VxPost>(body, length); break;
    case 5: fuzzRoundTrip<VxPostList>(body, length); break;
    case 6: fuzzRoundTrip<VxSubscriptionList>(body, length); break;
    case 7: fuzzRoundTrip<VxSupe>(body, length); break;
    case 8: fuzzRoundTrip<VxSupeList>(body, length); break;
    case 9: fuzzRoundTrip<VxHostStats>(body, length); break;
    case 10: fuzzRoundTrip<VxJobStats>(body, length); break;
    case 11: fuzzRoundTrip<VxHostNameList>(body, length); break;
    default: fuzzRoundTrip<VxState>(body, length); break;
  }
  return 0;
}
