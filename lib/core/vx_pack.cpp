#include "vx_pack.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <type_traits>
#include <utility>

#include "vx_guard.h"
#include "vx_pack_buffer_table.h"
#include "vx_pack_node.h"
#include "vx_pack_storage.h"
#include "vx_text_lines.h"

namespace {

constexpr int64_t kMaxBuffer = VxPackBuffer::kMaxBytes;

VxReadBudget budgetFor(int length) {
  VxReadBudget budget;
  budget.left = VxPack::kReadBudgetPerByte * (length > 0 ? length : 0) + VxPack::kReadBudgetFloor;
  return budget;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Buffer

namespace {

// What a record whose own buffer could not be had writes into: it holds nothing and never grows.
// A thread-local object with a destructor would keep a shared object holding the library loaded
// for as long as the thread that used it lives.
thread_local VxPackBuffer tNoBuffer;
static_assert(std::is_trivially_destructible_v<VxPackBuffer>, "a thread's buffer leaves nothing to undo at its end");

}  // namespace

VxPackBuffer& VxPack::ownOutput() {
  static_assert(VxPackBufferTable::kCapacity < kNoSlot, "no slot the table gives reads as kNoSlot");
  if (slot_ != 0 && slot_ != kNoSlot) return VxPackBufferTable::at(slot_);
  slot_ = VxPackBufferTable::take();
  if (slot_ != 0) return VxPackBufferTable::at(slot_);
  slot_ = kNoSlot;
  tNoBuffer = VxPackBuffer();
  tNoBuffer.fixed = true;
  tNoBuffer.failed = true;
  return tNoBuffer;
}

void VxPack::releaseOutput() {
  if (slot_ != kNoSlot) {
    if (out_ == &VxPackBufferTable::at(slot_)) out_ = nullptr;
    VxPackBufferTable::give(slot_);
  }
  slot_ = 0;
}

const char* VxPack::buffer() const {
  if (slot_ == 0 || slot_ == kNoSlot) return "";
  const char* buf = VxPackBufferTable::at(slot_).buf;
  return buf != nullptr ? buf : "";
}

int VxPack::bufferLength() const { return slot_ == 0 || slot_ == kNoSlot ? 0 : VxPackBufferTable::at(slot_).len; }

int VxPack::bufferCapacity() const { return slot_ == 0 || slot_ == kNoSlot ? 0 : VxPackBufferTable::at(slot_).cap; }

bool VxPack::packFailed() const { return slot_ == kNoSlot || (slot_ != 0 && VxPackBufferTable::at(slot_).failed); }

VxPackBuffer& VxPack::output() { return out_ != nullptr ? *out_ : ownOutput(); }

void VxPack::startOutput() {
  VxPackBuffer& out = output();
  out.len = 0;
  out.failed = false;
}

char* VxPack::reserveSlow(int n) {
  VxPackBuffer& out = output();
  if (!out.room(n)) return nullptr;
  char* p = out.buf + out.len;
  out.len += n;
  return p;
}

void VxPack::appendRaw(const char* bytes, int n) {
  if (n <= 0) return;
  if (char* p = reserve(n)) std::memcpy(p, bytes, n);
}

void VxPack::appendTextSlow(const char* text, int n) {
  if (n < 0) return;
  VxPackBuffer& out = output();
  // Room for the text and the NUL kept after it; a text as long as the largest buffer has none.
  if (n >= kMaxBuffer) {
    out.failed = true;
    return;
  }
  if (!out.room(n + 1)) return;
  std::memcpy(out.buf + out.len, text, n);
  out.len += n;
  out.buf[out.len] = '\0';
}

// Frees the bytes; the small write state stays, so a nested record that clears the buffer it
// borrowed leaves its parent a valid, empty one.
void VxPack::clearBuffer() {
  if (slot_ == kNoSlot) slot_ = 0;
  if (slot_ == 0) return;
  VxPackBuffer& own = VxPackBufferTable::at(slot_);
  VxPackStorage::release(own.buf, own.cap);
  own.buf = nullptr;
  own.len = 0;
  own.cap = 0;
  own.failed = false;
}

void VxPack::dumpBuffer() const {
  const char* buf = buffer();
  const int len = bufferLength();
  for (int i = 0; i < len; ++i) std::cout << static_cast<int>(static_cast<signed char>(buf[i])) << ' ';
  std::cout << std::endl;
}

// ---------------------------------------------------------------------------------------------
// Tagged form: writing

// The nested record writes its elements straight into this buffer (lent to it for the
// call); its length is filled in afterwards. Its own buffer is left as it was.
void VxPack::packObject(int tag, VxPack& record) {
  Writing writing(*this, false);
  writeHeader(tag, VX_TYPE_OBJECT);
  char* p = reserve(8);
  if (p == nullptr) return;
  vxPutBig32(p, static_cast<uint32_t>(record.classId()));
  const int start = out_->len;
  record.packTagged();  // into this buffer, the thread's
  if (!out_->failed) vxPutBig32(out_->buf + start - 4, static_cast<uint32_t>(out_->len - start));
}

void VxPack::packMembers() {
  Writing writing(*this, true);
  startOutput();
  packTagged();
}

void VxPack::toBuffer() {
  Writing writing(*this, true);
  startOutput();
  if (char* p = reserve(4)) vxPutBig32(p, 1);
  packTagged();
}

// ---------------------------------------------------------------------------------------------
// Tagged form: reading

VxBufferResult VxPack::readBufferBody(const char* bytes, int length, int64_t most) {
  if (bytes == nullptr || length < 4) return VX_BUFFER_SHORT;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  // The record's own buffer is freed in every case below; after reading, since the bytes may be
  // that very buffer.
  VxBufferResult result = VX_BUFFER_OK;
  if (vxGetBig32(p) != 1) {
    result = VX_BUFFER_VERSION;
  } else if (length == 4) {
    result = VX_BUFFER_EMPTY;
  } else {
    VxReadBudget budget = budgetFor(length);
    if (most < budget.left) budget.left = most > 0 ? most : 0;
    readElements(bytes + 4, length - 4, &budget, VxTaggedReading::kRuns);
    if (budget.spent) result = VX_BUFFER_BUDGET;
  }
  clearBuffer();
  return result;
}

bool VxPack::chargeRead(int64_t bytes) {
  VxReadBudget* budget = in_ ? in_->budget : node_ ? node_->budget : nullptr;
  if (budget == nullptr) return true;
  if (!budget->spent && bytes <= budget->left) {
    budget->left -= bytes;
    return true;
  }
  budget->spent = true;
  if (in_) in_->left = 0;
  return false;
}

bool VxPack::readBudgetSpent() const {
  const VxReadBudget* budget = in_ ? in_->budget : node_ ? node_->budget : nullptr;
  return budget != nullptr && budget->spent;
}

void VxPack::readElements(const char* bytes, int length, VxReadBudget* budget, VxTaggedReading way) {
  VxReadCursor cursor;
  cursor.rd = reinterpret_cast<const unsigned char*>(bytes);
  cursor.left = (bytes != nullptr && length > 0) ? length : 0;
  cursor.budget = budget;
  cursor.reading = way;
  const VxScopedSet<VxReadCursor> reading(in_, &cursor);
  const VxScopedSet<VxPackNode> notText(node_, nullptr);  // a tagged read inside a text read charges its own budget
  unpackRun();
}

void VxPack::unpackRun() {
  while (in_->left >= 4 && !readStopped()) {
    nextElement();
    unpackTagged();
    skipUnread();
  }
}

void VxPack::unpackFloat(int tag, float& value) {
  if (in_ == nullptr) return;
  int32_t i = 0;
  const bool before = in_->found;
  unpackInt(tag, i);
  if (in_->found && !before) value = static_cast<float>(i);
}

void VxPack::unpackChar(int tag, char& value) {
  VxReadCursor* c = in_;
  if (c == nullptr || c->found || tag != c->tag || c->type != VX_TYPE_CHAR) return;
  if (c->left < 1) return discardRun();
  value = static_cast<char>(*c->rd);
  ++c->rd;
  --c->left;
  c->found = true;
}

void VxPack::unpackBool(int tag, bool& value) {
  VxReadCursor* c = in_;
  if (c == nullptr || c->found || tag != c->tag || c->type != VX_TYPE_BOOL) return;
  if (c->left < 1) return discardRun();
  value = *c->rd != 0;
  ++c->rd;
  --c->left;
  c->found = true;
}

void VxPack::unpackObject(int tag, VxPack& record) {
  VxReadCursor* c = in_;
  if (c == nullptr || c->found || tag != c->tag || c->type != VX_TYPE_OBJECT) return;
  if (c->left < 8) return discardRun();
  const int32_t classId = static_cast<int32_t>(vxGetBig32(c->rd));
  const int32_t n = static_cast<int32_t>(vxGetBig32(c->rd + 4));
  if (classId != record.classId() || n < 0 || n > c->left - 8) return discardRun();
  record.readElements(reinterpret_cast<const char*>(c->rd + 8), n, c->budget, c->reading);
  c->rd += 8 + n;
  c->left -= 8 + n;
  c->found = true;
}

bool VxPack::peekObjectClassId(int tag, int32_t& classId) const {
  const VxReadCursor* c = in_;
  if (c == nullptr || c->found || tag != c->tag || c->type != VX_TYPE_OBJECT || c->left < 8) return false;
  classId = static_cast<int32_t>(vxGetBig32(c->rd));
  return true;
}

void VxPack::skipElement() {
  VxReadCursor* c = in_;
  int need;
  switch (c->type) {
    case VX_TYPE_INT: need = 4; break;
    case VX_TYPE_CHAR:
    case VX_TYPE_BOOL: need = 1; break;
    case VX_TYPE_STRING: {
      if (c->left < 4) return discardRun();
      const int32_t n = static_cast<int32_t>(vxGetBig32(c->rd));
      if (n < 0 || n > c->left - 4) return discardRun();
      need = 4 + n;
      break;
    }
    case VX_TYPE_OBJECT: {
      if (c->left < 8) return discardRun();
      const int32_t n = static_cast<int32_t>(vxGetBig32(c->rd + 4));
      if (n < 0 || n > c->left - 8) return discardRun();
      need = 8 + n;
      break;
    }
    default:  // unsigned ints and unknown types cannot be skipped safely
      return discardRun();
  }
  if (c->left < need) return discardRun();
  c->rd += need;
  c->left -= need;
  c->found = true;
}

// ---------------------------------------------------------------------------------------------
// Text form: writing

void VxPack::appendTabs() {
  for (int d = output().depth; d > 0; d -= VxTextLines::kTabRun)
    appendTextRun(VxTextLines::kTabs, d < VxTextLines::kTabRun ? d : VxTextLines::kTabRun);
}

// "&", "<" and ">" become entity references, so that every value reads back as written; a
// carriage return is written as a character reference, since the reader would otherwise turn
// it into a line feed.
void VxPack::appendEscaped(const char* text, int n) {
  int start = 0;
  for (int i = 0; i < n; ++i) {
    const char* entity;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '\r': entity = "&#13;"; break;
      default: continue;
    }
    appendTextRun(text + start, i - start);
    appendTextRun(entity, static_cast<int>(std::strlen(entity)));
    start = i + 1;
  }
  appendTextRun(text + start, n - start);
}

void VxPack::openMember(const char* name, int nameLength) {
  appendTabs();
  appendTextRun("<", 1);
  appendTextRun(name, nameLength);
  appendTextRun(">", 1);
}

void VxPack::closeMember(const char* name, int nameLength) {
  appendTextRun("</", 2);
  appendTextRun(name, nameLength);
  appendTextRun(">\n", 2);
}

// Written whole when the buffer holds the line, else piece by piece as openMember, the value
// and closeMember would: the buffer grows at the same byte either way.
void VxPack::packNamedRun(const char* name, int nameLength, const char* value, int n) {
  if (VxTextLines::memberLine(output(), name, nameLength, value, n)) return;
  openMember(name, nameLength);
  appendTextRun(value, n);
  closeMember(name, nameLength);
}

void VxPack::packNamedString(const char* name, int nameLength, const VxString& value) {
  if (!VxTextLines::needsEscaping(value.value(), value.length()))
    return packNamedRun(name, nameLength, value.value(), value.length());
  openMember(name, nameLength);
  appendEscaped(value.value(), value.length());
  closeMember(name, nameLength);
}

void VxPack::packNamedString(const char* name, const VxString& value) {
  packNamedString(name, static_cast<int>(std::strlen(name)), value);
}

void VxPack::packNamedText(const char* name, const char* value) {
  const int n = value ? static_cast<int>(std::strlen(value)) : 0;
  const int nameLength = static_cast<int>(std::strlen(name));
  if (!VxTextLines::needsEscaping(value, n)) return packNamedRun(name, nameLength, value ? value : "", n);
  openMember(name, nameLength);
  appendEscaped(value, n);
  closeMember(name, nameLength);
}

void VxPack::packNamedInt(const char* name, int nameLength, int32_t value) {
  if (VxTextLines::intLine(output(), name, nameLength, value)) return;
  char text[VxTextLines::kIntText + 1];
  packNamedRun(name, nameLength, text, VxTextLines::formatInt(value, text));
}

void VxPack::packNamedInt(const char* name, int32_t value) {
  packNamedInt(name, static_cast<int>(std::strlen(name)), value);
}

void VxPack::packNamedBool(const char* name, bool value) { packNamedInt(name, value ? 1 : 0); }

void VxPack::packNamedChar(const char* name, char value) { packNamedInt(name, static_cast<signed char>(value)); }

void VxPack::packNamedFloat(const char* name, float value) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  packNamedRun(name, static_cast<int>(std::strlen(name)), text,
               n < static_cast<int>(sizeof text) ? n : static_cast<int>(sizeof text) - 1);
}

