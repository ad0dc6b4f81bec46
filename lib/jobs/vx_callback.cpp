/*
 * Turns callback language codes into words and back, expands trigger and ready texts, and fills a
 * callback list from a library file. Both language conversions search one table, so a new language
 * needs a single row there. Trigger expansion relies on vxIsValidEventName to filter the words and
 * on the VxEvent constructor to parse the ones that remain. Library loading sends its language
 * word through the same table.
 */
#include "vx_callback.h"

#include "vx_ascii.h"
#include "vx_config_file.h"
#include "vx_record_forms.h"
#include "vx_string_list.h"
#include "vx_tokenizer.h"
#include "vx_remainder.h"

namespace {

struct LanguageWord {
  int language;
  const char* word;
};

// In the order the word reader compares them.
const LanguageWord kLanguageWords[] = {
    {VX_LANGUAGE_PERL, "perl"},
    {VX_LANGUAGE_PYTHON, "python"},
    {VX_LANGUAGE_TCL, "tcl"},
    {VX_LANGUAGE_VEXA, "vexa"},
    {VX_LANGUAGE_POST, "post"},
    {VX_LANGUAGE_MAIL, "mail"},
    {VX_LANGUAGE_DEPENDENCY, "dependency"},
};

}  // namespace

VxString VxCallback::languageText() const {
  for (const LanguageWord& entry : kLanguageWords)
    if (entry.language == language_) return VxString(entry.word);
  // Codes 0 and 5 share this word, so a new callback's 0 comes back as 5 after a trip through
  // text.
  return VxString("unknown");
}

void VxCallback::setLanguageFromText(const VxString& word) {
  for (const LanguageWord& entry : kLanguageWords) {
    if (word.equals(entry.word)) {
      language_ = entry.language;
      return;
    }
  }
  language_ = VX_LANGUAGE_UNKNOWN;
}

void VxCallback::triggerEvents(VxEventList& events) const {
  VxStringList words;
  splitParenTokens(triggers_, words);
  VxStringHash names;  // the keys make each name appear once
  for (int i = 0; i < words.count(); ++i)
    if (vxIsValidEventName(*words.get(i))) names.insert(new VxString, *words.get(i));
  // Walks the raw slots, where one without a name has a null key. A name repeated in the trigger,
  // as in "done-job-a or done-job-a", gives one event.
  for (int s = 0; s < names.allocatedSlots(); ++s) {
    const VxString* name = names.keyAt(s);
    if (name == nullptr) continue;
    auto* event = new VxEvent(*name);
    events.appendOrDelete(event);
  }
}

void VxCallback::readyFlags(VxStringHash& flags) const {
  const char* p = ready_.value();
  const int n = ready_.length();
  int i = 0;
  while (i < n) {
    const int start = i;
    while (i < n && !vxIsWhitespace(p[i])) ++i;
    // The value character follows the one blank; an entry cut short before it stores nothing.
    if (i + 1 >= n) return;
    // For "a 1,b 0" the first name ends at index 1, its value is read at 2 and the next name
    // starts at 4.
    flags.insert(new VxString(p + i + 1, 1), VxString(p + start, i - start));
    i += 3;  // the blank, the value and the separator
  }
}

int VxCallback::pidModulo(int n) const { return pid_ < 0 ? -1 : vxRemainder(pid_, n); }

void VxCallbackList::loadLibrary(const VxString& path) {
  const VxConfigFile file(path);
  VxStringList names;
  file.sectionNames(names);
  for (int i = 0; i < names.count(); ++i) {
    const VxString& name = *names.get(i);
    const VxConfig* section = file.section(name);
    if (section == nullptr) continue;
    const VxString& language = section->get("language");
    const VxString& code = section->get("code");
    if (language.length() == 0 || code.length() == 0) continue;
    auto* callback = new VxCallback;
    callback->setTriggers(name);
    callback->setCode(code);
    callback->setLanguageFromText(language);
    // Without this key the callback keeps its max of -1.
    const VxString& max = section->get("max");
    if (max.length() > 0) callback->setMax(max.toInt());
    appendOrDelete(callback);
  }
}

// The pack operations of the records of vx_callback.h (see vx_record_forms.h).
template class VxRecord<VxCallback>;
template class VxList<VxCallback>;
