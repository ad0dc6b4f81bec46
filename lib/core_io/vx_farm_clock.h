// The farm clock: the correction of the local clock by the supervisor's.
//
// The clock offset is what must be added to the local clock to give the supervisor's time. It is
// measured by syncTimeWithSupervisor, which also keeps it in a cache file (clockOffsetFile); the
// first VxTime::setNow of a process that has not measured it reads that file instead. The offset
// state is a plain process-wide value without a lock.
#pragma once

#include <functional>

#include "vx_string.h"
#include "vx_time.h"

// The exchange of the clock query with a supervisor, installed by the supervisor client. `host` is
// the supervisor to try first (empty: the client's own choice). It fills `supervisorTime` when the
// reply carries the supervisor's time.
enum VxTimeReply {
  VX_TIME_NO_REPLY = 0,  // no reply was received
  VX_TIME_NO_TIME = 1,   // a reply without a time
  VX_TIME_REPLY = 2,     // a reply with the supervisor's time
};
using VxTimeExchange = std::function<VxTimeReply(const VxString& host, VxTime& supervisorTime)>;
// Installs the exchange and returns the one it replaces. Without one every query fails.
VxTimeExchange setTimeExchange(VxTimeExchange exchange);

// Measures the clock offset with one exchange (the offset is 0 and known from the start of the
// call on) and writes it to clockOffsetFile. A failed exchange is logged and leaves 0.
void syncTimeWithSupervisor(const VxString& host);
void syncTimeWithSupervisor();
// Offset := the given supervisor time minus the uncorrected local clock.
void setClockOffsetFrom(const VxTime& supervisorTime);
int clockOffset();
// Offset 0 for the rest of the process: no file is read and no query is made.
void disableClockOffset();
// Forgets the offset (0, not known, not disabled): the next setNow reads the cache file again.
void resetClockOffset();
// The cache file: temporary directory, "/time_", user name, ".tmp".
VxString clockOffsetFile();
// The offset setNow adds to the local clock: the known one, else the one in the cache file (read
// once), 0 when disabled.
int currentClockOffset();
