// The two lists of record classes (vx_record_classes.h) against the library's headers: every class
// a header declares with a class id, and that derives from VxPack, is in exactly one list under the
// id its header gives; the factory builds exactly the classes of VX_CONTENT_RECORDS and none of
// VX_NESTED_RECORDS.
//
// The headers are read as text, independently of the lists, so that a class missing from both is
// found. A class counts as a record when its base clause names VxPack or a record class anywhere,
// template arguments included: VxDerivedRecord<VxAdminResult, VxResult> derives from its second
// argument. The scan must find every listed class too, which keeps the scan itself honest.
#include "vx_record_classes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace vx_record_classes_test {

namespace {

struct Listed {
  const char* name;
  int classId;
  bool content;  // in VX_CONTENT_RECORDS, else in VX_NESTED_RECORDS
};

#define VX_LISTED_CONTENT(Record) {#Record, Record::kClassId, true},
#define VX_LISTED_NESTED(Record) {#Record, Record::kClassId, false},
const Listed kListed[] = {VX_CONTENT_RECORDS(VX_LISTED_CONTENT) VX_NESTED_RECORDS(VX_LISTED_NESTED)};
#undef VX_LISTED_CONTENT
#undef VX_LISTED_NESTED

// A class as a header defines it.
struct Declared {
  std::string header;              // below lib/
  std::vector<std::string> bases;  // every name in its base clause
  int classId = 0;
  bool hasClassId = false;
};

// The code of a header with its comments and the insides of its literals blanked out.
std::string codeOf(const std::string& text) {
  std::string code;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '/' && next == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      code += '\n';
    } else if (c == '/' && next == '*') {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 1;
      code += ' ';
    } else if (c == '"' || c == '\'') {
      ++i;
      while (i < text.size() && text[i] != c) i += text[i] == '\\' ? 2 : 1;
      code += "0";
    } else {
      code += c;
    }
  }
  return code;
}

// Names, numbers and single punctuation characters.
std::vector<std::string> tokensOf(const std::string& code) {
  std::vector<std::string> tokens;
  for (size_t i = 0; i < code.size();) {
    const unsigned char c = static_cast<unsigned char>(code[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (std::isalnum(c) || c == '_') {
      size_t end = i;
      while (end < code.size() && (std::isalnum(static_cast<unsigned char>(code[end])) || code[end] == '_')) ++end;
      tokens.push_back(code.substr(i, end - i));
      i = end;
    } else {
      tokens.push_back(std::string(1, code[i++]));
    }
  }
  return tokens;
}

bool isName(const std::string& token) {
  return !token.empty() && (std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '_');
}

// Adds the classes `header` defines: "class Name [final] [: bases] {", and the kClassId each
// declares in its own body.
void scan(const std::string& header, const std::vector<std::string>& t, std::map<std::string, Declared>& classes) {
  struct Open {
    std::string name;
    int depth;  // of its body
  };
  std::vector<Open> open;
  int depth = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == "{") {
      ++depth;
    } else if (t[i] == "}") {
      if (!open.empty() && open.back().depth == depth) open.pop_back();
      --depth;
    } else if ((t[i] == "class" || t[i] == "struct") && i + 2 < t.size() && isName(t[i + 1])) {
      size_t j = i + 2;
      if (t[j] == "final") ++j;
      std::vector<std::string> bases;
      if (j < t.size() && t[j] == ":") {
        for (++j; j < t.size() && t[j] != "{" && t[j] != ";"; ++j) {
          if (isName(t[j])) bases.push_back(t[j]);
        }
      }
      if (j >= t.size() || t[j] != "{") continue;  // a declaration, or a template parameter
      Declared& declared = classes[t[i + 1]];
      declared.header = header;
      declared.bases.insert(declared.bases.end(), bases.begin(), bases.end());
      open.push_back({t[i + 1], ++depth});
      i = j;
    } else if (t[i] == "kClassId" && i > 0 && t[i - 1] == "int" && i + 2 < t.size() && t[i + 1] == "=" &&
               !open.empty() && open.back().depth == depth) {
      Declared& declared = classes[open.back().name];
      declared.classId = std::stoi(t[i + 2]);
      declared.hasClassId = true;
    }
  }
}

