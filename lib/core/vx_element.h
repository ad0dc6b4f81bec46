// VxElement<T>: how a value of type T is written and read as one element of a record, in both
// forms. Containers use it for their items and the member tables for record members; a member
// table uses packMember and unpackMember instead when the element has them (a member's class is
// known exactly, an item's is not).
#pragma once

#include <type_traits>
#include <typeinfo>
#include <utility>

#include "vx_pack.h"

template <class T, class Enable = void>
struct VxElement;

// True when `v` is a complete object of class T, not of a class derived from it: such a record is
// written through T's own table, without a virtual call. The type_info pointers are compared first,
// which answers nearly every item of a list at once.
template <class T>
inline bool vxIsExactly(const T& v) {
  const std::type_info& type = typeid(v);
  return &type == &typeid(T) || type == typeid(T);
}

// Nested records: a type-4 element in the tagged form, an "object" block in the text form.
template <class T>
struct VxElement<T, std::enable_if_t<std::is_base_of_v<VxPack, T>>> {
  static constexpr int kType = VX_TYPE_OBJECT;
  static void pack(VxPack& p, int tag, T& v) {
    if (vxIsExactly(v))
      p.packExactObject(tag, v);
    else
      p.packObject(tag, v);
  }
  // A member is a complete object of class T: no virtual calls.
  static void packMember(VxPack& p, int tag, T& v) { p.packExactObject(tag, v); }
  static void unpackMember(VxPack& p, int tag, T& v) { p.unpackExactObject(tag, v); }
  static void unpack(VxPack& p, int tag, T& v) { p.unpackObject(tag, v); }
  static void packNamed(VxPack& p, const char* name, T& v) { p.packNamedObject(name, v); }
  static void unpackNamed(VxPack& p, const char* name, T& v) { p.unpackNamedObject(name, v); }
};

template <>
struct VxElement<VxString> {
  static constexpr int kType = VX_TYPE_STRING;
  static void pack(VxPack& p, int tag, const VxString& v) { p.packString(tag, v); }
  static void unpack(VxPack& p, int tag, VxString& v) { p.unpackString(tag, v); }
  static void packNamed(VxPack& p, const char* name, const VxString& v) { p.packNamedString(name, v); }
  static void unpackNamed(VxPack& p, const char* name, VxString& v) { p.unpackNamedString(name, v); }
};

template <>
struct VxElement<int> {
  static constexpr int kType = VX_TYPE_INT;
  static void pack(VxPack& p, int tag, int v) { p.packInt(tag, v); }
  static void unpack(VxPack& p, int tag, int& v) { p.unpackInt(tag, v); }
  static void packNamed(VxPack& p, const char* name, int v) { p.packNamedInt(name, v); }
  static void unpackNamed(VxPack& p, const char* name, int& v) { p.unpackNamedInt(name, v); }
};

template <>
struct VxElement<bool> {
  static constexpr int kType = VX_TYPE_BOOL;
  static void pack(VxPack& p, int tag, bool v) { p.packBool(tag, v); }
  static void unpack(VxPack& p, int tag, bool& v) { p.unpackBool(tag, v); }
  static void packNamed(VxPack& p, const char* name, bool v) { p.packNamedBool(name, v); }
  static void unpackNamed(VxPack& p, const char* name, bool& v) { p.unpackNamedBool(name, v); }
};

template <>
struct VxElement<char> {
  static constexpr int kType = VX_TYPE_CHAR;
  static void pack(VxPack& p, int tag, char v) { p.packChar(tag, v); }
  static void unpack(VxPack& p, int tag, char& v) { p.unpackChar(tag, v); }
  static void packNamed(VxPack& p, const char* name, char v) { p.packNamedChar(name, v); }
  static void unpackNamed(VxPack& p, const char* name, char& v) { p.unpackNamedChar(name, v); }
};

template <class E, class P, class M, class = void>
struct VxHasPackMember : std::false_type {};
template <class E, class P, class M>
struct VxHasPackMember<E, P, M, std::void_t<decltype(E::packMember(std::declval<P&>(), 0, std::declval<M&>()))>>
    : std::true_type {};

template <class E, class P, class M, class = void>
struct VxHasUnpackMember : std::false_type {};
template <class E, class P, class M>
struct VxHasUnpackMember<E, P, M, std::void_t<decltype(E::unpackMember(std::declval<P&>(), 0, std::declval<M&>()))>>
    : std::true_type {};

// Reads the current element into `v`, whose class is exactly T: a member, or an item just made.
template <class P, class T>
void vxUnpackExact(P& p, int tag, T& v) {
  if constexpr (VxHasUnpackMember<VxElement<T>, P, T>::value)
    VxElement<T>::unpackMember(p, tag, v);
  else
    VxElement<T>::unpack(p, tag, v);
}
