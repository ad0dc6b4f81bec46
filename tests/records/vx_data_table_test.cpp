/*
 * Exercises a table of text cells addressed by row and column labels: setting and adding, listing
 * labels, the byte and text forms, and copying. The table keeps its column labels, row labels and
 * cells in three string hashes, with a cell stored under its row and column joined by a colon.
 * That joined key explains several expected results, such as two label pairs reaching one cell.
 * The rows() and columns() helpers sort what they get, so the tests do not depend on the order in
 * which a hash hands out its labels.
 */
#include "vx_data_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "vx_round_trip.h"
#include "vx_test_text.h"

namespace vx_data_table_test {

namespace {

// Starting at a later index leaves out entries that were in the list before the labels were
// appended.
std::vector<std::string> sorted(const VxStringList& list, int from = 0) {
  std::vector<std::string> out;
  for (int i = from; i < list.count(); ++i) out.push_back(str(*list.get(i)));
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> rows(const VxDataTable& t) {
  VxStringList list;
  t.rowLabels(list);
  return sorted(list);
}

std::vector<std::string> columns(const VxDataTable& t) {
  VxStringList list;
  t.columnLabels(list);
  return sorted(list);
}

// A missing cell's answer is the table's shared empty text: it must not be writable, or one write
// would change every missing cell.
static_assert(std::is_same_v<decltype(std::declval<VxDataTable&>().cell(VxString(), VxString())), const VxString&>);

TEST(VxDataTable, CellOperations) {
  // With add set, text is null and goes unused; otherwise n is ignored. An operation never needs
  // both.
  struct Op {
    bool add;  // addToCell with n, else setCell with text
    const char* row;
    const char* column;
    const char* text;
    int n;
  };
  struct Cell {
    const char* row;
    const char* column;
    const char* text;
  };
  struct Case {
    const char* label;
    std::vector<Op> ops;
    std::vector<Cell> cells;
    std::vector<std::string> rows;
    std::vector<std::string> columns;
  };
  // Adding reads the old text as a number: blanks and a sign are accepted and reading stops at the
  // first other character, so "  -7x" plus 10 gives 3, while "abc" counts as 0. Sums stop at the
  // int limits instead of wrapping round. In the colon case both pairs form the key a:b:c, so the
  // second call overwrites the value. Its labels are not recorded, because labels are taken down
  // only when a cell is new.
  const Case cases[] = {
      {"one cell", {{false, "r1", "c1", "5", 0}}, {{"r1", "c1", "5"}, {"r1", "c2", ""}}, {"r1"}, {"c1"}},
      {"set twice changes the value only",
       {{false, "r1", "c1", "5", 0}, {false, "r1", "c1", "6", 0}},
       {{"r1", "c1", "6"}},
       {"r1"},
       {"c1"}},
      {"rows and columns grow apart",
       {{false, "r1", "c1", "a", 0}, {false, "r2", "c1", "b", 0}, {false, "r1", "c2", "c", 0}},
       {{"r1", "c1", "a"}, {"r2", "c1", "b"}, {"r1", "c2", "c"}, {"r2", "c2", ""}},
       {"r1", "r2"},
       {"c1", "c2"}},
      {"add to a missing cell", {{true, "r", "c", nullptr, 3}}, {{"r", "c", "3"}}, {"r"}, {"c"}},
      {"add twice", {{true, "r", "c", nullptr, 3}, {true, "r", "c", nullptr, -10}}, {{"r", "c", "-7"}}, {"r"}, {"c"}},
      {"add to a text", {{false, "r", "c", "abc", 0}, {true, "r", "c", nullptr, 2}}, {{"r", "c", "2"}}, {"r"}, {"c"}},
      {"add to blanks, a sign and digits",
       {{false, "r", "c", "  -7x", 0}, {true, "r", "c", nullptr, 10}},
       {{"r", "c", "3"}},
       {"r"},
       {"c"}},
      {"add stops at the int bounds",
       {{false, "hi", "c", "2147483647", 0},
        {true, "hi", "c", nullptr, 1},
        {false, "lo", "c", "-2147483648", 0},
        {true, "lo", "c", nullptr, -1}},
       {{"hi", "c", "2147483647"}, {"lo", "c", "-2147483648"}},
       {"hi", "lo"},
       {"c"}},
      {"labels holding ':' share a cell",
       {{false, "a:b", "c", "1", 0}, {false, "a", "b:c", "2", 0}},
       {{"a:b", "c", "2"}, {"a", "b:c", "2"}},
       {"a:b"},
       {"c"}},
      {"an empty row and column", {{false, "", "", "x", 0}}, {{"", "", "x"}}, {""}, {""}},
  };
  for (const Case& c : cases) {
    VxDataTable table;
    for (const Op& op : c.ops) {
      // True is expected here even when a cell is overwritten or a sum stops at a limit.
      const bool stored = op.add ? table.addToCell(op.row, op.column, op.n) : table.setCell(op.row, op.column, op.text);
      EXPECT_TRUE(stored) << c.label;
    }
    for (const Cell& cell : c.cells)
      EXPECT_EQ(str(table.cell(cell.row, cell.column)), cell.text)
          << c.label << ": " << cell.row << " / " << cell.column;
    // The labels are compared after the lookups on purpose: asking for a missing cell, such as r1
    // / c2 in the first case, must not create its row or column.
    EXPECT_EQ(rows(table), c.rows) << c.label;
    EXPECT_EQ(columns(table), c.columns) << c.label;
  }
}

// The same list is passed twice. Two own entries plus two rows make 4, and the single column then
// lands at index 4. The entries already present keep their places.
TEST(VxDataTable, LabelsAppendBehindWhatTheListHolds) {
  VxDataTable table;
  table.setCell("r1", "c1", "x");
  table.setCell("r2", "c1", "y");
  VxStringList list;
  list.appendOrDelete(new VxString("first"));
  list.appendOrDelete(new VxString("second"));
  table.rowLabels(list);
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(str(*list.get(0)), "first");
  EXPECT_EQ(str(*list.get(1)), "second");
  EXPECT_EQ(sorted(list, 2), (std::vector<std::string>{"r1", "r2"}));
  table.columnLabels(list);
  ASSERT_EQ(list.count(), 5);
  EXPECT_EQ(str(*list.get(4)), "c1");
}

TEST(VxDataTablePack, NewAndOneCellTablesInBothForms) {
  VxDataTable fresh;
  EXPECT_EQ(fresh.classId(), 38);
  EXPECT_EQ(str(fresh.typeName()), "data_table");
  fresh.toBuffer();
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 01 00 04 00 00 00 38 00 00 00 08"  // col_labels: string_hash, 8 bytes
                                      "    00 01 00 01 00 00 00 00"            //   count 0
                                      "  00 03 00 04 00 00 00 38 00 00 00 08"  // row_labels
                                      "    00 01 00 01 00 00 00 00"            //   count 0
                                      "  00 04 00 04 00 00 00 38 00 00 00 08"  // data
                                      "    00 01 00 01 00 00 00 00"            //   count 0
                                      "  00 07 00 03 00 00 00 00"));           // title ""

