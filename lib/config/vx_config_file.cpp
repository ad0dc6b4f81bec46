#include "vx_config_file.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include <iostream>

#include "vx_file_system.h"
#include "vx_range_pattern.h"

namespace {

// The limits in force: the constants, unless a test lowered them.
std::atomic<int64_t> gBudgetFloor{VxConfigFile::kBudgetFloor};
std::atomic<int64_t> gBudgetPerByte{VxConfigFile::kBudgetPerByte};
std::atomic<int64_t> gWorkFloor{VxConfigFile::kWorkFloor};
std::atomic<int64_t> gWorkPerByte{VxConfigFile::kWorkPerByte};
std::atomic<int64_t> gMaxValueLength{VxConfigFile::kMaxValueLength};
std::atomic<int> gMaxSections{VxConfigFile::kMaxSections};
std::atomic<int> gMaxSectionReferences{VxConfigFile::kMaxSectionReferences};

bool isLineEnd(const VxString& token) { return token.equals("\n") || token.equals("\r"); }

bool isReferenceMark(char c) { return c == '.' || c == '{' || c == '}' || c == '\\' || c == '$' || c == '\r'; }

bool isSelfName(const char* p, int n) {
  return n == 4 && (std::memcmp(p, "self", 4) == 0 || std::memcmp(p, "this", 4) == 0);
}

// The list takes the string; when it cannot grow the string is dropped.
void add(VxStringList& list, VxString* text) { list.appendOrDelete(text); }

// The end of the reference token that starts at p[i], i < n (see variableTokens).
int referenceTokenEnd(const char* p, int i, int n) {
  if (p[i] == ' ' || p[i] == '\t') {
    while (i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
  } else if (isReferenceMark(p[i])) {
    ++i;  // a carriage return too: it can neither stall the splitting nor join a name
  } else {
    while (i < n && p[i] != ' ' && p[i] != '\t' && !isReferenceMark(p[i])) ++i;
  }
  return i;
}

// The index of the next '$' from p[i] on, or n.
int nextDollar(const char* p, int i, int n) {
  const void* found = std::memchr(p + i, '$', static_cast<size_t>(n - i));
  return found != nullptr ? static_cast<int>(static_cast<const char*>(found) - p) : n;
}

// Appends as much of the n bytes as keeps `out` within `limit` bytes; false when they did not all fit.
bool appendWithin(VxString& out, const char* bytes, int n, int64_t limit) {
  const int64_t room = limit - out.length();
  if (n <= room) {
    out.appendBytes(bytes, n);
    return true;
  }
  if (room > 0) out.appendBytes(bytes, static_cast<int>(room));
  return false;
}

// The limits that cut a text, as its warnings name them: its two budgets and the length cap of
// a resolved value.
constexpr const char* kConfigByteBudget = "byte budget";
constexpr const char* kConfigWorkBudget = "work budget";
constexpr const char* kConfigLengthCap = "length cap";

// Says that `limit` cut the text at `where` (a section name, or a header) and `key` (null on a
// header line): "WARNING: section web, key port: past the byte budget... cutting.", in one write.
void printConfigCut(const VxString& where, const VxString* key, const char* limit) {
  VxString line("WARNING: section ");
  line.append(where);
  if (key != nullptr) line.appendText(", key ").append(*key);
  line.appendText(": past the ").appendText(limit).appendText("... cutting.\n");
  std::cerr << line << std::flush;
}

// What the options of a section cost when another section takes them all.
int64_t storedCost(const VxConfig& section) {
  const VxStringHash& options = section.options();
  int64_t cost = 0;
  for (int s = 0; s < options.allocatedSlots(); ++s) {
    const VxString* key = options.keyAt(s);
    if (key == nullptr) continue;
    const VxString* value = options.valueAt(s);
    cost += VxConfigFile::kEntryCost + key->length() + (value != nullptr ? value->length() : 0);
  }
  return cost;
}

}  // namespace

VxConfigFile::VxConfigFile(const VxString& path) { parse(readFileText(path)); }

VxConfigFile::Limits VxConfigFile::setLimitsForTests(const Limits& limits) {
  const Limits before = VxConfigFile::limits();
  const auto set = [](auto& limit, auto value) {
    limit.store(std::max<decltype(value)>(0, value), std::memory_order_relaxed);
  };
  set(gBudgetFloor, limits.budgetFloor);
  set(gBudgetPerByte, limits.budgetPerByte);
  set(gWorkFloor, limits.workFloor);
  set(gWorkPerByte, limits.workPerByte);
  set(gMaxValueLength, limits.maxValueLength);
  set(gMaxSections, limits.maxSections);
  set(gMaxSectionReferences, limits.maxSectionReferences);
  return before;
}

VxConfigFile::Limits VxConfigFile::limits() {
  Limits limits;
  limits.budgetFloor = gBudgetFloor.load(std::memory_order_relaxed);
  limits.budgetPerByte = gBudgetPerByte.load(std::memory_order_relaxed);
  limits.workFloor = gWorkFloor.load(std::memory_order_relaxed);
  limits.workPerByte = gWorkPerByte.load(std::memory_order_relaxed);
  limits.maxValueLength = gMaxValueLength.load(std::memory_order_relaxed);
  limits.maxSections = gMaxSections.load(std::memory_order_relaxed);
  limits.maxSectionReferences = gMaxSectionReferences.load(std::memory_order_relaxed);
  return limits;
}

void VxConfigFile::sectionNames(VxStringList& names) const {
  for (int s = 0; s < sections_.allocatedSlots(); ++s)
    if (const VxString* key = sections_.keyAt(s)) add(names, new VxString(*key));
}

void VxConfigFile::dump() const {
  for (int s = 0; s < sections_.allocatedSlots(); ++s) {
    if (sections_.keyAt(s) == nullptr) continue;
    const VxConfig* section = sections_.valueAt(s);
    if (section == nullptr) continue;
    std::cout << "[" << *sections_.keyAt(s) << "]\n";
    const VxStringHash& options = section->options();
    for (int k = 0; k < options.allocatedSlots(); ++k) {
      const VxString* key = options.keyAt(k);
      if (key == nullptr) continue;
      std::cout << *key << " = '" << section->get(*key) << "'\n";
    }
  }
  std::cout.flush();
}

VxConfig* VxConfigFile::sectionFor(const VxString& name, VxStringList* created) {
  if (VxConfig* found = sections_.find(name)) return found;
  auto* section = new VxConfig;
  section->setName(name);
  if (!sections_.insert(section, name)) return nullptr;  // the table deleted the record
  if (created != nullptr) add(*created, new VxString(name));
  return section;
}

bool VxConfigFile::isWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u <= 32 || u > 126) return false;
  switch (c) {
    case '"':
    case ':':
    case '[':
    case ']':
    case '=':
    case '{':
    case '}':
    case '\\':
    case '#': return false;
    default: return true;
  }
}

