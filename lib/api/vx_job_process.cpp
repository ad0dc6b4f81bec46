/*
 * Holds the assignment a job process is working on and carries its talk with the local worker and
 * the supervisor. The assignment comes from the worker, from a development file or from the
 * caller, and is kept in process-wide variables that the accessors, the status calls and the work
 * calls read. A requested work item has its sequence number raised, stored and confirmed, and a
 * later report of that item goes on from the stored number. In develop mode the status and work
 * calls send nothing and serve items from the job's own agenda. The network calls share one
 * pattern: send, stop at an accepted answer, otherwise warn, wait and retry up to a fixed number
 * of tries.
 */
#include "vx_job_process.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#include "vx_env.h"
#include "vx_environment_calls.h"
#include "vx_exchange.h"
#include "vx_guard.h"
#include "vx_int_hash.h"
#include "vx_job_id.h"
#include "vx_message.h"
#include "vx_pack_files.h"
#include "vx_reply.h"
#include "vx_request_types.h"
#include "vx_work.h"

namespace {

// Null until one of the setters below has run, and again after a failed vxInitJob, so each use
// tests it first.
VxAssignment* currentAssignment = nullptr;
bool assignmentIsOurs = false;  // made here, so deleted when replaced
// Turned on by loadDevJob, or copied from the assignment handed to vxSetAssignment.
bool developMode = false;
// Position in the agenda of the next item to hand out in develop mode.
int developWorkIndex = 0;

// The sequence number last sent for each work item, under its id text.
VxIntHash& sequenceTable() {
  // A function-local static is built at first use, so the table does not depend on the order in
  // which static objects of the program are initialised.
  static VxIntHash table;
  return table;
}

// The comparison keeps an object that is installed a second time from being deleted and then used.
// Deleting the old assignment also ends the pointers that vxCurrentJob and vxCurrentSubjob gave
// out for it.
void replaceAssignment(VxAssignment* assignment, bool ours) {
  if (assignmentIsOurs && currentAssignment != assignment) delete currentAssignment;
  currentAssignment = assignment;
  assignmentIsOurs = ours && assignment != nullptr;
}

// A line on standard output, then on standard error.
template <class... Parts>
void printBoth(const Parts&... parts) {
  (std::cout << ... << parts) << std::endl;
  (std::cerr << ... << parts) << std::endl;
}

void flushAll() {
  std::cout.flush();
  std::cerr.flush();
  // With a null argument, fflush writes out all open C output streams, not just the standard ones.
  std::fflush(nullptr);
}

// A draw of 1 to `range` through the client's seam.
int drawWait(int range) { return (clientDraw() & 0x7fff) % range + 1; }

// Attempt 0 qualifies, so the first failure is reported at once and then one in every
// VX_RETRY_WARNING_EVERY.
bool warnsOn(int attempt) { return attempt % VX_RETRY_WARNING_EVERY == 0; }

[[noreturn]] void endProcess() {
  flushAll();
  // std::exit runs the exit handlers and static destructors but does not unwind the stack, so
  // local objects of the callers are not destroyed.
  std::exit(VX_JOB_EXIT_CODE);
}

void printNoAssignment() { std::cerr << "ERROR: couldn't obtain assignment" << std::endl; }

const char* const kUnableToContact = "ERROR: unable to contact worker... recommending immediate shutdown.";

// Sends the handed-out item back to the supervisor, over the client that asked for it, as its
// confirmation; the outcome is only printed. The reply is this function's own, so the reply that
// holds the item stays as it is.
void confirmWork(VxClient& client, VxWork& work) {
  VxMessage request(VX_MSG_REPORT_WORK);
  for (int attempt = 0; attempt < VX_WORK_TRIES; ++attempt) {
    // The wait lies between base + 1 and base + VX_WORK_CONFIRM_WAITS, both included. For a range
    // of 10, a draw of 32769 is masked to 1 and gives 2; the mask also keeps a negative draw from
    // giving a negative wait.
    const int wait = drawWait(VX_WORK_CONFIRM_WAITS) + VX_WORK_CONFIRM_BASE_WAIT;
    // Made anew for each try, so a tag left by an earlier answer cannot be mistaken for this
    // one's.
    VxMessage reply;
    const VxLentContent lent(request, &work);  // the item stays the caller's
    const bool delivered = client.sendToSupervisorSubPort(request, reply);
    // An answer past the read budget is the supervisor's, whatever its tag: not sent again.
    if (client.answerPastBudget() || (delivered && reply.tag() != VX_MSG_REPLY_ERROR)) return;
    if (delivered) {
      if (warnsOn(attempt)) printBoth("WARNING: work status resent (supervisor down?): ", attempt, " tries.");
    } else if (warnsOn(attempt)) {
      printBoth("WARNING: work status resent: ", attempt, " tries.");
    }
    if (attempt + 1 == VX_WORK_TRIES) return;
    // A send that was rejected is tried again at once; only an error answer or another kind of
    // failed send waits first.
    if (delivered || !client.wasRejected()) clientSleep(wait);
  }
}

// Marking the item complete lets a caller's loop that looks only at the status come to an end
// instead of asking for ever. The false is returned so that callers can pass it straight on.
bool failWorkRequest(VxWork& work, const char* line) {
  printBoth(line);
  work.setStatus(VxStatus(VX_STATUS_COMPLETE));
  return false;
}

// Running out of items is still a success: the caller learns it from the complete status, not from
// the result. With an agenda of two items, the first two calls return them as running and the
// third returns complete.
bool handOutDevelopWork(VxWork& work) {
  printBoth("dev - requesting work.");
  // Without an assignment this behaves like an empty agenda, and the first request already reports
  // the job done.
  const VxWorkList* agenda = currentAssignment ? &currentAssignment->job().agenda() : nullptr;
  const VxWork* item = agenda ? agenda->get(developWorkIndex) : nullptr;
  if (item != nullptr) {
    work.copyFrom(*item);
    printBoth("got work: ", work.name());
    // Only the caller's copy becomes running; the item in the agenda keeps its own status.
    work.setStatus(VxStatus(VX_STATUS_RUNNING));
    ++developWorkIndex;
  } else {
    printBoth("dev - complete notification - job done.");
    work.setStatus(VxStatus(VX_STATUS_COMPLETE));
  }
  return true;
}

}  // namespace

