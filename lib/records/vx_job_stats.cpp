#include "vx_job_stats.h"

#include "vx_record_forms.h"
#include <climits>
#include <cstdint>
#include <string>

void VxJobStats::mergeMax(const VxJobStats& other) {
  if (other.threads_ > threads_) threads_ = other.threads_;
  if (other.maxSwap_ > maxSwap_) maxSwap_ = other.maxSwap_;
  if (other.maxMemory_ > maxMemory_) maxMemory_ = other.maxMemory_;
}

VxString VxJobStats::text() const {
  // Two farm times far apart differ by more than an int holds; the text of such a duration is
  // written for the nearest int.
  const int64_t seconds = static_cast<int64_t>(end_.seconds()) - start_.seconds();
  const int clamped = seconds > INT_MAX ? INT_MAX : seconds < INT_MIN ? INT_MIN : static_cast<int>(seconds);
  VxString line;
  line.appendInt(jobId_).appendChar('.').appendInt(subId_);
  line.appendText("\tstart: [").append(start_.toString()).appendText("] ").appendInt(start_.seconds());
  line.appendText("\tend: [").append(end_.toString()).appendText("] ").appendInt(end_.seconds());
  line.appendText("\ttime: [").append(VxTime(clamped).durationString()).appendText("] ");
  line.appendText(std::to_string(seconds).c_str());
  line.appendText("\thost: ").append(host_);
  line.appendText("\tthread: ").appendInt(threads_);
  line.appendText("\tmem: ").appendInt(maxMemory_);
  line.appendText("\tswap: ").appendInt(maxSwap_);
  line.appendChar('\n');
  return line;
}

// The pack operations of the records of vx_job_stats.h (see vx_record_forms.h).
template class VxRecord<VxJobStats>;
