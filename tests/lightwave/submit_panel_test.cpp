#include <dlfcn.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lw_plugin_fixture.h"
#include "vx_job.h"
#include "vx_request_types.h"
#include "vx_string_list.h"
#include "vx_test_text.h"

namespace submit_panel_test {

namespace {

using Strings = std::vector<std::string>;
using Tags = std::vector<int>;

using LwPanelTest = LwPluginTest;

TEST_P(LwPanelTest, OtherInterfaceVersionsAreRefusedBeforeAnyLookup) {
  // Versions on both sides of the accepted one are tried, so a mere minimum or maximum check in
  // the plug-in would fail here.
  for (int version : {1, 3, 0}) {
    EXPECT_EQ(host_.activate(version), 1) << version;
  }
  // The lookups stay empty because the version is judged first: a host with another interface gets
  // its answer without being asked for a single global.
  EXPECT_TRUE(host_.lookups().empty());
  EXPECT_EQ(host_.panelsCreated(), 0);
}

TEST_P(LwPanelTest, LooksUpSixGlobalsInOrderAndStoresTheLookup) {
  ASSERT_EQ(host_.activate(), 0);
  // The second member of a pair is the use flag passed with the lookup. Order counts in the
  // comparison, so moving a lookup in the plug-in breaks this test even if the panel still works.
  std::vector<std::pair<std::string, int>> expected = {{"Info Messages 2", 0}, {"Directory Info", 0},
                                                       {"LW Scene Info 4", 0}, {"LWPanelServices", 0},
                                                       {"RasterServices", 0},  {"Product Info", 0}};
  EXPECT_EQ(host_.lookups(), expected);
  // The plug-in keeps the host's own lookup function, which is the pointer it was handed on
  // activation.
  EXPECT_EQ(host_.storedGlobal(), LwTestHost::globalFunction());
}

// A host that lacks a global the panel needs gets the failure code and no panel; the globals the
// plug-in asks for but never uses may be missing.
TEST_P(LwPanelTest, MissingGlobalsThePanelNeedsAreRefused) {
  const struct {
    const char* global;
    int result;
  } cases[] = {
      {"LWPanelServices", 2}, {"LW Scene Info 4", 2}, {"Product Info", 2},
      {"Info Messages 2", 0}, {"Directory Info", 0},  {"RasterServices", 0},
  };
  for (const auto& c : cases) {
    // The fixture's host_ has already loaded and started the plug-in with nothing refused, so each
    // case needs a host of its own, with the refusal in place before load().
    LwTestHost host;
    host.setProduct(GetParam().major, GetParam().minor);
    host.refuseGlobal(c.global);
    ASSERT_TRUE(host.load(GetParam().path)) << host.error();
    host.startup();
    EXPECT_EQ(host.activate(), c.result) << c.global;
    // A refused activation must not leave a half-built panel behind: the count is 0 for result 2
    // and 1 for result 0.
    EXPECT_EQ(host.panelsCreated(), c.result == 0 ? 1 : 0) << c.global;
    EXPECT_TRUE(host.faults().empty()) << c.global;
  }
}

// What one control should look like. Numbers that do not apply to a control are 0, such as min and
// max of an edit control, and text is null for anything but a text control.
struct ExpectedControl {
  const char* type;
  const char* label;
  const char* text;  // the text line of a text control
  int kind;
  int width;
  int min;
  int max;
  int x;
  int y;
  // The attribute tags in the order the plug-in set them. The order is compared too, so swapping
  // two set calls shows up as a difference.
  Tags tags;  // set, in order
};

// Every control in the order it is added, as the panel is built; values are checked below.
TEST_P(LwPanelTest, BuildsEveryControlWithItsDescriptorAndPosition) {
  ASSERT_EQ(host_.activate(), 0);
  // The list follows the order of creation, not the layout from top to bottom: the range example
  // at y 100 comes second, ahead of the Range field at y 75. Rows lie 25 apart down to the log at
  // 400. A new control belongs at the place where the plug-in adds it, otherwise all entries after
  // it are compared with the wrong neighbour.
  const ExpectedControl expected[] = {
      {"TextControl", "", "LightWave Paths", 12, 0, 0, 0, 204, 0, {0, 1}},
      {"TextControl", "", "Ex. 1,2,4-10,20-30x3", 12, 0, 0, 0, 58, 100, {0, 1}},
      {"EditControl", "Range:", nullptr, 1, 20, 0, 0, 31, 75, {0, 1, 4}},
      {"MiniSliderControl", "Frames Per Segment:", nullptr, 15, 80, 1, 999, 263, 75, {0, 1, 4}},
      {"DirControl", "Config Dir:", nullptr, 1, 80, 0, 0, 17, 25, {0, 1}},
      {"DirControl", "Content Dir:", nullptr, 1, 80, 0, 0, 10, 50, {0, 1}},
      {"TextControl", "", "Vexa Options", 12, 0, 0, 0, 214, 125, {0, 1}},
      {"EditControl", "Name:", nullptr, 1, 80, 0, 0, 36, 150, {0, 1}},
      {"MiniSliderControl", "Priority:", nullptr, 15, 80, -1, 9999, 33, 175, {0, 1, 4}},
      {"MiniSliderControl", "Cpus:", nullptr, 15, 80, 1, 9999, 336, 175, {0, 1, 4}},
      {"EditControl", "Cluster:", nullptr, 1, 80, 0, 0, 32, 200, {0, 1}},
      {"EditControl", "Hosts", nullptr, 1, 80, 0, 0, 41, 225, {0, 1}},
      {"EditControl", "Groups:", nullptr, 1, 80, 0, 0, 31, 250, {0, 1}},
      {"EditControl", "Requirements:", nullptr, 1, 80, 0, 0, 3, 275, {0, 1}},
      {"EditControl", "Reservations:", nullptr, 1, 80, 0, 0, 6, 300, {0, 1}},
      {"EditControl", "Restrictions:", nullptr, 1, 80, 0, 0, 13, 325, {0, 1}},
      {"MiniSliderControl", "Pid:", nullptr, 15, 80, 0, 9999999, 49, 350, {0, 1, 4}},
      {"MiniSliderControl", "Pgrp:", nullptr, 15, 80, 0, 9999999, 342, 350, {0, 1, 4}},
      {"EditControl", "User:", nullptr, 1, 20, 0, 0, 43, 375, {0, 1}},
      {"EditControl", "Domain:", nullptr, 1, 20, 0, 0, 328, 375, {0, 1}},
      {"InfoControl", "Log:", nullptr, 1, 80, 0, 0, 38, 400, {0, 1, 3}},
      {"ButtonControl", "Submit", nullptr, 19, 80, 0, 0, 85, 483, {0, 1, 16, 14}},
      {"ButtonControl", "Close", nullptr, 19, 80, 0, 0, 366, 483, {0, 1, 16, 14}},
  };
  const std::vector<LwControlRecord>& controls = host_.panel().controls;
  // Has to stop the test on a mismatch, because the loop below indexes both lists with the same i.
  ASSERT_EQ(controls.size(), std::size(expected));
  for (size_t i = 0; i < controls.size(); ++i) {
    const ExpectedControl& want = expected[i];
    const LwControlRecord& got = controls[i];
    SCOPED_TRACE(testing::Message() << "control " << i << " " << want.label);
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.label, want.label);
    // A null text stands for a control without text lines, which is an empty list and not a list
    // holding one empty line.
    EXPECT_EQ(got.lines, want.text ? Strings{want.text} : Strings{});
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.min, want.min);
    EXPECT_EQ(got.max, want.max);
    EXPECT_EQ(got.height, 0);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.tagsSet, want.tags);
  }
}

