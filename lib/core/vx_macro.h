// VxMacro: named text values with "$" expansion (class id 98, "macro").
//
// `expand` copies a text and replaces each reference, "$NAME" or "$(NAME)", by the value stored
// under NAME; a name without a stored value is offered to the resolver, when one is set, and
// otherwise vanishes. Only the values are written to either form (member "value", tag 1, the
// string hash); the resolver is neither written nor copied.
#pragma once

#include <functional>
#include <utility>

#include "vx_record.h"
#include "vx_string_hash.h"

class VxMacro : public VxRecord<VxMacro> {
 public:
  static constexpr int kClassId = 98;
  static constexpr const char* kTypeName = "macro";
  static const VxMembers<VxMacro>& members() {
    static const VxMembers<VxMacro> m = {vxMember<&VxMacro::values_>("value", 1)};
    return m;
  }

  // Gives a value for a name that is not stored: writes it into `value` and returns true, or
  // returns false when it has none.
  using Resolver = std::function<bool(const VxString& name, VxString& value)>;

  VxMacro() = default;
  // A copy holds the values only: it has no resolver.
  VxMacro(const VxMacro& other) : VxRecord<VxMacro>(other), values_(other.values_) {}
  // Copies the values only; this macro keeps its own resolver.
  VxMacro& operator=(const VxMacro& other) { return assign(other); }
  VxMacro& assign(const VxMacro& other);

  // Stores a copy of `value` under a copy of `name`, replacing an earlier value of that name.
  void setValue(const VxString& name, const VxString& value);
  // Copies the value stored under `name` into `out` and returns `out`; null when none is stored
  // (`out` is then left as it was).
  VxString* value(const VxString& name, VxString& out) const;
  void setResolver(Resolver resolver) { resolver_ = std::move(resolver); }
  bool hasResolver() const { return static_cast<bool>(resolver_); }

  const VxStringHash& values() const { return values_; }
  VxStringHash& values() { return values_; }

  // A new string: `text` with every reference replaced. Scanning from the left, a '$' starts a
  // reference and is dropped. "$(" takes every byte up to the next ')' (or the end of the text)
  // as the name; otherwise the name is the longest run of ASCII letters, digits and '_' after
  // the '$', possibly empty. The reference becomes the stored value, else the resolver's text,
  // else nothing.
  VxString expand(const VxString& text) const;

 private:
  VxStringHash values_;
  Resolver resolver_;
};

// The pack operations of these records are compiled once, in vx_macro.cpp (see vx_record_forms.h).
extern template class VxRecord<VxMacro>;
