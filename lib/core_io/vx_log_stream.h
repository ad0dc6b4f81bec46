// VxLogStream: the stream every diagnostic line of the library goes through.
//
// Each single write opens the log file for appending, writes the one value and closes the file
// again, so nothing stays open between writes and a file moved away between two writes is simply
// created anew. Mode 0 writes to the file name, mode 1 to the weekly file (the file name, ".",
// and the day of the year / 7 of the current local date, 0 to 52); without a file name, or in any
// other mode, writes go to standard output. A file that cannot be opened loses the write.
//
// The stream itself never locks. A caller writes a whole line with one call:
//   vxLogLine("WARNING: ", path, " exceeds MAX_PATH.");
//   vxLogStampedLine("INFO: removing log file: ", name);   // after the stamp
// which take the lock, write each part, then '\n', and unlock, so that lines from different
// threads never interleave. Texts begin with "ERROR: ", "WARNING: "
// or "INFO: ".
#pragma once

#include "vx_mutex.h"
#include "vx_string.h"
#include "vx_string_list.h"
#include "vx_time.h"

class VxLogStream {
 public:
  static constexpr int kPlainFile = 0;
  static constexpr int kWeeklyFile = 1;

  VxLogStream() = default;
  VxLogStream(const VxLogStream&) = delete;
  VxLogStream& operator=(const VxLogStream&) = delete;
  virtual ~VxLogStream();

  VxLogStream& setMode(int mode) {
    mode_ = mode;
    return *this;
  }
  int mode() const { return mode_; }
  // Takes a copy of the name when the stream has none yet; later calls change nothing.
  void setFileName(const VxString& name);
  // The file name, or null before setFileName.
  const VxString* fileName() const { return fileName_; }
  // The file the next write goes to; empty for standard output.
  VxString currentFile() const;

  // Enter and leave logMutex.
  void lock();
  void unlock();
  // The line prefix "[Mar 5, 2008 9:07:03] host : " from the local clock; nothing when the clock
  // has no local date.
  void stamp();

  VxLogStream& operator<<(const VxString& text);
  VxLogStream& operator<<(const char* text);
  VxLogStream& operator<<(int value);
  VxLogStream& operator<<(long value);
  VxLogStream& operator<<(unsigned int value);
  VxLogStream& operator<<(float value);
  VxLogStream& operator<<(char value);
  VxLogStream& operator<<(const VxTime& time);

 private:
  void write(const char* bytes, int n);

  VxString* fileName_ = nullptr;
  int mode_ = kPlainFile;
};

// The process-wide log stream; it starts with no file name, writing to standard output.
VxLogStream& logStream();
// The process-wide lock of log lines (re-entrant).
VxMutex& logMutex();

// The log category mask; every category but debug (0x1000) at first. Callers test a category's
// bit before writing a line.
int logMask();
void setLogMask(int mask);

// Sets the process-wide stream's mode, then its file name (ignored when it already has one).
void setLogFile(const VxString& name, int mode);
// Appends base + "." + n to the list for every n from 0 to 52 for which that file exists.
void listLogFiles(const VxString& base, VxStringList& files);

// One whole line on the process-wide stream under its lock: each part as `<<` writes it, then
// '\n'.
template <typename... Parts>
void vxLogLine(const Parts&... parts) {
  VxLogStream& log = logStream();
  log.lock();
  (log << ... << parts) << '\n';
  log.unlock();
}

// vxLogLine with the stamp before the parts.
template <typename... Parts>
void vxLogStampedLine(const Parts&... parts) {
  VxLogStream& log = logStream();
  log.lock();
  log.stamp();
  (log << ... << parts) << '\n';
  log.unlock();
}
