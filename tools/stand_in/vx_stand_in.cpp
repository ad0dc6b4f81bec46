// vx_stand_in: a supervisor stand-in on a loopback address. It answers every request with the
// replies of its script and prints each request it receives (the envelope and the content, as the
// message's text document) on standard output.
//
//   vx_stand_in -address 127.0.0.2 -port 50001 -reply ok-jobs
//
// The first line it prints is "listening on <address>:<port>"; with -port 0 the system picks the
// port and this line tells which. It runs until interrupted (SIGINT, SIGTERM) or, with -count n,
// until n requests were printed.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vx_address.h"
#include "vx_connection.h"
#include "vx_host_name.h"
#include "vx_option_parser.h"
#include "vx_stand_in.h"

namespace {

// Written by the signal handler and read by the loop in main. A volatile sig_atomic_t is a type
// that a handler may write while the program is at any point, and the loop reads it afresh on each
// pass.
volatile std::sig_atomic_t interrupted = 0;

// Does nothing but set the flag, since printing or stopping the listener is not allowed inside a
// signal handler. The loop in main notices it once its current wait returns.
void onSignal(int) { interrupted = 1; }

void printHelp() {
  std::fputs(
      "usage: vx_stand_in [-address A] [-port P] [-reply SCRIPT] [-datagrams] [-count N]\n"
      "  -address   loopback address to listen on (default 127.0.0.1; only 127.x.x.x)\n"
      "  -port      port (default 50001; 0 lets the system pick)\n"
      "  -reply     comma-separated replies, one per exchange, the last one repeated (default ok):\n"
      "             ok, ok-jobs (a submit's jobs back with new ids 1, 2, 3 ...), busy, failed,\n"
      "             refused (reply tag 3), redirect=HOST[:PORT], error=TEXT, refuse (close at once),\n"
      "             close-early, stall, bad-version, bad-zlib, zero-length, and ok with a job list\n"
      "             whose content element is damaged: truncated-content, content-past-end,\n"
      "             negative-content, unknown-content\n"
      "  -datagrams also answer datagrams (discovery) at the port, direct or to 127.255.255.255\n"
      "  -count     exit after this many requests\n",
      stdout);
}

// One entry of the -reply text; false when the word names no reply.
bool replyOf(const std::string& word, std::vector<VxStandInReply>& script) {
  // Splits at the first '=' only, so "error=a=b" gives the name "error" and the value "a=b".
  // Without '=' the position is npos, and substr then takes the whole word as the name.
  const size_t equals = word.find('=');
  const std::string name = word.substr(0, equals);
  const std::string value = equals == std::string::npos ? std::string() : word.substr(equals + 1);
  if (name == "ok") {
    script.push_back(VxStandInReply::ok());
  } else if (name == "ok-jobs") {
    script.push_back(VxStandInReply::okJobs());
  } else if (name == "busy") {
    script.push_back(VxStandInReply::busy());
  } else if (name == "failed") {
    script.push_back(VxStandInReply::failed());
  } else if (name == "refused") {
    script.push_back(VxStandInReply::refusedTag());
  } else if (name == "redirect" && !value.empty()) {
    // A redirect without a target fails the test above and falls through to the last branch, so it
    // counts as an unknown reply.
    VxHostName target;
    target.setText(VxString(value.c_str()));
    script.push_back(VxStandInReply::redirect(target.host(), target.port()));
  } else if (name == "error") {
    // The text may be empty, but it cannot hold a comma: parseScript has already cut the list at
    // each one.
    script.push_back(VxStandInReply::error(VxString(value.c_str())));
  } else if (name == "refuse") {
    script.push_back(VxStandInReply::refuse());
  } else if (name == "close-early") {
    script.push_back(VxStandInReply::closeEarly());
  } else if (name == "stall") {
    script.push_back(VxStandInReply::stall());
  } else if (name == "bad-version") {
    script.push_back(VxStandInReply::badVersion(0xFF));
  } else if (name == "bad-zlib") {
    script.push_back(VxStandInReply::badZlib());
  } else if (name == "zero-length") {
    script.push_back(VxStandInReply::withLengths(0, 0));
  } else if (name == "truncated-content") {
    script.push_back(VxStandInReply::damagedContent(VxStandInReply::kContentTruncated));
  } else if (name == "content-past-end") {
    script.push_back(VxStandInReply::damagedContent(VxStandInReply::kContentPastTheEnd));
  } else if (name == "negative-content") {
    script.push_back(VxStandInReply::damagedContent(VxStandInReply::kContentNegative));
  } else if (name == "unknown-content") {
    script.push_back(VxStandInReply::damagedContent(VxStandInReply::kContentUnknownClass));
  } else {
    return false;
  }
  return true;
}

// Appends the replies in the order written. On success the script holds at least one, because an
// empty text or a stray comma yields an empty word, which replyOf turns down. On failure the
// entries before the bad word stay in the script.
bool parseScript(const VxString& text, std::vector<VxStandInReply>& script) {
  const std::string all(text.value(), static_cast<size_t>(text.length()));
  size_t from = 0;
  for (;;) {
    const size_t comma = all.find(',', from);
    // For "ok-jobs,busy" the first pass takes 7 characters from 0 and the next starts at 8. There
    // no comma is found, and the huge length npos - from is cut by substr to what is left.
    if (!replyOf(all.substr(from, comma - from), script)) return false;
    if (comma == std::string::npos) return true;
    from = comma + 1;
  }
}

std::string dotted(uint32_t address) {
  const VxString text = VxAddress(static_cast<int>(address)).text();
  return std::string(text.value(), static_cast<size_t>(text.length()));
}

// The number shown counts from 1, while main fetches the request by an index from 0.
void print(int number, const VxStandInRequest& request) {
  std::printf("request %d: %s from %s:%d, frame %zu bytes, message body %zu bytes\n", number,
              VxConnection::transportText(request.transport), dotted(request.peerAddress).c_str(), request.peerPort,
              request.frame.size(), request.body.size());
  // The checks go from the outside in: an incomplete frame has no body worth decoding, and a body
  // that gave a read error is reported by its code instead of being decoded again.
  if (!request.complete) {
    std::printf("(the frame could not be read)\n\n");
  } else if (request.readResult != VX_BUFFER_OK) {
    std::printf("(the message body could not be read: %d)\n\n", request.readResult);
  } else {
    // The recorded message stays as it is: print a copy read from the same body.
    VxMessage message;
    static_cast<void>(  // the body read whole when it was recorded (readResult above)
        message.fromBuffer(reinterpret_cast<const char*>(request.body.data()), static_cast<int>(request.body.size())));
    message.toText();
    // Written by length, so a NUL byte within the text does not cut it short.
    std::fwrite(message.buffer(), 1, static_cast<size_t>(message.bufferLength()), stdout);
    std::printf("\n\n");
  }
  // Output to a pipe or file is held back in a buffer; flushing lets a script that reads it see
  // each request as soon as it is printed.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  VxOptionParser options;
  options.addString("address");
  options.addInt("port");
  options.addString("reply");
  options.addFlag("datagrams");
  options.addInt("count");
  options.setHelpHandler(printHelp);
  // The options and the help handler are registered before this call, which needs them to
  // recognise the arguments. Bad usage exits with 2, a failure to listen with 1.
  if (!options.parse(argc, argv)) {
    std::fprintf(stderr, "vx_stand_in: %s\n", options.errorText().value());
    printHelp();
    return 2;
  }
  VxString address("127.0.0.1");
  options.getString("address", address);
  int port = 50001;
  options.getInt("port", port);
  VxString replies("ok");
  options.getString("reply", replies);
  bool datagrams = false;
  options.getFlag("datagrams", datagrams);
  int count = 0;
  options.getInt("count", count);

  std::vector<VxStandInReply> script;
  if (!parseScript(replies, script)) {
    std::fprintf(stderr, "vx_stand_in: unknown reply in \"%s\"\n", replies.value());
    return 2;
  }

  struct sigaction action;
  // Zeroing leaves sa_flags without SA_RESTART, so a signal can break off a blocking system call.
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  VxStandIn standIn(script);
  // The signal handlers are already in place here, so an interrupt from now on ends the loop and
  // still reaches stop().
  if (!standIn.start(address.value(), port, datagrams)) {
    std::fprintf(stderr, "vx_stand_in: cannot listen on %s:%d (a loopback address and a free port are needed)\n",
                 address.value(), port);
    return 1;
  }
  // Asks the listener for its port instead of printing the option, which may be 0.
  std::printf("listening on %s:%d\n", dotted(standIn.address()).c_str(), standIn.port());
  std::fflush(stdout);

  int printed = 0;
  // A count of 0 or less sets no limit.
  while (!interrupted && (count <= 0 || printed < count)) {
    // Waits for one request more than were printed. The short limit brings the loop back to check
    // the interrupt flag even when nobody connects. If three requests arrive together, three
    // passes print them in order.
    if (standIn.waitForRequests(printed + 1, 100)) {
      print(printed + 1, standIn.request(printed));
      ++printed;
    }
  }
  // The last request printed may still be waiting for its answer.
  if (!interrupted) standIn.waitForFinished(printed, 5000);
  // Comes after the wait for the last answer, which an interrupt skips so that the program ends
  // promptly.
  standIn.stop();
  return 0;
}
