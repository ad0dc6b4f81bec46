/*
 * Exercises VxEnv, a record of environment variables, a working directory, a umask and drive
 * mounts. Tests build records from text with parsed() or smallEnv() and look at them through
 * envText(), variablesOf() and expectMounts(). They cover the text form, the splitting of mount
 * targets, the variable list, the packed forms and capture() from the running process. The capture
 * tests change state that the whole process shares (environ, working directory, umask, drive
 * system), so they save the old state first and put it back, either by hand or through
 * ScopedVariables and the VxEnvCapture fixture.
 */
#include "vx_env.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "vx_bytes.h"
#include "vx_drives.h"
#include "vx_process_env.h"
#include "vx_temp_folder.h"
#include "vx_test_text.h"

// The C library's table of "NAME=value" strings, ended by a null pointer. The tests walk it and
// also swap it for tables of their own.
extern char** environ;

namespace vx_env_test {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string envText(const VxEnv& env) { return str(env.text()); }

Pairs variablesOf(const VxEnv& env) {
  Pairs out;
  for (int i = 0; i < env.keys().count(); ++i)
    out.emplace_back(str(*env.keys().get(i)), env.values().get(i) ? str(*env.values().get(i)) : "<none>");
  return out;
}

// The count has to be compared as well: mount() gives an empty text both for an unknown drive and
// for a drive mapped to nothing, and mounts that are not expected would otherwise go unnoticed.
void expectMounts(const VxEnv& env, const Pairs& mounts, const std::string& label) {
  EXPECT_EQ(env.mountCount(), static_cast<int>(mounts.size())) << label;
  for (const auto& m : mounts) EXPECT_EQ(str(env.mount(m.first.c_str())), m.second) << label << " " << m.first;
}

VxEnv parsed(const std::string& text) {
  VxEnv env;
  env.parse(text.data(), static_cast<int>(text.size()));
  return env;
}

// umask 18, cwd C:\jobs, Z: to \\fs\p, A=1.
VxEnv smallEnv() { return parsed("umask=18\ncwd=C:\\jobs\ndrivemap=Z:|\\\\fs\\p\nA=1"); }

// ---------------------------------------------------------------------------------------------
// Text form

TEST(VxEnvText, ParseAndWrite) {
  // The first umask and the first cwd of a text fill their fields, and a repeated one becomes an
  // ordinary variable: "umask=7\numask=9" gives umask 7 and a variable umask with the value 9. The
  // written form starts with the umask and cwd lines even for an empty record, so that same record
  // is written with its variable behind them and reads back unchanged.
  struct Case {
    std::string text;
    int umask;
    std::string cwd;
    Pairs mounts;
    Pairs variables;
    std::string written;  // text() of the result
  };
  // Y: lies in slot 2 and Z: in slot 3 of the 17-slot map ('Y' + 7 * ':' = 495, 495 % 17 = 2), so
  // Y: is written first.
  const Case cases[] = {
      {"", 0, "", {}, {}, "umask=0\ncwd="},
      {"umask=18\ncwd=C:\\jobs\ndrivemap=Z:|\\\\fs\\p\nA=1",
       18,
       "C:\\jobs",
       {{"Z:", "\\\\fs\\p"}},
       {{"A", "1"}},
       "umask=18\ncwd=C:\\jobs\ndrivemap=Z:|\\\\fs\\p\nA=1"},
      {"=x\nA=1", 0, "", {}, {}, "umask=0\ncwd="},                      // empty name: nothing
      {"A=1\n=2\nB=3", 0, "", {}, {{"A", "1"}}, "umask=0\ncwd=\nA=1"},  // stops at the empty name
      {"umask=7\numask=9", 7, "", {}, {{"umask", "9"}}, "umask=7\ncwd=\numask=9"},
      {"cwd=/a\ncwd=/b\nB=x=y", 0, "/a", {}, {{"cwd", "/b"}, {"B", "x=y"}}, "umask=0\ncwd=/a\ncwd=/b\nB=x=y"},
      {"umask=022", 22, "", {}, {}, "umask=22\ncwd="},  // decimal, not octal
      {"umask=abc\nA=", 0, "", {}, {{"A", ""}}, "umask=0\ncwd=\nA="},
      {"A=1\r\nB=2", 0, "", {}, {{"A", "1\r"}, {"B", "2"}}, "umask=0\ncwd=\nA=1\r\nB=2"},
      {"X\nA=1", 0, "", {}, {{"X\nA", "1"}}, "umask=0\ncwd=\nX\nA=1"},  // a name runs over a line feed
      {"A=1\nB", 0, "", {}, {{"A", "1"}, {"B", ""}}, "umask=0\ncwd=\nA=1\nB="},
      {"A=1\n", 0, "", {}, {{"A", "1"}}, "umask=0\ncwd=\nA=1"},
      {"A=\nA=2", 0, "", {}, {{"A", ""}, {"A", "2"}}, "umask=0\ncwd=\nA=\nA=2"},
      {"drivemap=Z:|\\\\fs\\p|rest\ndrivemap=Y:\ndrivemap=Z:|\\\\fs\\q",
       0,
       "",
       {{"Z:", "\\\\fs\\q"}, {"Y:", ""}},
       {},
       "umask=0\ncwd=\ndrivemap=Y:|\ndrivemap=Z:|\\\\fs\\q"},
      {"drivemap=Z:|u:p@ss@\\\\fs\\p\r",
       0,
       "",
       {{"Z:", "u:p@ss@\\\\fs\\p\r"}},
       {},
       "umask=0\ncwd=\ndrivemap=Z:|u:p@ss@\\\\fs\\p\r"},
  };
  // A name runs up to the next '=' and a value up to the next line feed. This is why "X\nA=1"
  // gives one variable named "X\nA", and why a carriage return stays part of the value in front of
  // it.
  for (const Case& c : cases) {
    const VxEnv env = parsed(c.text);
    EXPECT_EQ(env.umask(), c.umask) << c.text;
    EXPECT_EQ(str(env.cwd()), c.cwd) << c.text;
    expectMounts(env, c.mounts, c.text);
    EXPECT_EQ(variablesOf(env), c.variables) << c.text;
    EXPECT_EQ(envText(env), c.written) << c.text;
    // What was written reads back to the same record.
    EXPECT_EQ(envText(parsed(c.written)), c.written) << c.text;
  }
}

TEST(VxEnvText, ParseAddsToTheRecord) {
  VxEnv env = smallEnv();
  env.parse("umask=5\ncwd=/x\ndrivemap=Y:|/y\nA=2");  // umask and cwd are the first of this text
  EXPECT_EQ(env.umask(), 5);
  EXPECT_EQ(str(env.cwd()), "/x");
  expectMounts(env, {{"Y:", "/y"}, {"Z:", "\\\\fs\\p"}}, "second parse");
  // Parsing appends a second A instead of changing the first. A lookup by name finds the first
  // one, so A would still read as "1".
  EXPECT_EQ(variablesOf(env), (Pairs{{"A", "1"}, {"A", "2"}}));
}

TEST(VxEnvText, WrittenIntoItsOwnDirectory) {
  VxEnv env = smallEnv();
  // The text has to be complete before the directory is overwritten, since the directory is a part
  // of it: the expected result still holds the old C:\jobs.
  env.cwd() = env.text();
  EXPECT_STREQ(env.cwd().value(), "umask=18\ncwd=C:\\jobs\ndrivemap=Z:|\\\\fs\\p\nA=1");
}

TEST(VxEnvText, ParseReadsOnlyTheGivenLength) {
  const char unterminated[] = {'A', '=', '1', '\n', 'B', '='};  // no NUL after the last '='
  VxEnv env;
  // The array has no terminator, so reading even one byte past the given six would leave it.
  env.parse(unterminated, sizeof unterminated);
  EXPECT_EQ(variablesOf(env), (Pairs{{"A", "1"}, {"B", ""}}));

  VxEnv cut;
  // The length stops the reader after "A=1", although the literal goes on.
  cut.parse("A=1\nB=2", 3);
  EXPECT_EQ(variablesOf(cut), (Pairs{{"A", "1"}}));
  // A null pointer and a negative length both leave the record as it is; A=1 is still its only
  // variable at the end.
  cut.parse(nullptr, 5);
  cut.parse("C=3", -1);
  const char noBar[] = {'d', 'r', 'i', 'v', 'e', 'm', 'a', 'p', '=', 'Q', ':'};
  cut.parse(noBar, sizeof noBar);
  EXPECT_EQ(variablesOf(cut), (Pairs{{"A", "1"}}));
  expectMounts(cut, {{"Q:", ""}}, "drivemap without a bar");

  VxEnv withNul;
  // The nine bytes include a zero byte in the value of A. It must neither end the value nor hide
  // the line of B behind it.
  withNul.parse(VxString("A=x\0y\nB=2", 9));
  EXPECT_EQ(variablesOf(withNul), (Pairs{{"A", std::string("x\0y", 3)}, {"B", "2"}}));
}

TEST(VxEnvText, DriveMap) {
  struct Case {
    std::string text;
    Pairs mounts;
  };
  const Case cases[] = {
      {"", {}},
      {"Z:|\\\\fs\\p\nS:|C:\\work", {{"Z:", "\\\\fs\\p"}, {"S:", "C:\\work"}}},
      {"Z:|a|b", {{"Z:", "a"}}},
      {"Q:", {{"Q:", ""}}},  // no '|': the whole line is the drive
      {"Z:|a\r\nY:|b\r\n", {{"Z:", "a\r"}, {"Y:", "b\r"}}},
      {"Z:|a\nZ:|b", {{"Z:", "b"}}},
      {"Z:|u:p@\\\\fs\\p\n", {{"Z:", "u:p@\\\\fs\\p"}}},
      {"Z:|a\n\nY:|b", {{"Z:", "a"}, {"", ""}, {"Y:", "b"}}},  // an empty line is an empty drive
  };
  // This text has bare "drive|target" lines without the "drivemap=" in front. The target ends at a
  // second '|', so "Z:|a|b" maps Z: to "a", and a later line for the same drive replaces the
  // earlier one.
  for (const Case& c : cases) {
    VxEnv env;
    env.parseDriveMap(c.text.data(), static_cast<int>(c.text.size()));
    expectMounts(env, c.mounts, c.text);
    // Reading a drive map must not touch the variables, the umask or the directory.
    EXPECT_TRUE(env.keys().count() == 0 && env.umask() == 0 && env.cwd().length() == 0) << c.text;
  }

  VxEnv env;
  env.setMount("Y:", "/old");
  env.parseDriveMap(VxString("Z:|/z"));
  const char unterminated[] = {'X', ':', '|', '/', 'x'};
  env.parseDriveMap(unterminated, sizeof unterminated);
  // A null pointer is ignored even with a positive length, and the mounts gathered so far stay.
  env.parseDriveMap(nullptr, 3);
  expectMounts(env, {{"Y:", "/old"}, {"Z:", "/z"}, {"X:", "/x"}}, "added");
}

// ---------------------------------------------------------------------------------------------
// Mount targets

TEST(VxEnvMounts, SplitMountTarget) {
  // The last '@' splits off the target, and the first ':' in what lies before it ends the user.
  // For "me@corp:pw@t" this leaves the target t and "me@corp:pw", hence the user me@corp and the
  // password pw. Without any '@' the whole text is the target, so the ':' of "C:\work" has no
  // meaning here.
  struct Case {
    const char* mount;
    const char* user;
    const char* password;
    const char* target;
  };
  const Case cases[] = {
      {"\\\\srv\\share", "", "", "\\\\srv\\share"},
      {"C:\\work", "", "", "C:\\work"},  // no '@': a ':' splits nothing
      {"u:p@\\\\srv\\share", "u", "p", "\\\\srv\\share"},
      {"u@\\\\srv\\share", "u", "", "\\\\srv\\share"},
      {"u:p@ss@\\\\srv\\share", "u", "p@ss", "\\\\srv\\share"},  // the last '@' ends the password
      {"u:@@@t", "u", "@@", "t"},
      {"u:a:b@t", "u", "a:b", "t"},  // the first ':' ends the user
      {"me@corp:pw@t", "me@corp", "pw", "t"},
      {"me@corp@t", "me@corp", "", "t"},
      {"dom\\u:p@\\\\srv\\s", "dom\\u", "p", "\\\\srv\\s"},
      {"@t", "", "", "t"},
      {"u:@t", "u", "", "t"},
      {"u:p@", "u", "p", ""},
      {"@", "", "", ""},
  };
  for (const Case& c : cases) {
    // Fresh strings for each case, because the parts are appended to what the strings already
    // hold.
    VxString user, password, target;
    splitMountTarget(c.mount, user, password, target);
    EXPECT_STREQ(user.value(), c.user) << c.mount;
    EXPECT_STREQ(password.value(), c.password) << c.mount;
    EXPECT_STREQ(target.value(), c.target) << c.mount;
  }

  // With credentials the parts are appended; without, the target is replaced.
  VxString user("<"), password("<"), target("<");
  splitMountTarget("u:p@t", user, password, target);
  EXPECT_STREQ(user.value(), "<u");
  EXPECT_STREQ(password.value(), "<p");
  EXPECT_STREQ(target.value(), "<t");
  // The user and password keep "<u" and "<p" from the call before. A caller that reuses its
  // strings has to clear them, or old credentials stay next to a new target.
  splitMountTarget("\\\\srv\\s", user, password, target);
  EXPECT_STREQ(user.value(), "<u");
  EXPECT_STREQ(password.value(), "<p");
  EXPECT_STREQ(target.value(), "\\\\srv\\s");
}

TEST(VxEnvMounts, DrivesAndParts) {
  VxEnv env;
  EXPECT_EQ(env.mountCount(), 0);
  env.setMount("Z:", "u:p@w@\\\\fs\\p");
  env.setMount("S:", "C:\\old");
  env.setMount("S:", "C:\\work");
  EXPECT_EQ(env.mountCount(), 2);
  EXPECT_STREQ(env.mount("S:").value(), "C:\\work");
  EXPECT_STREQ(env.mount("s:").value(), "");  // drive names are compared as written
  EXPECT_STREQ(env.mount("Q:").value(), "");

  // An unknown drive gives false and leaves the caller's strings alone, as "kept" shows.
  VxString user, password, target("kept");
  EXPECT_FALSE(env.mountParts("Q:", user, password, target));
  EXPECT_STREQ(target.value(), "kept");
  // Emptied first because a target that comes with credentials is appended, and "kept" would end
  // up in front of it.
  target.clear();
  EXPECT_TRUE(env.mountParts("Z:", user, password, target));
  EXPECT_STREQ(user.value(), "u");
  EXPECT_STREQ(password.value(), "p@w");
  EXPECT_STREQ(target.value(), "\\\\fs\\p");

  VxStringList drives;
  // mountDrives() adds to the list it is given, so this first entry has to survive in front of the
  // drives.
  drives.appendOrDelete(new VxString("first"));
  env.mountDrives(drives);
  ASSERT_EQ(drives.count(), 3);
  EXPECT_STREQ(drives.get(0)->value(), "first");
  // S: ('S' + 7 * ':' = 489) lies in slot 13, Z: in slot 3.
  EXPECT_STREQ(drives.get(1)->value(), "Z:");
  EXPECT_STREQ(drives.get(2)->value(), "S:");

  env.clearMounts();
  EXPECT_EQ(env.mountCount(), 0);
  EXPECT_STREQ(env.mount("Z:").value(), "");
}

// ---------------------------------------------------------------------------------------------
// Variables

TEST(VxEnvVariables, GetSetClear) {
  VxEnv env = parsed("Path=/a\nPATH=/b\nPATH=/c");
  EXPECT_STREQ(env.variable("PATH").value(), "/b");  // the first of that exact name
  EXPECT_STREQ(env.variable("Path").value(), "/a");
  EXPECT_STREQ(env.variable("path").value(), "");
  EXPECT_STREQ(env.variable("PAT").value(), "");

  // Changes the first variable of exactly that name. The second PATH keeps "/c", Path is another
  // variable, and the unknown name NEW goes to the end.
  env.setVariable("PATH", "/d");
  env.setVariable("NEW", "n");
  EXPECT_EQ(variablesOf(env), (Pairs{{"Path", "/a"}, {"PATH", "/d"}, {"PATH", "/c"}, {"NEW", "n"}}));

  env.setMount("Z:", "/z");
  env.clearVariables();
  EXPECT_EQ(env.keys().count(), 0);
  EXPECT_EQ(env.values().count(), 0);
  // Clearing the variables leaves the mounts alone.
  EXPECT_EQ(env.mountCount(), 1);
}

TEST(VxEnvVariables, ListsOfUnequalLengthFromAnotherMachine) {
  // keys A, B with one value "1" only.
  VxEnv env;
  ASSERT_EQ(readBytes(env, hexBytes("00 00 00 01"
                                    "00 01 00 04 00 00 00 37 00 00 00 1a"
                                    "00 01 00 01 00 00 00 02  00 0a 00 03 00 00 00 01 41  00 0a 00 03 00 00 00 01 42"
                                    "00 02 00 04 00 00 00 37 00 00 00 11"
                                    "00 01 00 01 00 00 00 01  00 0a 00 03 00 00 00 01 31")),
            VX_BUFFER_OK);
  ASSERT_EQ(env.keys().count(), 2);
  // Reading keeps the two lists as they came, with unequal lengths, so the calls below have to
  // cope with a name that has no value; it reads and writes as empty.
  ASSERT_EQ(env.values().count(), 1);
  EXPECT_STREQ(env.variable("B").value(), "");
  EXPECT_EQ(envText(env), "umask=0\ncwd=\nA=1\nB=");
  // The value has to land at index 1, next to its name. The lists are then equally long again, so
  // C and its value both go to index 2; a value added at the wrong place would pair with another
  // name.
  env.setVariable("B", "2");
  env.setVariable("C", "3");
  EXPECT_EQ(variablesOf(env), (Pairs{{"A", "1"}, {"B", "2"}, {"C", "3"}}));
}

// ---------------------------------------------------------------------------------------------
// The record

const char* const kSmallEnvBytes =
    "00 00 00 01"
    // keys: string_list (55) of 17 bytes: count 1, item "A"
    "00 01 00 04 00 00 00 37 00 00 00 11"
    "00 01 00 01 00 00 00 01  00 0a 00 03 00 00 00 01 41"
    // values: count 1, item "1"
    "00 02 00 04 00 00 00 37 00 00 00 11"
    "00 01 00 01 00 00 00 01  00 0a 00 03 00 00 00 01 31"
    // umask 18
    "00 03 00 01 00 00 00 12"
    // cwd "C:\jobs"
    "00 04 00 03 00 00 00 07 43 3a 5c 6a 6f 62 73"
    // mounts: string_hash (56) of 32 bytes: count 1, key "Z:", value "\\fs\p"
    "00 05 00 04 00 00 00 38 00 00 00 20"
    "00 01 00 01 00 00 00 01  00 0a 00 03 00 00 00 02 5a 3a  00 1e 00 03 00 00 00 06 5c 5c 66 73 5c 70";

// The record of smallEnv() as a document, with the same five parts in the same order as in the
// byte form above. The doubled backslashes are C++ spelling; the text holds single ones.
const char* const kSmallEnvDocument =
    "<version>1</version>\n"
    "<object type = 'env'>\n"
    "\t<keys>\n"
    "\t\t<object type = 'string_list'>\n"
    "\t\t\t<item>A</item>\n"
    "\t\t</object>\n"
    "\t</keys>\n"
    "\t<values>\n"
    "\t\t<object type = 'string_list'>\n"
    "\t\t\t<item>1</item>\n"
    "\t\t</object>\n"
    "\t</values>\n"
    "\t<umask>18</umask>\n"
    "\t<cwd>C:\\jobs</cwd>\n"
    "\t<mounts>\n"
    "\t\t<object type = 'string_hash'>\n"
    "\t\t\t<key>Z:</key>\n"
    "\t\t\t<element>\\\\fs\\p</element>\n"
    "\t\t</object>\n"
    "\t</mounts>\n"
    "</object>";

TEST(VxEnvRecord, Identity) {
  VxEnv env;
  EXPECT_EQ(env.classId(), 49);
  EXPECT_STREQ(env.typeName().value(), "env");
  EXPECT_EQ(env.umask(), 0);
  EXPECT_EQ(env.cwd().length(), 0);
  // An empty record still writes all five of its parts, each with a count, number or length of
  // zero.
  env.toBuffer();
  EXPECT_EQ(bufferOf(env), hexBytes("00 00 00 01"
                                    "00 01 00 04 00 00 00 37 00 00 00 08  00 01 00 01 00 00 00 00"
                                    "00 02 00 04 00 00 00 37 00 00 00 08  00 01 00 01 00 00 00 00"
                                    "00 03 00 01 00 00 00 00"
                                    "00 04 00 03 00 00 00 00"
                                    "00 05 00 04 00 00 00 38 00 00 00 08  00 01 00 01 00 00 00 00"));
}

TEST(VxEnvRecord, TaggedForm) {
  VxEnv env = smallEnv();
  env.toBuffer();
  EXPECT_EQ(bufferOf(env), hexBytes(kSmallEnvBytes));

  VxEnv back;
  ASSERT_EQ(readBytes(back, hexBytes(kSmallEnvBytes)), VX_BUFFER_OK);
  EXPECT_EQ(envText(back), envText(env));
  // Packing the record that was just read has to give the same bytes, so nothing is lost or
  // reordered on the way in.
  back.toBuffer();
  EXPECT_EQ(bufferOf(back), hexBytes(kSmallEnvBytes));
}

TEST(VxEnvRecord, TextForm) {
  VxEnv env = smallEnv();
  env.toText();
  EXPECT_EQ(textOf(env), kSmallEnvDocument);

  VxEnv back;
  ASSERT_EQ(readText(back, wrapped(kSmallEnvDocument)), VX_TEXT_OK);
  EXPECT_EQ(envText(back), envText(env));
  back.toText();
  EXPECT_EQ(textOf(back), kSmallEnvDocument);
}

TEST(VxEnvRecord, CopiesAreDeep) {
  const VxEnv original = smallEnv();
  const std::string text = envText(original);

  VxEnv constructed(original);
  // The targets of assignment and copyFrom() hold other contents first, so the text comparison
  // also shows that old values are replaced and not merged.
  VxEnv assigned = parsed("B=2\ndrivemap=Y:|/y");
  assigned = original;
  VxEnv copied = parsed("umask=3");
  copied.copyFrom(original);
  for (VxEnv* copy : {&constructed, &assigned, &copied}) {
    EXPECT_EQ(envText(*copy), text);
    // Each copy is changed in its variables, its mounts and its directory. The original would show
    // the change if any of these were shared.
    copy->setVariable("A", "changed");
    copy->setMount("Z:", "changed");
    copy->cwd().assignText("changed");
  }
  EXPECT_EQ(envText(original), text);

  const VxEnv& self = copied;
  // A copy that emptied its target before reading the source would lose the variable and the mount
  // here.
  copied = self;  // self-assignment keeps the record
  EXPECT_STREQ(copied.variable("A").value(), "changed");
  EXPECT_EQ(copied.mountCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// Capture from the running process

// Sets or unsets variables for one test and puts the old values back.
class ScopedVariables {
 public:
  void set(const char* name, const char* value) {
    // The old value has to be noted before it is overwritten.
    remember(name);
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariables() {
    // Goes backwards so that a name set twice ends with its oldest value: the value noted first is
    // restored last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had) {
        setenv(it->name.c_str(), it->value.c_str(), 1);
      } else {
        unsetenv(it->name.c_str());
      }
    }
  }

 private:
  struct Saved {
    std::string name;
    // Tells a variable that was unset from one that was empty; the first has to be removed again,
    // the second set to "".
    bool had;
    std::string value;
  };
  void remember(const char* name) {
    const char* old = std::getenv(name);
    // Stored as a copy, because the pointer from getenv() may no longer be valid once the variable
    // is changed.
    saved_.push_back({name, old != nullptr, old ? old : ""});
  }
  std::vector<Saved> saved_;
};

// Runs the test with the process in a directory of its own, and returns to the old one.
class VxEnvCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[PATH_MAX];
    // The old directory is read before anything changes, so home_ is filled by the time the
    // process moves.
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    home_ = here;
    ASSERT_TRUE(folder_.make("vx_env_test"));
    ASSERT_EQ(chdir(folder_.dir().c_str()), 0);
    // The folder's path is asked for again after the move, because getcwd() gives it with symbolic
    // links resolved, and this is the form that a captured directory is compared with.
    char real[PATH_MAX];
    ASSERT_NE(getcwd(real, sizeof real), nullptr);
    real_ = real;
    // A known mask makes the captured value predictable, and the call returns the old one for
    // TearDown().
    oldMask_ = ::umask(027);
  }
  void TearDown() override {
    ::umask(oldMask_);
    // TearDown() also runs when SetUp() stopped early; home_ is then empty if the old directory
    // could not be read, and there is nowhere to return to.
    if (!home_.empty()) {
      EXPECT_EQ(chdir(home_.c_str()), 0);
    }
  }

