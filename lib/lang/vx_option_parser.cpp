/*
 * Turns a command line into given options with their values and a tail of positional words. The
 * argc/argv form copies the words into a list and hands it to the list form, which matches each
 * dashed word against the registered options by prefix and lets takeValue consume the word after
 * it. The options must therefore be added before parse, and the getters read what it stored in
 * them. A failure passes through fail, which keeps the message and returns false. When help or
 * version was given, a successful parse does not return to its caller.
 */
#include "vx_option_parser.h"

#include <cstdlib>
#include <iostream>
#include <new>

#include "vx_ascii.h"

namespace {

// Digits and '-' only, in any position ("5-3" and "-" pass); an empty word passes too.
bool isDigitsOrDashes(const VxString& word) {
  for (int i = 0; i < word.length(); ++i) {
    const char c = word.charAt(i);
    if (!vxIsDigit(c) && c != '-') return false;
  }
  return true;
}

// One digit; or a sign and a rest that is an integer; or an integer as a whole.
bool isSignedInteger(const VxString& word) {
  const int n = word.length();
  // A lone character must be a digit, so a bare sign is refused here and never reaches the test of
  // an empty rest.
  if (n == 1) return vxIsDigit(word.charAt(0));
  const char first = word.charAt(0);
  if (first == '-' || first == '+') return VxString(word.value() + 1, n - 1).isInteger();
  return word.isInteger();
}

}  // namespace

VxOptionParser::VxOptionParser() {
  // Lookups return the first option of a name, so a tool that adds its own "help" or "version"
  // cannot displace these two.
  addFlag("help");
  addFlag("version");
}

VxOptionParser::~VxOptionParser() { delete[] arguments_; }

bool VxOptionParser::add(int kind, const VxString& name) {
  VxOption* option = new (std::nothrow) VxOption(kind, name);
  if (option == nullptr) return false;
  // The list owns the option once append succeeds; after a failed append it is still ours to
  // delete.
  if (options_.append(option)) return true;
  delete option;
  return false;
}

bool VxOptionParser::parse(int argc, char** argv) {
  programName_.clear();
  VxStringList words;
  if (argv != nullptr && argc > 0 && argv[0] != nullptr) {
    programName_.assignText(argv[0]);
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
      VxString* word = new (std::nothrow) VxString(argv[i]);
      if (word == nullptr || !words.append(word)) {
        delete word;
        return fail("ERROR: out of memory\n");
      }
    }
  }
  return parse(words);
}

bool VxOptionParser::fail(const VxString& message) {
  errorText_ = message;
  return false;
}

bool VxOptionParser::parse(const VxStringList& words) {
  // References handed out by argument() for the last parse die here. The count is reset with the
  // array, so a parse that fails further on leaves no positional arguments.
  delete[] arguments_;
  arguments_ = nullptr;
  argumentCount_ = 0;
  const int count = words.count();
  if (count > 0) {
    // Each positional argument comes from a different word, so one slot per word is enough.
    arguments_ = new (std::nothrow) VxString[count];
    if (arguments_ == nullptr) return fail("ERROR: out of memory\n");
  }

  for (int next = 0; next < count;) {
    // The index moves past the option word at once, so takeValue finds the candidate value at
    // next.
    const VxString& word = *words.get(next++);
    // The integer test keeps a word such as "-5" from being looked up as an option.
    if (word.charAt(0) != '-' || word.isInteger()) {
      // This word and every one after it are positional.
      for (int i = next - 1; i < count; ++i) arguments_[argumentCount_++] = *words.get(i);
      break;
    }

    int dashes = 0;
    while (word.charAt(dashes) == '-') ++dashes;
    // The number of dashes does not matter: "-help" and "--help" both look up "help".
    const VxString name(word.value() + dashes, word.length() - dashes);

    // Longest match in list order; an exact name ends the search. Every later option that
    // matches as far as the best one counts as a tie.
    VxOption* best = nullptr;
    int bestLength = 0;
    int ties = 0;
    for (int i = 0; i < options_.count(); ++i) {
      VxOption* option = options_.get(i);
      const int m = option->matchLength(name);
      // A mismatch gives 0 and so also counts as a tie while bestLength is 0; the first real match
      // resets the count. With help, version and host, "-ho" ends with no ties, while "-h" takes
      // help and then counts host as one tie.
      if (m == bestLength) ++ties;
      // With options "input" and "in", the word "-in" first matches input by prefix, then finds
      // its exact name here and wins without a tie.
      if (option->name().equals(name)) {
        best = option;
        bestLength = m;
        ties = 0;
        break;
      }
      if (m > bestLength) {
        best = option;
        bestLength = m;
        ties = 0;
      }
    }

    // This test must come before the one on ties: when nothing matched, the mismatches have been
    // counted as ties, and the word would be reported as ambiguous.
    if (best == nullptr) {  // an option of the empty name is found, exactly, at length 0
      VxString message("ERROR: unknown option ");
      return fail(message.append(word).appendChar('\n'));
    }
    if (ties > 0) {
      VxString message("ERROR: ambiguous option '");
      message.append(word).appendText("'\n\tcould be:\n");
      for (int i = 0; i < options_.count(); ++i) {
        const VxOption* option = options_.get(i);
        if (option->matchLength(name) == bestLength)
          message.appendText("\t\t-").append(option->name()).appendChar('\n');
      }
      return fail(message);
    }
    if (!takeValue(*best, word, words, next)) return false;
  }

  // Reached only after the whole line was read without error, so a bad option elsewhere on the
  // line suppresses both handlers. std::exit does not unwind the stack, so destructors of local
  // objects in the callers do not run.
  if (const VxOption* help = findOption("help"); help != nullptr && help->isGiven()) {
    if (helpHandler_ != nullptr) helpHandler_();
    std::exit(0);
  }
  if (const VxOption* version = findOption("version"); version != nullptr && version->isGiven()) {
    if (versionHandler_ != nullptr) versionHandler_();
    std::exit(0);
  }
  return true;
}

