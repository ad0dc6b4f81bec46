// The three parsers of VxExpression, and the operator words they know.
#include <cstdint>
#include <cstring>
#include <new>

#include "vx_expression.h"
#include "vx_tokenizer.h"

namespace {

const char* const kOperatorWords[] = {
    "min", "max", "sub", "add", "mul", "div", "xor", "mod", "^", "%",  "in", "has", "=",  "-",  "!",
    "not", "&&",  "and", "||",  "or",  "&",   "|",   "/",   "*", "==", "eq", "!=",  "=~", "ne", "<>",
    "<",   "lt",  ">",   "gt",  "<=",  "le",  ">=",  "ge",  "+", "<<", ">>", "rs",  "ls", ";",  ":",
};

struct Precedence {
  int level;
  const char* words[18];
};

// Checked in order; a word in none of the rows has the lowest level.
const Precedence kPrecedence[] = {
    {1024, {",", ";"}},
    {256, {"(", ")"}},
    {128, {"--", "!", "not"}},
    {64, {"/", "*", "div", "mul", "%", "mod"}},
    {32, {"+", "-", "add", "sub"}},
    {16, {"&", "|", "^", "xor"}},
    {8, {"=", "==", "eq", "<>", "=~", "!=", "ne", "<", "lt", ">", "gt", "<=", "le", ">=", "ge", "in", "has"}},
    {4, {"&&", "and", "||", "or"}},
    {2, {"<<", ">>", "rs", "ls"}},
};
constexpr int kLowestPrecedence = 1;

// What the tables above say of one word, looked up by the word's bytes and length as one number:
// every word they name has at most kLongestWord bytes.
struct WordFacts {
  uint32_t key = 0;
  bool operatorWord = false;
  int precedence = kLowestPrecedence;
};
constexpr int kLongestWord = 3;
// Room for every word of both tables, named twice or not.
constexpr int kNamedWords = static_cast<int>(sizeof kOperatorWords / sizeof kOperatorWords[0] +
                                             sizeof kPrecedence / sizeof kPrecedence[0] * sizeof Precedence::words /
                                                 sizeof Precedence::words[0]);

uint32_t keyOf(const char* bytes, int n) {
  uint32_t key = static_cast<uint32_t>(n) << 24;
  for (int i = 0; i < n; ++i) key |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return key;
}

// Null for a word the tables do not name.
const WordFacts* factsOf(const VxString& word) {
  static const struct Table {
    WordFacts words[kNamedWords];
    int count = 0;
    WordFacts& entry(const char* text) {
      const uint32_t key = keyOf(text, static_cast<int>(std::strlen(text)));
      for (int i = 0; i < count; ++i)
        if (words[i].key == key) return words[i];
      words[count].key = key;
      return words[count++];
    }
  } table = [] {
    Table t;
    // The rows backwards, so that a word's first row is the one that stays.
    for (int row = static_cast<int>(sizeof kPrecedence / sizeof kPrecedence[0]); row-- > 0;)
      for (const char* text : kPrecedence[row].words)
        if (text) t.entry(text).precedence = kPrecedence[row].level;
    for (const char* text : kOperatorWords) t.entry(text).operatorWord = true;
    return t;
  }();
  if (word.length() < 1 || word.length() > kLongestWord) return nullptr;
  const uint32_t key = keyOf(word.value(), word.length());
  for (int i = 0; i < table.count; ++i)
    if (table.words[i].key == key) return &table.words[i];
  return nullptr;
}

const char kOpenParen[] = "(";
const char kCloseParen[] = ")";
const char kUnaryMinus[] = "--";

// The word on top of the operator stack; null when the stack is empty.
const VxString* topOf(const VxStringList& ops) { return ops.count() > 0 ? ops.get(ops.count() - 1) : nullptr; }

}  // namespace

bool VxExpression::isOperatorWord(const VxString& word) {
  const WordFacts* facts = factsOf(word);
  return facts && facts->operatorWord;
}

int VxExpression::operatorPrecedence(const VxString& word) {
  const WordFacts* facts = factsOf(word);
  return facts ? facts->precedence : kLowestPrecedence;
}

int VxExpression::chainLevel(const VxString& word) {
  if (isUnaryWord(word) || !isOperatorWord(word)) return 0;
  return operatorPrecedence(word);
}

bool VxExpression::isUnaryWord(const VxString& word) {
  return vxIsWord(word, "not") || vxIsWord(word, "!") || vxIsWord(word, kUnaryMinus);
}

bool VxExpression::parse(const VxString& text, VxExpressionForm form) {
  VxStringList tokens;
  splitExpressionTokens(text, tokens);
  return parseTokens(tokens, form);
}

void VxExpression::parseParenTokens(const VxString& text) {
  VxStringList tokens;
  splitParenTokens(text, tokens);
  parseTokens(tokens, VX_EXPRESSION_INFIX);
}

void VxExpression::parseCommaTokens(const VxString& text) {
  VxStringList tokens;
  splitCommaTokens(text, tokens);
  parseTokens(tokens, VX_EXPRESSION_INFIX);
}

bool VxExpression::parseTokens(VxStringList& tokens, VxExpressionForm form) {
  switch (form) {
    case VX_EXPRESSION_POSTFIX: return parsePostfix(tokens);
    case VX_EXPRESSION_PREFIX: return parsePrefix(tokens);
    case VX_EXPRESSION_INFIX: break;
  }
  return parseInfix(tokens);
}

namespace {

// The node stack of a parse, and whether it has run out of memory.
struct NodeStack {
  VxExpressionList nodes;
  bool outOfMemory = false;

