/*
 * Gathers the client's settings in the constructor from the environment, the client configuration
 * file and the built-in defaults, and keeps them as plain fields. Small helpers decide when a
 * value from the file counts and when a default replaces it. Supervisors are the exception to
 * plain assignment: their text is split into a list that grows with each setSupervisors call. The
 * install directory is not a field but process-wide state, so building an object can change what
 * other code sees.
 */
#include "vx_client_config.h"

#include "vx_config.h"
#include "vx_config_defaults.h"
#include "vx_env.h"
#include "vx_flags.h"
#include "vx_log_stream.h"

namespace {

// Install directory priorities of the two sources read here.
constexpr int kKeyPriority = 2;
// The higher priority wins, whatever the order of the calls: the directory from VX_DIR is offered
// first and still holds against the file's later one.
constexpr int kEnvironmentPriority = 3;

// The file's value, or the text default `item` when that value is empty.
VxString textOrDefault(const VxConfig& file, const char* key, int item) {
  // An empty value and an absent key are treated alike, so the file cannot blank a setting that
  // has a default.
  const VxString& value = file.get(key);
  return value.length() > 0 ? VxString(value) : configDefaultString(item);
}

// The leading decimal number of the file's value, or the integer default `item` when that is not
// above 0 (a key that is absent or not a number reads as 0).
int positiveOrDefault(const VxConfig& file, const char* key, int item) {
  // For example "5000ms" gives 5000, while "0", "-1" and "fast" give the default.
  const int value = file.get(key).toInt();
  return value > 0 ? value : configDefaultInt(item);
}

// The same for a port: the default unless the number is a port, 1 to 65535.
int portOrDefault(const VxConfig& file, const char* key, int item) {
  // 65535 is kept; 0 and 65536 give the default. The default itself is not tested against the
  // range.
  const int value = file.get(key).toInt();
  return value >= 1 && value <= 65535 ? value : configDefaultInt(item);
}

}  // namespace

VxClientConfig::VxClientConfig() {
  // An unset variable reads as empty text, so setting VX_SUPERVISOR or VX_DOMAIN to nothing is the
  // same as leaving it out.
  const VxString supervisorVariable = getEnvVariable("VX_SUPERVISOR");
  const VxString domainVariable = getEnvVariable("VX_DOMAIN");
  setInstallDirectory(getEnvVariable("VX_DIR"), kEnvironmentPriority);

  // A file that cannot be opened leaves every key absent.
  VxConfig file;
  file.readFile(configDefaultString(VX_DEFAULT_CLIENT_CONFIG_FILE));
  setInstallDirectory(file.get("vx_directory"), kKeyPriority);

  // The variable replaces the file's hosts as a whole, while the two file keys add up. With
  // supervisor_host "a b" and vx_supervisor "c" the list is a, b, c and supervisorText_ ends as
  // "c". The length test on the second key keeps an empty one from overwriting the text of the
  // first.
  if (supervisorVariable.length() > 0) {
    setSupervisors(supervisorVariable);
  } else {
    setSupervisors(file.get("supervisor_host"));
    const VxString& more = file.get("vx_supervisor");
    if (more.length() > 0) setSupervisors(more);
  }

  // Unlike the supervisors, the domain is a single value, so vx_domain replaces supervisor_domain
  // instead of adding to it.
  if (domainVariable.length() > 0) {
    domain_ = domainVariable;
  } else {
    domain_ = file.get("supervisor_domain");
    const VxString& domain = file.get("vx_domain");
    if (domain.length() > 0) domain_ = domain;
  }
  region_ = file.get("vx_region");

  supervisorLogpath_ = textOrDefault(file, "supervisor_logpath", VX_DEFAULT_SUPERVISOR_LOGPATH);
  workerAddress_ = file.get("worker_address");
  workerTemplatePath_ = textOrDefault(file, "worker_template_path", VX_DEFAULT_WORKER_TEMPLATE_PATH);
  workerPathMap_ = file.get("worker_path_map");
  workerLogpath_ = textOrDefault(file, "worker_logpath", VX_DEFAULT_WORKER_LOGPATH);
  // Stored without its fallback: clientLogpath() turns to supervisorLogpath_ when read, while
  // print() writes the stored text, which may be empty.
  clientLogpath_ = file.get("client_logpath");
  workerLogmode_ = textOrDefault(file, "worker_logmode", VX_DEFAULT_WORKER_LOGMODE);

  clientTimeout_ = positiveOrDefault(file, "client_timeout", VX_DEFAULT_CLIENT_TIMEOUT);
  workerPort_ = portOrDefault(file, "worker_port", VX_DEFAULT_WORKER_PORT);
  supervisorPort_ = portOrDefault(file, "supervisor_port", VX_DEFAULT_SUPERVISOR_PORT);
  supervisorSubPort_ = portOrDefault(file, "supervisor_sub_port", VX_DEFAULT_SUPERVISOR_SUB_PORT);
  supervisorHttpPort_ = portOrDefault(file, "supervisor_http_port", VX_DEFAULT_SUPERVISOR_HTTP_PORT);

  clientMailAddress_ = file.get("client_mail_address");
  clientAccount_ = file.get("client_account");
  clientHostDomain_ = file.get("client_host_domain");
  clientPriority_ = file.get("client_priority");
  clientCluster_ = file.get("client_cluster");
  clientRestrictions_ = file.get("client_restrictions");
  clientDriveMap_ = file.get("client_drive_map");
  clientPathMap_ = file.get("client_path_map");

  // The length of the text decides, not the parsed number: a non-empty key whose flags come to 0
  // keeps that 0.
  const VxString& jobFlags = file.get("client_job_flags");
  clientJobFlags_ =
      jobFlags.length() > 0 ? jobFlagsFromString(jobFlags) : configDefaultInt(VX_DEFAULT_CLIENT_JOB_FLAGS);
  clientFlags_ = clientFlagsFromString(file.get("client_flags"));
}

