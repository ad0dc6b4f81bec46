#include "vx_expression.h"

#include "vx_record_forms.h"
#include <climits>
#include <cstdint>
#include <cstdio>
#include <new>
#include <utility>

namespace {

constexpr int kIndentStep = 2;  // blanks added per level of the printed outline

// The path of a walk over a tree, kept on the heap so that a tree of any height is walked without
// recursion. The first kInlineEntries entries live in the object itself.
template <class T>
class WalkStack {
 public:
  WalkStack() = default;
  WalkStack(const WalkStack&) = delete;
  WalkStack& operator=(const WalkStack&) = delete;
  ~WalkStack() {
    if (items_ != inline_) delete[] items_;
  }

  int count() const { return count_; }
  // The last entry pushed; a reference that the next push may move.
  T& top() { return items_[count_ - 1]; }
  // False, with the stack unchanged, when a larger array cannot be had.
  bool push(T entry) {
    if (count_ == capacity_ && !grow()) return false;
    items_[count_++] = std::move(entry);
    return true;
  }
  // Drops the last entry, and what it held with it.
  void pop() { items_[--count_] = T(); }

 private:
  static constexpr int kInlineEntries = 32;

  bool grow() {
    if (capacity_ > INT_MAX / 2) return false;
    T* larger = new (std::nothrow) T[2 * capacity_];
    if (!larger) return false;
    for (int i = 0; i < count_; ++i) larger[i] = std::move(items_[i]);
    if (items_ != inline_) delete[] items_;
    items_ = larger;
    capacity_ *= 2;
    return true;
  }

