/*
 * Exercises a tree node that holds a name, a value and owned children, mostly by comparing the
 * paren text it renders to. The parse method reads such text and toString writes it, while
 * plainRoundTrip sends the same input through the plain functions, so that both readers are held
 * to the same result for escapes, incomplete input and the depth bound. The other tests cover
 * kinds, replacing and copying children, who deletes them, and the destruction of a chain too deep
 * for recursion.
 */
#include "vx_data_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vx_data_node.h"
#include "vx_string_list.h"
#include "vx_test_text.h"

namespace vx_data_tree_test {

namespace {

std::string text(const VxDataTree& tree) { return str(tree.toString()); }

std::string repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// Follows first children only, so siblings do not count; a lone node gives 1 and null gives 0.
int depthOf(const VxDataTree* node) {
  int depth = 0;
  for (; node != nullptr; node = node->child(0)) ++depth;
  return depth;
}

// The plain reader and writer on the same text, for comparison.
std::string plainRoundTrip(const std::string& input) {
  // The input goes in as a C string and ends at its first NUL, so this comparison suits only texts
  // without one.
  VxDataNode* node = vxParseData(input.c_str());
  const char* written = vxFormatData(node);
  std::string out = written ? written : "<null>";
  vxFreeDataNode(node);
  return out;
}

// These are raw strings, so each backslash is part of the text: a doubled one stands for a single
// backslash in the value. The two literals join into one.
const char* const kPanelText = R"x((=(sceneFile=D:\\scenes\\shot\=2 \(final\).lws)(configDir=C:\\vexa\\config))x"
                               R"x((contentDir=/mnt/content)(appversion=9.0)))x";

// A node without children is a scalar. An unnamed first child makes it an array and a named one a
// hash, whatever is added later.
TEST(VxDataTree, NewNodesAndKinds) {
  VxDataTree empty;
  EXPECT_EQ(empty.classId(), 167);
  EXPECT_EQ(empty.kind(), VX_DATA_SCALAR);
  EXPECT_EQ(empty.childCount(), 0);
  EXPECT_EQ(empty.child(0), nullptr);
  EXPECT_EQ(text(empty), "(=)");
  EXPECT_EQ(text(VxDataTree(VxString("v"))), "(=v)");
  EXPECT_EQ(text(VxDataTree("n", "v")), "(n=v)");

  VxDataTree array;
  array.addValue("1");
  array.set("named", "2");  // the first child decides
  EXPECT_EQ(array.kind(), VX_DATA_ARRAY);
  VxDataTree hash;
  hash.set("a", "1");
  hash.addValue("2");
  EXPECT_EQ(hash.kind(), VX_DATA_HASH);
  EXPECT_EQ(text(hash), "(=(a=1)(=2))");
}

TEST(VxDataTree, SubmissionPanelTreeMatchesThePlainFunctions) {
  VxDataTree root;
  // Values go in unescaped; toString adds the backslashes that kPanelText shows.
  root.set("sceneFile", R"x(D:\scenes\shot=2 (final).lws)x");
  root.set("configDir", R"x(C:\vexa\config)x");
  root.set("contentDir", "/mnt/content");
  root.set("appversion", "9.0");
  EXPECT_EQ(text(root), kPanelText);

  VxDataTree back;
  ASSERT_TRUE(back.parse(kPanelText));
  // This has to stop the test on a mismatch, because the loop dereferences child(i), which is null
  // outside the range.
  ASSERT_EQ(back.childCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(str(back.child(i)->name()), str(root.child(i)->name()));
    EXPECT_EQ(str(back.child(i)->value()), str(root.child(i)->value()));
  }
  EXPECT_EQ(back.kind(), VX_DATA_HASH);
  EXPECT_EQ(plainRoundTrip(kPanelText), kPanelText);
}

TEST(VxDataTree, EscapesSurviveTheParenText) {
  const struct {
    const char* raw;
    const char* escaped;
  } cases[] = {
      {R"x(\)x", R"x(\\)x"},        {"(", R"x(\()x"},       {")", R"x(\))x"}, {"=", R"x(\=)x"},
      {"x(1)=y", R"x(x\(1\)\=y)x"}, {"<&>\"\n", "<&>\"\n"},
  };
  for (const auto& c : cases) {
    VxDataTree tree(c.raw, c.raw);
    const std::string written = text(tree);
    EXPECT_EQ(written, std::string("(") + c.escaped + "=" + c.escaped + ")") << c.raw;
    VxDataTree back;
    ASSERT_TRUE(back.parse(VxString(written.c_str())));
    EXPECT_EQ(str(back.name()), c.raw);
    EXPECT_EQ(str(back.value()), c.raw);
  }

  // The class reads and writes by length, so a NUL byte is carried too.
  VxDataTree withNul("a", VxString("x\0y", 3));
  VxDataTree back;
  ASSERT_TRUE(back.parse(withNul.toString()));
  EXPECT_EQ(str(back.value()), std::string("x\0y", 3));
}

// The class reader on the texts of the plain reader's table: both read by the same rules.
TEST(VxDataTree, ParseEdgeCasesAgreeWithThePlainReader) {
  // The read field is the result of parse, false when the text does not begin with "(", and the
  // node then stays empty. In "(abc)(d=e)" the name ends only at the first "=", giving the name
  // "abc)(d" and the value "e".
  const struct {
    const char* input;
    bool read;
    const char* tree;
  } cases[] = {
      {"(=)", true, "(=)"},
      {"(a=1)(b=2)", true, "(a=1)"},
      {"(a=b(c=d)x(e=f))", true, "(a=b(c=d)(e=f))"},
      {"( a = b )", true, "( a = b )"},
      {" (a=1)", false, "(=)"},
      {"x", false, "(=)"},
      {"", false, "(=)"},
      {"(", true, "(=)"},
      {"(=(a=1)", true, "(=(a=1))"},
      {R"x((a=b\)x", true, "(a=b)"},
      {R"x((a\)x", true, "(a=)"},
      {"(abc)(d=e)", true, R"x((abc\)\(d=e))x"},
      {"(=((=x)", true, R"x((=(\(=x)))x"},
      {"(a=b=c)", true, R"x((a=b\=c))x"},
      {R"x((a\=b=c\(d\)\\))x", true, R"x((a\=b=c\(d\)\\))x"},
  };
  for (const auto& c : cases) {
    VxDataTree tree;
    EXPECT_EQ(tree.parse(c.input), c.read) << c.input;
    EXPECT_EQ(text(tree), c.tree) << c.input;
    // Refused texts are not compared: for "" the plain reader returns null, so plainRoundTrip
    // gives "<null>" and not "(=)".
    if (c.read) {
      EXPECT_EQ(plainRoundTrip(c.input), c.tree) << c.input;
    }
  }
}

TEST(VxDataTree, ParseAppendsToWhatTheNodeHolds) {
  VxDataTree tree("n", "v");
  tree.addValue("0");
  ASSERT_TRUE(tree.parse("(a=b(=1))"));
  // Name and value are extended, "n" with "a" and "v" with "b", and the new child follows the old
  // one. Replacing the content therefore takes an empty node.
  EXPECT_EQ(text(tree), "(na=vb(=0)(=1))");
}

TEST(VxDataTree, DeepInputStopsAtTheDepthBound) {
  const std::string full = repeat("(=", kVxDataMaxDepth) + repeat(")", kVxDataMaxDepth);
  VxDataTree atBound;
  ASSERT_TRUE(atBound.parse(full.c_str()));
  EXPECT_EQ(text(atBound), full);

  // The node with the x lies one level below the bound. Reading stops there, so neither it nor the
  // later sibling s appears, yet parse still returns true.
  const std::string over =
      "(=" + repeat("(=", kVxDataMaxDepth - 1) + "(=x)" + repeat(")", kVxDataMaxDepth - 1) + "(s=1))";
  VxDataTree cut;
  ASSERT_TRUE(cut.parse(over.c_str()));
  EXPECT_EQ(text(cut), full);
  EXPECT_EQ(plainRoundTrip(over), full);

  VxDataTree flooded;
  ASSERT_TRUE(flooded.parse(repeat("(=", 200000).c_str()));
  EXPECT_EQ(depthOf(&flooded), kVxDataMaxDepth);
}

TEST(VxDataTree, DestroyingAVeryDeepTreeDoesNotRecurse) {
  auto root = std::make_unique<VxDataTree>();
  VxDataTree* tip = root.get();
  for (int i = 0; i < 500000; ++i) {
    auto* child = new VxDataTree();
    ASSERT_TRUE(tip->addChild(child));
    tip = child;
  }
  // All 500001 nodes are deleted here. A destructor that called itself once for each level could
  // exhaust the stack.
  root.reset();
}

TEST(VxDataTree, ReplacingChildren) {
  VxDataTree tree;
  tree.set("a", "1");
  tree.set("b", "2");
  // Unlike set, addChild does not look for an equal name, so there are now two children named "a".
  tree.addChild(new VxDataTree("a", "3"));
  EXPECT_TRUE(tree.set("a", "4"));  // the first "a" only
  EXPECT_TRUE(tree.set("A", "5"));  // names compare case-sensitively
  EXPECT_EQ(text(tree), "(=(a=4)(b=2)(a=3)(A=5))");

  VxDataTree* b = tree.child(1);
  EXPECT_TRUE(tree.setChild(1, b));  // the very node: kept, not deleted
  EXPECT_TRUE(tree.setChild(1, new VxDataTree("c", "6")));
  auto spare = std::make_unique<VxDataTree>("d", "7");
  // A refused node stays with the caller, which is why spare keeps it until release hands it over
  // below.
  EXPECT_FALSE(tree.setChild(-1, spare.get()));
  EXPECT_FALSE(tree.setChild(4, spare.get()));
  EXPECT_FALSE(tree.setChild(0, nullptr));
  EXPECT_EQ(text(tree), "(=(a=4)(c=6)(a=3)(A=5))");

  // The first child with the same name is replaced in its place, here c=6 at position 1; without a
  // match, as for "d", the node goes to the end.
  EXPECT_TRUE(tree.putChild(new VxDataTree("c", "8")));
  EXPECT_TRUE(tree.putChild(spare.release()));
  VxDataTree* node = new VxDataTree("x", "9");
  // The node is renamed from "x" to "a" first and so replaces a=4, not the later a=3.
  EXPECT_TRUE(tree.putNamed("a", node));
  EXPECT_EQ(str(node->name()), "a");
  EXPECT_TRUE(tree.putChild(tree.child(0)));  // the very node again
  EXPECT_FALSE(tree.putChild(nullptr));
  EXPECT_FALSE(tree.putNamed("z", nullptr));
  EXPECT_FALSE(tree.addChild(nullptr));
  EXPECT_FALSE(tree.addChild(&tree));
  EXPECT_FALSE(tree.putChild(&tree));
  EXPECT_EQ(text(tree), "(=(a=9)(c=8)(a=3)(A=5)(d=7))");
}

TEST(VxDataTree, ForgetAndClearChildren) {
  VxDataTree tree;
  tree.addValue("1");
  tree.addValue("2");
  // Tree and pointers both hold these nodes until forgetChildren; if the tree were destroyed
  // before that, they would be deleted twice.
  std::unique_ptr<VxDataTree> first(tree.child(0));
  std::unique_ptr<VxDataTree> second(tree.child(1));
  tree.forgetChildren();  // the two now belong to the unique_ptrs
  EXPECT_EQ(tree.childCount(), 0);
  EXPECT_EQ(str(second->value()), "2");

  tree.set("a", "1");
  tree.clearChildren();
  EXPECT_EQ(text(tree), "(=)");
}

TEST(VxDataTree, CopiesAreDeep) {
  VxDataTree original;
  ASSERT_TRUE(original.parse("(r=v(a=1(x=y))(b=2))"));
  VxDataTree copy(original);
  // The change is made two levels down, which a copy that shared its grandchildren would pass on
  // to the original.
  copy.child(0)->child(0)->setValue("changed");
  EXPECT_EQ(text(original), "(r=v(a=1(x=y))(b=2))");
  EXPECT_EQ(text(copy), "(r=v(a=1(x=changed))(b=2))");

  VxDataTree assigned("old", "old");
  assigned.addValue("gone");
  assigned = original;
  EXPECT_EQ(text(assigned), "(r=v(a=1(x=y))(b=2))");
  assigned.assign(assigned);
  EXPECT_EQ(text(assigned), "(r=v(a=1(x=y))(b=2))");

  // From one of its own children, which the assignment deletes.
  assigned.assign(*assigned.child(0));
  // The child's content has to be copied before the old children are deleted. The node also takes
  // over the child's name, so r=v becomes a=1.
  EXPECT_EQ(text(assigned), "(a=1(x=y))");
}

TEST(VxDataTree, CollectTexts) {
  VxDataTree tree;
  ASSERT_TRUE(tree.parse("(root=(a=1(=x)(y=))(=)(b=2))"));
  VxStringList texts;
  texts.appendOrDelete(new VxString("kept"));
  // The result matches the three direct children, not the seven texts added. Each node gives its
  // name, its value and then its children, with empty texts left out.
  EXPECT_EQ(tree.collectTexts(texts), 3);
  EXPECT_EQ(str(texts.join(",")), "kept,root,a,1,x,y,b,2");
}

TEST(VxDataTree, Print) {
  VxDataTree tree;
  ASSERT_TRUE(tree.parse("(=(a=1)(b=(=x)(=y)))"));
  testing::internal::CaptureStdout();
  tree.print(0);
  // Hashes print in braces and arrays in parentheses. A bracket at depth d follows d blanks and a
  // scalar d + 1, so the list b opens after one blank and its x after three.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "{\n"
            "  a => \n"
            "  1\n"
            "  b => \n"
            " (\n"
            "   x\n"
            "   y\n"
            " )\n"
            "}\n");
}

}  // namespace

}  // namespace vx_data_tree_test
