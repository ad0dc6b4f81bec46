// Test helper: distinct keys that all have one hash value, so they share one probe sequence.
#pragma once

#include <vector>

#include "vx_base_hash.h"
#include "vx_string.h"

// While it lives, every key has the same second hash too, so keys of one first hash share their
// whole probe run: the hostile case a peer could craft.
class SameSecondHash {
 public:
  SameSecondHash() : saved_(vxSecondKeyHash) {
    vxSecondKeyHash = [](const char*, int) { return 7u; };
  }
  ~SameSecondHash() { vxSecondKeyHash = saved_; }

 private:
  uint32_t (*saved_)(const char*, int);
};

// Up to `wanted` three-byte keys c0 c1 c2 with c0 + 7 c1 + 49 c2 == sum and every byte in 1..127.
inline std::vector<VxString> collidingKeys(int wanted, int sum = 3648) {
  std::vector<VxString> keys;
  for (int c2 = 1; c2 <= 127; ++c2) {
    for (int c1 = 1; c1 <= 127; ++c1) {
      if (static_cast<int>(keys.size()) >= wanted) return keys;
      const int c0 = sum - 7 * c1 - 49 * c2;
      if (c0 < 1 || c0 > 127) continue;
      const char bytes[] = {static_cast<char>(c0), static_cast<char>(c1), static_cast<char>(c2)};
      keys.emplace_back(bytes, 3);
    }
  }
  return keys;
}
