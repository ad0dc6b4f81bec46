#include "vx_expression.h"

#include <climits>
#include <cstdio>
#include <new>

namespace {

constexpr int kIndentStep = 2;  // blanks added per level of the printed outline

}  // namespace

VxExpression::~VxExpression() {
  releaseReference();
  VxExpression* left = left_;
  VxExpression* right = right_;
  left_ = nullptr;
  right_ = nullptr;
  destroyTree(left);
  destroyTree(right);
}

// Rotates each left child up until the node at hand has none, then deletes that node, now
// childless on the left, and goes on with its right child: every node is deleted once, with no
// recursion and no memory beyond the tree itself.
void VxExpression::destroyTree(VxExpression* node) {
  while (node) {
    if (VxExpression* left = node->left_) {
      node->left_ = left->right_;
      left->right_ = node;
      node = left;
    } else {
      VxExpression* next = node->right_;
      node->right_ = nullptr;
      delete node;
      node = next;
    }
  }
}

void VxExpression::releaseReference() {
  if (!reference_) return;
  if (reference_->release()->refCount() < 1) delete reference_;
  reference_ = nullptr;
}

void VxExpression::setValueFunction(ValueFunction function) { setValueFunctionAt(function, 1); }
void VxExpression::setTestFunction(TestFunction function) { setTestFunctionAt(function, 1); }
void VxExpression::setReference(VxReference* reference) { setReferenceAt(reference, 1); }

void VxExpression::setValueFunctionAt(ValueFunction function, int level) {
  if (level > kMaxDepth) return;
  valueFunction_ = function;
  if (left_) left_->setValueFunctionAt(function, level + 1);
  if (right_) right_->setValueFunctionAt(function, level + 1);
}

void VxExpression::setTestFunctionAt(TestFunction function, int level) {
  if (level > kMaxDepth) return;
  testFunction_ = function;
  if (left_) left_->setTestFunctionAt(function, level + 1);
  if (right_) right_->setTestFunctionAt(function, level + 1);
}

void VxExpression::setReferenceAt(VxReference* reference, int level) {
  if (level > kMaxDepth) return;
  if (reference) reference->addRef();  // before the release: the same resolver again must survive
  releaseReference();
  reference_ = reference;
  if (left_) left_->setReferenceAt(reference, level + 1);
  if (right_) right_->setReferenceAt(reference, level + 1);
}

bool VxExpression::evaluate(VxExprValue& out) const {
  VxExprValue result = out;
  if (!evaluateAt(result, 1)) return false;
  out = result;
  return true;
}

bool VxExpression::evaluateAt(VxExprValue& out, int level) const {
  if (level > kMaxDepth) return false;
  if (isLeaf()) {
    if (value_.length() > 0) {
      out.setText(value_);
    } else if (reference_ || valueFunction_) {
      VxString text;
      if (reference_) {
        reference_->value(operand_, text);
      } else {
        valueFunction_(operand_, text);
      }
      out.setText(text);
    } else {
      out.setText(operand_);
    }
    return true;
  }
  if (!right_) return true;
  // The right operand first, then the left one.
  VxExprValue right;
  if (!right_->evaluateAt(right, level + 1)) return false;
  if (isUnaryWord(op_)) {
    applyUnaryOperator(op_, right, out);
    return true;
  }
  if (!left_) return true;
  VxExprValue left;
  if (!left_->evaluateAt(left, level + 1)) return false;
  applyBinaryOperator(op_, left, right, out);
  return true;
}

bool VxExpression::isTrue() const { return isTrueAt(1); }

bool VxExpression::isTrueAt(int level) const {
  if (level > kMaxDepth) return false;
  if (isLeaf()) {
    if (value_.length() > 0) return true;
    if (reference_) return reference_->isTrue(operand_);
    if (testFunction_) return testFunction_(operand_);
    return true;
  }
  if (!right_) return true;
  if (!right_->isTrueAt(level + 1)) return false;
  if (isUnaryWord(op_)) return true;
  return left_ ? left_->isTrueAt(level + 1) : true;
}

void VxExpression::collectOperands(VxStringList& names) const { collectAt(names, 1); }

void VxExpression::collectAt(VxStringList& names, int level) const {
  if (level > kMaxDepth || !reference_) return;
  if (isLeaf() && reference_->isSelected(operand_)) {
    auto* name = new (std::nothrow) VxString(operand_);
    if (name && !names.append(name)) delete name;
    return;
  }
  if (!right_) return;
  right_->collectAt(names, level + 1);
  if (!isUnaryWord(op_) && left_) left_->collectAt(names, level + 1);
}

void VxExpression::print(int indent) const { printAt(indent, 1); }

void VxExpression::printAt(int indent, int level) const {
  if (level > kMaxDepth) return;
  for (int i = 0; i < indent; ++i) std::fputc(' ', stdout);
  const VxString& word = isLeaf() ? operand_ : op_;
  std::fwrite(word.value(), 1, static_cast<size_t>(word.length()), stdout);
  std::fputc('\n', stdout);
  if (isLeaf()) return;
  const int inner = indent > INT_MAX - kIndentStep ? indent : indent + kIndentStep;
  if (left_) left_->printAt(inner, level + 1);
  if (right_) right_->printAt(inner, level + 1);
}

bool VxExpression::fitsDepth(int levels) const {
  if (levels < 1) return false;
  if (left_ && !left_->fitsDepth(levels - 1)) return false;
  return !right_ || right_->fitsDepth(levels - 1);
}

VxExpression* VxExpression::newNode() const {
  auto* node = new (std::nothrow) VxExpression;
  if (!node) return nullptr;
  node->valueFunction_ = valueFunction_;
  node->testFunction_ = testFunction_;
  node->setReference(reference_);
  return node;
}