TEST_P(LwPanelTest, PanelAttributesValuesAndButtons) {
  // Set before activation, because the plug-in reads the scene while it builds the panel; the
  // Range value checked below, 1-100x5, comes from these numbers.
  host_.setScene("/scenes/a.lws", 1, 100, 5);
  ASSERT_EQ(host_.activate(), 0);
  const LwPanelRecord& panel = host_.panel();
  EXPECT_EQ(panel.title, "vexa! Submit Job");
  EXPECT_EQ(panel.width, 494);
  EXPECT_EQ(panel.height, 550);
  EXPECT_EQ(panel.openFlags, 0x42);

  // Starting values may lie below the slider's own minimum: Cpus starts at 0 with a minimum of 1,
  // Pid and Pgrp at -1 with a minimum of 0. For Priority, Pid and Pgrp the -1 travels into the job
  // unchanged when the user leaves the field alone.
  const struct {
    const char* label;
    int value;
  } sliders[] = {{"Frames Per Segment", 10}, {"Priority", -1}, {"Cpus", 0}, {"Pid", -1}, {"Pgrp", -1}};
  for (const auto& slider : sliders) EXPECT_EQ(panel.find(slider.label)->intValue, slider.value) << slider.label;
  EXPECT_EQ(panel.find("Range")->textValue, "1-100x5");
  EXPECT_EQ(panel.find("Log")->heightAttribute, 40);
  // An empty optional means the plug-in set no value at all, which differs from having set an
  // empty text.
  for (const char* text : {"Config Dir", "Content Dir", "Name", "Cluster", "Hosts", "Groups", "Requirements",
                           "Reservations", "Restrictions", "User", "Domain", "Log"})
    EXPECT_EQ(panel.find(text)->textValue, std::nullopt) << text;
  for (const char* button : {"Submit", "Close"}) {
    EXPECT_TRUE(panel.find(button)->hasEvent) << button;
    EXPECT_TRUE(panel.find(button)->hasUserData) << button;
    // The user data is set explicitly, but to null, so the flag and the pointer are checked
    // separately.
    EXPECT_EQ(panel.find(button)->userData, nullptr) << button;
  }
}

