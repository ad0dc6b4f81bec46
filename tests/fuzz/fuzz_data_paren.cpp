// The paren text of the data tree through both interfaces. Whatever the plain reader takes from
// the input is written, read again and must write the same text; the class reader must read the
// same tree from the same text; the markup writer must cope with every tree read.
#include <cstddef>
#include <cstdint>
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

std::string formatted(const char* text) {
  FUZZ_CHECK(text != nullptr);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string text(input.c_str());  // the plain reader stops at a NUL

  VxDataNode* tree = vxParseData(text.c_str());
  VxDataTree object;
  FUZZ_CHECK(object.parse(VxString(text.data(), static_cast<int>(text.size()))) == (text[0] == '('));
  if (tree == nullptr) {
    FUZZ_CHECK(text.empty());
    return 0;
  }
  FUZZ_CHECK(depthOf(tree) <= kVxDataMaxDepth);

  const std::string first = formatted(vxFormatData(tree));
  VxDataNode* again = vxParseData(first.c_str());
  FUZZ_CHECK(again != nullptr);
  FUZZ_CHECK(formatted(vxFormatData(again)) == first);
  FUZZ_CHECK(bytesOf(object.toString()) == first);

  // The class reads by length, NUL bytes included, and reads its own text back alike.
  VxDataTree whole;
  whole.parse(VxString(input.data(), static_cast<int>(input.size())));
  const VxString written = whole.toString();
  VxDataTree wholeAgain;
  FUZZ_CHECK(wholeAgain.parse(written));
  FUZZ_CHECK(bytesOf(wholeAgain.toString()) == bytesOf(written));

  // The other form: written, and its text readable.
  const std::string markup = formatted(vxFormatDataXml(tree));
  VxDataNode* fromMarkup = vxParseDataXml(markup.c_str());
  FUZZ_CHECK(fromMarkup != nullptr);

  vxFreeDataNode(fromMarkup);
  vxFreeDataNode(again);
  vxFreeDataNode(tree);
  return 0;
}
