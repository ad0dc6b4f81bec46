// VxSync: a snapshot of a supervisor's records in one message (class id 171, "sync"): its jobs, a
// table of job references, its hosts with their configurations, the users' access entries, group
// access entries and stored credentials, and four counters. VxJobIdHash (class id 174,
// "job_id_hash"): job references under text keys, which only the snapshot carries.
//
// A new snapshot has empty containers, last_update 0 and the counters server_id, max_jobid,
// content and mode 0; the supervisor interprets them, this library only carries them.
//
// Both forms write twelve elements in the order of tags 1, 2, 10, 11, 12, 14, 15, 16, 17, 18, 20,
// 21; an element that is absent leaves its member as it was.
//
// Copies are deep: every job, host, configuration, entry and credential is copied, and the copy of
// the job-id hash holds every entry of the source under its key, each findable (the entries are
// placed anew in the copy's own table).
#pragma once

#include "vx_access.h"
#include "vx_config_list.h"
#include "vx_group_access.h"
#include "vx_host.h"
#include "vx_job_id.h"
#include "vx_job.h"
#include "vx_password.h"
#include "vx_record.h"
#include "vx_time.h"
#include "vx_typed_hash.h"

class VxJobIdHash : public VxTypedHash<VxJobIdHash, VxJobId> {
 public:
  static constexpr int kClassId = 174;
  static constexpr const char* kTypeName = "job_id_hash";

  // Replaces the entries with copies of `other`'s; every entry is found under its key afterwards.
  VxJobIdHash& assign(const VxJobIdHash& other) {
    this->copyFrom(other);
    return *this;
  }
};

class VxSync : public VxRecord<VxSync> {
 public:
  static constexpr int kClassId = 171;
  static constexpr const char* kTypeName = "sync";
  static const VxMembers<VxSync>& members() {
    static const VxMembers<VxSync> m = {
        vxMember<&VxSync::jobs_>("jobs", 1),
        vxMember<&VxSync::hosts_>("hosts", 2),
        vxMember<&VxSync::lastUpdate_>("last_update", 10),
        vxMember<&VxSync::jobids_>("jobids", 11),
        vxMember<&VxSync::serverId_>("server_id", 12),
        vxMember<&VxSync::maxJobid_>("max_jobid", 14),
        vxMember<&VxSync::content_>("content", 15),
        vxMember<&VxSync::hostconfigs_>("hostconfigs", 16),
        vxMember<&VxSync::access_>("access", 17),
        vxMember<&VxSync::groupAccess_>("group_access", 18),
        vxMember<&VxSync::passwords_>("passwords", 20),
        vxMember<&VxSync::mode_>("mode", 21),
    };
    return m;
  }

  VxSync() = default;
  VxSync(const VxSync& other) = default;
  VxSync& operator=(const VxSync& other) = default;
  VxSync& copyFrom(const VxSync& other) { return *this = other; }

  VxJobList& jobs() { return jobs_; }
  const VxJobList& jobs() const { return jobs_; }
  VxJobIdHash& jobids() { return jobids_; }
  const VxJobIdHash& jobids() const { return jobids_; }
  VxHostList& hosts() { return hosts_; }
  const VxHostList& hosts() const { return hosts_; }
  VxConfigList& hostconfigs() { return hostconfigs_; }
  const VxConfigList& hostconfigs() const { return hostconfigs_; }
  VxAccessList& access() { return access_; }
  const VxAccessList& access() const { return access_; }
  VxPasswordList& passwords() { return passwords_; }
  const VxPasswordList& passwords() const { return passwords_; }
  VxGroupAccessList& groupAccess() { return groupAccess_; }
  const VxGroupAccessList& groupAccess() const { return groupAccess_; }

  const VxTime& lastUpdate() const { return lastUpdate_; }
  int serverId() const { return serverId_; }
  int maxJobid() const { return maxJobid_; }
  int content() const { return content_; }
  int mode() const { return mode_; }
  void setLastUpdate(const VxTime& time) { lastUpdate_ = time; }
  void setServerId(int id) { serverId_ = id; }
  void setMaxJobid(int id) { maxJobid_ = id; }
  void setContent(int content) { content_ = content; }
  void setMode(int mode) { mode_ = mode; }

 private:
  VxJobList jobs_;
  VxJobIdHash jobids_;
  VxHostList hosts_;
  VxConfigList hostconfigs_;
  VxAccessList access_;
  VxPasswordList passwords_;
  VxGroupAccessList groupAccess_;
  VxTime lastUpdate_;
  int serverId_ = 0;
  int maxJobid_ = 0;
  int content_ = 0;
  int mode_ = 0;
};

// The pack operations of these records are compiled once, in vx_sync.cpp (see vx_record_forms.h).
extern template class VxHash<VxJobId>;
extern template class VxRecord<VxSync>;
