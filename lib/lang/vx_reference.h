// VxReference: the resolver that gives the operand names of an expression tree their meaning
// (class id 180, "reference"); a derived resolver overrides the three questions below.
//
// One resolver is shared by all nodes of a tree and counted: every node that stores it adds one,
// every such node deleted takes one off, and the node that brings the count below 1 deletes it.
// A resolver handed to a tree therefore lives on the heap, and its creator does not delete it
// while nodes hold it; a creator that needs it after the tree is gone calls addRef once itself,
// later release, and deletes it when refCount is then below 1. A new resolver has count 0.
//
// It is a record that writes no members: both forms are empty.
#pragma once

#include "vx_pack.h"
#include "vx_string.h"

class VxReference : public VxPack {
 public:
  static constexpr int kClassId = 180;
  static constexpr const char* kTypeName = "reference";

  VxReference() = default;
  // The number is ignored.
  explicit VxReference(int) {}
  VxReference(const VxReference&) = delete;
  VxReference& operator=(const VxReference&) = delete;

  int classId() const override { return kClassId; }
  VxString typeName() const override { return VxString(kTypeName); }

  // Writes the value text of an operand name into `out`; by default the name itself.
  virtual void value(const VxString& name, VxString& out) { out = name; }
  // Whether an operand name is true; by default always.
  virtual bool isTrue(const VxString& name);
  // Whether operand selection collects the name; by default when it contains "bleh".
  virtual bool isSelected(const VxString& name);

  VxReference* addRef() {
    ++count_;
    return this;
  }
  // Never deletes: the caller does when refCount is then below 1.
  VxReference* release() {
    --count_;
    return this;
  }
  int refCount() const { return count_; }

 private:
  int count_ = 0;
};
