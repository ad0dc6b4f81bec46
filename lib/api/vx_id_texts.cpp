#include "vx_id_texts.h"

#include <new>

#include "vx_guard.h"
#include "vx_range.h"

namespace {

constexpr char kJobSeparator = '.';
constexpr char kWorkSeparator = ':';
constexpr char kCallbackSeparator = '^';

bool isSeparator(char c) { return c == kJobSeparator || c == kWorkSeparator || c == kCallbackSeparator; }

// Splits the text at its first separator of any kind into `first` and `second`. False when that
// separator is not `own` (a text of another kind).
bool split(const VxString& text, char own, VxString& first, VxString& second) {
  int at = 0;
  while (at < text.length() && !isSeparator(text.charAt(at))) ++at;
  if (at < text.length() && text.charAt(at) != own) return false;
  first = VxString(text.value(), at);
  if (at < text.length()) second = VxString(text.value() + at + 1, text.length() - at - 1);
  return true;
}

// The numbers of a range text that a parse may use: the first VX_MAX_PARSED_IDS, as no parse
// appends more ids and each number of a part makes an id of its own. Only those are held.
VxRange firstNumbers(const VxString& text) {
  VxRange numbers;
  numbers.appendFirstParsed(text, VX_MAX_PARSED_IDS);
  return numbers;
}

// Appends make(a, b) for each a of `outer` and b of `inner` (make(a) when `inner` is empty), at most
// VX_MAX_PARSED_IDS of them.
template <class T, class List>
void appendPairs(const VxRange& outer, const VxRange& inner, List& ids) {
  int appended = 0;
  for (int i = 0; i < outer.count(); ++i) {
    for (int j = 0; j < (inner.count() > 0 ? inner.count() : 1); ++j) {
      if (appended == VX_MAX_PARSED_IDS) return;
      T* id = inner.count() > 0 ? new (std::nothrow) T(outer.get(i), inner.get(j)) : new (std::nothrow) T(outer.get(i));
      if (id == nullptr) return;
      if (!ids.appendOrDelete(id)) return;
      ++appended;
    }
  }
}

}  // namespace

static int parseJobIds(const VxString& text, VxJobIdList& ids) {
  VxString jobs;
  VxString subs;
  if (!split(text, kJobSeparator, jobs, subs)) return 0;
  appendPairs<VxJobId>(firstNumbers(jobs), firstNumbers(subs), ids);
  return 0;
}

static int parseWorkIds(const VxString& text, VxWorkIdList& ids) {
  VxString jobs;
  VxString name;
  if (!split(text, kWorkSeparator, jobs, name)) return 0;
  const VxRange numbers = firstNumbers(jobs);
  int n = numbers.count();  // at most VX_MAX_PARSED_IDS already
  if (name.length() > 0 && n > VX_MAX_PARSED_NAME_BYTES / name.length()) n = VX_MAX_PARSED_NAME_BYTES / name.length();
  for (int i = 0; i < n; ++i) {
    VxWorkId* id = name.length() > 0 ? new (std::nothrow) VxWorkId(numbers.get(i), name)
                                     : new (std::nothrow) VxWorkId(numbers.get(i));
    if (id == nullptr) return 0;
    if (!ids.appendOrDelete(id)) return 0;
  }
  return 0;
}

static int parseCallbackIds(const VxString& text, VxCallbackIdList& ids) {
  VxString callbacks;
  VxString calls;
  if (!split(text, kCallbackSeparator, callbacks, calls)) return 0;
  appendPairs<VxCallbackId>(firstNumbers(callbacks), firstNumbers(calls), ids);
  return 0;
}

// The public calls: no exception leaves them (vx_guard.h).
int vxParseJobIds(const VxString& text, VxJobIdList& ids) {
  return vxGuarded(0, [&] { return parseJobIds(text, ids); });
}
int vxParseWorkIds(const VxString& text, VxWorkIdList& ids) {
  return vxGuarded(0, [&] { return parseWorkIds(text, ids); });
}
int vxParseCallbackIds(const VxString& text, VxCallbackIdList& ids) {
  return vxGuarded(0, [&] { return parseCallbackIds(text, ids); });
}
