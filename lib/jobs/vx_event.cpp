/*
 * Converts events to and from dash-separated name texts. One table ties category codes to words
 * and mask bits, and the category conversions, the parser and the name check go through it.
 * Writing starts with the event word and appends the parts the category calls for. Reading steps a
 * cursor over the text, looks up the second word and lets that category decide which fields the
 * remaining words fill, so both directions have to agree on the order of parts.
 */
#include "vx_event.h"

#include "vx_record_forms.h"
#include "vx_remainder.h"

namespace {

// One row per category that has a word. Category codes share bits, 136 being 128 + 8, so they
// cannot serve as masks themselves; each mask is one bit of its own.
struct CategoryWord {
  int category;
  const char* word;
  int mask;
};

// In the order the word reader compares them.
const CategoryWord kCategoryWords[] = {
    {VX_EVENT_SUBJOB, "subjob", 0x2},
    {VX_EVENT_WORK, "work", 0x4},
    {VX_EVENT_JOB, "job", 0x1},
    {VX_EVENT_CLIENT, "client", 0x40},
    {VX_EVENT_TIME, "time", 0x80},
    {VX_EVENT_VARIABLE, "variable", 0x20},
    {VX_EVENT_REPEAT, "repeat", 0x100},
    {VX_EVENT_GLOBAL, "global", 0x400},
    {VX_EVENT_GLOBALTIME, "globaltime", 0x800},
    {VX_EVENT_GLOBALREPEAT, "globalrepeat", 0x1000},
};

const CategoryWord* entryOf(int category) {
  for (const CategoryWord& entry : kCategoryWords)
    if (entry.category == category) return &entry;
  return nullptr;
}

int categoryOf(const VxString& word) {
  for (const CategoryWord& entry : kCategoryWords)
    if (word.equals(entry.word)) return entry.category;
  return VX_EVENT_UNKNOWN;
}

// Walks a name text word by word. Every word ends at a "-", which is consumed, or at the end of
// the text; after a final "-" there is one more, empty, word.
class NameWords {
 public:
  explicit NameWords(const VxString& text) : text_(text) {}

  // The next word into `word` (replacing it); false when the text has no more words.
  bool next(VxString& word) {
    if (!more_) return false;
    const char* p = text_.value();
    const int n = text_.length();
    const int start = pos_;
    while (pos_ < n && p[pos_] != '-') ++pos_;
    word.assignBytes(p + start, pos_ - start);
    if (pos_ < n) {
      ++pos_;  // the "-"
    } else {
      more_ = false;
    }
    return true;
  }

  // Everything not yet read, into `rest`; false when the text has no more words.
  bool rest(VxString& rest) {
    if (!more_) return false;
    rest.assignBytes(text_.value() + pos_, text_.length() - pos_);
    more_ = false;
    return true;
  }

 private:
  // Held by reference, so the text must outlive the reader and stay unchanged until the last word
  // is taken.
  const VxString& text_;
  int pos_ = 0;
  // The position alone cannot tell the end: after "done-" pos_ equals the length, yet an empty
  // word is still due. An empty text likewise gives one empty word.
  bool more_ = true;
};

// Reads the next word as a number into `value`; leaves it when the text has no more words.
void nextNumber(NameWords& words, int& value) {
  // An empty word still counts as present and goes through toInt; only a missing word keeps the
  // old value.
  VxString word;
  if (words.next(word)) value = word.toInt();
}

// The dash is written even before an empty part, which keeps later parts in their places: an empty
// label gives "done-subjob--3".
void appendPart(VxString& text, const VxString& part) {
  text.appendChar('-');
  text.append(part);
}

void appendPart(VxString& text, int part) {
  text.appendChar('-');
  text.appendInt(part);
}

}  // namespace

// The label stays empty, so for job 7 shortName gives "done-job-7" while fullName gives
// "done-job-".
VxEvent::VxEvent(int jobId, const VxString& word) : category_(VX_EVENT_JOB), jobId_(jobId), name_(word) {}

VxEvent::VxEvent(int jobId, int subId, const VxString& word)
    : category_(VX_EVENT_SUBJOB), jobId_(jobId), subId_(subId), name_(word) {}

VxEvent::VxEvent(int jobId, const VxString& workName, const VxString& word)
    : category_(VX_EVENT_WORK), jobId_(jobId), textId_(workName), name_(word) {}

VxEvent::VxEvent(const VxString& eventName) { fromName(eventName); }

VxString VxEvent::subIdText() const {
  if (subId_ == VX_EVENT_ALL_SUBJOBS) return VxString("*");
  return VxString(subId_);
}

void VxEvent::setSubIdFromText(const VxString& text) {
  subId_ = (text.length() == 0 || text.equals("*")) ? VX_EVENT_ALL_SUBJOBS : text.toInt();
}

VxString VxEvent::categoryText() const {
  const CategoryWord* entry = entryOf(category_);
  return VxString(entry ? entry->word : "unknown");
}

