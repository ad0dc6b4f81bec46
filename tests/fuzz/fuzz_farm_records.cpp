// fromBuffer over every record class with a class id, those a message content may be and those
// that travel only nested (vx_record_classes.h): the first byte picks the record, by its place in
// the two lists, the rest is the message body. Each must survive the round trip of
// vx_fuzz_round_trip.h. The seeds pick their records the same way, so a class put into a list
// ahead of a seed's record moves that seed to another record (whose fuzzing it then starts).
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "vx_fuzz_round_trip.h"
#include "vx_record_classes.h"

namespace {

using RoundTrip = void (*)(const char* body, int length);

#define VX_ROUND_TRIP(Record) &fuzzRoundTrip<Record>,
const RoundTrip kRoundTrips[] = {VX_CONTENT_RECORDS(VX_ROUND_TRIP) VX_NESTED_RECORDS(VX_ROUND_TRIP)};
#undef VX_ROUND_TRIP
static_assert(std::size(kRoundTrips) <= 256, "one byte picks the record");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 24)) return 0;
  const char* body = reinterpret_cast<const char*>(data + 1);
  const int length = static_cast<int>(size - 1);
  kRoundTrips[data[0] % std::size(kRoundTrips)](body, length);
  return 0;
}
