// VxHistory: one event of a job's, a host's or a user's history (class id 34, "history"), and
// VxHistoryList, such events (class id 35, "history_list"): the reply of the history query and
// what reading a history file gives.
//
// A new entry has job_id and sub_id -1, stamp 0 and empty texts. Both forms write job_id (1),
// sub_id (2), stamp (4, a time), comment (3) and work_id (5, the work id text of a work event).
//
// History file: one line per event, six tab-separated fields and a line feed:
//   [<time as VxTime::toString writes it>] <seconds since the epoch> <job|subjob|work> <job>
//   <-1 | subjob number | work id text> <event text> (<detail>)
// Readers cut a line at its first five tabs: fields 1 to 4 between them, field 5 the rest of the
// line, tabs included (missing fields read as empty, numbers as 0 when not numeric). Empty lines
// are skipped and a missing file adds nothing. A history line gives one entry, so a file of n
// bytes gives at most n / 2 entries.
//
// Memory. A reader holds the file's text while it reads (up to 4 n bytes for n bytes, a string's
// growth) and sizes the list once for the entries the file gives. An entry then costs its record
// (sizeof(VxHistory): 104 bytes on a 64-bit build, 112 with the allocator's header), its list
// slot (8 bytes), and its comment and work id texts where they are longer than a string holds in
// itself (23 bytes): their bytes once more, exactly. A line of m bytes and its line feed so build
// at most 120 bytes, plus 2 m where m is above 23: a file of n bytes builds at most 60 n + 120
// bytes of entries (a file of one-character lines), and history lines as they are written (50
// bytes and more) take about 2 bytes a byte. Nothing throws: when memory runs out the reader
// stops there, the entries made so far stay in the list, and it answers false with
// VX_ERROR_OUT_OF_MEMORY as the last error.
#pragma once

#include <utility>

#include "vx_record.h"
#include "vx_string.h"
#include "vx_time.h"
#include "vx_typed_list.h"

class VxHistory : public VxRecord<VxHistory> {
 public:
  static constexpr int kClassId = 34;
  static constexpr const char* kTypeName = "history";
  static const VxMembers<VxHistory>& members() {
    static const VxMembers<VxHistory> m = {
        vxMember<&VxHistory::jobId_>("job_id", 1),   vxMember<&VxHistory::subId_>("sub_id", 2),
        vxMember<&VxHistory::stamp_>("stamp", 4),    vxMember<&VxHistory::comment_>("comment", 3),
        vxMember<&VxHistory::workId_>("work_id", 5),
    };
    return m;
  }

  VxHistory() = default;
  VxHistory(const VxHistory& other) = default;
  VxHistory& operator=(const VxHistory& other) = default;
  VxHistory& copyFrom(const VxHistory& other) { return *this = other; }

  int jobId() const { return jobId_; }
  int subId() const { return subId_; }
  const VxTime& stamp() const { return stamp_; }
  const VxString& comment() const { return comment_; }
  const VxString& workId() const { return workId_; }
  void setJobId(int id) { jobId_ = id; }
  void setSubId(int id) { subId_ = id; }
  void setStamp(const VxTime& stamp) { stamp_ = stamp; }
  void setComment(const VxString& comment) { comment_ = comment; }
  void setComment(VxString&& comment) { comment_ = std::move(comment); }
  void setWorkId(const VxString& workId) { workId_ = workId; }
  void setWorkId(VxString&& workId) { workId_ = std::move(workId); }

 private:
  int jobId_ = -1;
  int subId_ = -1;
  VxTime stamp_;
  VxString comment_;
  VxString workId_;
};

class VxHistoryList : public VxTypedList<VxHistoryList, VxHistory> {
 public:
  static constexpr int kClassId = 35;
  static constexpr const char* kTypeName = "history_list";
};

// One history line at the current farm time (VxTime::setNow): field 4 is -1 for a job event, the
// subjob number for a subjob event, the work id text for a work event.
VxString jobHistoryLine(int job, const VxString& event, const VxString& detail);
VxString subjobHistoryLine(int job, int subjob, const VxString& event, const VxString& detail);
VxString workHistoryLine(int job, const VxString& workId, const VxString& event, const VxString& detail);

// Append the entries of a history file of the job-log tree under `root` to the list. Each is
// true when the whole file was read (a missing or unreadable file adds nothing), false when
// memory ran out (the entries so far stay; VX_ERROR_OUT_OF_MEMORY).
// Every line of the job's history file: stamp, job_id, comment, and work_id (work events) or
// sub_id (subjob events).
bool readJobHistory(const VxString& root, int job, VxHistoryList& list);
// The same for a host's history file; false, adding nothing, with VX_ERROR_LOG_NAME, for a host
// name the job-log tree refuses (isLogName).
bool readHostHistory(const VxString& root, const VxString& host, VxHistoryList& list);
// Only the work events of that work id text: stamp, job_id, work_id, comment.
bool readWorkHistory(const VxString& root, int job, const VxString& workId, VxHistoryList& list);
// Only the subjob events of that subjob: stamp, job_id, sub_id, comment. Work events are never
// taken, whatever their work id text reads as.
bool readSubjobHistory(const VxString& root, int job, int subjob, VxHistoryList& list);

// The pack operations of these records are compiled once, in vx_history.cpp (see vx_record_forms.h).
extern template class VxRecord<VxHistory>;
extern template class VxList<VxHistory>;