void VxPack::toNestedText(int depth) {
  Writing writing(*this, true);
  startOutput();
  appendNestedText(depth);
}

void VxPack::appendNestedText(int depth) {
  Writing writing(*this, false);
  VxPackBuffer& out = output();
  out.depth = depth;
  appendTabs();
  appendTextRun(VxTextLines::kObjectOpen, VxTextLines::kObjectOpenLength);
  const VxString type = typeName();
  appendTextRun(type.value(), type.length());
  appendTextRun("'>\n", 3);
  out_->depth = depth + 1;
  packNamed();
  out_->depth = depth;
  appendTabs();
  appendTextRun(VxTextLines::kObjectClose, VxTextLines::kObjectCloseLength);
}

// The member line and the object line that open the block go out whole when the buffer holds
// both, else piece by piece, as the member and appendNestedText would write them.
void VxPack::packNamedObjectHead(const char* name, int nameLength, const char* type, int typeLength) {
  VxPackBuffer& out = output();
  if (VxTextLines::objectHead(out, name, nameLength, type, typeLength)) return;
  const int depth = out.depth;
  openMember(name, nameLength);
  appendTextRun("\n", 1);
  out.depth = depth + 1;
  appendTabs();
  appendTextRun(VxTextLines::kObjectOpen, VxTextLines::kObjectOpenLength);
  appendTextRun(type, typeLength);
  appendTextRun("'>\n", 3);
  out.depth = depth;
}

