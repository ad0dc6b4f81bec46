// VxConfigFile: a configuration text divided into named sections (class id 80, not serialised).
//
// Each section is a VxConfig named after it, owned by the file. The text:
//
//   port = 50001          # before any header: section "localhost"
//   [web, mail]           # the following lines go into both sections
//   port = 80
//   name = "a b"          # a quoted value keeps its blanks; unquoted words are joined (a b -> ab)
//   note = {two
//   lines}                # a braced value keeps blanks and line feeds, loses its braces
//   [child] : web base    # child takes the options of the existing parents, in order
//   web . port = 8080     # an option addressed to another section (blanks around the dot)
//
// A statement whose key is not followed by '=' ends the reading; what was read stays. A text
// without option lines creates no section. Values are stored as written: "$" references stay
// unresolved, and a header names its sections as written, one per comma-separated name.
#pragma once

#include "vx_base.h"
#include "vx_config.h"
#include "vx_config_list.h"
#include "vx_string.h"
#include "vx_string_list.h"

class VxConfigFile : public VxBase {
 public:
  static constexpr int kClassId = 80;

  // No sections.
  VxConfigFile() = default;
  // Reads the whole file (an empty text when it is missing) and parses it. Reports nothing.
  explicit VxConfigFile(const VxString& path);

  int classId() const override { return kClassId; }

  // Reads the text into sections; a further text adds to the sections already there.
  void parse(const VxString& text);

  // The section of that exact name, owned by the file; null when there is none.
  VxConfig* section(const VxString& name) const { return sections_.find(name); }
  // Appends a copy of every section name to `names`, in the slot order of the section table.
  void sectionNames(VxStringList& names) const;
  int sectionCount() const { return sections_.count(); }

  // Splits a whole text into the tokens of the file grammar. The text is first reduced to
  // printable ASCII, tab, carriage return and line feed. Then, blanks and tabs skipped:
  //  - '#' starts a comment up to (not including) the next line feed or carriage return;
  //  - {...} gives its content (no nesting; "\}" puts a '}' in it; unclosed: the rest);
  //  - "..." gives three tokens: `"`, the text (up to '"', line feed or carriage return, which
  //    is consumed; "\"" puts a '"' in it) and `"` again;
  //  - line feed, carriage return, ':', '[', ']', '=', '}' and '\' are tokens of one character;
  //  - anything else is a word up to a blank, tab, line end, '"', ':', '[', ']', '=', '{', '}',
  //    '\' or '#'.
  static void nextToken(const VxString& text, VxStringList& tokens);

 private:
  // The section of that name, created and named when missing; null only when it cannot be stored.
  VxConfig* sectionFor(const VxString& name);

  VxConfigHash sections_;
};