  // With one label per hash the lengths are easy to follow. A label hash holds 8 bytes for the
  // count and 9 each for key and element, together 26 (hex 1A), the label serving as both. In the
  // data hash the key r:c takes 11 bytes, which gives 28 (hex 1C).
  VxDataTable table;
  table.setCell("r", "c", "5");
  table.setTitle("T");
  table.toBuffer();
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 04 00 00 00 38 00 00 00 1A"  // col_labels, 26 bytes
      "    00 01 00 01 00 00 00 01"            //   count 1
      "    00 0A 00 03 00 00 00 01 63"         //   key c
      "    00 1E 00 03 00 00 00 01 63"         //   element c
      "  00 03 00 04 00 00 00 38 00 00 00 1A"  // row_labels, 26 bytes
      "    00 01 00 01 00 00 00 01"            //   count 1
      "    00 0A 00 03 00 00 00 01 72"         //   key r
      "    00 1E 00 03 00 00 00 01 72"         //   element r
      "  00 04 00 04 00 00 00 38 00 00 00 1C"  // data, 28 bytes
      "    00 01 00 01 00 00 00 01"            //   count 1
      "    00 0A 00 03 00 00 00 03 72 3A 63"   //   key r:c
      "    00 1E 00 03 00 00 00 01 35"         //   element 5
      "  00 07 00 03 00 00 00 01 54");         // title T
  EXPECT_EQ(bufferOf(table), body);

  // This cell is added after the byte comparison and brings in characters with a meaning in
  // markup, so the text form has to preserve them. It is looked up below as a and b:c<d>, which
  // joins to the same key, while the listed labels remain the ones it was stored with.
  table.setCell("a:b", "c<d>", "x & y");
  for (VxForm form : kBothForms) {
    VxDataTable back;
    ASSERT_EQ(writeAndRead(table, back, form), 0) << formName(form);
    EXPECT_EQ(str(back.title()), "T") << formName(form);
    EXPECT_EQ(str(back.cell("r", "c")), "5") << formName(form);
    EXPECT_EQ(str(back.cell("a", "b:c<d>")), "x & y") << formName(form);
    EXPECT_EQ(rows(back), (std::vector<std::string>{"a:b", "r"})) << formName(form);
    EXPECT_EQ(columns(back), (std::vector<std::string>{"c", "c<d>"})) << formName(form);
  }

  VxDataTableList list;
  EXPECT_EQ(list.classId(), 39);
  EXPECT_EQ(str(list.typeName()), "data_table_list");
}

TEST(VxDataTable, CopiesAreDeep) {
  VxDataTable source;
  source.setCell("r", "c", "1");
  source.setTitle("t");
  VxDataTable copy;
  // This cell has to be gone after the assignment, together with its row label, which shows that
  // the old content is replaced and not merged.
  copy.setCell("old", "old", "gone");
  copy = source;
  // Changing an existing cell and adding a new one afterwards tests both kinds of sharing: the
  // copy must keep the value 1 and must not gain row r2.
  source.setCell("r", "c", "2");
  source.setCell("r2", "c2", "3");
  EXPECT_EQ(str(copy.cell("r", "c")), "1");
  EXPECT_EQ(str(copy.cell("old", "old")), "");
  EXPECT_EQ(rows(copy), std::vector<std::string>{"r"});
  EXPECT_EQ(str(copy.title()), "t");
}

}  // namespace

}  // namespace vx_data_table_test
