#include "vx_pack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "vx_bytes.h"
#include "vx_read_both_ways.h"
#include "vx_test_records.h"

namespace vx_pack_test {

namespace {

// Four scalar members written in an order that is not tag order.
class Scalars : public VxRecord<Scalars> {
 public:
  static constexpr int kClassId = 910;
  static constexpr const char* kTypeName = "scalars";
  static const VxMembers<Scalars>& members() {
    static const VxMembers<Scalars> m = {
        vxMember<&Scalars::name>("name", 2),
        vxMember<&Scalars::count>("count", 1),
        vxMember<&Scalars::flag>("flag", 3),
        vxMember<&Scalars::sign>("sign", 4),
    };
    return m;
  }
  VxString name;
  int count = -1;
  bool flag = false;
  char sign = 0;
};

// A nested record under tag 7, then an int under tag 8.
class Holder : public VxRecord<Holder> {
 public:
  static constexpr int kClassId = 911;
  static constexpr const char* kTypeName = "holder";
  static const VxMembers<Holder>& members() {
    static const VxMembers<Holder> m = {
        vxMember<&Holder::when>("when", 7),
        vxMember<&Holder::after>("after", 8),
    };
    return m;
  }
  TestTime when;
  int after = 0;
};

TEST(VxPackTagged, WorkedLayouts) {
  TestTime time;
  time.value = 5;
  time.toBuffer();
  EXPECT_EQ(bufferOf(time), hexBytes("00 00 00 01  00 01 00 01 00 00 00 05"));

  Holder holder;
  holder.when.value = 5;
  holder.after = -2;
  holder.toBuffer();
  EXPECT_EQ(bufferOf(holder), hexBytes("00 00 00 01"
                                       "00 07 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 05"
                                       "00 08 00 01 ff ff ff fe"));
  // The nested record wrote straight into its parent's buffer; its own is left as it was.
  EXPECT_EQ(holder.when.bufferLength(), 0);

  Scalars s;
  s.name = "ab";
  s.count = 7;
  s.flag = true;
  s.sign = '=';
  s.toBuffer();
  EXPECT_EQ(bufferOf(s), hexBytes("00 00 00 01"
                                  "00 02 00 03 00 00 00 02 61 62"
                                  "00 01 00 01 00 00 00 07"
                                  "00 03 00 06 01"
                                  "00 04 00 02 3d"));
}

TEST(VxPackTagged, WritersOutsideTheTable) {
  VxPack p;
  p.packText(9, "xyz");
  p.packUInt(10, 0xfffffffeu);
  p.packText(11, nullptr);
  EXPECT_EQ(bufferOf(p), hexBytes("00 09 00 03 00 00 00 03 78 79 7a"
                                  "00 0a 00 05 ff ff ff fe"
                                  "00 0b 00 03 00 00 00 00"));
}

// The readers answer with their result types, not a bare int.
static_assert(std::is_same_v<decltype(std::declval<VxPack&>().fromBuffer(nullptr, 0)), VxBufferResult>);
static_assert(std::is_same_v<decltype(std::declval<VxPack&>().fromText(nullptr, 0)), VxTextResult>);

TEST(VxPackTagged, FromBufferResultCodes) {
  struct Case {
    const char* bytes;
    int code;
  } cases[] = {
      {"", VX_BUFFER_SHORT},
      {"00 00 00", VX_BUFFER_SHORT},
      {"00 00 00 02", VX_BUFFER_VERSION},
      {"00 00 00 02 00 01 00 01 00 00 00 07", VX_BUFFER_VERSION},
      {"00 00 00 01", VX_BUFFER_EMPTY},
      {"00 00 00 01 00 01 00 01 00 00 00 07", VX_BUFFER_OK},
  };
  for (const Case& c : cases) {
    Scalars s;
    EXPECT_EQ(readBytes(s, hexBytes(c.bytes)), c.code) << c.bytes;
    EXPECT_EQ(s.count, c.code == VX_BUFFER_OK ? 7 : -1) << c.bytes;
  }
}

// Damaged and foreign input: reading stops at the damage, and what came before it stays read.
TEST(VxPackTagged, DamagedAndForeignInput) {
  struct Case {
    const char* what;
    const char* elements;  // after the version
    const char* name;
    int count;
    bool flag;
  } cases[] = {
      {"all members", "00 01 00 01 00 00 00 07  00 02 00 03 00 00 00 01 7a  00 03 00 06 01", "z", 7, true},
      {"string length past the end", "00 01 00 01 00 00 00 07  00 02 00 03 00 00 00 09 61 62  00 03 00 06 01", "keep",
       7, false},
      {"negative string length", "00 02 00 03 ff ff ff ff  00 01 00 01 00 00 00 07", "keep", -1, false},
      {"int cut short", "00 03 00 06 01  00 01 00 01 00 00", "keep", -1, true},
      {"bool without its byte", "00 01 00 01 00 00 00 07  00 03 00 06", "keep", 7, false},
      {"type 5 ends the run", "00 05 00 05 00 00 00 01  00 01 00 01 00 00 00 07", "keep", -1, false},
      {"unknown type ends the run", "00 01 00 09 00 00 00 01  00 01 00 01 00 00 00 07", "keep", -1, false},
      {"unknown tags of every known type are skipped",
       "00 63 00 01 00 00 00 09  00 64 00 03 00 00 00 01 7a  00 65 00 04 00 00 00 21 00 00 00 04 00 00 00 00"
       "00 66 00 02 41  00 67 00 06 01  00 01 00 01 00 00 00 07",
       "keep", 7, false},
      {"known tag with another type is skipped", "00 01 00 03 00 00 00 01 78  00 01 00 01 00 00 00 07", "keep", 7,
       false},
      {"skipped object longer than the run", "00 65 00 04 00 00 00 21 00 00 00 09 00  00 01 00 01 00 00 00 07", "keep",
       -1, false},
      {"empty string leaves the text", "00 02 00 03 00 00 00 00  00 01 00 01 00 00 00 07", "keep", 7, false},
      {"trailing bytes shorter than a header", "00 01 00 01 00 00 00 07  00 03 00", "keep", 7, false},
  };
  for (const Case& c : cases) {
    Scalars s;
    s.name = "keep";
    EXPECT_EQ(readBytes(s, hexBytes(std::string("00 00 00 01") + c.elements)), VX_BUFFER_OK) << c.what;
    EXPECT_STREQ(s.name.value(), c.name) << c.what;
    EXPECT_EQ(s.count, c.count) << c.what;
    EXPECT_EQ(s.flag, c.flag) << c.what;
  }
}

TEST(VxPackTagged, NestedObjectDamage) {
  struct Case {
    const char* what;
    const char* elements;
    int value;
    int after;
  } cases[] = {
      {"read", "00 07 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 05  00 08 00 01 00 00 00 03", 5, 3},
      {"other class id ends the run",
       "00 07 00 04 00 00 00 22 00 00 00 08 00 01 00 01 00 00 00 05  00 08 00 01 00 00 00 03", 0, 0},
      {"length past the end", "00 08 00 01 00 00 00 03  00 07 00 04 00 00 00 21 00 00 00 09 00 01 00 01 00 00 00 05", 0,
       3},
      {"negative length", "00 07 00 04 00 00 00 21 ff ff ff f8  00 08 00 01 00 00 00 03", 0, 0},
      {"damage inside stays inside", "00 07 00 04 00 00 00 21 00 00 00 06 00 01 00 01 00 00  00 08 00 01 00 00 00 03",
       0, 3},
  };
  for (const Case& c : cases) {
    Holder h;
    EXPECT_EQ(readBytes(h, hexBytes(std::string("00 00 00 01") + c.elements)), VX_BUFFER_OK) << c.what;
    EXPECT_EQ(h.when.value, c.value) << c.what;
    EXPECT_EQ(h.after, c.after) << c.what;
  }
}

// A record that holds a packed buffer can be read into, and can read its own buffer.
TEST(VxPackTagged, ReadingLeavesThePackBufferAlone) {
  Holder h;
  h.when.value = 5;
  h.after = 1;
  h.toBuffer();
  const Bytes first = bufferOf(h);
  ASSERT_EQ(h.fromBuffer(h.buffer(), h.bufferLength()), VX_BUFFER_OK);
  EXPECT_EQ(h.bufferLength(), 0);
  EXPECT_EQ(h.when.value, 5);

  // A nested record that holds a packed buffer of its own: reading a nested run into it must not
  // disturb that buffer.
  h.when.toBuffer();
  Holder other;
  other.when.value = 9;
  other.after = 2;
  other.toBuffer();
  const Bytes second = bufferOf(other);
  EXPECT_EQ(readBytes(h, second), VX_BUFFER_OK);
  EXPECT_EQ(h.when.value, 9);
  EXPECT_EQ(bufferOf(h.when), hexBytes("00 00 00 01 00 01 00 01 00 00 00 05"));
  h.toBuffer();
  EXPECT_EQ(bufferOf(h), second);
}

TEST(VxPackTagged, BufferGrowthAndReuse) {
  TestTime t;
  t.toBuffer();  // 4 bytes ask for 4 * 4 + 16; the 8 that follow fit
  EXPECT_EQ(t.bufferCapacity(), 32);
  EXPECT_EQ(t.bufferLength(), 12);
  t.toBuffer();
  EXPECT_EQ(t.bufferCapacity(), 32);
  EXPECT_EQ(t.bufferLength(), 12);
  t.clearBuffer();
  EXPECT_EQ(t.bufferCapacity(), 0);
  EXPECT_EQ(t.bufferLength(), 0);
}

// One string member: a nested record that holds a text.
class Label : public VxRecord<Label> {
 public:
  static constexpr int kClassId = 912;
  static constexpr const char* kTypeName = "label";
  static const VxMembers<Label>& members() {
    static const VxMembers<Label> m = {vxMember<&Label::text>("text", 1)};
    return m;
  }
  VxString text;
};

// Texts, ints and one-member records around a list: the kinds a record writes in runs.
class Mixed : public VxRecord<Mixed> {
 public:
  static constexpr int kClassId = 913;
  static constexpr const char* kTypeName = "mixed";
  static const VxMembers<Mixed>& members() {
    static const VxMembers<Mixed> m = {
        vxMember<&Mixed::name>("name", 1),   vxMember<&Mixed::count>("count", 2), vxMember<&Mixed::when>("when", 3),
        vxMember<&Mixed::note>("note", 4),   vxMember<&Mixed::times>("times", 5), vxMember<&Mixed::tail>("tail", 6),
        vxMember<&Mixed::label>("label", 7),
    };
    return m;
  }
  VxString name;
  int count = 0;
  TestTime when;
  VxString note;
  TestTimeList times;
  VxString tail;
  Label label;
};

// The elements of a Mixed written by hand, and the capacity its buffer reaches when every
// element asks for its room in turn (a new buffer is four times what is needed, plus 16).
struct MixedWorkedOut {
  std::string bytes;
  int64_t capacity = 0;
  int64_t length = 0;

