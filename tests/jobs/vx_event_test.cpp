/*
 * Pins down how events and event lists behave: their defaults, byte and text forms, copies,
 * category words and names. Most tests set up an event with setters, a constructor or a parsed
 * name, flatten it with fieldsOf and compare the result with literal text, so a wrong field shows
 * up next to its neighbours. The expected bytes and members of a new event are kept once, in write
 * order, and serve both the single event and the event nested in a list. The name tests go both
 * ways, from fields to a name and back, and the table rows record where the way back loses
 * something.
 */
#include "vx_event.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "vx_bytes.h"
#include "vx_test_text.h"

namespace vx_event_test {

namespace {

// The length is passed explicitly, so the text is not measured by looking for a zero byte. The
// cast to int is enough for the texts used here, which are little longer than 1 << 20 characters.
VxString vx(const std::string& s) { return VxString(s.data(), static_cast<int>(s.size())); }

// The elements of a new event, in write order (13 elements of 8 bytes).
const char* const kNewEventElements =
    "00 01 00 01 00 00 00 04"    // category 4 (unknown)
    " 00 0b 00 03 00 00 00 00"   // label ""
    " 00 02 00 01 ff ff ff ff"   // job_id -1
    " 00 03 00 01 ff ff ff ff"   // sub_id -1
    " 00 04 00 03 00 00 00 00"   // text_id ""
    " 00 08 00 03 00 00 00 00"   // name ""
    " 00 07 00 03 00 00 00 00"   // extra ""
    " 00 05 00 01 00 00 00 00"   // start 0
    " 00 06 00 01 ff ff ff ff"   // interval -1
    " 00 09 00 01 00 00 00 00"   // flag 0
    " 00 0a 00 01 ff ff ff ff"   // callback -1
    " 00 0c 00 01 ff ff ff ff"   // pid -1
    " 00 0d 00 01 00 00 00 00";  // id 0

// Holds the same 13 fields in the same order as kNewEventElements, so a change to the write order
// has to be made in both. The lines carry no tabs because their depth differs: 1 in a lone event,
// 3 inside a list item.
const char* const kNewEventMembers =
    "<category>4</category>\n"
    "<label></label>\n"
    "<job_id>-1</job_id>\n"
    "<sub_id>-1</sub_id>\n"
    "<text_id></text_id>\n"
    "<name></name>\n"
    "<extra></extra>\n"
    "<start>0</start>\n"
    "<interval>-1</interval>\n"
    "<flag>0</flag>\n"
    "<callback>-1</callback>\n"
    "<pid>-1</pid>\n"
    "<id>0</id>\n";

// Each line of `lines` indented by `depth` tabs.
std::string indented(const std::string& lines, int depth) {
  // The loop steps from one newline to the next, so every line in `lines` has to end with one, the
  // last line too. An empty text gives an empty result.
  std::string out;
  size_t start = 0;
  while (start < lines.size()) {
    const size_t end = lines.find('\n', start);
    out += std::string(depth, '\t') + lines.substr(start, end + 1 - start);
    start = end + 1;
  }
  return out;
}

// The four bytes 00 00 00 01 stand once in front of the elements, for an event and for a list
// alike, so both kinds of pack test use this helper. An event nested in a list does not repeat
// them.
Bytes body(const char* elements) {
  Bytes out = hexBytes("00 00 00 01");
  const Bytes e = hexBytes(elements);
  out.insert(out.end(), e.begin(), e.end());
  return out;
}

// The fields as one text, so that a table row or a failed comparison shows all of them.
std::string fieldsOf(const VxEvent& e) {
  // text_id is what workName() returns. The order matters beyond looks: the Parser test cuts this
  // text at " extra=", so category, label, job_id, sub_id, text_id and name have to stay in front
  // of it.
  return "category=" + std::to_string(e.category()) + " label=" + str(e.label()) +
         " job_id=" + std::to_string(e.jobId()) + " sub_id=" + std::to_string(e.subId()) +
         " text_id=" + str(e.workName()) + " name=" + str(e.name()) + " extra=" + str(e.extra()) +
         " start=" + std::to_string(e.start()) + " interval=" + std::to_string(e.interval()) +
         " flag=" + std::to_string(e.flag()) + " callback=" + std::to_string(e.callback()) +
         " pid=" + std::to_string(e.pid()) + " id=" + std::to_string(e.id());
}

// Every field differs from its value in a new event, so one that is dropped in packing, reading or
// copying shows up as a default. The label and extra hold <, > and &, which the text form has to
// escape, and INT_MIN puts the flag's sign bit to the test.
VxEvent populated() {
  VxEvent e;
  e.setCategory(VX_EVENT_REPEAT);
  e.setLabel("render <main>");
  e.setJobId(1234);
  e.setSubId(VX_EVENT_ALL_SUBJOBS);
  e.setWorkName("frame-0001");
  e.setName("done");
  e.setExtra("a&b");
  e.setStart(100);
  e.setInterval(60);
  e.setFlag(INT_MIN);
  e.setCallback(77);
  e.setPid(1234);
  e.setId(9);
  return e;
}

// The identity checked here also appears in the packed forms: class id 16 is the 00 00 00 10 in a
// list item's bytes, and the type names fill the type attribute of the object element.
TEST(VxEventNew, DefaultsAndIdentity) {
  VxEvent e;
  EXPECT_EQ(e.classId(), 16);
  EXPECT_STREQ(e.typeName().value(), "event");
  EXPECT_EQ(fieldsOf(e),
            "category=4 label= job_id=-1 sub_id=-1 text_id= name= extra= start=0 interval=-1 flag=0 "
            "callback=-1 pid=-1 id=0");
  VxEventList list;
  EXPECT_EQ(list.classId(), 17);
  EXPECT_STREQ(list.typeName().value(), "event_list");
}

TEST(VxEventNew, ConstructorsSetTheirCategoryAndKeepOtherDefaults) {
  // The arguments after the job id decide the category. A name alone gives a job event (0), a
  // number in between gives a subjob event (1) and a string in between gives a work event (2).
  // Fields without an argument keep the defaults of a new event, so the job event's sub_id stays
  // -1.
  EXPECT_EQ(fieldsOf(VxEvent(42, "done")),
            "category=0 label= job_id=42 sub_id=-1 text_id= name=done extra= start=0 interval=-1 flag=0 "
            "callback=-1 pid=-1 id=0");
  EXPECT_EQ(fieldsOf(VxEvent(42, 0, "start")),
            "category=1 label= job_id=42 sub_id=0 text_id= name=start extra= start=0 interval=-1 flag=0 "
            "callback=-1 pid=-1 id=0");
  EXPECT_EQ(fieldsOf(VxEvent(42, VxString("1-10"), "fail")),
            "category=2 label= job_id=42 sub_id=-1 text_id=1-10 name=fail extra= start=0 interval=-1 flag=0 "
            "callback=-1 pid=-1 id=0");
  // A single string is parsed as a full name. It carries the label, not the job id:
  // "done-subjob-render-3" gives name done, category 1, label render and sub_id 3, while job_id
  // stays -1.
  EXPECT_EQ(fieldsOf(VxEvent(VxString("done-subjob-render-3"))),
            "category=1 label=render job_id=-1 sub_id=3 text_id= name=done extra= start=0 interval=-1 flag=0 "
            "callback=-1 pid=-1 id=0");
}

TEST(VxEventPack, NewEventBody) {
  VxEvent e;
  e.toBuffer();
  // An empty string takes as much room as an integer, since its element ends after a zero length,
  // so 13 elements of 8 bytes make 104. The list test expects the same number, as 0x68, for the
  // size of its item.
  ASSERT_EQ(hexBytes(kNewEventElements).size(), 104u);
  EXPECT_EQ(bufferOf(e), body(kNewEventElements));
}

TEST(VxEventPack, NewEventDocument) {
  VxEvent e;
  e.toText();
  // The members sit one tab deep in the object element, and no newline follows the closing tag.
  EXPECT_EQ(textOf(e), "<version>1</version>\n<object type = 'event'>\n" + indented(kNewEventMembers, 1) + "</object>");
}

TEST(VxEventPack, PopulatedEventBody) {
  VxEvent e = populated();
  e.setLabel("r");
  e.setWorkName("f");
  e.setExtra("");
  e.toBuffer();
  // An element starts with a two-byte tag and a two-byte type, 1 for an integer and 3 for a
  // string. Integers follow as four bytes, high byte first, so 1234 is 00 00 04 d2. Strings follow
  // as a four-byte length and their characters without a terminator, so "done" is 00 00 00 04 64
  // 6f 6e 65. The tags do not ascend: label's 0b comes second and extra's 07 comes after name's
  // 08, so sorting the fields by tag would break the format.
  EXPECT_EQ(bufferOf(e), body("00 01 00 01 00 00 00 10"               // category 16
                              " 00 0b 00 03 00 00 00 01 72"           // label "r"
                              " 00 02 00 01 00 00 04 d2"              // job_id 1234
                              " 00 03 00 01 ff ff ff fe"              // sub_id -2
                              " 00 04 00 03 00 00 00 01 66"           // text_id "f"
                              " 00 08 00 03 00 00 00 04 64 6f 6e 65"  // name "done"
                              " 00 07 00 03 00 00 00 00"              // extra ""
                              " 00 05 00 01 00 00 00 64"              // start 100
                              " 00 06 00 01 00 00 00 3c"              // interval 60
                              " 00 09 00 01 80 00 00 00"              // flag INT_MIN
                              " 00 0a 00 01 00 00 00 4d"              // callback 77
                              " 00 0c 00 01 00 00 04 d2"              // pid 1234
                              " 00 0d 00 01 00 00 00 09"));           // id 9
}

TEST(VxEventPack, PopulatedEventRoundTripsInBothForms) {
  VxEvent source = populated();
  source.toBuffer();
  VxEvent fromBytes;
  EXPECT_EQ(readBytes(fromBytes, bufferOf(source)), VX_BUFFER_OK);
  // The comparison is with a fresh populated() and not with source, so it would also fail if
  // packing had changed the source itself.
  EXPECT_EQ(fieldsOf(fromBytes), fieldsOf(populated()));

  source.toText();
  const std::string doc = textOf(source);
  // Markup characters are written as entities, and the leading tab and the newline show that the
  // member still fills one line. Reading has to undo the escapes, or the field comparison below
  // fails.
  EXPECT_NE(doc.find("\t<label>render &lt;main&gt;</label>\n"), std::string::npos);
  EXPECT_NE(doc.find("\t<extra>a&amp;b</extra>\n"), std::string::npos);
  VxEvent fromText;
  EXPECT_EQ(readText(fromText, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(fieldsOf(fromText), fieldsOf(populated()));
}

TEST(VxEventCopy, CopiesEveryFieldIndependently) {
  VxEvent source = populated();
  VxEvent copy;
  copy.copyFrom(source);
  EXPECT_EQ(fieldsOf(copy), fieldsOf(source));
  VxEvent constructed(source);
  EXPECT_EQ(fieldsOf(constructed), fieldsOf(source));
  // The source changes only after both copies exist. A copy that shared its string with the source
  // would now show "other" instead of the old label, and the start of the constructed copy has to
  // stay 100.
  source.setLabel("other");
  source.setStart(1);
  EXPECT_STREQ(copy.label().value(), "render <main>");
  EXPECT_EQ(constructed.start(), 100);
}

TEST(VxEventCategory, WordsMasksAndGlobals) {
  // The mask is not simply 1 shifted by the category: client is 6 with mask 0x40, but repeat is 16
  // with mask 0x100. A category without a word gives mask 0. isGlobal goes by the number and not
  // by the word, as 200 is global though unknown while 127 is not, and -1 guards against an
  // unsigned comparison.
  struct Case {
    int category;
    const char* word;
    int mask;
    bool global;
  };
  const Case cases[] = {
      {VX_EVENT_JOB, "job", 0x1, false},
      {VX_EVENT_SUBJOB, "subjob", 0x2, false},
      {VX_EVENT_WORK, "work", 0x4, false},
      {3, "unknown", 0, false},
      {VX_EVENT_UNKNOWN, "unknown", 0, false},
      {VX_EVENT_VARIABLE, "variable", 0x20, false},
      {VX_EVENT_CLIENT, "client", 0x40, false},
      {VX_EVENT_TIME, "time", 0x80, false},
      {VX_EVENT_REPEAT, "repeat", 0x100, false},
      {VX_EVENT_HOST, "unknown", 0, false},
      {127, "unknown", 0, false},
      {VX_EVENT_GLOBAL, "global", 0x400, true},
      {VX_EVENT_GLOBALTIME, "globaltime", 0x800, true},
      {VX_EVENT_GLOBALREPEAT, "globalrepeat", 0x1000, true},
      {200, "unknown", 0, true},
      {-1, "unknown", 0, false},
  };
  for (const Case& c : cases) {
    VxEvent e;
    e.setCategory(c.category);
    EXPECT_STREQ(e.categoryText().value(), c.word) << c.category;
    EXPECT_EQ(e.categoryMask(), c.mask) << c.category;
    EXPECT_EQ(e.isGlobal(), c.global) << c.category;
  }
}

TEST(VxEventCategory, WordReader) {
  struct Case {
    const char* word;
    int category;
  };
  // Only a whole word in exact lower case counts, so "Job", "jobs", "jo" and " job" all end up
  // unknown. "host" does too, although fullName writes that word for a host event.
  const Case cases[] = {
      {"job", VX_EVENT_JOB},
      {"subjob", VX_EVENT_SUBJOB},
      {"work", VX_EVENT_WORK},
      {"variable", VX_EVENT_VARIABLE},
      {"client", VX_EVENT_CLIENT},
      {"time", VX_EVENT_TIME},
      {"repeat", VX_EVENT_REPEAT},
      {"global", VX_EVENT_GLOBAL},
      {"globaltime", VX_EVENT_GLOBALTIME},
      {"globalrepeat", VX_EVENT_GLOBALREPEAT},
      {"host", VX_EVENT_UNKNOWN},
      {"unknown", VX_EVENT_UNKNOWN},
      {"Job", VX_EVENT_UNKNOWN},
      {"jobs", VX_EVENT_UNKNOWN},
      {"jo", VX_EVENT_UNKNOWN},
      {" job", VX_EVENT_UNKNOWN},
      {"", VX_EVENT_UNKNOWN},
  };
  for (const Case& c : cases) {
    VxEvent e;
    // The event starts as a job and not with the default category, which is already unknown. This
    // way the unreadable words show that the reader sets unknown instead of leaving the old
    // category in place.
    e.setCategory(VX_EVENT_JOB);
    e.setCategoryFromText(c.word);
    EXPECT_EQ(e.category(), c.category) << c.word;
  }
}

TEST(VxEventSubId, TextBothWays) {
  struct Case {
    int subId;
    const char* text;
  };
  // Only -2, the value of VX_EVENT_ALL_SUBJOBS, is written as "*"; other negative numbers keep
  // their digits.
  const Case written[] = {{-2, "*"}, {-1, "-1"}, {0, "0"}, {12, "12"}, {INT_MIN, "-2147483648"}};
  for (const Case& c : written) {
    VxEvent e;
    e.setSubId(c.subId);
    EXPECT_STREQ(e.subIdText().value(), c.text) << c.subId;
  }
  // The empty text means all subjobs just as "*" does, but "**" is no wildcard and reads as 0.
  // Numbers are read from their leading digits, so "12abc" gives 12 and "x", which has none, gives
  // 0.
  const Case read[] = {{-2, "*"}, {-2, ""}, {3, "3"}, {-1, "-1"}, {0, "x"}, {12, "12abc"}, {0, "**"}};
  for (const Case& c : read) {
    VxEvent e;
    e.setSubIdFromText(c.text);
    EXPECT_EQ(e.subId(), c.subId) << c.text;
  }
}

// Builds an event from the few fields a name carries.
VxEvent eventOf(int category, const char* word, const char* label, int jobId, int subId, const char* textId, int start,
                int interval) {
  // Fields without a parameter, such as extra, flag and pid, keep the defaults of a new event.
  // textId goes through setWorkName whatever the category is, so the "pass" of a variable event is
  // stored there as well.
  VxEvent e;
  e.setCategory(category);
  e.setName(word);
  e.setLabel(label);
  e.setJobId(jobId);
  e.setSubId(subId);
  e.setWorkName(textId);
  e.setStart(start);
  e.setInterval(interval);
  return e;
}

TEST(VxEventNames, FullAndShortNamesReadBack) {
  struct Case {
    VxEvent event;
    const char* full;
    const char* shortName;
    bool readsBack;  // fromName of the full name gives the same category and the same full name
  };
  // The full name identifies a job by its label and the short name by its job id: done-job-render
  // against done-job-42. Short names are complete for job, subjob, work and client events; the
  // other categories stop after the name and its dash, as in "set-". Global events have no label
  // part, so their numbers follow the category word directly, as in at-globaltime-500.
  const Case cases[] = {
      {eventOf(VX_EVENT_JOB, "done", "render", 42, -1, "", 0, -1), "done-job-render", "done-job-42", true},
      {eventOf(VX_EVENT_SUBJOB, "done", "render", 42, -2, "", 0, -1), "done-subjob-render-*", "done-subjob-42-*", true},
      {eventOf(VX_EVENT_SUBJOB, "start", "render", 42, 3, "", 0, -1), "start-subjob-render-3", "start-subjob-42-3",
       true},
      {eventOf(VX_EVENT_WORK, "done", "render", 42, -1, "frame-0001", 0, -1), "done-work-render-frame-0001",
       "done-work-42-frame-0001", true},
      {eventOf(VX_EVENT_VARIABLE, "set", "render", 42, -1, "pass", 0, -1), "set-variable-render-pass", "set-", true},
      {eventOf(VX_EVENT_CLIENT, "exit", "render", 42, -1, "", 0, -1), "exit-client-render", "exit-client-42", true},
      {eventOf(VX_EVENT_TIME, "at", "render", 42, -1, "", 3600, -1), "at-time-render-3600", "at-", true},
      {eventOf(VX_EVENT_REPEAT, "x", "r", 42, -1, "", 100, 60), "x-repeat-r-100-60", "x-", true},
      {eventOf(VX_EVENT_GLOBAL, "done", "", -1, -1, "", 0, -1), "done-global", "done-", true},
      {eventOf(VX_EVENT_GLOBALTIME, "at", "", -1, -1, "", 500, -1), "at-globaltime-500", "at-", true},
      {eventOf(VX_EVENT_GLOBALREPEAT, "tick", "", -1, -1, "", 100, 60), "tick-globalrepeat-100-60", "tick-", true},
      {eventOf(VX_EVENT_UNKNOWN, "done", "render", 42, -1, "", 0, -1), "done-", "done-", true},
      {eventOf(VX_EVENT_HOST, "x", "label", 42, -1, "text", 0, -1), "x-host-label-text", "x-", false},
      {eventOf(7, "odd", "render", 42, -1, "", 0, -1), "odd-", "odd-", false},
      // Parts that hold a "-" of their own.
      {eventOf(VX_EVENT_SUBJOB, "done", "render", 42, -1, "", 0, -1), "done-subjob-render--1", "done-subjob-42--1",
       false},
      {eventOf(VX_EVENT_JOB, "done", "my-job", -1, -1, "", 0, -1), "done-job-my-job", "done-job--1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(str(c.event.fullName()), c.full);
    EXPECT_EQ(str(c.event.shortName()), c.shortName) << c.full;
    // The dash is the only separator, so some names change on the way back. "done-job-my-job"
    // yields the label "my", and "done-subjob-render--1" has an empty sub id part, which means all
    // subjobs, so it is rewritten with "*".
    const VxEvent back(c.event.fullName());
    // Both conditions are needed. Category 7 writes "odd-", which reads back as the same text but
    // with category 4, so comparing the names alone would count it as a match.
    EXPECT_EQ(str(back.fullName()) == c.full && back.category() == c.event.category(), c.readsBack) << c.full;
  }
}

TEST(VxEventNames, Parser) {
  struct Case {
    const char* text;
    const char* fields;  // of a new event after fromName
  };
  // The parts between dashes are read in turn: name, category word, label, and then whatever the
  // category calls for. A work event takes the whole rest, dashes included, so text_id is
  // "frame-0001"; a variable takes one part, and a client event ignores what follows the label. A
  // subjob without a third part gets -2. After an unknown word nothing more is read, which is why
  // the label of "x-host-label-text" stays empty. A "42" in the label's place is a label, not a
  // job id.
  const Case cases[] = {
      {"done-job-render", "category=0 label=render job_id=-1 sub_id=-1 text_id= name=done"},
      {"done-subjob-render-*", "category=1 label=render job_id=-1 sub_id=-2 text_id= name=done"},
      {"done-subjob-render", "category=1 label=render job_id=-1 sub_id=-2 text_id= name=done"},
      {"done-subjob-render-3", "category=1 label=render job_id=-1 sub_id=3 text_id= name=done"},
      {"done-subjob-render--1", "category=1 label=render job_id=-1 sub_id=-2 text_id= name=done"},
      {"done-subjob", "category=1 label= job_id=-1 sub_id=-2 text_id= name=done"},
      {"done-work-render-frame-0001", "category=2 label=render job_id=-1 sub_id=-1 text_id=frame-0001 name=done"},
      {"done-work-render-", "category=2 label=render job_id=-1 sub_id=-1 text_id= name=done"},
      {"done-work-render--a--", "category=2 label=render job_id=-1 sub_id=-1 text_id=-a-- name=done"},
      {"set-variable-r-pass-extra", "category=5 label=r job_id=-1 sub_id=-1 text_id=pass name=set"},
      {"exit-client-r-ignored", "category=6 label=r job_id=-1 sub_id=-1 text_id= name=exit"},
      {"x-host-label-text", "category=4 label= job_id=-1 sub_id=-1 text_id= name=x"},
      {"done-job-42", "category=0 label=42 job_id=-1 sub_id=-1 text_id= name=done"},
      {"done", "category=4 label= job_id=-1 sub_id=-1 text_id= name=done"},
      {"done-", "category=4 label= job_id=-1 sub_id=-1 text_id= name=done"},
      {"-job-a", "category=0 label=a job_id=-1 sub_id=-1 text_id= name="},
      {"", "category=4 label= job_id=-1 sub_id=-1 text_id= name="},
      {"---", "category=4 label= job_id=-1 sub_id=-1 text_id= name="},
      {"done-Job-a", "category=4 label= job_id=-1 sub_id=-1 text_id= name=done"},
      {"done job-job-a", "category=0 label=a job_id=-1 sub_id=-1 text_id= name=done job"},
  };
  for (const Case& c : cases) {
    const std::string fields = fieldsOf(VxEvent(VxString(c.text)));
    // The fields from extra onwards are cut off; start and interval have a table of their own
    // below.
    EXPECT_EQ(fields.substr(0, fields.find(" extra=")), c.fields) << c.text;
  }

  struct Numbers {
    const char* text;
    int start;
    int interval;
  };
  // A missing number keeps the default, start 0 or interval -1, while one that is present but
  // unreadable gives 0. A number too large for an int stops at INT_MAX. In "x-repeat-r--5-7" the
  // part after r is empty, so start is 0, the 5 becomes the interval and the 7 is left over. A
  // plain global event takes no numbers at all.
  const Numbers numbers[] = {
      {"x-time-r-3600", 3600, -1},
      {"x-repeat-r-100-60", 100, 60},
      {"x-repeat-r-100", 100, -1},
      {"x-repeat-r-abc-60", 0, 60},
      {"x-repeat-r", 0, -1},
      {"x-globaltime-500", 500, -1},
      {"x-globalrepeat-100-60", 100, 60},
      {"x-globalrepeat-100-60-7", 100, 60},
      {"x-global-100-60", 0, -1},
      {"x-time-r-99999999999", INT_MAX, -1},
      {"x-repeat-r--5-7", 0, 5},
  };
  for (const Numbers& c : numbers) {
    const VxEvent e{VxString(c.text)};
    EXPECT_EQ(e.start(), c.start) << c.text;
    EXPECT_EQ(e.interval(), c.interval) << c.text;
  }
}

TEST(VxEventNames, ParserChangesOnlyWhatTheTextGives) {
  VxEvent e = populated();  // repeat, label "render <main>", start 100, interval 60
  // The text ends after the label, so start and interval keep 100 and 60 instead of going back to
  // 0 and -1. fromName does not reset an event, so one that is reused carries its earlier values
  // along.
  e.fromName("x-repeat-r");
  EXPECT_EQ(fieldsOf(e),
            "category=16 label=r job_id=1234 sub_id=-2 text_id=frame-0001 name=x extra=a&b start=100 interval=60 "
            "flag=-2147483648 callback=77 pid=1234 id=9");
  e.fromName("y-job");
  EXPECT_EQ(e.category(), VX_EVENT_JOB);
  EXPECT_STREQ(e.label().value(), "r");
  // Without a dash the whole text is the name. The category stays job, where a new event would
  // have shown unknown.
  e.fromName("z");
  EXPECT_EQ(e.category(), VX_EVENT_JOB);
  EXPECT_STREQ(e.name().value(), "z");
}

TEST(VxEventNames, LongTextsAreReadInOnePass) {
  // No time is measured, but over a million dashes a parser that went through the rest again at
  // each dash would need about 2^39 steps, and the test would seem to hang. The checks themselves
  // make sure that the work name keeps all of the dashes and that a text without a dash becomes
  // the name as a whole.
  const std::string dashes(1 << 20, '-');
  VxEvent e(vx("done-work-r-" + dashes));
  EXPECT_EQ(e.workName().length(), 1 << 20);
  VxEvent parens(vx(std::string(1 << 20, '(')));
  EXPECT_EQ(parens.name().length(), 1 << 20);
  EXPECT_EQ(parens.category(), VX_EVENT_UNKNOWN);
  EXPECT_FALSE(vxIsValidEventName(vx(dashes)));
  EXPECT_TRUE(vxIsValidEventName(vx("a-job" + dashes)));
}

TEST(VxEventNames, ValidNames) {
  struct Case {
    const char* text;
    bool valid;
  };
  // What decides is the part between the first and the second dash: it has to be a category word
  // that the reader knows, in exact case. The name before it may be empty, as in "-job", and the
  // label may be missing. In "job-done" the deciding part is "done", so the order of the parts
  // matters.
  const Case cases[] = {
      {"done-job-a", true},
      {"done-job", true},
      {"done-job-", true},
      {"-job", true},
      {"x-globalrepeat-1-2", true},
      {"done-subjob-render-*", true},
      {"done-work-r-frame-0001", true},
      {"and", false},
      {"or", false},
      {"(", false},
      {")", false},
      {"", false},
      {"done", false},
      {"done-", false},
      {"done--job", false},
      {"x-host-label-text", false},
      {"done-unknown-a", false},
      {"done-JOB-a", false},
      {"job-done", false},
  };
  for (const Case& c : cases) EXPECT_EQ(vxIsValidEventName(c.text), c.valid) << c.text;
}

// Two of the negative rows would be undefined behaviour if the division came first: INT_MIN % -1
// overflows and -5 % 0 divides by zero. Both have to return -1 from the check on the pid.
TEST(VxEventFields, PidModulo) {
  struct Case {
    int pid;
    int n;
    int expected;
  };
  // A negative pid gives -1 before any division; any other, its remainder (vxRemainder's table
  // is its own).
  const Case cases[] = {{-1, 10, -1}, {INT_MIN, -1, -1}, {-5, 0, -1}, {0, 3, 0}, {1234, 10, 4}};
  for (const Case& c : cases) {
    VxEvent e;
    e.setPid(c.pid);
    EXPECT_EQ(e.pidModulo(c.n), c.expected) << c.pid << " % " << c.n;
  }
}

TEST(VxEventListPack, EmptyListAndOneNewEvent) {
  VxEventList list;
  list.toBuffer();
  // An empty list is the four leading bytes and a single integer element with tag 1, its count of
  // 0.
  EXPECT_EQ(bufferOf(list), hexBytes("00 00 00 01 00 01 00 01 00 00 00 00"));
  list.toText();
  EXPECT_EQ(textOf(list), "<version>1</version>\n<object type = 'event_list'>\n</object>");

  // The list takes over the event, so the test keeps no pointer to it and does not delete it. The
  // packing below replaces the output of the empty list and does not add to it.
  list.appendOrDelete(new VxEvent);
  list.toBuffer();
  // The count 1, then the item: tag 10, an object of class 16 and 104 bytes.
  const std::string item =
      std::string("00 01 00 01 00 00 00 01 00 0a 00 04 00 00 00 10 00 00 00 68 ") + kNewEventElements;
  EXPECT_EQ(bufferOf(list), body(item.c_str()));
  list.toText();
  // The nested event has no version line of its own. The item is at depth 1 and the object at
  // depth 2, so its members are indented by 3.
  EXPECT_EQ(textOf(list),
            "<version>1</version>\n<object type = 'event_list'>\n\t<item>\n"
            "\t\t<object type = 'event'>\n" +
                indented(kNewEventMembers, 3) + "\t\t</object>\n\t</item>\n</object>");
}

TEST(VxEventListPack, PopulatedListRoundTripsAndReadingAppends) {
  VxEventList source;
  source.appendOrDelete(new VxEvent(populated()));
  source.appendOrDelete(new VxEvent(VxString("done-work-render-frame-0001")));
  source.appendOrDelete(new VxEvent(42, 3, "start"));

  source.toBuffer();
  VxEventList fromBytes;
  // Reading adds to what the list already holds. This event stays at index 0 and the three that
  // are read follow it, hence the count of 4 and the shift by one in the comparison.
  fromBytes.appendOrDelete(new VxEvent(1, "kept"));
  EXPECT_EQ(readBytes(fromBytes, bufferOf(source)), VX_BUFFER_OK);
  // A wrong count has to end the test here, because the lines below dereference get() for each
  // expected index.
  ASSERT_EQ(fromBytes.count(), 4);
  EXPECT_STREQ(fromBytes.get(0)->name().value(), "kept");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fieldsOf(*fromBytes.get(i + 1)), fieldsOf(*source.get(i))) << i;

  source.toText();
  VxEventList fromText;
  EXPECT_EQ(readText(fromText, wrapped(textOf(source))), VX_TEXT_OK);
  ASSERT_EQ(fromText.count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fieldsOf(*fromText.get(i)), fieldsOf(*source.get(i))) << i;

  VxEventList copy;
  copy.copyFrom(source);
  // The copied list holds events of its own, so the new label in the source must not reach it.
  source.get(0)->setLabel("changed");
  ASSERT_EQ(copy.count(), 3);
  EXPECT_STREQ(copy.get(0)->label().value(), "render <main>");
}

}  // namespace

}  // namespace vx_event_test
