#include "vx_config_file.h"

#include <algorithm>
#include <cstdint>

#include <iostream>

#include "vx_file_system.h"
#include "vx_range_pattern.h"

namespace {

bool isLineEnd(const VxString& token) { return token.equals("\n") || token.equals("\r"); }

bool endsWord(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '"':
    case ':':
    case '[':
    case ']':
    case '=':
    case '{':
    case '}':
    case '\\':
    case '#': return true;
    default: return false;
  }
}

bool isReferenceMark(char c) { return c == '.' || c == '{' || c == '}' || c == '\\' || c == '$' || c == '\r'; }

bool isSelfName(const VxString& token) { return token.equals("self") || token.equals("this"); }

// The list takes the string; when it cannot grow the string is dropped.
void add(VxStringList& list, VxString* text) {
  list.appendOrDelete(text);
}

}  // namespace

VxConfigFile::VxConfigFile(const VxString& path) { parse(readFileText(path)); }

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
    } else if (c == '\n' || c == '\r' || c == ':' || c == '[' || c == ']' || c == '=' || c == '}' || c == '\\') {
      add(tokens, new VxString(p + i, 1));
      ++i;
    } else {
      const int start = i;
      while (i < n && !endsWord(p[i])) ++i;
      add(tokens, new VxString(p + start, i - start));
    }
  }
}

