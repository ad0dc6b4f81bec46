// VxConfigFile: a configuration text divided into named sections (class id 80, not serialised).
//
// Each section is a VxConfig named after it, owned by the file; its address stays unset. The text:
//
//   port = 50001          # before any header: section "localhost"
//   [web, mail]           # the following lines go into both sections
//   [node[1-4]]           # node1 ... node4 (see expandRangePattern, order as given)
//   port = 80
//   name = "a b"          # a quoted value keeps its blanks; unquoted words are joined (a b -> ab)
//   note = {two
//   lines}                # a braced value keeps blanks and line feeds, loses its braces
//   [child] : web base    # child takes the options of the existing parents, in order
//   web . port = 8080     # an option addressed to another section (blanks around the dot)
//   url = "${host}:$web.port"  # references, resolved once the whole text is read
//
// A header that is range text as a whole names its sections by plain number: [1-3] gives 1, 2
// and 3, [007] gives 7. A header names a section "" for an empty name before a comma ([,a]).
// A statement whose key is not followed by '=' ends the reading; what was read stays. A text
// without option lines or headers creates no section.
//
// References inside values (a name runs up to a blank, tab, '.', '{', '}', '\' or '$', so ':'
// and '/' stay in it: write ${host}:80, in a quoted value, since an unquoted one loses its braces):
//   $key, ${key}      the value of key in the section being resolved, as stored
//   $_                the name of the section being resolved
//   $sec.key          the value of key in section sec, itself resolved (plain references inside
//                     it still look in the section being resolved; self stands for sec)
//   $sec._            sec
//   $self, $this      the section the value was written in: replaced by its name as it is read
// A reference to a missing key gives the empty text; one to a missing section drops "$sec" and
// keeps the ".key" that follows. A "$" (or "${") that ends a value is dropped. After reading, the
// sections that the text created are resolved from the last created to the first, each option in
// the slot order of its section, and each resolved value replaces the stored one at once.
//
// Hostile texts stay small and quick. One text creates at most kMaxSections sections: a header
// naming more than are left ([n[1-1000000]]) is refused like a header that names none, its
// statements going nowhere, and counted without building its names. Every byte a text stores
// draws on a byte budget of kBudgetFloor + kBudgetPerByte bytes per byte of the text: each new
// section's name, each copy of a statement's key and value, and each option a section takes from
// a parent, plus kEntryCost for each, counted per section it goes to; so does every byte that
// resolution adds. Every step of reading and resolving draws on a work budget of kWorkFloor +
// kWorkPerByte steps per byte of the text (workBudget): a byte scanned, built or copied is a
// step, a section or option looked up (or a name built) kLookupSteps more, a warning line
// kWarningSteps more. Past either budget the reading ends where it is (a header's names are
// counted and measured before any is built), and what was read stays. A resolution past the byte
// budget is cut where the budget ends. Past the work budget resolution stops: the value being
// resolved is cut there, and the values not yet resolved keep their text as read. The first place
// where a budget runs out is told on standard error, once per text, in one line naming the
// section and the key (on a header line, the header and no key):
//   WARNING: section web, key port: past the byte budget... cutting.
// ("work budget" for the other). A resolved value holds at most kMaxValueLength bytes (the rest
// is cut), so references that grow exponentially ($b = $a$a$a..., $c = $b$b$b...) end early.
// The first value of a text cut at that length cap is told too, once per text, in a line of the
// same shape, apart from the budget's so that neither hides the other (resolution goes on):
//   WARNING: section web, key port: past the length cap... cutting.
// A resolution is cut, by the byte budget or the cap, only when a byte of it is left out: one
// that reaches its limit exactly and is followed by nothing, or by references that give nothing
// (a "$" ending it, a missing key, an empty value), is whole and told of by no line. A value
// whose byte budget ends exactly at the cap is told as cut by the budget. lastParseWork
// tells the steps taken, at most workBudget of the text's length; the lines are not counted in
// them.
//
// Section references may run in circles ($s.x inside s.x itself, or two sections naming each
// other). One value resolves through at most kMaxReferenceDepth section references in a chain
// and kMaxSectionReferences section references in all; a reference past either bound gives the
// empty text, so every resolution ends.
//
// A program keeps the budgets, the cap and the counts of sections and section references as the
// constants above give them; a test or a fuzz target may lower them (Limits, setLimitsForTests)
// to reach them with short texts.
#pragma once

