// The "vexa! Submit Job" panel: built and run by the activation routine of the plug-in's server;
// its Submit button sends the open scene to the farm as a job of type "lightwave".
#pragma once

#include "lw_sdk.h"

// The activation routine of the server "vexaLWSubmit": 0 after the panel ran and was freed,
// kLwActivateBadVersion for an interface version other than kLwLayoutGenericVersion (nothing is
// looked up or created), kLwActivateFailed when a service the panel needs is missing, the panel
// cannot be created, or an allocation fails while it is built or run (no exception leaves here).
constexpr int kLwActivateBadVersion = 1;
constexpr int kLwActivateFailed = 2;
int activateSubmitPanel(int version, LwGlobalFunc global, void* local, void* serverData);
