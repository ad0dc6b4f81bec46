// VxHostStats: load, memory and swap figures of a machine named by its hardware address (class id
// 181, "host_stats"). Only the class factory builds one; the six figures are carried unchanged.
//
// Both forms carry mac_address (tag 1) then the figures, tags 2 to 7, in the order declared.
#pragma once

#include "vx_macaddress.h"
#include "vx_record.h"

class VxHostStats : public VxRecord<VxHostStats> {
 public:
  static constexpr int kClassId = 181;
  static constexpr const char* kTypeName = "host_stats";
  static const VxMembers<VxHostStats>& members() {
    static const VxMembers<VxHostStats> m = {
        vxMember<&VxHostStats::macAddress_>("mac_address", 1),
        vxMember<&VxHostStats::userLoad_>("user_load", 2),
        vxMember<&VxHostStats::systemLoad_>("system_load", 3),
        vxMember<&VxHostStats::userMemory_>("user_memory", 4),
        vxMember<&VxHostStats::systemMemory_>("system_memory", 5),
        vxMember<&VxHostStats::userSwap_>("user_swap", 6),
        vxMember<&VxHostStats::systemSwap_>("system_swap", 7),
    };
    return m;
  }

  // Empty hardware address, every figure 0.
  VxHostStats() = default;
  // Copies all seven members; the pack state stays each record's own.
  VxHostStats(const VxHostStats& other) = default;
  VxHostStats& operator=(const VxHostStats& other) = default;
  VxHostStats& copyFrom(const VxHostStats& other) { return *this = other; }

  const VxMacaddress& macAddress() const { return macAddress_; }
  int userLoad() const { return userLoad_; }
  int systemLoad() const { return systemLoad_; }
  int userMemory() const { return userMemory_; }
  int systemMemory() const { return systemMemory_; }
  int userSwap() const { return userSwap_; }
  int systemSwap() const { return systemSwap_; }
  void setMacAddress(const VxMacaddress& address) { macAddress_ = address; }
  void setUserLoad(int value) { userLoad_ = value; }
  void setSystemLoad(int value) { systemLoad_ = value; }
  void setUserMemory(int value) { userMemory_ = value; }
  void setSystemMemory(int value) { systemMemory_ = value; }
  void setUserSwap(int value) { userSwap_ = value; }
  void setSystemSwap(int value) { systemSwap_ = value; }

 private:
  VxMacaddress macAddress_;
  int userLoad_ = 0;
  int systemLoad_ = 0;
  int userMemory_ = 0;
  int systemMemory_ = 0;
  int userSwap_ = 0;
  int systemSwap_ = 0;
};

// The pack operations of these records are compiled once, in vx_host_stats.cpp (see vx_record_forms.h).
extern template class VxRecord<VxHostStats>;