#include <cstdint>

#include "vx_base.h"
#include "vx_config.h"
#include "vx_config_list.h"
#include "vx_string.h"
#include "vx_string_list.h"

class VxConfigFile : public VxBase {
 public:
  static constexpr int kClassId = 80;
  // The longest chain of section references one value resolves through (a reference inside the
  // value of a reference inside ...). The reference one further gives the empty text.
  static constexpr int kMaxReferenceDepth = 16;
  // The most section references that one call of expand resolves, however they nest; further
  // ones give the empty text. Without it a value naming itself several times would take a number
  // of steps exponential in the depth.
  static constexpr int kMaxSectionReferences = 4096;
  // The most sections one text creates.
  static constexpr int kMaxSections = 4096;
  // The byte budget of one text: this floor plus this many bytes per byte of the text.
  static constexpr int64_t kBudgetFloor = 1 << 20;
  static constexpr int64_t kBudgetPerByte = 16;
  // What one stored option or section costs beyond its bytes.
  static constexpr int64_t kEntryCost = 64;
  // The work budget of one text, in steps: this floor plus this many steps per byte of the text.
  static constexpr int64_t kWorkFloor = int64_t{1} << 24;
  static constexpr int64_t kWorkPerByte = 64;
  // The steps that looking up a section or an option costs beyond the bytes of its name.
  static constexpr int64_t kLookupSteps = 64;
  // The steps that a warning line costs beyond its bytes.
  static constexpr int64_t kWarningSteps = 1 << 14;
  // The longest value a resolution gives.
  static constexpr int64_t kMaxValueLength = 1 << 20;

  // The budgets and bounds that a parse or an expand takes as it starts: the constants above,
  // unless a test or a fuzz target lowered them so that a text reaching them is read quickly.
  struct Limits {
    int64_t budgetFloor = kBudgetFloor;
    int64_t budgetPerByte = kBudgetPerByte;
    int64_t workFloor = kWorkFloor;
    int64_t workPerByte = kWorkPerByte;
    int64_t maxValueLength = kMaxValueLength;
    int maxSections = kMaxSections;
    int maxSectionReferences = kMaxSectionReferences;

    int64_t byteBudget(int64_t length) const { return budgetFloor + budgetPerByte * length; }
    int64_t workBudget(int64_t length) const { return workFloor + workPerByte * length; }
  };
  // Sets the limits of every parse and expand that starts from now on, each at least 0; answers
  // the limits before. For tests and fuzz targets only: a program leaves the constants in force.
  static Limits setLimitsForTests(const Limits& limits);
  // The limits in force.
  static Limits limits();

  // No sections.
  VxConfigFile() = default;
  // Reads the whole file (an empty text when it is missing, which is not reported) and parses it.
  explicit VxConfigFile(const VxString& path);
  // Destroys the sections with their records.
  ~VxConfigFile() override = default;

  int classId() const override { return kClassId; }

  // Reads the text into sections; a further text adds to the sections already there. Only the
  // sections this call creates are resolved at its end; options that it adds to sections of an
  // earlier text stay as written. Warns of a missing parent, of a budget run out and of a value
  // cut at the length cap (above).
  void parse(const VxString& text);
  // The bytes that one text of `length` bytes may store, its values resolved, under the limits
  // in force.
  static int64_t byteBudget(int64_t length) { return limits().byteBudget(length); }
  // The steps that one text of `length` bytes may take, reading and resolving it, under the
  // limits in force.
  static int64_t workBudget(int64_t length) { return limits().workBudget(length); }
  // The steps that the last parse took, at most workBudget of its text's length; 0 before any.
  int64_t lastParseWork() const { return lastParseWork_; }
  // True when the last parse ran out of its work budget: it stopped there, and the values it had
  // not resolved keep their text as read, which may be longer than the length cap. False before any.
  bool lastParseRanOutOfWork() const { return lastParseRanOutOfWork_; }