  T inline_[kInlineEntries];
  T* items_ = inline_;
  int capacity_ = kInlineEntries;
  int count_ = 0;
};

// One node on a walk's path: its nesting level and the precedence level of the chain it can
// continue (0 when it continues none). `depth` counts the tree levels below the walk's start.
template <class Node>
struct Step {
  Node* node = nullptr;
  int level = 0;
  int chain = 0;
  int depth = 0;
};

template <class Node>
int chainOf(Node* node) {
  return node->isLeaf() ? 0 : VxExpression::chainLevel(node->op());
}

// The step of a child of `parent`: one level deeper, unless it continues the parent's chain.
template <class Node>
Step<Node> childStep(const Step<Node>& parent, Node* child) {
  const int chain = chainOf(child);
  const bool continues = parent.chain != 0 && chain == parent.chain;
  return {child, continues ? parent.level : parent.level + 1, chain, parent.depth + 1};
}

// Which child a walk takes first.
enum WalkOrder {
  WALK_LEFT_FIRST,
  WALK_RIGHT_FIRST,
};

// What a visit asks of the walk next.
enum WalkNext {
  WALK_CHILDREN,  // the node's children (in the walk's order)
  WALK_RIGHT,     // only the right child
  WALK_SKIP,      // none of them
  WALK_STOP,      // end the walk
};

// Visits `root` and the nodes below it depth first, every node before its children and each
// child's whole subtree before its sibling, in the given order. `visit` (step) answers what comes
// next. False when a visit stopped the walk or the path could not grow.
template <class Node, class Visit>
bool walkTree(Node* root, WalkOrder order, Visit&& visit) {
  WalkStack<Step<Node>> path;
  if (!path.push({root, 1, chainOf(root), 0})) return false;
  while (path.count() > 0) {
    const Step<Node> step = path.top();
    path.pop();
    const WalkNext next = visit(step);
    if (next == WALK_STOP) return false;
    if (next == WALK_SKIP) continue;
    Node* left = next == WALK_CHILDREN ? step.node->left() : nullptr;
    Node* right = step.node->right();
    // Pushed in reverse: the child visited first goes last.
    Node* later = order == WALK_RIGHT_FIRST ? left : right;
    Node* first = order == WALK_RIGHT_FIRST ? right : left;
    if (later && !path.push(childStep(step, later))) return false;
    if (first && !path.push(childStep(step, first))) return false;
  }
  return true;
}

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

void VxExpression::setValueFunction(ValueFunction function) {
  walkTree(this, WALK_LEFT_FIRST, [&](const Step<VxExpression>& step) {
    if (step.level > kMaxDepth) return WALK_SKIP;
    step.node->valueFunction_ = function;
    return WALK_CHILDREN;
  });
}

void VxExpression::setTestFunction(TestFunction function) {
  walkTree(this, WALK_LEFT_FIRST, [&](const Step<VxExpression>& step) {
    if (step.level > kMaxDepth) return WALK_SKIP;
    step.node->testFunction_ = function;
    return WALK_CHILDREN;
  });
}

void VxExpression::setReference(VxReference* reference) {
  walkTree(this, WALK_LEFT_FIRST, [&](const Step<VxExpression>& step) {
    if (step.level > kMaxDepth) return WALK_SKIP;
    if (reference) reference->addRef();  // before the release: the same resolver again must survive
    step.node->releaseReference();
    step.node->reference_ = reference;
    return WALK_CHILDREN;
  });
}

void VxExpression::leafValue(VxExprValue& out) const {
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
}

namespace {

// A node being evaluated, and how far it has got.
struct EvaluationStep {
  Step<const VxExpression> at;
  int stage = 0;  // 0: nothing evaluated yet, 1: the right child, 2: both children
};

}  // namespace

bool VxExpression::evaluate(VxExprValue& out) const {
  // Each node starts from a new value, the node the call is made on from `out`. `done` holds the
  // value of the node finished last, which its parent takes up; a binary node keeps its right
  // operand's value in `rights` while its left one is evaluated.
  WalkStack<EvaluationStep> path;
  WalkStack<VxExprValue> rights;
  VxExprValue done;
  if (!path.push({{this, 1, chainOf(this), 0}, 0})) return false;
  while (path.count() > 0) {
    EvaluationStep& step = path.top();
    const VxExpression* node = step.at.node;
    const VxExpression* next = nullptr;  // the child to evaluate now
    if (step.stage == 0) {
      if (step.at.level > kMaxDepth) return false;
      if (!node->isLeaf()) next = node->right_;  // the right operand first, then the left one
    } else if (step.stage == 1 && !isUnaryWord(node->op_) && node->left_) {
      if (!rights.push(std::move(done))) return false;
      next = node->left_;
    }
    if (next) {
      ++step.stage;
      if (!path.push({childStep(step.at, next), 0})) return false;
      continue;
    }
    VxExprValue value = path.count() == 1 ? out : VxExprValue();
    if (step.stage == 0) {
      if (node->isLeaf()) node->leafValue(value);  // an inner node without a right child keeps it
    } else if (step.stage == 1) {
      if (isUnaryWord(node->op_)) applyUnaryOperator(node->op_, done, value);  // else no left child
    } else {
      applyBinaryOperator(node->op_, done, rights.top(), value);
      rights.pop();
    }
    done = std::move(value);
    path.pop();
  }
  out = std::move(done);
  return true;
}

bool VxExpression::isTrue() const {
  // The answer is false exactly when the walk meets a false leaf, or a node past the bound.
  return walkTree(this, WALK_RIGHT_FIRST, [](const Step<const VxExpression>& step) {
    const VxExpression* node = step.node;
    if (step.level > kMaxDepth) return WALK_STOP;
    if (node->isLeaf()) {
      if (node->value_.length() > 0) return WALK_SKIP;
      if (node->reference_) return node->reference_->isTrue(node->operand_) ? WALK_SKIP : WALK_STOP;
      if (node->testFunction_) return node->testFunction_(node->operand_) ? WALK_SKIP : WALK_STOP;
      return WALK_SKIP;
    }
    if (!node->right_) return WALK_SKIP;
    return isUnaryWord(node->op_) ? WALK_RIGHT : WALK_CHILDREN;
  });
}

void VxExpression::collectOperands(VxStringList& names) const {
  walkTree(this, WALK_RIGHT_FIRST, [&](const Step<const VxExpression>& step) {
    const VxExpression* node = step.node;
    if (step.level > kMaxDepth || !node->reference_) return WALK_SKIP;
    if (node->isLeaf() && node->reference_->isSelected(node->operand_)) {
      auto* name = new (std::nothrow) VxString(node->operand_);
      if (name && !names.append(name)) delete name;
      return WALK_SKIP;
    }
    if (!node->right_) return WALK_SKIP;
    return isUnaryWord(node->op_) ? WALK_RIGHT : WALK_CHILDREN;
  });
}

void VxExpression::print(int indent) const {
  walkTree(this, WALK_LEFT_FIRST, [&](const Step<const VxExpression>& step) {
    if (step.level > kMaxDepth) return WALK_SKIP;
    // The outline indents no further than kMaxDepth - 1 steps, so a long chain prints in lines of
    // bounded length.
    const int steps = step.depth < kMaxDepth - 1 ? step.depth : kMaxDepth - 1;
    const int64_t wanted = static_cast<int64_t>(indent) + static_cast<int64_t>(kIndentStep) * steps;
    const int blanks = wanted > INT_MAX ? INT_MAX : static_cast<int>(wanted);
    for (int i = 0; i < blanks; ++i) std::fputc(' ', stdout);
    const VxExpression* node = step.node;
    const VxString& word = node->isLeaf() ? node->operand_ : node->op_;
    std::fwrite(word.value(), 1, static_cast<size_t>(word.length()), stdout);
    std::fputc('\n', stdout);
    return node->isLeaf() ? WALK_SKIP : WALK_CHILDREN;
  });
}

bool VxExpression::fitsDepth(int levels) const {
  return walkTree(this, WALK_LEFT_FIRST, [&](const Step<const VxExpression>& step) {
    return step.level > levels ? WALK_STOP : WALK_CHILDREN;
  });
}

VxExpression* VxExpression::newNode() const {
  auto* node = new (std::nothrow) VxExpression;
  if (!node) return nullptr;
  node->valueFunction_ = valueFunction_;
  node->testFunction_ = testFunction_;
  node->setReference(reference_);
  return node;
}

// The pack operations of the records of vx_expression.h (see vx_record_forms.h).
// An expression cannot be copied, so the list's copying is left out: its pack operations alone.
template void VxList<VxExpression>::packTagged();
template void VxList<VxExpression>::unpackTagged();
template void VxList<VxExpression>::packNamed();
template void VxList<VxExpression>::unpackNamed();