  void push(VxExpression* node) {
    if (!node) {
      outOfMemory = true;
    } else if (!nodes.append(node)) {
      delete node;
      outOfMemory = true;
    }
  }
};

}  // namespace

bool VxExpression::parsePostfix(const VxStringList& tokens) {
  NodeStack stack;
  bool complete = true;
  for (int i = 0; i < tokens.count() && !stack.outOfMemory; ++i) {
    const VxString& token = *tokens.get(i);
    VxExpression* node = newNode();
    if (!node) {
      stack.outOfMemory = true;
      break;
    }
    if (!isOperatorWord(token)) {
      node->setOperand(token);
    } else {
      node->setOp(token);
      node->setRight(stack.nodes.pop());
      // An operator that finds no operand at all is still a node, and no failure.
      if (node->right_ && !isUnaryWord(token)) {
        node->setLeft(stack.nodes.pop());
        if (!node->left_) complete = false;
      }
    }
    stack.push(node);
  }
  return finish(stack.nodes, complete && !stack.outOfMemory);
}

bool VxExpression::parsePrefix(const VxStringList& tokens) {
  NodeStack stack;
  bool complete = true;
  for (int i = tokens.count() - 1; i >= 0 && !stack.outOfMemory; --i) {
    const VxString& token = *tokens.get(i);
    VxExpression* node = newNode();
    if (!node) {
      stack.outOfMemory = true;
      break;
    }
    if (!isOperatorWord(token)) {
      node->setOperand(token);
    } else if (isUnaryWord(token)) {
      node->setOp(token);
      node->setRight(stack.nodes.pop());
    } else {
      node->setOp(token);
      node->setLeft(stack.nodes.pop());
      node->setRight(stack.nodes.pop());
      if (!node->right_) complete = false;
    }
    stack.push(node);
  }
  return finish(stack.nodes, complete && !stack.outOfMemory);
}

namespace {

// An operator node over the top node (its right child) and, for a binary word, the next one.
// An empty stack leaves the child empty; that is no failure.
void reduce(VxExpression* node, const VxString& word, NodeStack& stack) {
  if (!node) {
    stack.outOfMemory = true;
    return;
  }
  node->setOp(word);
  node->setRight(stack.nodes.pop());
  if (!VxExpression::isUnaryWord(word)) node->setLeft(stack.nodes.pop());
  stack.push(node);
}

}  // namespace

bool VxExpression::parseInfix(VxStringList& tokens) {
  NodeStack stack;
  VxStringList ops;
  bool expectOperand = true;

  // Takes the top word off the operator stack and reduces it, unless it is "(" (then only dropped
  // when `reduceParen` is false). False when the stack was empty or a "(" stopped it.
  auto reduceTop = [&](bool reduceParen) {
    VxString* word = ops.pop();
    if (!word) return false;
    const bool paren = vxIsWord(*word, kOpenParen);
    if (!paren || reduceParen) reduce(newNode(), *word, stack);
    delete word;
    return !paren;
  };
  auto pushWord = [&](const VxString& word) {
    auto* copy = new (std::nothrow) VxString(word);
    if (!copy || !ops.append(copy)) {
      delete copy;
      stack.outOfMemory = true;
    }
  };

  for (int i = 0; i < tokens.count() && !stack.outOfMemory; ++i) {
    VxString& token = *tokens.get(i);
    if (vxIsWord(token, kOpenParen)) {
      pushWord(token);
      expectOperand = true;
      continue;
    }
    if (vxIsWord(token, kCloseParen)) {
      while (reduceTop(false)) {
      }
      expectOperand = false;
      continue;
    }
    bool isOperator = isOperatorWord(token);
    if (isOperator && expectOperand) {
      if (vxIsWord(token, "-")) {
        token = kUnaryMinus;
      } else if (!vxIsWord(token, "not") && !vxIsWord(token, "!")) {
        isOperator = false;  // a binary word where an operand belongs is one
      }
    }
    if (!isOperator) {
      VxExpression* leaf = newNode();
      if (leaf) leaf->setOperand(token);
      stack.push(leaf);
      expectOperand = false;
      continue;
    }
    // Only a pending word of strictly higher precedence is reduced first, never one of the same
    // level: operators of equal precedence group to the right ("10 - 4 - 3" is 10 - (4 - 3) = 9).
    // Stored expressions depend on this grouping.
    const int precedence = operatorPrecedence(token);
    for (const VxString* top = topOf(ops); top && !vxIsWord(*top, kOpenParen) && operatorPrecedence(*top) > precedence;
         top = topOf(ops)) {
      reduceTop(true);
    }
    pushWord(token);
    expectOperand = true;
  }
  // Every pending word, top first; an unclosed "(" becomes a binary node of its own.
  while (!stack.outOfMemory && ops.count() > 0) reduceTop(true);
  return finish(stack.nodes, !stack.outOfMemory);
}

bool VxExpression::finish(VxExpressionList& nodes, bool complete) {
  VxExpression* bottom = nodes.get(0);
  if (!bottom || !bottom->fitsDepth(kMaxDepth)) return false;
  VxExpression* oldLeft = left_;
  VxExpression* oldRight = right_;
  left_ = bottom->left_;
  right_ = bottom->right_;
  bottom->left_ = nullptr;
  bottom->right_ = nullptr;
  value_ = bottom->value_;
  operand_ = bottom->operand_;
  op_ = bottom->op_;
  destroyTree(oldLeft);
  destroyTree(oldRight);
  return complete && nodes.count() == 1;
}
