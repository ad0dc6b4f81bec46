#include "vx_expression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vx_expression_text.h"
#include "vx_test_text.h"

namespace vx_expression_test {

namespace {

VxExpression* leaf(const char* operand) {
  auto* node = new VxExpression;
  node->setOperand(VxString(operand));
  return node;
}

VxExpression* node(const char* op, VxExpression* left, VxExpression* right) {
  auto* n = new VxExpression;
  n->setOp(VxString(op)).setLeft(left).setRight(right);
  return n;
}

std::vector<std::string> textsOf(const VxStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(str(*list.get(i)));
  return out;
}

// A resolver with a table of values and truths that logs every question and tells when it is
// deleted.
class TableResolver : public VxReference {
 public:
  explicit TableResolver(bool* deleted = nullptr) : deleted_(deleted) {}
  ~TableResolver() override {
    if (deleted_) *deleted_ = true;
  }
  void value(const VxString& name, VxString& out) override {
    asked.push_back("value " + str(name));
    const auto found = values.find(str(name));
    if (found != values.end()) out = VxString(found->second.c_str());
  }
  bool isTrue(const VxString& name) override {
    asked.push_back("true " + str(name));
    return falseNames.find(str(name)) == falseNames.end();
  }

  std::map<std::string, std::string> values;
  std::map<std::string, bool> falseNames;
  std::vector<std::string> asked;

