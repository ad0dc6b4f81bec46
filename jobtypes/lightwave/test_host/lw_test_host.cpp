/*
 * Plays Layout's part for the plug-in under test: it loads the shared library, checks its
 * descriptor and server table, and runs the activation routine against panel services that record
 * what they are asked. The service callbacks take no host argument, so they find the host through
 * activeHost, which is set only for the length of activate. Opening a panel replays the queued
 * typing and presses and returns when they run out or the panel ends. Misuse is collected as fault
 * texts rather than stopping the run. A plug-in must be loaded before activate, and actions must
 * be queued before it.
 */
#include "lw_test_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The plug-in's handle is the address of slots. Each Control has its own heap allocation, so that
// address holds while the panel's vector grows.
struct LwTestHost::Control {
  LwControl slots;  // the handle the plug-in holds
  Panel* panel;
  int index;              // into panel->record.controls
  void* event = nullptr;  // the event routine, as the plug-in set it
};

// The plug-in's handle is this object's address, cast. record.controls and controls grow together
// in addControl, so one index serves both.
struct LwTestHost::Panel {
  LwPanelRecord record;
  std::vector<std::unique_ptr<Control>> controls;
  // True only while openPanel replays the actions; closePanel reports a fault outside that time.
  bool running = false;
  bool destroyPending = false;  // destroyed from inside an event routine: freed after it returns
};

namespace {

LwTestHost* activeHost = nullptr;

bool takesText(const std::string& type) {
  return type == kLwEditControl || type == kLwDirControl || type == kLwInfoControl || type == kLwTextControl;
}

// The descriptor kind a control type must come with; addControl refuses a control whose descriptor
// says otherwise. An unknown type gives -1.
int descriptorKindOf(const std::string& type) {
  if (type == kLwTextControl) return kLwDescText;
  if (type == kLwMiniSliderControl) return kLwDescRange;
  if (type == kLwButtonControl) return kLwDescButton;
  if (type == kLwEditControl || type == kLwDirControl || type == kLwInfoControl) return kLwDescWidth;
  return -1;
}

// The colon may be left out, so "Log" finds "Log:". An empty wanted label matches nothing, which
// keeps the unlabelled title texts from being picked.
bool labelMatches(const std::string& label, const std::string& wanted) {
  return !wanted.empty() && (label == wanted || label == wanted + ":");
}

std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

}  // namespace

// Gives the first match, or null. The pointer leads into the controls vector, so it goes stale
// when a control is added or the record is replaced.
const LwControlRecord* LwPanelRecord::find(const std::string& label) const {
  for (const LwControlRecord& control : controls)
    if (labelMatches(control.label, label)) return &control;
  return nullptr;
}

LwTestHost::LwTestHost() : product_(lwProductInfo(9, 0)) {
  services_.create = createPanel;
  services_.destroy = destroyPanel;
  services_.open = openPanel;
  services_.close = closePanel;
  services_.set = setPanel;
  services_.addControl = addControl;
  setScene(nullptr, 1, 1, 1);
}

LwTestHost::~LwTestHost() { unload(); }

