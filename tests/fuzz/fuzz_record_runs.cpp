// fromBuffer over every record class with a class id (vx_record_classes.h), read two ways: by the
// class's own reader, which takes elements laid out as the class writes them a run at a time, and
// element by element through a derived class, its nested records, items and content too. Both must
// give the same answer and write the same bytes, so that every class's layout of runs is read
// against the plain reader, at whatever depth the class is met. The first byte picks the record by
// its place in the two lists, as in fuzz_farm_records; the rest is the body.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "vx_fuzz_check.h"
#include "vx_read_both_ways.h"
#include "vx_record_classes.h"

namespace {

template <class R>
void readBothWaysAlike(const char* body, int length) {
  const VxReadTwice read = readBothWays<R>(body, length);
  FUZZ_CHECK(read.runs == read.byElement);
  FUZZ_CHECK(read.runsBytes == read.byElementBytes);
}

using Reader = void (*)(const char* body, int length);

#define VX_READ_BOTH_WAYS(Record) &readBothWaysAlike<Record>,
const Reader kReaders[] = {VX_CONTENT_RECORDS(VX_READ_BOTH_WAYS) VX_NESTED_RECORDS(VX_READ_BOTH_WAYS)};
#undef VX_READ_BOTH_WAYS
static_assert(std::size(kReaders) <= 256, "one byte picks the record");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 24)) return 0;
  kReaders[data[0] % std::size(kReaders)](reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  return 0;
}
