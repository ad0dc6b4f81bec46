// VxCommand: an action on jobs, subjobs, work items or callbacks already on the farm (class id
// 30, "command"), sent as the content of a request whose type is its action code (kill, block,
// retry ...). The log queries carry where their text starts and how much is wanted in filters
// named "pos" and "len".
//
// VxBumpCommand (class id 69, "bump_command") adds a difference and a direction (1: to the top of
// the queue, 2: to the bottom), both 0 in a new command. VxModifyCommand (class id 48,
// "modify_command") adds a job that carries new values and the fields naming what changes.
//
// A command writes filter_list (tag 1), job_id_list (2), work_id_list (3), group_list (4),
// restrictions (5, true by default), limit (6, 0), background (7, true), action (8, 0) and
// callback_id_list (9), in that order. A bump command then writes diff (10) and direction (11); a
// modify command job (10), then fields (11). Both forms read back every member they write.
#pragma once

#include "vx_callback_id.h"
#include "vx_derived_record.h"
#include "vx_field.h"
#include "vx_filter.h"
#include "vx_job.h"
#include "vx_job_id.h"
#include "vx_record.h"
#include "vx_string.h"
#include "vx_string_list.h"
#include "vx_work_id.h"

class VxCommand : public VxRecord<VxCommand> {
 public:
  static constexpr int kClassId = 30;
  static constexpr const char* kTypeName = "command";
  static const VxMembers<VxCommand>& members() {
    static const VxMembers<VxCommand> m = {
        vxMember<&VxCommand::filterList_>("filter_list", 1),
        vxMember<&VxCommand::jobIdList_>("job_id_list", 2),
        vxMember<&VxCommand::workIdList_>("work_id_list", 3),
        vxMember<&VxCommand::groupList_>("group_list", 4),
        vxMember<&VxCommand::restrictions_>("restrictions", 5),
        vxMember<&VxCommand::limit_>("limit", 6),
        vxMember<&VxCommand::background_>("background", 7),
        vxMember<&VxCommand::action_>("action", 8),
        vxMember<&VxCommand::callbackIdList_>("callback_id_list", 9),
    };
    return m;
  }

  // Empty lists, restrictions and background true, limit 0, action 0.
  VxCommand() = default;
  // A new command with this action code.
  explicit VxCommand(int action) : action_(action) {}
  // Deep copies of the five lists (strings with their secure flags), then restrictions,
  // background, limit and action; the pack state stays each record's own.
  VxCommand(const VxCommand& other) = default;
  VxCommand& operator=(const VxCommand& other) = default;
  VxCommand& copyFrom(const VxCommand& other) { return *this = other; }

  VxFilterList& filterList() { return filterList_; }
  const VxFilterList& filterList() const { return filterList_; }
  VxJobIdList& jobIdList() { return jobIdList_; }
  const VxJobIdList& jobIdList() const { return jobIdList_; }
  VxWorkIdList& workIdList() { return workIdList_; }
  const VxWorkIdList& workIdList() const { return workIdList_; }
  VxCallbackIdList& callbackIdList() { return callbackIdList_; }
  const VxCallbackIdList& callbackIdList() const { return callbackIdList_; }
  VxStringList& groupList() { return groupList_; }
  const VxStringList& groupList() const { return groupList_; }
  int action() const { return action_; }
  int limit() const { return limit_; }
  bool restrictions() const { return restrictions_; }
  bool background() const { return background_; }
  void setAction(int action) { action_ = action; }
  void setLimit(int limit) { limit_ = limit; }
  void setRestrictions(bool restrictions) { restrictions_ = restrictions; }
  void setBackground(bool background) { background_ = background; }

 private:
  VxFilterList filterList_;
  VxJobIdList jobIdList_;
  VxWorkIdList workIdList_;
  VxCallbackIdList callbackIdList_;
  VxStringList groupList_;
  bool restrictions_ = true;
  bool background_ = true;
  int limit_ = 0;
  int action_ = 0;
};

class VxBumpCommand : public VxDerivedRecord<VxBumpCommand, VxCommand> {
 public:
  static constexpr int kClassId = 69;
  static constexpr const char* kTypeName = "bump_command";
  // Directions.
  static constexpr int kTop = 1;
  static constexpr int kBottom = 2;
  static const VxMembers<VxBumpCommand>& members() {
    static const VxMembers<VxBumpCommand> m = {
        vxMember<&VxBumpCommand::diff_>("diff", 10),
        vxMember<&VxBumpCommand::direction_>("direction", 11),
    };
    return m;
  }

  // A new command, diff 0, direction 0.
  VxBumpCommand() = default;

  int diff() const { return diff_; }
  int direction() const { return direction_; }
  void setDiff(int diff) { diff_ = diff; }
  void setDirection(int direction) { direction_ = direction; }
  // "top" for kTop, "bottom" for kBottom, empty for any other direction.
  VxString directionText() const;

 private:
  int diff_ = 0;
  int direction_ = 0;
};

class VxModifyCommand : public VxDerivedRecord<VxModifyCommand, VxCommand> {
 public:
  static constexpr int kClassId = 48;
  static constexpr const char* kTypeName = "modify_command";
  static const VxMembers<VxModifyCommand>& members() {
    static const VxMembers<VxModifyCommand> m = {
        vxMember<&VxModifyCommand::job_>("job", 10),
        vxMember<&VxModifyCommand::fields_>("fields", 11),
    };
    return m;
  }

  // A new command, a new job, no fields.
  VxModifyCommand() = default;
  VxModifyCommand(const VxModifyCommand& other) = default;
  // The command part, the job and the fields; the pack state stays each record's own.
  VxModifyCommand& operator=(const VxModifyCommand& other) = default;
  // As operator=; the number of fields copied.
  int copyFrom(const VxModifyCommand& other);
  using VxCommand::copyFrom;

  VxJob& job() { return job_; }
  const VxJob& job() const { return job_; }
  void setJob(const VxJob& job) { job_ = job; }
  VxFieldList& fields() { return fields_; }
  const VxFieldList& fields() const { return fields_; }

 private:
  VxJob job_;
  VxFieldList fields_;
};

// The pack operations of these records are compiled once, in vx_command.cpp (see vx_record_forms.h).
extern template class VxRecord<VxCommand>;
extern template class VxDerivedRecord<VxBumpCommand, VxCommand>;
extern template class VxDerivedRecord<VxModifyCommand, VxCommand>;
