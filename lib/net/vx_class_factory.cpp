// The class factory: the one place that lists every record class a message content may be.
//
// The protocol's table names 73 class ids, and each has its case here. Beside them the job graph
// and its parts (111 to 115) have theirs: the graph submission's accepting reply carries a graph,
// which would otherwise read as a blank reply. Records outside these still travel nested inside
// other records, only never as a message's top-level content.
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
#include "vx_time.h"
#include "vx_variable.h"
#include "vx_variable_id.h"
#include "vx_work.h"
#include "vx_work_id.h"
#include "vx_work_list.h"

VxPack* VxMessage::createByClassId(int classId) {
  switch (classId) {
    case VxJob::kClassId: return new VxJob;                            // 1
    case VxSubjob::kClassId: return new VxSubjob;                      // 4
    case VxJobList::kClassId: return new VxJobList;                    // 5
    case VxHost::kClassId: return new VxHost;                          // 9
    case VxResourceList::kClassId: return new VxResourceList;          // 11
    case VxHostList::kClassId: return new VxHostList;                  // 12
    case VxWork::kClassId: return new VxWork;                          // 14
    case VxWorkList::kClassId: return new VxWorkList;                  // 15
    case VxEvent::kClassId: return new VxEvent;                        // 16
    case VxEventList::kClassId: return new VxEventList;                // 17
    case VxJobIdList::kClassId: return new VxJobIdList;                // 18
    case VxJobId::kClassId: return new VxJobId;                        // 19
    case VxFilterList::kClassId: return new VxFilterList;              // 21
    case VxQuery::kClassId: return new VxQuery;                        // 24
    case VxAssignment::kClassId: return new VxAssignment;              // 25
    case VxAssignmentList::kClassId: return new VxAssignmentList;      // 26
    case VxReservationList::kClassId: return new VxReservationList;    // 28
    case VxCommand::kClassId: return new VxCommand;                    // 30
    case VxStatusTally::kClassId: return new VxStatusTally;            // 32
    case VxTime::kClassId: return new VxTime;                          // 33
    case VxHistory::kClassId: return new VxHistory;                    // 34
    case VxHistoryList::kClassId: return new VxHistoryList;            // 35
    case VxLog::kClassId: return new VxLog;                            // 36
    case VxLogList::kClassId: return new VxLogList;                    // 37
    case VxDataTable::kClassId: return new VxDataTable;                // 38
    case VxDataTableList::kClassId: return new VxDataTableList;        // 39
    case VxReport::kClassId: return new VxReport;                      // 43
    case VxDutyList::kClassId: return new VxDutyList;                  // 45
    case VxCallbackList::kClassId: return new VxCallbackList;          // 47
    case VxModifyCommand::kClassId: return new VxModifyCommand;        // 48
    case VxConfig::kClassId: return new VxConfig;                      // 50
    case VxConfigList::kClassId: return new VxConfigList;              // 51
    case VxError::kClassId: return new VxError;                        // 52
    case VxOptionList::kClassId: return new VxOptionList;              // 54
    case VxStringList::kClassId: return new VxStringList;              // 55
    case VxStringHash::kClassId: return new VxStringHash;              // 56
    case VxWorkId::kClassId: return new VxWorkId;                      // 59
    case VxWorkIdList::kClassId: return new VxWorkIdList;              // 60
    case VxDomain::kClassId: return new VxDomain;                      // 62
    case VxHostName::kClassId: return new VxHostName;                  // 63
    case VxHostNameList::kClassId: return new VxHostNameList;          // 64
    case VxResourceHash::kClassId: return new VxResourceHash;          // 67
    case VxBumpCommand::kClassId: return new VxBumpCommand;            // 69
    case VxPropertyList::kClassId: return new VxPropertyList;          // 91
    case VxPropertyHash::kClassId: return new VxPropertyHash;          // 92
    case VxRequest::kClassId: return new VxRequest;                    // 93
    case VxRequestList::kClassId: return new VxRequestList;            // 94
    case VxAccess::kClassId: return new VxAccess;                      // 95
    case VxAccessList::kClassId: return new VxAccessList;              // 96
    case VxFile::kClassId: return new VxFile;                          // 105
    case VxJobLink::kClassId: return new VxJobLink;                    // 111
    case VxJobLinkList::kClassId: return new VxJobLinkList;            // 112
    case VxJobGraph::kClassId: return new VxJobGraph;                  // 113
    case VxJobNode::kClassId: return new VxJobNode;                    // 114
    case VxJobNodeList::kClassId: return new VxJobNodeList;            // 115
    case VxFileList::kClassId: return new VxFileList;                  // 119
    case VxVariable::kClassId: return new VxVariable;                  // 120
    case VxVariableList::kClassId: return new VxVariableList;          // 121
    case VxVariableId::kClassId: return new VxVariableId;              // 130
    case VxOperationIdList::kClassId: return new VxOperationIdList;    // 132
    case VxPost::kClassId: return new VxPost;                          // 133
    case VxPostList::kClassId: return new VxPostList;                  // 134
    case VxSubscription::kClassId: return new VxSubscription;          // 152
    case VxSubscriptionList::kClassId: return new VxSubscriptionList;  // 153
    case VxMacaddress::kClassId: return new VxMacaddress;              // 155
    case VxOrder::kClassId: return new VxOrder;                        // 169
    case VxIntro::kClassId: return new VxIntro;                        // 170
    case VxSync::kClassId: return new VxSync;                          // 171
    case VxSupe::kClassId: return new VxSupe;                          // 172
    case VxSupeList::kClassId: return new VxSupeList;                  // 173
    case VxErr::kClassId: return new VxErr;                            // 175
    case VxIntHash::kClassId: return new VxIntHash;                    // 176
    case VxHostStats::kClassId: return new VxHostStats;                // 181
    case VxResult::kClassId: return new VxResult;                      // 188
    case VxAdminOrder::kClassId: return new VxAdminOrder;              // 189
    case VxAdminResult::kClassId: return new VxAdminResult;            // 190
    case VxCallbackId::kClassId: return new VxCallbackId;              // 197
    case VxCallbackIdList::kClassId: return new VxCallbackIdList;      // 198
    default: break;
  }
  vxLogLine("trying to decode unregistered class: ", classId);
  return nullptr;
}