// Each check relies on the ones before it: the routines and the server table are looked at only
// once the sync, version and machine values match. A failure leaves its reason in error_ and
// nothing loaded.
bool LwTestHost::load(const std::string& path) {
  unload();
  error_.clear();
  // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL keeps
  // the plug-in's symbols from later-loaded libraries.
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    const char* why = dlerror();
    error_ = std::string("cannot load ") + path + ": " + (why ? why : "unknown reason");
    return false;
  }
  descriptor_ = static_cast<const LwModuleDescriptor*>(dlsym(library_, kLwModuleSymbol));
  if (!descriptor_) {
    error_ = std::string("no ") + kLwModuleSymbol + " in " + path;
  } else if (descriptor_->sync != kLwModuleSync) {
    error_ = "synchronisation value " + hex(descriptor_->sync);
  } else if (descriptor_->version != kLwModuleVersion) {
    error_ = "module interface version " + std::to_string(descriptor_->version);
  } else if (descriptor_->machine != kLwModuleMachine) {
    error_ = "machine value " + hex(descriptor_->machine);
  } else if (!descriptor_->startup || !descriptor_->shutdown) {
    error_ = "no start-up or shutdown routine";
  } else if (!descriptor_->servers) {
    error_ = "no server table";
  } else {
    const LwServerRecord* entry = descriptor_->servers;
    int count = 0;
    // Only an entry with all four fields null ends the table. A partly filled one is still
    // counted, so a missing class or name is reported instead of passing for the end.
    for (; entry->serverClass || entry->name || entry->activate || entry->tagInfo; ++entry) {
      ++count;
      if (!entry->serverClass || !entry->name) {
        error_ = "server entry without a class or a name";
        break;
      }
    }
    // In an empty table this is the end entry, whose class and name are null; the count test below
    // must therefore come before the strcmp calls.
    const LwServerRecord& first = descriptor_->servers[0];
    // An error found while walking the table is kept as it is.
    if (!error_.empty()) {
    } else if (count != 1) {
      error_ = "server table holds " + std::to_string(count) + " servers";
    } else if (std::strcmp(first.serverClass, kLwLayoutGenericClass) != 0 ||
               std::strcmp(first.name, "vexaLWSubmit") != 0) {
      error_ = std::string("server ") + first.serverClass + " " + first.name;
    } else if (!first.activate) {
      error_ = "server without an activation routine";
    } else if (first.tagInfo) {
      error_ = "server with tag information";
    } else {
      server_ = &first;
    }
  }
  if (!error_.empty()) {
    // The error text already holds copies of the server's strings, which may be unmapped by this
    // call.
    dlclose(library_);
    library_ = nullptr;
    descriptor_ = nullptr;
    return false;
  }
  return true;
}

// Panels go first, then the plug-in's shutdown, then the library, because the shutdown routine's
// code lies in it. Without a loaded library this only resets the fields, so it can be repeated.
void LwTestHost::unload() {
  while (!panels_.empty()) freePanel(panels_.back().get());
  if (library_) {
    // Shutdown runs only after a startup, and gets back the value startup returned.
    if (started_) descriptor_->shutdown(startupValue_);
    dlclose(library_);
  }
  library_ = nullptr;
  descriptor_ = nullptr;
  server_ = nullptr;
  started_ = false;
  startupValue_ = nullptr;
}

// Gives 0 when nothing is loaded, and also when the plug-in's routine returns null.
uintptr_t LwTestHost::startup() {
  if (!descriptor_) return 0;
  startupValue_ = descriptor_->startup();
  started_ = true;
  return reinterpret_cast<uintptr_t>(startupValue_);
}

// A null name and an empty one stay distinct. Only the copy is stored here; activate points scene_
// at it just before the call.
void LwTestHost::setScene(const char* fileName, int firstFrame, int lastFrame, int frameStep) {
  sceneFile_.reset();
  if (fileName) sceneFile_ = fileName;
  scene_.firstFrame = firstFrame;
  scene_.lastFrame = lastFrame;
  scene_.frameStep = frameStep;
}

void LwTestHost::setProduct(int major, int minor) { product_ = lwProductInfo(major, minor); }

void LwTestHost::refuseGlobal(const std::string& name) { refused_.insert(name); }

void LwTestHost::type(const std::string& label, const std::string& value) { actions_.push_back({false, label, value}); }

void LwTestHost::press(const std::string& label) { actions_.push_back({true, label, ""}); }

// Returns the plug-in's own result, or -1 with a fault when no server is loaded.
int LwTestHost::activate(int version) {
  if (!server_) {
    fault("activate without a loaded plug-in");
    return -1;
  }
  scene_.fileName = sceneFile_ ? sceneFile_->c_str() : nullptr;
  activeHost = this;
  int result = server_->activate(version, lookup, nullptr, nullptr);
  // A leftover panel is reported first and then freed, so the next activation starts with none.
  if (!panels_.empty()) fault("panel still alive when the activation returned");
  while (!panels_.empty()) freePanel(panels_.back().get());
  activeHost = nullptr;
  // Dropped even if no panel was opened, so actions never carry over to the next activation.
  actions_.clear();
  return result;
}