// Takes the ids from the environment, asks the local worker for the matching assignment and
// installs it. There is no result, so a caller finds out whether it worked by testing
// vxCurrentAssignment for null.
static void initJob() {
  VxEnv env;
  env.capture();
  const int jobId = env.variable("VXJOBID").toInt();
  const int subId = env.variable("VXSUBID").toInt();
  std::cout << "getting job details for: " << jobId << "." << subId << std::endl;

  VxJobId id(jobId, subId);
  VxExchange exchange;
  VxMessage& reply = exchange.reply();
  bool answered = false;
  for (int attempt = 0; attempt < VX_INIT_JOB_TRIES; ++attempt) {
    const bool delivered = exchange.sendToLocalWorker(VX_MSG_QUERY_JOBS, &id);
    // An answer past the read budget is the worker's, whatever its tag, without its content.
    if (exchange.client().answerPastBudget() || (delivered && reply.tag() != VX_MSG_REPLY_ERROR)) {
      answered = true;
      break;
    }
    if (delivered) {
      if (warnsOn(attempt)) std::cout << "WARNING: init api re-sent. (worker down?): " << attempt << std::endl;
    } else if (warnsOn(attempt)) {
      std::cout << "WARNING: job query request resent: " << attempt << std::endl;
    }
    // Leaves before the wait, as no further try would follow it.
    if (attempt + 1 == VX_INIT_JOB_TRIES) break;
    if (delivered || !exchange.client().wasRejected()) clientSleep(VX_INIT_JOB_WAIT);
  }

  if (!answered) {
    // An error reply carries an error record, never an assignment.
    std::cerr << kUnableToContact << std::endl;
    // Any earlier assignment is dropped as well, so a failed start does not leave the accessors
    // answering from old data.
    replaceAssignment(nullptr, false);
    return;
  }
  auto* assignment = static_cast<VxAssignment*>(reply.contentOf(VxAssignment::kClassId));
  // Has to happen before `exchange` goes out of scope: the reply must no longer hold the object
  // that replaceAssignment is about to own. Content of another class gives null here, which leaves
  // no current assignment.
  if (assignment != nullptr) reply.clearContent();  // the assignment is ours from here on
  replaceAssignment(assignment, true);
}

