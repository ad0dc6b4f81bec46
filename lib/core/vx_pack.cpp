#include "vx_pack.h"

#include <expat.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <utility>

namespace {

inline void putBig32(char* p, uint32_t v) {
  p[0] = static_cast<char>(v >> 24);
  p[1] = static_cast<char>(v >> 16);
  p[2] = static_cast<char>(v >> 8);
  p[3] = static_cast<char>(v);
}

inline uint32_t getBig32(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

inline int getBig16(const unsigned char* p) { return (p[0] << 8) | p[1]; }

constexpr int64_t kMaxBuffer = INT32_MAX;

}  // namespace

VxPack::~VxPack() { delete[] buf_; }

// ---------------------------------------------------------------------------------------------
// Buffer

bool VxPack::growTo(int64_t size) {
  if (size > kMaxBuffer) size = kMaxBuffer;
  char* larger = new (std::nothrow) char[size];
  if (larger == nullptr) return false;
  if (len_ > 0) std::memcpy(larger, buf_, len_);
  delete[] buf_;
  buf_ = larger;
  cap_ = static_cast<int>(size);
  return true;
}

char* VxPack::reserveSlow(int n) {
  const int64_t wanted = static_cast<int64_t>(len_) + n;
  if (wanted > cap_) {
    if (wanted > kMaxBuffer || !growTo(4 * wanted + 16)) {
      failed_ = true;
      return nullptr;
    }
  }
  char* p = buf_ + len_;
  len_ = static_cast<int>(wanted);
  return p;
}

void VxPack::appendRaw(const char* bytes, int n) {
  if (n <= 0) return;
  if (char* p = reserve(n)) std::memcpy(p, bytes, n);
}

void VxPack::appendTextRun(const char* text, int n) {
  if (n < 0) return;
  const int64_t wanted = static_cast<int64_t>(len_) + n;
  if (wanted + 1 > cap_) {
    if (wanted + 1 > kMaxBuffer || !growTo(4 * wanted + 20)) {
      failed_ = true;
      return;
    }
  }
  std::memcpy(buf_ + len_, text, n);
  len_ = static_cast<int>(wanted);
  buf_[len_] = '\0';
}

void VxPack::clearBuffer() {
  delete[] buf_;
  buf_ = nullptr;
  len_ = 0;
  cap_ = 0;
  failed_ = false;
}

void VxPack::dumpBuffer() const {
  for (int i = 0; i < len_; ++i) std::cout << static_cast<int>(static_cast<signed char>(buf_[i])) << ' ';
  std::cout << std::endl;
}

// ---------------------------------------------------------------------------------------------
// Tagged form: writing

void VxPack::writeHeader(int tag, int type) {
  if (char* p = reserve(4)) {
    p[0] = static_cast<char>(tag >> 8);
    p[1] = static_cast<char>(tag);
    p[2] = static_cast<char>(type >> 8);
    p[3] = static_cast<char>(type);
  }
}

void VxPack::packInt(int tag, int32_t value) {
  if (char* p = reserve(8)) {
    p[0] = static_cast<char>(tag >> 8);
    p[1] = static_cast<char>(tag);
    p[2] = 0;
    p[3] = VX_TYPE_INT;
    putBig32(p + 4, static_cast<uint32_t>(value));
  }
}

void VxPack::packUInt(int tag, uint32_t value) {
  writeHeader(tag, VX_TYPE_UINT);
  if (char* p = reserve(4)) putBig32(p, value);
}

void VxPack::packString(int tag, const VxString& value) {
  const int n = value.length();
  if (char* p = reserve(8 + n)) {
    p[0] = static_cast<char>(tag >> 8);
    p[1] = static_cast<char>(tag);
    p[2] = 0;
    p[3] = VX_TYPE_STRING;
    putBig32(p + 4, static_cast<uint32_t>(n));
    if (n > 0) std::memcpy(p + 8, value.value(), n);
  }
}

void VxPack::packText(int tag, const char* text) {
  const int n = text ? static_cast<int>(std::strlen(text)) : 0;
  if (char* p = reserve(8 + n)) {
    p[0] = static_cast<char>(tag >> 8);
    p[1] = static_cast<char>(tag);
    p[2] = 0;
    p[3] = VX_TYPE_STRING;
    putBig32(p + 4, static_cast<uint32_t>(n));
    if (n > 0) std::memcpy(p + 8, text, n);
  }
}

void VxPack::packBool(int tag, bool value) {
  writeHeader(tag, VX_TYPE_BOOL);
  if (char* p = reserve(1)) *p = value ? 1 : 0;
}

void VxPack::packChar(int tag, char value) {
  writeHeader(tag, VX_TYPE_CHAR);
  if (char* p = reserve(1)) *p = value;
}

// The nested record writes its elements straight into this buffer (lent to it for the
// call); its length is filled in afterwards. Its own buffer is left as it was.
void VxPack::packObject(int tag, VxPack& record) {
  writeHeader(tag, VX_TYPE_OBJECT);
  char* p = reserve(8);
  if (p == nullptr) return;
  putBig32(p, static_cast<uint32_t>(record.classId()));
  const int start = len_;
  lendBuffer(record);
  record.packTagged();
  lendBuffer(record);
  if (!failed_) putBig32(buf_ + start - 4, static_cast<uint32_t>(len_ - start));
}

// Swaps the buffer, with its failure flag, with `record`'s: once to lend it, once more to take
// it back.
void VxPack::lendBuffer(VxPack& record) {
  std::swap(buf_, record.buf_);
  std::swap(len_, record.len_);
  std::swap(cap_, record.cap_);
  std::swap(failed_, record.failed_);
}

void VxPack::packMembers() {
  len_ = 0;
  failed_ = false;
  packTagged();
}

void VxPack::toBuffer() {
  len_ = 0;
  failed_ = false;
  if (char* p = reserve(4)) putBig32(p, 1);
  packTagged();
}

// ---------------------------------------------------------------------------------------------
// Tagged form: reading

int VxPack::fromBuffer(const char* bytes, int length) {
  if (bytes == nullptr || length < 4) return VX_BUFFER_SHORT;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  // The record's own buffer is freed in every case below; after reading, since the bytes may be
  // that very buffer.
  int result = VX_BUFFER_OK;
  if (getBig32(p) != 1)
    result = VX_BUFFER_VERSION;
  else if (length == 4)
    result = VX_BUFFER_EMPTY;
  else
    unpackElements(bytes + 4, length - 4);
  clearBuffer();
  return result;
}

void VxPack::unpackElements(const char* bytes, int length) {
  rd_ = reinterpret_cast<const unsigned char*>(bytes);
  left_ = (bytes != nullptr && length > 0) ? length : 0;
  while (left_ >= 4) {
    nextElement();
    unpackTagged();
    skipUnread();
  }
  rd_ = nullptr;
  left_ = 0;
}

void VxPack::nextElement() {
  if (left_ < 4) {
    left_ = 0;
    found_ = true;
    return;
  }
  tag_ = getBig16(rd_);
  type_ = getBig16(rd_ + 2);
  rd_ += 4;
  left_ -= 4;
  found_ = false;
}

void VxPack::unpackInt(int tag, int32_t& value) {
  if (found_ || tag != tag_ || type_ != VX_TYPE_INT) return;
  if (left_ < 4) return discardRun();
  value = static_cast<int32_t>(getBig32(rd_));
  rd_ += 4;
  left_ -= 4;
  found_ = true;
}

void VxPack::unpackFloat(int tag, float& value) {
  int32_t i = 0;
  const bool before = found_;
  unpackInt(tag, i);
  if (found_ && !before) value = static_cast<float>(i);
}

void VxPack::unpackChar(int tag, char& value) {
  if (found_ || tag != tag_ || type_ != VX_TYPE_CHAR) return;
  if (left_ < 1) return discardRun();
  value = static_cast<char>(*rd_);
  ++rd_;
  --left_;
  found_ = true;
}

void VxPack::unpackBool(int tag, bool& value) {
  if (found_ || tag != tag_ || type_ != VX_TYPE_BOOL) return;
  if (left_ < 1) return discardRun();
  value = *rd_ != 0;
  ++rd_;
  --left_;
  found_ = true;
}

void VxPack::unpackString(int tag, VxString& value) {
  if (found_ || tag != tag_ || type_ != VX_TYPE_STRING) return;
  if (left_ < 4) return discardRun();
  const int32_t n = static_cast<int32_t>(getBig32(rd_));
  if (n < 0 || n > left_ - 4) return discardRun();
  if (n > 0) value.assignBytes(reinterpret_cast<const char*>(rd_ + 4), n);
  rd_ += 4 + n;
  left_ -= 4 + n;
  found_ = true;
}

void VxPack::unpackObject(int tag, VxPack& record) {
  if (found_ || tag != tag_ || type_ != VX_TYPE_OBJECT) return;
  if (left_ < 8) return discardRun();
  const int32_t classId = static_cast<int32_t>(getBig32(rd_));
  const int32_t n = static_cast<int32_t>(getBig32(rd_ + 4));
  if (classId != record.classId() || n < 0 || n > left_ - 8) return discardRun();
  record.unpackElements(reinterpret_cast<const char*>(rd_ + 8), n);
  rd_ += 8 + n;
  left_ -= 8 + n;
  found_ = true;
}

bool VxPack::peekObjectClassId(int tag, int32_t& classId) const {
  if (found_ || tag != tag_ || type_ != VX_TYPE_OBJECT || left_ < 8) return false;
  classId = static_cast<int32_t>(getBig32(rd_));
  return true;
}

void VxPack::skipUnread() {
  if (found_) return;
  int need;
  switch (type_) {
    case VX_TYPE_INT:
      need = 4;
      break;
    case VX_TYPE_CHAR:
    case VX_TYPE_BOOL:
      need = 1;
      break;
    case VX_TYPE_STRING: {
      if (left_ < 4) return discardRun();
      const int32_t n = static_cast<int32_t>(getBig32(rd_));
      if (n < 0 || n > left_ - 4) return discardRun();
      need = 4 + n;
      break;
    }
    case VX_TYPE_OBJECT: {
      if (left_ < 8) return discardRun();
      const int32_t n = static_cast<int32_t>(getBig32(rd_ + 4));
      if (n < 0 || n > left_ - 8) return discardRun();
      need = 8 + n;
      break;
    }
    default:  // unsigned ints and unknown types cannot be skipped safely
      return discardRun();
  }
  if (left_ < need) return discardRun();
  rd_ += need;
  left_ -= need;
  found_ = true;
}

// ---------------------------------------------------------------------------------------------
// Text form: writing

void VxPack::appendTabs() {
  static const char tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
  for (int d = depth_; d > 0; d -= 16) appendTextRun(tabs, d < 16 ? d : 16);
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

void VxPack::packNamedChar(const char* name, char value) {
  packNamedInt(name, static_cast<signed char>(value));
}

void VxPack::packNamedFloat(const char* name, float value) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  openMember(name);
  appendTextRun(text, n < static_cast<int>(sizeof text) ? n : static_cast<int>(sizeof text) - 1);
  closeMember(name);
}

void VxPack::toNestedText(int depth) {
  len_ = 0;
  failed_ = false;
  appendNestedText(depth);
}

void VxPack::appendNestedText(int depth) {
  depth_ = depth;
  appendTabs();
  appendTextRun("<object type = '", 16);
  const VxString type = typeName();
  appendTextRun(type.value(), type.length());
  appendTextRun("'>\n", 3);
  depth_ = depth + 1;
  packNamed();
  depth_ = depth;
  appendTabs();
  appendTextRun("</object>\n", 10);
}

void VxPack::packNamedObject(const char* name, VxPack& record) {
  openMember(name);
  appendTextRun("\n", 1);
  lendBuffer(record);
  record.appendNestedText(depth_ + 1);
  lendBuffer(record);
  appendTabs();
  closeMember(name);
}

void VxPack::toText() {
  len_ = 0;
  failed_ = false;
  depth_ = 0;
  packNamedText("version", "1");
  appendTextRun("<object type = '", 16);
  const VxString type = typeName();
  appendTextRun(type.value(), type.length());
  appendTextRun("'>\n", 3);
  depth_ = 1;
  packNamed();
  depth_ = 0;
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
  VxPackNodeStack stack;
  int depth = 0;
  bool tooDeep = false;
};

const VxString kUndefObj("undef_obj");

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char**) {
  auto* parse = static_cast<TextParse*>(data);
  if (std::strcmp(name, "object") == 0) {
    if (++parse->depth > VxPack::kMaxTextDepth) {
      parse->tooDeep = true;
      XML_StopParser(parse->parser, XML_FALSE);
      return;
    }
    auto* node = new VxPackNode;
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

void XMLCALL endElement(void* data, const XML_Char* name) {
  auto* parse = static_cast<TextParse*>(data);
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

void XMLCALL characterData(void* data, const XML_Char* text, int length) {
  auto* parse = static_cast<TextParse*>(data);
  if (VxPackNode* top = parse->stack.get(parse->stack.count() - 1)) top->text.appendBytes(text, length);
}

}  // namespace

int VxPack::fromText(const char* text, int length) {
  TextParse parse;
  parse.parser = XML_ParserCreate(nullptr);
  if (parse.parser == nullptr) return VX_TEXT_NO_PARSER;
  XML_SetUserData(parse.parser, &parse);
  XML_SetElementHandler(parse.parser, startElement, endElement);
  XML_SetCharacterDataHandler(parse.parser, characterData);
  parse.stack.append(new VxPackNode);
  const XML_Status status = XML_Parse(parse.parser, text ? text : "", text && length > 0 ? length : 0, XML_TRUE);
  XML_ParserFree(parse.parser);
  if (status != XML_STATUS_OK || parse.tooDeep) return VX_TEXT_PARSE;  // the stack deletes its nodes
  if (parse.stack.count() != 1) return VX_TEXT_NO_PARSER;
  VxPackNode* root = parse.stack.pop();
  int result = VX_TEXT_OK;
  const VxString* version = root->string(VxString("version"));
  if (version == nullptr)
    result = VX_TEXT_NO_VERSION;
  else if (version->toInt() != 1)
    result = VX_TEXT_VERSION;
  else
    unpackFromNode(root->object(kUndefObj));
  delete root;
  return result;
}

void VxPack::unpackFromNode(VxPackNode* node) {
  if (node == nullptr) return;
  VxPackNode* outer = node_;
  node_ = node;
  unpackNamed();
  node_ = outer;
}

bool VxPack::hasNamed(const char* name) const {
  if (node_ == nullptr) return false;
  const VxString key(name);
  return node_->object(key) != nullptr || node_->string(key) != nullptr;
}

void VxPack::unpackNamedString(const char* name, VxString& value) {
  if (node_ == nullptr) return;
  if (const VxString* text = node_->string(VxString(name))) value.assign(*text);
}

void VxPack::unpackNamedInt(const char* name, int32_t& value) {
  if (node_ == nullptr) return;
  if (const VxString* text = node_->string(VxString(name))) value = text->toInt();
}

void VxPack::unpackNamedBool(const char* name, bool& value) {
  if (node_ == nullptr) return;
  if (const VxString* text = node_->string(VxString(name))) value = text->toInt() != 0;
}

void VxPack::unpackNamedChar(const char* name, char& value) {
  if (node_ == nullptr) return;
  if (const VxString* text = node_->string(VxString(name))) value = static_cast<char>(text->toInt());
}

void VxPack::unpackNamedFloat(const char* name, float& value) {
  if (node_ == nullptr) return;
  if (const VxString* text = node_->string(VxString(name))) value = static_cast<float>(text->toFloat());
}

void VxPack::unpackNamedObject(const char* name, VxPack& record) {
  if (node_ == nullptr) return;
  record.unpackFromNode(node_->object(VxString(name)));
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
  objects_.insertOwned(child, freeName(name, true));
}

void VxPackNode::fileString(const VxString& name, VxString* text) {
  strings_.insertOwned(text, freeName(name, false));
}
