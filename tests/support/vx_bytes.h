// Test helpers: byte vectors written as hex text, and a record's buffer as such a vector.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "vx_pack.h"

using Bytes = std::vector<unsigned char>;

// "00 01 0a" -> {0x00, 0x01, 0x0a}; blanks and commas are ignored.
inline Bytes hexBytes(const std::string& text) {
  Bytes out;
  int high = -1;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
    const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<unsigned char>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

// A 32-bit value as the tagged form and the frame header write it, most significant byte first.
inline Bytes bigEndian32(uint32_t v) {
  return Bytes{static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
               static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes bufferOf(const VxPack& record) {
  const auto* p = reinterpret_cast<const unsigned char*>(record.buffer());
  return Bytes(p, p + record.bufferLength());
}

inline std::string textOf(const VxPack& record) { return std::string(record.buffer(), record.bufferLength()); }

inline int readBytes(VxPack& record, const Bytes& bytes) {
  return record.fromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

inline int readText(VxPack& record, const std::string& text) {
  return record.fromText(text.data(), static_cast<int>(text.size()));
}

// Wraps a document as the record-file reader does.
inline std::string wrapped(const std::string& document) { return "<pack>\n" + document + "\n</pack>"; }
