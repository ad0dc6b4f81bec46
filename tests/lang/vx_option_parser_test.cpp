#include "vx_option_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "vx_test_text.h"

namespace vx_option_parser_test {

namespace {

using Words = std::vector<std::string>;

bool parseWords(VxOptionParser& parser, const Words& words) {
  VxStringList list;
  for (const std::string& w : words) list.appendOrDelete(new VxString(w.data(), static_cast<int>(w.size())));
  return parser.parse(list);
}

// The tool of most tests: help, version, then verbose (flag), count (integer), name (text) and
// offset (signed integer).
void addToolOptions(VxOptionParser& parser) {
  parser.addFlag("verbose");
  parser.addInt("count");
  parser.addString("name");
  parser.addSignedInt("offset");
}

// The given options after help and version, in list order: "name" for a flag, "name=value" else.
std::string givenOptions(const VxOptionParser& parser) {
  std::string out;
  for (const char* name : {"verbose", "count", "name", "offset"}) {
    const VxOption* option = parser.findOption(name);
    if (option == nullptr || !option->isGiven()) continue;
    if (!out.empty()) out += ' ';
    out += name;
    if (option->kind() != VX_OPTION_FLAG) out += "=" + str(option->value());
  }
  return out;
}

// The positional arguments joined with '|'.
std::string positional(const VxOptionParser& parser) {
  std::string out;
  for (int i = 0; i < parser.argumentCount(); ++i) out += (i ? "|" : "") + str(parser.argument(i));
  return out;
}

const char kVersionOrVerbose[] = "'\n\tcould be:\n\t\t-version\n\t\t-verbose\n";

struct Case {
  Words words;
  bool ok;
  std::string error;  // the error text after the parse ("" when none was ever set)
  std::string given;
  std::string arguments;
};

void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& w : c.words) line += "[" + w + "]";
    VxOptionParser parser;
    addToolOptions(parser);
    EXPECT_EQ(parseWords(parser, c.words), c.ok) << line;
    EXPECT_EQ(str(parser.errorText()), c.error) << line;
    EXPECT_EQ(givenOptions(parser), c.given) << line;
    EXPECT_EQ(positional(parser), c.arguments) << line;
  }
}

TEST(VxOptionParser, NewParser) {
  VxOptionParser parser;
  EXPECT_EQ(parser.classId(), 81);
  EXPECT_EQ(parser.argumentCount(), 0);
  EXPECT_EQ(str(parser.argument(0)), "");
  EXPECT_EQ(str(parser.errorText()), "");
  EXPECT_EQ(str(parser.programName()), "");
  for (const char* name : {"help", "version"}) {
    const VxOption* option = parser.findOption(name);
    ASSERT_NE(option, nullptr) << name;
    EXPECT_EQ(option->kind(), VX_OPTION_FLAG);
    EXPECT_FALSE(option->isGiven());
  }
  EXPECT_FALSE(parser.hasOption("hel"));
  EXPECT_FALSE(parser.hasOption("Help"));

  EXPECT_TRUE(parser.addFlag("verbose"));
  EXPECT_TRUE(parser.addInt("count"));
  EXPECT_TRUE(parser.addString("name"));
  EXPECT_TRUE(parser.addSignedInt("offset"));
  const struct {
    const char* name;
    int kind;
  } kinds[] = {{"verbose", 1}, {"count", 3}, {"name", 2}, {"offset", 4}};
  for (const auto& k : kinds) {
    ASSERT_TRUE(parser.hasOption(k.name));
    EXPECT_EQ(parser.findOption(k.name)->kind(), k.kind) << k.name;
    EXPECT_FALSE(parser.findOption(k.name)->isGiven());
  }
}

