/*
 * Checks how VxDirectory lists, creates and removes directories on the real file system. The
 * fixture gives each test a temporary folder of its own, and std::filesystem builds the trees and
 * inspects the results, so the class is not judged by its own answers. The constructor takes a
 * listing at once and list() takes a new one; removeTree() works from the listing held, so the
 * order of constructing, writing files and removing matters. Tests that change the working
 * directory switch back before they check their results.
 */
#include "vx_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "vx_file_system.h"
#include "vx_files.h"
#include "vx_raw_file.h"
#include "vx_temp_folder.h"

namespace vx_directory_test {

namespace {

namespace fs = std::filesystem;

using Names = std::multiset<std::string>;

// A multiset ignores order, which the file system does not promise, but still shows a name that is
// listed twice.
Names namesOf(const VxDirectory& d) {
  Names names;
  for (int i = 0; i < d.count(); ++i) names.insert(d.entry(i)->value());
  return names;
}

class VxDirectoryTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.make("vx_dir")); }
  std::string path(const std::string& name) const { return folder_.path(name); }

  VxTempFolder folder_;
};

TEST_F(VxDirectoryTest, Listings) {
  VxDirectory empty(folder_.dir().c_str());
  EXPECT_EQ(empty.classId(), 78);
  EXPECT_STREQ(empty.path().value(), folder_.dir().c_str());
  EXPECT_EQ(namesOf(empty), (Names{".", ".."}));
  // The listing holds two entries, so -1 and 2 are the nearest indexes outside it; both give a
  // null pointer.
  EXPECT_EQ(empty.entry(-1), nullptr);
  EXPECT_EQ(empty.entry(2), nullptr);

  writeRaw(path("a"), "");
  writeRaw(path(".hidden"), "");
  fs::create_directory(path("sub"));
  // The target does not exist, so the name can only be listed if the entry is taken as it stands
  // and not looked up through the link.
  fs::create_symlink(path("gone"), path("dangling"));
  const Names all{".", "..", "a", ".hidden", "sub", "dangling"};
  EXPECT_EQ(namesOf(VxDirectory(folder_.dir().c_str())), all);
  EXPECT_EQ(namesOf(VxDirectory((folder_.dir() + "/").c_str())), all);

  // The listing is the one made last.
  EXPECT_EQ(empty.count(), 2);
  empty.list();
  EXPECT_EQ(namesOf(empty), all);

  VxDirectory missing(path("missing").c_str());
  EXPECT_EQ(missing.count(), 0);
  EXPECT_EQ(missing.entry(0), nullptr);
  EXPECT_EQ(VxDirectory(path("a").c_str()).count(), 0);  // a file lists nothing

  // An empty path lists the working directory.
  const fs::path before = fs::current_path();
  // The working directory belongs to the whole process, so the names are collected first and
  // compared only after the old directory is back.
  ASSERT_EQ(changeDirectory(path("sub").c_str()), 0);
  writeRaw("here", "");
  const Names here = namesOf(VxDirectory(""));
  ASSERT_EQ(changeDirectory(before.c_str()), 0);
  EXPECT_EQ(here, (Names{".", "..", "here"}));
}

TEST_F(VxDirectoryTest, CreateReportsWhetherTheDirectoryExists) {
  writeRaw(path("file"), "");
  VxDirectory made(path("made").c_str());
  // create() answers whether the directory is there afterwards, not whether this call made it. A
  // file of that name gives false, and so does a missing parent, which is not created along the
  // way.
  EXPECT_TRUE(made.create());
  VxFileStatus status;
  ASSERT_TRUE(statPath(path("made").c_str(), status));
  EXPECT_TRUE(status.directory);
  // The mask leaves the permission bits alone: full access for the owner and none for anyone else.
  EXPECT_EQ(status.mode & 0777, 0700);
  EXPECT_TRUE(VxDirectory(path("made/nested").c_str()).create());  // the parent can be searched
  EXPECT_TRUE(made.create());                                      // already there
  EXPECT_FALSE(VxDirectory(path("file").c_str()).create());
  EXPECT_FALSE(VxDirectory(path("missing/child").c_str()).create());
}

