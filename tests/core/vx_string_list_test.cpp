#include "vx_string_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vx_string_list_test {

namespace {

VxStringList listOf(const std::vector<std::string>& items) {
  VxStringList list;
  for (const std::string& s : items) list.appendOrDelete(new VxString(s.data(), static_cast<int>(s.size())));
  return list;
}

std::vector<std::string> itemsOf(const VxStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count(); ++i) out.emplace_back(list.get(i)->value(), list.get(i)->length());
  return out;
}

int reversed(const VxString* a, const VxString* b) { return VxStringList::compareStrings(b, a); }

int calls = 0;
int counting(const VxString* a, const VxString* b) {
  ++calls;
  return VxStringList::compareStrings(a, b);
}

TEST(VxStringList, NameAndClassId) {
  VxStringList list;
  EXPECT_EQ(list.classId(), 55);
  EXPECT_STREQ(list.typeName().value(), "string_list");
}

TEST(VxStringList, Join) {
  struct Case {
    std::vector<std::string> items;
    const char* separator;
    const char* joined;
  } cases[] = {
      {{"a", "b", "c"}, ",", "a,b,c"},  {{}, ",", ""},          {{"x"}, ", ", "x"},
      {{"a", "", "b"}, "--", "a----b"}, {{"a", "b"}, "", "ab"}, {{"", ""}, ";", ";"},
  };
  for (const Case& c : cases) {
    const VxStringList list = listOf(c.items);
    EXPECT_STREQ(list.join(c.separator).value(), c.joined) << c.joined;
  }
}

TEST(VxStringList, CompareStrings) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  } cases[] = {
      {"", "", 0},     {"", "a", -1},  {"a", "", 1},    {"a", "b", -1},   {"b", "a", 1},
      {"a", "ab", -1}, {"B", "a", -1}, {"ab", "ab", 0}, {"\x80", "z", 1},  // bytes compare unsigned
  };
  for (const Case& c : cases) {
    const VxString a(c.a), b(c.b);
    EXPECT_EQ(VxStringList::compareStrings(&a, &b), c.result) << c.a << " " << c.b;
  }
}

TEST(VxStringList, Sort) {
  struct Case {
    std::vector<std::string> items;
    std::vector<std::string> sorted;
  } cases[] = {
      {{"b", "", "a", "ab", "", "B"}, {"", "", "B", "a", "ab", "b"}},
      {{"c", "b", "a"}, {"a", "b", "c"}},
      {{"a", "b", "c"}, {"a", "b", "c"}},
      {{"b", "a"}, {"a", "b"}},
      {{"x", "x", "x"}, {"x", "x", "x"}},
      {{"only"}, {"only"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    VxStringList list = listOf(c.items);
    list.sort();
    EXPECT_EQ(itemsOf(list), c.sorted);
    list.sortWith(reversed);
    EXPECT_EQ(itemsOf(list), std::vector<std::string>(c.sorted.rbegin(), c.sorted.rend()));
  }
}

TEST(VxStringList, OneItemIsLeftAlone) {
  VxStringList list = listOf({"z"});
  const VxString* item = list.get(0);
  calls = 0;
  list.sortWith(counting);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(list.get(0), item);
}

// Sorting moves the item pointers, never copies or loses an item.
TEST(VxStringList, SortMovesPointers) {
  VxStringList list = listOf({"c", "a", "b"});
  const VxString* a = list.get(1);
  list.sort();
  EXPECT_EQ(list.get(0), a);
}

TEST(VxStringList, SortLongLists) {
  std::mt19937 random(7);
  std::vector<std::string> shuffled;
  for (int i = 0; i < 4000; ++i) {
    std::string s(random() % 5, ' ');
    for (char& c : s) c = static_cast<char>('a' + random() % 3 + (random() % 9 == 0 ? 100 : 0));
    shuffled.push_back(s);
  }
  std::vector<std::string> ascending = shuffled;
  std::sort(ascending.begin(), ascending.end());  // empty first, then bytes as unsigned
  std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
  std::vector<std::string> same(3000, "same");

  for (const auto* input : {&shuffled, &ascending, &descending, &same}) {
    VxStringList list = listOf(*input);
    list.sort();
    std::vector<std::string> expected = *input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(itemsOf(list), expected);
  }
}

// After takeFirst the items no longer start at the beginning of the array.
TEST(VxStringList, SortAfterTakeFirst) {
  VxStringList list = listOf({"z", "d", "b", "c", "a"});
  std::unique_ptr<VxString> first(list.takeFirst());
  std::unique_ptr<VxString> second(list.takeFirst());
  list.sort();
  EXPECT_EQ(itemsOf(list), (std::vector<std::string>{"a", "b", "c"}));
  list.appendOrDelete(new VxString(""));
  list.sort();
  EXPECT_EQ(itemsOf(list), (std::vector<std::string>{"", "a", "b", "c"}));
  EXPECT_STREQ(list.join("+").value(), "+a+b+c");
}

}  // namespace

}  // namespace vx_string_list_test
