// VxPathmap: how one machine names its storage (class id 154, "pathmap").
//
// Two string maps: logical_map from a logical name to the path this machine uses for it, and
// direct_map from a path key to a path. Both are owned and copied deeply; the pack state stays
// each record's own.
//
// Besides the record forms a path map has a text of its own, a sectioned configuration text
// (VxConfigFile) with the direct entries in a section "direct" and the logical ones in "logical":
//
//   [direct]
//   /proj=/mnt/proj
//   {C:\proj}=/mnt/proj
//   {\\fs\proj}="/mnt/my proj"
//   [logical]
//   PROJ=C:\proj
//
// The writer keeps every key and value that the grammar can hold exactly:
//  - a key is written as it is when it is one word of the grammar (a Unix path, a name) or one
//    of the one-character tokens ':', ']', '=', '}' and '\'; otherwise in braces, each '}' in it
//    written "\}". A key that ends in '\', that is "[" or a lone line end, or that holds a byte
//    outside printable ASCII, tab and the line ends has no form that reads back: it is left out,
//    so that the entries after it still read;
//  - a value is written as it is when it is not empty and holds only printable ASCII other than
//    blank, '#', '"', '{' and '}' (the reader joins its pieces back: C:\proj reads as itself);
//    otherwise in double quotes, each '"' written "\"", when it holds no line end and does not
//    end in '\'; otherwise in braces with its trailing backslashes after the closing brace.
//    The reader drops bytes outside printable ASCII, tab and the line ends, so a value loses
//    them, and it resolves "$" references, so a value holding '$' may not read back as itself.
// Texts written the plain way (key=value, nothing quoted) still read as before.
#pragma once

#include "vx_record.h"
#include "vx_string_hash.h"

class VxPathmap : public VxRecord<VxPathmap> {
 public:
  static constexpr int kClassId = 154;
  static constexpr const char* kTypeName = "pathmap";
  static const VxMembers<VxPathmap>& members() {
    static const VxMembers<VxPathmap> m = {
        vxMember<&VxPathmap::logical_map_>("logical_map", 1),
        vxMember<&VxPathmap::direct_map_>("direct_map", 2),
    };
    return m;
  }

  // Both maps empty.
  VxPathmap() = default;
  // Both maps empty, then readFile of the path.
  explicit VxPathmap(const VxString& path);
  VxPathmap(const VxPathmap&) = default;
  VxPathmap& operator=(const VxPathmap&) = default;
  // Each map becomes a copy of the other path map's.
  VxPathmap& copyFrom(const VxPathmap& other) { return *this = other; }

  VxStringHash& logicalMap() { return logical_map_; }
  const VxStringHash& logicalMap() const { return logical_map_; }
  VxStringHash& directMap() { return direct_map_; }
  const VxStringHash& directMap() const { return direct_map_; }

  // True when the two maps hold at least one entry between them.
  bool hasEntries() const { return logical_map_.count() + direct_map_.count() != 0; }

  // Reads the whole file (an empty text when it cannot be read) and parses it.
  void readFile(const VxString& path);
  // Reads the text as a sectioned configuration text and adds the options of its section
  // "direct" to the direct map and those of "logical" to the logical map, each in the section's
  // key order. Entries already held stay; an equal key takes the new value. Other sections and
  // lines before the first header are ignored. Returns nothing; the sectioned text's own warnings
  // (a missing parent, a budget run out, a value cut at the length cap) go to standard error, and
  // its byte and work budgets bound what a text builds and the steps it takes (vx_config_file.h).
  void parse(const VxString& text);
  // The same over `length` bytes of `text`; nothing for a null text or a length below 1.
  void parse(const char* text, int length);

  // The text form: "[direct]\n", a line key=value per direct entry, then
  // "[logical]\n" and the logical entries, each map in slot order (see the top of this file).
  VxString text() const;

 private:
  VxStringHash logical_map_;
  VxStringHash direct_map_;
};

// The pack operations of these records are compiled once, in vx_pathmap.cpp (see vx_record_forms.h).
extern template class VxRecord<VxPathmap>;
