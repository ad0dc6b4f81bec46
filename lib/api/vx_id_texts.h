// Id texts a user types, read into id lists: "12.0-3" (job 12, subjobs 0 to 3), "12-13:0001"
// (work 0001 of jobs 12 and 13), "4^1,2" (callback 4, calls 1 and 2).
//
// Each text is a range of numbers (VxRange: "1-5", "3,7,9", "1-20x2"), optionally followed by its
// separator and a second part. The parts of a range that do not read are skipped as VxRange skips
// them. A text of another kind, whose first separator of any of the three kinds is not the
// parser's own ("12:frame" to vxParseJobIds), appends nothing. Items are appended to the list,
// which owns them; the list is never emptied first.
//
// Memory: one parse appends at most VX_MAX_PARSED_IDS ids (a range times its second range can name
// far more than a short text suggests), and the work ids of one parse hold at most
// VX_MAX_PARSED_NAME_BYTES bytes of names in all, each id counting its name's length: every id
// carries its own copy of the name, so "1-100000:" and a long name would otherwise copy it 100,000
// times. The ids past either bound are not appended. Each always returns 0.
#pragma once

#include "vx_callback_id.h"
#include "vx_job_id.h"
#include "vx_string.h"
#include "vx_work_id.h"

// The most ids one parse appends.
constexpr int VX_MAX_PARSED_IDS = 100000;
// The most name bytes the work ids of one parse hold together (4 MiB): the full VX_MAX_PARSED_IDS
// ids for names of up to 41 bytes, 256 ids for a name of 16 KiB, none for a name above the bound.
constexpr int VX_MAX_PARSED_NAME_BYTES = 4 << 20;

// "jobs[.subs]": per job number in range order, one VxJobId per sub number in order, or one with
// sub id -1 when there is no sub range (or no number in it).
int vxParseJobIds(const VxString& text, VxJobIdList& ids);
// "jobs[:name]": per job number a VxWorkId of the name (the whole text after ":"), or one without a
// name (work id -1) when the name is empty; as many as VX_MAX_PARSED_NAME_BYTES leaves room for.
int vxParseWorkIds(const VxString& text, VxWorkIdList& ids);
// "callbacks[^calls]": per callback number one VxCallbackId per call number, or one with call id -1.
int vxParseCallbackIds(const VxString& text, VxCallbackIdList& ids);
