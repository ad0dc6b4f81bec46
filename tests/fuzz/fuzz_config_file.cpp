// The sectioned configuration text (and the path map that is read from it). Whatever the text,
// reading ends, and what it builds stays within the file's bounds: the sections one text may
// create, the byte budget of stored and resolved values, and the work budget of its steps.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vx_config_file.h"
#include "vx_fuzz_check.h"
#include "vx_pathmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const VxString text(reinterpret_cast<const char*>(data), static_cast<int>(size));

  VxConfigFile file;
  file.parse(text);
  FUZZ_CHECK(file.sectionCount() <= VxConfigFile::kMaxSections);
  FUZZ_CHECK(file.lastParseWork() <= VxConfigFile::workBudget(static_cast<int64_t>(size)));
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
      FUZZ_CHECK(length <= VxConfigFile::kMaxValueLength);
      stored += keys.get(k)->length() + length;
    }
  }
  FUZZ_CHECK(stored <= VxConfigFile::kBudgetFloor + VxConfigFile::kBudgetPerByte * static_cast<int64_t>(size));

  // A second text adds to the first; a path map reads its sections.
  file.parse(text);
  FUZZ_CHECK(file.lastParseWork() <= VxConfigFile::workBudget(static_cast<int64_t>(size)));
  VxPathmap map;
  map.parse(text);
  return 0;
}