void VxEvent::setCategoryFromText(const VxString& word) { category_ = categoryOf(word); }

int VxEvent::categoryMask() const {
  const CategoryWord* entry = entryOf(category_);
  return entry ? entry->mask : 0;
}

// Apart from host, which has no row, the words written here must match the table's, since fromName
// looks them up there.
VxString VxEvent::fullName() const {
  VxString text(name_);
  text.appendChar('-');
  switch (category_) {
    case VX_EVENT_JOB:
      text.appendText("job");
      appendPart(text, label_);
      break;
    case VX_EVENT_SUBJOB:
      text.appendText("subjob");
      appendPart(text, label_);
      appendPart(text, subIdText());
      break;
    case VX_EVENT_WORK:
      text.appendText("work");
      appendPart(text, label_);
      appendPart(text, textId_);
      break;
    case VX_EVENT_VARIABLE:
      text.appendText("variable");
      appendPart(text, label_);
      appendPart(text, textId_);
      break;
    case VX_EVENT_CLIENT:
      text.appendText("client");
      appendPart(text, label_);
      break;
    case VX_EVENT_TIME:
      text.appendText("time");
      appendPart(text, label_);
      appendPart(text, start_);
      break;
    case VX_EVENT_REPEAT:
      text.appendText("repeat");
      appendPart(text, label_);
      appendPart(text, start_);
      appendPart(text, interval_);
      break;
    case VX_EVENT_HOST:
      text.appendText("host");
      appendPart(text, label_);
      appendPart(text, textId_);
      break;
    case VX_EVENT_GLOBAL: text.appendText("global"); break;
    case VX_EVENT_GLOBALTIME:
      text.appendText("globaltime");
      appendPart(text, start_);
      break;
    case VX_EVENT_GLOBALREPEAT:
      text.appendText("globalrepeat");
      appendPart(text, start_);
      appendPart(text, interval_);
      break;
    default: break;
  }
  return text;
}

VxString VxEvent::shortName() const {
  VxString text(name_);
  text.appendChar('-');
  switch (category_) {
    case VX_EVENT_JOB:
      text.appendText("job");
      appendPart(text, jobId_);
      break;
    case VX_EVENT_SUBJOB:
      text.appendText("subjob");
      appendPart(text, jobId_);
      appendPart(text, subIdText());
      break;
    case VX_EVENT_WORK:
      text.appendText("work");
      appendPart(text, jobId_);
      appendPart(text, textId_);
      break;
    case VX_EVENT_CLIENT:
      text.appendText("client");
      appendPart(text, jobId_);
      break;
    default: break;
  }
  return text;
}

// "done-work-a-b-c" sets name done, category work, label a and work name b-c. The event word is
// stored before the category is known, so a text without a dash changes only the name.
void VxEvent::fromName(const VxString& eventName) {
  NameWords words(eventName);
  VxString word;
  if (!words.next(name_)) return;
  if (!words.next(word)) return;
  setCategoryFromText(word);

  switch (category_) {
    case VX_EVENT_JOB:
    case VX_EVENT_CLIENT: words.next(label_); break;
    case VX_EVENT_SUBJOB:
      // Unlike the parts of other categories, the sub id is written even when its word is missing:
      // "done-subjob-a" replaces an earlier sub id with -2.
      words.next(label_);
      if (!words.next(word)) word.clear();  // no sub: every subjob
      setSubIdFromText(word);
      break;
    case VX_EVENT_WORK:
      if (words.next(label_)) words.rest(textId_);
      break;
    case VX_EVENT_VARIABLE:
      if (words.next(label_)) words.next(textId_);
      break;
    case VX_EVENT_TIME:
      if (words.next(label_)) nextNumber(words, start_);
      break;
    case VX_EVENT_REPEAT:
      if (words.next(label_)) {
        // Start must be read before interval, the order in which fullName writes them:
        // "tick-repeat-a-100-60" gives 100 and 60, and without the last word the interval stays as
        // it was.
        nextNumber(words, start_);
        nextNumber(words, interval_);
      }
      break;
    case VX_EVENT_GLOBALTIME: nextNumber(words, start_); break;
    case VX_EVENT_GLOBALREPEAT:
      nextNumber(words, start_);
      nextNumber(words, interval_);
      break;
    default: break;  // global and unknown: nothing more
  }
}

int VxEvent::pidModulo(int n) const { return pid_ < 0 ? -1 : vxRemainder(pid_, n); }

bool vxIsValidEventName(const VxString& text) {
  NameWords words(text);
  VxString word;
  // The second read overwrites the event word, leaving the category word to test. A text without a
  // dash fails on that second read, while an empty event word is accepted, as in "-job".
  if (!words.next(word) || !words.next(word)) return false;
  return categoryOf(word) != VX_EVENT_UNKNOWN;
}

// The pack operations of the records of vx_event.h (see vx_record_forms.h).
template class VxRecord<VxEvent>;
template class VxList<VxEvent>;
