// VxPack: the serialisable record.
//
// Every record writes itself into, and reads itself from, two forms:
//  - the tagged binary form: big-endian elements of (tag, type, payload); a message body is the
//    int32 1 followed by the record's elements;
//  - the text form: an XML-like indented document, read back through expat.
// A record's packTagged/unpackTagged/packNamed/unpackNamed walk its members with the element
// operations below. Reading never fails halfway: damaged or short input ends the reading of its
// run and every record keeps what it read before. Only fromBuffer and fromText return codes.
//
// The records a read builds (the items of lists and the entries of hashes, counted by their own
// size) may take at most kReadBudgetPerByte times the bytes read plus kReadBudgetFloor: 16n +
// 64 KiB for n bytes. A body or document whose records would take more stops reading there:
// fromBuffer answers VX_BUFFER_BUDGET and fromText VX_TEXT_BUDGET, the records keep what was read
// before, and a message drops its content as it does a damaged one. Strings read take at most 4n
// more on top (see VxString); those of the tagged form only their length and one. A well-formed job
// list takes about 2n. A body that came in fewer bytes than it holds is read with a budget lowered
// to what those bytes allow (fromBuffer with `most`): a message received in a compressed frame of W
// bytes, which may inflate a thousandfold, builds at most the larger of 32 MiB, what any one
// message may build, and 512W + 64 KiB (VxConnection's kReadBudgetAllowance, kReadBudgetPerWireByte
// and kReadBudgetWireFloor), or 16n + 64 KiB where that is less; so never more than
// 32 MiB + 512W + 64 KiB.
//
// The pack buffer belongs to one object: copying a record copies its members, never the buffer.
// A record holds the 32-bit number of its slot in VxPackBufferTable, 0 until the record first
// packs for itself; the state of the write and the read in progress lives per thread. A nested record writes its
// elements straight into its parent's buffer, so packing a parent leaves the nested records' own buffers alone.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "vx_base.h"
#include "vx_base_hash.h"
#include "vx_base_list.h"
#include "vx_byte_order.h"
#include "vx_pack_state.h"
#include "vx_string.h"

class VxPackNode;

class VxPack : public VxBase {
 public:
  static constexpr int kClassId = 71;
  // Deepest nesting of objects the text reader accepts.
  static constexpr int kMaxTextDepth = VX_MAX_TEXT_DEPTH;
  // Bytes of records one read may build per byte it reads, and on top of that.
  static constexpr int64_t kReadBudgetPerByte = 16;
  static constexpr int64_t kReadBudgetFloor = 64 * 1024;

  VxPack() : slot_(0) {}
  VxPack(const VxPack&) : VxBase(), slot_(0) {}  // a copy starts without a buffer
  VxPack& operator=(const VxPack&) { return *this; }
  ~VxPack() override {
    if (slot_ != 0) releaseOutput();
  }

  int classId() const override { return kClassId; }
  virtual void packTagged() {}
  virtual void unpackTagged() {}
  virtual VxString typeName() const { return VxString("pack"); }
  virtual void packNamed() {}
  virtual void unpackNamed() {}

  // Message bodies and documents, in this record's own buffer.
  void toBuffer();
  [[nodiscard]] VxBufferResult fromBuffer(const char* bytes, int length);
  // The same with the read budget lowered to `most` bytes where that is less: for a body that came
  // in fewer bytes than it holds (a compressed frame), whose reader bounds it by those.
  [[nodiscard]] VxBufferResult fromBuffer(const char* bytes, int length, int64_t most);
  void toText();
  [[nodiscard]] VxTextResult fromText(const char* text, int length);
  const char* buffer() const;
  int bufferLength() const;
  int bufferCapacity() const;
  void clearBuffer();
  // True when a buffer could not grow (the record is larger than the form can hold, or memory
  // ran out) or no buffer could be had at all; the buffer then lacks what did not fit.
  bool packFailed() const;
  void printText();
  void dumpBuffer() const;

