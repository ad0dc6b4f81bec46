/*
 * Holds one table of drive questions that callers reach by reference; it starts as the native
 * answers and is overwritten in place when replaced.
 */
#include "vx_drives.h"

namespace {

uint32_t noDrives() { return 0; }

int notNetwork(const char*, VxString&) { return VX_DRIVE_NOT_NETWORK; }

bool noDevice(const char*, VxString&) { return false; }

const VxDriveSystem kNative = {noDrives, notNetwork, noDevice};

VxDriveSystem current = kNative;

}  // namespace

const VxDriveSystem& driveSystem() { return current; }

const VxDriveSystem& nativeDriveSystem() { return kNative; }

VxDriveSystem setDriveSystem(const VxDriveSystem* system) {
  // A copy, because driveSystem hands out a reference to the object overwritten next.
  const VxDriveSystem old = current;
  current = system ? *system : kNative;
  // A question a test left open keeps the native answer.
  if (!current.logicalDrives) current.logicalDrives = kNative.logicalDrives;
  if (!current.networkName) current.networkName = kNative.networkName;
  if (!current.deviceName) current.deviceName = kNative.deviceName;
  return old;
}