  std::string home_, real_;
  VxTempFolder folder_;
  mode_t oldMask_ = 022;
};

TEST_F(VxEnvCapture, VariablesDirectoryAndMask) {
  ScopedVariables vars;
  vars.set("VX_ENV_TEST_NAME", "upper");
  // Differs from the name above in case alone. The two have to stay separate variables, and a
  // third spelling below has to find neither.
  vars.set("vx_env_test_name", "lower");
  vars.set("VX_ENV_TEST_EQ", "a=b=c");
  vars.set("VX_ENV_TEST_EMPTY", "");
  vars.set("VX_ENV_TEST_UNSET", nullptr);

  // The record starts with values of its own, to show that a capture replaces the variables, the
  // umask and the directory.
  VxEnv env = parsed("OLD=1\numask=5\ncwd=/old");
  env.setMount("Q:", "\\\\keep\\me");
  env.capture();

  EXPECT_STREQ(env.variable("VX_ENV_TEST_NAME").value(), "upper");
  EXPECT_STREQ(env.variable("vx_env_test_name").value(), "lower");
  EXPECT_STREQ(env.variable("Vx_Env_Test_Name").value(), "");
  EXPECT_STREQ(env.variable("VX_ENV_TEST_EQ").value(), "a=b=c");
  EXPECT_STREQ(env.variable("OLD").value(), "");
  EXPECT_STREQ(env.variable("VX_ENV_TEST_UNSET").value(), "");
  // Every entry of the table, in its order, and nothing else.
  int entries = 0;
  for (char** e = environ; *e; ++e, ++entries) {
    const std::string entry = *e;
    const std::string::size_type eq = entry.find('=');
    // Stops the test before an index past the end of the list is used.
    ASSERT_LT(entries, env.keys().count());
    // For an entry without '=' the position is npos, so substr() gives the whole entry as the
    // name.
    EXPECT_EQ(str(*env.keys().get(entries)), entry.substr(0, eq));
    EXPECT_EQ(str(*env.values().get(entries)), eq == std::string::npos ? "" : entry.substr(eq + 1));
  }
  EXPECT_EQ(env.keys().count(), entries);
  EXPECT_EQ(env.values().count(), entries);
  int named = 0;
  // Counted by name, since a lookup gives an empty text for a missing variable as well and could
  // not prove that this one was captured.
  for (int i = 0; i < env.keys().count(); ++i)
    if (str(*env.keys().get(i)) == "VX_ENV_TEST_EMPTY") ++named;
  EXPECT_EQ(named, 1);

  EXPECT_EQ(str(env.cwd()), real_);
  EXPECT_EQ(env.umask(), 027);
  // Linux has no drive letters: the mounts held before stay, and none are added.
  expectMounts(env, {{"Q:", "\\\\keep\\me"}}, "after capture");

  int mask = -1;
  ASSERT_TRUE(fileCreationMask(mask));
  EXPECT_EQ(mask, 027);
  // umask() sets a mask and returns the one before it, so setting 027 again reveals what
  // fileCreationMask() left behind.
  EXPECT_EQ(static_cast<int>(::umask(027)), 027);  // reading the mask left it as it was
}

