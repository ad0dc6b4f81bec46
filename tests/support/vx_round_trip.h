// Test helpers: a record written in one form and read back into another record.
#pragma once

#include <string>

#include "vx_bytes.h"
#include "vx_pack.h"

enum class VxForm { kTagged, kNamed };

inline const char* formName(VxForm form) { return form == VxForm::kTagged ? "tagged" : "named"; }

// Writes `source` in `form` and reads that into `target`; the reader's result code.
inline int writeAndRead(VxPack& source, VxPack& target, VxForm form) {
  if (form == VxForm::kTagged) {
    source.toBuffer();
    return readBytes(target, bufferOf(source));
  }
  source.toText();
  return readText(target, wrapped(textOf(source)));
}

constexpr VxForm kBothForms[] = {VxForm::kTagged, VxForm::kNamed};