  void room(int n) {
    if (length + n > capacity) capacity = 4 * (length + n) + 16;
    length += n;
  }
  void word(uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(v >> shift));
  }
  void head(int tag, int type) { word(static_cast<uint32_t>(tag) << 16 | static_cast<uint32_t>(type)); }
  void text(int tag, const std::string& v) {
    room(8 + static_cast<int>(v.size()));
    head(tag, VX_TYPE_STRING);
    word(static_cast<uint32_t>(v.size()));
    bytes += v;
  }
  void number(int tag, int v) {
    room(8);
    head(tag, VX_TYPE_INT);
    word(static_cast<uint32_t>(v));
  }
  void object(int tag, int classId, int bodyLength) {
    room(12);
    head(tag, VX_TYPE_OBJECT);
    word(static_cast<uint32_t>(classId));
    word(static_cast<uint32_t>(bodyLength));
  }
};

// Whatever the lengths of the texts, and so wherever the buffer must grow, a record writes the
// same bytes and grows its buffer at the same elements as writing element by element does.
TEST(VxPackTagged, RunsWriteTheBytesAndGrowAtTheElementsOfElementByElement) {
  for (const int nameLength : {0, 1, 7, 8, 16, 17, 23, 24, 25, 31, 32, 33, 40, 100}) {
    for (const int noteLength : {0, 24, 25, 300}) {
      for (const int labelLength : {0, 17, 23, 24, 60}) {
        Mixed m;
        const std::string name(nameLength, 'n'), note(noteLength, 'o'), label(labelLength, 'l');
        m.name = name.c_str();
        m.count = nameLength - 7;
        m.when.value = 0x01020304;
        m.note = note.c_str();
        m.tail = "t";
        m.label.text = label.c_str();
        m.toBuffer();

        MixedWorkedOut w;
        w.room(4);
        w.word(1);
        w.text(1, name);
        w.number(2, nameLength - 7);
        w.object(3, 33, 8);
        w.number(1, 0x01020304);
        w.text(4, note);
        w.object(5, 901, 8);
        w.number(1, 0);  // the list's count
        w.text(6, "t");
        w.object(7, 912, 8 + labelLength);
        w.text(1, label);
        const std::string what =
            std::to_string(nameLength) + "/" + std::to_string(noteLength) + "/" + std::to_string(labelLength);
        EXPECT_EQ(textOf(m), w.bytes) << what;
        EXPECT_EQ(m.bufferCapacity(), w.capacity) << what;
      }
    }
  }
}

// Every kind of member that is read a run at a time, and a second member of tag 2 that the
// first one always takes the element from.
class Steps : public VxRecord<Steps> {
 public:
  static constexpr int kClassId = 914;
  static constexpr const char* kTypeName = "steps";
  static const VxMembers<Steps>& members() {
    static const VxMembers<Steps> m = {
        vxMember<&Steps::text>("text", 1), vxMember<&Steps::number>("number", 2), vxMember<&Steps::label>("label", 3),
        vxMember<&Steps::when>("when", 4), vxMember<&Steps::again>("again", 2),
    };
    return m;
  }
  VxString text;
  int number = -1;
  Label label;
  TestTime when;
  int again = -1;
};

Bytes head(int tag, int type) {
  return Bytes{static_cast<unsigned char>(tag >> 8), static_cast<unsigned char>(tag),
               static_cast<unsigned char>(type >> 8), static_cast<unsigned char>(type)};
}
Bytes intElement(int tag, int value) { return head(tag, VX_TYPE_INT) + bigEndian32(static_cast<uint32_t>(value)); }
Bytes textElement(int tag, const std::string& text) {
  return head(tag, VX_TYPE_STRING) + bigEndian32(static_cast<uint32_t>(text.size())) + Bytes(text.begin(), text.end());
}
Bytes objectElement(int tag, int classId, const Bytes& body) {
  return head(tag, VX_TYPE_OBJECT) + bigEndian32(static_cast<uint32_t>(classId)) +
         bigEndian32(static_cast<uint32_t>(body.size())) + body;
}

// Elements laid out as the record writes them are read a run at a time, anything else element by
// element; either way the record holds what reading element by element gives.
TEST(VxPackTagged, RunsReadAsElementByElement) {
  const Bytes text = textElement(1, "ab"), number = intElement(2, 5),
              label = objectElement(3, Label::kClassId, textElement(1, "xy")),
              when = objectElement(4, TestTime::kClassId, intElement(1, 9));
  struct Case {
    const char* what;
    Bytes elements;
    const char* text;
    int number;
    const char* label;
    int when;
  } cases[] = {
      {"as written", text + number + label + when, "ab", 5, "xy", 9},
      {"in reverse", when + label + number + text, "ab", 5, "xy", 9},
      {"a member missing", text + label + when, "ab", -1, "xy", 9},
      {"an element twice: the later one stays", text + number + intElement(2, 6) + label + when, "ab", 6, "xy", 9},
      {"a tag two members share goes to the first", text + number + label + when + intElement(2, 7), "ab", 7, "xy", 9},
      {"an unknown element among them", text + intElement(9, 1) + number + label + when, "ab", 5, "xy", 9},
      {"a known tag of another type", textElement(2, "q") + number + label + when, "", 5, "xy", 9},
      {"a nested string of a wrong length",
       text + number + objectElement(3, Label::kClassId, head(1, VX_TYPE_STRING) + bigEndian32(3) + hexBytes("78 79")) +
           when,
       "ab", 5, "", 9},
      {"a nested record with one more element",
       text + number + label + objectElement(4, TestTime::kClassId, intElement(1, 9) + intElement(2, 1)), "ab", 5, "xy",
       9},
      {"a nested int followed by a stray byte",
       text + number + label + objectElement(4, TestTime::kClassId, intElement(1, 9) + hexBytes("00")), "ab", 5, "xy",
       9},
      {"a nested record of another class ends the run", text + objectElement(3, 999, textElement(1, "xy")) + when, "ab",
       -1, "", 0},
      {"a string past the end ends the run", text + number + head(3, VX_TYPE_STRING) + bigEndian32(9) + hexBytes("61"),
       "ab", 5, "", 0},
  };
  for (const Case& c : cases) {
    const Bytes bytes = hexBytes("00 00 00 01") + c.elements;
    Steps runs;
    VxByElement<Steps> byElement;  // offers each element to the members of its tag alone
    ASSERT_EQ(readBytes(runs, bytes), VX_BUFFER_OK) << c.what;
    ASSERT_EQ(readBytes(byElement, bytes), VX_BUFFER_OK) << c.what;
    for (const Steps* s : {static_cast<const Steps*>(&runs), static_cast<const Steps*>(&byElement)}) {
      EXPECT_STREQ(s->text.value(), c.text) << c.what;
      EXPECT_EQ(s->number, c.number) << c.what;
      EXPECT_STREQ(s->label.text.value(), c.label) << c.what;
      EXPECT_EQ(s->when.value, c.when) << c.what;
      EXPECT_EQ(s->again, -1) << c.what;
    }
  }
}

// A record that notes each read of its run and how that read takes its elements.
class Probe : public VxRecord<Probe> {
 public:
  static constexpr int kClassId = 915;
  static constexpr const char* kTypeName = "probe";
  static const VxMembers<Probe>& members() {
    static const VxMembers<Probe> m = {vxMember<&Probe::value>("value", 1)};
    return m;
  }
  void unpackRun() override {
    ++reads;
    way = readCursor()->reading;
    VxRecord<Probe>::unpackRun();
  }
  int value = 0;
  int reads = 0;
  VxTaggedReading way = VxTaggedReading::kRuns;
};

class ProbeList : public VxList<Probe> {
 public:
  int classId() const override { return 916; }
  VxString typeName() const override { return VxString("probe_list"); }
};

class ProbeHash : public VxHash<Probe> {
 public:
  int classId() const override { return 917; }
  VxString typeName() const override { return VxString("probe_hash"); }
};

// Probes reached each way a nested run is read: a member, the items of a list and the values of a
// hash (two deep), and a record read by its virtual reader (as a message's content is).
class Probes : public VxRecord<Probes> {
 public:
  static constexpr int kClassId = 918;
  static constexpr const char* kTypeName = "probes";
  static const VxMembers<Probes>& members() {
    static const VxMembers<Probes> m = {
        vxMember<&Probes::member>("member", 1),
        vxMember<&Probes::items>("items", 2),
        vxMember<&Probes::byName>("by_name", 3),
        {"virtual", 4, [](Probes& r, int t) { r.packObject(t, r.byVirtual); },
         [](Probes& r, int t) { r.unpackObject(t, r.byVirtual); },
         [](Probes& r, const char* n) { r.packNamedObject(n, r.byVirtual); },
         [](Probes& r, const char* n) { r.unpackNamedObject(n, r.byVirtual); }},
    };
    return m;
  }
  Probe member;
  ProbeList items;
  ProbeHash byName;
  Probe byVirtual;
};

// A read element by element takes the nested records at every depth so too; a read by runs
// takes them by runs.
TEST(VxPackTagged, AReadElementByElementReachesEveryDepth) {
  Probes written;
  written.member.value = 1;
  ASSERT_TRUE(written.items.append(new Probe));
  ASSERT_TRUE(written.byName.insert(new Probe, "a"));
  written.byVirtual.value = 4;
  written.toBuffer();
  const Bytes bytes = bufferOf(written);

  Probes runs;
  VxByElement<Probes> byElement;
  ASSERT_EQ(readBytes(runs, bytes), VX_BUFFER_OK);
  ASSERT_EQ(readBytes(byElement, bytes), VX_BUFFER_OK);
  const struct {
    const char* what;
    const Probes& read;
    VxTaggedReading way;
  } cases[] = {{"by runs", runs, VxTaggedReading::kRuns},
               {"element by element", byElement, VxTaggedReading::kElementByElement}};
  for (const auto& c : cases) {
    ASSERT_EQ(c.read.items.count(), 1) << c.what;
    const Probe* item = c.read.items.get(0);
    const Probe* value = c.read.byName.find("a");
    ASSERT_NE(value, nullptr) << c.what;
    const struct {
      const char* where;
      const Probe& probe;
    } probes[] = {{"member", c.read.member}, {"item", *item}, {"hash value", *value}, {"virtual", c.read.byVirtual}};
    for (const auto& p : probes) {
      EXPECT_EQ(p.probe.reads, 1) << c.what << ", " << p.where;
      EXPECT_EQ(p.probe.way, c.way) << c.what << ", " << p.where;
    }
    EXPECT_EQ(c.read.member.value, 1) << c.what;
    EXPECT_EQ(c.read.byVirtual.value, 4) << c.what;
  }
}

// A nested record's step reads its body only when the one element there has the tag and type of
// the record's member; any other element is offered to the nested record's members, which have none
// of that tag and type, so the member keeps what it held and the run goes on after the record.
TEST(VxPackTagged, ANestedElementOfAnotherTagOrTypeIsNotTheMember) {
  const Bytes bytes = hexBytes(
      "00 00 00 01"                          // the body's version
      "00 01 00 03 00 00 00 02 61 62"        // text (tag 1): "ab"
      "00 02 00 01 00 00 00 05"              // number (tag 2): 5
      "00 03 00 04 00 00 03 90 00 00 00 0A"  // label (tag 3): a label (class 912) of 10 bytes
      "00 02 00 03 00 00 00 02 7A 7A"        //   tag 2, a string "zz": a label's text has tag 1
      "00 04 00 04 00 00 00 21 00 00 00 08"  // when (tag 4): a time (class 33) of 8 bytes
      "00 01 00 02 41 00 00 00"              //   tag 1, a char 'A' and three bytes: a time's value is an int
      "00 02 00 01 00 00 00 07");            // number (tag 2): 7
  Steps runs;
  VxByElement<Steps> byElement;
  ASSERT_EQ(readBytes(runs, bytes), VX_BUFFER_OK);
  ASSERT_EQ(readBytes(byElement, bytes), VX_BUFFER_OK);
  for (const Steps* s : {static_cast<const Steps*>(&runs), static_cast<const Steps*>(&byElement)}) {
    EXPECT_STREQ(s->text.value(), "ab");
    EXPECT_EQ(s->number, 7);
    EXPECT_STREQ(s->label.text.value(), "");
    EXPECT_EQ(s->when.value, 0);
    EXPECT_EQ(s->again, -1);
  }
}

// A member written by its own writer (the list of a Mixed) has no step to read an element into:
// after the element before it, an element of tag 0 and type 0, which no writer makes, shaped as a
// nested string or int, goes to the table's reader, which finds no member for it.
TEST(VxPackTagged, NoRunReadsAnElementForAMemberWithoutAStep) {
  const Bytes name = textElement(1, "a"), count = intElement(2, 3),
              when = objectElement(3, TestTime::kClassId, intElement(1, 4)), note = textElement(4, "n");
  const Bytes zeroString = hexBytes("00 00 00 00  00 00 00 00  00 00 00 10  00 00 00 00  00 00 00 08") +
                           Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  const Bytes zeroOneByte = hexBytes("00 00 00 00  00 00 00 00  00 00 00 09  00 00 00 00  00 00 00 01  41");
  const Bytes zeroInt = hexBytes("00 00 00 00  00 00 00 00  00 00 00 08  00 00 00 00  00 00 00 07");
  const struct {
    const char* what;
    Bytes elements;
  } cases[] = {
      {"after an element the table read, a nested string", note + zeroString},
      {"after an element the table read, a one-byte string", note + zeroOneByte},
      {"after an element the table read, a nested int", note + zeroInt},
      {"after a run up to the list", name + count + when + note + zeroString},
      {"after the list, before the next run",
       note + objectElement(5, TestTimeList().classId(), intElement(1, 0)) + zeroString + textElement(6, "t")},
  };
  for (const auto& c : cases) {
    const VxReadTwice read = readBothWays<Mixed>(hexBytes("00 00 00 01") + c.elements);
    EXPECT_EQ(read.runs, VX_BUFFER_OK) << c.what;
    EXPECT_EQ(read.byElement, VX_BUFFER_OK) << c.what;
    EXPECT_EQ(read.runsBytes, read.byElementBytes) << c.what;
  }
}

// A Mixed's members written by hand, line by line, through the record's own named writers.
class MixedByHand : public VxPack {
 public:
  VxString typeName() const override { return VxString("mixed"); }
  void packNamed() override {
    packNamedString("name", m.name);
    packNamedInt("count", m.count);
    packNamedObject("when", m.when);
    packNamedString("note", m.note);
    packNamedObject("times", m.times);
    packNamedString("tail", m.tail);
    packNamedObject("label", m.label);
  }
  Mixed m;
};

void fillMixed(Mixed& m, const std::string& name, const std::string& note, const std::string& label) {
  m.name = name.c_str();
  m.count = static_cast<int>(name.size()) - 7;
  m.when.value = -2147483647 - 1;
  m.note = note.c_str();
  m.tail = "t";
  m.label.text = label.c_str();
}

// Whatever the lengths of the texts, and so wherever the buffer must grow, and whether a text
// needs escaping, a record writes the same document and grows its buffer at the same lines as
// writing it line by line does: on its own and as the items of a list.
TEST(VxPackText, RunsWriteTheTextAndGrowAtTheLinesOfLineByLine) {
  for (const int nameLength : {0, 1, 7, 8, 23, 24, 25, 31, 32, 33, 100, 2000}) {
    for (const std::string& note : {std::string(), std::string(24, 'o'), std::string("a&b"), std::string(300, 'o')}) {
      for (const int labelLength : {0, 17, 23, 24, 60}) {
        const std::string name(nameLength, 'n'), label(labelLength, 'l');
        const std::string what = std::to_string(nameLength) + "/" + note.substr(0, 3) + std::to_string(note.size()) +
                                 "/" + std::to_string(labelLength);
        Mixed m;
        MixedByHand hand;
        fillMixed(m, name, note, label);
        fillMixed(hand.m, name, note, label);
        m.toText();
        hand.toText();
        EXPECT_EQ(textOf(m), textOf(hand)) << what;
        EXPECT_EQ(m.bufferCapacity(), hand.bufferCapacity()) << what;

        VxList<Mixed> list;
        VxList<MixedByHand> handList;
        for (int i = 0; i < 3; ++i) {
          auto* item = new Mixed;
          auto* handItem = new MixedByHand;
          fillMixed(*item, name.substr(0, nameLength / (i + 1)), note, label);
          fillMixed(handItem->m, name.substr(0, nameLength / (i + 1)), note, label);
          list.appendOrDelete(item);
          handList.appendOrDelete(handItem);
        }
        list.toText();
        handList.toText();
        EXPECT_EQ(textOf(list), textOf(handList)) << what;
        EXPECT_EQ(list.bufferCapacity(), handList.bufferCapacity()) << what;
      }
    }
  }
}

// At every depth, those the layouts are kept for, deeper ones and negative ones, and from several
// threads at once, a record writes the document that writing it line by line does. Half the
// threads meet the depths in the same order, so that they race to lay out the same one; the
// others meet them the other way round.
TEST(VxPackText, EveryDepthOnEveryThreadWritesAsLineByLine) {
  constexpr int kFirst = -3;
  constexpr int kLast = VxTextLayoutCache::kDepths + 2;
  constexpr int kDepthCount = kLast - kFirst + 1;
  constexpr int kThreads = 8;
  std::vector<std::string> expected;
  for (int depth = kFirst; depth <= kLast; ++depth) {
    MixedByHand hand;
    fillMixed(hand.m, "name", "a note", "label");
    hand.toNestedText(depth);
    expected.push_back(textOf(hand));
  }
  std::atomic<bool> go{false};
  std::vector<std::vector<std::string>> written(kThreads, std::vector<std::string>(kDepthCount));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int k = 0; k < kDepthCount; ++k) {
        const int at = t % 2 == 0 ? k : kDepthCount - 1 - k;
        Mixed m;
        fillMixed(m, "name", "a note", "label");
        m.toNestedText(kFirst + at);
        written[t][at] = textOf(m);
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t)
    for (int at = 0; at < kDepthCount; ++at)
      EXPECT_EQ(written[t][at], expected[at]) << "thread " << t << ", depth " << kFirst + at;
}

