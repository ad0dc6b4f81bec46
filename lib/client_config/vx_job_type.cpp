/*
 * Finds a job type by name along a search path and loads its job.conf. The path is walked
 * directory by directory; the first entry that equals the name and is itself a directory ends the
 * search, and readConf then fills the fields and settles whether the type is valid. The
 * constructors do all of this, so validity is known as soon as an object exists. Listing uses the
 * same walk to gather directory names, then builds a VxJobType for each and keeps the valid ones.
 */
#include "vx_job_type.h"

#include "vx_client_config.h"
#include "vx_config_defaults.h"
#include "vx_directory.h"
#include "vx_env.h"
#include "vx_file_system.h"
#include "vx_folders.h"
#include "vx_path.h"
#include "vx_path_text.h"
#include "vx_string_hash.h"

namespace {

const char kConfFile[] = "job.conf";

bool endsInSeparator(const VxString& path) {
  return path.length() > 0 && isPathSeparator(path.charAt(path.length() - 1));
}

// `directory`, the local separator unless it ends in one, then `name`.
VxString joined(const VxString& directory, const VxString& name) {
  // With '/' as the local separator, "/t" and "/t/" both give "/t/x" for the name "x". An empty
  // directory would give a path from the root, but forEachComponent hands out no empty pieces.
  VxString path(directory);
  if (!endsInSeparator(path)) path.appendChar(localSeparator());
  return path.append(name);
}

// Calls `visit` with every non-empty ';'-separated piece of `path`, in order, until it answers true.
template <class Visit>
void forEachComponent(const VxString& path, Visit visit) {
  // One buffer serves all pieces and is cleared between them, so a visitor must copy what it wants
  // to keep.
  VxString component;
  const int n = path.length();
  for (int i = 0; i <= n; ++i) {
    // The end of the path counts as one more ';', so the last piece needs none of its own: "a;;b"
    // gives "a", then "b".
    const char c = i < n ? path.charAt(i) : ';';
    if (c != ';') {
      component.appendChar(c);
      continue;
    }
    if (component.length() == 0) continue;
    if (visit(component)) return;
    component.clear();
  }
}

// A name that could only reach outside the directory it is listed in, or a directory below it.
bool isRefusedName(const VxString& name) {
  if (name.equals(".") || name.equals("..")) return true;
  for (int i = 0; i < name.length(); ++i) {
    if (isPathSeparator(name.charAt(i))) return true;
  }
  return false;
}

// A version text as the tests compare it: its decimal value rounded to a 32-bit float.
float versionNumber(const VxString& text) { return static_cast<float>(text.toFloat()); }

}  // namespace

// find() runs in the body, once the name and path it reads are set. This form reads the client
// configuration for every object; code that builds many passes a path instead, as listJobTypes
// does.
VxJobType::VxJobType(const VxString& name) : name_(name), searchPath_(defaultSearchPath()) { find(); }

VxJobType::VxJobType(const VxString& name, const VxString& searchPath) : name_(name), searchPath_(searchPath) {
  find();
}

VxString VxJobType::defaultSearchPath() { return defaultSearchPath(VxClientConfig()); }

VxString VxJobType::defaultSearchPath(const VxClientConfig& config) {
  // The order is the precedence, since find() stops at its first match. An unset VXPATH leaves a
  // leading ';', whose empty piece the walk skips. Without a worker_template_path the
  // configuration already supplies the built-in worker directory, which then stands in the path
  // twice; the later one changes nothing.
  VxString path = getEnvVariable("VXPATH");
  path.appendChar(';').append(config.workerTemplatePath());
  path.appendChar(';').append(configDefaultString(VX_DEFAULT_CLIENT_TEMPLATE_PATH));
  path.appendChar(';').append(configDefaultString(VX_DEFAULT_WORKER_TEMPLATE_PATH));
  return path;
}

VxString VxJobType::installDirectory() const { return ::installDirectory(); }

// Reads the loaded options directly, so it also reaches keys of job.conf that have no field here.
VxString VxJobType::value(const VxString& key, bool absolute) const {
  const VxString& text = options_.get(key);
  return absolute ? makeAbsolute(text, typeDirectory_) : VxString(text);
}

VxString VxJobType::makeAbsolute(const VxString& value, const VxString& typeDirectory) {
  // An unset key has to stay empty instead of becoming a path, because callers read empty as "not
  // given".
  if (value.length() == 0) return value;
  // The type directory is a directory of this machine, so it is joined with the local separator.
  VxPath path(value);
  path.makeAbsolute(typeDirectory, localSeparator());
  return path.text();
}

VxString VxJobType::absolute(const char* key) const { return makeAbsolute(options_.get(key), typeDirectory_); }

void VxJobType::find() {
  valid_ = false;
  // Such a name leaves the object invalid before any directory is listed.
  if (isRefusedName(name_)) return;
  forEachComponent(searchPath_, [this](const VxString& component) {
    VxDirectory directory(component);
    for (int i = 0; i < directory.count(); ++i) {
      const VxString& entry = *directory.entry(i);
      if (!entry.equals(name_)) continue;
      const VxString candidate = joined(component, entry);
      // A plain file with the type's name is passed over, and the search goes on in the later
      // directories.
      if (!isDirectory(candidate)) continue;
      readConf(candidate);
      // The search ends here even when readConf found the type invalid, so an invalid type hides a
      // valid one of the same name further along the path.
      return true;
    }
    return false;
  });
}