// The range is built from first, last and step. A last frame at or before the first leaves just
// the first frame and drops the step: 10, 5, 3 gives "10". A step of 1, 0 or less adds no suffix:
// 0, 24, -2 gives "0-24". Negative frames keep their sign next to the dash, as in "-20--10".
TEST_P(LwPanelTest, DefaultRangeFromTheScene) {
  const struct {
    int first, last, step;
    const char* range;
  } cases[] = {
      {1, 1, 1, "1"},   {1, 100, 1, "1-100"}, {1, 100, 5, "1-100x5"}, {1, 240, 2, "1-240x2"},   {10, 5, 1, "10"},
      {10, 5, 3, "10"}, {5, 5, 4, "5"},       {1, 100, 0, "1-100"},   {-20, -10, 1, "-20--10"}, {0, 24, -2, "0-24"},
  };
  for (const auto& c : cases) {
    // The scene has to be known before activate() builds the panel, and a new host for each case
    // keeps one case's panel from being mistaken for the next one's.
    LwTestHost host;
    host.setScene("/scenes/a.lws", c.first, c.last, c.step);
    ASSERT_TRUE(host.load(GetParam().path)) << host.error();
    ASSERT_EQ(host.activate(), 0);
    EXPECT_EQ(host.panel().find("Range")->textValue, c.range) << c.first << " " << c.last << " " << c.step;
  }
}

// Close ends the panel from its event routine; the activation frees it once the open call is back.
TEST_P(LwPanelTest, CloseEndsThePanelWhichIsFreedAfterOpenReturns) {
  // These presses are queued here and delivered while the panel is open inside activate().
  host_.press("Close");
  host_.press("Submit");  // too late: the panel has ended
  ASSERT_EQ(host_.activate(), 0);
  Strings operations = host_.operations();
  ASSERT_GE(operations.size(), 3u);
  // Only the tail of the list is compared, since building the panel records operations of its own.
  // Destroying the panel before "open" has returned would free it while its event routine is still
  // running.
  EXPECT_EQ(Strings(operations.end() - 3, operations.end()), (Strings{"open", "close in event", "destroy"}));
  EXPECT_TRUE(host_.panel().ended);
  EXPECT_TRUE(host_.panel().destroyed);
  // An empty log shows that the Submit queued after Close never reached the plug-in.
  EXPECT_TRUE(host_.logLines().empty());
}

