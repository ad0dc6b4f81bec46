// Record files: one form of one record per file, with nothing before or after it.
#include <cstdio>

#include "vx_files.h"
#include "vx_pack.h"
#include "vx_path_limit.h"

namespace {

// A path a file is read from: one of VX_MAX_PATH or more is refused with its warning, and one
// holding a NUL byte names no file.
bool readablePath(const VxString& path) { return withinMaxPath(path) && !path.containsChar('\0'); }

// Writes the record's buffer to a new or truncated file. 0 when the file cannot be opened or not
// every byte reached it (a short write or a failing close, as on a full disk), so that a caller
// never takes a damaged file for a written one.
int writeBuffer(const VxPack& record, const VxString& path) {
  if (record.packFailed() || path.containsChar('\0')) return 0;
  std::FILE* f = std::fopen(path.value(), "wb");
  if (f == nullptr) return 0;
  const size_t n = static_cast<size_t>(record.bufferLength());
  const bool whole = std::fwrite(record.buffer(), 1, n, f) == n;
  const bool closed = std::fclose(f) == 0;
  return whole && closed ? record.bufferLength() : 0;
}

}  // namespace

int VxPack::writeTextFile(const VxString& path) {
  toText();
  return writeBuffer(*this, path);
}

int VxPack::writeBufferFile(const VxString& path) {
  toBuffer();
  return writeBuffer(*this, path);
}

int VxPack::readTextFile(const VxString& path) {
  VxString text;
  if (!readablePath(path) || !readFileTextMode(path.value(), text)) return 0;
  VxString document("<pack>\n");
  document.append(text).appendText("\n</pack>");
  if (document.length() != text.length() + 15) return 0;  // too large to hold
  return fromText(document.value(), document.length()) == VX_TEXT_OK ? document.length() : 0;
}

int VxPack::readBufferFile(const VxString& path) {
  VxString bytes;
  if (!readablePath(path) || !readFileBytes(path.value(), bytes)) return 0;
  return fromBuffer(bytes.value(), bytes.length()) == VX_BUFFER_OK ? bytes.length() : 0;
}
