// Range patterns: lists of names with a bracketed range, expanded into one name per number.
//
// The sectioned configuration files name groups of sections this way: node[1-4] stands for
// node1, node2, node3 and node4, render[08-11] for render08 ... render11 (the range's zero padding
// is kept), hostA,node[1-2] for hostA, node1 and node2. Like the tokenisers, these functions
// append new strings to a list the caller passes in and owns, and never clear it first.
#pragma once

#include <cstdint>

#include "vx_base_list.h"
#include "vx_string.h"

// The order in which the numbers of one range are expanded. Duplicates are never removed.
constexpr int VX_RANGE_ORDER_AS_GIVEN = 0;  // text order (also every value outside 1..5)
constexpr int VX_RANGE_ORDER_BINARY = 1;    // ascending, then binary subdivision order
constexpr int VX_RANGE_ORDER_ASCENDING = 2;
constexpr int VX_RANGE_ORDER_DESCENDING = 3;
constexpr int VX_RANGE_ORDER_BINARY_AS_GIVEN = 4;  // binary subdivision of the text order
constexpr int VX_RANGE_ORDER_REVERSED = 5;         // text order reversed

// A text that is range text as a whole (isRangeText) gives the plain decimal text of each of its
// numbers, in `order`. Any other text is cut into comma items (splitRangePatternList); an item
// without a "[" token, or whose "[" is its last token, is appended unchanged. Otherwise the token
// after the first "[" is read as a range, and each of its numbers (in `order`) gives one name:
// the item's tokens joined with nothing between them, the "[" and the token after the range
// (normally "]") left out, and the range replaced by the number zero-padded to the range's pad
// width. Later brackets of an item are copied as they stand; a[] gives no name at all.
void expandRangePattern(int order, const VxString& text, VxBaseList<VxString>& names);

// expandRangePattern when the text names at most `most` names, counted before any is built; false,
// with `names` unchanged, when it names more.
bool expandRangePatternAtMost(int order, const VxString& text, int64_t most, VxBaseList<VxString>& names);

// How many names expandRangePattern appends for the text, counted without building them.
int64_t countRangePatternNames(const VxString& text);

// At least the bytes of the names expandRangePattern appends for the text (each name is at most
// its comma item's length and VxRange::kMaxPadWidth), counted without building them.
int64_t countRangePatternBytes(const VxString& text);

// Comma items of a pattern list. Space, tab, line feed and carriage return outside brackets are
// dropped; a "[" starts a group copied unchanged (commas and blanks included) through the next
// "]" or to the end of the text. Every item ended by a comma is appended, an empty one too; the
// last item only when it is not empty.
void splitRangePatternList(const VxString& text, VxBaseList<VxString>& items);

// Tokens of one item: "[" and "]" are tokens of their own, blanks (space, tab, carriage return,
// line feed) separate tokens and are dropped, every other run of characters is a token.
void splitBracketTokens(const VxString& text, VxBaseList<VxString>& tokens);
