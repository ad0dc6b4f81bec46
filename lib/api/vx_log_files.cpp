#include "vx_log_files.h"

#include "vx_guard.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kChunk = 65536;

}  // namespace

static int readLogFile(const VxString& path, int offset, VxString& text) {
  text.clear();
  if (offset < 0) return -1;
  std::FILE* f = std::fopen(path.value(), "rb");
  if (f == nullptr) return -1;
  if (std::fseek(f, offset, SEEK_SET) != 0) {
    std::fclose(f);
    return -1;
  }
  int position = offset;
  char chunk[kChunk];
  while (position < INT_MAX) {
    const size_t room = static_cast<size_t>(INT_MAX - position);
    const size_t n = std::fread(chunk, 1, room < sizeof chunk ? room : sizeof chunk, f);
    if (n == 0) break;
    // Each run of bytes up to a NUL is kept, the NUL passed over.
    for (size_t at = 0; at < n;) {
      const void* nul = std::memchr(chunk + at, '\0', n - at);
      const size_t end = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - chunk) : n;
      const int before = text.length();
      text.appendBytes(chunk + at, static_cast<int>(end - at));
      if (text.length() - before != static_cast<int>(end - at)) {  // no memory for the run
        std::fclose(f);
        return position + static_cast<int>(at);
      }
      at = nul != nullptr ? end + 1 : end;
    }
    position += static_cast<int>(n);
  }
  // A directory, or a read that failed: no file to read from.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    text.clear();
    return -1;
  }
  return position;
}

// The public calls: no exception leaves them (vx_guard.h).
int vxReadLogFile(const VxString& path, int offset, VxString& text) {
  return vxGuarded(-1, [&] { return readLogFile(path, offset, text); });
}
