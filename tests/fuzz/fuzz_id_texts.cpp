// The id-text parsers over hostile texts: each returns 0, appends at most VX_MAX_PARSED_IDS ids,
// and a text is read by the parser of its first separator only.
#include <cstddef>
#include <cstdint>

#include "vx_fuzz_check.h"
#include "vx_id_texts.h"

// One input can make the full 300,000 ids of the three parses and 4 MiB of work names, each in a
// size class of its own length. AddressSanitizer keeps every freed chunk in a quarantine (256 MB by
// default) before its size class may reuse it, so across the name lengths fuzzing tries its heap
// grows past 1 GB while the parses hold about 25 MB at a time, and its leak check at exit walks
// those chunks to past 2 GB, the runs' memory limit. A small quarantine keeps the recent frees
// checked and the run near 1 GB. ASAN_OPTIONS still overrides it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const VxString text(reinterpret_cast<const char*>(data), static_cast<int>(size));

  VxJobIdList jobs;
  FUZZ_CHECK(vxParseJobIds(text, jobs) == 0);
  FUZZ_CHECK(jobs.count() <= VX_MAX_PARSED_IDS);

  VxWorkIdList works;
  FUZZ_CHECK(vxParseWorkIds(text, works) == 0);
  FUZZ_CHECK(works.count() <= VX_MAX_PARSED_IDS);

  VxCallbackIdList callbacks;
  FUZZ_CHECK(vxParseCallbackIds(text, callbacks) == 0);
  FUZZ_CHECK(callbacks.count() <= VX_MAX_PARSED_IDS);

  // A text with a separator is of one kind at most; one without is a range all three read alike.
  const int kinds = (jobs.count() > 0) + (works.count() > 0) + (callbacks.count() > 0);
  const bool separated = text.containsChar('.') || text.containsChar(':') || text.containsChar('^');
  FUZZ_CHECK(separated ? kinds <= 1 : (kinds == 0 || kinds == 3));
  return 0;
}
