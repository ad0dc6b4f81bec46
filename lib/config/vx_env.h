// VxEnv: a captured process environment (class id 49, "env").
//
// The record a job takes along to the farm: the environment variables (two lists, name and value
// at the same position), the file-creation mask, the working directory and the drive map (drive
// name such as "Z:" to its mount target). Nothing here applies a record to a process; it is
// captured, read, written as text and carried.
//
// A mount target is a network name (\\server\share), a directory that the drive substitutes, or
// credentials in front of one: user, optionally ':' and password, then '@' and the target.
//
// Text form, one entry per line with nothing after the last:
//   umask=<decimal>
//   cwd=<directory>
//   drivemap=<drive>|<target>     (per drive, in the map's key order)
//   <name>=<value>                (per variable, in list order)
#pragma once

#include "vx_record.h"
#include "vx_string.h"
#include "vx_string_hash.h"
#include "vx_string_list.h"

// The running process as VxEnv::capture reads it, read once so that many records can take the same
// reading (VxEnv::capture of a reading) as if each had read the process itself: the entries of the
// environment table in the table's order (the name before the first '=', the value after it), the
// working directory and the file-creation mask each with whether it could be read, and the target
// of every drive that is a network connection or a substituted directory, in drive order.
struct VxProcessReading {
  VxStringList keys;
  VxStringList values;  // at the position of its key
  VxString cwd;
  bool cwdRead = false;
  int umask = 0;
  bool umaskRead = false;
  VxStringList drives;   // "Z:"
  VxStringList targets;  // at the position of its drive

  // Reads the running process now, in place of what was held.
  void read();
};

class VxEnv : public VxRecord<VxEnv> {
 public:
  static constexpr int kClassId = 49;
  static constexpr const char* kTypeName = "env";
  static const VxMembers<VxEnv>& members() {
    static const VxMembers<VxEnv> m = {
        vxMember<&VxEnv::keys_>("keys", 1),     vxMember<&VxEnv::values_>("values", 2),
        vxMember<&VxEnv::umask_>("umask", 3),   vxMember<&VxEnv::cwd_>("cwd", 4),
        vxMember<&VxEnv::mounts_>("mounts", 5),
    };
    return m;
  }

  // Empty lists and map, umask 0, empty cwd.
  VxEnv() = default;
  // Deep copies of all five members; the pack state stays each record's own.
  VxEnv(const VxEnv&) = default;
  VxEnv& operator=(const VxEnv&) = default;
  VxEnv& copyFrom(const VxEnv& other) { return *this = other; }

  // Fills the record from the running process:
  //  - keys and values are emptied, then every entry of the environment table is appended in the
  //    table's order: the name before the first '=', the value after it (an entry without '='
  //    is all name, with an empty value);
  //  - the working directory replaces cwd when it can be read;
  //  - the file-creation mask replaces umask when the system can tell it;
  //  - every drive that is a network connection or a substituted directory has its target stored
  //    (replacing an earlier one); other drives, and the mounts already held, stay as they are.
  void capture();
  // The same from a reading made before: the record ends as capture() would have left it at the
  // moment of the reading.
  void capture(const VxProcessReading& reading);

  // Variables. Names are compared byte for byte, letter case included.
  // A copy of the value of the first variable named `name`; empty when there is none.
  VxString variable(const VxString& name) const;
  // Replaces the value of the first variable named `name`, or appends the pair.
  void setVariable(const VxString& name, const VxString& value);
  void clearVariables();
  VxStringList& keys() { return keys_; }
  const VxStringList& keys() const { return keys_; }
  VxStringList& values() { return values_; }
  const VxStringList& values() const { return values_; }
  VxString& cwd() { return cwd_; }
  const VxString& cwd() const { return cwd_; }
  int umask() const { return umask_; }

  // Drives.
  // A copy of the drive's target; empty when the drive has none.
  VxString mount(const VxString& drive) const;
  // Stores a copy of `target` under the drive, replacing an earlier one.
  void setMount(const VxString& drive, const VxString& target);
  // Appends a copy of every drive name, in the map's key order.
  void mountDrives(VxStringList& drives) const;
  int mountCount() const { return mounts_.count(); }
  void clearMounts() { mounts_.clear(); }
  // False when the drive has no target; otherwise splitMountTarget of its target, true.
  bool mountParts(const VxString& drive, VxString& user, VxString& password, VxString& target) const;

  // Reads a text form and adds what it says to the record, record by record until the text ends:
  //  - the name runs to the next '=' (across line feeds; with no '=' left, to the end of the
  //    text); an empty name ends the parse;
  //  - the value runs from that '=' to the next line feed or the end; a carriage return stays;
  //  - within one parse, the first "umask" sets umask (decimal) and the first "cwd" sets cwd;
  //    every "drivemap" stores a drive as parseDriveMap reads a line; every other record, a later
  //    "umask" or "cwd" too, is appended as a variable, so names may repeat.
  void parse(const VxString& text);
  void parse(const char* text, int length);

  // Reads drive-map lines (the "client_drive_map" setting) and adds each: a line runs to the next
  // line feed or the end of the text; the drive is the text before the line's first '|', the
  // target the text between the first and the second '|' or the line's end (all of a line
  // without '|' is the drive, with an empty target). A carriage return ending a line stays in the
  // target; a later line for the same drive replaces the target. A final line feed starts no
  // further line.
  void parseDriveMap(const VxString& text);
  void parseDriveMap(const char* text, int length);

  // The text form.
  VxString text() const;

 private:
  void addDriveLine(const char* line, int length);
  // Stores the pair at `position` (a key position, or keys().count() to append).
  void setVariableAt(int position, const VxString& name, const VxString& value);

  VxStringList keys_;
  VxStringList values_;
  int umask_ = 0;
  VxString cwd_;
  VxStringHash mounts_;
};

// Takes a mount target apart. Without '@' the whole target is assigned to `target`. Otherwise
// the text splits at its last '@' (a password may hold '@'): after it the target, before it the
// credentials, which are the user up to their first ':' and the password after it (a user name may
// hold '@'; a password may hold ':'). User, password and target are appended to the outputs in
// that case. u:p@\\server\share gives u, p and \\server\share; u@\\server\share gives u, an empty
// password and \\server\share.
void splitMountTarget(const VxString& mountTarget, VxString& user, VxString& password, VxString& target);

// Sets a variable of the running process (an empty value gives an empty variable). False when the
// system refuses it: an empty name, a name holding '=' or a NUL, a value holding a NUL.
bool putEnvVariable(const VxString& name, const VxString& value);

// The value of the running process's variable `name` as its environment table holds it now (the
// first entry of that name, byte for byte); empty when there is none.
VxString getEnvVariable(const VxString& name);

// The pack operations of these records are compiled once, in vx_env.cpp (see vx_record_forms.h).
extern template class VxRecord<VxEnv>;
