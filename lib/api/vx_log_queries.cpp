/*
 * Answers job-log queries from the log tree when it is within reach, otherwise through an exchange
 * with the supervisor whose reply list is emptied into the caller's. Output and error logs share
 * one paging loop, which rewrites a filter inside the caller's command between requests, so the
 * command is working state as well as input. The two file readers use neither path and open a
 * single log in the worker's directory.
 */
#include "vx_log_queries.h"

#include <climits>

#include "vx_client_config.h"
#include "vx_exchange.h"
#include "vx_guard.h"
#include "vx_job_log_tree.h"
#include "vx_log_files.h"
#include "vx_list_ops.h"
#include "vx_message.h"
#include "vx_reply.h"

namespace {

// One request with the command; the reply's logs are handed to `take`.
template <class Take>
bool askLogs(VxExchange& exchange, int type, VxCommand& command, Take take) {
  if (!exchange.sendToSupervisor(type, &command)) return false;
  VxMessage& reply = exchange.reply();
  if (!vxCheckReply(reply, VX_CHECK_TAGS | VX_CHECK_CONTENT, VxLogList::kClassId, "list")) return false;
  // Relies on the check above, which has already turned away a reply that holds no log list.
  take(*static_cast<VxLogList*>(reply.contentOf(VxLogList::kClassId)));
  return true;
}

// Moves the items over as they are: unlike the paging loop, it joins no texts of the same subjob.
bool appendLogs(VxExchange& exchange, int type, VxCommand& command, VxLogList& logs) {
  return askLogs(exchange, type, command, [&logs](VxLogList& slice) { moveListItems(slice, logs); });
}

// True, after reading them, when the logs are within the client's reach.
bool readLocally(const VxClient& client, const VxCommand& command, int logType, VxLogList& logs) {
  // False means nothing was read and the supervisor must be asked; once the tree is reachable the
  // answer is true, even if no log was loaded.
  if (!canReadJobLogsLocally(client.logPath(), command)) return false;
  logs.loadFromFiles(client.logPath(), command, logType);
  return true;
}

VxLog* findLog(VxLogList& logs, int jobId, int subId) {
  for (int i = 0; i < logs.count(); ++i) {
    VxLog* log = logs.get(i);
    if (log != nullptr && log->jobId() == jobId && log->subId() == subId) return log;
  }
  return nullptr;
}

bool queryPaged(int type, int logType, VxCommand& command, VxLogList& logs) {
  VxExchange exchange;
  // Comes before any filter is touched, so a local read leaves the command as the caller built it.
  if (readLocally(exchange.client(), command, logType, logs)) return true;

  bool pagedByCaller = false;
  VxField* positionField = nullptr;
  for (int i = 0; i < command.filterList().count(); ++i) {
    VxFilter* filter = command.filterList().get(i);
    if (filter == nullptr) continue;
    if (filter->name().equals("len")) pagedByCaller = true;
    if (filter->name().equals("pos")) positionField = filter->fields().get(0);
  }
  if (pagedByCaller) return appendLogs(exchange, type, command, logs);

  int position = 0;
  if (positionField != nullptr) {
    // A negative position reads from 0: the pages then move on from where the first one ended.
    position = positionField->name().toInt();
    if (position < 0) {
      position = 0;
      positionField->setText(VxString(position));
    }
  } else {
    // The command's list takes the filter and the filter its field; the pointer kept here only
    // lets the loop change the text in place.
    auto* filter = new VxFilter("pos");
    if (!command.filterList().appendOrDelete(filter)) return false;
    positionField = new VxField(VxString(position));
    if (!filter->fields().appendOrDelete(positionField)) return false;
  }
  auto* length = new VxFilter("len");
  length->fields().appendOrDelete(new VxField(VxString(VX_LOG_SLICE)));
  if (!command.filterList().appendOrDelete(length)) return false;

  for (;;) {
    // One position serves all logs of the command, so it must advance by the longest piece. From
    // 0, pieces of 1024000 and 300 bytes move it to 1024000; a next piece of 5000 moves it to
    // 1029000, and a slice without text ends the loop.
    int longest = 0;
    const bool answered = askLogs(exchange, type, command, [&](VxLogList& slice) {
      // A piece taken off the slice has no owner, so each branch must delete it or pass it on.
      while (VxLog* piece = slice.takeFirst()) {
        if (piece->data().length() > longest) longest = piece->data().length();
        if (VxLog* known = findLog(logs, piece->jobId(), piece->subId())) {
          known->appendData(piece->data());
          delete piece;
        } else {
          logs.appendOrDelete(piece);
        }
      }
    });
    if (!answered) return false;
    // Subtracting from INT_MAX tests the sum without overflowing. Without the zero test the same
    // position would be requested forever.
    if (longest == 0 || position > INT_MAX - longest) return true;
    position += longest;
    positionField->setText(VxString(position));
  }
}

}  // namespace

static bool queryStatusLogs(VxCommand& command, VxLogList& logs) {
  VxExchange exchange;
  if (readLocally(exchange.client(), command, VX_LOG_STS, logs)) return true;
  return appendLogs(exchange, VX_MSG_QUERY_STATUS_LOG, command, logs);
}

static bool queryOutLog(VxCommand& command, VxLogList& logs) {
  return queryPaged(VX_MSG_QUERY_OUT_LOG, VX_LOG_OUT, command, logs);
}

static bool queryErrLog(VxCommand& command, VxLogList& logs) {
  return queryPaged(VX_MSG_QUERY_ERR_LOG, VX_LOG_ERR, command, logs);
}

static int readOutLogFile(int jobId, int subId, int offset, VxString& text) {
  return vxReadLogFile(logFilePath(VxClientConfig().workerLogpath(), jobId, subId, VX_LOG_OUT), offset, text);
}

static int readErrLogFile(int jobId, int subId, int offset, VxString& text) {
  return vxReadLogFile(logFilePath(VxClientConfig().workerLogpath(), jobId, subId, VX_LOG_ERR), offset, text);
}

// The public calls: no exception leaves them (vx_guard.h).
bool vxQueryStatusLogs(VxCommand& command, VxLogList& logs) {
  return vxGuarded(false, [&] { return queryStatusLogs(command, logs); });
}
bool vxQueryOutLog(VxCommand& command, VxLogList& logs) {
  return vxGuarded(false, [&] { return queryOutLog(command, logs); });
}
bool vxQueryErrLog(VxCommand& command, VxLogList& logs) {
  return vxGuarded(false, [&] { return queryErrLog(command, logs); });
}
int vxReadOutLogFile(int jobId, int subId, int offset, VxString& text) {
  // The fallback -1 equals the result for an unreadable file, so callers need one test for both.
  return vxGuarded(-1, [&] { return readOutLogFile(jobId, subId, offset, text); });
}
int vxReadErrLogFile(int jobId, int subId, int offset, VxString& text) {
  return vxGuarded(-1, [&] { return readErrLogFile(jobId, subId, offset, text); });
}
