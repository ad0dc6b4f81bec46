// The expression parsers and the tree walks on hostile text. Every form reads the input without
// building a tree nested deeper than the walks go (chains of any length are one level); the
// resolver's count matches the nodes that hold it and it goes with the last of them; a tree that
// was built evaluates, and evaluates alike twice.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vx_expression.h"
#include "vx_expression_text.h"
#include "vx_fuzz_check.h"

namespace {

// Larger texts only repeat what smaller ones reach, more slowly.
constexpr size_t kMaxInput = 64 * 1024;

class WatchedResolver : public VxReference {
 public:
  explicit WatchedResolver(bool* deleted) : deleted_(deleted) {}
  ~WatchedResolver() override { *deleted_ = true; }
  // Names starting with "v" stand for a number, to reach the number tables through leaves.
  void value(const VxString& name, VxString& out) override {
    if (name.charAt(0) == 'v') {
      out.assignInt((name.length() % 2000) * 1000003);
    } else {
      out = name;
    }
  }
  bool isTrue(const VxString& name) override { return name.length() % 2 == 0; }

 private:
  bool* deleted_;
};

void parseAndWalk(const VxString& text, VxExpressionForm form) {
  bool deleted = false;
  auto* root = new VxExpression;
  auto* resolver = new WatchedResolver(&deleted);
  root->setReference(resolver);
  const bool answer = root->parse(text, form);
  (void)answer;

  FUZZ_CHECK(nestingOf(root) <= VxExpression::kMaxDepth);
  FUZZ_CHECK(resolver->refCount() == nodesIn(root));

  VxExprValue first, second;
  FUZZ_CHECK(root->evaluate(first));
  FUZZ_CHECK(root->evaluate(second));
  FUZZ_CHECK(shownValue(first) == shownValue(second));
  root->isTrue();
  VxStringList names;
  root->collectOperands(names);
  FUZZ_CHECK(names.count() <= nodesIn(root));

  delete root;
  FUZZ_CHECK(deleted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const VxString text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  parseAndWalk(text, VX_EXPRESSION_INFIX);
  parseAndWalk(text, VX_EXPRESSION_POSTFIX);
  parseAndWalk(text, VX_EXPRESSION_PREFIX);

  // The other two tokenisers feed the infix reader too.
  VxExpression paren, comma;
  paren.parseParenTokens(text);
  comma.parseCommaTokens(text);
  FUZZ_CHECK(nestingOf(&paren) <= VxExpression::kMaxDepth);
  FUZZ_CHECK(nestingOf(&comma) <= VxExpression::kMaxDepth);
  VxExprValue value;
  FUZZ_CHECK(paren.evaluate(value));
  FUZZ_CHECK(comma.evaluate(value));
  return 0;
}
