// The process-wide settings of the client calls, the library's version, a few small environment
// calls, the data-tree text conversions, and the common frame of every request call.
//
// Settings (plain process-wide values without a lock; one caller at a time):
//   supervisor host     empty at load; vxSetHost. Empty means the configured search (list, cache
//                       file, discovery); a host means that supervisor alone.
//   request time-out    0 at load; vxSetTimeout. 0 or less means client_timeout of vx.conf.
//   test mode           empty at load; vxSetTestMode. Not empty: vxSubmit sends nothing.
//   local id counter    0 at load; vxNextLocalId, vxResetLocalIds.
// The last error of the calls is vxLastError (vx_err.h): a successful call never clears it.
// The checks of a reply and the common frame of a request call are vx_reply.h's.
#pragma once

#include "vx_client.h"
#include "vx_data_node.h"
#include "vx_err.h"
#include "vx_job.h"
#include "vx_message.h"
#include "vx_reply.h"
#include "vx_string.h"

constexpr const char* VX_LIBRARY_VERSION = "5.4-0";

// Assigns "5.4-0" to `version` and returns it.
VxString& vxVersion(VxString& version);
// Sleeps the seconds.
void vxSleep(int seconds);

void vxSetHost(const VxString& host);
const VxString& vxHost();
void vxSetTimeout(int milliseconds);
// The override when above 0, else client_timeout of a freshly read configuration.
int vxTimeout();
const VxString& vxSetTestMode(const VxString& text);
const VxString& vxTestMode();
// Stored and never read.
void vxSetReserved(int first, int second);

// The job's id becomes the counter, which then goes up by 1. Always true.
bool vxNextLocalId(VxJob* job);
// The counter becomes 1; both lists are ignored. Always true.
bool vxResetLocalIds(VxJobList* jobs, VxJobList* out);

// The user's name, the logon domain ("." on Linux unless client_host_domain is set) and the host
// name ("127.0.0.1" when it cannot be read), each assigned to the argument and returned.
VxString& vxCurrentUser(VxString& user);
VxString& vxCurrentDomain(VxString& domain);
VxString& vxLocalHostName(VxString& name);
// Measures the supervisor clock offset (the host setting first), then the farm time in seconds
// since the library epoch; the local time when no supervisor answers.
int vxSupervisorTime();

// Prints the prompt and a line end, then reads keys without echo up to a carriage return or a
// line feed (neither kept) or the end of the input. The text, NUL-terminated, in memory the caller
// releases with free().
char* vxPromptHidden(const char* prompt);

// Offers the path without its last n components, followed by the path's own separator (its last
// '/' or '\'; the local separator when it holds none), as the install directory with priority 4.
void vxSetInstallDirFromPath(const VxString& path, int n);

// The tree as indented text: a node with children gives a line break, then per child three blanks
// per depth level, the child's name (or, when the first child has no name, its index from 0), ": "
// and the child's text at depth + 1; a node without children gives its value and a line break. A
// null node reads as a node without value.
VxString vxDumpDataTree(const VxDataNode* node, int depth);
// The paren text of a tree rendered as markup (empty for an empty text), or indented.
VxString vxConvertDataToXml(const VxString& text);
VxString vxConvertDataToIndented(const VxString& text);

bool vxNoOp1();
bool vxNoOp2();

// Step 1 of every request call: the client gets the host setting and the time-out (the override
// when above 0, else the client's own client_timeout).
void vxSetUpClient(VxClient& client);
