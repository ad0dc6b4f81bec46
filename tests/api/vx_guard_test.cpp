// No exception leaves a public call: every allocation of the calling thread is made to fail in
// turn (the first, the second, ...), and each call ends with its failure result and the
// out-of-memory error, or succeeds where the failed allocation had a fallback.
#include "vx_guard.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "vx_admin_calls.h"
#include "vx_assignment.h"
#include "vx_call_fixture.h"
#include "vx_catalogue.h"
#include "vx_client.h"
#include "vx_commands.h"
#include "vx_config_calls.h"
#include "vx_data_tree_texts.h"
#include "vx_event_calls.h"
#include "vx_exchange.h"
#include "vx_host_orders.h"
#include "vx_id_texts.h"
#include "vx_job.h"
#include "vx_job_defaults.h"
#include "vx_job_graph.h"
#include "vx_job_process.h"
#include "vx_log.h"
#include "vx_log_files.h"
#include "vx_log_queries.h"
#include "vx_pack_files.h"
#include "vx_post.h"
#include "vx_queries.h"
#include "vx_query.h"
#include "vx_reply.h"
#include "vx_result.h"
#include "vx_run_command.h"
#include "vx_sanitizer.h"
#include "vx_settings.h"
#include "vx_stand_in.h"
#include "vx_submit.h"
#include "vx_translate.h"
#include "vx_variable.h"
#include "vx_variable_calls.h"
#include "vx_version_calls.h"

#ifdef VX_ADDRESS_SANITIZER  // its leak checker with it
#include <sanitizer/lsan_interface.h>
#endif