// The same for the two lines that close it.
void VxPack::packNamedObjectTail(const char* name, int nameLength) {
  VxPackBuffer& out = output();
  if (VxTextLines::objectTail(out, name, nameLength)) return;
  const int depth = out.depth;
  out.depth = depth + 1;
  appendTabs();
  appendTextRun(VxTextLines::kObjectClose, VxTextLines::kObjectCloseLength);
  out.depth = depth;
  appendTabs();
  closeMember(name, nameLength);
}

void VxPack::packNamedObject(const char* name, VxPack& record) {
  // The nested record writes into this buffer, the thread's, and moves its depth.
  VxPackBuffer& out = output();
  const auto writing = writingInto(out);
  const int depth = out.depth;
  const int nameLength = static_cast<int>(std::strlen(name));
  const VxString type = record.typeName();
  packNamedObjectHead(name, nameLength, type.value(), type.length());
  out.depth = depth + 2;
  record.packNamed();
  out.depth = depth;
  packNamedObjectTail(name, nameLength);
}

void VxPack::toText() {
  Writing writing(*this, true);
  startOutput();
  out_->depth = 0;
  packNamedText("version", "1");
  appendTextRun(VxTextLines::kObjectOpen, VxTextLines::kObjectOpenLength);
  const VxString type = typeName();
  appendTextRun(type.value(), type.length());
  appendTextRun("'>\n", 3);
  out_->depth = 1;
  packNamed();
  out_->depth = 0;
  appendTextRun("</object>", 9);
}

