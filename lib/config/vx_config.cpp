#include "vx_config.h"

#include "vx_record_forms.h"
#include <cstdio>
#include <iostream>

#include "vx_ascii.h"
#include "vx_base_hash.h"
#include "vx_file_system.h"
#include "vx_user.h"

namespace {

const char kMarkerLine[] = "# these are not included in the template";

// Where a bare value ends.
bool endsBareValue(char c) {
  return c == '#' || c == '\r' || c == '\n' || c == '\t' || c == ' ' || static_cast<unsigned char>(c) >= 0x80;
}

// True when the bytes read back unchanged as a bare value.
bool isBareWord(const VxString& value) {
  const char* p = value.value();
  const int n = value.length();
  if (n > 0 && (p[0] == '\'' || p[0] == '"' || p[0] == '{')) return false;
  for (int i = 0; i < n; ++i)
    if (endsBareValue(p[i])) return false;
  return true;
}

// True when the value's braces pair up, no '}' closing more than was opened before it.
bool bracesBalance(const VxString& value) {
  int depth = 0;
  for (int i = 0, n = value.length(); i < n; ++i) {
    const char c = value.charAt(i);
    if (c == '{') ++depth;
    if (c == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

int lineFeedFrom(const char* p, int from, int n) {
  while (from < n && p[from] != '\n') ++from;
  return from;
}

// Past the blanks and the section headers ("[...]", each closed on the line) that begin the line
// p[from, to), as the parser passes them; `to` when a header is not closed on the line.
int skipSections(const char* p, int from, int to) {
  int i = from;
  for (;;) {
    while (i < to && vxIsBlankInLine(p[i])) ++i;
    if (i >= to || p[i] != '[') return i;
    while (i < to && p[i] != ']') ++i;
    if (i >= to) return to;
    ++i;
  }
}

// Continues counting braces over p[from, to) from `depth` open ones; 0 once they are all closed.
int countBraces(const char* p, int from, int to, int depth) {
  for (int i = from; i < to; ++i) {
    if (p[i] == '{') ++depth;
    if (p[i] == '}' && --depth == 0) return 0;
  }
  return depth;
}

// The braces that a braced value on the line p[from, to) leaves open, as the parser reads the
// line: a value is braced when a '{' follows the line's first '=' (after blanks); a line that
// is a comment opens none.
int openBraces(const char* p, int from, int to) {
  int i = skipSections(p, from, to);
  if (i >= to || p[i] == '#') return 0;
  while (i < to && p[i] != '=') ++i;
  if (i >= to) return 0;
  ++i;
  while (i < to && vxIsBlankInLine(p[i])) ++i;
  if (i >= to || p[i] != '{') return 0;
  return countBraces(p, i + 1, to, 1);
}

// The end (the index of its ending line feed, or n) of the template line that starts at `start`.
// A line feed inside a braced value does not end the line. A commented line continues only over
// following lines that begin with '#', whose braces count behind that '#'.
int templateLineEnd(const char* p, int start, int n) {
  const bool commented = p[start] == '#';
  int end = lineFeedFrom(p, start, n);
  int depth = openBraces(p, start + (commented ? 1 : 0), end);
  while (depth > 0 && end + 1 < n) {
    const int next = end + 1;
    if (commented && p[next] != '#') break;
    const int nextEnd = lineFeedFrom(p, next, n);
    depth = countBraces(p, next + (commented ? 1 : 0), nextEnd, depth);
    end = nextEnd;
  }
  return end;
}

void appendOption(VxString& out, const VxString& key, const VxString& value) {
  if (!VxConfig::writesKeyExactly(key)) return;
  out.append(key);
  out.appendText(" = ");
  out.append(VxConfig::formatValue(value));
  out.appendChar('\n');
}

// '#' before every physical line of the line.
void appendCommentedOut(VxString& out, const VxString& line) {
  out.appendChar('#');
  for (int i = 0, n = line.length(); i < n; ++i) {
    const char c = line.charAt(i);
    out.appendChar(c);
    if (c == '\n') out.appendChar('#');
  }
  out.appendChar('\n');
}

}  // namespace

VxConfig::VxConfig(const VxString& path) { readFile(path); }

VxConfig::VxConfig(const VxConfig& other) : VxRecord<VxConfig>() { copyFrom(other); }

VxConfig& VxConfig::copyFrom(const VxConfig& other) {
  if (&other == this) return *this;
  address_.copyFrom(other.address_);
  name_.copyFrom(other.name_);
  options_.assign(other.options_);
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Reading and parsing

bool VxConfig::readFile(const VxString& path) {
  std::FILE* file = std::fopen(path.value(), "r");
  if (file == nullptr) {
    loaded_ = false;
    return false;
  }
  VxString read;
  char chunk[1024];
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, file);
    read.appendBytes(chunk, static_cast<int>(got));
    if (std::feof(file) || got < sizeof chunk - 1) break;
  }
  // A path that opens but cannot be read (a directory) counts as a file that cannot be opened.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    loaded_ = false;
    return false;
  }
  text_ = std::move(read);
  position_ = 0;
  loaded_ = true;
  return parse();
}

bool VxConfig::parseText(const VxString& text) {
  position_ = 0;
  text_.copyFrom(text);
  loaded_ = true;
  return parse();
}

bool VxConfig::parse() {
  const int n = text_.length();
  while (position_ < n) {
    skipBlanks();
    if (position_ >= n) break;
    const char c = text_.charAt(position_);
    if (c == '#')
      skipComment();
    else if (c == '[')
      skipSection();
    else
      parseOption();
  }
  return true;
}

void VxConfig::skipBlanks() {
  while (position_ < text_.length() && vxIsBlankInLine(text_.charAt(position_))) ++position_;
}

// Through the next line feed, or to the end.
void VxConfig::skipLine() {
  const int n = text_.length();
  position_ = lineFeedFrom(text_.value(), position_, n);
  if (position_ < n) ++position_;
}

void VxConfig::skipComment() { skipLine(); }

// Through the next ']' on the line; a header not closed on its line is skipped with the line.
void VxConfig::skipSection() {
  const int n = text_.length();
  while (position_ < n && text_.charAt(position_) != ']' && text_.charAt(position_) != '\n') ++position_;
  if (position_ < n) ++position_;
}

void VxConfig::parseOption() {
  const int n = text_.length();
  VxString key;
  for (;;) {
    if (position_ >= n) return;  // no '=' before the end
    const char c = text_.charAt(position_++);
    if (c == '=') break;
    if (c == '\n' || c == '#') return;  // reading resumes behind it
    if (!vxIsBlankInLine(c)) key.appendChar(c);
  }
  if (position_ >= n) return;  // an '=' that ends the text
  VxString value;
  parseValue(value);
  set(key, value);
}

void VxConfig::parseValue(VxString& value) {
  const int n = text_.length();
  skipBlanks();
  if (position_ >= n) return;
  const char first = text_.charAt(position_);
  if (first == '\'' || first == '"') {
    ++position_;
    while (position_ < n) {
      const char c = text_.charAt(position_++);
      if (c == '\n') return;  // the value ended at its line's end: nothing more to skip
      if (c == first) break;
      if (c != '\r') value.appendChar(c);
    }
  } else if (first == '{') {
    ++position_;
    int depth = 1;
    while (position_ < n) {
      const char c = text_.charAt(position_++);
      if (c == '{') ++depth;
      if (c == '}' && --depth == 0) break;
      if (c != '\r') value.appendChar(c);
    }
  } else {
    while (position_ < n && !endsBareValue(text_.charAt(position_))) value.appendChar(text_.charAt(position_++));
  }
  skipLine();
}

// ---------------------------------------------------------------------------------------------
// Options

const VxString& VxConfig::get(const VxString& key) const {
  const VxString* value = options_.find(key);
  return value ? *value : empty_;
}

void VxConfig::set(const VxString& key, const VxString& value) { options_.insert(new VxString(value), key); }

bool VxConfig::remove(const VxString& key) {
  VxString* value = options_.take(key);
  if (value == nullptr) return false;
  delete value;
  return true;
}

bool VxConfig::matches(const VxConfig& other) const {
  for (int s = 0; s < other.options_.allocatedSlots(); ++s) {
    const VxString* key = other.options_.keyAt(s);
    if (key == nullptr) continue;
    const VxString* theirs = other.options_.valueAt(s);
    if (!get(*key).equals(theirs ? *theirs : other.empty_)) return false;
  }
  return true;
}

void VxConfig::merge(const VxConfig& other) {
  if (&other == this) return;
  for (int s = 0; s < other.options_.allocatedSlots(); ++s) {
    const VxString* key = other.options_.keyAt(s);
    if (key == nullptr) continue;
    const VxString* value = other.options_.valueAt(s);
    set(*key, value ? *value : other.empty_);
  }
}

// ---------------------------------------------------------------------------------------------
// Writing

VxString VxConfig::formatValue(const VxString& value) {
  const bool lineBreak = value.containsChar('\n') || value.containsChar('\r');
  const bool balanced = bracesBalance(value) && !value.containsChar('\r');
  VxString out;
  if (lineBreak && balanced) {
    out.appendChar('{').append(value).appendChar('}');
  } else if (isBareWord(value)) {
    out.append(value);
  } else if (!lineBreak && !value.containsChar('"')) {
    out.appendChar('"').append(value).appendChar('"');
  } else if (!lineBreak && !value.containsChar('\'')) {
    out.appendChar('\'').append(value).appendChar('\'');
  } else {
    appendBracedNearest(out, value);
  }
  return out;
}

// Braces that always close where they should: a '}' that would close the value early and every
// carriage return (which a value never holds) are left out, and the braces the value leaves open
// are closed. The option reads back with this nearest value, and no other option is touched.
void VxConfig::appendBracedNearest(VxString& out, const VxString& value) {
  out.appendChar('{');
  int depth = 0;
  for (int i = 0, n = value.length(); i < n; ++i) {
    const char c = value.charAt(i);
    if (c == '\r' || (c == '}' && depth == 0)) continue;
    if (c == '{') ++depth;
    if (c == '}') --depth;
    out.appendChar(c);
  }
  for (; depth > 0; --depth) out.appendChar('}');
  out.appendChar('}');
}

bool VxConfig::writesExactly(const VxString& value) {
  if (value.containsChar('\r')) return false;
  if (value.containsChar('\n')) return bracesBalance(value);
  return isBareWord(value) || !value.containsChar('"') || !value.containsChar('\'') || bracesBalance(value);
}

bool VxConfig::writesKeyExactly(const VxString& key) {
  for (int i = 0, n = key.length(); i < n; ++i) {
    const char c = key.charAt(i);
    if (vxIsBlankInLine(c) || c == '=' || c == '#' || c == '\n') return false;
  }
  return key.charAt(0) != '[';
}

bool VxConfig::findInexactOption(VxString& key) const {
  const VxString* first = nullptr;
  for (int s = 0; s < options_.allocatedSlots(); ++s) {
    const VxString* k = options_.keyAt(s);
    if (k == nullptr || (first != nullptr && k->compare(*first) >= 0)) continue;
    const VxString* value = options_.valueAt(s);
    if (!writesKeyExactly(*k) || !writesExactly(value != nullptr ? *value : empty_)) first = k;
  }
  if (first == nullptr) return false;
  key = *first;
  return true;
}

VxString VxConfig::text() const {
  VxString out;
  for (int s = 0; s < options_.allocatedSlots(); ++s) {
    const VxString* key = options_.keyAt(s);
    if (key == nullptr) continue;
    const VxString* value = options_.valueAt(s);
    appendOption(out, *key, value ? *value : empty_);
  }
  return out;
}

void VxConfig::dump() const {
  VxStringList sorted;
  keys(sorted);
  sorted.sort();
  std::cout << "items: " << options_.count() << "\n";
  for (int i = 0; i < sorted.count(); ++i)
    std::cout << i << ": " << *sorted.get(i) << "=" << get(*sorted.get(i)) << "\n";
  std::cout.flush();
}

VxString VxConfig::renderTemplate(const VxString& templateText) const {
  // The line rules below follow the parser closely, yet a template may hold text that no line
  // rule reads as the parser does. So the rendering is checked: it must read back as the options
  // would from their own lines, and rendering it again must change nothing. A rendering that
  // fails either check gives way to the options' own lines, which pass both.
  VxString plain;
  VxStringList sorted;
  keys(sorted);
  sorted.sort();
  for (int i = 0; i < sorted.count(); ++i) appendOption(plain, *sorted.get(i), get(*sorted.get(i)));
  VxString rendered = renderLines(templateText);
  VxConfig expected;
  expected.parseText(plain);
  VxConfig back;
  back.parseText(rendered);
  if (back.count() != expected.count() || !back.matches(expected) || !renderLines(rendered).equals(rendered))
    return plain;
  return rendered;
}

VxString VxConfig::renderLines(const VxString& templateText) const {
  VxString out;
  VxBaseHash<int> used;  // keys whose line has been written
  bool hasMarker = false;
  const char* p = templateText.value();
  const int n = templateText.length();
  for (int start = 0; start < n;) {
    const int end = templateLineEnd(p, start, n);
    const VxString line(p + start, end - start);
    start = end + 1;
    if (line.length() == 0) {
      out.appendChar('\n');
      continue;
    }
    // The leading key, read as the parser reads the line's first physical line: behind the
    // blanks and '#' that begin it and the section headers the parser passes, up to '=', blanks
    // dropped. A line whose first byte other than a blank is '#' is commented, and so is one
    // whose '#' follows its headers.
    const int firstEnd = lineFeedFrom(line.value(), 0, line.length());
    int i = 0;
    while (i < firstEnd && vxIsBlankInLine(line.charAt(i))) ++i;
    bool commented = i < firstEnd && line.charAt(i) == '#';
    while (i < firstEnd && (line.charAt(i) == '#' || vxIsBlankInLine(line.charAt(i)))) ++i;
    i = skipSections(line.value(), i, firstEnd);
    if (i < firstEnd && line.charAt(i) == '#') commented = true;
    while (i < firstEnd && (line.charAt(i) == '#' || vxIsBlankInLine(line.charAt(i)))) ++i;
    VxString key;
    for (; i < firstEnd && line.charAt(i) != '='; ++i)
      if (!vxIsBlankInLine(line.charAt(i))) key.appendChar(line.charAt(i));
    bool written = false;
    if (i < firstEnd && line.charAt(i) == '=') {
      if (const VxString* value = options_.find(key)) {
        written = true;
        if (used.find(key) == 0) {
          appendOption(out, key, *value);
          used.insert(1, key);
        }
      } else if (!commented) {
        appendCommentedOut(out, line);
        used.insert(1, key);
        written = true;
      }
    }
    if (!written) {
      out.append(line);
      out.appendChar('\n');
      if (line.equals(kMarkerLine)) hasMarker = true;
    }
  }

  VxStringList unused;
  for (int s = 0; s < options_.allocatedSlots(); ++s) {
    const VxString* key = options_.keyAt(s);
    if (key != nullptr && used.find(*key) == 0 && writesKeyExactly(*key)) unused.appendOrDelete(new VxString(*key));
  }
  if (unused.count() > 0) {
    if (!hasMarker) {
      out.appendText(kMarkerLine);
      out.appendChar('\n');
    }
    unused.sort();
    for (int i = 0; i < unused.count(); ++i) appendOption(out, *unused.get(i), get(*unused.get(i)));
    out.appendChar('\n');
  }
  return out;
}

VxString VxConfig::writeFromTemplate(const VxString& templatePath) const {
  return renderTemplate(readFileText(templatePath));
}

VxString VxConfig::hostName() { return computerName(); }

// The pack operations of the records of vx_config.h (see vx_record_forms.h).
template class VxRecord<VxConfig>;
