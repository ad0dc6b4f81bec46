/*
 * Completes jobs before submission and answers questions about job types. A VxJobDefaults gathers
 * the configuration, search path and process state when it is made; apply then goes through a
 * job's tree, children first, and layers configuration, job type, callbacks and environment onto
 * each job. Since most steps fill only what is still unset, the order of the layers decides which
 * source wins. Job types are read on demand by type(), which remembers both hits and misses. The
 * public functions either make such an object for one call or work with the caller's.
 */
#include "vx_job_defaults.h"

#include "vx_callback.h"
#include "vx_client_config.h"
#include "vx_config.h"
#include "vx_flags.h"
#include "vx_guard.h"
#include "vx_job_type.h"
#include "vx_status.h"

namespace {

void applyClientConfig(VxJob& job, const VxClientConfig& config, const VxString& searchText) {
  // Parsed for every job, whether or not its path map already holds something, unlike the fields
  // below.
  job.pathMap().parse(config.clientPathMap());
  if (job.path().length() == 0) job.setPath(searchText);
  if (job.account().length() == 0) job.setAccount(config.clientAccount());
  // A priority of 0 counts as set. With client_priority "50", a job at -1 becomes 50 and a job at
  // 0 stays 0; with an empty setting -1 is left alone, so applyJobType can still supply a value.
  if (job.priority() < 0 && config.clientPriority().length() > 0) job.setPriority(config.clientPriority().toInt());
  if (job.cluster().length() == 0) job.setCluster(config.clientCluster());
  if (job.restrictions().length() == 0) job.setRestrictions(config.clientRestrictions());
  if (job.mailAddress().length() == 0) job.setMailAddress(config.clientMailAddress());
  // OR can only add bits: a job cannot switch off a flag that the configuration turns on.
  job.setFlags(job.flags() | config.clientJobFlags());
}

void applyJobType(VxJob& job, const VxJobType& type) {
  if (job.account().length() == 0) job.setAccount(type.jobAccount());
  if (job.priority() < 0 && type.jobPriority().length() > 0) job.setPriority(type.jobPriority().toInt());
  if (job.cluster().length() == 0) job.setCluster(type.jobCluster());
  if (job.requirements().length() == 0) job.setRequirements(type.jobRequirements());
  if (job.restrictions().length() == 0) job.setRestrictions(type.jobRestrictions());
  if (job.reservations().length() == 0) job.setReservations(type.jobReservations());
  if (job.kind().length() == 0) job.setKind(type.jobKind());
  if (job.label().length() == 0) job.setLabel(type.jobLabel());
  if (job.hosts().length() == 0) job.setHosts(type.jobHosts());
  if (job.groups().length() == 0) job.setGroups(type.jobGroups());
  // Merged before applyEnvironment runs, so a job type can itself turn on the environment export
  // or the automatic mounts tested there.
  job.setFlags(job.flags() | jobFlagsFromString(type.jobFlags()));
  if (job.cpus() < 1) job.setCpus(type.jobCpus().toInt());
  if (job.name().length() == 0) job.setName(type.jobName());
  if (job.subjobStatus().code() == VX_STATUS_NONE) job.setSubjobStatus(VxStatus(type.jobStatus()));
}

// `bare` is `process` without its variables: a job that does not export its environment has them
// emptied below anyway, so it need not take them first.
void applyEnvironment(VxJob& job, const VxClientConfig& config, const VxProcessReading& process,
                      const VxProcessReading& bare) {
  VxEnv& env = job.env();
  env.capture((job.flags() & VX_JOB_FLAG_EXPORT_ENVIRONMENT) != 0 ? process : bare);
  // Has to stand between the capture and the drive map: it drops the captured mounts, while the
  // drives configured by the client are added afterwards and survive.
  if ((job.flags() & VX_JOB_FLAG_AUTO_MOUNT) == 0) env.clearMounts();
  env.parseDriveMap(config.clientDriveMap());
  if ((job.flags() & VX_JOB_FLAG_EXPORT_ENVIRONMENT) == 0) env.clearVariables();
}

}  // namespace

VxReadJobType::VxReadJobType(const VxString& name, const VxString& searchPath) : type(name, searchPath) {
  // Members are built before the constructor body runs, so the type has been read by the time its
  // library name is asked for.
  if (type.callbackLibrary().length() > 0) callbacks.loadLibrary(type.callbackLibrary());
}

// own_ is declared before config_ in the class and is therefore initialised first; with the
// declarations swapped, the reference would be bound through a pointer not yet set.
VxJobDefaults::VxJobDefaults() : own_(new VxClientConfig), config_(*own_) {
  searchPath_ = VxJobType::defaultSearchPath(config_);
  readProcess();
}

VxJobDefaults::VxJobDefaults(const VxClientConfig& config) : config_(config) {
  searchPath_ = VxJobType::defaultSearchPath(config_);
  readProcess();
}