static VxJob* loadDevJob(const VxString& file) {
  std::cout << "loading development environment. using file: " << file << std::endl;
  developWorkIndex = 0;
  auto* assignment = new (std::nothrow) VxAssignment;
  // Installed before it is filled, so the object already has an owner should reading the file
  // throw.
  replaceAssignment(assignment, true);
  if (assignment == nullptr) return nullptr;

  VxJob& job = assignment->job();
  vxReadPackFile(file, &job, VX_PACK_FILE_ANY);
  // From here the ids and states read from the file are overwritten: the development job is 0, its
  // subjob 0, and every agenda item starts as pending.
  job.setId(0);
  job.setSubjobStatus(VxStatus(VX_STATUS_PENDING));
  VxSubjob& subjob = assignment->subjob();
  subjob.setPid(0);
  subjob.setId(0);
  subjob.setStatus(VxStatus(VX_STATUS_PENDING));
  VxWorkList& agenda = job.agenda();
  for (int i = 0; i < agenda.count(); ++i) {
    if (VxWork* work = agenda.get(i)) work->setStatus(VxStatus(VX_STATUS_PENDING));
  }
  job.setTodo(agenda.count());
  // Set last, so a load broken off by an exception leaves the mode as it was.
  developMode = true;
  return &job;
}

// The caller keeps ownership and must keep the object alive for as long as it is current. A null
// clears the assignment but leaves develop mode unchanged.
void vxSetAssignment(VxAssignment* assignment) {
  replaceAssignment(assignment, false);
  if (assignment != nullptr) developMode = assignment->develop();
}

// Null means that none is set; unlike the accessors below, this one prints nothing, so it suits a
// plain test.
VxAssignment* vxCurrentAssignment() { return currentAssignment; }

bool vxDevelopMode() { return developMode; }

// The 0 returned without an assignment is also the id of a development job; test
// vxCurrentAssignment to tell the two apart.
int vxCurrentJobId() {
  if (currentAssignment == nullptr) {
    printNoAssignment();
    return 0;
  }
  return currentAssignment->job().id();
}

int vxCurrentSubId() {
  if (currentAssignment == nullptr) {
    printNoAssignment();
    return 0;
  }
  return currentAssignment->subjob().id();
}

// Points into the current assignment and is valid only until that is replaced.
VxJob* vxCurrentJob() {
  if (currentAssignment == nullptr) {
    printNoAssignment();
    return nullptr;
  }
  return &currentAssignment->job();
}

VxSubjob* vxCurrentSubjob() {
  if (currentAssignment == nullptr) {
    printNoAssignment();
    return nullptr;
  }
  return &currentAssignment->subjob();
}

