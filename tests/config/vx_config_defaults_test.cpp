/*
 * Checks the built-in defaults of numbered configuration items, text and integer, and the install
 * directory from which many of the paths are composed. A test installs a folder set describing a
 * machine, or takes the platform's own, and compares lookups with an expected table. The sweeps
 * also cover ids without a default, which must give the empty text or 0. The Windows table is the
 * base, and the tests for older platforms and for Linux rewrite copies of it. Folder set and
 * install directory are shared by all lookups, so the fixture restores both around each test.
 */
#include "vx_config_defaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "vx_folders.h"
#include "vx_scoped_env.h"
#include "vx_temp_folder.h"

namespace vx_config_defaults_test {

namespace {

// The text of item 0 whatever the current install directory is, and also the prefix that tests
// swap when they derive other tables.
const char kInstall[] = "C:\\Program Files\\zint\\vexa";
// Expected text of item 202, whose length is checked separately below.
const char kHex[] = "3d9b27e40c5a81f6d2e7b49a05c13f8e6a2d4b70e9c8f15a3b6d0e27c4f98a15";

// A machine of the newer kind: data under the common application-data folder.
const VxFolderSet kWindows{"C:\\WINDOWS",
                           6,
                           "C:\\ProgramData",
                           "C:\\Users\\ann\\AppData\\Local",
                           "C:\\Users\\ann\\AppData\\Local\\Temp\\",
                           '\\',
                           "C:\\Program Files",
                           "C:\\Program Files (x86)"};

// Every test starts and ends on the platform's folders and the default install directory.
class VxConfigDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    restoreFolderSet();
    // The reset also forgets the priority recorded by earlier setInstallDirectory calls. Without
    // it a test that sets the directory at a low priority could be ignored.
    resetInstallDirectory();
  }
  void TearDown() override {
    restoreFolderSet();
    resetInstallDirectory();
  }
};

using Expected = std::map<int, std::string>;

