// Test helper: a fresh, empty folder of the test's own under the temporary directory, removed
// with everything in it when the object goes. A fixture holds one and makes it in SetUp:
//
//   void SetUp() override { ASSERT_TRUE(folder_.make("vx_pack")); }
//   VxTempFolder folder_;
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "vx_folders.h"
#include "vx_raw_file.h"

class VxTempFolder {
 public:
  VxTempFolder() = default;
  VxTempFolder(const VxTempFolder&) = delete;
  VxTempFolder& operator=(const VxTempFolder&) = delete;
  ~VxTempFolder() { remove(); }

  // Makes "<temporary directory>/<prefix>_XXXXXX", the temporary directory as the library finds
  // it ($TMPDIR, else /tmp), after removing the folder made before. False, with dir() empty, when
  // the folder cannot be made.
  bool make(const char* prefix) {
    remove();
    std::string pattern = std::string(temporaryDirectory().value()) + "/" + prefix + "_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return false;
    dir_ = pattern;
    return true;
  }

  // Removes the folder and all below it, if there is one; dir() is empty afterwards.
  void remove() {
    if (dir_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    dir_.clear();
  }

  // The folder's path, without a trailing '/'.
  const std::string& dir() const { return dir_; }
  // The path of `name` inside the folder.
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // Writes the bytes as the file `name` inside the folder, replacing what it held; its path.
  std::string write(const std::string& name, const std::string& bytes) const {
    writeRaw(path(name), bytes);
    return path(name);
  }

 private:
  std::string dir_;
};
