// VxHost: the farm's record of one worker host (class id 9, "host"), as supervisors and workers
// exchange it; VxHostList (12, "host_list") carries hosts in order.
//
// A new host has empty texts, state none, an unset address of 0, an empty hardware address, flags
// 0 (the worker flag words), no subjobs and a last update of 0. The resources text is a comma list
// of resource definitions and the properties text a comma list of property texts; the other texts
// are only carried. localInt1 and localInt2 are kept in memory only: neither form carries them,
// and a host read back keeps the values it had. The text form writes flags as a decimal number.
//
// Copies are deep (the subjobs too) and take every member, the two local ints included; the pack
// state stays each record's own.
//
// reserveJobResources and releaseJobResources count a job's reservations against the resources
// text and write it back from a VxResourceHash, so afterwards it holds every resource in the hash's
// slot order and in the definition form ("host.cpus=2/4"), whatever order and form it had.
#pragma once

#include "vx_address.h"
#include "vx_job.h"
#include "vx_macaddress.h"
#include "vx_record.h"
#include "vx_state.h"
#include "vx_string.h"
#include "vx_subjob_list.h"
#include "vx_time.h"
#include "vx_typed_list.h"

class VxHost : public VxRecord<VxHost> {
 public:
  static constexpr int kClassId = 9;
  static constexpr const char* kTypeName = "host";
  // Write order of both forms (tags 1, 4 and 8 to 11 are not used).
  static const VxMembers<VxHost>& members() {
    static const VxMembers<VxHost> m = {
        vxMember<&VxHost::name_>("name", 2),
        vxMember<&VxHost::address_>("address", 3),
        vxMember<&VxHost::cluster_>("cluster", 5),
        vxMember<&VxHost::state_>("state", 6),
        vxMember<&VxHost::resources_>("resources", 7),
        vxMember<&VxHost::flags_>("flags", 12),
        vxMember<&VxHost::properties_>("properties", 13),
        vxMember<&VxHost::stats_>("stats", 14),
        vxMember<&VxHost::restrictions_>("restrictions", 15),
        vxMember<&VxHost::groups_>("groups", 16),
        vxMember<&VxHost::subjobs_>("subjobs", 17),
        vxMember<&VxHost::locks_>("locks", 18),
        vxMember<&VxHost::reason_>("reason", 19),
        vxMember<&VxHost::description_>("description", 20),
        vxMember<&VxHost::macAddress_>("mac_address", 21),
        vxMember<&VxHost::jobTypes_>("job_types", 22),
        vxMember<&VxHost::lastUpdate_>("last_update", 23),
    };
    return m;
  }

  VxHost() = default;
  VxHost(const VxHost& other) = default;
  VxHost& operator=(const VxHost& other) = default;
  VxHost& copyFrom(const VxHost& other) { return *this = other; }

  const VxString& name() const { return name_; }
  const VxString& cluster() const { return cluster_; }
  const VxString& description() const { return description_; }
  const VxState& state() const { return state_; }
  const VxString& resources() const { return resources_; }
  const VxString& restrictions() const { return restrictions_; }
  const VxString& stats() const { return stats_; }
  const VxString& reason() const { return reason_; }
  const VxString& properties() const { return properties_; }
  const VxString& groups() const { return groups_; }
  const VxString& locks() const { return locks_; }
  const VxAddress& address() const { return address_; }
  const VxMacaddress& macAddress() const { return macAddress_; }
  int localInt1() const { return localInt1_; }
  int localInt2() const { return localInt2_; }
  int flags() const { return flags_; }
  // The host's own list.
  VxSubjobList& subjobs() { return subjobs_; }
  const VxSubjobList& subjobs() const { return subjobs_; }
  const VxString& jobTypes() const { return jobTypes_; }
  const VxTime& lastUpdate() const { return lastUpdate_; }

  void setName(const VxString& name) { name_ = name; }
  void setCluster(const VxString& cluster) { cluster_ = cluster; }
  void setDescription(const VxString& description) { description_ = description; }
  void setState(const VxState& state) { state_ = state; }
  void setResources(const VxString& resources) { resources_ = resources; }
  void setRestrictions(const VxString& restrictions) { restrictions_ = restrictions; }
  void setStats(const VxString& stats) { stats_ = stats; }
  void setReason(const VxString& reason) { reason_ = reason; }
  void setProperties(const VxString& properties) { properties_ = properties; }
  void setGroups(const VxString& groups) { groups_ = groups; }
  void setLocks(const VxString& locks) { locks_ = locks; }
  void setAddress(const VxAddress& address) { address_ = address; }
  void setMacAddress(const VxMacaddress& macAddress) { macAddress_ = macAddress; }
  void setLocalInt1(int value) { localInt1_ = value; }
  void setLocalInt2(int value) { localInt2_ = value; }
  void setFlags(int flags) { flags_ = flags; }
  // The list becomes a deep copy of `subjobs`.
  void setSubjobs(const VxSubjobList& subjobs) { subjobs_ = subjobs; }
  void setJobTypes(const VxString& jobTypes) { jobTypes_ = jobTypes; }
  void setLastUpdate(const VxTime& time) { lastUpdate_ = time; }

  // The flags as worker flag words joined with "," ("0" for none).
  VxString flagsText() const;
  // Sets the flags from a number or worker flag words; returns the new flags.
  int setFlagsFromText(const VxString& text);

  // Reserves every reservation of the job that names a resource of the host (unchecked; the
  // others are skipped) and rewrites the resources text.
  void reserveJobResources(const VxJob& job);
  // Gives back the job's host-bound reservations (classes host, scoped and scopedlicense) that name
  // a resource of the host, count units each, and rewrites the resources text. Reservations of
  // the other classes are not given back here.
  void releaseJobResources(const VxJob& job);

 private:
  VxString name_;
  VxString cluster_;
  VxString description_;
  VxState state_;
  VxString resources_;
  VxString restrictions_;
  VxString stats_;
  VxString reason_;
  VxString properties_;
  VxString groups_;
  VxString locks_;
  VxAddress address_;
  VxMacaddress macAddress_;
  int localInt1_ = 0;
  int localInt2_ = 0;
  int flags_ = 0;
  VxSubjobList subjobs_;
  VxString jobTypes_;
  VxTime lastUpdate_;
};

class VxHostList : public VxTypedList<VxHostList, VxHost> {
 public:
  static constexpr int kClassId = 12;
  static constexpr const char* kTypeName = "host_list";
};

// The pack operations of these records are compiled once, in vx_host.cpp (see vx_record_forms.h).
extern template class VxRecord<VxHost>;
extern template class VxList<VxHost>;
