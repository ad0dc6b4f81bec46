#include "vx_macro.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"

namespace vx_macro_test {

namespace {

std::string textOfString(const VxString& s) { return std::string(s.value(), static_cast<size_t>(s.length())); }

// Answers for names beginning with 'r' only: "<" + name + ">".
bool resolveR(const VxString& name, VxString& value) {
  if (name.charAt(0) != 'r') return false;
  value.appendText("<").append(name).appendText(">");
  return true;
}

TEST(VxMacro, Identity) {
  VxMacro m;
  EXPECT_EQ(m.classId(), 98);
  EXPECT_STREQ(m.typeName().value(), "macro");
  EXPECT_FALSE(m.hasResolver());
  EXPECT_EQ(m.values().count(), 0);
}

TEST(VxMacro, Expansion) {
  VxMacro m;
  m.setValue("X", "1");
  m.setValue("X_2", "two");
  m.setValue("a b)", "never");  // a ')' ends a parenthesised name, so this one is unreachable
  m.setValue("a b", "spaced");
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"a$(X)b", "a1b"},
      {"a$X.b", "a1.b"},
      {"a$Xy", "a"},   // "Xy" is not stored
      {"a$", "a"},     // a trailing '$' is dropped
      {"a$(X", "a1"},  // no ')': the name runs to the end
      {"a$(Xy", "a"},
      {"$X$X", "11"},
      {"$X_2!", "two!"},
      {"$X_2x", ""},  // the whole run "X_2x" is the name
      {"$(X)_2", "1_2"},
      {"$(a b)", "spaced"},
      {"$(a b))", "spaced)"},
      {"a$.b$ $", "a.b "},  // a '$' before a byte that cannot start a name is dropped
      {"$$X", "1"},
      {"$()", ""},
      {"no references", "no references"},
      {"", ""},
      {"$(X)$(Y)$(X)", "11"},
      {"\xe9$X\xe9",
       "\xe9"
       "1\xe9"},  // bytes beyond ASCII end a name
  };
  for (const Case& c : cases) EXPECT_EQ(textOfString(m.expand(c.text)), c.expanded) << c.text;

  // The empty name is a name like any other: "$" before a byte that cannot start a name refers to it.
  m.setValue("", "E");
  EXPECT_EQ(textOfString(m.expand("a$.b$ $")), "aE.bE E");
  EXPECT_EQ(textOfString(m.expand("$$X$()")), "E1E");
}

TEST(VxMacro, ExpansionKeepsNulBytes) {
  VxMacro m;
  m.setValue("X", VxString("1\0"
                           "2",
                           3));
  const VxString text("a\0$X\0", 5);
  EXPECT_EQ(textOfString(m.expand(text)), std::string("a\0"
                                                      "1\0"
                                                      "2\0",
                                                      6));
}

TEST(VxMacro, Resolver) {
  VxMacro m;
  m.setValue("rs", "stored");
  m.setResolver(resolveR);
  EXPECT_TRUE(m.hasResolver());
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"$rs", "stored"},  // a stored value comes first
      {"$r1-$(r 2)", "<r1>-<r 2>"},
      {"[$q]", "[]"},  // the resolver has no value for it
      {"$", ""},       // the empty name is offered too, and refused
  };
  for (const Case& c : cases) EXPECT_EQ(textOfString(m.expand(c.text)), c.expanded) << c.text;

  // The resolver receives the bare name and a fresh string.
  std::string seen;
  VxMacro probe;
  probe.setResolver([&seen](const VxString& name, VxString& value) {
    seen += std::string(name.value()) + "|" + value.value() + ";";
    value.assignText("v");
    return true;
  });
  EXPECT_EQ(textOfString(probe.expand("$(a)$b")), "vv");
  EXPECT_EQ(seen, "a|;b|;");
}

TEST(VxMacro, SetValueAndValue) {
  VxMacro m;
  m.setValue("N", "1");
  m.setValue("N", "2");
  EXPECT_EQ(m.values().count(), 1);
  VxString out("keep");
  EXPECT_EQ(m.value("N", out), &out);
  EXPECT_STREQ(out.value(), "2");
  out = "keep";
  EXPECT_EQ(m.value("M", out), nullptr);
  EXPECT_STREQ(out.value(), "keep");

  // The macro keeps copies: changing the caller's strings changes nothing stored.
  VxString name("K"), value("v");
  m.setValue(name, value);
  name = "Z";
  value = "w";
  EXPECT_STREQ(m.value("K", out)->value(), "v");
}

TEST(VxMacro, CopiesTakeTheValuesOnly) {
  VxMacro source;
  source.setValue("rx", "1");
  source.setResolver(resolveR);

  VxMacro copy(source);
  EXPECT_FALSE(copy.hasResolver());
  EXPECT_EQ(textOfString(copy.expand("$rx $ry")), "1 ");
  copy.setValue("rx", "2");
  EXPECT_EQ(textOfString(source.expand("$rx $ry")), "1 <ry>");

  // Assignment replaces the values and keeps the target's own resolver (or lack of one).
  VxMacro target;
  target.setValue("old", "gone");
  target.setResolver([](const VxString&, VxString& value) {
    value.assignText("T");
    return true;
  });
  target = source;
  EXPECT_TRUE(target.hasResolver());
  EXPECT_EQ(target.values().count(), 1);
  EXPECT_EQ(textOfString(target.expand("$rx $old")), "1 T");
  VxMacro bare;
  bare.assign(source);
  EXPECT_FALSE(bare.hasResolver());
}

TEST(VxMacro, Forms) {
  VxMacro m;
  m.setValue("X", "1");
  m.setResolver(resolveR);
  m.toBuffer();
  EXPECT_EQ(bufferOf(m), hexBytes("00 00 00 01"
                                  "00 01 00 04 00 00 00 38 00 00 00 1a"
                                  "00 01 00 01 00 00 00 01"
                                  "00 0a 00 03 00 00 00 01 58"
                                  "00 1e 00 03 00 00 00 01 31"));
  m.toText();
  EXPECT_EQ(textOf(m),
            "<version>1</version>\n"
            "<object type = 'macro'>\n"
            "\t<value>\n"
            "\t\t<object type = 'string_hash'>\n"
            "\t\t\t<key>X</key>\n"
            "\t\t\t<element>1</element>\n"
            "\t\t</object>\n"
            "\t</value>\n"
            "</object>");

  for (int i = 0; i < 40; ++i) m.setValue(("N" + std::to_string(i)).c_str(), std::to_string(i * i).c_str());
  m.toBuffer();
  VxMacro fromBytes;
  ASSERT_EQ(readBytes(fromBytes, bufferOf(m)), VX_BUFFER_OK);
  m.toText();
  VxMacro fromText;
  ASSERT_EQ(readText(fromText, wrapped(textOf(m))), VX_TEXT_OK);
  for (const VxMacro* back : {&fromBytes, &fromText}) {
    EXPECT_FALSE(back->hasResolver());
    EXPECT_EQ(back->values().count(), 41);
    EXPECT_EQ(textOfString(back->expand("$X $N0 $N7 $(N39)")), "1 0 49 1521");
  }
}

}  // namespace

}  // namespace vx_macro_test
