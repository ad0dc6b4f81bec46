// VxMutex: a lock that the thread holding it may take again; it is free once released as often
// as it was taken. It is a record only in name: it has nothing to write or read.
#pragma once

#include <mutex>

#include "vx_pack.h"

class VxMutex : public VxPack {
 public:
  static constexpr int kClassId = 124;

  VxMutex() = default;
  VxMutex(const VxMutex&) = delete;
  VxMutex& operator=(const VxMutex&) = delete;
  ~VxMutex() override = default;

  int classId() const override { return kClassId; }
  VxString typeName() const override { return VxString("mutex"); }

  // Waits until this thread holds the lock; 0.
  virtual int lock();
  // Takes the lock without waiting: 0 when taken, 1 when another thread holds it.
  virtual int tryLock();
  // Releases one taking of the lock; 0.
  virtual int unlock();

 private:
  std::recursive_mutex mutex_;
};
