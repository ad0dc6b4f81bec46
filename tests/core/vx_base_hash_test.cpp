#include "vx_base_hash.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vx_colliding_keys.h"
#include "vx_string_list.h"

namespace vx_base_hash_test {

namespace {

using StringHash = VxBaseHash<VxString>;

std::string text(const VxString* s) { return s ? std::string(s->value(), s->length()) : "(null)"; }

// How many slots hold a key equal to `key`.
template <class H>
int copiesOf(const H& hash, const VxString& key) {
  int copies = 0;
  for (int s = 0; s < hash.allocatedSlots(); ++s)
    if (hash.keyAt(s) != nullptr && hash.keyAt(s)->equals(key)) ++copies;
  return copies;
}

// The slot that holds `key`, or -1.
template <class H>
int slotOfKey(const H& hash, const VxString& key) {
  for (int s = 0; s < hash.allocatedSlots(); ++s)
    if (hash.keyAt(s) != nullptr && hash.keyAt(s)->equals(key)) return s;
  return -1;
}

VxString keyOf(int i) {
  VxString k("key");
  k.appendInt(i);
  return k;
}

TEST(VxBaseHash, HashOfAKey) {
  struct Case {
    const char* bytes;
    int length;
    uint32_t hash;
  } cases[] = {
      {"", 0, 0},
      {"a", 1, 97},
      {"ab", 2, 783},
      {"ha", 2, 783},
      {"Zc", 2, 783},
      {"o`", 2, 783},
      {"abc", 3, 97 + 98 * 7 + 99 * 49},
      {"\xff", 1, 0xffffffffu},  // bytes count as signed
      {"\x80", 1, 0xffffff80u},
      {"a\xff", 2, 90},
      {"aaaaaaaaaaaa", 12, 429177008u},  // wraps at 32 bits
      {"a\0b", 3, 97 + 98 * 49},
  };
  for (const Case& c : cases) EXPECT_EQ(StringHash::hashKey(VxString(c.bytes, c.length)), c.hash) << c.bytes;
}

TEST(VxBaseHash, NewHash) {
  StringHash hash;
  EXPECT_EQ(hash.count(), 0);
  EXPECT_EQ(hash.slotCount(), 17);
  EXPECT_EQ(hash.allocatedSlots(), 0);  // the arrays come with the first insert
  EXPECT_EQ(hash.find("a"), nullptr);
  EXPECT_EQ(hash.take("a"), nullptr);
  VxStringList keys;
  hash.copyKeys(keys);
  EXPECT_EQ(keys.count(), 0);
  hash.clear();
  hash.release();
  EXPECT_EQ(hash.slotCount(), 17);

  ASSERT_TRUE(hash.insert(new VxString("1"), "a"));
  EXPECT_EQ(hash.slotCount(), 17);
  EXPECT_EQ(hash.allocatedSlots(), 17);
  EXPECT_EQ(hash.count(), 1);
}

// ab, ha, Zc and o` all hash to 783: in 17 slots they probe 1, 5, 9, 0 ...
TEST(VxBaseHash, ProbingAndRemoval) {
  StringHash hash;
  const char* keys[] = {"ab", "ha", "Zc", "o`"};
  const int slots[] = {1, 5, 9, 0};
  for (const char* k : keys) ASSERT_TRUE(hash.insert(new VxString(k), k));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text(hash.keyAt(slots[i])), keys[i]);
  EXPECT_EQ(hash.count(), 4);
  EXPECT_EQ(hash.slotCount(), 17);

  // Taking a middle key leaves a mark that later keys are found through.
  std::unique_ptr<VxString> taken(hash.take("ha"));
  EXPECT_EQ(text(taken.get()), "ha");
  EXPECT_EQ(hash.count(), 3);
  EXPECT_EQ(hash.keyAt(5), nullptr);
  EXPECT_EQ(hash.find("ha"), nullptr);
  EXPECT_EQ(hash.take("ha"), nullptr);
  for (const char* k : {"ab", "Zc", "o`"}) EXPECT_EQ(text(hash.find(k)), k);

  // A key stored beyond the mark is replaced where it stands, not stored again in the mark.
  ASSERT_TRUE(hash.insert(new VxString("Zc again"), "Zc"));
  EXPECT_EQ(hash.count(), 3);
  EXPECT_EQ(copiesOf(hash, "Zc"), 1);
  EXPECT_EQ(text(hash.keyAt(9)), "Zc");
  EXPECT_EQ(hash.keyAt(5), nullptr);
  EXPECT_EQ(text(hash.find("Zc")), "Zc again");

