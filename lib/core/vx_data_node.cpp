#include "vx_data_node.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "vx_ascii.h"
#include "vx_data_escapes.h"
#include "vx_string.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Process-wide state of the plain functions (one thread at a time).

// The render buffer: the text the last vxFormatData / vxFormatDataXml returned.
char* gRender = nullptr;
size_t gRenderLength = 0;
size_t gRenderCapacity = 0;
bool gRenderFailed = false;  // an append of the current render ran out of memory

// Indentation depth of the markup writer.
int gDepth = 0;

// The text being read and the read position, shared by both readers.
const char* gText = nullptr;
size_t gTextLength = 0;
size_t gPos = 0;

// The markup reader's token buffer, kept for the life of the process.
VxString& tokenBuffer() {
  static VxString token;
  return token;
}

// ---------------------------------------------------------------------------------------------
// Nodes.

bool storeText(char*& field, int32_t& length, const char* bytes, size_t n) {
  if (n > static_cast<size_t>(INT32_MAX)) return false;
  char* copy = new (std::nothrow) char[n + 1];
  if (copy == nullptr) return false;
  if (n > 0) std::memcpy(copy, bytes, n);
  copy[n] = '\0';
  delete[] field;
  field = copy;
  length = static_cast<int32_t>(n);
  return true;
}

bool hasChildren(const VxDataNode* node) { return node->childCount > 0 && node->children != nullptr; }

// A node with children is a hash when its first child has a name, else an array.
bool isHash(const VxDataNode* node) {
  return hasChildren(node) && node->children[0] != nullptr && node->children[0]->nameLength > 0;
}

void freeOne(VxDataNode* node) {
  delete[] node->name;
  delete[] node->value;
  delete[] node->children;
  delete node;
}

// Only when the work list of vxFreeDataNode cannot grow.
void freeRecursively(VxDataNode* node) {
  for (int32_t i = 0; hasChildren(node) && i < node->childCount; ++i) {
    if (node->children[i] != nullptr) freeRecursively(node->children[i]);
  }
  freeOne(node);
}

// Children gathered while a node is read, given to the node as one exactly sized array at the
// end (growing the array by one slot per child would copy it once per child). Whatever was not
// handed over is freed with the buffer.
class ChildBuffer {
 public:
  ChildBuffer() = default;
  ChildBuffer(const ChildBuffer&) = delete;
  ChildBuffer& operator=(const ChildBuffer&) = delete;
  ~ChildBuffer() {
    for (size_t i = 0; i < count_; ++i) vxFreeDataNode(items_[i]);
    delete[] items_;
  }

  // Takes the child; false (the child still the caller's) when out of memory.
  bool add(VxDataNode* child) {
    if (count_ == capacity_) {
      const size_t wanted = capacity_ == 0 ? 4 : 2 * capacity_;
      if (wanted > static_cast<size_t>(INT32_MAX)) return false;
      VxDataNode** larger = new (std::nothrow) VxDataNode*[wanted];
      if (larger == nullptr) return false;
      if (count_ > 0) std::memcpy(larger, items_, count_ * sizeof(VxDataNode*));
      delete[] items_;
      items_ = larger;
      capacity_ = wanted;
    }
    items_[count_++] = child;
    return true;
  }

  // Appends the gathered children to the node's own.
  void handTo(VxDataNode* node) {
    if (count_ == 0) return;
    const size_t old = hasChildren(node) ? static_cast<size_t>(node->childCount) : 0;
    if (old + count_ > static_cast<size_t>(INT32_MAX)) return;
    VxDataNode** all = new (std::nothrow) VxDataNode*[old + count_];
    if (all == nullptr) return;
    if (old > 0) std::memcpy(all, node->children, old * sizeof(VxDataNode*));
    std::memcpy(all + old, items_, count_ * sizeof(VxDataNode*));
    delete[] node->children;
    node->children = all;
    node->childCount = static_cast<int32_t>(old + count_);
    count_ = 0;
  }