TEST_F(VxEnvCapture, ExactEnvironmentTable) {
  char b[] = "B=2";
  char noEquals[] = "NOEQ";
  char a[] = "A=x=y";
  char nameless[] = "=C:=C:\\";
  char* table[] = {b, noEquals, a, nameless, nullptr};
  char** const saved = environ;
  // From here until environ is restored the process sees just this table, so results are stored
  // now and checked afterwards.
  environ = table;
  VxEnv env = parsed("OLD=1");
  env.capture();
  const VxString noeq = getEnvVariable("NOEQ");
  const VxString value = getEnvVariable("A");
  const VxString absent = getEnvVariable("a");
  // A null table means no variables at all; the capture still drops OLD.
  environ = nullptr;
  VxEnv none = parsed("OLD=1");
  none.capture();
  const VxString fromNone = getEnvVariable("A");
  environ = saved;

  // The names and values split at the first '='. The entry "=C:=C:\" therefore has an empty name
  // and the value "C:=C:\", and a capture keeps it, whereas the text parser stops at an empty
  // name.
  EXPECT_EQ(variablesOf(env), (Pairs{{"B", "2"}, {"NOEQ", ""}, {"A", "x=y"}, {"", "C:=C:\\"}}));
  EXPECT_STREQ(noeq.value(), "");
  EXPECT_STREQ(value.value(), "x=y");
  EXPECT_STREQ(absent.value(), "");
  EXPECT_EQ(none.keys().count(), 0);
  EXPECT_STREQ(fromNone.value(), "");
}

