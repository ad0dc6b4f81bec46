// The texts of a data tree (vx_data_node.h): indented lines, and the markup of a tree's paren text.
#pragma once

#include "vx_data_node.h"
#include "vx_string.h"

// The tree as indented text: a node with children gives a line break, then per child three blanks
// per depth level, the child's name (or, when the first child has no name, its index from 0), ": "
// and the child's text at depth + 1; a node without children gives its value and a line break. A
// null node reads as a node without value.
VxString vxDumpDataTree(const VxDataNode* node, int depth);
// The paren text of a tree rendered as markup (empty for an empty text), or indented.
VxString vxConvertDataToXml(const VxString& text);
VxString vxConvertDataToIndented(const VxString& text);