 private:
  VxDataNode** items_ = nullptr;
  size_t count_ = 0;
  size_t capacity_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Writing.

void releaseRender() {
  delete[] gRender;
  gRender = nullptr;
  gRenderLength = 0;
  gRenderCapacity = 0;
}

// Appends n bytes to the render buffer. The buffer grows to twice what it needs, so a render
// takes time in proportion to its text.
void appendDataBytes(const char* bytes, size_t n) {
  if (gRenderFailed || n == 0) return;
  if (gRenderLength + n + 1 > gRenderCapacity) {
    size_t wanted = 2 * (gRenderLength + n + 1);
    if (wanted < 64) wanted = 64;
    char* larger = new (std::nothrow) char[wanted];
    if (larger == nullptr) {
      gRenderFailed = true;
      return;
    }
    if (gRenderLength > 0) std::memcpy(larger, gRender, gRenderLength);
    delete[] gRender;
    gRender = larger;
    gRenderCapacity = wanted;
  }
  std::memcpy(gRender + gRenderLength, bytes, n);
  gRenderLength += n;
  gRender[gRenderLength] = '\0';
}

void appendDataText(const char* text) {
  if (text != nullptr) appendDataBytes(text, std::strlen(text));
}

void appendDataEscaped(const char* text, int32_t length) {
  if (text == nullptr) return;
  vxWriteDataEscaped(text, length,
                     [](const char* bytes, int32_t n) { appendDataBytes(bytes, static_cast<size_t>(n)); });
}

void writeDataNode(const VxDataNode* node) {
  appendDataText("(");
  appendDataEscaped(node->name, node->nameLength);
  appendDataText("=");
  appendDataEscaped(node->value, node->valueLength);
  for (int32_t i = 0; hasChildren(node) && i < node->childCount; ++i) {
    if (node->children[i] != nullptr) writeDataNode(node->children[i]);
  }
  appendDataText(")");
}

void appendIndentation() {
  for (int i = 0; i < gDepth; ++i) appendDataBytes("\t", 1);
}

void appendNameAttribute(const VxDataNode* node) {
  if (node->name == nullptr || node->nameLength == 0) return;
  appendDataText(" name = \"");
  appendDataEscaped(node->name, node->nameLength);
  appendDataText("\"");
}

void writeDataNodeXml(const VxDataNode* node) {
  appendIndentation();
  if (!hasChildren(node)) {
    appendDataText("<scalar");
    appendNameAttribute(node);
    appendDataText(">");
    appendDataEscaped(node->value, node->valueLength);
    appendDataText("</scalar>\n");
    return;
  }
  const char* tag = isHash(node) ? "hash" : "array";
  appendDataText("<");
  appendDataText(tag);
  appendNameAttribute(node);
  appendDataText(">\n");
  ++gDepth;
  for (int32_t i = 0; i < node->childCount; ++i) {
    if (node->children[i] != nullptr) writeDataNodeXml(node->children[i]);
  }
  --gDepth;
  appendIndentation();
  appendDataText("</");
  appendDataText(tag);
  appendDataText(">\n");
}

const char* render(const VxDataNode* node, void (*write)(const VxDataNode*)) {
  if (node == nullptr) return nullptr;
  releaseRender();
  gRenderFailed = false;
  write(node);
  if (gRenderFailed) {
    releaseRender();
    return nullptr;
  }
  return gRender;
}

// ---------------------------------------------------------------------------------------------
// Reading. Every step looks at gText[gPos] only while gPos < gTextLength.

bool atEnd() { return gPos >= gTextLength; }
bool at(char c) { return gPos < gTextLength && gText[gPos] == c; }
void stopReading() { gPos = gTextLength; }

void beginReading(const char* text) {
  gText = text;
  gTextLength = std::strlen(text);
  gPos = 0;
}

void endReading() {
  gText = nullptr;
  gTextLength = 0;
  gPos = 0;
}

void readEscaped(VxString& out, char stop1, char stop2) {
  out.clear();
  vxReadDataEscaped(gText, gTextLength, gPos, out, stop1, stop2);
}

void readDataName(VxDataNode* node) {
  VxString& token = tokenBuffer();
  readEscaped(token, '=', '=');
  storeText(node->name, node->nameLength, token.value(), static_cast<size_t>(token.length()));
}

void readDataValue(VxDataNode* node) {
  VxString& token = tokenBuffer();
  readEscaped(token, '(', ')');
  storeText(node->value, node->valueLength, token.value(), static_cast<size_t>(token.length()));
}

// One node of paren text at the read position, `depth` being its level; false (nothing read)
// when no "(" is there.
bool readDataNode(VxDataNode* node, int depth) {
  if (!at('(')) return false;
  ++gPos;
  readDataName(node);
  if (!atEnd()) ++gPos;  // the "="
  readDataValue(node);
  ChildBuffer children;
  while (!atEnd() && !at(')')) {
    if (!at('(')) {
      // Not the start of a node: skipped. Discarding the child that failed to read here
      // releases the render buffer, as every vxFreeDataNode does.
      releaseRender();
      ++gPos;
      continue;
    }
    if (depth >= kVxDataMaxDepth) {
      stopReading();
      break;
    }
    VxDataNode* child = vxCreateDataNode();
    if (child == nullptr) {
      stopReading();
      break;
    }
    readDataNode(child, depth + 1);
    if (!children.add(child)) vxFreeDataNode(child);
  }
  if (!atEnd()) ++gPos;  // the ")"
  children.handTo(node);
  return true;
}

void skipBlanks() {
  while (!atEnd() && vxIsBlankOrLineFeed(gText[gPos])) ++gPos;
}

// Characters up to ">", a blank, the end, and "=" when `stopAtEquals`.
void readWord(VxString& out, bool stopAtEquals) {
  out.clear();
  while (!atEnd()) {
    const char c = gText[gPos];
    if (c == '>' || vxIsBlankOrLineFeed(c) || (stopAtEquals && c == '=')) break;
    out.appendChar(c);
    ++gPos;
  }
}

void skipPastGreater() {
  while (!atEnd() && gText[gPos] != '>') ++gPos;
  if (!atEnd()) ++gPos;
}

// A "<" not directly followed by "/" (a "<" at the very end included).
bool atOpeningTag() { return at('<') && !(gPos + 1 < gTextLength && gText[gPos + 1] == '/'); }

// A "<" followed by "/", or a "<" that is the last character.
bool atClosingTag() { return at('<') && (gPos + 1 == gTextLength || gText[gPos + 1] == '/'); }

enum ElementKind { kScalarElement, kContainerElement, kOtherElement };

// Attributes up to the end of the opening tag; only "name" is kept, as the node's name.
void readAttributes(VxDataNode* node) {
  VxString& token = tokenBuffer();
  for (;;) {
    skipBlanks();
    readWord(token, true);
    if (token.length() == 0) break;
    const bool isName = token.sameBytes("name");
    token.clear();
    skipBlanks();
    if (at('=')) {
      ++gPos;
      skipBlanks();
      if (at('"') || at('\'')) {
        const char quote = gText[gPos++];
        while (!atEnd() && gText[gPos] != quote) token.appendChar(gText[gPos++]);
        if (!atEnd()) ++gPos;
      } else {
        readWord(token, true);
      }
    }
    if (isName) storeText(node->name, node->nameLength, token.value(), static_cast<size_t>(token.length()));
  }
  skipPastGreater();
}

// One element of markup at the read position, `depth` being its level; false when there is no
// element or it has no closing tag.
bool readDataNodeXml(VxDataNode* node, int depth) {
  skipBlanks();
  if (!atOpeningTag()) return false;
  ++gPos;
  skipBlanks();
  VxString& token = tokenBuffer();
  readWord(token, false);
  const ElementKind kind = token.sameBytes("scalar")                             ? kScalarElement
                           : token.sameBytes("array") || token.sameBytes("hash") ? kContainerElement
                                                                                 : kOtherElement;
  if (kind == kOtherElement) return true;
  readAttributes(node);

  skipBlanks();
  token.clear();
  while (!atEnd() && gText[gPos] != '<') token.appendChar(gText[gPos++]);
  if (kind == kScalarElement) {
    storeText(node->value, node->valueLength, token.value(), static_cast<size_t>(token.length()));
  } else {
    ChildBuffer children;
    for (;;) {
      if (depth >= kVxDataMaxDepth) {
        skipBlanks();
        if (atOpeningTag()) stopReading();
        break;
      }
      VxDataNode* child = vxCreateDataNode();
      if (child == nullptr) {
        stopReading();
        break;
      }
      if (!readDataNodeXml(child, depth + 1)) {
        vxFreeDataNode(child);
        break;
      }
      if (!children.add(child)) vxFreeDataNode(child);
    }
    children.handTo(node);
  }

  skipBlanks();
  if (!atClosingTag()) return false;
  ++gPos;
  if (at('/')) ++gPos;
  while (!atEnd() && gText[gPos] != '>' && !vxIsBlankOrLineFeed(gText[gPos])) ++gPos;
  skipPastGreater();
  return true;
}

VxDataNode* parse(const char* text, bool (*read)(VxDataNode*, int)) {
  if (text == nullptr || text[0] == '\0') return nullptr;
  VxDataNode* node = vxCreateDataNode();
  if (node == nullptr) return nullptr;
  beginReading(text);
  read(node, 1);
  endReading();
  return node;
}

}  // namespace

