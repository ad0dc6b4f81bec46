// The submit panel: its controls, the default frame range from the scene, and the Submit and
// Close handlers.
//
// All state is process-wide: the host calls the activation and event routines one at a time on
// its own thread. Each activation overwrites the handles of the one before; they are cleared
// again when the panel has been freed.
#include "submit_panel.h"

#include "vx_data_node.h"
#include "vx_err.h"
#include "vx_job.h"
#include "vx_range.h"
#include "vx_string_list.h"
#include "vx_submit.h"
#include "vx_work.h"

namespace {

// Slots of the panel's controls.
enum ControlIndex {
  kPathsTitle = 0,
  kConfigDir = 1,
  kRangeExample = 2,
  kRange = 3,
  kFramesPerSegment = 4,
  kContentDir = 5,
  kOptionsTitle = 6,
  kName = 7,
  kPriority = 8,
  kCpus = 9,
  kCluster = 10,
  kHosts = 11,
  kGroups = 12,
  kRequirements = 13,
  kReservations = 14,
  kRestrictions = 15,
  kPid = 16,
  kPgrp = 17,
  kUser = 18,
  kDomain = 19,
  kLog = 20,
  kSubmit = 21,
  kClose = 22,
  kControlCount = 23,
};

const char* const kPathsTitleLines[] = {"LightWave Paths", nullptr};
const char* const kRangeExampleLines[] = {"Ex. 1,2,4-10,20-30x3", nullptr};
const char* const kOptionsTitleLines[] = {"Vexa Options", nullptr};

struct ControlEntry {
  const char* type;
  const char* label;
  int kind;
  int width;
  int min;  // mini sliders
  int max;
  int height;                // buttons
  const char* const* lines;  // text controls
  int x;
  int y;
};

// By slot.
const ControlEntry kControls[kControlCount] = {
    {kLwTextControl, "", kLwDescText, 0, 0, 0, 0, kPathsTitleLines, 204, 0},
    {kLwDirControl, "Config Dir:", kLwDescWidth, 80, 0, 0, 0, nullptr, 17, 25},
    {kLwTextControl, "", kLwDescText, 0, 0, 0, 0, kRangeExampleLines, 58, 100},
    {kLwEditControl, "Range:", kLwDescWidth, 20, 0, 0, 0, nullptr, 31, 75},
    {kLwMiniSliderControl, "Frames Per Segment:", kLwDescRange, 80, 1, 999, 0, nullptr, 263, 75},
    {kLwDirControl, "Content Dir:", kLwDescWidth, 80, 0, 0, 0, nullptr, 10, 50},
    {kLwTextControl, "", kLwDescText, 0, 0, 0, 0, kOptionsTitleLines, 214, 125},
    {kLwEditControl, "Name:", kLwDescWidth, 80, 0, 0, 0, nullptr, 36, 150},
    {kLwMiniSliderControl, "Priority:", kLwDescRange, 80, -1, 9999, 0, nullptr, 33, 175},
    {kLwMiniSliderControl, "Cpus:", kLwDescRange, 80, 1, 9999, 0, nullptr, 336, 175},
    {kLwEditControl, "Cluster:", kLwDescWidth, 80, 0, 0, 0, nullptr, 32, 200},
    {kLwEditControl, "Hosts", kLwDescWidth, 80, 0, 0, 0, nullptr, 41, 225},
    {kLwEditControl, "Groups:", kLwDescWidth, 80, 0, 0, 0, nullptr, 31, 250},
    {kLwEditControl, "Requirements:", kLwDescWidth, 80, 0, 0, 0, nullptr, 3, 275},
    {kLwEditControl, "Reservations:", kLwDescWidth, 80, 0, 0, 0, nullptr, 6, 300},
    {kLwEditControl, "Restrictions:", kLwDescWidth, 80, 0, 0, 0, nullptr, 13, 325},
    {kLwMiniSliderControl, "Pid:", kLwDescRange, 80, 0, 9999999, 0, nullptr, 49, 350},
    {kLwMiniSliderControl, "Pgrp:", kLwDescRange, 80, 0, 9999999, 0, nullptr, 342, 350},
    {kLwEditControl, "User:", kLwDescWidth, 20, 0, 0, 0, nullptr, 43, 375},
    {kLwEditControl, "Domain:", kLwDescWidth, 20, 0, 0, 0, nullptr, 328, 375},
    {kLwInfoControl, "Log:", kLwDescWidth, 80, 0, 0, 0, nullptr, 38, 400},
    {kLwButtonControl, "Submit", kLwDescButton, 80, 0, 0, 0, nullptr, 85, 483},
    {kLwButtonControl, "Close", kLwDescButton, 80, 0, 0, 0, nullptr, 366, 483},
};

// The order the controls are added in.
const int kAddOrder[kControlCount] = {0, 2, 3, 4, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};

constexpr int kPanelWidth = 494;
constexpr int kPanelHeight = 550;
constexpr int kLogHeight = 40;
// A control's text is read into this many bytes; longer texts lose their end.
constexpr int kTextBufferSize = 1024;

// What the activation took from the host, and the panel it built.
LwControl* panelControls[kControlCount];
LwPanelServices* panelServices;
LwSceneInfo* sceneInfo;
uintptr_t productInfo;
LwPanel* submitPanel;

VxString getControlText(int index) {
  char buffer[kTextBufferSize];
  buffer[0] = '\0';
  LwValue value;
  value.stringValue = {kLwValueString, buffer, kTextBufferSize};
  LwControl* control = panelControls[index];
  control->get(control, kLwControlValue, &value);
  buffer[kTextBufferSize - 1] = '\0';
  return VxString(buffer);
}

int getControlInt(int index) {
  LwValue value;
  value.intValue = {kLwValueInt, 0};
  LwControl* control = panelControls[index];
  control->get(control, kLwControlValue, &value);
  return value.intValue.value;
}

void setControlInt(int index, int tag, int number) {
  LwValue value;
  value.intValue = {kLwValueInt, number};
  LwControl* control = panelControls[index];
  control->set(control, tag, &value);
}

void setControlText(int index, const VxString& text) {
  LwValue value;
  value.stringValue = {kLwValueString, const_cast<char*>(text.value()), text.length()};
  LwControl* control = panelControls[index];
  control->set(control, kLwControlValue, &value);
}

void setControlPointer(int index, int tag, void* pointer) {
  LwValue value;
  value.pointerValue = {kLwValuePointer, pointer};
  LwControl* control = panelControls[index];
  control->set(control, tag, &value);
}

// The scene's first frame; when it lies before the last, "-" and the last frame, and then "x" and
// the step when the step is above 1.
VxString defaultRangeText(const LwSceneInfo& scene) {
  VxString text;
  text.appendInt(scene.firstFrame);
  if (scene.firstFrame < scene.lastFrame) {
    text.appendChar('-').appendInt(scene.lastFrame);
    if (scene.frameStep > 1) text.appendChar('x').appendInt(scene.frameStep);
  }
  return text;
}

// Appends a child (name = value) to the node; false when memory is short.
bool addDataValue(VxDataNode* node, const char* name, const char* value) {
  VxDataNode* child = vxCreateDataNode();
  if (!child) return false;
  if (!vxSetDataName(child, name) || !vxSetDataValue(child, value) || !vxAddDataChild(node, child)) {
    vxFreeDataNode(child);
    return false;
  }
  return true;
}

// The job's data: an unnamed root with the scene file, the two directories and the host's version.
VxString jobDataText() {
  VxString appVersion;
  appVersion.appendInt(lwProductMajor(productInfo)).appendChar('.').appendInt(lwProductMinor(productInfo));
  VxString configDir = getControlText(kConfigDir);
  VxString contentDir = getControlText(kContentDir);
  const char* sceneFile = sceneInfo->fileName ? sceneInfo->fileName : "";

  VxString text;
  VxDataNode* root = vxCreateDataNode();
  if (!root) return text;
  if (addDataValue(root, "sceneFile", sceneFile) && addDataValue(root, "configDir", configDir.value()) &&
      addDataValue(root, "contentDir", contentDir.value()) && addDataValue(root, "appversion", appVersion.value())) {
    const char* rendered = vxFormatData(root);
    if (rendered) text.assignText(rendered);  // copied before the tree (and its render) is freed
  }
  vxFreeDataNode(root);
  return text;
}

// Builds the job from the panel and submits it; the log line tells how it went.
VxString submitJob() {
  VxJobList jobs;
  VxJob* job = new VxJob;
  if (!jobs.appendOrDelete(job)) return VxString("ERROR: out of memory");
  job->setPrototype("lightwave");
  job->setName(getControlText(kName));
  job->setPriority(getControlInt(kPriority));
  job->setCpus(getControlInt(kCpus));
  job->setCluster(getControlText(kCluster));
  job->setHosts(getControlText(kHosts));
  job->setGroups(getControlText(kGroups));
  job->setRequirements(getControlText(kRequirements));
  job->setReservations(getControlText(kReservations));
  job->setRestrictions(getControlText(kRestrictions));
  job->setPid(getControlInt(kPid));
  job->setPgrp(getControlInt(kPgrp));
  job->setUser(getControlText(kUser));
  job->setDomain(getControlText(kDomain));
  job->setData(jobDataText());

  VxString rangeText = getControlText(kRange);
  int segmentSize = getControlInt(kFramesPerSegment);
  if (segmentSize <= 0) segmentSize = 1;
  VxRange frames;
  frames.fromString(rangeText);
  VxStringList segments;
  frames.splitIntoSegments(segmentSize, segments);
  for (int i = 0; i < segments.count(); ++i) {
    VxWork* work = new VxWork;
    work->setName(*segments.get(i));
    if (!job->agenda().appendOrDelete(work)) return VxString("ERROR: out of memory");
  }

  // A range without frames would give the farm a job with nothing to do.
  int workCount = job->agenda().count();
  if (workCount == 0) {
    VxString text("ERROR: the range \"");
    return text.append(rangeText).appendText("\" holds no frames");
  }
  if (workCount < job->cpus()) job->setCpus(workCount);

  VxJobList submitted;
  if (!vxSubmit(&jobs, &submitted)) {
    VxString text("ERROR: ");
    return text.append(vxLastError().message());
  }
  VxString text("Submitted job(s): ");
  for (int i = 0; i < submitted.count(); ++i) text.appendInt(submitted.get(i)->id()).appendChar(' ');
  return text;
}

// Layout calls the event routines: no exception may leave them, so a failed allocation anywhere
// below becomes the log line.
void onSubmit(LwControl*, void*) noexcept {
  try {
    setControlText(kLog, submitJob());
  } catch (...) {
    try {
      setControlText(kLog, VxString("ERROR: out of memory"));
    } catch (...) {  // not even the line could be made: the log keeps what it showed
    }
  }
}

// Ends the panel only: the open call in the activation routine then returns and frees it, so the
// panel is never freed from inside one of its own event routines.
void onClose(LwControl*, void*) noexcept { panelServices->close(submitPanel); }

void forgetPanel() {
  for (LwControl*& control : panelControls) control = nullptr;
  submitPanel = nullptr;
}

int runSubmitPanel(int version, LwGlobalFunc global) {
  if (version != kLwLayoutGenericVersion) return kLwActivateBadVersion;

  global(kLwGlobalInfoMessages, kLwGlobalTransient);
  global(kLwGlobalDirectoryInfo, kLwGlobalTransient);
  sceneInfo = static_cast<LwSceneInfo*>(global(kLwGlobalSceneInfo, kLwGlobalTransient));
  panelServices = static_cast<LwPanelServices*>(global(kLwGlobalPanelServices, kLwGlobalTransient));
  global(kLwGlobalRasterServices, kLwGlobalTransient);
  productInfo = reinterpret_cast<uintptr_t>(global(kLwGlobalProductInfo, kLwGlobalTransient));
  // The panel reads the scene at once and the product version at Submit: a host without any of
  // the three is refused here rather than failing later.
  if (!panelServices || !sceneInfo || !productInfo) return kLwActivateFailed;

  panelServices->globalFun = global;
  forgetPanel();
  submitPanel = panelServices->create("vexa! Submit Job", nullptr);
  if (!submitPanel) return kLwActivateFailed;

  for (int index : kAddOrder) {
    const ControlEntry& entry = kControls[index];
    LwControlDesc desc;
    switch (entry.kind) {
      case kLwDescText: desc.text = {entry.kind, entry.lines}; break;
      case kLwDescRange: desc.range = {entry.kind, entry.width, entry.min, entry.max}; break;
      case kLwDescButton: desc.button = {entry.kind, entry.width, entry.height}; break;
      default: desc.width = {entry.kind, entry.width}; break;
    }
    panelControls[index] = panelServices->addControl(submitPanel, entry.type, &desc, entry.label);
    if (!panelControls[index]) {
      panelServices->destroy(submitPanel);
      forgetPanel();
      return kLwActivateFailed;
    }
  }
  for (int index = 0; index < kControlCount; ++index) {
    setControlInt(index, kLwControlX, kControls[index].x);
    setControlInt(index, kLwControlY, kControls[index].y);
  }

  setControlText(kRange, defaultRangeText(*sceneInfo));
  setControlInt(kPriority, kLwControlValue, -1);
  setControlInt(kCpus, kLwControlValue, 0);
  setControlInt(kPid, kLwControlValue, -1);
  setControlInt(kPgrp, kLwControlValue, -1);
  setControlInt(kFramesPerSegment, kLwControlValue, 10);
  setControlInt(kLog, kLwControlHeight, kLogHeight);

  setControlPointer(kSubmit, kLwControlUserData, nullptr);
  setControlPointer(kSubmit, kLwControlEvent, reinterpret_cast<void*>(&onSubmit));
  setControlPointer(kClose, kLwControlUserData, nullptr);
  setControlPointer(kClose, kLwControlEvent, reinterpret_cast<void*>(&onClose));

  int width = kPanelWidth;
  int height = kPanelHeight;
  panelServices->set(submitPanel, kLwPanelWidth, &width);
  panelServices->set(submitPanel, kLwPanelHeight, &height);

  panelServices->open(submitPanel, kLwPanelOpenFlags);
  panelServices->destroy(submitPanel);
  forgetPanel();
  return 0;
}

}  // namespace

// The routine Layout calls: an exception raised while the panel is built or run (a failed
// allocation) frees the panel and fails the activation instead of leaving the plug-in.
int activateSubmitPanel(int version, LwGlobalFunc global, void*, void*) {
  try {
    return runSubmitPanel(version, global);
  } catch (...) {
    if (panelServices && submitPanel) panelServices->destroy(submitPanel);
    forgetPanel();
    return kLwActivateFailed;
  }
}
