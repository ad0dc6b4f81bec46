// VxEvent: one event that a callback's trigger names (class id 16, "event"), and VxEventList, the
// list a trigger text expands into (class id 17, "event_list").
//
// An event concerns a job, a subjob, a work item, a variable, a client, a point in time, a
// repeating interval or the farm as a whole. Its name text is the event word (name), a "-", the
// category word and the category's own parts, each after a "-":
//
//   category      full name                               short name
//   job           word-job-label                          word-job-job_id
//   subjob        word-subjob-label-sub                   word-subjob-job_id-sub
//   work          word-work-label-text_id                 word-work-job_id-text_id
//   variable      word-variable-label-text_id             word-
//   client        word-client-label                       word-client-job_id
//   time          word-time-label-start                   word-
//   repeat        word-repeat-label-start-interval        word-
//   host          word-host-label-text_id                 word-
//   global        word-global                             word-
//   globaltime    word-globaltime-start                   word-
//   globalrepeat  word-globalrepeat-start-interval        word-
//   any other     word-                                   word-
//
// Full names use the job label, short names the numeric job id. sub is "*" for every subjob
// (sub_id -2). Numbers are decimal. A full name reads back to the same fields when none of its
// parts holds a "-" of its own; the host category has no word, so its full name reads back as an
// unknown event with only its event word set.
//
// A new event has category unknown, id 0, every other id -1 (interval and callback too), start
// and flag 0 and empty texts. extra and flag are carried for the farm and never interpreted here.
#pragma once

#include "vx_record.h"
#include "vx_string.h"
#include "vx_typed_list.h"

enum VxEventCategory {
  VX_EVENT_JOB = 0,
  VX_EVENT_SUBJOB = 1,
  VX_EVENT_WORK = 2,
  VX_EVENT_UNKNOWN = 4,
  VX_EVENT_VARIABLE = 5,
  VX_EVENT_CLIENT = 6,
  VX_EVENT_TIME = 8,
  VX_EVENT_REPEAT = 16,
  VX_EVENT_HOST = 32,
  VX_EVENT_GLOBAL = 128,
  VX_EVENT_GLOBALTIME = 136,
  VX_EVENT_GLOBALREPEAT = 152,
};

// The sub id that stands for every subjob of a job, written "*".
constexpr int VX_EVENT_ALL_SUBJOBS = -2;

class VxEvent : public VxRecord<VxEvent> {
 public:
  static constexpr int kClassId = 16;
  static constexpr const char* kTypeName = "event";
  // Write order of both forms (not tag order).
  static const VxMembers<VxEvent>& members() {
    static const VxMembers<VxEvent> m = {
        vxMember<&VxEvent::category_>("category", 1),
        vxMember<&VxEvent::label_>("label", 11),
        vxMember<&VxEvent::jobId_>("job_id", 2),
        vxMember<&VxEvent::subId_>("sub_id", 3),
        vxMember<&VxEvent::textId_>("text_id", 4),
        vxMember<&VxEvent::name_>("name", 8),
        vxMember<&VxEvent::extra_>("extra", 7),
        vxMember<&VxEvent::start_>("start", 5),
        vxMember<&VxEvent::interval_>("interval", 6),
        vxMember<&VxEvent::flag_>("flag", 9),
        vxMember<&VxEvent::callback_>("callback", 10),
        vxMember<&VxEvent::pid_>("pid", 12),
        vxMember<&VxEvent::id_>("id", 13),
    };
    return m;
  }

  VxEvent() = default;
  // A job event: category job, the job id and the event word.
  VxEvent(int jobId, const VxString& word);
  // A subjob event: category subjob, the job id, the sub id and the event word.
  VxEvent(int jobId, int subId, const VxString& word);
  // A work event: category work, the job id, the work name and the event word.
  VxEvent(int jobId, const VxString& workName, const VxString& word);
  // A new event read from an event name text (fromName).
  explicit VxEvent(const VxString& eventName);
  VxEvent(const VxEvent& other) = default;
  // Copies all thirteen fields; the pack state stays this record's own.
  VxEvent& operator=(const VxEvent& other) = default;
  VxEvent& copyFrom(const VxEvent& other) { return *this = other; }

