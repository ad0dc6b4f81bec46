// Farm events: registering listener posts, waiting for an event, and firing events.
//
// The wait registers a post with the supervisor (request 1100) naming a udp port of a mediator of
// its own, serves that port on the caller's thread until the supervisor's notification 1101 comes
// back with the post, and then withdraws the post (request 1102). Texts (1104) and property hashes
// (1201) that arrive meanwhile are kept by the mediator and do not end the wait.
//
// Every call fails on a refusal (tag 3) or an error (tag 4), leaving the peer's error in the last
// error (100000 with the text of a VxError content, a copy of a VxErr content, else 2051); a reply
// that never came, or a failed or busy one (past the read budget too), leaves the last error as it
// was, and any other that passed the read budget leaves 2059 (VX_ERROR_REPLY_BUDGET). Contents the
// calls build are theirs; the caller's list stays the caller's.
#pragma once

#include "vx_post.h"
#include "vx_string.h"

// Serving passes of one period of the wait; its time-out is looked at between periods only.
constexpr int VX_EVENT_SERVE_PASSES = 300;
// How long one wait of a serving period lasts, in milliseconds, unless a test shortened it.
constexpr int VX_EVENT_SELECT_TIMEOUT = 30000;

// Request 1100 with `list` (a VxPostList, the caller's) to the supervisor.
bool vxPost(VxPack& list);

// Waits for the event `triggers`:
//  1. opens a mediator on a udp port the system picks (any address); false when none opens;
//  2. registers a VxPostList of one post: pid the current job id inside a job (a current
//     assignment), else -1; port the mediator's port; the triggers. False, without waiting, when
//     no reply came or the supervisor refused or failed the registration;
//  3. serves the port in periods of up to VX_EVENT_SERVE_PASSES messages, each wait of a period
//     bounded by the select time-out, until a notification 1101 brought back a post with triggers;
//     with `seconds` of 1 or more also until more than `seconds` have passed since the start (the
//     farm clock, looked at between periods); below 1 without limit. A wait that fails outright
//     (not a time-out) also ends it;
//  4. withdraws (request 1102) the post the supervisor sent back, or after a time-out the post it
//     registered.
// True when the withdrawal was answered with neither a refusal nor an error; the result does not
// say whether the event came. The mediator's port is closed on every path.
bool vxWaitForEvent(const VxString& triggers, int seconds);

// Request 803 with a VxStringList of `events` (the client's own time-out). True for an ok reply;
// any other reply prints "ERROR: couldn't execute event(s)." on standard error and gives false.
bool vxExecuteEvents(const VxString& events);

// The select time-out of the wait's serving periods (VX_EVENT_SELECT_TIMEOUT at load). Tests shorten
// it; returns the one it replaced. Below 0 counts as 0.
int setEventSelectTimeout(int milliseconds);