TEST_F(VxDirectoryTest, RemoveTreeRemovesEverything) {
  const std::string root = path("tree");
  ASSERT_TRUE(makeDirectories((root + "/one/two/three").c_str()));
  fs::create_directory(root + "/empty");
  for (const char* file : {"f", "one/g", "one/two/h", "one/two/three/i", ".dot"}) writeRaw(root + "/" + file, file);
  VxDirectory tree(root.c_str());
  EXPECT_TRUE(tree.removeTree());
  EXPECT_FALSE(fs::exists(root));
  EXPECT_TRUE(fs::exists(folder_.dir()));
  // A tree that is already gone counts as removed, so a repeated call succeeds.
  EXPECT_TRUE(tree.removeTree());  // nothing left to remove

  // A trailing separator changes nothing.
  fs::create_directories(root + "/x");
  writeRaw(root + "/x/y", "");
  EXPECT_TRUE(VxDirectory((root + "/").c_str()).removeTree());
  EXPECT_FALSE(fs::exists(root));
}

TEST_F(VxDirectoryTest, RemoveTreeNeverFollowsALinkOutOfTheTree) {
  // Outside the tree: a directory with a file, and a file.
  fs::create_directories(path("outside/deep"));
  writeRaw(path("outside/keep"), "keep");
  writeRaw(path("outside/deep/keep"), "keep");
  writeRaw(path("lone"), "lone");
  const std::string root = path("tree");
  fs::create_directories(root + "/inner");
  fs::create_directory_symlink(path("outside"), root + "/to_dir");
  fs::create_directory_symlink(path("outside"), root + "/inner/to_dir");
  fs::create_symlink(path("lone"), root + "/to_file");
  fs::create_symlink(path("gone"), root + "/dangling");

  EXPECT_TRUE(VxDirectory(root.c_str()).removeTree());
  // symlink_status() looks at the entry itself. A plain exists() follows links and would miss a
  // leftover link whose target is gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root)));
  const Names kept{"keep", "deep"};
  Names outside;
  for (const auto& e : fs::directory_iterator(path("outside"))) outside.insert(e.path().filename().string());
  EXPECT_EQ(outside, kept);
  EXPECT_TRUE(fs::exists(path("outside/deep/keep")));
  EXPECT_TRUE(fs::exists(path("lone")));

  // A tree that is itself a link loses the link only.
  fs::create_directory_symlink(path("outside"), path("link_tree"));
  // Only the link may go; following it would empty the directory outside, which the next checks
  // look at.
  EXPECT_TRUE(VxDirectory(path("link_tree").c_str()).removeTree());
  EXPECT_FALSE(fs::exists(fs::symlink_status(path("link_tree"))));
  EXPECT_TRUE(fs::exists(path("outside/keep")));
  EXPECT_TRUE(fs::exists(path("outside/deep/keep")));
}

TEST_F(VxDirectoryTest, RemoveTreeUsesTheListingItWasGiven) {
  const std::string root = path("tree");
  fs::create_directory(root);
  writeRaw(root + "/listed", "");
  // The listing is taken here, between the two writes, so it holds "listed" but not "later".
  VxDirectory tree(root.c_str());
  writeRaw(root + "/later", "");
  EXPECT_FALSE(tree.removeTree());  // "later" was not listed, so the directory stays
  // A false result does not mean that nothing happened: what was listed has been deleted by then.
  EXPECT_FALSE(fs::exists(root + "/listed"));
  EXPECT_TRUE(fs::exists(root + "/later"));
  tree.list();
  EXPECT_TRUE(tree.removeTree());
  EXPECT_FALSE(fs::exists(root));

  // An empty path names no tree: the working directory is never emptied.
  writeRaw(path("stay"), "");
  const fs::path before = fs::current_path();
  // The temporary folder becomes the working directory, so "stay" would be what an empty path
  // taken as "here" deletes.
  ASSERT_EQ(changeDirectory(folder_.dir().c_str()), 0);
  VxDirectory none("");
  const bool removed = none.removeTree();
  ASSERT_EQ(changeDirectory(before.c_str()), 0);
  EXPECT_FALSE(removed);
  EXPECT_TRUE(fs::exists(path("stay")));

  // A file is not a tree.
  EXPECT_FALSE(VxDirectory(path("stay").c_str()).removeTree());
  EXPECT_TRUE(fs::exists(path("stay")));
}

}  // namespace

}  // namespace vx_directory_test
