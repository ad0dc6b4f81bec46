// The round trip the record fuzz targets check: whatever a record read from a message body is
// written in the tagged form, read into a fresh record and written again, which must give the
// same bytes; its text document, where the reader takes it, must read back into a record that
// writes those bytes too.
//
// A record that holds a content made by the class factory (a message) writes it in its text form,
// but its text reader fills a content only when the record already holds one: the document names
// no class id for the factory. Such a record's document is read back twice: into a record that
// holds a fresh content of the same class, which must then write the same bytes; and into a fresh
// record, which must keep the content out and write what the record writes without it.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "vx_bytes.h"
#include "vx_fuzz_check.h"

// True for a record class with a content slot that the class factory fills when the tagged form
// is read: content, setContent, deleteContent and createByClassId.
template <class R, class = void>
struct VxFuzzHoldsContent : std::false_type {};
template <class R>
struct VxFuzzHoldsContent<
    R, std::void_t<decltype(std::declval<R&>().content()), decltype(R::createByClassId(0)),
                   decltype(std::declval<R&>().setContent(nullptr)), decltype(std::declval<R&>().deleteContent())>>
    : std::true_type {};

// Reads `document` into `record`, which must then write `expected`; a document the reader rejects
// as malformed is let go.
template <class R>
void fuzzTextReadsBack(R& record, const std::string& document, const std::string& expected) {
  const int code = readText(record, document);
  FUZZ_CHECK(code == VX_TEXT_OK || code == VX_TEXT_PARSE);
  if (code != VX_TEXT_OK) return;
  record.toBuffer();
  FUZZ_CHECK(textOf(record) == expected);
}

template <class R>
void fuzzRoundTrip(const char* bytes, int length) {
  R read;
  static_cast<void>(read.fromBuffer(bytes, length));  // whatever it read, or nothing
  read.toBuffer();
  FUZZ_CHECK(!read.packFailed());
  const std::string tagged = textOf(read);

  // A record that writes no element gives the bare version, which reads as empty.
  R fromBinary;
  const VxBufferResult reread = fromBinary.fromBuffer(read.buffer(), read.bufferLength());
  FUZZ_CHECK(reread == (read.bufferLength() == 4 ? VX_BUFFER_EMPTY : VX_BUFFER_OK));
  fromBinary.toBuffer();
  FUZZ_CHECK(textOf(fromBinary) == tagged);

  read.toText();
  FUZZ_CHECK(!read.packFailed());
  const std::string document = wrapped(textOf(read));
  if constexpr (VxFuzzHoldsContent<R>::value) {
    if (read.content() != nullptr) {
      R holding;
      holding.setContent(R::createByClassId(read.content()->classId()));
      FUZZ_CHECK(holding.content() != nullptr);
      fuzzTextReadsBack(holding, document, tagged);

      read.deleteContent();
      read.toBuffer();
      FUZZ_CHECK(!read.packFailed());
      R without;
      fuzzTextReadsBack(without, document, textOf(read));
      return;
    }
  }
  R fromText;
  fuzzTextReadsBack(fromText, document, tagged);
}