bool VxConfigFile::isOneByteToken(char c) {
  switch (c) {
    case '\n':
    case '\r':
    case ':':
    case '[':
    case ']':
    case '=':
    case '}':
    case '\\': return true;
    default: return false;
  }
}

void VxConfigFile::nextToken(const VxString& text, VxStringList& tokens) {
  const VxString clean = text.withoutControlChars();
  const char* p = clean.value();
  const int n = clean.length();
  int i = 0;
  while (i < n) {
    const char c = p[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '#') {
      while (i < n && p[i] != '\n' && p[i] != '\r') ++i;
    } else if (c == '{') {
      auto* token = new VxString;
      for (++i; i < n && p[i] != '}'; ++i) {
        if (p[i] == '\\' && i + 1 < n && p[i + 1] == '}') ++i;
        token->appendChar(p[i]);
      }
      if (i < n) ++i;  // the closing brace
      add(tokens, token);
    } else if (c == '"') {
      auto* token = new VxString;
      for (++i; i < n && p[i] != '"' && p[i] != '\n' && p[i] != '\r'; ++i) {
        if (p[i] == '\\' && i + 1 < n && p[i + 1] == '"') ++i;
        token->appendChar(p[i]);
      }
      if (i < n) ++i;  // the ending quote or line end
      add(tokens, new VxString("\""));
      add(tokens, token);
      add(tokens, new VxString("\""));
    } else if (isOneByteToken(c)) {
      add(tokens, new VxString(p + i, 1));
      ++i;
    } else {
      const int start = i;
      while (i < n && isWordByte(p[i])) ++i;
      add(tokens, new VxString(p + start, i - start));
    }
  }
}

