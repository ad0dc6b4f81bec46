/*
 * Takes a snapshot of the process environment into a record and converts such records to and from
 * text. VxProcessReading::read() collects the process state first, and capture() then copies a
 * reading into the record, so one reading can fill several records. Names and values sit in two
 * parallel lists tied only by position, and setVariableAt() is where new pairs enter while keeping
 * that pairing. parse() and text() are the two directions of the text form, with drive lines going
 * through addDriveLine() and setMount().
 */
#include "vx_env.h"

#include "vx_record_forms.h"
#include <cstring>
#include <utility>

#include "vx_drives.h"
#include "vx_process_env.h"

namespace {

// Length of the name part of an environment entry: up to its first '=' or its end.
int entryNameLength(const char* entry) {
  const char* eq = std::strchr(entry, '=');
  return eq ? static_cast<int>(eq - entry) : static_cast<int>(std::strlen(entry));
}

// Position of the first `c` in text[from, length), or `length` when there is none.
int findChar(const char* text, int from, int length, char c) {
  // Answering `length` for "not found" lets callers treat the end of the text as a delimiter. The
  // range test keeps memchr away from an empty range, as when a value starts at the very end.
  const void* p = from < length ? std::memchr(text + from, c, static_cast<size_t>(length - from)) : nullptr;
  return p ? static_cast<int>(static_cast<const char*>(p) - text) : length;
}

// `text` is a slice without a terminator, so the lengths must match before any bytes are compared.
bool equalsText(const char* word, const char* text, int n) {
  return static_cast<int>(std::strlen(word)) == n && std::memcmp(word, text, static_cast<size_t>(n)) == 0;
}

// The target a drive's device name gives: a substituted drive shows as "\??\" and its directory.
bool substitutedDirectory(const VxString& device, VxString& dir) {
  if (device.length() <= 6 || device.charAt(1) != '?' || device.charAt(2) != '?') return false;
  dir.assignBytes(device.value() + 4, device.length() - 4);
  return true;
}

}  // namespace

void VxProcessReading::read() {
  keys.clear();
  values.clear();
  if (char* const* table = processEnvironment()) {
    for (char* const* entry = table; *entry != nullptr; ++entry) {
      const int n = entryNameLength(*entry);
      // Without '=', the value points at the entry's terminator and so is empty.
      const char* value = (*entry)[n] == '=' ? *entry + n + 1 : *entry + n;
      auto* name = new VxString(*entry, n);
      if (!keys.appendOrDelete(name)) break;
      auto* text = new VxString(value);
      if (!values.appendOrDelete(text)) {
        // Takes the key back out when its value could not be stored, so that both lists stay the
        // same length.
        delete keys.takeAt(keys.count() - 1);
        break;
      }
    }
  }

  cwdRead = currentDirectory(cwd);
  umaskRead = fileCreationMask(umask);

  drives.clear();
  targets.clear();
  const VxDriveSystem& system = driveSystem();
  const uint32_t present = system.logicalDrives();
  for (int letter = 0; letter < 26; ++letter) {
    // Bit 0 stands for A: and bit 25 for Z:.
    if ((present & (1u << letter)) == 0) continue;
    const char drive[3] = {static_cast<char>('A' + letter), ':', '\0'};
    VxString target;
    bool recorded = false;
    // The network name is asked for first, and the device name only when the drive is known not to
    // be a network one. A drive left unrecorded is absent from the reading, so capture() keeps the
    // mount a record already holds for it.
    switch (system.networkName(drive, target)) {
      case VX_DRIVE_NETWORK: recorded = true; break;
      case VX_DRIVE_NOT_NETWORK: {
        VxString device;
        recorded = system.deviceName(drive, device) && substitutedDirectory(device, target);
        break;
      }
      default:  // a connection whose name cannot be read
        break;
    }
    if (!recorded) continue;
    auto* name = new VxString(drive);
    if (!drives.appendOrDelete(name)) continue;
    auto* copy = new VxString(target);
    if (!targets.appendOrDelete(copy)) delete drives.takeAt(drives.count() - 1);
  }
}

void VxEnv::capture() {
  VxProcessReading reading;
  reading.read();
  capture(reading);
}

