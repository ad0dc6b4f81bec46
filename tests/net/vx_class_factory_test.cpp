// The class factory against the protocol's table of 73 class ids. Ids whose class is not written
// yet are listed on standard output, not failed; a class that exists must have its case and build
// exactly itself.
#include <gtest/gtest.h>

#include <climits>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "vx_access.h"
#include "vx_assignment.h"
#include "vx_callback.h"
#include "vx_callback_id.h"
#include "vx_command.h"
#include "vx_config.h"
#include "vx_config_list.h"
#include "vx_data_table.h"
#include "vx_domain.h"
#include "vx_duty.h"
#include "vx_err.h"
#include "vx_error.h"
#include "vx_event.h"
#include "vx_file.h"
#include "vx_filter.h"
#include "vx_history.h"
#include "vx_host.h"
#include "vx_host_name.h"
#include "vx_host_stats.h"
#include "vx_int_hash.h"
#include "vx_intro.h"
#include "vx_job.h"
#include "vx_job_graph.h"
#include "vx_job_id.h"
#include "vx_log.h"
#include "vx_log_stream.h"
#include "vx_macaddress.h"
#include "vx_message.h"
#include "vx_operation_id_list.h"
#include "vx_option.h"
#include "vx_order.h"
#include "vx_post.h"
#include "vx_property.h"
#include "vx_query.h"
#include "vx_report.h"
#include "vx_request.h"
#include "vx_reservation.h"
#include "vx_resource.h"
#include "vx_result.h"
#include "vx_status_tally.h"
#include "vx_string_hash.h"
#include "vx_string_list.h"
#include "vx_subjob.h"
#include "vx_subscription.h"
#include "vx_supe.h"
#include "vx_sync.h"
#include "vx_test_text.h"
#include "vx_time.h"
#include "vx_variable.h"
#include "vx_variable_id.h"
#include "vx_work.h"
#include "vx_work_id.h"
#include "vx_work_list.h"