// A record whose member, written by hand, holds another record of its own class one object
// deeper: the lines after that member keep the depth of their own record.
class Nest : public VxRecord<Nest> {
 public:
  static constexpr int kClassId = 914;
  static constexpr const char* kTypeName = "nest";
  static const VxMembers<Nest>& members() {
    static const VxMembers<Nest> m = {
        vxMember<&Nest::name>("name", 1),
        VxMember<Nest>{"child", 2, [](Nest&, int) {}, [](Nest&, int) {},
                       [](Nest& r, const char* n) {
                         if (r.child != nullptr) r.packNamedObject(n, *r.child);
                       },
                       [](Nest&, const char*) {}},
        vxMember<&Nest::count>("count", 3),
        vxMember<&Nest::when>("when", 4),
    };
    return m;
  }
  VxString name;
  Nest* child = nullptr;
  int count = 0;
  TestTime when;
};

TEST(VxPackText, ARecordHoldingItsOwnClassDeeperKeepsItsDepth) {
  Nest inner;
  inner.name = "b";
  inner.count = 2;
  inner.when.value = 20;
  Nest outer;
  outer.name = "a";
  outer.child = &inner;
  outer.count = 1;
  outer.when.value = 10;
  outer.toText();
  EXPECT_EQ(textOf(outer),
            "<version>1</version>\n"
            "<object type = 'nest'>\n"
            "\t<name>a</name>\n"
            "\t<child>\n"
            "\t\t<object type = 'nest'>\n"
            "\t\t\t<name>b</name>\n"
            "\t\t\t<count>2</count>\n"
            "\t\t\t<when>\n"
            "\t\t\t\t<object type = 'time'>\n"
            "\t\t\t\t\t<value>20</value>\n"
            "\t\t\t\t</object>\n"
            "\t\t\t</when>\n"
            "\t\t</object>\n"
            "\t</child>\n"
            "\t<count>1</count>\n"
            "\t<when>\n"
            "\t\t<object type = 'time'>\n"
            "\t\t\t<value>10</value>\n"
            "\t\t</object>\n"
            "\t</when>\n"
            "</object>");
}

