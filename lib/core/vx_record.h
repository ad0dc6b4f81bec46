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
//
// The operations are only declared here: vx_record_forms.h holds their bodies, and the record's
// own source file compiles them once (`template class VxRecord<VxTime>;`, declared in the record's
// header as `extern template class VxRecord<VxTime>;`).
#pragma once

#include <string>

#include <type_traits>
#include <utility>
#include <vector>

#include "vx_element.h"
#include "vx_pack.h"
#include "vx_tagged.h"
#include "vx_tagged_layout.h"
#include "vx_text_layout.h"
#include "vx_text_lines.h"

// How the tagged reader and writer of a table reach a member: ints and strings straight through
// a typed member pointer, other values and nested records through the two tagged functions of
// the entry, and an entry made by hand (whose tagged functions are null) through its pack and
// unpack, which work on the record's own pack state. A nested record of one int or string member
// (a time, a status, an address, a hardware address: several in every work item) is read and
// written element by element through its tagged functions, and laid out with its owner (see
// VxTableTagged::layoutOf) by the entry's `layOut`.
enum class VxMemberKind : unsigned char { kInt, kString, kTagged, kOwn, kNested };

template <class R>
struct VxMember {
  const char* name;
  int tag;
  void (*pack)(R& record, int tag);
  void (*unpack)(R& record, int tag);
  void (*packNamed)(R& record, const char* name);
  void (*unpackNamed)(R& record, const char* name);
  VxMemberKind kind = VxMemberKind::kOwn;
  int R::*intAt = nullptr;
  VxString R::*stringAt = nullptr;
  void (*write)(VxPackBuffer& out, R& record, int tag) = nullptr;
  void (*read)(VxReadCursor& in, R& record, int tag) = nullptr;
  // The text writer of a member that is neither an int nor a string, when it has one (see
  // vxWriteNamed below); else the text form goes through packNamed.
  void (*writeNamed)(VxPackBuffer& out, R& record, const VxTextName& name) = nullptr;
  // A nested record of one int or string member: adds its step to its owner's layout, and (when
  // its type name is fixed) to its owner's text layout.
  void (*layOut)(VxTaggedLayout& layout, const R& owner, int tag) = nullptr;
  void (*layOutText)(VxTextLayout& layout, const R& owner, const VxTextName& name) = nullptr;
  // The name as the text form's lines hold it, with its length: laid out once, when the table is
  // built.
  VxTextName text = VxTextName::of(name);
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

// Tagged writing and reading of one element of a value of a member or an item, through the buffer
// and the cursor of the run (see VxTableTagged below).
inline void vxWriteElement(VxPackBuffer& out, int tag, int& value) { VxTagged::writeInt(out, tag, value); }
inline void vxWriteElement(VxPackBuffer& out, int tag, VxString& value) { VxTagged::writeString(out, tag, value); }
inline void vxWriteElement(VxPackBuffer& out, int tag, bool& value) { VxTagged::writeBool(out, tag, value); }
inline void vxWriteElement(VxPackBuffer& out, int tag, char& value) { VxTagged::writeChar(out, tag, value); }
inline void vxReadExact(VxReadCursor& c, int tag, int& value) { VxTagged::readInt(c, tag, value); }
inline void vxReadExact(VxReadCursor& c, int tag, VxString& value) { VxTagged::readString(c, tag, value); }
inline void vxReadExact(VxReadCursor& c, int tag, bool& value) { VxTagged::readBool(c, tag, value); }
inline void vxReadExact(VxReadCursor& c, int tag, char& value) { VxTagged::readChar(c, tag, value); }
template <class T>
std::enable_if_t<std::is_base_of_v<VxPack, T>> vxWriteElement(VxPackBuffer& out, int tag, T& record);
template <class T>
std::enable_if_t<std::is_base_of_v<VxPack, T>> vxReadExact(VxReadCursor& c, int tag, T& record);

// Text writing of one member line or object block of a value of a member or an item, through
// the buffer of the run, at its depth (see VxTableText below). `writer` writes the line piece by
// piece when the buffer cannot hold it whole, and grows the buffer then.
inline void vxWriteNamed(VxPackBuffer& out, VxPack& writer, const VxTextName& name, int& value) {
  if (!VxTextLines::intLine(out, name, value)) writer.packNamedInt(name.name, name.length, value);
}
inline void vxWriteNamed(VxPackBuffer& out, VxPack& writer, const VxTextName& name, VxString& value) {
  if (VxTextLines::needsEscaping(value.value(), value.length()) ||
      !VxTextLines::memberLine(out, name, value.value(), value.length()))
    writer.packNamedString(name.name, name.length, value);
}
inline void vxWriteNamed(VxPackBuffer& out, VxPack& writer, const VxTextName& name, bool& value) {
  int i = value ? 1 : 0;
  vxWriteNamed(out, writer, name, i);
}
inline void vxWriteNamed(VxPackBuffer& out, VxPack& writer, const VxTextName& name, char& value) {
  int i = static_cast<signed char>(value);
  vxWriteNamed(out, writer, name, i);
}
template <class T>
std::enable_if_t<std::is_base_of_v<VxPack, T>> vxWriteNamed(VxPackBuffer& out, VxPack& writer, const VxTextName& name,
                                                            T& record);

template <class T, class = void>
struct VxHasNamedWriter : std::false_type {};
template <class T>
struct VxHasNamedWriter<T, std::void_t<decltype(vxWriteNamed(std::declval<VxPackBuffer&>(), std::declval<VxPack&>(),
                                                             std::declval<const VxTextName&>(), std::declval<T&>()))>>
    : std::true_type {};

template <class T, class = void>
struct VxHasTaggedElement : std::false_type {};
template <class T>
struct VxHasTaggedElement<T, std::void_t<decltype(vxWriteElement(std::declval<VxPackBuffer&>(), 0, std::declval<T&>())),
                                         decltype(vxReadExact(std::declval<VxReadCursor&>(), 0, std::declval<T&>()))>>
    : std::true_type {};

template <class R>
class VxRecord;

// True when record class T reads and writes the tagged form by its own table alone (neither T
// nor a class between it and VxRecord<T> has its own packTagged or unpackTagged).
template <class T, class = void>
struct VxTaggedByTable : std::false_type {};
template <class T>
struct VxTaggedByTable<T, std::enable_if_t<std::is_base_of_v<VxRecord<T>, T>>>
    : std::bool_constant<std::is_same_v<decltype(&T::packTagged), void (VxRecord<T>::*)()> &&
                         std::is_same_v<decltype(&T::unpackTagged), void (VxRecord<T>::*)()> &&
                         std::is_same_v<decltype(&T::unpackRun), void (VxRecord<T>::*)()>> {};

// The type name a class answers when its typeName is that of the class template C, fixed by C's
// own parameters (kName); specialised beside each template that answers its record's kTypeName.
template <class C>
struct VxFixedTypeName : std::false_type {};

// True when record class T writes the text form by its own table alone (neither T nor a class
// between it and VxRecord<T> has its own packNamed).
template <class T, class = void>
struct VxNamedByTable : std::false_type {};
template <class T>
struct VxNamedByTable<T, std::enable_if_t<std::is_base_of_v<VxRecord<T>, T>>>
    : std::bool_constant<std::is_same_v<decltype(&T::packNamed), void (VxRecord<T>::*)()>> {};

// The byte distance from record `owner` to its member `member`.
template <class R, class M>
std::ptrdiff_t vxDistance(const R& owner, const M& member) {
  return reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&owner);
}

