// VxFile: a whole file as a record (its base name, the path it was read from and its bytes), so
// that files travel inside farm messages; and VxFileList, the list of them that file queries
// answer with.
#pragma once

#include "vx_record.h"
#include "vx_string.h"
#include "vx_typed_list.h"

class VxFile : public VxRecord<VxFile> {
 public:
  static constexpr int kClassId = 105;
  static constexpr const char* kTypeName = "file";
  // The tags are written in the order 0, 2, 1.
  static const VxMembers<VxFile>& members() {
    static const VxMembers<VxFile> m = {
        vxMember<&VxFile::name_>("name", 0),
        vxMember<&VxFile::source_>("source", 2),
        vxMember<&VxFile::data_>("data", 1),
    };
    return m;
  }

  // Every member empty.
  VxFile() = default;
  // load(path).
  explicit VxFile(const VxString& path) { load(path); }

  // Reads the whole file in text mode (see readFileText): data becomes its contents, name its
  // base name and source the path. When the file does not exist or cannot be opened nothing
  // changes and the answer is false.
  bool load(const VxString& path);
  // Writes data to the file (writeFileText).
  void save(const VxString& path) const;

  VxString& name() { return name_; }
  VxString& source() { return source_; }
  VxString& data() { return data_; }
  const VxString& name() const { return name_; }
  const VxString& source() const { return source_; }
  const VxString& data() const { return data_; }

 private:
  VxString name_;
  VxString source_;
  VxString data_;
};

class VxFileList : public VxTypedList<VxFileList, VxFile> {
 public:
  static constexpr int kClassId = 119;
  static constexpr const char* kTypeName = "file_list";
};

// The pack operations of these records are compiled once, in vx_file.cpp (see vx_record_forms.h).
extern template class VxRecord<VxFile>;
extern template class VxList<VxFile>;