void VxClientConfig::setSupervisors(const VxString& text) {
  supervisorText_ = text;
  const char* bytes = text.value();
  const int n = text.length();
  int start = 0;
  // The loop runs one step past the last byte so that the end closes the last piece as a separator
  // would. For "a, b": at i = 1 the piece "a" is added, at i = 2 start is also 2 and nothing is,
  // and at i = 4, the end, "b" is added from start 3.
  for (int i = 0; i <= n; ++i) {
    if (i < n && bytes[i] != ' ' && bytes[i] != ',') continue;
    if (i > start) {
      VxHostName* name = new VxHostName(VxString(bytes + start, i - start));
      supervisors_.appendOrDelete(name);
    }
    start = i + 1;
  }
}

// The new name must not be an entry this list already holds: it would match itself and be deleted
// while still listed.
void VxClientConfig::addSupervisorUnique(VxHostName* name) {
  if (name == nullptr) return;
  const VxString text = name->text();
  for (int i = 0; i < supervisors_.count(); ++i) {
    if (supervisors_.get(i)->text().equals(text)) {
      // Ownership passed in with the call, so a duplicate is freed here and the caller must not
      // use the pointer afterwards.
      delete name;
      return;
    }
  }
  supervisors_.appendOrDelete(name);
}

// The leading :: picks the global function; without it the name would find this member, which
// would call itself without end.
VxString VxClientConfig::installDirectory() const { return ::installDirectory(); }

void VxClientConfig::print() const {
  vxLogLine("vx_supervisor(s) total: ", supervisors_.count());
  for (int i = 0; i < supervisors_.count(); ++i) vxLogLine("vx_supervisor: ", supervisors_.get(i)->text());
  vxLogLine("vx_domain: ", domain_);
  vxLogLine("vx_region: ", region_);
  vxLogLine("supervisor_port: ", supervisorPort_);
  vxLogLine("supervisor_sub_port: ", supervisorSubPort_);
  vxLogLine("supervisor_logpath: ", supervisorLogpath_);
  vxLogLine("worker_address: ", workerAddress_);
  vxLogLine("worker_logmode: ", workerLogmode_);
  vxLogLine("worker_logpath: ", workerLogpath_);
  vxLogLine("worker_template_path: ", workerTemplatePath_);
  vxLogLine("worker_path_map: ", workerPathMap_);
  vxLogLine("worker_port: ", workerPort_);
  vxLogLine("client_logpath: ", clientLogpath_);
  vxLogLine("client_path_map: ", clientPathMap_);
  vxLogLine("client_cluster: ", clientCluster_);
  vxLogLine("client_host_domain: ", clientHostDomain_);
  vxLogLine("client_account: ", clientAccount_);
  vxLogLine("client_restrictions: ", clientRestrictions_);
  vxLogLine("client_drive_map: ", clientDriveMap_);
  vxLogLine("client_mail_address: ", clientMailAddress_);
  vxLogLine("client_priority: ", clientPriority_);
  vxLogLine("client_flags: ", clientFlags_);
  vxLogLine("client_job_flags: ", clientJobFlags_);
  vxLogLine("client_timeout: ", clientTimeout_);
}