// Where the one int or string member of `nested`, a nested record of `owner`, lies in the owner.
template <class R, class M>
std::ptrdiff_t vxOnlyMemberAt(const R& owner, const M& nested) {
  const VxMember<M>& only = M::members().front();
  return only.kind == VxMemberKind::kString ? vxDistance(owner, nested.*only.stringAt)
                                            : vxDistance(owner, nested.*only.intAt);
}

// The table entry of member P of record R (R defaults to the class that declares P).
template <auto P, class R = typename VxMemberPointer<decltype(P)>::Owner>
VxMember<R> vxMember(const char* name, int tag) {
  using M = typename VxMemberPointer<decltype(P)>::Type;
  using E = VxElement<M>;
  VxMember<R> m{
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
  if constexpr (std::is_same_v<M, int>) {
    m.kind = VxMemberKind::kInt;
    m.intAt = P;
  } else if constexpr (std::is_same_v<M, VxString>) {
    m.kind = VxMemberKind::kString;
    m.stringAt = P;
  } else if constexpr (VxHasTaggedElement<M>::value) {
    m.kind = VxMemberKind::kTagged;
    m.write = [](VxPackBuffer& out, R& r, int t) { vxWriteElement(out, t, r.*P); };
    m.read = [](VxReadCursor& in, R& r, int t) { vxReadExact(in, t, r.*P); };
    if constexpr (VxTaggedByTable<M>::value) {
      const VxMembers<M>& inner = M::members();
      const VxMemberKind innerKind = inner.size() == 1 ? inner.front().kind : VxMemberKind::kOwn;
      if (innerKind == VxMemberKind::kInt || innerKind == VxMemberKind::kString) {
        m.kind = VxMemberKind::kNested;
        m.layOut = [](VxTaggedLayout& layout, const R& r, int t) {
          const VxMember<M>& only = M::members().front();
          layout.addNested(t, (r.*P).M::classId(), only.tag, only.kind == VxMemberKind::kString,
                           vxOnlyMemberAt(r, r.*P));
        };
        using TypeNamer = typename VxMemberPointer<decltype(&M::typeName)>::Owner;
        if constexpr (VxNamedByTable<M>::value && VxFixedTypeName<TypeNamer>::value) {
          m.layOutText = [](VxTextLayout& layout, const R& r, const VxTextName& n) {
            constexpr const char* type = VxFixedTypeName<TypeNamer>::kName;
            const VxMember<M>& only = M::members().front();
            layout.addNested(n, type, static_cast<int>(std::char_traits<char>::length(type)), only.text,
                             only.kind == VxMemberKind::kString, vxOnlyMemberAt(r, r.*P));
          };
        }
      }
    }
  }
  if constexpr (VxHasNamedWriter<M>::value)
    m.writeNamed = [](VxPackBuffer& out, R& r, const VxTextName& n) { vxWriteNamed(out, r, n, r.*P); };
  return m;
}

// For each tag the first member of a table that has it, and for each member the next one of its
// tag; built once per table.
struct VxTagIndex {
  std::vector<int> first;
  std::vector<int> next;

  template <class R>
  static const VxTagIndex& of() {
    static const VxTagIndex index = [] {
      const VxMembers<R>& members = R::members();
      VxTagIndex built;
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

// The tagged form of a member table: writing its members, in order, into one buffer; and reading
// the current element of a cursor into the members of its tag, in table order, until one
// consumes it.
struct VxTableTagged {
  // R's members as steps over byte offsets (see vx_tagged_layout.h): the same for every R, so laid
  // out once, from the first record written.
  template <class R>
  static const VxTaggedLayout& layoutOf(const R& r, const VxMembers<R>& members) {
    static const VxTaggedLayout layout = [&] {
      VxTaggedLayout built;
      for (const VxMember<R>& m : members) {
        switch (m.kind) {
          case VxMemberKind::kInt: built.addInt(m.tag, vxDistance(r, r.*m.intAt)); break;
          case VxMemberKind::kString: built.addString(m.tag, vxDistance(r, r.*m.stringAt)); break;
          case VxMemberKind::kNested: m.layOut(built, r, m.tag); break;
          default: built.addOther(); break;
        }
      }
      built.finish();
      const VxTagIndex& index = VxTagIndex::of<R>();
      for (size_t i = 0; i < members.size(); ++i) {
        const int tag = members[i].tag;
        if (tag < 0 || index.first[tag] != static_cast<int>(i)) built.readElsewhere(i);
      }
      return built;
    }();
    return layout;
  }

  // The members in order: runs of the layout's steps in one pass each, every other member (and
  // all of them when the buffer must grow) by its own element writer.
  template <class R>
  static void write(VxPackBuffer& out, R& r, const VxMembers<R>& members) {
    const VxTaggedLayout& layout = layoutOf(r, members);
    for (size_t i = 0; i < members.size(); ++i) {
      i = layout.writeSteps(out, &r, i);
      if (i < members.size()) writeMember(out, r, members[i]);
    }
  }

  template <class R>
  static void writeMember(VxPackBuffer& out, R& r, const VxMember<R>& m) {
    switch (m.kind) {
      case VxMemberKind::kInt: VxTagged::writeInt(out, m.tag, r.*m.intAt); break;
      case VxMemberKind::kString: VxTagged::writeString(out, m.tag, r.*m.stringAt); break;
      case VxMemberKind::kTagged:
      case VxMemberKind::kNested: m.write(out, r, m.tag); break;
      case VxMemberKind::kOwn: {
        const auto writing = VxPack::writingInto(out);
        m.pack(r, m.tag);
        break;
      }
    }
  }

  template <class R>
  static void readCurrent(VxReadCursor& c, R& r, const VxMembers<R>& members, const VxTagIndex& index) {
    const int tag = c.tag;
    if (tag >= static_cast<int>(index.first.size())) return;
    for (int i = index.first[tag]; i >= 0 && !c.found; i = index.next[i]) {
      const VxMember<R>& m = members[i];
      switch (m.kind) {
        case VxMemberKind::kInt: VxTagged::readInt(c, tag, r.*m.intAt); break;
        case VxMemberKind::kString: VxTagged::readString(c, tag, r.*m.stringAt); break;
        case VxMemberKind::kTagged:
        case VxMemberKind::kNested: m.read(c, r, tag); break;
        case VxMemberKind::kOwn: {
          const auto reading = VxPack::readingFrom(c);
          m.unpack(r, tag);
          break;
        }
      }
    }
  }

  // The body of a nested record of one int or string member when it holds exactly that member's
  // element, in a read by runs: read at once, and true. Else false, with the body untouched, for
  // the run's reader.
  template <class R>
  VX_TAGGED_INLINE static bool readSingle(VxReadCursor& body, R& r, const VxMembers<R>& members) {
    if (members.size() != 1 || body.left < 8 || body.reading != VxTaggedReading::kRuns) return false;
    const VxMember<R>& m = members.front();
    const unsigned char* p = body.rd;
    if (vxGetBig16(p) != m.tag) return false;
    const int type = vxGetBig16(p + 2);
    if (m.kind == VxMemberKind::kInt) {
      if (type != VX_TYPE_INT || body.left != 8) return false;
      r.*m.intAt = static_cast<int32_t>(vxGetBig32(p + 4));
    } else if (m.kind == VxMemberKind::kString) {
      if (type != VX_TYPE_STRING || static_cast<int64_t>(vxGetBig32(p + 4)) != body.left - 8) return false;
      if (body.left > 8) (r.*m.stringAt).assignExact(reinterpret_cast<const char*>(p + 8), body.left - 8);
    } else {
      return false;
    }
    body.rd += body.left;
    body.left = 0;
    return true;
  }

  // The whole run under the cursor: runs of elements exactly as the layout writes them in one pass
  // each, every other element offered to the members of its tag. After such an element the layout
  // is tried again from the step after the first member of its tag. A read element by element
  // offers every element to the members of its tag.
  template <class R>
  static void read(VxReadCursor& c, R& r) {
    const VxMembers<R>& members = R::members();
    const VxTagIndex& index = VxTagIndex::of<R>();
    const VxTaggedLayout& layout = layoutOf(r, members);
    const bool runs = c.reading == VxTaggedReading::kRuns;
    size_t step = 0;
    while (c.left >= 4 && !VxTagged::stopped(c)) {
      if (runs) step = layout.readSteps(c, &r, step);
      if (c.left < 4) break;
      VxTagged::next(c);
      const int tag = c.tag;
      readCurrent(c, r, members, index);
      VxTagged::skipUnread(c);
      if (tag < static_cast<int>(index.first.size()) && index.first[tag] >= 0) step = index.first[tag] + 1;
    }
  }
};

// The text form of a member table: its members' lines and blocks, in order, into one buffer at
// its depth. Runs of the text layout's steps are written in one pass each; every other member
// (and all of them when the buffer must grow) line by line, ints and strings straight from the
// typed member pointer.
struct VxTableText {
  // Adds R's members, laid out from record r, to a layout being built (see vx_text_layout.h).
  template <class R>
  static void layOut(VxTextLayout& built, const R& r, const VxMembers<R>& members) {
    for (const VxMember<R>& m : members) {
      if (m.kind == VxMemberKind::kInt)
        built.addInt(m.text, vxDistance(r, r.*m.intAt));
      else if (m.kind == VxMemberKind::kString)
        built.addString(m.text, vxDistance(r, r.*m.stringAt));
      else if (m.kind == VxMemberKind::kNested && m.layOutText != nullptr)
        m.layOutText(built, r, m.text);
      else
        built.addOther();
    }
  }

  // R's members at the buffer's depth, through R's layout for that depth, kept from the first
  // record of class R written there. Past the depths kept (or when memory failed) every member is
  // written line by line: for a record met that deep, cheaper than laying it out for one call.
  template <class R>
  static void write(VxPackBuffer& out, R& r, const VxMembers<R>& members) {
    static VxTextLayoutCache layouts;
    const VxTextLayout* layout = layouts.at(out.depth, [&](VxTextLayout& built) { layOut(built, r, members); });
    for (size_t i = 0; i < members.size(); ++i) {
      if (layout != nullptr) i = layout->writeSteps(out, &r, i);
      if (i < members.size()) writeMember(out, r, members[i]);
    }
  }

  template <class R>
  static void writeMember(VxPackBuffer& out, R& r, const VxMember<R>& m) {
    switch (m.kind) {
      case VxMemberKind::kInt: vxWriteNamed(out, r, m.text, r.*m.intAt); break;
      case VxMemberKind::kString: vxWriteNamed(out, r, m.text, r.*m.stringAt); break;
      default:
        if (m.writeNamed != nullptr)
          m.writeNamed(out, r, m.text);
        else
          m.packNamed(r, m.name);
        break;
    }
  }
};

template <class R>
class VxRecord : public VxPack {
 public:
  int classId() const override { return R::kClassId; }
  // Sized exactly, so a short name stays inside the string: the text form asks once per object.
  VxString typeName() const override {
    VxString name;
    name.assignExact(R::kTypeName, static_cast<int>(std::char_traits<char>::length(R::kTypeName)));
    return name;
  }

  // The four operations walk R's table; their bodies are in vx_record_forms.h (see there).
  void packTagged() override;
  // Offers the element to the members of its tag only, in table order, until one consumes it.
  void unpackTagged() override;
  // The whole run with the table looked up once, when the record reads by the table (neither R
  // nor a class derived from it has its own unpackTagged); else element by element.
  void unpackRun() override;
  void packNamed() override;
  void unpackNamed() override;
};

template <class R>
struct VxFixedTypeName<VxRecord<R>> : std::true_type {
  static constexpr const char* kName = R::kTypeName;
};

// A nested record of exactly class T, a member or an item, as its object block: its type name
// and its members without a virtual call.
template <class T>
std::enable_if_t<std::is_base_of_v<VxPack, T>> vxWriteNamed(VxPackBuffer& out, VxPack& writer, const VxTextName& name,
                                                            T& record) {
  const int depth = out.depth;
  using TypeNamer = typename VxMemberPointer<decltype(&T::typeName)>::Owner;
  if constexpr (VxFixedTypeName<TypeNamer>::value) {
    constexpr const char* type = VxFixedTypeName<TypeNamer>::kName;
    constexpr int typeLength = static_cast<int>(std::char_traits<char>::length(type));
    if (!VxTextLines::objectHead(out, name, type, typeLength))
      writer.packNamedObjectHead(name.name, name.length, type, typeLength);
  } else {
    const VxString type = record.T::typeName();
    if (!VxTextLines::objectHead(out, name, type.value(), type.length()))
      writer.packNamedObjectHead(name.name, name.length, type.value(), type.length());
  }
  out.depth = depth + 2;
  if constexpr (VxNamedByTable<T>::value)
    VxTableText::write(out, record, T::members());
  else
    record.T::packNamed();
  out.depth = depth;
  if (!VxTextLines::objectTail(out, name)) writer.packNamedObjectTail(name.name, name.length);
}

// Nested records of exactly class T: a member, or an item just made.
template <class T>
std::enable_if_t<std::is_base_of_v<VxPack, T>> vxWriteElement(VxPackBuffer& out, int tag, T& record) {
  const int start = VxTagged::openObject(out, tag, record.T::classId());
  if (start < 0) return;
  if constexpr (VxTaggedByTable<T>::value) {
    VxTableTagged::write(out, record, T::members());
  } else {
    const auto writing = VxPack::writingInto(out);
    record.T::packTagged();
  }
  VxTagged::closeObject(out, start);
}

template <class T>
std::enable_if_t<std::is_base_of_v<VxPack, T>> vxReadExact(VxReadCursor& c, int tag, T& record) {
  VxReadCursor body;
  if (!VxTagged::enterObject(c, tag, record.T::classId(), body)) return;
  if constexpr (VxTaggedByTable<T>::value) {
    if (VxTableTagged::readSingle(body, record, T::members())) return;
    VxTableTagged::read(body, record);
  } else {
    const auto reading = VxPack::readingFrom(body);
    record.T::unpackRun();
  }
}