// With no presses queued the host dismisses the panel by itself, so this covers the way out that
// does not pass through the Close button.
TEST_P(LwPanelTest, DismissedPanelIsFreedAndEachActivationBuildsANewOne) {
  ASSERT_EQ(host_.activate(), 0);
  ASSERT_EQ(host_.activate(), 0);
  EXPECT_EQ(host_.panelsCreated(), 2);
  EXPECT_EQ(host_.operations().back(), "destroy");
  EXPECT_TRUE(host_.panel().destroyed);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, LwPanelTest, testing::ValuesIn(kLwDeliverables), lwDeliverableName);

// Submit against a supervisor stand-in on loopback.
class LwSubmitTest : public LwPluginTest {
 protected:
  // The one job of the request the stand-in received in exchange `index`; null when it is not there.
  const VxJob* received(int index) {
    if (!farm_.standIn().waitForRequests(index + 1, 10000)) return nullptr;
    const VxStandInRequest& request = farm_.standIn().request(index);
    if (request.message.tag() != VX_MSG_SUBMIT) return nullptr;
    const auto* jobs = dynamic_cast<const VxJobList*>(request.message.content());
    return jobs && jobs->count() == 1 ? jobs->get(0) : nullptr;
  }
  // The names of the job's work items in agenda order; each is the frame range that one item
  // renders.
  static Strings agendaOf(const VxJob& job) {
    Strings names;
    for (int i = 0; i < job.agenda().count(); ++i) names.push_back(str(job.agenda().get(i)->name()));
    return names;
  }
  std::string appVersion() const { return std::to_string(GetParam().major) + "." + std::to_string(GetParam().minor); }

  // Constructed after host_ but before SetUp() loads the plug-in, so the farm's environment is in
  // place by then. It is also destroyed first, before the host.
  LwFarm farm_;
};

TEST_P(LwSubmitTest, SubmitsTheJobBuiltFromThePanel) {
  ASSERT_TRUE(farm_.start({VxStandInReply::okJobs()}));
  // The name holds a backslash, parentheses and an equals sign, the characters that have a meaning
  // in the job's data text, so the escaping is tested along with the values.
  host_.setScene("C:\\scenes\\shot(1)=a.lws", 1, 240, 1);
  const std::pair<const char*, const char*> typed[] = {{"Config Dir", "C:\\lw\\config"},
                                                       {"Content Dir", "D:\\content"},
                                                       {"Range", "1-10"},
                                                       {"Frames Per Segment", "3"},
                                                       {"Name", "shot one"},
                                                       {"Priority", "50"},
                                                       {"Cpus", "50"},
                                                       {"Cluster", "/lw"},
                                                       {"Hosts", "h1,h2"},
                                                       {"Groups", "render"},
                                                       {"Requirements", "mem>1"},
                                                       {"Reservations", "host.processors=1"},
                                                       {"Restrictions", "/lw/*"},
                                                       {"Pid", "12"},
                                                       {"Pgrp", "13"},
                                                       {"User", "artist"},
                                                       {"Domain", "studio"}};
  for (const auto& value : typed) host_.type(value.first, value.second);
  host_.press("Submit");
  // Typing and pressing so far only filled the queue; the submission itself happens inside this
  // call.
  ASSERT_EQ(host_.activate(), 0);
  EXPECT_EQ(host_.logLines(), Strings{"Submitted job(s): 1 "});
  const VxJob* job = received(0);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(str(job->prototype()), "lightwave");
  EXPECT_EQ(str(job->name()), "shot one");
  EXPECT_EQ(job->priority(), 50);
  // Frames 1 to 10 in segments of 3 make four items, so the 50 typed above is cut to 4.
  EXPECT_EQ(job->cpus(), 4);  // no more cpus than work items
  EXPECT_EQ(str(job->cluster()), "/lw");
  EXPECT_EQ(str(job->hosts()), "h1,h2");
  EXPECT_EQ(str(job->groups()), "render");
  EXPECT_EQ(str(job->requirements()), "mem>1");
  EXPECT_EQ(str(job->reservations()), "host.processors=1");
  EXPECT_EQ(str(job->restrictions()), "/lw/*");
  EXPECT_EQ(job->pid(), 12);
  EXPECT_EQ(job->pgrp(), 13);
  EXPECT_EQ(str(job->user()), "artist");
  EXPECT_EQ(str(job->domain()), "studio");
  // The data is a nested list of key=value entries in which a backslash goes before each
  // backslash, parenthesis and equals sign of a value: shot(1)=a.lws becomes shot\(1\)\=a.lws. The
  // same escaping doubles the backslashes in both folders. The version is the one the host serves,
  // so it differs between the deliverables.
  EXPECT_EQ(str(job->data()), R"x((=(sceneFile=C:\\scenes\\shot\(1\)\=a.lws)(configDir=C:\\lw\\config))x"
                              R"x((contentDir=D:\\content)(appversion=)x" +
                                  appVersion() + "))");
  EXPECT_EQ(agendaOf(*job), (Strings{"1-3", "4-6", "7-9", "10"}));
}

