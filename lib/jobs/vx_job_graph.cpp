/*
 * Expands a graph of jobs and label-to-label links into a flat job list whose waiting jobs carry a
 * dependency text. toJobs walks the nodes twice: the first pass appends completed copies and
 * indexes them by label, the second collects the links ending at each label and updates the copy
 * found through that index. Both passes work on the caller's list, so the graph stays unchanged.
 */
#include "vx_job_graph.h"

#include "vx_record_forms.h"

#include "vx_flags.h"
#include "vx_int_hash.h"
#include "vx_status.h"
#include "vx_string_list.h"

VxJobGraph& VxJobGraph::copyFrom(const VxJobGraph& other) {
  links_.copyFrom(other.links_);
  nodes_.copyFrom(other.nodes_);
  return *this;
}

VxString VxJobGraph::flagsText() const { return jobFlagsToString(flags_); }

int VxJobGraph::setFlagsFromText(const VxString& text) {
  flags_ = jobFlagsFromString(text);
  return flags_;
}

bool VxJobGraph::toJobs(VxJobList& out) const {
  // The label index holds each job's position in `out` plus one (0: absent). It owns nothing,
  // so a failed insert can never take a job away from `out`.
  VxIntHash index;
  for (int i = 0; i < nodes_.count(); ++i) {
    const VxJobNode* node = nodes_.get(i);
    if (node == nullptr) continue;
    auto* job = new VxJob(node->job());
    if (job->priority() < 0) job->setPriority(priority_);
    using Getter = const VxString& (VxJob::*)() const;
    using Setter = void (VxJob::*)(const VxString&);
    // An empty text counts as unset, so a job cannot keep a field blank once the graph has a
    // default for it.
    const auto fill = [job](Getter get, Setter set, const VxString& fallback) {
      if ((job->*get)().length() == 0) (job->*set)(fallback);
    };
    fill(&VxJob::cluster, &VxJob::setCluster, cluster_);
    fill(&VxJob::name, &VxJob::setName, name_);
    fill(&VxJob::user, &VxJob::setUser, user_);
    fill(&VxJob::domain, &VxJob::setDomain, domain_);
    fill(&VxJob::requirements, &VxJob::setRequirements, requirements_);
    fill(&VxJob::reservations, &VxJob::setReservations, reservations_);
    fill(&VxJob::restrictions, &VxJob::setRestrictions, restrictions_);
    fill(&VxJob::groups, &VxJob::setGroups, groups_);
    fill(&VxJob::hosts, &VxJob::setHosts, hosts_);
    fill(&VxJob::queue, &VxJob::setQueue, queue_);
    fill(&VxJob::account, &VxJob::setAccount, account_);
    if (job->localOrder() < 0) job->setLocalOrder(localOrder_);
    if (job->globalOrder() < 0) job->setGlobalOrder(globalOrder_);
    if (job->cpus() <= 0) job->setCpus(cpus_);
    if (job->flags() == 0) job->setFlags(flags_);
    // Copied by value before the append, because a refused append deletes the job that holds the
    // label.
    const VxString label = job->label();
    // Counted from the list's current size, since `out` may already hold jobs: with 3 present, the
    // first copy sits at 3, is indexed as 4 and is read back as 4 - 1.
    const int position = out.count();
    if (!out.appendOrDelete(job)) continue;
    index.insert(position + 1, label);
  }

  for (int i = 0; i < nodes_.count(); ++i) {
    const VxJobNode* node = nodes_.get(i);
    if (node == nullptr) continue;
    const VxString& label = node->job().label();
    VxStringList events;
    for (int l = 0; l < links_.count(); ++l) {
      const VxJobLink* link = links_.get(l);
      if (link == nullptr || link->start().length() == 0 || link->end().length() == 0) continue;
      if (!link->end().sameBytes(label)) continue;
      // Links A to C and B to C give job C "done-job-A and done-job-B"; a repeated link repeats
      // its event.
      events.appendOrDelete(new VxString(VxString("done-job-").append(link->start())));
    }
    if (events.count() == 0) continue;
    const int found = index.find(label);
    VxJob* job = found > 0 ? out.get(found - 1) : nullptr;
    if (job == nullptr) continue;
    job->setDependency(events.join(" and "));
    job->setSubjobStatus(VxStatus(VX_STATUS_BLOCKED));
  }
  return true;
}

// The pack operations of the records of vx_job_graph.h (see vx_record_forms.h).
template class VxRecord<VxJobNode>;
template class VxRecord<VxJobLink>;
template class VxList<VxJobNode>;
template class VxList<VxJobLink>;
template class VxHash<VxJob>;
template class VxRecord<VxJobGraph>;
