#include "vx_config_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "vx_pathmap.h"
#include "vx_range.h"
#include "vx_peak_memory.h"
#include "vx_temp_folder.h"
#include "vx_test_text.h"

namespace vx_config_file_test {

namespace {

using Options = std::map<std::string, std::string>;
using Sections = std::map<std::string, Options>;

VxString vx(const std::string& s) { return VxString(s.data(), static_cast<int>(s.size())); }

std::vector<std::string> tokensOf(const std::string& text) {
  VxStringList tokens;
  VxConfigFile::nextToken(vx(text), tokens);
  std::vector<std::string> out;
  for (int i = 0; i < tokens.count(); ++i) out.push_back(str(*tokens.get(i)));
  return out;
}

Sections sectionsOf(const VxConfigFile& file) {
  Sections out;
  VxStringList names;
  file.sectionNames(names);
  for (int i = 0; i < names.count(); ++i) {
    const VxConfig* section = file.section(*names.get(i));
    EXPECT_NE(section, nullptr);
    if (section == nullptr) continue;
    EXPECT_EQ(str(section->name()), str(*names.get(i)));
    EXPECT_TRUE(section->address().isUnset());
    Options& options = out[str(*names.get(i))];
    VxStringList keys;
    section->keys(keys);
    for (int k = 0; k < keys.count(); ++k) options[str(*keys.get(k))] = str(section->get(*keys.get(k)));
  }
  return out;
}

Sections parsed(const std::string& text) {
  VxConfigFile file;
  file.parse(vx(text));
  return sectionsOf(file);
}

std::vector<std::string> referenceTokensOf(const std::string& value) {
  VxStringList tokens;
  VxConfigFile::variableTokens(vx(value), tokens);
  std::vector<std::string> out;
  for (int i = 0; i < tokens.count(); ++i) out.push_back(str(*tokens.get(i)));
  return out;
}

TEST(VxConfigFileTokens, Grammar) {
  using T = std::vector<std::string>;
  struct Case {
    std::string text;
    T tokens;
  } cases[] = {
      {"port = 50001 # note\n", {"port", "=", "50001", "\n"}},
      {"[a,b] : base\r\n", {"[", "a,b", "]", ":", "base", "\r", "\n"}},
      {"x = {a b\n c}", {"x", "=", "a b\n c"}},
      {"{a\\}b\\c}", {"a}b\\c"}},
      {"{open", {"open"}},
      {"{}", {""}},
      {"\"a \\\"b\\\" c\" d", {"\"", "a \"b\" c", "\"", "d"}},
      {"\"open\nx", {"\"", "open", "\"", "x"}},
      {"web . port=8080", {"web", ".", "port", "=", "8080"}},
      {"a.b:c\\d}e", {"a.b", ":", "c", "\\", "d", "}", "e"}},
      {"$self.port ${x}/y", {"$self.port", "$", "x", "/y"}},
      {"a\x01\x7f"
       "b\xc3\xa9"
       "c",
       {"abc"}},  // control and high bytes are dropped first
      {"w#c\nv", {"w", "\n", "v"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tokensOf(c.text), c.tokens) << c.text;
}

// The byte classes that writers of the grammar quote by say what the tokenizer does with each of
// the 256 bytes: a word byte stays inside a word, a one-byte token stands alone.
TEST(VxConfigFileTokens, ByteClassesAreTheTokenizers) {
  using T = std::vector<std::string>;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const std::string word = std::string("a") + c + "b";
    EXPECT_EQ(VxConfigFile::isWordByte(c), tokensOf(word) == T{word}) << "byte " << b;
    EXPECT_EQ(VxConfigFile::isOneByteToken(c), tokensOf(word) == (T{"a", std::string(1, c), "b"})) << "byte " << b;
  }
}

TEST(VxConfigFileParse, Sections) {
  struct Case {
    const char* what;
    std::string text;
    Sections sections;
  } cases[] = {
      {"lines before the first header",
       "port = 1\n[web]\nport = 80\n",
       {{"localhost", {{"port", "1"}}}, {"web", {{"port", "80"}}}}},
      {"no option line, no section", "# only a comment\n\n", {}},
      {"a header with several names", "[a, b]\nx = 1\n", {{"a", {{"x", "1"}}}, {"b", {{"x", "1"}}}}},
      {"a header alone makes its section", "[empty]\n", {{"empty", {}}}},
      {"values",
       "[s]\nport = 50001 # comment\nname = a b\nquoted = \"a b\"\nbraced = {a b\nc}\n",
       {{"s", {{"port", "50001"}, {"name", "ab"}, {"quoted", "a b"}, {"braced", "a b\nc"}}}}},
      {"':', '=' and '\\' stay in a value", "[s]\npath = c:\\x=y\n", {{"s", {{"path", "c:\\x=y"}}}}},
      {"an option for another section",
       "[s]\nweb . port = 80\nx = 1\n",
       {{"s", {{"x", "1"}}}, {"web", {{"port", "80"}}}}},
      {"a dot without blanks is part of the key", "a.b = 1\n", {{"localhost", {{"a.b", "1"}}}}},
      {"a key without '=' ends the reading", "a = 1\nkey value\nb = 2\n", {{"localhost", {{"a", "1"}}}}},
      {"an '=' that ends its line takes the next line", "a =\nb\nc = 1\n", {{"localhost", {{"a", "\nb"}, {"c", "1"}}}}},
      {"the tokens end before a value", "a =", {}},
      {"a later line replaces an earlier one", "[s]\na = 1\n[s]\na = 2\n", {{"s", {{"a", "2"}}}}},
      {"parents",
       "[base]\nport = 1\nhost = h\n[other]\nport = 2\n[child] : base other\nhost = c\n",
       {{"base", {{"port", "1"}, {"host", "h"}}},
        {"other", {{"port", "2"}}},
        {"child", {{"port", "2"}, {"host", "c"}}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.text), c.sections) << c.what;
}

TEST(VxConfigFileParse, MissingParentWarns) {
  ::testing::internal::CaptureStderr();
  const Sections sections = parsed("[child] : base\nx = 1\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "WARNING: child missing parent base... skipping.\n");
  EXPECT_EQ(sections, (Sections{{"child", {{"x", "1"}}}}));
}

TEST(VxConfigFileParse, AFurtherTextAddsToTheSections) {
  VxConfigFile file;
  file.parse("[a]\nx = 1\n");
  file.parse("[a]\ny = 2\n[b]\nz = 3\n");
  EXPECT_EQ(sectionsOf(file), (Sections{{"a", {{"x", "1"}, {"y", "2"}}}, {"b", {{"z", "3"}}}}));
  EXPECT_EQ(file.section("A"), nullptr);  // exact names
  EXPECT_EQ(file.classId(), 80);
}

TEST(VxConfigFileReferences, Tokens) {
  using T = std::vector<std::string>;
  struct Case {
    std::string value;
    T tokens;
  } cases[] = {
      {"", {}},
      {"$self.port", {"$", "self", ".", "port"}},
      {"${x}/data", {"$", "{", "x", "}", "/data"}},
      {"a  \t b", {"a", "  \t ", "b"}},
      {"one\ntwo/three", {"one\ntwo/three"}},
      {"c:\\x$$y", {"c:", "\\", "x", "$", "$", "y"}},
      {"a\r\rb", {"a", "\r", "\r", "b"}},  // a carriage return neither stalls nor joins a name
      {"\rb", {"\r", "b"}},
  };
  for (const Case& c : cases) {
    const T tokens = referenceTokensOf(c.value);
    EXPECT_EQ(tokens, c.tokens) << c.value;
    std::string joined;
    for (const std::string& t : tokens) joined += t;
    EXPECT_EQ(joined, c.value);  // nothing is lost
  }
  VxStringList list;
  list.appendOrDelete(new VxString("kept"));
  VxConfigFile::variableTokens("$a", list);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(str(*list.get(0)), "kept");
}

TEST(VxConfigFileReferences, SelfWhileReading) {
  struct Case {
    const char* value;
    const char* stored;
  } cases[] = {
      {"$self.port", "$web.port"},
      {"${this}", "${web}"},
      {"a $self b ${self}c", "a $web b ${web}c"},
      {"$selfish $Self self this .self", "$selfish $Self self this .self"},
      {"$ self", "$ self"},
      {"$$this", "$$web"},
      {"${{self}", "${{self}"},
      {"$", "$"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(VxConfigFile::expandSelf("web", c.value)), c.stored) << c.value;
}

TEST(VxConfigFileReferences, Resolution) {
  VxConfigFile file;
  file.parse("[a]\nx = 1\nhost = ha\n[web]\nport = 80\nhost = hw\n");
  // Options added to sections of an earlier text are stored as written (self replaced) and not resolved.
  file.parse("[web]\nurl = \"${host}:$self.port\"\nnext = $a.x\nlink = \"$self._ $this.host\"\n");
  ASSERT_NE(file.section("web"), nullptr);
  EXPECT_EQ(str(file.section("web")->get("url")), "${host}:$web.port");
  EXPECT_EQ(str(file.section("web")->get("link")), "$web._ $web.host");

  struct Case {
    const char* section;
    const char* self;
    const char* value;
    const char* expanded;
  } cases[] = {
      {"a", "a", "$x", "1"},
      {"a", "a", "${x}/data", "1/data"},
      {"a", "a", "$x data", "1 data"},
      {"a", "a", "$x/data", ""},  // the name is x/data
      {"a", "a", "$x:$x", "1"},   // the first name is x: (a colon stays in a name)
      {"a", "a", "${x}}", "1}"},
      {"a", "a", "${x y", "1 y"},
      {"a", "a", "$missing", ""},
      {"a", "a", "<${_}>", "<a>"},
      {"a", "a", "$web", ""},  // a plain reference: the key "web" of section a
      {"a", "a", "$web.port", "80"},
      {"a", "a", "${web.port}/x", "80/x"},
      {"a", "a", "$web.port.x", "80.x"},
      {"a", "a", "$web.url", "ha:80"},  // plain references inside look in a
      {"web", "web", "$web.url", "hw:80"},
      {"a", "a", "$web.next", "1"},
      {"a", "a", "$web.link", "web hw"},
      {"a", "a", "$web._", "web"},
      {"a", "a", "$web.", ""},  // a dot ending the value names the empty key
      {"a", "web", "$self.port", "80"},
      {"a", "web", "$this._", "web"},
      {"a", "web", "$self", ""},  // a plain reference to the key "web"
      {"a", "a", "$nosuch.key", ".key"},
      {"a", "a", "${nosuch.key}", ".key}"},
      {"a", "a", "$", ""},
      {"a", "a", "x${", "x"},
      {"a", "a", "$$x", "x"},                       // the name is "$"
      {"web", "web", "$url", "${host}:$web.port"},  // as stored, not resolved again
      {"nosuch", "nosuch", "${x}|${_}", "|nosuch"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(str(file.expand(c.section, c.self, c.value)), c.expanded) << c.section << " " << c.self << " " << c.value;
}

TEST(VxConfigFileReferences, ChainsEndAtTheDepthBound) {
  ASSERT_EQ(VxConfigFile::kMaxReferenceDepth, 16);
  VxConfigFile file;
  file.parse("[c[1-17]]\n");  // the sections exist before the options, which stay unresolved
  ASSERT_EQ(file.sectionCount(), 17);
  std::string text;
  for (int k = 1; k < 17; ++k) text += "c" + std::to_string(k) + " . v = $c" + std::to_string(k + 1) + ".v\n";
  text += "c17 . v = end\n";
  file.parse(vx(text));
  EXPECT_EQ(str(file.section("c1")->get("v")), "$c2.v");
  EXPECT_EQ(str(file.expand("x", "x", "$c2.v")), "end");  // 16 references in a chain
  EXPECT_EQ(str(file.expand("x", "x", "$c1.v")), "");     // the 17th gives the empty text
  EXPECT_EQ(str(file.expand("x", "x", "$c1._$c2.v")), "c1end");
}

TEST(VxConfigFileReferences, CirclesEnd) {
  struct Case {
    const char* what;
    std::string text;
    Sections sections;
  } cases[] = {
      {"a value naming itself", "[s]\nx = $s.x\n", {{"s", {{"x", ""}}}}},
      {"through self", "[s]\nx = ${self.x}\n", {{"s", {{"x", ""}}}}},
      {"each level adds its text", "[s]\nx = a$self.x\n", {{"s", {{"x", std::string(17, 'a')}}}}},
      // b is resolved first, and a then reads b's resolved value.
      {"two sections naming each other",
       "[a]\nx = a$b.x\n[b]\nx = b$a.x\n",
       {{"a", {{"x", "ababababababababab"}}}, {"b", {{"x", "babababababababab"}}}}},
      // 4 + 16 + ... + 4^16 references in all, cut after kMaxSectionReferences.
      {"a value naming itself four times",
       "[s]\nx = a$s.x$s.x$s.x$s.x\n",
       {{"s", {{"x", std::string(1 + VxConfigFile::kMaxSectionReferences, 'a')}}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.text), c.sections) << c.what;
}

TEST(VxConfigFileOperations, SectionsClearAndDump) {
  VxConfigFile file;
  file.parse("[web]\nname = \"a b\"\n[db]\nport = {5 4}\n");

  ::testing::internal::CaptureStdout();
  file.dump();
  const std::string dumped = ::testing::internal::GetCapturedStdout();
  VxStringList names;
  file.sectionNames(names);
  ASSERT_EQ(names.count(), 2);
  const std::map<std::string, std::string> blocks = {{"web", "[web]\nname = 'a b'\n"}, {"db", "[db]\nport = '5 4'\n"}};
  EXPECT_EQ(dumped, blocks.at(str(*names.get(0))) + blocks.at(str(*names.get(1))));  // slot order

  // A deep copy: records of their own, with name, unset address and options.
  VxConfigHash copy = file.sections();
  ASSERT_EQ(copy.count(), 2);
  VxConfig* web = copy.find("web");
  ASSERT_NE(web, nullptr);
  EXPECT_NE(web, file.section("web"));
  EXPECT_EQ(str(web->name()), "web");
  EXPECT_TRUE(web->address().isUnset());
  EXPECT_EQ(str(web->get("name")), "a b");
  web->set("name", "changed");
  EXPECT_EQ(str(file.section("web")->get("name")), "a b");

  file.clear();
  EXPECT_EQ(file.sectionCount(), 0);
  EXPECT_EQ(file.section("web"), nullptr);
  ::testing::internal::CaptureStdout();
  file.dump();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(str(copy.find("db")->get("port")), "5 4");  // the copy outlives the clear

  file.parse("[web]\nurl = $_\n");  // the cleared file reads and resolves anew
  EXPECT_EQ(sectionsOf(file), (Sections{{"web", {{"url", "web"}}}}));
}

class VxConfigFileFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.make("vx_config_file_test")); }
  VxTempFolder folder_;
};

TEST_F(VxConfigFileFiles, ReadsAFile) {
  const std::string path = folder_.path("paths.conf");
  std::ofstream(path, std::ios::binary) << "[direct]\r\nshare = /mnt/p\r\n[logical]\r\nroot = \"/srv/a b\"\r\n";
  const VxConfigFile file(path.c_str());
  EXPECT_EQ(sectionsOf(file), (Sections{{"direct", {{"share", "/mnt/p"}}}, {"logical", {{"root", "/srv/a b"}}}}));

  // The names are appended to what the list holds.
  VxStringList names;
  names.appendOrDelete(new VxString("kept"));
  file.sectionNames(names);
  ASSERT_EQ(names.count(), 3);
  EXPECT_EQ(str(*names.get(0)), "kept");

  const VxConfigFile missing(folder_.path("missing.conf").c_str());
  EXPECT_EQ(missing.sectionCount(), 0);
  VxStringList none;
  missing.sectionNames(none);
  EXPECT_EQ(none.count(), 0);
}

TEST_F(VxConfigFileFiles, InheritanceRangesAndReferences) {
  struct Case {
    const char* what;
    std::string text;
    Sections sections;
  } cases[] = {
      {"a ranged header",
       "[node[1-3]]\ncpus = 8\nhost = $_\n",
       {{"node1", {{"cpus", "8"}, {"host", "node1"}}},
        {"node2", {{"cpus", "8"}, {"host", "node2"}}},
        {"node3", {{"cpus", "8"}, {"host", "node3"}}}}},
      {"a padded range and a plain name",
       "[render[08-10], web]\nport = 80\n",
       {{"render08", {{"port", "80"}}},
        {"render09", {{"port", "80"}}},
        {"render10", {{"port", "80"}}},
        {"web", {{"port", "80"}}}}},
      {"a header that is a range as a whole", "[2-1]\nx = 1\n", {{"1", {{"x", "1"}}}, {"2", {{"x", "1"}}}}},
      {"a number as a header", "[007]\nx = 1\n", {{"7", {{"x", "1"}}}}},
      {"an empty name before a comma", "[,a]\nx = 1\n", {{"", {{"x", "1"}}}, {"a", {{"x", "1"}}}}},
      {"a range inheriting",
       "[base]\nport = 1\nurl = \"${_}:$port\"\n[node[1-2]] : base\nport = 2\n",
       {{"base", {{"port", "1"}, {"url", "base:1"}}},
        {"node1", {{"port", "2"}, {"url", "node1:2"}}},
        {"node2", {{"port", "2"}, {"url", "node2:2"}}}}},
      {"a header list inheriting",
       "[base]\nx = 1\n[a, b] : base\ny = $x$_\n",
       {{"base", {{"x", "1"}}}, {"a", {{"x", "1"}, {"y", "1a"}}}, {"b", {{"x", "1"}, {"y", "1b"}}}}},
      {"self in an inherited value is the parent",
       "[base]\nhost = hb\nurl = \"${host}/$self.host\"\n[child] : base\nhost = hc\n",
       {{"base", {{"host", "hb"}, {"url", "hb/hb"}}}, {"child", {{"host", "hc"}, {"url", "hc/hb"}}}}},
      {"references in one section",
       "[s]\nx = 1\na = $x\nb = \"${x}/data\"\nc = \"$x data\"\nd = ${x}/data\ne = $\nf = $_\n",
       {{"s", {{"x", "1"}, {"a", "1"}, {"b", "1/data"}, {"c", "1 data"}, {"d", ""}, {"e", ""}, {"f", "s"}}}}},
      {"a section reference, itself resolved",
       "[web]\nport = $self.p\np = 80\n[s]\nurl = $web.port\nname = $web._\nnone = $nosuch.key\n",
       {{"web", {{"port", "80"}, {"p", "80"}}}, {"s", {{"url", "80"}, {"name", "web"}, {"none", ".key"}}}}},
      {"plain references inside a section reference look in the reader",
       "[web]\nport = $p\np = 80\n[s]\np = 1\nurl = $web.port\n",
       {{"web", {{"port", "80"}, {"p", "80"}}}, {"s", {{"p", "1"}, {"url", "1"}}}}},
      {"the last created section is resolved first (b before a)",
       "[a]\nz = 5\nx = $b.y\n[b]\ny = $z\nz = 2\n",
       {{"a", {{"z", "5"}, {"x", "2"}}}, {"b", {{"y", "2"}, {"z", "2"}}}}},
      {"the last created section is resolved first (a before b)",
       "[b]\ny = $z\nz = 2\n[a]\nz = 5\nx = $b.y\n",
       {{"a", {{"z", "5"}, {"x", "5"}}}, {"b", {{"y", "2"}, {"z", "2"}}}}},
      {"an option for another section",
       "[s]\nweb . url = $self._\nweb . port = 80\nx = $web.port\n",
       {{"s", {{"x", "80"}}}, {"web", {{"url", "web"}, {"port", "80"}}}}},
      {"lines before the first header", "x = $_\n", {{"localhost", {{"x", "localhost"}}}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = folder_.write("case" + std::to_string(n++) + ".conf", c.text);
    EXPECT_EQ(sectionsOf(VxConfigFile(vx(path))), c.sections) << c.what;
    EXPECT_EQ(parsed(c.text), c.sections) << c.what;
  }
}

TEST_F(VxConfigFileFiles, MissingParentOfARangedHeader) {
  const std::string path = folder_.write("nodes.conf", "[node[1-2]] : base\r\nx = 1\r\n");
  ::testing::internal::CaptureStderr();
  const VxConfigFile file(vx(path));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "WARNING: node[1-2] missing parent base... skipping.\n");
  EXPECT_EQ(sectionsOf(file), (Sections{{"node1", {{"x", "1"}}}, {"node2", {{"x", "1"}}}}));
}

}  // namespace

// --- hostile texts ---

TEST(VxConfigFileBounds, HeadersNamingTooManySectionsAreRefused) {
  ASSERT_EQ(VxConfigFile::kMaxSections, 4096);
  struct Case {
    const char* what;
    std::string text;
    int sections;
    const char* withOption;  // a section that holds "a", or null
  } cases[] = {
      {"at the bound", "[n[1-4096]]\na = 1\n", 4096, "n4096"},
      {"one past it", "[n[1-4097]]\na = 1\n", 0, nullptr},
      {"a plain range", "[1-5000]\na = 1\n", 0, nullptr},
      {"a later header past what is left", "[n[1-4000]]\n[m[1-97], x]\na = 1\n[y]\na = 2\n", 4001, "y"},
      {"a section named by a statement past the bound", "[n[1-4096]]\nz . a = 1\n", 4096, nullptr},
  };
  for (const Case& c : cases) {
    VxConfigFile file;
    file.parse(vx(c.text));
    EXPECT_EQ(file.sectionCount(), c.sections) << c.what;
    if (c.withOption) {
      ASSERT_NE(file.section(c.withOption), nullptr) << c.what;
      EXPECT_TRUE(file.section(c.withOption)->has("a")) << c.what;
    }
  }
}

// Fourteen bytes that once named a million sections: refused without building a name, and so are
// the texts of a path map.
TEST(VxConfigFileBounds, AMillionSectionHeaderBuildsLittle) {
  const int64_t before = peakResidentBytes();
  VxConfigFile file;
  file.parse("[n[1-1000000]]\na = 1\n[m[1-2000000000]]\nb = 2\n");
  EXPECT_EQ(file.sectionCount(), 0);
  VxPathmap map;
  map.parse("[n[1-1000000]]\nC: = /c\n");
  EXPECT_LT(peakResidentBytes() - before, int64_t{32} << 20);
}

// Each key names the one before it eight times: unbounded, 564 bytes would resolve to gigabytes.
TEST(VxConfigFileBounds, ReferencesThatGrowExponentiallyAreCut) {
  std::string text = "[s]\nk0 = abcdefgh\n";
  for (int k = 1; k <= 24; ++k) {
    text += "k" + std::to_string(k) + " = ";
    for (int r = 0; r < 8; ++r) text += "$k" + std::to_string(k - 1);
    text += "\n";
  }
  const int64_t before = peakResidentBytes();
  VxConfigFile file;
  file.parse(vx(text));
  EXPECT_LT(peakResidentBytes() - before, int64_t{64} << 20);
  const VxConfig* s = file.section("s");
  ASSERT_NE(s, nullptr);
  int64_t total = 0;
  VxStringList keys;
  s->keys(keys);
  for (int k = 0; k < keys.count(); ++k) total += s->get(*keys.get(k)).length();
  EXPECT_LE(total, VxConfigFile::kBudgetFloor + VxConfigFile::kBudgetPerByte * static_cast<int64_t>(text.size()));
  // The values resolved before the budget ran out are whole.
  EXPECT_EQ(str(s->get("k0")), "abcdefgh");
  // A single expansion is cut at kMaxValueLength.
  VxConfigFile big;
  big.parse(vx("[t]\nv = " + std::string(4096, 'x') + "\n"));
  std::string many;
  for (int r = 0; r < 600; ++r) many += "$v";
  EXPECT_EQ(big.expand("t", "t", vx(many)).length(), VxConfigFile::kMaxValueLength);
}

// Self references written out as the text is read count against the budget as they grow.
TEST(VxConfigFileBounds, LongSectionNamesTimesSelfReferencesAreBounded) {
  std::string text = "[" + std::string(100000, 'n') + "]\nv = ";
  for (int r = 0; r < 20000; ++r) text += "$self";
  text += "\nw = 1\n";
  const int64_t before = peakResidentBytes();
  VxConfigFile file;
  file.parse(vx(text));
  EXPECT_LT(peakResidentBytes() - before, int64_t{64} << 20);
  ASSERT_EQ(file.sectionCount(), 1);
  EXPECT_FALSE(file.section(vx(std::string(100000, 'n')))->has("w"));  // reading ended at v
}

namespace {

// Sections s0 ... s<count - 1>: s0.x is "abcdefgh", each later x names the x before it eight times.
std::string chainText(int count) {
  std::string text = "[s0]\nx = abcdefgh\n";
  for (int k = 1; k < count; ++k) {
    text += "[s" + std::to_string(k) + "]\nx = ";
    for (int r = 0; r < 8; ++r) text += "$s" + std::to_string(k - 1) + ".x";
    text += "\n";
  }
  return text;
}

int64_t workBudgetOf(const std::string& text) { return VxConfigFile::workBudget(static_cast<int64_t>(text.size())); }

}  // namespace

// Resolving one x of the chain follows kMaxSectionReferences references, and each section has
// one: unbounded, 1,000 sections took seconds and 4,096 most of a minute. The work of the whole
// text is bounded; resolution runs from the last section to the first and stops once the budget
// is spent, leaving the values it did not reach as read.
TEST(VxConfigFileBounds, ResolutionWorkIsBoundedAcrossSections) {
  const std::string text = chainText(1000);
  VxConfigFile file;
  file.parse(vx(text));
  EXPECT_LE(file.lastParseWork(), workBudgetOf(text));
  ASSERT_EQ(file.sectionCount(), 1000);
  EXPECT_EQ(str(file.section("s999")->get("x")), "");  // resolved: every chain ends at the depth bound
  EXPECT_EQ(str(file.section("s1")->get("x")), "$s0.x$s0.x$s0.x$s0.x$s0.x$s0.x$s0.x$s0.x");  // as read
  EXPECT_EQ(str(file.section("s0")->get("x")), "abcdefgh");

  // A short chain resolves whole, far within the budget.
  VxConfigFile small;
  small.parse(vx(chainText(3)));
  std::string eight;
  for (int r = 0; r < 8; ++r) eight += "abcdefgh";
  EXPECT_EQ(str(small.section("s1")->get("x")), eight);
  EXPECT_EQ(small.section("s2")->get("x").length(), 8 * 8 * 8);
  EXPECT_LT(small.lastParseWork(), VxConfigFile::kWorkFloor / 100);
}

// A path map reads through the same file, within the same bound: its section, created first, is
// resolved last, once the budget is spent.
TEST(VxConfigFileBounds, PathMapsResolveWithinTheBudget) {
  VxPathmap map;
  map.parse(vx("[direct]\n/p = $s0.x\n" + chainText(1000)));
  ASSERT_NE(map.directMap().find("/p"), nullptr);
  EXPECT_EQ(str(*map.directMap().find("/p")), "$s0.x");
  VxPathmap small;
  small.parse(vx("[direct]\n/p = $s0.x\n" + chainText(2)));
  ASSERT_NE(small.directMap().find("/p"), nullptr);
  EXPECT_EQ(str(*small.directMap().find("/p")), "abcdefgh");
}

// Reading draws on the budgets too. Each case, unbounded, took seconds or gigabytes; each ends
// the reading early, so the section "z" at its end is never read.
TEST(VxConfigFileBounds, ReadingStepsAreBounded) {
  std::string bigParent = "[p]\n";
  for (int k = 0; k < 1000; ++k) bigParent += "k" + std::to_string(k) + " = " + std::string(100, 'v') + "\n";
  std::string missingParents = "[n] :";
  for (int k = 0; k < 20000; ++k) missingParents += " q";
  std::string repeatedHeaders;
  for (int k = 0; k < 5000; ++k) repeatedHeaders += "[n[1-2048]]\n";
  struct Case {
    const char* what;
    std::string text;
    int sections;  // -1: not checked
  } cases[] = {
      // 5,000 headers naming the same 2,048 sections: ten million names built and looked up.
      {"a header again and again", repeatedHeaders, 2048},
      // 4,095 copies of 108 KB of options: 440 MB of strings.
      {"a parent of many options", bigParent + "[n[1-4095]] : p\n", 4096},
      // 4,096 names of 50 KB each: 200 MB before a single section exists.
      {"long names from a range", "[" + std::string(50000, 'a') + "[1-4096]]\nx = 1\n", 0},
      // 20,000 warning lines.
      {"missing parents", missingParents + "\nx = 1\n", 1},
  };
  for (const Case& c : cases) {
    const std::string text = c.text + "[z]\nlast = 1\n";
    ::testing::internal::CaptureStderr();
    const int64_t before = peakResidentBytes();
    VxConfigFile file;
    file.parse(vx(text));
    EXPECT_LT(peakResidentBytes() - before, int64_t{64} << 20) << c.what;
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_LE(file.lastParseWork(), workBudgetOf(text)) << c.what;
    EXPECT_EQ(file.section("z"), nullptr) << c.what;
    EXPECT_EQ(file.sectionCount(), c.sections) << c.what;
    EXPECT_LE(static_cast<int64_t>(std::count(warnings.begin(), warnings.end(), '\n')),
              workBudgetOf(text) / VxConfigFile::kWarningSteps)
        << c.what;
  }
}

// Once a step is refused the work budget is spent: no later reference resolves, however few
// steps it would take. t.v resolves to a mebibyte; each w then takes a mebibyte of steps, and
// the budget of 17 million holds about fifteen of them. The w past that and z, resolved last,
// keep their text as read.
TEST(VxConfigFileBounds, ARefusedStepSpendsTheWorkBudget) {
  std::string text = "[z]\nq = x\nsmall = $q\n[s]\n";
  for (int k = 0; k < 20; ++k) text += "w" + std::to_string(k) + " = $t.v\n";
  text += "[t]\na = " + std::string(1000, 'a') + "\nv = ";
  for (int r = 0; r < 1000; ++r) text += "$a";
  text += "\n";
  ::testing::internal::CaptureStderr();  // the byte budget runs out first: the w resolved first takes it
  VxConfigFile file;
  file.parse(vx(text));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(file.section("t")->get("v").length(), 1000 * 1000);
  int asRead = 0;  // each w reached gives "aaaa" or less
  for (int k = 0; k < 20; ++k) asRead += str(file.section("s")->get(vx("w" + std::to_string(k)))) == "$t.v";
  EXPECT_GT(asRead, 0);
  EXPECT_EQ(str(file.section("z")->get("small")), "$q");
}

// Every reference costs its lookups, kLookupSteps each, whatever it gives: one for a plain
// reference or a section's name, one more for the key of a section that exists.
TEST(VxConfigFileBounds, EveryReferenceCostsItsLookups) {
  constexpr int kReferences = 1000;
  struct Case {
    const char* reference;
    int lookups;
  } cases[] = {
      {"$q", 1},    // a missing key
      {"$e", 1},    // an empty value
      {"${e}", 1},  // braced
      {"$_", 1},    // the section's name
      {"$t.e", 2},  // an empty value in another section
      {"$t.q", 2},  // a missing key there
      {"$t._", 1},  // that section's name
      {"$n.q", 1},  // a missing section: ".q" stays as text
  };
  for (const Case& c : cases) {
    std::string text = "[t]\ne = \"\"\n[s]\ne = \"\"\nv = \"";
    for (int r = 0; r < kReferences; ++r) text += c.reference;
    text += "\"\n";
    VxConfigFile file;
    file.parse(vx(text));
    EXPECT_GE(file.lastParseWork(), int64_t{kReferences} * c.lookups * VxConfigFile::kLookupSteps) << c.reference;
  }
}

namespace {

// Section `name` with x, 1,024 bytes, and v: `references` times ${x}, then `tail`, quoted.
std::string repeatedX(const std::string& name, int references, const std::string& tail) {
  std::string text = "[" + name + "]\nx = " + std::string(1024, 'x') + "\nv = \"";
  for (int r = 0; r < references; ++r) text += "${x}";
  return text + tail + "\"\n";
}

// A text of kSpendText bytes that spends its byte budget as it is read: a section of a
// kSpendName-byte name holding k = ab, c = $k, then a and b, each `references` self references
// (written out as "$" and the name), b after `filler` bytes of its own; then `rest`, and a comment
// padding the text. Resolving c adds nothing, and a and b name a missing key. Other values of k
// and c as long as resolved c cost what they add to the two bytes of each.
constexpr int kSpendName = 1000;
constexpr int64_t kSpendText = 17000;
constexpr int64_t kSpendBudget = VxConfigFile::kBudgetFloor + VxConfigFile::kBudgetPerByte * kSpendText;
// What reading that section costs without b's filler: its name and four options, an entry each,
// their one-byte keys, the two bytes of k and of c, and the self references.
constexpr int64_t spentOnTheSection(int references) {
  return 5 * VxConfigFile::kEntryCost + kSpendName + 4 + 2 + 2 + 2 * int64_t{references} * (kSpendName + 1);
}
std::string spendingText(int references, int64_t filler, const std::string& rest, const std::string& k = "ab",
                         const std::string& c = "$k") {
  std::string selfs;
  for (int r = 0; r < references; ++r) selfs += "$self";
  std::string text = "[" + std::string(kSpendName, 'n') + "]\nk = " + k + "\nc = " + c + "\na = " + selfs +
                     "\nb = " + std::string(static_cast<size_t>(filler), 'f') + selfs + "\n" + rest + "#";
  text += std::string(static_cast<size_t>(kSpendText) - text.size() - 1, 'c') + "\n";
  EXPECT_EQ(static_cast<int64_t>(text.size()), kSpendText);
  return text;
}
// b takes the last byte of the budget: c resolves to exactly its limit.
constexpr int64_t kFillingReferences = 656;
constexpr int64_t fillingFiller = kSpendBudget - spentOnTheSection(kFillingReferences);
static_assert(fillingFiller == 5936, "the worked example");
// A hundred bytes of the budget left after the section.
constexpr int64_t hundredLeftFiller = fillingFiller - 100;
// Section t after it, its v of 1,025 ${x} (4,100 bytes) resolving past the length cap; what is
// left of the budget takes v exactly to the cap.
constexpr int64_t kAtTheCapReferences = 134;
constexpr int64_t spentOnT = 3 * VxConfigFile::kEntryCost + 3 + 1024 + 4 * 1025;
constexpr int64_t atTheCapFiller =
    kSpendBudget - spentOnTheSection(kAtTheCapReferences) - spentOnT - (VxConfigFile::kMaxValueLength - 4 * 1025);
static_assert(atTheCapFiller == 1185, "the worked example");

// Headers of 256 sections named by a number and a 500-byte stem ([[1-256]n...n], the names
// differing from their first byte) spend the work budget. Each takes its 507 bytes twice, room for 256 names of those
// bytes and VxRange::kMaxPadWidth each, and 256 lookups as it counts them; then the bytes of the names, 256 stems and
// 660 digits, and 256 lookups as it makes them.
constexpr int kSpenderStem = 500;
constexpr int kSpenderSections = 256;
constexpr int64_t kSpenderHeaderBytes = kSpenderStem + 7;
constexpr int64_t kSpenderSteps = 2 * kSpenderHeaderBytes +
                                  kSpenderSections * (kSpenderHeaderBytes + VxRange::kMaxPadWidth) +
                                  kSpenderSections * VxConfigFile::kLookupSteps + kSpenderSections * kSpenderStem +
                                  660 + kSpenderSections * VxConfigFile::kLookupSteps;
static_assert(kSpenderSteps == 300170, "the worked example");
// Spender headers, `trigger` and a comment padding the text, so that between `before` and
// `before` + 62 steps are left when the trigger is reached (`spare` more than `before`): its
// steps up to `before` are taken, and the next draw of more than `spare` steps is refused.
struct SpentWork {
  std::string text;
  int64_t spare;
};
SpentWork spendingWork(int64_t before, const std::string& trigger) {
  // Each byte of the text brings kWorkPerByte steps and takes one as the text is read.
  constexpr int64_t perByte = VxConfigFile::kWorkPerByte - 1;
  const std::string header = "[[1-256]" + std::string(kSpenderStem, 'n') + "]\n";
  const int64_t perHeader = kSpenderSteps - perByte * static_cast<int64_t>(header.size());
  // Left at the trigger: base + perByte * pad - perHeader * headers.
  const int64_t base = VxConfigFile::kWorkFloor + perByte * static_cast<int64_t>(trigger.size() + 2) - before;
  const int64_t headers = (base + perHeader - 1) / perHeader;
  const int64_t pad = (perHeader * headers - base + perByte - 1) / perByte;
  std::string text;
  for (int64_t h = 0; h < headers; ++h) text += header;
  return {text + trigger + "#" + std::string(static_cast<size_t>(pad), 'c') + "\n",
          base + perByte * pad - perHeader * headers};
}
std::string workEndingAfter(int64_t before, const std::string& trigger) { return spendingWork(before, trigger).text; }

// The text with each run of more than 16 equal bytes written as the byte and its count ("n{400}"),
// so that a failure shows long names short.
std::string runsShortened(const std::string& text) {
  std::string out;
  for (size_t i = 0, j = 0; i < text.size(); i = j) {
    for (j = i; j < text.size() && text[j] == text[i]; ++j) {
    }
    if (j - i > 16)
      out += text[i] + ("{" + std::to_string(j - i) + "}");
    else
      out.append(text, i, j - i);
  }
  return out;
}

}  // namespace

// Where a limit cuts the text is said in one line on standard error, naming the section and the
// key (on a header line, the header) and the limit: the byte or the work budget, said for the
// first place where one ran out, and the length cap of a value, said for the first value cut
// there. Values cut after them add no line. A text within every limit, even exactly at its edge,
// says nothing.
TEST(VxConfigFileBounds, WhereALimitCutsIsSaidOnce) {
  const std::string longName(400, 'n');
  std::string selfReferences = "[" + longName + "]\nv = ";
  for (int r = 0; r < 10000; ++r) selfReferences += "$self";
  selfReferences += "\nw = 1\n";
  // Resolved from c to a: a.v takes 600,000 of the budget's 1.1 million bytes, b.v and c.v are cut.
  std::string growing;
  for (const char* name : {"c", "b", "a"}) {
    growing += std::string("[") + name + "]\nx = " + std::string(1000, 'x') + "\nv = ";
    for (int r = 0; r < 600; ++r) growing += "$x";
    growing += "\n";
  }
  const std::string growingA = growing.substr(growing.find("[a]"));
  std::string bigParent = "[p]\n";
  for (int k = 0; k < 1000; ++k) bigParent += "k" + std::to_string(k) + " = " + std::string(100, 'v') + "\n";
  std::string repeatedHeaders;
  for (int k = 0; k < 5000; ++k) repeatedHeaders += "[n[1-2048]]\n";
  // Each visit of k passes 1,000 references to a missing key, and k names itself twice.
  std::string missingKeys = "[s]\nk = ";
  for (int r = 0; r < 1000; ++r) missingKeys += "$q";
  missingKeys += "$s.k$s.k\n";
  // Six headers of 64 sections each, their names 16,000 bytes long: 6.1 MB of names from a
  // 96 KB text whose budget is 2.6 MB. Each header fits what is left until the third.
  std::string longNames;
  for (char c = 'a'; c < 'g'; ++c) longNames += "[" + std::string(16000, c) + "[1-64]]\n";
  const std::string third = std::string(16000, 'c') + "[1-64]";
  // Each missing parent takes kLookupSteps + 1 steps and kWarningSteps + 2 for its line: of the
  // 19,297,809 steps left after the text and its header, 1,173 lines take 19,297,023, and the
  // 786 left end the reading at the line of the next.
  std::string missingParents = "[n] :";
  for (int k = 0; k < 20000; ++k) missingParents += " q";
  missingParents += "\nx = 1\n";
  std::string missingParentLines;
  for (int k = 0; k < 1173; ++k) missingParentLines += "WARNING: n missing parent q... skipping.\n";
  // Where the work runs out, after the steps taken before it. A header [x] of n bytes takes n,
  // then n, room for a name of n and VxRange::kMaxPadWidth bytes and a lookup as it counts its
  // name, then a lookup and n as it makes the section; a statement in an existing section of a
  // one-byte name takes a lookup, its key and value, the value's copy, and the section's lookup.
  constexpr int64_t lookup = VxConfigFile::kLookupSteps;
  const auto headerSteps = [](int64_t n) { return n + (n + n + VxRange::kMaxPadWidth + lookup) + (lookup + n); };
  const auto statementSteps = [](int64_t key, int64_t value) { return lookup + key + value + value + lookup + 1; };
  const std::string longHeader = "[" + std::string(3000, 'h') + "]\n";
  const std::string longValue = "[s]\nk = " + std::string(3000, 'v') + "\n";
  std::string manyOptions = "[p]\n";
  int64_t manyOptionsSteps = headerSteps(1);
  for (int k = 0; k < 100; ++k) {
    const std::string key = "k" + std::to_string(k);
    manyOptions += key + " = v\n";
    manyOptionsSteps += statementSteps(static_cast<int64_t>(key.size()), 1);
  }
  const int64_t slotsOfOne = VxStringHash::kInitialSlots;
  // [s] and a key of n bytes = v, read and then resolved: a lookup and the key, the section's
  // lookup and the value. With a key of 9 bytes the text takes its whole work budget; with one of
  // 41, one step more than it.
  const auto resolvedSteps = [&](int64_t n) {
    return headerSteps(1) + statementSteps(n, 1) + lookup + n + lookup + 1 + 1;
  };
  const auto keyOf = [](int n) { return "[s]\n" + std::string(static_cast<size_t>(n), 'k') + " = v\n"; };
  const SpentWork whole = spendingWork(resolvedSteps(9), keyOf(9));
  EXPECT_EQ(whole.spare, 0);
  const SpentWork stepMore = spendingWork(resolvedSteps(41) - 1, keyOf(41));
  EXPECT_EQ(stepMore.spare, 0);
  // The comment makes the budget 1.1 million bytes more than t.v takes: s.v is cut at the cap too.
  const std::string roomForTwo = "#" + std::string(80000, 'c') + "\n";
  struct Case {
    const char* what;
    std::string text;
    int sections;
    std::string warning;
  } cases[] = {
      {"within both budgets", "[base]\nport = 80\n[web] : base\nurl = \"${_}:$port\"\nup = $base.port\n", 2, ""},
      {"a short exponential chain", chainText(3), 3, ""},
      {"a value that grows within the byte budget", growingA, 1, ""},
      {"a value past the byte budget as it is read", selfReferences, 1,
       "WARNING: section " + longName + ", key v: past the byte budget... cutting.\n"},
      {"values past the byte budget as they resolve", growing, 3,
       "WARNING: section b, key v: past the byte budget... cutting.\n"},
      {"a parent's options past the byte budget", bigParent + "[n[1-4095]] : p\n", 4096,
       "WARNING: section n[1-4095]: past the byte budget... cutting.\n"},
      {"new sections past the byte budget", longNames, 128,
       "WARNING: section " + third + ": past the byte budget... cutting.\n"},
      {"a key past the byte budget",
       spendingText(kFillingReferences, hundredLeftFiller, std::string(200, 'k') + " = v\n"), 1,
       "WARNING: section " + std::string(kSpendName, 'n') + ", key " + std::string(200, 'k') +
           ": past the byte budget... cutting.\n"},
      {"a section named by a statement past the byte budget",
       spendingText(kFillingReferences, hundredLeftFiller, std::string(200, 'm') + " . k = v\n"), 1,
       "WARNING: section " + std::string(200, 'm') + ", key k: past the byte budget... cutting.\n"},
      {"the value of a section a statement names past the byte budget",
       spendingText(kFillingReferences, hundredLeftFiller, "m . k = " + std::string(30, 'v') + "\n"), 2,
       "WARNING: section m, key k: past the byte budget... cutting.\n"},
      {"missing parents past the work budget", missingParents, 1,
       missingParentLines + "WARNING: section n: past the work budget... cutting.\n"},
      {"a header past the work budget", repeatedHeaders, 2048,
       "WARNING: section n[1-2048]: past the work budget... cutting.\n"},
      {"a header's text past the work budget", workEndingAfter(0, longHeader), kSpenderSections,
       "WARNING: section " + std::string(3000, 'h') + ": past the work budget... cutting.\n"},
      {"a header's section past the work budget", workEndingAfter(headerSteps(3000) - (lookup + 3000), longHeader),
       kSpenderSections, "WARNING: section " + std::string(3000, 'h') + ": past the work budget... cutting.\n"},
      {"a parent's name past the work budget",
       workEndingAfter(headerSteps(1), "[m] : " + std::string(3000, 'p') + "\n"), kSpenderSections + 1,
       "WARNING: section m: past the work budget... cutting.\n"},
      {"a parent's slots past the work budget",
       workEndingAfter(manyOptionsSteps + headerSteps(1) + lookup + 1, manyOptions + "[m] : p\n"), kSpenderSections + 2,
       "WARNING: section m: past the work budget... cutting.\n"},
      {"a parent's options past the work budget",
       workEndingAfter(headerSteps(1) + statementSteps(1, 3000) + headerSteps(1) + lookup + 1 + slotsOfOne,
                       "[p]\nk = " + std::string(3000, 'v') + "\n[m] : p\n"),
       kSpenderSections + 2, "WARNING: section m: past the work budget... cutting.\n"},
      {"a value past the work budget as it is read", workEndingAfter(headerSteps(1), longValue), kSpenderSections + 1,
       "WARNING: section s, key k: past the work budget... cutting.\n"},
      {"a value's copy past the work budget", workEndingAfter(headerSteps(1) + lookup + 1 + 3000, longValue),
       kSpenderSections + 1, "WARNING: section s, key k: past the work budget... cutting.\n"},
      {"a key past the work budget as it resolves",
       workEndingAfter(headerSteps(1) + statementSteps(3000, 1), "[s]\n" + std::string(3000, 'k') + " = v\n"),
       kSpenderSections + 1,
       "WARNING: section s, key " + std::string(3000, 'k') + ": past the work budget... cutting.\n"},
      {"a value past the work budget as it resolves", missingKeys, 1,
       "WARNING: section s, key k: past the work budget... cutting.\n"},
      {"a text that takes its whole work budget", whole.text, kSpenderSections + 1, ""},
      {"a step more", stepMore.text, kSpenderSections + 1,
       "WARNING: section s, key " + std::string(41, 'k') + ": past the work budget... cutting.\n"},
      {"values that fill the byte budget exactly", spendingText(kFillingReferences, fillingFiller, ""), 1, ""},
      {"a value that fills the byte budget exactly, then a reference that gives nothing",
       spendingText(kFillingReferences, fillingFiller - 4, "", "abcd", "$k$q"), 1, ""},
      {"a byte more", spendingText(kFillingReferences, fillingFiller + 1, ""), 1,
       "WARNING: section " + std::string(kSpendName, 'n') + ", key b: past the byte budget... cutting.\n"},
      {"a value whose byte budget ends at the length cap",
       spendingText(kAtTheCapReferences, atTheCapFiller, repeatedX("t", 1025, "")), 2,
       "WARNING: section t, key v: past the byte budget... cutting.\n"},
      {"a byte more of the budget", spendingText(kAtTheCapReferences, atTheCapFiller - 1, repeatedX("t", 1025, "")), 2,
       "WARNING: section t, key v: past the length cap... cutting.\n"},
      {"a value that fills the length cap exactly", repeatedX("s", 1024, ""), 1, ""},
      {"a value a byte past the length cap", repeatedX("s", 1024, "y"), 1,
       "WARNING: section s, key v: past the length cap... cutting.\n"},
      {"values past the length cap", roomForTwo + repeatedX("s", 1024, "y") + repeatedX("t", 1024, "y"), 2,
       "WARNING: section t, key v: past the length cap... cutting.\n"},
      {"a value past the length cap, then one past the byte budget",
       repeatedX("s", 1024, "y") + repeatedX("t", 1024, "y"), 2,
       "WARNING: section t, key v: past the length cap... cutting.\n"
       "WARNING: section s, key v: past the byte budget... cutting.\n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    VxConfigFile file;
    file.parse(vx(c.text));
    EXPECT_EQ(runsShortened(::testing::internal::GetCapturedStderr()), runsShortened(c.warning)) << c.what;
    EXPECT_EQ(file.sectionCount(), c.sections) << c.what;
  }
}

// The length cap is said only for a value that loses bytes at it. One that reaches exactly the
// cap, literally or through references, says nothing, whatever follows that gives nothing: a "$"
// or "${" ending the value, a missing key, an empty value. In section s, a holds half the cap and
// e nothing; b is at the cap in every case.
TEST(VxConfigFileBounds, TheLengthCapIsSaidOnlyWhenBytesAreLost) {
  const std::string full(static_cast<size_t>(VxConfigFile::kMaxValueLength), 'x');
  const std::string cut = "WARNING: section s, key b: past the length cap... cutting.\n";
  struct Case {
    const char* what;
    std::string options;
    std::string warning;
  } cases[] = {
      {"a literal at the cap", "b = " + full + "\n", ""},
      {"a literal a byte past it", "b = " + full + "y\n", cut},
      {"a quoted value at the cap", "b = \"" + full + "\"\n", ""},
      {"a quoted value a byte past it", "b = \"" + full + "y\"\n", cut},
      {"at the cap, then a \"$\" ending the value", "b = \"" + full + "$\"\n", ""},
      {"at the cap, then a \"${\" ending the value", "b = \"" + full + "${\"\n", ""},
      {"at the cap, then a missing key", "b = \"" + full + "$nokey\"\n", ""},
      {"at the cap, then a missing key, braced", "b = \"" + full + "${nokey}\"\n", ""},
      {"at the cap, then an empty value", "b = \"" + full + "$e\"\n", ""},
      {"at the cap, then a missing key of a section", "b = \"" + full + "$s.nokey\"\n", ""},
      {"at the cap, then an empty value of a section", "b = \"" + full + "$s.e\"\n", ""},
      {"at the cap, then the section's name", "b = \"" + full + "$_\"\n", cut},
      {"at the cap, then a missing section: its key stays", "b = \"" + full + "$n.k\"\n", cut},
      {"at the cap, then a blank", "b = \"" + full + " \"\n", cut},
      {"two references to half the cap", "b = $a$a\n", ""},
      {"two references, then a \"$\"", "b = \"$a$a$\"\n", ""},
      {"two references, then a missing key", "b = $a$a$nokey\n", ""},
      {"two references, then a byte", "b = \"$a${a}y\"\n", cut},
      {"three references", "b = $a$a$a\n", cut},
      {"two section references, then a missing key there", "b = $s.a$s.a$s.nokey\n", ""},
      {"a section reference to a value that gives nothing", "b = $a$a$t.nothing\n", ""},
      {"a section reference to a value of a byte", "b = $a$a$t.byte\n", cut},
      {"a section reference that reaches the cap inside", "b = $a$t.half\n", ""},
      {"a section reference that passes the cap inside", "b = $a$t.more\n", cut},
      {"a section reference that reaches the cap, then a byte", "b = \"$a$t.half y\"\n", cut},
  };
  // Section t, resolved after s, holds its values as written while s resolves; their plain
  // references look in s.
  const std::string before = "[t]\nnothing = $nokey\nbyte = y\nhalf = \"$a$\"\nmore = \"${a}y\"\n[s]\na = " +
                             std::string(full.size() / 2, 'a') + "\ne = \"\"\n";
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    VxConfigFile file;
    file.parse(vx(before + c.options));
    EXPECT_EQ(runsShortened(::testing::internal::GetCapturedStderr()), runsShortened(c.warning)) << c.what;
    ASSERT_NE(file.section("s"), nullptr) << c.what;
    EXPECT_EQ(file.section("s")->get("b").length(), VxConfigFile::kMaxValueLength) << c.what;
  }
}

namespace {

// Lowers the limits of the file for a test, and puts back those before at its end.
class ScopedLimits {
 public:
  explicit ScopedLimits(const VxConfigFile::Limits& limits) : before_(VxConfigFile::setLimitsForTests(limits)) {}
  ~ScopedLimits() { VxConfigFile::setLimitsForTests(before_); }
  ScopedLimits(const ScopedLimits&) = delete;
  ScopedLimits& operator=(const ScopedLimits&) = delete;
  const VxConfigFile::Limits& before() const { return before_; }

 private:
  VxConfigFile::Limits before_;
};

}  // namespace

// Tests and fuzz targets may lower the budgets and bounds; the constants are in force otherwise.
// Under lowered limits a value past the cap is cut, a header's sections pass the byte budget or
// the count of sections, a missing parent's line the work budget, and a value's section
// references their count. Self references written out as read ("$" and the name, 17 bytes each)
// keep their length, past the cap, when the work runs out before they resolve.
TEST(VxConfigFileBounds, TestsMayLowerTheLimits) {
  VxConfigFile::Limits lowered;
  lowered.budgetFloor = 256;
  lowered.budgetPerByte = 1;
  lowered.workFloor = 4096;
  lowered.workPerByte = 32;
  lowered.maxValueLength = 16;
  lowered.maxSections = 4;
  lowered.maxSectionReferences = 2;
  const std::string name(16, 's');
  const std::string reference = "$" + name + ".k";
  struct Case {
    const char* what;
    std::string text;
    std::string warnings[2];  // under the lowered limits, then under the constants
    bool ranOutOfWork;        // under the lowered limits
    int sections[2];
    int64_t v[2];  // the length of v in section `name`, or -1 for none
  } cases[] = {
      {"a value at the cap", "[" + name + "]\nv = " + std::string(16, 'x') + "\n", {"", ""}, false, {1, 1}, {16, 16}},
      {"a value a byte past it",
       "[" + name + "]\nv = " + std::string(17, 'x') + "\n",
       {"WARNING: section " + name + ", key v: past the length cap... cutting.\n", ""},
       false,
       {1, 1},
       {16, 17}},
      {"a header's sections past the byte budget",
       "[p]\nk = v\n[n[1-3]]\n",
       {"WARNING: section n[1-3]: past the byte budget... cutting.\n", ""},
       false,
       {3, 4},
       {-1, -1}},
      {"a header naming more sections than are left", "[n[1-5]]\nk = v\n", {"", ""}, false, {0, 5}, {-1, -1}},
      {"section references past their count",
       "[" + name + "]\nk = y\nv = " + reference + reference + reference + "\n",
       {"", ""},
       false,
       {1, 1},
       {2, 3}},
      {"self references, resolved", "[" + name + "]\nv = $self$self$self$self\n", {"", ""}, false, {1, 1}, {0, 0}},
      {"self references, not resolved",
       "[" + name + "]\nv = $self$self$self$self\n[m] : q\n",
       {"WARNING: section m: past the work budget... cutting.\n", "WARNING: m missing parent q... skipping.\n"},
       true,
       {2, 2},
       {4 * 17, 0}},
  };
  for (const Case& c : cases) {
    for (int constants = 0; constants < 2; ++constants) {
      const std::string what = std::string(c.what) + (constants != 0 ? ", under the constants" : "");
      VxConfigFile file;
      ::testing::internal::CaptureStderr();
      if (constants != 0) {
        file.parse(vx(c.text));
        EXPECT_EQ(VxConfigFile::byteBudget(10), VxConfigFile::kBudgetFloor + 10 * VxConfigFile::kBudgetPerByte) << what;
        EXPECT_EQ(VxConfigFile::workBudget(10), VxConfigFile::kWorkFloor + 10 * VxConfigFile::kWorkPerByte) << what;
      } else {
        const ScopedLimits limits(lowered);
        file.parse(vx(c.text));
        EXPECT_EQ(VxConfigFile::byteBudget(10), 256 + 10 * 1) << what;
        EXPECT_EQ(VxConfigFile::workBudget(10), 4096 + 10 * 32) << what;
        EXPECT_EQ(limits.before().budgetFloor, VxConfigFile::kBudgetFloor) << what;
        EXPECT_EQ(limits.before().budgetPerByte, VxConfigFile::kBudgetPerByte) << what;
        EXPECT_EQ(limits.before().workFloor, VxConfigFile::kWorkFloor) << what;
        EXPECT_EQ(limits.before().workPerByte, VxConfigFile::kWorkPerByte) << what;
        EXPECT_EQ(limits.before().maxValueLength, VxConfigFile::kMaxValueLength) << what;
        EXPECT_EQ(limits.before().maxSections, VxConfigFile::kMaxSections) << what;
        EXPECT_EQ(limits.before().maxSectionReferences, VxConfigFile::kMaxSectionReferences) << what;
      }
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.warnings[constants]) << what;
      EXPECT_EQ(file.lastParseRanOutOfWork(), constants == 0 && c.ranOutOfWork) << what;
      EXPECT_EQ(file.sectionCount(), c.sections[constants]) << what;
      const VxConfig* section = file.section(vx(name));
      EXPECT_EQ(section != nullptr ? section->get("v").length() : -1, c.v[constants]) << what;
    }
  }
}

// Reading a text costs a step per byte of it before any token is read: a text that makes nothing
// takes as many steps as it is long.
TEST(VxConfigFileBounds, TheTextsLengthIsWork) {
  struct Case {
    const char* what;
    std::string text;
    int64_t work;
  } cases[] = {
      {"nothing", "", 0},
      {"blank lines", "\n\r\n \t\n", 6},
      {"a comment", "# a comment\n", 12},
      {"a long comment", "#" + std::string(100000, 'c'), 100001},
  };
  for (const Case& c : cases) {
    VxConfigFile file;
    file.parse(vx(c.text));
    EXPECT_EQ(file.sectionCount(), 0) << c.what;
    EXPECT_EQ(file.lastParseWork(), c.work) << c.what;
  }
}

}  // namespace vx_config_file_test