  // The section of that exact name, owned by the file; null when there is none.
  VxConfig* section(const VxString& name) const { return sections_.find(name); }
  // Appends a copy of every section name to `names`, in the slot order of the section table.
  void sectionNames(VxStringList& names) const;
  int sectionCount() const { return sections_.count(); }
  // A deep copy of the sections: each record with its name, address and options.
  VxConfigHash sections() const { return sections_; }
  // Removes and frees every section.
  void clear() { sections_.clear(); }
  // Every section on standard output: a line "[name]", then a line "key = 'value'" per option
  // (sections and keys in slot order).
  void dump() const;

  // Appends to `tokens` the tokens of the file grammar. The text is first reduced to printable
  // ASCII, tab, carriage return and line feed. Then, blanks and tabs skipped:
  //  - '#' starts a comment up to (not including) the next line feed or carriage return;
  //  - {...} gives its content (no nesting; "\}" puts a '}' in it; unclosed: the rest);
  //  - "..." gives three tokens: `"`, the text (up to '"', line feed or carriage return, which
  //    is consumed; "\"" puts a '"' in it) and `"` again;
  //  - line feed, carriage return, ':', '[', ']', '=', '}' and '\' are tokens of one character;
  //  - anything else is a word up to a blank, tab, line end, '"', ':', '[', ']', '=', '{', '}',
  //    '\' or '#'.
  static void nextToken(const VxString& text, VxStringList& tokens);
  // True for a byte that a word of the grammar holds: printable ASCII but for the blank and the
  // bytes that end a word, '"', ':', '[', ']', '=', '{', '}', '\' and '#'. A text of such bytes
  // alone reads as itself; any other needs quotes or braces, or is a token of one byte.
  static bool isWordByte(char c);
  // True for the bytes that nextToken gives as tokens of their own: line feed, carriage return,
  // ':', '[', ']', '=', '}' and '\'.
  static bool isOneByteToken(char c);

  // Appends to `tokens` the reference tokens of a value: each run of blanks and tabs is one
  // token; '.', '{', '}', '\', '$' and carriage return are tokens of one character; anything
  // else is a word up to one of those or a blank or tab (a line feed and '/' stay in a word).
  // Joining the tokens gives the value back.
  static void variableTokens(const VxString& value, VxStringList& tokens);

  // The value with the name after "$" or "${" replaced by `name` where it is "self" or "this";
  // the rest as it stands.
  static VxString expandSelf(const VxString& name, const VxString& value);

  // The value with its references resolved (see above): plain references in `section`, self and
  // this standing for `self`. The call has a work budget of its own, workBudget of the value's
  // length; past it the result is cut where the budget ended.
  VxString expand(const VxString& section, const VxString& self, const VxString& value) const;

 private:
  // The steps that one parse, or one expand, may still take.
  struct Work {
    int64_t left = 0;
    int64_t drawn = 0;
    bool cut = false;  // set when a result reached its byte limit with bytes left out
    // Takes `steps`. False, taking none, when fewer are left; from then on every draw is false.
    bool draw(int64_t steps);
    bool spent() const { return left < 0; }
  };
  // One parse of a text, in three steps: the header lines, the statements, the resolution of the
  // sections it created.
  struct ParseState;

  // The section of that name, created and named when missing (and then, when `created` is
  // given, its name appended there); null only when it cannot be stored.
  VxConfig* sectionFor(const VxString& name, VxStringList* created);
  // expandSelf into `out`; false, with `out` cut short, once it passes `limit` bytes.
  static bool expandSelfWithin(const VxString& name, const VxString& value, int64_t limit, VxString& out);
  // expand, the result cut at `limit` bytes, through at most `references` section references,
  // drawing on `work`.
  VxString expandWithin(const VxString& section, const VxString& self, const VxString& value, int64_t limit,
                        int references, Work& work) const;
  // expand at a depth of section references, drawing on a count of section references and on
  // `work`, the result at most `limit` bytes; plain references look in `own` (may be null), the
  // section named `section`.
  VxString expandAt(const VxConfig* own, const VxString& section, const VxString& self, const VxString& value,
                    int depth, int& references, Work& work, int64_t limit) const;

  VxConfigHash sections_;
  int64_t lastParseWork_ = 0;
  bool lastParseRanOutOfWork_ = false;
};