// Every text item as it comes out on kWindows with the default install directory: table 1 text for text.
const Expected& windowsTexts() {
  // Built once and handed out by const reference, so tests that need other paths change a copy.
  // Item 121 is listed with an empty text, which the sweep cannot tell from an id that is not
  // listed.
  static const Expected texts = {
      {-1, "C:\\ProgramData\\Zint\\Vexa"},
      {0, "C:\\Program Files\\zint\\vexa"},
      {1, "C:\\ProgramData\\Zint\\Vexa\\vx.conf"},
      {3, "/"},
      {7, "passive"},
      {8, "C:\\ProgramData\\Zint\\Vexa\\logs"},
      {9, "C:\\ProgramData\\Zint\\Vexa\\logs"},
      {12, "C:\\ProgramData\\Zint\\Vexa\\logs\\manifestlog"},
      {13, "C:\\ProgramData\\Zint\\Vexa\\logs\\supelog"},
      {16, "Internal"},
      {17, "cluster"},
      {19, "C:\\ProgramData\\Zint\\Vexa\\vxwrk.conf"},
      {20, "open"},
      {21, "enabled"},
      {30, "C:\\ProgramData\\Zint\\Vexa\\logs\\supe5.jnl"},
      {32, "C:\\Users\\ann\\AppData\\Local\\Temp"},
      {33, "Internal"},
      {34, "none"},
      {35, "C:\\ProgramData\\Zint\\Vexa\\logs\\supervisorpid"},
      {37, "C:\\ProgramData\\Zint\\Vexa\\vxsslcert.pem"},
      {38, "C:\\ProgramData\\Zint\\Vexa\\vxsslkey.pem"},
      {47, "C:\\Program Files\\zint\\vexa\\public"},
      {49, "C:\\Program Files\\zint\\vexa\\html"},
      {55, "C:\\ProgramData\\Zint\\Vexa\\data"},
      {101, "C:\\ProgramData\\Zint\\Vexa\\vx.conf"},
      {102, "C:\\Program Files\\zint\\vexa\\sbin\\proxy.exe"},
      {103, "C:\\ProgramData\\Zint\\Vexa\\logs\\worker5.jnl"},
      {104, "/"},
      {109, "proxy"},
      {111, "C:\\ProgramData\\Zint\\Vexa\\logs"},
      {112,
       "C:\\Program Files\\zint\\vexa\\types;C:\\Program Files\\zint\\jobtypes;"
       "C:\\Program Files (x86)\\zint\\jobtypes"},
      {114, "C:\\ProgramData\\Zint\\Vexa\\logs\\workerlog"},
      {117, "remote"},
      {121, ""},
      {122, "C:\\ProgramData\\Zint\\Vexa\\logs\\workerpid"},
      {123, "local,supervisor"},
      {124, "C:\\ProgramData\\Zint\\Vexa\\vxsslcert.pem"},
      {125, "C:\\ProgramData\\Zint\\Vexa\\vxsslkey.pem"},
      {129, "vexaproxy"},
      {130, "\\"},
      {201, "/src/api/perl/vx"},
      {202, kHex},
      {301, "C:\\ProgramData\\Zint\\Vexa\\vx.conf"},
      {302,
       "C:\\Program Files\\zint\\vexa\\types;C:\\Program Files\\zint\\jobtypes;"
       "C:\\Program Files (x86)\\zint\\jobtypes"},
      {304, "C:\\Users\\ann\\AppData\\Local\\Temp"},
      {401, "C:\\ProgramData\\Zint\\Vexa\\vx.conf"},
      {402,
       "C:\\Program Files\\zint\\vexa\\types;C:\\Program Files\\zint\\jobtypes;"
       "C:\\Program Files (x86)\\zint\\jobtypes"},
      {403, "C:\\Program Files\\zint\\vexa\\lib\\gui\\icons"},
      {404, "C:\\Program Files\\zint\\vexa\\lib\\gui\\html"},
      {405, "C:\\Program Files\\zint\\vexa\\docs"},
      {406, "C:\\Users\\ann\\AppData\\Local\\Temp"},
      {407, "C:\\Program Files\\zint\\vexa\\lib\\gui\\pr"},
      {408, "C:\\Program Files\\zint\\vexa\\lib\\wizard"},
      {501, "C:\\ProgramData\\Zint\\Vexa\\vx.conf"},
      {503, "localhost"},
      {505, "root"},
      {506, "mysql"},
      {601, "C:\\ProgramData\\Zint\\Vexa\\vx.conf"},
      {605, "C:\\Program Files\\zint\\vexa\\etc\\job.mail"},
      {606, "C:\\Program Files\\zint\\vexa\\etc\\subjob.mail"},
      {607, "C:\\Program Files\\zint\\vexa\\etc\\work.mail"},
      {609, "C:\\Program Files\\zint\\vexa\\etc\\report.mail"},
      {1001, "C:\\WINDOWS\\vx.conf"},
      {1002, "C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Windows\\vx.conf"},
  };
  return texts;
}

// Checks every id from -100 to 2000: those in `expected` give their text, all others the empty text.
void expectTexts(const Expected& expected) {
  // The range reaches past both ends of the table, whose ids run from -1 to 1002, so a stray
  // default between or just outside the listed ids fails too.
  for (int item = -100; item <= 2000; ++item) {
    const auto found = expected.find(item);
    const std::string want = found == expected.end() ? "" : found->second;
    EXPECT_EQ(configDefaultString(item).value(), want) << "text item " << item;
  }
}

TEST_F(VxConfigDefaults, EveryTextItemOnAWindowsMachine) {
  // Must come before the lookups, because the paths are composed from the folder set in force.
  installFolderSet(kWindows);
  expectTexts(windowsTexts());
  EXPECT_EQ(std::string(kHex).size(), 64u);
}