TEST_F(VxEnvCapture, UnreadableDirectoryKeepsCwd) {
  const std::string gone = folder_.path("gone");
  ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  // The process still stands in the directory that is removed here, so on Linux asking for its
  // path fails.
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  VxEnv env = parsed("cwd=/before");
  env.capture();
  // Back to an existing directory before the checks, which also lets currentDirectory() below
  // succeed and replace "kept".
  EXPECT_EQ(chdir(folder_.dir().c_str()), 0);
  EXPECT_STREQ(env.cwd().value(), "/before");
  VxString dir("kept");
  EXPECT_TRUE(currentDirectory(dir));
  EXPECT_EQ(str(dir), real_);
}

// A machine with drives: C: a local disk, S: substituted for C:\work, Y: a connection whose name
// cannot be read, Z: connected to \\fs\projects, T: a device too short to be a substitution,
// U: a bare "\??\" device; bits above Z: name no drive.
uint32_t fakeDrives() {
  // Bit 0 stands for A:, so bit 2 is C: and 'S' - 'A' = 18 is S:. Bits 26 and 31 lie above Z: and
  // must not lead to a question about a drive.
  return (1u << 2) | (1u << ('S' - 'A')) | (1u << ('T' - 'A')) | (1u << ('U' - 'A')) | (1u << ('Y' - 'A')) |
         (1u << ('Z' - 'A')) | (1u << 26) | (1u << 31);
}
// Gives three kinds of answer: connected with a name, connected with an unreadable name, and not
// connected. The name is filled in for the first kind alone.
int fakeNetworkName(const char* drive, VxString& name) {
  if (drive[0] == 'Z') {
    name.assignText("\\\\fs\\projects");
    return VX_DRIVE_NETWORK;
  }
  return drive[0] == 'Y' ? VX_DRIVE_NETWORK_UNREADABLE : VX_DRIVE_NOT_NETWORK;
}
bool fakeDeviceName(const char* drive, VxString& device) {
  // Checks what the caller passes: one capital letter, a colon and the terminator. A bit above Z:
  // turned into a drive would fail here.
  EXPECT_TRUE(drive[0] >= 'A' && drive[0] <= 'Z' && drive[1] == ':' && drive[2] == '\0');
  switch (drive[0]) {
    case 'C': device.assignText("\\Device\\HarddiskVolume2"); return true;
    case 'S': device.assignText("\\??\\C:\\work"); return true;
    case 'T': device.assignText("\\??\\C:"); return true;  // 6 characters: not recorded
    case 'U': device.assignText("\\??\\C:\\"); return true;
    case 'Y': device.assignText("\\??\\C:\\never"); return true;  // not asked: Y: is a connection
    default: return false;
  }
}