namespace vx_class_factory_test {

namespace {

// Builds message contents from numeric class ids through VxMessage::createByClassId and checks
// each outcome by the returned pointer and by what was printed to standard output. Two tables
// drive the loops: one pairs ids with protocol type names and tolerates ids that build nothing,
// the other pairs ids with C++ classes and tolerates none. The fixture first makes sure the log
// still goes to standard output, since the captures depend on it. Built records then travel
// through a packed message and back, and a job graph makes the same trip with its nodes and links
// filled in.
struct FactoryId {
  int id;
  // Compared with the record's own typeName() twice, once fresh from the factory and once after
  // the trip through a message.
  const char* typeName;
};

// Every id a message content may carry, with its type name.
const FactoryId kFactoryIds[] = {
    {1, "job"},
    {4, "subjob"},
    {5, "job_list"},
    {9, "host"},
    {11, "resource_list"},
    {12, "host_list"},
    {14, "work"},
    {15, "work_list"},
    {16, "event"},
    {17, "event_list"},
    {18, "job_id_list"},
    {19, "job_id"},
    {21, "filter_list"},
    {24, "query"},
    {25, "assignment"},
    {26, "assignment_list"},
    {28, "reservation_list"},
    {30, "command"},
    {32, "status_tally"},
    {33, "time"},
    {34, "history"},
    {35, "history_list"},
    {36, "log"},
    {37, "log_list"},
    {38, "data_table"},
    {39, "data_table_list"},
    {43, "report"},
    {45, "duty_list"},
    {47, "callback_list"},
    {48, "modify_command"},
    {50, "config"},
    {51, "config_list"},
    {52, "error"},
    {54, "option_list"},
    {55, "string_list"},
    {56, "string_hash"},
    {59, "work_id"},
    {60, "work_id_list"},
    {62, "domain"},
    {63, "host_name"},
    {64, "host_name_list"},
    {67, "resource_hash"},
    {69, "bump_command"},
    {91, "property_list"},
    {92, "property_hash"},
    {93, "request"},
    {94, "request_list"},
    {95, "access"},
    {96, "access_list"},
    {105, "file"},
    {119, "file_list"},
    {120, "variable"},
    {121, "variable_list"},
    {130, "variable_id"},
    {132, "operation_id_list"},
    {133, "post"},
    {134, "post_list"},
    {152, "subscription"},
    {153, "subscription_list"},
    {155, "macaddress"},
    {169, "order"},
    {170, "intro"},
    {171, "sync"},
    {172, "supe"},
    {173, "supe_list"},
    {175, "err"},
    {176, "int_hash"},
    {181, "host_stats"},
    {188, "result"},
    {189, "admin_order"},
    {190, "admin_result"},
    {197, "callback_id"},
    {198, "callback_id_list"},
};

// The classes the factory builds, written out by hand: each must be what the factory builds for
// its id, so that a class taken out of VX_CONTENT_RECORDS (vx_record_classes.h) fails here. A
// class added to that list needs no row here: vx_record_classes_test.cpp checks every class of it.
struct ExistingClass {
  int id;
  // Used only in failure messages; the check itself rests on the id and the function pointer.
  const char* name;
  // A loop over rows cannot name a different type for each row, so the type is fixed here as a
  // pointer to one instance of the is template.
  bool (*is)(VxPack*);
};

// Turns a compile-time type into a plain function that fits ExistingClass::is. Each row of
// kExisting instantiates it once with its own class.
template <class T>
bool is(VxPack* record) {
  // The cast gives null for a null record and for an unrelated class, so both answer false. An
  // object of a class derived from T answers true as well; the exact id is compared in the table
  // walk.
  return dynamic_cast<T*>(record) != nullptr;
}

// Ids 111 to 115, the job graph and its parts, have rows here but none in kFactoryIds, so they add
// nothing to the count of 73.
const ExistingClass kExisting[] = {
    {1, "VxJob", is<VxJob>},
    {4, "VxSubjob", is<VxSubjob>},
    {5, "VxJobList", is<VxJobList>},
    {9, "VxHost", is<VxHost>},
    {11, "VxResourceList", is<VxResourceList>},
    {12, "VxHostList", is<VxHostList>},
    {14, "VxWork", is<VxWork>},
    {15, "VxWorkList", is<VxWorkList>},
    {16, "VxEvent", is<VxEvent>},
    {17, "VxEventList", is<VxEventList>},
    {18, "VxJobIdList", is<VxJobIdList>},
    {19, "VxJobId", is<VxJobId>},
    {21, "VxFilterList", is<VxFilterList>},
    {24, "VxQuery", is<VxQuery>},
    {25, "VxAssignment", is<VxAssignment>},
    {26, "VxAssignmentList", is<VxAssignmentList>},
    {28, "VxReservationList", is<VxReservationList>},
    {30, "VxCommand", is<VxCommand>},
    {32, "VxStatusTally", is<VxStatusTally>},
    {33, "VxTime", is<VxTime>},
    {34, "VxHistory", is<VxHistory>},
    {35, "VxHistoryList", is<VxHistoryList>},
    {36, "VxLog", is<VxLog>},
    {37, "VxLogList", is<VxLogList>},
    {38, "VxDataTable", is<VxDataTable>},
    {39, "VxDataTableList", is<VxDataTableList>},
    {43, "VxReport", is<VxReport>},
    {45, "VxDutyList", is<VxDutyList>},
    {47, "VxCallbackList", is<VxCallbackList>},
    {48, "VxModifyCommand", is<VxModifyCommand>},
    {50, "VxConfig", is<VxConfig>},
    {51, "VxConfigList", is<VxConfigList>},
    {52, "VxError", is<VxError>},
    {54, "VxOptionList", is<VxOptionList>},
    {55, "VxStringList", is<VxStringList>},
    {56, "VxStringHash", is<VxStringHash>},
    {59, "VxWorkId", is<VxWorkId>},
    {60, "VxWorkIdList", is<VxWorkIdList>},
    {62, "VxDomain", is<VxDomain>},
    {63, "VxHostName", is<VxHostName>},
    {64, "VxHostNameList", is<VxHostNameList>},
    {67, "VxResourceHash", is<VxResourceHash>},
    {69, "VxBumpCommand", is<VxBumpCommand>},
    {91, "VxPropertyList", is<VxPropertyList>},
    {92, "VxPropertyHash", is<VxPropertyHash>},
    {93, "VxRequest", is<VxRequest>},
    {94, "VxRequestList", is<VxRequestList>},
    {95, "VxAccess", is<VxAccess>},
    {96, "VxAccessList", is<VxAccessList>},
    {105, "VxFile", is<VxFile>},
    {111, "VxJobLink", is<VxJobLink>},
    {112, "VxJobLinkList", is<VxJobLinkList>},
    {113, "VxJobGraph", is<VxJobGraph>},
    {114, "VxJobNode", is<VxJobNode>},
    {115, "VxJobNodeList", is<VxJobNodeList>},
    {119, "VxFileList", is<VxFileList>},
    {120, "VxVariable", is<VxVariable>},
    {121, "VxVariableList", is<VxVariableList>},
    {130, "VxVariableId", is<VxVariableId>},
    {132, "VxOperationIdList", is<VxOperationIdList>},
    {133, "VxPost", is<VxPost>},
    {134, "VxPostList", is<VxPostList>},
    {152, "VxSubscription", is<VxSubscription>},
    {153, "VxSubscriptionList", is<VxSubscriptionList>},
    {155, "VxMacaddress", is<VxMacaddress>},
    {169, "VxOrder", is<VxOrder>},
    {170, "VxIntro", is<VxIntro>},
    {171, "VxSync", is<VxSync>},
    {172, "VxSupe", is<VxSupe>},
    {173, "VxSupeList", is<VxSupeList>},
    {175, "VxErr", is<VxErr>},
    {176, "VxIntHash", is<VxIntHash>},
    {181, "VxHostStats", is<VxHostStats>},
    {188, "VxResult", is<VxResult>},
    {189, "VxAdminOrder", is<VxAdminOrder>},
    {190, "VxAdminResult", is<VxAdminResult>},
    {197, "VxCallbackId", is<VxCallbackId>},
    {198, "VxCallbackIdList", is<VxCallbackIdList>},
};

// The exact log line expected for an id that builds nothing, newline included. For -1 it ends in
// "class: -1". The tests compare the whole captured text with it, so a second line or a changed
// word fails them.
std::string unregistered(int id) { return "trying to decode unregistered class: " + std::to_string(id) + "\n"; }

// The factory's log line goes to the process-wide log, which writes to standard output until a
// file is set.
class VxClassFactory : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running. With the log in a file, the
  // captures would come back empty, and the checks for silence would pass without proving
  // anything.
  void SetUp() override {
    ASSERT_EQ(logStream().currentFile().length(), 0) << "the process-wide log was sent to a file";
  }
};

TEST_F(VxClassFactory, WalksTheWholeTableAndListsWhatIsMissing) {
  std::vector<int> missing;
  for (const FactoryId& f : kFactoryIds) {
    // Google Test allows one standard output capture at a time, so this one is fetched before the
    // next begins further down. It also keeps the factory's output apart from that of packing and
    // deleting.
    testing::internal::CaptureStdout();
    VxPack* record = VxMessage::createByClassId(f.id);
    const std::string log = testing::internal::GetCapturedStdout();
    // A null record is accepted only together with its log line. The id is then noted for the
    // summary, and the rest of the loop body, which dereferences the record, is skipped.
    if (record == nullptr) {
      EXPECT_EQ(log, unregistered(f.id));
      missing.push_back(f.id);
      continue;
    }
    EXPECT_EQ(log, "") << f.id;
    EXPECT_EQ(record->classId(), f.id);
    EXPECT_EQ(str(record->typeName()), f.typeName) << f.id;

    // As a message's content it travels and comes back as the same class, and is deleted with
    // the message without a word.
    testing::internal::CaptureStdout();
    {
      VxMessage sent(VX_MSG_REPLY_OK);
      // From here the message owns the record, so this test has no delete of its own. The inner
      // block ends the lives of both messages while the capture is still running.
      sent.setContent(record);
      sent.toBuffer();
      VxMessage received;
      EXPECT_EQ(received.fromBuffer(sent.buffer(), sent.bufferLength()), VX_BUFFER_OK) << f.id;
      const VxPack* back = received.content();
      // A lost content is compared as id 0, which no row of the table has, so it fails as a
      // mismatch instead of crashing on a null pointer. The type name below falls back to an empty
      // text for the same reason.
      EXPECT_EQ(back ? back->classId() : 0, f.id);
      EXPECT_EQ(back ? str(back->typeName()) : "", f.typeName) << f.id;
      received.deleteContent();
      EXPECT_EQ(received.content(), nullptr);
    }
    // Fetched after the inner block has closed, so anything printed by the destructors of both
    // messages counts too.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << f.id;
  }
  // Guards the literal 73 used in the summary below: a row added or removed means changing both.
  // With two ids missing, the summary reads "71 of 73 ids built" and then lists the two.
  EXPECT_EQ(std::size(kFactoryIds), 73u);
  std::cout << "class factory: " << (73 - missing.size()) << " of 73 ids built; still without a class:";
  for (int id : missing) std::cout << ' ' << id;
  std::cout << std::endl;
}

// Here a null record is a failure, unlike in the table walk. The checks are non-fatal, so one run
// reports every class that lacks its case.
TEST_F(VxClassFactory, EveryExistingClassHasItsCase) {
  for (const ExistingClass& c : kExisting) {
    testing::internal::CaptureStdout();
    VxPack* record = VxMessage::createByClassId(c.id);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
    EXPECT_NE(record, nullptr) << c.name << " (" << c.id << ") has no factory case";
    // The null test comes first, so a missing case is reported once, by the check above, and not a
    // second time as a wrong class.
    EXPECT_TRUE(record == nullptr || c.is(record)) << "id " << c.id << " does not build a " << c.name;
    // No message takes the record over in this test, so it is deleted here; deleting null does
    // nothing.
    delete record;
  }
}

TEST_F(VxClassFactory, UnknownIdsLogAndGiveNull) {
  // 2, 7, 8, 10, 13, 20, 22, 23, 42, 44, 90, 101, 102, 116, 182, 183, 186 and 187 are records
  // that never travel as a message's content (8: the state shares its id with the activity
  // monitors; 186 and 187: faults travel only inside results).
  for (int id :
       {0, 2, 6, 7, 8, 10, 13, 20, 22, 23, 42, 44, 90, 101, 102, 116, 182, 183, 186, 187, 999, -1, INT_MAX, INT_MIN}) {
    // A capture for each id ties each log line to its own number, including the extremes of int,
    // which must be printed unchanged.
    testing::internal::CaptureStdout();
    EXPECT_EQ(VxMessage::createByClassId(id), nullptr) << id;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), unregistered(id));
  }
}

