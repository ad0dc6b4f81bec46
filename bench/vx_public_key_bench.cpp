// The password cipher: one 16-byte block enciphered with a 256-bit key, a block deciphered by the
// Chinese remainder theorem, and the key made from two 16-byte seeds.
#include <benchmark/benchmark.h>

#include "vx_public_key.h"

namespace {

const VxKeyPair& keyPair() {
  static VxKeyPair pair;
  static const bool made = pair.create("vexa seed number", "second seed text");
  (void)made;
  return pair;
}

void BM_EncryptBlockText(benchmark::State& state) {
  const VxString password("secret password!");
  for (auto _ : state) benchmark::DoNotOptimize(keyPair().encryptText(password));
}
BENCHMARK(BM_EncryptBlockText);

void BM_DecryptBlockText(benchmark::State& state) {
  const VxString cipher = keyPair().encryptText("secret password!");
  for (auto _ : state) benchmark::DoNotOptimize(keyPair().decryptText(cipher));
}
BENCHMARK(BM_DecryptBlockText);

void BM_CreateKeyPair(benchmark::State& state) {
  for (auto _ : state) {
    VxKeyPair pair;
    benchmark::DoNotOptimize(pair.create("vexa seed number", "second seed text"));
  }
}
BENCHMARK(BM_CreateKeyPair)->Unit(benchmark::kMillisecond);

}  // namespace
