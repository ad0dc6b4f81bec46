// Orders on hosts, worker resources and properties, and the field-filter maker.
//
// The orders go to the supervisor and come back with the names of the hosts they reached: a
// VxResult whose hostname_list the calls append to the caller's list, or, from a peer whose
// messages carry a version below VX_RESULT_REPLY_VERSION (530), a bare VxHostNameList for the
// orders 1026, 1030 and 1031. Each uses the client's own time-out (30000 ms per wait), not the
// library's request time-out, and the supervisor the host setting names.
//
// Every call fails on a refusal (tag 3) or an error (tag 4), leaving the peer's error in the last
// error (100000 with the text of a VxError content, a copy of a VxErr content, else 2051). A reply
// without content or with content of another class than the one expected fails too: nothing of it
// is taken, and for a result "ERROR: result object returned invalid. - " and the announced class
// (for a list "ERROR: list object returned invalid. - ") goes to standard error. The caller's
// order stays the caller's; host names are appended to `hosts`, never replacing what it held.
#pragma once

#include "vx_filter.h"
#include "vx_host_name.h"
#include "vx_order.h"
#include "vx_string.h"

// Request 1031, 1030 or 1026 (vxHostOrder) with the order, answered by version as above.
bool vxOrder1031(VxOrder& order, VxHostNameList& hosts);
bool vxOrder1030(VxOrder& order, VxHostNameList& hosts);
bool vxHostOrder(VxOrder& order, VxHostNameList& hosts);
// Request 1019: always answered with a VxResult, whatever the peer's version.
bool vxOrder1019(VxOrder& order, VxHostNameList& hosts);

// vxHostOrder of a new order whose text is `orderText`, aimed at one host: a dotted quad gives the
// filter "address" with the address as one signed 32-bit number in decimal (first group most
// significant: 10.0.0.1 is 167772161), any other text the filter "name" with the text itself. The
// host names of the answer are not kept.
bool vxHostOrderByName(const VxString& orderText, const VxString& host);

// The comma list of resource or property texts as a VxResourceList (request 1034) or a
// VxPropertyList (request 1033) to the worker on `host` (the configured worker port; the client's
// own time-out). True for any reply but a refusal or an error.
bool vxSetWorkerResources(const VxString& resources, const VxString& host);
bool vxSetWorkerProperties(const VxString& properties, const VxString& host);

// A new filter named `name` (sign "=", not negated) with one field per piece of `fieldText` cut at
// tabs, commas and line feeds, in order; empty pieces are skipped, and a leading "~", "=", ">",
// "<", "%" or "*" of a piece becomes its field's sign. Null for an empty text (and when memory for
// the filter cannot be had). The caller owns the filter.
VxFilter* vxMakeFieldFilter(const VxString& name, const VxString& fieldText);