// The graph submission's reply carries a job graph: it and its parts are built by the factory,
// so an accepting reply arrives whole instead of blank.
TEST_F(VxClassFactory, AJobGraphTravelsAsContent) {
  VxJobGraph graph;
  auto* node = new VxJobNode;
  node->job().setLabel("J1");
  node->setX(3);
  graph.nodes().appendOrDelete(node);
  // The graph has no node labelled J2. The link still has to arrive with that end, so it is
  // carried by its text and not by a node it points to.
  graph.links().appendOrDelete(new VxJobLink("J1", "J2"));
  testing::internal::CaptureStdout();
  VxMessage sent(VX_MSG_REPLY_OK);
  sent.setContent(&graph);
  sent.toBuffer();
  // The graph is a local object, so the message must let go of it before its destructor runs. This
  // comes after toBuffer, which needs the content in place to pack it.
  sent.clearContent();
  VxMessage received;
  ASSERT_EQ(received.fromBuffer(sent.buffer(), sent.bufferLength()), VX_BUFFER_OK);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(received.content(), nullptr);
  // The id is checked before the cast, so a wrong class shows up as two numbers and not merely as
  // a null pointer.
  ASSERT_EQ(received.content()->classId(), VxJobGraph::kClassId);
  EXPECT_EQ(received.contentType(), VxJobGraph::kClassId);
  // The pointer looks into the content that received still owns, so it is valid only as long as
  // that message keeps it.
  const auto* back = dynamic_cast<const VxJobGraph*>(received.content());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->nodes().count(), 1);
  EXPECT_EQ(back->nodes().get(0)->x(), 3);
  EXPECT_STREQ(back->nodes().get(0)->job().label().value(), "J1");
  ASSERT_EQ(back->links().count(), 1);
  EXPECT_STREQ(back->links().get(0)->end().value(), "J2");
}

}  // namespace

}  // namespace vx_class_factory_test
