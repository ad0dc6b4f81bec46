/*
 * Turns an error number into its fixed message text by binary search in a constant table. The
 * search relies on the table's strict ascending order, which a compile-time check enforces, so a
 * misplaced or repeated number stops the build instead of making a lookup go wrong at run time.
 * Nothing here changes after compilation, so lookups share no mutable state and need no set-up
 * call. Placeholders such as $ERROR leave here as they stand.
 */
#include "vx_catalogue.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

// One table row. The text points at a string literal, so it lives as long as the program and is
// not to be freed.
struct CatalogueEntry {
  int number;
  const char* text;
};

// In ascending order of number. The numbers 29, 36, 2053 and 3062 have no text of their own.
// Ranges: 1-40 connections and frames, 1039-1051 listening sockets, 2051-2059 client calls and files,
// 3055-3065 supervisor replies, 4062-4071 worker replies.
constexpr CatalogueEntry kCatalogue[] = {
    {1, "unable to establish key exchange"},
    {2, "openssl error: $ERROR"},
    {3, "couldn't use nonactive connection"},
    {4, "unable to compress input data"},
    {5, "tcp send socket timed out"},
    {6, "couldn't imprint connection"},
    {7, "couldn't write compressed length to header"},
    {8, "couldn't write length to header"},
    {9, "raw tcp send socket timed out"},
    {10, "couldn't open udp socket"},
    {11, "udp bind fail: $ERROR"},
    {12, "unable to resolve host name"},
    {13, "udp send fail: $ERROR"},
    {14, "unable to allocate memory for network connection"},
    {15, "tcp receive socket timed out"},
    {16, "blank message"},
    {17, "tcp receive fail: $ERROR"},
    {18, "tcp comm version doesn't match - version: $VERSION"},
    {19, "couldn't read tcp comm length: $ERROR"},
    {20, "no data in comm"},
    {21, "unable to uncompress data"},
    {22, "openssl tcp send socket timed out"},
    {23, "openssl tcp receive fail: $ERROR"},
    {24, "openssl tcp comm version doesn't match - version: $VERSION"},
    {25, "couldn't read openssl tcp comm length: $ERROR"},
    {26, "no data in comm"},
    {27, "couldn't allocate enough memory for udp buffer"},
    {28, "udp receive socket timed out"},
    {30, "blank message"},
    {31, "udp comm version doesn't match - version: $VERSION"},
    {32, "host name unspecified"},
    {33, "unable to set send socket timeout"},
    {34, "unable to set receive socket timeout"},
    {35, "unable to connect to host"},
    {37, "unable to connect to host: $ERROR"},
    {38, "couldn't open tcp socket"},
    {39, "couldn't locate entry for udp protocol."},
    {40, "couldn't locate entry for tcp protocol."},
    {1039, "select fail: $ERROR"},
    {1040, "problem accepting connection"},
    {1041, "couldn't open udp socket"},
    {1042, "unable to determine local host name"},
    {1043, "couldn't open tcp socket"},
    {1044, "unable to set send socket timeout"},
    {1045, "unable to set receive socket timeout"},
    {1046, "unable to obtain socket info - $ERROR"},
    {1047, "unable to listen on socket"},
    {1048, "udp bind fail: $ERROR"},
    {1049, "openssl tcp bind fail: $ERROR"},
    {1050, "tcp bind fail: $ERROR"},
    {1051, "connection rejected - too many connections"},
    {2051, "unspecifed error"},
    {2052, "ERROR: data returned blank"},
    {2054, "access denied"},
    {2055, "out of memory"},
    {2056, "unable to write $PATH: $ERROR"},
    {2057,
     "invalid name in a log path: it may not hold '/', '\\' or a NUL, and a host or user name may not be empty, "
     "\".\" or \"..\""},
    {2058, "unable to write option '$KEY': no line reads back as its key and value"},
    {2059, "reply passed the read budget"},
    {3055, "message invalid"},
    {3056, "no jobs specifed to submit."},
    {3057, "supervisor not accepting jobs."},
    {3058, "job submission denied - no authorization."},
    {3059, "job submission denied - no password."},
    {3060, "job submission denied - $ERROR"},
    {3061, "couldn't find host(s)."},
    {3063, "couldn't find jobs(s)."},
    {3064, "job submission denied - must be administrator to use elite job flag."},
    {3065,
     "log file too large >$SIZE bytes and has been truncated. please refer to job log directory located "
     "on the supervisor for the entire file."},
    {4062, "Unable to launch job."},
    {4063, "Job data corrupt."},
    {4064, "Worker auto-mount disabled."},
    {4065, "Worker unable to satisfy requirements."},
    {4066, "Worker no cpus available."},
    {4067, "Account doesn't exist."},
    {4068, "Worker already processing new job."},
    {4069, "job not assigned."},
    {4070, "Unable to login to windows."},
    {4071, "Drive is already mounted on this host."},
    {100000, "$ERROR"},  // an error text received from the peer
};

// Evaluated by the compiler for the assertion below, which is why both this function and the table
// are constexpr.
constexpr bool ascending() {
  // Starts at 1 because each row is compared with the one before it. The test is >= rather than >,
  // so equal neighbours fail too: with two rows of one number, the search would return the first
  // and the second could not be reached.
  for (size_t i = 1; i < std::size(kCatalogue); ++i)
    if (kCatalogue[i - 1].number >= kCatalogue[i].number) return false;
  return true;
}
// A new row must go in at its place by number, not simply at the end; out of order, the binary
// search could miss rows that are present.
static_assert(ascending(), "the catalogue must be in ascending order of number");

}  // namespace

// Does not return null, so callers can use the result without a check.
const char* vxCatalogueText(int number) {
  const CatalogueEntry* end = std::end(kCatalogue);
  // Finds the first row whose number is not below the one asked for, which need not be an exact
  // match: 2053 lands on the row of 2054.
  const CatalogueEntry* found = std::lower_bound(std::begin(kCatalogue), end, number,
                                                 [](const CatalogueEntry& e, int n) { return e.number < n; });
  // The end test must come first, since a number above 100000 leaves no row to read. The equality
  // test then turns away near misses, so 2053, 0 and negative numbers get the general text.
  return found != end && found->number == number ? found->text : "general error";
}
