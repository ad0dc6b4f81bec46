// Test helpers: a body read two ways. A record's own reader takes the elements laid out as its
// class writes them a run at a time, every other element by the members of its tag; read through
// a derived class (VxByElement) it offers every element to the members of its tag alone, and so do
// its nested records, items and content at every depth. Both must answer alike and then write the
// same bytes.
#pragma once

#include <string>

#include "vx_bytes.h"
#include "vx_pack.h"

template <class R>
class VxByElement : public R {
 public:
  void unpackRun() override {
    this->readCursor()->reading = VxTaggedReading::kElementByElement;
    VxPack::unpackRun();
  }
};

struct VxReadTwice {
  int runs = -1;                          // fromBuffer's answer through the record's own reader
  int byElement = -1;                     // and through VxByElement
  std::string runsBytes, byElementBytes;  // what each then writes
};

template <class R>
VxReadTwice readBothWays(const char* bytes, int length) {
  VxReadTwice read;
  R runs;
  VxByElement<R> byElement;
  read.runs = runs.fromBuffer(bytes, length);
  read.byElement = byElement.fromBuffer(bytes, length);
  runs.toBuffer();
  byElement.toBuffer();
  read.runsBytes = textOf(runs);
  read.byElementBytes = textOf(byElement);
  return read;
}

template <class R>
VxReadTwice readBothWays(const Bytes& bytes) {
  return readBothWays<R>(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}
