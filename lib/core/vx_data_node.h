// VxDataNode: the data tree of named values, handled through plain functions.
//
// A job carries application data in its "data" field as the paren text of such a tree: a node is
// "(", its name, "=", its value, its children's texts and ")", with a backslash put before every
// "\", "(", ")" and "=" of a name or value. The submission panel builds a tree and renders it;
// the calls that show or convert a job's data read it back and render it as markup:
//
//   <hash>                                a node whose first child is named
//   <tab><scalar name = "a">1</scalar>    a node without children
//   <tab><array name = "b"> ... </array>  a node whose first child has no name
//   </hash>
//
// The kind of a node is never stored; it follows from its children (see VxDataTree::kind).
//
// Process-wide state, one thread at a time, no lock: the render buffer that vxFormatData and
// vxFormatDataXml return, the markup writer's depth, the read position of the two readers and the
// markup reader's token buffer. A rendered text stays valid only until the next render, the next
// vxFreeDataNode of any node, or the next reader call that discards a child; copy it at once.
//
// The readers take what they can read and report nothing. They stop at the end of the text (a
// trailing backslash included) and read at most kVxDataMaxDepth levels: where a deeper node would
// begin, reading stops as if the text ended there. Freeing a tree does not recurse, so a tree of
// any depth can be freed; the writers recurse once per level.
#pragma once

#include <cstdint>

// Deepest nesting either reader builds; the root is level 1.
constexpr int kVxDataMaxDepth = 256;

// A plain record. A node owns its name, value, children array and children.
struct VxDataNode {
  char* name;             // NUL-terminated, or null
  int32_t nameLength;     // bytes in name (0 when null)
  char* value;            // NUL-terminated, or null
  int32_t valueLength;    // bytes in value
  VxDataNode** children;  // exactly childCount long, or null
  int32_t childCount;
};

// A new node with every field zero or null; null when out of memory.
VxDataNode* vxCreateDataNode();

// Replace the name / value by a copy of the text. 0, with the node unchanged, for a null node or
// text or when out of memory; else 1.
int vxSetDataName(VxDataNode* node, const char* text);
int vxSetDataValue(VxDataNode* node, const char* text);

// The stored texts (null for a null node or when unset) and their lengths (0 for a null node).
const char* vxGetDataName(const VxDataNode* node);
const char* vxGetDataValue(const VxDataNode* node);
int vxGetDataNameLength(const VxDataNode* node);
int vxGetDataValueLength(const VxDataNode* node);

// The number of children, and the child at `index` (null for a null node or an index outside
// 0 .. count - 1).
int vxGetDataChildCount(const VxDataNode* node);
VxDataNode* vxGetDataChild(const VxDataNode* node, int index);

// Appends `child`, which the node then owns; the children array is replaced by one a slot longer.
// 0 for a null node or child or when out of memory (the child then stays the caller's); else 1.
int vxAddDataChild(VxDataNode* node, VxDataNode* child);

// Frees the node, its texts and all its descendants, and releases the render buffer. 0 for a
// null node, else 1.
int vxFreeDataNode(VxDataNode* node);

// Release the render buffer, render the tree into it and return it: the paren text, or the
// markup text (one tab of indentation per level, from depth 0). Null for a null node (the buffer
// is then left alone) or when out of memory.
const char* vxFormatData(const VxDataNode* node);
const char* vxFormatDataXml(const VxDataNode* node);

// A new tree read from the text. Null for a null or empty text. vxParseData reads one node from
// the start; a text that does not start with "(" gives an empty node. vxParseDataXml reads one
// element and returns its node even when the element could not be read to its end.
VxDataNode* vxParseData(const char* text);
VxDataNode* vxParseDataXml(const char* text);

// vxParseData of the whole file; null for a null path, a file that cannot be opened or an empty
// file.
VxDataNode* vxLoadDataFile(const char* path);
// Writes the paren text of the tree (through vxFormatData) with no line end. 0 for a null node or
// path, or when the file cannot be opened or written; else 1.
int vxSaveDataFile(const VxDataNode* node, const char* path);
