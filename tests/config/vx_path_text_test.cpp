/*
 * Checks the functions that classify a path by its text, split it into components, count matching
 * components, climb to a parent directory and turn backslashes into forward slashes. They are
 * tested on text alone, so paths of several systems run on one machine. Tables hold std::string
 * values with explicit lengths; the helpers convert these to VxString and back, which lets the
 * cases include NUL bytes. Long inputs and a reused string buffer test the limits of each scan.
 */
#include "vx_path_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace vx_path_text_test {

namespace {

std::string bytesOf(const VxString& s) { return std::string(s.value(), static_cast<size_t>(s.length())); }

// Passing the size keeps bytes behind an embedded NUL, which the const char* route would cut off.
VxString str(const std::string& bytes) { return VxString(bytes.data(), static_cast<int>(bytes.size())); }

std::vector<std::string> componentsOf(const VxString& text) {
  // A fresh list is needed because splitPath appends to what it is given.
  VxStringList list;
  splitPath(text, list);
  std::vector<std::string> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(bytesOf(*list.get(i)));
  return out;
}

// "C:" followed by `count` components "\d0", "\d1", ...
std::string deepPath(int count) {
  // deepPath(2) is "C:\d0\d1", so the result has count + 1 components.
  std::string path = "C:";
  for (int i = 0; i < count; ++i) path += "\\d" + std::to_string(i);
  return path;
}

}  // namespace

TEST(VxPathText, KindConstantsAndNames) {
  EXPECT_EQ(VX_PATH_UNKNOWN, 0);
  EXPECT_EQ(VX_PATH_UNC, 1);
  EXPECT_EQ(VX_PATH_DOS, 2);
  EXPECT_EQ(VX_PATH_UNIX, 3);
  EXPECT_EQ(VX_PATH_NFS, 4);
  EXPECT_STREQ(pathKindName(0), "unknown");
  EXPECT_STREQ(pathKindName(1), "unc");
  EXPECT_STREQ(pathKindName(2), "dos");
  EXPECT_STREQ(pathKindName(3), "unix");
  EXPECT_STREQ(pathKindName(4), "nfs");
  // Numbers outside 0 to 4, negative ones included, must fall back to "unknown" and never index a
  // name.
  EXPECT_STREQ(pathKindName(5), "unknown");
  EXPECT_STREQ(pathKindName(-1), "unknown");
  EXPECT_STREQ(pathKindName(INT_MIN), "unknown");
}

TEST(VxPathText, Kinds) {
  struct Case {
    std::string text;
    int kind;
  };
  // With a '\' present, a text longer than two characters that starts with two of them is unc, and
  // any other is dos. Without one, a leading '/' means unix, a letter followed by ":/" means dos,
  // and a ':' before any '/' means nfs. "C:" and ":" stay unknown despite their colon, while
  // "1:/x" is nfs because 1 is not a letter.
  const Case cases[] = {
      {"", VX_PATH_UNKNOWN},
      // Any '\' decides between unc and dos before anything else is looked at.
      {"\\\\server\\share", VX_PATH_UNC},
      {"\\\\server", VX_PATH_UNC},
      {"\\\\server/share/x", VX_PATH_UNC},
      {"\\\\\\", VX_PATH_UNC},
      {"\\\\", VX_PATH_DOS},
      {"\\", VX_PATH_DOS},
      {"\\x", VX_PATH_DOS},
      {"a\\", VX_PATH_DOS},
      {"C:\\x", VX_PATH_DOS},
      {"C:\\", VX_PATH_DOS},
      {"x\\y", VX_PATH_DOS},
      {"/x\\y", VX_PATH_DOS},
      {"host:/vol\\x", VX_PATH_DOS},
      // Only forward slashes from here on.
      {"/usr/x", VX_PATH_UNIX},
      {"/", VX_PATH_UNIX},
      {"//server/share", VX_PATH_UNIX},
      {"/a:b", VX_PATH_UNIX},
      {"ab", VX_PATH_UNKNOWN},
      {"a", VX_PATH_UNKNOWN},
      {"C:", VX_PATH_UNKNOWN},
      {":", VX_PATH_UNKNOWN},
      {"a/", VX_PATH_UNKNOWN},
      {"C:/x", VX_PATH_DOS},
      {"C:/", VX_PATH_DOS},
      {"z:/", VX_PATH_DOS},
      {"1:/x", VX_PATH_NFS},
      {"@:/x", VX_PATH_NFS},
      {"ab:/c", VX_PATH_NFS},
      {"host:/vol", VX_PATH_NFS},
      {"host:", VX_PATH_NFS},
      {"C:x", VX_PATH_NFS},
      {"C:x/y", VX_PATH_NFS},
      {"a/b:c", VX_PATH_UNKNOWN},
      {"dir/a:b", VX_PATH_UNKNOWN},
      {"plain", VX_PATH_UNKNOWN},
      {"plain/dir", VX_PATH_UNKNOWN},
      // The whole length is read, also past an embedded NUL.
      {std::string("ab\0\\", 4), VX_PATH_DOS},
      {std::string("ab\0:", 4), VX_PATH_NFS},
      {std::string("\0/x", 3), VX_PATH_UNKNOWN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pathKind(str(c.text)), c.kind) << '"' << c.text << '"';
  }
  EXPECT_EQ(pathKind(VxString()), VX_PATH_UNKNOWN);
  // substr(2) drops the "C:", leaving "/\d0\d1...": the backslash decides even though the text
  // starts with '/'.
  EXPECT_EQ(pathKind(str("/" + deepPath(500).substr(2))), VX_PATH_DOS);
  std::string longUnix;
  for (int i = 0; i < 500; ++i) longUnix += "/d";
  EXPECT_EQ(pathKind(str(longUnix)), VX_PATH_UNIX);
  // The colon comes after 5000 characters, so the search for it must not stop at a fixed distance.
  EXPECT_EQ(pathKind(str(std::string(5000, 'x') + ":/export")), VX_PATH_NFS);
}