TEST(VxOptionParser, MatchingByNameAndPrefix) {
  const std::string v(kVersionOrVerbose);
  runCases({
      // exact names, any number of dashes
      {{"-verbose"}, true, "", "verbose", ""},
      {{"-count", "5"}, true, "", "count=5", ""},
      {{"--count", "5"}, true, "", "count=5", ""},
      {{"---count", "5"}, true, "", "count=5", ""},
      // unique prefixes
      {{"-verb"}, true, "", "verbose", ""},
      {{"-c", "7"}, true, "", "count=7", ""},
      {{"-n", "x", "-o", "+3"}, true, "", "name=x offset=+3", ""},
      {{"-coun", "1", "-verbo"}, true, "", "verbose count=1", ""},
      // ambiguous prefixes: every option sharing the prefix, in list order
      {{"-v"}, false, "ERROR: ambiguous option '-v" + v, "", ""},
      {{"-ve"}, false, "ERROR: ambiguous option '-ve" + v, "", ""},
      {{"--ver"}, false, "ERROR: ambiguous option '--ver" + v, "", ""},
      // unknown: no option has that prefix, a longer word, another case, an empty name
      {{"-x"}, false, "ERROR: unknown option -x\n", "", ""},
      {{"-counts", "5"}, false, "ERROR: unknown option -counts\n", "", ""},
      {{"-Count", "5"}, false, "ERROR: unknown option -Count\n", "", ""},
      {{"--"}, false, "ERROR: unknown option --\n", "", ""},
      {{"--", "file"}, false, "ERROR: unknown option --\n", "", ""},
      {{"--5"}, false, "ERROR: unknown option --5\n", "", ""},
  });
}

TEST(VxOptionParser, Values) {
  runCases({
      // text: the next word, whatever it holds
      {{"-name", "-x"}, true, "", "name=-x", ""},
      {{"-name", ""}, true, "", "name=", ""},
      {{"-name", "--", "f"}, true, "", "name=--", "f"},
      // integer: digits and '-' in any position
      {{"-count", "-5"}, true, "", "count=-5", ""},
      {{"-count", "5-3"}, true, "", "count=5-3", ""},
      {{"-count", "-"}, true, "", "count=-", ""},
      {{"-count", "5x"}, false, "ERROR: parameter '5x' is not an integer\n", "", ""},
      {{"-c", "+5"}, false, "ERROR: parameter '+5' is not an integer\n", "", ""},
      {{"-count", ""}, false, "ERROR: option expects an integer '-count'", "", ""},
      // signed integer: a digit, a sign and an integer, or an integer
      {{"-offset", "+3"}, true, "", "offset=+3", ""},
      {{"-offset", "-3"}, true, "", "offset=-3", ""},
      {{"-offset", "7"}, true, "", "offset=7", ""},
      {{"-offset", "42"}, true, "", "offset=42", ""},
      {{"-offset", "+-3"}, true, "", "offset=+-3", ""},
      {{"-offset", "+"}, false, "ERROR: parameter '-offset' is not an integer\n", "", ""},
      {{"-offset", "-"}, false, "ERROR: parameter '-offset' is not an integer\n", "", ""},
      {{"-o", "3x"}, false, "ERROR: parameter '-o' is not an integer\n", "", ""},
      {{"-offset", "x"}, false, "ERROR: parameter '-offset' is not an integer\n", "", ""},
      {{"-offset", "+3x"}, false, "ERROR: parameter '-offset' is not an integer\n", "", ""},
      {{"-offset", ""}, false, "ERROR: parameter '-offset' is blank\n", "", ""},
      // a value option as the last word
      {{"-count"}, false, "ERROR: parameter '-count' missing input\n", "", ""},
      {{"-name"}, false, "ERROR: parameter '-name' missing input\n", "", ""},
      {{"-verbose", "--o"}, false, "ERROR: parameter '--o' missing input\n", "verbose", ""},
      // repeated options: the last value stands
      {{"-count", "1", "-count", "2"}, true, "", "count=2", ""},
      {{"-name", "a", "-n", "b"}, true, "", "name=b", ""},
      {{"-verbose", "-verb"}, true, "", "verbose", ""},
  });
}

