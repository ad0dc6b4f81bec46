// The part of the Layout plug-in interface that the submit plug-in uses, declared by us: the module
// descriptor a plug-in file exports, the server record, the global-lookup function, the globals
// the plug-in asks for, the scene information, the product information, the panel services with
// their panel and control handles, the control types, descriptors and tags, and the value records
// that pass through a control's get and set operations.
//
// Only what the plug-in touches is declared; a slot the plug-in never calls is a plain pointer
// that keeps the positions of the others. Pointers and routines have the machine's own width.
// The plug-in and the test host that plays Layout (test_host/) are both built from these lines.
//
// The plug-in is delivered built against two interface levels (LW_INTERFACE_LEVEL 90 and 85, set
// by the build). Everything declared here is the same at both levels.
#pragma once

#include <cstdint>

// ---- Module ------------------------------------------------------------------------------------

// The name of the data symbol every plug-in file exports, and the values of its first fields.
constexpr const char* kLwModuleSymbol = "_mod_descrip";
constexpr uint32_t kLwModuleSync = 0x04121994;
constexpr uint32_t kLwModuleVersion = 3;
constexpr uint32_t kLwModuleMachine = 0x300;

struct LwServerTag;  // tag information of a server; the plug-in has none (null)

// The host's lookup of its services by name; `use` is kLwGlobalTransient in every call the
// plug-in makes. Answers the service (null when the host has none of that name), or for
// kLwGlobalProductInfo an integer value in the pointer's place.
using LwGlobalFunc = void* (*)(const char* name, int use);
constexpr int kLwGlobalTransient = 0;

// A server's activation routine: the interface version of the server class, the host's lookup,
// and two data pointers of the host (local data and server data).
using LwActivateFunc = int (*)(int version, LwGlobalFunc global, void* local, void* serverData);
// Start-up answers a non-null value when the module may be used; shutdown gets that value back.
using LwStartupFunc = void* (*)();
using LwShutdownFunc = void (*)(void* serverData);

// One entry of a module's server table; the table ends with an entry of four nulls.
struct LwServerRecord {
  const char* serverClass;
  const char* name;
  LwActivateFunc activate;
  const LwServerTag* tagInfo;
};

struct LwModuleDescriptor {
  uint32_t sync;     // kLwModuleSync
  uint32_t version;  // kLwModuleVersion
  uint32_t machine;  // kLwModuleMachine
  LwStartupFunc startup;
  LwShutdownFunc shutdown;
  const LwServerRecord* servers;
};

// The server class of generic Layout commands and the interface version its servers are given.
constexpr const char* kLwLayoutGenericClass = "LayoutGeneric";
constexpr int kLwLayoutGenericVersion = 2;

// ---- Globals -----------------------------------------------------------------------------------

// The names the plug-in looks up, in the order it asks for them.
constexpr const char* kLwGlobalInfoMessages = "Info Messages 2";
constexpr const char* kLwGlobalDirectoryInfo = "Directory Info";
constexpr const char* kLwGlobalSceneInfo = "LW Scene Info 4";
constexpr const char* kLwGlobalPanelServices = "LWPanelServices";
constexpr const char* kLwGlobalRasterServices = "RasterServices";
constexpr const char* kLwGlobalProductInfo = "Product Info";

// "LW Scene Info 4": the scene open in Layout, as far as the plug-in reads it.
struct LwSceneInfo {
  const char* fileName;  // null for a scene that was never saved
  int firstFrame;
  int lastFrame;
  int frameStep;
};

// "Product Info": bits 20 to 23 hold the host's major version, bits 16 to 19 its minor version.
inline int lwProductMajor(uintptr_t productInfo) { return static_cast<int>((productInfo >> 20) & 0xF); }
inline int lwProductMinor(uintptr_t productInfo) { return static_cast<int>((productInfo >> 16) & 0xF); }
inline uintptr_t lwProductInfo(int major, int minor) {
  return (static_cast<uintptr_t>(major & 0xF) << 20) | (static_cast<uintptr_t>(minor & 0xF) << 16);
}

