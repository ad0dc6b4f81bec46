/*
 * Forwards to a recursive mutex, which only the holding thread may unlock.
 */
#include "vx_mutex.h"

int VxMutex::lock() {
  mutex_.lock();
  return 0;
}

int VxMutex::tryLock() { return mutex_.try_lock() ? 0 : 1; }

int VxMutex::unlock() {
  mutex_.unlock();
  return 0;
}
