// The submission the benchmarks pack and frame: a job list of jobs as the submit panel makes
// them, each with 100 work items, and its tagged body.
#pragma once

#include <cstdio>
#include <string>

#include "vx_job.h"

constexpr int kItemsPerJob = 100;

// A job as the submit panel makes it and the submit call completes it: settings, a data tree,
// a captured environment, and one work item per ten-frame segment, `items` of them.
inline VxJob* vxMakeJob(int id, int items = kItemsPerJob) {
  char text[64];
  auto* job = new VxJob;
  job->setId(id);
  job->setPrototype("lightwave");
  std::snprintf(text, sizeof text, "shot_%04d_lighting", id);
  job->setName(text);
  job->setPriority(50);
  job->setCpus(8);
  job->setCluster("/lighting");
  job->setGroups("fast");
  job->setReservations("host.processors=1,host.memory=2048");
  job->setRequirements("host.os=linux");
  job->setUser("artist");
  job->setDomain("studio");
  job->setKind("render");
  job->setAccount("show");
  job->setFlags(0x18);
  job->setTimeSubmit(VxTime(700000000 + id));
  job->setData(
      "(=(sceneFile=/shows/x/scenes/shot.lws)(configDir=/home/artist/.cfg)"
      "(contentDir=/shows/x/content)(appversion=11.6))");
  VxEnv& env = job->env();
  for (int v = 0; v < 20; ++v) {
    char name[16], value[64];
    std::snprintf(name, sizeof name, "VAR_%02d", v);
    std::snprintf(value, sizeof value, "/opt/tools/%02d/bin:/usr/local/bin", v);
    env.setVariable(name, value);
  }
  env.cwd() = "/shows/x/work";
  job->pathMap().logicalMap().insert(new VxString("/mnt/shows"), "shows");
  for (int i = 0; i < items; ++i) {
    auto* work = new VxWork;
    std::snprintf(text, sizeof text, "%d-%d", 10 * i + 1, 10 * i + 10);
    work->setName(text);
    work->setPid(id);
    work->setId(i);
    work->setStatus(VxStatus(VX_STATUS_PENDING));
    job->agenda().appendOrDelete(work);
  }
  return job;
}

inline void vxFillJobList(VxJobList& list, int n) {
  for (int i = 0; i < n; ++i) list.appendOrDelete(vxMakeJob(1000 + i));
}

inline std::string vxPackedJobList(int n) {
  VxJobList list;
  vxFillJobList(list, n);
  list.toBuffer();
  return std::string(list.buffer(), list.bufferLength());
}
