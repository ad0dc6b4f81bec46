// The state of a write and of a read of records in progress, below VxPack (vx_pack.h): the
// element types of the tagged form, the result codes of reading, the buffer a write fills, the
// budget a read spends and the cursor over a run of tagged elements. The text reader (vx_pack_node.h),
// the line writers (vx_text_lines.h) and the buffer table (vx_pack_buffer_table.h) work on these
// without the record itself.
#pragma once

#include <cstdint>

// Deepest nesting of objects the text reader accepts.
constexpr int VX_MAX_TEXT_DEPTH = 256;

// Element types of the tagged form.
enum VxElementType {
  VX_TYPE_INT = 1,
  VX_TYPE_CHAR = 2,
  VX_TYPE_STRING = 3,
  VX_TYPE_OBJECT = 4,
  VX_TYPE_UINT = 5,
  VX_TYPE_BOOL = 6,
};

// fromBuffer results.
enum VxBufferResult {
  VX_BUFFER_OK = 0,
  VX_BUFFER_SHORT = 1,    // fewer than 4 bytes
  VX_BUFFER_EMPTY = 2,    // the version and nothing after it
  VX_BUFFER_VERSION = 3,  // the version is not 1
  VX_BUFFER_BUDGET = 4,   // the records built passed the read budget, or memory ran out; reading stopped there
};

// fromText results.
enum VxTextResult {
  VX_TEXT_OK = 0,
  VX_TEXT_NO_VERSION = 1,
  VX_TEXT_VERSION = 3,
  VX_TEXT_PARSE = 4,  // the text is not a well-formed document, or nests too deeply
  VX_TEXT_NO_PARSER = 5,
  VX_TEXT_BUDGET = 6,  // the records built passed the read budget, or memory ran out; reading stopped there
};

// Sets `slot` to `value` for a scope and puts the earlier value back when the scope ends, by an
// exception too: a read or a pack that an allocation failure interrupts leaves no record holding a
// cursor, a node or a buffer that is not its own.
template <class T>
class VxScopedSet {
 public:
  VxScopedSet(T*& slot, T* value) : slot_(slot), outer_(slot) { slot_ = value; }
  ~VxScopedSet() { slot_ = outer_; }
  VxScopedSet(const VxScopedSet&) = delete;
  VxScopedSet& operator=(const VxScopedSet&) = delete;

 private:
  T*& slot_;
  T* outer_;
};

// The write state of a record that packs for itself: its bytes, and the text depth. A nested
// record packed by its parent writes into the parent's.
struct VxPackBuffer {
  // The most bytes a buffer holds.
  static constexpr int64_t kMaxBytes = INT32_MAX;
  // Lets a buffer hold at most `bytes` (at most kMaxBytes); answers the limit before. For tests of
  // a full buffer, which cannot spend 2 GiB on one.
  static int64_t setLimit(int64_t bytes);

  // From the heap, or mapped when large: whatever frees or grows it goes through VxPackStorage
  // (vx_pack_storage.h) with its capacity.
  char* buf = nullptr;
  int len = 0;
  int cap = 0;
  bool failed = false;
  bool fixed = false;  // never grows: stands in for the buffer of a record that could not get one
  int depth = 0;

  // Room for n more bytes after len: true at once when they fit, else after growing (from the heap
  // to four times what is needed, plus 16; see VxPackStorage::capacityFor; never past the limit);
  // false, with failed set and the bytes as they were, when it cannot.
  bool room(int n) { return static_cast<int64_t>(len) + n <= cap || grow(n); }
  bool grow(int n);
  // Gives back the pages made ready past len and the byte after it (VxPackStorage::settle): for the
  // end of a packing.
  void settle();
};

// What one fromBuffer or fromText may still spend on the records it builds, in bytes.
struct VxReadBudget {
  int64_t left = 0;
  bool spent = false;
};

// How the records of a tagged read take their elements (see VxTableTagged in vx_record.h): a run
// at a time wherever they lie as the record's class writes them, or one element at a time, each
// offered to the members of its tag, at every depth. Both give the same records; the second is the
// plain reader that the runs are checked against.
enum class VxTaggedReading : unsigned char { kRuns, kElementByElement };

// The read state over one run of tagged elements; lives on unpackElements' stack.
struct VxReadCursor {
  const unsigned char* rd = nullptr;
  int left = 0;
  int tag = 0;
  int type = 0;
  bool found = false;
  // Both the read's, shared by the runs of nested records; the budget may be null.
  VxTaggedReading reading = VxTaggedReading::kRuns;
  VxReadBudget* budget = nullptr;
};
