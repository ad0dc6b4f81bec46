// The module descriptor of the plug-in file: the one data symbol the file exports. It names one
// generic Layout server, "vexaLWSubmit", whose activation runs the submit panel.
#include "lw_sdk.h"
#include "submit_panel.h"

#if LW_INTERFACE_LEVEL != 90 && LW_INTERFACE_LEVEL != 85
#error "LW_INTERFACE_LEVEL must be 90 or 85"
#endif

namespace {

// Nothing to set up; the non-null answer says the module may be used.
void* moduleStartup() { return reinterpret_cast<void*>(static_cast<uintptr_t>(4)); }

void moduleShutdown(void*) {}

const LwServerRecord serverTable[] = {
    {kLwLayoutGenericClass, "vexaLWSubmit", activateSubmitPanel, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const LwModuleDescriptor _mod_descrip = {
    kLwModuleSync, kLwModuleVersion, kLwModuleMachine, moduleStartup, moduleShutdown, serverTable,
};
