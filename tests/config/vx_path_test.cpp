#include "vx_path.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_folders.h"
#include "vx_test_text.h"

namespace vx_path_test {

namespace {

// A path map from two lists of key/value pairs.
struct Entry {
  const char* key;
  const char* value;
};
VxPathmap mapOf(std::initializer_list<Entry> direct, std::initializer_list<Entry> logical = {}) {
  VxPathmap map;
  for (const Entry& e : direct) map.directMap().insert(new VxString(e.value), e.key);
  for (const Entry& e : logical) map.logicalMap().insert(new VxString(e.value), e.key);
  return map;
}

std::string translated(const char* path, const VxPathmap& source, const VxPathmap& destination) {
  return str(VxPath(path).translate(source, destination));
}

}  // namespace

TEST(VxPath, TextAndKind) {
  const VxPath empty;
  EXPECT_EQ(empty.classId(), 77);
  EXPECT_EQ(str(empty.text()), "");
  EXPECT_EQ(empty.kind(), VX_PATH_UNKNOWN);
  EXPECT_STREQ(empty.kindName(), "unknown");

  struct Case {
    const char* text;
    int kind;
    const char* name;
  };
  const Case cases[] = {
      {"\\\\fs\\proj", VX_PATH_UNC, "unc"}, {"C:/proj", VX_PATH_DOS, "dos"},       {"/mnt/proj", VX_PATH_UNIX, "unix"},
      {"fs:/export", VX_PATH_NFS, "nfs"},   {"a.lws", VX_PATH_UNKNOWN, "unknown"},
  };
  VxPath changed("/x");
  for (const Case& c : cases) {
    const VxPath path(c.text);
    EXPECT_EQ(str(path.text()), c.text);
    EXPECT_EQ(path.kind(), c.kind) << c.text;
    EXPECT_STREQ(path.kindName(), c.name) << c.text;
    changed.setText(c.text);
    EXPECT_EQ(str(changed.text()), c.text);
    EXPECT_EQ(changed.kind(), c.kind) << c.text;
  }
}

TEST(VxPath, IsAbsolute) {
  struct Case {
    const char* text;
    bool absolute;
  };
  const Case cases[] = {
      {"C:\\x", true},
      {"c:/x", true},
      {"C:\\", true},
      {"z:/", true},
      {"\\x", false},
      {"1:\\x", false},
      {"x\\y", false},
      {"C:x\\y", false},
      {"\\\\fs\\proj", true},
      {"\\\\\\", true},
      {"/x", true},
      {"/", true},
      {"fs:/export", true},
      {"C:x", true},  // nfs, like every text with a ':'
                      // before any '/'
      {"", false},
      {"a.lws", false},
      {"scenes/a.lws", false},
      {"C:", false},
  };
  for (const Case& c : cases) EXPECT_EQ(VxPath(c.text).isAbsolute(), c.absolute) << c.text;
}

TEST(VxPath, MakeAbsolute) {
  struct Case {
    const char* text;
    const char* base;
    char separator;
    const char* result;
    int kind;
    bool absolute;
  };
  const Case cases[] = {
      {"lib\\x.dll", "C:\\types\\render", '\\', "C:\\types\\render\\lib\\x.dll", VX_PATH_DOS, true},
      {"lib\\x.dll", "C:\\types\\render\\", '\\', "C:\\types\\render\\lib\\x.dll", VX_PATH_DOS, true},
      {"lib\\x.dll", "C:/types/render/", '\\', "C:/types/render/lib\\x.dll", VX_PATH_DOS, true},
      {"x.dll", "C:\\types\\render", '\\', "C:\\types\\render\\x.dll", VX_PATH_DOS, true},
      {"x.dll", "\\\\fs\\types", '\\', "\\\\fs\\types\\x.dll", VX_PATH_UNC, true},
      {"\\x.dll", "C:\\types", '\\', "C:\\types\\\\x.dll", VX_PATH_DOS, true},  // a rooted dos path is relative
      {"x.dll", "", '\\', "\\x.dll", VX_PATH_DOS, false},  // an empty base does not end in a separator
      // Relative to a current directory of this machine, joined with its own separator.
      {"scenes/a.lws", "/home/ann/work", VX_LOCAL_SEPARATOR, "/home/ann/work/scenes/a.lws", VX_PATH_UNIX, true},
      {"a.lws", "/home/ann/work/", '/', "/home/ann/work/a.lws", VX_PATH_UNIX, true},
      {"a.lws", "/", '/', "/a.lws", VX_PATH_UNIX, true},
      // The travelling separator after a Unix directory makes a dos text that is not absolute.
      {"a.lws", "/home/ann/work", '\\', "/home/ann/work\\a.lws", VX_PATH_DOS, false},
      // Absolute paths stay as they are.
      {"C:\\abs\\x.dll", "C:\\types", '\\', "C:\\abs\\x.dll", VX_PATH_DOS, true},
      {"d:/abs", "/home/ann", '/', "d:/abs", VX_PATH_DOS, true},
      {"\\\\fs\\p\\x", "C:\\types", '\\', "\\\\fs\\p\\x", VX_PATH_UNC, true},
      {"/opt/x.so", "/home/ann", '/', "/opt/x.so", VX_PATH_UNIX, true},
      {"fs:/export/x", "/home/ann", '/', "fs:/export/x", VX_PATH_NFS, true},
  };
  for (const Case& c : cases) {
    VxPath path(c.text);
    path.makeAbsolute(c.base, c.separator);
    EXPECT_EQ(str(path.text()), c.result) << c.text << " against " << c.base;
    EXPECT_EQ(path.kind(), c.kind) << c.text << " against " << c.base;
    EXPECT_EQ(path.isAbsolute(), c.absolute) << c.text << " against " << c.base;
  }
  // The default separator is the travelling one.
  VxPath path("lib\\x.dll");
  path.makeAbsolute("C:\\types");
  EXPECT_EQ(str(path.text()), "C:\\types\\lib\\x.dll");
}

TEST(VxPath, LeadingRun) {
  struct Case {
    const char* prefix;
    const char* path;
    int run;
  };
  const Case cases[] = {
      {"/proj", "/proj/a", 1},
      {"/proj", "/proj", 1},
      {"/proj/", "/proj//a", 1},
      {"C:\\proj", "C:/proj/a", 2},
      {"\\\\fs\\proj", "//fs/proj/x", 2},
      {"/proj", "/projects/a", 0},  // a component is matched whole or not at all
      {"/projects", "/proj/a", 0},
      {"C:\\proj", "C:\\other\\proj", 0},  // the same drive is not enough
      {"C:\\a\\x", "C:\\b\\x\\y", 0},      // a difference anywhere in the prefix ends the match
      {"C:\\proj", "c:\\proj\\a", 0},      // letter case counts
      {"/a/b", "/a", 0},
      {"", "/a", 0},
      {"/", "/a", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VxPath::leadingRun(c.prefix, c.path), c.run) << c.prefix << " in " << c.path;
}

TEST(VxPath, JoinFrom) {
  struct Case {
    const char* path;
    const char* other;
    int kind;
    const char* rest;
  };
  const Case cases[] = {
      {"C:\\proj\\shots\\a.lws", "C:\\proj", VX_PATH_UNIX, "/shots/a.lws"},
      {"C:\\proj\\shots\\a.lws", "C:/proj/", VX_PATH_DOS, "\\shots\\a.lws"},
      {"/mnt/proj/shots//a.lws", "/mnt/proj", VX_PATH_UNC, "\\shots\\a.lws"},
      {"/mnt/proj/a", "/mnt/proj", VX_PATH_NFS, "/a"},
      {"/mnt/proj/a", "/mnt/proj", VX_PATH_UNKNOWN, "/a"},
      {"/mnt/proj/", "/mnt/proj", VX_PATH_UNIX, ""},
      {"/mnt/projects/a", "/mnt/proj", VX_PATH_UNIX, "/mnt/projects/a"},  // no leading run: the whole text
      {"/mnt/proj/a", "", VX_PATH_UNIX, "/mnt/proj/a"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(VxPath(c.path).joinFrom(c.other, c.kind)), c.rest) << c.path;
}

// One farm, three namings of the same storage: a Windows workstation with drive C:, a file
// server's share, and Linux render nodes mounting it under /mnt/proj. The maps are the ones each
// machine keeps; the translations run on Linux whatever machine wrote the path.
TEST(VxPath, TranslatesBetweenMachines) {
  const VxPathmap windows = mapOf({{"C:\\proj", "C:\\proj"}}, {{"PROJ", "C:\\proj"}});
  const VxPathmap linux = mapOf({{"C:\\proj", "/mnt/proj"}}, {{"PROJ", "/mnt/proj"}});
  const VxPathmap drive = mapOf({}, {{"PROJ", "C:\\proj"}});
  const VxPathmap server = mapOf({}, {{"PROJ", "\\\\fs\\proj"}});
  const VxPathmap nfs = mapOf({}, {{"PROJ", "fs:/export/proj"}});
  const VxPathmap none;

  struct Case {
    const char* path;
    const VxPathmap& source;
    const VxPathmap& destination;
    const char* result;
  };
  const Case cases[] = {
      // Windows to Linux through the direct key both maps hold.
      {"C:\\proj\\shots\\a.lws", windows, linux, "/mnt/proj/shots/a.lws"},
      {"C:/proj/shots/a.lws", windows, linux, "/mnt/proj/shots/a.lws"},
      {"C:\\proj\\\\shots\\", windows, linux, "/mnt/proj/shots"},
      {"C:\\proj", windows, linux, "/mnt/proj"},
      // Linux back to Windows: no direct key is a Linux path, so the logical name carries it.
      {"/mnt/proj/shots/a.lws", linux, windows, "C:\\proj\\shots\\a.lws"},
      // Drive and share through the logical name, both ways, and Linux to the share. (With the
      // workstation's direct key the share would need that key too: see TranslationOrder.)
      {"C:\\proj\\a\\b", drive, server, "\\\\fs\\proj\\a\\b"},
      {"\\\\fs\\proj\\a\\b", server, windows, "C:\\proj\\a\\b"},
      {"\\\\fs\\proj\\a\\b", server, linux, "/mnt/proj/a/b"},
      {"/mnt/proj/a", linux, server, "\\\\fs\\proj\\a"},
      {"//fs/proj/a", server, linux, "/mnt/proj/a"},
      {"fs:/export/proj/a", nfs, linux, "/mnt/proj/a"},
      {"/mnt/proj/a", linux, nfs, "fs:/export/proj/a"},
      // Only whole leading components match: these stay as they are.
      {"C:\\projects\\a.lws", windows, linux, "C:\\projects\\a.lws"},
      {"C:\\other\\proj\\a.lws", windows, linux, "C:\\other\\proj\\a.lws"},
      {"D:\\proj\\a.lws", windows, linux, "D:\\proj\\a.lws"},
      {"c:\\proj\\a.lws", windows, linux, "c:\\proj\\a.lws"},
      {"/mnt/projects/a", linux, windows, "/mnt/projects/a"},
      {"\\\\fs\\projects\\a", server, linux, "\\\\fs\\projects\\a"},
      // Not looked up: relative dos paths and unknown kinds, with '\' turned into '/'.
      {"scenes\\a.lws", windows, linux, "scenes/a.lws"},
      {"\\proj\\a.lws", windows, linux, "/proj/a.lws"},
      {"proj/a.lws", linux, windows, "proj/a.lws"},
      // Empty maps change nothing.
      {"C:\\proj\\a", none, none, "C:\\proj\\a"},
      {"/mnt/proj/a", none, linux, "/mnt/proj/a"},
  };
  for (const Case& c : cases) EXPECT_EQ(translated(c.path, c.source, c.destination), c.result) << c.path;
}

TEST(VxPath, TranslationOrder) {
  // The source's direct key with most components wins.
  const VxPathmap source = mapOf({{"C:\\proj", "C:\\proj"}, {"C:\\proj\\shots", "C:\\proj\\shots"}});
  const VxPathmap destination = mapOf({{"C:\\proj", "/mnt/proj"}, {"C:\\proj\\shots", "/fast/shots"}});
  EXPECT_EQ(translated("C:\\proj\\shots\\a.lws", source, destination), "/fast/shots/a.lws");
  EXPECT_EQ(translated("C:\\proj\\edit\\a.lws", source, destination), "/mnt/proj/edit/a.lws");

  // A source direct key that matches while the destination lacks it ends the translation: the
  // destination's direct keys and the logical names are not tried.
  const VxPathmap lacking = mapOf({{"C:\\other", "/x"}, {"C:\\proj\\shots", "/fast/shots"}}, {{"PROJ", "/mnt/proj"}});
  const VxPathmap windows = mapOf({{"C:\\proj", "C:\\proj"}}, {{"PROJ", "C:\\proj"}});
  EXPECT_EQ(translated("C:\\proj\\shots\\a", windows, lacking), "C:\\proj\\shots\\a");

  // No source direct key: the destination's direct keys, rooted and stripped at the
  // destination's value, put a path already in the destination's naming into its own form.
  const VxPathmap share = mapOf({{"\\\\fs\\proj", "\\\\fs\\proj"}});
  EXPECT_EQ(translated("//fs/proj/a/b", VxPathmap(), share), "\\\\fs\\proj\\a\\b");
  // The destination's direct keys come before the source's logical names.
  const VxPathmap logical = mapOf({}, {{"PROJ", "//fs/proj"}});
  const VxPathmap both = mapOf({{"//fs/proj", "\\\\fs\\proj"}}, {{"PROJ", "/mnt/proj"}});
  EXPECT_EQ(translated("//fs/proj/a", logical, both), "\\\\fs\\proj\\a");
  // A logical name the destination lacks leaves the path as it is.
  EXPECT_EQ(translated("//fs/proj/a", logical, mapOf({}, {{"OTHER", "/mnt/proj"}})), "//fs/proj/a");

  // Root and rest are put together as they are: a root's trailing separator stays, and a rest
  // that is the whole text (the stripped value is no leading run of the path) follows the root
  // directly.
  const VxPathmap drive = mapOf({}, {{"PROJ", "C:\\proj"}});
  EXPECT_EQ(translated("C:\\proj\\a", drive, mapOf({}, {{"PROJ", "/mnt/proj/"}})), "/mnt/proj//a");
  const VxPathmap keyed = mapOf({{"C:\\proj", "C:\\elsewhere"}});
  EXPECT_EQ(translated("C:\\proj\\a", keyed, mapOf({{"C:\\proj", "/mnt/proj"}})), "/mnt/projC:\\proj\\a");
}

// A path map read from its text, as a client keeps it, translating paths written on Windows.
TEST(VxPath, TranslatesWithMapsReadFromText) {
  VxPathmap windows;
  windows.parse("[direct]\n{C:\\proj}=C:\\proj\n[logical]\nPROJ=\"C:\\my proj\"\n");
  VxPathmap linux;
  linux.parse("[direct]\n{C:\\proj}=/mnt/proj\n[logical]\nPROJ=\"/mnt/my proj\"\n");
  EXPECT_EQ(translated("C:\\proj\\a.lws", windows, linux), "/mnt/proj/a.lws");
  EXPECT_EQ(translated("C:\\my proj\\a b.lws", windows, linux), "/mnt/my proj/a b.lws");
  EXPECT_EQ(translated("/mnt/my proj/a b.lws", linux, windows), "C:\\my proj\\a b.lws");
}

}  // namespace vx_path_test