// Variables are replaced as a whole, while mounts are only added or overwritten. Pairs are
// appended without looking for an earlier one of the same name, so duplicates keep the table's
// order and variable() finds the first, as getEnvVariable() does.
void VxEnv::capture(const VxProcessReading& reading) {
  clearVariables();
  for (int i = 0; i < reading.keys.count() && i < reading.values.count(); ++i) {
    setVariableAt(keys_.count(), *reading.keys.get(i), *reading.values.get(i));
  }
  if (reading.cwdRead) cwd_ = reading.cwd;
  if (reading.umaskRead) umask_ = reading.umask;
  for (int i = 0; i < reading.drives.count() && i < reading.targets.count(); ++i) {
    setMount(*reading.drives.get(i), *reading.targets.get(i));
  }
}

VxString VxEnv::variable(const VxString& name) const {
  // values_ can be shorter than keys_, in which case a name without a value reads as empty.
  for (int i = 0; i < keys_.count(); ++i)
    if (keys_.get(i)->equals(name)) return values_.get(i) ? *values_.get(i) : VxString();
  return VxString();
}

void VxEnv::setVariable(const VxString& name, const VxString& value) {
  for (int i = 0; i < keys_.count(); ++i) {
    if (!keys_.get(i)->equals(name)) continue;
    // Only the first match changes; later variables of the same name keep their values.
    setVariableAt(i, name, value);
    return;
  }
  setVariableAt(keys_.count(), name, value);
}

// `position` must not exceed keys_.count(). When it equals the count, the key is appended first.
// With 3 keys and 1 value, appending writes key 3, pads the values with empty texts up to 4 and
// then assigns value 3.
void VxEnv::setVariableAt(int position, const VxString& name, const VxString& value) {
  if (position == keys_.count()) {
    auto* key = new VxString(name);
    if (!keys_.appendOrDelete(key)) return;
  }
  // The lists arrive from other machines too and need not be of one length: the value goes to the
  // key's own position.
  while (values_.count() <= position) {
    auto* empty = new VxString;
    if (!values_.appendOrDelete(empty)) return;
  }
  values_.get(position)->assign(value);
}

void VxEnv::clearVariables() {
  keys_.clear();
  values_.clear();
}

VxString VxEnv::mount(const VxString& drive) const {
  const VxString* target = mounts_.find(drive);
  return target ? *target : VxString();
}

void VxEnv::setMount(const VxString& drive, const VxString& target) { mounts_.insert(new VxString(target), drive); }

void VxEnv::mountDrives(VxStringList& drives) const {
  // Walks the table's slots rather than its entries, so slots without a key are skipped.
  for (int s = 0; s < mounts_.allocatedSlots(); ++s) {
    const VxString* drive = mounts_.keyAt(s);
    if (drive == nullptr) continue;
    auto* copy = new VxString(*drive);
    drives.appendOrDelete(copy);
  }
}

bool VxEnv::mountParts(const VxString& drive, VxString& user, VxString& password, VxString& target) const {
  const VxString* mountTarget = mounts_.find(drive);
  if (mountTarget == nullptr) return false;
  splitMountTarget(*mountTarget, user, password, target);
  return true;
}

void VxEnv::parse(const VxString& text) { parse(text.value(), text.length()); }

// Adds to what the record holds and clears nothing first. Lengths are explicit, so the text needs
// no terminator. "cwd=/tmp\nA=1" sets cwd to "/tmp", then appends variable A with value "1".
void VxEnv::parse(const char* text, int length) {
  if (text == nullptr) return;
  bool umaskSet = false, cwdSet = false;
  int pos = 0;
  while (pos < length) {
    const int eq = findChar(text, pos, length, '=');
    if (eq == pos) return;  // an empty name ends the parse
    const char* name = text + pos;
    const int nameLength = eq - pos;
    // With no '=' left, the value starts and ends at `length`, so the rest of the text becomes a
    // name with an empty value.
    const int valueStart = eq < length ? eq + 1 : length;
    const int end = findChar(text, valueStart, length, '\n');
    const char* value = text + valueStart;
    const int valueLength = end - valueStart;
    // Steps over the line feed. When the value ran to the end of the text, this passes `length`
    // and ends the loop.
    pos = end + 1;

    if (!umaskSet && equalsText("umask", name, nameLength)) {
      umask_ = VxString(value, valueLength).toInt();
      umaskSet = true;
    } else if (!cwdSet && equalsText("cwd", name, nameLength)) {
      cwd_.assignBytes(value, valueLength);
      cwdSet = true;
    } else if (equalsText("drivemap", name, nameLength)) {
      addDriveLine(value, valueLength);
    } else {
      // Appends even when the name is already there, unlike setVariable().
      setVariableAt(keys_.count(), VxString(name, nameLength), VxString(value, valueLength));
    }
  }
}