TEST_F(VxConfigDefaults, EveryIntegerItem) {
  const std::map<int, int> ints = {
      {2, 9999},    {4, 32},       {5, 256},        {6, 64},      {10, 50001}, {11, 127},   {15, 600},   {22, 63},
      {23, 360},    {24, 7174},    {25, 720},       {29, 8},      {31, 9999},  {36, 1200},  {39, 8},     {40, 86400},
      {41, 16},     {42, 45},      {43, 600},       {44, 524288}, {46, 600},   {48, 44444}, {49, 50002}, {50, 524288},
      {52, 10},     {53, 5242880}, {54, 136314867}, {56, -4097},  {105, 500},  {106, 512},  {110, 1800}, {113, 50011},
      {116, 43200}, {118, 10},     {119, 28},       {120, 120},   {126, 8},    {127, 256},  {128, 4},    {131, 524288},
      {132, 30},    {305, 8},      {306, 600000},   {504, 3300},  {507, 1},    {604, 25},   {610, 144},  {701, 50002},
  };
  // A std::map silently keeps only the first of two entries with the same key, so the count
  // catches an id typed twice in the list above.
  EXPECT_EQ(ints.size(), 48u);
  for (int item = -100; item <= 2000; ++item) {
    const auto found = ints.find(item);
    // An unknown id gives 0, so a caller cannot tell a missing integer default from one that is 0.
    EXPECT_EQ(configDefaultInt(item), found == ints.end() ? 0 : found->second) << "integer item " << item;
  }
  // 2^32 - 4097 = 0xffffefff: every bit is set except bit 12.
  EXPECT_EQ(static_cast<unsigned>(configDefaultInt(VX_DEFAULT_INT_56)), 0xffffefffu);

  // The two kinds of item are numbered apart.
  installFolderSet(kWindows);
  // Item 2 exists only as an integer and item 8 only as text, so each lookup must find nothing in
  // the other's numbering. Item 49 exists in both: the html directory as text and 50002 as an
  // integer.
  EXPECT_STREQ(configDefaultString(2).value(), "");
  EXPECT_EQ(configDefaultInt(8), 0);
  EXPECT_STREQ(configDefaultString(VX_DEFAULT_SUPERVISOR_LOGPATH).value(), "C:\\ProgramData\\Zint\\Vexa\\logs");
  EXPECT_STREQ(configDefaultString(VX_DEFAULT_HTML_DIR).value(), "C:\\Program Files\\zint\\vexa\\html");
  EXPECT_EQ(configDefaultInt(VX_DEFAULT_SUPERVISOR_SUB_PORT), 50002);
  EXPECT_EQ(configDefaultInt(28), 0);
  // Without a default here, but 1 in the alternate set below.
  EXPECT_EQ(configDefaultInt(107), 0);
  EXPECT_EQ(configDefaultInt(108), 0);
}

// Version 0 is what a failing version query leaves; it counts as older, like 5.
TEST_F(VxConfigDefaults, OlderPlatformsKeepTheirDataInTheSystemDirectory) {
  for (int version : {0, 5}) {
    VxFolderSet older = kWindows;
    older.majorVersion = version;
    installFolderSet(older);
    Expected texts = windowsTexts();
    // These items move to the system directory and keep only what follows the data root:
    // "C:\ProgramData\Zint\Vexa\vx.conf" becomes "C:\WINDOWS\vx.conf".
    for (int item : {1, 19, 37, 38, 101, 124, 125, 301, 401, 501, 601}) {
      const std::string& text = texts[item];
      texts[item] = "C:\\WINDOWS" + text.substr(std::string("C:\\ProgramData\\Zint\\Vexa").size());
    }
    // Logs and data move below the install directory instead, so item 8 becomes "C:\Program
    // Files\zint\vexa\logs".
    for (int item : {8, 9, 12, 13, 30, 35, 55, 103, 114, 122}) {
      const std::string& text = texts[item];
      texts[item] = kInstall + text.substr(std::string("C:\\ProgramData\\Zint\\Vexa").size());
    }
    texts[-1] = "C:\\WINDOWS";
    // Item 111 follows neither group: it is the logs directory on newer platforms but the system
    // directory's Temp folder here, while items 103, 114 and 122 stay under logs.
    texts[111] = "C:\\WINDOWS\\Temp";
    texts[VX_DEFAULT_VIRTUALSTORE_CONFIG_FILE] = "C:\\WINDOWS\\vx.conf";
    // Adds the version to failures reported inside expectTexts, which knows only the item number.
    SCOPED_TRACE(version);
    expectTexts(texts);
    EXPECT_STREQ(configDefaultString(VX_DEFAULT_SUPERVISOR_LOGPATH).value(), "C:\\Program Files\\zint\\vexa\\logs");
    EXPECT_STREQ(configDefaultString(VX_DEFAULT_CLIENT_CONFIG_FILE).value(), "C:\\WINDOWS\\vx.conf");
    // Both ids name the same file on an older platform; on a newer one the second lies under the
    // user's VirtualStore folder.
    EXPECT_TRUE(configDefaultString(VX_DEFAULT_LEGACY_CONFIG_FILE) ==
                configDefaultString(VX_DEFAULT_VIRTUALSTORE_CONFIG_FILE));
  }
}

