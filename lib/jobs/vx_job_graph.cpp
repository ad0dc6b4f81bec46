#include "vx_job_graph.h"

#include "vx_flags.h"
#include "vx_job_list.h"
#include "vx_status.h"
#include "vx_string_list.h"

namespace {

void fillText(VxJob& job, const VxString& (VxJob::*get)() const, void (VxJob::*set)(const VxString&),
              const VxString& fallback) {
  if ((job.*get)().length() == 0) (job.*set)(fallback);
}

}  // namespace

VxJobGraph& VxJobGraph::copyFrom(const VxJobGraph& other) {
  if (&other == this) return *this;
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
  VxJobHash index;
  for (int i = 0; i < nodes_.count(); ++i) {
    auto* job = new VxJob(nodes_.get(i)->job());
    if (job->priority() < 0) job->setPriority(priority_);
    fillText(*job, &VxJob::cluster, &VxJob::setCluster, cluster_);
    fillText(*job, &VxJob::name, &VxJob::setName, name_);
    fillText(*job, &VxJob::user, &VxJob::setUser, user_);
    fillText(*job, &VxJob::domain, &VxJob::setDomain, domain_);
    fillText(*job, &VxJob::requirements, &VxJob::setRequirements, requirements_);
    fillText(*job, &VxJob::reservations, &VxJob::setReservations, reservations_);
    fillText(*job, &VxJob::restrictions, &VxJob::setRestrictions, restrictions_);
    fillText(*job, &VxJob::groups, &VxJob::setGroups, groups_);
    fillText(*job, &VxJob::hosts, &VxJob::setHosts, hosts_);
    fillText(*job, &VxJob::queue, &VxJob::setQueue, queue_);
    fillText(*job, &VxJob::account, &VxJob::setAccount, account_);
    if (job->localOrder() < 0) job->setLocalOrder(localOrder_);
    if (job->globalOrder() < 0) job->setGlobalOrder(globalOrder_);
    if (job->cpus() <= 0) job->setCpus(cpus_);
    if (job->flags() == 0) job->setFlags(flags_);
    if (!out.append(job)) {
      delete job;
      continue;
    }
    index.take(job->label());  // an earlier job of this label stays out's; the index moves on
    index.insert(job, job->label());
  }

  for (int i = 0; i < nodes_.count(); ++i) {
    const VxString& label = nodes_.get(i)->job().label();
    VxString dependency;
    for (int k = 0; k < links_.count(); ++k) {
      const VxJobLink* link = links_.get(k);
      if (!link->end().equals(label)) continue;
      if (dependency.length() > 0) dependency.appendText(" and ");
      dependency.appendText("done-job-").append(link->start());
    }
    if (dependency.length() == 0) continue;
    VxJob* job = index.find(label);
    if (job == nullptr) continue;
    job->setDependency(dependency);
    job->setSubjobStatus(VxStatus(VX_STATUS_BLOCKED));
  }
  index.release();  // the jobs are out's
  return true;
}
