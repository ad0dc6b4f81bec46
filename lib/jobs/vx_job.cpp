/*
 * Implements the job record: the table that drives its serialised forms, its copies, and the few
 * values worked out from its fields. The generic record code reads and writes a job through
 * members(), while copying is spelled out by hand, so a new serialised field has to be added in
 * both places. Child jobs are nested through an owned list, and a counter per thread limits how
 * deep a reader follows them. Flag texts go through the job flag functions, and reservations and
 * data are parsed from their texts on request.
 */
#include "vx_job.h"

#include "vx_flags.h"
#include "vx_record_forms.h"
#include "vx_reservation.h"
#include "vx_remainder.h"

namespace {

// How many child lists the current thread is reading inside one another.
thread_local int childDepth = 0;

// The children entry of the member table. The job holds its child list through a pointer, which
// vxMember cannot name; the entry also stops a reader at kMaxChildDepth, leaving deeper child
// lists unread (the tagged reader then skips the element whole).
VxMember<VxJob> childrenMember(const char* name, int tag) {
  // The four functions are, in order, tagged write, tagged read, named write and named read. Only
  // the two readers check the depth.
  return VxMember<VxJob>{
      name,
      tag,
      [](VxJob& job, int t) { job.packObject(t, job.children()); },
      [](VxJob& job, int t) {
        // Tested before counting up: the outermost job's children are read at depth 0, and the
        // 64th level is entered at 63. Jobs in that level see 64 and return with their own
        // children untouched.
        if (childDepth >= VxJob::kMaxChildDepth) return;
        ++childDepth;
        job.unpackObject(t, job.children());
        // Counting back down gives sibling jobs the same allowance, so the limit is on nesting and
        // not on the number of lists.
        --childDepth;
      },
      [](VxJob& job, const char* n) { job.packNamedObject(n, job.children()); },
      [](VxJob& job, const char* n) {
        // The named form uses the same counter and limit as the tagged one.
        if (childDepth >= VxJob::kMaxChildDepth) return;
        ++childDepth;
        job.unpackNamedObject(n, job.children());
        --childDepth;
      },
  };
}

}  // namespace

