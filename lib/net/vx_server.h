// VxServer: a VxListener that serves messages (class id 85 as the listener).
//
// The serve loop reads one message per connection, unpacks the VxMessage envelope (a sender that
// omits the version reads as 350), applies the farm-domain rule of the client configuration, gives
// a message without hardware address the substitute "EE:EE:" + its peer address in hexadecimal
// (10.0.0.5 gives EE:EE:0A:00:00:05), and hands it to `handle`. raw_tcp and ssl_raw_tcp
// connections go to `handleRaw` unread. The server owns the message and the connection and
// deletes both after the call. One connection is served at a time, to its end; every wait is
// bounded: by the select time-out for a connection, and by the connection time-out (30000 ms at
// construction) for its bytes, which also bounds a whole frame, so that a peer that trickles its
// bytes is given up after about two time-outs plus what it sent at 64 KiB per second (see
// VxConnection). A message is read with the read budget of the bytes that brought it
// (VxConnection::receiveRecord: at most 32 MiB + 512W + 64 KiB of records for W bytes, and never
// more than 16 bytes a payload byte and 64 KiB); a message whose content passed it reaches handle
// without the content, after the log line "WARNING: dropping content past the read budget - " with
// the peer's address, user name (escaped) and tag. The server never ends the process: a port that
// cannot be opened is a false result and a log line.
//
// Process-wide: the byte limit (-1, no limit, at first): serving stops after a connection whose
// byte total reached it.
#pragma once

#include <cstdint>

#include "vx_listener.h"
#include "vx_message.h"

class VxServer : public VxListener {
 public:
  // Serve without end (serve's count).
  static constexpr int kServeForever = -1;

  // A listener without ports; empty log path.
  VxServer();
  ~VxServer() override = default;

  // addAndOpen: true when the port is open. False, with "ERROR: " + the error's text logged when
  // no port of the server is open, or false from open when another port is.
  [[nodiscard]] bool openPort(uint32_t address, int port, int transport);
  [[nodiscard]] bool openPort(uint32_t address, int port);
  [[nodiscard]] bool openPort(int port);

  // Serves up to n passes (kServeForever: without end; every pass counts, whatever it yields; n
  // below 1 serves none). Answers the number of messages handed to handle or handleRaw when the
  // passes run out or the byte limit ends serving; 0 when a wait timed out, also after messages
  // were handled; -1 after a failed wait (logged).
  int serve(int n);
  // The time-out of every connection it serves, for each of its waits and its whole frame.
  void setConnectionTimeout(int milliseconds) { connectionTimeout_ = milliseconds; }
  int connectionTimeout() const { return connectionTimeout_; }
  // Sends the message to the connection's peer with this machine's hardware address; false when it
  // did not go out whole, or nothing went out (the ssl transports). A tcp or raw_tcp reply that
  // failed is logged ("ERROR: unable to reply - " and the connection's error), a udp one is not.
  bool reply(VxMessage& message, VxConnection& connection);
  // Answers one waiting request of a kPollFlag port with tag 5 (busy) without reading it; true
  // when it did, with the peer's address in `peer`. Nothing waits: the select time-out is 0 for it.
  [[nodiscard]] bool pollOnce(VxAddress& peer);

  // "INFO: opened address: ..." for every port and the local hardware address, to the log.
  void printAddresses();
  // An empty path changes nothing; "stdout" or "stderr" keep the log where it is; any other path
  // sends the library's log to weekly files path + "." + week (when the log has no file name yet)
  // and keeps `keep` of them for removeOldLogs.
  void setOutput(const VxString& path, int keep);
  // Deletes the weekly files of the log path beyond the `keep` newest.
  void removeOldLogs();
  // The process-wide byte limit; -1 is none.
  static void setByteLimit(int64_t bytes);
  static int64_t byteLimit();

  const VxString& logPath() const { return logPath_; }

 protected:
  // A message that passed the checks; message and connection stay the server's.
  virtual void handle(int tag, VxMessage& message, VxConnection& connection) = 0;
  // A raw_tcp or ssl_raw_tcp connection; does nothing unless a server overrides it.
  virtual void handleRaw(VxConnection& connection) { (void)connection; }

 private:
  // Reads, checks and hands on one message; true when handle was called.
  bool serveMessage(VxConnection& connection, int clientFlags);

  VxString logPath_;
  int keepLogs_ = 0;
  int connectionTimeout_ = VxConnection::kDefaultTimeout;
};