// Has three outcomes: true once the worker confirms, false when nothing could be reported or an
// answer past the read budget brought no confirmation, and otherwise no return at all, because a
// shutdown order or the last failed try ends the process.
static bool sendJobStatus(const VxSubjob* subjob) {
  // Comes before the develop mode test, so an assignment is needed in that mode too.
  if (currentAssignment == nullptr || subjob == nullptr) {
    printBoth("unable to report job...  assignment not available.");
    return false;
  }
  if (developMode) {
    printBoth("dev - reporting status on job: ", subjob->status());
    return true;
  }

  // The ids and host are written into a copy, so the caller's subjob stays as it was and needs to
  // carry no more than its status. The job's id goes into the pid field.
  VxSubjob report(*subjob);
  report.setPid(currentAssignment->job().id());
  report.setId(currentAssignment->subjob().id());
  report.setHost(currentAssignment->hostName());

  VxExchange exchange;
  const VxMessage& reply = exchange.reply();
  int wait = drawWait(VX_JOB_STATUS_FIRST_WAITS);
  for (int attempt = 0; attempt < VX_JOB_STATUS_TRIES; ++attempt) {
    const bool delivered = exchange.sendToLocalWorker(VX_MSG_JOB_STATUS, &report);
    // An answer past the read budget is the worker's all the same: its tag counts, and the worker
    // is not asked again.
    const bool pastBudget = exchange.client().answerPastBudget();
    const bool answered = delivered || pastBudget;
    if (answered && reply.tag() == VX_MSG_REPLY_SHUTDOWN) {
      printBoth("received order to shutdown.");
      endProcess();
    }
    if (answered && reply.tag() == VX_MSG_REPLY_OK) {
      printBoth("received confirmation from worker.");
      flushAll();
      return true;
    }
    if (pastBudget) return false;
    if (delivered && reply.tag() == VX_MSG_REPLY_ERROR)
      printBoth("worker reports a general problem... will retry again.");
    // Reached after a failed send and after any delivered tag other than confirmation or shutdown,
    // so an unexpected tag is retried as well, without a message.
    if (attempt + 1 == VX_JOB_STATUS_TRIES) break;
    clientSleep(wait);
    // Doubles only while below the limit, so the wait can pass it once and then stays: with a
    // limit of 60 and a first wait of 5 it runs 5, 10, 20, 40, 80, 80.
    if (wait < VX_JOB_STATUS_WAIT_LIMIT) wait *= 2;
  }
  printBoth("the worker seems dead...  I'm exiting now. ");
  endProcess();
}

// Sets nothing but the status, since sendJobStatus fills in the ids and the host from the current
// assignment.
static bool reportJobStatus(const VxStatus& status) {
  VxSubjob subjob;
  subjob.setStatus(status);
  return vxSendJobStatus(&subjob);
}

// True means that an answer was understood, not that there is work: the caller must still look at
// the status, where complete means the job is done and pending that it should exit.
static bool requestWork(VxWork* work) {
  if (work == nullptr) return false;
  if (developMode) return handOutDevelopWork(*work);

  const int jobId = vxCurrentJobId();
  const int subId = vxCurrentSubId();
  printBoth("requesting work for: ", jobId, ".", subId);
  VxJobId id(jobId, subId);
  VxExchange exchange(VX_CLIENT_TIMEOUT);
  VxMessage& reply = exchange.reply();
  bool answered = false;
  for (int attempt = 0; attempt < VX_WORK_TRIES; ++attempt) {
    const int wait = drawWait(VX_WORK_REQUEST_WAITS) + VX_WORK_REQUEST_BASE_WAIT;
    const bool delivered = exchange.sendToSupervisorSubPort(VX_MSG_REQUEST_WORK, &id);
    // An answer past the read budget is the supervisor's, whatever its tag, without its item.
    if (exchange.client().answerPastBudget() || (delivered && reply.tag() != VX_MSG_REPLY_ERROR)) {
      answered = true;
      break;
    }
    if (delivered) {
      if (warnsOn(attempt)) printBoth("WARNING: work request resent (supervisor down?): ", attempt, " tries.");
    } else if (warnsOn(attempt)) {
      printBoth("WARNING: work request resent: ", attempt, " tries.");
    }
    if (attempt + 1 == VX_WORK_TRIES) break;
    if (delivered || !exchange.client().wasRejected()) clientSleep(wait);
  }

  // An error reply carries an error record, never a work item.
  if (!answered) return failWorkRequest(*work, kUnableToContact);
  // Separates an answer without content, as one past the read budget is, from content of the wrong
  // class, which the next test catches.
  if (reply.content() == nullptr) return failWorkRequest(*work, "ERROR: work request malformed");
  auto* received = static_cast<VxWork*>(reply.contentOf(VxWork::kClassId));
  if (received == nullptr) return failWorkRequest(*work, "ERROR: worker returned incorrect data");

  // Complete and pending items are notices rather than work, so they get no sequence number and no
  // confirmation.
  if (received->status().isComplete()) {
    printBoth("complete notification - job done: ", received->pid());
  } else if (received->status().isPending()) {
    printBoth("preempt order received - job should exit: ", received->pid());
  } else {
    // Raised before it is stored and confirmed, so table and supervisor get the same number. If
    // the step were 1, an item received with 5 would be confirmed with 6 and first reported with
    // 7.
    received->setSeq(received->seq() + VX_WORK_SEQ_STEP);
    sequenceTable().insert(received->seq(), received->idString());
    confirmWork(exchange.client(), *received);
    printBoth("got work: ", received->pid(), ":", received->name(), " - ", received->status());
  }
  flushAll();
  // The received item belongs to the reply and goes with it on return, so the caller gets a copy.
  work->copyFrom(*received);
  return true;
}