VxDataNode* vxCreateDataNode() { return new (std::nothrow) VxDataNode(); }

int vxSetDataName(VxDataNode* node, const char* text) {
  if (node == nullptr || text == nullptr) return 0;
  return storeText(node->name, node->nameLength, text, std::strlen(text)) ? 1 : 0;
}

int vxSetDataValue(VxDataNode* node, const char* text) {
  if (node == nullptr || text == nullptr) return 0;
  return storeText(node->value, node->valueLength, text, std::strlen(text)) ? 1 : 0;
}

const char* vxGetDataName(const VxDataNode* node) { return node ? node->name : nullptr; }
const char* vxGetDataValue(const VxDataNode* node) { return node ? node->value : nullptr; }
int vxGetDataNameLength(const VxDataNode* node) { return node ? node->nameLength : 0; }
int vxGetDataValueLength(const VxDataNode* node) { return node ? node->valueLength : 0; }

int vxGetDataChildCount(const VxDataNode* node) { return node ? node->childCount : 0; }

VxDataNode* vxGetDataChild(const VxDataNode* node, int index) {
  if (node == nullptr || !hasChildren(node) || index < 0 || index >= node->childCount) return nullptr;
  return node->children[index];
}

int vxAddDataChild(VxDataNode* node, VxDataNode* child) {
  if (node == nullptr || child == nullptr || child == node) return 0;
  const int32_t count = hasChildren(node) ? node->childCount : 0;
  if (count == INT32_MAX) return 0;
  VxDataNode** longer = new (std::nothrow) VxDataNode*[count + 1];
  if (longer == nullptr) return 0;
  if (count > 0) std::memcpy(longer, node->children, count * sizeof(VxDataNode*));
  longer[count] = child;
  delete[] node->children;
  node->children = longer;
  node->childCount = count + 1;
  return 1;
}

