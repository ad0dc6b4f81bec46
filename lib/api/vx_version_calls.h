// The version exchange (request 400, no content) with the supervisor, a worker or any peer. Each
// waits at most 30000 ms per step (the client's own time-out), whatever the library's request
// time-out.
//
// An ok reply (tag 1) writes the version text: the dotted address of the replying host, then
//   " <3.0-8"          a supervisor's reply without content
//   " <3.0-22"         a worker's or a peer's reply without content
//   " " + the text     of a VxError content (class 52), or of the "values" of a VxIntro (170)
// A content of any other class leaves the text unchanged; the result is true all the same. No
// reply, or a reply of another tag, gives false with the text unchanged; a refusal (tag 3) or an
// error (tag 4) also leaves the peer's error in the last error (100000 with the text of a VxError
// content, a copy of a VxErr content, else 2051).
#pragma once

#include "vx_string.h"

// The supervisor chosen by the host setting.
bool vxSupervisorVersion(VxString& version);
// The worker on `host`, at the configured worker port.
bool vxWorkerVersion(const VxString& host, VxString& version);
// The peer at `host` and `port`.
bool vxPeerVersion(const VxString& host, int port, VxString& version);
