/*
 * Accepts connections one at a time and turns each into at most one handler call. serve takes a
 * connection from the listener and passes a raw one straight to handleRaw; any other goes through
 * serveMessage, which reads the record, screens it and calls handle. A subclass supplies those
 * handlers and answers through reply, which pollOnce also uses to turn a caller away as busy.
 * setOutput stores the log path and count that removeOldLogs later works from, so it has to run
 * first for old files to be removed.
 */
#include "vx_server.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "vx_client.h"
#include "vx_file_system.h"
#include "vx_flags.h"
#include "vx_log_stream.h"
#include "vx_printable.h"

namespace {

// Atomic because all servers of the process share it, whatever thread they run on. A negative
// value switches the limit off, while 0 ends serving after the first connection.
std::atomic<int64_t> byteLimitValue{-1};

// Weeks 0 to 52 of a year: the most weekly files one log path has.
constexpr int kWeeklyFiles = 53;

void logLine(int category, const VxString& a, const VxString& b = VxString(), const VxString& c = VxString()) {
  if ((logMask() & category) == 0) return;
  vxLogLine(a, b, c);
}

bool isRaw(int transport) { return transport == VX_TRANSPORT_RAW_TCP || transport == VX_TRANSPORT_SSL_RAW_TCP; }

}  // namespace

VxServer::VxServer() = default;

void VxServer::setByteLimit(int64_t bytes) { byteLimitValue = bytes; }

int64_t VxServer::byteLimit() { return byteLimitValue; }

bool VxServer::openPort(uint32_t address, int port, int transport) {
  const bool opened = addAndOpen(address, port, transport);
  if (isOpen()) return opened;
  logLine(VX_LOG_ERROR, "ERROR: ", error().message());
  return false;
}

bool VxServer::openPort(uint32_t address, int port) { return openPort(address, port, VX_TRANSPORT_TCP); }

bool VxServer::openPort(int port) { return openPort(0, port, VX_TRANSPORT_TCP); }

int VxServer::serve(int n) {
  // The flags are read once per call, so a configuration changed while the loop runs takes effect
  // at the next serve.
  int clientFlags = 0;
  {
    VxClient client;  // only for the client configuration
    clientFlags = client.config().clientFlags();
  }
  int handled = 0;
  for (;;) {
    if (n != kServeForever) {
      // The pass is counted before the wait, so a message that is turned down uses one up too:
      // serve(3) with two messages handled and one unreadable returns 2.
      if (n < 1) return handled;
      --n;
    }
    std::unique_ptr<VxConnection> connection(accept(kAnyPort));
    if (!connection) {
      if (lastWaitResult() == VX_WAIT_FAILED) {
        logLine(VX_LOG_ERROR, "ERROR: ", error().message());
        return -1;
      }
      if (n != kServeForever) return 0;  // a wait that times out ends a counted serve with 0
      continue;
    }
    connection->setTimeout(connectionTimeout_);
    if (isRaw(connection->transport())) {
      handleRaw(*connection);
      ++handled;
    } else if (serveMessage(*connection, clientFlags)) {
      ++handled;
    }
    // One copy serves both tests, as another thread may change the limit between them. The total
    // compared is this connection's own, not a sum over the passes.
    const int64_t limit = byteLimitValue;
    if (limit >= 0 && connection->byteTotal() >= limit) return handled;
  }
}

bool VxServer::serveMessage(VxConnection& connection, int clientFlags) {
  VxMessage message;
  message.setVersion(VxMessage::kUnversioned);
  const int read = connection.receiveRecord(message);
  if (read == VX_RECEIVE_FAILED) return false;
  // This case goes on to the checks below, since the tag and user can still be used without the
  // content.
  if (read == VX_BUFFER_BUDGET) {
    VxString line(" user '");
    line.append(printable(message.user())).appendText("' tag ").appendInt(message.tag());
    logLine(VX_LOG_WARNING, "WARNING: dropping content past the read budget - ", connection.peerAddress().text(), line);
  }
  if (message.tag() == VX_MSG_REPLY_FAILED) return false;  // a body that does not read leaves tag 0 too
  if ((clientFlags & VX_CLIENT_FLAG_RESTRICT_DOMAIN) != 0 && message.vexaDomain().length() == 0) {
    // A stream peer gets tag 0 as its refusal; a datagram is dropped without an answer.
    if (connection.transport() != VX_TRANSPORT_UDP) {
      VxMessage refusal(VX_MSG_REPLY_FAILED);
      reply(refusal, connection);
      logLine(VX_LOG_WARNING, "WARNING: ignoring undefined domain communication - ", connection.peerAddress().text());
    }
    return false;
  }
  if (message.macAddress().isZero()) {
    const VxString hex = connection.peerAddress().hexText();
    message.setMacAddress(VxMacaddress(VxString("EE:EE:").append(hex.replaceAll(".", ":"))));
  }
  connection.setPeerVersion(message.version());
  handle(message.tag(), message, connection);
  return true;
}

