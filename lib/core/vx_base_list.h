// VxBaseList: an owning array of item pointers.
//
// The list owns its items and deletes them through their virtual destructor. The array grows to
// 2n + 1 slots when full and never shrinks; positions never shift, so items handed out by
// takeFirst leave their slots behind and later appends go on after the last item.
#pragma once

#include <climits>
#include <cstdint>
#include <new>

template <class T>
class VxBaseList {
 public:
  VxBaseList() = default;
  VxBaseList(const VxBaseList& other) { copyFrom(other); }
  VxBaseList& operator=(const VxBaseList& other) {
    copyFrom(other);
    return *this;
  }
  virtual ~VxBaseList() {
    clear();
    delete[] items_;
  }

  int count() const { return last_ - first_ + 1; }
  int capacity() const { return capacity_; }

  // The item at `position` counted from the first item, still owned by the list; null outside.
  T* get(int position) const {
    if (position < 0 || position > last_ - first_) return nullptr;
    return items_[first_ + position];
  }

  // Takes ownership of `item`. False, with the list unchanged and the item still the caller's,
  // when the larger array cannot be had.
  [[nodiscard]] bool append(T* item) {
    if (last_ + 1 >= capacity_ && !grow()) return false;
    items_[++last_] = item;
    return true;
  }
  // As append, but the item is the list's either way: deleted when it cannot be appended.
  bool appendOrDelete(T* item) {
    if (append(item)) return true;
    delete item;
    return false;
  }

  // Room for `n` items in all without growing again; false, with the list unchanged, when the
  // larger array cannot be had. Appends keep their growth rule beyond it.
  bool reserveItems(int n) {
    const int64_t wanted = static_cast<int64_t>(first_) + n;
    return wanted <= capacity_ || growTo(wanted);
  }

  // Deletes every item; keeps the array.
  void clear() {
    for (int i = first_; i <= last_; ++i) {
      if (i + kAhead <= last_) prefetch(items_[i + kAhead]);
      delete items_[i];
    }
    last_ = -1;
    first_ = 0;
  }

  // Removes the last item and hands it to the caller; null when empty.
  T* pop() {
    if (capacity_ == 0 || last_ < first_) return nullptr;
    return items_[last_--];
  }

  // Hands the first item to the caller and advances past it; null when empty.
  T* takeFirst() {
    if (capacity_ == 0 || last_ < first_ || first_ >= capacity_) return nullptr;
    return items_[first_++];
  }

  // Removes the item at `position` counted from the first item and hands it to the caller; the
  // items behind it move one place towards the front. Null when the position lies outside.
  T* takeAt(int position) {
    if (position < 0 || position > last_ - first_) return nullptr;
    const int at = first_ + position;
    T* item = items_[at];
    for (int i = at; i < last_; ++i) items_[i] = items_[i + 1];
    --last_;
    return item;
  }

  // Forgets every item without deleting it (for lists of borrowed pointers).
  void release() {
    first_ = 0;
    last_ = -1;
  }

  // Replaces the items with deep copies of `other`'s; the number copied.
  int copyFrom(const VxBaseList& other) {
    if (&other == this) return count();
    clear();
    int copied = 0;
    for (int i = 0; i < other.count(); ++i) {
      T* item = new T(*other.get(i));
      if (!appendOrDelete(item)) break;
      ++copied;
    }
    return copied;
  }

  // Takes over `other`'s items; `other` is left empty.
  void moveFrom(VxBaseList& other) {
    if (&other == this) return;
    clear();
    for (int i = 0; i < other.count(); ++i) {
      if (!append(other.get(i))) {
        other.first_ += i;  // what could not move stays with its owner
        return;
      }
    }
    other.release();
  }

 protected:
  // Items are separate heap blocks, walked in order by the loops over a whole list: each loop
  // asks for an item's memory this many items ahead of the one it works on.
  static constexpr int kAhead = 6;
  static void prefetch(const T* item) {
    const char* p = reinterpret_cast<const char*>(item);
    for (unsigned at = 0; at < sizeof(T); at += 64) __builtin_prefetch(p + at);
  }

  T** items_ = nullptr;
  int capacity_ = 0;
  int last_ = -1;
  int first_ = 0;

 private:
  bool grow() { return growTo(2 * static_cast<int64_t>(capacity_) + 1); }
  bool growTo(int64_t wanted) {
    if (wanted > INT_MAX / static_cast<int64_t>(sizeof(T*))) return false;
    T** larger = new (std::nothrow) T*[wanted];
    if (larger == nullptr) return false;
    for (int i = first_; i <= last_; ++i) larger[i] = items_[i];
    delete[] items_;
    items_ = larger;
    capacity_ = static_cast<int>(wanted);
    return true;
  }
};
