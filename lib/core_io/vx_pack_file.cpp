// Record files: one form of one record per file, with nothing before or after it.
#include "vx_files.h"
#include "vx_replace_file.h"
#include "vx_pack.h"
#include "vx_path_limit.h"

namespace {

// A path a file is read from: one of VX_MAX_PATH or more is refused with its warning, and one
// holding a NUL byte names no file.
bool readablePath(const VxString& path) { return withinMaxPath(path) && !path.containsChar('\0'); }

// Writes the record's buffer as the file's whole content (replaceFile). 0 when the file cannot be
// written whole, so that a caller never takes a damaged file for a written one.
int writeBuffer(const VxPack& record, const VxString& path) {
  if (record.packFailed() || path.containsChar('\0')) return 0;
  return replaceFile(path.value(), record.buffer(), record.bufferLength()) ? record.bufferLength() : 0;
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