// Reads the value of `option` (named on the command line by `word`) from the word at `next`,
// which it then consumes, and marks the option given. False, with the error text set, when the
// value is missing or not of the option's kind.
bool VxOptionParser::takeValue(VxOption& option, const VxString& word, const VxStringList& words, int& next) {
  const int kind = option.kind();
  if (kind == VX_OPTION_STRING || kind == VX_OPTION_INT || kind == VX_OPTION_SIGNED_INT) {
    // The next word is taken whatever it looks like: a text option followed by "-help" gets
    // "-help" as its value.
    if (next >= words.count()) {
      VxString message("ERROR: parameter '");
      return fail(message.append(word).appendText("' missing input\n"));
    }
    const VxString& value = *words.get(next);
    if (kind == VX_OPTION_INT) {
      if (value.length() == 0) {
        VxString message("ERROR: option expects an integer '");
        return fail(message.append(word).appendChar('\''));
      }
      if (!isDigitsOrDashes(value)) {
        VxString message("ERROR: parameter '");
        return fail(message.append(value).appendText("' is not an integer\n"));
      }
    } else if (kind == VX_OPTION_SIGNED_INT) {
      // The empty word is refused first because isSignedInteger reads the first character.
      if (value.length() == 0) {
        VxString message("ERROR: parameter '");
        return fail(message.append(word).appendText("' is blank\n"));
      }
      if (!isSignedInteger(value)) {
        VxString message("ERROR: parameter '");
        return fail(message.append(word).appendText("' is not an integer\n"));
      }
    }
    // Nothing is stored until the value has passed its checks, so a refused word leaves the
    // option's earlier value and given flag as they were.
    option.setValue(value);
    ++next;
  }
  option.setGiven(true);
  return true;
}

const VxString& VxOptionParser::argument(int index) const {
  // The fallback lets a caller read any index without a check, but only argumentCount() tells a
  // real argument from the program name.
  if (index < 0 || index >= argumentCount_) return programName_;
  return arguments_[index];
}

VxOption* VxOptionParser::findOption(const VxString& name) const {
  for (int i = 0; i < options_.count(); ++i) {
    VxOption* option = options_.get(i);
    if (option->name().equals(name)) return option;
  }
  return nullptr;
}

bool VxOptionParser::getFlag(const VxString& name, bool& given) const {
  // Like the other getters, this leaves the output parameter untouched when it returns false.
  const VxOption* option = findOption(name);
  if (option == nullptr) return false;
  given = option->isGiven();
  return true;
}

bool VxOptionParser::getInt(const VxString& name, int& value) const {
  const VxOption* option = findOption(name);
  if (option == nullptr || !option->isGiven()) return false;
  // The conversion stops at the first character that does not fit, so "5-3", which the integer
  // check lets pass, reads as 5.
  value = option->value().toInt();
  return true;
}

bool VxOptionParser::getSignedInt(const VxString& name, int& value, char& sign) const {
  const VxOption* option = findOption(name);
  if (option == nullptr || !option->isGiven() || option->value().length() == 0) return false;
  const VxString& text = option->value();
  const char first = text.charAt(0);
  if (first == '-' || first == '+') {
    sign = first;
    // The sign is reported apart from the number: "-5" gives '-' and 5, "+5" gives '+' and 5, and
    // "5" gives '=' and 5. A caller that wants the negative number applies the sign itself.
    value = VxString(text.value() + 1, text.length() - 1).toInt();
  } else {
    sign = '=';
    value = text.toInt();
  }
  return true;
}

bool VxOptionParser::getString(const VxString& name, VxString& value) const {
  const VxOption* option = findOption(name);
  if (option == nullptr || !option->isGiven()) return false;
  value = option->value();
  return true;
}

void VxOptionParser::printUsage() const {
  std::cout << "help: " << programName_ << " ";
  for (int i = 0; i < options_.count(); ++i) std::cout << "-" << options_.get(i)->name() << " ";
  std::cout << "\n" << std::flush;
}

void VxOptionParser::printHelp() const {
  std::cout << "help: " << programName_ << "\n";
  for (int i = 0; i < options_.count(); ++i) std::cout << "\t-" << options_.get(i)->name() << "\n";
}
