/*
 * Turns a tree into paren text and back, and edits, copies and destroys its nodes. toString and
 * parse only start the recursion: writeTo appends each node to one shared string, and readFrom
 * moves one shared position through the text. Edits by name meet in putChild, which looks for the
 * first match and then either refills that slot or appends. The destructor and assign both drop
 * children through clearChildren.
 */
#include "vx_data_tree.h"

#include <cstdio>
#include <new>

#include "vx_data_escapes.h"

namespace {

void appendEscaped(VxString& out, const VxString& text) {
  vxWriteDataEscaped(text.value(), text.length(), [&](const char* bytes, int n) { out.appendBytes(bytes, n); });
}

void writeBlanks(int n) {
  for (int i = 0; i < n; ++i) std::fputc(' ', stdout);
}

// Written by length, so a zero byte inside the text does not cut it short.
void writeText(const VxString& text) { std::fwrite(text.value(), 1, static_cast<size_t>(text.length()), stdout); }

}  // namespace

VxDataTree::VxDataTree(const VxDataTree& other) = default;

VxDataTree::VxDataTree(const VxString& value) : value_(value) {}

VxDataTree::VxDataTree(const VxString& name, const VxString& value) : name_(name), value_(value) {}

VxDataTree::~VxDataTree() { clearChildren(); }

// Before a child is deleted its own children move to this list, so deleting never recurses and a
// tree of any depth goes without using the stack.
void VxDataTree::clearChildren() {
  while (VxDataTree* child = children_.pop()) {
    // A child is deleted only once emptied, so its destructor finds nothing to do. If the list
    // cannot grow, the child keeps its remaining children and its destructor deletes them, one
    // call level deeper.
    while (VxDataTree* grandchild = child->children_.pop()) {
      if (!children_.append(grandchild)) {
        static_cast<void>(child->children_.append(grandchild));  // back into the slot it just left: no growth
        break;
      }
    }
    delete child;
  }
  children_.clear();
}

VxDataTree& VxDataTree::assign(const VxDataTree& other) {
  if (&other == this) return *this;
  // Everything is copied before the old children go: `other` may be one of them.
  const VxString name(other.name_);
  const VxString value(other.value_);
  VxDataTreeList copies;
  copies.copyFrom(other.children_);
  clearChildren();
  children_.moveFrom(copies);
  name_ = name;
  value_ = value;
  return *this;
}

int VxDataTree::kind() const {
  if (children_.count() == 0) return VX_DATA_SCALAR;
  // Only the first child decides: (=(=1)(b=2)) is an array although its second child is named.
  return children_.get(0)->name_.length() > 0 ? VX_DATA_HASH : VX_DATA_ARRAY;
}

VxString VxDataTree::toString() const {
  VxString out;
  writeTo(out);
  return out;
}

// A node named a with value 1( becomes (a=1\(), and an unnamed node holding a scalar a=1 becomes
// (=(a=1)).
void VxDataTree::writeTo(VxString& out) const {
  out.appendChar('(');
  appendEscaped(out, name_);
  out.appendChar('=');
  appendEscaped(out, value_);
  for (int i = 0; i < children_.count(); ++i) children_.get(i)->writeTo(out);
  out.appendChar(')');
}

bool VxDataTree::parse(const VxString& text) {
  if (text.length() == 0 || text.value()[0] != '(') return false;
  int pos = 0;
  readFrom(text.value(), text.length(), pos, 1);
  return true;
}

