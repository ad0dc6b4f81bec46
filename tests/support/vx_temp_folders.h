// Test helper: a fresh folder under the temporary directory holding the library's folders
// ("common/Zint/Vexa", "system", "tmp", "home"), with VX_COMMON_DATA_DIR, VX_SYSTEM_DIR, TMPDIR
// and HOME pointed at them for the life of the object (each put back as it was afterwards).
// The folder itself stays until `remove()`.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "vx_folders.h"
#include "vx_scoped_env.h"

class VxTempFolders {
 public:
  // Makes "<temporary directory>/<prefix>_XXXXXX" and its sub-folders, then relocates the
  // variables. False, with nothing relocated, when the folder cannot be made.
  bool make(const char* prefix) {
    std::string pattern = std::string(temporaryDirectory().value()) + "/" + prefix + "_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return false;
    dir_ = pattern;
    for (const char* sub : {"common/Zint/Vexa", "system", "tmp", "home"}) {
      std::filesystem::create_directories(dir_ + "/" + sub);
    }
    common_.set((dir_ + "/common").c_str());
    system_.set((dir_ + "/system").c_str());
    tmp_.set((dir_ + "/tmp").c_str());
    home_.set((dir_ + "/home").c_str());
    return true;
  }

  // Deletes the folder and all below it.
  void remove() {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  const std::string& dir() const { return dir_; }

  // Writes the relocated vx.conf so that the supervisor and the workers are all at `port`.
  void usePort(int port) const {
    std::ofstream out(dir_ + "/common/Zint/Vexa/vx.conf", std::ios::binary | std::ios::trunc);
    out << "supervisor_port = " << port << "\nworker_port = " << port << "\n";
  }

 private:
  std::string dir_;
  ScopedEnv common_{"VX_COMMON_DATA_DIR", nullptr};
  ScopedEnv system_{"VX_SYSTEM_DIR", nullptr};
  ScopedEnv tmp_{"TMPDIR", nullptr};
  ScopedEnv home_{"HOME", nullptr};
};
