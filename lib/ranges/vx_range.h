// VxRange: a list of integers read from and written as range text, such as "1,2,4-10,20-30x3".
//
// The submit panel turns an artist's frame range into work items with it (fromString, then
// splitIntoSegments), the id parsers read the numeric parts of id texts with it, and the pattern
// expansion of section names (vx_range_pattern.h) expands bracketed ranges with it. It is a plain
// class with a class id; it has no type name and is never serialised.
//
// Range text: items separated by ",". An item is
//   a        the number a;
//   a-b      every integer from a to b inclusive, counting down when b < a;
//   a-bxN    a, a+N, a+2N ... while not past b (b only when reached exactly);
//   a-bXN    every integer from a towards b whose distance from a is not a multiple of N (so a
//            itself never, and nothing at all for N = 1).
// N is made positive and 0 counts as 1. A number is an optional "-" directly followed by decimal
// digits; blanks (space, tab, line feed; not carriage return) may stand before every number, "-",
// step mark and ",". Numbers are appended in text order, duplicates kept.
//
// Reading never fails loudly and reports nothing: it stops at the first incomplete item (no number
// where one must stand) keeping the numbers of the items before it, and after a complete item any
// character other than "," ends it. Beyond that:
//  - A number outside the 32-bit range is taken as the nearest 32-bit value (as VxString::toInt);
//    a step is read wider, so a step of up to 2^32 - 1 (the widest gap two ints can have) keeps
//    its meaning. All stepping is done in 64-bit arithmetic: ranges ending at INT_MIN or INT_MAX
//    neither overflow nor loop.
//  - The list never holds more than kMaxCount numbers. An item that would take it past that cap
//    is refused: it is treated like an incomplete item (none of its numbers are appended and the
//    reading stops there), so earlier items stay and nothing is reported. An append() past the
//    cap does nothing. The same happens when memory for the list cannot be had.
//
// Storage grows geometrically (doubling); sort and sortUnique are O(n log n) and use no recursion
// deep enough to matter, whatever the order of the input.
#pragma once

#include <cstdint>

#include "vx_base.h"
#include "vx_base_list.h"
#include "vx_string.h"

class VxRange : public VxBase {
 public:
  static constexpr int kClassId = 89;
  // The most numbers one list holds: 10 million frames, 40 MB of ints.
  static constexpr int kMaxCount = 10000000;
  // Zero padding written is at most this many digits; padWidth() still reports what was read.
  static constexpr int kMaxPadWidth = 31;

  VxRange() = default;
  explicit VxRange(const VxString& text) { appendParsed(text); }
  VxRange(const VxRange& other);
  VxRange& operator=(const VxRange& other);
  ~VxRange() override;

  int classId() const override { return kClassId; }

  // Clears the list, then appendParsed.
  void fromString(const VxString& text);
  // Appends the numbers of the range text in text order and sets padWidth (see readNumber).
  void appendParsed(const VxString& text);
  // Appends the first `most` numbers that appendParsed would append (all of them where it would
  // append fewer), holding no more: a reader that uses only the first numbers of a range, such as
  // the id texts' parsers, spends memory on those alone, where "1-9999999" alone takes 40 MB.
  // An item past kMaxCount is refused as appendParsed refuses it; the item that reaches `most` is
  // cut there. Nothing for `most` below 1.
  void appendFirstParsed(const VxString& text, int most);
  // How many numbers appendParsed would append to an empty list (at most kMaxCount), counted
  // without storing them.
  static int64_t countParsed(const VxString& text);
  // Appends one number (nothing when the list is full or memory is short); returns the list.
  VxRange& append(int value);

  int count() const { return count_; }
  // The number at the position; 0 outside the list.
  int get(int position) const { return position >= 0 && position < count_ ? items_[position] : 0; }
  bool contains(int value) const;
  // True when every number of the text occurs in this list (true for a text without numbers).
  bool containsAll(const VxString& text) const;
  // Digit count (leading zeros counted, the sign not) of the first number of the last range text
  // read; 0 at construction or when that text's first item is not a number.
  int padWidth() const { return padWidth_; }

