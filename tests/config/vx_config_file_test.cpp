#include "vx_config_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Options = std::map<std::string, std::string>;
using Sections = std::map<std::string, Options>;

std::string str(const VxString& s) { return std::string(s.value(), s.length()); }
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
      {"a\x01\x7f" "b\xc3\xa9" "c", {"abc"}},  // control and high bytes are dropped first
      {"w#c\nv", {"w", "\n", "v"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tokensOf(c.text), c.tokens) << c.text;
}

TEST(VxConfigFileParse, Sections) {
  struct Case {
    const char* what;
    std::string text;
    Sections sections;
  } cases[] = {
      {"lines before the first header", "port = 1\n[web]\nport = 80\n",
       {{"localhost", {{"port", "1"}}}, {"web", {{"port", "80"}}}}},
      {"no option line, no section", "# only a comment\n\n", {}},
      {"a header with several names", "[a, b]\nx = 1\n", {{"a", {{"x", "1"}}}, {"b", {{"x", "1"}}}}},
      {"a header alone makes its section", "[empty]\n", {{"empty", {}}}},
      {"values", "[s]\nport = 50001 # comment\nname = a b\nquoted = \"a b\"\nbraced = {a b\nc}\n",
       {{"s", {{"port", "50001"}, {"name", "ab"}, {"quoted", "a b"}, {"braced", "a b\nc"}}}}},
      {"':', '=' and '\\' stay in a value", "[s]\npath = c:\\x=y\n", {{"s", {{"path", "c:\\x=y"}}}}},
      {"an option for another section", "[s]\nweb . port = 80\nx = 1\n",
       {{"s", {{"x", "1"}}}, {"web", {{"port", "80"}}}}},
      {"a dot without blanks is part of the key", "a.b = 1\n", {{"localhost", {{"a.b", "1"}}}}},
      {"a key without '=' ends the reading", "a = 1\nkey value\nb = 2\n", {{"localhost", {{"a", "1"}}}}},
      {"an '=' that ends its line takes the next line", "a =\nb\nc = 1\n",
       {{"localhost", {{"a", "\nb"}, {"c", "1"}}}}},
      {"the tokens end before a value", "a =", {}},
      {"a later line replaces an earlier one", "[s]\na = 1\n[s]\na = 2\n", {{"s", {{"a", "2"}}}}},
      {"parents", "[base]\nport = 1\nhost = h\n[other]\nport = 2\n[child] : base other\nhost = c\n",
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

class VxConfigFileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "vx_config_file_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(VxConfigFileFiles, ReadsAFile) {
  const std::string path = dir_ + "/paths.conf";
  std::ofstream(path, std::ios::binary) << "[direct]\r\nshare = /mnt/p\r\n[logical]\r\nroot = \"/srv/a b\"\r\n";
  const VxConfigFile file(path.c_str());
  EXPECT_EQ(sectionsOf(file),
            (Sections{{"direct", {{"share", "/mnt/p"}}}, {"logical", {{"root", "/srv/a b"}}}}));

  // The names are appended to what the list holds.
  VxStringList names;
  names.append(new VxString("kept"));
  file.sectionNames(names);
  ASSERT_EQ(names.count(), 3);
  EXPECT_EQ(str(*names.get(0)), "kept");

  const VxConfigFile missing((dir_ + "/missing.conf").c_str());
  EXPECT_EQ(missing.sectionCount(), 0);
  VxStringList none;
  missing.sectionNames(none);
  EXPECT_EQ(none.count(), 0);
}

}  // namespace
