// The machine's network adapters, as the connection asks about them: the adapter's interface
// index, its kind, its first IPv4 address and its hardware address.
//
// On Linux the list comes from getifaddrs(): every interface that is up, is not a loopback and has
// an IPv4 address, in the order of its first IPv4 entry; its hardware address and kind come from
// the interface's AF_PACKET entry (none: six zero bytes and VX_ADAPTER_OTHER). Tests replace the
// query through setAdapterQuery to play a machine with the adapters they need.
//
// Reading the list costs tens of microseconds, and every message sent names this machine's
// hardware address, so lowestIndexAdapterAddress and lastHardwareAddress answer from what one read
// of the list gave, kept for the whole process. The list is read again when the kept read is
// VX_ADAPTER_LIST_LIFETIME seconds old by the library's clock (localClock) or the clock went back
// behind it, and at the next question after setAdapterQuery (setting the same query again too), so
// a changed adapter shows within that time and a test's query is asked at once. A list that could
// not be read is not kept. Both calls may be made from any thread; listAdapters and systemAdapters
// read the list every time.
#pragma once

#include <cstdint>

// Interface kinds, numbered as the library's rules on adapters count them.
enum VxAdapterType {
  VX_ADAPTER_OTHER = 1,
  VX_ADAPTER_ETHERNET = 6,  // also Linux wireless interfaces, which present themselves as ethernet
  VX_ADAPTER_PPP = 23,
  VX_ADAPTER_LOOPBACK = 24,
  VX_ADAPTER_WIRELESS = 71,  // raw 802.11 interfaces
};

struct VxAdapter {
  char name[32];              // interface name, NUL-terminated (cut to fit)
  int index;                  // interface index, 1 and up
  int type;                   // a VxAdapterType
  uint32_t address;           // first IPv4 address, host byte order
  unsigned char hardware[6];  // hardware (MAC) address; all zero when the interface has none
};

// The most adapters a list holds; further adapters are left out.
constexpr int VX_MAX_ADAPTERS = 32;

// Kind numbers with this bit set are the adapters whose hardware address names the machine.
constexpr int VX_ADAPTER_HARDWARE_KIND_BIT = 4;

// How long, in seconds, the answers below come from one read of the list.
constexpr int VX_ADAPTER_LIST_LIFETIME = 10;

// The IPv4 address (host byte order) of the listed adapter of lowest interface index. False, with
// `address` unchanged, when no adapter is listed or the list cannot be read. From the kept list.
bool lowestIndexAdapterAddress(uint32_t& address);

// The hardware address of the last listed adapter whose hardware address is not all zero and whose
// kind number has VX_ADAPTER_HARDWARE_KIND_BIT set. False, with `hardware` unchanged, when none is.
// From the kept list.
bool lastHardwareAddress(unsigned char (&hardware)[6]);

// Fills `adapters` (room for `capacity`) and answers how many it wrote, or -1 when the system's
// list could not be read. Runs the query set by setAdapterQuery.
int listAdapters(VxAdapter* adapters, int capacity);

// The system's list, as described above: the query in use unless a test replaced it.
int systemAdapters(VxAdapter* adapters, int capacity);

// Replaces the query (null restores systemAdapters), forgets the kept list and returns the query
// it replaced. For tests; not meant to be changed while other threads ask.
using VxAdapterQuery = int (*)(VxAdapter* adapters, int capacity);
VxAdapterQuery setAdapterQuery(VxAdapterQuery query);
