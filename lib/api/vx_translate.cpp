/*
 * Turns a path from one machine's naming into another's by choosing a pair of path maps and
 * handing them to VxPath::translate in the order the direction asks for. The client and job
 * variants just pick the maps; both then go through vxTranslatePath, so the order is decided in
 * one place.
 */
#include "vx_translate.h"

#include "vx_client_config.h"
#include "vx_guard.h"
#include "vx_job_process.h"
#include "vx_path.h"

static bool loadPathMap(VxPathmap& map) {
  map.parse(VxClientConfig().clientPathMap());
  return true;
}

// Bits other than VX_TRANSLATE_FORWARD are masked off: direction 3 translates from a to b as 1
// does, and 2 from b to a as 0 does.
static VxString translatePath(const VxString& path, const VxPathmap& a, const VxPathmap& b, unsigned direction) {
  const bool forward = (direction & VX_TRANSLATE_FORWARD) != 0;
  return VxPath(path).translate(forward ? a : b, forward ? b : a);
}

static VxString translateClientPath(const VxString& path, const VxPathmap& map, unsigned direction) {
  VxPathmap clientMap;
  // Loaded also when a current assignment then supplies the map instead.
  vxLoadPathMap(clientMap);
  const VxAssignment* assignment = vxCurrentAssignment();
  return vxTranslatePath(path, assignment ? assignment->pathMap() : clientMap, map, direction);
}

static VxString translateJobPath(const VxString& path, unsigned direction) {
  const VxAssignment* assignment = vxCurrentAssignment();
  // Both maps come from the assignment, so without one there is nothing to translate with.
  if (assignment == nullptr) return VxString();
  return vxTranslatePath(path, assignment->pathMap(), assignment->job().pathMap(), direction);
}

// The public calls: no exception leaves them (vx_guard.h).
bool vxLoadPathMap(VxPathmap& map) {
  return vxGuarded(false, [&] { return loadPathMap(map); });
}
VxString vxTranslatePath(const VxString& path, const VxPathmap& a, const VxPathmap& b, unsigned direction) {
  return vxGuarded(VxString(), [&] { return translatePath(path, a, b, direction); });
}
VxString vxTranslateClientPath(const VxString& path, const VxPathmap& map, unsigned direction) {
  return vxGuarded(VxString(), [&] { return translateClientPath(path, map, direction); });
}
VxString vxTranslateJobPath(const VxString& path, unsigned direction) {
  return vxGuarded(VxString(), [&] { return translateJobPath(path, direction); });
}
