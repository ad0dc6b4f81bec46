/*
 * Computes 32-bit FNV-1a over unsigned bytes and installs it as the default second key hash.
 */
#include "vx_base_hash.h"

uint32_t vxFnv1a(const char* bytes, int n) {
  uint32_t h = 2166136261u;
  for (int i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(bytes[i]);
    h *= 16777619u;
  }
  return h;
}

uint32_t (*vxSecondKeyHash)(const char* bytes, int n) = vxFnv1a;
