// Translating a path between two machines' namings (VxPathmap), and the client's own path map.
//
// Only bit 0 of a direction counts: set, the path is read in the naming of the call's first map
// and written in that of its second; clear, the reverse. The pairs:
//   vxTranslatePath          A, B
//   vxTranslateClientPath    the client map (client_path_map of vx.conf, read afresh each call),
//                            M; in a job process (a current assignment) the assignment's map, M
//   vxTranslateJobPath       the assignment's map (the running host's naming), the job's map (the
//                            submitter's): direction 0 turns a submitter's path into this host's
//                            naming, direction 1 turns it back
// Each translation is VxPath::translate (vx_path.h); a path under no entry comes back unchanged.
#pragma once

#include "vx_pathmap.h"
#include "vx_string.h"

// The bit of a direction that counts, and the direction that translates from the first map.
constexpr unsigned VX_TRANSLATE_FORWARD = 1u;

// Parses client_path_map of a freshly read client configuration into `map` (VxPathmap::parse:
// entries the map holds stay). Always true.
bool vxLoadPathMap(VxPathmap& map);

VxString vxTranslatePath(const VxString& path, const VxPathmap& a, const VxPathmap& b, unsigned direction);
VxString vxTranslateClientPath(const VxString& path, const VxPathmap& map, unsigned direction);
// Empty without a current assignment.
VxString vxTranslateJobPath(const VxString& path, unsigned direction);