void VxConfigFile::variableTokens(const VxString& value, VxStringList& tokens) {
  const char* p = value.value();
  const int n = value.length();
  for (int i = 0; i < n;) {
    const int end = referenceTokenEnd(p, i, n);
    add(tokens, new VxString(p + i, end - i));
    i = end;
  }
}

VxString VxConfigFile::expandSelf(const VxString& name, const VxString& value) {
  VxString out;
  expandSelfWithin(name, value, INT32_MAX, out);
  return out;
}

bool VxConfigFile::expandSelfWithin(const VxString& name, const VxString& value, int64_t limit, VxString& out) {
  const char* p = value.value();
  const int n = value.length();
  out.clear();
  for (int i = 0; i < n;) {
    if (out.length() > limit) return false;
    if (p[i] != '$') {
      const int end = nextDollar(p, i, n);
      out.appendBytes(p + i, end - i);
      i = end;
      continue;
    }
    out.appendChar('$');
    ++i;
    if (i < n && p[i] == '{') out.appendChar(p[i++]);
    if (i >= n) break;
    const int end = referenceTokenEnd(p, i, n);
    if (isSelfName(p + i, end - i)) {
      out.append(name);
      i = end;
    }
  }
  return out.length() <= limit;
}

bool VxConfigFile::Work::draw(int64_t steps) {
  if (steps > left) {
    left = -1;
    return false;
  }
  left -= steps;
  drawn += steps;
  return true;
}

VxString VxConfigFile::expand(const VxString& section, const VxString& self, const VxString& value) const {
  const Limits limits = VxConfigFile::limits();
  Work work{limits.workBudget(value.length())};
  return expandWithin(section, self, value, limits.maxValueLength, limits.maxSectionReferences, work);
}

VxString VxConfigFile::expandWithin(const VxString& section, const VxString& self, const VxString& value, int64_t limit,
                                    int references, Work& work) const {
  if (!work.draw(kLookupSteps + section.length())) return VxString();
  return expandAt(this->section(section), section, self, value, 0, references, work, limit);
}

