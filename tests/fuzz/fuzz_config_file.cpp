// The sectioned configuration text (and the path map that is read from it). Whatever the text,
// reading ends, and what it builds stays within the file's bounds: the sections one text may
// create, the byte budget of stored and resolved values, the work budget of its steps, and the
// length cap of a resolved value.
//
// The run lowers the limits of the file (VxConfigFile::setLimitsForTests), and every input checks
// that they are in force. Under the constants an input that spends its work budget takes three
// parses of some 17 million steps, a tenth of a second under the sanitizers, and such inputs soon
// fill the corpus. Here the floors are 16,384 bytes and 65,536 steps, the cap 16,384 bytes, and
// each byte of the text brings 4 bytes and 16 steps, a quarter of the constants', so that an input
// of 6,642 bytes, the longest seed, takes some 170,000 steps a parse at most. A text may create 256
// sections, and a value resolve 256 section references, which that work can reach. Every limit
// stays within reach of a short text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vx_config_file.h"
#include "vx_fuzz_check.h"
#include "vx_pathmap.h"

namespace {

// The limits of the run (above).
VxConfigFile::Limits runLimits() {
  VxConfigFile::Limits limits;
  limits.budgetFloor = VxConfigFile::kBudgetFloor / 64;
  limits.budgetPerByte = VxConfigFile::kBudgetPerByte / 4;
  limits.workFloor = VxConfigFile::kWorkFloor / 256;
  limits.workPerByte = VxConfigFile::kWorkPerByte / 4;
  limits.maxValueLength = VxConfigFile::kMaxValueLength / 64;
  limits.maxSections = VxConfigFile::kMaxSections / 16;
  limits.maxSectionReferences = VxConfigFile::kMaxSectionReferences / 16;
  return limits;
}

bool sameLimits(const VxConfigFile::Limits& a, const VxConfigFile::Limits& b) {
  return a.budgetFloor == b.budgetFloor && a.budgetPerByte == b.budgetPerByte && a.workFloor == b.workFloor &&
         a.workPerByte == b.workPerByte && a.maxValueLength == b.maxValueLength && a.maxSections == b.maxSections &&
         a.maxSectionReferences == b.maxSectionReferences;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  VxConfigFile::setLimitsForTests(runLimits());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every input is read under the run's limits. Under the constants every check below still holds,
  // but the run reaches the limits far less often and tries a fifth as many inputs.
  FUZZ_CHECK(sameLimits(VxConfigFile::limits(), runLimits()));
  if (size > (1u << 16)) return 0;
  const VxString text(reinterpret_cast<const char*>(data), static_cast<int>(size));

  VxConfigFile file;
  file.parse(text);
  FUZZ_CHECK(file.sectionCount() <= VxConfigFile::limits().maxSections);
  FUZZ_CHECK(file.lastParseWork() <= VxConfigFile::workBudget(static_cast<int64_t>(size)));
  // Every value is resolved, and so within the cap, unless the work ran out first: then the
  // values not yet resolved keep their text as read, within the byte budget only.
  const bool resolved = !file.lastParseRanOutOfWork();
  int64_t stored = 0;
  VxStringList names;
  file.sectionNames(names);
  FUZZ_CHECK(names.count() == file.sectionCount());
  for (int i = 0; i < names.count(); ++i) {
    const VxConfig* section = file.section(*names.get(i));
    FUZZ_CHECK(section != nullptr);
    VxStringList keys;
    section->keys(keys);
    for (int k = 0; k < keys.count(); ++k) {
      const int64_t length = section->get(*keys.get(k)).length();
      FUZZ_CHECK(!resolved || length <= VxConfigFile::limits().maxValueLength);
      stored += keys.get(k)->length() + length;
    }
  }
  FUZZ_CHECK(stored <= VxConfigFile::byteBudget(static_cast<int64_t>(size)));

  // A second text adds to the first; a path map reads its sections.
  file.parse(text);
  FUZZ_CHECK(file.lastParseWork() <= VxConfigFile::workBudget(static_cast<int64_t>(size)));
  VxPathmap map;
  map.parse(text);
  return 0;
}
