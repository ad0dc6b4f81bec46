// VxOptionParser: the command line of a tool built on the library (class id 81).
//
// A command line is a run of named options followed by positional arguments. An option is
// introduced by one or more dashes and named by any prefix of its name that no other option
// shares (an exact name always wins, also over longer names it prefixes). A flag takes nothing;
// a text, integer or signed-integer option takes the next word as its value. The first word that
// does not begin with '-', or that is an integer as a whole ("-", "-5"), starts the positional
// arguments: it and every word after it are positional, whatever they hold.
//
// Every parser knows the flags "help" and "version" (always its first two options). When either
// was given, a successful parse runs the matching handler, if one is set, and ends the process
// with exit status 0 ("help" first).
//
// The parser prints nothing when a parse fails: parse returns false and errorText() holds the
// message, which stays until another failure replaces it. A failed parse stores no positional
// arguments; options read before the failure keep what they got. Given flags are never cleared.
#pragma once

#include "vx_base.h"
#include "vx_option.h"
#include "vx_string.h"
#include "vx_string_list.h"

class VxOptionParser : public VxBase {
 public:
  static constexpr int kClassId = 81;
  using Handler = void (*)();

  VxOptionParser();
  VxOptionParser(const VxOptionParser&) = delete;
  VxOptionParser& operator=(const VxOptionParser&) = delete;
  ~VxOptionParser() override;

  int classId() const override { return kClassId; }

  // Append a new option of that kind, not given; false when it could not be added. Duplicate
  // names are accepted (lookups find the first).
  bool addFlag(const VxString& name) { return add(VX_OPTION_FLAG, name); }
  bool addString(const VxString& name) { return add(VX_OPTION_STRING, name); }
  bool addInt(const VxString& name) { return add(VX_OPTION_INT, name); }
  bool addSignedInt(const VxString& name) { return add(VX_OPTION_SIGNED_INT, name); }

  VxOptionParser& setHelpHandler(Handler handler) {
    helpHandler_ = handler;
    return *this;
  }
  VxOptionParser& setVersionHandler(Handler handler) {
    versionHandler_ = handler;
    return *this;
  }

  // argv[0] is the program name; the words after it are parsed. A null entry before argc ends
  // the words.
  bool parse(int argc, char** argv);
  // The words after the program name.
  bool parse(const VxStringList& words);

  const VxString& errorText() const { return errorText_; }
  const VxString& programName() const { return programName_; }
  int argumentCount() const { return argumentCount_; }
  // The positional argument at `index`; the program name for an index outside 0 .. count - 1.
  const VxString& argument(int index) const;

  bool hasOption(const VxString& name) const { return findOption(name) != nullptr; }
  // The first option of exactly that name; null when there is none.
  VxOption* findOption(const VxString& name) const;

  // False when there is no such option; else whether it was given.
  bool getFlag(const VxString& name, bool& given) const;
  // False when there is no such option or it was not given; else the value read as atoi reads it
  // (0 for an empty value), on any kind.
  bool getInt(const VxString& name, int& value) const;
  // False when there is no such option, it was not given or its value is empty. A leading '+' or
  // '-' becomes `sign` and the integer is the rest (0 when nothing follows); otherwise `sign` is
  // '=' and the integer is the whole value.
  bool getSignedInt(const VxString& name, int& value, char& sign) const;
  // False when there is no such option or it was not given; else a copy of its value.
  bool getString(const VxString& name, VxString& value) const;

  // "help: <program> -help -version ... " and a line feed, on standard output (flushed).
  void printUsage() const;
  // "help: <program>", then one line "\t-<name>" per option, on standard output.
  void printHelp() const;

 private:
  bool add(int kind, const VxString& name);
  bool fail(const VxString& message);
  bool takeValue(VxOption& option, const VxString& word, const VxStringList& words, int& next);

  VxString programName_;
  VxOptionList options_;
  VxString* arguments_ = nullptr;  // room for all the words of the last parse
  int argumentCount_ = 0;
  VxString errorText_;
  Handler helpHandler_ = nullptr;
  Handler versionHandler_ = nullptr;
};