  // A new key of the same sequence reuses the marked slot.
  ASSERT_TRUE(hash.insert(new VxString("v_"), "v_"));
  EXPECT_EQ(hash.count(), 4);
  EXPECT_EQ(text(hash.keyAt(5)), "v_");
  for (const char* k : {"ab", "v_", "o`"}) EXPECT_EQ(text(hash.find(k)), k);

  // A key that merely shares the hash is not found.
  EXPECT_EQ(hash.find("Sd"), nullptr);
}

// A probe run in 17 slots is 8 probes: eight keys of one sequence fill 1, 5, 9, 0, 16, 14, 10, 2
// and a ninth makes the table grow.
TEST(VxBaseHash, ProbeRunOfSeventeenSlots) {
  StringHash hash;
  const char* keys[] = {"ab", "ha", "Zc", "o`", "v_", "Sd", "Le", "Ef"};
  const int slots[] = {1, 5, 9, 0, 16, 14, 10, 2};
  for (const char* k : keys) ASSERT_TRUE(hash.insert(new VxString(k), k));
  EXPECT_EQ(hash.slotCount(), 17);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(text(hash.keyAt(slots[i])), keys[i]);

  ASSERT_TRUE(hash.insert(new VxString("}^"), "}^"));
  EXPECT_GT(hash.slotCount(), 17);
  EXPECT_EQ(hash.allocatedSlots(), hash.slotCount());
  EXPECT_EQ(hash.count(), 9);
  for (const char* k : keys) EXPECT_EQ(text(hash.find(k)), k);
  EXPECT_EQ(text(hash.find("}^")), "}^");
}

TEST(VxBaseHash, ReplacingAValueDeletesTheOldOne) {
  StringHash hash;
  ASSERT_TRUE(hash.insert(new VxString("one"), "k"));
  ASSERT_TRUE(hash.insert(new VxString("two"), "k"));
  ASSERT_TRUE(hash.insertOwned(new VxString("three"), new VxString("k")));
  EXPECT_EQ(hash.count(), 1);
  EXPECT_EQ(copiesOf(hash, "k"), 1);
  EXPECT_EQ(text(hash.find("k")), "three");

  // The same value stored again under its key stays alive.
  VxString* same = hash.find("k");
  ASSERT_TRUE(hash.insert(same, "k"));
  EXPECT_EQ(hash.find("k"), same);
  EXPECT_EQ(hash.count(), 1);
}

TEST(VxBaseHash, NullKeyIsRefused) {
  StringHash hash;
  EXPECT_FALSE(hash.insertOwned(new VxString("value"), nullptr));  // the value is deleted
  EXPECT_EQ(hash.count(), 0);
}

TEST(VxBaseHash, ManyKeysGrowTheTable) {
  constexpr int kKeys = 5000;
  StringHash hash;
  for (int i = 0; i < kKeys; ++i) ASSERT_TRUE(hash.insert(new VxString(keyOf(i)), keyOf(i))) << i;
  EXPECT_EQ(hash.count(), kKeys);
  EXPECT_GT(hash.slotCount(), kKeys);
  EXPECT_EQ(hash.allocatedSlots(), hash.slotCount());
  for (int i = 0; i < kKeys; ++i) ASSERT_EQ(text(hash.find(keyOf(i))), "key" + std::to_string(i));

  for (int i = 0; i < kKeys; i += 2) {
    std::unique_ptr<VxString> v(hash.take(keyOf(i)));
    ASSERT_NE(v, nullptr) << i;
    EXPECT_TRUE(v->equals(keyOf(i)));
  }
  EXPECT_EQ(hash.count(), kKeys / 2);
  for (int i = 0; i < kKeys; ++i) EXPECT_EQ(hash.find(keyOf(i)) != nullptr, i % 2 == 1) << i;

  // Put the taken half back, and every odd key once more: no key is held twice.
  for (int i = 0; i < kKeys; ++i) ASSERT_TRUE(hash.insert(new VxString("again"), keyOf(i)));
  EXPECT_EQ(hash.count(), kKeys);
  std::set<std::string> seen;
  for (int s = 0; s < hash.allocatedSlots(); ++s)
    if (hash.keyAt(s)) seen.insert(text(hash.keyAt(s)));
  EXPECT_EQ(static_cast<int>(seen.size()), kKeys);
  for (int i = 0; i < kKeys; ++i) ASSERT_EQ(text(hash.find(keyOf(i))), "again");

  const int slots = hash.slotCount();
  hash.clear();
  EXPECT_EQ(hash.count(), 0);
  EXPECT_EQ(hash.slotCount(), slots);
  EXPECT_EQ(hash.find(keyOf(1)), nullptr);
  ASSERT_TRUE(hash.insert(new VxString("x"), keyOf(1)));
  EXPECT_EQ(text(hash.find(keyOf(1))), "x");
}

// Keys that all share one probe sequence fill at most one sequence's slots: the table stops
// growing, the inserts that find no place fail, and the hash stays whole.
// Keys that share the first hash (as digit texts easily do) still all find a place.
TEST(VxBaseHash, KeysSharingTheFirstHashAllFit) {
  const std::vector<VxString> keys = collidingKeys(300);
  StringHash hash;
  for (const VxString& k : keys) ASSERT_TRUE(hash.insert(new VxString(k), k));
  EXPECT_EQ(hash.count(), 300);
  for (const VxString& k : keys) {
    const VxString* v = hash.find(k);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->equals(k));
  }
}

