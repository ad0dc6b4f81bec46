// Test helpers for expression trees and values: a tree as one line of nested parentheses, and a
// value as its kind and number or text.
#pragma once

#include <cstdio>
#include <string>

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