// Copies field by field everything the bare reading needs. A field added to VxProcessReading has
// to be copied here too, or jobs that do not export their environment will lack it.
void VxJobDefaults::readProcess() {
  process_.read();
  bareProcess_.cwd = process_.cwd;
  bareProcess_.cwdRead = process_.cwdRead;
  bareProcess_.umask = process_.umask;
  bareProcess_.umaskRead = process_.umaskRead;
  bareProcess_.drives.copyFrom(process_.drives);
  bareProcess_.targets.copyFrom(process_.targets);
}

// A reference into found_ lasts as long as this object, but one to unkept_ only until the next
// type that finds no place in the hash, so use the result before calling again.
const VxReadJobType& VxJobDefaults::type(const VxString& name) {
  if (VxReadJobType* known = found_.find(name)) return *known;
  if (missing_.find(name) != nullptr) return none_;
  auto* read = new VxReadJobType(name, searchPath_);
  // An empty type directory is the sign that the search path holds no such type.
  if (read->type.typeDirectory().length() == 0) {
    delete read;
    // Only the presence of the name matters; the empty string is a placeholder value, and it
    // spares later jobs the search.
    missing_.insert(new VxString, name);
    return none_;
  }
  if (found_.insert(read, name)) return *read;
  unkept_.reset(new VxReadJobType(name, searchPath_));  // the hash deleted the first read
  return *unkept_;
}

void VxJobDefaults::apply(VxJob* job, const VxString& searchText) {
  if (job == nullptr) return;
  VxJobList& children = job->children();
  // Each child is finished before this job asks for its own type, so the reference taken below is
  // not replaced by a child's lookup. Null children are stopped by the test at the top.
  for (int i = 0; i < children.count(); ++i) apply(children.get(i), searchText);

  applyClientConfig(*job, config_, searchText);

  const VxReadJobType& read = type(job->prototype());
  applyJobType(*job, read.type);
  VxCallbackList& callbacks = job->callbacks();
  // The type's callbacks are shared by all jobs that name it, so each job is given copies for its
  // own list.
  for (int i = 0; i < read.callbacks.count(); ++i) callbacks.appendOrDelete(new VxCallback(*read.callbacks.get(i)));

  applyEnvironment(*job, config_, process_, bareProcess_);
}

static void applyJobDefaults(VxJob* job, const VxString& searchText) {
  if (job == nullptr) return;
  VxJobDefaults defaults;
  defaults.apply(job, searchText);
}

// The colon is added whenever the per-user file loads: "/a" in VXPATH and "/b" as template_path
// give "/a:/b", and an empty VXPATH gives ":/b".
static VxString submitSearchText(const VxEnv& env) {
  VxString search = env.variable("VXPATH");
  VxString userFile = env.variable("HOME");
  userFile.appendText("/.vx.conf");
  const VxConfig user(userFile);
  if (user.isLoaded()) search.appendChar(':').append(user.get("template_path"));
  return search;
}

// The two ids go to this job alone; only the defaults reach its children.
static void prepareSubmittedJob(VxJob* job, const VxEnv& env, const VxString& searchText, VxJobDefaults& defaults) {
  if (job == nullptr) return;
  const VxString jobId = env.variable("VXJOBID");
  if (jobId.length() > 0) job->setPid(jobId.toInt());
  const VxString groupId = env.variable("VXPGRPID");
  if (groupId.length() > 0) job->setPgrp(groupId.toInt());
  defaults.apply(job, searchText);
}

static VxString jobTypeValue(const VxString& typeName, const VxString& key, bool absolute) {
  return VxJobType(typeName).value(key, absolute);
}

static uint8_t jobTypes(const VxString& extraPath, VxStringList* names) {
  if (names == nullptr) return 0;
  const int before = names->count();
  listJobTypes(extraPath, *names);
  // The count is narrowed to eight bits, so 300 new names are reported as 44 although all 300 are
  // in the list.
  return static_cast<uint8_t>(names->count() - before);
}

// The public calls: no exception leaves them (vx_guard.h).
void vxApplyJobDefaults(VxJob* job, const VxString& searchText) {
  vxGuarded([&] { applyJobDefaults(job, searchText); });
}
VxString vxSubmitSearchText(const VxEnv& env) {
  return vxGuarded(VxString(), [&] { return submitSearchText(env); });
}
void vxPrepareSubmittedJob(VxJob* job, const VxEnv& env, const VxString& searchText) {
  vxGuarded([&] {
    // Tested before the defaults object is made, so a null job costs no reading of configuration
    // or process.
    if (job == nullptr) return;
    VxJobDefaults defaults;
    prepareSubmittedJob(job, env, searchText, defaults);
  });
}
void vxPrepareSubmittedJob(VxJob* job, const VxEnv& env, const VxString& searchText, VxJobDefaults& defaults) {
  vxGuarded([&] { prepareSubmittedJob(job, env, searchText, defaults); });
}
VxString vxJobTypeValue(const VxString& typeName, const VxString& key, bool absolute) {
  return vxGuarded(VxString(), [&] { return jobTypeValue(typeName, key, absolute); });
}
uint8_t vxJobTypes(const VxString& extraPath, VxStringList* names) {
  return vxGuarded(0, [&] { return jobTypes(extraPath, names); });
}
