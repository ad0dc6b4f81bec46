// VxJob: the job record (class id 1, "job"): everything a client says about one job when it
// submits it, and everything the supervisor says back about it. Jobs travel in a VxJobList.
//
// A new job has id 1; pid, pgrp, priority, timeout, retry_subjob, retry_work and server_id -1;
// cpus 1; every other number 0 (the three spare ints too); statuses none; times 0; empty texts,
// collections, environment and path map; an unset source address.
//
// Both forms carry 60 fields in the record's own write order (see members(), not tag order); the
// three spare ints stay in memory and no copy takes them. Fields described as carried for the
// farm are stored, copied and written, never interpreted here.
//
// The job's children are a VxJobList of full job records, so a job may nest jobs. A reader takes
// children down to kMaxChildDepth levels below the job it reads and skips deeper ones, so that a
// damaged or hostile message cannot exhaust the stack.
#pragma once

#include <memory>

#include "vx_address.h"
#include "vx_callback.h"
#include "vx_data_tree.h"
#include "vx_env.h"
#include "vx_pathmap.h"
#include "vx_record.h"
#include "vx_status.h"
#include "vx_status_tally.h"
#include "vx_string.h"
#include "vx_subjob_list.h"
#include "vx_time.h"
#include "vx_typed_list.h"
#include "vx_variable.h"
#include "vx_work_list.h"

// The list of jobs holds jobs and a job holds a list of jobs: the job keeps its children through
// an owned pointer, and the list follows the job below.
class VxJobList;

class VxJob : public VxRecord<VxJob> {
 public:
  static constexpr int kClassId = 1;
  static constexpr const char* kTypeName = "job";
  // Levels of children a reader takes below the job it reads.
  static constexpr int kMaxChildDepth = 64;

  // The 60 serialised fields in write order (in vx_job.cpp, where the child list is complete).
  static const VxMembers<VxJob>& members();

  VxJob();
  // A new job, then copyFrom.
  VxJob(const VxJob& other);
  // copyFrom.
  VxJob& operator=(const VxJob& other) { return copyFrom(other); }
  ~VxJob() override;

  // Every one of the 60 serialised fields takes the other job's value: texts with their secure
  // flags, records by their own copies, the five collections as deep copies (the status and tally
  // that the subjob and work lists keep in memory stay this job's own). Not the spare ints.
  VxJob& copyFrom(const VxJob& other);
  // The 49 settings: id, pid, pgrp, priority, local_order, global_order, status, user, domain,
  // password, name, cluster, cpus, immediate_cpus, todo, data, prototype, kind, path, logpath,
  // cpus_tally, todo_tally, time_submit, time_start, time_complete, flags, account, notes, env,
  // label, queue, groups, hosts, host_order, requirements, reservations, restrictions, server_id,
  // last_update, timeout, path_map, retry_subjob, retry_work, omit_hosts, omit_groups,
  // dependency, mail_address, deadline and eta. Not mask_status, agenda_status, subjob_status,
  // reason, prototype_path, source_host, the collections or the spare ints.
  VxJob& copySettingsFrom(const VxJob& other);

  // Numbers.
  int id() const { return id_; }
  int pid() const { return pid_; }
  int pgrp() const { return pgrp_; }
  int priority() const { return priority_; }
  int globalOrder() const { return globalOrder_; }
  int localOrder() const { return localOrder_; }
  int flags() const { return flags_; }
  int cpus() const { return cpus_; }
  int immediateCpus() const { return immediateCpus_; }
  int todo() const { return todo_; }
  int timeout() const { return timeout_; }
  int serverId() const { return serverId_; }
  int spare1() const { return spare1_; }
  int spare2() const { return spare2_; }
  int spare3() const { return spare3_; }
  int retrySubjob() const { return retrySubjob_; }
  int retryWork() const { return retryWork_; }
  void setId(int id) { id_ = id; }
  void setPid(int pid) { pid_ = pid; }
  void setPgrp(int pgrp) { pgrp_ = pgrp; }
  void setPriority(int priority) { priority_ = priority; }
  void setGlobalOrder(int order) { globalOrder_ = order; }
  void setLocalOrder(int order) { localOrder_ = order; }
  void setFlags(int flags) { flags_ = flags; }
  // n, or 1 when n is 0 or negative.
  void setCpus(int n) { cpus_ = n > 0 ? n : 1; }
  void setImmediateCpus(int n) { immediateCpus_ = n; }
  void setTodo(int todo) { todo_ = todo; }
  void setTimeout(int timeout) { timeout_ = timeout; }
  void setServerId(int id) { serverId_ = id; }
  void setSpare1(int value) { spare1_ = value; }
  void setSpare2(int value) { spare2_ = value; }
  void setSpare3(int value) { spare3_ = value; }
  void setRetrySubjob(int retry) { retrySubjob_ = retry; }
  void setRetryWork(int retry) { retryWork_ = retry; }

