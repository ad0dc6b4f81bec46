// The anchor of the text reader's benchmarks: what reading a document cannot do without, one
// expat parse of it whole with handlers that do nothing.
#pragma once

#include <expat.h>

#include <string>

namespace vx_bare_parse {
inline void XMLCALL ignoreStart(void*, const XML_Char*, const XML_Char**) {}
inline void XMLCALL ignoreEnd(void*, const XML_Char*) {}
inline void XMLCALL ignoreText(void*, const XML_Char*, int) {}
}  // namespace vx_bare_parse

// True when the document parses.
inline bool vxBareParse(const std::string& text) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (parser == nullptr) return false;
  XML_SetElementHandler(parser, vx_bare_parse::ignoreStart, vx_bare_parse::ignoreEnd);
  XML_SetCharacterDataHandler(parser, vx_bare_parse::ignoreText);
  const bool parsed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return parsed;
}