// A key is its bytes: keys that agree up to a NUL byte and differ after it stay two keys,
// whatever the table's size.
TEST(VxBaseHash, KeysDifferingAfterANulByteAreDistinct) {
  const char a[2] = {'\0', 'a'}, r[2] = {'\0', 'r'};
  for (int filler : {0, 40}) {
    VxBaseHash<int> hash;
    ASSERT_TRUE(hash.insert(1, VxString(a, 2)));
    for (int i = 0; i < filler; ++i) hash.insert(100 + i, VxString(i));
    ASSERT_TRUE(hash.insert(2, VxString(r, 2)));
    EXPECT_EQ(hash.count(), filler + 2);
    EXPECT_EQ(hash.find(VxString(a, 2)), 1);
    EXPECT_EQ(hash.find(VxString(r, 2)), 2);
  }
}

TEST(VxBaseHash, CollidingKeysAreBounded) {
  SameSecondHash hostile;
  const std::vector<VxString> keys = collidingKeys(300);
  ASSERT_EQ(keys.size(), 300u);
  const uint32_t h = StringHash::hashKey(keys[0]);
  for (const VxString& k : keys) ASSERT_EQ(StringHash::hashKey(k), h);

  StringHash hash;
  std::vector<bool> stored;
  for (const VxString& k : keys) stored.push_back(hash.insert(new VxString(k), k));
  int storedCount = 0;
  for (bool b : stored) storedCount += b;
  EXPECT_GE(storedCount, 8);
  EXPECT_LT(storedCount, 300);
  EXPECT_EQ(hash.count(), storedCount);
  EXPECT_LT(hash.slotCount(), 1 << 20);
  for (size_t i = 0; i < keys.size(); ++i) {
    const VxString* v = hash.find(keys[i]);
    EXPECT_EQ(v != nullptr, static_cast<bool>(stored[i])) << i;
    if (v != nullptr) {
      EXPECT_TRUE(v->equals(keys[i]));
    }
  }

  // The stored ones can still be replaced, and ordinary keys still go in.
  for (size_t i = 0; i < keys.size(); ++i) {
    if (stored[i]) {
      EXPECT_TRUE(hash.insert(new VxString("again"), keys[i]));
    }
  }
  EXPECT_EQ(hash.count(), storedCount);
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(hash.insert(new VxString(keyOf(i)), keyOf(i)));
  EXPECT_EQ(hash.count(), storedCount + 100);
}

