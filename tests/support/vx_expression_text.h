// Test helpers for expression trees and values: a tree as one line of nested parentheses, a
// value as its kind and number or text, and the size and nesting of a tree of any height.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "vx_expr_value.h"
#include "vx_expression.h"

// A leaf is its operand; an inner node is "(word left right)", a unary word "(word right)", a
// missing child "_". The children of a leaf are not shown.
inline std::string shapeOf(const VxExpression* node) {
  if (!node) return "_";
  if (node->isLeaf()) return std::string(node->operand().value(), node->operand().length());
  std::string out = "(" + std::string(node->op().value(), node->op().length());
  if (!VxExpression::isUnaryWord(node->op())) out += " " + shapeOf(node->left());
  return out + " " + shapeOf(node->right()) + ")";
}

// "int 3", "float 3.5" (nine significant digits), "text abc".
inline std::string shownValue(const VxExprValue& v) {
  char number[48];
  switch (v.kind()) {
    case VX_VALUE_INT: return "int " + std::to_string(v.intValue());
    case VX_VALUE_FLOAT:
      std::snprintf(number, sizeof number, "%.9g", static_cast<double>(v.floatValue()));
      return std::string("float ") + number;
    case VX_VALUE_STRING: return "text " + std::string(v.text().value(), v.text().length());
  }
  return "?";
}

// The nodes of a tree, the root included, counted without recursion.
inline int nodesIn(const VxExpression* root) {
  int n = 0;
  std::vector<const VxExpression*> pending = {root};
  while (!pending.empty()) {
    const VxExpression* node = pending.back();
    pending.pop_back();
    if (!node) continue;
    ++n;
    pending.push_back(node->left());
    pending.push_back(node->right());
  }
  return n;
}

// The nesting levels of a tree, worked out apart from the library: the root is level 1 and a child
// one level deeper, unless parent and child are inner nodes whose words are binary operator words
// of the same precedence (the child continues the parent's chain).
inline int nestingOf(const VxExpression* root) {
  const auto chainWord = [](const VxExpression* node) {
    return !node->isLeaf() && VxExpression::isOperatorWord(node->op()) && !VxExpression::isUnaryWord(node->op());
  };
  int deepest = 0;
  std::vector<std::pair<const VxExpression*, int>> pending = {{root, 1}};
  while (!pending.empty()) {
    const auto [node, level] = pending.back();
    pending.pop_back();
    if (level > deepest) deepest = level;
    for (const VxExpression* child : {node->left(), node->right()}) {
      if (!child) continue;
      const bool continues =
          chainWord(node) && chainWord(child) &&
          VxExpression::operatorPrecedence(node->op()) == VxExpression::operatorPrecedence(child->op());
      pending.push_back({child, continues ? level : level + 1});
    }
  }
  return deepest;
}
