/*
 * Translates status codes to words and back by scanning one table in both directions, so a word
 * and its code are paired in a single place. matches tries the word from toString first and then
 * the group words, which it answers from the code itself. Both stream operators print through
 * toString.
 */
#include "vx_status.h"

#include "vx_record_forms.h"
#include <ostream>

#include "vx_log_stream.h"

namespace {

struct StatusWord {
  int code;
  const char* word;
};

// In the order fromString tries them.
const StatusWord kWords[] = {
    {VX_STATUS_RUNNING, "running"}, {VX_STATUS_BLOCKED, "blocked"},     {VX_STATUS_COMPLETE, "complete"},
    {VX_STATUS_PENDING, "pending"}, {VX_STATUS_SUSPENDED, "suspended"}, {VX_STATUS_FAILED, "failed"},
    {VX_STATUS_KILLED, "killed"},   {VX_STATUS_WAITING, "waiting"},     {VX_STATUS_WARNING, "warning"},
    {VX_STATUS_NONE, "none"},       {VX_STATUS_BADLOGIN, "badlogin"},   {VX_STATUS_SAVED, "saved"},
    {VX_STATUS_PAUSED, "paused"},
};

}  // namespace

void VxStatus::fromString(const VxString& word) {
  for (const StatusWord& w : kWords) {
    if (word.sameBytes(w.word)) {
      code_ = w.code;
      return;
    }
  }
  // A word not in the table overwrites the earlier code instead of keeping it; the group words
  // "done", "active" and "assigned" end here too.
  code_ = VX_STATUS_NONE;
}

VxString VxStatus::toString() const {
  for (const StatusWord& w : kWords)
    if (w.code == code_) return VxString(w.word);
  return VxString("none");
}

bool VxStatus::matches(const VxString& word) const {
  // Several words can match one status: code 0x0 matches "none" and, lacking the active bit, also
  // "done".
  if (word.sameBytes(toString())) return true;
  if (word.sameBytes("done")) return isDone();
  if (word.sameBytes("active")) return isActive();
  if (word.sameBytes("assigned")) return isAssigned();
  return false;
}

std::ostream& operator<<(std::ostream& os, const VxStatus& status) { return os << status.toString(); }

VxLogStream& operator<<(VxLogStream& log, const VxStatus& status) { return log << status.toString(); }

// The pack operations of the records of vx_status.h (see vx_record_forms.h).
template class VxRecord<VxStatus>;