// One panel, several Submits: the range, the segment size and the cpus give the agenda and the cpus.
TEST_P(LwSubmitTest, RangesAndSegmentSizesGiveTheAgenda) {
  // A single scripted reply answers all the submissions below.
  ASSERT_TRUE(farm_.start({VxStandInReply::okJobs()}));
  const struct {
    const char* range;
    const char* size;
    const char* cpus;
    Strings agenda;
    int jobCpus;
  } cases[] = {
      {"1-10", "3", "50", {"1-3", "4-6", "7-9", "10"}, 4},
      {"1-10", "3", "3", {"1-3", "4-6", "7-9", "10"}, 3},
      {"1-5", "0", "0", {"1", "2", "3", "4", "5"}, 1},
      {"1-5", "-4", "2", {"1", "2", "3", "4", "5"}, 2},
      {"1-30", "10", "9999", {"1-10", "11-20", "21-30"}, 3},
      {"1-20x5", "10", "8", {"1-16x5"}, 1},
      {"1-20x5", "2", "8", {"1-6x5", "11-16x5"}, 2},
      {"7", "10", "1", {"7"}, 1},
      {"3-1", "10", "4", {"1-3"}, 1},
      {"1-4,zz,9", "10", "4", {"1-4"}, 1},
  };
  // The cases share one open panel, so a field keeps its text from the previous case unless it is
  // typed again; that is why all three are typed before each Submit.
  for (const auto& c : cases) {
    host_.type("Range", c.range);
    host_.type("Frames Per Segment", c.size);
    host_.type("Cpus", c.cpus);
    host_.press("Submit");
  }
  ASSERT_EQ(host_.activate(), 0);
  // Must stop the test on a mismatch, because the loop below takes the log line and the exchange
  // of case i by the same index.
  ASSERT_EQ(host_.logLines().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << cases[i].range << " by " << cases[i].size);
    EXPECT_EQ(host_.logLines()[i], "Submitted job(s): " + std::to_string(i + 1) + " ");
    const VxJob* job = received(static_cast<int>(i));
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(agendaOf(*job), cases[i].agenda);
    EXPECT_EQ(job->cpus(), cases[i].jobCpus);
  }
}

// A range without frames gives no job at all: the log says so and nothing is sent.
TEST_P(LwSubmitTest, RangeWithoutFramesIsNotSubmitted) {
  ASSERT_TRUE(farm_.start({VxStandInReply::okJobs()}));
  // An empty text, one without digits and one with only a separator all come to zero frames. The
  // log quotes the text exactly as typed, spaces included.
  for (const char* range : {"", "abc", " , "}) {
    host_.type("Range", range);
    host_.press("Submit");
  }
  ASSERT_EQ(host_.activate(), 0);
  EXPECT_EQ(host_.logLines(),
            (Strings{"ERROR: the range \"\" holds no frames", "ERROR: the range \"abc\" holds no frames",
                     "ERROR: the range \" , \" holds no frames"}));
  EXPECT_EQ(farm_.standIn().exchangeCount(), 0);
}

