/*
 * Keeps one process-wide offset with two flags that say whether it is known and whether it is
 * disabled. currentClockOffset reads the cache file only while neither flag is set; a measurement,
 * a directly supplied time or disabling marks the offset known, and resetClockOffset starts over.
 * Only a completed measurement writes the file.
 */
#include "vx_farm_clock.h"

#include <cstdio>

#include "vx_folders.h"
#include "vx_log_stream.h"
#include "vx_user.h"

namespace {

// Process-wide clock-offset state.
int offsetSeconds = 0;
bool offsetKnown = false;
bool offsetDisabled = false;

VxTimeExchange& timeExchange() {
  static VxTimeExchange exchange;
  return exchange;
}

void readOffsetFile() {
  int offset = 0;
  const VxString path = clockOffsetFile();
  if (std::FILE* f = std::fopen(path.value(), "r")) {
    VxString text;
    char chunk[256];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.appendBytes(chunk, static_cast<int>(n));
    std::fclose(f);
    offset = text.toInt();
  }
  // A missing file gives 0 and still counts as known, so the file is not tried again on each call.
  offsetSeconds = offset;
  offsetKnown = true;
}

void writeOffsetFile(int offset) {
  const VxString path = clockOffsetFile();
  if (std::FILE* f = std::fopen(path.value(), "w")) {
    VxString text;
    text.appendInt(offset);
    std::fwrite(text.value(), 1, static_cast<size_t>(text.length()), f);
    std::fclose(f);
  }
}

}  // namespace

int currentClockOffset() {
  if (!offsetKnown && !offsetDisabled) readOffsetFile();
  return offsetSeconds;
}

VxTimeExchange setTimeExchange(VxTimeExchange exchange) {
  VxTimeExchange old = std::move(timeExchange());
  timeExchange() = std::move(exchange);
  return old;
}

void syncTimeWithSupervisor(const VxString& host) {
  // Set before the exchange, so that a setNow made during it adds 0 without reading the cache
  // file, and so that an early return leaves 0.
  offsetSeconds = 0;
  offsetKnown = true;
  if (offsetDisabled) return;
  VxTime before;
  before.setLocalNow();
  VxTime supervisorTime;
  const VxTimeReply reply = timeExchange() ? timeExchange()(host, supervisorTime) : VX_TIME_NO_REPLY;
  if (reply == VX_TIME_NO_REPLY) {
    vxLogLine("ERROR: couldn't obtain time from supervisor.");
    return;
  }
  VxTime after;
  after.setLocalNow();
  if (reply != VX_TIME_REPLY) return;
  // The supervisor read its clock, on average, halfway through the round trip.
  const int64_t midpoint = before.seconds() + (static_cast<int64_t>(after.seconds()) - before.seconds()) / 2;
  // With before 100, after 104 and a supervisor time of 110, the midpoint is 102 and the offset 8.
  offsetSeconds = static_cast<int>(supervisorTime.seconds() - midpoint);
  writeOffsetFile(offsetSeconds);
}

void syncTimeWithSupervisor() { syncTimeWithSupervisor(VxString()); }

// Leaves the cache file as it is, and does nothing once the offset is disabled.
void setClockOffsetFrom(const VxTime& supervisorTime) {
  if (offsetDisabled) return;
  VxTime local;
  local.setLocalNow();
  offsetSeconds = static_cast<int>(static_cast<int64_t>(supervisorTime.seconds()) - local.seconds());
  offsetKnown = true;
}

// Unlike currentClockOffset this never reads the file, so it gives 0 until something has set the
// offset.
int clockOffset() { return offsetSeconds; }

void disableClockOffset() {
  offsetSeconds = 0;
  offsetKnown = true;
  offsetDisabled = true;
}

void resetClockOffset() {
  offsetSeconds = 0;
  offsetKnown = false;
  offsetDisabled = false;
}

VxString clockOffsetFile() {
  VxString path = temporaryDirectory();
  path.appendText("/time_").append(localUserName()).appendText(".tmp");
  return path;
}