// ---- Panels ------------------------------------------------------------------------------------

struct LwPanel;  // the host's panel; the plug-in only passes the handle back
struct LwControl;

// A control's event routine, with the user data set on the control.
using LwEventFunc = void (*)(LwControl* control, void* userData);

// Value records of a control's get and set operations.
constexpr int kLwValueString = 1;
constexpr int kLwValueInt = 2;
constexpr int kLwValuePointer = 3;

struct LwIntValue {
  int type;  // kLwValueInt
  int value;
};
struct LwStringValue {
  int type;    // kLwValueString
  char* text;  // reading: the caller's buffer; writing: the text
  int size;    // reading: the buffer's size; writing: the text's length
};
struct LwPointerValue {
  int type;  // kLwValuePointer
  void* pointer;
};
union LwValue {
  int type;
  LwIntValue intValue;
  LwStringValue stringValue;
  LwPointerValue pointerValue;
};

// Control tags of get and set.
constexpr int kLwControlX = 0;
constexpr int kLwControlY = 1;
constexpr int kLwControlHeight = 3;
constexpr int kLwControlValue = 4;      // an integer or a string value, by control type
constexpr int kLwControlEvent = 14;     // a pointer value holding an LwEventFunc
constexpr int kLwControlUserData = 16;  // a pointer value

// A control as the host hands it out: the host's own record begins with these slots.
struct LwControl {
  void* slot1;  // not used by the plug-in
  void (*get)(LwControl* control, int tag, LwValue* value);
  void (*set)(LwControl* control, int tag, LwValue* value);
};

// Control type names.
constexpr const char* kLwTextControl = "TextControl";
constexpr const char* kLwDirControl = "DirControl";
constexpr const char* kLwEditControl = "EditControl";
constexpr const char* kLwMiniSliderControl = "MiniSliderControl";
constexpr const char* kLwInfoControl = "InfoControl";
constexpr const char* kLwButtonControl = "ButtonControl";

// Descriptor kinds, and the descriptor passed when a control is added.
constexpr int kLwDescWidth = 1;    // edit, directory and info controls
constexpr int kLwDescText = 12;    // text controls
constexpr int kLwDescRange = 15;   // mini sliders
constexpr int kLwDescButton = 19;  // buttons

struct LwWidthDesc {
  int kind;
  int width;
};
struct LwTextDesc {
  int kind;
  const char* const* lines;  // ends with a null line
};
struct LwRangeDesc {
  int kind;
  int width;
  int min;
  int max;
};
struct LwButtonDesc {
  int kind;
  int width;
  int height;
};
union LwControlDesc {
  int kind;
  LwWidthDesc width;
  LwTextDesc text;
  LwRangeDesc range;
  LwButtonDesc button;
};

// Panel attribute tags (the value is a pointer to an integer).
constexpr int kLwPanelWidth = 2;
constexpr int kLwPanelHeight = 3;

// The flags the plug-in opens its panel with: the host runs the panel and the open call returns
// when the panel has ended (its close operation was called, or the artist dismissed it).
constexpr int kLwPanelOpenFlags = 0x42;

// "LWPanelServices", by slot position.
struct LwPanelServices {
  LwPanel* (*create)(const char* title, void* data);  // 1: a new panel, or null
  void (*destroy)(LwPanel* panel);                    // 2: ends the panel if it runs, frees it
  int (*open)(LwPanel* panel, int flags);             // 3: runs the panel (see kLwPanelOpenFlags)
  void* slot4;
  void* slot5;
  void (*close)(LwPanel* panel);  // 6: ends the running panel; it stays until destroyed
  void* slot7;
  void (*set)(LwPanel* panel, int tag, void* value);  // 8: a panel attribute
  LwControl* (*addControl)(LwPanel* panel, const char* type, LwControlDesc* desc, const char* label);  // 9
  void* slot10;
  void* slot11;
  void* slot12;
  LwGlobalFunc globalFun;  // 13: the plug-in stores the host's lookup here before creating a panel
};
