// VxClientConfig: the client machine's settings as every network call sees them (class id 75).
//
// Built in the constructor from three sources, first that has a value wins:
//   1. the environment: VX_SUPERVISOR (the supervisors), VX_DOMAIN (the farm domain), VX_DIR (offered
//      as the install directory with priority 3);
//   2. the client configuration file vx.conf (text default 301, in the data root);
//   3. the built-in defaults of vx_config_defaults.h.
// Nothing is cached: each user builds a fresh one, so a changed file or environment counts at the next
// call. A missing file, unset variables and keys that do not read as numbers all fall back to the
// defaults; nothing is reported.
//
// The keys of vx.conf and what they set:
//   vx_directory                  install directory, priority 2 (so a set VX_DIR wins)
//   supervisor_host, vx_supervisor  supervisors, when VX_SUPERVISOR is empty: both accumulate, the
//                                 first key's hosts first; supervisorText is the text last given
//   supervisor_domain, vx_domain  domain, when VX_DOMAIN is empty; vx_domain wins when not empty
//   vx_region                     region
//   supervisor_logpath            default: text item 8
//   worker_address, worker_path_map, client_logpath
//   worker_template_path          default: text item 112
//   worker_logpath                default: text item 111
//   worker_logmode                default: text item 117 ("remote")
//   client_timeout                default: integer item 306 (600000 ms)
//   worker_port                   default: integer item 113 (50011)
//   supervisor_port               default: integer item 10 (50001)
//   supervisor_sub_port           default: integer item 49 (50002)
//   supervisor_http_port          default: integer item 48 (44444)
//   client_mail_address, client_account, client_host_domain, client_priority, client_cluster,
//   client_restrictions, client_drive_map, client_path_map      taken as they are
//   client_job_flags              jobFlagsFromString; default when absent or empty: integer item 305 (8)
//   client_flags                  clientFlagsFromString (0 when absent)
// A text key with a default takes it when the key is empty. An integer key is the leading decimal
// number of its text; the time-out takes its default when that is not above 0, each port when it is
// outside 1..65535 (an empty or non-numeric key reads as 0).
#pragma once

#include "vx_base.h"
#include "vx_host_name.h"
#include "vx_string.h"

class VxClientConfig : public VxBase {
 public:
  static constexpr int kClassId = 75;

  // Reads the environment and the client configuration file; never fails.
  VxClientConfig();
  VxClientConfig(const VxClientConfig&) = delete;
  VxClientConfig& operator=(const VxClientConfig&) = delete;

  int classId() const override { return kClassId; }

  // Keeps `text` as supervisorText, then appends a new host name (port 0, id -1) for every non-empty
  // piece between ' ' and ',', in order. Entries already held stay; nothing is tested for duplicates,
  // and host:5000 stays one host text.
  void setSupervisors(const VxString& text);
  // Takes ownership of `name`: appends it unless an entry with the same host-and-port text is held
  // already, in which case `name` is deleted. A null pointer does nothing.
  void addSupervisorUnique(VxHostName* name);

  // Writes one line per setting to the library log, under its lock, without time stamps:
  //   vx_supervisor(s) total: <count>
  //   vx_supervisor: <host[:port]>          (one per supervisor)
  //   vx_domain, vx_region, supervisor_port, supervisor_sub_port, supervisor_logpath,
  //   worker_address, worker_logmode, worker_logpath, worker_template_path, worker_path_map,
  //   worker_port, client_logpath (as stored), client_path_map, client_cluster,
  //   client_host_domain, client_account, client_restrictions, client_drive_map,
  //   client_mail_address, client_priority, client_flags, client_job_flags, client_timeout
  // each as "<name>: <value>". supervisor_http_port is not written.
  void print() const;

  VxHostNameList& supervisors() { return supervisors_; }
  const VxHostNameList& supervisors() const { return supervisors_; }
  // A copy of the process-wide install directory.
  VxString installDirectory() const;
  const VxString& supervisorText() const { return supervisorText_; }
  const VxString& domain() const { return domain_; }
  const VxString& region() const { return region_; }
  const VxString& supervisorLogpath() const { return supervisorLogpath_; }
  // client_logpath, or supervisorLogpath when client_logpath is empty.
  const VxString& clientLogpath() const { return clientLogpath_.length() > 0 ? clientLogpath_ : supervisorLogpath_; }
  const VxString& workerPathMap() const { return workerPathMap_; }
  const VxString& workerAddress() const { return workerAddress_; }
  const VxString& workerLogmode() const { return workerLogmode_; }
  const VxString& workerLogpath() const { return workerLogpath_; }
  const VxString& workerTemplatePath() const { return workerTemplatePath_; }
  const VxString& clientPriority() const { return clientPriority_; }
  const VxString& clientCluster() const { return clientCluster_; }
  const VxString& clientDriveMap() const { return clientDriveMap_; }
  const VxString& clientPathMap() const { return clientPathMap_; }
  const VxString& clientRestrictions() const { return clientRestrictions_; }
  const VxString& clientMailAddress() const { return clientMailAddress_; }
  const VxString& clientHostDomain() const { return clientHostDomain_; }
  const VxString& clientAccount() const { return clientAccount_; }
  int clientFlags() const { return clientFlags_; }
  int clientJobFlags() const { return clientJobFlags_; }
  // Milliseconds.
  int clientTimeout() const { return clientTimeout_; }
  int workerPort() const { return workerPort_; }
  int supervisorPort() const { return supervisorPort_; }
  int supervisorSubPort() const { return supervisorSubPort_; }
  int supervisorHttpPort() const { return supervisorHttpPort_; }

 private:
  VxHostNameList supervisors_;
  VxString domain_;
  VxString region_;
  VxString supervisorText_;
  VxString supervisorLogpath_;
  VxString workerPathMap_;
  VxString workerLogpath_;
  VxString clientLogpath_;
  VxString workerAddress_;
  VxString workerTemplatePath_;
  VxString workerLogmode_;
  VxString clientPathMap_;
  VxString clientCluster_;
  VxString clientHostDomain_;
  VxString clientAccount_;
  VxString clientRestrictions_;
  VxString clientDriveMap_;
  VxString clientPriority_;
  VxString clientMailAddress_;
  int workerPort_ = 0;
  int supervisorPort_ = 0;
  int supervisorSubPort_ = 0;
  int supervisorHttpPort_ = 0;
  int clientFlags_ = 0;
  int clientJobFlags_ = 0;
  int clientTimeout_ = 0;
};