TEST(VxPackTagged, CopyingARecordCopiesMembersOnly) {
  Holder a;
  a.when.value = 4;
  a.toBuffer();
  Holder b(a);
  EXPECT_EQ(b.when.value, 4);
  EXPECT_EQ(b.bufferLength(), 0);
  Holder c;
  c.toBuffer();
  const int kept = c.bufferLength();
  c = a;
  EXPECT_EQ(c.when.value, 4);
  EXPECT_EQ(c.bufferLength(), kept);
  EXPECT_NE(c.buffer(), a.buffer());
}

TEST(VxPackText, WorkedDocuments) {
  TestTime t;
  t.value = 5;
  t.toText();
  EXPECT_EQ(textOf(t), "<version>1</version>\n<object type = 'time'>\n\t<value>5</value>\n</object>");
  EXPECT_EQ(t.bufferCapacity(), 168);  // 1 byte asks for 24, then 37 bytes for 4 * 37 + 20

  Holder h;
  h.when.value = 5;
  h.after = -1;
  h.toText();
  EXPECT_EQ(textOf(h),
            "<version>1</version>\n"
            "<object type = 'holder'>\n"
            "\t<when>\n"
            "\t\t<object type = 'time'>\n"
            "\t\t\t<value>5</value>\n"
            "\t\t</object>\n"
            "\t</when>\n"
            "\t<after>-1</after>\n"
            "</object>");

  Scalars s;
  s.name = "a&b<c>d";
  s.count = 0;
  s.flag = true;
  s.sign = static_cast<char>(233);
  s.toText();
  EXPECT_EQ(textOf(s),
            "<version>1</version>\n"
            "<object type = 'scalars'>\n"
            "\t<name>a&amp;b&lt;c&gt;d</name>\n"
            "\t<count>0</count>\n"
            "\t<flag>1</flag>\n"
            "\t<sign>-23</sign>\n"
            "</object>");
}

