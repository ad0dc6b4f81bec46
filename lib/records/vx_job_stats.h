// VxJobStats: the run statistics of one subjob (class id 42, "job_stats"): its job and subjob, the
// threads it used, when it started and ended, its peak memory and swap and the host it ran on.
// A running job's assignment and a work report carry one; it also writes itself as one
// tab-separated summary line.
//
// A new record has no ids (job_id and sub_id -1), times of 0, figures of 0 and no host. The times
// are farm times; memory and swap are whole numbers without a fixed unit.
//
// Both forms carry the members in the order declared, tags 1 to 8.
#pragma once

#include "vx_record.h"
#include "vx_string.h"
#include "vx_time.h"

class VxJobStats : public VxRecord<VxJobStats> {
 public:
  static constexpr int kClassId = 42;
  static constexpr const char* kTypeName = "job_stats";
  static const VxMembers<VxJobStats>& members() {
    static const VxMembers<VxJobStats> m = {
        vxMember<&VxJobStats::jobId_>("job_id", 1),     vxMember<&VxJobStats::subId_>("sub_id", 2),
        vxMember<&VxJobStats::threads_>("threads", 3),  vxMember<&VxJobStats::start_>("start", 4),
        vxMember<&VxJobStats::end_>("end", 5),          vxMember<&VxJobStats::maxMemory_>("max_memory", 6),
        vxMember<&VxJobStats::maxSwap_>("max_swap", 7), vxMember<&VxJobStats::host_>("host", 8),
    };
    return m;
  }

  VxJobStats() = default;
  // Copies all eight members; the pack state stays each record's own.
  VxJobStats(const VxJobStats& other) = default;
  VxJobStats& operator=(const VxJobStats& other) = default;
  VxJobStats& copyFrom(const VxJobStats& other) { return *this = other; }

  int jobId() const { return jobId_; }
  int subId() const { return subId_; }
  int threads() const { return threads_; }
  const VxTime& start() const { return start_; }
  const VxTime& end() const { return end_; }
  int maxMemory() const { return maxMemory_; }
  int maxSwap() const { return maxSwap_; }
  const VxString& host() const { return host_; }
  void setJobId(int id) { jobId_ = id; }
  void setSubId(int id) { subId_ = id; }
  void setThreads(int threads) { threads_ = threads; }
  void setStart(const VxTime& time) { start_ = time; }
  void setEnd(const VxTime& time) { end_ = time; }
  void setMaxMemory(int value) { maxMemory_ = value; }
  void setMaxSwap(int value) { maxSwap_ = value; }
  void setHost(const VxString& host) { host_ = host; }

  // Raises threads, max_memory and max_swap each to the other record's value where that is
  // larger; nothing else changes.
  void mergeMax(const VxJobStats& other);

  // The summary line, ending in a line feed:
  //   job_id "." sub_id, then tab-separated "start: [" text "] " seconds, "end: [...] " seconds,
  //   "time: [" duration text "] " duration seconds, "host: " host, "thread: " threads,
  //   "mem: " max_memory, "swap: " max_swap.
  // The times are written in local time; the duration is end minus start whatever their values
  // (negative for a record without an end), worked out without overflow.
  VxString text() const;

 private:
  int jobId_ = -1;
  int subId_ = -1;
  int threads_ = 0;
  VxTime start_;
  VxTime end_;
  int maxMemory_ = 0;
  int maxSwap_ = 0;
  VxString host_;
};

// The pack operations of these records are compiled once, in vx_job_stats.cpp (see vx_record_forms.h).
extern template class VxRecord<VxJobStats>;
