// Path translation between a submitter's naming (Windows drive and share paths), the naming of the
// host that runs a job (Linux mounts) and the client's own (client_path_map of vx.conf), both ways.
#include "vx_translate.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_call_fixture.h"
#include "vx_job_process.h"
#include "vx_test_text.h"

namespace vx_translate_test {

namespace {

VxPathmap mapOf(const char* text) {
  VxPathmap map;
  map.parse(text);
  return map;
}

const char* const kSubmitterMap = "[logical]\nPROJ=C:\\proj\nOUT=\\\\fs\\renders\n";
const char* const kHostMap = "[logical]\nPROJ=/mnt/proj\nOUT=/mnt/renders\n";
// vx.conf's client_path_map: the client's own naming.
const char* const kClientConf = "client_path_map = {[logical]\nPROJ=/home/me/proj\nOUT=/home/me/renders\n}\n";

class VxTranslateTest : public VxCallTest {
 protected:
  VxTranslateTest() : VxCallTest("vx_translate", nullptr) {}
  void SetUp() override {
    VxCallTest::SetUp();
    if (HasFatalFailure()) return;
    writeConf(kClientConf);
    // A job submitted from Windows, running on a Linux host.
    assignment_.job().pathMap() = mapOf(kSubmitterMap);
    assignment_.pathMap() = mapOf(kHostMap);
  }

  VxAssignment assignment_;
};

TEST_F(VxTranslateTest, LoadPathMapReadsTheClientsMap) {
  VxPathmap map = mapOf("[logical]\nKEEP=/keep\n");
  EXPECT_TRUE(vxLoadPathMap(map));
  EXPECT_EQ(str(*map.logicalMap().find("PROJ")), "/home/me/proj");
  EXPECT_EQ(str(*map.logicalMap().find("OUT")), "/home/me/renders");
  EXPECT_EQ(str(*map.logicalMap().find("KEEP")), "/keep");
}

TEST_F(VxTranslateTest, TranslationsBothWays) {
  enum Call { kPair, kPairSwapped, kClient, kJob };
  struct Case {
    const char* label;
    Call call;
    bool inJob;  // a current assignment
    unsigned direction;
    const char* path;
    const char* result;
  };
  const Case cases[] = {
      // A is the submitter's map, B the host's; swapped, the bit flips with them.
      {"A to B", kPair, false, 1, "C:\\proj\\shot\\a.lws", "/mnt/proj/shot/a.lws"},
      {"B to A", kPair, false, 0, "/mnt/proj/shot/a.lws", "C:\\proj\\shot\\a.lws"},
      {"swapped, B to A", kPairSwapped, false, 1, "/mnt/proj/shot/a.lws", "C:\\proj\\shot\\a.lws"},
      {"swapped, A to B", kPairSwapped, false, 0, "C:\\proj\\shot\\a.lws", "/mnt/proj/shot/a.lws"},
      {"only bit 0: 3 as 1", kPair, false, 3, "\\\\fs\\renders\\f1.png", "/mnt/renders/f1.png"},
      {"only bit 0: 2 as 0", kPair, false, 2, "/mnt/renders/f1.png", "\\\\fs\\renders\\f1.png"},
      {"under no entry", kPair, false, 1, "/tmp/a.lws", "/tmp/a.lws"},
      // The client map (vx.conf) and the given map, the submitter's.
      {"client to given", kClient, false, 1, "/home/me/proj/a.lws", "C:\\proj\\a.lws"},
      {"given to client", kClient, false, 0, "C:\\proj\\a.lws", "/home/me/proj/a.lws"},
      // In a job process the assignment's map stands in for the client's.
      {"job: host to given", kClient, true, 1, "/mnt/proj/a.lws", "C:\\proj\\a.lws"},
      {"job: given to host", kClient, true, 0, "C:\\proj\\a.lws", "/mnt/proj/a.lws"},
      // The job's map (the submitter's) and the assignment's (the host's).
      {"submitter to host", kJob, true, 0, "C:\\proj\\shot\\a.lws", "/mnt/proj/shot/a.lws"},
      {"host to submitter", kJob, true, 1, "/mnt/renders/f1.png", "\\\\fs\\renders\\f1.png"},
      {"no assignment", kJob, false, 0, "C:\\proj\\a.lws", ""},
  };
  const VxPathmap submitter = mapOf(kSubmitterMap);
  const VxPathmap host = mapOf(kHostMap);
  for (const Case& c : cases) {
    vxSetAssignment(c.inJob ? &assignment_ : nullptr);
    VxString result;
    switch (c.call) {
      case kPair: result = vxTranslatePath(c.path, submitter, host, c.direction); break;
      case kPairSwapped: result = vxTranslatePath(c.path, host, submitter, c.direction); break;
      case kClient: result = vxTranslateClientPath(c.path, submitter, c.direction); break;
      case kJob: result = vxTranslateJobPath(c.path, c.direction); break;
    }
    EXPECT_EQ(str(result), c.result) << "[" << c.label << "]";
  }
}

}  // namespace

}  // namespace vx_translate_test
