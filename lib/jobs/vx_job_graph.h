// VxJobGraph: jobs submitted together with the dependencies between them (class id 113,
// "job_graph"), with its node (VxJobNode, 114, "job_node"), link (VxJobLink, 111, "job_link"),
// their lists (VxJobNodeList 115, VxJobLinkList 112) and the label index of the expansion
// (VxJobHash, 116).
//
// A node holds a whole job and two integers x and y that nothing interprets (0 when never set). A
// link names two jobs by label: the end job waits until the start job is done. The graph also
// holds defaults for its jobs' fields; toJobs expands it into a plain job list in which each
// dependent job carries its dependency expression and starts blocked.
//
// The graph's members in write order: the node list (tag 2, "job_list"), the link list (tag 1,
// "job_link_list"), then the defaults under the tags of the job's fields of the same names, except
// pgrp, written last under tag 39. A new graph has priority -1 and pgrp -1, every other number 0
// and empty texts. Copying a graph (construction or assignment) copies only the two lists; a
// copy-constructed graph keeps the defaults of a new one, an assigned one its own.
#pragma once

#include "vx_job.h"
#include "vx_job_list.h"
#include "vx_record.h"
#include "vx_string.h"
#include "vx_typed_hash.h"
#include "vx_typed_list.h"

class VxJobNode : public VxRecord<VxJobNode> {
 public:
  static constexpr int kClassId = 114;
  static constexpr const char* kTypeName = "job_node";
  static const VxMembers<VxJobNode>& members() {
    static const VxMembers<VxJobNode> m = {
        vxMember<&VxJobNode::x_>("x", 1),
        vxMember<&VxJobNode::y_>("y", 2),
        vxMember<&VxJobNode::job_>("job", 3),
    };
    return m;
  }

  // x and y 0, a new job.
  VxJobNode() = default;
  // x, y and a deep copy of the job.
  VxJobNode(const VxJobNode& other) = default;
  VxJobNode& operator=(const VxJobNode& other) = default;
  VxJobNode& copyFrom(const VxJobNode& other) { return *this = other; }

  VxJob& job() { return job_; }
  const VxJob& job() const { return job_; }
  int x() const { return x_; }
  int y() const { return y_; }
  void setX(int x) { x_ = x; }
  void setY(int y) { y_ = y; }

 private:
  int x_ = 0;
  int y_ = 0;
  VxJob job_;
};

class VxJobLink : public VxRecord<VxJobLink> {
 public:
  static constexpr int kClassId = 111;
  static constexpr const char* kTypeName = "job_link";
  static const VxMembers<VxJobLink>& members() {
    static const VxMembers<VxJobLink> m = {
        vxMember<&VxJobLink::start_>("start", 1),
        vxMember<&VxJobLink::end_>("end", 2),
    };
    return m;
  }

  // Empty start and end.
  VxJobLink() = default;
  VxJobLink(const VxString& start, const VxString& end) : start_(start), end_(end) {}
  VxJobLink(const VxJobLink& other) = default;
  VxJobLink& operator=(const VxJobLink& other) = default;
  VxJobLink& copyFrom(const VxJobLink& other) { return *this = other; }

  const VxString& start() const { return start_; }
  const VxString& end() const { return end_; }
  void setStart(const VxString& label) { start_ = label; }
  void setEnd(const VxString& label) { end_ = label; }

 private:
  VxString start_;
  VxString end_;
};

class VxJobNodeList : public VxTypedList<VxJobNodeList, VxJobNode> {
 public:
  static constexpr int kClassId = 115;
  static constexpr const char* kTypeName = "job_node_list";
};

class VxJobLinkList : public VxTypedList<VxJobLinkList, VxJobLink> {
 public:
  static constexpr int kClassId = 112;
  static constexpr const char* kTypeName = "job_link_list";
};

// The label index of an expansion: it refers to jobs another list owns, so it is emptied with
// release, never cleared. Never serialised.
class VxJobHash : public VxTypedHash<VxJobHash, VxJob> {
 public:
  static constexpr int kClassId = 116;
  static constexpr const char* kTypeName = "job_hash";
};