// One node at `pos`, which holds a "("; `depth` is the node's level. Where a node deeper than
// kVxDataMaxDepth would begin, reading stops as if the text ended there.
void VxDataTree::readFrom(const char* text, int length, int& pos, int depth) {
  ++pos;
  vxReadDataEscaped(text, length, pos, name_, '=', '=');
  if (pos < length) ++pos;  // the "="
  vxReadDataEscaped(text, length, pos, value_, '(', ')');
  // Each child leaves pos just past its own ")". In (=(a=1)) the child starts at 2 and returns
  // with pos 7, where the root's ")" ends this loop.
  while (pos < length && text[pos] != ')') {
    if (text[pos] != '(') {
      ++pos;  // not the start of a node: skipped
      continue;
    }
    // A node at level 256 gets no children; too deep and out of memory are handled alike.
    VxDataTree* child = depth < kVxDataMaxDepth ? new (std::nothrow) VxDataTree() : nullptr;
    if (child == nullptr) {
      // The enclosing calls share pos, so this ends their loops too; nodes read so far stay in the
      // tree.
      pos = length;
      break;
    }
    child->readFrom(text, length, pos, depth + 1);
    children_.appendOrDelete(child);
  }
  if (pos < length) ++pos;  // the ")"
}

bool VxDataTree::addValue(const VxString& value) {
  VxDataTree* node = new (std::nothrow) VxDataTree(value);
  if (node == nullptr) return false;
  return children_.appendOrDelete(node);
}

bool VxDataTree::addChild(VxDataTree* node) {
  if (node == nullptr || node == this) return false;
  return children_.append(node);
}

int VxDataTree::indexOfName(const VxString& name) const {
  for (int i = 0; i < children_.count(); ++i) {
    if (children_.get(i)->name_.equals(name)) return i;
  }
  return -1;
}

bool VxDataTree::set(const VxString& name, const VxString& value) {
  VxDataTree* node = new (std::nothrow) VxDataTree(name, value);
  if (node == nullptr) return false;
  // The index putChild finds is valid, so it fails here only when appending does, and the node is
  // still ours to delete.
  if (putChild(node)) return true;
  delete node;
  return false;
}

bool VxDataTree::setChild(int index, VxDataTree* node) {
  if (node == nullptr || node == this || index < 0 || index >= children_.count()) return false;
  VxDataTree* old = children_.exchange(index, node);
  // Putting a child back into its own slot returns that same child; deleting it would leave the
  // slot dangling.
  if (old != node) delete old;
  return true;
}

bool VxDataTree::putChild(VxDataTree* node) {
  if (node == nullptr || node == this) return false;
  // An unnamed node matches the first unnamed child, so it replaces that one instead of being
  // appended.
  const int index = indexOfName(node->name_);
  if (index < 0) return children_.append(node);
  return setChild(index, node);
}

bool VxDataTree::putNamed(const VxString& name, VxDataTree* node) {
  if (node == nullptr || node == this) return false;
  // The name must be set before the search, and the node keeps it even when putChild fails.
  node->setName(name);
  return putChild(node);
}

int VxDataTree::collectTexts(VxBaseList<VxString>& texts) const {
  const VxString* pieces[2] = {&name_, &value_};
  for (const VxString* piece : pieces) {
    if (piece->length() == 0) continue;
    VxString* copy = new (std::nothrow) VxString(*piece);
    if (copy != nullptr && !texts.append(copy)) delete copy;
  }
  for (int i = 0; i < children_.count(); ++i) children_.get(i)->collectTexts(texts);
  // Direct children only, not texts gathered: (a=1(b=)) adds a, 1 and b but returns 1.
  return children_.count();
}

// Texts sit one blank deeper than the node's brackets, so in print(0) a child's name and value get
// two blanks.
void VxDataTree::print(int depth) const {
  if (name_.length() > 0) {
    writeBlanks(depth + 1);
    writeText(name_);
    std::fputs(" => \n", stdout);
  }
  if (value_.length() > 0) {
    writeBlanks(depth + 1);
    writeText(value_);
    std::fputc('\n', stdout);
  }
  const int k = kind();
  if (k == VX_DATA_SCALAR) return;
  writeBlanks(depth);
  std::fputs(k == VX_DATA_HASH ? "{\n" : "(\n", stdout);
  for (int i = 0; i < children_.count(); ++i) children_.get(i)->print(depth + 1);
  writeBlanks(depth);
  std::fputs(k == VX_DATA_HASH ? "}\n" : ")\n", stdout);
}
