// VxDataTable: a table of texts with labelled rows and columns (class id 38, "data_table");
// VxDataTableList: a list of them (class id 39, "data_table_list"), the reply of the data-table
// queries.
//
// Cells are kept in one string hash under the key row label ":" column label, so labels that hold
// ":" can name one cell two ways (row "a:b", column "c" and row "a", column "b:c" are one cell).
// The label hashes hold each label as key and value. A cell never set reads as an empty text.
//
// Both forms carry col_labels (tag 1), row_labels (tag 3), data (tag 4) and title (tag 7), in that
// order; tags 2, 5 and 6 are not used.
#pragma once

#include "vx_record.h"
#include "vx_string.h"
#include "vx_string_hash.h"
#include "vx_string_list.h"
#include "vx_typed_list.h"

class VxDataTable : public VxRecord<VxDataTable> {
 public:
  static constexpr int kClassId = 38;
  static constexpr const char* kTypeName = "data_table";
  static const VxMembers<VxDataTable>& members() {
    static const VxMembers<VxDataTable> m = {
        vxMember<&VxDataTable::colLabels_>("col_labels", 1),
        vxMember<&VxDataTable::rowLabels_>("row_labels", 3),
        vxMember<&VxDataTable::data_>("data", 4),
        vxMember<&VxDataTable::title_>("title", 7),
    };
    return m;
  }

  // No labels, no cells, empty title.
  VxDataTable() = default;
  // Deep copies of the three hashes and the title; the pack state stays each record's own.
  VxDataTable(const VxDataTable& other) = default;
  VxDataTable& operator=(const VxDataTable& other) = default;
  VxDataTable& copyFrom(const VxDataTable& other) { return *this = other; }

  // The text of a cell, still the table's; one shared empty text for a cell never set, which is
  // why the answer is read-only. Valid until the cell is set again or the table is destroyed.
  const VxString& cell(const VxString& row, const VxString& column) const;
  // Stores a copy of `value` in the cell. A cell already set changes its value only; a new one
  // also adds its column label, then its row label, where they are missing. False, with the cell
  // unchanged, when the hash cannot take the new entry.
  bool setCell(const VxString& row, const VxString& column, const VxString& value);
  // Adds n to the cell read as a decimal integer (leading blanks, an optional sign, the digits up
  // to the first other byte; 0 for a cell never set or a text that does not start with a number)
  // and stores the sum's decimal text through setCell. A sum beyond the int range stops at its
  // bound. False as for setCell.
  bool addToCell(const VxString& row, const VxString& column, int n);

  // Append to `out`, without clearing it, a new copy of every row (column) label, in the slot
  // order of the label hash.
  void rowLabels(VxStringList& out) const { appendLabels(rowLabels_, out); }
  void columnLabels(VxStringList& out) const { appendLabels(colLabels_, out); }

  const VxString& title() const { return title_; }
  void setTitle(const VxString& title) { title_ = title; }

 private:
  static VxString cellKey(const VxString& row, const VxString& column);
  static void appendLabels(const VxStringHash& labels, VxStringList& out);
  static bool addLabel(VxStringHash& labels, const VxString& label);

  VxStringHash colLabels_;
  VxStringHash rowLabels_;
  VxStringHash data_;
  VxString title_;
};

class VxDataTableList : public VxTypedList<VxDataTableList, VxDataTable> {
 public:
  static constexpr int kClassId = 39;
  static constexpr const char* kTypeName = "data_table_list";
};

// The pack operations of these records are compiled once, in vx_data_table.cpp (see vx_record_forms.h).
extern template class VxRecord<VxDataTable>;
extern template class VxList<VxDataTable>;
