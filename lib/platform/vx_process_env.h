// The running process's environment, working directory and file-creation mask.
#pragma once

#include "vx_string.h"

// The process's environment table: "name=value" entries (an entry may lack the '='), ended by a
// null pointer; null when the process has no environment at all. Valid until the environment is
// next changed.
char* const* processEnvironment();

// Sets or replaces a variable of the process; an empty value gives an empty variable. False when
// the system refuses: an empty name, a name holding '=', or no memory.
bool setProcessVariable(const char* name, const char* value);

// Size of the buffer the working directory is read into; a longer directory cannot be read.
constexpr int kCurrentDirectorySize = 10240;

// The working directory. False, with `dir` untouched, when it cannot be read (removed, no
// permission, kCurrentDirectorySize bytes or longer).
bool currentDirectory(VxString& dir);

// The file-creation mask, read without changing it (setting and restoring the mask would leave
// other threads a moment with a wrong one). False, with `mask` untouched, when the system cannot
// say.
bool fileCreationMask(int& mask);
