// Test helper: a counted string as a std::string, every byte kept (NUL bytes included), so that
// expectations compare and print it as text.
#pragma once

#include <cstddef>
#include <string>

#include "vx_string.h"

inline std::string str(const VxString& s) { return std::string(s.value(), static_cast<size_t>(s.length())); }
