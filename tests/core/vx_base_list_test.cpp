/*
 * Drives an owning pointer list with items that count themselves, so that count, values and live
 * items together show whether an item was deleted, handed out or merely forgotten. The fixture
 * zeroes the counter before a test and expects zero after it, once the test's lists and pointers
 * are gone. What takeFirst, takeAt and pop return belongs to the caller, so non-null results are
 * caught in a unique_ptr.
 */
#include "vx_base_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <memory>
#include <vector>

namespace vx_base_list_test {

namespace {

// An item that counts the live instances, so that ownership can be checked without a sanitizer.
struct Tracked {
  // Both constructors raise it and the destructor lowers it; assignment creates no instance and
  // leaves it alone.
  static int live;
  explicit Tracked(int v = 0) : value(v) { ++live; }
  Tracked(const Tracked& other) : value(other.value) { ++live; }
  Tracked& operator=(const Tracked&) = default;
  ~Tracked() { --live; }
  int value;
};
int Tracked::live = 0;

using List = VxBaseList<Tracked>;

// ASSERT_TRUE needs a void function and returns from this one only, so after a failed append the
// calling test runs on with a shorter list.
void fill(List& list, std::vector<int> values) {
  for (int v : values) ASSERT_TRUE(list.append(new Tracked(v)));
}

std::vector<int> valuesOf(const List& list) {
  std::vector<int> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(list.get(i)->value);
  return out;
}

class VxBaseListTest : public testing::Test {
 protected:
  void SetUp() override { Tracked::live = 0; }
  // Every test leaves no item behind and deletes none twice.
  void TearDown() override { EXPECT_EQ(Tracked::live, 0); }
};

TEST_F(VxBaseListTest, NewListIsEmpty) {
  List list;
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.capacity(), 0);
  EXPECT_EQ(list.get(0), nullptr);
  EXPECT_EQ(list.pop(), nullptr);
  EXPECT_EQ(list.takeFirst(), nullptr);
}

TEST_F(VxBaseListTest, CapacityGrowsToTwiceAndOne) {
  List list;
  // Entry i is the capacity after append i + 1. A full array of n slots grows to 2n + 1, so 0, 1,
  // 3, 7 and 15 grow at appends 1, 2, 4, 8 and 16.
  const int capacities[] = {1, 3, 3, 7, 7, 7, 7, 15, 15, 15, 15, 15, 15, 15, 15, 31};
  for (int i = 0; i < static_cast<int>(std::size(capacities)); ++i) {
    ASSERT_TRUE(list.append(new Tracked(i)));
    EXPECT_EQ(list.capacity(), capacities[i]) << "after " << i + 1 << " appends";
    EXPECT_EQ(list.count(), i + 1);
  }
  for (int i = 0; i < list.count(); ++i) EXPECT_EQ(list.get(i)->value, i);
}

TEST_F(VxBaseListTest, GetOutsideTheListIsNull) {
  List list;
  fill(list, {10, 11, 12, 13});
  std::unique_ptr<Tracked> first(list.takeFirst());
  // Positions count from the first item still held.
  EXPECT_EQ(list.get(0)->value, 11);
  EXPECT_EQ(list.get(2)->value, 13);
  // Three items remain, so 3 is already outside although four were appended. INT_MAX would
  // overflow if an offset to the first item were added before the range check.
  for (int position : {-1, -100, INT_MIN, 3, 4, INT_MAX}) EXPECT_EQ(list.get(position), nullptr) << position;
}

TEST_F(VxBaseListTest, TakeFirstHandsOutInOrder) {
  List list;
  fill(list, {1, 2, 3});
  for (int expected : {1, 2, 3}) {
    std::unique_ptr<Tracked> item(list.takeFirst());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->value, expected);
    // The item just taken still counts while earlier ones are gone: taking 1 leaves 3 alive,
    // taking 3 leaves 1.
    EXPECT_EQ(Tracked::live, 3 - expected + 1);  // not deleted by the list
  }
  EXPECT_EQ(list.takeFirst(), nullptr);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.get(0), nullptr);

  // Positions never shift: the next item goes on after the last one.
  ASSERT_TRUE(list.append(new Tracked(4)));
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.get(0)->value, 4);
  // The three taken slots are not reused, so the fourth append outgrows capacity 3 even though the
  // list was empty.
  EXPECT_EQ(list.capacity(), 7);
  fill(list, {5, 6, 7, 8});
  EXPECT_EQ(valuesOf(list), (std::vector<int>{4, 5, 6, 7, 8}));
}