// The newest live panel's record, or a copy of the last freed one, so a test can still examine the
// panel after activate has returned.
const LwPanelRecord& LwTestHost::panel() const { return panels_.empty() ? lastPanel_ : panels_.back()->record; }

LwGlobalFunc LwTestHost::globalFunction() { return lookup; }

// Calls made from an event routine are marked: pressing Close, whose routine calls close, is
// logged as "close in event".
void LwTestHost::operation(const std::string& name) {
  operations_.push_back(eventDepth_ > 0 ? name + " in event" : name);
}

void LwTestHost::fault(const std::string& text) { faults_.push_back(text); }

// Compares addresses without following the handle, so a stale one yields a fault and null.
LwTestHost::Panel* LwTestHost::livePanel(LwPanel* handle, const char* what) {
  for (auto& panel : panels_)
    if (reinterpret_cast<LwPanel*>(panel.get()) == handle) return panel.get();
  fault(std::string(what) + " on a panel the host does not hold");
  return nullptr;
}

// The record is marked and copied before the erase, which deletes the panel together with its
// controls.
void LwTestHost::freePanel(Panel* panel) {
  panel->record.destroyed = true;
  lastPanel_ = panel->record;
  for (auto it = panels_.begin(); it != panels_.end(); ++it) {
    if (it->get() == panel) {
      panels_.erase(it);
      break;
    }
  }
}

void* LwTestHost::lookup(const char* name, int use) {
  LwTestHost* host = activeHost;
  if (!host || !name) return nullptr;
  // Noted before the refusal test, so refused and unknown names show up in the list too.
  host->lookups_.emplace_back(name, use);
  if (host->refused_.count(name)) return nullptr;
  if (std::strcmp(name, kLwGlobalSceneInfo) == 0) return &host->scene_;
  if (std::strcmp(name, kLwGlobalPanelServices) == 0) return &host->services_;
  // The product value itself travels in the pointer, not its address; the plug-in casts it back to
  // an integer.
  if (std::strcmp(name, kLwGlobalProductInfo) == 0) return reinterpret_cast<void*>(host->product_);
  if (std::strcmp(name, kLwGlobalInfoMessages) == 0) return &host->otherGlobals_[0];
  if (std::strcmp(name, kLwGlobalDirectoryInfo) == 0) return &host->otherGlobals_[1];
  if (std::strcmp(name, kLwGlobalRasterServices) == 0) return &host->otherGlobals_[2];
  return nullptr;
}

LwPanel* LwTestHost::createPanel(const char* title, void*) {
  LwTestHost* host = activeHost;
  if (!host) return nullptr;
  host->operation("create");
  host->panels_.push_back(std::make_unique<Panel>());
  ++host->panelsCreated_;
  Panel* panel = host->panels_.back().get();
  panel->record.title = title ? title : "";
  return reinterpret_cast<LwPanel*>(panel);
}

void LwTestHost::destroyPanel(LwPanel* handle) {
  LwTestHost* host = activeHost;
  if (!host) return;
  host->operation("destroy");
  Panel* panel = host->livePanel(handle, "destroy");
  if (!panel) return;
  panel->record.ended = true;
  // Freeing now would delete the control and record that runArtist is still using, so the panel is
  // only marked and openPanel frees it after the replay.
  if (host->eventDepth_ > 0) {
    host->fault("panel destroyed inside its own event routine");
    panel->destroyPending = true;
    return;
  }
  host->freePanel(panel);
}

// Blocks like a modal panel. Unless a destroy is pending, the panel is still alive on return and
// the plug-in must destroy it.
int LwTestHost::openPanel(LwPanel* handle, int flags) {
  LwTestHost* host = activeHost;
  if (!host) return 0;
  host->operation("open");
  Panel* panel = host->livePanel(handle, "open");
  if (!panel) return 0;
  panel->record.openFlags = flags;
  panel->running = true;
  host->runArtist(*panel);
  panel->running = false;
  panel->record.ended = true;
  if (panel->destroyPending) host->freePanel(panel);
  return 1;
}

