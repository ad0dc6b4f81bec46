#include "vx_translate.h"

#include "vx_client_config.h"
#include "vx_job_process.h"
#include "vx_path.h"

bool vxLoadPathMap(VxPathmap& map) {
  map.parse(VxClientConfig().clientPathMap());
  return true;
}

VxString vxTranslatePath(const VxString& path, const VxPathmap& a, const VxPathmap& b, unsigned direction) {
  const bool forward = (direction & VX_TRANSLATE_FORWARD) != 0;
  return VxPath(path).translate(forward ? a : b, forward ? b : a);
}

VxString vxTranslateClientPath(const VxString& path, const VxPathmap& map, unsigned direction) {
  VxPathmap clientMap;
  vxLoadPathMap(clientMap);
  const VxAssignment* assignment = vxCurrentAssignment();
  return vxTranslatePath(path, assignment ? assignment->pathMap() : clientMap, map, direction);
}

VxString vxTranslateJobPath(const VxString& path, unsigned direction) {
  const VxAssignment* assignment = vxCurrentAssignment();
  if (assignment == nullptr) return VxString();
  return vxTranslatePath(path, assignment->pathMap(), assignment->job().pathMap(), direction);
}
