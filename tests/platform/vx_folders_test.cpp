#include "vx_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(VxFolders, TemporaryDirectory) {
  const char* old = std::getenv("TMPDIR");
  const std::string kept = old ? old : "";
  struct Case {
    const char* tmpdir;  // null: unset
    const char* dir;
  } cases[] = {
      {nullptr, "/tmp"},
      {"", "/tmp"},
      {"/var/tmp", "/var/tmp"},
      {"/var/tmp/", "/var/tmp"},
      {"/home/u/t//", "/home/u/t"},
      {"relative", "relative"},
  };
  for (const Case& c : cases) {
    if (c.tmpdir) {
      setenv("TMPDIR", c.tmpdir, 1);
    } else {
      unsetenv("TMPDIR");
    }
    EXPECT_STREQ(temporaryDirectory().value(), c.dir) << (c.tmpdir ? c.tmpdir : "unset");
  }
  if (old) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace
