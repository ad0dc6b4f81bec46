// VxJobType: one job type's definition, found by name on a search path (class id 76).
//
// A job type is a directory named after the type that holds a "job.conf" in the key = value form of
// VxConfig. The definition names the programs and libraries that submit, execute and display jobs of
// the type, its callback library, two descriptions, the library versions it works with and the
// default values of a job's fields. Nothing is cached: every construction searches the disk afresh.
//
// Search. The search path is a list of directories separated by ';' (empty pieces skipped; a
// directory that cannot be listed holds nothing). Each directory is listed in the order the file
// system gives its entries; the first entry whose name equals the type name byte for byte (letter
// case included) and that is a directory is the type directory, and the search stops there. The
// names "." and ".." and names holding '/' or '\' are never looked up: such a type is not found.
//
// Reading. A type directory without "job.conf", or whose "job.conf" cannot be opened, leaves the type
// invalid. Otherwise the type is valid unless a version test fails:
//  - minimum_vexa_version, when it is a plain number (VxString::isNumber), must not exceed 5.4;
//  - required_vexa_version, when it is a plain number, must equal 5.4;
// both compared as 32-bit floats, so 5.40 equals 5.4 and "5.4-0" takes part in no test. Every member
// is filled whatever the tests say.
//
// Bindings. "gui_binding_winnt" supplies all three GUI bindings (GUI submit, job display, subjob
// display); each takes its library from the matching key ending in "_winnt". Only where that binding
// is empty do the generic binding and library keys replace both. The execute binding prefers
// "execute_binding_winnt" and "execute_library_winnt" the same way.
//
// Library and icon values are made absolute against the type directory (makeAbsolute). The fourteen
// job defaults are kept as the texts the file holds; whoever applies them to a job converts them.
#pragma once

#include "vx_base.h"
#include "vx_config.h"
#include "vx_string.h"
#include "vx_string_list.h"

class VxClientConfig;

class VxJobType : public VxBase {
 public:
  static constexpr int kClassId = 76;

  // The library version the version tests compare with.
  static constexpr const char* kLibraryVersion = "5.4";

  // Searches the default search path (defaultSearchPath) for the type.
  explicit VxJobType(const VxString& name);
  // Searches `searchPath`, kept as given, for the type.
  VxJobType(const VxString& name, const VxString& searchPath);

  int classId() const override { return kClassId; }

  // True when the type was found, its job.conf was read and the version tests passed.
  bool isValid() const { return valid_; }
  const VxString& name() const { return name_; }
  const VxString& searchPath() const { return searchPath_; }
  // The directory the type was found in; empty when it was not found.
  const VxString& typeDirectory() const { return typeDirectory_; }
  // Every key and value of job.conf.
  const VxConfig& options() const { return options_; }

  // A copy of any job.conf value as the file has it, empty when the key is absent; with `absolute`
  // the value is made absolute against the type directory.
  VxString value(const VxString& key, bool absolute = false) const;

  // `value` unchanged when it is empty or absolute: a unc path, an nfs path (host:/export), a dos path
  // beginning with a letter, ':' and '\' or '/', or a unix path. Otherwise the type directory, the
  // local separator unless the directory ends in '/' or '\', then the value.
  static VxString makeAbsolute(const VxString& value, const VxString& typeDirectory);

  // The search path of the first constructor: $VXPATH, ';', the client setting worker_template_path
  // (VxClientConfig), ';', text default 302, ';', text default 112. Every ';' is written, so an unset
  // VXPATH gives a path that begins with ';'.
  static VxString defaultSearchPath();
  // The same with the worker_template_path of `config`, for a caller that has read the client
  // configuration already.
  static VxString defaultSearchPath(const VxClientConfig& config);

  // A copy of the process-wide install directory.
  VxString installDirectory() const;

  const VxString& guiIcon() const { return guiIcon_; }
  const VxString& guiSubmitBinding() const { return guiSubmitBinding_; }
  const VxString& guiSubmitLibrary() const { return guiSubmitLibrary_; }
  const VxString& callbackLibrary() const { return callbackLibrary_; }
  const VxString& jobDisplayBinding() const { return jobDisplayBinding_; }
  const VxString& jobDisplayLibrary() const { return jobDisplayLibrary_; }
  const VxString& subjobDisplayBinding() const { return subjobDisplayBinding_; }
  const VxString& subjobDisplayLibrary() const { return subjobDisplayLibrary_; }
  const VxString& executeBinding() const { return executeBinding_; }
  const VxString& executeLibrary() const { return executeLibrary_; }
  const VxString& detail() const { return detail_; }
  const VxString& version() const { return version_; }
  const VxString& minimumVersion() const { return minimumVersion_; }
  const VxString& requiredVersion() const { return requiredVersion_; }
  const VxString& shortDetail() const { return shortDetail_; }

  // The job defaults, as written in job.conf.
  const VxString& jobPriority() const { return jobPriority_; }
  const VxString& jobCluster() const { return jobCluster_; }
  const VxString& jobRequirements() const { return jobRequirements_; }
  const VxString& jobRestrictions() const { return jobRestrictions_; }
  const VxString& jobReservations() const { return jobReservations_; }
  const VxString& jobKind() const { return jobKind_; }
  const VxString& jobLabel() const { return jobLabel_; }
  const VxString& jobAccount() const { return jobAccount_; }
  const VxString& jobHosts() const { return jobHosts_; }
  const VxString& jobGroups() const { return jobGroups_; }
  const VxString& jobFlags() const { return jobFlags_; }
  const VxString& jobCpus() const { return jobCpus_; }
  const VxString& jobName() const { return jobName_; }
  const VxString& jobStatus() const { return jobStatus_; }

 private:
  // Walks the search path; reads the first directory named after the type.
  void find();
  void readConf(const VxString& directory);
  // job.conf's value of `key`, made absolute against the type directory.
  VxString absolute(const char* key) const;

  bool valid_ = false;
  VxString name_;
  VxConfig options_;
  VxString guiIcon_;
  VxString guiSubmitBinding_;
  VxString guiSubmitLibrary_;
  VxString callbackLibrary_;
  VxString jobDisplayBinding_;
  VxString jobDisplayLibrary_;
  VxString subjobDisplayBinding_;
  VxString subjobDisplayLibrary_;
  VxString submitBinding_;
  VxString submitLibrary_;
  VxString executeBinding_;
  VxString executeLibrary_;
  VxString displayBinding_;
  VxString displayLibrary_;
  VxString parentType_;
  VxString detail_;
  VxString version_;
  VxString minimumVersion_;
  VxString requiredVersion_;
  VxString shortDetail_;
  VxString searchPath_;
  VxString typeDirectory_;
  VxString jobPriority_;
  VxString jobCluster_;
  VxString jobRequirements_;
  VxString jobRestrictions_;
  VxString jobReservations_;
  VxString jobKind_;
  VxString jobLabel_;
  VxString jobAccount_;
  VxString jobHosts_;
  VxString jobGroups_;
  VxString jobFlags_;
  VxString jobCpus_;
  VxString jobName_;
  VxString jobStatus_;
};

// Appends to `names` (not emptied first) a new copy of the name of every valid job type on the path
// $VXPATH, `extraPath` (when not empty), the client setting worker_template_path, text defaults 302
// and 112. Directory names beginning with '.' are never taken, and each name counts once, by its
// first directory on the path: a valid definition further along under the same name does not list
// it. Names come in the order of a hash of the names seen, not the order of the path.
void listJobTypes(const VxString& extraPath, VxStringList& names);