// A record's member lines written on their own, outside toText, go to its own buffer.
TEST(VxPackText, MemberLinesOnTheirOwnGoToTheRecordsBuffer) {
  TestTime t;
  t.value = 5;
  t.packNamed();
  EXPECT_EQ(textOf(t), "<value>5</value>\n");
}

TEST(VxPackText, FromTextResultCodes) {
  const std::string body = "<object type = 'time'>\n\t<value>5</value>\n</object>";
  struct Case {
    const char* what;
    std::string text;
    int code;
    int value;
  } cases[] = {
      {"wrapped document", wrapped("<version>1</version>\n" + body), VX_TEXT_OK, 5},
      {"bare document", "<version>1</version>\n" + body, VX_TEXT_PARSE, 0},
      {"no version", wrapped(body), VX_TEXT_NO_VERSION, 0},
      {"version 2", wrapped("<version>2</version>\n" + body), VX_TEXT_VERSION, 0},
      {"version but no object", wrapped("<version>1</version>"), VX_TEXT_OK, 0},
      {"unclosed element", wrapped("<version>1</version>\n<object>"), VX_TEXT_PARSE, 0},
      {"empty text", "", VX_TEXT_PARSE, 0},
      {"not markup", "version 1", VX_TEXT_PARSE, 0},
  };
  for (const Case& c : cases) {
    TestTime t;
    EXPECT_EQ(readText(t, c.text), c.code) << c.what;
    EXPECT_EQ(t.value, c.value) << c.what;
  }
}