  // Record files: the file holds exactly one form of the record, nothing before or after it.
  // Each answers 0 on any failure, else the number of bytes written or read. A write goes through
  // replaceFile (vx_replace_file.h): in a folder this user holds alone, the user's own file is
  // replaced by a new file, made whole before it is named, that keeps the old file's flags, group,
  // listable extended attributes and mode but not its inode; everywhere else (another user's file
  // or folder, a folder others may write in, a symbolic link, several hard links, a device, a
  // descriptor's path) the file is opened with create and truncate and written, as any write. A
  // file this user may not write gives 0; a failed write leaves the old file as it was, but for one
  // written as any write. Attributes this user cannot list (trusted.*) do not stay.
  int writeTextFile(const VxString& path);
  int writeBufferFile(const VxString& path);
  int readTextFile(const VxString& path);
  int readBufferFile(const VxString& path);

  // Tagged writers: append one element to this record's buffer.
  void writeHeader(int tag, int type) {
    if (char* p = reserve(4)) vxPutHeader(p, tag, type);
  }
  void packInt(int tag, int32_t value) {
    if (char* p = reserve(8)) {
      vxPutHeader(p, tag, VX_TYPE_INT);
      vxPutBig32(p + 4, static_cast<uint32_t>(value));
    }
  }
  void packString(int tag, const VxString& value) { packBytes(tag, value.value(), value.length()); }
  void packText(int tag, const char* text) { packBytes(tag, text, text ? static_cast<int>(std::strlen(text)) : 0); }
  void packObject(int tag, VxPack& record);
  // A nested record of exactly class T (a member, never an item that may be of a derived class):
  // as packObject, without a virtual call.
  template <class T>
  void packExactObject(int tag, T& record) {
    Writing writing(*this, false);
    char* p = reserve(12);
    if (p == nullptr) return;
    vxPutHeader(p, tag, VX_TYPE_OBJECT);
    vxPutBig32(p + 4, static_cast<uint32_t>(record.T::classId()));
    const int start = out_->len;
    record.T::packTagged();  // into this buffer, the thread's
    if (!out_->failed) vxPutBig32(out_->buf + start - 4, static_cast<uint32_t>(out_->len - start));
  }
  void packBool(int tag, bool value) {
    if (char* p = reserve(5)) {
      vxPutHeader(p, tag, VX_TYPE_BOOL);
      p[4] = value ? 1 : 0;
    }
  }
  void packChar(int tag, char value) {
    if (char* p = reserve(5)) {
      vxPutHeader(p, tag, VX_TYPE_CHAR);
      p[4] = value;
    }
  }
  void packUInt(int tag, uint32_t value) {
    if (char* p = reserve(8)) {
      vxPutHeader(p, tag, VX_TYPE_UINT);
      vxPutBig32(p + 4, value);
    }
  }
  // Packs this record's elements into its own buffer, replacing what it held.
  void packMembers();

  // For the tagged writers and readers of vx_record.h, which hand one buffer and one cursor down
  // a record tree: the buffer written (the cursor read) on this thread while the object answered
  // lives; the one before is set back when it ends, by an exception too.
  static VxScopedSet<VxPackBuffer> writingInto(VxPackBuffer& out) { return VxScopedSet<VxPackBuffer>(out_, &out); }
  static VxScopedSet<VxReadCursor> readingFrom(VxReadCursor& in) { return VxScopedSet<VxReadCursor>(in_, &in); }

  // Counts `bytes` of a record about to be built against the budget of the read in progress
  // (tagged or text). False once the budget is spent: the caller builds nothing more, and the
  // read stops. True when no read with a budget is in progress.
  bool chargeRead(int64_t bytes);
  bool readBudgetSpent() const;

