/*
 * Answers questions about files and directories, and reads, writes and creates them, on top of the
 * lower-level path calls. Paths holding a NUL are turned away before they reach the system, mostly
 * through usable(), openFile() or examine(). Failures come back as false, -1, 0 or empty text, or
 * are passed over in silence by the writers. The temporary-name counter is the only state kept
 * between calls.
 */
#include "vx_file_system.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "vx_files.h"
#include "vx_log_stream.h"
#include "vx_path_text.h"
#include "vx_string_list.h"

namespace {

// Access for the owner alone.
constexpr int kDirectoryMode = 0700;

// Atomic, so that concurrent callers in one process draw different numbers.
std::atomic<int> tempCounter{0};

// A path the system can be given: one holding a NUL byte would name a shorter path.
bool usable(const VxString& path) { return !path.containsChar('\0'); }

// The common test behind the existence, directory and hidden queries. The length limit applies
// here, but not in fileModTime() or touchFile(), which call statPath() directly.
bool examine(const VxString& path, VxFileStatus& status) {
  return withinMaxPath(path) && usable(path) && statPath(path.value(), status);
}

std::FILE* openFile(const VxString& path, const char* mode) {
  return usable(path) ? std::fopen(path.value(), mode) : nullptr;
}

// An empty text still opens the file, so mode "wb" leaves it empty and "ab" creates it if missing.
void writeWith(const VxString& path, const VxString& text, const char* mode) {
  std::FILE* f = openFile(path, mode);
  if (f == nullptr) return;
  if (text.length() > 0) std::fwrite(text.value(), 1, static_cast<size_t>(text.length()), f);
  std::fflush(f);
  std::fclose(f);
}

int lastSeparator(const VxString& path) {
  for (int i = path.length() - 1; i >= 0; --i)
    if (isPathSeparator(path.charAt(i))) return i;
  return -1;
}

}  // namespace

bool fileExists(const VxString& path) {
  VxFileStatus status;
  return examine(path, status);
}

bool pathExists(const VxString& path) { return fileExists(path); }

bool isDirectory(const VxString& path) {
  VxFileStatus status;
  return examine(path, status) && status.directory;
}

bool fileIsHidden(const VxString& path) {
  VxFileStatus status;
  return examine(path, status) && status.hidden;
}

bool clearFileHidden(const VxString& path) {
  VxFileStatus status;
  if (!examine(path, status)) return false;
  // A file that is not hidden already meets the request and is left untouched.
  return !status.hidden || clearHiddenAttribute(path.value());
}

int64_t fileModTime(const VxString& path) {
  VxFileStatus status;
  return usable(path) && statPath(path.value(), status) ? status.modified : 0;
}

bool removeFile(const VxString& path) { return usable(path) && unlinkPath(path.value()); }

// An existing path is not opened, so its contents and modification time stay as they are.
bool touchFile(const VxString& path) {
  if (!usable(path)) return false;
  VxFileStatus status;
  if (statPath(path.value(), status)) return true;
  if (std::FILE* f = std::fopen(path.value(), "wb")) std::fclose(f);
  return statPath(path.value(), status);
}

// The test really opens the file for appending: existing contents are kept, but a missing file is
// created.
bool canAppendFile(const VxString& path) {
  std::FILE* f = openFile(path, "ab");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

int changeDirectory(const VxString& path) { return usable(path) ? changeWorkingDirectory(path.value()) : -1; }

bool readWholeFile(const VxString& path, VxString& text) {
  return fileExists(path) && readFileTextMode(path.value(), text);
}

VxString readFileText(const VxString& path) {
  VxString text;
  readWholeFile(path, text);
  return text;
}

void writeFileText(const VxString& path, const VxString& text) { writeWith(path, text, "wb"); }

void appendFileText(const VxString& path, const VxString& text) { writeWith(path, text, "ab"); }

// Appends to `output` with CR LF turned into LF, and returns the offset to continue from, or -1 at
// the end of the file or on failure. For "ab\r\ncd" with maximum 3, the first call appends "ab\n"
// and returns 4; a call from 4 appends "cd" and returns -1.
int readFileRange(const VxString& path, int offset, int maximum, VxString& output) {
  if (!fileExists(path)) return -1;
  std::FILE* f = openFile(path, "rb");
  if (f == nullptr) return -1;
  if (offset < 0 || std::fseek(f, offset, SEEK_SET) != 0) {
    std::fclose(f);
    return -1;
  }
  // The position is counted here rather than asked of the stream, so that it cannot pass what an
  // int holds unnoticed: the read stops there as if the maximum had been reached.
  int64_t position = offset;
  int appended = 0;
  int result = -1;
  for (;;) {
    int c = std::getc(f);
    if (c == EOF) break;
    ++position;
    if (c == '\r') {
      // A carriage return needs one byte of lookahead. Any byte other than a line feed is pushed
      // back uncounted, and the lone carriage return is kept.
      const int next = std::getc(f);
      if (next == '\n') {
        c = '\n';
        ++position;
      } else if (next != EOF) {
        std::ungetc(next, f);
      }
    }
    output.appendChar(static_cast<char>(c));
    ++appended;
    // A maximum of 0 or less sets no limit. One round advances the position by at most two, hence
    // the margin below INT_MAX.
    if ((maximum > 0 && appended >= maximum) || position >= INT_MAX - 1) {
      result = static_cast<int>(position);
      break;
    }
  }
  std::fclose(f);
  return result;
}

int readFileFrom(const VxString& path, int offset, VxString& output) { return readFileRange(path, offset, 0, output); }

// Without a separator, cut is -1 and the whole path is the name. "/a/b.txt" cuts at 2 and gives
// "b.txt"; a trailing separator gives an empty name.
VxString baseName(const VxString& path) {
  const int cut = lastSeparator(path);
  return VxString(path.value() + cut + 1, path.length() - cut - 1);
}

VxString dirName(const VxString& path) {
  const int cut = lastSeparator(path);
  return cut < 0 ? VxString() : VxString(path.value(), cut);
}

// Gives a bare name without a directory; no file is created.
VxString tempFileName() {
  VxString name("vexau");
  name.appendInt(tempCounter.fetch_add(1)).appendText(".tmp");
  return name;
}

bool createDirectory(const VxString& path) {
  // Making a directory that already exists fails, so the second test turns that case into success.
  return (usable(path) && makeDirectory(path.value(), kDirectoryMode)) || isDirectory(path);
}

// Extends the path one component at a time, so a parent is made before its child. Failures along
// the way are not checked; the final test decides the answer.
bool makeDirectories(const VxString& path) {
  if (path.length() == 0) return false;
  VxStringList components;
  splitPath(path, components);
  VxString sofar;
  if (isPathSeparator(path.charAt(0))) sofar.appendChar('/');
  for (int i = 0; i < components.count(); ++i) {
    if (i > 0) sofar.appendChar('/');
    sofar.append(*components.get(i));
    if (!isDirectory(sofar)) createDirectory(sofar);
  }
  return isDirectory(sofar);
}

bool everyoneHasAccess(const VxString& path) {
  VxFileStatus status;
  // Reported when the path holds a NUL, since statPath() is then not called.
  int error = ENOENT;
  if (!usable(path) || !statPath(path.value(), status, &error)) {
    vxLogLine("WARNING: unable to get file security DACL [", error, "]");
    return false;
  }
  constexpr int kOtherAll = 0007;
  // All three permission bits for others must be set: mode 0777 passes, 0755 leaves 5 and does
  // not.
  return (status.mode & kOtherAll) == kOtherAll;
}
