/*
 * Expands a pattern text into names, or counts what the expansion would give without building it.
 * Text that is a range as a whole goes straight to VxRange; other text is cut first into comma
 * items, then each item into bracket tokens, and the token after the first "[" supplies the
 * numbers. The counting functions make the same choices on the same tokens as the expanding ones,
 * so a change to either side must be made in both.
 */
#include "vx_range_pattern.h"

#include "vx_ascii.h"
#include "vx_range.h"
#include "vx_string_list.h"

namespace {

// The list takes the string; when it cannot grow the string is dropped.
void add(VxBaseList<VxString>& list, VxString* text) { list.appendOrDelete(text); }

// The binary reordering works on positions, so VX_RANGE_ORDER_BINARY has to sort first, while the
// "as given" form skips the sort to keep the text order.
void putInOrder(VxRange& range, int order) {
  switch (order) {
    case VX_RANGE_ORDER_BINARY:
      range.sort();
      range.reorderBinary();
      break;
    case VX_RANGE_ORDER_ASCENDING: range.sort(); break;
    case VX_RANGE_ORDER_DESCENDING:
      range.sort();
      range.reverse();
      break;
    case VX_RANGE_ORDER_BINARY_AS_GIVEN: range.reorderBinary(); break;
    case VX_RANGE_ORDER_REVERSED: range.reverse(); break;
    default: break;
  }
}

// For render[08-11] the tokens are render, "[", 08-11 and "]", so open is 1; tokens 1 and 3 are
// skipped and token 2 becomes 08, 09, 10 and 11 in turn.
void expandItem(int order, const VxString& item, VxBaseList<VxString>& names) {
  VxStringList tokens;
  splitBracketTokens(item, tokens);
  int open = -1;
  for (int i = 0; i < tokens.count() && open < 0; ++i) {
    if (tokens.get(i)->equals("[")) open = i;
  }
  // Besides items without a bracket, this catches a trailing "[", for which get(open + 1) would
  // lie past the last token.
  if (open < 0 || open == tokens.count() - 1) {
    add(names, new VxString(item));
    return;
  }
  VxRange range(*tokens.get(open + 1));
  putInOrder(range, order);
  for (int k = 0; k < range.count(); ++k) {
    auto* name = new VxString("");
    for (int i = 0; i < tokens.count(); ++i) {
      if (i == open || i == open + 2) continue;
      if (i == open + 1) {
        VxRange::appendPadded(*name, range.get(k), range.padWidth());
      } else {
        name->append(*tokens.get(i));
      }
    }
    add(names, name);
  }
}

// How many names expandItem gives for the item.
int64_t countItemNames(const VxString& item) {
  VxStringList tokens;
  splitBracketTokens(item, tokens);
  int open = -1;
  for (int k = 0; k < tokens.count() && open < 0; ++k) {
    if (tokens.get(k)->equals("[")) open = k;
  }
  // Must stay the same test as in expandItem, where an item without a usable bracket gives exactly
  // one name.
  return open < 0 || open == tokens.count() - 1 ? 1 : VxRange::countParsed(*tokens.get(open + 1));
}

}  // namespace

void expandRangePattern(int order, const VxString& text, VxBaseList<VxString>& names) {
  if (isRangeText(text)) {
    VxRange range(text);
    putInOrder(range, order);
    for (int k = 0; k < range.count(); ++k) {
      auto* name = new VxString;
      name->appendInt(range.get(k));
      add(names, name);
    }
    return;
  }
  VxStringList items;
  splitRangePatternList(text, items);
  for (int i = 0; i < items.count(); ++i) expandItem(order, *items.get(i), names);
}

int64_t countRangePatternNames(const VxString& text) {
  if (isRangeText(text)) return VxRange::countParsed(text);
  VxStringList items;
  splitRangePatternList(text, items);
  int64_t count = 0;
  for (int i = 0; i < items.count(); ++i) count += countItemNames(*items.get(i));
  return count;
}

int64_t countRangePatternBytes(const VxString& text) {
  // A number is written in at most kMaxPadWidth bytes.
  if (isRangeText(text)) return VxRange::countParsed(text) * VxRange::kMaxPadWidth;
  VxStringList items;
  splitRangePatternList(text, items);
  int64_t bytes = 0;
  for (int i = 0; i < items.count(); ++i) {
    const VxString& item = *items.get(i);
    // Every token copied into a name is part of the item, so the item's length covers them all and
    // kMaxPadWidth covers the number.
    bytes += countItemNames(item) * (item.length() + VxRange::kMaxPadWidth);
  }
  return bytes;
}

bool expandRangePatternAtMost(int order, const VxString& text, int64_t most, VxBaseList<VxString>& names) {
  // Counting comes first so that a refusal leaves names untouched; a count equal to most is
  // accepted.
  if (countRangePatternNames(text) > most) return false;
  expandRangePattern(order, text, names);
  return true;
}

void splitRangePatternList(const VxString& text, VxBaseList<VxString>& items) {
  const int n = text.length();
  const char* p = text.value();
  VxString item("");
  for (int i = 0; i < n; ++i) {
    const char c = p[i];
    if (c == '[') {
      int end = i + 1;
      while (end < n && p[end] != ']') ++end;
      if (end < n) ++end;  // the "]" belongs to the group
      item.appendBytes(p + i, end - i);
      // The loop's ++i then lands just after the group. In a[1,2],b the group starts at 1 and end
      // becomes 6, so i is set to 5 and the comma at 6 ends the item.
      i = end - 1;
    } else if (c == ',') {
      add(items, new VxString(item));
      item.clear();
    } else if (!vxIsWhitespace(c)) {
      item.appendChar(c);
    }
  }
  // So "a," gives one item, while "a,,b" gives three, the middle one empty.
  if (item.length() > 0) add(items, new VxString(item));
}

void splitBracketTokens(const VxString& text, VxBaseList<VxString>& tokens) {
  const int n = text.length();
  const char* p = text.value();
  for (int i = 0; i < n;) {
    const char c = p[i];
    if (vxIsWhitespace(c)) {
      ++i;
    } else if (c == '[' || c == ']') {
      add(tokens, new VxString(p + i, 1));
      ++i;
    } else {
      const int start = i;
      while (i < n && !vxIsWhitespace(p[i]) && p[i] != '[' && p[i] != ']') ++i;
      add(tokens, new VxString(p + start, i - start));
    }
  }
}
