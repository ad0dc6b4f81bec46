// What a job process takes from the replies of its worker and supervisor, read from hostile bytes:
// the input is a reply's message body. An assignment is taken only when it is the announced
// content, and its job's path map (which came over the wire) then translates paths both ways; a
// work item's id text and status are formed as the work calls print them. Translations never
// grow past the longest map value plus the path.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "vx_assignment.h"
#include "vx_fuzz_check.h"
#include "vx_job_process.h"
#include "vx_message.h"
#include "vx_reply.h"
#include "vx_translate.h"
#include "vx_work.h"

namespace {

int longestValue(const VxStringHash& hash) {
  int longest = 0;
  for (int s = 0; s < hash.allocatedSlots(); ++s) {
    const VxString* value = hash.keyAt(s) ? hash.valueAt(s) : nullptr;
    if (value != nullptr && value->length() > longest) longest = value->length();
  }
  return longest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  VxMessage reply;
  if (reply.fromBuffer(reinterpret_cast<const char*>(data), static_cast<int>(size)) != VX_BUFFER_OK) return 0;

  if (auto* assignment = static_cast<VxAssignment*>(reply.contentOf(VxAssignment::kClassId))) {
    reply.clearContent();
    vxSetAssignment(assignment);
    FUZZ_CHECK(vxCurrentJobId() == assignment->job().id());
    const VxPathmap& jobMap = assignment->job().pathMap();
    const int bound = longestValue(jobMap.directMap()) + longestValue(jobMap.logicalMap());
    for (const char* path : {"C:\\proj\\a.lws", "\\\\fs\\proj\\a", "/mnt/proj/a", "fs:/export/a", "a.lws"}) {
      for (unsigned direction : {0u, 1u}) {
        const VxString translated = vxTranslateJobPath(path, direction);
        FUZZ_CHECK(translated.length() <= static_cast<int>(std::char_traits<char>::length(path)) + bound);
      }
    }
    vxSetAssignment(nullptr);
    delete assignment;
  }
  if (const auto* work = static_cast<const VxWork*>(reply.contentOf(VxWork::kClassId))) {
    std::ostringstream line;
    line << work->idString() << " - " << work->status();
    FUZZ_CHECK(!line.str().empty());
  }
  return 0;
}
