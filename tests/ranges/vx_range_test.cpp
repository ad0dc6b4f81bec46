/*
 * Pins down a list of ints that is read from text such as 1-10x3 and written back in compact form,
 * whole or in segments. Tables of texts are parsed and compared as plain vectors, and a shared set
 * of samples checks general properties, such as text parsing back to the same numbers. Besides the
 * numbers, a range carries a zero-padding width, set by the first number read. Writing the compact
 * text sorts the list in place, so the original order has to be read before that call.
 */
#include "vx_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "vx_string_list.h"

namespace vx_range_test {

namespace {

using Values = std::vector<int>;
using Texts = std::vector<std::string>;

Values valuesOf(const VxRange& range) {
  Values out;
  for (int i = 0; i < range.count(); ++i) out.push_back(range.get(i));
  return out;
}

Values parsed(const std::string& text) { return valuesOf(VxRange(VxString(text.c_str()))); }

Texts textsOf(const VxBaseList<VxString>& list) {
  Texts out;
  for (int i = 0; i < list.count(); ++i) out.emplace_back(list.get(i)->value(), list.get(i)->length());
  return out;
}

Texts segmentsOf(const std::string& text, int size) {
  VxRange range(VxString(text.c_str()));
  VxStringList segments;
  range.splitIntoSegments(size, segments);
  return textsOf(segments);
}

Values sortedUnique(Values v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

// Texts whose lists exercise runs, steps, gaps, signs, padding and the limits of int.
const std::vector<std::string> kSamples = {
    "1,2,4-10,20-30x3",
    "1-100",
    "100-1",
    "1-5,3,1,5,5",
    "1,2,3,4,6,8",
    "1,2,3,5,7,9,10,11",
    "-12--3x3,-2-2,40-1X4",
    "001-012,0100-0120x5",
    "7",
    "3,9",
    "1-1000x7,500-510,999",
    "-2147483648,2147483647",
    "-2147483648-2147483647x2147483647",
    "2147483640-2147483647,-2147483648--2147483643",
};

// Lowercase x keeps the numbers that lie on the step and uppercase X keeps the others: 1-10x3
// gives 1, 4, 7, 10 and 1-10X3 the rest. The sign of a step is ignored, and x0 acts like x1.
// Reading ends at the first thing that does not parse: 1,2-,5 gives just 1, as the broken item and
// what follows are lost. A step may exceed int, since 4294967295 is the distance from INT_MIN to
// INT_MAX.
TEST(VxRange, ParsesTextInTextOrder) {
  const struct {
    const char* text;
    Values values;
  } cases[] = {
      {"1,2,4-10,20-30x3", {1, 2, 4, 5, 6, 7, 8, 9, 10, 20, 23, 26, 29}},
      {"", {}},
      {" \t\n ", {}},
      {",1", {}},
      {"1,2,", {1, 2}},
      {"10-1x3", {10, 7, 4, 1}},
      {"1-10x3", {1, 4, 7, 10}},
      {"1-10X3", {2, 3, 5, 6, 8, 9}},
      {"10-1X3", {9, 8, 6, 5, 3, 2}},
      {"1-10x-3", {1, 4, 7, 10}},
      {"1-10x0", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"1-2x5", {1}},
      {"5-5X2", {}},
      {"1-10X1,4", {4}},  // an item that gives nothing still lets the reading go on
      {"-3--1", {-3, -2, -1}},
      {"-2-2", {-2, -1, 0, 1, 2}},
      {"1--3", {1, 0, -1, -2, -3}},
      {"1-5,3,1", {1, 2, 3, 4, 5, 3, 1}},
      {" 1 - 3 ,\t5\n, 7x", {1, 2, 3, 5, 7}},
      {"1-3 5", {1, 2, 3}},
      {"1-,4", {}},
      {"1,2-,5", {1}},
      {"3,1-4x,5", {3}},
      {"1x3", {1}},
      {"1-10x3x2,11", {1, 4, 7, 10}},
      {"- 1", {}},
      {"1,2\r,3", {1, 2}},
      {"abc", {}},
      {"007-9", {7, 8, 9}},
      // Near the limits of int: no overflow, no endless loop.
      {"2147483645-2147483647", {2147483645, 2147483646, 2147483647}},
      {"-2147483646--2147483648", {-2147483646, -2147483647, INT_MIN}},
      {"2147483647-2147483640x5", {2147483647, 2147483642}},
      {"-2147483648-2147483647x2147483647", {INT_MIN, -1, 2147483646}},
      {"-2147483648-2147483647x4294967295", {INT_MIN, INT_MAX}},
      {"-2147483648-2147483647x1000000000", {INT_MIN, -1147483648, -147483648, 852516352, 1852516352}},
      {"1-5x-2147483648", {1}},
      {"1-5X-2147483648", {2, 3, 4, 5}},
      {"-2147483648-2147483647X1", {}},
      // Numbers outside int are taken as the nearest int.
      {"99999999999", {INT_MAX}},
      {"-99999999999", {INT_MIN}},
      {"2147483648-2147483646", {INT_MAX, 2147483646}},
      {"5-99999999999999999999x99999999999999999999", {5}},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.values) << "[" << c.text << "]";
}

// Leading zeros count and the sign does not, so -05 gives 2. Later numbers have no say: 12-0004
// gives 2 as well. Text that does not open with a number gives 0.
TEST(VxRange, PadWidthIsTheDigitCountOfTheFirstNumber) {
  const struct {
    const char* text;
    int width;
  } cases[] = {
      {"007-9", 3}, {"-05", 2}, {"7", 1}, {" \t0012,3", 4}, {"a", 0}, {"-x", 0}, {",5", 0}, {"12-0004", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(VxRange(VxString(c.text)).padWidth(), c.width) << c.text;

  VxRange range(VxString("007"));
  range.fromString(VxString(""));  // the empty text and blanks leave the width as it was
  EXPECT_EQ(range.padWidth(), 3);
  range.fromString(VxString(" \n"));
  EXPECT_EQ(range.padWidth(), 3);
  range.clear();
  EXPECT_EQ(range.padWidth(), 3);
  // clear() dropped the numbers but left the width at 3; the first number parsed now, 1, sets it
  // anew.
  range.appendParsed(VxString("1-2,0005"));
  EXPECT_EQ(range.padWidth(), 1);
  EXPECT_EQ(valuesOf(range), (Values{1, 2, 5}));
}

// Duplicates go, and runs of three or more numbers with the same gap are joined from the left:
// 1,2,3,5,7,9 becomes 1-3,5-9x2, as 3 already belongs to the first run. Shorter runs stay single
// numbers. Gaps can exceed int: from -2147483648 to 0 is 2147483648, one more than from 0 to
// 2147483647, so these three must not join.
TEST(VxRange, CompactText) {
  const struct {
    const char* text;
    const char* compact;
  } cases[] = {
      {"", ""},
      {"7", "7"},
      {"5,3", "3,5"},
      {"3,3,3", "3"},
      {"4,4,9,9", "4,9"},
      {"1,2,4-10,20-30x3,30", "1,2,4-10,20-29x3,30"},
      {"1,2,3,4,6,8", "1-4,6,8"},
      {"1,2,3,5,7,9", "1-3,5-9x2"},
      {"1,3,5,6", "1-5x2,6"},
      {"10-1", "01-10"},  // the width is that of the first number read, 10
      {"1-5,3,1", "1-5"},
      {"1-10X3", "2,3,5,6,8,9"},
      {"-3--1,5", "-3--1,5"},
      {"-10--1x3,7", "-10--1x3,7"},
      {"abc", ""},
      {"1-4,x", "1-4"},
      // Zero padding: run starts only, the width counting a minus sign as "%0*d" does.
      {"007-9", "007-9"},
      {"007-9,100-102,5", "5,007-9,100-102"},
      {"-05--3", "-5--3"},
      {"-005--3", "-05--3"},
      {"0001,0003", "1,3"},
      {"0001,0003,0004,0005,0007", "1,0003-5,7"},
      // Steps as wide as ints allow.
      {"-2147483648,0,2147483647", "-2147483648,0,2147483647"},
      {"-2147483647,0,2147483647", "-2147483647-2147483647x2147483647"},
      {"2147483647-2147483644", "2147483644-2147483647"},
  };
  for (const auto& c : cases) {
    VxRange range(VxString(c.text));
    EXPECT_STREQ(range.toString().value(), c.compact) << "[" << c.text << "]";
  }
}

TEST(VxRange, CompactTextSortsTheListInPlaceAndParsesBack) {
  for (const std::string& text : kSamples) {
    VxRange range(VxString(text.c_str()));
    // Has to be computed before toString(), which changes the list.
    const Values expected = sortedUnique(valuesOf(range));
    const VxString compact = range.toString();
    EXPECT_EQ(valuesOf(range), expected) << text;
    EXPECT_EQ(parsed(compact.value()), expected) << text << " -> " << compact;
  }
}

// Runs are cut into pieces of at most the given size, and a new run starts a new segment even if
// the last one has room. 1-100x5 holds twenty numbers, hence 1-46x5 and 51-96x5 at size 10. A list
// of just two numbers is joined, so 1,5 at size 2 becomes 1-5x4, though the 6 and 8 that end
// 1,2,3,4,6,8 stay apart. Segments carry no zero padding, and a size of zero or less gives none.
TEST(VxRange, Segments) {
  const struct {
    const char* text;
    int size;
    Texts segments;
  } cases[] = {
      {"1,2,4-10,20-30x3", 10, {"1", "2", "4-10", "20-29x3"}},
      {"1,2,4-10,20-30x3", 3, {"1", "2", "4-6", "7-9", "10", "20-26x3", "29"}},
      {"1,2,4-10,20-30x3", 1, {"1", "2", "4", "5", "6", "7", "8", "9", "10", "20", "23", "26", "29"}},
      {"1-10", 3, {"1-3", "4-6", "7-9", "10"}},
      {"1-10", 10, {"1-10"}},
      {"1-10", 9, {"1-9", "10"}},
      {"1-10", 1000000, {"1-10"}},
      {"1-10", INT_MAX, {"1-10"}},
      {"1-10", 0, {}},
      {"1-10", -3, {}},
      {"", 5, {}},
      {"abc", 5, {}},
      {"1-4,x", 10, {"1-4"}},
      {"7", 1, {"7"}},
      {"7,7", 3, {"7"}},
      {"1,5", 1, {"1", "5"}},
      {"1,5", 2, {"1-5x4"}},
      {"5,1", 10, {"1-5x4"}},
      {"1,2", 2, {"1-2"}},
      {"10-1", 4, {"1-4", "5-8", "9-10"}},
      {"5,3,5,1,3", 2, {"1-3x2", "5"}},
      {"1-3,5", 2, {"1-2", "3", "5"}},
      {"1,2,3,4,6,8", 2, {"1-2", "3-4", "6", "8"}},
      {"1,2,3,4,6,8", 10, {"1-4", "6", "8"}},
      {"-5-5", 4, {"-5--2", "-1-2", "3-5"}},
      {"-10--1x3", 3, {"-10--4x3", "-1"}},
      {"001-12", 5, {"1-5", "6-10", "11-12"}},
      // What the submit panel makes of its default ranges at 10 frames per segment.
      {"1", 10, {"1"}},
      {"1-100", 10, {"1-10", "11-20", "21-30", "31-40", "41-50", "51-60", "61-70", "71-80", "81-90", "91-100"}},
      {"1-100x5", 10, {"1-46x5", "51-96x5"}},
      {"-2147483648,2147483647", 2, {"-2147483648-2147483647x4294967295"}},
      {"2147483640-2147483647", 3, {"2147483640-2147483642", "2147483643-2147483645", "2147483646-2147483647"}},
  };
  for (const auto& c : cases) EXPECT_EQ(segmentsOf(c.text, c.size), c.segments) << c.text << " / " << c.size;
}

// Each segment parses back to its own numbers, at most `size` of them, and the segments in order
// give the sorted list without duplicates.
TEST(VxRange, SegmentsCoverTheListOnceInOrder) {
  for (const std::string& text : kSamples) {
    for (int size : {1, 2, 3, 7, 10, 1000}) {
      const Values expected = sortedUnique(parsed(text));
      Values joined;
      for (const std::string& segment : segmentsOf(text, size)) {
        const Values numbers = parsed(segment);
        // A segment without numbers would add nothing to joined and slip through the final
        // comparison, so it is caught here.
        EXPECT_GE(numbers.size(), 1u) << segment;
        EXPECT_LE(numbers.size(), static_cast<size_t>(size)) << text << " / " << size << ": " << segment;
        joined.insert(joined.end(), numbers.begin(), numbers.end());
      }
      EXPECT_EQ(joined, expected) << text << " / " << size;
    }
  }
}

// The segment size is the count divided by the parts, rounded up: 10 numbers in 3 parts give 4.
// The count includes duplicates but the segments do not, so fewer segments than parts can come
// out. For INT_MAX parts the size must be 1, although count plus parts would overflow an int.
TEST(VxRange, SplitIntoPartsCountsDuplicates) {
  const struct {
    const char* text;
    int parts;
    Texts segments;
  } cases[] = {
      {"1-10", 3, {"1-4", "5-8", "9-10"}},
      {"1-10", 1, {"1-10"}},
      {"1-10,1-10", 5, {"1-4", "5-8", "9-10"}},  // 20 numbers in 5 parts: segments of 4
      {"1-10", INT_MAX, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"1-10", 0, {}},
      {"1-10", -1, {}},
      {"", 3, {}},
  };
  for (const auto& c : cases) {
    VxRange range(VxString(c.text));
    VxStringList segments;
    range.splitIntoParts(c.parts, segments);
    EXPECT_EQ(textsOf(segments), c.segments) << c.text << " / " << c.parts;
  }
}

TEST(VxRange, SegmentsAppendToTheCallersList) {
  VxRange range(VxString("1-4"));
  VxStringList segments;
  segments.appendOrDelete(new VxString("kept"));
  range.splitIntoSegments(2, segments);
  EXPECT_EQ(textsOf(segments), (Texts{"kept", "1-2", "3-4"}));
}

// The binary order goes by position, not value: first, last, then the middles of ever smaller
// halves, level by level. For 1-10 the indexes are 0, 9, 4, 2, 6, 1, 3, 5, 7, 8, which gives 1,
// 10, 5, 3, 7, 2, 4, 6, 8, 9. A list of three stays as it stands: 3,1,2 remains 3,1,2.
TEST(VxRange, Orders) {
  const struct {
    const char* text;
    Values binary;
  } cases[] = {
      {"1-10", {1, 10, 5, 3, 7, 2, 4, 6, 8, 9}},
      {"1-5", {1, 5, 3, 2, 4}},
      {"1-4", {1, 4, 2, 3}},
      {"1-3", {1, 2, 3}},
      {"3,1,2", {3, 1, 2}},
      {"5-1", {5, 1, 3, 4, 2}},
      {"2,2,2,2", {2, 2, 2, 2}},
      {"", {}},
  };
  for (const auto& c : cases) {
    VxRange range(VxString(c.text));
    EXPECT_EQ(valuesOf(range.reorderBinary()), c.binary) << c.text;
  }

  VxRange range(VxString("4,1,3,1,2"));
  range.reverse();
  EXPECT_EQ(valuesOf(range), (Values{2, 1, 3, 1, 4}));
  range.sort();
  EXPECT_EQ(valuesOf(range), (Values{1, 1, 2, 3, 4}));
  EXPECT_EQ(valuesOf(range.sortUnique()), (Values{1, 2, 3, 4}));
  range.append(0).append(-7);
  EXPECT_EQ(valuesOf(range), (Values{1, 2, 3, 4, 0, -7}));
}

// Sorted and reverse-sorted lists of a million frames: the cases a naive quicksort takes
// quadratic time and a million stack frames on.
TEST(VxRange, LargeSortedAndReversedLists) {
  const struct {
    const char* text;
    const char* compact;
  } cases[] = {{"1-1000000", "1-1000000"}, {"1000000-1", "0000001-1000000"}};
  for (const auto& c : cases) {
    VxRange range(VxString(c.text));
    ASSERT_EQ(range.count(), 1000000);
    EXPECT_STREQ(range.toString().value(), c.compact);
    range.reorderBinary();
    // Relies on toString() having sorted the list: the third place takes index (0 + 999999) / 2 =
    // 499999, which holds 500000. In the reversed list that index held 500001.
    EXPECT_EQ(range.get(2), 500000);
    range.sortUnique();
    EXPECT_EQ(range.count(), 1000000);
    EXPECT_EQ(range.get(999999), 1000000);
  }
}

TEST(VxRange, CountIsCapped) {
  // These are exactly ten million numbers, the cap, so the appends below must leave the list
  // unchanged.
  VxRange full(VxString("0-9999999"));
  ASSERT_EQ(full.count(), VxRange::kMaxCount);
  EXPECT_EQ(full.get(VxRange::kMaxCount - 1), 9999999);
  full.append(5);
  full.appendParsed(VxString("5"));
  EXPECT_EQ(full.count(), VxRange::kMaxCount);
  EXPECT_EQ(full.get(VxRange::kMaxCount - 1), 9999999);

  // The item that would cross the cap is refused and ends the reading; earlier items stay.
  EXPECT_EQ(parsed("0-10000000"), Values{});
  EXPECT_EQ(parsed("1,2,0-9999999,3"), (Values{1, 2}));
  EXPECT_EQ(parsed("-2147483648-2147483647,3"), Values{});
  EXPECT_EQ(parsed("7,-2147483648-2147483647X3"), Values{7});
  EXPECT_EQ(VxRange(VxString("1-10000000X2")).count(), 5000000);
}

// appendFirstParsed holds the first numbers appendParsed appends, and no others: an item is cut
// where the count is reached, while an item past the cap is refused, as appendParsed refuses it.
TEST(VxRange, TheFirstNumbersAreThoseAppendParsedAppendsFirst) {
  std::vector<std::string> texts = kSamples;
  texts.insert(texts.end(),
               {"1-10X3", "10-1X3,5", "1-10X1,4", "1,2,0-9999999,3", "0-10000000,4", "7,-2147483648-2147483647X3"});
  for (const std::string& text : texts) {
    const VxRange whole{VxString(text.c_str())};
    // The counts around whole.count() test the cut just before, at and past the end. Below 1 the
    // result is empty, which the clamp in expected mirrors.
    for (const int most : {-1, 0, 1, 2, 3, 5, 7, whole.count() - 1, whole.count(), whole.count() + 1}) {
      VxRange first;
      first.appendFirstParsed(VxString(text.c_str()), most);
      const Values all = valuesOf(whole);
      const Values expected(all.begin(), all.begin() + std::max(0, std::min(most, whole.count())));
      EXPECT_EQ(valuesOf(first), expected) << "[" << text << "] first " << most;
      // With nothing to take the width is not compared; from 1 on it must match even where the
      // first item is refused, as in 0-10000000,4.
      if (most > 0) {
        EXPECT_EQ(first.padWidth(), whole.padWidth()) << "[" << text << "] first " << most;
      }
    }
  }
  // Appended to what the list holds, as appendParsed appends.
  VxRange list(VxString("9"));
  list.appendFirstParsed(VxString("1-1000000"), 2);
  EXPECT_EQ(valuesOf(list), (Values{9, 1, 2}));
}

TEST(VxRange, ZeroPaddingHasNoFixedLimitOnTheText) {
  const std::string zeros(100, '0');
  // 30 zeros and the digit 1 make the 31 characters to which written padding is cut, although the
  // width read from the text is 101.
  const std::string kept(30, '0');
  VxRange range(VxString((zeros + "1-3").c_str()));
  EXPECT_EQ(range.padWidth(), 101);
  EXPECT_EQ(std::string(range.toString().value()), kept + "1-3");

  // The width includes the minus sign: INT_MIN has 11 characters, so width 12 adds one zero,
  // placed after the sign. A width smaller than the number, zero or negative adds nothing and cuts
  // nothing.
  const struct {
    int value;
    int width;
    const char* text;
  } cases[] = {
      {7, 3, "007"},
      {-5, 3, "-05"},
      {1234, 2, "1234"},
      {42, 0, "42"},
      {42, -3, "42"},
      {0, 2, "00"},
      {INT_MIN, 12, "-02147483648"},
      {INT_MAX, 1, "2147483647"},
  };
  for (const auto& c : cases) {
    VxString out("<");
    VxRange::appendPadded(out, c.value, c.width);
    EXPECT_EQ(std::string(out.value()), std::string("<") + c.text) << c.value << " / " << c.width;
  }
  VxString wide;
  VxRange::appendPadded(wide, -7, INT_MAX);
  EXPECT_EQ(std::string(wide.value()), "-" + kept.substr(1) + "7");  // 31 characters, the sign among them
}

TEST(VxRange, GetAndContains) {
  VxRange range(VxString("1-10,20"));
  EXPECT_EQ(range.get(0), 1);
  EXPECT_EQ(range.get(10), 20);
  // Outside the list get() gives 0, which can also be a stored value, so a caller needs count() to
  // tell the two apart.
  EXPECT_EQ(range.get(11), 0);
  EXPECT_EQ(range.get(-1), 0);
  EXPECT_TRUE(range.contains(20));
  EXPECT_FALSE(range.contains(11));

  // Order and duplicates in the text do not matter, and a text that yields no numbers, such as
  // abc, counts as contained.
  const struct {
    const char* text;
    bool all;
  } cases[] = {
      {"2,4-6", true}, {"20,1,1", true}, {"", true}, {"abc", true}, {"9-11", false}, {"21", false}, {"0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(range.containsAll(VxString(c.text)), c.all) << c.text;
  EXPECT_EQ(valuesOf(range), (Values{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20}));  // left in its order
  EXPECT_FALSE(VxRange().containsAll(VxString("1")));
}

TEST(VxRange, CopiesAreIndependent) {
  VxRange a(VxString("005-7"));
  VxRange b(a);
  b.append(9);
  VxRange c;
  c = b;
  c.clear();
  EXPECT_EQ(valuesOf(a), (Values{5, 6, 7}));
  EXPECT_EQ(valuesOf(b), (Values{5, 6, 7, 9}));
  EXPECT_EQ(b.padWidth(), 3);
  EXPECT_EQ(c.count(), 0);
  EXPECT_EQ(a.classId(), 89);
}

TEST(VxRange, ParsingSteps) {
  VxRange range;
  // The sign is at 1, the digits at 2 to 4, the comma at 6, the lone dash at 7, x at 9, X at 11
  // and the carriage return at 12, so the length is 13.
  const VxString text(" -042 ,- x X\r");
  unsigned pos = 0;
  int value = 0;
  ASSERT_TRUE(range.readNumber(text, pos, value));
  EXPECT_EQ(value, -42);
  EXPECT_EQ(pos, 5u);
  EXPECT_EQ(range.padWidth(), 3);
  EXPECT_EQ(VxRange::readDash(text, pos), 0);
  EXPECT_EQ(VxRange::readComma(text, pos), 1);
  EXPECT_FALSE(range.readNumber(text, pos, value));  // "-" not directly followed by a digit
  EXPECT_EQ(value, -42);
  // The failed number read must not have consumed the dash, as it is now taken as a range mark.
  EXPECT_EQ(VxRange::readDash(text, pos), 1);
  EXPECT_EQ(VxRange::readStepMark(text, pos), 1);
  EXPECT_EQ(VxRange::readStepMark(text, pos), 2);
  EXPECT_EQ(VxRange::readStepMark(text, pos), 0);
  EXPECT_EQ(pos, 12u);  // the carriage return is not a blank
  // 13 is the end of the text and 1000 lies far beyond it; nothing may be read at either, and the
  // far position stays as it was.
  pos = 13;
  EXPECT_FALSE(range.readNumber(text, pos, value));
  pos = 1000;
  VxRange::skipBlanks(text, pos);
  EXPECT_EQ(VxRange::readComma(text, pos), 0);
  EXPECT_EQ(pos, 1000u);
}

// This checks characters and does not parse: after leading blanks comes a digit or a dash, then
// digits, dashes, commas, x, X and blanks. So "--" passes without holding a number, while a
// carriage return or a bracket fails.
TEST(VxRange, IsRangeText) {
  const struct {
    const char* text;
    bool range;
  } cases[] = {
      {"1-5", true},   {"x1", false}, {",1", false},    {" x1", true}, {"node1", false},
      {"1\r", false},  {"", false},   {" \t\n", false}, {"-1", true},  {"1,2 x3\nX4-", true},
      {"1-5]", false}, {"X", false},  {"--", true},
  };
  for (const auto& c : cases) EXPECT_EQ(isRangeText(VxString(c.text)), c.range) << "[" << c.text << "]";
}

// Missing parts are filled in: the first number is 1, the last equals the first, and the step is
// 1, so 4- gives 4, 4, 1. Reading stops after one item: 7,8-9 gives 7, 7, 1. Unlike in list
// parsing, the step comes back with its sign or as 0, and the caller has to deal with both.
TEST(VxRange, ParseRangeTriple) {
  const struct {
    const char* text;
    int first, last, step;
  } cases[] = {
      {"", 1, 1, 1},        {"5", 5, 5, 1},       {"2-9", 2, 9, 1},   {"2-9x3", 2, 9, 3},
      {"2-9X-3", 2, 9, -3}, {"2-9x0", 2, 9, 0},   {"abc", 1, 1, 1},   {"4-", 4, 4, 1},
      {"4-8x", 4, 8, 1},    {"-4--8", -4, -8, 1}, {"7,8-9", 7, 7, 1}, {"1-99999999999", 1, INT_MAX, 1},
  };
  for (const auto& c : cases) {
    int first = 0, last = 0, step = 0;
    parseRangeTriple(VxString(c.text), &first, &last, &step);
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(last, c.last) << c.text;
    EXPECT_EQ(step, c.step) << c.text;
  }
  int last = 0;
  // A null output pointer is allowed and means that the value is not wanted.
  parseRangeTriple(VxString("3-6"), nullptr, &last, nullptr);
  EXPECT_EQ(last, 6);
}

}  // namespace

}  // namespace vx_range_test
