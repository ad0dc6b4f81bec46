// The parse tree of the text reader, read as a list reads it: the document's object block while
// the parse goes on, and each item forgotten once read.
#include "vx_pack_node.h"

#include <gtest/gtest.h>

#include <string>

namespace vx_pack_node_test {

namespace {

std::string textOf(const VxPackEntry* e) { return e != nullptr ? std::string(e->text, e->textLength) : "(none)"; }

// A forgotten item leaves an empty node under its name: the name still reads as a node, none of
// the item's entries is found there, and the items after it read whole.
TEST(VxPackTree, AForgottenItemLeavesAnEmptyNode) {
  const std::string document =
      "<pack><version>1</version><object type = 'time_list'>"
      "<item><object type = 'time'><value>5</value></object></item>"
      "<item1><object type = 'time'><value>6</value></object></item1>"
      "</object></pack>";
  VxReadBudget budget;
  budget.left = 1 << 20;
  VxPackTree tree;
  ASSERT_EQ(tree.begin(document.data(), static_cast<int>(document.size()), &budget), VX_TEXT_OK);
  VxPackNode* list = tree.root()->object(VxPackTree::kAfterMember);
  ASSERT_NE(list, nullptr);
  const VxPackNode* item = list->object("item");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(textOf(item->text("value")), "5");

  list->forget("item");
  const VxPackNode* forgotten = list->object("item");
  ASSERT_NE(forgotten, nullptr);
  EXPECT_EQ(forgotten->text("value"), nullptr);
  EXPECT_EQ(forgotten->object(""), nullptr);

  const VxPackNode* next = list->object("item1");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(textOf(next->text("value")), "6");
  EXPECT_EQ(tree.finish(true), VX_TEXT_OK);
  EXPECT_NE(list->object("item"), nullptr);
  EXPECT_EQ(list->object("item")->text("value"), nullptr);
}

}  // namespace

}  // namespace vx_pack_node_test