  // Statuses.
  const VxStatus& status() const { return status_; }
  const VxStatus& maskStatus() const { return maskStatus_; }
  const VxStatus& agendaStatus() const { return agendaStatus_; }
  const VxStatus& subjobStatus() const { return subjobStatus_; }
  void setStatus(const VxStatus& status) { status_ = status; }
  void setMaskStatus(const VxStatus& status) { maskStatus_ = status; }
  void setAgendaStatus(const VxStatus& status) { agendaStatus_ = status; }
  void setSubjobStatus(const VxStatus& status) { subjobStatus_ = status; }

  // Times.
  const VxTime& timeSubmit() const { return timeSubmit_; }
  const VxTime& timeStart() const { return timeStart_; }
  const VxTime& timeComplete() const { return timeComplete_; }
  const VxTime& eta() const { return eta_; }
  const VxTime& lastUpdate() const { return lastUpdate_; }
  const VxTime& deadline() const { return deadline_; }
  void setTimeSubmit(const VxTime& time) { timeSubmit_ = time; }
  void setTimeStart(const VxTime& time) { timeStart_ = time; }
  void setTimeComplete(const VxTime& time) { timeComplete_ = time; }
  void setEta(const VxTime& time) { eta_ = time; }
  void setLastUpdate(const VxTime& time) { lastUpdate_ = time; }
  void setDeadline(const VxTime& time) { deadline_ = time; }

  // The source address, as a copy.
  VxAddress sourceHost() const { return sourceHost_; }
  void setSourceHost(const VxAddress& address) { sourceHost_ = address; }

