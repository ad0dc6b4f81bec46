// VxRecord<R>: a record whose members are said once, in a table.
//
// A record lists its members in write order as (text name, tag, member) and the four pack
// operations walk that list, so the tagged form, the text form and both readers stay in step:
//
//   class VxTime : public VxRecord<VxTime> {
//    public:
//     static constexpr int kClassId = 33;
//     static constexpr const char* kTypeName = "time";
//     static const VxMembers<VxTime>& members() {
//       static const VxMembers<VxTime> m = {vxMember<&VxTime::value_>("value", 1)};
//       return m;
//     }
//    private:
//     int value_ = 0;
//   };
//
// A record whose form the table cannot say overrides the one operation concerned.
#pragma once

#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "vx_element.h"
#include "vx_pack.h"

template <class R>
struct VxMember {
  const char* name;
  int tag;
  void (*pack)(R& record, int tag);
  void (*unpack)(R& record, int tag);
  void (*packNamed)(R& record, const char* name);
  void (*unpackNamed)(R& record, const char* name);
};

template <class R>
using VxMembers = std::vector<VxMember<R>>;

template <class P>
struct VxMemberPointer;
template <class C, class M>
struct VxMemberPointer<M C::*> {
  using Owner = C;
  using Type = M;
};

// The table entry of member P of record R (R defaults to the class that declares P).
template <auto P, class R = typename VxMemberPointer<decltype(P)>::Owner>
VxMember<R> vxMember(const char* name, int tag) {
  using M = typename VxMemberPointer<decltype(P)>::Type;
  using E = VxElement<M>;
  return VxMember<R>{
      name,
      tag,
      [](R& r, int t) {
        if constexpr (VxHasPackMember<E, R, M>::value)
          E::packMember(r, t, r.*P);
        else
          E::pack(r, t, r.*P);
      },
      [](R& r, int t) { vxUnpackExact(r, t, r.*P); },
      [](R& r, const char* n) { E::packNamed(r, n, r.*P); },
      [](R& r, const char* n) { E::unpackNamed(r, n, r.*P); },
  };
}

template <class R>
class VxRecord : public VxPack {
 public:
  int classId() const override { return R::kClassId; }
  VxString typeName() const override { return VxString(R::kTypeName); }

  void packTagged() override {
    R& self = static_cast<R&>(*this);
    for (const VxMember<R>& m : R::members()) m.pack(self, m.tag);
  }
  // Offers the element to the members of its tag only, in table order, until one consumes it.
  void unpackTagged() override {
    R& self = static_cast<R&>(*this);
    const VxMembers<R>& members = R::members();
    const TagIndex& index = tagIndex();
    const int tag = currentTag();
    if (tag >= static_cast<int>(index.first.size())) return;
    for (int i = index.first[tag]; i >= 0 && !elementFound(); i = index.next[i]) members[i].unpack(self, tag);
  }
  // The whole run with the table looked up once, when the record reads by the table (neither R
  // nor a class derived from it has its own unpackTagged); else element by element.
  void unpackRun() override {
    if constexpr (std::is_same_v<decltype(&R::unpackTagged), void (VxRecord<R>::*)()>) {
      if (typeid(*this) == typeid(R)) {
        R& self = static_cast<R&>(*this);
        const VxMembers<R>& members = R::members();
        const TagIndex& index = tagIndex();
        const int top = static_cast<int>(index.first.size());
        while (elementsLeft() && !readStopped()) {
          nextElement();
          const int tag = currentTag();
          if (tag < top)
            for (int i = index.first[tag]; i >= 0 && !elementFound(); i = index.next[i]) members[i].unpack(self, tag);
          skipUnread();
        }
        return;
      }
    }
    VxPack::unpackRun();
  }
  void packNamed() override {
    R& self = static_cast<R&>(*this);
    for (const VxMember<R>& m : R::members()) m.packNamed(self, m.name);
  }
  void unpackNamed() override {
    R& self = static_cast<R&>(*this);
    for (const VxMember<R>& m : R::members()) m.unpackNamed(self, m.name);
  }

 private:
  // For each tag the first member that has it, and for each member the next one of its tag.
  struct TagIndex {
    std::vector<int> first;
    std::vector<int> next;
  };
  static const TagIndex& tagIndex() {
    static const TagIndex index = [] {
      const VxMembers<R>& members = R::members();
      TagIndex built;
      int top = -1;
      for (const VxMember<R>& m : members) top = m.tag > top ? m.tag : top;
      built.first.assign(top + 1, -1);
      built.next.assign(members.size(), -1);
      for (int i = static_cast<int>(members.size()) - 1; i >= 0; --i) {
        const int tag = members[i].tag;
        if (tag < 0) continue;
        built.next[i] = built.first[tag];
        built.first[tag] = i;
      }
      return built;
    }();
    return index;
  }
};
