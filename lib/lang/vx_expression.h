// VxExpression: one node of an expression tree (class id 65, "expression"), and the parsers that
// build a tree from text into the node that becomes its root.
//
// A node whose operand text is not empty is a leaf: a name or a literal, whatever else it holds.
// Any other node is an inner node whose op is an operator word: "not", "!" and "--" are unary
// and use only the right child, every other word is binary (left first operand, right second).
// A node owns its children. Operand names get their meaning from, in this order: a preset value
// stored in the leaf, the shared resolver (VxReference, counted: see vx_reference.h), the value
// or test function, and finally the operand text itself (evaluation) or true (truth test).
// A new node has empty texts, no children, no functions and no resolver.
//
// Nesting bound: a tree may hold chains of any length, but only kMaxDepth levels of nesting. A
// chain is a run of inner nodes whose words are binary operator words of one precedence, each the
// child of the one before on either side: "1 + 2 - 3 + 4" (grouped to the right) or, written in
// postfix, the same grouped to the left. Levels count from the node a walk starts on (level 1);
// a child is one level deeper than its parent unless it continues its parent's chain, so that a
// chain of any length takes one level, and each unary word, each change of precedence (whether
// by the precedence rules or by parentheses), each "(" node and each leaf adds one. Every walk
// (evaluate, isTrue, collectOperands, print and the whole-tree setters) takes nodes only down to
// level kMaxDepth. The parsers never build a tree nested deeper: they answer false and leave the
// root unchanged instead. On a deeper tree built by hand, evaluate answers false with its result
// unchanged, isTrue answers false, and the other walks skip the nodes below that level.
//
// No walk recurses: each keeps what is left to do on the heap, at most one entry of 24 bytes per
// node (32 for evaluate, which also keeps the value of each right operand whose left operand is
// still being evaluated, some 60 bytes), so no tree, however tall, exhausts the stack. When that
// memory cannot be had, evaluate and isTrue answer false and the other walks end where they are.
// Deleting a tree takes no recursion and no memory.
//
// Memory: a parse holds, per token, the token itself, at most one node (168 bytes on a 64-bit
// build, plus its texts) and one operator word copy; a token takes at least one byte of text, so a
// parse of n bytes stays under about 400 n bytes, all of it released before the parse returns
// except the finished tree.
//
// Nothing here prints except print, and nothing reports an error: the parsers answer true or
// false, and running out of memory while parsing answers false.
//
// The record writes no members: both forms are empty, and reading one gives an empty node.
#pragma once

#include "vx_expr_value.h"
#include "vx_pack.h"
#include "vx_reference.h"
#include "vx_string.h"
#include "vx_string_list.h"
#include "vx_typed_list.h"

class VxExpressionList;

// How parseTokens reads its tokens.
enum VxExpressionForm {
  VX_EXPRESSION_INFIX = 0,
  VX_EXPRESSION_POSTFIX = 1,
  VX_EXPRESSION_PREFIX = 2,
};

class VxExpression : public VxPack {
 public:
  static constexpr int kClassId = 65;
  static constexpr const char* kTypeName = "expression";
  // Levels of nesting a walk descends, the node it starts from included (see above).
  static constexpr int kMaxDepth = 256;

  using ValueFunction = void (*)(const VxString& name, VxString& out);
  using TestFunction = bool (*)(const VxString& name);

  VxExpression() = default;
  VxExpression(const VxExpression&) = delete;
  VxExpression& operator=(const VxExpression&) = delete;
  // Releases the resolver (deleting it when its count falls below 1), then deletes the children.
  ~VxExpression() override;

  int classId() const override { return kClassId; }
  VxString typeName() const override { return VxString(kTypeName); }

  const VxString& op() const { return op_; }
  VxExpression& setOp(const VxString& op) {
    op_ = op;
    return *this;
  }
  const VxString& value() const { return value_; }
  VxExpression& setValue(const VxString& value) {
    value_ = value;
    return *this;
  }
  const VxString& operand() const { return operand_; }
  VxExpression& setOperand(const VxString& operand) {
    operand_ = operand;
    return *this;
  }
  bool isLeaf() const { return operand_.length() > 0; }

  VxExpression* left() const { return left_; }
  VxExpression* right() const { return right_; }
  // Take ownership of the child (null allowed). The child replaced is not deleted: it becomes
  // the caller's again.
  VxExpression& setLeft(VxExpression* child) {
    left_ = child;
    return *this;
  }
  VxExpression& setRight(VxExpression* child) {
    right_ = child;
    return *this;
  }

  ValueFunction valueFunction() const { return valueFunction_; }
  TestFunction testFunction() const { return testFunction_; }
  VxReference* reference() const { return reference_; }
  // Store the function in this node and every node below it (left subtree first).
  void setValueFunction(ValueFunction function);
  void setTestFunction(TestFunction function);
  // Stores the resolver in this node and every node below it (left subtree first); each node
  // adds one to its count and releases the one it held before (deleting that one when its count
  // falls below 1). Setting the resolver a node already holds changes no count.
  void setReference(VxReference* reference);

