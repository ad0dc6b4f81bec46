/*
 * Sends log text to standard output or appends it to a file. The << operators turn their value
 * into text and hand it to write, which asks currentFile for the path on each call, so a weekly
 * log moves on to its next file by itself. Neither write nor the operators take the mutex: a
 * caller that wants a line of several pieces kept whole holds lock() around them.
 */
#include "vx_log_stream.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "vx_user.h"

namespace {

// All bits are set except bit 12 (0x1000).
int mask = static_cast<int>(0xffffefffu);

}  // namespace

VxLogStream::~VxLogStream() { delete fileName_; }

// The first name stays for the life of the stream; later calls are ignored.
void VxLogStream::setFileName(const VxString& name) {
  if (!fileName_) fileName_ = new VxString(name);
}

VxString VxLogStream::currentFile() const {
  if (!fileName_ || fileName_->length() == 0) return VxString();
  if (mode_ == kPlainFile) return *fileName_;
  if (mode_ != kWeeklyFile) return VxString();
  std::tm today;
  if (!localTimeFields(localClock(), today)) return VxString();
  VxString path(*fileName_);
  // tm_yday runs from 0 to 365, so the suffix runs from 0 to 52, the range listLogFiles tries.
  // March 5, 2008 is day 64 and gives ".9".
  path.appendChar('.').appendInt(today.tm_yday / 7);
  return path;
}

void VxLogStream::write(const char* bytes, int n) {
  const VxString path = currentFile();
  if (path.length() == 0) {
    std::fwrite(bytes, 1, static_cast<size_t>(n), stdout);
    std::fflush(stdout);
    return;
  }
  // Opened and closed for each piece, so nothing stays buffered between calls; if the open fails
  // the piece is dropped.
  std::FILE* f = std::fopen(path.value(), "a");
  if (!f) return;
  std::fwrite(bytes, 1, static_cast<size_t>(n), f);
  std::fclose(f);
}

void VxLogStream::lock() { logMutex().lock(); }

void VxLogStream::unlock() { logMutex().unlock(); }

void VxLogStream::stamp() {
  const VxString now = localTimeText(localClock());
  if (now.length() == 0) return;
  *this << "[" << now << "] " << computerName() << " : ";
}

VxLogStream& VxLogStream::operator<<(const VxString& text) {
  if (text.length() > 0) write(text.value(), text.length());
  return *this;
}

VxLogStream& VxLogStream::operator<<(const char* text) {
  if (text && text[0]) write(text, static_cast<int>(std::strlen(text)));
  return *this;
}

VxLogStream& VxLogStream::operator<<(int value) { return *this << VxString().appendInt(value); }

VxLogStream& VxLogStream::operator<<(long value) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%ld", value);
  if (n > 0 && n < static_cast<int>(sizeof text)) write(text, n);
  return *this;
}

VxLogStream& VxLogStream::operator<<(unsigned int value) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%u", value);
  if (n > 0 && n < static_cast<int>(sizeof text)) write(text, n);
  return *this;
}

VxLogStream& VxLogStream::operator<<(float value) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  if (n > 0 && n < static_cast<int>(sizeof text)) write(text, n);
  return *this;
}

VxLogStream& VxLogStream::operator<<(char value) {
  write(&value, 1);
  return *this;
}

VxLogStream& VxLogStream::operator<<(const VxTime& time) { return *this << time.toString(); }

VxLogStream& logStream() {
  static VxLogStream stream;
  return stream;
}

VxMutex& logMutex() {
  static VxMutex mutex;
  return mutex;
}

int logMask() { return mask; }

void setLogMask(int newMask) { mask = newMask; }

void setLogFile(const VxString& name, int mode) {
  logStream().setMode(mode);
  logStream().setFileName(name);
}

void listLogFiles(const VxString& base, VxStringList& files) {
  for (int n = 0; n <= 52; ++n) {
    VxString* path = new VxString(base);
    path->appendChar('.').appendInt(n);
    std::error_code error;
    // The error_code overload reports a failure as false instead of throwing. The path is deleted
    // here both when no such file exists and when the list did not take it.
    if (!std::filesystem::exists(path->value(), error) || !files.append(path)) delete path;
  }
}