TEST(VxPathText, Split) {
  struct Case {
    std::string text;
    std::vector<std::string> components;
  };
  // A run of separators of either sort counts as one, and leading or trailing ones add no empty
  // component. A colon does not separate, so "C:x" stays whole.
  const Case cases[] = {
      {"", {}},
      {"/", {}},
      {"\\", {}},
      {"\\/\\//", {}},
      {"\\\\server\\share\\x", {"server", "share", "x"}},
      {"\\\\server", {"server"}},
      {"C:\\a\\\\b\\", {"C:", "a", "b"}},
      {"C:", {"C:"}},
      {"C:x", {"C:x"}},
      {"C:/a\\b//c\\/", {"C:", "a", "b", "c"}},
      {"/usr//local/", {"usr", "local"}},
      {"host:/export/x", {"host:", "export", "x"}},
      {"Program Files\\my app", {"Program Files", "my app"}},
      {std::string("a\0b/c", 5), {std::string("a\0b", 3), "c"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(componentsOf(str(c.text)), c.components) << '"' << c.text << '"';
  }
}

TEST(VxPathText, SplitAppendsAndCounts) {
  VxStringList list;
  // The entry placed first shows that splitPath leaves existing items alone and returns the number
  // it added, not the list's new count.
  list.appendOrDelete(new VxString("keep"));
  EXPECT_EQ(splitPath("\\a/b\\", list), 2);
  EXPECT_EQ(splitPath("", list), 0);
  EXPECT_EQ(splitPath("//", list), 0);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(bytesOf(*list.get(0)), "keep");
  EXPECT_EQ(bytesOf(*list.get(1)), "a");
  EXPECT_EQ(bytesOf(*list.get(2)), "b");
}

TEST(VxPathText, SplitLongPaths) {
  // 1000 numbered components plus "C:" make 1001.
  const std::vector<std::string> parts = componentsOf(str(deepPath(1000)));
  ASSERT_EQ(parts.size(), 1001u);
  EXPECT_EQ(parts[0], "C:");
  EXPECT_EQ(parts[1], "d0");
  EXPECT_EQ(parts[1000], "d999");
  const std::string longName(100000, 'n');
  EXPECT_EQ(componentsOf(str("\\" + longName + "\\")), std::vector<std::string>{longName});
}

TEST(VxPathText, CommonPrefixLength) {
  struct Case {
    std::string first;
    std::string second;
    int shared;
  };
  // Despite the name, this is not the length of a prefix: it counts the positions at which both
  // paths have equal components, and gives 0 when the first path has more components than the
  // second. "x\a\b\c" and "y\a\z\c" agree at a and c, so the count is 2. The order of the
  // arguments therefore matters.
  const Case cases[] = {
      {"C:\\a\\x", "C:\\b\\x\\y", 2},
      {"C:\\a\\b\\c", "C:\\a", 0},
      {"C:\\a", "c:\\a\\b", 1},
      {"C:\\a\\b", "C:/a/b", 3},
      {"C:\\a\\b\\", "C:\\a\\\\b", 3},
      {"\\\\srv\\share", "//srv/share/x", 2},
      {"C:\\proj", "C:\\proj\\shots\\a.lws", 2},
      // Positions count independently of one another.
      {"C:\\x\\b", "D:\\y\\b\\c", 1},
      {"x\\a\\b\\c", "y\\a\\z\\c", 2},
      {"a\\b", "A\\B", 0},
      {"ab", "a", 0},
      {"a", "ab", 0},
      {"x/", "x", 1},
      {"", "", 0},
      {"", "C:\\a", 0},
      {"/", "\\\\", 0},
      {"C:\\a", "", 0},
      {"C:", "C:\\a", 1},
      {"C:\\a", "C:", 0},
      // Byte-exact over the whole component, past an embedded NUL too.
      {std::string("a\0b", 3), std::string("a\0c", 3), 0},
      {std::string("a\0b", 3), std::string("a\0b/x", 5), 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(commonPrefixLength(str(c.first), str(c.second)), c.shared)
        << '"' << c.first << "\" \"" << c.second << '"';
  }
}

TEST(VxPathText, CommonPrefixOfAPathWithItselfIsItsComponentCount) {
  const std::string paths[] = {"", "/", "C:", "C:\\a\\\\b\\", "\\\\server\\share\\x", "host:/vol/a", deepPath(700)};
  for (const std::string& p : paths) {
    EXPECT_EQ(commonPrefixLength(str(p), str(p)), static_cast<int>(componentsOf(str(p)).size())) << p;
  }
  // The first path has 701 components, and all of them match in the 702 of the second. Swapped,
  // the first path is the longer one and the result drops to 0.
  EXPECT_EQ(commonPrefixLength(str(deepPath(700)), str(deepPath(701))), 701);
  EXPECT_EQ(commonPrefixLength(str(deepPath(701)), str(deepPath(700))), 0);
}

TEST(VxPathText, ParentDirectory) {
  struct Case {
    std::string path;
    int n;
    std::string parent;
  };
  // For n above 0, trailing separators are dropped, then n components with the separators before
  // them, and one separator is added: "C:\a//\b" gives "C:\a\". When nothing is left, the result
  // is that separator alone, so even INT_MAX is harmless. With n of 0 or less nothing is removed,
  // which is why "\" becomes "\\".
  const Case cases[] = {
      {"C:\\Program Files\\app", 1, "C:\\Program Files\\"},
      {"C:\\Program Files\\zint\\vexa", 1, "C:\\Program Files\\zint\\"},
      {"D:\\Farm", 1, "D:\\"},
      {"abc", 1, "\\"},
      {"C:\\a\\b", 0, "C:\\a\\b\\"},
      {"C:\\a\\b", -1, "C:\\a\\b\\"},
      {"C:\\a\\b", 2, "C:\\"},
      {"C:\\a\\b", 3, "\\"},
      {"C:\\a\\b", INT_MAX, "\\"},
      // Trailing and doubled separators, mixed kinds.
      {"C:\\a\\b\\", 1, "C:\\a\\"},
      {"C:\\a\\b\\\\/", 1, "C:\\a\\"},
      {"C:\\a//\\b", 1, "C:\\a\\"},
      {"C:/a/b", 1, "C:/a\\"},
      {"/usr/local/bin", 1, "/usr/local\\"},
      {"/usr", 1, "\\"},
      // Drives, roots and lone separators.
      {"C:", 1, "\\"},
      {"C:\\", 1, "\\"},
      {"C:", 0, "C:\\"},
      {"\\", 1, "\\"},
      {"/", 1, "\\"},
      {"\\\\", 1, "\\"},
      {"\\", 0, "\\\\"},
      {"", 1, "\\"},
      {"", 0, "\\"},
      // UNC.
      {"\\\\server\\share\\x", 1, "\\\\server\\share\\"},
      {"\\\\server\\share", 1, "\\\\server\\"},
      {"\\\\server\\share", 2, "\\"},
      {"\\\\server", 1, "\\"},
      {std::string("a\0b\\c", 5), 1, std::string("a\0b\\", 4)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bytesOf(parentDirectory(str(c.path), c.n)), c.parent) << '"' << c.path << "\" n=" << c.n;
  }
}

TEST(VxPathText, ParentDirWithSeparatorAndLongPaths) {
  // One level up with a backslash, the same result as parentDirectory with n = 1.
  EXPECT_EQ(bytesOf(parentDir("C:\\Program Files\\app")), "C:\\Program Files\\");
  EXPECT_EQ(bytesOf(parentDir("")), "\\");
  // The third argument sets just the separator added at the end; the ones kept inside the path are
  // not converted, as "C:/a\" in the table above shows.
  EXPECT_EQ(bytesOf(parentDirectory("/usr/local/bin", 1, '/')), "/usr/local/");
  EXPECT_EQ(bytesOf(parentDirectory("/usr", 1, '/')), "/");
  // With n = 0 the two trailing slashes stay and a third is added.
  EXPECT_EQ(bytesOf(parentDirectory("/opt/vx//", 0, '/')), "/opt/vx///");

  const std::string deep = deepPath(1000);
  EXPECT_EQ(bytesOf(parentDirectory(str(deep), 1)), deepPath(999) + "\\");
  // Of the 1001 components 999 go, leaving "C:" and "d0"; 1000 leaves the drive, and 1001 leaves
  // nothing but the separator.
  EXPECT_EQ(bytesOf(parentDirectory(str(deep), 999)), "C:\\d0\\");
  EXPECT_EQ(bytesOf(parentDirectory(str(deep), 1000)), "C:\\");
  EXPECT_EQ(bytesOf(parentDirectory(str(deep), 1001)), "\\");
  EXPECT_EQ(bytesOf(parentDirectory(str(std::string(100000, 'n')), 1)), "\\");
}

TEST(VxPathText, ToForwardSlashes) {
  struct Case {
    std::string text;
    std::string converted;
  };
  // The conversion is byte for byte: doubled and trailing separators stay, the length does not
  // change, and bytes behind a NUL are converted too.
  const Case cases[] = {
      {"", ""},
      {"\\", "/"},
      {"C:\\a\\b", "C:/a/b"},
      {"\\\\srv\\s/x\\", "//srv/s/x/"},
      {"/already/unix", "/already/unix"},
      {"scenes\\a.lws", "scenes/a.lws"},
      {std::string("a\\\0\\b", 5), std::string("a/\0/b", 5)},
  };
  for (const Case& c : cases) {
    const VxString source = str(c.text);
    EXPECT_EQ(bytesOf(toForwardSlashes(source)), c.converted) << '"' << c.text << '"';
    // The result is a new string; the argument must keep its backslashes.
    EXPECT_EQ(bytesOf(source), c.text);
  }
}

// A string reassigned to a shorter text keeps its old bytes behind the terminator; none of them may be read.
TEST(VxPathText, StaleBytesBehindTheEndAreNotRead) {
  // After "ab" and its terminator, the buffer still holds "x\y\z:/". A scan running past the end
  // would find a backslash there and report dos, or split off extra components.
  VxString s("C:\\x\\y\\z:/");
  const int allocated = s.allocatedSize();
  s.assignText("ab");
  // An unchanged size shows that the buffer was not swapped for a smaller one; without that the
  // checks below would prove little.
  ASSERT_EQ(s.allocatedSize(), allocated);
  EXPECT_EQ(pathKind(s), VX_PATH_UNKNOWN);
  EXPECT_EQ(componentsOf(s), std::vector<std::string>{"ab"});
  EXPECT_EQ(commonPrefixLength(s, "ab"), 1);
  EXPECT_EQ(bytesOf(parentDirectory(s, 1)), "\\");
  EXPECT_EQ(bytesOf(toForwardSlashes(s)), "ab");
  // The empty text is the sharpest case, since each byte after the first position is now left over
  // from earlier values.
  s.assignText("");
  EXPECT_EQ(pathKind(s), VX_PATH_UNKNOWN);
  EXPECT_TRUE(componentsOf(s).empty());
  EXPECT_EQ(bytesOf(parentDirectory(s, 1)), "\\");
}

}  // namespace vx_path_text_test
