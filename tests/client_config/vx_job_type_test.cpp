#include "vx_job_type.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vx_config_defaults.h"
#include "vx_folders.h"
#include "vx_scoped_env.h"
#include "vx_temp_folders.h"
#include "vx_test_text.h"

namespace vx_job_type_test {

namespace {

namespace fs = std::filesystem;

VxString vs(const std::string& s) { return VxString(s.data(), static_cast<int>(s.size())); }

// Every test works in a fresh temporary directory T: the common application-data folder (with the
// client's vx.conf) is T/common, the install directory T/install/vexa (so the built-in search path is
// T/install/vexa/types;T/install/jobtypes;T/install/jobtypes), and VXPATH is unset.
class VxJobTypeTest : public testing::Test {
 protected:
  void SetUp() override {
    restoreFolderSet();
    resetInstallDirectory();
    ASSERT_TRUE(folders_.make("vx_jobtype"));
    dir_ = folders_.dir();
    vxDir_.set((dir_ + "/install/vexa").c_str());
  }
  void TearDown() override {
    restoreFolderSet();
    resetInstallDirectory();
    folders_.remove();
  }

  std::string path(const std::string& relative) const { return dir_ + "/" + relative; }

  // Makes the directory T/relative and, unless `conf` is null, its job.conf.
  void makeType(const std::string& relative, const char* conf) const {
    fs::create_directories(path(relative));
    if (conf) writeFile(relative + "/job.conf", conf);
  }
  void writeFile(const std::string& relative, const std::string& text) const {
    std::ofstream out(path(relative), std::ios::binary | std::ios::trunc);
    out << text;
  }
  void writeClientConf(const std::string& text) const { writeFile("common/Zint/Vexa/vx.conf", text); }

