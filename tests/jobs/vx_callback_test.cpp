/*
 * Checks the callback record and its list: their defaults, the exact bytes and text they write,
 * copying, language words, event names taken from a trigger text, ready flags and loading from
 * library files. The expected output is spelled out by hand in two constants, one per form, which
 * the single-record and list tests share, so a change of format shows in both. Most comparisons go
 * through small helpers that turn a callback, an event list or a flag hash into plain strings,
 * sorted where the hash order is not fixed. Tests share no mutable state; the library tests write
 * their own files in a temporary folder.
 */
#include "vx_callback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "vx_bytes.h"
#include "vx_config_file.h"
#include "vx_string_list.h"
#include "vx_temp_folder.h"
#include "vx_test_text.h"

namespace vx_callback_test {

namespace {

// The size is passed along, so the length does not depend on finding a NUL. It is narrowed to int;
// the longest text here is a little over 1 MiB.
VxString vx(const std::string& s) { return VxString(s.data(), static_cast<int>(s.size())); }

// The elements of a new callback, in write order (93 bytes).
const char* const kNewCallbackElements =
    "00 01 00 01 ff ff ff ff"                                        // id -1
    " 00 0a 00 01 ff ff ff ff"                                       // pid -1
    " 00 03 00 03 00 00 00 00"                                       // code ""
    " 00 06 00 03 00 00 00 00"                                       // triggers ""
    " 00 02 00 01 00 00 00 00"                                       // language 0
    " 00 05 00 01 ff ff ff ff"                                       // max -1
    " 00 04 00 01 00 00 00 00"                                       // count 0
    " 00 09 00 03 00 00 00 00"                                       // user ""
    " 00 08 00 03 00 00 00 01 30"                                    // ready "0"
    " 00 0b 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00";  // lastupdate: class 33, value 0

// The same ten fields in the same order as the byte table, so a new field has to go into both. The
// lines carry only their own relative tabs, because the callback stands one level deep in its own
// document and three levels deep in a list.
const char* const kNewCallbackMembers =
    "<id>-1</id>\n"
    "<pid>-1</pid>\n"
    "<code></code>\n"
    "<triggers></triggers>\n"
    "<language>0</language>\n"
    "<max>-1</max>\n"
    "<count>0</count>\n"
    "<user></user>\n"
    "<ready>0</ready>\n"
    "<lastupdate>\n"
    "\t<object type = 'time'>\n"
    "\t\t<value>0</value>\n"
    "\t</object>\n"
    "</lastupdate>\n";

// Puts `depth` tabs before each line and keeps the tabs already there. The text must be empty or
// end in a newline: without one, find gives npos, end + 1 wraps to 0 and the loop would start over
// without end.
std::string indented(const std::string& lines, int depth) {
  std::string out;
  size_t start = 0;
  while (start < lines.size()) {
    const size_t end = lines.find('\n', start);
    // The count end + 1 - start takes the newline along, so the lines come out terminated as they
    // went in.
    out += std::string(depth, '\t') + lines.substr(start, end + 1 - start);
    start = end + 1;
  }
  return out;
}

// Puts the four version bytes, a big-endian 1, before the elements. The 93 bytes of a new callback
// thus become a body of 97.
Bytes body(const std::string& elements) {
  Bytes out = hexBytes("00 00 00 01");
  const Bytes e = hexBytes(elements);
  out.insert(out.end(), e.begin(), e.end());
  return out;
}

// One line holding all ten fields in write order, so a single comparison covers the record and a
// failure prints all of it. A field left out here would go unchecked in the round-trip, copy and
// library tests.
std::string fieldsOf(const VxCallback& c) {
  return "id=" + std::to_string(c.id()) + " pid=" + std::to_string(c.pid()) + " code=" + str(c.code()) +
         " triggers=" + str(c.triggers()) + " language=" + std::to_string(c.language()) +
         " max=" + std::to_string(c.max()) + " count=" + std::to_string(c.count()) + " user=" + str(c.user()) +
         " ready=" + str(c.ready()) + " lastupdate=" + std::to_string(c.lastUpdate().seconds());
}

// Each field differs from its default, so one that a read or a copy skips shows up. The code holds
// <, &, a newline and a tab to exercise the text form, and the count is the smallest int. Every
// call builds a new record, which lets a test change its source and still compare with the
// original values.
VxCallback populated() {
  VxCallback c;
  c.setId(12);
  c.setPid(1234);
  c.setCode("import sys\nif a < b and c & d:\n\tprint('done')");
  c.setTriggers("(done-job-a and done-job-b) or \"done-work-a-frame 1\"");
  c.setLanguage(VX_LANGUAGE_PYTHON);
  c.setMax(3);
  c.setCount(INT_MIN);
  c.setUser("ann");
  c.setReady("host1 1,host2 0,");
  c.setLastUpdate(VxTime(300000000));
  return c;
}

// The full names of the events, sorted (the extraction's order is the hash's, not the text's).
std::vector<std::string> namesOf(const VxEventList& events, int from = 0) {
  std::vector<std::string> out;
  for (int i = from; i < events.count(); ++i) out.push_back(str(events.get(i)->fullName()));
  std::sort(out.begin(), out.end());
  return out;
}

// Starts from an empty list and returns the names sorted, so expected names must be listed in byte
// order: '*' comes before '3', and "at-" before "done-".
std::vector<std::string> triggerNames(const std::string& triggers) {
  VxCallback c;
  c.setTriggers(vx(triggers));
  VxEventList events;
  c.triggerEvents(events);
  return namesOf(events);
}

// Copies the flags into an ordered map so that the hash order does not matter. The result of find
// is dereferenced unchecked because each key was just copied from the same hash.
std::map<std::string, std::string> readyOf(const std::string& ready) {
  VxCallback c;
  c.setReady(vx(ready));
  VxStringHash flags;
  c.readyFlags(flags);
  std::map<std::string, std::string> out;
  VxStringList keys;
  flags.copyKeys(keys);
  for (int i = 0; i < keys.count(); ++i) out[str(*keys.get(i))] = str(*flags.find(*keys.get(i)));
  return out;
}

// The two class ids are part of the byte format: 46 appears as 2e in front of each callback in a
// packed list. A new callback's language is 0, which has no word of its own and reads "unknown".
TEST(VxCallbackNew, DefaultsAndIdentity) {
  VxCallback c;
  EXPECT_EQ(c.classId(), 46);
  EXPECT_STREQ(c.typeName().value(), "callback");
  EXPECT_EQ(fieldsOf(c), "id=-1 pid=-1 code= triggers= language=0 max=-1 count=0 user= ready=0 lastupdate=0");
  EXPECT_STREQ(c.languageText().value(), "unknown");
  VxCallbackList list;
  EXPECT_EQ(list.classId(), 47);
  EXPECT_STREQ(list.typeName().value(), "callback_list");
  EXPECT_EQ(list.count(), 0);
}

TEST(VxCallbackPack, NewCallbackBody) {
  VxCallback c;
  c.toBuffer();
  // Guards the table itself: five ints of 8 bytes, three empty strings of 8, ready with 9 and
  // lastupdate with 20 make 93. The list test writes this size by hand as 5d.
  ASSERT_EQ(hexBytes(kNewCallbackElements).size(), 93u);
  EXPECT_EQ(bufferOf(c), body(kNewCallbackElements));
}

TEST(VxCallbackPack, NewCallbackDocument) {
  VxCallback c;
  c.toText();
  EXPECT_EQ(textOf(c),
            "<version>1</version>\n<object type = 'callback'>\n" + indented(kNewCallbackMembers, 1) + "</object>");
}

// Each element is a two-byte tag, a two-byte type and a value, with numbers big-endian: pid 1234
// is 00 00 04 d2 and count -2 is ff ff ff fe. Strings carry a four-byte length first. The time
// 0x01020304 has four different bytes, so a wrong byte order cannot pass.
TEST(VxCallbackPack, PopulatedCallbackBody) {
  VxCallback c;
  c.setId(12);
  c.setPid(1234);
  c.setCode("go");
  c.setTriggers("done-job-a");
  c.setLanguage(VX_LANGUAGE_POST);
  c.setMax(3);
  c.setCount(-2);
  c.setUser("ann");
  c.setReady("a 1,");
  c.setLastUpdate(VxTime(0x01020304));
  c.toBuffer();
  EXPECT_EQ(bufferOf(c),
            body("00 01 00 01 00 00 00 0c"                                          // id 12
                 " 00 0a 00 01 00 00 04 d2"                                         // pid 1234
                 " 00 03 00 03 00 00 00 02 67 6f"                                   // code "go"
                 " 00 06 00 03 00 00 00 0a 64 6f 6e 65 2d 6a 6f 62 2d 61"           // triggers "done-job-a"
                 " 00 02 00 01 00 00 00 06"                                         // language 6
                 " 00 05 00 01 00 00 00 03"                                         // max 3
                 " 00 04 00 01 ff ff ff fe"                                         // count -2
                 " 00 09 00 03 00 00 00 03 61 6e 6e"                                // user "ann"
                 " 00 08 00 03 00 00 00 04 61 20 31 2c"                             // ready "a 1,"
                 " 00 0b 00 04 00 00 00 21 00 00 00 08 00 01 00 01 01 02 03 04"));  // lastupdate
}

// Reads each form into a new callback, so every value must come from the input and not from an
// earlier read.
TEST(VxCallbackPack, PopulatedCallbackRoundTripsInBothForms) {
  VxCallback source = populated();
  source.toBuffer();
  VxCallback fromBytes;
  EXPECT_EQ(readBytes(fromBytes, bufferOf(source)), VX_BUFFER_OK);
  EXPECT_EQ(fieldsOf(fromBytes), fieldsOf(populated()));

  source.toText();
  const std::string doc = textOf(source);
  // Only < and & are escaped in this code; the newline and the tab stand in the document as they
  // are, which is why the second line of the code has no indentation added.
  EXPECT_NE(doc.find("\t<code>import sys\nif a &lt; b and c &amp; d:\n\tprint('done')</code>\n"), std::string::npos);
  VxCallback fromText;
  EXPECT_EQ(readText(fromText, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(fieldsOf(fromText), fieldsOf(populated()));
}

TEST(VxCallbackPack, LanguageMissingFromTheInputKeepsItsValue) {
  VxCallback c;
  // The body is the version and one element, and the read still returns OK. The nine fields
  // without an element keep the values of a new callback.
  EXPECT_EQ(readBytes(c, body("00 01 00 01 00 00 00 05")), VX_BUFFER_OK);  // id 5 alone
  EXPECT_EQ(fieldsOf(c), "id=5 pid=-1 code= triggers= language=0 max=-1 count=0 user= ready=0 lastupdate=0");
}

// Covers copyFrom, the copy constructor and assignment. The source then changes a string and the
// nested time, where shared storage would show in the copies. They are compared with a new
// populated() because the source no longer holds the old values.
TEST(VxCallbackCopy, CopiesEveryFieldIndependently) {
  VxCallback source = populated();
  VxCallback copy;
  copy.copyFrom(source);
  EXPECT_EQ(fieldsOf(copy), fieldsOf(source));
  VxCallback constructed(source);
  EXPECT_EQ(fieldsOf(constructed), fieldsOf(source));
  source.setCode("other");
  source.setLastUpdate(VxTime(1));
  EXPECT_EQ(fieldsOf(copy), fieldsOf(populated()));
  EXPECT_EQ(fieldsOf(constructed), fieldsOf(populated()));
  // Assignment must replace every field, including those that hold a default in the new value: the
  // bytes written afterwards are exactly those of a new callback.
  copy = VxCallback();
  copy.toBuffer();
  EXPECT_EQ(bufferOf(copy), body(kNewCallbackElements));
}

// The two directions are not inverses. 0, 9 and -1 all give "unknown", but that word reads back as
// 5, so a language of 0 passed through its word comes out as 5.
TEST(VxCallbackLanguage, WordsBothWays) {
  struct Case {
    int language;
    const char* word;
  };
  const Case written[] = {
      {0, "unknown"},
      {VX_LANGUAGE_PERL, "perl"},
      {VX_LANGUAGE_PYTHON, "python"},
      {VX_LANGUAGE_TCL, "tcl"},
      {VX_LANGUAGE_VEXA, "vexa"},
      {VX_LANGUAGE_UNKNOWN, "unknown"},
      {VX_LANGUAGE_POST, "post"},
      {VX_LANGUAGE_MAIL, "mail"},
      {VX_LANGUAGE_DEPENDENCY, "dependency"},
      {9, "unknown"},
      {-1, "unknown"},
  };
  for (const Case& c : written) {
    VxCallback cb;
    cb.setLanguage(c.language);
    EXPECT_STREQ(cb.languageText().value(), c.word) << c.language;
  }
  // Matching is exact: another case, a trailing blank, a prefix or an empty text gives 5 rather
  // than an error or the previous value.
  const Case read[] = {
      {1, "perl"},    {2, "python"}, {3, "tcl"},     {4, "vexa"}, {6, "post"}, {7, "mail"}, {8, "dependency"},
      {5, "unknown"}, {5, "Python"}, {5, "python "}, {5, "pyth"}, {5, ""},     {5, "ruby"},
  };
  for (const Case& c : read) {
    VxCallback cb;
    cb.setLanguageFromText(c.word);
    EXPECT_EQ(cb.language(), c.language) << c.word;
  }
}

TEST(VxCallbackTriggers, EventNamesOfTriggerTexts) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* triggers;
    Names names;
  };
  // Parentheses and blanks separate names, quotes keep a blank inside one, and an unclosed
  // parenthesis or quote still yields its name. Words that form no event are dropped. Repeats are
  // removed by the written text, before parsing: "done-subjob-render" and "done-subjob-render-*"
  // differ as texts, yet both events give the full name "done-subjob-render-*", which therefore
  // appears twice.
  const Case cases[] = {
      {"(done-job-a and done-job-b) or done-job-a", {"done-job-a", "done-job-b"}},
      {"done-job-a", {"done-job-a"}},
      {"", {}},
      {"and or not ( ) (( ))", {}},
      {"done-subjob-render-* or done-subjob-render-3", {"done-subjob-render-*", "done-subjob-render-3"}},
      // Distinct names stay distinct even when they read as the same event.
      {"done-subjob-render done-subjob-render-*", {"done-subjob-render-*", "done-subjob-render-*"}},
      {"(done-job-a)and(done-job-b)", {"done-job-a", "done-job-b"}},
      {"\"done-work-r-frame 1\" or 'fail-work-r-frame 2'", {"done-work-r-frame 1", "fail-work-r-frame 2"}},
      {"x-host-label-text or done or done- or job", {}},
      {"tick-globalrepeat-0-60\tat-time-r-3600\ndone-global",
       {"at-time-r-3600", "done-global", "tick-globalrepeat-0-60"}},
      {"(done-job-a", {"done-job-a"}},
      {"\"done-job-a", {"done-job-a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(triggerNames(c.triggers), c.names) << c.triggers;
}

TEST(VxCallbackTriggers, EventsAreParsedAndAppended) {
  VxCallback c;
  c.setTriggers("(done-work-render-frame-0001 and done-subjob-render) or done-job-render");
  VxEventList events;
  // An event already in the list must stay first and untouched, so the count is 1 + 3 = 4 and the
  // checks below start at index 1.
  events.appendOrDelete(new VxEvent(7, "kept"));
  c.triggerEvents(events);
  ASSERT_EQ(events.count(), 4);
  EXPECT_STREQ(events.get(0)->name().value(), "kept");
  // One bit per category, since the extraction order is not fixed. With exactly three new events,
  // 1 + 2 + 4 = 7 proves that each category came once.
  int seen = 0;
  for (int i = 1; i < events.count(); ++i) {
    const VxEvent& e = *events.get(i);
    EXPECT_STREQ(e.name().value(), "done");
    EXPECT_STREQ(e.label().value(), "render");
    EXPECT_EQ(e.jobId(), -1);
    if (e.category() == VX_EVENT_WORK) {
      EXPECT_STREQ(e.workName().value(), "frame-0001");
      seen |= 1;
    } else if (e.category() == VX_EVENT_SUBJOB) {
      // The trigger names no subjob number, which stands for all subjobs, as the form ending in
      // "-*" does.
      EXPECT_EQ(e.subId(), VX_EVENT_ALL_SUBJOBS);
      seen |= 2;
    } else if (e.category() == VX_EVENT_JOB) {
      seen |= 4;
    }
  }
  EXPECT_EQ(seen, 7);
}

// Writes 210 distinct names twice over and expects each back once, which checks quoting, removal
// of repeats and a larger number of names together.
TEST(VxCallbackTriggers, EventsWrittenIntoATriggerComeBack) {
  VxEventList written;
  written.appendOrDelete(new VxEvent(VxString("done-job-render")));
  written.appendOrDelete(new VxEvent(VxString("done-subjob-render-*")));
  written.appendOrDelete(new VxEvent(VxString("start-subjob-render-2")));
  written.appendOrDelete(new VxEvent(VxString("done-work-render-frame 0001")));
  written.appendOrDelete(new VxEvent(VxString("set-variable-render-pass")));
  written.appendOrDelete(new VxEvent(VxString("exit-client-render")));
  written.appendOrDelete(new VxEvent(VxString("at-time-render-3600")));
  written.appendOrDelete(new VxEvent(VxString("x-repeat-r-100-60")));
  written.appendOrDelete(new VxEvent(VxString("done-global")));
  written.appendOrDelete(new VxEvent(VxString("at-globaltime-500")));
  for (int i = 0; i < 200; ++i)
    written.appendOrDelete(new VxEvent(vx("tick-globalrepeat-" + std::to_string(i) + "-60")));

  // "(a and 'b') or (c and 'd') or ...": every second name quoted (the work name with a blank is
  // one of them), and every name twice.
  std::string triggers;
  for (int round = 0; round < 2; ++round) {
    // Names at odd positions are the quoted ones. "done-work-render-frame 0001" stands at index 3
    // and needs its quotes because of the blank, so an event inserted before it would leave it
    // unquoted and split.
    for (int i = 0; i < written.count(); i += 2) {
      if (!triggers.empty()) triggers += " or ";
      triggers += "(" + str(written.get(i)->fullName());
      if (i + 1 < written.count()) triggers += " and '" + str(written.get(i + 1)->fullName()) + "'";
      triggers += ")";
    }
  }
  VxCallback c;
  c.setTriggers(vx(triggers));
  VxEventList events;
  c.triggerEvents(events);
  EXPECT_EQ(namesOf(events), namesOf(written));
}

// The text opens 131072 parentheses before the name, so a reader that recursed once per
// parenthesis could run out of stack. The last run of parentheses is never closed and must not
// cost the name already found.
TEST(VxCallbackTriggers, DeepParenthesesAndLongTextsAreRead) {
  const std::string open(1 << 17, '(');
  const std::string close(1 << 17, ')');
  EXPECT_EQ(triggerNames(open + "done-job-a" + close + " or " + open), std::vector<std::string>{"done-job-a"});
  EXPECT_EQ(triggerNames(std::string(1 << 20, '-')), std::vector<std::string>{});
  // The prefix "done-work-r-" has 12 characters, hence the + 12. Using at(0) makes an empty result
  // throw, which the test framework reports as a failure.
  EXPECT_EQ(triggerNames("done-work-r-" + std::string(1 << 20, 'x')).at(0).size(), (1u << 20) + 12);
}

TEST(VxCallbackReady, Entries) {
  using Flags = std::map<std::string, std::string>;
  struct Case {
    const char* ready;
    Flags flags;
  };
  // An entry is a name, one separator and a value. Separators are not merged: in "a  ," the second
  // blank is the value, and " x," has an empty name. A last value may end with the text, but a
  // name without a value is dropped, as are "b", "b " and the default "0". For a repeated name the
  // later value wins.
  const Case cases[] = {
      {"0", {}},
      {"", {}},
      {"host1 1,host2 0,", {{"host1", "1"}, {"host2", "0"}}},
      {"host1 1,host2 0", {{"host1", "1"}, {"host2", "0"}}},
      {"a 1;a 2;", {{"a", "2"}}},
      {"a 1,b", {{"a", "1"}}},
      {"a 1,b ", {{"a", "1"}}},
      {"a 1,b 2", {{"a", "1"}, {"b", "2"}}},
      {" x,", {{"", "x"}}},
      {"a  ,", {{"a", " "}}},
      {"a\t1\nb 2 ", {{"a", "1"}, {"b", "2"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(readyOf(c.ready), c.flags) << c.ready;
}

// insert takes the value first and the key second, so the hash starts as a = x, b = y. Reading "a
// 1," replaces the value of a, leaves b alone and keeps the count at 2.
TEST(VxCallbackReady, AddsToTheGivenHash) {
  VxCallback c;
  c.setReady("a 1,");
  VxStringHash flags;
  flags.insert(new VxString("x"), "a");
  flags.insert(new VxString("y"), "b");
  c.readyFlags(flags);
  EXPECT_EQ(flags.count(), 2);
  EXPECT_STREQ(flags.find("a")->value(), "1");
  EXPECT_STREQ(flags.find("b")->value(), "y");
}

// INT_MIN by -1 and any division by 0 are undefined for the built-in %, so these cases only give
// -1 if the sign of the pid is tested first.
TEST(VxCallbackFields, PidModulo) {
  struct Case {
    int pid;
    int n;
    int expected;
  };
  // A negative pid gives -1 before any division; any other, its remainder (vxRemainder's table
  // is its own).
  const Case cases[] = {{-1, 10, -1}, {INT_MIN, -1, -1}, {-5, 0, -1}, {1234, 10, 4}};
  for (const Case& c : cases) {
    VxCallback cb;
    cb.setPid(c.pid);
    EXPECT_EQ(cb.pidModulo(c.n), c.expected) << c.pid << " % " << c.n;
  }
}

TEST(VxCallbackListPack, EmptyListAndOneNewCallback) {
  VxCallbackList list;
  list.toBuffer();
  // After the version comes a single element, tag 1 with the count 0. The text form has no such
  // count; an empty list is just an object without items.
  EXPECT_EQ(bufferOf(list), hexBytes("00 00 00 01 00 01 00 01 00 00 00 00"));
  list.toText();
  EXPECT_EQ(textOf(list), "<version>1</version>\n<object type = 'callback_list'>\n</object>");

  list.appendOrDelete(new VxCallback);
  // Packs the same list a second time: the new bytes must replace the earlier output, not follow
  // it.
  list.toBuffer();
  // The count 1, then the item: tag 10, an object of class 46 and 93 bytes.
  EXPECT_EQ(bufferOf(list),
            body(std::string("00 01 00 01 00 00 00 01 00 0a 00 04 00 00 00 2e 00 00 00 5d ") + kNewCallbackElements));
  list.toText();
  EXPECT_EQ(textOf(list),
            "<version>1</version>\n<object type = 'callback_list'>\n\t<item>\n"
            "\t\t<object type = 'callback'>\n" +
                indented(kNewCallbackMembers, 3) + "\t\t</object>\n\t</item>\n</object>");
}

// The three items are a populated callback, a new one and one with only some fields set, so values
// leaking from one item into the next would show.
TEST(VxCallbackListPack, PopulatedListRoundTripsAndReadingAppends) {
  VxCallbackList source;
  source.appendOrDelete(new VxCallback(populated()));
  source.appendOrDelete(new VxCallback);
  auto* post = new VxCallback;
  post->setLanguage(VX_LANGUAGE_POST);
  post->setCode("10.0.0.5:8080");
  post->setTriggers("done-global");
  source.appendOrDelete(post);

  source.toBuffer();
  VxCallbackList fromBytes;
  auto* kept = new VxCallback;
  kept->setUser("kept");
  fromBytes.appendOrDelete(kept);
  EXPECT_EQ(readBytes(fromBytes, bufferOf(source)), VX_BUFFER_OK);
  ASSERT_EQ(fromBytes.count(), 4);
  EXPECT_STREQ(fromBytes.get(0)->user().value(), "kept");
  // Reading appends, so the callback already in the list keeps index 0 and source item i is found
  // at i + 1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fieldsOf(*fromBytes.get(i + 1)), fieldsOf(*source.get(i))) << i;

  source.toText();
  VxCallbackList fromText;
  EXPECT_EQ(readText(fromText, wrapped(textOf(source))), VX_TEXT_OK);
  ASSERT_EQ(fromText.count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fieldsOf(*fromText.get(i)), fieldsOf(*source.get(i))) << i;

  VxCallbackList copy;
  copy.copyFrom(source);
  // Changed after the copy: the list copy must own its callbacks, not point to those of the
  // source.
  source.get(0)->setCode("changed");
  ASSERT_EQ(copy.count(), 3);
  EXPECT_EQ(fieldsOf(*copy.get(0)), fieldsOf(populated()));
}

class VxCallbackLibrary : public ::testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so no test runs without its
  // folder. Each test has its own fixture object and so makes its own folder.
  void SetUp() override { ASSERT_TRUE(folder_.make("vx_callback_test")); }
  VxTempFolder folder_;
};

TEST_F(VxCallbackLibrary, SectionsWithLanguageAndCodeBecomeCallbacks) {
  // A section gives a callback only when it has both a language and a code that count; an empty
  // language does not. An unknown language such as ruby does count and becomes 5. The header is
  // the trigger, and a header with two names gives two callbacks. An empty max leaves -1, "12x"
  // reads as 12, and unrelated keys are ignored.
  const std::string path = folder_.write("render.callbacks",
                                         "# callbacks of the render job type\n"
                                         "[done-job-render]\n"
                                         "language = python\n"
                                         "code = {import sys\n"
                                         "print(\"done\")}\n"
                                         "max = 3\n"
                                         "\n"
                                         "[fail-job-render]         # code without a language\n"
                                         "code = notify\n"
                                         "\n"
                                         "[start-job-render]        # a language without code\n"
                                         "language = python\n"
                                         "\n"
                                         "[empty-job-render]\n"
                                         "language = \"\"\n"
                                         "code = notify\n"
                                         "\n"
                                         "[done-work-render-frame-0001]\n"
                                         "language = perl\n"
                                         "code = \"print 'frame done'\"\n"
                                         "note = ignored\n"
                                         "max = \"\"\n"
                                         "\n"
                                         "[exit-client-render]\n"
                                         "language = ruby\n"
                                         "code = run\n"
                                         "\n"
                                         "[timer-globalrepeat-0-60, tick-globalrepeat-0-30]\n"
                                         "language = vexa\n"
                                         "code = tick\n"
                                         "max = 12x\n");
  const std::map<std::string, std::string> expected = {
      {"done-job-render",
       "id=-1 pid=-1 code=import sys\nprint(\"done\") triggers=done-job-render language=2 max=3 "
       "count=0 user= ready=0 lastupdate=0"},
      {"done-work-render-frame-0001",
       "id=-1 pid=-1 code=print 'frame done' triggers=done-work-render-frame-0001 "
       "language=1 max=-1 count=0 user= ready=0 lastupdate=0"},
      {"exit-client-render",
       "id=-1 pid=-1 code=run triggers=exit-client-render language=5 max=-1 count=0 user= "
       "ready=0 lastupdate=0"},
      {"timer-globalrepeat-0-60",
       "id=-1 pid=-1 code=tick triggers=timer-globalrepeat-0-60 language=4 max=12 "
       "count=0 user= ready=0 lastupdate=0"},
      {"tick-globalrepeat-0-30",
       "id=-1 pid=-1 code=tick triggers=tick-globalrepeat-0-30 language=4 max=12 "
       "count=0 user= ready=0 lastupdate=0"},
  };

  VxCallbackList list;
  auto* kept = new VxCallback;
  kept->setUser("kept");
  list.appendOrDelete(kept);
  list.loadLibrary(vx(path));
  // One callback was there before and five come from the file; loading appends.
  ASSERT_EQ(list.count(), 6);
  EXPECT_STREQ(list.get(0)->user().value(), "kept");

  // The callbacks follow the file's section order.
  VxStringList sections;
  // Takes the order from the config reader itself instead of fixing it here. The names include
  // sections that give no callback, so the loop keeps only the expected ones.
  VxConfigFile(vx(path)).sectionNames(sections);
  std::vector<std::string> order;
  for (int i = 0; i < sections.count(); ++i)
    if (expected.count(str(*sections.get(i)))) order.push_back(str(*sections.get(i)));
  // Must be fatal: the loop below reads order[0] to order[4].
  ASSERT_EQ(order.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const VxCallback& c = *list.get(i + 1);
    EXPECT_EQ(str(c.triggers()), order[i]);
    EXPECT_EQ(fieldsOf(c), expected.at(order[i]));
  }

  // A second load appends the same callbacks again.
  list.loadLibrary(vx(path));
  // 6 + 5: callbacks with the same triggers are not merged, so loading a library twice doubles its
  // callbacks.
  EXPECT_EQ(list.count(), 11);
}

// A missing file, an empty one, a section without keys and a directory all leave the list as it
// was, with its one callback.
TEST_F(VxCallbackLibrary, MissingOrEmptyFilesAddNothing) {
  VxCallbackList list;
  list.appendOrDelete(new VxCallback);
  list.loadLibrary(vx(folder_.path("missing.callbacks")));
  list.loadLibrary(vx(folder_.write("empty.callbacks", "")));
  list.loadLibrary(vx(folder_.write("comments.callbacks", "# nothing here\n[done-job-a]\n")));
  list.loadLibrary(vx(folder_.dir()));  // a directory
  EXPECT_EQ(list.count(), 1);
}

TEST_F(VxCallbackLibrary, ReferencesAndRangedHeaders) {
  // "shot[1-2]" expands to two sections, and ${_} is the name of each. Both take language and
  // retries from common, so $self.retries gives 4, as $common.retries does for max. The first code
  // therefore reads "notify done-job-shot1 4". common itself has no code and adds no callback.
  const std::string path = folder_.write("shots.callbacks",
                                         "[common]                  # a language without code: no callback\n"
                                         "language = python\n"
                                         "retries = 4\n"
                                         "\n"
                                         "[done-job-shot[1-2]] : common\n"
                                         "code = \"notify ${_} $self.retries\"\n"
                                         "max = $common.retries\n");
  VxCallbackList list;
  list.loadLibrary(vx(path));
  ASSERT_EQ(list.count(), 2);
  // Keyed by trigger, so this test does not depend on the order of the expanded sections; the
  // count above rules out repeats that the map would hide.
  std::map<std::string, std::string> found;
  for (int i = 0; i < list.count(); ++i) found[str(list.get(i)->triggers())] = fieldsOf(*list.get(i));
  EXPECT_EQ(found, (std::map<std::string, std::string>{
                       {"done-job-shot1",
                        "id=-1 pid=-1 code=notify done-job-shot1 4 triggers=done-job-shot1 "
                        "language=2 max=4 count=0 user= ready=0 lastupdate=0"},
                       {"done-job-shot2",
                        "id=-1 pid=-1 code=notify done-job-shot2 4 triggers=done-job-shot2 "
                        "language=2 max=4 count=0 user= ready=0 lastupdate=0"},
                   }));
}

}  // namespace

}  // namespace vx_callback_test
