// The drive letters of this machine, as the environment capture asks about them.
//
// A drive is named by a capital letter and ':'. The capture asks three questions: which letters
// exist, whether a letter is a network connection (and to what), and which device a letter names
// (a substituted directory shows as "\??\" followed by the directory).
//
// Linux has no drive letters: its answers are "no drives", so a capture on Linux records no
// mounts. Mount points are not drive names, and the directories a job needs on other machines are
// said through path maps and the "client_drive_map" setting instead. Tests replace the answers
// through setDriveSystem to play a machine that has drives.
#pragma once

#include <cstdint>

#include "vx_string.h"

// Answers of VxDriveSystem::networkName.
enum VxNetworkNameResult {
  VX_DRIVE_NOT_NETWORK = 0,         // not a network connection: ask for the device instead
  VX_DRIVE_NETWORK = 1,             // a network connection; its name was stored
  VX_DRIVE_NETWORK_UNREADABLE = 2,  // a network connection whose name could not be read
};

struct VxDriveSystem {
  // Bit i set: the drive of letter 'A' + i exists. Only bits 0 to 25 name drives.
  uint32_t (*logicalDrives)();
  // For a drive such as "Z:": one of VxNetworkNameResult; `name` is assigned only for
  // VX_DRIVE_NETWORK.
  int (*networkName)(const char* drive, VxString& name);
  // The device the drive names, such as "\Device\HarddiskVolume2" or "\??\C:\work"; false, with
  // `device` untouched, when the system cannot say.
  bool (*deviceName)(const char* drive, VxString& device);
};

// The answers in use: this machine's unless a test replaced them.
const VxDriveSystem& driveSystem();

// This machine's answers (on Linux: no drives).
const VxDriveSystem& nativeDriveSystem();

// Replaces the answers (null restores the native ones; a null question keeps the native answer)
// and returns the ones replaced. For tests;
// not meant to be changed while a capture runs on another thread.
VxDriveSystem setDriveSystem(const VxDriveSystem* system);
