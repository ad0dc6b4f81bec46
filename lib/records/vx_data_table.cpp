/*
 * Every cell access goes through one joined key into a single hash, while two label hashes record
 * which rows and columns exist. A first write and addToCell both end in setCell, the one place
 * where labels are added.
 */
#include "vx_data_table.h"

#include "vx_record_forms.h"
#include <climits>
#include <cstdint>

namespace {

// What every cell never set reads as; never written through.
const VxString& emptyCell() {
  static const VxString empty;
  return empty;
}

}  // namespace

VxString VxDataTable::cellKey(const VxString& row, const VxString& column) {
  VxString key(row);
  key.appendChar(':').append(column);
  return key;
}

const VxString& VxDataTable::cell(const VxString& row, const VxString& column) const {
  const VxString* text = data_.find(cellKey(row, column));
  return text ? *text : emptyCell();
}

bool VxDataTable::setCell(const VxString& row, const VxString& column, const VxString& value) {
  const VxString key = cellKey(row, column);
  if (VxString* text = data_.find(key)) {
    *text = value;
    return true;
  }
  // Labels go in before the cell, so a stored cell always has both; a label already added stays if
  // a later step fails.
  if (!addLabel(colLabels_, column) || !addLabel(rowLabels_, row)) return false;
  return data_.insert(new VxString(value), key);
}

bool VxDataTable::addToCell(const VxString& row, const VxString& column, int n) {
  // Summing in 64 bits avoids int overflow: INT_MAX plus 1 gives 2147483648 here and is then cut
  // back to 2147483647.
  int64_t sum = static_cast<int64_t>(cell(row, column).toInt()) + n;
  if (sum > INT_MAX) sum = INT_MAX;
  if (sum < INT_MIN) sum = INT_MIN;
  return setCell(row, column, VxString(static_cast<int>(sum)));
}

bool VxDataTable::addLabel(VxStringHash& labels, const VxString& label) {
  if (labels.find(label) != nullptr) return true;
  return labels.insert(new VxString(label), label);
}

void VxDataTable::appendLabels(const VxStringHash& labels, VxStringList& out) {
  for (int s = 0; s < labels.allocatedSlots(); ++s) {
    const VxString* label = labels.keyAt(s);
    if (label == nullptr) continue;
    auto* copy = new VxString(*label);
    // A failed append ends the copying, leaving the labels appended so far in the list.
    if (!out.appendOrDelete(copy)) return;
  }
}

// The pack operations of the records of vx_data_table.h (see vx_record_forms.h).
template class VxRecord<VxDataTable>;
template class VxList<VxDataTable>;
