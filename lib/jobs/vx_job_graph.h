// VxJobGraph: jobs submitted together with the dependencies between them (class id 113,
// "job_graph"), with its node VxJobNode (114, "job_node"), its link VxJobLink (111, "job_link"),
// their lists VxJobNodeList (115, "job_node_list") and VxJobLinkList (112, "job_link_list"), and
// VxJobHash (116), a label-keyed hash of jobs.
//
// A node holds a whole job and two numbers x and y that are carried, never interpreted (0 until
// set). A link names two jobs by their labels: the job labelled `end` waits until the job labelled
// `start` is done. The graph's own fields are defaults for the fields its jobs leave unset; its
// pgrp is carried and never applied.
//
// A new graph has empty lists and texts, priority -1, pgrp -1, and local_order, global_order,
// cpus and flags 0. Copying a graph (constructor, copyFrom, operator=) copies the two lists only;
// the target keeps its own defaults, and a copy-constructed graph has the constructor's.
//
// Both forms write the node list first (tag 2, "job_list"), then the link list (tag 1,
// "job_link_list"), then the defaults in table order with pgrp last under tag 39.
#pragma once

#include "vx_job.h"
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

// Jobs under their labels. It owns what it holds, like every hash; it is never written by the
// library, and the graph's expansion does not use it (see toJobs).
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

  // Empty lists and texts; priority -1, pgrp -1, the other numbers 0.
  VxJobGraph() = default;
  // A new graph's defaults, then copyFrom.
  VxJobGraph(const VxJobGraph& other) : VxRecord<VxJobGraph>() { copyFrom(other); }
  // copyFrom.
  VxJobGraph& operator=(const VxJobGraph& other) { return copyFrom(other); }
  // The node and link lists become deep copies of the other graph's; the defaults stay this
  // graph's own.
  VxJobGraph& copyFrom(const VxJobGraph& other);

  VxJobNodeList& nodes() { return nodes_; }
  const VxJobNodeList& nodes() const { return nodes_; }
  VxJobLinkList& links() { return links_; }
  const VxJobLinkList& links() const { return links_; }

  int priority() const { return priority_; }
  int localOrder() const { return localOrder_; }
  int globalOrder() const { return globalOrder_; }
  int cpus() const { return cpus_; }
  int flags() const { return flags_; }
  int pgrp() const { return pgrp_; }
  const VxString& user() const { return user_; }
  const VxString& domain() const { return domain_; }
  const VxString& name() const { return name_; }
  const VxString& cluster() const { return cluster_; }
  const VxString& requirements() const { return requirements_; }
  const VxString& reservations() const { return reservations_; }
  const VxString& restrictions() const { return restrictions_; }
  const VxString& groups() const { return groups_; }
  const VxString& hosts() const { return hosts_; }
  const VxString& queue() const { return queue_; }
  const VxString& account() const { return account_; }

  void setPriority(int priority) { priority_ = priority; }
  void setLocalOrder(int order) { localOrder_ = order; }
  void setGlobalOrder(int order) { globalOrder_ = order; }
  // 1 for any value of 0 or less, as the job record stores it.
  void setCpus(int n) { cpus_ = n > 0 ? n : 1; }
  void setFlags(int flags) { flags_ = flags; }
  void setPgrp(int pgrp) { pgrp_ = pgrp; }
  void setUser(const VxString& text) { user_ = text; }
  void setDomain(const VxString& text) { domain_ = text; }
  void setName(const VxString& text) { name_ = text; }
  void setCluster(const VxString& text) { cluster_ = text; }
  void setRequirements(const VxString& text) { requirements_ = text; }
  void setReservations(const VxString& text) { reservations_ = text; }
  void setRestrictions(const VxString& text) { restrictions_ = text; }
  void setGroups(const VxString& text) { groups_ = text; }
  void setHosts(const VxString& text) { hosts_ = text; }
  void setQueue(const VxString& text) { queue_ = text; }
  void setAccount(const VxString& text) { account_ = text; }

  // The flags as job-flag words.
  VxString flagsText() const;
  // Flags from words or a number; the new flags.
  int setFlagsFromText(const VxString& text);

  // Appends to `out` one new job per node, in node order: a deep copy of the node's job whose
  // unset fields take the graph's defaults (priority, local_order and global_order below 0; cpus
  // 0 or less, through the job's setCpus; flags 0; empty texts). Then every job whose label is
  // the end of some link gets the dependency "done-job-<start>" of each such link in link order,
  // joined with " and ", and the subjob status blocked. Where two jobs share a label, only the
  // later one is found by label. A link with an empty start or end attaches nothing: no job waits
  // on an event that names no job. The graph is not changed. Always true; a job that `out` cannot
  // take is dropped.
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

// The pack operations of these records are compiled once, in vx_job_graph.cpp (see vx_record_forms.h).
extern template class VxRecord<VxJobNode>;
extern template class VxRecord<VxJobLink>;
extern template class VxList<VxJobNode>;
extern template class VxList<VxJobLink>;
extern template class VxHash<VxJob>;
extern template class VxRecord<VxJobGraph>;