void LwTestHost::closePanel(LwPanel* handle) {
  LwTestHost* host = activeHost;
  if (!host) return;
  host->operation("close");
  Panel* panel = host->livePanel(handle, "close");
  if (!panel) return;
  if (!panel->running) host->fault("close on a panel that is not running");
  // Only marks the end; runArtist sees it before the next action, so actions queued after Close
  // are not played.
  panel->record.ended = true;
}

void LwTestHost::setPanel(LwPanel* handle, int tag, void* value) {
  LwTestHost* host = activeHost;
  if (!host) return;
  host->operation("set");
  Panel* panel = host->livePanel(handle, "set");
  if (!panel) return;
  if (!value) {
    host->fault("panel attribute " + std::to_string(tag) + " without a value");
  } else if (tag == kLwPanelWidth) {
    panel->record.width = *static_cast<int*>(value);
  } else if (tag == kLwPanelHeight) {
    panel->record.height = *static_cast<int*>(value);
  } else {
    host->fault("unknown panel attribute " + std::to_string(tag));
  }
}

LwControl* LwTestHost::addControl(LwPanel* handle, const char* type, LwControlDesc* desc, const char* label) {
  LwTestHost* host = activeHost;
  if (!host) return nullptr;
  host->operation("add");
  Panel* panel = host->livePanel(handle, "add");
  if (!panel) return nullptr;
  if (!type || !desc || !label) {
    host->fault("control without a type, descriptor or label");
    return nullptr;
  }
  LwControlRecord record;
  record.order = static_cast<int>(panel->record.controls.size());
  record.type = type;
  record.label = label;
  record.kind = desc->kind;
  // The kind tells which form of the descriptor was filled in, so a mismatch is refused before the
  // switch reads that form's fields.
  if (descriptorKindOf(record.type) != desc->kind) {
    host->fault("control " + record.type + " with descriptor kind " + std::to_string(desc->kind));
    return nullptr;
  }
  switch (desc->kind) {
    case kLwDescText:
      for (const char* const* line = desc->text.lines; line && *line; ++line) record.lines.push_back(*line);
      break;
    case kLwDescRange:
      record.width = desc->range.width;
      record.min = desc->range.min;
      record.max = desc->range.max;
      break;
    case kLwDescButton:
      record.width = desc->button.width;
      record.height = desc->button.height;
      break;
    default: record.width = desc->width.width; break;
  }
  panel->record.controls.push_back(record);
  auto control = std::make_unique<Control>();
  control->slots.slot1 = nullptr;
  control->slots.get = getControl;
  control->slots.set = setControl;
  control->panel = panel;
  control->index = record.order;
  panel->controls.push_back(std::move(control));
  return &panel->controls.back()->slots;
}

LwTestHost::Control* LwTestHost::liveControl(LwControl* handle, const char* what) {
  for (auto& panel : panels_)
    for (auto& control : panel->controls)
      if (&control->slots == handle) return control.get();
  fault(std::string(what) + " on a control the host does not hold");
  return nullptr;
}

// On a fault the value is left untouched, so the caller keeps whatever it put there beforehand.
void LwTestHost::getControl(LwControl* handle, int tag, LwValue* value) {
  LwTestHost* host = activeHost;
  if (!host) return;
  Control* control = host->liveControl(handle, "get");
  if (!control) return;
  const LwControlRecord& record = control->panel->record.controls[control->index];
  std::string where = "get " + std::to_string(tag) + " on '" + record.label + "'";
  if (tag != kLwControlValue) {
    host->fault(where + ": tag not served");
  } else if (takesText(record.type)) {
    if (value->type != kLwValueString || !value->stringValue.text || value->stringValue.size <= 0) {
      host->fault(where + ": not a string value with a buffer");
      return;
    }
    // Copies the text and its terminator as far as the buffer reaches: a text that fills the
    // buffer arrives without a terminator.
    std::string text = record.textValue.value_or("");
    // With 1024 bytes of room and a text of 1024 characters, the smaller of 1025 and 1024 is
    // copied: all characters, no terminator.
    size_t room = static_cast<size_t>(value->stringValue.size);
    std::memcpy(value->stringValue.text, text.c_str(), std::min(text.size() + 1, room));
  } else if (record.type == kLwMiniSliderControl) {
    if (value->type != kLwValueInt) {
      host->fault(where + ": not an integer value");
      return;
    }
    value->intValue.value = record.intValue.value_or(0);
  } else {
    host->fault(where + ": control has no value");
  }
}

