// The vocabulary of the farm protocol: the tag of every message.
//
// A request's tag is its request type, a reply's tag its reply tag. "S" below is a supervisor (at
// supervisor_port, or supervisor_sub_port for 600 and 602), "W" a worker (at worker_port), "L" a
// client listening for notifications. The job and work command codes double as request types: a
// command record is sent with its action code as the tag.
#pragma once

// Reply tags. The supervisor client handles 0, 5 and 7 itself; the public calls the rest.
constexpr int VX_MSG_REPLY_FAILED = 0;      // failed or empty exchange
constexpr int VX_MSG_REPLY_OK = 1;          // done
constexpr int VX_MSG_REPLY_REFUSED = 3;     // refused (access denied)
constexpr int VX_MSG_REPLY_ERROR = 4;       // content: a VxError, or another record taken as the error
constexpr int VX_MSG_REPLY_BUSY = 5;        // the peer has reached its maximum of connections
constexpr int VX_MSG_REPLY_REDIRECT = 7;    // content: the VxHostName of the supervisor to use instead
constexpr int VX_MSG_REPLY_SHUTDOWN = 203;  // answer to a job-status report: the job process ends

// Queries.
constexpr int VX_MSG_QUERY_JOBS = 100;             // S: query record -> job list; W: VxJobId -> VxAssignment
constexpr int VX_MSG_QUERY_HOSTS = 101;            // S: record -> VxHostList; W: none -> its VxHost
constexpr int VX_MSG_QUERY_HISTORY = 103;          // S -> VxHistoryList
constexpr int VX_MSG_QUERY_OUT_LOG = 104;          // S -> VxLogList (standard-output pages)
constexpr int VX_MSG_QUERY_ERR_LOG = 105;          // S -> VxLogList (standard-error pages)
constexpr int VX_MSG_QUERY_JOB_DATA_TABLES = 106;  // S: ids -> VxDataTableList
constexpr int VX_MSG_QUERY_TIME = 107;             // S: none -> VxTime
constexpr int VX_MSG_QUERY_ASSIGNMENTS = 108;      // W: none -> VxAssignmentList
constexpr int VX_MSG_QUERY_STRINGS = 109;          // S: one text in a VxStringList -> VxStringList
constexpr int VX_MSG_QUERY_STATUS_LOG = 110;       // S -> VxLogList (status logs)
constexpr int VX_MSG_QUERY_CONFIG = 111;           // S, W -> VxConfig
constexpr int VX_MSG_QUERY_DUTIES = 112;           // S -> VxDutyList
constexpr int VX_MSG_QUERY_DATA_TABLES = 115;      // S -> VxDataTableList

// Jobs, work and commands.
constexpr int VX_MSG_SUBMIT = 200;            // S: VxJobList -> the jobs with their new ids
constexpr int VX_MSG_JOB_STATUS = 206;        // W: VxSubjob -> tag 1, 4 or 203
constexpr int VX_MSG_JOB_COMMAND_208 = 208;   // S: as the job command codes
constexpr int VX_MSG_BUMP_JOB_TOP = 290;      // never on the wire: sent as 223, direction 1
constexpr int VX_MSG_BUMP_JOB_BOTTOM = 291;   // never on the wire: sent as 223, direction 2
constexpr int VX_MSG_REQUEST_WORK = 600;      // S (sub port): VxJobId -> the next VxWork
constexpr int VX_MSG_REPORT_WORK = 602;       // S (sub port): VxWork with its status
constexpr int VX_MSG_QUERY_CALLBACKS = 801;   // S: list record -> VxCallbackList
constexpr int VX_MSG_CALLBACK_COMMAND = 802;  // S: command on callbacks -> affected ids
constexpr int VX_MSG_EXECUTE_EVENTS = 803;    // S: event names (VxStringList) -> tag 1

// Job command codes (S: a command record -> VxResult, or an id list from a peer of version 529 or
// below).
constexpr int VX_COMMAND_REMOVE_JOB = 201;
constexpr int VX_COMMAND_KILL_JOB = 207;
constexpr int VX_COMMAND_PREEMPT_JOB = 209;
constexpr int VX_COMMAND_BLOCK_JOB = 210;
constexpr int VX_COMMAND_MODIFY_JOB = 211;
constexpr int VX_COMMAND_UNBLOCK_JOB = 215;
constexpr int VX_COMMAND_SUSPEND_JOB = 216;
constexpr int VX_COMMAND_RESUME_JOB = 217;
constexpr int VX_COMMAND_REQUEUE_JOB = 219;
constexpr int VX_COMMAND_RETRY_JOB = 220;
constexpr int VX_COMMAND_RESUBMIT_JOB = 221;
constexpr int VX_COMMAND_BUMP_JOB = 223;
constexpr int VX_COMMAND_MIGRATE_JOB = 224;
constexpr int VX_COMMAND_SHOVE_JOB = 225;
constexpr int VX_COMMAND_FAIL_JOB = 226;
constexpr int VX_COMMAND_RETIRE_JOB = 227;
constexpr int VX_COMMAND_RESET_JOB = 231;

