#include "vx_reservation.h"

#include "vx_comma_items.h"
#include "vx_record_forms.h"
#include "vx_string_list.h"
#include "vx_tokenizer.h"

namespace {

struct ClassWord {
  const char* word;
  int cls;
};

// In the order the reader compares them.
const ClassWord kClassWords[] = {
    {"unlimited", VX_RESOURCE_UNLIMITED}, {"host", VX_RESOURCE_HOST},     {"global", VX_RESOURCE_GLOBAL},
    {"license", VX_RESOURCE_LICENSE},     {"scoped", VX_RESOURCE_SCOPED}, {"scopedlicense", VX_RESOURCE_SCOPEDLICENSE},
};

// The item texts joined with ","; an empty slot (a hash key inserted without a value) is skipped.
// No item text is empty: each holds at least its key's ".".
VxString joinTexts(const VxBaseList<VxReservation>& items) {
  return vxJoinedItems(items, [](const VxReservation& item) { return item.text(); });
}

}  // namespace

const char* VxReservation::classWord(int cls) {
  for (const ClassWord& c : kClassWords)
    if (c.cls == cls) return c.word;
  return "unknown";
}

int VxReservation::classFromWord(const VxString& word) {
  for (const ClassWord& c : kClassWords)
    if (word.equals(VxString(c.word))) return c.cls;
  return VX_RESOURCE_UNKNOWN;
}

VxString VxReservation::text() const {
  VxString out = key();
  // Unlimited items carry no counts; an unknown class writes nothing after its name either, so
  // that its text reads back to the same key.
  if (cls_ < VX_RESOURCE_HOST || cls_ > VX_RESOURCE_SCOPEDLICENSE) return out;
  out.appendChar('=');
  out.appendInt(count_);
  if (maximum_ == -1) {
    out.appendChar('+');
  } else if (maximum_ == -2) {
    out.appendChar('*');
  } else if (maximum_ > 0) {
    out.appendChar('-');
    out.appendInt(maximum_);
  }
  return out;
}

void VxReservation::setText(const VxString& text) {
  VxStringList tokens;
  splitExpressionTokens(text, tokens);
  const int n = tokens.count();
  if (n == 0) return;
  setKey(*tokens.get(0));
  // Token 1 is the "=" and is not looked at.
  if (cls_ == VX_RESOURCE_HOST) {
    if (n < 3) return;
    if (tokens.get(2)->equals(VxString("all"))) {
      count_ = 1;
      maximum_ = -2;
      return;
    }
    count_ = tokens.get(2)->toInt();
    if (n < 4) return;
    if (tokens.get(3)->equals(VxString("+")))
      maximum_ = -1;
    else if (tokens.get(3)->equals(VxString("*")))
      maximum_ = -2;
    if (n < 5) return;
    const int upTo = tokens.get(4)->toInt();
    if (upTo > 0) maximum_ = upTo;
  } else if (isGlobalOrScoped()) {
    if (n >= 3) count_ = tokens.get(2)->toInt();
  }
}

VxString VxReservationList::text() const { return joinTexts(*this); }

void VxReservationList::setText(const VxString& text) { vxSetItemsFromCommaList(*this, text); }

VxString VxReservationHash::text() const {
  VxBaseList<VxReservation> entries;
  values(entries);
  VxString out = joinTexts(entries);
  entries.release();  // the hash's own reservations, borrowed
  return out;
}

void VxReservationHash::setText(const VxString& text) {
  clear();
  VxStringList pieces;
  splitQuotedList(text, pieces);
  for (int i = 0; i < pieces.count(); ++i) {
    auto* item = new VxReservation(*pieces.get(i));
    insertOwned(item, new VxString(item->key()));
  }
}

// The pack operations of the records of vx_reservation.h (see vx_record_forms.h).
template class VxRecord<VxReservation>;
template class VxList<VxReservation>;
template class VxHash<VxReservation>;
