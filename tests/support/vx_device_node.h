// Test helper: a device node of the test's own, made in its temporary folder with the numbers of
// one of the kernel's memory devices, so that a test writes to a device without ever naming the
// machine's own nodes under /dev. Should the code under test replace the node by a file, it
// replaces this one, and the test fails, while the machine's /dev/null stays what it is.
//
//   const std::string full = folder_.path("full");
//   if (!vxMakeMemoryDevice(full, VxMemoryDevice::kFull)) GTEST_SKIP() << kVxNoDeviceReason;
//
// Making one takes root (CAP_MKNOD), and a file system mounted nodev refuses to open it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

// The kernel's memory devices, all of major number 1, by their minor numbers: null takes every
// byte, full refuses every byte (ENOSPC).
enum class VxMemoryDevice : unsigned { kNull = 3, kFull = 7 };
constexpr unsigned kVxMemoryDeviceMajor = 1;

constexpr const char* kVxNoDeviceReason =
    "this process may not make a device node in its temporary folder and open it there (no CAP_MKNOD, or a file "
    "system mounted nodev)";

// The device number of the memory device.
inline dev_t vxMemoryDeviceNumber(VxMemoryDevice device) {
  return makedev(kVxMemoryDeviceMajor, static_cast<unsigned>(device));
}

// Makes `path` a character device of the memory device, mode 0666, that this process may open for
// writing. False, with nothing left at `path`, when it cannot be made or opened.
inline bool vxMakeMemoryDevice(const std::string& path, VxMemoryDevice device) {
  if (mknod(path.c_str(), S_IFCHR | 0666, vxMemoryDeviceNumber(device)) != 0) return false;
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  unlink(path.c_str());
  return false;
}
