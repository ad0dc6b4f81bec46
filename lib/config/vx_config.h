// VxConfig: one set of configuration options (record "config", class id 50).
//
// Text keys with text values, with a name (a section name in a sectioned file) and an address.
// It reads the key = value text of vx.conf, a job type's job.conf and the per-user file, answers
// lookups, and writes its options back into the text of an existing file used as a template, so
// that the comments and layout of that file survive.
//
// Both forms carry the address (tag 1), the options (tag 0, a "string_hash") and the name (tag 2),
// in that order. The text last read, the parse position and the loaded flag are never written and
// never copied.
//
// The option text. Blanks are ' ', tab and carriage return; a line feed ends a line.
//  - '#' starts a comment through the line feed; "[...]" is skipped, and what follows the ']'
//    on its line reads as a line of its own; a '[' without its ']' on the line skips the line.
//  - key = value. Blanks inside the key vanish ("my key" is "mykey"); a line feed or '#' before
//    the '=' drops the line and reading goes on right behind that character (so "abc#x = 1"
//    stores x). An empty key is a key. An '=' that is the last byte of the text stores nothing.
//  - The value, after its leading blanks: '...' or "..." runs to the same quote or a line feed;
//    {...} runs to the matching brace (nested braces counted and kept, line feeds kept, an
//    unclosed brace takes the rest of the text); anything else is a bare word up to '#', a blank,
//    a line feed or a byte of 0x80 or more. Carriage returns never enter a value. The rest of
//    the value's line is skipped, so a comment may follow any value.
//  - A later line with the same key replaces the earlier value. Reading never removes options.
#pragma once

#include "vx_address.h"
#include "vx_record.h"
#include "vx_string.h"
#include "vx_string_hash.h"
#include "vx_string_list.h"

class VxConfig : public VxRecord<VxConfig> {
 public:
  static constexpr int kClassId = 50;
  static constexpr const char* kTypeName = "config";
  static const VxMembers<VxConfig>& members() {
    static const VxMembers<VxConfig> m = {
        vxMember<&VxConfig::address_>("address", 1),
        vxMember<&VxConfig::options_>("options", 0),
        vxMember<&VxConfig::name_>("name", 2),
    };
    return m;
  }

  // Unset address, empty name, no options, empty text, not loaded.
  VxConfig() = default;
  // As the default constructor, then readFile of the path.
  explicit VxConfig(const VxString& path);
  // A copy is not loaded and has no text; it takes the address, name and options.
  VxConfig(const VxConfig& other);
  VxConfig& operator=(const VxConfig& other) { return copyFrom(other); }
  // Copies the address, the name and (deeply) the options; the text, the parse position and
  // the loaded flag stay as they are.
  VxConfig& copyFrom(const VxConfig& other);

  // Reads the whole file as the text and parses it. False, and not loaded, when the file cannot
  // be opened or read; the options and the text are then left alone.
  bool readFile(const VxString& path);
  // Replaces the text with a copy of `text`, marks the record loaded and parses from the start.
  // Always true.
  bool parseText(const VxString& text);
  // Parses the text from the current position to its end into the options. Always true.
  bool parse();
  bool isLoaded() const { return loaded_; }
  // The text last read or given.
  const VxString& sourceText() const { return text_; }

  // The value under the key, or an empty text of this record's own when the key is absent.
  const VxString& get(const VxString& key) const;
  // True when the key is present, also with an empty value.
  bool has(const VxString& key) const { return options_.find(key) != nullptr; }
  // Stores a copy of the value under a copy of the key, replacing an earlier value.
  void set(const VxString& key, const VxString& value);
  // True when the key was present; its value is deleted.
  bool remove(const VxString& key);
  // Empties `list` and fills it with copies of the keys, in slot order.
  void keys(VxStringList& list) const { options_.copyKeys(list); }
  int count() const { return options_.count(); }
  const VxStringHash& options() const { return options_; }
  // True when every key of `other` has here the value it has there (absent reading as empty).
  bool matches(const VxConfig& other) const;
  // Sets every key and value of `other` here.
  void merge(const VxConfig& other);