TEST(VxOptionParser, PositionalArguments) {
  runCases({
      {{}, true, "", "", ""},
      {{"file"}, true, "", "", "file"},
      {{"-count", "3", "a", "b"}, true, "", "count=3", "a|b"},
      // everything after the first positional word is positional
      {{"file", "-verbose", "-count"}, true, "", "", "file|-verbose|-count"},
      // a lone '-' and a negative number are positional; so is an empty word
      {{"-", "-verbose"}, true, "", "", "-|-verbose"},
      {{"-verbose", "-5", "x"}, true, "", "verbose", "-5|x"},
      {{"", "-verbose"}, true, "", "", "|-verbose"},
      // a failure stores no positional arguments; options read before it keep their values
      {{"-count", "4", "-verbose", "-bogus", "file"}, false, "ERROR: unknown option -bogus\n", "verbose count=4", ""},
      {{"-name", "n", "-count", "x1", "file"}, false, "ERROR: parameter 'x1' is not an integer\n", "name=n", ""},
  });
}

TEST(VxOptionParser, ExactNameWinsOverLongerNames) {
  for (bool shortFirst : {true, false}) {
    for (const char* word : {"-a", "-ab"}) {
      VxOptionParser parser;
      parser.addFlag(shortFirst ? "a" : "ab");
      parser.addFlag(shortFirst ? "ab" : "a");
      ASSERT_TRUE(parseWords(parser, {word})) << word << shortFirst << str(parser.errorText());
      EXPECT_EQ(parser.findOption("a")->isGiven(), std::string(word) == "-a");
      EXPECT_EQ(parser.findOption("ab")->isGiven(), std::string(word) == "-ab");
    }
  }
  // A prefix of both still is ambiguous.
  VxOptionParser parser;
  parser.addFlag("ab");
  parser.addFlag("abc");
  EXPECT_FALSE(parseWords(parser, {"-a"}));
  EXPECT_EQ(str(parser.errorText()), "ERROR: ambiguous option '-a'\n\tcould be:\n\t\t-ab\n\t\t-abc\n");
}

// An option of the empty name is given by dashes alone ("--"; a lone "-" is positional), exactly
// as any other name; without one, dashes alone name no option.
TEST(VxOptionParser, TheEmptyNameIsAnExactName) {
  VxOptionParser parser;
  parser.addFlag("all");
  parser.addString("");
  ASSERT_TRUE(parseWords(parser, {"--", "value", "-a", "-", "rest"})) << str(parser.errorText());
  EXPECT_TRUE(parser.findOption("")->isGiven());
  EXPECT_EQ(str(parser.findOption("")->value()), "value");
  EXPECT_TRUE(parser.findOption("all")->isGiven());
  EXPECT_EQ(positional(parser), "-|rest");

  VxOptionParser without;
  without.addFlag("all");
  EXPECT_FALSE(parseWords(without, {"--"}));
  EXPECT_EQ(str(without.errorText()), "ERROR: unknown option --\n");
}

TEST(VxOptionParser, DuplicateNames) {
  VxOptionParser parser;
  EXPECT_TRUE(parser.addFlag("xy"));
  EXPECT_TRUE(parser.addInt("xy"));
  // The first of the same name is the one found, and the one an exact word selects.
  EXPECT_EQ(parser.findOption("xy")->kind(), VX_OPTION_FLAG);
  ASSERT_TRUE(parseWords(parser, {"-xy", "file"}));
  EXPECT_TRUE(parser.findOption("xy")->isGiven());
  EXPECT_EQ(positional(parser), "file");
  // A prefix of both is ambiguous and lists both.
  EXPECT_FALSE(parseWords(parser, {"-x"}));
  EXPECT_EQ(str(parser.errorText()), "ERROR: ambiguous option '-x'\n\tcould be:\n\t\t-xy\n\t\t-xy\n");
}