class VxJobGraph : public VxRecord<VxJobGraph> {
 public:
  static constexpr int kClassId = 113;
  static constexpr const char* kTypeName = "job_graph";
  static const VxMembers<VxJobGraph>& members() {
    static const VxMembers<VxJobGraph> m = {
        vxMember<&VxJobGraph::nodes_>("job_list", 2),
        vxMember<&VxJobGraph::links_>("job_link_list", 1),
        vxMember<&VxJobGraph::priority_>("priority", 4),
        vxMember<&VxJobGraph::localOrder_>("local_order", 31),
        vxMember<&VxJobGraph::globalOrder_>("global_order", 32),
        vxMember<&VxJobGraph::user_>("user", 5),
        vxMember<&VxJobGraph::domain_>("domain", 38),
        vxMember<&VxJobGraph::name_>("name", 8),
        vxMember<&VxJobGraph::cpus_>("cpus", 12),
        vxMember<&VxJobGraph::cluster_>("cluster", 9),
        vxMember<&VxJobGraph::requirements_>("requirements", 14),
        vxMember<&VxJobGraph::reservations_>("reservations", 30),
        vxMember<&VxJobGraph::restrictions_>("restrictions", 34),
        vxMember<&VxJobGraph::groups_>("groups", 36),
        vxMember<&VxJobGraph::hosts_>("hosts", 37),
        vxMember<&VxJobGraph::queue_>("queue", 33),
        vxMember<&VxJobGraph::flags_>("flags", 26),
        vxMember<&VxJobGraph::account_>("account", 28),
        vxMember<&VxJobGraph::pgrp_>("pgrp", 39),
    };
    return m;
  }

  // Empty lists and texts, priority -1, pgrp -1, every other number 0.
  VxJobGraph() = default;
  // A new graph, then copyFrom.
  VxJobGraph(const VxJobGraph& other) : VxRecord<VxJobGraph>() { copyFrom(other); }
  VxJobGraph& operator=(const VxJobGraph& other) { return copyFrom(other); }
  // The links, then the nodes, become deep copies of the other graph's; the defaults stay.
  VxJobGraph& copyFrom(const VxJobGraph& other);

  VxJobNodeList& nodes() { return nodes_; }
  const VxJobNodeList& nodes() const { return nodes_; }
  VxJobLinkList& links() { return links_; }
  const VxJobLinkList& links() const { return links_; }

  int priority() const { return priority_; }
  void setPriority(int priority) { priority_ = priority; }
  int localOrder() const { return localOrder_; }
  void setLocalOrder(int order) { localOrder_ = order; }
  int globalOrder() const { return globalOrder_; }
  void setGlobalOrder(int order) { globalOrder_ = order; }
  int cpus() const { return cpus_; }
  // 1 for any value <= 0, as a job stores it.
  void setCpus(int n) { cpus_ = n > 0 ? n : 1; }
  int flags() const { return flags_; }
  void setFlags(int flags) { flags_ = flags; }
  // The flags as job-flag words (jobFlagsToString).
  VxString flagsText() const;
  // Sets the flags from words or a number (jobFlagsFromString); the new flags.
  int setFlagsFromText(const VxString& text);
  int pgrp() const { return pgrp_; }
  void setPgrp(int pgrp) { pgrp_ = pgrp; }
  const VxString& user() const { return user_; }
  void setUser(const VxString& text) { user_ = text; }
  const VxString& domain() const { return domain_; }
  void setDomain(const VxString& text) { domain_ = text; }
  const VxString& name() const { return name_; }
  void setName(const VxString& text) { name_ = text; }
  const VxString& cluster() const { return cluster_; }
  void setCluster(const VxString& text) { cluster_ = text; }
  const VxString& requirements() const { return requirements_; }
  void setRequirements(const VxString& text) { requirements_ = text; }
  const VxString& reservations() const { return reservations_; }
  void setReservations(const VxString& text) { reservations_ = text; }
  const VxString& restrictions() const { return restrictions_; }
  void setRestrictions(const VxString& text) { restrictions_ = text; }
  const VxString& groups() const { return groups_; }
  void setGroups(const VxString& text) { groups_ = text; }
  const VxString& hosts() const { return hosts_; }
  void setHosts(const VxString& text) { hosts_ = text; }
  const VxString& queue() const { return queue_; }
  void setQueue(const VxString& text) { queue_ = text; }
  const VxString& account() const { return account_; }
  void setAccount(const VxString& text) { account_ = text; }

  // Appends one job per node to `out` (which owns them), in node order: a copy of the node's job
  // whose unset fields take the graph's defaults (priority and the orders when below 0, texts
  // when empty, cpus when 0 or less, flags when 0; never pgrp). Then each job that links end at
  // gets the dependency "done-job-<start>" of every such link, in link order, joined with " and ",
  // and starts blocked (VX_STATUS_BLOCKED). Jobs are found by label; of two jobs with one label
  // only the later one is found. The graph is not changed. Always true; a job `out` cannot take
  // is dropped.
  bool toJobs(VxJobList& out) const;

 private:
  VxJobNodeList nodes_;
  VxJobLinkList links_;
  int priority_ = -1;
  int localOrder_ = 0;
  int globalOrder_ = 0;
  VxString user_;
  VxString domain_;
  VxString name_;
  int cpus_ = 0;
  VxString cluster_;
  VxString requirements_;
  VxString reservations_;
  VxString restrictions_;
  VxString groups_;
  VxString hosts_;
  VxString queue_;
  int flags_ = 0;
  VxString account_;
  int pgrp_ = -1;
};