// The table is built on the first call and shared by later ones. Each tag identifies its field in
// the tagged form, so it must stay unique and keep its meaning; 25, 45 and 46 are not used here.
const VxMembers<VxJob>& VxJob::members() {
  // Write order of both forms (neither tag nor declaration order).
  static const VxMembers<VxJob> m = {
      vxMember<&VxJob::id_>("id", 1),
      vxMember<&VxJob::pid_>("pid", 2),
      vxMember<&VxJob::priority_>("priority", 4),
      vxMember<&VxJob::localOrder_>("local_order", 31),
      vxMember<&VxJob::globalOrder_>("global_order", 32),
      vxMember<&VxJob::pgrp_>("pgrp", 3),
      vxMember<&VxJob::user_>("user", 5),
      vxMember<&VxJob::domain_>("domain", 38),
      vxMember<&VxJob::password_>("password", 35),
      vxMember<&VxJob::status_>("status", 6),
      vxMember<&VxJob::subjobs_>("subjobs", 7),
      vxMember<&VxJob::name_>("name", 8),
      vxMember<&VxJob::cpus_>("cpus", 12),
      vxMember<&VxJob::todo_>("todo", 20),
      vxMember<&VxJob::cluster_>("cluster", 9),
      childrenMember("children", 10),
      vxMember<&VxJob::agenda_>("agenda", 11),
      vxMember<&VxJob::callbacks_>("callbacks", 13),
      vxMember<&VxJob::requirements_>("requirements", 14),
      vxMember<&VxJob::reservations_>("reservations", 30),
      vxMember<&VxJob::restrictions_>("restrictions", 34),
      vxMember<&VxJob::groups_>("groups", 36),
      vxMember<&VxJob::hosts_>("hosts", 37),
      vxMember<&VxJob::hostOrder_>("host_order", 41),
      vxMember<&VxJob::data_>("data", 15),
      vxMember<&VxJob::queue_>("queue", 33),
      vxMember<&VxJob::prototype_>("prototype", 16),
      vxMember<&VxJob::path_>("path", 17),
      vxMember<&VxJob::reason_>("reason", 18),
      vxMember<&VxJob::logpath_>("logpath", 19),
      vxMember<&VxJob::cpusTally_>("cpus_tally", 21),
      vxMember<&VxJob::todoTally_>("todo_tally", 22),
      vxMember<&VxJob::timeSubmit_>("time_submit", 23),
      vxMember<&VxJob::timeStart_>("time_start", 39),
      vxMember<&VxJob::timeComplete_>("time_complete", 24),
      vxMember<&VxJob::flags_>("flags", 26),
      vxMember<&VxJob::label_>("label", 27),
      vxMember<&VxJob::account_>("account", 28),
      vxMember<&VxJob::env_>("env", 29),
      vxMember<&VxJob::kind_>("kind", 40),
      vxMember<&VxJob::serverId_>("server_id", 42),
      vxMember<&VxJob::lastUpdate_>("last_update", 43),
      vxMember<&VxJob::timeout_>("timeout", 44),
      vxMember<&VxJob::variables_>("variables", 47),
      vxMember<&VxJob::agendaStatus_>("agenda_status", 48),
      vxMember<&VxJob::subjobStatus_>("subjob_status", 49),
      vxMember<&VxJob::pathMap_>("path_map", 50),
      vxMember<&VxJob::retrySubjob_>("retry_subjob", 51),
      vxMember<&VxJob::retryWork_>("retry_work", 52),
      vxMember<&VxJob::omitHosts_>("omit_hosts", 53),
      vxMember<&VxJob::omitGroups_>("omit_groups", 60),
      vxMember<&VxJob::dependency_>("dependency", 54),
      vxMember<&VxJob::deadline_>("deadline", 55),
      vxMember<&VxJob::mailAddress_>("mail_address", 56),
      vxMember<&VxJob::notes_>("notes", 57),
      vxMember<&VxJob::prototypePath_>("prototype_path", 58),
      vxMember<&VxJob::sourceHost_>("source_host", 59),
      vxMember<&VxJob::immediateCpus_>("immediate_cpus", 61),
      vxMember<&VxJob::maskStatus_>("mask_status", 62),
      vxMember<&VxJob::eta_>("eta", 63),
  };
  return m;
}

// Creates the empty child list at once, so that children() and copyFrom can dereference the
// pointer without a test.
VxJob::VxJob() : children_(new VxJobList) {}

// Delegating first gives this job a child list of its own before copyFrom fills it.
VxJob::VxJob(const VxJob& other) : VxJob() { copyFrom(other); }

// Defaulted here and not in the class, because deleting the child list through the unique_ptr
// needs VxJobList to be a complete type.
VxJob::~VxJob() = default;

// Fields outside the settings keep the values this job already had; they are not reset to
// defaults.
VxJob& VxJob::copySettingsFrom(const VxJob& other) {
  if (&other == this) return *this;
  id_ = other.id_;
  pid_ = other.pid_;
  pgrp_ = other.pgrp_;
  priority_ = other.priority_;
  localOrder_ = other.localOrder_;
  globalOrder_ = other.globalOrder_;
  status_ = other.status_;
  user_ = other.user_;
  domain_ = other.domain_;
  password_ = other.password_;
  name_ = other.name_;
  cluster_ = other.cluster_;
  cpus_ = other.cpus_;
  immediateCpus_ = other.immediateCpus_;
  todo_ = other.todo_;
  data_ = other.data_;
  prototype_ = other.prototype_;
  kind_ = other.kind_;
  path_ = other.path_;
  logpath_ = other.logpath_;
  cpusTally_ = other.cpusTally_;
  todoTally_ = other.todoTally_;
  timeSubmit_ = other.timeSubmit_;
  timeStart_ = other.timeStart_;
  timeComplete_ = other.timeComplete_;
  flags_ = other.flags_;
  account_ = other.account_;
  notes_ = other.notes_;
  env_ = other.env_;
  label_ = other.label_;
  queue_ = other.queue_;
  groups_ = other.groups_;
  hosts_ = other.hosts_;
  hostOrder_ = other.hostOrder_;
  requirements_ = other.requirements_;
  reservations_ = other.reservations_;
  restrictions_ = other.restrictions_;
  serverId_ = other.serverId_;
  lastUpdate_ = other.lastUpdate_;
  timeout_ = other.timeout_;
  pathMap_ = other.pathMap_;
  retrySubjob_ = other.retrySubjob_;
  retryWork_ = other.retryWork_;
  omitHosts_ = other.omitHosts_;
  omitGroups_ = other.omitGroups_;
  dependency_ = other.dependency_;
  mailAddress_ = other.mailAddress_;
  deadline_ = other.deadline_;
  eta_ = other.eta_;
  return *this;
}

