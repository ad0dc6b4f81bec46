#include "vx_pathmap.h"

#include "vx_config.h"
#include "vx_config_file.h"
#include "vx_record_forms.h"
#include "vx_string_list.h"

namespace {

// Bytes that survive the reader's first step (printable ASCII, tab and the line ends).
bool isReadable(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 32 && u <= 126) || c == '\t' || c == '\n' || c == '\r';
}

bool allReadable(const VxString& text) {
  for (int i = 0; i < text.length(); ++i)
    if (!isReadable(text.charAt(i))) return false;
  return true;
}

// A character that may stand in an unquoted value: the reader cuts the value into words and
// one-character tokens and joins them again without anything between them.
bool isBareValueChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > 32 && u <= 126 && c != '#' && c != '"' && c != '{' && c != '}';
}

bool endsInBackslash(const VxString& text) { return text.length() > 0 && text.charAt(text.length() - 1) == '\\'; }

// `text` in braces, each '}' written "\}". A '\' of the text directly before a '}' of it stays
// apart from the escape ("\\}" reads as '\' and '}'); the text must not end in '\'.
void appendBraced(const VxString& text, VxString& out) {
  out.appendChar('{');
  for (int i = 0; i < text.length(); ++i) {
    const char c = text.charAt(i);
    if (c == '}') out.appendChar('\\');
    out.appendChar(c);
  }
  out.appendChar('}');
}

// Appends the form of a key that reads back as the key; false when there is none.
bool appendKey(const VxString& key, VxString& out) {
  if (!allReadable(key)) return false;
  const int n = key.length();
  bool word = n > 0;
  for (int i = 0; i < n && word; ++i) word = VxConfigFile::isWordByte(key.charAt(i));
  if (n == 1) {
    const char c = key.charAt(0);
    if (c == '[' || c == '\n' || c == '\r') return false;  // a header or a skipped line end
    if (VxConfigFile::isOneByteToken(c)) word = true;
  }
  if (word) {
    out.append(key);
    return true;
  }
  if (endsInBackslash(key)) return false;  // "\}" would not close the braces
  appendBraced(key, out);
  return true;
}

// Appends the form of a value that reads back as the value, less the bytes the reader drops.
void appendValue(const VxString& original, VxString& out) {
  const VxString value = original.withoutControlChars();
  const int n = value.length();
  bool bare = n > 0;
  bool lineEnd = false;
  for (int i = 0; i < n; ++i) {
    const char c = value.charAt(i);
    if (!isBareValueChar(c)) bare = false;
    if (c == '\n' || c == '\r') lineEnd = true;
  }
  if (bare) {
    out.append(value);
  } else if (!lineEnd && !endsInBackslash(value)) {
    out.appendChar('"');
    for (int i = 0; i < n; ++i) {
      const char c = value.charAt(i);
      if (c == '"') out.appendChar('\\');
      out.appendChar(c);
    }
    out.appendChar('"');
  } else {
    // The trailing backslashes follow the braces as tokens of their own, which the reader joins
    // to the braced text.
    int body = n;
    while (body > 0 && value.charAt(body - 1) == '\\') --body;
    appendBraced(VxString(value.value(), body), out);
    for (int i = body; i < n; ++i) out.appendChar('\\');
  }
}

void appendEntries(const VxStringHash& map, VxString& out) {
  for (int s = 0; s < map.allocatedSlots(); ++s) {
    const VxString* key = map.keyAt(s);
    if (key == nullptr) continue;
    VxString line;
    if (!appendKey(*key, line)) continue;
    line.appendChar('=');
    const VxString* value = map.valueAt(s);
    appendValue(value != nullptr ? *value : VxString(), line);
    line.appendChar('\n');
    out.append(line);
  }
}

void addSection(const VxConfigFile& file, const char* name, VxStringHash& map) {
  const VxConfig* section = file.section(name);
  if (section == nullptr) return;
  VxStringList keys;
  section->keys(keys);
  for (int i = 0; i < keys.count(); ++i) {
    const VxString& key = *keys.get(i);
    map.insert(new VxString(section->get(key)), key);
  }
}

void addSections(const VxConfigFile& file, VxStringHash& direct, VxStringHash& logical) {
  addSection(file, "direct", direct);
  addSection(file, "logical", logical);
}

}  // namespace

VxPathmap::VxPathmap(const VxString& path) { readFile(path); }

void VxPathmap::readFile(const VxString& path) {
  const VxConfigFile file(path);
  addSections(file, direct_map_, logical_map_);
}

void VxPathmap::parse(const VxString& text) {
  VxConfigFile file;
  file.parse(text);
  addSections(file, direct_map_, logical_map_);
}

void VxPathmap::parse(const char* text, int length) {
  if (text == nullptr || length < 1) return;
  parse(VxString(text, length));
}

VxString VxPathmap::text() const {
  VxString out("[direct]\n");
  appendEntries(direct_map_, out);
  out.appendText("[logical]\n");
  appendEntries(logical_map_, out);
  return out;
}

// The pack operations of the records of vx_pathmap.h (see vx_record_forms.h).
template class VxRecord<VxPathmap>;