TEST(VxBaseHash, IntValues) {
  VxBaseHash<int> hash;
  EXPECT_EQ(hash.find("a"), 0);
  EXPECT_EQ(hash.take("a"), 0);
  ASSERT_TRUE(hash.insert(5, "a"));
  ASSERT_TRUE(hash.insert(0, "zero"));
  ASSERT_TRUE(hash.insert(-3, "b"));
  EXPECT_EQ(hash.find("a"), 5);
  EXPECT_EQ(hash.find("b"), -3);
  EXPECT_EQ(hash.find("c"), 0);
  ASSERT_TRUE(hash.insert(7, "a"));
  EXPECT_EQ(hash.count(), 3);
  EXPECT_EQ(hash.take("a"), 7);
  EXPECT_EQ(hash.find("a"), 0);
  EXPECT_EQ(hash.count(), 2);

  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(hash.insert(i, keyOf(i)));
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(hash.find(keyOf(i)), i);

  VxBaseHash<int> copy(hash);
  EXPECT_EQ(copy.count(), 1002);
  EXPECT_EQ(copy.find("b"), -3);
  EXPECT_EQ(copy.find(keyOf(999)), 999);
  hash.clear();
  EXPECT_EQ(hash.count(), 0);
  EXPECT_EQ(copy.find(keyOf(999)), 999);
}

TEST(VxBaseHash, KeysAndValuesLists) {
  StringHash hash;
  for (const char* k : {"ab", "ha", "c", "d"})
    ASSERT_TRUE(hash.insert(new VxString((std::string(k) + "!").c_str()), k));
  std::unique_ptr<VxString> taken(hash.take("ha"));

  // Borrowed keys and values in slot order; the lists are released, not cleared.
  VxStringList keys;
  keys.appendOrDelete(new VxString("old"));  // deleted by keys()
  hash.keys(keys);
  VxBaseList<VxString> values;
  hash.values(values);
  ASSERT_EQ(keys.count(), 3);
  ASSERT_EQ(values.count(), 3);
  int i = 0;
  for (int s = 0; s < hash.allocatedSlots(); ++s) {
    if (hash.keyAt(s) == nullptr) continue;
    EXPECT_EQ(keys.get(i), hash.keyAt(s));
    EXPECT_EQ(values.get(i), hash.valueAt(s));
    EXPECT_EQ(text(values.get(i)), text(keys.get(i)) + "!");
    ++i;
  }
  keys.release();
  values.release();

  // Copied keys belong to the list.
  VxStringList copies;
  hash.copyKeys(copies);
  ASSERT_EQ(copies.count(), 3);
  std::set<std::string> names;
  for (int j = 0; j < copies.count(); ++j) {
    const int s = slotOfKey(hash, *copies.get(j));
    ASSERT_GE(s, 0);
    EXPECT_NE(copies.get(j), hash.keyAt(s));
    names.insert(text(copies.get(j)));
  }
  EXPECT_EQ(names, (std::set<std::string>{"ab", "c", "d"}));
}

TEST(VxBaseHash, ReleaseKeepsTheValues) {
  VxString a("a"), b("b");
  StringHash hash;
  ASSERT_TRUE(hash.insert(&a, "a"));
  ASSERT_TRUE(hash.insert(&b, "b"));
  hash.release();
  EXPECT_EQ(hash.count(), 0);
  EXPECT_EQ(hash.find("a"), nullptr);
  EXPECT_EQ(hash.slotCount(), 17);
  EXPECT_STREQ(a.value(), "a");
}

TEST(VxBaseHash, CopyReinsertsEveryEntry) {
  StringHash source;
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(source.insert(new VxString(keyOf(i)), keyOf(i)));
  std::unique_ptr<VxString> taken(source.take(keyOf(7)));

  StringHash target;
  for (int i = 0; i < 3000; ++i) ASSERT_TRUE(target.insert(new VxString("old"), keyOf(-i)));
  ASSERT_NE(target.slotCount(), source.slotCount());
  target = source;
  StringHash constructed(source);
  for (const StringHash* copy : {&target, &constructed}) {
    EXPECT_EQ(copy->count(), 499);
    EXPECT_EQ(copy->find(keyOf(7)), nullptr);
    EXPECT_EQ(copy->find(keyOf(-1)), nullptr);
    for (int i = 0; i < 500; ++i) {
      if (i == 7) continue;
      const VxString* v = copy->find(keyOf(i));
      ASSERT_NE(v, nullptr) << i;
      EXPECT_TRUE(v->equals(keyOf(i)));
      EXPECT_NE(v, source.find(keyOf(i)));
    }
  }
  EXPECT_EQ(source.count(), 499);

  // Copying onto itself changes nothing.
  const VxString* kept = source.find(keyOf(3));
  const StringHash& alias = source;
  source = alias;
  source.copyFrom(alias);
  EXPECT_EQ(source.count(), 499);
  EXPECT_EQ(source.find(keyOf(3)), kept);
}

}  // namespace

}  // namespace vx_base_hash_test