// A serialised field added to the record belongs either in copySettingsFrom or in the list below,
// otherwise copies silently lose it.
VxJob& VxJob::copyFrom(const VxJob& other) {
  if (&other == this) return *this;
  // The settings, then the eleven fields that only the full copy takes.
  copySettingsFrom(other);
  maskStatus_ = other.maskStatus_;
  agendaStatus_ = other.agendaStatus_;
  subjobStatus_ = other.subjobStatus_;
  reason_ = other.reason_;
  prototypePath_ = other.prototypePath_;
  sourceHost_ = other.sourceHost_;
  subjobs_.copyFrom(other.subjobs_);
  variables_.copyFrom(other.variables_);
  // Copies the contents and not the pointer, so each job keeps sole ownership of its list.
  children_->copyFrom(*other.children_);
  agenda_.copyFrom(other.agenda_);
  callbacks_.copyFrom(other.callbacks_);
  return *this;
}

VxString VxJob::flagsString() const { return jobFlagsToString(flags_); }

// Replaces all the flags instead of adding to them, so a text with no known word clears them to 0.
int VxJob::setFlagsFromString(const VxString& text) {
  flags_ = jobFlagsFromString(text);
  return flags_;
}

// The flag alone is not enough: a new job has 1 cpu, so it is no grid job until setCpus raises
// that to 2 or more.
bool VxJob::isGrid() const { return (flags_ & VX_JOB_FLAG_GRID) != 0 && cpus_ > 1; }

bool VxJob::isElite() const { return (flags_ & VX_JOB_FLAG_ELITE) != 0; }

// The text is parsed anew on each call. The found entry is used only while the local hash is
// alive, and a missing host.processors gives false.
bool VxJob::reservesMultipleProcessors() const {
  VxReservationHash reservations;
  reservations.setText(reservations_);
  const VxReservation* processors = reservations.find(VxString("host.processors"));
  return processors != nullptr && processors->count() >= 2;
}

// With n = 3, id 7 gives 1 and id -7 gives -1. A plain % would be undefined for n = 0.
int VxJob::idModulo(int n) const { return vxRemainder(id_, n); }

// The tree is built from the text for each call, so edits to it reach the job only through
// setDataTree.
VxDataTree VxJob::dataTree() const {
  VxDataTree tree;
  tree.parse(data_);
  return tree;
}

void VxJob::setDataTree(const VxDataTree& tree) { data_ = tree.toString(); }

// With no separators, flags 1 and local order 12 add the same "112" as flags 11 and local order 2.
// Equal keys therefore do not prove equal settings.
VxString VxJob::groupKey() const {
  VxString key;
  key.append(cluster_);
  key.appendInt(priority_);
  key.append(reservations_);
  key.append(restrictions_);
  key.append(requirements_);
  key.append(groups_);
  key.append(hosts_);
  key.appendInt(flags_);
  key.appendInt(localOrder_);
  key.appendInt(globalOrder_);
  // No copy takes spare2, so a copied job can have a different key from its source when this value
  // is not 0.
  key.appendInt(spare2_);
  key.append(omitHosts_);
  key.append(omitGroups_);
  key.appendInt(deadline_.seconds());
  return key;
}

// The pack operations of the records of vx_job.h (see vx_record_forms.h).
template class VxRecord<VxJob>;
// Matches the extern template declaration in the header, which stops other users from
// instantiating the list implicitly. Both instantiations here must stay in step with those
// declarations.
template class VxList<VxJob>;