  // Texts. Each setter copies the string (its secure flag too), or the byte run: a length of 0
  // or less, or a null run, empties the text.
  const VxString& user() const { return user_; }
  const VxString& domain() const { return domain_; }
  const VxString& password() const { return password_; }
  const VxString& name() const { return name_; }
  const VxString& label() const { return label_; }
  const VxString& cluster() const { return cluster_; }
  const VxString& data() const { return data_; }
  const VxString& queue() const { return queue_; }
  const VxString& prototype() const { return prototype_; }
  const VxString& kind() const { return kind_; }
  const VxString& path() const { return path_; }
  const VxString& reason() const { return reason_; }
  const VxString& account() const { return account_; }
  const VxString& notes() const { return notes_; }
  const VxString& groups() const { return groups_; }
  const VxString& hosts() const { return hosts_; }
  const VxString& omitHosts() const { return omitHosts_; }
  const VxString& omitGroups() const { return omitGroups_; }
  const VxString& hostOrder() const { return hostOrder_; }
  const VxString& logpath() const { return logpath_; }
  const VxString& restrictions() const { return restrictions_; }
  const VxString& requirements() const { return requirements_; }
  const VxString& reservations() const { return reservations_; }
  const VxString& dependency() const { return dependency_; }
  const VxString& mailAddress() const { return mailAddress_; }
  const VxString& prototypePath() const { return prototypePath_; }
  void setUser(const VxString& text) { user_ = text; }
  void setUser(const char* bytes, int n) { user_.assignBytesOrClear(bytes, n); }
  void setDomain(const VxString& text) { domain_ = text; }
  void setDomain(const char* bytes, int n) { domain_.assignBytesOrClear(bytes, n); }
  void setPassword(const VxString& text) { password_ = text; }
  void setPassword(const char* bytes, int n) { password_.assignBytesOrClear(bytes, n); }
  void setName(const VxString& text) { name_ = text; }
  void setName(const char* bytes, int n) { name_.assignBytesOrClear(bytes, n); }
  void setLabel(const VxString& text) { label_ = text; }
  void setLabel(const char* bytes, int n) { label_.assignBytesOrClear(bytes, n); }
  void setCluster(const VxString& text) { cluster_ = text; }
  void setCluster(const char* bytes, int n) { cluster_.assignBytesOrClear(bytes, n); }
  void setData(const VxString& text) { data_ = text; }
  void setData(const char* bytes, int n) { data_.assignBytesOrClear(bytes, n); }
  void setQueue(const VxString& text) { queue_ = text; }
  void setQueue(const char* bytes, int n) { queue_.assignBytesOrClear(bytes, n); }
  void setPrototype(const VxString& text) { prototype_ = text; }
  void setPrototype(const char* bytes, int n) { prototype_.assignBytesOrClear(bytes, n); }
  void setKind(const VxString& text) { kind_ = text; }
  void setKind(const char* bytes, int n) { kind_.assignBytesOrClear(bytes, n); }
  void setPath(const VxString& text) { path_ = text; }
  void setPath(const char* bytes, int n) { path_.assignBytesOrClear(bytes, n); }
  void setReason(const VxString& text) { reason_ = text; }
  void setReason(const char* bytes, int n) { reason_.assignBytesOrClear(bytes, n); }
  void setAccount(const VxString& text) { account_ = text; }
  void setAccount(const char* bytes, int n) { account_.assignBytesOrClear(bytes, n); }
  void setNotes(const VxString& text) { notes_ = text; }
  void setNotes(const char* bytes, int n) { notes_.assignBytesOrClear(bytes, n); }
  void setGroups(const VxString& text) { groups_ = text; }
  void setGroups(const char* bytes, int n) { groups_.assignBytesOrClear(bytes, n); }
  void setHosts(const VxString& text) { hosts_ = text; }
  void setHosts(const char* bytes, int n) { hosts_.assignBytesOrClear(bytes, n); }
  void setOmitHosts(const VxString& text) { omitHosts_ = text; }
  void setOmitHosts(const char* bytes, int n) { omitHosts_.assignBytesOrClear(bytes, n); }
  void setOmitGroups(const VxString& text) { omitGroups_ = text; }
  void setOmitGroups(const char* bytes, int n) { omitGroups_.assignBytesOrClear(bytes, n); }
  void setHostOrder(const VxString& text) { hostOrder_ = text; }
  void setHostOrder(const char* bytes, int n) { hostOrder_.assignBytesOrClear(bytes, n); }
  void setLogpath(const VxString& text) { logpath_ = text; }
  void setLogpath(const char* bytes, int n) { logpath_.assignBytesOrClear(bytes, n); }
  void setRestrictions(const VxString& text) { restrictions_ = text; }
  void setRestrictions(const char* bytes, int n) { restrictions_.assignBytesOrClear(bytes, n); }
  void setRequirements(const VxString& text) { requirements_ = text; }
  void setRequirements(const char* bytes, int n) { requirements_.assignBytesOrClear(bytes, n); }
  void setReservations(const VxString& text) { reservations_ = text; }
  void setReservations(const char* bytes, int n) { reservations_.assignBytesOrClear(bytes, n); }
  void setDependency(const VxString& text) { dependency_ = text; }
  void setDependency(const char* bytes, int n) { dependency_.assignBytesOrClear(bytes, n); }
  void setMailAddress(const VxString& text) { mailAddress_ = text; }
  void setMailAddress(const char* bytes, int n) { mailAddress_.assignBytesOrClear(bytes, n); }
  void setPrototypePath(const VxString& text) { prototypePath_ = text; }
  void setPrototypePath(const char* bytes, int n) { prototypePath_.assignBytesOrClear(bytes, n); }

  // Records and collections, changed in place through these.
  VxStatusTally& cpusTally() { return cpusTally_; }
  const VxStatusTally& cpusTally() const { return cpusTally_; }
  VxStatusTally& todoTally() { return todoTally_; }
  const VxStatusTally& todoTally() const { return todoTally_; }
  VxEnv& env() { return env_; }
  const VxEnv& env() const { return env_; }
  VxPathmap& pathMap() { return pathMap_; }
  const VxPathmap& pathMap() const { return pathMap_; }
  VxSubjobList& subjobs() { return subjobs_; }
  const VxSubjobList& subjobs() const { return subjobs_; }
  VxVariableList& variables() { return variables_; }
  const VxVariableList& variables() const { return variables_; }
  VxJobList& children() { return *children_; }
  const VxJobList& children() const { return *children_; }
  VxWorkList& agenda() { return agenda_; }
  const VxWorkList& agenda() const { return agenda_; }
  VxCallbackList& callbacks() { return callbacks_; }
  const VxCallbackList& callbacks() const { return callbacks_; }