 private:
  bool* deleted_;
};

std::vector<std::string> functionCalls;
void doubledName(const VxString& name, VxString& out) {
  functionCalls.push_back("value " + str(name));
  out = name;
  out.append(name);
}
bool trueUnlessX(const VxString& name) {
  functionCalls.push_back("true " + str(name));
  return str(name) != "x";
}

std::string evaluated(const VxExpression& tree) {
  VxExprValue out;
  EXPECT_TRUE(tree.evaluate(out));
  return shownValue(out);
}

TEST(VxExpression, Identity) {
  const VxExpression fresh;
  EXPECT_EQ(fresh.classId(), 65);
  EXPECT_EQ(str(fresh.typeName()), "expression");
  EXPECT_EQ(str(fresh.op()), "");
  EXPECT_EQ(str(fresh.value()), "");
  EXPECT_EQ(str(fresh.operand()), "");
  EXPECT_EQ(fresh.left(), nullptr);
  EXPECT_EQ(fresh.right(), nullptr);
  EXPECT_EQ(fresh.valueFunction(), nullptr);
  EXPECT_EQ(fresh.testFunction(), nullptr);
  EXPECT_EQ(fresh.reference(), nullptr);
  const VxReference resolver;
  EXPECT_EQ(resolver.classId(), 180);
  EXPECT_EQ(str(resolver.typeName()), "reference");
  EXPECT_EQ(resolver.refCount(), 0);
  EXPECT_EQ(VxReference(7).refCount(), 0);
  const VxExpressionList list;
  EXPECT_EQ(list.classId(), 66);
  EXPECT_EQ(str(list.typeName()), "expression_list");
}

// A node writes no members: both forms are empty records, and a list of nodes reads back one
// new empty node per element.
TEST(VxExpression, RecordFormsAreEmpty) {
  VxExpressionList list;
  list.appendOrDelete(leaf("a"));
  list.appendOrDelete(node("+", leaf("b"), leaf("c")));
  list.toBuffer();
  VxExpressionList again;
  ASSERT_EQ(again.fromBuffer(list.buffer(), list.bufferLength()), VX_BUFFER_OK);
  ASSERT_EQ(again.count(), 2);
  EXPECT_EQ(shapeOf(again.get(0)), "( _ _)");
  EXPECT_EQ(again.get(1)->left(), nullptr);
}

TEST(VxExpression, LeavesTakeTheFirstMeaningPresent) {
  bool deleted = false;
  auto* resolver = new TableResolver(&deleted);
  resolver->values["x"] = "10";
  resolver->values["y"] = "2.5";
  resolver->falseNames["x"] = true;
  {
    // Preset value first: the resolver is not asked, and the leaf is true.
    VxExpression preset;
    preset.setOperand(VxString("x")).setValue(VxString("5"));
    preset.setReference(resolver);
    EXPECT_EQ(evaluated(preset), "int 5");
    EXPECT_TRUE(preset.isTrue());
    EXPECT_TRUE(resolver->asked.empty());

    // Then the resolver, whose text is read by setText (10 is an int); the functions are not
    // asked while a resolver is set.
    VxExpression tree;
    tree.setOp(VxString("+")).setLeft(leaf("x")).setRight(leaf("y"));
    tree.setReference(resolver);
    tree.setValueFunction(doubledName);
    tree.setTestFunction(trueUnlessX);
    functionCalls.clear();
    EXPECT_EQ(evaluated(tree), "float 12.5");
    EXPECT_FALSE(tree.isTrue());
    EXPECT_EQ(resolver->asked, (std::vector<std::string>{"value y", "value x", "true y", "true x"}));
    EXPECT_TRUE(functionCalls.empty());

    // Then the functions, then the operand itself.
    tree.setReference(nullptr);
    EXPECT_EQ(evaluated(tree), "int 0");  // "xx" + "yy": texts have no "+"
    EXPECT_FALSE(tree.isTrue());
    EXPECT_EQ(functionCalls, (std::vector<std::string>{"value y", "value x", "true y", "true x"}));
    tree.setOp(VxString("="));
    EXPECT_EQ(evaluated(tree), "int 0");
    tree.setValueFunction(nullptr);
    tree.setTestFunction(nullptr);
    tree.left()->setOperand(VxString("12"));
    tree.right()->setOperand(VxString("12"));
    EXPECT_EQ(evaluated(tree), "int 1");
    EXPECT_TRUE(tree.isTrue());
  }
  // The resolver went with the last node that held it.
  EXPECT_TRUE(deleted);
}

TEST(VxExpression, DefaultResolverLetsOperandsStandForThemselves) {
  const struct {
    const char* operand;
    const char* value;
    bool selected;
  } cases[] = {
      {"12", "int 12", false},       {"1.5", "float 1.5", false},         {"abc", "text abc", false},
      {"blehx", "text blehx", true}, {"a.bleh.b", "text a.bleh.b", true}, {"Bleh", "text Bleh", false},
  };
  for (const auto& c : cases) {
    VxExpression tree;
    tree.setOperand(VxString(c.operand));
    tree.setReference(new VxReference);
    EXPECT_EQ(evaluated(tree), c.value) << c.operand;
    EXPECT_TRUE(tree.isTrue()) << c.operand;
    VxStringList names;
    tree.collectOperands(names);
    EXPECT_EQ(names.count(), c.selected ? 1 : 0) << c.operand;
  }
}

// Worked examples of the walks on hand-built trees, evaluated with no resolver.
TEST(VxExpression, WalksOfHandBuiltTrees) {
  const struct {
    const char* label;
    VxExpression* tree;
    const char* value;
    bool isTrue;
  } cases[] = {
      {"a - b computes a minus b", node("-", leaf("10"), leaf("4")), "int 6", true},
      {"unary minus uses the right child only", node("--", leaf("99"), leaf("4")), "int -4", true},
      {"not of 0", node("not", nullptr, leaf("0")), "int 1", true},
      {"only a left child: the result stays", node("+", leaf("1"), nullptr), "int 0", true},
      {"binary without a left child: the result stays", node("*", nullptr, leaf("3")), "int 0", true},
      {"preset value without operand is an inner node", &(new VxExpression)->setValue(VxString("5")), "int 0", true},
      {"a leaf's children are ignored", &leaf("7")->setLeft(leaf("1")).setRight(leaf("2")), "int 7", true},
      {"nested", node("*", node("+", leaf("1"), leaf("2")), node("--", nullptr, leaf("4"))), "int -12", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(evaluated(*c.tree), c.value) << c.label;
    EXPECT_EQ(c.tree->isTrue(), c.isTrue) << c.label;
    delete c.tree;
  }
}

TEST(VxExpression, TruthOfOperandsStopsAtTheFirstFalseLeaf) {
  const struct {
    const char* label;
    VxExpression* tree;
    bool isTrue;
    std::vector<std::string> asked;
  } cases[] = {
      {"not x is true when x is", node("not", nullptr, leaf("a")), true, {"true a"}},
      {"not x is false when x is", node("not", nullptr, leaf("x")), false, {"true x"}},
      {"a or b needs both", node("or", leaf("a"), leaf("x")), false, {"true x"}},
      {"right first, then left", node("or", leaf("x"), leaf("a")), false, {"true a", "true x"}},
      {"all true", node("and", leaf("a"), node("+", leaf("b"), leaf("c"))), true, {"true c", "true b", "true a"}},
  };
  for (const auto& c : cases) {
    auto* resolver = new TableResolver;
    resolver->falseNames["x"] = true;
    c.tree->setReference(resolver);
    EXPECT_EQ(c.tree->isTrue(), c.isTrue) << c.label;
    EXPECT_EQ(resolver->asked, c.asked) << c.label;
    // evaluate still applies the word to the values
    delete c.tree;
  }
}

TEST(VxExpression, CollectOperandsAppendsSelectedNamesRightFirst) {
  VxStringList names;
  names.appendOrDelete(new VxString("kept"));
  VxExpression tree;
  tree.setOp(VxString("+"))
      .setLeft(node("not", leaf("a_bleh"), leaf("b_bleh")))  // a unary word: its left is not visited
      .setRight(node("*", leaf("c_bleh"), leaf("c_bleh")));
  tree.collectOperands(names);
  EXPECT_EQ(textsOf(names), (std::vector<std::string>{"kept"})) << "no resolver: nothing";

  tree.right()->setReference(new VxReference);
  tree.collectOperands(names);
  EXPECT_EQ(textsOf(names), (std::vector<std::string>{"kept"})) << "a resolver below the root is not enough";

  tree.setReference(new VxReference);
  tree.collectOperands(names);
  EXPECT_EQ(textsOf(names), (std::vector<std::string>{"kept", "c_bleh", "c_bleh", "b_bleh"}));

  // A selected leaf ends the walk; one that is not selected has its children walked.
  VxExpression selected;
  selected.setOperand(VxString("bleh")).setRight(leaf("inner_bleh"));
  selected.setReference(new VxReference);
  VxStringList fromSelected;
  selected.collectOperands(fromSelected);
  EXPECT_EQ(textsOf(fromSelected), (std::vector<std::string>{"bleh"}));
  selected.setOperand(VxString("plain"));
  VxStringList fromPlain;
  selected.collectOperands(fromPlain);
  EXPECT_EQ(textsOf(fromPlain), (std::vector<std::string>{"inner_bleh"}));
}

TEST(VxExpression, ResolverCountFollowsTheNodes) {
  bool deleted = false;
  auto* resolver = new TableResolver(&deleted);
  auto* tree = node("+", leaf("a"), leaf("b"));
  tree->setReference(resolver);
  EXPECT_EQ(resolver->refCount(), 3);
  tree->setReference(resolver);  // the same resolver again changes no count
  EXPECT_EQ(resolver->refCount(), 3);

  // The creator keeps it past the tree with one reference of its own.
  resolver->addRef();
  delete tree;
  EXPECT_FALSE(deleted);
  EXPECT_EQ(resolver->release()->refCount(), 0);
  delete resolver;
  EXPECT_TRUE(deleted);

  // A displaced resolver is released, and deleted with its last holder.
  bool firstDeleted = false, secondDeleted = false;
  auto* first = new TableResolver(&firstDeleted);
  auto* second = new TableResolver(&secondDeleted);
  VxExpression pair;
  pair.setLeft(leaf("a"));
  pair.setReference(first);
  pair.left()->setReference(second);
  EXPECT_EQ(first->refCount(), 1);
  EXPECT_EQ(second->refCount(), 1);
  pair.setReference(second);
  EXPECT_TRUE(firstDeleted);
  EXPECT_EQ(second->refCount(), 2);
  pair.setReference(nullptr);
  EXPECT_TRUE(secondDeleted);
}

TEST(VxExpression, PrintWritesAnIndentedOutline) {
  VxExpression tree;
  tree.setOp(VxString("+")).setLeft(leaf("a")).setRight(node("*", leaf("b"), leaf("2")));
  testing::internal::CaptureStdout();
  tree.print(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "+\n"
            "  a\n"
            "  *\n"
            "    b\n"
            "    2\n");

  VxExpression unary;
  unary.setOp(VxString("not")).setRight(&leaf("x")->setLeft(leaf("hidden")));
  testing::internal::CaptureStdout();
  unary.print(3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "   not\n"
            "     x\n");
}

// A chain far deeper than any walk goes: the walks stop at the bound instead of exhausting the
// stack, and deleting it needs no recursion (the sanitizer build would overflow otherwise).
TEST(VxExpression, WalksStopAtTheDepthBound) {
  const int kDeep = 200000;
  auto* root = new VxExpression;
  VxExpression* bottom = root;
  for (int i = 1; i < kDeep; ++i) {
    bottom->setOp(VxString("--"));
    bottom->setRight(new VxExpression);
    bottom = bottom->right();
  }
  bottom->setOperand(VxString("bleh"));
  root->setReference(new VxReference);

  VxExprValue out(VxString("unchanged"));
  EXPECT_FALSE(root->evaluate(out));
  EXPECT_EQ(shownValue(out), "text unchanged");
  EXPECT_FALSE(root->isTrue());
  VxStringList names;
  root->collectOperands(names);
  EXPECT_EQ(names.count(), 0);
  testing::internal::CaptureStdout();
  root->print(0);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), VxExpression::kMaxDepth);
  EXPECT_EQ(root->reference()->refCount(), VxExpression::kMaxDepth);
  delete root;

