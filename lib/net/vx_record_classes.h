// Every record class with a class id, in one of two lists:
//  - VX_CONTENT_RECORDS: the records a message's content may be. The class factory
//    (VxMessage::createByClassId) builds each of them for its class id: the protocol's table of 73
//    ids, and beside them the job graph and its parts (111 to 115), since the graph submission's
//    accepting reply carries a graph, which would otherwise read as a blank reply.
//  - VX_NESTED_RECORDS: the records the factory does not build. They travel nested inside other
//    records, never as a message's top-level content (the message itself travels around them; the
//    mutex is a record in name only). The state shares its id with the activity monitors, the
//    configuration hash with the configuration list.
// A new record class with a class id goes into exactly one list; a test fails while a class the
// library's headers declare is in neither. The fuzz target of the records reads every class of
// both.
//
// Each list is an X-macro: VX_CONTENT_RECORDS(X) expands to X(VxJob) X(VxSubjob) ..., in class id
// order. A class id may appear only once in VX_CONTENT_RECORDS: the factory's switch has one case
// per class.
#pragma once

#include "vx_access.h"
#include "vx_address.h"
#include "vx_assignment.h"
#include "vx_callback.h"
#include "vx_callback_id.h"
#include "vx_command.h"
#include "vx_config.h"
#include "vx_config_list.h"
#include "vx_data_table.h"
#include "vx_domain.h"
#include "vx_duty.h"
#include "vx_env.h"
#include "vx_err.h"
#include "vx_error.h"
#include "vx_event.h"
#include "vx_expression.h"
#include "vx_fault.h"
#include "vx_field.h"
#include "vx_file.h"
#include "vx_filter.h"
#include "vx_group_access.h"
#include "vx_history.h"
#include "vx_host.h"
#include "vx_host_name.h"
#include "vx_host_stats.h"
#include "vx_int_hash.h"
#include "vx_intro.h"
#include "vx_job.h"
#include "vx_job_graph.h"
#include "vx_job_id.h"
#include "vx_job_stats.h"
#include "vx_log.h"
#include "vx_macaddress.h"
#include "vx_macro.h"
#include "vx_message.h"
#include "vx_monitor.h"
#include "vx_mutex.h"
#include "vx_operation_id_list.h"
#include "vx_option.h"
#include "vx_order.h"
#include "vx_password.h"
#include "vx_pathmap.h"
#include "vx_post.h"
#include "vx_property.h"
#include "vx_query.h"
#include "vx_reference.h"
#include "vx_report.h"
#include "vx_request.h"
#include "vx_reservation.h"
#include "vx_resource.h"
#include "vx_result.h"
#include "vx_state.h"
#include "vx_status.h"
#include "vx_status_tally.h"
#include "vx_string_hash.h"
#include "vx_string_list.h"
#include "vx_subjob.h"
#include "vx_subjob_list.h"
#include "vx_subscription.h"
#include "vx_supe.h"
#include "vx_sync.h"
#include "vx_time.h"
#include "vx_variable.h"
#include "vx_variable_id.h"
#include "vx_work.h"
#include "vx_work_id.h"
#include "vx_work_list.h"

#define VX_CONTENT_RECORDS(X) \
  X(VxJob)                    \
  X(VxSubjob)                 \
  X(VxJobList)                \
  X(VxHost)                   \
  X(VxResourceList)           \
  X(VxHostList)               \
  X(VxWork)                   \
  X(VxWorkList)               \
  X(VxEvent)                  \
  X(VxEventList)              \
  X(VxJobIdList)              \
  X(VxJobId)                  \
  X(VxFilterList)             \
  X(VxQuery)                  \
  X(VxAssignment)             \
  X(VxAssignmentList)         \
  X(VxReservationList)        \
  X(VxCommand)                \
  X(VxStatusTally)            \
  X(VxTime)                   \
  X(VxHistory)                \
  X(VxHistoryList)            \
  X(VxLog)                    \
  X(VxLogList)                \
  X(VxDataTable)              \
  X(VxDataTableList)          \
  X(VxReport)                 \
  X(VxDutyList)               \
  X(VxCallbackList)           \
  X(VxModifyCommand)          \
  X(VxConfig)                 \
  X(VxConfigList)             \
  X(VxError)                  \
  X(VxOptionList)             \
  X(VxStringList)             \
  X(VxStringHash)             \
  X(VxWorkId)                 \
  X(VxWorkIdList)             \
  X(VxDomain)                 \
  X(VxHostName)               \
  X(VxHostNameList)           \
  X(VxResourceHash)           \
  X(VxBumpCommand)            \
  X(VxPropertyList)           \
  X(VxPropertyHash)           \
  X(VxRequest)                \
  X(VxRequestList)            \
  X(VxAccess)                 \
  X(VxAccessList)             \
  X(VxFile)                   \
  X(VxJobLink)                \
  X(VxJobLinkList)            \
  X(VxJobGraph)               \
  X(VxJobNode)                \
  X(VxJobNodeList)            \
  X(VxFileList)               \
  X(VxVariable)               \
  X(VxVariableList)           \
  X(VxVariableId)             \
  X(VxOperationIdList)        \
  X(VxPost)                   \
  X(VxPostList)               \
  X(VxSubscription)           \
  X(VxSubscriptionList)       \
  X(VxMacaddress)             \
  X(VxOrder)                  \
  X(VxIntro)                  \
  X(VxSync)                   \
  X(VxSupe)                   \
  X(VxSupeList)               \
  X(VxErr)                    \
  X(VxIntHash)                \
  X(VxHostStats)              \
  X(VxResult)                 \
  X(VxAdminOrder)             \
  X(VxAdminResult)            \
  X(VxCallbackId)             \
  X(VxCallbackIdList)

#define VX_NESTED_RECORDS(X) \
  X(VxStatus)                \
  X(VxSubjobList)            \
  X(VxMessage)               \
  X(VxState)                 \
  X(VxMonitor)               \
  X(VxResource)              \
  X(VxAddress)               \
  X(VxFilter)                \
  X(VxField)                 \
  X(VxFieldList)             \
  X(VxReservation)           \
  X(VxJobStats)              \
  X(VxDuty)                  \
  X(VxCallback)              \
  X(VxEnv)                   \
  X(VxConfigHash)            \
  X(VxOption)                \
  X(VxExpression)            \
  X(VxExpressionList)        \
  X(VxReservationHash)       \
  X(VxWorkHash)              \
  X(VxProperty)              \
  X(VxMacro)                 \
  X(VxGroupAccess)           \
  X(VxGroupAccessList)       \
  X(VxJobHash)               \
  X(VxVariableHash)          \
  X(VxMutex)                 \
  X(VxVariableIdList)        \
  X(VxPathmap)               \
  X(VxJobIdHash)             \
  X(VxReference)             \
  X(VxPassword)              \
  X(VxPasswordList)          \
  X(VxFaultList)             \
  X(VxFault)
