/*
 * Pins down how comma-separated items with bracketed number ranges turn into names. Tables of
 * texts go through the expansion, and the counts made beforehand are compared with the list really
 * built. Two smaller steps, splitting at commas and splitting at brackets, are checked on their
 * own. Results are copied into standard strings, so a failure prints both sides.
 */
#include "vx_range_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vx_range.h"
#include "vx_string_list.h"

namespace vx_range_pattern_test {

namespace {

using Texts = std::vector<std::string>;

Texts textsOf(const VxBaseList<VxString>& list) {
  Texts out;
  // The stored length is passed along, so a zero byte inside a name would show in the comparison
  // instead of ending it.
  for (int i = 0; i < list.count(); ++i) out.emplace_back(list.get(i)->value(), list.get(i)->length());
  return out;
}

Texts expanded(int order, const std::string& text) {
  VxStringList names;
  expandRangePattern(order, VxString(text.c_str(), static_cast<int>(text.size())), names);
  return textsOf(names);
}

// Text after the first bracket pair is kept as it is, a second bracket included. The digits of the
// first number set the padding and a minus sign takes one place of it: n[-003-0] has width 3 and
// runs from n-03 to n000. A bracket without a number gives no name, while an empty item between
// commas gives an empty one.
TEST(VxRangePattern, ExpandsTheFirstBracketOfEachItem) {
  const struct {
    const char* text;
    Texts names;
  } cases[] = {
      {"node[1-4]", {"node1", "node2", "node3", "node4"}},
      {"render[08-11]", {"render08", "render09", "render10", "render11"}},
      {"a[1-3]b", {"a1b", "a2b", "a3b"}},
      {"hostA,node[1-2]", {"hostA", "node1", "node2"}},
      {"n[1,2],m", {"n1", "n2", "m"}},
      {"n[1-2 ]", {"n1", "n2"}},
      {" node [1-2]\r\n", {"node1", "node2"}},
      {"host a,b", {"hosta", "b"}},
      {"[1-2]", {"1", "2"}},
      {"n[-1-1]", {"n-1", "n0", "n1"}},
      {"n[-02-0]", {"n-2", "n-1", "n00"}},
      {"n[-05--4]", {"n-5", "n-4"}},
      {"n[-003-0]", {"n-03", "n-02", "n-01", "n000"}},
      {"n[1,1]", {"n1", "n1"}},
      {"node[1-2]x[3-4]", {"node1x[3-4]", "node2x[3-4]"}},
      {"a[1-3", {"a1", "a2", "a3"}},
      {"a[", {"a["}},
      {"a[]", {}},
      {"x,a[],y", {"x", "y"}},
      {"n[x]", {}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a"}},
      {"node1", {"node1"}},
      {"", {}},
      // Range text as a whole: plain numbers, no padding.
      {"007-9", {"7", "8", "9"}},
      {"1-3, 5", {"1", "2", "3", "5"}},
  };
  for (const auto& c : cases) EXPECT_EQ(expanded(VX_RANGE_ORDER_AS_GIVEN, c.text), c.names) << "[" << c.text << "]";
}

// The order applies inside one item's range; a and b keep their places around n[08-10]. The binary
// order sorts first, so n[5-1] starts 1, 5, 3, while its as-given variant works on 5,4,3,2,1 and
// starts 5, 1, 3. The unknown orders 99 and -1 act like the as-given one.
TEST(VxRangePattern, Orders) {
  const struct {
    int order;
    const char* text;
    Texts names;
  } cases[] = {
      {VX_RANGE_ORDER_AS_GIVEN, "3-1", {"3", "2", "1"}},
      {VX_RANGE_ORDER_BINARY, "3-1", {"1", "2", "3"}},
      {VX_RANGE_ORDER_ASCENDING, "3-1", {"1", "2", "3"}},
      {VX_RANGE_ORDER_DESCENDING, "3-1", {"3", "2", "1"}},
      {VX_RANGE_ORDER_BINARY_AS_GIVEN, "3-1", {"3", "2", "1"}},
      {VX_RANGE_ORDER_REVERSED, "3-1", {"1", "2", "3"}},
      {99, "3-1", {"3", "2", "1"}},
      {-1, "3-1", {"3", "2", "1"}},
      {VX_RANGE_ORDER_BINARY, "n[5-1]", {"n1", "n5", "n3", "n2", "n4"}},
      {VX_RANGE_ORDER_BINARY_AS_GIVEN, "n[5-1]", {"n5", "n1", "n3", "n4", "n2"}},
      {VX_RANGE_ORDER_DESCENDING, "n[1,3,2]", {"n3", "n2", "n1"}},
      {VX_RANGE_ORDER_REVERSED, "n[1,3,2]", {"n2", "n3", "n1"}},
      {VX_RANGE_ORDER_ASCENDING, "n[2,1,2]", {"n1", "n2", "n2"}},
      {VX_RANGE_ORDER_DESCENDING, "a,n[08-10],b", {"a", "n10", "n09", "n08", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(expanded(c.order, c.text), c.names) << c.order << " [" << c.text << "]";
}

// The counts come before any name is built: the count is exact, and the bytes bound every name
// by its item's length and the widest number (VxRange::kMaxPadWidth, 31).
TEST(VxRangePattern, CountsNamesAndBytesWithoutBuilding) {
  // The table writes the width as a literal 31, so a changed constant stops the test here instead
  // of failing row by row.
  ASSERT_EQ(VxRange::kMaxPadWidth, 31);
  const struct {
    const char* text;
    int64_t names;
    int64_t bytes;
  } cases[] = {
      {"node[1-4]", 4, 4 * (9 + 31)},
      {"a,bb", 2, (1 + 31) + (2 + 31)},
      {"a,,b", 3, (1 + 31) + 31 + (1 + 31)},
      {"a[]", 0, 0},
      {"n[-003-0]", 4, 4 * (9 + 31)},
      {"n[0000000000000000000000000000000000001-2]", 2, 2 * (42 + 31)},  // padding is cut at 31
      {"1-3, 5", 4, 4 * 31},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    const VxString text(c.text);
    EXPECT_EQ(countRangePatternNames(text), c.names) << "[" << c.text << "]";
    EXPECT_EQ(countRangePatternBytes(text), c.bytes) << "[" << c.text << "]";
    VxStringList names;
    expandRangePattern(VX_RANGE_ORDER_AS_GIVEN, text, names);
    int64_t built = 0;
    for (int i = 0; i < names.count(); ++i) built += names.get(i)->length();
    EXPECT_EQ(names.count(), c.names) << "[" << c.text << "]";
    // The bound may be loose but must not be passed: node[1-4] allows 4 * 40 = 160 bytes and its
    // names take 20.
    EXPECT_LE(built, c.bytes) << "[" << c.text << "]";
  }
}

TEST(VxRangePattern, AppendsToTheCallersList) {
  VxStringList names;
  names.appendOrDelete(new VxString("kept"));
  expandRangePattern(VX_RANGE_ORDER_AS_GIVEN, VxString("n[1-2]"), names);
  EXPECT_EQ(textsOf(names), (Texts{"kept", "n1", "n2"}));
}

// Commas inside brackets do not separate. Blanks outside brackets are dropped, even within an
// item, and those inside stay. A trailing comma opens no further item, so " , " gives one empty
// item, not two.
TEST(VxRangePattern, PatternListItems) {
  const struct {
    const char* text;
    Texts items;
  } cases[] = {
      {"a,b", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a"}},
      {",a", {"", "a"}},
      {" , ", {""}},
      {"", {}},
      {" a \t,\r\n b ", {"a", "b"}},
      {"n[1, 2],m", {"n[1, 2]", "m"}},
      {"n[1,2", {"n[1,2"}},
      {"n[1][ 2 ],x", {"n[1][ 2 ]", "x"}},
      {"x ]y", {"x]y"}},
  };
  for (const auto& c : cases) {
    VxStringList items;
    splitRangePatternList(VxString(c.text), items);
    EXPECT_EQ(textsOf(items), c.items) << "[" << c.text << "]";
  }
}

// Brackets are tokens of their own. Blanks and line ends close a token and are not kept, so "a b"
// gives two tokens here, whereas the expansion joins "host a" into hosta.
TEST(VxRangePattern, BracketTokens) {
  const struct {
    const char* text;
    Texts tokens;
  } cases[] = {
      {"node[1-4]", {"node", "[", "1-4", "]"}},
      {" a [ 1 ]b\r\n", {"a", "[", "1", "]", "b"}},
      {"[]", {"[", "]"}},
      {"a b\tc", {"a", "b", "c"}},
      {"", {}},
      {" \r\n", {}},
  };
  for (const auto& c : cases) {
    VxStringList tokens;
    splitBracketTokens(VxString(c.text), tokens);
    EXPECT_EQ(textsOf(tokens), c.tokens) << "[" << c.text << "]";
  }
}

}  // namespace

}  // namespace vx_range_pattern_test
