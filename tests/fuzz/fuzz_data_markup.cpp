// The markup text of the data tree. Whatever the reader takes from the input is written, read
// again and written once more; the two texts must be equal whenever the tree's texts can pass
// through markup unchanged (the reader does not undo the backslash escapes, drops a value's leading
// blanks and ends a value at "<"). The tree's paren text must then round-trip through both paren
// readers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "vx_data_node.h"
#include "vx_data_tree.h"
#include "vx_fuzz_check.h"

namespace {

int depthOf(const VxDataNode* node) {
  int deepest = 0;
  for (int i = 0; i < vxGetDataChildCount(node); ++i) {
    const int d = depthOf(vxGetDataChild(node, i));
    if (d > deepest) deepest = d;
  }
  return deepest + 1;
}

bool hasAny(const char* text, int length, const char* characters) {
  for (int i = 0; i < length; ++i)
    if (std::strchr(characters, text[i]) != nullptr) return true;
  return false;
}

// True when every name and every written value reads back from markup as it is.
bool passesThroughMarkup(const VxDataNode* node) {
  if (hasAny(vxGetDataName(node), vxGetDataNameLength(node), "\\()=\"")) return false;
  const int children = vxGetDataChildCount(node);
  if (children == 0) {
    const char* value = vxGetDataValue(node);
    const int length = vxGetDataValueLength(node);
    if (hasAny(value, length, "\\()=<")) return false;
    if (length > 0 && std::strchr(" \t\n", value[0]) != nullptr) return false;
  }
  for (int i = 0; i < children; ++i)
    if (!passesThroughMarkup(vxGetDataChild(node, i))) return false;
  return true;
}

std::string formatted(const char* text) {
  FUZZ_CHECK(text != nullptr);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string text(std::string(reinterpret_cast<const char*>(data), size).c_str());

  VxDataNode* tree = vxParseDataXml(text.c_str());
  if (tree == nullptr) {
    FUZZ_CHECK(text.empty());
    return 0;
  }
  FUZZ_CHECK(depthOf(tree) <= kVxDataMaxDepth);

  const std::string first = formatted(vxFormatDataXml(tree));
  VxDataNode* again = vxParseDataXml(first.c_str());
  FUZZ_CHECK(again != nullptr);
  const std::string second = formatted(vxFormatDataXml(again));
  if (passesThroughMarkup(tree)) FUZZ_CHECK(second == first);

  // The other form: the paren text reads back alike through both interfaces.
  const std::string paren = formatted(vxFormatData(tree));
  VxDataNode* fromParen = vxParseData(paren.c_str());
  FUZZ_CHECK(formatted(vxFormatData(fromParen)) == paren);
  VxDataTree object;
  FUZZ_CHECK(object.parse(VxString(paren.data(), static_cast<int>(paren.size()))));
  FUZZ_CHECK(bytesOf(object.toString()) == paren);

  vxFreeDataNode(fromParen);
  vxFreeDataNode(again);
  vxFreeDataNode(tree);
  return 0;
}
