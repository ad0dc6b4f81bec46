/*
 * Exercises VxConfig through its public calls: text parsed into options, options written back as
 * text, templates rendered with current values, and the two packed forms. Expectations compare
 * whole option sets: configOf() builds a record from a std::map, parsed() reads text into a fresh
 * record, and optionsOf() turns a record back into a map, so a surplus option fails a test as
 * surely as a missing one. textForm() and rendered() supply written text, which goes back through
 * parsed() to check round trips. The tests that work with real files share a fixture that makes a
 * temporary folder.
 */
#include "vx_config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "vx_bytes.h"
#include "vx_temp_folder.h"
#include "vx_test_text.h"

namespace vx_config_test {

namespace {

using Options = std::map<std::string, std::string>;

// Passes the length along instead of relying on a terminator, so texts with a zero byte inside
// reach the record whole; the exhaustive test further down uses such texts.
VxString vx(const std::string& s) { return VxString(s.data(), static_cast<int>(s.size())); }

// Lists the keys first and then looks each one up, so keys() and get() have to agree. The result
// is sorted and holds a key once, which means that neither the order of keys() nor a key listed
// twice would show here.
Options optionsOf(const VxConfig& config) {
  Options out;
  VxStringList keys;
  config.keys(keys);
  for (int i = 0; i < keys.count(); ++i) out[str(*keys.get(i))] = str(config.get(*keys.get(i)));
  return out;
}

// Goes through set() and never through the parser, so a record can hold keys and values that no
// line of text could express. Options arrive in the sorted order of the map, whatever order a test
// case lists them in.
VxConfig configOf(const Options& options) {
  VxConfig config;
  for (const auto& [key, value] : options) config.set(vx(key), vx(value));
  return config;
}

// Starts from an empty record on each call, so nothing carries over between cases, and text
// without any option gives an empty map.
Options parsed(const std::string& text) {
  VxConfig config;
  config.parseText(vx(text));
  return optionsOf(config);
}

std::string textForm(const VxConfig& config) { return str(config.text()); }

std::string rendered(const VxConfig& config, const std::string& templateText) {
  return str(config.renderTemplate(vx(templateText)));
}

class VxConfigFiles : public ::testing::Test {
 protected:
  // A fatal failure in SetUp() keeps the test body from running, so no test writes files without
  // its folder.
  void SetUp() override { ASSERT_TRUE(folder_.make("vx_config_test")); }
  VxTempFolder folder_;
};

// The rules meet in cases such as "a\tb\r = c\td": the tab and the carriage return drop out of the
// key, giving "ab", and the bare value stops at its first blank, giving "c". An '=' needs at least
// one byte behind it to make an option: "key =" at the end of the text yields nothing, while "key
// = " yields an empty value.
TEST(VxConfigParse, EdgeCases) {
  struct Case {
    const char* what;
    std::string text;
    // Everything the record holds after parsing; an empty map means that the text yields no
    // option.
    Options options;
  } cases[] = {
      {"a comment after a value", "key = value # note", {{"key", "value"}}},
      {"text after a closing quote", "key = 'a b' c", {{"key", "a b"}}},
      {"a bare value ends at a blank", "key = a b", {{"key", "a"}}},
      {"blanks inside a key vanish", "my key = 1", {{"mykey", "1"}}},
      {"tabs and carriage returns too", "a\tb\r = c\td", {{"ab", "c"}}},
      {"the empty key", "= 5", {{"", "5"}}},
      {"a braced value over three lines", "key = {a\n{b}\nc}", {{"key", "a\n{b}\nc"}}},
      {"an '=' that ends the text", "key =", {}},
      {"an '=' and a blank that end the text", "key = ", {{"key", ""}}},
      {"an '=' before a line feed", "key =\nnext = 2", {{"key", ""}, {"next", "2"}}},
      {"a bare value ends before a byte of 0x80",
       "key = ab\xc3\xa9"
       "cd rest\nx = 1",
       {{"key", "ab"}, {"x", "1"}}},
      {"reading resumes behind a '#' in a key", "abc#x = 1", {{"x", "1"}}},
      {"a line feed in a key drops the line", "abc\nx = 1", {{"x", "1"}}},
      {"no '=' before the end", "key", {}},
      {"a comment line", "  # c = 1\nd = 2", {{"d", "2"}}},
      {"a value that is a comment", "a = # c\nb = 2", {{"a", ""}, {"b", "2"}}},
      {"sections land in one record", "[one]\na = 1\nb = 2\n[two]\na = 3\n", {{"a", "3"}, {"b", "2"}}},
      {"what follows a header reads as a line", "[s] a = 1", {{"a", "1"}}},
      {"an unclosed header skips its line", "[s a = 1\nb = 2", {{"b", "2"}}},
      {"a later line replaces an earlier one", "a = 1\na = 2", {{"a", "2"}}},
      {"carriage return line ends",
       "a = 1\r\nb = \"x y\"\r\nc = {p\r\nq}\r\n",
       {{"a", "1"}, {"b", "x y"}, {"c", "p\nq"}}},
      {"an unterminated quote ends at the line feed", "a = \"open\nb = 2", {{"a", "open"}, {"b", "2"}}},
      {"no escape character", "a = 'x\\'y'", {{"a", "x\\"}}},
      {"the other quote is a plain byte", "a = 'it\"s'", {{"a", "it\"s"}}},
      {"an empty quoted value", "a = \"\"", {{"a", ""}}},
      {"an unclosed brace takes the rest", "a = {x\nb = 2", {{"a", "x\nb = 2"}}},
      {"text after a closing brace is skipped", "a = {x}}\nb = 1", {{"a", "x"}, {"b", "1"}}},
      {"'=' and '.' are bytes of a value or key", "a.b = x=y", {{"a.b", "x=y"}}},
      {"no blanks needed", "a=1\nb='2'", {{"a", "1"}, {"b", "2"}}},
  };
  // A failed EXPECT_EQ does not end the loop, so one broken rule does not hide the outcome of the
  // later cases.
  for (const Case& c : cases) EXPECT_EQ(parsed(c.text), c.options) << c.what;
}

TEST(VxConfigParse, ParsingAddsToWhatIsThere) {
  VxConfig config;
  EXPECT_FALSE(config.isLoaded());
  config.set("kept", "1");
  EXPECT_TRUE(config.parseText("a = 1\nb = 2"));
  EXPECT_TRUE(config.isLoaded());
  EXPECT_TRUE(config.parseText("b = 3"));
  EXPECT_EQ(optionsOf(config), (Options{{"kept", "1"}, {"a", "1"}, {"b", "3"}}));
  // The source text is that of the latest call alone, although the options of both texts are held.
  EXPECT_EQ(str(config.sourceText()), "b = 3");
  // The text has been read to its end: parsing again finds nothing new.
  config.set("b", "4");
  // A parse that started over from the first byte would put b back to 3; the call still answers
  // true with nothing left to read.
  EXPECT_TRUE(config.parse());
  EXPECT_EQ(str(config.get("b")), "4");
}

TEST_F(VxConfigFiles, ReadingFiles) {
  const std::string first = folder_.write("vx.conf", "# client\nport = 50001\nname = a\n");
  // The carriage returns before the line feeds must not end up in the values: name has to read as
  // "b", not as "b" with a trailing byte.
  const std::string second = folder_.write("user.conf", "name = b\r\nzone = z\r\n");

  VxConfig config{VxString(first.c_str())};
  EXPECT_TRUE(config.isLoaded());
  EXPECT_EQ(str(config.sourceText()), "# client\nport = 50001\nname = a\n");
  // A second file adds to the first: port stays, name goes from "a" to "b" and zone is new.
  EXPECT_TRUE(config.readFile(second.c_str()));
  EXPECT_EQ(optionsOf(config), (Options{{"port", "50001"}, {"name", "b"}, {"zone", "z"}}));

  // A file that cannot be opened, or a directory: not loaded, and nothing else changes.
  for (const std::string& path : {folder_.path("missing.conf"), folder_.dir()}) {
    VxConfig other;
    // Parsing leaves the record loaded, so the isLoaded() check below shows that a failed read
    // clears the flag while the old text and options remain.
    other.parseText("a = 1");
    EXPECT_FALSE(other.readFile(path.c_str())) << path;
    EXPECT_FALSE(other.isLoaded()) << path;
    EXPECT_EQ(str(other.sourceText()), "a = 1") << path;
    EXPECT_EQ(optionsOf(other), (Options{{"a", "1"}})) << path;
  }
  EXPECT_FALSE(VxConfig(VxString(folder_.path("missing.conf").c_str())).isLoaded());

  // Larger than one read chunk.
  std::string big;
  // The 300 lines come to 5180 bytes: 12 fixed bytes a line make 3600, and the 790 digits of the
  // numbers 0 to 299 are written twice.
  for (int i = 0; i < 300; ++i) big += "key" + std::to_string(i) + " = value" + std::to_string(i) + "\n";
  VxConfig large{VxString(folder_.write("big.conf", big).c_str())};
  // The count, the last key and the total length together show that no line is lost or split where
  // one chunk meets the next.
  EXPECT_EQ(large.count(), 300);
  EXPECT_EQ(str(large.get("key299")), "value299");
  EXPECT_EQ(large.sourceText().length(), static_cast<int>(big.size()));
}

TEST(VxConfigOptions, LookupsSetAndRemove) {
  VxConfig config;
  // The reference is held to the end of the test, where its length is checked again: setting and
  // removing options must not alter the shared empty text.
  const VxString& absent = config.get("nothing");
  EXPECT_EQ(absent.length(), 0);
  EXPECT_EQ(&config.get("other"), &absent);  // one empty text of the record's own
  EXPECT_FALSE(config.has("nothing"));

  config.set("empty", "");
  // get() gives an empty text both for an option set to "" and for an absent one, so has() is what
  // tells them apart.
  EXPECT_TRUE(config.has("empty"));
  config.set("k", "1");
  config.set("k", "2");
  // The two options are "empty" and "k"; setting k a second time replaced its value and added
  // nothing.
  EXPECT_EQ(config.count(), 2);
  EXPECT_EQ(str(config.get("k")), "2");

  EXPECT_TRUE(config.remove("k"));
  // The result tells whether there was something to remove, so the second call answers false.
  EXPECT_FALSE(config.remove("k"));
  EXPECT_FALSE(config.has("k"));
  EXPECT_EQ(config.count(), 1);

  VxStringList keys;
  // The list starts with an entry of its own to show that keys() replaces the contents of the list
  // instead of adding to them.
  keys.appendOrDelete(new VxString("stale"));
  config.keys(keys);
  ASSERT_EQ(keys.count(), 1);
  EXPECT_EQ(str(*keys.get(0)), "empty");
  EXPECT_EQ(absent.length(), 0);
}

// matches() asks whether the options of its argument have the same values in the record it is
// called on; further options of that record do not count. This makes it one-sided: {a, b} matches
// {a}, but {a} does not match {a, b}, because b reads as empty there and not as "2".
TEST(VxConfigOptions, MatchesAndMerge) {
  const VxConfig base = configOf({{"a", "1"}, {"b", "2"}});
  EXPECT_TRUE(base.matches(configOf({{"a", "1"}})));
  EXPECT_TRUE(base.matches(VxConfig()));
  EXPECT_TRUE(base.matches(configOf({{"c", ""}})));  // absent reads as empty
  EXPECT_FALSE(base.matches(configOf({{"a", "1"}, {"b", "3"}})));
  EXPECT_FALSE(configOf({{"a", "1"}}).matches(base));

  VxConfig merged = configOf({{"a", "0"}, {"z", "9"}});
  // The argument wins where both records hold a key, so a goes from 0 to 1, while z, which base
  // lacks, stays.
  merged.merge(base);
  EXPECT_EQ(optionsOf(merged), (Options{{"a", "1"}, {"b", "2"}, {"z", "9"}}));
}

TEST(VxConfigOptions, CopiesTakeNameAddressAndOptionsOnly) {
  VxConfig source;
  source.parseText("a = 1");
  source.setName("web");
  source.setAddress(VxAddress(0x0A000005));

  const VxConfig copy(source);
  // The source was loaded by parseText(), yet the copy starts as not loaded and without source
  // text.
  EXPECT_FALSE(copy.isLoaded());
  EXPECT_EQ(copy.sourceText().length(), 0);
  EXPECT_EQ(str(copy.name()), "web");
  EXPECT_EQ(copy.address().value(), 0x0A000005);
  // The copy takes over that the address was set, not just its number; reading an address from the
  // tagged form behaves differently, as the pack test shows.
  EXPECT_FALSE(copy.address().isUnset());
  EXPECT_EQ(optionsOf(copy), optionsOf(source));

  VxConfig target;
  target.parseText("b = 2");
  target = source;
  // Assignment leaves the target's own flag and source text alone, so the text still says "b = 2"
  // after option b has gone.
  EXPECT_TRUE(target.isLoaded());
  EXPECT_EQ(str(target.sourceText()), "b = 2");
  EXPECT_EQ(optionsOf(target), (Options{{"a", "1"}}));  // options are replaced, not merged
  // Changing the target afterwards shows that the two records do not share their options.
  target.set("a", "changed");
  EXPECT_EQ(str(source.get("a")), "1");
}

// A value is written bare unless a blank, '#', a byte such as \xc3, a line feed or a leading quote
// or brace would make the reader stop early or misread it. Double quotes come first, single quotes
// take over when the value holds a double quote, and braces serve when it holds both kinds or a
// line feed. So say "hi" goes into single quotes and it's "both" into braces, while a}b{c stays
// bare because its braces are not in front.
TEST(VxConfigText, WrittenValues) {
  struct Case {
    std::string value;
    std::string written;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a}b{c", "a}b{c"},
      {"=", "="},
      {"a b", "\"a b\""},
      {"a\tb", "\"a\tb\""},
      {" lead", "\" lead\""},
      {"a#b", "\"a#b\""},
      {"#", "\"#\""},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"'quoted'", "\"'quoted'\""},
      {"\"x", "'\"x'"},
      {"say \"hi\"", "'say \"hi\"'"},
      {"{brace", "\"{brace\""},
      {"it's \"both\"", "{it's \"both\"}"},
      {"a\nb", "{a\nb}"},
      {"x{y}\n\"q' z", "{x{y}\n\"q' z}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(str(VxConfig::formatValue(vx(c.value))), c.written) << c.value;
    VxConfig config;
    config.set("key", vx(c.value));
    const std::string text = textForm(config);
    EXPECT_EQ(text, "key = " + c.written + "\n");
    // Reading the line back ties the written form to the parser, so a change to the quoting rules
    // on one side alone fails here.
    EXPECT_EQ(parsed(text), (Options{{"key", c.value}})) << text;
  }
}

TEST(VxConfigText, RoundTripsEveryOption) {
  // All values sit in one record, so a value that ran past its end would damage its neighbours
  // too. The backslashes of path need no doubling because the reader knows no escape character,
  // and multi can go into braces because its own braces balance.
  const Options options = {{"port", "50001"},
                           {"", "empty key"},
                           {"path", "C:\\Program Files\\vexa"},
                           {"note", "a#b c"},
                           {"utf", "\xe2\x82\xac 5"},
                           {"multi", "one\ntwo {three}\n"},
                           {"quotes", "it's \"x\""},
                           {"blank", ""},
                           {"lead", "{x"},
                           {"q", "'"}};
  const VxConfig config = configOf(options);
  const std::string text = textForm(config);
  EXPECT_EQ(parsed(text), options) << text;
  // A record without options writes no text at all, not even a line end.
  EXPECT_EQ(textForm(VxConfig()), "");
}

TEST(VxConfigText, ValuesWithoutAnExactForm) {
  // A carriage return never enters a value; braces that do not balance cannot hold a line feed.
  // Such a value is written as the nearest one that reads back, and the options after it stay.
  const struct {
    const char* value;
    const char* written;
    // What parsing the written form gives; it differs from value in each of these cases.
    const char* readBack;
  } cases[] = {
      {"a\rb", "{ab}", "ab"},
      {"a\n}", "{a\n}", "a\n"},
      {"{a{\n", "{{a{\n}}}", "{a{\n}}"},
      {"x\n}\nz = 9", "{x\n\nz = 9}", "x\n\nz = 9"},
      {"'\"{a{", "{'\"{a{}}}", "'\"{a{}}"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(VxConfig::writesExactly(vx(c.value))) << c.value;
    EXPECT_EQ(str(VxConfig::formatValue(vx(c.value))), c.written) << c.value;
    // The key k sorts between a and z, so a value that ran on would swallow z or zz, and the
    // comparison of the whole map would show it.
    const VxConfig config = configOf({{"a", "1"}, {"k", c.value}, {"z", "2"}, {"zz", "3"}});
    const std::string text = textForm(config);
    EXPECT_EQ(parsed(text), (Options{{"a", "1"}, {"k", c.readBack}, {"z", "2"}, {"zz", "3"}})) << text;
  }
  // The reader drops a carriage return inside braces by itself, which is why no written form could
  // carry one.
  EXPECT_EQ(parsed("k = {a\rb}\n"), (Options{{"k", "ab"}}));
}

// Every text of up to three bytes over the bytes the reader treats apart, and of four over those
// of braces, quotes and line ends: the text reads back from the line text() writes exactly when
// writesExactly (as a value) or writesKeyExactly (as a key) says so, and never swallows the option
// after it.
TEST(VxConfigText, ExactFormsAreExactlyThoseThatReadBack) {
  std::vector<std::string> texts;
  // Builds the texts length by length: each text of the previous level is extended by each byte of
  // the alphabet. The empty text that starts the first level is not added to the result, so it is
  // pushed separately below.
  auto addAll = [&texts](const std::string& alphabet, size_t longest) {
    std::vector<std::string> level = {""};
    for (size_t length = 1; length <= longest; ++length) {
      std::vector<std::string> next;
      for (const std::string& text : level)
        for (char c : alphabet) next.push_back(text + c);
      texts.insert(texts.end(), next.begin(), next.end());
      level = next;
    }
  };
  texts.push_back("");
  // The zero byte is appended as a char because a string literal would end at it. With it the
  // alphabet has 14 bytes, which gives 14 + 196 + 2744 = 2954 texts.
  addAll(std::string("a \t\n\r#{}\"'=[\x80") + '\0', 3);
  // Seven bytes up to length four give 7 + 49 + 343 + 2401 = 2800 texts. The 399 of up to three
  // bytes are already in the list from the first alphabet and are simply tested twice.
  addAll("a\n\r{}\"'", 4);
  // The counters guard the comparison in the loop, which would also pass if the rule and the
  // reader gave one and the same answer for all 5755 texts.
  int exactValues = 0;
  int exactKeys = 0;
  for (const std::string& text : texts) {
    // The option z follows k in the written text, so it is the one that an unclosed value would
    // swallow.
    const Options asValue = parsed(textForm(configOf({{"k", text}, {"z", "1"}})));
    ASSERT_EQ(asValue.count("z"), 1u) << testing::PrintToString(text);
    const bool valueBack = asValue.at("k") == text;
    EXPECT_EQ(valueBack, VxConfig::writesExactly(vx(text))) << testing::PrintToString(text);
    exactValues += valueBack ? 1 : 0;

    // Neither '~' nor 'z' occurs in the alphabets, so the second key can never be equal to the
    // text under test.
    const Options asKey = parsed(textForm(configOf({{text, "v"}, {"~z", "1"}})));
    const bool keyBack = asKey == Options{{text, "v"}, {"~z", "1"}};
    EXPECT_EQ(keyBack, VxConfig::writesKeyExactly(vx(text))) << testing::PrintToString(text);
    if (!keyBack) {
      // A key that cannot be read back must be left out together with its value; turning it into
      // some other key would add an option that the record never had.
      EXPECT_EQ(asKey, (Options{{"~z", "1"}})) << testing::PrintToString(text);
    }
    exactKeys += keyBack ? 1 : 0;
  }
  // Neither rule is empty or everything.
  EXPECT_GT(exactValues, 1000);
  EXPECT_LT(exactValues, static_cast<int>(texts.size()));
  EXPECT_GT(exactKeys, 100);
  EXPECT_LT(exactKeys, static_cast<int>(texts.size()));
}

TEST(VxConfigText, FirstInexactOption) {
  VxString key("unchanged");
  // An empty key, a value with a blank and a value with a line feed all have an exact form, so the
  // answer is false and the caller's key is not touched.
  EXPECT_FALSE(configOf({{"a", "1"}, {"", "x y"}, {"b", "a\nb"}}).findInexactOption(key));
  EXPECT_EQ(str(key), "unchanged");
  // "First" means first in key order, not in the order of the braces. "a b" comes before "c",
  // although both are inexact, and "a" comes before "a\n" and "a#" as their prefix. The value
  // "}\n{" has as many closing as opening braces but closes before it opens, so it is inexact as
  // well.
  const struct {
    Options options;
    const char* first;
  } cases[] = {
      {{{"a", "1"}, {"b", "x\r"}}, "b"},
      {{{"c", "{\n"}, {"b", "1"}, {"a b", "1"}}, "a b"},
      {{{"z", "1"}, {"[y", "1"}, {"y=", "1"}}, "[y"},
      {{{"a#", "1"}, {"a\n", "1"}, {"a", "}\n{"}}, "a"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(configOf(c.options).findInexactOption(key)) << c.first;
    EXPECT_EQ(str(key), c.first);
  }
}

TEST(VxConfigText, Dump) {
  const VxConfig config = configOf({{"b", "2"}, {"a", "x y"}, {"", "e"}});
  ::testing::internal::CaptureStdout();
  // The dump goes to standard output, so it is captured around the call. It shows values raw,
  // without the quotes that the text form would put around "x y", and in key order, with the empty
  // key first.
  config.dump();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "items: 3\n0: =e\n1: a=x y\n2: b=2\n");
}

// Rendering keeps the layout of the template. A line of a held option, commented out or not, is
// replaced by the current value at its first occurrence, and later lines of that option are
// dropped. An active line of an option that the record lacks gets a '#'. Options without a line
// are added in key order behind the marker line, followed by a blank line.
TEST(VxConfigTemplate, Rendering) {
  const char* marker = "# these are not included in the template\n";
  struct Case {
    const char* what;
    std::string templateText;
    Options options;
    // A braced value counts as one unit over all its lines. When note is absent, "note = {a\nb =
    // 2}" becomes "#note = {a\n#b = 2}", since a '#' on the first line alone would leave "b = 2}"
    // to be read as an option b.
    std::string expected;
  } cases[] = {
      {"a commented line becomes active, an active one is commented out",
       "#port = 1\nname = x",
       {{"port", "50001"}},
       "port = 50001\n#name = x\n"},
      {"options the template lacks follow the marker",
       "#port = 1\nname = x\n",
       {{"port", "50001"}, {"zone", "z"}},
       "port = 50001\n#name = x\n" + std::string(marker) + "zone = z\n\n"},
      {"sorted at the end", "", {{"b", "2"}, {"a", "1"}}, std::string(marker) + "a = 1\nb = 2\n\n"},
      {"comments, blank lines and headers stay",
       "# comment\n\n[client]\nport = 1\n",
       {{"port", "2"}},
       "# comment\n\n[client]\nport = 2\n"},
      {"each option once, at its first line", "port = 1\n#port = 2\nport = 3\n", {{"port", "9"}}, "port = 9\n"},
      {"a commented line of an absent option stays", "#port = 1\n", {}, "#port = 1\n"},
      {"blanks inside the key", "my key = 1\n", {{"mykey", "2"}}, "mykey = 2\n"},
      {"values written as the text form writes them",
       "path = 1\ntext = 2\n",
       {{"path", "C:/a b/c#d"}, {"text", "two\nlines"}},
       "path = \"C:/a b/c#d\"\ntext = {two\nlines}\n"},
      {"only the leading key counts",
       "opts = a=1\n",
       {{"a", "5"}},
       "#opts = a=1\n" + std::string(marker) + "a = 5\n\n"},
      {"only the leading key counts, present",
       "opts = a=1 b=2\n",
       {{"opts", "x"}, {"b", "5"}},
       "opts = x\n" + std::string(marker) + "b = 5\n\n"},
      {"a multi-line value is commented out line by line",
       "note = {a\nb = 2}\nport = 1\n",
       {{"port", "2"}},
       "#note = {a\n#b = 2}\nport = 2\n"},
      {"a commented multi-line value is replaced whole",
       "#note = {a\n#b = 2}\nport = 1\n",
       {{"note", "x"}, {"port", "2"}},
       "note = x\nport = 2\n"},
      {"a commented multi-line value of an absent option stays", "#note = {a\n#b = 2}\n", {}, "#note = {a\n#b = 2}\n"},
      {"a brace in a comment joins no lines",
       "# may be {braced\nport = 1\n",
       {{"port", "2"}},
       "# may be {braced\nport = 2\n"},
      {"a brace in a bare value joins no lines", "path = a{b\nport = 1\n", {{"port", "2"}}, "#path = a{b\nport = 2\n"},
      {"keys of any first byte, with dots, and the empty key",
       "Port = 1\na.b = 2\n = 3\n-x = 4\n",
       {{"Port", "9"}, {"a.b", "8"}, {"", "7"}},
       "Port = 9\na.b = 8\n = 7\n#-x = 4\n"},
      {"an indented comment", "  # port = 1\n  # name = x\n", {{"port", "2"}}, "port = 2\n  # name = x\n"},
      {"the marker line of the template stays in place",
       "port = 1\n" + std::string(marker) + "zone = 2\n\n",
       {{"port", "1"}, {"zone", "3"}},
       "port = 1\n" + std::string(marker) + "zone = 3\n\n"},
      {"one marker in a file",
       "port = 1\n" + std::string(marker) + "zone = 2\n\n",
       {{"port", "1"}, {"zone", "3"}, {"a", "4"}},
       "port = 1\n" + std::string(marker) + "zone = 3\n\na = 4\n\n"},
      {"an unclosed header ends with its line",
       "[web\nport = 1\nname = x\n",
       {{"port", "2"}},
       "[web\nport = 2\n#name = x\n"},
      {"the key behind a header", "[b]k = 2\n", {{"k", "3"}}, "k = 3\n"},
      {"a header holding '=' before a braced value",
       "[a=b]k = {x\ny}\nport = 1\n",
       {{"port", "2"}},
       "#[a=b]k = {x\n#y}\nport = 2\n"},
      {"a comment behind a header", "[b]#k = 2\n", {}, "[b]#k = 2\n"},
      {"keys no line can hold are left out",
       "",
       {{"a b", "1"}, {"c", "2"}, {"[d", "3"}, {"e=f", "4"}},
       std::string(marker) + "c = 2\n\n"},
  };
  // The comparison is exact to the last byte, including the line feed that rendering adds when the
  // template ends without one, as in the first case.
  for (const Case& c : cases) EXPECT_EQ(rendered(configOf(c.options), c.templateText), c.expected) << c.what;
}

// Saving a configuration into its own file again and again: the first rendering is read back as
// exactly the record's options, and from then on the file stays as it is.
TEST(VxConfigTemplate, RenderingItsOwnOutputIsStable) {
  const std::string vxConf =
      "# vexa client configuration\n"
      "[client]\n"
      "#supervisor = farm1\n"
      "port = 50001\n"
      "timeout = 30\n"
      "paths = {/a\n"
      "/b}\n"
      "# a { in a comment\n"
      "name = old\n";
  VxConfig config;
  config.parseText(vx(vxConf));
  // Each edit takes another path through the renderer: supervisor has a commented line to
  // activate, timeout loses its active line, paths changes a value of two lines, name now needs
  // quotes, and zone and Upper.case have no line at all.
  config.set("supervisor", "farm 2");
  config.remove("timeout");
  config.set("paths", "x\n{y}");
  config.set("name", "a#b");
  config.set("zone", "caf\xc3\xa9");
  config.set("Upper.case", "1");

  const std::string first = rendered(config, vxConf);
  EXPECT_EQ(first,
            "# vexa client configuration\n"
            "[client]\n"
            "supervisor = \"farm 2\"\n"
            "port = 50001\n"
            "#timeout = 30\n"
            "paths = {x\n{y}}\n"
            "# a { in a comment\n"
            "name = \"a#b\"\n"
            "# these are not included in the template\n"
            "Upper.case = 1\n"
            "zone = \"caf\xc3\xa9\"\n"
            "\n");
  // This time the template already holds the marker and lines for zone and Upper.case. They have
  // to be replaced where they stand, with no second marker.
  const std::string second = rendered(config, first);
  EXPECT_EQ(second, first);
  for (const std::string& text : {first, second}) {
    const Options back = parsed(text);
    EXPECT_EQ(back, optionsOf(config)) << text;
  }

  // A record whose options all have their line: the first rendering is already stable.
  config.remove("zone");
  config.remove("Upper.case");
  // With paths gone, both lines of its old value have to be commented out, which the search for
  // "#paths = {/a\n#/b}\n" checks below.
  config.remove("paths");
  const std::string once = rendered(config, vxConf);
  EXPECT_EQ(rendered(config, once), once);
  EXPECT_NE(once.find("#paths = {/a\n#/b}\n"), std::string::npos);
  EXPECT_EQ(parsed(once), optionsOf(config));
}

TEST_F(VxConfigFiles, WriteFromTemplate) {
  const VxConfig config = configOf({{"port", "2"}});
  const std::string path = folder_.write("vx.conf", "# c\nport = 1\n");
  EXPECT_EQ(str(config.writeFromTemplate(path.c_str())), "# c\nport = 2\n");
  // A template that cannot be opened renders like an empty one, so the option lands behind the
  // marker, and the returned text gives no sign that the file was missing.
  EXPECT_EQ(str(config.writeFromTemplate(folder_.path("missing").c_str())),
            "# these are not included in the template\nport = 2\n\n");
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "# c\nport = 1\n");  // nothing written
}

TEST(VxConfigPack, TaggedForm) {
  // Address 10.0.0.5, one option k = v, name n: address under tag 1, options under tag 0, name
  // under tag 2, in that order.
  VxConfig config;
  config.setAddress(VxAddress(0x0A000005));
  config.set("k", "v");
  config.setName("n");
  config.toBuffer();
  const Bytes bytes = hexBytes(
      "00 00 00 01"
      "00 01 00 04  00 00 00 0D  00 00 00 08  00 01 00 01 0A 00 00 05"
      "00 00 00 04  00 00 00 38  00 00 00 1A"
      "  00 01 00 01 00 00 00 01  00 0A 00 03 00 00 00 01 6B  00 1E 00 03 00 00 00 01 76"
      "00 02 00 03  00 00 00 01 6E");
  EXPECT_EQ(bufferOf(config), bytes);

  VxConfig back;
  // The record already holds an option and a source text. Unpacking adds its options to those held
  // and leaves the loaded flag and the source text as they were.
  back.parseText("old = 1");
  ASSERT_EQ(readBytes(back, bytes), VX_BUFFER_OK);
  EXPECT_EQ(back.address().value(), 0x0A000005);
  EXPECT_TRUE(back.address().isUnset());  // reading an address assigns its value only
  EXPECT_EQ(str(back.name()), "n");
  EXPECT_EQ(optionsOf(back), (Options{{"old", "1"}, {"k", "v"}}));
  EXPECT_TRUE(back.isLoaded());
  EXPECT_EQ(str(back.sourceText()), "old = 1");

  // An empty record still writes its address, options and name, so a reader finds the same three
  // elements whatever the record holds.
  VxConfig empty;
  empty.toBuffer();
  EXPECT_EQ(bufferOf(empty), hexBytes("00 00 00 01"
                                      "00 01 00 04 00 00 00 0D 00 00 00 08 00 01 00 01 00 00 00 00"
                                      "00 00 00 04 00 00 00 38 00 00 00 08 00 01 00 01 00 00 00 00"
                                      "00 02 00 03 00 00 00 00"));

  // Elements in another order read the same.
  VxConfig reordered;
  // The name comes first and the address last here, so elements have to be recognised by their tag
  // and not by their position.
  ASSERT_EQ(readBytes(reordered, hexBytes("00 00 00 01  00 02 00 03 00 00 00 01 6E"
                                          "00 00 00 04 00 00 00 38 00 00 00 1A"
                                          "  00 01 00 01 00 00 00 01  00 0A 00 03 00 00 00 01 6B"
                                          "  00 1E 00 03 00 00 00 01 76"
                                          "00 01 00 04 00 00 00 0D 00 00 00 08 00 01 00 01 0A 00 00 05")),
            VX_BUFFER_OK);
  EXPECT_EQ(str(reordered.name()), "n");
  EXPECT_EQ(reordered.address().value(), 0x0A000005);
  EXPECT_EQ(optionsOf(reordered), (Options{{"k", "v"}}));
}

TEST(VxConfigPack, TextForm) {
  VxConfig config;
  config.setAddress(VxAddress(0x0A000005));
  // The angle brackets would read as markup, so the document has to carry them as &lt; and &gt;
  // and reading has to turn them back.
  config.set("k", "a <b>");
  config.setName("n");
  config.toText();
  const std::string doc =
      "<version>1</version>\n<object type = 'config'>\n"
      "\t<address>\n\t\t<object type = 'address'>\n\t\t\t<value>167772165</value>\n\t\t</object>\n\t</address>\n"
      "\t<options>\n\t\t<object type = 'string_hash'>\n"
      "\t\t\t<key>k</key>\n\t\t\t<element>a &lt;b&gt;</element>\n"
      "\t\t</object>\n\t</options>\n"
      "\t<name>n</name>\n"
      "</object>";
  EXPECT_EQ(textOf(config), doc);

  VxConfig back;
  ASSERT_EQ(readText(back, wrapped(doc)), VX_TEXT_OK);
  // The document holds the address as a plain decimal number: 10 * 16777216 + 5 = 167772165, which
  // is 0x0A000005.
  EXPECT_EQ(back.address().value(), 0x0A000005);
  EXPECT_EQ(str(back.name()), "n");
  EXPECT_EQ(optionsOf(back), (Options{{"k", "a <b>"}}));
  EXPECT_EQ(back.classId(), 50);
  EXPECT_EQ(str(back.typeName()), "config");
}

}  // namespace

}  // namespace vx_config_test
