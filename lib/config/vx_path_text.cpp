/*
 * Classifies, splits, compares and cuts path texts by scanning for separators. Splitting and
 * comparing share a cursor that yields each piece in place and steps over runs of separators, so
 * doubled, leading and trailing ones make no empty components. Classifying and cutting off a
 * parent scan the bytes directly, because there the separators themselves matter.
 */
#include "vx_path_text.h"

#include <cstring>
#include <new>

#include "vx_ascii.h"

namespace {

// Walks the components of a text without copying them.
class ComponentCursor {
 public:
  // Keeps only a pointer into the text, which must outlive the cursor unchanged.
  explicit ComponentCursor(const VxString& text) : text_(text.value()), length_(text.length()) {}

  // Moves to the next non-empty piece between separators; false when there is none.
  bool next() {
    while (pos_ < length_ && isPathSeparator(text_[pos_])) ++pos_;
    if (pos_ >= length_) return false;
    start_ = pos_;
    while (pos_ < length_ && !isPathSeparator(text_[pos_])) ++pos_;
    return true;
  }

  // Meaningful only after next() has returned true; use it with length(), as the piece is not
  // NUL-terminated.
  const char* start() const { return text_ + start_; }
  int length() const { return pos_ - start_; }

 private:
  const char* text_;
  int length_;
  int pos_ = 0;
  int start_ = 0;
};

int componentCount(const VxString& text) {
  ComponentCursor cursor(text);
  int count = 0;
  while (cursor.next()) ++count;
  return count;
}

}  // namespace

int pathKind(const VxString& text) {
  const char* s = text.value();
  const int length = text.length();
  if (length == 0) return VX_PATH_UNKNOWN;
  // Tested before the leading '/', so a mixed text such as /a\b is dos.
  if (std::memchr(s, '\\', static_cast<size_t>(length)) != nullptr) {
    return length > 2 && s[0] == '\\' && s[1] == '\\' ? VX_PATH_UNC : VX_PATH_DOS;
  }
  if (s[0] == '/') return VX_PATH_UNIX;
  if (length <= 2) return VX_PATH_UNKNOWN;
  // Must precede the scan below, which would meet the ':' first and call C:/x nfs.
  if (vxIsLetter(s[0]) && s[1] == ':' && s[2] == '/') return VX_PATH_DOS;
  // The first of ':' and '/' decides; a text with neither is unknown.
  for (int i = 0; i < length; ++i) {
    if (s[i] == ':') return VX_PATH_NFS;
    if (s[i] == '/') return VX_PATH_UNKNOWN;
  }
  return VX_PATH_UNKNOWN;
}

const char* pathKindName(int kind) {
  switch (kind) {
    case VX_PATH_UNC: return "unc";
    case VX_PATH_DOS: return "dos";
    case VX_PATH_UNIX: return "unix";
    case VX_PATH_NFS: return "nfs";
    default: return "unknown";
  }
}

int splitPath(const VxString& text, VxStringList& components) {
  ComponentCursor cursor(text);
  int appended = 0;
  while (cursor.next()) {
    VxString* component = new (std::nothrow) VxString(cursor.start(), cursor.length());
    // On failure the components already appended stay in the list.
    if (component == nullptr) break;
    if (!components.appendOrDelete(component)) break;
    ++appended;
  }
  return appended;
}

int commonPrefixLength(const VxString& first, const VxString& second) {
  if (componentCount(first) > componentCount(second)) return 0;
  ComponentCursor a(first);
  ComponentCursor b(second);
  int shared = 0;
  // `second` has at least as many components, so b.next() holds whenever a.next() does.
  while (a.next() && b.next()) {
    // Lengths are compared first so that memcmp stays inside both pieces; /a/b/c against /a/x/c
    // counts 2.
    if (a.length() == b.length() && std::memcmp(a.start(), b.start(), static_cast<size_t>(a.length())) == 0) {
      ++shared;
    }
  }
  return shared;
}

VxString parentDirectory(const VxString& path, int n, char separator) {
  const char* s = path.value();
  int i = path.length() - 1;  // the last character kept
  for (int step = 0; step < n && i >= 0; ++step) {
    while (i >= 0 && isPathSeparator(s[i])) --i;
    while (i >= 0 && !isPathSeparator(s[i])) --i;
    while (i >= 0 && isPathSeparator(s[i])) --i;
  }
  VxString parent;
  if (i >= 0) parent.assignBytes(s, i + 1);
  parent.appendChar(separator);
  return parent;
}

VxString toForwardSlashes(const VxString& text) {
  VxString copy(text);
  for (int i = 0; i < copy.length(); ++i) {
    if (copy.charAt(i) == '\\') copy.setCharAt(i, '/');
  }
  return copy;
}
