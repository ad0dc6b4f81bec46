/*
 * Turns data trees into text. A recursive walk appends every level to one shared string, and the
 * two conversions parse paren text into a tree of their own, render it and free it.
 */
#include "vx_data_tree_texts.h"

#include "vx_guard.h"

namespace {

// A node with children starts with a line break, so they stand below its name. At depth 0, a root
// whose child a holds b = 1 gives a line break, "a: ", a line break, three blanks, then "b: 1" and
// a line break.
void dumpNode(const VxDataNode* node, int depth, VxString& out) {
  const int children = vxGetDataChildCount(node);
  if (children == 0) {
    const char* value = vxGetDataValue(node);
    if (value != nullptr) out.appendBytes(value, vxGetDataValueLength(node));
    out.appendChar('\n');
    return;
  }
  out.appendChar('\n');
  // A hash when the first child has a name, else an array.
  const bool named = vxGetDataNameLength(vxGetDataChild(node, 0)) > 0;
  for (int i = 0; i < children; ++i) {
    const VxDataNode* child = vxGetDataChild(node, i);
    for (int level = 0; level < depth; ++level) out.appendText("   ");
    if (named) {
      const char* name = vxGetDataName(child);
      if (name != nullptr) out.appendBytes(name, vxGetDataNameLength(child));
    } else {
      out.appendInt(i);
    }
    out.appendText(": ");
    dumpNode(child, depth + 1, out);
  }
}

}  // namespace

static VxString dumpDataTree(const VxDataNode* node, int depth) {
  VxString text;
  dumpNode(node, depth, text);
  return text;
}

static VxString convertDataToXml(const VxString& text) {
  VxDataNode* tree = vxParseData(text.value());
  if (tree == nullptr) return VxString();
  const char* markup = vxFormatDataXml(tree);
  VxString result(markup ? markup : "");
  vxFreeDataNode(tree);
  return result;
}

static VxString convertDataToIndented(const VxString& text) {
  VxDataNode* tree = vxParseData(text.value());
  // A null tree is not turned away as in the XML conversion, but dumps as a lone line break.
  // Through the guarded call an exception gives empty text, and the tree is still freed.
  VxString result = vxDumpDataTree(tree, 0);
  vxFreeDataNode(tree);
  return result;
}

// The public calls: no exception leaves them (vx_guard.h).
VxString vxDumpDataTree(const VxDataNode* node, int depth) {
  return vxGuarded(VxString(), [&] { return dumpDataTree(node, depth); });
}
VxString vxConvertDataToXml(const VxString& text) {
  return vxGuarded(VxString(), [&] { return convertDataToXml(text); });
}
VxString vxConvertDataToIndented(const VxString& text) {
  return vxGuarded(VxString(), [&] { return convertDataToIndented(text); });
}