void VxConfigFile::variableTokens(const VxString& value, VxStringList& tokens) {
  const char* p = value.value();
  const int n = value.length();
  int i = 0;
  while (i < n) {
    const int start = i;
    if (p[i] == ' ' || p[i] == '\t') {
      while (i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
    } else if (isReferenceMark(p[i])) {
      ++i;  // a carriage return too: it can neither stall the splitting nor join a name
    } else {
      while (i < n && p[i] != ' ' && p[i] != '\t' && !isReferenceMark(p[i])) ++i;
    }
    add(tokens, new VxString(p + start, i - start));
  }
}

VxString VxConfigFile::expandSelf(const VxString& name, const VxString& value) {
  VxString out;
  expandSelfWithin(name, value, INT32_MAX, out);
  return out;
}

bool VxConfigFile::expandSelfWithin(const VxString& name, const VxString& value, int64_t limit, VxString& out) {
  VxStringList tokens;
  variableTokens(value, tokens);
  const int n = tokens.count();
  out.clear();
  for (int i = 0; i < n;) {
    if (out.length() > limit) return false;
    const VxString& token = *tokens.get(i++);
    out.append(token);
    if (!token.equals("$")) continue;
    if (i < n && tokens.get(i)->equals("{")) out.append(*tokens.get(i++));
    if (i < n && isSelfName(*tokens.get(i))) {
      out.append(name);
      ++i;
    }
  }
  return out.length() <= limit;
}

VxString VxConfigFile::expand(const VxString& section, const VxString& self, const VxString& value) const {
  return expandWithin(section, self, value, kMaxValueLength);
}

VxString VxConfigFile::expandWithin(const VxString& section, const VxString& self, const VxString& value,
                                    int64_t limit) const {
  int budget = kMaxSectionReferences;
  return expandAt(section, self, value, 0, budget, std::min<int64_t>(limit, kMaxValueLength));
}

namespace {

// Appends as much of `piece` as keeps `out` within `limit` bytes; false when it did not all fit.
bool appendWithin(VxString& out, const VxString& piece, int64_t limit) {
  const int64_t room = limit - out.length();
  if (piece.length() <= room) {
    out.append(piece);
    return true;
  }
  if (room > 0) out.appendBytes(piece.value(), static_cast<int>(room));
  return false;
}

}  // namespace

VxString VxConfigFile::expandAt(const VxString& sectionName, const VxString& self, const VxString& value, int depth,
                                int& budget, int64_t limit) const {
  VxStringList tokens;
  variableTokens(value, tokens);
  const int n = tokens.count();
  auto at = [&tokens](int i) -> const VxString& { return *tokens.get(i); };
  VxString out;
  int i = 0;
  while (i < n && out.length() < limit) {
    if (!at(i).equals("$")) {
      if (!appendWithin(out, at(i++), limit)) break;
      continue;
    }
    int j = i + 1;
    const bool braced = j < n && at(j).equals("{");
    if (braced) ++j;
    if (j >= n) break;  // "$" or "${" ending the value is dropped
    const VxString& name = isSelfName(at(j)) ? self : at(j);
    ++j;
    if (j < n && at(j).equals(".")) {
      const VxConfig* target = section(name);
      if (target == nullptr) {
        i = j;  // "$", "{" and the name go; the "." and what follows stay as text
        continue;
      }
      ++j;
      // A "." that ends the value names the empty key.
      const VxString key = j < n ? at(j++) : VxString("");
      if (key.equals("_")) {
        if (!appendWithin(out, name, limit)) break;
      } else if (depth < kMaxReferenceDepth && budget > 0) {
        --budget;
        const VxString inner = expandAt(sectionName, name, target->get(key), depth + 1, budget, limit - out.length());
        if (!appendWithin(out, inner, limit)) break;
      }
    } else if (name.equals("_")) {
      if (!appendWithin(out, sectionName, limit)) break;
    } else if (const VxConfig* own = section(sectionName)) {
      if (!appendWithin(out, own->get(name), limit)) break;
    }
    if (braced && j < n && at(j).equals("}")) ++j;
    i = j;
  }
  return out;
}

void VxConfigFile::parse(const VxString& text) {
  VxStringList tokens;
  nextToken(text, tokens);
  const int n = tokens.count();
  auto at = [&tokens](int i) -> const VxString& { return *tokens.get(i); };

  VxStringList created;  // names of the sections this call creates, in order
  // Every byte this text stores, and every byte its resolution adds, draws on one budget.
  int64_t budget = kBudgetFloor + kBudgetPerByte * static_cast<int64_t>(text.length());
  VxStringList current;
  add(current, new VxString("localhost"));
  int i = 0;
  while (i < n) {
    if (isLineEnd(at(i))) {
      ++i;
      continue;
    }

    if (at(i).equals("[")) {
      // Header: the tokens up to the matching ']', joined.
      VxString header;
      int depth = 1;
      for (++i; i < n; ++i) {
        if (at(i).equals("[")) ++depth;
        if (at(i).equals("]") && --depth == 0) break;
        header.append(at(i));
      }
      if (i < n) ++i;
      current.clear();
      // A header naming more sections than the text may still create is refused: like a header
      // that names none, its statements go nowhere.
      if (expandRangePatternAtMost(VX_RANGE_ORDER_AS_GIVEN, header, kMaxSections - created.count(), current)) {
        for (int k = 0; k < current.count(); ++k) sectionFor(*current.get(k), &created);
      }
      // Parents: the rest of the line after a ':'.
      if (i < n && at(i).equals(":")) {
        for (++i; i < n && !isLineEnd(at(i)); ++i) {
          const VxConfig* parent = section(at(i));
          if (parent == nullptr) {
            std::cerr << "WARNING: " << header << " missing parent " << at(i) << "... skipping." << std::endl;
            continue;
          }
          for (int k = 0; k < current.count(); ++k)
            if (VxConfig* child = section(*current.get(k))) child->merge(*parent);
        }
      }
      continue;
    }

    // Statement: key = value, or section . key = value.
    const VxString* sectionName = nullptr;
    const VxString* key = &at(i++);
    if (i < n && at(i).equals(".")) {
      sectionName = key;
      if (i + 1 >= n) break;
      key = &at(i + 1);
      i += 2;
    }
    if (i >= n || !at(i).equals("=")) break;  // no '=': the rest of the text is ignored
    if (++i >= n) break;
    VxString value;
    if (at(i).equals("\"")) {
      if (i + 1 < n) value.append(at(i + 1));
      i += 3;
    } else {
      for (value.append(at(i++)); i < n && !isLineEnd(at(i)); ++i) value.append(at(i));
    }
    // Each copy costs its bytes (self references written out) and an entry; past the budget the
    // reading ends, and what was read stays.
    bool spent = false;
    auto store = [&](const VxString& name) {
      VxString copy;
      const int64_t cost = kEntryCost + key->length();
      if (cost > budget || !expandSelfWithin(name, value, budget - cost, copy)) {
        spent = true;
        return;
      }
      budget -= cost + copy.length();
      if (VxConfig* target = sectionFor(name, &created)) target->set(*key, copy);
    };
    if (sectionName != nullptr) {
      if (created.count() < kMaxSections || section(*sectionName) != nullptr) store(*sectionName);
    } else {
      for (int k = 0; k < current.count() && !spent; ++k) store(*current.get(k));
    }
    if (spent) break;
  }

  // Resolution, from the last section created to the first. A value resolved here is what later
  // plain references to it see.
  for (int c = created.count() - 1; c >= 0; --c) {
    const VxString& name = *created.get(c);
    VxConfig* target = section(name);
    if (target == nullptr) continue;
    VxStringList keys;
    target->keys(keys);
    for (int k = 0; k < keys.count(); ++k) {
      const VxString& stored = target->get(*keys.get(k));
      const VxString resolved = expandWithin(name, name, stored, stored.length() + budget);
      budget -= std::max<int64_t>(0, resolved.length() - stored.length());
      target->set(*keys.get(k), resolved);
    }
  }
}