bool VxServer::reply(VxMessage& message, VxConnection& connection) {
  // The address must be set before toBuffer, which packs the message into the bytes that are sent.
  message.setMacAddress(adapterMacAddress());
  message.toBuffer();
  const VxSendResult sent = connection.send(message.buffer(), message.bufferLength());
  // A stream's failed reply is logged; a datagram's is not, as datagrams may be lost anyway.
  if (sent == VxSendResult::kFailed && connection.transport() != VX_TRANSPORT_UDP)
    logLine(VX_LOG_ERROR, "ERROR: unable to reply - ", connection.lastError().message());
  return sent == VxSendResult::kDone;
}

bool VxServer::pollOnce(VxAddress& peer) {
  const int saved = selectTimeout();
  setSelectTimeout(0);
  std::unique_ptr<VxConnection> connection(accept(kPollFlag));
  // Restored before any return, or later waits of serve would not wait at all.
  setSelectTimeout(saved);
  if (!connection) return false;
  connection->setTimeout(connectionTimeout_);
  // The caller's peer is overwritten from here on, even when the result is false.
  peer = connection->peerAddress();
  const int transport = connection->transport();
  if (isRaw(transport) || transport == VX_TRANSPORT_UDP) return false;
  int length = 0;
  if (!connection->receive(length)) return false;  // the request, unread, is wiped and freed at once
  if (length <= 0) return false;
  VxMessage busy(VX_MSG_REPLY_BUSY);
  busy.setVersion(VxMessage::kUnversioned);
  reply(busy, *connection);
  return true;
}

void VxServer::printAddresses() {
  if ((logMask() & VX_LOG_INFO) == 0) return;
  for (int i = 0; i < count(); ++i) {
    VxString line("INFO: opened address: ");
    line.append(VxAddress(static_cast<int>(address(i))).text()).appendText(" port: ").appendInt(port(i));
    line.appendText(" type: ").appendText(transportName(i)).appendText(".");
    logLine(VX_LOG_INFO, line);
  }
  logLine(VX_LOG_INFO, "INFO: mac address: ", localMacAddress().text());
}

void VxServer::setOutput(const VxString& path, int keep) {
  if (path.length() == 0) return;
  if (path == VxString("stdout") || path == VxString("stderr")) {
    logLine(VX_LOG_INFO, "INFO: pipe output to STDOUT");
    return;
  }
  logPath_ = path;
  keepLogs_ = keep;
  // Logged before the switch, so this line still goes to the previous log.
  logLine(VX_LOG_INFO, "INFO: redirecting output to: '", printable(path), "'");
  setLogFile(path, VxLogStream::kWeeklyFile);
}

void VxServer::removeOldLogs() {
  if (logPath_.length() == 0) return;
  VxStringList files;
  listLogFiles(logPath_, files);
  struct Entry {
    int64_t time;
    const VxString* name;
  };
  // The entries point into files, which must stay unchanged until the loop below ends.
  Entry entries[kWeeklyFiles];
  int n = 0;
  for (int i = 0; i < files.count() && n < kWeeklyFiles; ++i) entries[n++] = {fileModTime(*files.get(i)), files.get(i)};
  std::stable_sort(entries, entries + n, [](const Entry& a, const Entry& b) { return a.time > b.time; });
  // Newest come first, so the index skips those to keep: with 6 files and a count of 4, entries 4
  // and 5 go. A negative count acts as 0.
  for (int i = keepLogs_ > 0 ? keepLogs_ : 0; i < n; ++i) {
    if (logMask() & VX_LOG_INFO) vxLogStampedLine("INFO: removing log file: ", *entries[i].name);
    removeFile(*entries[i].name);
  }
}
