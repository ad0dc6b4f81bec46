// Job defaults: how a job built by a client is completed before it goes to the supervisor, and the
// small calls that answer questions about job types.
//
// A submission reads the submitting process once (VxEnv::capture) and forms its search text from it:
// the value of VXPATH, and when the per-user file $HOME/.vx.conf (or "/.vx.conf" when HOME is unset)
// can be read, ':' and that file's "template_path" value after it. Every job of the submission then
// gets the submitter's ids (VXJOBID into pid, VXPGRPID into pgrp, each when the variable is not empty,
// so that a job submitted from inside a running job becomes its child) and its defaults.
#pragma once

#include <cstdint>
#include <memory>

#include "vx_base_hash.h"
#include "vx_callback.h"
#include "vx_client_config.h"
#include "vx_env.h"
#include "vx_job.h"
#include "vx_job_type.h"
#include "vx_string.h"
#include "vx_string_hash.h"
#include "vx_string_list.h"

// One job type as a call read it: the definition found on the search path and the callbacks of its
// callback library (none when it names none or the file cannot be read).
struct VxReadJobType {
  VxReadJobType(const VxString& name, const VxString& searchPath);
  VxJobType type;
  VxCallbackList callbacks;
};

// VxJobDefaults: what one call completes its jobs from, read once for the call. The client
// configuration is read when the object is made (or lent by the call's client, which read it), and
// the job-type search path is formed from it then; the running process is read then too, and every
// job's environment is captured from that reading (VxEnv::capture of a VxProcessReading); each job
// type is searched and read, with its callback library, the first time a job of the call names it,
// and kept until the object goes. Nothing is kept from one call to the next: each call makes its
// own, so a changed vx.conf, job.conf, callback library or environment counts at the next call.
//
// What it keeps grows with the jobs' prototypes, never with their number: one VxReadJobType for each
// distinct name found on the path (a job type directory each), and the bare name of each distinct name
// that is not found. Should a name find no place in its hash, that name's type is read again for each
// job that names it, as if nothing were kept.
class VxJobDefaults {
 public:
  // Reads the client configuration.
  VxJobDefaults();
  // Completes jobs from `config`, which stays the caller's and must outlive this object.
  explicit VxJobDefaults(const VxClientConfig& config);
  VxJobDefaults(const VxJobDefaults&) = delete;
  VxJobDefaults& operator=(const VxJobDefaults&) = delete;

  // Completes the job as vxApplyJobDefaults says, from what this object read. A null job does
  // nothing.
  void apply(VxJob* job, const VxString& searchText);

  const VxClientConfig& config() const { return config_; }
  // The running process as read when the object was made.
  const VxProcessReading& process() const { return process_; }
  // The job-type search path: VxJobType::defaultSearchPath of the configuration.
  const VxString& searchPath() const { return searchPath_; }
  // The type named `name` as this object read it; read now the first time it is asked for. A name not
  // found gives a type with only empty defaults.
  const VxReadJobType& type(const VxString& name);

 private:
  void readProcess();

  std::unique_ptr<VxClientConfig> own_;
  const VxClientConfig& config_;
  VxString searchPath_;
  VxProcessReading process_;
  VxProcessReading bareProcess_;  // process_ without the variables
  VxBaseHash<VxReadJobType> found_;
  VxStringHash missing_;
  const VxReadJobType none_{VxString(), VxString()};
  // The read of a type that found no place in found_, kept for the job that asked.
  std::unique_ptr<VxReadJobType> unkept_;
};

// Completes the job, its children first (each with the same search text), in this order:
//  1. the client configuration's client_path_map is parsed into the job's path map;
//  2. from the client configuration, each only into an unset field: path (the search text),
//     account, priority (below 0, and client_priority not empty), cluster, restrictions, mail
//     address; the client_job_flags bits are OR'ed into the flags;
//  3. from the job type named by the prototype (found on the default search path; a type that is not
//     there has only empty defaults), each only into an unset field: account, priority, cluster,
//     requirements, restrictions, reservations, kind, label, hosts, groups, name; the job_flags
//     bits are OR'ed in; cpus below 1 become job_cpus (1 at least); a subjob status of code 0
//     becomes the status named by job_status (an empty or unknown word leaves 0);
//  4. the type's callback library, when it names one, adds its callbacks to the job's;
//  5. the running process is captured into the job's environment; its drive map is emptied unless
//     the job has the auto_mount flag; client_drive_map's drives are added; the variables are
//     emptied unless the job has the export_environment flag.
// Because the client configuration comes first, its account, priority, cluster and restrictions win
// over the job type's. Texts count as unset when their length is 0. A null job does nothing. The call
// reads the client configuration once and each job type once (VxJobDefaults), for the job and its
// children together.
void vxApplyJobDefaults(VxJob* job, const VxString& searchText);

// The search text of a submission, read from a captured environment and the per-user file (see the
// top of this file).
VxString vxSubmitSearchText(const VxEnv& env);

// One job of a submission made ready: VXJOBID and VXPGRPID of `env` into pid and pgrp (each when not
// empty, as its leading decimal number), then vxApplyJobDefaults. A null job does nothing.
void vxPrepareSubmittedJob(VxJob* job, const VxEnv& env, const VxString& searchText);
// The same, completed from `defaults`: what the submission calls use, so that a call reads the
// configuration and each job type once for all its jobs.
void vxPrepareSubmittedJob(VxJob* job, const VxEnv& env, const VxString& searchText, VxJobDefaults& defaults);

// The value of `key` in the job.conf of the type `typeName` (found on the default search path),
// made absolute against the type directory when `absolute` is set; empty when the type or the key is
// not there.
VxString vxJobTypeValue(const VxString& typeName, const VxString& key, bool absolute);

// Appends to `names` (not emptied first) the name of every valid job type (listJobTypes; `extraPath`
// is searched too when it is not empty) and returns how many were appended, modulo 256. A null list
// gives 0.
uint8_t vxJobTypes(const VxString& extraPath, VxStringList* names);
