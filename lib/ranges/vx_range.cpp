/*
 * Parses range text into a growable int array and turns the array back into compact text or into
 * pieces of limited size. The readers share one position that they advance: readWide takes the
 * numbers, appendParsedWithin joins them into items, and appendItem counts an item, reserves its
 * room and then stores it. toString and the splitting first call sortUnique, because runEnd relies
 * on ascending numbers without duplicates, so both change the list itself. The digit count of a
 * number read at position 0 stays in padWidth_ until toString pads the starts of runs with it.
 */
#include "vx_range.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "vx_ascii.h"

namespace {

// Digits beyond this no longer change what a number means (a step this wide already takes
// a range no further than its first number), so reading stops accumulating there.
constexpr int64_t kWideLimit = int64_t{1} << 40;

int clampToInt(int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Writes the decimal text of v at out (at most 20 bytes); returns its length. Segment texts are
// made by the hundred thousand, so this stays clear of the printf machinery.
int formatWide(char* out, int64_t v) {
  char digits[20];
  // Negated as unsigned, because the lowest int64_t has no positive counterpart.
  uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  int n = 0;
  do {
    // The digits come out last one first; the loop further down copies them in reverse.
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int length = 0;
  if (v < 0) out[length++] = '-';
  while (n > 0) out[length++] = digits[--n];
  return length;
}

void appendWide(VxString& out, int64_t value) {
  char text[24];
  out.appendBytes(text, formatWide(text, value));
}

// One segment from p to q on a run of step s, in plain decimal.
void appendPiece(VxBaseList<VxString>& segments, int64_t p, int64_t q, int64_t s) {
  // Large enough for three numbers of 20 bytes and the two marks between them.
  char text[72];
  int n = formatWide(text, p);
  if (p != q) {
    text[n++] = '-';
    n += formatWide(text + n, q);
    if (s > 1) {
      text[n++] = 'x';
      n += formatWide(text + n, s);
    }
  }
  auto* segment = new VxString(text, n);
  segments.appendOrDelete(segment);
}

}  // namespace

// The member initialisers have already made this an empty list, so the assignment has valid
// storage fields to work on.
VxRange::VxRange(const VxRange& other) : VxBase(other) { *this = other; }

VxRange& VxRange::operator=(const VxRange& other) {
  if (&other == this) return *this;
  // Emptied before reserve, so that no old numbers are moved to the new storage. If memory is
  // short the list stays empty, and containsAll recognises a failed copy by that count.
  count_ = 0;
  padWidth_ = other.padWidth_;
  if (other.count_ > 0 && reserve(other.count_)) {
    std::memcpy(items_, other.items_, sizeof(int) * static_cast<size_t>(other.count_));
    count_ = other.count_;
  }
  return *this;
}

VxRange::~VxRange() { delete[] items_; }

void VxRange::clear() {
  delete[] items_;
  items_ = nullptr;
  count_ = 0;
  capacity_ = 0;
}

// Makes room for `wanted` numbers in total, not in addition. Capacity grows to twice its size or
// to `wanted`, whichever is more: from 16, a request for 17 gives 32 and one for 100 gives 100.
// The old array is released only after the copy, so a false result leaves the list as it was.
bool VxRange::reserve(int64_t wanted) {
  if (wanted <= capacity_) return true;
  if (wanted > kMaxCount) return false;
  int64_t size = std::max<int64_t>(2 * static_cast<int64_t>(capacity_), 16);
  size = std::min<int64_t>(std::max(size, wanted), kMaxCount);
  int* larger = new (std::nothrow) int[size];
  if (larger == nullptr) return false;
  if (count_ > 0) std::memcpy(larger, items_, sizeof(int) * static_cast<size_t>(count_));
  delete[] items_;
  items_ = larger;
  capacity_ = static_cast<int>(size);
  return true;
}

VxRange& VxRange::append(int value) {
  if (reserve(static_cast<int64_t>(count_) + 1)) items_[count_++] = value;
  return *this;
}

void VxRange::fromString(const VxString& text) {
  clear();
  appendParsed(text);
}

void VxRange::skipBlanks(const VxString& text, unsigned& pos) {
  const unsigned n = static_cast<unsigned>(text.length());
  const char* p = text.value();
  while (pos < n && vxIsBlankOrLineFeed(p[pos])) ++pos;
}

bool VxRange::readWide(const VxString& text, unsigned& pos, int64_t& value) {
  // Noted before the blanks are skipped, so that "  007" read from position 0 still gives a pad
  // width of 3.
  const bool atStart = pos == 0;
  skipBlanks(text, pos);
  const unsigned n = static_cast<unsigned>(text.length());
  if (pos >= n) return false;
  const char* p = text.value();
  unsigned i = pos;
  const bool negative = p[i] == '-';
  if (negative) ++i;
  const unsigned digitsStart = i;
  int64_t v = 0;
  for (; i < n && vxIsDigit(p[i]); ++i) {
    // Digits beyond the limit are still passed over, so pos ends behind the whole number, while v
    // stays below 11 * 2^40 and cannot overflow.
    if (v < kWideLimit) v = v * 10 + (p[i] - '0');
  }
  const unsigned digits = i - digitsStart;
  if (atStart) padWidth_ = static_cast<int>(digits);  // a VxString's length fits an int
  if (digits == 0) return false;
  pos = i;
  value = negative ? -v : v;
  return true;
}

bool VxRange::readNumber(const VxString& text, unsigned& pos, int& value) {
  int64_t wide = 0;
  if (!readWide(text, pos, wide)) return false;
  value = clampToInt(wide);
  return true;
}

int VxRange::readDash(const VxString& text, unsigned& pos) {
  skipBlanks(text, pos);
  if (pos >= static_cast<unsigned>(text.length()) || text.value()[pos] != '-') return 0;
  ++pos;
  return 1;
}

int VxRange::readComma(const VxString& text, unsigned& pos) {
  skipBlanks(text, pos);
  if (pos >= static_cast<unsigned>(text.length()) || text.value()[pos] != ',') return 0;
  ++pos;
  return 1;
}

int VxRange::readStepMark(const VxString& text, unsigned& pos) {
  skipBlanks(text, pos);
  if (pos >= static_cast<unsigned>(text.length())) return 0;
  const char c = text.value()[pos];
  if (c != 'x' && c != 'X') return 0;
  ++pos;
  return c == 'x' ? 1 : 2;
}

bool VxRange::appendItem(int a, int b, int64_t step, bool allButEvery, int64_t most) {
  // Taken in 64 bits, as INT_MIN and INT_MAX lie 2^32 - 1 apart.
  const int64_t distance = b >= a ? static_cast<int64_t>(b) - a : static_cast<int64_t>(a) - b;
  const int64_t direction = b >= a ? 1 : -1;
  // Counted before anything is stored, so an item over the cap costs no memory.
  const int64_t n = allButEvery ? distance - distance / step : distance / step + 1;
  // An item without numbers is not a refusal, so the reading goes on: "5-9X1,20" appends 20.
  if (n == 0) return true;
  // Tested on the whole item before `most` cuts it, so that appendFirstParsed refuses an item by
  // the same measure as appendParsed.
  if (n > kMaxCount - count_) return false;
  const int64_t taken = std::min(n, most);
  if (!reserve(count_ + taken)) return false;
  if (!allButEvery) {
    const int64_t stride = direction * step;
    // Kept in 64 bits because the loop adds the stride once more after the last number, which
    // would overflow an int at INT_MAX.
    int64_t v = a;
    for (int64_t k = 0; k < taken; ++k, v += stride) items_[count_++] = static_cast<int>(v);
  } else {
    // Every distance 1..distance except the multiples of step; at least every other one is
    // kept (step >= 2 here), so this walk is at most twice the numbers it appends.
    const int64_t end = count_ + taken;
    int64_t phase = 0;
    for (int64_t d = 1; count_ < end; ++d) {
      if (++phase == step) {
        phase = 0;
        continue;
      }
      items_[count_++] = static_cast<int>(a + direction * d);
    }
  }
  return true;
}

void VxRange::appendParsed(const VxString& text) { appendParsedWithin(text, kMaxCount); }

void VxRange::appendFirstParsed(const VxString& text, int most) { appendParsedWithin(text, most); }

// An item is stored only once all its pieces have been read: "1-5,8-" leaves 1 to 5 in the list,
// and the 8 is dropped with its missing end. `left` is what remains of `most` and is handed to
// appendItem, which cuts the last item to it.
void VxRange::appendParsedWithin(const VxString& text, int64_t most) {
  unsigned pos = 0;
  for (int64_t left = most; left > 0;) {
    int64_t first = 0;
    if (!readWide(text, pos, first)) return;
    const int a = clampToInt(first);
    if (!readDash(text, pos)) {
      if (count_ >= kMaxCount || !reserve(static_cast<int64_t>(count_) + 1)) return;
      items_[count_++] = a;
      --left;
    } else {
      int64_t last = 0;
      if (!readWide(text, pos, last)) return;
      const int mark = readStepMark(text, pos);
      int64_t step = 1;
      if (mark != 0) {
        if (!readWide(text, pos, step)) return;
        if (step < 0) step = -step;
        // appendItem divides by the step, so 0 must not get there.
        if (step == 0) step = 1;
      }
      const int before = count_;
      if (!appendItem(a, clampToInt(last), step, mark == 2, left)) return;
      // An item may add fewer numbers than it was allowed, so the growth of count_ tells what it
      // used up.
      left -= count_ - before;
    }
    if (!readComma(text, pos)) return;
  }
}

// Walks the text as appendParsedWithin does and uses appendItem's formulas for the length of an
// item, so a change to the grammar belongs in all three.
int64_t VxRange::countParsed(const VxString& text) {
  VxRange probe;  // reads the numbers; nothing is stored in it
  unsigned pos = 0;
  int64_t count = 0;
  for (;;) {
    int64_t first = 0;
    if (!probe.readWide(text, pos, first)) break;
    const int a = clampToInt(first);
    if (!readDash(text, pos)) {
      ++count;
    } else {
      int64_t last = 0;
      if (!probe.readWide(text, pos, last)) break;
      const int mark = readStepMark(text, pos);
      int64_t step = 1;
      if (mark != 0) {
        if (!probe.readWide(text, pos, step)) break;
        if (step < 0) step = -step;
        if (step == 0) step = 1;
      }
      const int b = clampToInt(last);
      const int64_t distance = b >= a ? static_cast<int64_t>(b) - a : static_cast<int64_t>(a) - b;
      const int64_t n = mark == 2 ? distance - distance / step : distance / step + 1;
      if (n > kMaxCount - count) return kMaxCount;  // appendParsed stops before such an item
      count += n;
    }
    if (count >= kMaxCount) return kMaxCount;
    if (!readComma(text, pos)) break;
  }
  return count;
}

bool VxRange::contains(int value) const {
  for (int i = 0; i < count_; ++i) {
    if (items_[i] == value) return true;
  }
  return false;
}

// Sorts copies, so the order of this list is kept.
bool VxRange::containsAll(const VxString& text) const {
  VxRange wanted(text);
  if (wanted.count_ == 0) return true;
  // Both sorted, one merge walk: no quadratic search for long lists.
  VxRange have(*this);
  if (have.count_ != count_) {  // no memory for the copy: search in place
    for (int i = 0; i < wanted.count_; ++i) {
      if (!contains(wanted.items_[i])) return false;
    }
    return true;
  }
  wanted.sortUnique();
  have.sortUnique();
  int j = 0;
  for (int i = 0; i < wanted.count_; ++i) {
    while (j < have.count_ && have.items_[j] < wanted.items_[i]) ++j;
    // j never moves back, since both lists ascend: with 1, 3, 5 here and 2 wanted, j stops at 3,
    // which proves that 2 is absent.
    if (j == have.count_ || have.items_[j] != wanted.items_[i]) return false;
  }
  return true;
}

void VxRange::sort() {
  // Frame ranges mostly arrive in order already: one pass finds that out.
  if (count_ > 1 && !std::is_sorted(items_, items_ + count_)) std::sort(items_, items_ + count_);
}

VxRange& VxRange::sortUnique() {
  sort();
  // std::unique drops only equal neighbours, hence the sort before it.
  if (count_ > 1) count_ = static_cast<int>(std::unique(items_, items_ + count_) - items_);
  return *this;
}

void VxRange::reverse() {
  if (count_ > 1) std::reverse(items_, items_ + count_);
}

VxRange& VxRange::reorderBinary() {
  const int n = count_;
  if (n <= 3) return *this;
  int* result = new (std::nothrow) int[n];
  // Only intervals with an inner position are queued, one per inner position at most.
  int* queue = new (std::nothrow) int[2 * static_cast<size_t>(n)];
  // Without memory for both arrays the list keeps its present order.
  if (result == nullptr || queue == nullptr) {
    delete[] result;
    delete[] queue;
    return *this;
  }
  int r = 0;
  result[r++] = items_[0];
  result[r++] = items_[n - 1];
  int head = 0;
  int tail = 0;
  queue[tail++] = 0;
  queue[tail++] = n - 1;
  while (head < tail) {
    const int lo = queue[head++];
    const int hi = queue[head++];
    // For ten numbers the interval 0-9 gives position 4, then 0-4 gives 2 and 4-9 gives 6. Each
    // inner position is the middle of exactly one interval, so result ends up with all n numbers.
    const int mid = lo + (hi - lo) / 2;
    result[r++] = items_[mid];
    if (mid - lo > 1) {
      queue[tail++] = lo;
      queue[tail++] = mid;
    }
    if (hi - mid > 1) {
      queue[tail++] = mid;
      queue[tail++] = hi;
    }
  }
  delete[] queue;
  delete[] items_;
  items_ = result;
  // The new array holds exactly n, so the next append has to grow it.
  capacity_ = n;
  return *this;
}

// The first two numbers set the step and a third must confirm it. In 1, 2, 4, 5, 6 no run starts
// at 1 or at 2, and the one from 4 ends at 6.
int VxRange::runEnd(int i) const {
  if (i + 2 >= count_) return i;
  // Differences in 64 bits: two ints may lie up to 2^32 - 1 apart.
  const int64_t step = static_cast<int64_t>(items_[i + 1]) - items_[i];
  if (static_cast<int64_t>(items_[i + 2]) - items_[i + 1] != step) return i;
  int j = i + 2;
  while (j + 1 < count_ && static_cast<int64_t>(items_[j + 1]) - items_[j] == step) ++j;
  return j;
}

void VxRange::appendPadded(VxString& out, int value, int width) {
  char digits[24];
  // Widened before it is negated, as -INT_MIN does not fit an int.
  const int n = formatWide(digits, value < 0 ? -static_cast<int64_t>(value) : value);
  const int sign = value < 0 ? 1 : 0;  // the width counts the minus sign, as "%0*d" does
  if (sign) out.appendChar('-');
  width = std::min(width, kMaxPadWidth);
  for (int i = n + sign; i < width; ++i) out.appendChar('0');
  out.appendBytes(digits, n);
}

VxString VxRange::toString() {
  VxString text;
  if (count_ == 0) return text;
  sortUnique();
  if (count_ <= 2) {
    appendWide(text, items_[0]);
    if (count_ == 2) {
      text.appendChar(',');
      appendWide(text, items_[1]);
    }
    return text;
  }
  for (int i = 0; i < count_;) {
    if (i > 0) text.appendChar(',');
    const int end = runEnd(i);
    if (end == i) {
      appendWide(text, items_[i]);
    } else {
      // Only the start of a run is padded: "001-010" is written back as "001-10".
      appendPadded(text, items_[i], padWidth_);
      text.appendChar('-');
      appendWide(text, items_[end]);
      const int64_t step = static_cast<int64_t>(items_[i + 1]) - items_[i];
      if (step > 1) {
        text.appendChar('x');
        appendWide(text, step);
      }
    }
    // The next run starts behind this one, so 1, 2, 3, 5, 7 becomes "1-3,5,7" although 3, 5, 7 are
    // evenly spaced too.
    i = end + 1;
  }
  return text;
}

void VxRange::splitIntoSegments(int size, VxBaseList<VxString>& segments) {
  if (size <= 0 || count_ == 0) return;
  sortUnique();
  if (count_ == 1) {
    appendPiece(segments, items_[0], items_[0], 1);
    return;
  }
  if (count_ == 2) {
    if (size < 2) {
      appendPiece(segments, items_[0], items_[0], 1);
      appendPiece(segments, items_[1], items_[1], 1);
    } else {
      // The gap serves as the step, so that 3 and 10 become "3-10x7", which reads back as just
      // these two.
      appendPiece(segments, items_[0], items_[1], static_cast<int64_t>(items_[1]) - items_[0]);
    }
    return;
  }
  // Wide because (n - 1) * step can come close to 2^62: a run of three ints allows steps up to
  // 2^31 - 1.
  const int64_t n = size;
  for (int i = 0; i < count_;) {
    const int end = runEnd(i);
    if (end == i) {
      appendPiece(segments, items_[i], items_[i], 1);
    } else {
      const int64_t step = static_cast<int64_t>(items_[i + 1]) - items_[i];
      const int64_t last = items_[end];
      int64_t start = items_[i];
      // A full piece of n numbers ends at start + (n-1) step; what is left at the end is the
      // last piece. Cut arithmetically: the cost is one step per segment, not per number.
      while (start + (n - 1) * step < last) {
        // The run 1-10 with size 4 gives 1-4 and 5-8 here and leaves 9-10. As the loop stops when
        // a full piece would end exactly on last, the piece after it is never empty.
        appendPiece(segments, start, start + (n - 1) * step, step);
        start += n * step;
      }
      appendPiece(segments, start, last, step);
    }
    i = end + 1;
  }
}

void VxRange::splitIntoParts(int parts, VxBaseList<VxString>& segments) {
  if (parts <= 0) return;
  // Ten numbers in 3 parts give (10 + 2) / 3 = 4, so one run of ten becomes pieces of 4, 4 and 2.
  // Numbers outside runs stand alone, so there can be more segments than parts.
  const int64_t size = (static_cast<int64_t>(count_) + parts - 1) / parts;
  splitIntoSegments(static_cast<int>(size), segments);
}

// Checks characters, not grammar: "4-" passes, though reading it appends nothing.
bool isRangeText(const VxString& text) {
  const int n = text.length();
  const char* p = text.value();
  if (n == 0 || p[0] == 'x' || p[0] == 'X' || p[0] == ',') return false;
  bool any = false;
  for (int i = 0; i < n; ++i) {
    const char c = p[i];
    if (vxIsBlankOrLineFeed(c)) continue;
    if (!vxIsDigit(c) && c != ',' && c != '-' && c != 'x' && c != 'X') return false;
    any = true;
  }
  return any;
}

void parseRangeTriple(const VxString& text, int* first, int* last, int* step) {
  int a = 1;
  int b = 1;
  int s = 1;
  VxRange reader;
  unsigned pos = 0;
  if (reader.readNumber(text, pos, a)) {
    b = a;
    // The order of the conditions is the order of reading. A failed readNumber leaves its target
    // alone, so "10-" gives 10, 10, 1 and "10-20x" gives 10, 20, 1.
    if (VxRange::readDash(text, pos) && reader.readNumber(text, pos, b) && VxRange::readStepMark(text, pos)) {
      reader.readNumber(text, pos, s);
    }
  }
  if (first) *first = a;
  if (last) *last = b;
  if (step) *step = s;
}
