// VxBaseHash: a string-keyed open-addressing hash of owned values.
//
// Keys are owned VxString copies. A removed entry leaves a mark in its slot so that probe
// sequences running through it stay intact. Values are owned pointers, except in the int
// instance, whose slots hold the ints themselves. The table starts at 17 slots and grows by
// about four times when a probe run finds no place; growth is bounded, so keys that all share
// one probe sequence make an insert fail instead of growing the table without end.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "vx_base_list.h"
#include "vx_random.h"
#include "vx_string.h"

// The second hash of a key's bytes (FNV-1a), which spreads keys that share the first. A seam:
// tests replace it to make keys collide in both.
extern uint32_t (*vxSecondKeyHash)(const char* bytes, int n);
uint32_t vxFnv1a(const char* bytes, int n);

// How a hash stores its values: owned pointers, or plain ints.
template <class T>
struct VxHashSlot {
  using Stored = T*;
  static Stored none() { return nullptr; }
  static bool isSet(Stored v) { return v != nullptr; }
  static void destroy(Stored v) { delete v; }
  static Stored copy(Stored v) { return v ? new T(*v) : nullptr; }
};

template <>
struct VxHashSlot<int> {
  using Stored = int;
  static Stored none() { return 0; }
  static bool isSet(Stored) { return true; }
  static void destroy(Stored) {}
  static Stored copy(Stored v) { return v; }
};

template <class T>
class VxBaseHash {
 public:
  using Slot = VxHashSlot<T>;
  using Value = typename Slot::Stored;

  static constexpr int kInitialSlots = 17;

  VxBaseHash() = default;
  VxBaseHash(const VxBaseHash& other) { copyFrom(other); }
  VxBaseHash& operator=(const VxBaseHash& other) {
    copyFrom(other);
    return *this;
  }
  virtual ~VxBaseHash() {
    clear();
    delete[] keys_;
    delete[] values_;
  }

  int count() const { return entries_; }
  int slotCount() const { return slots_; }