VxString VxConfigFile::expandAt(const VxConfig* own, const VxString& sectionName, const VxString& self,
                                const VxString& value, int depth, int& references, Work& work, int64_t limit) const {
  const char* p = value.value();
  const int n = value.length();
  VxString out;
  // Set once a byte does not fit `limit`. Until then the value is read on at the limit: what
  // follows there may give nothing (a "$" ending the value, a missing key, an empty value), and
  // then nothing was left out.
  bool lost = false;
  int i = 0;
  while (i < n) {
    if (p[i] != '$') {
      // The text up to the next reference, as it stands.
      const int end = nextDollar(p, i, n);
      if (out.length() >= limit) {
        lost = true;
        break;
      }
      if (!work.draw(end - i)) break;
      if (!appendWithin(out, p + i, end - i, limit)) {
        lost = true;
        break;
      }
      i = end;
      continue;
    }
    int j = i + 1;
    const bool braced = j < n && p[j] == '{';
    if (braced) ++j;
    if (j >= n) break;  // "$" or "${" ending the value is dropped
    const int nameEnd = referenceTokenEnd(p, j, n);
    const bool isSelf = isSelfName(p + j, nameEnd - j);
    const char* name = isSelf ? self.value() : p + j;
    const int nameLength = isSelf ? self.length() : nameEnd - j;
    j = nameEnd;
    if (!work.draw(kLookupSteps + nameLength)) break;
    // The bytes the reference gives; `given` is false when they did not all fit.
    bool given = true;
    if (j < n && p[j] == '.') {
      const VxConfig* target = sections_.findBytes(name, nameLength);
      if (target == nullptr) {
        i = j;  // "$", "{" and the name go; the "." and what follows stay as text
        continue;
      }
      ++j;
      // A "." that ends the value names the empty key.
      const int keyEnd = j < n ? referenceTokenEnd(p, j, n) : j;
      const char* key = p + j;
      const int keyLength = keyEnd - j;
      j = keyEnd;
      if (keyLength == 1 && key[0] == '_') {
        if (!work.draw(nameLength)) break;
        given = appendWithin(out, name, nameLength, limit);
      } else if (depth < kMaxReferenceDepth && references > 0) {
        --references;
        if (!work.draw(kLookupSteps + keyLength)) break;
        if (const VxString* stored = target->options().findBytes(key, keyLength)) {
          const VxString inner = expandAt(own, sectionName, VxString(name, nameLength), *stored, depth + 1, references,
                                          work, limit - out.length());
          if (!work.draw(inner.length())) break;
          given = appendWithin(out, inner.value(), inner.length(), limit) && !work.cut;  // cut inside
        }
      }
    } else if (nameLength == 1 && name[0] == '_') {
      if (!work.draw(sectionName.length())) break;
      given = appendWithin(out, sectionName.value(), sectionName.length(), limit);
    } else if (const VxString* stored = own != nullptr ? own->options().findBytes(name, nameLength) : nullptr) {
      if (!work.draw(stored->length())) break;
      given = appendWithin(out, stored->value(), stored->length(), limit);
    }
    if (!given) {
      lost = true;
      break;
    }
    if (braced && j < n && p[j] == '}') ++j;
    i = j;
  }
  if (lost) work.cut = true;
  return out;
}

// One parse of a text: its tokens and the place reached in them, what the text may still store
// and do, the sections it names and creates. Every byte the text stores, and every byte its
// resolution adds, draws on one budget; every step of reading and resolving it on another.
struct VxConfigFile::ParseState {
  ParseState(VxConfigFile& owner, const VxString& text);

  // The statements and header lines, until the text or a budget ends or a statement lacks its '='.
  void read();
  // The header line at token i, with its parents. False when the reading ends there.
  bool readHeader();
  // The parents after the ':' at token i, the rest of the line. False once the work is spent.
  bool readParents(const VxString& header);
  // The statement at token i: key = value, or section . key = value. False when the reading ends.
  bool readStatement();
  // Stores a copy of the option in section `name`, self references written out; past a budget
  // the reading ends, and what was read stays.
  void store(const VxString& name, const VxString& key, const VxString& value);
  // The sections created, from the last to the first, until the work budget is spent.
  void resolve();

  const VxString& at(int k) const { return *tokens.get(k); }
  // A budget ran out at `where` and `key` (null on a header line): the reading ends, and the first
  // time in the text it is said.
  void cutAt(const VxString& where, const VxString* key, const char* budgetName);
  // The value of `key` in section `name` was cut at the length cap: the first time in the text
  // it is said, apart from the budgets.
  void cappedAt(const VxString& name, const VxString& key);
  // The section of that name; a new one costs its name and an entry. Null when it does not fit a
  // budget (the reading then ends where it is, at `where` and `key`) or cannot be stored.
  VxConfig* sectionWithin(const VxString& name, const VxString& where, const VxString* key);

  VxConfigFile& file;
  const Limits limits;  // as the parse starts
  VxStringList tokens;
  int n = 0;             // tokens
  int i = 0;             // the next token to read
  VxStringList created;  // names of the sections this parse creates, in order
  VxStringList current;  // where statements go: the last header's sections, "localhost" before any
  int64_t budget = 0;
  Work work;
  bool reading = true;   // false once either budget is spent: the reading ends
  bool cutSaid = false;  // where a budget ran out is said once per text
  bool capSaid = false;  // and so is the first value cut at the length cap
};