TEST(VxPackText, NestingIsBounded) {
  std::string deep = "<version>1</version>\n";
  for (int i = 0; i < VxPack::kMaxTextDepth + 1; ++i) deep += "<object><v>";
  TestTime t;
  EXPECT_EQ(readText(t, wrapped(deep)), VX_TEXT_PARSE);

  // At the bound it still reads.
  std::string ok = "<version>1</version>\n";
  for (int i = 0; i < VxPack::kMaxTextDepth; ++i) ok += "<object><v>";
  for (int i = 0; i < VxPack::kMaxTextDepth; ++i) ok += "</v></object>";
  EXPECT_EQ(readText(t, wrapped(ok)), VX_TEXT_OK);
}

TEST(VxPackText, ValuesReadBackExactly) {
  const char* values[] = {"a&b",        "<tag>",     "x > y & y < z", "]]>",  "line\nfeed",
                          "cr\rlf\r\n", "\ttabbed ", "quotes ' \"",   "&amp;"};
  for (const char* v : values) {
    Scalars s;
    s.name = v;
    s.sign = static_cast<char>(-128);
    s.toText();
    Scalars back;
    ASSERT_EQ(readText(back, wrapped(textOf(s))), VX_TEXT_OK) << v;
    EXPECT_STREQ(back.name.value(), v);
    EXPECT_EQ(back.sign, static_cast<char>(-128));
  }
}