  // A tree exactly as deep as the bound is walked whole.
  VxExpression fits;
  bottom = &fits;
  for (int i = 1; i < VxExpression::kMaxDepth; ++i) {
    bottom->setOp(VxString("--"));
    bottom->setRight(new VxExpression);
    bottom = bottom->right();
  }
  bottom->setOperand(VxString("3"));
  EXPECT_EQ(evaluated(fits), "int -3");  // 255 minus signs over the leaf
  EXPECT_TRUE(fits.isTrue());
}

// Chains of any length are one level of nesting, grouped either way: every walk reaches all of
// their nodes, in its order, without recursion.
TEST(VxExpression, WalksFollowChainsOfAnyLength) {
  // Answers every question about a number leaf and notes it; 1 is false, names ending in 7 are
  // selected.
  class NumberResolver : public VxReference {
   public:
    explicit NumberResolver(bool* deleted) : deleted_(deleted) {}
    ~NumberResolver() override { *deleted_ = true; }
    void value(const VxString& name, VxString& out) override {
      valued.push_back(name.toInt());
      out = name;
    }
    bool isTrue(const VxString& name) override {
      tested.push_back(name.toInt());
      return name.toInt() != 1;
    }
    bool isSelected(const VxString& name) override { return name.charAt(name.length() - 1) == '7'; }
    std::vector<int> valued, tested;

   private:
    bool* deleted_;
  };

  const int n = 100000;
  std::vector<int> descending;  // n, n - 1, ..., 1: right operands come first
  for (int i = n; i >= 1; --i) descending.push_back(i);
  for (const bool toTheLeft : {true, false}) {
    // ((1 - 2) - 3) - ... - n, or 1 - (2 - (... - n)).
    VxExpression* tree = leaf(toTheLeft ? "1" : std::to_string(n).c_str());
    for (int i = 2; i <= n; ++i) {
      tree = toTheLeft ? node("-", tree, leaf(std::to_string(i).c_str()))
                       : node("-", leaf(std::to_string(n + 1 - i).c_str()), tree);
    }
    bool deleted = false;
    auto* resolver = new NumberResolver(&deleted);
    tree->setReference(resolver);
    EXPECT_EQ(resolver->refCount(), 2 * n - 1) << toTheLeft;

    uint32_t expected = 1;  // in 32-bit arithmetic
    for (int i = 2; i <= n; ++i) expected -= static_cast<uint32_t>(i);
    EXPECT_EQ(evaluated(*tree), "int " + std::to_string(toTheLeft ? static_cast<int32_t>(expected) : -n / 2))
        << toTheLeft;
    EXPECT_EQ(resolver->valued, descending) << toTheLeft;
    EXPECT_FALSE(tree->isTrue()) << toTheLeft;  // 1, the false leaf, is tested last
    EXPECT_EQ(resolver->tested, descending) << toTheLeft;
    VxStringList names;
    tree->collectOperands(names);
    ASSERT_EQ(names.count(), n / 10) << toTheLeft;
    EXPECT_EQ(str(*names.get(0)), "99997") << toTheLeft;
    EXPECT_EQ(str(*names.get(n / 10 - 1)), "7") << toTheLeft;
    delete tree;
    EXPECT_TRUE(deleted) << toTheLeft;
  }
}

}  // namespace

}  // namespace vx_expression_test