// Frees without recursion: each node's children go onto a work list before the node is freed,
// so the depth of the tree does not matter.
int vxFreeDataNode(VxDataNode* node) {
  if (node == nullptr) return 0;
  releaseRender();
  if (!hasChildren(node)) {
    freeOne(node);
    return 1;
  }
  size_t capacity = 64;
  size_t count = 0;
  VxDataNode** pending = new (std::nothrow) VxDataNode*[capacity];
  if (pending == nullptr) {
    freeRecursively(node);
    return 1;
  }
  pending[count++] = node;
  while (count > 0) {
    VxDataNode* current = pending[--count];
    const size_t children = hasChildren(current) ? static_cast<size_t>(current->childCount) : 0;
    if (count + children > capacity) {
      const size_t wanted = 2 * (count + children);
      VxDataNode** larger = new (std::nothrow) VxDataNode*[wanted];
      if (larger == nullptr) {
        freeRecursively(current);
        continue;
      }
      std::memcpy(larger, pending, count * sizeof(VxDataNode*));
      delete[] pending;
      pending = larger;
      capacity = wanted;
    }
    for (size_t i = 0; i < children; ++i) {
      if (current->children[i] != nullptr) pending[count++] = current->children[i];
    }
    freeOne(current);
  }
  delete[] pending;
  return 1;
}

const char* vxFormatData(const VxDataNode* node) { return render(node, writeDataNode); }

const char* vxFormatDataXml(const VxDataNode* node) {
  if (node == nullptr) return nullptr;
  gDepth = 0;
  return render(node, writeDataNodeXml);
}

VxDataNode* vxParseData(const char* text) { return parse(text, readDataNode); }

VxDataNode* vxParseDataXml(const char* text) { return parse(text, readDataNodeXml); }

VxDataNode* vxLoadDataFile(const char* path) {
  if (path == nullptr) return nullptr;
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return nullptr;
  VxString text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.appendBytes(chunk, static_cast<int>(n));
  std::fclose(file);
  return vxParseData(text.value());
}

int vxSaveDataFile(const VxDataNode* node, const char* path) {
  if (node == nullptr || path == nullptr) return 0;
  FILE* file = std::fopen(path, "w");
  if (file == nullptr) return 0;
  const char* text = vxFormatData(node);
  bool written = text != nullptr && std::fwrite(text, 1, gRenderLength, file) == gRenderLength;
  if (std::fclose(file) != 0) written = false;
  return written ? 1 : 0;
}