TEST_F(VxConfigDefaults, NewerPlatformsShareOneLogsDirectory) {
  VxFolderSet newer = kWindows;
  // Version 10 must give the same table as version 6, so the choice cannot be a test for 6 alone.
  newer.majorVersion = 10;
  installFolderSet(newer);
  expectTexts(windowsTexts());
  EXPECT_TRUE(configDefaultString(8) == configDefaultString(111));
}

// Exactly one separator goes: "C:\TEMP\\" keeps the other. A forward slash counts as well,
// although the folder set's separator is a backslash, and an empty path stays empty.
TEST_F(VxConfigDefaults, OneTrailingSeparatorIsCutOffTheTemporaryPath) {
  const struct {
    const char* path;
    const char* dir;
  } cases[] = {{"C:\\TEMP\\", "C:\\TEMP"}, {"C:\\TEMP\\\\", "C:\\TEMP\\"}, {"C:/TEMP/", "C:/TEMP"}, {"", ""}};
  for (const auto& c : cases) {
    VxFolderSet set = kWindows;
    set.temporaryPath = c.path;
    installFolderSet(set);
    // The three items that give the temporary directory must be cut in the same way.
    for (int item : {32, 304, 406}) EXPECT_STREQ(configDefaultString(item).value(), c.dir) << c.path << " " << item;
  }
}

TEST_F(VxConfigDefaults, DefaultsFollowTheInstallDirectory) {
  installFolderSet(kWindows);
  setInstallDirectory("D:\\Farm", 4);
  EXPECT_STREQ(configDefaultString(VX_DEFAULT_PUBLIC_DIR).value(), "D:\\Farm\\public");
  // The second and third entries hang off the parent of the install directory, "D:" here. Outside
  // "C:\Program Files" there is no second programs folder to switch to, so the two are equal.
  EXPECT_STREQ(configDefaultString(VX_DEFAULT_WORKER_TEMPLATE_PATH).value(),
               "D:\\Farm\\types;D:\\jobtypes;D:\\jobtypes");
  EXPECT_STREQ(configDefaultString(VX_DEFAULT_INSTALL_DIR).value(), kInstall);  // item 0 stays the fixed text

  // Under "C:\Program Files" the third entry looks under "C:\Program Files (x86)"; trailing separators of the
  // install directory are passed over.
  resetInstallDirectory();
  // Priority 3 would lose to the 4 recorded above without the reset. The first entry is composed
  // from the directory as given, so its trailing separator shows up doubled, while the parent is
  // found as if it were absent.
  setInstallDirectory("C:\\Program Files\\Farm\\", 3);
  EXPECT_STREQ(configDefaultString(VX_DEFAULT_CLIENT_TEMPLATE_PATH).value(),
               "C:\\Program Files\\Farm\\\\types;C:\\Program Files\\jobtypes;C:\\Program Files (x86)\\jobtypes");
  resetInstallDirectory();
  setInstallDirectory("Farm", 3);  // nothing left above it: the parent is the separator alone
  EXPECT_STREQ(configDefaultString(VX_DEFAULT_GUI_TEMPLATE_PATH).value(), "Farm\\types;\\jobtypes;\\jobtypes");

  // On an older platform the data directory is the install directory at the moment of the lookup.
  VxFolderSet older = kWindows;
  older.majorVersion = 5;
  installFolderSet(older);
  // Priority 4 beats the 3 recorded for "Farm", so no reset is needed. The call comes after the
  // folder set was installed, so a data directory worked out at that moment would give the wrong
  // path.
  setInstallDirectory("E:\\Vexa", 4);
  EXPECT_STREQ(configDefaultString(VX_DEFAULT_MANIFEST_LOG).value(), "E:\\Vexa\\logs\\manifestlog");
  EXPECT_STREQ(configDefaultString(VX_DEFAULT_DATA_DIR).value(), "E:\\Vexa\\data");
}