void VxJobType::readConf(const VxString& directory) {
  // Set before any option is read, because absolute() resolves relative values against it. It
  // stays set when job.conf is missing, so a directory alone does not mean a valid type.
  typeDirectory_ = directory;
  const VxString file = joined(directory, kConfFile);
  if (!fileExists(file)) {
    valid_ = false;
    return;
  }
  options_.readFile(file);
  // The version tests below can just take validity away. The fields are filled after them all the
  // same, so the values of a rejected type can still be read.
  valid_ = options_.isLoaded();

  // Versions compare as decimal numbers, not part by part: "7.10" is 7.1 and thus below "7.9".
  // Both sides go through the same rounding, which the equality test for the required version
  // depends on. A text that isNumber turns down sets no limit.
  const float library = versionNumber(kLibraryVersion);
  minimumVersion_ = options_.get("minimum_vexa_version");
  if (minimumVersion_.isNumber() && library < versionNumber(minimumVersion_)) valid_ = false;
  requiredVersion_ = options_.get("required_vexa_version");
  if (requiredVersion_.isNumber() && library != versionNumber(requiredVersion_)) valid_ = false;

  callbackLibrary_ = absolute("callback_library");
  guiIcon_ = absolute("gui_icon");

  // One binding key serves all three GUI bindings; the generic keys count only where it is empty.
  const VxString& guiBinding = options_.get("gui_binding_winnt");
  jobDisplayBinding_ = guiBinding;
  jobDisplayLibrary_ = absolute("gui_job_display_library_winnt");
  // The binding alone decides, and the library follows it: with an empty gui_binding_winnt the
  // winnt library is replaced too, even if its key is set, so the two come from the same group of
  // keys. The subjob and submit pairs below work alike.
  if (jobDisplayBinding_.length() == 0) {
    jobDisplayBinding_ = options_.get("gui_job_display_binding");
    jobDisplayLibrary_ = absolute("gui_job_display_library");
  }
  subjobDisplayBinding_ = guiBinding;
  subjobDisplayLibrary_ = absolute("gui_subjob_display_library_winnt");
  if (subjobDisplayBinding_.length() == 0) {
    subjobDisplayBinding_ = options_.get("gui_subjob_display_binding");
    subjobDisplayLibrary_ = absolute("gui_subjob_display_library");
  }
  guiSubmitBinding_ = guiBinding;
  guiSubmitLibrary_ = absolute("gui_submit_library_winnt");
  if (guiSubmitBinding_.length() == 0) {
    guiSubmitBinding_ = options_.get("gui_submit_binding");
    guiSubmitLibrary_ = absolute("gui_submit_library");
  }

  submitBinding_ = options_.get("submit_binding");
  submitLibrary_ = absolute("submit_library");

  // Execution has its own winnt binding key, so gui_binding_winnt has no say in this choice.
  executeBinding_ = options_.get("execute_binding_winnt");
  executeLibrary_ = absolute("execute_library_winnt");
  if (executeBinding_.length() == 0) {
    executeBinding_ = options_.get("execute_binding");
    executeLibrary_ = absolute("execute_library");
  }

  displayBinding_ = options_.get("display_binding");
  displayLibrary_ = absolute("display_library");

  parentType_ = options_.get("parent_type");
  detail_ = options_.get("detail");
  version_ = options_.get("version");
  shortDetail_ = options_.get("short_detail");

  // The job defaults are taken as they stand in job.conf; an absent key is not replaced by a
  // built-in value here.
  jobPriority_ = options_.get("job_priority");
  jobCluster_ = options_.get("job_cluster");
  jobRequirements_ = options_.get("job_requirements");
  jobRestrictions_ = options_.get("job_restrictions");
  jobReservations_ = options_.get("job_reservations");
  jobKind_ = options_.get("job_kind");
  jobLabel_ = options_.get("job_label");
  jobAccount_ = options_.get("job_account");
  jobHosts_ = options_.get("job_hosts");
  jobGroups_ = options_.get("job_groups");
  jobFlags_ = options_.get("job_flags");
  jobCpus_ = options_.get("job_cpus");
  jobName_ = options_.get("job_name");
  jobStatus_ = options_.get("job_status");
}

// Names are appended, so entries already in the list stay. They come in the order copyKeys yields
// them, not in path order.
void listJobTypes(const VxString& extraPath, VxStringList& names) {
  VxString path = getEnvVariable("VXPATH");
  // The extra path stands after VXPATH and before the configured and built-in directories, so its
  // types win over theirs when names collide.
  if (extraPath.length() > 0) path.appendChar(';').append(extraPath);
  path.appendChar(';').append(VxClientConfig().workerTemplatePath());
  path.appendChar(';').append(configDefaultString(VX_DEFAULT_CLIENT_TEMPLATE_PATH));
  path.appendChar(';').append(configDefaultString(VX_DEFAULT_WORKER_TEMPLATE_PATH));
  path.appendChar(';');

  // Used as a set: the keys are what counts, and they hold a name once however many directories
  // contain it.
  VxStringHash seen;
  forEachComponent(path, [&seen](const VxString& component) {
    VxDirectory directory(component);
    for (int i = 0; i < directory.count(); ++i) {
      const VxString& entry = *directory.entry(i);
      if (entry.charAt(0) == '.' || seen.find(entry) != nullptr) continue;
      // A name is recorded once it proves to be a directory, so a plain file does not keep out a
      // directory of the same name found later.
      if (isDirectory(joined(component, entry))) seen.insert(new VxString(), entry);
    }
    // Answering false keeps the walk going through all directories, where find() stops at its
    // match.
    return false;
  });

  VxStringList candidates;
  seen.copyKeys(candidates);
  for (int i = 0; i < candidates.count(); ++i) {
    const VxString& name = *candidates.get(i);
    // Passing the same path makes this judge the type a search along it would pick, and spares
    // reading the client configuration again for each name.
    if (VxJobType(name, path).isValid()) names.appendOrDelete(new VxString(name));
  }
}
