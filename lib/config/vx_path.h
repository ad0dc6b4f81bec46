// VxPath: a path text with its kind (class id 77, not serialised), made absolute against a
// directory and translated from one machine's naming (a VxPathmap) into another's.
//
// The text and its kind (a VX_PATH_* code of vx_path_text.h) always change together. Everything
// works on the text alone, with '/' and '\' both read as separators, so a path written on a
// Windows machine (C:\proj\a.lws, \\fs\proj\a.lws) is translated on Linux as it is there.
//
// Translation rewrites a path only under a map entry whose path is a whole leading run of the
// path's components, compared byte for byte: /proj is a leading run of /proj/a but not of
// /projects/a, and C:\proj is not one of C:\other\proj.
#pragma once

#include "vx_base.h"
#include "vx_path_text.h"
#include "vx_pathmap.h"
#include "vx_string.h"

class VxPath : public VxBase {
 public:
  static constexpr int kClassId = 77;

  // Empty text, kind unknown.
  VxPath() = default;
  // The text and pathKind of it.
  explicit VxPath(const VxString& text) : text_(text), kind_(pathKind(text)) {}

  int classId() const override { return kClassId; }

  const VxString& text() const { return text_; }
  int kind() const { return kind_; }
  // "unknown", "unc", "dos", "unix" or "nfs".
  const char* kindName() const { return pathKindName(kind_); }
  // Replaces the text; the kind follows it.
  void setText(const VxString& text);

  // unc and nfs: always; unknown: never; unix: when the text begins with '/' or '\'; dos: when
  // the text is longer than two characters and begins with a letter, ':' and '\' or '/'
  // (\x, x\y and 1:\x are relative).
  bool isAbsolute() const;

  // Nothing when the path is absolute. Otherwise the text becomes `base`, then `separator`
  // unless the base ends in '/' or '\' (an empty base does not), then the old text:
  // lib\x.dll against C:\types\render is C:\types\render\lib\x.dll. The default '\' is the form
  // that travels between machines; a base directory of this machine's own file system is joined
  // with localSeparator() (vx_folders.h) instead.
  void makeAbsolute(const VxString& base, char separator = '\\');

  // The components of this path after the leading run that `other` makes up, each preceded by
  // the separator of `kind` ('\' for unc and dos, '/' for the others): C:\proj\a\b from C:\proj
  // gives \a\b, or /a/b for a unix kind. Empty when `other` is the whole path; this path's whole
  // text when `other` is not a leading run of it (or has no components).
  VxString joinFrom(const VxString& other, int kind) const;

  // The text in the naming of `destination`, for a path written in the naming of `source`:
  //  1. unknown kinds and relative dos paths are not looked up: the text with every '\' turned
  //     into '/';
  //  2. the source's direct keys, in slot order: the first key with the most components that is
  //     a leading run of the path wins. The destination's direct value for that key is the new
  //     root (no such key: the text unchanged), followed by joinFrom(the source's value for the
  //     key, kind of the root);
  //  3. only when no source key matched, the same with the destination's direct keys; root and
  //     stripped part are both the destination's value for the winning key;
  //  4. only when neither matched, the source's logical values: the winner's name gives the new
  //     root in the destination's logical map (none: the text unchanged), followed by
  //     joinFrom(the source's value, kind of the root);
  //  5. nothing matched: the text unchanged.
  // Root and rest are put together as they are: the rest brings its own leading separator.
  VxString translate(const VxPathmap& source, const VxPathmap& destination) const;

  // The number of components of `prefix` when they are, one for one, the first components of
  // `path`; 0 otherwise, and for a prefix without components. /proj against /proj/a gives 1,
  // against /projects/a or /x/proj 0.
  static int leadingRun(const VxString& prefix, const VxString& path);

 private:
  VxString text_;
  int kind_ = VX_PATH_UNKNOWN;
};