// An int member's text reads as a decimal number; one past what an int holds, on either side,
// gives the nearest int, never a wrapped one.
TEST(VxPackText, IntsOutsideAnIntAreClamped) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"999999999", 999999999}, {"-999999999", -999999999}, {"1000000000", 1000000000}, {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},  {"4294967295", INT_MAX},    {"99999999999", INT_MAX},   {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN}, {"-4294967295", INT_MIN},   {"-99999999999", INT_MIN},
  };
  for (const auto& c : cases) {
    const std::string doc = wrapped(std::string("<version>1</version>\n<object type = 'scalars'>\n<count>") + c.text +
                                    "</count>\n</object>");
    Scalars back;
    ASSERT_EQ(readText(back, doc), VX_TEXT_OK) << c.text;
    EXPECT_EQ(back.count, c.value) << c.text;
  }
}

TEST(VxPackText, DuplicateNamesAreNumbered) {
  // Three members of one name read back as name, name1, name2; a name already taken by another
  // member is passed over.
  const std::string doc = wrapped(
      "<version>1</version>\n<object type = 'string_list'>\n"
      "<item>a</item><item1>b</item1><item>c</item><item>d</item>\n</object>");
  VxStringList list;
  ASSERT_EQ(readText(list, doc), VX_TEXT_OK);
  ASSERT_EQ(list.count(), 4);
  EXPECT_STREQ(list.get(0)->value(), "a");
  EXPECT_STREQ(list.get(1)->value(), "b");
  EXPECT_STREQ(list.get(2)->value(), "c");
  EXPECT_STREQ(list.get(3)->value(), "d");

  // A scalar member written twice: the first is the one read.
  Scalars s;
  ASSERT_EQ(readText(s, wrapped("<version>1</version>\n<object><count>3</count><count>4</count></object>")),
            VX_TEXT_OK);
  EXPECT_EQ(s.count, 3);
}

