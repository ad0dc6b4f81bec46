// VxDataTree: the data tree of named values as a class with value semantics (class id 167).
//
// The job record reads its "data" field into a tree and writes a tree back into it. The paren
// text is the same as the plain VxDataNode functions write and read (vx_data_node.h): "(", the
// name, "=", the value, the children's texts and ")", a backslash before every "\", "(", ")" and
// "=" of a name or value. The class keeps no shared state and is not serialised.
//
// A node owns its children; copies are deep. Every child handed to a node belongs to that node
// once the call succeeds; a call that answers false leaves it with the caller. Destroying a tree
// does not recurse, so a tree of any depth can be destroyed; writing, copying, collecting and
// printing recurse once per level, and parse builds at most kVxDataMaxDepth levels.
#pragma once

#include "vx_base.h"
#include "vx_base_list.h"
#include "vx_data_node.h"
#include "vx_string.h"

// The kinds of a node, which follow from its children.
enum VxDataKind {
  VX_DATA_HASH = 1,    // the first child has a name
  VX_DATA_ARRAY = 2,   // the first child has no name
  VX_DATA_SCALAR = 4,  // no children
};

class VxDataTree;

// The owning list of a node's children, with a slot that can be refilled.
class VxDataTreeList : public VxBaseList<VxDataTree> {
 public:
  // Puts the item into the slot and hands back the one that was there (null outside the list).
  VxDataTree* exchange(int position, VxDataTree* item) {
    if (position < 0 || position >= count()) return nullptr;
    VxDataTree* old = items_[first_ + position];
    items_[first_ + position] = item;
    return old;
  }
};

class VxDataTree : public VxBase {
 public:
  static constexpr int kClassId = 167;

  VxDataTree() = default;
  VxDataTree(const VxDataTree& other);
  explicit VxDataTree(const VxString& value);
  VxDataTree(const VxString& name, const VxString& value);
  ~VxDataTree() override;

  VxDataTree& operator=(const VxDataTree& other) { return assign(other); }
  // Copies the name and value and replaces the children by deep copies of the other node's
  // (the other node may be a descendant of this one).
  VxDataTree& assign(const VxDataTree& other);

  int classId() const override { return kClassId; }

  // VX_DATA_HASH, VX_DATA_ARRAY or VX_DATA_SCALAR.
  int kind() const;

  const VxString& name() const { return name_; }
  void setName(const VxString& name) { name_ = name; }
  const VxString& value() const { return value_; }
  void setValue(const VxString& value) { value_ = value; }

  // The paren text of the tree.
  VxString toString() const;
  // Reads one node of paren text from the start into this node: name and value characters are
  // appended to what the node holds and children are appended, so it is meant for an empty node.
  // False, with nothing changed, when the text does not start with "(".
  bool parse(const VxString& text);

  // Appends an unnamed child holding the value.
  bool addValue(const VxString& value);
  // Appends the node. False for a null node or this node itself.
  bool addChild(VxDataTree* node);
  // The child at the index, still this node's; null outside the list.
  VxDataTree* child(int index) const { return children_.get(index); }
  int childCount() const { return children_.count(); }
  // Empties the list without deleting the children: whoever holds them owns them now.
  void forgetChildren() { children_.release(); }
  // Deletes every child.
  void clearChildren();

  // Replaces the first child named exactly `name` by a new node (name, value); else appends one.
  bool set(const VxString& name, const VxString& value);
  // Puts the node into the slot of the index, deleting the child there unless it is this very
  // node. False for a null node or an index outside the list.
  bool setChild(int index, VxDataTree* node);
  // Replaces the first child with the node's name by the node (deleting the old child unless it is
  // the node itself); else appends it. False for a null node.
  bool putChild(VxDataTree* node);
  // Names the node, then putChild.
  bool putNamed(const VxString& name, VxDataTree* node);

  // Appends copies of the name and then the value, each only when not empty, of this node and
  // then of every descendant, depth first. Returns this node's child count.
  int collectTexts(VxBaseList<VxString>& texts) const;

  // Debug print to standard output, indented by `depth` blanks.
  void print(int depth) const;

 private:
  void writeTo(VxString& out) const;
  void readFrom(const char* text, int length, int& pos, int depth);
  int indexOfName(const VxString& name) const;

  VxString name_;
  VxString value_;
  VxDataTreeList children_;
};
