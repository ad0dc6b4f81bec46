/*
 * Rewrites path texts by matching and stripping whole leading components. To translate, each map
 * entry is scored against the path, the best one supplies a new root, and what follows the matched
 * run is put behind that root. The maps are tried in a fixed order, and the first one with a
 * winner settles the result.
 */
#include "vx_path.h"

#include "vx_ascii.h"
#include "vx_string_list.h"

namespace {

// The slot of the first entry with the highest leadingRun above 0 against `path`, measured on
// the entry's key or on its value; -1 when no entry scores.
int winningSlot(const VxStringHash& map, bool byValue, const VxString& path) {
  int best = -1;
  int bestScore = 0;
  for (int s = 0; s < map.allocatedSlots(); ++s) {
    const VxString* key = map.keyAt(s);
    if (key == nullptr) continue;
    const VxString* measured = byValue ? map.valueAt(s) : key;
    if (measured == nullptr) continue;
    const int score = VxPath::leadingRun(*measured, path);
    // Strictly greater, so on a tie, such as /proj and \proj both scoring 1 against /proj/a, the
    // lower slot stays.
    if (score > bestScore) {
      best = s;
      bestScore = score;
    }
  }
  return best;
}

const VxString& orEmpty(const VxString* text) {
  static const VxString empty;
  return text != nullptr ? *text : empty;
}

}  // namespace

void VxPath::setText(const VxString& text) {
  text_ = text;
  kind_ = pathKind(text_);
}

bool VxPath::isAbsolute() const {
  const int n = text_.length();
  switch (kind_) {
    case VX_PATH_UNC:
    case VX_PATH_NFS: return true;
    case VX_PATH_UNIX: return n > 0 && isPathSeparator(text_.charAt(0));
    case VX_PATH_DOS:
      // The length test comes first so that the three reads stay inside the text.
      return n > 2 && vxIsLetter(text_.charAt(0)) && text_.charAt(1) == ':' && isPathSeparator(text_.charAt(2));
    default: return false;
  }
}

void VxPath::makeAbsolute(const VxString& base, char separator) {
  if (isAbsolute()) return;
  // Built aside because text_ is still needed as the tail; setText then derives the new kind.
  VxString joined(base);
  if (base.length() == 0 || !isPathSeparator(base.charAt(base.length() - 1))) joined.appendChar(separator);
  joined.append(text_);
  setText(joined);
}

int VxPath::leadingRun(const VxString& prefix, const VxString& path) {
  VxStringList first;
  VxStringList second;
  splitPath(prefix, first);
  splitPath(path, second);
  const int n = first.count();
  // A longer prefix cannot match, and returning here keeps second.get(i) within its list.
  if (n == 0 || n > second.count()) return 0;
  for (int i = 0; i < n; ++i)
    if (!first.get(i)->equals(*second.get(i))) return 0;
  return n;
}

VxString VxPath::joinFrom(const VxString& other, int kind) const {
  const int n = leadingRun(other, text_);
  if (n == 0) return text_;
  VxStringList components;
  splitPath(text_, components);
  const char separator = (kind == VX_PATH_UNC || kind == VX_PATH_DOS) ? '\\' : '/';
  VxString rest;
  for (int i = n; i < components.count(); ++i) {
    rest.appendChar(separator);
    rest.append(*components.get(i));
  }
  return rest;
}

VxString VxPath::translate(const VxPathmap& source, const VxPathmap& destination) const {
  if (kind_ == VX_PATH_UNKNOWN || (kind_ == VX_PATH_DOS && !isAbsolute())) return toForwardSlashes(text_);

  const VxStringHash& sourceDirect = source.directMap();
  int s = winningSlot(sourceDirect, false, text_);
  if (s >= 0) {
    const VxString* root = destination.directMap().find(*sourceDirect.keyAt(s));
    // A winning source key ends the search even when the destination lacks it; the later maps are
    // not tried.
    if (root == nullptr) return text_;
    VxString result(*root);
    result.append(joinFrom(orEmpty(sourceDirect.valueAt(s)), pathKind(*root)));
    return result;
  }

  const VxStringHash& destinationDirect = destination.directMap();
  s = winningSlot(destinationDirect, false, text_);
  if (s >= 0) {
    const VxString& root = orEmpty(destinationDirect.valueAt(s));
    VxString result(root);
    result.append(joinFrom(root, pathKind(root)));
    return result;
  }

  const VxStringHash& sourceLogical = source.logicalMap();
  s = winningSlot(sourceLogical, true, text_);
  if (s >= 0) {
    const VxString* root = destination.logicalMap().find(*sourceLogical.keyAt(s));
    if (root == nullptr) return text_;
    VxString result(*root);
    // The value is not null here, since winningSlot skips such entries when it measures values.
    // With PROJ as C:\proj in the source and /mnt/proj in the destination, C:\proj\a scores 2,
    // leaves /a and gives /mnt/proj/a.
    result.append(joinFrom(*sourceLogical.valueAt(s), pathKind(*root)));
    return result;
  }
  return text_;
}