void VxPack::printText() {
  toText();
  std::cout << buffer() << std::endl;
}

// ---------------------------------------------------------------------------------------------
// Text form: reading

namespace {

// Digits an int holds whatever they are.
constexpr int kPlainDigits = 9;

// As VxString::toInt and toFloat, over a parsed text.
int textToInt(const VxPackEntry& e) {
  if (e.textLength == 0) return 0;
  // Most texts are plain decimals, read here as strtol reads them.
  const char* p = e.text;
  const int sign = p[0] == '-' ? 1 : 0;
  if (e.textLength - sign >= 1 && e.textLength - sign <= kPlainDigits) {
    int value = 0;
    int i = sign;
    for (; i < e.textLength; ++i) {
      const unsigned digit = static_cast<unsigned char>(p[i]) - static_cast<unsigned>('0');
      if (digit > 9) break;
      value = 10 * value + static_cast<int>(digit);
    }
    if (i == e.textLength) return sign ? -value : value;
  }
  return vxDecimalInt(e.text, e.textLength);
}

double textToFloat(const VxPackEntry& e) { return e.textLength == 0 ? 0.0 : std::strtod(e.text, nullptr); }

}  // namespace

VxTextResult VxPack::readTextDocument(const char* text, int length) {
  VxReadBudget budget = budgetFor(length);
  VxPackTree tree;
  VxTextResult result = tree.begin(text, length, &budget);
  if (result != VX_TEXT_OK) return result;
  // A record that can undo its read reads while the document is parsed; any other reads once the
  // whole document parsed, so that a malformed one leaves it as it was.
  const int mark = streamedReadMark();
  if (mark < 0 && (result = tree.finish(true)) != VX_TEXT_OK) return result;
  const VxPackNode* root = tree.root();
  const VxPackEntry* version = root->text("version");
  const VxTextResult versionResult = version == nullptr         ? VX_TEXT_NO_VERSION
                                     : textToInt(*version) != 1 ? VX_TEXT_VERSION
                                                                : VX_TEXT_OK;
  if (versionResult == VX_TEXT_OK) unpackFromNode(root->object(VxPackTree::kAfterMember));
  // A document found malformed after all reports that first, and undoes what was read.
  if ((result = tree.finish(false)) != VX_TEXT_OK) {
    if (mark >= 0 && versionResult == VX_TEXT_OK) undoStreamedRead(mark);
    return result;
  }
  if (versionResult != VX_TEXT_OK) return versionResult;
  return budget.spent ? VX_TEXT_BUDGET : VX_TEXT_OK;
}

