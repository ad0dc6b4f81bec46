// VxPathmap: how one machine names its storage (class id 154, "pathmap").
//
// Two string maps: logical_map from a logical name to the path this machine uses for it, and
// direct_map from a path key to a path. Both are owned and copied deeply; the pack state stays
// each record's own.
#pragma once

#include "vx_record.h"
#include "vx_string_hash.h"

class VxPathmap : public VxRecord<VxPathmap> {
 public:
  static constexpr int kClassId = 154;
  static constexpr const char* kTypeName = "pathmap";
  static const VxMembers<VxPathmap>& members() {
    static const VxMembers<VxPathmap> m = {
        vxMember<&VxPathmap::logical_map_>("logical_map", 1),
        vxMember<&VxPathmap::direct_map_>("direct_map", 2),
    };
    return m;
  }

  // Both maps empty.
  VxPathmap() = default;
  VxPathmap(const VxPathmap&) = default;
  VxPathmap& operator=(const VxPathmap&) = default;
  // Each map becomes a copy of the other path map's.
  VxPathmap& copyFrom(const VxPathmap& other) { return *this = other; }

  VxStringHash& logicalMap() { return logical_map_; }
  const VxStringHash& logicalMap() const { return logical_map_; }
  VxStringHash& directMap() { return direct_map_; }
  const VxStringHash& directMap() const { return direct_map_; }

  // True when the two maps hold at least one entry between them.
  bool hasEntries() const { return logical_map_.count() + direct_map_.count() != 0; }

 private:
  VxStringHash logical_map_;
  VxStringHash direct_map_;
};
