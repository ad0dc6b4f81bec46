// VxPackNode and VxPackTree: the parse tree the text reader builds from a document and the
// records then read their members from.
//
// A node holds the members of one object block, in document order. A member element's character
// data is filed as a text under the element's name; an object block nested in it as a node under
// the same name, which therefore often has a text too (the blanks around the block): texts and
// nodes are named apart. An object block that follows a member element closed in the same block
// is filed under "undef_obj", one with no member element before it under "". A name filed twice
// in one kind is filed as the first of name1, name2 ... not yet taken, so the items of a list
// read back as item, item1, item2 ...
//
// The tree is built as far as its readers ask. The node around the document and the document's
// own object block are open nodes: a lookup in one that does not find its entry among those filed
// so far parses on until the entry is filed or the block ends. Every block below them is whole
// when a reader gets it. Entries never change once filed, so a lookup answers what it would answer
// after the whole parse. A list that reads the document's object block item by item tells the
// tree when it is done with an item (forget), and the tree then takes back the item's nodes: a
// document of many items is read in the room of one.
//
// The tree keeps everything in large blocks of its own and frees them with it: no allocation per
// member or node. A name is kept once however many entries bear it. A node's index is made only
// when a lookup in it does not find its entry near the one found last, which records reading their
// members in document order never need. The document is handed to expat in pieces, so expat holds
// no copy of it whole. The tree and the parse in progress together take at most about kBytesPerByte
// times the document's bytes, plus a block of 1 MiB. A failed allocation stops the parse, which
// then answers VX_TEXT_PARSE; nothing throws.
#pragma once

#include <cstdint>
#include <cstring>

#include "vx_pack_state.h"

// One member of a node: a text or a nested node, under its name and number.
struct VxPackEntry {
  // As written, NUL-terminated, kept once per tree for every entry of that name: its length is
  // in the four bytes before it (nameLength).
  const char* name = nullptr;
  union {
    const char* text;  // NUL-terminated, textLength bytes
    class VxPackNode* object;
  };
  int32_t number = 0;      // filed under name followed by this number when above 0
  int32_t textLength = 0;  // kObject for a node

  static constexpr int32_t kObject = -1;
  bool isObject() const { return textLength == kObject; }
  int32_t nameLength() const {
    int32_t length;
    std::memcpy(&length, name - sizeof length, sizeof length);
    return length;
  }
};
class VxPackNode {
 public:
  // The node filed under `name`; null when none is.
  VxPackNode* object(const char* name) const;
  // The text entry filed under `name` (its text and textLength); null when none is. The entry of
  // an open node is good until the next lookup.
  const VxPackEntry* text(const char* name) const;
  // Tells the tree that the node filed under `name` will not be read again: the tree may take back
  // its nodes, and the name then holds an empty node.
  void forget(const char* name);

  VxReadBudget* budget = nullptr;  // the budget of the read that built the node

 private:
  friend class VxPackTree;
  const VxPackEntry* find(bool object, const char* name) const;
  // Makes the index of a node with more than a few entries; false when it cannot be had.
  bool makeIndex() const;

  static constexpr int kClosed = -1;

  const VxPackEntry* entries_ = nullptr;
  int count_ = 0;
  int openLevel_ = kClosed;           // of the parse, while the node's block is still being read
  class VxPackTree* tree_ = nullptr;  // which holds the node and its index
  // With more than a few entries, once a lookup did not find its entry near the last one: slots
  // of (name hash << 32 | entry + 1), 0 when free.
  mutable const uint64_t* index_ = nullptr;
  mutable uint32_t mask_ = 0;
  // Where the last lookup found its entry: records read their members in about document order.
  mutable int hint_ = 0;
};

class VxPackTree {
 public:
  // Per byte of the document, what its tree and the parse may take: a 4-byte element <a/> makes
  // an entry of 24 bytes and up to four index slots of 8, and as much again while its object block
  // is open; a name seen for the first time is kept with two slots of its own; the character data
  // of the open blocks is kept once more.
  static constexpr int64_t kBytesPerByte = 48;

  VxPackTree() = default;
  VxPackTree(const VxPackTree&) = delete;
  VxPackTree& operator=(const VxPackTree&) = delete;
  ~VxPackTree();

  // Starts reading `length` bytes of `text` (a single element around the document), which must
  // stay in place while the tree lives; the nodes charge `budget` as the records read from them
  // build. VX_TEXT_OK, VX_TEXT_PARSE when the tree cannot be had, VX_TEXT_NO_PARSER when expat
  // cannot be had.
  VxTextResult begin(const char* text, int length, VxReadBudget* budget);
  // Parses the rest of the document, into the tree (`build`) or only to check it. VX_TEXT_OK,
  // VX_TEXT_PARSE when the text is not well formed, nests objects deeper than VX_MAX_TEXT_DEPTH or
  // the tree cannot be had. Once it checked only, lookups answer from what was filed before.
  VxTextResult finish(bool build);
  // The node around the document's elements, open until the parse reaches its end; null until
  // begin succeeded.
  const VxPackNode* root() const { return root_; }

  // The name an object block is filed under when it follows a member element.
  static constexpr const char* kAfterMember = "undef_obj";

 private:
  struct Block;
  struct Level;
  struct Builder;
  // Runs of bytes taken in order from a chain of blocks; rewinding to a mark keeps the blocks for
  // what is taken next.
  struct Arena {
    struct Mark {
      Block* block = nullptr;
      char* free = nullptr;
      int64_t left = 0;
    };
    Block* first = nullptr;
    Block* current = nullptr;
    char* free = nullptr;  // in the current block
    int64_t left = 0;
    int64_t nextBlock = 0;

    ~Arena();
    // n bytes aligned to `align` (1 or the blocks' alignment); null when they cannot be had.
    void* take(int64_t n, int64_t align) {
      char* p = free;
      if (align > 1) p += -reinterpret_cast<uintptr_t>(p) & static_cast<uintptr_t>(align - 1);
      if (free != nullptr && (p - free) + n <= left) {
        left -= (p - free) + n;
        free = p + n;
        return p;
      }
      return takeFromNextBlock(n, align);
    }
    void* takeFromNextBlock(int64_t n, int64_t align);
    Mark mark() const { return Mark{current, free, left}; }
    void rewind(const Mark& m) {
      current = m.block;
      free = m.free;
      left = m.left;
    }
  };

  friend class VxPackNode;
  // The entry of that kind and name among those the open node has so far, parsing on while none
  // is and the node is open; null when the block ended without it.
  const VxPackEntry* findInOpen(const VxPackNode& node, bool object, const char* name);
  void forget(VxPackNode& node, const char* name);

  // Names, the nodes of the document's two outer blocks and their texts, and indexes: kept while
  // the tree lives.
  Arena kept_;
  // The nodes and texts of the blocks below those: taken back when a list forgets an item.
  Arena items_;
  Builder* builder_ = nullptr;  // while the tree lives
  VxPackNode* root_ = nullptr;
};