  // Sum of each byte (signed) times 7 to the power of its position, in 32-bit arithmetic.
  static uint32_t hashKey(const VxString& key) { return hashBytes(key.value(), key.length()); }
  static uint32_t hashBytes(const char* p, int n) {
    uint32_t sum = 0, power = 1;
    for (int i = 0; i < n; ++i) {
      sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(p[i]))) * power;
      power *= 7;
    }
    return sum;
  }

  // The value stored under an equal key, still owned by the hash; none when absent.
  Value find(const VxString& key) const { return findBytes(key.value(), key.length()); }
  // The same for a key given as n bytes, with no key string built.
  Value findBytes(const char* bytes, int n) const {
    if (entries_ <= 0 || keys_ == nullptr) return Slot::none();
    Probe probe(bytes, n, slots_);
    for (int k = 0, probes = probe.count(); k < probes; ++k) {
      const int s = probe.slot(k);
      const VxString* stored = keys_[s];
      if (stored == nullptr) break;
      if (stored != &mark_ && stored->sameBytes(bytes, n)) return values_[s];
    }
    return Slot::none();
  }

  // Stores `value` under a copy of `key`; see insertOwned.
  bool insert(Value value, const VxString& key) { return insertOwned(value, new (std::nothrow) VxString(key)); }

  // Takes ownership of `value` and `key` and stores the pair, replacing (and deleting) the value
  // and key of an equal key. False when the key is null or no place can be found within the
  // growth bound; the value and key are then deleted.
  bool insertOwned(Value value, VxString* key) {
    if (key == nullptr || slots_ <= 0) {
      Slot::destroy(value);
      return false;
    }
    if (keys_ == nullptr && !allocate(slots_, &keys_, &values_)) {
      Slot::destroy(value);
      delete key;
      return false;
    }
    while (!place(value, key)) {
      if (!grow()) {
        Slot::destroy(value);
        delete key;
        return false;
      }
    }
    return true;
  }

  // Removes the entry of an equal key and hands its value to the caller; none when absent.
  Value take(const VxString& key) {
    if (entries_ <= 0 || keys_ == nullptr) return Slot::none();
    Probe probe(key, slots_);
    for (int k = 0, probes = probe.count(); k < probes; ++k) {
      const int s = probe.slot(k);
      VxString* stored = keys_[s];
      if (stored == nullptr) break;
      if (stored != &mark_ && sameKey(*stored, key)) {
        delete stored;
        keys_[s] = &mark_;
        Value v = values_[s];
        values_[s] = Slot::none();
        --entries_;
        return v;
      }
    }
    return Slot::none();
  }

  // Fills `list` with the hash's own keys in slot order (borrowed: release the list, never clear it).
  // A list that cannot grow holds the keys that fitted.
  void keys(VxBaseList<VxString>& list) const {
    list.clear();
    for (int s = 0; s < allocatedSlots(); ++s)
      if (const VxString* k = keyAt(s); k != nullptr && !list.append(const_cast<VxString*>(k))) return;
  }

  // Fills `list` with new copies of the keys in slot order.
  void copyKeys(VxBaseList<VxString>& list) const {
    list.clear();
    for (int s = 0; s < allocatedSlots(); ++s)
      if (const VxString* k = keyAt(s)) {
        auto* copy = new (std::nothrow) VxString(*k);
        if (copy != nullptr && !list.append(copy)) delete copy;
      }
  }

  // Fills `list` with the hash's own values in slot order (borrowed: release the list). A list
  // that cannot grow holds the values that fitted.
  void values(VxBaseList<T>& list) const {
    list.clear();
    for (int s = 0; s < allocatedSlots(); ++s)
      if (keyAt(s) != nullptr && !list.append(values_[s])) return;
  }

  // Deletes every key and value; the slot count stays.
  void clear() { empty(true); }

  // Forgets every value without deleting it (for values another owner keeps); deletes the keys.
  void release() { empty(false); }

  // Replaces the entries with deep copies of `other`'s, each inserted anew so that every one is
  // found under this table's own probing.
  void copyFrom(const VxBaseHash& other) {
    if (&other == this) return;
    clear();
    for (int s = 0; s < other.allocatedSlots(); ++s)
      if (const VxString* k = other.keyAt(s)) insert(Slot::copy(other.values_[s]), *k);
  }

  // Slot-order walking for writers: the key of slot `s`, or null for an empty or removed slot.
  int allocatedSlots() const { return keys_ ? slots_ : 0; }
  const VxString* keyAt(int s) const {
    const VxString* k = keys_[s];
    return (k == nullptr || k == &mark_) ? nullptr : k;
  }
  Value valueAt(int s) const { return values_[s]; }

 private:
  // A key is its bytes: keys that agree up to a NUL byte and differ after it are two keys.
  static bool sameKey(const VxString& a, const VxString& b) { return a.sameBytes(b); }

  // The slots one key may take, in order, at most half the table. First the table's own sequence
  // (offsets 0, 4, 8, 16 ... 2 << k; they repeat with period 32, so 33 probes see them all); then,
  // in a table large enough, a run of slots from a second hash of the key: the weighted byte sum
  // gives many texts the same value (digit texts especially), and those would otherwise share
  // 33 slots however large the table grew.
  class Probe {
   public:
    Probe(const VxString& key, int slots) : Probe(key.value(), key.length(), slots) {}
    Probe(const char* bytes, int n, int slots)
        : bytes_(bytes), n_(n), h_(hashBytes(bytes, n)), slots_(static_cast<uint32_t>(slots)) {}
    int count() const { return slots_ / 2 < kTotalProbes ? static_cast<int>(slots_ / 2) : kTotalProbes; }
    int slot(int k) {
      if (k < kOwnProbes) return static_cast<int>((h_ + (k == 0 ? 0u : (2u << (k & 31)))) % slots_);
      if (!second_) {
        h2_ = vxSecondKeyHash(bytes_, n_);
        second_ = true;
      }
      return static_cast<int>((h2_ + static_cast<uint32_t>(k - kOwnProbes)) % slots_);
    }

   private:
    static constexpr int kOwnProbes = 33;
    static constexpr int kTotalProbes = kOwnProbes + 64;
    const char* bytes_;
    int n_;
    uint32_t h_;
    uint32_t h2_ = 0;
    bool second_ = false;
    uint32_t slots_;
  };

  // One probe run: replace an equal key, else take the first free or removed slot seen.
  bool place(Value value, VxString* key) {
    Probe probe(*key, slots_);
    int freeSlot = -1;
    for (int k = 0, probes = probe.count(); k < probes; ++k) {
      const int s = probe.slot(k);
      VxString* stored = keys_[s];
      if (stored == nullptr || stored == &mark_) {
        if (freeSlot < 0) freeSlot = s;
        if (stored == nullptr) break;  // an equal key cannot lie beyond an empty slot
        continue;
      }
      if (sameKey(*stored, *key)) {
        if (values_[s] != value) Slot::destroy(values_[s]);
        values_[s] = value;
        delete stored;
        keys_[s] = key;
        return true;
      }
    }
    if (freeSlot < 0) return false;
    keys_[freeSlot] = key;
    values_[freeSlot] = value;
    ++entries_;
    return true;
  }

  // Rehashes into a table of about four times the slots. Refuses once the table is both large
  // and far emptier than a working table gets, which only keys sharing one probe sequence cause.
  bool grow() {
    VxString** oldKeys = keys_;
    Value* oldValues = values_;
    const int oldSlots = slots_;
    const int oldEntries = entries_;
    int64_t size = oldSlots;
    for (;;) {
      size = 4 * size + 1 + vxRand() % 100;
      if (size > kMaxSlots || (size > kGrowthFloor && size > kMaxSlotsPerEntry * (oldEntries + 1))) break;
      if (!allocate(static_cast<int>(size), &keys_, &values_)) break;
      slots_ = static_cast<int>(size);
      entries_ = 0;
      bool placed = true;
      for (int s = 0; s < oldSlots && placed; ++s)
        if (oldKeys[s] != nullptr && oldKeys[s] != &mark_) placed = place(oldValues[s], oldKeys[s]);
      if (placed) {
        delete[] oldKeys;
        delete[] oldValues;
        return true;
      }
      delete[] keys_;
      delete[] values_;
    }
    keys_ = oldKeys;
    values_ = oldValues;
    slots_ = oldSlots;
    entries_ = oldEntries;
    return false;
  }

  static bool allocate(int slots, VxString*** keys, Value** values) {
    VxString** k = new (std::nothrow) VxString*[slots]();
    Value* v = new (std::nothrow) Value[slots]();
    if (k == nullptr || v == nullptr) {
      delete[] k;
      delete[] v;
      return false;
    }
    *keys = k;
    *values = v;
    return true;
  }

  void empty(bool deleteValues) {
    for (int s = 0; s < allocatedSlots(); ++s) {
      if (deleteValues) Slot::destroy(values_[s]);
      values_[s] = Slot::none();
      if (keys_[s] != &mark_) delete keys_[s];
      keys_[s] = nullptr;
    }
    entries_ = 0;
  }

  static constexpr int64_t kMaxSlots = 1 << 28;
  static constexpr int64_t kGrowthFloor = 4096;
  static constexpr int64_t kMaxSlotsPerEntry = 32;

  VxString** keys_ = nullptr;  // allocated on the first insert
  VxString mark_;              // its address marks a removed entry
  Value* values_ = nullptr;
  int slots_ = kInitialSlots;
  int entries_ = 0;
};
