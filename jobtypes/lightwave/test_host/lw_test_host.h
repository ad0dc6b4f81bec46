// LwTestHost: a small stand-in for Layout that loads a plug-in file and runs its server.
//
// It loads the file with dlopen, checks the exported module descriptor and its server table,
// calls the start-up routine, and activates the "LayoutGeneric" server "vexaLWSubmit" with a
// global-lookup function of its own. That lookup serves a scene (file name and frame range), a
// product version, panel services and stand-ins for the other globals asked for, and answers null
// for every name the host was told to refuse.
//
// The panel services record what the plug-in does: each panel's title, attributes and open flags,
// each control's type, label, descriptor, position, height and value, the tags set on it and the
// order of the panel operations. While the panel runs (inside the open call) the host plays the
// artist: it types the queued values into controls found by label and presses the queued buttons,
// keeping the Log control's text after every press of Submit. The open call returns once the
// panel has been ended (or, when the queued actions leave it running, as if the artist had
// dismissed it).
//
// The host notes as faults, rather than crashing, what a careful plug-in never does: a value
// record of the wrong type for the control or tag, a tag it does not know, a panel destroyed from
// inside one of its own event routines (the panel is then freed only after the routine returns),
// a panel left alive when the activation returns, a panel operation on a panel it did not create.
//
// One host runs a plug-in at a time: the plug-in's calls find the host through a process-wide
// pointer that activate() sets.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lw_sdk.h"

// What the host recorded of one control.
struct LwControlRecord {
  int order = 0;  // 0 for the first control added
  std::string type;
  std::string label;
  int kind = 0;  // descriptor
  int width = 0;
  int height = 0;  // button descriptors
  int min = 0;     // mini-slider descriptors
  int max = 0;
  std::vector<std::string> lines;  // text-control descriptors
  std::optional<int> x;
  std::optional<int> y;
  std::optional<int> heightAttribute;    // tag kLwControlHeight
  std::optional<int> intValue;           // sliders
  std::optional<std::string> textValue;  // edit, directory, info and text controls
  bool hasEvent = false;
  bool hasUserData = false;
  void* userData = nullptr;
  std::vector<int> tagsSet;  // every tag the plug-in set, in order
};

// What the host recorded of one panel.
struct LwPanelRecord {
  std::string title;
  std::optional<int> width;
  std::optional<int> height;
  std::optional<int> openFlags;
  bool ended = false;
  bool destroyed = false;
  std::vector<LwControlRecord> controls;  // in the order they were added

  // The control with this label, or with this label and a ":" after it; null when none.
  const LwControlRecord* find(const std::string& label) const;
};

class LwTestHost {
 public:
  LwTestHost();
  ~LwTestHost();
  LwTestHost(const LwTestHost&) = delete;
  LwTestHost& operator=(const LwTestHost&) = delete;

  // Loads the plug-in file and checks its descriptor: the synchronisation value, the interface
  // version, the machine value, start-up and shutdown routines, and a server table holding exactly
  // one server, "LayoutGeneric" "vexaLWSubmit", with an activation routine and no tag information.
  // False, with error() saying why, on the first check that fails.
  bool load(const std::string& path);
  // Calls the shutdown routine with the start-up's answer (when start-up ran) and unloads.
  void unload();
  const std::string& error() const { return error_; }
  const LwModuleDescriptor* descriptor() const { return descriptor_; }

  // The start-up routine's answer, as an integer.
  uintptr_t startup();

  // The scene the host serves; a null file name is a scene that was never saved.
  void setScene(const char* fileName, int firstFrame, int lastFrame, int frameStep);
  // The product version the host serves (major and minor, 0 to 15 each).
  void setProduct(int major, int minor);
  // The lookup answers null for this global.
  void refuseGlobal(const std::string& name);

  // Queued artist actions, done in order while the panel runs. A label names a control as
  // LwPanelRecord::find does. Slider values are read as decimal integers.
  void type(const std::string& label, const std::string& value);
  void press(const std::string& label);

  // Activates the server with the interface version and runs the panel; the routine's result.
  int activate(int version = kLwLayoutGenericVersion);

  // The names looked up, in order, with the use each came with.
  const std::vector<std::pair<std::string, int>>& lookups() const { return lookups_; }
  // The panel operations in order: "create", "add", "set", "open", "close", "destroy", each
  // followed by " in event" when called from inside an event routine.
  const std::vector<std::string>& operations() const { return operations_; }
  int panelsCreated() const { return panelsCreated_; }
  // The last panel created (its state when it was freed, or as it stands).
  const LwPanelRecord& panel() const;
  // The Log control's text after each press of Submit.
  const std::vector<std::string>& logLines() const { return logLines_; }
  const std::vector<std::string>& faults() const { return faults_; }
  // The lookup function stored into the panel services' slot 13 (null until then).
  LwGlobalFunc storedGlobal() const { return services_.globalFun; }
  // The lookup function the host hands to the plug-in.
  static LwGlobalFunc globalFunction();

 private:
  struct Panel;
  struct Control;

  struct Action {
    bool press;
    std::string label;
    std::string value;
  };

  static void* lookup(const char* name, int use);
  static LwPanel* createPanel(const char* title, void* data);
  static void destroyPanel(LwPanel* panel);
  static int openPanel(LwPanel* panel, int flags);
  static void closePanel(LwPanel* panel);
  static void setPanel(LwPanel* panel, int tag, void* value);
  static LwControl* addControl(LwPanel* panel, const char* type, LwControlDesc* desc, const char* label);
  static void getControl(LwControl* control, int tag, LwValue* value);
  static void setControl(LwControl* control, int tag, LwValue* value);

  Panel* livePanel(LwPanel* handle, const char* operation);
  Control* liveControl(LwControl* handle, const char* operation);
  void operation(const std::string& name);
  void fault(const std::string& text);
  void runArtist(Panel& panel);
  void freePanel(Panel* panel);

  void* library_ = nullptr;
  const LwModuleDescriptor* descriptor_ = nullptr;
  const LwServerRecord* server_ = nullptr;
  bool started_ = false;
  void* startupValue_ = nullptr;
  std::string error_;

  std::optional<std::string> sceneFile_;
  LwSceneInfo scene_{};
  uintptr_t product_;
  std::set<std::string> refused_;
  LwPanelServices services_{};
  char otherGlobals_[3] = {};  // what "Info Messages 2", "Directory Info" and "RasterServices" point at

  std::vector<Action> actions_;
  std::vector<std::pair<std::string, int>> lookups_;
  std::vector<std::string> operations_;
  std::vector<std::string> logLines_;
  std::vector<std::string> faults_;
  std::vector<std::unique_ptr<Panel>> panels_;  // alive
  LwPanelRecord lastPanel_;
  int panelsCreated_ = 0;
  int eventDepth_ = 0;
};