TEST_F(VxEnvCapture, DrivesOfAMachineThatHasThem) {
  const VxDriveSystem fake = {fakeDrives, fakeNetworkName, fakeDeviceName};
  const VxDriveSystem old = setDriveSystem(&fake);
  VxEnv env;
  // Z: and C: hold mounts beforehand. The connection of Z: replaces the old target, while C: is a
  // plain local disk that yields no mount, so its old one stays.
  env.setMount("Z:", "\\\\old\\z");
  env.setMount("C:", "\\\\kept\\c");
  env.capture();
  setDriveSystem(nullptr);
  expectMounts(env, {{"C:", "\\\\kept\\c"}, {"S:", "C:\\work"}, {"U:", "C:\\"}, {"Z:", "\\\\fs\\projects"}}, "drives");

  // A question left open keeps this machine's answer: no drives at all.
  const VxDriveSystem partial = {nullptr, fakeNetworkName, nullptr};
  setDriveSystem(&partial);
  VxEnv none;
  none.capture();
  // Puts back the drive system that was in place before the test, after the records have been
  // captured and before they are checked.
  setDriveSystem(&old);
  EXPECT_EQ(none.mountCount(), 0);
  EXPECT_EQ(nativeDriveSystem().logicalDrives(), 0u);
}

// One reading given to many records leaves each as its own capture at that moment would have: the
// same variables, directory, mask and drives over what each held before, in the same order.
TEST_F(VxEnvCapture, AReadingGivenToManyRecordsIsTheirOwnCapture) {
  const VxDriveSystem fake = {fakeDrives, fakeNetworkName, fakeDeviceName};
  const VxDriveSystem old = setDriveSystem(&fake);
  char b[] = "B=2";
  char noEquals[] = "NOEQ";
  char a[] = "A=x=y";
  char* table[] = {b, noEquals, a, nullptr};
  char** const saved = environ;
  environ = table;
  VxProcessReading reading;
  // The reading is taken while the fake drives and the small table are in place, and so are the
  // records' own captures below, so both see the same process.
  reading.read();
  // An empty record, one with a variable to lose, and one whose umask, directory, mounts and
  // variables are all filled beforehand.
  const char* const before[] = {"", "OLD=1", "umask=5\ncwd=/before\ndrivemap=Z:|\\\\old\\z\ndrivemap=C:|c\nA=0"};
  std::vector<std::string> captured;
  for (const char* text : before) {
    VxEnv own = parsed(text);
    own.capture();
    captured.push_back(envText(own));
  }
  // The real table and drives return before the reading is used, so a capture that asked the
  // process again would give other variables and no Z: connection.
  environ = saved;
  setDriveSystem(&old);

  // Whatever the process became since, the records take the reading.
  for (size_t i = 0; i < captured.size(); ++i) {
    VxEnv fromReading = parsed(before[i]);
    fromReading.capture(reading);
    EXPECT_EQ(envText(fromReading), captured[i]) << "[" << before[i] << "]";
    EXPECT_EQ(variablesOf(fromReading), (Pairs{{"B", "2"}, {"NOEQ", ""}, {"A", "x=y"}})) << "[" << before[i] << "]";
    EXPECT_EQ(str(fromReading.mount("Z:")), "\\\\fs\\projects") << "[" << before[i] << "]";
    EXPECT_EQ(str(fromReading.cwd()), real_) << "[" << before[i] << "]";
    EXPECT_EQ(fromReading.umask(), 027) << "[" << before[i] << "]";
  }

  // A directory that could not be read leaves each record's own.
  const std::string gone = folder_.path("gone");
  ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  VxProcessReading homeless;
  homeless.read();
  // The process leaves the removed directory before the reading is applied. The kept "/before"
  // therefore comes from the failure noted in the reading, not from a new attempt.
  ASSERT_EQ(chdir(folder_.dir().c_str()), 0);
  EXPECT_FALSE(homeless.cwdRead);
  VxEnv kept = parsed("cwd=/before");
  kept.capture(homeless);
  EXPECT_STREQ(kept.cwd().value(), "/before");
}

