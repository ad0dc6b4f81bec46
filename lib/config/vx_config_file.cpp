#include "vx_config_file.h"

#include <iostream>

#include "vx_file_system.h"
#include "vx_range_pattern.h"

namespace {

bool isLineEnd(const VxString& token) { return token.equals("\n") || token.equals("\r"); }

bool endsWord(char c) {
  switch (c) {
    case ' ': case '\t': case '\n': case '\r': case '"': case ':': case '[': case ']':
    case '=': case '{': case '}': case '\\': case '#':
      return true;
    default:
      return false;
  }
}

bool isReferenceMark(char c) {
  return c == '.' || c == '{' || c == '}' || c == '\\' || c == '$' || c == '\r';
}

bool isSelfName(const VxString& token) { return token.equals("self") || token.equals("this"); }

// The list takes the string; when it cannot grow the string is dropped.
void add(VxStringList& list, VxString* text) {
  if (!list.append(text)) delete text;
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
  VxStringList tokens;
  variableTokens(value, tokens);
  const int n = tokens.count();
  VxString out;
  for (int i = 0; i < n;) {
    const VxString& token = *tokens.get(i++);
    out.append(token);
    if (!token.equals("$")) continue;
    if (i < n && tokens.get(i)->equals("{")) out.append(*tokens.get(i++));
    if (i < n && isSelfName(*tokens.get(i))) {
      out.append(name);
      ++i;
    }
  }
  return out;
}

VxString VxConfigFile::expand(const VxString& section, const VxString& self, const VxString& value) const {
  int budget = kMaxSectionReferences;
  return expandAt(section, self, value, 0, budget);
}

VxString VxConfigFile::expandAt(const VxString& sectionName, const VxString& self, const VxString& value,
                                int depth, int& budget) const {
  VxStringList tokens;
  variableTokens(value, tokens);
  const int n = tokens.count();
  auto at = [&tokens](int i) -> const VxString& { return *tokens.get(i); };
  VxString out;
  int i = 0;
  while (i < n) {
    if (!at(i).equals("$")) {
      out.append(at(i++));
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
        out.append(name);
      } else if (depth < kMaxReferenceDepth && budget > 0) {
        --budget;
        out.append(expandAt(sectionName, name, target->get(key), depth + 1, budget));
      }
    } else if (name.equals("_")) {
      out.append(sectionName);
    } else if (const VxConfig* own = section(sectionName)) {
      out.append(own->get(name));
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
      expandRangePattern(VX_RANGE_ORDER_AS_GIVEN, header, current);
      for (int k = 0; k < current.count(); ++k) sectionFor(*current.get(k), &created);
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
    if (sectionName != nullptr) {
      if (VxConfig* target = sectionFor(*sectionName, &created)) target->set(*key, expandSelf(*sectionName, value));
    } else {
      for (int k = 0; k < current.count(); ++k) {
        const VxString& name = *current.get(k);
        if (VxConfig* target = sectionFor(name, &created)) target->set(*key, expandSelf(name, value));
      }
    }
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
      const VxString resolved = expand(name, name, target->get(*keys.get(k)));
      target->set(*keys.get(k), resolved);
    }
  }
}
