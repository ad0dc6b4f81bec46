/*
 * Checks the folder answers against the environment variables that steer them, then against a
 * folder set installed in the platform's place. The cases change a variable and ask again within
 * one process, so they hold only while the answers follow the current environment rather than a
 * value remembered from an earlier call. The environment and the installed set are state shared by
 * the whole process, so a test that changes either has to leave it as it found it for the next
 * one.
 */
#include "vx_folders.h"
#include "vx_scoped_env.h"
#include "vx_temp_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vx_folders_test {

namespace {

// Follows symbolic links, as stat does, and counts a failed stat, such as a missing path, as no
// directory.
bool isDirectoryOnDisk(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TEST(VxFolders, TemporaryDirectory) {
  const char* old = std::getenv("TMPDIR");
  // A copy is needed because the setenv and unsetenv calls below may invalidate the string that
  // getenv returned. Unset and empty both give an empty copy, so afterwards only whether `old` is
  // null tells them apart.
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
  // Reached even after a mismatch, since the loop uses EXPECT, which does not leave the test.
  if (old) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

TEST(VxFolders, LinuxAnswersAsANewPlatformWithSlashes) {
  EXPECT_EQ(platformMajorVersion(), 6);
  EXPECT_EQ(localSeparator(), '/');
  EXPECT_EQ(VX_LOCAL_SEPARATOR, '/');
}

TEST(VxFolders, SystemDirectoryIsRelocatedByItsVariable) {
  ScopedEnv env("VX_SYSTEM_DIR", nullptr);
  // An empty value counts as unset. All trailing slashes go, so "/" becomes the empty string, to
  // which a caller can append "/name" and get "/name".
  const struct {
    const char* value;  // null: unset
    const char* dir;
  } cases[] = {
      {nullptr, "/etc"}, {"", "/etc"}, {"/srv/farm/etc", "/srv/farm/etc"}, {"/srv/farm/etc//", "/srv/farm/etc"},
      {"/", ""},
  };
  for (const auto& c : cases) {
    env.set(c.value);
    EXPECT_STREQ(systemDirectory().value(), c.dir) << (c.value ? c.value : "unset");
  }
}

TEST(VxFolders, CommonDataDirectoryIsRelocatedAndCreatedWhenMissing) {
  VxTempFolder scratch;
  ASSERT_TRUE(scratch.make("vx_folders_test"));
  ScopedEnv env("VX_COMMON_DATA_DIR", nullptr);
  EXPECT_STREQ(commonDataDirectory().value(), "/var/lib");
  env.set("");
  EXPECT_STREQ(commonDataDirectory().value(), "/var/lib");

  const std::string common = scratch.path("common");
  env.set((common + "/").c_str());
  // Shows that the folder is missing beforehand, so that finding it two lines later proves the
  // call made it.
  ASSERT_FALSE(isDirectoryOnDisk(common));
  EXPECT_EQ(commonDataDirectory().value(), common);
  EXPECT_TRUE(isDirectoryOnDisk(common));
  EXPECT_EQ(commonDataDirectory().value(), common);  // an existing folder is left as it is

  // Only the folder itself is made; a missing parent leaves the answer as it is, and nothing on disk.
  const std::string deep = scratch.path("missing/common");
  env.set(deep.c_str());
  EXPECT_EQ(commonDataDirectory().value(), deep);
  EXPECT_FALSE(isDirectoryOnDisk(deep));
}

TEST(VxFolders, LocalDataDirectory) {
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", "/home/ann");
  EXPECT_STREQ(localDataDirectory().value(), "/home/ann/.local/share");
  home.set("/home/ann/");
  EXPECT_STREQ(localDataDirectory().value(), "/home/ann/.local/share");
  xdg.set("/data/ann/");
  EXPECT_STREQ(localDataDirectory().value(), "/data/ann");
  xdg.set("relative/data");  // not absolute: ignored
  EXPECT_STREQ(localDataDirectory().value(), "/home/ann/.local/share");
  // An empty value is ignored like a relative one, which leaves the home folder to decide the
  // cases below.
  xdg.set("");

  // Without a usable HOME the answer comes from the effective user's password entry. The expected
  // value is built from that same entry, its trailing slashes cut, so the test holds for whichever
  // user runs it.
  const struct passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  std::string fromEntry = entry->pw_dir;
  while (!fromEntry.empty() && fromEntry.back() == '/') fromEntry.pop_back();
  home.set(nullptr);
  EXPECT_EQ(localDataDirectory().value(), fromEntry + "/.local/share");
  home.set("");
  EXPECT_EQ(localDataDirectory().value(), fromEntry + "/.local/share");
}

TEST(VxFolders, AnInstalledFolderSetStandsInForThePlatform) {
  // Both variables are set so that the installed set is seen to win over them, and so that their
  // values show through again after the restore.
  ScopedEnv system("VX_SYSTEM_DIR", "/srv/etc");
  ScopedEnv tmp("TMPDIR", "/srv/tmp");
  {
    VxFolderSet set{"C:\\WINDOWS",
                    5,
                    "C:\\Documents and Settings\\All Users\\Application Data",
                    "C:\\Documents and Settings\\ann\\Local Settings\\Application Data",
                    "C:\\TEMP\\",
                    '\\',
                    "C:\\Program Files",
                    "C:\\Program Files"};
    installFolderSet(set);
    set.systemDirectory = "changed after installing";  // the installed set is a copy
  }
  EXPECT_STREQ(systemDirectory().value(), "C:\\WINDOWS");
  EXPECT_EQ(platformMajorVersion(), 5);
  EXPECT_STREQ(commonDataDirectory().value(), "C:\\Documents and Settings\\All Users\\Application Data");
  EXPECT_STREQ(localDataDirectory().value(), "C:\\Documents and Settings\\ann\\Local Settings\\Application Data");
  EXPECT_EQ(localSeparator(), '\\');

  // One trailing separator, either kind, is cut off the temporary path; only one.
  const struct {
    const char* path;
    const char* dir;
  } temps[] = {
      {"C:\\TEMP\\", "C:\\TEMP"},
      {"C:\\TEMP", "C:\\TEMP"},
      {"C:/TEMP/", "C:/TEMP"},
      {"C:\\TEMP\\\\", "C:\\TEMP\\"},
      {"\\", ""},
      {"", ""},
  };
  // Each pass installs over the previous set with no restore between. Unlike TMPDIR above, where
  // "/home/u/t//" loses both slashes, a path ending in two backslashes keeps one here.
  for (const auto& t : temps) {
    installFolderSet(VxFolderSet{"C:\\WINDOWS", 6, "C:\\ProgramData", "C:\\Local", t.path, '\\', "C:\\Program Files",
                                 "C:\\Program Files"});
    EXPECT_STREQ(temporaryDirectory().value(), t.dir) << t.path;
  }

  // The installed set outlives the local `set` it was copied from, so without this call it would
  // still answer in later tests of the process.
  restoreFolderSet();
  EXPECT_STREQ(systemDirectory().value(), "/srv/etc");
  EXPECT_STREQ(temporaryDirectory().value(), "/srv/tmp");
  EXPECT_EQ(platformMajorVersion(), 6);
  EXPECT_EQ(localSeparator(), '/');
}

}  // namespace

}  // namespace vx_folders_test