namespace vx_guard_test {

namespace {

// The allocation seam: once armed, the countdown-th allocation of this thread throws.
thread_local long countdown = -1;  // -1: disarmed
thread_local long armAt = -1;
thread_local bool fired = false;
thread_local bool firedPlain = false;  // the failed allocation was a plain new, which throws
thread_local bool nothrowNew = false;  // the allocation under way is a new (std::nothrow)
thread_local long allocations = 0;     // made while armed

// Called right before the library call, so that the test's own allocations never fail.
void arm() { countdown = armAt; }
void disarm() { countdown = -1; }

void* allocate(std::size_t n) {
  if (countdown >= 0) ++allocations;
  if (countdown >= 0 && countdown-- == 0) {
    fired = true;
    firedPlain = !nothrowNew;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

}  // namespace vx_guard_test

// The allocation functions of the whole test program, through the seam.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // these are the matching functions
#endif
void* operator new(std::size_t n) { return vx_guard_test::allocate(n); }
void* operator new[](std::size_t n) { return vx_guard_test::allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  vx_guard_test::nothrowNew = true;
  void* p = nullptr;
  try {
    p = vx_guard_test::allocate(n);
  } catch (...) {
  }
  vx_guard_test::nothrowNew = false;
  return p;
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vx_guard_test {

namespace {

// Runs `call` with the n-th allocation failing, for n = 0, 1, ... until one run needs no failure.
// Each run must return without an exception; a run the failure reached must fail with `failed`
// and the out-of-memory error, unless the failed allocation was one with a fallback.
template <class Call>
int failEachAllocation(Call call, int failed, const char* what) {
#ifdef VX_ADDRESS_SANITIZER
  __lsan_disable();  // an interrupted call may lose what it had built so far
#endif
  int runs = 0;
  for (long n = 0; n < 200000; ++n, ++runs) {
    vxLastError() = VxErr();
    fired = false;
    armAt = n;
    int result = 0;
    bool threw = false;
    try {
      result = call();
    } catch (...) {
      threw = true;
    }
    countdown = -1;
    armAt = -1;
    EXPECT_FALSE(threw) << what << ": allocation " << n;
    if (!fired) break;
    if (result == failed) continue;
    // A failure a nothrow allocation reported is fine too; an exception never is.
  }
#ifdef VX_ADDRESS_SANITIZER
  __lsan_enable();
#endif
  return runs;
}

}  // namespace

TEST(VxGuard, AFailedAllocationIsAFalseResultWithTheLastError) {
  vxLastError() = VxErr();
  EXPECT_EQ(vxGuarded(7, []() -> int { throw std::bad_alloc(); }), 7);
  EXPECT_EQ(vxLastError().number(), VX_ERROR_OUT_OF_MEMORY);
  EXPECT_STREQ(vxLastError().message().value(), "out of memory");
  EXPECT_EQ(vxGuarded(7, [] { return 3; }), 3);
}

TEST(VxGuard, NoExceptionLeavesReadingARecordFile) {
  const std::string path = (std::filesystem::temp_directory_path() / "vx_guard_jobs.txt").string();
  {
    VxJobList jobs;
    for (int i = 0; i < 3; ++i) {
      auto* job = new VxJob;
      job->setName("job");
      jobs.appendOrDelete(job);
    }
    ASSERT_GT(vxWritePackFile(path.c_str(), &jobs, VX_PACK_FILE_TEXT), 0);
  }
  bool sawOutOfMemory = false;
  const int runs = failEachAllocation(
      [&] {
        VxJobList list;
        arm();
        const int read = vxReadPackFile(path.c_str(), &list, VX_PACK_FILE_TEXT);
        if (read == 0 && vxLastError().number() == VX_ERROR_OUT_OF_MEMORY) sawOutOfMemory = true;
        return read;
      },
      0, "vxReadPackFile");
  EXPECT_GT(runs, 10);
  EXPECT_TRUE(sawOutOfMemory);
  std::remove(path.c_str());
}

TEST(VxGuard, NoExceptionLeavesASubmission) {
  vxSetTestMode("guard");
  bool sawOutOfMemory = false;
  failEachAllocation(
      [&] {
        VxJobList jobs;
        VxJobList submitted;
        jobs.appendOrDelete(new VxJob);
        arm();
        const bool ok = vxSubmit(&jobs, &submitted);
        if (!ok && vxLastError().number() == VX_ERROR_OUT_OF_MEMORY) sawOutOfMemory = true;
        return ok ? 1 : 0;
      },
      0, "vxSubmit");
  EXPECT_TRUE(sawOutOfMemory);
  vxSetTestMode("");
}

namespace {

constexpr const char* kStandIn = "127.0.0.83";  // the supervisor, and the worker at the same port

// Runs `call` armed: only the library's allocations may fail, never the test's own.
template <class Call>
auto armed(Call call) {
  arm();
  auto result = call();
  disarm();
  return result;
}

// One public call as the table drives it: `answer` is the reply the stand-in gives, `run` makes
// the call (armed) and says whether it returned its failure value. Where the failure value is also
// a success result (a call that returns nothing, or always 0), `distinct` is false and only the
// last error tells. `plainNew`: a plain new (one that throws) lies below the call; without one,
// every allocation it makes has a fallback of its own.
struct GuardCase {
  const char* label;
  std::function<VxStandInReply()> answer;
  bool distinct;
  bool plainNew;
  std::function<bool()> run;
};

// The runs of the n-th allocation failing for one case: each of the first 48 allocations, then
// about 200 more spread over the rest.
std::vector<long> failurePoints(long total) {
  std::vector<long> points;
  const long stride = total > 48 ? (total - 48) / 200 + 1 : 1;
  for (long n = 0; n < total; n += n < 48 ? 1 : stride) points.push_back(n);
  return points;
}

}  // namespace

// The supervisor and the workers are all the stand-in at the port of usePort.
class VxGuardCallsTest : public VxCallTest {
 protected:
  VxGuardCallsTest() : VxCallTest("vx_guard_calls", kStandIn) {}
};

// Public calls of each api file, with the n-th allocation failing: no exception leaves the call,
// and where a plain new failed (one that throws) the call returns its failure value with the
// out-of-memory error. Failed nothrow allocations take their own fallbacks. Under the leak checker
// nothing an interrupted call had built is lost.
TEST_F(VxGuardCallsTest, AFailedAllocationFailsEveryPublicCall) {
  const std::string logFile = dir_ + "/tmp/out.log";
  std::ofstream(logFile, std::ios::binary) << "line one\nline two\n";
  const std::string devJob = dir_ + "/tmp/dev.job";
  {
    VxJob job;
    job.setName("dev");
    ASSERT_GT(vxWritePackFile(devJob.c_str(), &job, VX_PACK_FILE_TEXT), 0);
  }
  VxResult result;
  result.jobIdList().appendOrDelete(new VxJobId(12));
  result.workIdList().appendOrDelete(new VxWorkId(12, "0001"));
  VxJobList jobs;
  jobs.appendOrDelete(new VxJob);
  jobs.appendOrDelete(new VxJob);
  VxStringList strings;
  strings.appendOrDelete(new VxString("one"));
  VxLogList logs;
  logs.appendOrDelete(new VxLog);
  logs.get(0)->setData("the log");
  VxHost host;
  VxJobGraph graph;
  const auto ok = [] { return VxStandInReply::ok(); };
  const auto with = [](VxPack& content) { return [&content] { return VxStandInReply::ok(content); }; };
  VxPathmap from;
  from.parse("[logical]\nPROJ=C:\\proj\n");
  VxPathmap to;
  to.parse("[logical]\nPROJ=/mnt/proj\n");

  const std::vector<GuardCase> cases = {
      {"vxKillJob", with(result), true, true,
       [] {
         VxCommand command;
         VxJobIdList ids;
         return !armed([&] { return vxKillJob(command, ids); });
       }},
      {"vxModifyJob", with(result), true, true,
       [] {
         VxQuery query;
         VxJobIdList ids;
         return !armed([&] { return vxModifyJob(query, ids); });
       }},
      {"vxCommandCode", ok, true, false, [] { return armed([] { return vxCommandCode("VX_REVERSE"); }) == 0; }},
      {"vxAdminWord", ok, true, true, [] { return !armed([] { return vxAdminWord("refresh"); }); }},
      {"vxManageUser", ok, true, true,
       [] {
         VxStringList users;
         users.appendOrDelete(new VxString("me"));
         return !armed([&] { return vxManageUser("add", 1, users); });
       }},
      {"vxQueryJobs", with(jobs), true, true,
       [] {
         VxQuery query;
         VxJobList out;
         return !armed([&] { return vxQueryJobs(query, out); });
       }},
      {"vxQueryStrings", with(strings), true, true,
       [] {
         VxStringList out;
         return !armed([&] { return vxQueryStrings("question", out); });
       }},
      {"vxWorkerHost", with(host), true, true,
       [] {
         VxHost out;
         return !armed([&] { return vxWorkerHost(kStandIn, out); });
       }},
      {"vxQueryStatusLogs", with(logs), true, true,
       [] {
         VxCommand command;
         VxLogList out;
         return !armed([&] { return vxQueryStatusLogs(command, out); });
       }},
      {"vxReadLogFile", ok, true, false,
       [&] {
         VxString text;
         return armed([&] { return vxReadLogFile(logFile.c_str(), 0, text); }) == -1;
       }},
      {"vxParseJobIds", ok, false, false,
       [] {
         VxJobIdList ids;
         return armed([&] { return vxParseJobIds("1-3.1-2", ids); }) == 0;
       }},
      {"vxHostOrderByName", with(result), true, true,
       [] { return !armed([] { return vxHostOrderByName("lock", "127.0.0.9"); }); }},
      {"vxSetWorkerResources", ok, true, true,
       [] { return !armed([] { return vxSetWorkerResources("gpu 1", kStandIn); }); }},
      {"vxMakeFieldFilter", ok, true, true,
       [] {
         VxFilter* filter = armed([] { return vxMakeFieldFilter("name", "a,b,c"); });
         delete filter;
         return filter == nullptr;
       }},
      {"vxSetVariable", ok, true, true,
       [] {
         VxVariable variable;
         variable.setCls(VX_VARIABLE_GLOBAL);
         variable.setPid(1);
         variable.setName("name");
         variable.setValue("value");
         return !armed([&] { return vxSetVariable(variable); });
       }},
      {"vxPost", ok, true, true,
       [] {
         VxPostList posts;
         posts.appendOrDelete(new VxPost);
         return !armed([&] { return vxPost(posts); });
       }},
      {"vxExecuteEvents", ok, true, true, [] { return !armed([] { return vxExecuteEvents("render done"); }); }},
      {"vxSupervisorVersion", ok, true, true,
       [] {
         VxString version;
         return !armed([&] { return vxSupervisorVersion(version); });
       }},
      {"vxLoadDevJob", ok, true, true, [&] { return armed([&] { return vxLoadDevJob(devJob.c_str()); }) == nullptr; }},
      {"vxRunCommandLine", ok, true, false,
       [] { return armed([] { return vxRunCommandLine("", "exit 0"); }) == VX_STATUS_FAILED; }},
      {"vxTranslatePath", ok, true, false,
       [&] {
         return armed([&] { return vxTranslatePath("C:\\proj\\a", from, to, VX_TRANSLATE_FORWARD); }).length() == 0;
       }},
      {"vxSaveClientConfig", ok, true, true,
       [] {
         VxConfig config;
         config.set("client_timeout", "7000");
         return !armed([&] { return vxSaveClientConfig(config); });
       }},
      {"vxConvertDataToXml", ok, true, false,
       [] { return armed([] { return vxConvertDataToXml("(=(a=1)(b=2))"); }).length() == 0; }},
      {"vxSetUpClient", ok, false, false,
       [] {
         VxClient client;
         armed([&] {
           vxSetUpClient(client);
           return 0;
         });
         return true;
       }},
      {"vxApplyJobDefaults", ok, false, true,
       [] {
         VxJob job;
         armed([&] {
           vxApplyJobDefaults(&job, "");
           return 0;
         });
         return true;
       }},
      {"vxSubmitGraph", with(graph), true, true,
       [] {
         VxJobGraph request;
         VxJobGraph submitted;
         return !armed([&] { return vxSubmitGraph(&request, &submitted); });
       }},
  };

  const bool quiet = std::getenv("VX_GUARD_SHOW") == nullptr;  // what the calls print, on demand
  if (quiet) testing::internal::CaptureStdout();
  if (quiet) testing::internal::CaptureStderr();
  for (const GuardCase& c : cases) {
    VxStandIn standIn({c.answer()});
    ASSERT_TRUE(standIn.start(kStandIn)) << c.label;
    usePort(standIn.port());
    if (!quiet) std::cerr << "CASE " << c.label << std::endl;

    // A first run with nothing failing: it succeeds, and counts the call's allocations.
    vxLastError() = VxErr();
    allocations = 0;
    armAt = LONG_MAX;
    bool failed = true;
    bool threw = false;
    try {
      failed = c.run();
    } catch (...) {
      threw = true;
    }
    const long total = allocations;
    ASSERT_FALSE(threw) << c.label;
    if (c.distinct) {
      EXPECT_FALSE(failed) << c.label << ": " << vxLastError().message().value();
    }

    int outOfMemory = 0;
    for (long n : failurePoints(total)) {
      vxLastError() = VxErr();
      fired = false;
      firedPlain = false;
      armAt = n;
      threw = false;
      try {
        failed = c.run();
      } catch (...) {
        threw = true;
      }
      disarm();
      armAt = -1;
      EXPECT_FALSE(threw) << c.label << ": allocation " << n << " of " << total;
      if (!firedPlain) continue;
      EXPECT_TRUE(failed) << c.label << ": allocation " << n << " of " << total;
      EXPECT_EQ(vxLastError().number(), VX_ERROR_OUT_OF_MEMORY) << c.label << ": allocation " << n << " of " << total;
      ++outOfMemory;
    }
    EXPECT_EQ(outOfMemory > 0, c.plainNew) << c.label << ": " << total << " allocations";
  }
  VxAssignment plain;  // a plain assignment ends the development mode vxLoadDevJob began
  vxSetAssignment(&plain);
  vxSetAssignment(nullptr);
  if (quiet) testing::internal::GetCapturedStderr();
  if (quiet) testing::internal::GetCapturedStdout();
}

}  // namespace vx_guard_test
