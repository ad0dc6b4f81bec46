#include "vx_data_node.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "vx_folders.h"

namespace vx_data_node_test {

namespace {

struct FreeNode {
  void operator()(VxDataNode* node) const { vxFreeDataNode(node); }
};
using Node = std::unique_ptr<VxDataNode, FreeNode>;

std::string orNull(const char* text) { return text ? std::string(text) : std::string("<null>"); }
std::string paren(const VxDataNode* node) { return orNull(vxFormatData(node)); }
std::string markup(const VxDataNode* node) { return orNull(vxFormatDataXml(node)); }

VxDataNode* leaf(const char* name, const char* value) {
  VxDataNode* node = vxCreateDataNode();
  if (name) vxSetDataName(node, name);
  if (value) vxSetDataValue(node, value);
  return node;
}

std::string repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// Levels down the chain of first children, the node itself counted.
int depthOf(const VxDataNode* node) {
  int depth = 0;
  for (; node != nullptr; node = vxGetDataChild(node, 0)) ++depth;
  return depth;
}

// The tree the submission panel stores in a job's data field.
VxDataNode* panelTree(const char* scene, const char* config, const char* content, const char* version) {
  VxDataNode* root = vxCreateDataNode();
  vxAddDataChild(root, leaf("sceneFile", scene));
  vxAddDataChild(root, leaf("configDir", config));
  vxAddDataChild(root, leaf("contentDir", content));
  vxAddDataChild(root, leaf("appversion", version));
  return root;
}

TEST(VxDataNode, FreshNodeIsZeroedAndRendersEmpty) {
  Node node(vxCreateDataNode());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->name, nullptr);
  EXPECT_EQ(node->value, nullptr);
  EXPECT_EQ(node->children, nullptr);
  EXPECT_EQ(node->nameLength + node->valueLength + node->childCount, 0);
  EXPECT_EQ(paren(node.get()), "(=)");
  EXPECT_EQ(markup(node.get()), "<scalar></scalar>\n");
}

TEST(VxDataNode, NullArgumentsGiveZeroOrNull) {
  Node node(vxCreateDataNode());
  EXPECT_EQ(vxSetDataName(nullptr, "a"), 0);
  EXPECT_EQ(vxSetDataName(node.get(), nullptr), 0);
  EXPECT_EQ(vxSetDataValue(nullptr, "a"), 0);
  EXPECT_EQ(vxSetDataValue(node.get(), nullptr), 0);
  EXPECT_EQ(vxGetDataName(nullptr), nullptr);
  EXPECT_EQ(vxGetDataValue(nullptr), nullptr);
  EXPECT_EQ(vxGetDataNameLength(nullptr), 0);
  EXPECT_EQ(vxGetDataValueLength(nullptr), 0);
  EXPECT_EQ(vxGetDataChildCount(nullptr), 0);
  EXPECT_EQ(vxGetDataChild(nullptr, 0), nullptr);
  EXPECT_EQ(vxAddDataChild(nullptr, node.get()), 0);
  EXPECT_EQ(vxAddDataChild(node.get(), nullptr), 0);
  EXPECT_EQ(vxAddDataChild(node.get(), node.get()), 0);  // a node cannot hold itself
  EXPECT_EQ(vxFreeDataNode(nullptr), 0);
  EXPECT_EQ(vxFormatData(nullptr), nullptr);
  EXPECT_EQ(vxFormatDataXml(nullptr), nullptr);
  EXPECT_EQ(vxParseData(nullptr), nullptr);
  EXPECT_EQ(vxParseData(""), nullptr);
  EXPECT_EQ(vxParseDataXml(nullptr), nullptr);
  EXPECT_EQ(vxParseDataXml(""), nullptr);
  EXPECT_EQ(vxLoadDataFile(nullptr), nullptr);
  EXPECT_EQ(vxSaveDataFile(nullptr, "x"), 0);
  EXPECT_EQ(vxSaveDataFile(node.get(), nullptr), 0);
  EXPECT_EQ(node->childCount, 0);
}

TEST(VxDataNode, TextsAndChildren) {
  Node node(vxCreateDataNode());
  EXPECT_EQ(vxSetDataName(node.get(), "first"), 1);
  EXPECT_EQ(vxSetDataName(node.get(), "ab"), 1);
  EXPECT_EQ(vxSetDataValue(node.get(), ""), 1);
  EXPECT_STREQ(vxGetDataName(node.get()), "ab");
  EXPECT_EQ(vxGetDataNameLength(node.get()), 2);
  EXPECT_STREQ(vxGetDataValue(node.get()), "");
  EXPECT_EQ(vxGetDataValueLength(node.get()), 0);

  VxDataNode* first = leaf("x", "1");
  VxDataNode* second = leaf(nullptr, "2");
  EXPECT_EQ(vxAddDataChild(node.get(), first), 1);
  EXPECT_EQ(vxAddDataChild(node.get(), second), 1);
  EXPECT_EQ(vxGetDataChildCount(node.get()), 2);
  const struct {
    int index;
    VxDataNode* child;
  } cases[] = {{-1, nullptr}, {0, first}, {1, second}, {2, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(vxGetDataChild(node.get(), c.index), c.child) << c.index;
  EXPECT_EQ(paren(node.get()), "(ab=(x=1)(=2))");
}

TEST(VxDataNode, SubmissionPanelTreeRendersAndReadsBack) {
  Node root(panelTree(R"x(D:\scenes\shot=2 (final).lws)x", R"x(C:\vexa\config)x", "/mnt/content", "9.0"));
  const std::string text = paren(root.get());
  EXPECT_EQ(text, R"x((=(sceneFile=D:\\scenes\\shot\=2 \(final\).lws)(configDir=C:\\vexa\\config))x"
                  R"x((contentDir=/mnt/content)(appversion=9.0)))x");

  Node back(vxParseData(text.c_str()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(vxGetDataNameLength(back.get()), 0);
  EXPECT_EQ(vxGetDataValueLength(back.get()), 0);
  ASSERT_EQ(vxGetDataChildCount(back.get()), 4);
  const char* names[] = {"sceneFile", "configDir", "contentDir", "appversion"};
  for (int i = 0; i < 4; ++i) {
    const VxDataNode* original = vxGetDataChild(root.get(), i);
    const VxDataNode* read = vxGetDataChild(back.get(), i);
    EXPECT_STREQ(vxGetDataName(read), names[i]);
    EXPECT_STREQ(vxGetDataValue(read), vxGetDataValue(original));
    EXPECT_EQ(vxGetDataChildCount(read), 0);
  }
  EXPECT_EQ(paren(back.get()), text);

  // A scene without a file name leaves sceneFile empty.
  Node unsaved(panelTree("", "", "", "9.0"));
  EXPECT_EQ(paren(unsaved.get()), "(=(sceneFile=)(configDir=)(contentDir=)(appversion=9.0))");
  EXPECT_EQ(markup(unsaved.get()),
            "<hash>\n"
            "\t<scalar name = \"sceneFile\"></scalar>\n"
            "\t<scalar name = \"configDir\"></scalar>\n"
            "\t<scalar name = \"contentDir\"></scalar>\n"
            "\t<scalar name = \"appversion\">9.0</scalar>\n"
            "</hash>\n");
}

TEST(VxDataNode, EscapesSurviveTheParenText) {
  const struct {
    const char* raw;
    const char* escaped;
  } cases[] = {
      {R"x(\)x", R"x(\\)x"},
      {"(", R"x(\()x"},
      {")", R"x(\))x"},
      {"=", R"x(\=)x"},
      {R"x(D:\scenes\shot.lws)x", R"x(D:\\scenes\\shot.lws)x"},
      {"x(1)=y", R"x(x\(1\)\=y)x"},
      {R"x(\\()=)x", R"x(\\\\\(\)\=)x"},
      {"line\nend\r<&>\"' \t", "line\nend\r<&>\"' \t"},  // nothing else is escaped
  };
  for (const auto& c : cases) {
    Node node(leaf(c.raw, c.raw));
    const std::string text = paren(node.get());
    EXPECT_EQ(text, std::string("(") + c.escaped + "=" + c.escaped + ")") << c.raw;
    Node back(vxParseData(text.c_str()));
    EXPECT_STREQ(vxGetDataName(back.get()), c.raw);
    EXPECT_STREQ(vxGetDataValue(back.get()), c.raw);
    EXPECT_EQ(vxGetDataChildCount(back.get()), 0);
  }
}

// What the paren reader makes of a text, shown as the text the tree renders to.
TEST(VxDataNode, ParenReaderEdgeCases) {
  const struct {
    const char* input;
    const char* tree;
  } cases[] = {
      {"(=)", "(=)"},
      {"(=(a=1)(b=2))", "(=(a=1)(b=2))"},
      {"(a=1)(b=2)", "(a=1)"},  // one node; the rest is ignored
      {"(a=1)trailing", "(a=1)"},
      {"(a=b(c=d)x(e=f))", "(a=b(c=d)(e=f))"},  // the x between children is skipped
      {"( a = b )", "( a = b )"},               // blanks stay in names and values
      {" (a=1)", "(=)"},                        // no "(" at the start: an empty node
      {"x", "(=)"},
      {"(", "(=)"},
      {"(a=b", "(a=b)"},  // a missing ")" ends at the end of the text
      {"(=(a=1)", "(=(a=1))"},
      {R"x((a=b\)x", "(a=b)"},  // a trailing backslash is dropped
      {R"x((a\)x", "(a=)"},
      {R"x((\q=\1))x", "(q=1)"},            // a backslash takes any character literally
      {"(abc)(d=e)", R"x((abc\)\(d=e))x"},  // no "=": the name runs on to the next one
      {"(=((=x)", R"x((=(\(=x)))x"},        // "(" does not end a name
      {"(a=b=c)", R"x((a=b\=c))x"},         // "=" does not end a value
      {R"x((a\=b=c\(d\)\\))x", R"x((a\=b=c\(d\)\\))x"},
      {"(a=\n(b=\t)\r)", "(a=\n(b=\t))"},
  };
  for (const auto& c : cases) {
    Node node(vxParseData(c.input));
    ASSERT_NE(node, nullptr) << c.input;
    EXPECT_EQ(paren(node.get()), c.tree) << c.input;
  }

  Node empty(vxParseData("(=)"));
  EXPECT_EQ(vxGetDataNameLength(empty.get()), 0);
  EXPECT_EQ(vxGetDataValueLength(empty.get()), 0);
  EXPECT_EQ(vxGetDataChildCount(empty.get()), 0);
  Node blanks(vxParseData("( a = b )"));
  EXPECT_STREQ(vxGetDataName(blanks.get()), " a ");
  EXPECT_STREQ(vxGetDataValue(blanks.get()), " b ");
}

TEST(VxDataNode, MarkupWriter) {
  Node pair(vxParseData("(=(a=1)(b=2))"));
  EXPECT_EQ(markup(pair.get()),
            "<hash>\n"
            "\t<scalar name = \"a\">1</scalar>\n"
            "\t<scalar name = \"b\">2</scalar>\n"
            "</hash>\n");

  // The root's value is not written; names and values get the paren escapes only.
  Node nested(vxParseData(R"x((r=lost(list=(=x)(=y))(k=a\=b\(c\)<&>)))x"));
  EXPECT_EQ(markup(nested.get()),
            "<hash name = \"r\">\n"
            "\t<array name = \"list\">\n"
            "\t\t<scalar>x</scalar>\n"
            "\t\t<scalar>y</scalar>\n"
            "\t</array>\n"
            "\t<scalar name = \"k\">a\\=b\\(c\\)<&></scalar>\n"
            "</hash>\n");
  // Each call starts again at depth 0.
  EXPECT_EQ(markup(nested.get()).substr(0, 6), "<hash ");
}

// What the markup reader makes of a text, shown as the paren text of the tree.
TEST(VxDataNode, MarkupReaderEdgeCases) {
  const struct {
    const char* input;
    const char* tree;
  } cases[] = {
      {"<hash>\n\t<scalar name = \"a\">1</scalar>\n\t<scalar name = \"b\">2</scalar>\n</hash>\n", "(=(a=1)(b=2))"},
      {"<hash><scalar>1</scalar><scalar name=\"k\">2</scalar></hash>", "(=(=1)(k=2))"},
      {"<hash name = \"h\">ignored<scalar name=\"a\">1</scalar></hash>", "(h=(a=1))"},
      {"<hash>\n</hash>", "(=)"},
      // Escapes are not undone.
      {R"x(<scalar>x\=y</scalar>)x", R"x((=x\\\=y))x"},
      {"<scalar name=\"a(b)\">v</scalar>", R"x((a\(b\)=v))x"},
      // Leading blanks (space, tab, line feed) are skipped; a carriage return is text.
      {" \n\t<scalar>  v \r</scalar>", "(=v \r)"},
      {"< scalar >x</scalar>", "(=x)"},
      // Attributes: quoted either way, bare, or without a value; only "name" is kept.
      {"<scalar id=\"3\" name='n m' x=y>v</scalar>", "(n m=v)"},
      {"<scalar name=bare>v</scalar>", "(bare=v)"},
      {"<scalar name>v</scalar>", "(=v)"},
      // A "<" in a value ends it; the element then has no closing tag.
      {"<scalar>a<b</scalar>", "(=a)"},
      {"<hash><scalar name=\"x\">a<b</scalar></hash>", "(=)"},
      // Closing tags: names are not compared; a lone "<" at the very end counts as one.
      {"<hash><scalar name=\"a\">1</array></x></hash>", "(=(a=1))"},
      {"<hash><scalar name=\"a\">1</hash>", "(=(a=1))"},
      {"<hash><scalar name=\"a\">1", "(=)"},
      {"<hash><scalar name=\"a\">v<", "(=(a=v))"},
      {"<scalar>v</scalar  junk>", "(=v)"},
      // Other tags count as read right after their name and stay empty.
      {"<foo>x</foo>", "(=)"},
      {"<hash><foo>junk</foo><scalar name=\"a\">1</scalar></hash>", "(=(=))"},
      {"<", "(=)"},
      // No element at all: the empty root is still returned.
      {"</scalar>", "(=)"},
      {"   ", "(=)"},
  };
  for (const auto& c : cases) {
    Node node(vxParseDataXml(c.input));
    ASSERT_NE(node, nullptr) << c.input;
    EXPECT_EQ(paren(node.get()), c.tree) << c.input;
  }

  // An array whose children are named comes back as a hash.
  Node named(vxParseDataXml("<array><scalar name=\"a\">1</scalar></array>"));
  EXPECT_EQ(markup(named.get()), "<hash>\n\t<scalar name = \"a\">1</scalar>\n</hash>\n");
}

TEST(VxDataNode, BothFormsRoundTrip) {
  const char* text = "(job=(scene=/mnt/a b/shot.lws)(frames=(=1)(=2)(=3))(empty=)(deep=(x=(y=z))))";
  Node tree(vxParseData(text));
  EXPECT_EQ(paren(tree.get()), text);

  const std::string written = markup(tree.get());
  Node back(vxParseDataXml(written.c_str()));
  EXPECT_EQ(markup(back.get()), written);
  EXPECT_EQ(paren(back.get()), text);
}

TEST(VxDataNode, DeepParenInputStopsAtTheDepthBound) {
  const std::string full = repeat("(=", kVxDataMaxDepth) + repeat(")", kVxDataMaxDepth);
  Node atBound(vxParseData(full.c_str()));
  EXPECT_EQ(depthOf(atBound.get()), kVxDataMaxDepth);
  EXPECT_EQ(paren(atBound.get()), full);

  // One level more: reading stops where that node begins, as if the text ended there, so the
  // sibling after the chain is not read either.
  const std::string over =
      "(=" + repeat("(=", kVxDataMaxDepth - 1) + "(=x)" + repeat(")", kVxDataMaxDepth - 1) + "(s=1))";
  Node cut(vxParseData(over.c_str()));
  EXPECT_EQ(depthOf(cut.get()), kVxDataMaxDepth);
  EXPECT_EQ(vxGetDataChildCount(cut.get()), 1);
  EXPECT_EQ(paren(cut.get()), full);

  const std::string flood = repeat("(=", 200000);
  Node flooded(vxParseData(flood.c_str()));
  EXPECT_EQ(depthOf(flooded.get()), kVxDataMaxDepth);
  EXPECT_EQ(paren(flooded.get()), full);
}

TEST(VxDataNode, DeepMarkupInputStopsAtTheDepthBound) {
  // The deepest tree the paren reader builds comes back whole from its markup.
  const std::string full = repeat("(=", kVxDataMaxDepth) + repeat(")", kVxDataMaxDepth);
  Node chain(vxParseData(full.c_str()));
  const std::string written = markup(chain.get());
  Node back(vxParseDataXml(written.c_str()));
  EXPECT_EQ(paren(back.get()), full);

  // Deeper: the over-deep element is unreadable and so is every element still open around it.
  const std::string over = "<hash><scalar name=\"a\">1</scalar>" + repeat("<array>", kVxDataMaxDepth) +
                           "<scalar>x</scalar>" + repeat("</array>", kVxDataMaxDepth) + "</hash>";
  Node cut(vxParseDataXml(over.c_str()));
  EXPECT_EQ(paren(cut.get()), "(=(a=1))");

  const std::string flood = repeat("<hash>", 200000);
  Node flooded(vxParseDataXml(flood.c_str()));
  ASSERT_NE(flooded, nullptr);
  EXPECT_EQ(paren(flooded.get()), "(=)");
}

TEST(VxDataNode, FreeingAVeryDeepTreeDoesNotRecurse) {
  VxDataNode* root = vxCreateDataNode();
  VxDataNode* tip = root;
  for (int i = 0; i < 500000; ++i) {
    VxDataNode* child = vxCreateDataNode();
    ASSERT_EQ(vxAddDataChild(tip, child), 1);
    tip = child;
  }
  EXPECT_EQ(vxFreeDataNode(root), 1);
}

TEST(VxDataNode, Files) {
  const std::string base =
      std::string(temporaryDirectory().value()) + "/vx_data_node_test_" + std::to_string(std::random_device{}()) + "_";
  const std::string path = base + "tree";
  Node tree(vxParseData(R"x((=(sceneFile=C:\\a\(1\).lws)(appversion=9.0)))x"));
  ASSERT_EQ(vxSaveDataFile(tree.get(), path.c_str()), 1);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), R"x((=(sceneFile=C:\\a\(1\).lws)(appversion=9.0)))x");  // no line end

  Node loaded(vxLoadDataFile(path.c_str()));
  EXPECT_EQ(paren(loaded.get()), bytes.str());

  const std::string empty = base + "empty";
  std::ofstream(empty).close();
  EXPECT_EQ(vxLoadDataFile(empty.c_str()), nullptr);
  EXPECT_EQ(vxLoadDataFile((base + "missing").c_str()), nullptr);
  EXPECT_EQ(vxSaveDataFile(tree.get(), (base + "no/such/dir").c_str()), 0);
  std::remove(path.c_str());
  std::remove(empty.c_str());
}

}  // namespace

}  // namespace vx_data_node_test
