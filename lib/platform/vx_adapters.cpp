#include "vx_adapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "vx_time.h"

namespace {

std::atomic<VxAdapterQuery> currentQuery{systemAdapters};

// What one read of the list answers.
struct Answers {
  bool hasAddress = false;
  uint32_t address = 0;
  bool hasHardware = false;
  unsigned char hardware[6] = {};
};

// The kept answers, the clock reading of their read and the query generation they came from.
// setAdapterQuery moves the generation on, so a read that began with the query before is not kept.
std::mutex keptLock;
bool keptValid = false;
int64_t keptAt = 0;
uint64_t keptGeneration = 0;
Answers kept;
std::atomic<uint64_t> generation{0};

int typeOf(unsigned short hardwareType) {
  switch (hardwareType) {
    case ARPHRD_ETHER: return VX_ADAPTER_ETHERNET;
    case ARPHRD_PPP: return VX_ADAPTER_PPP;
    case ARPHRD_LOOPBACK: return VX_ADAPTER_LOOPBACK;
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP: return VX_ADAPTER_WIRELESS;
    default: return VX_ADAPTER_OTHER;
  }
}

bool usable(const ifaddrs* entry) {
  return entry->ifa_name != nullptr && entry->ifa_addr != nullptr && (entry->ifa_flags & IFF_UP) != 0 &&
         (entry->ifa_flags & IFF_LOOPBACK) == 0;
}

int findByName(const VxAdapter* adapters, int count, const char* name) {
  for (int i = 0; i < count; ++i)
    if (std::strncmp(adapters[i].name, name, sizeof adapters[i].name - 1) == 0) return i;
  return -1;
}

}  // namespace

int systemAdapters(VxAdapter* adapters, int capacity) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return -1;
  int count = 0;
  for (const ifaddrs* entry = list; entry != nullptr && count < capacity; entry = entry->ifa_next) {
    if (!usable(entry) || entry->ifa_addr->sa_family != AF_INET) continue;
    if (findByName(adapters, count, entry->ifa_name) >= 0) continue;  // its first address is taken
    VxAdapter& adapter = adapters[count++];
    std::memset(&adapter, 0, sizeof adapter);
    std::strncpy(adapter.name, entry->ifa_name, sizeof adapter.name - 1);
    adapter.index = static_cast<int>(if_nametoindex(entry->ifa_name));
    adapter.type = VX_ADAPTER_OTHER;
    sockaddr_in in;
    std::memcpy(&in, entry->ifa_addr, sizeof in);
    adapter.address = ntohl(in.sin_addr.s_addr);
  }
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (!usable(entry) || entry->ifa_addr->sa_family != AF_PACKET) continue;
    const int i = findByName(adapters, count, entry->ifa_name);
    if (i < 0) continue;
    sockaddr_ll link;
    std::memcpy(&link, entry->ifa_addr, sizeof link);
    adapters[i].type = typeOf(link.sll_hatype);
    if (link.sll_halen == sizeof adapters[i].hardware)
      std::memcpy(adapters[i].hardware, link.sll_addr, sizeof adapters[i].hardware);
  }
  freeifaddrs(list);
  return count;
}

int listAdapters(VxAdapter* adapters, int capacity) {
  if (adapters == nullptr || capacity < 0) return -1;
  return currentQuery.load()(adapters, capacity);
}

VxAdapterQuery setAdapterQuery(VxAdapterQuery query) {
  const VxAdapterQuery old = currentQuery.exchange(query ? query : systemAdapters);
  ++generation;
  return old;
}

namespace {

// Reads the list; false when it could not be read.
bool readAnswers(Answers& answers) {
  VxAdapter adapters[VX_MAX_ADAPTERS];
  const int n = listAdapters(adapters, VX_MAX_ADAPTERS);
  if (n < 0) return false;
  int lowest = -1;
  int found = -1;
  for (int i = 0; i < n; ++i) {
    if (lowest < 0 || adapters[i].index < adapters[lowest].index) lowest = i;
    int sum = 0;
    for (const unsigned char b : adapters[i].hardware) sum += b;
    if (sum != 0 && (adapters[i].type & VX_ADAPTER_HARDWARE_KIND_BIT) != 0) found = i;
  }
  if (lowest >= 0) {
    answers.hasAddress = true;
    answers.address = adapters[lowest].address;
  }
  if (found >= 0) {
    answers.hasHardware = true;
    std::memcpy(answers.hardware, adapters[found].hardware, sizeof answers.hardware);
  }
  return true;
}

// The kept answers while they are fresh, else those of a new read (kept when the list was read and
// no new query came meanwhile). The list is read outside the lock, so a slow read holds no one up.
Answers currentAnswers() {
  const int64_t now = localClock();
  const uint64_t asked = generation.load();
  {
    const std::lock_guard<std::mutex> hold(keptLock);
    if (keptValid && keptGeneration == asked && now >= keptAt && now - keptAt < VX_ADAPTER_LIST_LIFETIME) return kept;
  }
  Answers answers;
  if (!readAnswers(answers)) return answers;
  const std::lock_guard<std::mutex> hold(keptLock);
  if (generation.load() == asked) {
    kept = answers;
    keptAt = now;
    keptGeneration = asked;
    keptValid = true;
  }
  return answers;
}

}  // namespace

bool lowestIndexAdapterAddress(uint32_t& address) {
  const Answers answers = currentAnswers();
  if (!answers.hasAddress) return false;
  address = answers.address;
  return true;
}

bool lastHardwareAddress(unsigned char (&hardware)[6]) {
  const Answers answers = currentAnswers();
  if (!answers.hasHardware) return false;
  std::memcpy(hardware, answers.hardware, sizeof hardware);
  return true;
}
