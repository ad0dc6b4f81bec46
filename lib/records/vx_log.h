// VxLog: a piece of one log file of the job-log tree (class id 36, "log"), and VxLogList, such
// pieces (class id 37, "log_list"): the reply of the log queries and what reading the tree
// locally gives (vx_job_log_tree.h).
//
// A piece names its job, subjob, work item (id and name) and host, holds the text read (data),
// the byte offset it was asked from (pos) and its log type (cls). A new piece has job_id, sub_id
// and work_id -1, pos and cls 0 and empty texts; the constructors that read a file set work_id
// to -1 too.
//
// Both forms write job_id (1), sub_id (2), data (3), host (5), cls (4), work_id (6),
// work_name (7), pos (8), in that order.
//
// Work markers. A running job writes "got work: <job>:<work name> - <status>" on its output each
// time it receives a work item; the lines from one marker up to the next are that item's output.
// A marker is a line matching "got work:\s*\d+:(.+)\s+-", whose capture (the longest text followed
// by white space and "-") is the work name.
//
// Reading a file never fails: a missing file leaves data empty. A piece holds at most the bytes
// of the file it was read from, plus the notice of a limited read.
#pragma once

#include "vx_command.h"
#include "vx_record.h"
#include "vx_string.h"
#include "vx_typed_list.h"

class VxLog : public VxRecord<VxLog> {
 public:
  static constexpr int kClassId = 36;
  static constexpr const char* kTypeName = "log";
  static const VxMembers<VxLog>& members() {
    static const VxMembers<VxLog> m = {
        vxMember<&VxLog::jobId_>("job_id", 1),
        vxMember<&VxLog::subId_>("sub_id", 2),
        vxMember<&VxLog::data_>("data", 3),
        vxMember<&VxLog::host_>("host", 5),
        vxMember<&VxLog::cls_>("cls", 4),
        vxMember<&VxLog::workId_>("work_id", 6),
        vxMember<&VxLog::workName_>("work_name", 7),
        vxMember<&VxLog::pos_>("pos", 8),
    };
    return m;
  }

  VxLog() = default;
  VxLog(const VxLog& other) = default;
  VxLog& operator=(const VxLog& other) = default;
  VxLog& copyFrom(const VxLog& other) { return *this = other; }

  // The whole file.
  explicit VxLog(const VxString& path);
  // `length` bytes (all of the rest when 0 or less) from `position` of the log of `type` of the
  // job's subjob; a subjob below 0 reads subjob 0.
  VxLog(const VxString& root, int job, int subjob, int type, int position, int length);
  // The lines of one work item in the log of `type` of the subjob that ran it (from the job's work
  // map), at most `lineLimit` lines when above 0 (keepWorkLines).
  VxLog(const VxString& root, int job, const VxString& workName, int type, int position, int lineLimit);

  // Sets pos to `offset` and appends to data up to `length` bytes of the file from that offset
  // (all of the rest when 0 or less); the result of readFileRange (vx_file_system.h).
  int readRange(const VxString& path, int offset, int length);
  // Appends to data the lines of the work item `workName`: each marker of that name and the lines
  // after it up to the next marker of another name. At most `lineLimit` lines when it is above 0
  // (markers count) and, when `byteLimit` is above 0, at most that many bytes (the last line cut).
  // pos becomes `position`; the file is always read from its start. The length of data.
  int keepWorkLines(const VxString& path, const VxString& workName, int position, int lineLimit, int byteLimit = 0);

  int jobId() const { return jobId_; }
  int subId() const { return subId_; }
  int workId() const { return workId_; }
  int pos() const { return pos_; }
  int cls() const { return cls_; }
  const VxString& workName() const { return workName_; }
  const VxString& host() const { return host_; }
  const VxString& data() const { return data_; }
  void setJobId(int id) { jobId_ = id; }
  void setSubId(int id) { subId_ = id; }
  void setWorkId(int id) { workId_ = id; }
  void setPos(int pos) { pos_ = pos; }
  void setCls(int cls) { cls_ = cls; }
  void setWorkName(const VxString& name) { workName_ = name; }
  void setHost(const VxString& host) { host_ = host; }
  void setData(const VxString& data) { data_ = data; }
  void appendData(const VxString& text) { data_.append(text); }
  // A length of 0 or less empties data.
  void setDataBytes(const char* bytes, int n);

  // work_id ":" job_id ":" sub_id ":" work_name, as -1:57:3:frame1.
  VxString text() const;

 private:
  int jobId_ = -1;
  int subId_ = -1;
  int workId_ = -1;
  VxString workName_;
  VxString host_;
  VxString data_;
  int pos_ = 0;
  int cls_ = 0;
};

class VxLogList : public VxTypedList<VxLogList, VxLog> {
 public:
  static constexpr int kClassId = 37;
  static constexpr const char* kTypeName = "log_list";

  // Reads the pieces a log query asks for from the tree under `root`, appending them: the position
  // and length come from the command's filters "pos" and "len" (the first field of the last such
  // filter, read as a decimal number; 0 and all by default). First one piece per work id with a
  // work name, in order (the length is its line limit), then one per job id, in order (a sub id
  // below 0 reads subjob 0). The number of job ids of the command.
  int loadFromFiles(const VxString& root, const VxCommand& command, int type);
  // As loadFromFiles with every piece kept to `limit` bytes: a job id's piece reads limit + 1 bytes
  // when the command asks for more, for all (a length of 0 or less) or for less than nothing, and a
  // work item's piece stops at limit + 1 bytes whatever its line limit. A piece longer than `limit`
  // bytes gets "\n", the notice and "\n" after what was read. A negative limit counts as 0.
  void loadFromFilesLimited(const VxString& root, const VxCommand& command, const VxString& notice, int limit,
                            int type);
  // One piece per subjob file of `type` in the job's directory, whole, in listing order: names of
  // the job number, one character, a subjob number, one character and the type's extension.
  void loadDirectory(const VxString& root, int job, int type);

 private:
  void load(const VxString& root, const VxCommand& command, int type, const VxString* notice, int limit);
};

// The pack operations of these records are compiled once, in vx_log.cpp (see vx_record_forms.h).
extern template class VxRecord<VxLog>;
extern template class VxList<VxLog>;
