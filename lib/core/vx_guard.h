// vxGuarded: the boundary between the library and its host program, where no exception may pass.
//
// The library throws nothing itself, and where a size comes from a peer or a file it allocates
// with new (std::nothrow) and fails with a false result. Small fixed allocations (a record made
// for an element, a list item) still use plain new, and the standard library may throw too. So
// every public call of the library that allocates runs its body under vxGuarded: a
// std::bad_alloc (or any other exception) raised below it ends the call with the call's failure
// result and VX_ERROR_OUT_OF_MEMORY (VX_ERROR_UNSPECIFIED for another exception) as the last
// error, instead of unwinding into the host (the plug-in's host would end in std::terminate). What
// the interrupted call had built is released as far as its owners' destructors reach; the call's
// outputs are left as the failure of that call leaves them. A call that returns nothing has the
// one-argument form: it only leaves the last error.
#pragma once

#include <new>

#include "vx_catalogue.h"
#include "vx_last_error.h"

// How many guarded calls the calling thread is inside. Only the outermost one catches: a public call
// that runs another on its way fails as a whole, with the error of what failed below it, instead of
// going on past a step that quietly did nothing.
inline int& vxGuardDepth() {
  thread_local int depth = 0;
  return depth;
}

template <class Result, class Call>
Result vxGuarded(Result failed, Call&& call) {
  int& depth = vxGuardDepth();
  if (depth > 0) return call();  // an enclosing guarded call catches
  struct Inside {
    int& depth;
    explicit Inside(int& d) : depth(d) { ++depth; }
    ~Inside() { --depth; }
  } inside(depth);
  try {
    return call();
  } catch (const std::bad_alloc&) {
    vxSetLastErrorNumber(VX_ERROR_OUT_OF_MEMORY);
  } catch (...) {
    vxSetLastErrorNumber(VX_ERROR_UNSPECIFIED);
  }
  return failed;
}

template <class Call>
void vxGuarded(Call&& call) {
  vxGuarded(false, [&] {
    call();
    return true;
  });
}