// Every class the library's headers define.
std::map<std::string, Declared> declaredClasses() {
  namespace fs = std::filesystem;
  std::map<std::string, Declared> classes;
  const fs::path library(VX_LIBRARY_DIR);
  for (const auto& entry : fs::recursive_directory_iterator(library)) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    scan(entry.path().lexically_relative(library).string(), tokensOf(codeOf(text.str())), classes);
  }
  return classes;
}

// The classes that derive from VxPack, through any chain of the headers' classes.
std::set<std::string> recordClasses(const std::map<std::string, Declared>& classes) {
  std::set<std::string> records = {"VxPack"};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [name, declared] : classes) {
      if (records.count(name) != 0) continue;
      for (const std::string& base : declared.bases) {
        if (base != name && records.count(base) != 0) {
          records.insert(name);
          grew = true;
          break;
        }
      }
    }
  }
  records.erase("VxPack");
  return records;
}

TEST(VxRecordClasses, EveryRecordClassOfTheHeadersIsInOneList) {
  const std::map<std::string, Declared> classes = declaredClasses();
  const std::set<std::string> records = recordClasses(classes);
  std::map<std::string, int> listed;  // name -> how often listed
  for (const Listed& l : kListed) ++listed[l.name];

  for (const std::string& name : records) {
    const Declared& declared = classes.at(name);
    if (!declared.hasClassId) continue;
    EXPECT_EQ(listed.count(name), 1u) << name << " (class id " << declared.classId << ", lib/" << declared.header
                                      << ") is in neither VX_CONTENT_RECORDS nor VX_NESTED_RECORDS "
                                         "(vx_record_classes.h)";
  }
  for (const Listed& l : kListed) {
    EXPECT_EQ(listed[l.name], 1) << l.name << " is listed more than once";
    const auto declared = classes.find(l.name);
    const bool scanned = declared != classes.end() && declared->second.hasClassId && records.count(l.name) != 0;
    ASSERT_TRUE(scanned) << "the header scan does not find the listed record class " << l.name;
    EXPECT_EQ(declared->second.classId, l.classId) << l.name;
  }
}

template <class Record>
void expectBuilt(const char* name) {
  testing::internal::CaptureStdout();
  const std::unique_ptr<VxPack> made(VxMessage::createByClassId(Record::kClassId));
  testing::internal::GetCapturedStdout();
  ASSERT_NE(made, nullptr) << "the factory builds no " << name;
  const VxPack& record = *made;
  EXPECT_TRUE(typeid(record) == typeid(Record)) << "class id " << Record::kClassId << " does not build a " << name;
}

// A nested record may share its id with a content record (VxConfigHash with VxConfigList): the
// factory then builds that one.
template <class Record>
void expectNotBuilt(const char* name) {
  testing::internal::CaptureStdout();
  const std::unique_ptr<VxPack> made(VxMessage::createByClassId(Record::kClassId));
  testing::internal::GetCapturedStdout();
  const VxPack* record = made.get();
  EXPECT_TRUE(record == nullptr || typeid(*record) != typeid(Record)) << "the factory builds " << name;
}

TEST(VxRecordClasses, TheFactoryBuildsTheContentRecordsAndNoOther) {
#define VX_EXPECT_BUILT(Record) expectBuilt<Record>(#Record);
#define VX_EXPECT_NOT_BUILT(Record) expectNotBuilt<Record>(#Record);
  VX_CONTENT_RECORDS(VX_EXPECT_BUILT)
  VX_NESTED_RECORDS(VX_EXPECT_NOT_BUILT)
#undef VX_EXPECT_BUILT
#undef VX_EXPECT_NOT_BUILT
}

}  // namespace

}  // namespace vx_record_classes_test