  // The tree's value into `out`: a leaf reads its operand's text (VxExprValue::setText); an inner
  // node evaluates its right child, then its left one, and applies its word; an inner node
  // without a right child, or a binary one without a left child, leaves `out` as it was. False,
  // with `out` unchanged, only when the tree is nested deeper than kMaxDepth (or the walk's memory
  // cannot be had).
  bool evaluate(VxExprValue& out) const;
  // Whether every operand leaf reached is true, testing right subtrees first and stopping at the
  // first false one; the operators are not applied. An inner node without a right child is true.
  bool isTrue() const;
  // Appends copies of the operand names the resolver selects, right subtree first; a selected
  // leaf ends the walk there, and the operand of a unary word is the only one visited. Does
  // nothing on a node without a resolver.
  void collectOperands(VxStringList& names) const;
  // The tree as an outline on standard output: `indent` blanks, the operand (leaf) or the word,
  // a line end; an inner node's children follow at two more blanks, left first. The nodes more
  // than kMaxDepth - 1 tree levels below this one line up with that level, so that a long chain
  // prints in lines of bounded length.
  void print(int indent) const;

  // Parsers. Each builds a tree of new nodes that get this node's functions and resolver, then
  // moves the finished tree into this node (which keeps its functions and resolver; its children
  // and texts are replaced, the old children deleted). True when exactly one tree was left and,
  // in postfix and prefix, no binary word lacked its second operand. Without tokens, and when
  // the tree would be nested deeper than kMaxDepth, false with this node unchanged; a chain of
  // any length ("1 + 1 + ... + 1") is one level.
  //
  // Infix: precedence (operatorPrecedence) and parentheses. Operators of equal precedence group
  // to the RIGHT: "10 - 4 - 3" is 10 - (4 - 3) = 9. Stored expressions rely on this grouping, so
  // it must not be "corrected" to the usual left grouping. A "-" where an operand is expected is
  // unary minus, rewritten to "--" in the token list; any other binary word there is an operand.
  // Missing operands and unbalanced parentheses are not detected: a ")" without its "(" closes
  // every pending operator, and an unclosed "(" becomes a binary node of the word "(".
  //
  // Postfix ("a b -") and prefix ("- a b") know no parentheses or precedence; "not" and "!" are
  // their unary words.
  bool parse(const VxString& text, VxExpressionForm form = VX_EXPRESSION_INFIX);
  // Infix over splitParenTokens / splitCommaTokens pieces; the answer is dropped.
  void parseParenTokens(const VxString& text);
  void parseCommaTokens(const VxString& text);
  bool parseTokens(VxStringList& tokens, VxExpressionForm form);
  bool parseInfix(VxStringList& tokens);
  bool parsePostfix(const VxStringList& tokens);
  bool parsePrefix(const VxStringList& tokens);

  // One of the 45 words the parsers read as operators (exact, case-sensitive).
  static bool isOperatorWord(const VxString& word);
  // A larger number binds tighter: 1024 ";" ","; 256 "(" ")"; 128 "--" "!" "not"; 64 "/" "*"
  // "div" "mul" "%" "mod"; 32 "+" "-" "add" "sub"; 16 "&" "|" "^" "xor"; 8 comparisons, "=~",
  // "in" and "has"; 4 "&&" "and" "||" "or"; 2 "<<" ">>" "ls" "rs"; 1 any other word.
  static int operatorPrecedence(const VxString& word);
  static bool isUnaryWord(const VxString& word);
  // The precedence of a binary operator word, at which inner nodes form a chain; 0 for any other
  // word (the unary words, "(", operands).
  static int chainLevel(const VxString& word);

 private:
  // A leaf's value: its preset value, else the resolver's or the value function's text for its
  // operand, else the operand itself, read by setText into `out`.
  void leafValue(VxExprValue& out) const;
  // Whether the tree is nested no deeper than `levels` levels.
  bool fitsDepth(int levels) const;
  // A new node carrying this node's functions and resolver; null when out of memory.
  VxExpression* newNode() const;
  // Takes the tree of the bottom node into this one (see the parsers).
  bool finish(VxExpressionList& nodes, bool complete);
  void releaseReference();
  // Deletes a detached tree without recursion.
  static void destroyTree(VxExpression* node);

  VxString op_;
  VxExpression* left_ = nullptr;
  VxExpression* right_ = nullptr;
  VxString value_;
  VxString operand_;
  ValueFunction valueFunction_ = nullptr;
  TestFunction testFunction_ = nullptr;
  VxReference* reference_ = nullptr;
};

// VxExpressionList: a list of expression nodes (class id 66, "expression_list"); the parsers'
// node stack.
class VxExpressionList : public VxTypedList<VxExpressionList, VxExpression> {
 public:
  static constexpr int kClassId = 66;
  static constexpr const char* kTypeName = "expression_list";

  VxExpressionList() = default;
  VxExpressionList(const VxExpressionList&) = delete;
  VxExpressionList& operator=(const VxExpressionList&) = delete;
};

// The pack operations of these records are compiled once, in vx_expression.cpp (see vx_record_forms.h).
extern template void VxList<VxExpression>::packTagged();
extern template void VxList<VxExpression>::unpackTagged();
extern template void VxList<VxExpression>::packNamed();
extern template void VxList<VxExpression>::unpackNamed();