// Work command codes (S: as the job codes, with work ids).
constexpr int VX_COMMAND_RETRY_WORK = 604;
constexpr int VX_COMMAND_KILL_WORK = 605;
constexpr int VX_COMMAND_INTERRUPT_WORK = 606;
constexpr int VX_COMMAND_PREEMPT_WORK = 607;
constexpr int VX_COMMAND_BLOCK_WORK = 608;
constexpr int VX_COMMAND_MODIFY_WORK = 609;
constexpr int VX_COMMAND_UNBLOCK_WORK = 610;
constexpr int VX_COMMAND_SUSPEND_WORK = 611;
constexpr int VX_COMMAND_RESUME_WORK = 612;
constexpr int VX_COMMAND_REQUEUE_WORK = 613;
constexpr int VX_COMMAND_COMPLETE_WORK = 614;
constexpr int VX_COMMAND_RETIRE_WORK = 615;

// Protocol, variables and posts.
constexpr int VX_MSG_INTRO = 400;                // S, W, any host: none -> tag 1 with a VxIntro
constexpr int VX_MSG_DISCOVER_SUPERVISOR = 401;  // S (udp broadcast): VxDomain -> VxDomain
constexpr int VX_MSG_QUERY_DOMAIN = 402;         // S: none -> VxDomain
constexpr int VX_MSG_GET_VARIABLE = 900;         // S, W: VxVariableId -> VxVariable
constexpr int VX_MSG_SET_VARIABLE = 901;         // S, W: VxVariable
constexpr int VX_MSG_DELETE_VARIABLE = 902;      // S: VxVariableId
constexpr int VX_MSG_POST = 1100;                // S: VxPostList (a listener) or VxJobGraph
constexpr int VX_MSG_NOTIFY_POST = 1101;         // L: the VxPost whose triggers fired
constexpr int VX_MSG_UNPOST = 1102;              // S: removes a registered VxPost
constexpr int VX_MSG_NOTIFY_TEXT = 1104;         // L: VxStringList, the first text kept
constexpr int VX_MSG_NOTIFY_PROPERTIES = 1201;   // L: a hash of properties
constexpr int VX_MSG_QUERY_FILES = 1401;         // S: list record -> VxFileList
constexpr int VX_MSG_QUERY_STRINGS_1403 = 1403;  // S: none -> VxStringList

// Administration.
constexpr int VX_MSG_ADMIN_ORDER = 1000;            // S: VxAdminOrder -> tag 1
constexpr int VX_MSG_LIST_1001 = 1001;              // S: list record; tag 3 is a refusal
constexpr int VX_MSG_QUERY_JOBS_1002 = 1002;        // S: record -> job list
constexpr int VX_MSG_QUERY_HOSTS_1003 = 1003;       // S: record -> VxHostList
constexpr int VX_MSG_HASH_1004 = 1004;              // S: hash record; tag 3 is a refusal
constexpr int VX_MSG_QUERY_ACCESS = 1008;           // S: none -> VxAccessList
constexpr int VX_MSG_WORKER_HASH_1010 = 1010;       // W: hash record
constexpr int VX_MSG_SET_PASSWORD = 1011;           // S: VxAdminOrder with the enciphered password
constexpr int VX_MSG_LIST_1014 = 1014;              // S: list record; tag 3 is a refusal
constexpr int VX_MSG_ORDER_1019 = 1019;             // S: VxOrder -> VxResult of host names
constexpr int VX_MSG_QUERY_RESOURCES = 1020;        // S: none -> VxResourceList
constexpr int VX_MSG_SUPERVISOR_FLAG = 1022;        // S: VxStringList of "set"/"unset" and the bit
constexpr int VX_MSG_ADMIN_WORD = 1025;             // S: VxStringList of one administration word
constexpr int VX_MSG_HOST_ORDER = 1026;             // S: VxOrder on filtered hosts -> VxResult
constexpr int VX_MSG_ORDER_1030 = 1030;             // S: VxOrder -> VxResult of host names
constexpr int VX_MSG_ORDER_1031 = 1031;             // S: VxOrder -> VxResult of host names
constexpr int VX_MSG_SIGNAL_1032 = 1032;            // S: none; tag 3 is a refusal
constexpr int VX_MSG_SET_WORKER_PROPERTIES = 1033;  // W: VxPropertyList
constexpr int VX_MSG_SET_WORKER_RESOURCES = 1034;   // W: VxResourceList
constexpr int VX_MSG_QUERY_SUPERVISORS = 1035;      // S: none -> VxSupeList
constexpr int VX_MSG_LIST_1038 = 1038;              // S: list record; tag 3 is a refusal
constexpr int VX_MSG_RESULT_1040 = 1040;            // S: record -> VxResult