  // Count 0, storage freed; padWidth stays.
  void clear();
  // Ascending, in place.
  void sort();
  // Sorts, then keeps each value once; returns the list.
  VxRange& sortUnique();
  void reverse();
  // Binary subdivision order: the first number, the last, then the midpoints of the position
  // intervals breadth first ([0, n-1], then its halves ...). 1..10 gives 1,10,5,3,7,2,4,6,8,9.
  // Lists of up to 3 numbers stay as they are. Returns the list.
  VxRange& reorderBinary();

  // Compact range text; sorts and de-duplicates the list in place first. Runs of three or more
  // equally spaced numbers (found greedily from the left, no run starting on the last number of
  // the one before) are written first-last, with "x" and the step when it is above 1; the first
  // number of each run is zero-padded to padWidth characters (appendPadded). Other numbers stand alone. One number
  // gives its text, two give "a,b", none gives "".
  VxString toString();
  // Appends one range text per segment of at most `size` numbers to `segments`; sorts and
  // de-duplicates first. Runs (as in toString) are cut into pieces of `size` numbers; numbers
  // outside runs are segments of their own; two numbers a < b give "a" and "b" for size 1, else
  // "a-b" (with "x" and b - a when that is above 1). Texts are plain decimal and each parses back
  // to its numbers. Nothing happens for size <= 0 or an empty list.
  void splitIntoSegments(int size, VxBaseList<VxString>& segments);
  // splitIntoSegments with size = count / parts rounded up, count taken before duplicates are
  // dropped; nothing for parts <= 0.
  void splitIntoParts(int parts, VxBaseList<VxString>& segments);

  // Parsing steps; `pos` is advanced in place and may stand at or past the end of the text.
  // Skips space, tab and line feed.
  static void skipBlanks(const VxString& text, unsigned& pos);
  // Skips blanks, then reads an optional "-" directly followed by digits into `value` (clamped to
  // the 32-bit range). False when no digit follows (pos is then left after the blanks and value
  // is not written). Entered at position 0 it sets padWidth to the digit count read (0 when a
  // non-digit stands there), except when only blanks remain: then it returns before that.
  bool readNumber(const VxString& text, unsigned& pos, int& value);
  // Skip blanks, then consume "-" / "," and return 1, else 0 without consuming.
  static int readDash(const VxString& text, unsigned& pos);
  static int readComma(const VxString& text, unsigned& pos);
  // Skips blanks, then consumes "x" (1) or "X" (2); else 0 without consuming.
  static int readStepMark(const VxString& text, unsigned& pos);

  // Appends the decimal text of `value` zero-padded on the left to `width` characters, a minus sign
  // counted among them as "%0*d" counts it (-5 at width 3 is "-05", at width 2 "-5"); the width is
  // cut to kMaxPadWidth.
  static void appendPadded(VxString& out, int value, int width);

 private:
  bool readWide(const VxString& text, unsigned& pos, int64_t& value);
  bool reserve(int64_t wanted);
  // appendFirstParsed with `most` as an int64_t: appendParsed is this with kMaxCount, which
  // never cuts an item, as no item the cap lets in is longer.
  void appendParsedWithin(const VxString& text, int64_t most);
  // Appends one item a-b (every `step`th, or all but every `step`th), its first `most` numbers at
  // most; false, with nothing appended, when it is refused.
  bool appendItem(int a, int b, int64_t step, bool allButEvery, int64_t most);
  // On a sorted list without duplicates: the last position of the run starting at `i`, or `i`
  // when no run starts there.
  int runEnd(int i) const;

  int* items_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
  int padWidth_ = 0;
};

// True when the text holds only blanks (space, tab, line feed), digits, ",", "-", "x" and "X", at
// least one of them not a blank, and does not start with "x", "X" or ",".
bool isRangeText(const VxString& text);

// Sets first, last and step to 1; when the text starts with a number, first and last take it;
// then "-" and a number set last; then "x" or "X" and a number set step, taken as written (not
// made positive, 0 stays 0). Reading stops at the first missing piece. Null pointers are skipped.
void parseRangeTriple(const VxString& text, int* first, int* last, int* step);