void VxEnv::parseDriveMap(const VxString& text) { parseDriveMap(text.value(), text.length()); }

void VxEnv::parseDriveMap(const char* text, int length) {
  if (text == nullptr) return;
  for (int pos = 0; pos < length;) {
    const int end = findChar(text, pos, length, '\n');
    addDriveLine(text + pos, end - pos);
    pos = end + 1;
  }
}

// For "Z:|\\srv\share|x" the first bar is at 2, so the drive is "Z:". The target runs from 3 to
// the second bar at 14, and what follows that bar is dropped.
void VxEnv::addDriveLine(const char* line, int length) {
  const int bar = findChar(line, 0, length, '|');
  const int targetStart = bar < length ? bar + 1 : length;
  const int targetEnd = findChar(line, targetStart, length, '|');
  setMount(VxString(line, bar), VxString(line + targetStart, targetEnd - targetStart));
}

// The umask is written in decimal, as parse() reads it back: octal 022 appears as 18. Line feeds
// go in front of the later entries, which leaves none after the last one.
VxString VxEnv::text() const {
  VxString text("umask=");
  text.appendInt(umask_);
  text.appendText("\ncwd=");
  text.append(cwd_);
  for (int s = 0; s < mounts_.allocatedSlots(); ++s) {
    const VxString* drive = mounts_.keyAt(s);
    if (drive == nullptr) continue;
    text.appendText("\ndrivemap=");
    text.append(*drive);
    text.appendChar('|');
    text.appendIfAny(mounts_.valueAt(s));
  }
  for (int i = 0; i < keys_.count(); ++i) {
    text.appendChar('\n');
    text.append(*keys_.get(i));
    text.appendChar('=');
    text.appendIfAny(values_.get(i));
  }
  return text;
}

void splitMountTarget(const VxString& mountTarget, VxString& user, VxString& password, VxString& target) {
  const char* text = mountTarget.value();
  const int length = mountTarget.length();
  int at = -1;
  for (int i = length - 1; i >= 0 && at < 0; --i)
    if (text[i] == '@') at = i;
  if (at < 0) {
    target.assign(mountTarget);
    return;
  }
  // The search for ':' stops at the '@', so a colon in the target is never taken for the password
  // mark. In "a:b@c@T" the last '@' is at 5 and the colon at 1, giving user "a", password "b@c"
  // and target "T".
  const int colon = findChar(text, 0, at, ':');
  user.appendBytes(text, colon);
  if (colon < at) password.appendBytes(text + colon + 1, at - colon - 1);
  target.appendBytes(text + at + 1, length - at - 1);
}

bool putEnvVariable(const VxString& name, const VxString& value) {
  // The system takes NUL-terminated texts: a NUL inside would set another name or value.
  if (name.containsChar('\0') || value.containsChar('\0')) return false;
  return setProcessVariable(name.value(), value.value());
}

// Reads the live table on each call, not a captured record. The whole name part must match, so
// "PATH" does not find "PATHEXT=...".
VxString getEnvVariable(const VxString& name) {
  char* const* table = processEnvironment();
  if (table == nullptr) return VxString();
  for (char* const* entry = table; *entry != nullptr; ++entry) {
    const int n = entryNameLength(*entry);
    if (name.sameBytes(*entry, n)) return VxString((*entry)[n] == '=' ? *entry + n + 1 : "");
  }
  return VxString();
}

// The pack operations of the records of vx_env.h (see vx_record_forms.h).
template class VxRecord<VxEnv>;