TEST_F(VxConfigDefaults, InstallDirectoryPriority) {
  installFolderSet(kWindows);
  EXPECT_STREQ(installDirectory().value(), kInstall);
  // The steps build on each other without a reset, so their order matters. A directory is taken
  // when it is not empty and its priority is above the recorded one. The full signed number is
  // compared, so -1 loses to 0, but only the low 8 bits are kept: 260 is recorded as 4, after
  // which 4 is refused and 5 accepted. The refused empty directory at 9 records nothing, or the
  // following step at 2 would fail.
  const struct {
    const char* directory;
    int priority;
    const char* after;
  } steps[] = {
      {"D:\\Zero", 0, kInstall},                          // not above the starting priority 0
      {"D:\\Negative", -1, kInstall}, {"", 9, kInstall},  // an empty directory never replaces
      {"D:\\Conf", 2, "D:\\Conf"},                        // vx_directory
      {"D:\\Env", 3, "D:\\Env"},                          // VX_DIR
      {"D:\\Conf2", 2, "D:\\Env"},                        // a lower source no longer counts
      {"D:\\Env2", 3, "D:\\Env"},                         // nor an equal one
      {"D:\\Call", 4, "D:\\Call"},                        // the public call
      {"D:\\Wide", 260, "D:\\Wide"},                      // 260 > 4, but only its low 8 bits (4) are recorded
      {"D:\\Four", 4, "D:\\Wide"},    {"D:\\Five", 5, "D:\\Five"},
      {"D:\\Max", 255, "D:\\Max"},    {"D:\\Same", 255, "D:\\Max"},
      {"D:\\Low0", 256, "D:\\Low0"},  // above 255, and its low 8 bits (0) record no priority
      {"D:\\Conf3", 2, "D:\\Conf3"},  // so any source may replace it afterwards
  };
  for (const auto& s : steps) {
    setInstallDirectory(s.directory, s.priority);
    EXPECT_STREQ(installDirectory().value(), s.after) << s.directory << " at " << s.priority;
  }

  // The install directory is a copy: changing the caller's text later changes nothing.
  resetInstallDirectory();
  VxString mine("D:\\Mine");
  setInstallDirectory(mine, 1);
  // Changes the caller's string only after it was handed over, to show that the stored directory
  // does not share it.
  mine.appendText("\\more");
  EXPECT_STREQ(installDirectory().value(), "D:\\Mine");
  EXPECT_STREQ(configDefaultString(VX_DEFAULT_INSTALL_DIR).value(), kInstall);
}

TEST_F(VxConfigDefaults, AlternateSet) {
  installFolderSet(kWindows);
  for (int item = -100; item <= 2000; ++item) {
    // The expected value starts from the ordinary lookup, which other tests check against tables,
    // so only the differences are spelled out. The configuration file items become empty and item
    // 17 changes from "cluster" to "priority".
    std::string want = configDefaultString(item).value();
    if (item == 1 || item == 101 || item == 301 || item == 401 || item == 501 || item == 601) want = "";
    if (item == 17) want = "priority";
    EXPECT_EQ(alternateDefaultString(item).value(), want) << "text item " << item;

    // Four integers differ from the ordinary set: 63 becomes 16, 7174 becomes 4630, 136314867
    // becomes -1 and the absent item 107 becomes 1.
    int wantInt = configDefaultInt(item);
    if (item == 22) wantInt = 16;
    if (item == 24) wantInt = 4630;
    if (item == 54) wantInt = -1;
    if (item == 107) wantInt = 1;
    EXPECT_EQ(alternateDefaultInt(item), wantInt) << "integer item " << item;
  }
}