TEST(VxOptionParser, Getters) {
  VxOptionParser parser;
  addToolOptions(parser);
  parser.addString("label");
  ASSERT_TRUE(parseWords(parser, {"-count", "5-3", "-name", "12abc", "-verbose", "-label", ""}));

  bool flag = true;
  EXPECT_TRUE(parser.getFlag("verbose", flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(parser.getFlag("help", flag));
  EXPECT_FALSE(flag);
  EXPECT_FALSE(parser.getFlag("verb", flag));

  int value = -1;
  EXPECT_TRUE(parser.getInt("count", value));
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(parser.getInt("name", value));  // any kind: atoi of the value
  EXPECT_EQ(value, 12);
  EXPECT_TRUE(parser.getInt("label", value));  // given with an empty value
  EXPECT_EQ(value, 0);
  value = -1;
  EXPECT_FALSE(parser.getInt("offset", value));  // not given
  EXPECT_FALSE(parser.getInt("nothing", value));
  EXPECT_EQ(value, -1);

  VxString text("old");
  EXPECT_TRUE(parser.getString("count", text));
  EXPECT_EQ(str(text), "5-3");
  EXPECT_TRUE(parser.getString("verbose", text));  // a flag's value is empty
  EXPECT_EQ(str(text), "");
  text = "old";
  EXPECT_FALSE(parser.getString("offset", text));
  EXPECT_FALSE(parser.getString("nothing", text));
  EXPECT_EQ(str(text), "old");

  char sign = '?';
  EXPECT_FALSE(parser.getSignedInt("offset", value, sign));  // not given
  EXPECT_FALSE(parser.getSignedInt("label", value, sign));   // empty value
  EXPECT_FALSE(parser.getSignedInt("nothing", value, sign));
  EXPECT_EQ(sign, '?');
}

TEST(VxOptionParser, SignedIntegerValues) {
  const struct {
    const char* word;
    char sign;
    int value;
  } cases[] = {
      {"+3", '+', 3}, {"-3", '-', 3}, {"3", '=', 3}, {"0", '=', 0}, {"+-3", '+', -3}, {"-12", '-', 12},
  };
  for (const auto& c : cases) {
    VxOptionParser parser;
    parser.addSignedInt("offset");
    ASSERT_TRUE(parseWords(parser, {"-offset", c.word})) << c.word;
    int value = -99;
    char sign = '?';
    ASSERT_TRUE(parser.getSignedInt("offset", value, sign)) << c.word;
    EXPECT_EQ(sign, c.sign) << c.word;
    EXPECT_EQ(value, c.value) << c.word;
  }
  // A text option holding a lone sign: the sign and 0.
  VxOptionParser parser;
  parser.addString("name");
  ASSERT_TRUE(parseWords(parser, {"-name", "-"}));
  int value = -99;
  char sign = '?';
  ASSERT_TRUE(parser.getSignedInt("name", value, sign));
  EXPECT_EQ(sign, '-');
  EXPECT_EQ(value, 0);
}

TEST(VxOptionParser, ArgumentVector) {
  char tool[] = "tool", c[] = "-c", three[] = "3", in[] = "in", out[] = "out";
  char* argv[] = {tool, c, three, in, out, nullptr};
  VxOptionParser parser;
  addToolOptions(parser);
  ASSERT_TRUE(parser.parse(5, argv));
  EXPECT_EQ(str(parser.programName()), "tool");
  EXPECT_EQ(givenOptions(parser), "count=3");
  ASSERT_EQ(parser.argumentCount(), 2);
  EXPECT_EQ(str(parser.argument(0)), "in");
  EXPECT_EQ(str(parser.argument(1)), "out");
  // Outside 0 .. count - 1: the program name.
  EXPECT_EQ(str(parser.argument(2)), "tool");
  EXPECT_EQ(str(parser.argument(-1)), "tool");

  // A value option as the last word of argv.
  EXPECT_FALSE(parser.parse(2, argv));
  EXPECT_EQ(str(parser.errorText()), "ERROR: parameter '-c' missing input\n");

  // A null entry ends the words; no argv at all leaves an empty program name.
  char* broken[] = {tool, in, nullptr, out};
  ASSERT_TRUE(parser.parse(4, broken));
  EXPECT_EQ(positional(parser), "in");
  ASSERT_TRUE(parser.parse(0, nullptr));
  EXPECT_EQ(str(parser.programName()), "");
  EXPECT_EQ(parser.argumentCount(), 0);
}

TEST(VxOptionParser, LaterParses) {
  VxOptionParser parser;
  addToolOptions(parser);
  ASSERT_TRUE(parseWords(parser, {"-verbose", "-c", "1", "a", "b"}));
  EXPECT_EQ(positional(parser), "a|b");

  // A failure replaces the error text and drops the earlier positional arguments.
  EXPECT_FALSE(parseWords(parser, {"-c", "2", "-q", "z"}));
  EXPECT_EQ(str(parser.errorText()), "ERROR: unknown option -q\n");
  EXPECT_EQ(parser.argumentCount(), 0);
  EXPECT_EQ(givenOptions(parser), "verbose count=2");
  EXPECT_FALSE(parseWords(parser, {"-n"}));
  EXPECT_EQ(str(parser.errorText()), "ERROR: parameter '-n' missing input\n");

  // Success keeps the last error text; given flags stay given.
  ASSERT_TRUE(parseWords(parser, {"c"}));
  EXPECT_EQ(str(parser.errorText()), "ERROR: parameter '-n' missing input\n");
  EXPECT_EQ(givenOptions(parser), "verbose count=2");
  EXPECT_EQ(positional(parser), "c");
}

TEST(VxOptionParser, UsageAndHelp) {
  char tool[] = "tool";
  char* argv[] = {tool, nullptr};
  VxOptionParser parser;
  parser.addFlag("verbose");
  parser.addInt("count");
  ASSERT_TRUE(parser.parse(1, argv));

  testing::internal::CaptureStdout();
  parser.printUsage();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "help: tool -help -version -verbose -count \n");
  testing::internal::CaptureStdout();
  parser.printHelp();
  std::cout << std::flush;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "help: tool\n\t-help\n\t-version\n\t-verbose\n\t-count\n");
}

