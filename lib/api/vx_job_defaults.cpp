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
  job.pathMap().parse(config.clientPathMap());
  if (job.path().length() == 0) job.setPath(searchText);
  if (job.account().length() == 0) job.setAccount(config.clientAccount());
  if (job.priority() < 0 && config.clientPriority().length() > 0) job.setPriority(config.clientPriority().toInt());
  if (job.cluster().length() == 0) job.setCluster(config.clientCluster());
  if (job.restrictions().length() == 0) job.setRestrictions(config.clientRestrictions());
  if (job.mailAddress().length() == 0) job.setMailAddress(config.clientMailAddress());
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
  job.setFlags(job.flags() | jobFlagsFromString(type.jobFlags()));
  if (job.cpus() < 1) job.setCpus(type.jobCpus().toInt());
  if (job.name().length() == 0) job.setName(type.jobName());
  if (job.subjobStatus().code() == VX_STATUS_NONE) job.setSubjobStatus(VxStatus(type.jobStatus()));
}

void applyEnvironment(VxJob& job, const VxClientConfig& config) {
  VxEnv& env = job.env();
  env.capture();
  if ((job.flags() & VX_JOB_FLAG_AUTO_MOUNT) == 0) env.clearMounts();
  env.parseDriveMap(config.clientDriveMap());
  if ((job.flags() & VX_JOB_FLAG_EXPORT_ENVIRONMENT) == 0) env.clearVariables();
}

}  // namespace

static void applyJobDefaults(VxJob* job, const VxString& searchText) {
  if (job == nullptr) return;
  VxJobList& children = job->children();
  for (int i = 0; i < children.count(); ++i) vxApplyJobDefaults(children.get(i), searchText);

  const VxClientConfig config;
  applyClientConfig(*job, config, searchText);

  const VxJobType type(job->prototype());
  applyJobType(*job, type);
  if (type.callbackLibrary().length() > 0) job->callbacks().loadLibrary(type.callbackLibrary());

  applyEnvironment(*job, config);
}

static VxString submitSearchText(const VxEnv& env) {
  VxString search = env.variable("VXPATH");
  VxString userFile = env.variable("HOME");
  userFile.appendText("/.vx.conf");
  const VxConfig user(userFile);
  if (user.isLoaded()) search.appendChar(':').append(user.get("template_path"));
  return search;
}

static void prepareSubmittedJob(VxJob* job, const VxEnv& env, const VxString& searchText) {
  if (job == nullptr) return;
  const VxString jobId = env.variable("VXJOBID");
  if (jobId.length() > 0) job->setPid(jobId.toInt());
  const VxString groupId = env.variable("VXPGRPID");
  if (groupId.length() > 0) job->setPgrp(groupId.toInt());
  vxApplyJobDefaults(job, searchText);
}

static VxString jobTypeValue(const VxString& typeName, const VxString& key, bool absolute) {
  return VxJobType(typeName).value(key, absolute);
}

static uint8_t jobTypes(const VxString& extraPath, VxStringList* names) {
  if (names == nullptr) return 0;
  const int before = names->count();
  listJobTypes(extraPath, *names);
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
  vxGuarded([&] { prepareSubmittedJob(job, env, searchText); });
}
VxString vxJobTypeValue(const VxString& typeName, const VxString& key, bool absolute) {
  return vxGuarded(VxString(), [&] { return jobTypeValue(typeName, key, absolute); });
}
uint8_t vxJobTypes(const VxString& extraPath, VxStringList* names) {
  return vxGuarded(0, [&] { return jobTypes(extraPath, names); });
}
