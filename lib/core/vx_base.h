// Root of every library class that carries a class id.
#pragma once

class VxBase {
 public:
  VxBase() = default;
  VxBase(const VxBase&) = default;
  VxBase& operator=(const VxBase&) { return *this; }  // a base holds nothing to copy
  virtual ~VxBase() = default;

  // The class's integer id: written before a nested record, used by the class factory.
  virtual int classId() const = 0;
};