VxConfigFile::ParseState::ParseState(VxConfigFile& owner, const VxString& text)
    : file(owner),
      limits(VxConfigFile::limits()),
      budget(limits.byteBudget(text.length())),
      work{limits.workBudget(text.length())} {
  nextToken(text, tokens);
  n = tokens.count();
  work.draw(text.length());  // the tokens
  add(current, new VxString("localhost"));
}

void VxConfigFile::ParseState::cutAt(const VxString& where, const VxString* key, const char* budgetName) {
  reading = false;
  if (!cutSaid) printConfigCut(where, key, budgetName);
  cutSaid = true;
}

void VxConfigFile::ParseState::cappedAt(const VxString& name, const VxString& key) {
  if (!capSaid) printConfigCut(name, &key, kConfigLengthCap);
  capSaid = true;
}

VxConfig* VxConfigFile::ParseState::sectionWithin(const VxString& name, const VxString& where, const VxString* key) {
  if (!work.draw(kLookupSteps + name.length())) {
    cutAt(where, key, kConfigWorkBudget);
    return nullptr;
  }
  if (VxConfig* found = file.section(name)) return found;
  const int64_t cost = kEntryCost + name.length();
  if (cost > budget) {
    cutAt(where, key, kConfigByteBudget);
    return nullptr;
  }
  budget -= cost;
  return file.sectionFor(name, &created);
}

void VxConfigFile::ParseState::read() {
  while (reading && i < n) {
    if (isLineEnd(at(i))) {
      ++i;
      continue;
    }
    const bool more = at(i).equals("[") ? readHeader() : readStatement();
    if (!more) return;
  }
}

bool VxConfigFile::ParseState::readHeader() {
  // The tokens up to the matching ']', joined.
  VxString header;
  int depth = 1;
  for (++i; i < n; ++i) {
    if (at(i).equals("[")) ++depth;
    if (at(i).equals("]") && --depth == 0) break;
    header.append(at(i));
  }
  if (i < n) ++i;
  current.clear();
  // A header naming more sections than the text may still create is refused: like a header that
  // names none, its statements go nowhere. One whose names would pass a budget ends the reading
  // before they are built.
  if (!work.draw(header.length())) {
    cutAt(header, nullptr, kConfigWorkBudget);
    return false;
  }
  const int64_t names = countRangePatternNames(header);
  if (names <= limits.maxSections - created.count()) {
    const int64_t bytes = countRangePatternBytes(header);
    if (bytes > budget || !work.draw(header.length() + bytes + names * kLookupSteps)) {
      cutAt(header, nullptr, bytes > budget ? kConfigByteBudget : kConfigWorkBudget);
      return false;
    }
    expandRangePattern(VX_RANGE_ORDER_AS_GIVEN, header, current);
    for (int k = 0; k < current.count() && reading; ++k) sectionWithin(*current.get(k), header, nullptr);
  }
  // Parents: the rest of the line after a ':'.
  if (i < n && at(i).equals(":")) return readParents(header);
  return true;
}

bool VxConfigFile::ParseState::readParents(const VxString& header) {
  for (++i; reading && i < n && !isLineEnd(at(i)); ++i) {
    if (!work.draw(kLookupSteps + at(i).length())) {
      cutAt(header, nullptr, kConfigWorkBudget);
      break;
    }
    const VxConfig* parent = file.section(at(i));
    if (parent == nullptr) {
      if (!work.draw(kWarningSteps + header.length() + at(i).length())) {
        cutAt(header, nullptr, kConfigWorkBudget);
        break;
      }
      VxString line("WARNING: ");
      line.append(header).appendText(" missing parent ").append(at(i)).appendText("... skipping.\n");
      std::cerr << line << std::flush;  // one write
      continue;
    }
    // Each section that takes the parent's options stores a copy of them.
    if (!work.draw(parent->options().allocatedSlots())) {
      cutAt(header, nullptr, kConfigWorkBudget);
      break;
    }
    const int64_t cost = storedCost(*parent);
    for (int k = 0; k < current.count(); ++k) {
      if (cost > budget || !work.draw(kLookupSteps + current.get(k)->length() + cost)) {
        cutAt(header, nullptr, cost > budget ? kConfigByteBudget : kConfigWorkBudget);
        break;
      }
      if (VxConfig* child = file.section(*current.get(k))) {
        budget -= cost;
        child->merge(*parent);
      }
    }
  }
  return !work.spent();
}