// On Linux the folders come from the platform, relocated here into a directory of the test's own, and paths
// are composed with '/'.
TEST_F(VxConfigDefaults, EveryTextItemOnLinuxFolders) {
  VxTempFolder folder;
  // An assertion, because every path below is built on this folder and the rest would mean nothing
  // without it.
  ASSERT_TRUE(folder.make("vx_config_defaults_test"));
  const std::string& base = folder.dir();
  const std::string common = base + "/common";
  // SetUp has already restored the platform's folders, so these variables must be read after that
  // point for the expected paths to hold. The system and temporary folders are given a trailing
  // slash on purpose, and the composed paths must not show it doubled.
  ScopedEnv commonEnv("VX_COMMON_DATA_DIR", common.c_str());
  ScopedEnv systemEnv("VX_SYSTEM_DIR", (base + "/etc/").c_str());
  ScopedEnv tmpEnv("TMPDIR", (base + "/tmp/").c_str());
  ScopedEnv xdgEnv("XDG_DATA_HOME", (base + "/share").c_str());

  const std::string root = common + "/Zint/Vexa";
  const std::string tmp = base + "/tmp";
  const std::string install = "/opt/zint/vexa";
  // The third entry repeats the second, because there is no separate programs folder for it here.
  const std::string search = "/opt/zint/vexa/types;/opt/zint/jobtypes;/opt/zint/jobtypes";
  Expected texts = windowsTexts();
  for (auto& [item, text] : texts) {
    // rfind with position 0 tests for a prefix. Texts with neither prefix are skipped, which
    // leaves fixed ones such as item 130 with their backslash.
    if (text.rfind("C:\\ProgramData\\Zint\\Vexa", 0) == 0) {
      text = root + text.substr(std::string("C:\\ProgramData\\Zint\\Vexa").size());
    } else if (text.rfind(kInstall, 0) == 0) {
      text = install + text.substr(std::string(kInstall).size());
    } else {
      continue;
    }
    // Runs only on texts whose prefix was replaced, since the tails taken from the Windows table
    // still hold backslashes.
    for (char& c : text) c = c == '\\' ? '/' : c;
  }
  for (int item : {32, 304, 406}) texts[item] = tmp;
  // Has to follow the loop. The search paths begin with the install directory, so the loop
  // replaces their first entry but leaves "C:/Program Files" in the others.
  for (int item : {112, 302, 402}) texts[item] = search;
  texts[VX_DEFAULT_LEGACY_CONFIG_FILE] = base + "/etc/vx.conf";
  texts[VX_DEFAULT_VIRTUALSTORE_CONFIG_FILE] = base + "/share/VirtualStore/Windows/vx.conf";
  // Checks the derived table itself, so that a mistake in the loop is not taken for a wrong
  // default.
  EXPECT_EQ(texts[VX_DEFAULT_MANIFEST_LOG], root + "/logs/manifestlog");
  EXPECT_EQ(texts[VX_DEFAULT_WORKER_PROXY_PROGRAM], "/opt/zint/vexa/sbin/proxy.exe");
  EXPECT_EQ(texts[VX_DEFAULT_ITEM_130], "\\");  // fixed texts stay as they are

  setInstallDirectory("/opt/zint/vexa/", 3);  // a trailing slash is passed over by the parent, not trimmed
  EXPECT_STREQ(configDefaultString(VX_DEFAULT_PUBLIC_DIR).value(), "/opt/zint/vexa//public");
  // Without this reset the doubled slash would appear in every path below the install directory,
  // and the sweep would fail.
  resetInstallDirectory();
  // The default install directory lies below the programs folder, /opt.
  EXPECT_STREQ(installDirectory().value(), "/opt/zint/vexa");
  expectTexts(texts);

  // The common application-data folder was made on the first lookup; nothing below it was.
  struct stat info;
  // Looking defaults up has one effect on disk, the common folder. The path below it is only
  // composed, so stat must fail for it even after the whole sweep.
  EXPECT_EQ(stat(common.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_NE(stat(root.c_str(), &info), 0);
}

}  // namespace

}  // namespace vx_config_defaults_test
