// A member-by-member comparison of TestRecord, for the fuzz targets that read it back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "vx_fuzz_check.h"
#include "vx_test_records.h"

inline std::string bytesOf(const TestTime& t) { return std::to_string(t.value); }

template <class T>
std::string itemOf(const T* item) {
  return item ? bytesOf(*item) : std::string("(null)");
}
inline std::string itemOf(int item) { return bytesOf(item); }

template <class L>
bool sameItems(const L& a, const L& b) {
  if (a.count() != b.count()) return false;
  for (int i = 0; i < a.count(); ++i)
    if (bytesOf(*a.get(i)) != bytesOf(*b.get(i))) return false;
  return true;
}

template <class H>
std::map<std::string, std::string> entriesOf(const H& hash) {
  std::map<std::string, std::string> entries;
  for (int s = 0; s < hash.allocatedSlots(); ++s)
    if (const VxString* key = hash.keyAt(s)) entries[bytesOf(*key)] = itemOf(hash.valueAt(s));
  return entries;
}

// A hash may refuse keys that all share one probe sequence (see VxBaseHash::grow); a table holding
// many keys of one hash value need not hold all of them again after a round trip.
template <class H>
bool mayDropKeys(const H& hash) {
  std::unordered_map<uint32_t, int> sameHash;
  for (int s = 0; s < hash.allocatedSlots(); ++s)
    if (const VxString* key = hash.keyAt(s))
      if (++sameHash[H::hashKey(*key)] >= 8) return true;
  return false;
}

template <class H>
bool sameEntries(const H& read, const H& again) {
  const auto expected = entriesOf(read), got = entriesOf(again);
  if (read.count() != static_cast<int>(expected.size()) || again.count() != static_cast<int>(got.size())) return false;
  if (!mayDropKeys(read)) return expected == got;
  for (const auto& entry : got) {
    const auto found = expected.find(entry.first);
    if (found == expected.end() || found->second != entry.second) return false;
  }
  return true;
}

// True when `again`, read back from what `read` wrote, holds the same members.
inline bool sameRecord(const TestRecord& read, const TestRecord& again) {
  return bytesOf(read.name) == bytesOf(again.name) && read.count == again.count && read.flag == again.flag &&
         read.sign == again.sign && read.when.value == again.when.value && sameItems(read.words, again.words) &&
         sameItems(read.times, again.times) && sameEntries(read.options, again.options) &&
         sameEntries(read.byName, again.byName) && sameEntries(read.numbers, again.numbers);
}
