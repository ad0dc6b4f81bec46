/*
 * Tests properties, which join a resource class, a name and a value, and which may take the value
 * from an attached monitor. Text goes in through setText or the constructor and comes out in two
 * ways: text() gives the current value, while definitionText() gives the monitor's definition when
 * there is one. Much of the work lies in quoting, since a value must survive both being parsed
 * alone and being split out of a comma-separated list. Further tests cover who owns a monitor when
 * properties are replaced, copied or assigned, and the packed and text forms.
 */
#include "vx_property.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"
#include "vx_fake_farm_clock.h"
#include "vx_test_text.h"

namespace vx_property_test {

namespace {

// A monitor that counts its own destructions, so a test can see when a property lets go of it. The
// counter belongs to the test and must outlive each monitor, because the destructor writes through
// the pointer.
struct CountedMonitor : VxMonitor {
  explicit CountedMonitor(int* deaths) : VxMonitor(VxString("m")), deaths_(deaths) {}
  ~CountedMonitor() override { ++*deaths_; }
  int* deaths_;
};

TEST(VxPropertyText, ReadsAndWrites) {
  struct Case {
    const char* text;
    int cls;
    const char* name;
    const char* value;    // read into a property whose value was "old"
    const char* written;  // its property text
  };
  // An unquoted value ends at the comma, so a,b gives a, and anything after a closing quote is
  // dropped. An empty value keeps the old one. An unknown class, which includes Host because case
  // matters, still changes class and name but leaves the value alone. On output, values with
  // blanks get single quotes, whatever quoting they were read with.
  const Case cases[] = {
      {"host.site=north", VX_RESOURCE_HOST, "site", "north", "host.site=north"},
      {"host.note='out of order'", VX_RESOURCE_HOST, "note", "out of order", "host.note='out of order'"},
      {"global.note = \"a b\" c", VX_RESOURCE_GLOBAL, "note", "a b", "global.note='a b'"},
      {"host.pair=a,b", VX_RESOURCE_HOST, "pair", "a", "host.pair=a"},
      {"host.brace={x, y}", VX_RESOURCE_HOST, "brace", "x, y", "host.brace='x, y'"},
      {"team.x=1", VX_RESOURCE_UNKNOWN, "x", "old", "unknown.x=old"},
      {"host.x=", VX_RESOURCE_HOST, "x", "old", "host.x=old"},
      {"host.x=, a", VX_RESOURCE_HOST, "x", ",", "host.x=','"},
      {"Host.x=1", VX_RESOURCE_UNKNOWN, "x", "old", "unknown.x=old"},
  };
  for (const Case& c : cases) {
    // The property starts with a different name and the value old, so the table can show which
    // parts a given text replaces and which it leaves.
    VxProperty property(VX_RESOURCE_UNKNOWN, VxString("before"), VxString("old"));
    property.setText(VxString(c.text));
    EXPECT_EQ(property.cls(), c.cls) << "[" << c.text << "]";
    EXPECT_EQ(str(property.name()), c.name) << "[" << c.text << "]";
    EXPECT_EQ(str(property.value()), c.value) << "[" << c.text << "]";
    EXPECT_EQ(str(property.text()), c.written) << "[" << c.text << "]";
    EXPECT_EQ(str(property.definitionText()), c.written) << "[" << c.text << "]";
  }
  // Built directly from text there is no earlier value to keep, so the unknown class leaves the
  // value empty rather than old.
  const VxProperty fresh(VxString("team.x=1"));
  EXPECT_EQ(str(fresh.text()), "unknown.x=");
  VxProperty unchanged(VX_RESOURCE_HOST, VxString("a"), VxString("b"));
  unchanged.setText(VxString("global.c"));  // no "=": nothing changes
  EXPECT_EQ(str(unchanged.text()), "host.a=b");
}

// A value holding a comma, a quote, a brace or a backslash, or naming a monitor kind, is written so
// that it reads back whole, alone and in a list.
TEST(VxPropertyText, EveryValueReadsBackWhole) {
  struct Case {
    const char* value;
    const char* written;
  };
  // Quotes are added only where needed, and backslashes are doubled only inside them: c:\dir stays
  // bare, while c:\dir x is written with two. An equals sign needs no quotes because the first one
  // already ended the name. The words watchdog and value are quoted since bare they would name a
  // monitor kind.
  const Case cases[] = {
      {"north", "host.n=north"},
      {"a,b", "host.n='a,b'"},
      {"it's", "host.n='it\\'s'"},
      {"a b", "host.n='a b'"},
      {"say \"hi\"", "host.n='say \"hi\"'"},
      {"{x}", "host.n='{x}'"},
      {"c:\\dir x", "host.n='c:\\\\dir x'"},
      {"c:\\dir", "host.n=c:\\dir"},
      {"watchdog", "host.n='watchdog'"},
      {"value", "host.n='value'"},
      {"x=y", "host.n=x=y"},
      {",',\\'", "host.n=',\\',\\\\\\''"},
  };
  for (const Case& c : cases) {
    const VxProperty property(VX_RESOURCE_HOST, VxString("n"), VxString(c.value));
    EXPECT_EQ(str(property.text()), c.written) << "[" << c.value << "]";
    const VxProperty back(property.text());
    EXPECT_EQ(str(back.value()), c.value) << "[" << c.value << "]";
    // The quoted word has to stay a plain value; if watchdog were written bare, reading it back
    // could attach a monitor.
    EXPECT_EQ(back.monitor(), nullptr) << "[" << c.value << "]";

    VxPropertyList list;
    list.appendOrDelete(new VxProperty(property));
    // The value appears first and last in the list, so a comma inside it would produce a third
    // item, and a quote left open would swallow the second.
    list.appendOrDelete(new VxProperty(VX_RESOURCE_GLOBAL, VxString("m"), VxString(c.value)));
    VxPropertyList listBack;
    listBack.setText(list.text());
    ASSERT_EQ(listBack.count(), 2) << "[" << c.value << "]";
    EXPECT_EQ(str(listBack.get(0)->value()), c.value) << "[" << c.value << "]";
    EXPECT_EQ(str(listBack.get(1)->value()), c.value) << "[" << c.value << "]";
    EXPECT_EQ(str(listBack.get(1)->key()), "global.m") << "[" << c.value << "]";
  }
}

TEST(VxPropertyMonitor, ValueComesFromTheMonitorAtOnce) {
  // The clock is fixed so that the calendar lookup further down has one known answer, whatever
  // time the test runs.
  FakeFarmClock clock(1704619800);
  VxProperty idle(VxString("host.idle=watchdog 5"));
  ASSERT_NE(idle.monitor(), nullptr);
  EXPECT_EQ(str(idle.value()), "1");
  EXPECT_EQ(str(idle.definitionText()), "host.idle=watchdog 5");
  EXPECT_EQ(str(idle.text()), "host.idle=1");

  VxStringHash values;
  values.insert(new VxString("301"), VxString("last_activity"));
  // The return value tells whether the value changed: the first call moves it from 1 to 0 and
  // gives true, and the second, with the same input, gives false. A property without a monitor
  // also gives false.
  EXPECT_TRUE(idle.refreshValue(values));
  EXPECT_EQ(str(idle.value()), "0");
  EXPECT_FALSE(idle.refreshValue(values));
  EXPECT_FALSE(VxProperty(VxString("host.a=b")).refreshValue(values));

  VxProperty calendar(VxString("host.shift=weekcalendar '9 day day day day day day day'"));
  EXPECT_EQ(str(calendar.value()), "day");  // Sunday 9:30
  const std::string definition = str(calendar.definitionText());
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  // The definition is written in the monitor's own braced form, not as the text that was typed.
  EXPECT_EQ(definition.rfind("host.shift=weekcalendar {0 '' ", 0), 0u) << definition;
  VxPropertyList list;
  list.setText(VxString((definition + ",host.b=2").c_str()));  // the braces keep the calendar whole
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(str(list.get(0)->value()), "day");
  EXPECT_EQ(str(list.definitionText()), definition + ",host.b=2");
  EXPECT_EQ(str(list.text()), "host.shift=day,host.b=2");

  // A plain-value monitor whose value holds a comma stays one item of the definition list.
  VxProperty pair(VxString("host.pair=value 'a,b'"));
  ASSERT_NE(pair.monitor(), nullptr);
  EXPECT_EQ(str(pair.value()), "a,b");
  EXPECT_EQ(str(pair.definitionText()), "host.pair=value 'a,b'");
  VxPropertyList pairs;
  pairs.setText(VxString((str(pair.definitionText()) + ",host.c=3").c_str()));
  ASSERT_EQ(pairs.count(), 2);
  EXPECT_EQ(str(pairs.get(0)->value()), "a,b");
  EXPECT_NE(pairs.get(0)->monitor(), nullptr);
  EXPECT_EQ(str(pairs.get(1)->value()), "3");
}

TEST(VxPropertyMonitor, AttachingDeletesTheReplacedMonitor) {
  int deaths = 0;
  {
    VxProperty property(VxString("host.a=1"));
    property.setMonitor(std::make_unique<CountedMonitor>(&deaths));
    EXPECT_EQ(str(property.value()), "m");
    // Attaching a second monitor destroys the first at once, which the count of 1 confirms.
    property.setMonitor(std::make_unique<CountedMonitor>(&deaths));
    EXPECT_EQ(deaths, 1);
    // A copy takes the current value m but no monitor, so the monitor keeps a single owner.
    const VxProperty copy(property);
    EXPECT_EQ(copy.monitor(), nullptr);
    EXPECT_EQ(str(copy.value()), "m");
    VxProperty assigned(VxString("host.b=value 2"));
    VxMonitor* own = assigned.monitor();
    // Assignment leaves the target's own monitor attached and does not take over the source's.
    assigned = property;
    EXPECT_EQ(assigned.monitor(), own);
  }
  // The second monitor died with its property at the end of the block. A total of 2 shows that the
  // copy and the assignment caused no further deletion.
  EXPECT_EQ(deaths, 2);
}

TEST(VxPropertyList, TextsAndFind) {
  VxPropertyList list;
  list.setText(VxString("host.a=1,global.b=2"));
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(str(list.text()), "host.a=1,global.b=2");
  EXPECT_EQ(list.find(VxString("b")), list.get(1));
  EXPECT_EQ(list.find(VxString("c")), nullptr);
  list.setText(VxString("host.pair=a,b"));
  ASSERT_EQ(list.count(), 2);  // the list splits at the comma first
  EXPECT_EQ(str(list.get(0)->value()), "a");
  // The second piece is just b; having no equals sign it sets nothing, yet it still counts as an
  // item, with an empty name.
  EXPECT_EQ(str(list.get(1)->name()), "");
  EXPECT_EQ(str(VxPropertyList().text()), "");
  EXPECT_EQ(list.classId(), 91);
  EXPECT_EQ(str(list.typeName()), "property_list");
  EXPECT_EQ(VxPropertyHash().classId(), 92);
  EXPECT_EQ(str(VxPropertyHash().typeName()), "property_hash");
}

TEST(VxPropertyPack, WorkedExampleInBothForms) {
  VxProperty fresh;
  EXPECT_EQ(fresh.classId(), 90);
  EXPECT_EQ(str(fresh.typeName()), "property");
  fresh.toBuffer();
  // The value is written before the name even though its tag is higher, and an unknown class is
  // packed as 0.
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 02 00 03 00 00 00 00"     // value ""
                                      "  00 01 00 03 00 00 00 00"     // name ""
                                      "  00 03 00 01 00 00 00 00"));  // cls unknown

  VxProperty property(VX_RESOURCE_HOST, VxString("site"), VxString("north"));
  property.toBuffer();
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 02 00 03 00 00 00 05 6E 6F 72 74 68"  // value north
      "  00 01 00 03 00 00 00 04 73 69 74 65"     // name site
      "  00 03 00 01 00 00 00 02");               // cls host
  EXPECT_EQ(bufferOf(property), body);
  VxProperty back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(str(back.text()), "host.site=north");

  property.toText();
  const std::string doc =
      "<version>1</version>\n<object type = 'property'>\n\t<value>north</value>\n\t<name>site</name>\n"
      "\t<cls>2</cls>\n</object>";
  EXPECT_EQ(textOf(property), doc);
  // The target starts with another class, name and value, so all three must be overwritten by the
  // document.
  VxProperty fromDoc(VxString("global.x=y"));
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(str(fromDoc.text()), "host.site=north");
}

}  // namespace

}  // namespace vx_property_test
