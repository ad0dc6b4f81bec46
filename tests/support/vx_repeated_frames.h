// Test helpers: tcp frames whose body repeats one short element many times, as a peer that wants a
// small frame to build much sends them. The body is deflated as a stream from its pieces, so a test
// never holds it inflated; what the frame costs the reader is then what the reader itself builds.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <initializer_list>

#include "vx_bytes.h"
#include "vx_job.h"

// head, then `count` copies of `piece`, then tail.
struct RepeatedBody {
  Bytes head;
  Bytes piece;
  int64_t count = 0;
  Bytes tail;

  int64_t length() const {
    return static_cast<int64_t>(head.size()) + static_cast<int64_t>(piece.size()) * count +
           static_cast<int64_t>(tail.size());
  }
};

inline Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The body written out whole: for a datagram or raw bytes, which travel as they are.
inline Bytes spelledOut(const RepeatedBody& body) {
  Bytes out;
  out.reserve(static_cast<size_t>(body.length()));
  out.insert(out.end(), body.head.begin(), body.head.end());
  for (int64_t i = 0; i < body.count; ++i) out.insert(out.end(), body.piece.begin(), body.piece.end());
  out.insert(out.end(), body.tail.begin(), body.tail.end());
  return out;
}

// The whole frame of the body: version 2, Z, R and the zlib stream at zlib's default level, as any
// sender writes it. Empty when zlib fails.
inline Bytes frameOf(const RepeatedBody& body) {
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return Bytes();
  Bytes stream;
  unsigned char out[1 << 16];
  auto feed = [&](const unsigned char* in, size_t n, int flush) {
    z.next_in = const_cast<unsigned char*>(in);
    z.avail_in = static_cast<uInt>(n);
    do {
      z.next_out = out;
      z.avail_out = sizeof out;
      deflate(&z, flush);
      stream.insert(stream.end(), out, out + (sizeof out - z.avail_out));
    } while (z.avail_out == 0);
  };
  feed(body.head.data(), body.head.size(), Z_NO_FLUSH);
  // The pieces go in runs of up to 64 KiB, whole pieces only.
  Bytes run;
  const int64_t perRun = body.piece.empty() ? 0 : (65536 / static_cast<int64_t>(body.piece.size())) + 1;
  for (int64_t i = 0; i < perRun && i < body.count; ++i) run.insert(run.end(), body.piece.begin(), body.piece.end());
  for (int64_t left = perRun > 0 ? body.count : 0; left > 0; left -= perRun) {
    const int64_t n = left < perRun ? left : perRun;
    feed(run.data(), static_cast<size_t>(n) * body.piece.size(), Z_NO_FLUSH);
  }
  feed(body.tail.data(), body.tail.size(), Z_FINISH);
  deflateEnd(&z);
  return joined({Bytes{2}, bigEndian32(static_cast<uint32_t>(stream.size())),
                 bigEndian32(static_cast<uint32_t>(body.length())), stream});
}

// Records whose bulk is one element repeated: no body marker in front, see the two below.
// A job list of `jobs` job elements with no members at all.
inline RepeatedBody emptyJobs(int jobs) {
  return {joined({hexBytes("0001 0001"), bigEndian32(static_cast<uint32_t>(jobs))}),  // count
          hexBytes("000A 0004 00000001 00000000"),                                    // a job of no elements
          jobs, Bytes()};
}

// A job list of `jobs` jobs that carry only a name of `nameLength` letters 'n' (tag 8).
inline RepeatedBody namedJobs(int jobs, uint32_t nameLength) {
  const Bytes name = joined({hexBytes("0008 0003"), bigEndian32(nameLength), Bytes(nameLength, 'n')});
  return {joined({hexBytes("0001 0001"), bigEndian32(static_cast<uint32_t>(jobs))}),  // count
          joined({hexBytes("000A 0004 00000001"), bigEndian32(static_cast<uint32_t>(name.size())), name}), jobs,
          Bytes()};
}

// A job list of one job whose agenda holds `works` work elements with no members at all.
inline RepeatedBody oneJobOfEmptyWorks(int works) {
  const uint32_t agenda = 8 + 12 * static_cast<uint32_t>(works);
  const Bytes head = joined({hexBytes("0001 0001 00000001  000A 0004 00000001"), bigEndian32(12 + agenda),  // one job
                             hexBytes("000B 0004 0000000F"), bigEndian32(agenda),                 // its agenda
                             hexBytes("0001 0001"), bigEndian32(static_cast<uint32_t>(works))});  // count
  return {head, hexBytes("000A 0004 0000000E 00000000"), works, Bytes()};
}

// The record as a message body: the int32 1 and its elements.
inline RepeatedBody asBody(RepeatedBody record) {
  record.head = joined({hexBytes("00000001"), record.head});
  return record;
}

// The record as the content (of class `classId`) of a message body with that tag, version 530 after it.
inline RepeatedBody asMessage(RepeatedBody record, int tag, int classId) {
  const uint32_t length = static_cast<uint32_t>(record.length());
  record.head =
      joined({hexBytes("00000001  0001 0001"), bigEndian32(static_cast<uint32_t>(tag)),                 // tag
              hexBytes("0004 0001"), bigEndian32(static_cast<uint32_t>(classId)),                       // content_type
              hexBytes("0003 0004"), bigEndian32(static_cast<uint32_t>(classId)), bigEndian32(length),  // content
              record.head});
  record.tail = joined({record.tail, hexBytes("0007 0001 00000212")});  // version 530
  return record;
}

// The frame of a reply with this tag whose job list passes the read budget of a tcp reply: 20,000
// empty jobs take 39 MB, past the allowance, from a frame of a few KB.
inline Bytes pastTheReadBudget(int tag) { return frameOf(asMessage(emptyJobs(20000), tag, VxJobList::kClassId)); }