// ---------------------------------------------------------------------------------------------
// The running process's variables

TEST(VxEnvProcess, PutAndGet) {
  ScopedVariables vars;
  // Unsets the names and at the same time notes their old values, because putEnvVariable() itself
  // changes the process without ScopedVariables knowing.
  vars.set("VX_ENV_TEST_PUT", nullptr);
  vars.set("VX_ENV_TEST_PUT_EMPTY", nullptr);
  vars.set("vx_env_test_put", "lower");

  EXPECT_STREQ(getEnvVariable("VX_ENV_TEST_PUT").value(), "");
  EXPECT_TRUE(putEnvVariable("VX_ENV_TEST_PUT", "a=b"));
  EXPECT_STREQ(getEnvVariable("VX_ENV_TEST_PUT").value(), "a=b");
  // Asks the C library directly, so the value has to be in the process's environment and not just
  // in what getEnvVariable() reports.
  EXPECT_STREQ(std::getenv("VX_ENV_TEST_PUT"), "a=b");
  EXPECT_STREQ(getEnvVariable("vx_env_test_put").value(), "lower");
  EXPECT_TRUE(putEnvVariable("VX_ENV_TEST_PUT", "new"));
  EXPECT_STREQ(getEnvVariable("VX_ENV_TEST_PUT").value(), "new");

  EXPECT_TRUE(putEnvVariable("VX_ENV_TEST_PUT_EMPTY", ""));
  // An empty value sets the variable and does not remove it; getenv() would return a null pointer
  // for a removed one.
  EXPECT_STREQ(std::getenv("VX_ENV_TEST_PUT_EMPTY"), "");

  // Refused, and nothing changes.
  EXPECT_FALSE(putEnvVariable("", "x"));
  EXPECT_FALSE(putEnvVariable("VX_ENV_TEST_PUT=X", "y"));
  // The name is 15 characters, a zero byte and an X, 17 in all. Cut at the zero byte it would name
  // the existing variable and overwrite it, so it is refused.
  EXPECT_FALSE(putEnvVariable(VxString("VX_ENV_TEST_PUT\0X", 17), "y"));
  EXPECT_FALSE(putEnvVariable("VX_ENV_TEST_PUT", VxString("y\0z", 3)));
  EXPECT_STREQ(getEnvVariable("VX_ENV_TEST_PUT").value(), "new");
  EXPECT_STREQ(getEnvVariable(VxString("VX_ENV_TEST_PUT\0X", 17)).value(), "");
  // A name that is a mere prefix of an existing one finds nothing; the comparison has to reach up
  // to the '='.
  EXPECT_STREQ(getEnvVariable("VX_ENV_TEST_PU").value(), "");
}

}  // namespace

}  // namespace vx_env_test