  void setName(const VxString& name) { name_.copyFrom(name); }
  const VxString& name() const { return name_; }
  void setAddress(const VxAddress& address) { address_.copyFrom(address); }
  const VxAddress& address() const { return address_; }

  // One line per option, in slot order: key, " = ", the written value and a
  // line feed. Every value reads back as itself when writesExactly holds, else as the nearest
  // value formatValue can write; either way no option swallows or makes up another. A key that
  // no line can hold (a blank, '=', '#' or line break in it, or a leading '[') is not written.
  VxString text() const;

  // "items: " and the number of options, then per key in ascending order its index, ": ", the
  // key, "=" and the value, each on a line of standard output.
  void dump() const;

  // The options written into a template text (the text of an existing file):
  //  - the template is cut into lines at line feeds, except that a braced value keeps its line
  //    feeds in its line as the parser reads it (for a line commented out with '#', across the
  //    following lines that begin with '#' as well); a text ending in a line feed has no empty
  //    line after it;
  //  - a line's leading key is the key the parser reads on its first physical line once the
  //    blanks and '#' that begin it are passed; a line whose first byte other than a blank is
  //    '#' is commented;
  //  - a line, commented or not, whose leading key is an option here is replaced by that
  //    option's line, written once, at its first such line; later lines of the option are dropped;
  //  - an active line of an option not held here is commented out, every line of a multi-line
  //    value with its own '#';
  //  - all other lines stay as they are;
  //  - options no line named follow at the end, in ascending key order, then an empty line; the
  //    marker line "# these are not included in the template" comes before them unless the
  //    template holds it already.
  // The output reads back as exactly the options (as text() writes them), and rendering it again
  // changes nothing. A template whose lines these rules cannot render so gives way to the
  // options' own lines in ascending key order, without the marker.
  VxString renderTemplate(const VxString& templateText) const;
  // renderTemplate over the text of the file (an empty text when it is missing). Writes nothing.
  VxString writeFromTemplate(const VxString& templatePath) const;

  // The value as text() and renderTemplate write it: itself when it is a plain bare word; else
  // in braces when it holds a line break and its braces balance; else in double quotes, else in
  // single quotes, when it holds no line break and not that quote; else in balanced braces. A
  // value with a carriage return, or one whose braces do not balance and that holds a line feed
  // or both quotes, has no form that reads back exactly (writesExactly is false): it is written
  // in braces without its carriage returns and without each '}' that would close them early,
  // the braces it leaves open closed at its end.
  static VxString formatValue(const VxString& value);
  // True when formatValue's text reads back as exactly the value.
  static bool writesExactly(const VxString& value);
  // True when a line "key = value" reads back under exactly this key: no blank, '=', '#' or line
  // break in it, and no '[' to begin it. text() and renderTemplate leave other keys out.
  static bool writesKeyExactly(const VxString& key);
  // False, with `key` unchanged, when every option reads back exactly as text() and
  // renderTemplate write it. Otherwise true, with `key` a copy of the first key, in ascending
  // order, that has no such line: the key itself, or its value, has no exact form
  // (writesKeyExactly, writesExactly).
  bool findInexactOption(VxString& key) const;

  // This machine's host name; empty when it cannot be read.
  static VxString hostName();

 private:
  void skipBlanks();
  void skipComment();
  void skipSection();
  void skipLine();
  void parseOption();
  void parseValue(VxString& value);
  // renderTemplate's line rules, unchecked.
  VxString renderLines(const VxString& templateText) const;
  static void appendBracedNearest(VxString& out, const VxString& value);

  VxAddress address_;
  VxString name_;
  VxStringHash options_;
  int position_ = 0;  // next byte of text_ to parse
  VxString text_;
  bool loaded_ = false;
  VxString empty_;  // what get answers for an absent key; never written
};

// The pack operations of these records are compiled once, in vx_config.cpp (see vx_record_forms.h).
extern template class VxRecord<VxConfig>;
