#include "vx_pack_node.h"

#include <expat.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace {

static_assert(std::is_trivially_copyable_v<VxPackEntry>, "entries move by memcpy");

// Nodes with at most this many entries are searched entry by entry; larger ones by their index.
constexpr int kLinearEntries = 8;
// Entries a lookup tries from where the last one found its entry.
constexpr int kHintWindow = 4;
constexpr int64_t kFirstBlock = 16 * 1024;
constexpr int64_t kLargestBlock = 1024 * 1024;
constexpr uint32_t kFirstSlots = 16;
// The document goes to expat in pieces of this many bytes.
constexpr int kParsePiece = 256 * 1024;
// The depth of the blocks nested in the document's object block: each one's nodes are taken from
// the tree's item arena, which a list gives back as it forgets them.
constexpr int kItemDepth = 2;
constexpr uint32_t kHashSeed = 2166136261u;
constexpr uint32_t kHashPrime = 16777619u;
// Told into the hash of a node's name, so that a node and a text of one name take two slots.
constexpr uint32_t kObjectSalt = 0x5bd1e995u;

uint32_t hashBytes(uint32_t h, const char* bytes, int n) {
  for (int i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * kHashPrime;
  return h;
}

// The decimal digits of number > 0, as the name numbering writes them; their count.
int decimal(int32_t number, char* out) {
  char reversed[12];
  int n = 0;
  for (uint32_t v = static_cast<uint32_t>(number); v > 0; v /= 10) reversed[n++] = static_cast<char>('0' + v % 10);
  for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

// The slot hash of a name whose bytes hashed to h: mixed so that its low bits, which pick the
// slot, depend on every bit (names that differ in a digit would otherwise crowd together).
uint32_t slotHash(uint32_t h, bool object) {
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return object ? h ^ kObjectSalt : h;
}

uint32_t hashName(const char* name, int length, int32_t number, bool object) {
  uint32_t h = hashBytes(kHashSeed, name, length);
  if (number > 0) {
    char digits[12];
    h = hashBytes(h, digits, decimal(number, digits));
  }
  return slotHash(h, object);
}

// Whether the entry, filed under a number, is filed as `name` followed by `number` (none when 0).
bool numberedAs(const VxPackEntry& e, const char* name, int length, int32_t number) {
  char mine[12], theirs[12];
  const int m = e.number > 0 ? decimal(e.number, mine) : 0;
  const int t = number > 0 ? decimal(number, theirs) : 0;
  const int own = e.nameLength();
  if (own + m != length + t) return false;
  for (int i = 0; i < length + t; ++i) {
    const char a = i < own ? e.name[i] : mine[i - own];
    const char b = i < length ? name[i] : theirs[i - length];
    if (a != b) return false;
  }
  return true;
}

// Whether the entry is filed under `name` followed by `number` (none when 0).
inline bool filedAs(const VxPackEntry& e, const char* name, int length, int32_t number) {
  if (e.number == 0 && number == 0) return e.nameLength() == length && std::memcmp(e.name, name, length) == 0;
  return numberedAs(e, name, length, number);
}

// Whether a start or end tag names an object block.
inline bool isObjectTag(const char* name) {
  return name[0] == 'o' && name[1] == 'b' && name[2] == 'j' && name[3] == 'e' && name[4] == 'c' && name[5] == 't' &&
         name[6] == '\0';
}

// The blocks take runs of bytes at this alignment, or 1 for texts and names.
constexpr int64_t kAlign = alignof(VxPackEntry) > alignof(uint64_t) ? alignof(VxPackEntry) : alignof(uint64_t);
static_assert(alignof(VxPackNode) <= kAlign, "nodes sit at the blocks' alignment");

// The entry among `entries` of that kind and name, through the index of `mask + 1` slots; -1 when
// none is.
int probe(const VxPackEntry* entries, const uint64_t* slots, uint32_t mask, bool object, const char* name, int length,
          int32_t number, uint32_t hash) {
  for (uint32_t s = hash & mask;; s = (s + 1) & mask) {
    const uint64_t slot = slots[s];
    if (slot == 0) return -1;
    if (static_cast<uint32_t>(slot >> 32) != hash) continue;
    const int i = static_cast<int>(static_cast<uint32_t>(slot)) - 1;
    if (entries[i].isObject() == object && filedAs(entries[i], name, length, number)) return i;
  }
}

void insertSlot(uint64_t* slots, uint32_t mask, uint32_t hash, int entry) {
  uint32_t s = hash & mask;
  while (slots[s] != 0) s = (s + 1) & mask;
  slots[s] = (static_cast<uint64_t>(hash) << 32) | static_cast<uint32_t>(entry + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lookups

const VxPackEntry* VxPackNode::find(bool object, const char* name) const {
  if (openLevel_ != kClosed) return tree_->findInOpen(*this, object, name);
  const int length = static_cast<int>(std::strlen(name));
  const int end = hint_ + kHintWindow < count_ ? hint_ + kHintWindow : count_;
  for (int i = hint_; i < end; ++i) {
    const VxPackEntry& e = entries_[i];
    if (e.isObject() == object && filedAs(e, name, length, 0)) {
      hint_ = i;
      return &e;
    }
  }
  int found = -1;
  if (count_ > kLinearEntries && (index_ != nullptr || makeIndex())) {
    found = probe(entries_, index_, mask_, object, name, length, 0, hashName(name, length, 0, object));
  } else {
    for (int i = 0; i < count_ && found < 0; ++i)
      if (entries_[i].isObject() == object && filedAs(entries_[i], name, length, 0)) found = i;
  }
  if (found < 0) return nullptr;
  hint_ = found;
  return &entries_[found];
}

VxPackNode* VxPackNode::object(const char* name) const {
  const VxPackEntry* e = find(true, name);
  return e ? e->object : nullptr;
}

const VxPackEntry* VxPackNode::text(const char* name) const { return find(false, name); }

void VxPackNode::forget(const char* name) {
  if (tree_ != nullptr) tree_->forget(*this, name);
}

bool VxPackNode::makeIndex() const {
  uint32_t slots = kFirstSlots;
  while (slots < 2 * static_cast<uint64_t>(count_)) slots *= 2;
  auto* index = static_cast<uint64_t*>(tree_->kept_.take(slots * sizeof(uint64_t), kAlign));
  if (index == nullptr) return false;
  std::memset(index, 0, slots * sizeof(uint64_t));
  for (int i = 0; i < count_; ++i) {
    const VxPackEntry& e = entries_[i];
    insertSlot(index, slots - 1, hashName(e.name, e.nameLength(), e.number, e.isObject()), i);
  }
  index_ = index;
  mask_ = slots - 1;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Blocks

struct VxPackTree::Block {
  Block* next;
  int64_t size;  // the bytes after this header
};

VxPackTree::Arena::~Arena() {
  while (first != nullptr) {
    Block* next = first->next;
    std::free(first);
    first = next;
  }
}

void* VxPackTree::Arena::takeFromNextBlock(int64_t n, int64_t align) {
  Block* next = current != nullptr ? current->next : first;
  if (next == nullptr || next->size < n + align) {
    if (nextBlock < kFirstBlock) nextBlock = kFirstBlock;
    int64_t size = nextBlock;
    if (size < n + static_cast<int64_t>(sizeof(Block)) + align) size = n + sizeof(Block) + align;
    auto* block = static_cast<Block*>(std::malloc(static_cast<size_t>(size)));
    if (block == nullptr) return nullptr;
    block->size = size - static_cast<int64_t>(sizeof(Block));
    block->next = next;
    (current != nullptr ? current->next : first) = block;
    next = block;
    if (nextBlock < kLargestBlock) nextBlock *= 2;
  }
  current = next;
  free = reinterpret_cast<char*>(next) + sizeof(Block);
  left = next->size;
  return take(n, align);
}

// ---------------------------------------------------------------------------------------------
// Building

// An object block being read: where its entries and its character data begin on the builder's
// stacks, the name its next member is filed under, and the index of its entries.
struct VxPackTree::Level {
  int entryStart = 0;
  int64_t textStart = 0;
  const char* name = "";
  int nameLength = 0;
  uint32_t nameHash = 0;      // of the name alone
  uint64_t* slots = nullptr;  // kept for the next block at this depth
  uint32_t slotCapacity = 0;
  uint32_t mask = 0;  // slots in use - 1; 0 while the block has no entry
  int used = 0;
};

struct VxPackTree::Builder {
  VxPackTree& tree;
  XML_Parser parser = nullptr;
  VxReadBudget* budget = nullptr;
  Level levels[VX_MAX_TEXT_DEPTH + 1];
  int depth = 0;  // object blocks open; levels[0] is the node around the document
  bool tooDeep = false;
  bool failed = false;

  // The document and how far it went to expat.
  const char* source = nullptr;
  int total = 0;
  int fed = 0;
  bool lastFed = false;
  // The parse stops at each entry filed in the two outer blocks and at the end of the inner one,
  // for a lookup waiting there (`pausing`: asked to; `suspended`: it did).
  bool pulling = true;
  bool pausing = false;
  bool suspended = false;
  bool building = true;  // false: the rest of the document is only checked
  bool over = false;
  VxTextResult result = VX_TEXT_OK;  // once over
  // The open nodes of the two outer blocks: the root, and the document's object block.
  VxPackNode* outer[kItemDepth] = {nullptr, nullptr};
  // The last block at kItemDepth, where its nodes began in the item arena; null once a later one
  // began or it was forgotten.
  VxPackNode* lastItem = nullptr;
  Arena::Mark lastItemMark;
  VxPackNode* emptyNode = nullptr;  // what a forgotten name holds
  VxPackEntry* entries = nullptr;   // of every open block, innermost last
  int32_t* lastNumbers = nullptr;   // per entry: the last number given to the name it is filed under bare
  int entryCount = 0;
  int entryCapacity = 0;
  // The names kept so far: slots of (hash << 32 | name + 1) into `names`; a name's hash is that of
  // its bytes.
  uint64_t* nameSlots = nullptr;
  const char** names = nullptr;
  uint32_t nameMask = 0;
  int nameCount = 0;
  const char* afterMember = nullptr;
  const char* noName = nullptr;
  char* text = nullptr;  // the character data of every open block, innermost last
  int64_t textLength = 0;
  int64_t textCapacity = 0;
  uint32_t afterMemberHash = hashBytes(kHashSeed, kAfterMember, static_cast<int>(std::strlen(kAfterMember)));

  explicit Builder(VxPackTree& t) : tree(t) {}
  ~Builder() {
    if (parser != nullptr) XML_ParserFree(parser);
    for (Level& level : levels) std::free(level.slots);
    std::free(entries);
    std::free(lastNumbers);
    std::free(text);
    std::free(nameSlots);
    std::free(names);
  }
  // The names every tree has, the open root and the empty node; false when they cannot be had.
  bool start() {
    noName = intern("", 0, kHashSeed);
    afterMember = intern(kAfterMember, static_cast<int64_t>(std::strlen(kAfterMember)), afterMemberHash);
    outer[0] = newNode(0);
    emptyNode = newNode(VxPackNode::kClosed);
    if (noName == nullptr || afterMember == nullptr || outer[0] == nullptr || emptyNode == nullptr) return false;
    open(levels[0]);
    return true;
  }
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  bool stopped() const { return failed || tooDeep; }

  // n bytes of the tree for the block being read, aligned to `align` (1 or kAlign); null when they
  // cannot be had.
  void* take(int64_t n, int64_t align) { return (depth >= kItemDepth ? tree.items_ : tree.kept_).take(n, align); }
  void fail() {
    failed = true;
    XML_StopParser(parser, XML_FALSE);
  }
  // A lookup in an open node may be answered now: the parse returns to it.
  void pause() {
    if (!pulling || pausing) return;
    pausing = true;
    XML_StopParser(parser, XML_TRUE);
  }

  // A new node without entries, open at that level or closed; null when it cannot be had.
  VxPackNode* newNode(int openLevel) {
    auto* node = static_cast<VxPackNode*>(take(sizeof(VxPackNode), kAlign));
    if (node == nullptr) return nullptr;
    new (node) VxPackNode;
    node->budget = budget;
    node->tree_ = &tree;
    node->openLevel_ = openLevel;
    return node;
  }

  void open(Level& level) {
    level.entryStart = entryCount;
    level.textStart = textLength;
    level.name = noName;
    level.nameLength = 0;
    level.nameHash = kHashSeed;
    level.mask = 0;
    level.used = 0;
  }

  // The name kept in the tree with its length before it, once however often it comes; null when it
  // cannot be had.
  const char* intern(const char* name, int64_t length, uint32_t hash) {
    if (nameMask != 0) {
      for (uint32_t s = hash & nameMask;; s = (s + 1) & nameMask) {
        const uint64_t slot = nameSlots[s];
        if (slot == 0) break;
        if (static_cast<uint32_t>(slot >> 32) != hash) continue;
        const char* kept = names[static_cast<uint32_t>(slot) - 1];
        int32_t keptLength;
        std::memcpy(&keptLength, kept - sizeof keptLength, sizeof keptLength);
        if (keptLength == length && std::memcmp(kept, name, static_cast<size_t>(length)) == 0) return kept;
      }
    }
    if (length > INT32_MAX - 8 || !roomForName()) return nullptr;
    auto* copy =
        static_cast<char*>(tree.kept_.take(static_cast<int64_t>(sizeof(int32_t)) + length + 1, alignof(int32_t)));
    if (copy == nullptr) return nullptr;
    const auto kept = static_cast<int32_t>(length);
    std::memcpy(copy, &kept, sizeof kept);
    copy += sizeof kept;
    std::memcpy(copy, name, static_cast<size_t>(length));
    copy[length] = '\0';
    names[nameCount] = copy;
    insertSlot(nameSlots, nameMask, hash, nameCount);
    ++nameCount;
    return copy;
  }
  // Room for one more name in the table; false when the larger table cannot be had.
  bool roomForName() {
    const uint64_t slots = nameMask + 1;
    if (nameMask != 0 && 2 * static_cast<uint64_t>(nameCount + 1) <= slots) return true;
    const uint32_t wanted = nameMask == 0 ? kFirstSlots : static_cast<uint32_t>(2 * slots);
    auto* larger = static_cast<uint64_t*>(std::calloc(wanted, sizeof(uint64_t)));
    auto* list = static_cast<const char**>(std::realloc(static_cast<void*>(names), wanted / 2 * sizeof(const char*)));
    if (list != nullptr) names = list;
    if (larger == nullptr || list == nullptr) {
      std::free(larger);
      return false;
    }
    for (uint64_t s = 0; nameMask != 0 && s < slots; ++s) {
      const uint64_t slot = nameSlots[s];
      if (slot != 0) insertSlot(larger, wanted - 1, static_cast<uint32_t>(slot >> 32), static_cast<int>(slot) - 1);
    }
    std::free(nameSlots);
    nameSlots = larger;
    nameMask = wanted - 1;
    return true;
  }

  // The name the next member of the innermost block is filed under.
  void setName(const char* name) {
    Level& level = levels[depth];
    uint32_t h = kHashSeed;
    int64_t length = 0;
    for (; name[length] != '\0'; ++length) h = (h ^ static_cast<unsigned char>(name[length])) * kHashPrime;
    const char* kept = intern(name, length, h);
    if (kept == nullptr) return fail();
    level.name = kept;
    level.nameLength = static_cast<int>(length);
    level.nameHash = h;
    textLength = level.textStart;
  }

  void appendText(const char* bytes, int n) {
    if (textLength + n > textCapacity) {
      int64_t capacity = textCapacity > 0 ? 2 * textCapacity : 256;
      while (capacity < textLength + n) capacity *= 2;
      auto* larger = static_cast<char*>(std::realloc(text, static_cast<size_t>(capacity)));
      if (larger == nullptr) return fail();
      text = larger;
      textCapacity = capacity;
    }
    if (n == 1)
      text[textLength] = bytes[0];  // a line feed, most often
    else
      std::memcpy(text + textLength, bytes, static_cast<size_t>(n));
    textLength += n;
  }

  // Room for the level's next slot; false when the larger index cannot be had.
  bool roomForSlot(Level& level) {
    const uint32_t slots = level.mask + 1;
    if (level.mask != 0 && 2 * static_cast<uint64_t>(level.used + 1) <= slots) return true;
    if (level.mask == 0) {
      // The first slots of a block: those of the last block at this depth serve again.
      if (level.slotCapacity < kFirstSlots) {
        std::free(level.slots);
        level.slotCapacity = 0;
        level.slots = static_cast<uint64_t*>(std::malloc(kFirstSlots * sizeof(uint64_t)));
        if (level.slots == nullptr) return false;
        level.slotCapacity = kFirstSlots;
      }
      std::memset(level.slots, 0, kFirstSlots * sizeof(uint64_t));
      level.mask = kFirstSlots - 1;
      return true;
    }
    const uint32_t wanted = 2 * slots;
    auto* larger = static_cast<uint64_t*>(std::calloc(wanted, sizeof(uint64_t)));
    if (larger == nullptr) return false;
    for (uint32_t s = 0; s < slots; ++s) {
      const uint64_t slot = level.slots[s];
      if (slot != 0) insertSlot(larger, wanted - 1, static_cast<uint32_t>(slot >> 32), static_cast<int>(slot) - 1);
    }
    std::free(level.slots);
    level.slots = larger;
    level.slotCapacity = wanted;
    level.mask = wanted - 1;
    return true;
  }

  // Files the entry under the level's name, or the first numbered one free in its kind.
  void file(Level& level, VxPackEntry entry) {
    if (!roomForSlot(level)) return fail();
    if (entryCount == entryCapacity) {
      const int capacity = entryCapacity > 0 ? 2 * entryCapacity : 64;
      auto* larger =
          static_cast<VxPackEntry*>(std::realloc(static_cast<void*>(entries), capacity * sizeof(VxPackEntry)));
      if (larger == nullptr) return fail();
      entries = larger;
      auto* numbers = static_cast<int32_t*>(std::realloc(lastNumbers, capacity * sizeof(int32_t)));
      if (numbers == nullptr) return fail();
      lastNumbers = numbers;
      entryCapacity = capacity;
    }
    const bool object = entry.isObject();
    const VxPackEntry* mine = entries + level.entryStart;
    entry.name = level.name;
    uint32_t hash = slotHash(level.nameHash, object);
    const int bare = probe(mine, level.slots, level.mask, object, level.name, level.nameLength, 0, hash);
    if (bare >= 0) {
      // Every number up to the last one given is taken already.
      int32_t& last = lastNumbers[level.entryStart + bare];
      int32_t number = last;
      do {
        ++number;
        hash = hashName(level.name, level.nameLength, number, object);
      } while (probe(mine, level.slots, level.mask, object, level.name, level.nameLength, number, hash) >= 0);
      last = number;
      entry.number = number;
    }
    entries[entryCount] = entry;
    lastNumbers[entryCount] = 0;
    insertSlot(level.slots, level.mask, hash, entryCount - level.entryStart);
    ++entryCount;
    ++level.used;
    if (&level < levels + kItemDepth) pause();
  }

  // The character data since the member element opened, filed under its name.
  void fileText() {
    Level& level = levels[depth];
    const int64_t length = textLength - level.textStart;
    VxPackEntry entry;
    entry.text = "";
    entry.textLength = static_cast<int32_t>(length);
    if (length > 0) {
      auto* copy = static_cast<char*>(take(length + 1, 1));
      if (copy == nullptr) return fail();
      std::memcpy(copy, text + level.textStart, static_cast<size_t>(length));
      copy[length] = '\0';
      entry.text = copy;
    }
    file(level, entry);
    textLength = level.textStart;
    level.name = afterMember;
    level.nameLength = static_cast<int>(std::strlen(kAfterMember));
    level.nameHash = afterMemberHash;
  }

  // The level's entries made a node of the tree; null when it cannot be had.
  VxPackNode* close(Level& level) {
    VxPackNode* node = newNode(VxPackNode::kClosed);
    return node != nullptr && fill(level, *node) ? node : nullptr;
  }
  // Gives the level's entries to the node, which is then closed; false when they cannot be had.
  bool fill(Level& level, VxPackNode& node) {
    const int count = entryCount - level.entryStart;
    if (count > 0) {
      auto* copy = static_cast<VxPackEntry*>(take(count * sizeof(VxPackEntry), kAlign));
      if (copy == nullptr) return false;
      std::memcpy(static_cast<void*>(copy), entries + level.entryStart, count * sizeof(VxPackEntry));
      node.entries_ = copy;
    }
    node.count_ = count;
    node.openLevel_ = VxPackNode::kClosed;
    entryCount = level.entryStart;
    textLength = level.textStart;
    return true;
  }

  // The entry of that kind and name filed so far in the level; null when none is.
  VxPackEntry* filed(const Level& level, bool object, const char* name, int length, uint32_t hash) const {
    if (level.mask == 0) return nullptr;
    VxPackEntry* mine = entries + level.entryStart;
    const int i = probe(mine, level.slots, level.mask, object, name, length, 0, hash);
    return i >= 0 ? mine + i : nullptr;
  }

  // Parses on to the next place where a waiting lookup may be answered, or to the end; false when
  // the parse was over already.
  bool advance() {
    if (over) return false;
    XML_Status status;
    if (suspended) {
      suspended = false;
      pausing = false;
      status = XML_ResumeParser(parser);
    } else {
      const int piece = total - fed < kParsePiece ? total - fed : kParsePiece;
      lastFed = fed + piece == total;
      status = XML_Parse(parser, total > 0 ? source + fed : "", piece, lastFed ? XML_TRUE : XML_FALSE);
      fed += piece;
    }
    if (status == XML_STATUS_SUSPENDED) {
      suspended = true;
      return true;
    }
    pausing = false;
    if (status != XML_STATUS_OK || stopped())
      end(VX_TEXT_PARSE);
    else if (lastFed)
      end(depth != 0 ? VX_TEXT_NO_PARSER : !building || fill(levels[0], *outer[0]) ? VX_TEXT_OK : VX_TEXT_PARSE);
    return true;
  }
  void end(VxTextResult r) {
    over = true;
    result = r;
    XML_ParserFree(parser);
    parser = nullptr;
  }

  static VxPackEntry objectEntry(VxPackNode* node) {
    VxPackEntry entry;
    entry.object = node;
    entry.textLength = VxPackEntry::kObject;
    return entry;
  }

  static void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char**) {
    auto* b = static_cast<Builder*>(data);
    if (b->stopped()) return;
    if (!isObjectTag(name)) {
      if (b->building) b->setName(name);
      return;
    }
    if (b->depth + 1 > VX_MAX_TEXT_DEPTH) {
      b->tooDeep = true;
      XML_StopParser(b->parser, XML_FALSE);
      return;
    }
    if (!b->building) {
      ++b->depth;
      return;
    }
    if (b->depth + 1 < kItemDepth) {
      // The document's object block is filed as it opens, so that its reader can start on it.
      VxPackNode* node = b->newNode(b->depth + 1);
      if (node == nullptr) return b->fail();
      b->outer[b->depth + 1] = node;
      b->file(b->levels[b->depth], objectEntry(node));
    } else if (b->depth + 1 == kItemDepth) {
      b->lastItem = nullptr;
      b->lastItemMark = b->tree.items_.mark();
    }
    b->open(b->levels[++b->depth]);
  }

  static void XMLCALL endElement(void* data, const XML_Char* name) {
    auto* b = static_cast<Builder*>(data);
    if (b->stopped()) return;
    if (!isObjectTag(name)) {
      if (b->building) b->fileText();
      return;
    }
    if (!b->building) {
      --b->depth;
      return;
    }
    if (b->depth < kItemDepth) {
      if (!b->fill(b->levels[b->depth], *b->outer[b->depth])) return b->fail();
      --b->depth;
      b->pause();
      return;
    }
    VxPackNode* done = b->close(b->levels[b->depth]);
    if (done == nullptr) return b->fail();
    if (b->depth == kItemDepth) b->lastItem = done;
    --b->depth;
    b->file(b->levels[b->depth], objectEntry(done));
  }

  static void XMLCALL characterData(void* data, const XML_Char* text, int length) {
    auto* b = static_cast<Builder*>(data);
    if (!b->stopped() && b->building) b->appendText(text, length);
  }
};

VxPackTree::~VxPackTree() { delete builder_; }

VxTextResult VxPackTree::begin(const char* text, int length, VxReadBudget* budget) {
  root_ = nullptr;
  delete builder_;
  builder_ = new (std::nothrow) Builder(*this);
  if (builder_ == nullptr) return VX_TEXT_PARSE;
  Builder& b = *builder_;
  b.budget = budget;
  if (!b.start()) return VX_TEXT_PARSE;
  b.parser = XML_ParserCreate(nullptr);
  if (b.parser == nullptr) return VX_TEXT_NO_PARSER;
  XML_SetUserData(b.parser, &b);
  XML_SetElementHandler(b.parser, Builder::startElement, Builder::endElement);
  XML_SetCharacterDataHandler(b.parser, Builder::characterData);
  // In pieces: expat keeps only what a piece leaves unparsed, not a copy of the whole document.
  b.source = text;
  b.total = text && length > 0 ? length : 0;
  root_ = b.outer[0];
  return VX_TEXT_OK;
}

VxTextResult VxPackTree::finish(bool build) {
  if (builder_ == nullptr || root_ == nullptr) return VX_TEXT_PARSE;
  Builder& b = *builder_;
  b.pulling = false;
  if (!build) b.building = false;
  while (b.advance()) {
  }
  return b.result;
}

const VxPackEntry* VxPackTree::findInOpen(const VxPackNode& node, bool object, const char* name) {
  Builder& b = *builder_;
  const int length = static_cast<int>(std::strlen(name));
  const uint32_t hash = hashName(name, length, 0, object);
  do {
    if (node.openLevel_ == VxPackNode::kClosed) return node.find(object, name);
    if (const VxPackEntry* e = b.filed(b.levels[node.openLevel_], object, name, length, hash)) return e;
  } while (b.building && b.advance());
  return nullptr;
}

void VxPackTree::forget(VxPackNode& node, const char* name) {
  Builder* b = builder_;
  if (b == nullptr || b->lastItem == nullptr || &node != b->outer[kItemDepth - 1]) return;
  VxPackEntry* e = nullptr;
  if (node.openLevel_ == VxPackNode::kClosed) {
    e = const_cast<VxPackEntry*>(node.find(true, name));
  } else {
    const int length = static_cast<int>(std::strlen(name));
    e = b->filed(b->levels[node.openLevel_], true, name, length, hashName(name, length, 0, true));
  }
  if (e == nullptr || e->object != b->lastItem) return;
  // Nothing was taken from the item arena since the item's block began but its own nodes.
  items_.rewind(b->lastItemMark);
  e->object = b->emptyNode;
  b->lastItem = nullptr;
}
