// A shared object that holds the library as the plug-in does (linked in statically, exporting
// only the names of library_unload_probe.map), with one entry for each path of the library that
// keeps what it made for later calls. library_unload_test.cpp runs an entry, unloads the object
// and checks that it is gone, and with it what the entry left. Each entry answers 1 when the path
// did its work, else 0.
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>

#include "vx_compress.h"
#include "vx_job.h"
#include "vx_pack_buffer_table.h"
#include "vx_pack_storage.h"

namespace {

// Enough bytes that the compressor finds matches, not only literals.
constexpr int kPayload = 4096;

void fillPayload(char* bytes) {
  for (int i = 0; i < kPayload; ++i) bytes[i] = static_cast<char>('a' + i % 7 + (i / 500) % 3);
}

}  // namespace

// A job with a work item in a list, written in the text form: each record class at the depths it
// sits at.
extern "C" __attribute__((visibility("default"))) int vxProbeTextForm() {
  VxJobList jobs;
  auto* job = new VxJob;
  job->setName("probe");
  auto* work = new VxWork;
  work->setName("1-10");
  work->setStatus(VxStatus(VX_STATUS_PENDING));
  job->agenda().appendOrDelete(work);
  jobs.appendOrDelete(job);
  jobs.toText();
  return std::strstr(jobs.buffer(), "<name>1-10</name>") != nullptr ? 1 : 0;
}

// A frame body compressed.
extern "C" __attribute__((visibility("default"))) int vxProbeCompress() {
  char payload[kPayload];
  fillPayload(payload);
  int length = 0;
  const std::unique_ptr<char[]> stream(compressBuffer(length, payload, kPayload));
  return stream != nullptr && length > 0 && length < kPayload ? 1 : 0;
}

// A frame body inflated (its stream made by zlib, so that only the inflating path runs).
extern "C" __attribute__((visibility("default"))) int vxProbeInflate() {
  char payload[kPayload];
  fillPayload(payload);
  unsigned char stream[kPayload + 64];
  uLongf length = sizeof stream;
  if (compress(stream, &length, reinterpret_cast<const Bytef*>(payload), kPayload) != Z_OK) return 0;
  const std::unique_ptr<char[]> inflated(
      uncompressBuffer(kPayload, reinterpret_cast<const char*>(stream), static_cast<int>(length)));
  return inflated != nullptr && std::memcmp(inflated.get(), payload, kPayload) == 0 ? 1 : 0;
}

// Records packed at once in enough slots that the buffer table makes `chunks` chunks, and a job
// list packed into a mapped buffer; all freed again, so that the library keeps the chunks and that
// buffer's mapping as its spare, whose place goes to `spare` and `spareBytes`.
extern "C" __attribute__((visibility("default"))) int vxProbePackBuffers(int chunks, const void** spare,
                                                                         long long* spareBytes) {
  {
    const int count = chunks * static_cast<int>(VxPackBufferTable::kChunkSlots) - 1;  // slot 0 is none
    const std::unique_ptr<VxStatus[]> statuses(new VxStatus[count]);
    for (int i = 0; i < count; ++i) statuses[i].toBuffer();
  }
  VxJobList jobs;
  auto* job = new VxJob;
  const std::string name(100 * 1000, 'p');
  job->setName(name.data(), static_cast<int>(name.size()));
  jobs.appendOrDelete(job);
  jobs.toBuffer();
  if (jobs.packFailed() || jobs.bufferCapacity() < VxPackStorage::kMappedBytes) return 0;
  *spare = jobs.buffer();
  *spareBytes = VxPackStorage::mappedBytes(jobs.bufferCapacity());
  return 1;
}
