// Test helper: a fresh folder under the temporary directory (a VxTempFolder) holding the
// library's folders ("common/Zint/Vexa", "system", "tmp", "home"), with VX_COMMON_DATA_DIR,
// VX_SYSTEM_DIR, TMPDIR and HOME pointed at them for the life of the object (each put back as it
// was afterwards). The folder itself stays until `remove()` or the end of the object.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "vx_scoped_env.h"
#include "vx_temp_folder.h"

class VxTempFolders {
 public:
  // Makes "<temporary directory>/<prefix>_XXXXXX" and its sub-folders, then relocates the
  // variables. False, with nothing relocated, when the folder cannot be made.
  bool make(const char* prefix) {
    if (!folder_.make(prefix)) return false;
    for (const char* sub : {"common/Zint/Vexa", "system", "tmp", "home"}) {
      std::filesystem::create_directories(folder_.path(sub));
    }
    common_.set(folder_.path("common").c_str());
    system_.set(folder_.path("system").c_str());
    tmp_.set(folder_.path("tmp").c_str());
    home_.set(folder_.path("home").c_str());
    return true;
  }

  // Deletes the folder and all below it.
  void remove() { folder_.remove(); }

  const std::string& dir() const { return folder_.dir(); }

  // Writes the relocated vx.conf so that the supervisor and the workers are all at `port`.
  void usePort(int port) const {
    std::ofstream out(folder_.path("common/Zint/Vexa/vx.conf"), std::ios::binary | std::ios::trunc);
    out << "supervisor_port = " << port << "\nworker_port = " << port << "\n";
  }

 private:
  VxTempFolder folder_;
  ScopedEnv common_{"VX_COMMON_DATA_DIR", nullptr};
  ScopedEnv system_{"VX_SYSTEM_DIR", nullptr};
  ScopedEnv tmp_{"TMPDIR", nullptr};
  ScopedEnv home_{"HOME", nullptr};
};
