// VxCallback: a piece of code that the farm runs after the events its trigger names (class id 46,
// "callback"), and VxCallbackList, a job's callbacks (class id 47, "callback_list").
//
// The trigger is an expression over event names (see vx_event.h), such as
// "(done-job-a and done-job-b) or done-job-c"; the library builds, stores and sends it and
// extracts the names it holds, but never evaluates it. For a post callback the code is the
// address text, ":" and the port.
//
// A new callback has no ids (id and pid -1), no language (0, written as the word "unknown"),
// count 0, max -1, the ready text "0", a time of 0 and otherwise empty texts. count, max and ready
// are carried for the farm.
#pragma once

#include "vx_event.h"
#include "vx_record.h"
#include "vx_string.h"
#include "vx_string_hash.h"
#include "vx_time.h"
#include "vx_typed_list.h"

// Language codes of a callback (the callback-language flag set of vx_flags.h gives the same words
// other values).
enum VxLanguage {
  VX_LANGUAGE_NONE = 0,  // a new callback's code, before a language is given
  VX_LANGUAGE_PERL = 1,
  VX_LANGUAGE_PYTHON = 2,
  VX_LANGUAGE_TCL = 3,
  VX_LANGUAGE_VEXA = 4,
  VX_LANGUAGE_UNKNOWN = 5,
  VX_LANGUAGE_POST = 6,
  VX_LANGUAGE_MAIL = 7,
  VX_LANGUAGE_DEPENDENCY = 8,
};

class VxCallback : public VxRecord<VxCallback> {
 public:
  static constexpr int kClassId = 46;
  static constexpr const char* kTypeName = "callback";
  // Write order of both forms (not tag order; tag 7 is not used).
  static const VxMembers<VxCallback>& members() {
    static const VxMembers<VxCallback> m = {
        vxMember<&VxCallback::id_>("id", 1),
        vxMember<&VxCallback::pid_>("pid", 10),
        vxMember<&VxCallback::code_>("code", 3),
        vxMember<&VxCallback::triggers_>("triggers", 6),
        vxMember<&VxCallback::language_>("language", 2),
        vxMember<&VxCallback::max_>("max", 5),
        vxMember<&VxCallback::count_>("count", 4),
        vxMember<&VxCallback::user_>("user", 9),
        vxMember<&VxCallback::ready_>("ready", 8),
        vxMember<&VxCallback::lastUpdate_>("lastupdate", 11),
    };
    return m;
  }

  VxCallback() = default;
  VxCallback(const VxCallback& other) = default;
  // Copies all ten fields; the pack state stays this record's own.
  VxCallback& operator=(const VxCallback& other) = default;
  VxCallback& copyFrom(const VxCallback& other) { return *this = other; }

  // The id of the owning job.
  int pid() const { return pid_; }
  void setPid(int pid) { pid_ = pid; }
  int id() const { return id_; }
  void setId(int id) { id_ = id; }
  const VxString& triggers() const { return triggers_; }
  void setTriggers(const VxString& triggers) { triggers_ = triggers; }
  const VxTime& lastUpdate() const { return lastUpdate_; }
  void setLastUpdate(const VxTime& time) { lastUpdate_ = time; }
  const VxString& code() const { return code_; }
  void setCode(const VxString& code) { code_ = code; }
  int language() const { return language_; }
  void setLanguage(int language) { language_ = language; }
  const VxString& user() const { return user_; }
  void setUser(const VxString& user) { user_ = user; }
  int count() const { return count_; }
  void setCount(int count) { count_ = count; }
  int max() const { return max_; }
  void setMax(int max) { max_ = max; }
  const VxString& ready() const { return ready_; }
  void setReady(const VxString& ready) { ready_ = ready; }

  // "perl", "python", "tcl", "vexa", "post", "mail" or "dependency"; "unknown" for 5 and for
  // every other code.
  VxString languageText() const;
  // The code of one of those words, compared exactly; 5 (unknown) for any other text.
  void setLanguageFromText(const VxString& word);

  // Appends to `events` one new event (VxEvent::fromName) per distinct event name of the trigger
  // text. The text is cut by splitParenTokens; words that are not event names (connecting words,
  // parentheses, anything vxIsValidEventName refuses) are dropped. The events come in the slot
  // order of a string hash of the names, not in text order.
  void triggerEvents(VxEventList& events) const;

  // Reads the ready text into `flags`: a run of entries, each a name up to a blank (space, tab,
  // carriage return or line feed), one blank, one value character and one separator character of
  // any kind. Each value character is stored, as a one-character text, under its name, a later
  // entry replacing an earlier one of the same name. An entry whose text ends before its value
  // character (the new callback's "0" is one) stores nothing.
  void readyFlags(VxStringHash& flags) const;

  // -1 when pid is negative, else pid modulo n; 0 when n is 0.
  int pidModulo(int n) const;

 private:
  int pid_ = -1;
  int id_ = -1;
  VxString triggers_;
  VxTime lastUpdate_;
  VxString code_;
  int language_ = VX_LANGUAGE_NONE;
  VxString user_;
  int count_ = 0;
  int max_ = -1;
  VxString ready_{"0"};
};

class VxCallbackList : public VxTypedList<VxCallbackList, VxCallback> {
 public:
  static constexpr int kClassId = 47;
  static constexpr const char* kTypeName = "callback_list";

  // Appends the callbacks of a callback library: a sectioned configuration file (VxConfigFile)
  // with one section per callback. For every section, in the order of
  // VxConfigFile::sectionNames, that has a non-empty "language" and a non-empty "code", a new
  // callback is appended whose trigger is the section name, whose code is the "code" value and
  // whose language is read from the "language" word (an unknown word giving 5); a non-empty
  // "max" sets its max (VxString::toInt). Other keys are ignored and other fields keep their
  // defaults. A missing or unreadable file adds nothing; nothing is reported.
  void loadLibrary(const VxString& path);
};

// The pack operations of these records are compiled once, in vx_callback.cpp (see vx_record_forms.h).
extern template class VxRecord<VxCallback>;
extern template class VxList<VxCallback>;