TEST(VxPackText, LongRunsOfOneNameKeepTheirNumbers) {
  // A name taken early is passed over however long the run of one name grows: "b" is item1, and
  // the 300 texts after it are item, item2, item3 ... in document order.
  std::string body = "<item1>b</item1>";
  for (int i = 0; i < 300; ++i) body += "<item>v" + std::to_string(i) + "</item>";
  VxStringList words;
  ASSERT_EQ(readText(words, wrapped("<version>1</version>\n<object type = 'string_list'>" + body + "</object>")),
            VX_TEXT_OK);
  ASSERT_EQ(words.count(), 301);
  EXPECT_STREQ(words.get(0)->value(), "v0");
  EXPECT_STREQ(words.get(1)->value(), "b");
  for (int i = 2; i < 301; ++i) EXPECT_EQ(std::string(words.get(i)->value()), "v" + std::to_string(i - 1)) << i;

  // Nested blocks and the blanks around them are filed apart under one name: each item reads
  // back its own block.
  std::string blocks;
  for (int i = 0; i < 300; ++i)
    blocks += "<item>\n<object type = 'time'><value>" + std::to_string(i) + "</value></object>\n</item>";
  TestTimeList times;
  ASSERT_EQ(readText(times, wrapped("<version>1</version>\n<object type = 'time_list'>" + blocks + "</object>")),
            VX_TEXT_OK);
  ASSERT_EQ(times.count(), 300);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(times.get(i)->value, i) << i;

  // The blanks around a block are the text of its member: a string member written as a block
  // reads them.
  Scalars s;
  ASSERT_EQ(readText(s, wrapped("<version>1</version>\n<object><name>a<object><v>x</v></object>b</name></object>")),
            VX_TEXT_OK);
  EXPECT_STREQ(s.name.value(), "ab");
}

// Members looked up in another order than the document's, in a block of many, are each found:
// the twelve items written last to first, with a block between, read back in order.
TEST(VxPackText, ManyMembersReadInAnotherOrder) {
  std::string body;
  for (int i = 11; i >= 0; --i) {
    body += i > 0 ? "<item" + std::to_string(i) + ">" : std::string("<item>");
    body += "v" + std::to_string(i);
    body += i > 0 ? "</item" + std::to_string(i) + ">" : std::string("</item>");
    if (i == 6) body += "<other>\n<object type = 'time'><value>1</value></object>\n</other>";
  }
  VxStringList words;
  ASSERT_EQ(readText(words, wrapped("<version>1</version>\n<object type = 'string_list'>" + body + "</object>")),
            VX_TEXT_OK);
  ASSERT_EQ(words.count(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(std::string(words.get(i)->value()), "v" + std::to_string(i)) << i;
}

TEST(VxPackText, MissingMembersKeepTheirValues) {
  Scalars s;
  s.name = "keep";
  s.count = 9;
  ASSERT_EQ(readText(s, wrapped("<version>1</version>\n<object><flag>1</flag></object>")), VX_TEXT_OK);
  EXPECT_STREQ(s.name.value(), "keep");
  EXPECT_EQ(s.count, 9);
  EXPECT_TRUE(s.flag);
}

TEST(VxPackOutput, PrintAndDump) {
  TestTime t;
  t.value = -1;
  t.toBuffer();
  testing::internal::CaptureStdout();
  t.dumpBuffer();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "0 0 0 1 0 1 0 1 -1 -1 -1 -1 \n");
  testing::internal::CaptureStdout();
  t.printText();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "<version>1</version>\n<object type = 'time'>\n\t<value>-1</value>\n</object>\n");
}

}  // namespace

}  // namespace vx_pack_test
