#include "vx_pack.h"

#include <expat.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <utility>

#include "vx_guard.h"

namespace {

constexpr int64_t kMaxBuffer = INT32_MAX;

VxReadBudget budgetFor(int length) {
  VxReadBudget budget;
  budget.left = VxPack::kReadBudgetPerByte * (length > 0 ? length : 0) + VxPack::kReadBudgetFloor;
  return budget;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Buffer

VxPackBuffer& VxPack::ownOutput() {
  if (own_ == nullptr) own_ = new VxPackBuffer;
  return *own_;
}

void VxPack::releaseOutput() {
  if (out_ == own_) out_ = nullptr;
  delete[] own_->buf;
  delete own_;
  own_ = nullptr;
}

VxPackBuffer& VxPack::output() { return out_ != nullptr ? *out_ : ownOutput(); }

void VxPack::startOutput() {
  VxPackBuffer& out = output();
  out.len = 0;
  out.failed = false;
}

bool VxPack::growTo(int64_t size) {
  VxPackBuffer& out = output();
  if (size > kMaxBuffer) size = kMaxBuffer;
  char* larger = new (std::nothrow) char[size];
  if (larger == nullptr) return false;
  if (out.len > 0) std::memcpy(larger, out.buf, out.len);
  delete[] out.buf;
  out.buf = larger;
  out.cap = static_cast<int>(size);
  return true;
}

bool VxPackBuffer::grow(int n) {
  const int64_t wanted = static_cast<int64_t>(len) + n;
  if (wanted <= cap) return true;
  int64_t size = 4 * wanted + 16;
  if (size > kMaxBuffer) size = kMaxBuffer;
  char* larger = wanted > kMaxBuffer ? nullptr : new (std::nothrow) char[size];
  if (larger == nullptr) {
    failed = true;
    return false;
  }
  if (len > 0) std::memcpy(larger, buf, len);
  delete[] buf;
  buf = larger;
  cap = static_cast<int>(size);
  return true;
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
  const int64_t wanted = static_cast<int64_t>(out.len) + n;
  if (wanted + 1 > out.cap) {
    if (wanted + 1 > kMaxBuffer || !growTo(4 * wanted + 20)) {
      out.failed = true;
      return;
    }
  }
  std::memcpy(out.buf + out.len, text, n);
  out.len = static_cast<int>(wanted);
  out.buf[out.len] = '\0';
}

// Frees the bytes; the small write state stays, so a nested record that clears the buffer it
// borrowed leaves its parent a valid, empty one.
void VxPack::clearBuffer() {
  if (own_ == nullptr) return;
  delete[] own_->buf;
  own_->buf = nullptr;
  own_->len = 0;
  own_->cap = 0;
  own_->failed = false;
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
  putBig32(p, static_cast<uint32_t>(record.classId()));
  const int start = out_->len;
  record.packTagged();  // into this buffer, the thread's
  if (!out_->failed) putBig32(out_->buf + start - 4, static_cast<uint32_t>(out_->len - start));
}

void VxPack::packMembers() {
  Writing writing(*this, true);
  startOutput();
  packTagged();
}

void VxPack::toBuffer() {
  Writing writing(*this, true);
  startOutput();
  if (char* p = reserve(4)) putBig32(p, 1);
  packTagged();
}

// ---------------------------------------------------------------------------------------------
// Tagged form: reading

int VxPack::readBufferBody(const char* bytes, int length) {
  if (bytes == nullptr || length < 4) return VX_BUFFER_SHORT;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  // The record's own buffer is freed in every case below; after reading, since the bytes may be
  // that very buffer.
  int result = VX_BUFFER_OK;
  if (getBig32(p) != 1) {
    result = VX_BUFFER_VERSION;
  } else if (length == 4) {
    result = VX_BUFFER_EMPTY;
  } else {
    VxReadBudget budget = budgetFor(length);
    readElements(bytes + 4, length - 4, &budget);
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

void VxPack::readElements(const char* bytes, int length, VxReadBudget* budget) {
  VxReadCursor cursor;
  cursor.rd = reinterpret_cast<const unsigned char*>(bytes);
  cursor.left = (bytes != nullptr && length > 0) ? length : 0;
  cursor.budget = budget;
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
  const int32_t classId = static_cast<int32_t>(getBig32(c->rd));
  const int32_t n = static_cast<int32_t>(getBig32(c->rd + 4));
  if (classId != record.classId() || n < 0 || n > c->left - 8) return discardRun();
  record.readElements(reinterpret_cast<const char*>(c->rd + 8), n, c->budget);
  c->rd += 8 + n;
  c->left -= 8 + n;
  c->found = true;
}

bool VxPack::peekObjectClassId(int tag, int32_t& classId) const {
  const VxReadCursor* c = in_;
  if (c == nullptr || c->found || tag != c->tag || c->type != VX_TYPE_OBJECT || c->left < 8) return false;
  classId = static_cast<int32_t>(getBig32(c->rd));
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
      const int32_t n = static_cast<int32_t>(getBig32(c->rd));
      if (n < 0 || n > c->left - 4) return discardRun();
      need = 4 + n;
      break;
    }
    case VX_TYPE_OBJECT: {
      if (c->left < 8) return discardRun();
      const int32_t n = static_cast<int32_t>(getBig32(c->rd + 4));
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
  static const char tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
  for (int d = output().depth; d > 0; d -= 16) appendTextRun(tabs, d < 16 ? d : 16);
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

void VxPack::openMember(const char* name) {
  appendTabs();
  appendTextRun("<", 1);
  appendTextRun(name, static_cast<int>(std::strlen(name)));
  appendTextRun(">", 1);
}

void VxPack::closeMember(const char* name) {
  appendTextRun("</", 2);
  appendTextRun(name, static_cast<int>(std::strlen(name)));
  appendTextRun(">\n", 2);
}

void VxPack::packNamedString(const char* name, const VxString& value) {
  openMember(name);
  appendEscaped(value.value(), value.length());
  closeMember(name);
}

void VxPack::packNamedText(const char* name, const char* value) {
  openMember(name);
  if (value) appendEscaped(value, static_cast<int>(std::strlen(value)));
  closeMember(name);
}

void VxPack::packNamedInt(const char* name, int32_t value) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", value);
  openMember(name);
  appendTextRun(text, n);
  closeMember(name);
}

void VxPack::packNamedBool(const char* name, bool value) { packNamedInt(name, value ? 1 : 0); }

void VxPack::packNamedChar(const char* name, char value) { packNamedInt(name, static_cast<signed char>(value)); }

void VxPack::packNamedFloat(const char* name, float value) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  openMember(name);
  appendTextRun(text, n < static_cast<int>(sizeof text) ? n : static_cast<int>(sizeof text) - 1);
  closeMember(name);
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
  appendTextRun("<object type = '", 16);
  const VxString type = typeName();
  appendTextRun(type.value(), type.length());
  appendTextRun("'>\n", 3);
  out_->depth = depth + 1;
  packNamed();
  out_->depth = depth;
  appendTabs();
  appendTextRun("</object>\n", 10);
}

void VxPack::packNamedObject(const char* name, VxPack& record) {
  openMember(name);
  appendTextRun("\n", 1);
  // The nested record moves the depth of the buffer it borrows; this record's own depth comes
  // back with it.
  const int depth = out_->depth;
  record.appendNestedText(depth + 1);  // into this buffer, the thread's
  out_->depth = depth;
  appendTabs();
  closeMember(name);
}

void VxPack::toText() {
  Writing writing(*this, true);
  startOutput();
  out_->depth = 0;
  packNamedText("version", "1");
  appendTextRun("<object type = '", 16);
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

struct TextParse {
  XML_Parser parser;
  VxReadBudget* budget = nullptr;
  VxPackNodeStack stack;
  int depth = 0;
  bool tooDeep = false;
  std::exception_ptr failure;  // raised by a handler; raised again once the parser is freed
};

// Runs a handler's work. An exception must not unwind through the parser's own frames: it stops
// the parser and is kept for fromText to raise again.
template <class Work>
void handle(TextParse* parse, Work work) {
  try {
    work();
  } catch (...) {
    parse->failure = std::current_exception();
    XML_StopParser(parse->parser, XML_FALSE);
  }
}

const VxString kUndefObj("undef_obj");

void openElement(TextParse* parse, const XML_Char* name) {
  if (std::strcmp(name, "object") == 0) {
    if (++parse->depth > VxPack::kMaxTextDepth) {
      parse->tooDeep = true;
      XML_StopParser(parse->parser, XML_FALSE);
      return;
    }
    auto* node = new VxPackNode;
    node->budget = parse->budget;
    if (!parse->stack.append(node)) {
      delete node;
      XML_StopParser(parse->parser, XML_FALSE);
    }
    return;
  }
  VxPackNode* top = parse->stack.get(parse->stack.count() - 1);
  if (top == nullptr) return;
  top->name.assignText(name);
  top->text.clear();
}

void closeElement(TextParse* parse, const XML_Char* name) {
  if (std::strcmp(name, "object") == 0) {
    --parse->depth;
    VxPackNode* done = parse->stack.pop();
    VxPackNode* top = parse->stack.get(parse->stack.count() - 1);
    if (top == nullptr) {
      delete done;
      return;
    }
    top->fileObject(top->name, done);
    return;
  }
  VxPackNode* top = parse->stack.get(parse->stack.count() - 1);
  if (top == nullptr) return;
  top->fileString(top->name, new VxString(top->text));
  top->text.clear();
  top->name = kUndefObj;
}

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char**) {
  auto* parse = static_cast<TextParse*>(data);
  handle(parse, [&] { openElement(parse, name); });
}

void XMLCALL endElement(void* data, const XML_Char* name) {
  auto* parse = static_cast<TextParse*>(data);
  handle(parse, [&] { closeElement(parse, name); });
}

void XMLCALL characterData(void* data, const XML_Char* text, int length) {
  auto* parse = static_cast<TextParse*>(data);
  if (VxPackNode* top = parse->stack.get(parse->stack.count() - 1)) top->text.appendBytes(text, length);
}

}  // namespace

int VxPack::readTextDocument(const char* text, int length) {
  TextParse parse;
  auto* root = new VxPackNode;
  if (!parse.stack.append(root)) {
    delete root;
    return VX_TEXT_NO_PARSER;
  }
  parse.parser = XML_ParserCreate(nullptr);
  if (parse.parser == nullptr) return VX_TEXT_NO_PARSER;
  XML_SetUserData(parse.parser, &parse);
  XML_SetElementHandler(parse.parser, startElement, endElement);
  XML_SetCharacterDataHandler(parse.parser, characterData);
  VxReadBudget budget = budgetFor(length);
  parse.budget = &budget;
  const XML_Status status = XML_Parse(parse.parser, text ? text : "", text && length > 0 ? length : 0, XML_TRUE);
  XML_ParserFree(parse.parser);
  if (parse.failure) std::rethrow_exception(parse.failure);
  if (status != XML_STATUS_OK || parse.tooDeep) return VX_TEXT_PARSE;  // the stack deletes its nodes
  if (parse.stack.count() != 1) return VX_TEXT_NO_PARSER;
  const std::unique_ptr<VxPackNode> document(parse.stack.pop());
  int result = VX_TEXT_OK;
  const VxString* version = document->string(VxString("version"));
  if (version == nullptr)
    result = VX_TEXT_NO_VERSION;
  else if (version->toInt() != 1)
    result = VX_TEXT_VERSION;
  else
    unpackFromNode(document->object(kUndefObj));
  if (result == VX_TEXT_OK && budget.spent) result = VX_TEXT_BUDGET;
  return result;
}

void VxPack::unpackFromNode(VxPackNode* node) {
  if (node == nullptr) return;
  const VxScopedSet<VxPackNode> reading(node_, node);
  const VxScopedSet<VxReadCursor> notTagged(in_, nullptr);  // a text read inside a tagged read charges its own budget
  unpackNamed();
}

bool VxPack::hasNamed(const char* name) const {
  if (node_ == nullptr) return false;
  return node_->object(name) != nullptr || node_->string(name) != nullptr;
}

void VxPack::unpackNamedString(const char* name, VxString& value) {
  if (node_ == nullptr) return;
  if (const VxString* text = node_->string(name)) value.assign(*text);
}

void VxPack::unpackNamedInt(const char* name, int32_t& value) {
  if (node_ == nullptr) return;
  if (const VxString* text = node_->string(name)) value = text->toInt();
}

void VxPack::unpackNamedBool(const char* name, bool& value) {
  if (node_ == nullptr) return;
  if (const VxString* text = node_->string(name)) value = text->toInt() != 0;
}

void VxPack::unpackNamedChar(const char* name, char& value) {
  if (node_ == nullptr) return;
  if (const VxString* text = node_->string(name)) value = static_cast<char>(text->toInt());
}

void VxPack::unpackNamedFloat(const char* name, float& value) {
  if (node_ == nullptr) return;
  if (const VxString* text = node_->string(name)) value = static_cast<float>(text->toFloat());
}

void VxPack::unpackNamedObject(const char* name, VxPack& record) {
  if (node_ == nullptr) return;
  record.unpackFromNode(node_->object(name));
}

// ---------------------------------------------------------------------------------------------
// Parse nodes

VxPackNode::~VxPackNode() { delete lastNumber_; }

VxString* VxPackNode::freeName(const VxString& name, bool forObjects) {
  const bool taken = forObjects ? objects_.find(name) != nullptr : strings_.find(name) != nullptr;
  if (!taken) return new VxString(name);
  // name, name1, name2 ...: every number up to the last one given is taken already.
  if (lastNumber_ == nullptr) lastNumber_ = new VxBaseHash<int>;
  VxString memo(forObjects ? "o" : "s");
  memo.append(name);
  int number = lastNumber_->find(memo);
  for (;;) {
    ++number;
    auto* candidate = new VxString(name);
    candidate->appendInt(number);
    const bool used = forObjects ? objects_.find(*candidate) != nullptr : strings_.find(*candidate) != nullptr;
    if (!used) {
      lastNumber_->insert(number, memo);
      return candidate;
    }
    delete candidate;
  }
}

void VxPackNode::fileObject(const VxString& name, VxPackNode* child) {
  std::unique_ptr<VxPackNode> owned(child);  // deleted when no name can be made for it
  VxString* key = freeName(name, true);
  objects_.insertOwned(owned.release(), key);
}

void VxPackNode::fileString(const VxString& name, VxString* text) {
  std::unique_ptr<VxString> owned(text);  // deleted when no name can be made for it
  VxString* key = freeName(name, false);
  strings_.insertOwned(owned.release(), key);
}

// Reading a body or a document may allocate beyond what its input sizes: a failure there stops the
// reading as the read budget does (the records keep what was read before), with the out-of-memory
// error as the last error.
int VxPack::fromBuffer(const char* bytes, int length) {
  return vxGuarded(static_cast<int>(VX_BUFFER_BUDGET), [&] { return readBufferBody(bytes, length); });
}

int VxPack::fromText(const char* text, int length) {
  return vxGuarded(static_cast<int>(VX_TEXT_BUDGET), [&] { return readTextDocument(text, length); });
}
