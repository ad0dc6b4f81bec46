#include "vx_config_file.h"

#include <iostream>

#include "vx_file_system.h"
#include "vx_tokenizer.h"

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

}  // namespace

VxConfigFile::VxConfigFile(const VxString& path) { parse(readFileText(path)); }

void VxConfigFile::sectionNames(VxStringList& names) const {
  for (int s = 0; s < sections_.allocatedSlots(); ++s)
    if (const VxString* key = sections_.keyAt(s)) names.append(new VxString(*key));
}

VxConfig* VxConfigFile::sectionFor(const VxString& name) {
  if (VxConfig* found = sections_.find(name)) return found;
  auto* section = new VxConfig;
  section->setName(name);
  if (!sections_.insert(section, name)) return nullptr;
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
      tokens.append(token);
    } else if (c == '"') {
      auto* token = new VxString;
      for (++i; i < n && p[i] != '"' && p[i] != '\n' && p[i] != '\r'; ++i) {
        if (p[i] == '\\' && i + 1 < n && p[i + 1] == '"') ++i;
        token->appendChar(p[i]);
      }
      if (i < n) ++i;  // the ending quote or line end
      tokens.append(new VxString("\""));
      tokens.append(token);
      tokens.append(new VxString("\""));
    } else if (c == '\n' || c == '\r' || c == ':' || c == '[' || c == ']' || c == '=' || c == '}' || c == '\\') {
      tokens.append(new VxString(p + i, 1));
      ++i;
    } else {
      const int start = i;
      while (i < n && !endsWord(p[i])) ++i;
      tokens.append(new VxString(p + start, i - start));
    }
  }
}

void VxConfigFile::parse(const VxString& text) {
  VxStringList tokens;
  nextToken(text, tokens);
  const int n = tokens.count();
  auto at = [&tokens](int i) -> const VxString& { return *tokens.get(i); };

  VxStringList current;
  current.append(new VxString("localhost"));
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
      VxStringList names;
      splitAtChar(header, ',', names);
      current.clear();
      for (int k = 0; k < names.count(); ++k) {
        if (names.get(k)->length() == 0) continue;
        if (sectionFor(*names.get(k)) != nullptr) current.append(new VxString(*names.get(k)));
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
    if (sectionName != nullptr) {
      if (VxConfig* target = sectionFor(*sectionName)) target->set(*key, value);
    } else {
      for (int k = 0; k < current.count(); ++k)
        if (VxConfig* target = sectionFor(*current.get(k))) target->set(*key, value);
    }
  }
}