TEST_F(VxBaseListTest, TakeAtClosesTheGap) {
  struct Case {
    int position;
    int taken;  // 0: none
    std::vector<int> left;
  };
  const Case cases[] = {
      {0, 1, {2, 3, 4}},    {1, 2, {1, 3, 4}},     {3, 4, {1, 2, 3}},
      {4, 0, {1, 2, 3, 4}}, {-1, 0, {1, 2, 3, 4}}, {INT_MAX, 0, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    List list;
    fill(list, {1, 2, 3, 4});
    std::unique_ptr<Tracked> item(list.takeAt(c.position));
    // No item here has the value 0, so 0 can stand for a null result.
    EXPECT_EQ(item ? item->value : 0, c.taken) << "position " << c.position;
    EXPECT_EQ(valuesOf(list), c.left) << "position " << c.position;
    // The end must move back with the gap, or this item would not directly follow the last one
    // left.
    ASSERT_TRUE(list.append(new Tracked(9)));
    EXPECT_EQ(list.get(list.count() - 1)->value, 9) << "position " << c.position;
  }
  // After takeFirst the positions still count from the first item; an empty list gives null.
  List list;
  EXPECT_EQ(list.takeAt(0), nullptr);
  fill(list, {1, 2, 3});
  std::unique_ptr<Tracked> first(list.takeFirst());
  std::unique_ptr<Tracked> second(list.takeAt(1));
  EXPECT_EQ(second->value, 3);
  EXPECT_EQ(valuesOf(list), (std::vector<int>{2}));
}

TEST_F(VxBaseListTest, PopHandsOutFromTheEnd) {
  List list;
  fill(list, {1, 2, 3});
  std::unique_ptr<Tracked> first(list.takeFirst());
  for (int expected : {3, 2}) {
    std::unique_ptr<Tracked> item(list.pop());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->value, expected);
  }
  EXPECT_EQ(list.count(), 0);
  // Item 1 already belongs to first; a pop that ran past the moved start would hand it out twice.
  EXPECT_EQ(list.pop(), nullptr);
  EXPECT_EQ(list.takeFirst(), nullptr);
}

TEST_F(VxBaseListTest, ClearDeletesAndKeepsTheArray) {
  List list;
  fill(list, {1, 2, 3, 4, 5});
  std::unique_ptr<Tracked> first(list.takeFirst());
  list.clear();
  // Only the item taken out before clear survives; the four still held were deleted.
  EXPECT_EQ(Tracked::live, 1);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.capacity(), 7);
  EXPECT_EQ(list.get(0), nullptr);
  fill(list, {6});
  EXPECT_EQ(valuesOf(list), std::vector<int>{6});
  EXPECT_EQ(list.capacity(), 7);
}

TEST_F(VxBaseListTest, ReleaseForgetsWithoutDeleting) {
  Tracked a(1), b(2);
  List list;
  ASSERT_TRUE(list.append(&a));
  ASSERT_TRUE(list.append(&b));
  // The items are on the stack, so they must be released before the list's destructor runs, which
  // would delete them.
  list.release();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(Tracked::live, 2);
}

TEST_F(VxBaseListTest, CopyIsDeep) {
  List source;
  fill(source, {0, 1, 2, 3});
  std::unique_ptr<Tracked> first(source.takeFirst());

  List target;
  fill(target, {9, 9});
  EXPECT_EQ(target.copyFrom(source), 3);
  EXPECT_EQ(valuesOf(target), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(valuesOf(source), (std::vector<int>{1, 2, 3}));
  for (int i = 0; i < 3; ++i) EXPECT_NE(target.get(i), source.get(i));
  target.get(0)->value = 7;
  EXPECT_EQ(source.get(0)->value, 1);
  // The taken item, three in source and three in target: the two old nines were deleted by the
  // copy.
  EXPECT_EQ(Tracked::live, 1 + 3 + 3);

  List constructed(source);
  EXPECT_EQ(valuesOf(constructed), (std::vector<int>{1, 2, 3}));
  EXPECT_NE(constructed.get(0), source.get(0));

  List assigned;
  fill(assigned, {5});
  assigned = source;
  EXPECT_EQ(valuesOf(assigned), (std::vector<int>{1, 2, 3}));
  EXPECT_NE(assigned.get(0), source.get(0));

  List empty;
  EXPECT_EQ(assigned.copyFrom(empty), 0);
  EXPECT_EQ(assigned.count(), 0);
}

TEST_F(VxBaseListTest, MoveHandsOverTheItems) {
  List source;
  fill(source, {0, 1, 2});
  std::unique_ptr<Tracked> first(source.takeFirst());
  // The addresses are noted before the move, to show that the same objects arrive and not copies.
  Tracked* one = source.get(0);
  Tracked* two = source.get(1);

  List target;
  fill(target, {8, 9});
  target.moveFrom(source);
  EXPECT_EQ(source.count(), 0);
  EXPECT_EQ(source.get(0), nullptr);
  ASSERT_EQ(target.count(), 2);
  EXPECT_EQ(target.get(0), one);
  EXPECT_EQ(target.get(1), two);
  EXPECT_EQ(Tracked::live, 3);  // the target's old items were deleted, the moved ones not

  // The source still works, and destroying it leaves the moved items alone.
  fill(source, {4});
  EXPECT_EQ(valuesOf(source), std::vector<int>{4});
}

TEST_F(VxBaseListTest, SelfCopyAndMoveChangeNothing) {
  List list;
  fill(list, {1, 2, 3});
  Tracked* second = list.get(1);
  List& alias = list;

  EXPECT_EQ(list.copyFrom(alias), 3);
  list = alias;
  list.moveFrom(alias);
  EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2, 3}));
  // The same address shows that copying a list onto itself does not delete and clone its items.
  EXPECT_EQ(list.get(1), second);
  EXPECT_EQ(Tracked::live, 3);
}

}  // namespace

}  // namespace vx_base_list_test