  // Tagged readers: each acts only when the current element has the given tag and its own type
  // and no other operation consumed it yet. unpackElements reads without a budget of its own.
  void unpackElements(const char* bytes, int length) { readElements(bytes, length, nullptr, VxTaggedReading::kRuns); }
  bool elementsLeft() const { return in_ && in_->left >= 4; }
  void nextElement() {
    VxReadCursor* c = in_;
    if (c == nullptr) return;
    if (c->left < 4) {
      c->left = 0;
      c->found = true;
      return;
    }
    c->tag = vxGetBig16(c->rd);
    c->type = vxGetBig16(c->rd + 2);
    c->rd += 4;
    c->left -= 4;
    c->found = false;
  }
  int currentTag() const { return in_ ? in_->tag : 0; }
  int currentType() const { return in_ ? in_->type : 0; }
  bool elementFound() const { return in_ && in_->found; }
  void markFound() {
    if (in_) in_->found = true;
  }
  void unpackInt(int tag, int32_t& value) {
    VxReadCursor* c = in_;
    if (c == nullptr || c->found || tag != c->tag || c->type != VX_TYPE_INT) return;
    if (c->left < 4) return discardRun();
    value = static_cast<int32_t>(vxGetBig32(c->rd));
    c->rd += 4;
    c->left -= 4;
    c->found = true;
  }
  void unpackFloat(int tag, float& value);
  void unpackChar(int tag, char& value);
  void unpackBool(int tag, bool& value);
  void unpackString(int tag, VxString& value) {
    VxReadCursor* c = in_;
    if (c == nullptr || c->found || tag != c->tag || c->type != VX_TYPE_STRING) return;
    if (c->left < 4) return discardRun();
    const int32_t n = static_cast<int32_t>(vxGetBig32(c->rd));
    if (n < 0 || n > c->left - 4) return discardRun();
    if (n > 0) value.assignExact(reinterpret_cast<const char*>(c->rd + 4), n);
    c->rd += 4 + n;
    c->left -= 4 + n;
    c->found = true;
  }
  void unpackObject(int tag, VxPack& record);
  // A nested record of exactly class T (a member): as unpackObject, without a virtual call.
  template <class T>
  void unpackExactObject(int tag, T& record) {
    VxReadCursor* c = in_;
    if (c == nullptr || c->found || tag != c->tag || c->type != VX_TYPE_OBJECT) return;
    if (c->left < 8) return discardRun();
    const int32_t classId = static_cast<int32_t>(vxGetBig32(c->rd));
    const int32_t n = static_cast<int32_t>(vxGetBig32(c->rd + 4));
    if (classId != record.T::classId() || n < 0 || n > c->left - 8) return discardRun();
    VxReadCursor cursor;
    cursor.rd = c->rd + 8;
    cursor.left = n;
    cursor.budget = c->budget;
    cursor.reading = c->reading;
    {
      const VxScopedSet<VxReadCursor> reading(in_, &cursor);
      record.T::unpackRun();
    }
    c->rd += 8 + n;
    c->left -= 8 + n;
    c->found = true;
  }
  // Reads the elements of the run under the cursor, one by one, into this record.
  virtual void unpackRun();
  // The class id of the current element when it is an unread nested object of that tag, without
  // consuming anything: for a member whose record class is known only from the element.
  bool peekObjectClassId(int tag, int32_t& classId) const;
  void skipUnread() {
    VxReadCursor* c = in_;
    if (c == nullptr || c->found) return;
    skipElement();
  }

  // Text writers: one member line (or block) at the current depth. A name's length, where given,
  // is that of the name.
  void packNamedString(const char* name, const VxString& value);
  void packNamedString(const char* name, int nameLength, const VxString& value);
  void packNamedText(const char* name, const char* value);
  void packNamedInt(const char* name, int32_t value);
  void packNamedInt(const char* name, int nameLength, int32_t value);
  void packNamedBool(const char* name, bool value);
  void packNamedChar(const char* name, char value);
  void packNamedFloat(const char* name, float value);
  void packNamedObject(const char* name, VxPack& record);
  // The lines that open a member's object block of the given type name, and those that close it,
  // at the current depth; the depth is as it was after each.
  void packNamedObjectHead(const char* name, int nameLength, const char* type, int typeLength);
  void packNamedObjectTail(const char* name, int nameLength);
  // The record's "<object type = '...'>" block at `depth`, in its own buffer.
  void toNestedText(int depth);
  // The same block appended to the buffer this record holds.
  void appendNestedText(int depth);

  // Text readers: members of the parse node set by unpackFromNode.
  void unpackFromNode(VxPackNode* node);
  VxPackNode* parseNode() const { return node_; }
  bool hasNamed(const char* name) const;
  void unpackNamedString(const char* name, VxString& value);
  void unpackNamedInt(const char* name, int32_t& value);
  void unpackNamedBool(const char* name, bool& value);
  void unpackNamedChar(const char* name, char& value);
  void unpackNamedFloat(const char* name, float& value);
  void unpackNamedObject(const char* name, VxPack& record);
  // Says that the object member `name` was read and will not be read again: its parse nodes may go.
  void forgetNamed(const char* name);