  std::string dir_;
  VxTempFolders folders_;
  ScopedEnv vxDir_{"VX_DIR", nullptr};
  ScopedEnv vxPath_{"VXPATH", nullptr};
  ScopedEnv supervisor_{"VX_SUPERVISOR", nullptr};
};

const char kFullConf[] =
    "# a complete definition\n"
    "detail = {Renders scenes\nframe by frame}\n"
    "short_detail = 'Render'\n"
    "version = 2.1\n"
    "parent_type = base\n"
    "minimum_vexa_version = 5.0\n"
    "required_vexa_version = 5.40\n"
    "callback_library = callbacks.conf\n"
    "gui_icon = /icons/render.png\n"
    "gui_submit_binding = submitter\n"
    "gui_submit_library = lib/submit.so\n"
    "gui_job_display_binding = jobview\n"
    "gui_job_display_library = \\\\fs\\share\\jobview.so\n"
    "gui_subjob_display_binding = subview\n"
    "gui_subjob_display_library = C:\\types\\subview.dll\n"
    "submit_binding = cmd\n"
    "submit_library = submit.exe\n"
    "execute_binding = exe\n"
    "execute_library = run.sh\n"
    "display_binding = disp\n"
    "display_library = host:/export/display.so\n"
    "job_priority = 99\n"
    "job_cluster = /farm\n"
    "job_requirements = 'host.os=linux'\n"
    "job_restrictions = /farm/a\n"
    "job_reservations = host.processors=1\n"
    "job_kind = render\n"
    "job_label = nightly\n"
    "job_account = acct\n"
    "job_hosts = a,b\n"
    "job_groups = g1\n"
    "job_flags = auto_mount,expand\n"
    "job_cpus = 2-4\n"
    "job_name = scene\n"
    "job_status = blocked\n"
    "extra_key = kept\n";

TEST_F(VxJobTypeTest, ReadsEveryKeyOfJobConf) {
  makeType("types/render", kFullConf);
  const VxJobType type("render", vs(path("types")));
  const std::string typeDir = path("types/render");
  ASSERT_TRUE(type.isValid());
  EXPECT_EQ(type.classId(), 76);
  EXPECT_EQ(str(type.name()), "render");
  EXPECT_EQ(str(type.searchPath()), path("types"));
  EXPECT_EQ(str(type.typeDirectory()), typeDir);

  EXPECT_EQ(str(type.detail()), "Renders scenes\nframe by frame");
  EXPECT_EQ(str(type.shortDetail()), "Render");
  EXPECT_EQ(str(type.version()), "2.1");
  EXPECT_EQ(str(type.minimumVersion()), "5.0");
  EXPECT_EQ(str(type.requiredVersion()), "5.40");
  // Library and icon values are made absolute against the type directory unless they are already.
  EXPECT_EQ(str(type.callbackLibrary()), typeDir + "/callbacks.conf");
  EXPECT_EQ(str(type.guiIcon()), "/icons/render.png");
  EXPECT_EQ(str(type.guiSubmitBinding()), "submitter");
  EXPECT_EQ(str(type.guiSubmitLibrary()), typeDir + "/lib/submit.so");
  EXPECT_EQ(str(type.jobDisplayBinding()), "jobview");
  EXPECT_EQ(str(type.jobDisplayLibrary()), "\\\\fs\\share\\jobview.so");
  EXPECT_EQ(str(type.subjobDisplayBinding()), "subview");
  EXPECT_EQ(str(type.subjobDisplayLibrary()), "C:\\types\\subview.dll");
  EXPECT_EQ(str(type.executeBinding()), "exe");
  EXPECT_EQ(str(type.executeLibrary()), typeDir + "/run.sh");

  // The job defaults are the file's texts, numbers included.
  const std::vector<std::pair<const VxString&, const char*>> defaults = {
      {type.jobPriority(), "99"},
      {type.jobCluster(), "/farm"},
      {type.jobRequirements(), "host.os=linux"},
      {type.jobRestrictions(), "/farm/a"},
      {type.jobReservations(), "host.processors=1"},
      {type.jobKind(), "render"},
      {type.jobLabel(), "nightly"},
      {type.jobAccount(), "acct"},
      {type.jobHosts(), "a,b"},
      {type.jobGroups(), "g1"},
      {type.jobFlags(), "auto_mount,expand"},
      {type.jobCpus(), "2-4"},
      {type.jobName(), "scene"},
      {type.jobStatus(), "blocked"},
  };
  for (const auto& d : defaults) EXPECT_EQ(str(d.first), d.second);

  // value: any key as written, or made absolute on request; absent keys are empty.
  EXPECT_EQ(str(type.value("extra_key")), "kept");
  EXPECT_EQ(str(type.value("submit_binding")), "cmd");
  EXPECT_EQ(str(type.value("submit_library")), "submit.exe");
  EXPECT_EQ(str(type.value("submit_library", true)), typeDir + "/submit.exe");
  EXPECT_EQ(str(type.value("display_library", true)), "host:/export/display.so");
  EXPECT_EQ(str(type.value("parent_type")), "base");
  EXPECT_EQ(str(type.value("no_such_key")), "");
  EXPECT_EQ(str(type.value("no_such_key", true)), "");
  EXPECT_EQ(type.options().count(), 35);
}

TEST_F(VxJobTypeTest, OneBindingKeyServesAllThreeGuiBindings) {
  struct Case {
    const char* conf;
    const char* submit[2];  // GUI submit binding and library (library relative to the type directory)
    const char* jobView[2];
    const char* subjobView[2];
    const char* execute[2];
  };
  const Case cases[] = {
      // Only the generic keys.
      {"gui_submit_binding = s\ngui_submit_library = s.so\n"
       "gui_job_display_binding = j\ngui_job_display_library = j.so\n"
       "gui_subjob_display_binding = u\ngui_subjob_display_library = u.so\n"
       "execute_binding = e\nexecute_library = e.so\n",
       {"s", "s.so"},
       {"j", "j.so"},
       {"u", "u.so"},
       {"e", "e.so"}},
      // The binding key ending in _winnt wins everywhere, and only the _winnt libraries count: where
      // one is absent the library stays empty although the generic key is present.
      {"gui_binding_winnt = w\ngui_submit_library_winnt = ws.dll\ngui_submit_library = s.so\n"
       "gui_job_display_binding = j\ngui_job_display_library = j.so\n"
       "gui_subjob_display_library_winnt = wu.dll\n"
       "execute_binding_winnt = we\nexecute_library_winnt = we.dll\nexecute_library = e.so\n",
       {"w", "ws.dll"},
       {"w", ""},
       {"w", "wu.dll"},
       {"we", "we.dll"}},
      // An empty _winnt binding: the generic keys replace binding and library, even by empty values.
      {"gui_binding_winnt = ''\ngui_submit_library_winnt = ws.dll\n"
       "execute_library_winnt = we.dll\nexecute_library = e.so\n",
       {"", ""},
       {"", ""},
       {"", ""},
       {"", "e.so"}},
      {"", {"", ""}, {"", ""}, {"", ""}, {"", ""}},
  };
  for (const Case& c : cases) {
    fs::remove_all(path("types"));
    makeType("types/t", c.conf);
    const VxJobType type("t", vs(path("types")));
    const std::string typeDir = path("types/t") + "/";
    auto lib = [&typeDir](const char* name) { return name[0] ? typeDir + name : std::string(); };
    EXPECT_EQ(str(type.guiSubmitBinding()), c.submit[0]) << c.conf;
    EXPECT_EQ(str(type.guiSubmitLibrary()), lib(c.submit[1])) << c.conf;
    EXPECT_EQ(str(type.jobDisplayBinding()), c.jobView[0]) << c.conf;
    EXPECT_EQ(str(type.jobDisplayLibrary()), lib(c.jobView[1])) << c.conf;
    EXPECT_EQ(str(type.subjobDisplayBinding()), c.subjobView[0]) << c.conf;
    EXPECT_EQ(str(type.subjobDisplayLibrary()), lib(c.subjobView[1])) << c.conf;
    EXPECT_EQ(str(type.executeBinding()), c.execute[0]) << c.conf;
    EXPECT_EQ(str(type.executeLibrary()), lib(c.execute[1])) << c.conf;
    EXPECT_TRUE(type.isValid());
  }
}

TEST_F(VxJobTypeTest, VersionTests) {
  struct Case {
    const char* conf;
    bool valid;
  };
  const Case cases[] = {
      {"minimum_vexa_version = 5.4", true},
      {"minimum_vexa_version = 5.40", true},
      {"minimum_vexa_version = 5.3", true},
      {"minimum_vexa_version = 0", true},
      {"minimum_vexa_version = -7", true},
      {"minimum_vexa_version = 5.5", false},
      {"minimum_vexa_version = 6", false},
      {"minimum_vexa_version = 5.41", false},
      {"required_vexa_version = 5.4", true},
      {"required_vexa_version = 5.40", true},
      {"required_vexa_version = +5.4", true},
      {"required_vexa_version = 5.3", false},
      {"required_vexa_version = 5.5", false},
      {"required_vexa_version = .", false},
      // Texts that are not plain numbers take part in no test.
      {"minimum_vexa_version = 9.4-0\nrequired_vexa_version = 1.0-2", true},
      {"minimum_vexa_version = nine\nrequired_vexa_version = v5.4", true},
      {"minimum_vexa_version = 9.1.1\nrequired_vexa_version = '5.4 '", true},
      {"minimum_vexa_version = ''\nrequired_vexa_version = ''", true},
      {"minimum_vexa_version = 5.4\nrequired_vexa_version = 5.4", true},
      {"minimum_vexa_version = 5.5\nrequired_vexa_version = 5.4", false},
      {"minimum_vexa_version = 5.4\nrequired_vexa_version = 5.5", false},
  };
  for (const Case& c : cases) {
    fs::remove_all(path("types"));
    makeType("types/t", (std::string(c.conf) + "\ndetail = 'still read'\njob_cpus = 3\n").c_str());
    const VxJobType type("t", vs(path("types")));
    EXPECT_EQ(type.isValid(), c.valid) << c.conf;
    // A failed test leaves every member filled.
    EXPECT_EQ(str(type.detail()), "still read") << c.conf;
    EXPECT_EQ(str(type.jobCpus()), "3") << c.conf;
  }
}

TEST_F(VxJobTypeTest, InvalidWithoutAReadableJobConf) {
  // No job.conf: invalid, but the directory was found.
  makeType("types/bare", nullptr);
  const VxJobType bare("bare", vs(path("types")));
  EXPECT_FALSE(bare.isValid());
  EXPECT_EQ(str(bare.typeDirectory()), path("types/bare"));

  // A job.conf that cannot be read (here a directory).
  makeType("types/odd/job.conf", nullptr);
  EXPECT_FALSE(VxJobType("odd", vs(path("types"))).isValid());

  // An empty job.conf is a valid definition with nothing in it.
  makeType("types/empty", "");
  EXPECT_TRUE(VxJobType("empty", vs(path("types"))).isValid());

  // Not on the path: every member but the name and the search path stays empty.
  const VxJobType missing("missing", vs(path("types") + ";" + path("nowhere")));
  EXPECT_FALSE(missing.isValid());
  EXPECT_EQ(str(missing.name()), "missing");
  EXPECT_EQ(str(missing.searchPath()), path("types") + ";" + path("nowhere"));
  EXPECT_EQ(str(missing.typeDirectory()), "");
  EXPECT_EQ(missing.options().count(), 0);
  EXPECT_EQ(str(missing.value("callback_library", true)), "");
}

TEST_F(VxJobTypeTest, TheFirstDirectoryOnThePathWins) {
  makeType("a/render", "detail = a\nminimum_vexa_version = 9");
  makeType("b/render", "detail = b");
  makeType("b/Comp", "detail = capital");
  writeFile("a/comp", "a plain file of the same name is no type directory");
  makeType("c/comp", "detail = c");

  struct Case {
    const char* name;
    std::string path;
    const char* directory;  // relative to T; empty: not found
    const char* detail;
  };
  const Case cases[] = {
      {"render", path("a") + ";" + path("b"), "a/render", "a"},
      {"render", path("b") + ";" + path("a"), "b/render", "b"},
      {"render", ";;" + path("nowhere") + ";;" + path("b") + ";", "b/render", "b"},
      {"render", path("b") + "/", "b/render", "b"},
      {"comp", path("a") + ";" + path("b") + ";" + path("c"), "c/comp", "c"},
      {"Comp", path("b") + ";" + path("c"), "b/Comp", "capital"},
      {"COMP", path("b") + ";" + path("c"), "", ""},
      {"render", "", "", ""},
      {"render", ";;;", "", ""},
  };
  for (const Case& c : cases) {
    const VxJobType type(c.name, vs(c.path));
    const std::string wanted = c.directory[0] ? path(c.directory) : std::string();
    EXPECT_EQ(str(type.typeDirectory()), wanted) << c.name << " on " << c.path;
    EXPECT_EQ(str(type.detail()), c.detail) << c.name << " on " << c.path;
  }
  // The first directory's definition counts even when it fails its version test.
  EXPECT_FALSE(VxJobType("render", vs(path("a") + ";" + path("b"))).isValid());
}

TEST_F(VxJobTypeTest, NamesThatLeaveTheSearchedDirectoryAreRefused) {
  // Each of these would otherwise reach a valid job.conf: T/inner/.. is T, T/inner/. is T/inner, and
  // on this file system a backslash is an ordinary byte of a directory name.
  writeFile("job.conf", "detail = parent\n");
  makeType("inner", "detail = inner\n");
  makeType("inner/x\\y", "detail = backslash\n");
  makeType("inner/x/y", "detail = below\n");
  for (const char* name : {"..", ".", "x\\y", "x/y", "/", ""}) {
    const VxJobType type(name, vs(path("inner")));
    EXPECT_FALSE(type.isValid()) << name;
    EXPECT_EQ(str(type.typeDirectory()), "") << name;
    EXPECT_EQ(str(type.detail()), "") << name;
  }
  // Names that merely hold dots are ordinary.
  makeType("inner/...", "detail = dots\n");
  makeType("inner/.hidden", "detail = hidden\n");
  EXPECT_EQ(str(VxJobType("...", vs(path("inner"))).detail()), "dots");
  EXPECT_EQ(str(VxJobType(".hidden", vs(path("inner"))).detail()), "hidden");
}

TEST_F(VxJobTypeTest, DefaultSearchPath) {
  const std::string builtIn =
      path("install/vexa/types") + ";" + path("install/jobtypes") + ";" + path("install/jobtypes");
  // Unset VXPATH and no client file: an empty first piece, then the client setting's default.
  EXPECT_EQ(str(VxJobType::defaultSearchPath()), ";" + builtIn + ";" + builtIn + ";" + builtIn);

  writeClientConf("worker_template_path = " + path("client") + "\n");
  vxPath_.set((path("first") + ";" + path("second")).c_str());
  const std::string wanted =
      path("first") + ";" + path("second") + ";" + path("client") + ";" + builtIn + ";" + builtIn;
  EXPECT_EQ(str(VxJobType::defaultSearchPath()), wanted);

  // The constructor without a path searches it: VXPATH first, then the client setting, then the
  // built-in directories.
  makeType("install/vexa/types/render", "detail = installed\n");
  makeType("install/jobtypes/comp", "detail = beside\n");
  makeType("client/comp", "detail = client\n");
  makeType("second/comp", "detail = second\n");
  const VxJobType render("render");
  EXPECT_EQ(str(render.searchPath()), wanted);
  EXPECT_TRUE(render.isValid());
  EXPECT_EQ(str(render.detail()), "installed");
  EXPECT_EQ(str(VxJobType("comp").detail()), "second");
  vxPath_.set(nullptr);
  EXPECT_EQ(str(VxJobType("comp").detail()), "client");
  writeClientConf("");
  EXPECT_EQ(str(VxJobType("comp").detail()), "beside");
}

TEST_F(VxJobTypeTest, MakeAbsolute) {
  struct Case {
    const char* value;
    const char* directory;
    const char* result;
  };
  // Composed with this machine's separator.
  const Case local[] = {
      {"cb.conf", "/types/render", "/types/render/cb.conf"},
      {"lib/cb.so", "/types/render/", "/types/render/lib/cb.so"},
      {"cb.so", "", "/cb.so"},
      {"/usr/lib/cb.so", "/types/render", "/usr/lib/cb.so"},
      {"", "/types/render", ""},
  };
  for (const Case& c : local) {
    EXPECT_EQ(str(VxJobType::makeAbsolute(c.value, c.directory)), c.result) << c.value << " in " << c.directory;
  }

  // On a machine that composes paths with '\'.
  installFolderSet(VxFolderSet{"C:\\WINDOWS", 6, "C:\\ProgramData", "C:\\Users\\ann\\AppData\\Local", "C:\\Temp\\",
                               '\\', "C:\\Program Files", "C:\\Program Files (x86)"});
  const Case windows[] = {
      {"cb.conf", "C:\\types\\render", "C:\\types\\render\\cb.conf"},
      {"lib\\x.dll", "C:\\types\\render", "C:\\types\\render\\lib\\x.dll"},
      {"lib\\x.dll", "C:\\types\\render\\", "C:\\types\\render\\lib\\x.dll"},
      {"cb.conf", "C:/types/render/", "C:/types/render/cb.conf"},
      {"\\x.dll", "C:\\types\\render", "C:\\types\\render\\\\x.dll"},
      {"1:\\x.dll", "C:\\types\\render", "C:\\types\\render\\1:\\x.dll"},
      {"D:\\lib\\x.dll", "C:\\types\\render", "D:\\lib\\x.dll"},
      {"d:/lib/x.dll", "C:\\types\\render", "d:/lib/x.dll"},
      {"/usr/lib/x.so", "C:\\types\\render", "/usr/lib/x.so"},
      {"\\\\fs\\share\\x.dll", "C:\\types\\render", "\\\\fs\\share\\x.dll"},
      {"fs:/export/x.so", "C:\\types\\render", "fs:/export/x.so"},
      {"", "C:\\types\\render", ""},
  };
  for (const Case& c : windows) {
    EXPECT_EQ(str(VxJobType::makeAbsolute(c.value, c.directory)), c.result) << c.value << " in " << c.directory;
  }
}

std::vector<std::string> sortedNames(const VxStringList& list, int from) {
  std::vector<std::string> names;
  for (int i = from; i < list.count(); ++i) names.push_back(str(*list.get(i)));
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(VxJobTypeTest, ListJobTypes) {
  // VXPATH, the extra path, the client setting and the built-in directories, in this order.
  vxPath_.set(path("p1").c_str());
  writeClientConf("worker_template_path = " + path("p3") + "\n");
  makeType("p1/alpha", "");
  makeType("p1/beta", "minimum_vexa_version = 9\n");  // invalid where first found
  makeType("p2/beta", "");
  makeType("p2/gamma", "");
  makeType("p2/alpha", "minimum_vexa_version = 9\n");  // behind a valid alpha: irrelevant
  makeType("p3/.hidden", "");
  makeType("p3/delta", nullptr);  // no job.conf
  writeFile("p3/epsilon", "a plain file\n");
  makeType("install/vexa/types/omega", "");
  makeType("install/jobtypes/zeta", "required_vexa_version = 5.4\n");

  VxStringList names;
  names.appendOrDelete(new VxString("kept"));
  listJobTypes(vs(path("p2")), names);
  ASSERT_GE(names.count(), 1);
  EXPECT_EQ(str(*names.get(0)), "kept");
  EXPECT_EQ(sortedNames(names, 1), (std::vector<std::string>{"alpha", "gamma", "omega", "zeta"}));

  // Without the extra path its types are not searched.
  VxStringList fewer;
  listJobTypes("", fewer);
  EXPECT_EQ(sortedNames(fewer, 0), (std::vector<std::string>{"alpha", "omega", "zeta"}));

  // A name found first in a directory that holds no valid definition is not listed, even though a
  // later one does; and names are listed once however many directories hold them.
  vxPath_.set((path("p2") + ";" + path("p1") + ";" + path("p2")).c_str());
  VxStringList again;
  listJobTypes(vs(path("p1")), again);
  EXPECT_EQ(sortedNames(again, 0), (std::vector<std::string>{"beta", "gamma", "omega", "zeta"}));
}

}  // namespace

}  // namespace vx_job_type_test
