/*
 * Joins a list's strings into one new string, and sorts the list in place by moving item pointers,
 * so sorting copies no text.
 */
#include "vx_string_list.h"

#include "vx_record_forms.h"

VxString VxStringList::join(const VxString& separator) const {
  VxString joined;
  for (int i = 0; i < count(); ++i) {
    if (i > 0) joined.append(separator);
    joined.append(*get(i));
  }
  return joined;
}

int VxStringList::compareStrings(const VxString* a, const VxString* b) {
  if (a->greaterThan(*b)) return 1;
  if (a->lessThan(*b)) return -1;
  return 0;
}

void VxStringList::sortWith(int (*compare)(const VxString*, const VxString*)) {
  if (count() >= 2) quicksort(first_, last_, compare);
}

void VxStringList::quicksort(int low, int high, int (*compare)(const VxString*, const VxString*)) {
  // Recurse into the smaller side and loop over the larger, so the depth stays logarithmic.
  while (low < high) {
    const int middle = low + (high - low) / 2;
    VxString* pivot = items_[middle];
    // The pivot is held aside, so slot low is now the hole: c, a, b becomes c, c, b with a held.
    items_[middle] = items_[low];
    int i = low, j = high;
    while (i < j) {
      while (i < j && compare(items_[j], pivot) >= 0) --j;
      // Filling the hole at i makes slot j the next hole.
      if (i != j) items_[i++] = items_[j];
      while (i < j && compare(items_[i], pivot) <= 0) ++i;
      if (i != j) items_[j--] = items_[i];
    }
    // The scans met at the hole; nothing before it compares greater than the pivot, nothing after
    // it less.
    items_[i] = pivot;
    if (i - low < high - i) {
      quicksort(low, i - 1, compare);
      low = i + 1;
    } else {
      quicksort(i + 1, high, compare);
      high = i - 1;
    }
  }
}

// The pack operations of the records of vx_string_list.h (see vx_record_forms.h).
template class VxList<VxString>;