 protected:
  // A record that reads a document's members in document order, and can take back what it read
  // from one (a list), answers a mark to go back to: it then reads while the document is still
  // being parsed, and the document's nodes need not all be held at once. -1 (the default): the
  // record reads once the whole document has parsed.
  virtual int streamedReadMark() const { return -1; }
  // Takes back what a read since `mark` added, after the document turned out malformed.
  virtual void undoStreamedRead(int /*mark*/) {}

  bool readStopped() const { return in_->budget != nullptr && in_->budget->spent; }
  // The buffer this record writes into (its own, made on first use, or the one lent to it).
  VxPackBuffer& packBuffer() { return output(); }
  // The cursor of the run this record reads; null outside a read.
  VxReadCursor* readCursor() const { return in_; }

 private:
  void skipElement();
  void releaseOutput();
  void packBytes(int tag, const char* bytes, int n) {
    if (char* p = reserve(8 + n)) {
      vxPutHeader(p, tag, VX_TYPE_STRING);
      vxPutBig32(p + 4, static_cast<uint32_t>(n));
      vxCopyShort(p + 8, bytes, n);
    }
  }
  // Room for n more binary bytes, grown when needed; null on failure.
  char* reserve(int n) {
    VxPackBuffer* out = out_;
    if (out && static_cast<int64_t>(out->len) + n <= out->cap) {
      char* p = out->buf + out->len;
      out->len += n;
      return p;
    }
    return reserveSlow(n);
  }
  char* reserveSlow(int n);
  VxPackBuffer& output();     // the buffer being written on this thread, else this record's own
  VxPackBuffer& ownOutput();  // this record's own buffer, made on first use
  // Makes this record's own buffer the one written on this thread for the life of the object:
  // always (`own`), or only when none is (a block appended to what a caller writes). A packing
  // into the own buffer gives back the pages it made ready and did not fill when it ends.
  class Writing {
   public:
    Writing(VxPack& record, bool own) : outer_(out_), settles_(own || out_ == nullptr) {
      if (settles_) out_ = &record.ownOutput();
    }
    ~Writing() {
      if (settles_ && out_ != nullptr) out_->settle();
      out_ = outer_;
    }
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;

   private:
    VxPackBuffer* outer_;
    bool settles_;
  };
  void startOutput();  // empties the write state for a new run of packing
  void appendRaw(const char* bytes, int n);
  // Appends n text bytes and keeps a NUL after them.
  void appendTextRun(const char* text, int n) {
    VxPackBuffer* out = out_;
    if (out && n >= 0 && static_cast<int64_t>(out->len) + n + 1 <= out->cap) {
      char* p = out->buf + out->len;
      std::memcpy(p, text, n);
      p[n] = '\0';
      out->len += n;
      return;
    }
    appendTextSlow(text, n);
  }
  void appendTextSlow(const char* text, int n);
  void appendTabs();
  void appendEscaped(const char* text, int n);
  void openMember(const char* name, int nameLength);
  void closeMember(const char* name, int nameLength);
  // A member line whose value needs no escaping.
  void packNamedRun(const char* name, int nameLength, const char* value, int n);
  void discardRun() { in_->left = 0; }
  void readElements(const char* bytes, int length, VxReadBudget* budget, VxTaggedReading way);
  VxBufferResult readBufferBody(const char* bytes, int length, int64_t most);
  VxTextResult readTextDocument(const char* text, int length);

  // The buffer being written on this thread: the own buffer of the record whose toBuffer,
  // packMembers or toText runs, into which its nested records write too; null outside those.
  static inline thread_local VxPackBuffer* out_ = nullptr;
  // The read in progress on this thread: the cursor over the run being read (tagged form) and
  // the parse node of the object being read (text form); each null outside such a read. A read
  // sets them for the record it reads into and sets the outer ones back when it returns, so they
  // are always those of the record being read, and a record costs no room for them.
  static inline thread_local VxReadCursor* in_ = nullptr;
  static inline thread_local VxPackNode* node_ = nullptr;
  // The slot of this record's own buffer (of toBuffer, packMembers, toText) in
  // VxPackBufferTable: 0 until it first packs for itself, and in a copy; kNoSlot when the table
  // could give it none (its packs fail until a later one gets a slot). It takes three bytes, so a
  // derived record's first byte-sized member may sit in the fourth (VxAddress is 16 bytes).
  static constexpr uint32_t kSlotBits = 24;
  static constexpr uint32_t kNoSlot = (uint32_t{1} << kSlotBits) - 1;
  uint32_t slot_ : kSlotBits;
};
