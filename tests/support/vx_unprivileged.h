// Test helper: a forked child (runInChild) that must meet the checks an ordinary user meets, such
// as a folder's permission to make a file in it, which root passes whatever the mode. Run as root,
// the child gives up root for good and becomes the user and group nobody; run as anyone else, it
// stays who it is, the checks already applying to it.
//
//   const uid_t user = vxUnprivilegedUser();
//   ASSERT_EQ(chown(file.c_str(), user, vxUnprivilegedGroup()), 0);  // a file the child may write
//   const VxChildRun run = runInChild([&] {
//     if (!vxBecomeUnprivileged()) return kVxNoUnprivilegedUser;
//     ...
//   });
//   if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
//
// The files the child touches must be within its reach: a folder of VxTempFolder is made for its
// owner alone, so open it first (vxOpenForOthers), and check in the child that the folder can be
// searched (vxCanSearch) before trusting a failure.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The user and group a root process becomes: nobody and nogroup on Linux.
constexpr uid_t kVxNobodyUser = 65534;
constexpr gid_t kVxNobodyGroup = 65534;

// The child's exit code when it could not become an ordinary user or cannot reach its files.
constexpr int kVxNoUnprivilegedUser = 77;
constexpr const char* kVxNoUnprivilegedReason =
    "a child cannot become an ordinary user that reaches the temporary folder here";

// The user the child runs as: nobody under root, else the caller.
inline uid_t vxUnprivilegedUser() { return geteuid() == 0 ? kVxNobodyUser : geteuid(); }
inline gid_t vxUnprivilegedGroup() { return geteuid() == 0 ? kVxNobodyGroup : getegid(); }

// In the child: drops root for good (groups, then group, then user), so that nothing of root's
// stays. True at once for a process that is not root. False when the system refuses.
inline bool vxBecomeUnprivileged() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setresgid(kVxNobodyGroup, kVxNobodyGroup, kVxNobodyGroup) == 0 &&
         setresuid(kVxNobodyUser, kVxNobodyUser, kVxNobodyUser) == 0 && geteuid() == kVxNobodyUser;
}

// Lets others search and list the folder (mode 0755); false when its mode cannot be set.
inline bool vxOpenForOthers(const std::string& folder) { return chmod(folder.c_str(), 0755) == 0; }

// Whether this process may search the folder and every folder above it.
inline bool vxCanSearch(const std::string& folder) { return access(folder.c_str(), X_OK) == 0; }

// Says, in the test's output and as a property of its report, which rows of a table did not run
// because they need root, so that a run without root shows what it left out.
inline void vxNoteRowsNeedingRoot(const std::vector<std::string>& rows) {
  if (rows.empty()) return;
  std::string list;
  for (const std::string& row : rows) list += (list.empty() ? "" : ", ") + row;
  std::cout << "[ NOT RUN  ] rows that need root: " << list << std::endl;
  testing::Test::RecordProperty("rows_not_run_without_root", list);
}