bool VxConfigFile::ParseState::readStatement() {
  const VxString* sectionName = nullptr;
  const VxString* key = &at(i++);
  if (i < n && at(i).equals(".")) {
    sectionName = key;
    if (i + 1 >= n) return false;
    key = &at(i + 1);
    i += 2;
  }
  if (i >= n || !at(i).equals("=")) return false;  // no '=': the rest of the text is ignored
  if (++i >= n) return false;
  VxString value;
  if (at(i).equals("\"")) {
    if (i + 1 < n) value.append(at(i + 1));
    i += 3;
  } else {
    for (value.append(at(i++)); i < n && !isLineEnd(at(i)); ++i) value.append(at(i));
  }
  if (sectionName != nullptr) {
    if (created.count() < limits.maxSections || file.section(*sectionName) != nullptr) store(*sectionName, *key, value);
  } else {
    for (int k = 0; k < current.count() && reading; ++k) store(*current.get(k), *key, value);
  }
  return true;
}

void VxConfigFile::ParseState::store(const VxString& name, const VxString& key, const VxString& value) {
  // Each copy costs its bytes and an entry.
  VxString copy;
  const int64_t cost = kEntryCost + key.length();
  if (cost > budget) return cutAt(name, &key, kConfigByteBudget);
  if (!work.draw(kLookupSteps + key.length() + value.length())) return cutAt(name, &key, kConfigWorkBudget);
  if (!expandSelfWithin(name, value, budget - cost, copy)) return cutAt(name, &key, kConfigByteBudget);
  if (!work.draw(copy.length())) return cutAt(name, &key, kConfigWorkBudget);
  VxConfig* target = sectionWithin(name, name, &key);
  if (target == nullptr) return;  // reading ended, or the section cannot be stored
  if (cost + copy.length() > budget) return cutAt(name, &key, kConfigByteBudget);
  budget -= cost + copy.length();
  target->set(key, copy);
}

void VxConfigFile::ParseState::resolve() {
  // From the last section created to the first. A value resolved here is what later plain
  // references to it see. Once the work budget is spent, the values not yet resolved stay.
  for (int c = created.count() - 1; c >= 0 && !work.spent(); --c) {
    const VxString& name = *created.get(c);
    VxConfig* target = file.section(name);
    if (target == nullptr) continue;
    VxStringList keys;
    target->keys(keys);
    for (int k = 0; k < keys.count(); ++k) {
      const VxString* key = keys.get(k);
      if (!work.draw(kLookupSteps + key->length())) {
        cutAt(name, key, kConfigWorkBudget);
        break;
      }
      const VxString& stored = target->get(*key);
      // Cut at the byte budget, unless the longest value is shorter.
      const int64_t limit = stored.length() + budget;
      work.cut = false;
      const VxString resolved = file.expandWithin(name, name, stored, std::min<int64_t>(limit, limits.maxValueLength),
                                                  limits.maxSectionReferences, work);
      budget -= std::max<int64_t>(0, resolved.length() - stored.length());
      target->set(*key, resolved);
      if (work.spent()) {
        cutAt(name, key, kConfigWorkBudget);
        break;
      }
      if (!work.cut) continue;
      // Cut where the byte budget ended, or at the length cap when the budget went further.
      if (limit <= limits.maxValueLength)
        cutAt(name, key, kConfigByteBudget);
      else
        cappedAt(name, *key);
    }
  }
}

void VxConfigFile::parse(const VxString& text) {
  ParseState state(*this, text);
  state.read();
  state.resolve();
  lastParseWork_ = state.work.drawn;
  lastParseRanOutOfWork_ = state.work.spent();
}