void VxPack::unpackFromNode(VxPackNode* node) {
  if (node == nullptr) return;
  const VxScopedSet<VxPackNode> reading(node_, node);
  const VxScopedSet<VxReadCursor> notTagged(in_, nullptr);  // a text read inside a tagged read charges its own budget
  unpackNamed();
}

bool VxPack::hasNamed(const char* name) const {
  if (node_ == nullptr) return false;
  return node_->object(name) != nullptr || node_->text(name) != nullptr;
}

// As an assignment of the parsed text as a plain string: a secure string gives up its flag.
void VxPack::unpackNamedString(const char* name, VxString& value) {
  if (node_ == nullptr) return;
  const VxPackEntry* e = node_->text(name);
  if (e == nullptr) return;
  if (value.isSecure())
    value.assign(VxString(e->text, e->textLength));
  else if (e->textLength > 0)
    value.assignBytes(e->text, e->textLength);
  else
    value.clear();
}

void VxPack::unpackNamedInt(const char* name, int32_t& value) {
  if (node_ == nullptr) return;
  if (const VxPackEntry* e = node_->text(name)) value = textToInt(*e);
}

void VxPack::unpackNamedBool(const char* name, bool& value) {
  if (node_ == nullptr) return;
  if (const VxPackEntry* e = node_->text(name)) value = textToInt(*e) != 0;
}

void VxPack::unpackNamedChar(const char* name, char& value) {
  if (node_ == nullptr) return;
  if (const VxPackEntry* e = node_->text(name)) value = static_cast<char>(textToInt(*e));
}

void VxPack::unpackNamedFloat(const char* name, float& value) {
  if (node_ == nullptr) return;
  if (const VxPackEntry* e = node_->text(name)) value = static_cast<float>(textToFloat(*e));
}

void VxPack::unpackNamedObject(const char* name, VxPack& record) {
  if (node_ == nullptr) return;
  record.unpackFromNode(node_->object(name));
}

void VxPack::forgetNamed(const char* name) {
  if (node_ != nullptr) node_->forget(name);
}

// Reading a body or a document may allocate beyond what its input sizes: a failure there stops the
// reading as the read budget does (the records keep what was read before), with the out-of-memory
// error as the last error.
VxBufferResult VxPack::fromBuffer(const char* bytes, int length) { return fromBuffer(bytes, length, INT64_MAX); }

VxBufferResult VxPack::fromBuffer(const char* bytes, int length, int64_t most) {
  return vxGuarded(VX_BUFFER_BUDGET, [&] { return readBufferBody(bytes, length, most); });
}

VxTextResult VxPack::fromText(const char* text, int length) {
  return vxGuarded(VX_TEXT_BUDGET, [&] { return readTextDocument(text, length); });
}