TEST_P(LwSubmitTest, FailuresShowTheLastError) {
  VxStringList notJobs;
  const struct {
    std::vector<VxStandInReply> script;
    const char* log;
  } cases[] = {
      {{VxStandInReply::error("disk full")}, "ERROR: disk full"},
      {{VxStandInReply::refusedTag()}, "ERROR: unspecifed error"},
      {{VxStandInReply::ok()}, "ERROR: ERROR: data returned blank"},
      {{VxStandInReply::ok(notJobs)}, "ERROR: general error"},
      {{VxStandInReply::damagedContent(VxStandInReply::kContentTruncated)}, "ERROR: ERROR: data returned blank"},
      {{VxStandInReply::damagedContent(VxStandInReply::kContentPastTheEnd)}, "ERROR: ERROR: data returned blank"},
      {{VxStandInReply::damagedContent(VxStandInReply::kContentNegative)}, "ERROR: ERROR: data returned blank"},
      {{VxStandInReply::damagedContent(VxStandInReply::kContentUnknownClass)}, "ERROR: ERROR: data returned blank"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(farm_.start(c.script));
    host_.press("Submit");
    ASSERT_EQ(host_.activate(), 0);
    // The same host serves all the cases, so only the newest log line belongs to this one.
    EXPECT_EQ(host_.logLines().back(), c.log);
    // The request arrived whole, which shows that the failure comes from the reply and not from
    // sending.
    EXPECT_NE(received(0), nullptr) << c.log;
  }
}

TEST_P(LwSubmitTest, NothingListeningShowsTheConnectionError) {
  // The port is bound but never listens, so connecting is refused and no other program can take
  // the port while the test runs.
  ASSERT_TRUE(farm_.startNothing());
  host_.press("Submit");
  ASSERT_EQ(host_.activate(), 0);
  ASSERT_EQ(host_.logLines().size(), 1u);
  // The library's text of a refused connection, which may carry the system's reason after it.
  EXPECT_EQ(host_.logLines()[0].rfind("ERROR: unable to connect to host", 0), 0u) << host_.logLines()[0];
}

TEST_P(LwSubmitTest, SceneWithoutFileAndLongTexts) {
  ASSERT_TRUE(farm_.start({VxStandInReply::okJobs()}));
  host_.setScene(nullptr, 1, 1, 1);
  // Texts from the panel are kept to 1023 characters: the name of 2000 is cut to that length,
  // while the folder of exactly 1023 comes through whole.
  host_.type("Name", std::string(2000, 'n'));
  host_.type("Config Dir", std::string(1023, 'c'));
  host_.press("Submit");
  ASSERT_EQ(host_.activate(), 0);
  const VxJob* job = received(0);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(str(job->name()), std::string(1023, 'n'));
  const std::string configDir(1023, 'c');
  // A scene without a file name still gives a sceneFile entry, with an empty value, and the same
  // holds for the content folder left untouched.
  EXPECT_EQ(str(job->data()),
            "(=(sceneFile=)(configDir=" + configDir + ")(contentDir=)(appversion=" + appVersion() + "))");
  EXPECT_EQ(agendaOf(*job), Strings{"1"});
  // The Cpus field was left at its starting 0, which is raised to 1; the -1 values below are
  // passed on as they are.
  EXPECT_EQ(job->cpus(), 1);
  EXPECT_EQ(job->priority(), -1);
  EXPECT_EQ(job->pid(), -1);
  EXPECT_EQ(job->pgrp(), -1);
}

// Once the host closes it, a plug-in that has submitted is gone from memory, library and all:
// nothing it left behind on the submitting thread (which lives on) keeps it mapped.
TEST_P(LwSubmitTest, UnmapsWhenClosedAfterASubmit) {
  ASSERT_TRUE(farm_.start({VxStandInReply::okJobs()}));
  host_.press("Submit");
  ASSERT_EQ(host_.activate(), 0);
  EXPECT_EQ(host_.logLines(), Strings{"Submitted job(s): 1 "});
  // Makes sure a submission really took place, since a plug-in that never used the library's
  // network code would prove little by unloading.
  ASSERT_NE(received(0), nullptr);
  host_.unload();
  // RTLD_NOLOAD loads nothing: it gives a handle only if the object is still in memory. Such a
  // handle counts as a new reference, so it has to be closed again.
  void* left = dlopen(GetParam().path, RTLD_NOLOAD | RTLD_LAZY);
  EXPECT_EQ(left, nullptr);
  if (left != nullptr) dlclose(left);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, LwSubmitTest, testing::ValuesIn(kLwDeliverables), lwDeliverableName);

}  // namespace

}  // namespace submit_panel_test