void helpHandler() { std::fputs("HELP", stderr); }
void versionHandler() { std::fputs("VERSION", stderr); }

void parseAndReturn(const Words& words, bool handlers) {
  VxOptionParser parser;
  addToolOptions(parser);
  if (handlers) parser.setHelpHandler(helpHandler).setVersionHandler(versionHandler);
  parseWords(parser, words);
  std::fputs("RETURNED", stderr);
  std::exit(3);
}

TEST(VxOptionParserDeathTest, HelpAndVersionEndTheProcess) {
  const struct {
    Words words;
    bool handlers;
    const char* output;
  } cases[] = {
      {{"-h"}, true, "^HELP$"},       {{"--help", "file"}, true, "^HELP$"},
      {{"-vers"}, true, "^VERSION$"}, {{"-version", "-help"}, true, "^HELP$"},  // help first
      {{"-help"}, false, "^$"},                                                 // no handler: still status 0
      {{"-version"}, false, "^$"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(parseAndReturn(c.words, c.handlers), testing::ExitedWithCode(0), c.output) << c.words[0];
  }
  // A failed parse returns, even with help given before the failure.
  EXPECT_EXIT(parseAndReturn({"-help", "-bogus"}, true), testing::ExitedWithCode(3), "^RETURNED$");
  EXPECT_EXIT(parseAndReturn({"-help", "-v"}, true), testing::ExitedWithCode(3), "^RETURNED$");
}

}  // namespace

}  // namespace vx_option_parser_test