  int category() const { return category_; }
  void setCategory(int category) { category_ = category; }
  const VxString& label() const { return label_; }
  void setLabel(const VxString& label) { label_ = label; }
  int jobId() const { return jobId_; }
  void setJobId(int jobId) { jobId_ = jobId; }
  int subId() const { return subId_; }
  void setSubId(int subId) { subId_ = subId; }
  // text_id under the three names of its uses: the work name of work events, the variable name
  // of variable events and the host part of host events.
  const VxString& workName() const { return textId_; }
  void setWorkName(const VxString& name) { textId_ = name; }
  const VxString& variableName() const { return textId_; }
  void setVariableName(const VxString& name) { textId_ = name; }
  const VxString& hostName() const { return textId_; }
  void setHostName(const VxString& name) { textId_ = name; }
  // The event word ("done" in done-job-a).
  const VxString& name() const { return name_; }
  void setName(const VxString& name) { name_ = name; }
  const VxString& extra() const { return extra_; }
  void setExtra(const VxString& extra) { extra_ = extra; }
  int start() const { return start_; }
  void setStart(int start) { start_ = start; }
  int interval() const { return interval_; }
  void setInterval(int interval) { interval_ = interval; }
  int flag() const { return flag_; }
  void setFlag(int flag) { flag_ = flag; }
  // The id of a callback; -1 for none.
  int callback() const { return callback_; }
  void setCallback(int callback) { callback_ = callback; }
  int pid() const { return pid_; }
  void setPid(int pid) { pid_ = pid; }
  int id() const { return id_; }
  void setId(int id) { id_ = id; }

  // "*" for every subjob (-2), else the sub id in decimal ("-1" for none).
  VxString subIdText() const;
  // "*" and the empty text give -2 (every subjob); any other text its VxString::toInt.
  void setSubIdFromText(const VxString& text);

  // The category's word; "unknown" for the host category and for every value not in the table.
  VxString categoryText() const;
  // The category of the word, compared exactly; unknown (4) for any other text, "host" included.
  void setCategoryFromText(const VxString& word);
  // One bit per category with a word (job 0x1, subjob 0x2, work 0x4, variable 0x20, client 0x40,
  // time 0x80, repeat 0x100, global 0x400, globaltime 0x800, globalrepeat 0x1000); 0 otherwise.
  int categoryMask() const;
  // The farm-wide categories: global, globaltime and globalrepeat (every value above 127).
  bool isGlobal() const { return category_ > 127; }

  // The name texts of the table above.
  VxString fullName() const;
  VxString shortName() const;
  // Reads an event name into this event; fields change only where the text gives them. The text
  // is taken word by word, a word ending at a "-" (consumed) or at the end; two "-" in a row give
  // an empty word. Word 1 is the event word, word 2 the category word; the following words are
  // the parts of the full name for that category, where a work event's work name is everything
  // after its label (a work name may hold "-"), and a subjob event without a fourth word is about
  // every subjob. Words beyond a category's parts are ignored; numbers go through
  // VxString::toInt. Nothing is reported.
  void fromName(const VxString& eventName);

  // -1 when pid is negative, else pid modulo n; 0 when n is 0.
  int pidModulo(int n) const;

 private:
  int category_ = VX_EVENT_UNKNOWN;
  int jobId_ = -1;
  int subId_ = -1;
  VxString textId_;
  VxString name_;
  VxString extra_;
  int start_ = 0;
  int interval_ = -1;
  int flag_ = 0;
  int callback_ = -1;
  int pid_ = -1;
  int id_ = 0;
  VxString label_;
};

// True when the second "-"-separated word of the text is a category word (one that
// setCategoryFromText reads as a category other than unknown). Only the first two words are
// looked at, so "done-job" is a name while "and", "(", and a host event's full name are not.
bool vxIsValidEventName(const VxString& text);

class VxEventList : public VxTypedList<VxEventList, VxEvent> {
 public:
  static constexpr int kClassId = 17;
  static constexpr const char* kTypeName = "event_list";
};

// The pack operations of these records are compiled once, in vx_event.cpp (see vx_record_forms.h).
extern template class VxRecord<VxEvent>;
extern template class VxList<VxEvent>;
