#include "vx_regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vx_string_list.h"

namespace vx_regex_test {

namespace {

using Groups = std::vector<std::string>;

Groups groupsOf(const VxStringList& list) {
  Groups out;
  for (int i = 0; i < list.count(); ++i) out.emplace_back(list.get(i)->value(), list.get(i)->length());
  return out;
}

// The marker a running job writes into its log each time it receives a work item.
const char* const kWorkMarker = "got work:\\s*\\d+:(.+)\\s+-";

TEST(VxRegex, WorkMarkerLines) {
  struct Line {
    const char* text;
    bool marker;
    Groups name;
  };
  for (const Line& line : std::vector<Line>{
           {"got work: 12:shot_010 - running", true, {"shot_010"}},
           // The name is the longest text followed by white space and "-".
           {"got work:7:frame.0042   -   running", true, {"frame.0042  "}},
           {"got work: 3:a - b - running", true, {"a - b"}},
           {"[12:00:01] got work: 44:x\t- done\n", true, {"x"}},
           {"got work: 12:shot_010", false, {}},
           {"got work: :shot - running", false, {}},
           {"got work: 12:shot- running", false, {}},
           {"Got Work: 12:shot - running", false, {}},
           {"", false, {}},
       }) {
    VxRegex marker(kWorkMarker);
    VxStringList name;
    EXPECT_EQ(marker.match(VxString(line.text), name), line.marker) << line.text;
    EXPECT_EQ(groupsOf(name), line.name) << line.text;
    EXPECT_EQ(marker.matches(VxString(line.text)), line.marker) << line.text;
    EXPECT_EQ(marker.errorText().length(), 0) << line.text;
  }
}

TEST(VxRegex, CapturedGroups) {
  struct Case {
    const char* pattern;
    const char* text;
    bool found;
    Groups groups;
  };
  for (const Case& c : std::vector<Case>{
           {"(p)(q)(r)(s)", "pqrs", true, {"p", "q", "r", "s"}},
           {"b+", "abbbc", true, {}},
           {"x", "abc", false, {}},
           // Groups up to the last one that took part; one that took none gives an empty string.
           {"(a)|(b)", "a", true, {"a"}},
           {"(a)|(b)", "b", true, {"", "b"}},
           {"(x)?(y)", "y", true, {"", "y"}},
           {"()(c)", "abc", true, {"", "c"}},
       }) {
    VxRegex regex(c.pattern);
    VxStringList groups;
    EXPECT_EQ(regex.match(VxString(c.text), groups), c.found) << c.pattern << " over " << c.text;
    EXPECT_EQ(groupsOf(groups), c.groups) << c.pattern << " over " << c.text;
  }
}

TEST(VxRegex, WholeTextWithNulBytes) {
  VxRegex regex("c\\x00(d+)$");
  VxStringList groups;
  groups.appendOrDelete(new VxString("old"));
  EXPECT_TRUE(regex.match(VxString("abc\0dd", 6), groups));
  EXPECT_EQ(groupsOf(groups), (Groups{"old", "dd"}));
}

// More groups than the offset pairs hold: still a match.
TEST(VxRegex, MoreGroupsThanOffsetPairs) {
  VxRegex three("(a)(b)(c)");
  EXPECT_TRUE(three.matches(VxString("xabc")));

  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += "(.)";
  VxRegex forty(pattern.c_str());
  VxStringList groups;
  EXPECT_TRUE(forty.match(VxString(std::string(40, 'z').c_str()), groups));
  EXPECT_FALSE(forty.match(VxString(std::string(39, 'z').c_str()), groups));
}

TEST(VxRegex, CaselessBit) {
  VxRegex regex("abc");
  EXPECT_EQ(regex.options(), 0);
  EXPECT_FALSE(regex.matches(VxString("xABCx")));
  regex.setCaseless(true);
  EXPECT_EQ(regex.options(), 0x1);
  EXPECT_TRUE(regex.matches(VxString("xABCx")));
  VxStringList groups;
  VxRegex marker(kWorkMarker);
  marker.setCaseless(true);
  EXPECT_TRUE(marker.match(VxString("GOT WORK: 5:Shot - running"), groups));
  EXPECT_EQ(groupsOf(groups), Groups{"Shot"});
  regex.setCaseless(false);
  EXPECT_EQ(regex.options(), 0);
  EXPECT_FALSE(regex.matches(VxString("xABCx")));
  EXPECT_TRUE(regex.matches(VxString("xabcx")));
}

TEST(VxRegex, PatternThatDoesNotCompile) {
  VxRegex regex("(ab");
  VxStringList groups;
  EXPECT_FALSE(regex.match(VxString("ab"), groups));
  EXPECT_GT(regex.errorText().length(), 0);
  EXPECT_EQ(groups.count(), 0);
  EXPECT_FALSE(regex.matches(VxString("(ab")));
  EXPECT_GT(regex.errorText().length(), 0);

  // A text that does not match leaves the error text empty.
  VxRegex fine("ab");
  EXPECT_EQ(fine.errorText().length(), 0);
  EXPECT_FALSE(fine.matches(VxString("xy")));
  EXPECT_EQ(fine.errorText().length(), 0);
  for (const char* bad : {"a)", "[z-a]", "x{2,1}", "\\", "*"}) {
    VxRegex broken(bad);
    EXPECT_FALSE(broken.matches(VxString("anything")));
    EXPECT_GT(broken.errorText().length(), 0) << bad;
  }
}

}  // namespace

}  // namespace vx_regex_test
