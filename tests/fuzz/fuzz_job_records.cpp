// fromBuffer over the job graph, assignments, the synchronisation snapshot, logs, histories and
// reports: the first byte picks the record, the rest is the message body.
// Each must survive the round trip of vx_fuzz_round_trip.h.
#include <cstddef>
#include <cstdint>

#include "vx_assignment.h"
#include "vx_fuzz_round_trip.h"
#include "vx_history.h"
#include "vx_job_graph.h"
#include "vx_log.h"
#include "vx_report.h"
#include "vx_sync.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 24)) return 0;
  const char* body = reinterpret_cast<const char*>(data + 1);
  const int length = static_cast<int>(size - 1);
  switch (data[0] % 8) {
    case 0: fuzzRoundTrip<VxJobGraph>(body, length); break;
    case 1: fuzzRoundTrip<VxAssignment>(body, length); break;
    case 2: fuzzRoundTrip<VxAssignmentList>(body, length); break;
    case 3: fuzzRoundTrip<VxSync>(body, length); break;
    case 4: fuzzRoundTrip<VxLogList>(body, length); break;
    case 5: fuzzRoundTrip<VxHistoryList>(body, length); break;
    case 6: fuzzRoundTrip<VxReport>(body, length); break;
    default: fuzzRoundTrip<VxJobNodeList>(body, length); break;
  }
  return 0;
}