void LwTestHost::setControl(LwControl* handle, int tag, LwValue* value) {
  LwTestHost* host = activeHost;
  if (!host) return;
  Control* control = host->liveControl(handle, "set");
  if (!control) return;
  LwControlRecord& record = control->panel->record.controls[control->index];
  // Noted before the checks, so rejected settings are listed as well.
  record.tagsSet.push_back(tag);
  std::string where = "set " + std::to_string(tag) + " on '" + record.label + "'";
  // Positions, heights and slider values are integers. The type is checked before the switch,
  // which then reads only the matching member of the value.
  int expected = kLwValueInt;
  if (tag == kLwControlEvent || tag == kLwControlUserData) expected = kLwValuePointer;
  if (tag == kLwControlValue && takesText(record.type)) expected = kLwValueString;
  if (value->type != expected) {
    host->fault(where + ": value type " + std::to_string(value->type));
    return;
  }
  switch (tag) {
    case kLwControlX: record.x = value->intValue.value; break;
    case kLwControlY: record.y = value->intValue.value; break;
    case kLwControlHeight: record.heightAttribute = value->intValue.value; break;
    case kLwControlValue:
      if (record.type == kLwButtonControl) {
        host->fault(where + ": a button has no value");
      } else if (expected == kLwValueString) {
        const LwStringValue& text = value->stringValue;
        // The size must leave out the terminator: "1-10" goes with 4, and an empty text with 0.
        if (!text.text || text.size < 0 || std::strlen(text.text) != static_cast<size_t>(text.size))
          host->fault(where + ": length does not match the text");
        else
          record.textValue = std::string(text.text, static_cast<size_t>(text.size));
      } else {
        // Stored as given, without holding it to the slider's min and max.
        record.intValue = value->intValue.value;
      }
      break;
    case kLwControlEvent:
      if (record.type != kLwButtonControl) host->fault(where + ": event routine on a control without events");
      record.hasEvent = value->pointerValue.pointer != nullptr;
      break;
    case kLwControlUserData:
      // Tells user data set to null apart from user data never set.
      record.hasUserData = true;
      record.userData = value->pointerValue.pointer;
      break;
    default: host->fault(where + ": tag not served"); return;
  }
  if (tag == kLwControlEvent) control->event = value->pointerValue.pointer;
}

// Plays the actions in the order they were queued. A missing control or event routine is a fault,
// and the replay goes on with the next action.
void LwTestHost::runArtist(Panel& panel) {
  for (const Action& action : actions_) {
    if (panel.record.ended || panel.destroyPending) break;
    Control* control = nullptr;
    for (auto& candidate : panel.controls) {
      const std::string& label = panel.record.controls[candidate->index].label;
      // There is no break, so the last matching control wins, whereas find takes the first.
      if (labelMatches(label, action.label)) control = candidate.get();
    }
    if (!control) {
      fault("no control labelled '" + action.label + "'");
      continue;
    }
    LwControlRecord& record = panel.record.controls[control->index];
    // Typing writes the record directly: no event routine runs and no tag is noted. For a slider,
    // text that does not start with a number gives 0.
    if (!action.press) {
      if (record.type == kLwMiniSliderControl)
        record.intValue = static_cast<int>(std::strtol(action.value.c_str(), nullptr, 10));
      else
        record.textValue = action.value;
      continue;
    }
    if (!control->event) {
      fault("'" + action.label + "' has no event routine");
      continue;
    }
    LwEventFunc event = reinterpret_cast<LwEventFunc>(control->event);
    // While the depth is above 0, operation marks its entries and destroyPanel puts off the
    // freeing.
    ++eventDepth_;
    event(&control->slots, record.userData);
    --eventDepth_;
    // The log text is taken after each press because the next Submit overwrites it; an unset log
    // adds an empty line, keeping one entry per press.
    if (action.label == "Submit") {
      const LwControlRecord* log = panel.record.find("Log");
      logLines_.push_back(log && log->textValue ? *log->textValue : "");
    }
  }
}