// Writes into the caller's item: missing ids, the next sequence number and the local host name
// remain there after the call, even when the report fails.
static bool reportWork(VxWork* work) {
  if (work == nullptr) return false;
  if (developMode) {
    printBoth("dev - reporting status on work: ", work->name(), " - ", work->status());
    if (!work->status().isComplete()) printBoth("WARNING: work not set to complete.  Is this ok?");
    return true;
  }

  // Negative ids count as unset. They are filled in before the id text is taken, so the table key
  // is formed from the completed item.
  if (work->pid() < 0) work->setPid(vxCurrentJobId());
  if (work->subId() < 0) work->setSubId(vxCurrentSubId());
  const VxString idText = work->idString();
  work->setSeq(sequenceTable().find(idText) + VX_WORK_SEQ_STEP);
  // Stored before the first send, so all tries of this report carry one number, while the next
  // report of the same item moves on by another step.
  sequenceTable().insert(work->seq(), idText);
  printBoth("reporting status on work for: ", work->pid(), ".", work->subId(), " ", work->name(), " - ",
            work->status());
  VxString host;
  work->setHost(vxLocalHostName(host));

  VxExchange exchange(VX_CLIENT_TIMEOUT);
  const VxMessage& reply = exchange.reply();
  for (int attempt = 0; attempt < VX_WORK_TRIES; ++attempt) {
    const bool delivered = exchange.sendToSupervisorSubPort(VX_MSG_REPORT_WORK, work);
    // An answer past the read budget is the supervisor's all the same: its tag counts, and the
    // report is not sent again.
    const bool pastBudget = exchange.client().answerPastBudget();
    // Any tag but an error counts as received here, whereas sendJobStatus insists on the
    // confirming tag.
    if ((delivered || pastBudget) && reply.tag() != VX_MSG_REPLY_ERROR) {
      flushAll();
      return true;
    }
    // Only an answer past the read budget that carries the error tag gets here; it ends in the
    // failure message without another try.
    if (pastBudget) break;
    if (delivered) {
      if (warnsOn(attempt)) printBoth("WARNING: work report resent (supervisor down?): ", attempt, " tries.");
    } else if (warnsOn(attempt)) {
      printBoth("WARNING: work report resent: ", attempt, " tries.");
    }
    if (attempt + 1 == VX_WORK_TRIES) break;
    if (delivered || !exchange.client().wasRejected()) clientSleep(VX_WORK_REPORT_WAIT);
  }
  printBoth("ERROR unable to report on work: ", work->pid(), ".", work->subId(), " - ", work->status());
  return false;
}

// The public calls: no exception leaves them (vx_guard.h).
void vxInitJob() {
  vxGuarded([&] { initJob(); });
}
VxJob* vxLoadDevJob(const VxString& file) {
  return vxGuarded<VxJob*>(nullptr, [&] { return loadDevJob(file); });
}
bool vxSendJobStatus(const VxSubjob* subjob) {
  // The guard stops exceptions only: std::exit is not one, so a shutdown order still ends the
  // process from inside this call.
  return vxGuarded(false, [&] { return sendJobStatus(subjob); });
}
bool vxReportJobStatus(const VxStatus& status) {
  return vxGuarded(false, [&] { return reportJobStatus(status); });
}
bool vxRequestWork(VxWork* work) {
  return vxGuarded(false, [&] { return requestWork(work); });
}
bool vxReportWork(VxWork* work) {
  return vxGuarded(false, [&] { return reportWork(work); });
}
