// The log-file reader over hostile file bytes: the input is written to a file and read from an
// offset its first two bytes choose. The read returns the file's length (or the offset when that
// lies past it), keeps every byte but the NULs in order, and a second read from the offset it
// returned reads nothing more.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "vx_fuzz_check.h"
#include "vx_log_files.h"

namespace {

std::string& filePath() {
  static std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/vx_fuzz_log_XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    return pattern;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  const int offset = data[0] << 8 | data[1];
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  std::FILE* f = std::fopen(filePath().c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  VxString text;
  const int next = vxReadLogFile(filePath().c_str(), offset, text);
  const int length = static_cast<int>(bytes.size());
  FUZZ_CHECK(next == (offset < length ? length : offset));
  std::string kept;
  for (size_t i = static_cast<size_t>(offset); i < bytes.size(); ++i)
    if (bytes[i] != '\0') kept.push_back(bytes[i]);
  FUZZ_CHECK(std::string(text.value(), static_cast<size_t>(text.length())) == kept);

  FUZZ_CHECK(vxReadLogFile(filePath().c_str(), next, text) == next);
  FUZZ_CHECK(text.length() == 0);
  return 0;
}
