// The key = value text of vx.conf. The input is cut at its first NUL into a text of options and a
// template; what follows a second NUL becomes one more raw value. The options parsed from the text
// must read back from their own text form and from any template they are rendered into, the
// rendering must stand still when rendered again, and writing and reading twice must agree.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "vx_config.h"
#include "vx_fuzz_check.h"

namespace {

using Options = std::map<std::string, std::string>;

Options optionsOf(const VxConfig& config) {
  Options out;
  VxStringList keys;
  config.keys(keys);
  for (int i = 0; i < keys.count(); ++i) out[bytesOf(*keys.get(i))] = bytesOf(config.get(*keys.get(i)));
  return out;
}

Options parsedOf(const VxString& text) {
  VxConfig config;
  config.parseText(text);
  return optionsOf(config);
}

// The keys come back, and every value that has an exact form comes back as itself.
void checkReadBack(const VxConfig& config, const Options& back) {
  const Options given = optionsOf(config);
  FUZZ_CHECK(back.size() == given.size());
  for (const auto& [key, value] : given) {
    const auto it = back.find(key);
    FUZZ_CHECK(it != back.end());
    const VxString v(value.data(), static_cast<int>(value.size()));
    if (VxConfig::writesExactly(v)) FUZZ_CHECK(it->second == value);
  }
}

VxString slice(const std::string& input, size_t from, size_t to) {
  if (from > input.size()) from = input.size();
  if (to > input.size()) to = input.size();
  return VxString(input.data() + from, static_cast<int>(to - from));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\0');
  const size_t second = cut == std::string::npos ? cut : input.find('\0', cut + 1);
  const VxString optionsText = slice(input, 0, cut);
  const VxString templateText = cut == std::string::npos ? VxString() : slice(input, cut + 1, second);

  VxConfig config;
  config.parseText(optionsText);
  if (second != std::string::npos) config.set("raw", slice(input, second + 1, input.size()));

  // Parse, write, parse: the options come back; write and parse again: nothing changes.
  const VxString written = config.text();
  const Options back = parsedOf(written);
  checkReadBack(config, back);
  VxConfig again;
  again.parseText(written);
  const VxString rewritten = again.text();
  FUZZ_CHECK(parsedOf(rewritten) == back);

  // Render into the template (and into the options' own text), parse: the options come back;
  // render the rendering: it stands still.
  for (const VxString& base : {templateText, optionsText}) {
    const VxString rendered = config.renderTemplate(base);
    checkReadBack(config, parsedOf(rendered));
    FUZZ_CHECK(bytesOf(config.renderTemplate(rendered)) == bytesOf(rendered));
  }
  return 0;
}