  // Flags as words (jobFlagsToString), and set from a number or words (jobFlagsFromString); the
  // setter returns the new flags.
  VxString flagsString() const;
  int setFlagsFromString(const VxString& text);

  // Predicates of the job's status.
  bool isPending() const { return status_.isPending(); }
  bool isWaiting() const { return status_.isWaiting(); }
  // Running, waiting or suspended.
  bool isAssigned() const { return status_.isAssigned(); }
  bool hasNoStatus() const { return status_.isNone(); }
  // The grid flag and more than one cpu.
  bool isGrid() const;
  // The elite flag.
  bool isElite() const;

  // True when the reservations text holds host.processors with a count of 2 or more.
  bool reservesMultipleProcessors() const;

  // id % n with the sign of id; 0 when n is 0 (and for -1, whose remainders are all 0).
  int idModulo(int n) const;

  // The data text read as a data tree: empty unless the text starts with "(".
  VxDataTree dataTree() const;
  // The data text becomes the tree's paren text.
  void setDataTree(const VxDataTree& tree);

  // cluster, priority, reservations, restrictions, requirements, groups, hosts, flags,
  // local_order, global_order, spare2, omit_hosts, omit_groups and the deadline's seconds, numbers
  // in decimal, run together without separators: jobs with equal settings get equal keys (but
  // different settings may too).
  VxString groupKey() const;

 private:
  // Declaration order is the field table's but for the ints, kept in two runs that leave no
  // padding (the first one starts in VxPack's last 4 bytes); the write order lives in members().
  int id_ = 1;
  int pid_ = -1;
  int pgrp_ = -1;
  int priority_ = -1;
  int globalOrder_ = 0;
  int localOrder_ = 0;
  int flags_ = 0;
  VxStatus status_;
  VxStatus maskStatus_;
  VxStatus agendaStatus_;
  VxStatus subjobStatus_;
  VxString user_;
  VxString domain_;
  VxString password_;
  VxString name_;
  VxString label_;
  VxString cluster_;
  VxTime timeSubmit_;
  VxTime timeStart_;
  VxTime timeComplete_;
  VxTime eta_;
  VxString data_;
  VxString queue_;
  VxEnv env_;
  VxString prototype_;
  VxString kind_;
  VxString path_;
  VxString reason_;
  VxString account_;
  VxString notes_;
  VxString groups_;
  VxString hosts_;
  VxString omitHosts_;
  VxString omitGroups_;
  VxString hostOrder_;
  VxString logpath_;
  VxString restrictions_;
  VxString requirements_;
  VxString reservations_;
  VxString dependency_;
  VxString mailAddress_;
  VxString prototypePath_;
  VxAddress sourceHost_;
  VxStatusTally cpusTally_;
  VxStatusTally todoTally_;
  VxPathmap pathMap_;
  VxSubjobList subjobs_;
  VxVariableList variables_;
  std::unique_ptr<VxJobList> children_;  // never null
  VxWorkList agenda_;
  VxCallbackList callbacks_;
  VxTime lastUpdate_;
  VxTime deadline_;
  int cpus_ = 1;
  int immediateCpus_ = 0;
  int todo_ = 0;
  int timeout_ = -1;
  // A new job has no server id yet: -1, as every unset id.
  int serverId_ = -1;
  int spare1_ = 0;
  int spare2_ = 0;
  int spare3_ = 0;
  int retrySubjob_ = -1;
  int retryWork_ = -1;
};

// VxJobList: a list of jobs (class id 5, "job_list"), the payload of a submission and of the
// replies that carry jobs.
class VxJobList : public VxTypedList<VxJobList, VxJob> {
 public:
  static constexpr int kClassId = 5;
  static constexpr const char* kTypeName = "job_list";
};

// The pack operations of these records are compiled once, in vx_job.cpp (see vx_record_forms.h).
extern template class VxRecord<VxJob>;
extern template class VxList<VxJob>;
