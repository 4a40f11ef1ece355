// 512-bit Number multiplication, division and square root against GMP's mpz
// functions on the same operands (GMP grows to the full product; Number
// wraps at 2^512, so the operands are chosen to fit).
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <random>
#include <vector>

#include "math/number.h"
#include "bench_util.h"

using namespace MV;

namespace {
// The number of operands in a set; the loops cycle through them so that a run does not repeat a
// single value.
constexpr Int kOperands = 256;

// Magnitudes of `words` random 16-bit words (top word non-zero).
std::vector<Number> Operands(Int words, UInt seed) {
  // The same word count and seed give the same values, which is how the Number and GMP benchmarks
  // get equal operands.
  std::mt19937 rng(seed);
  std::vector<Number> v(kOperands);
  for (Number& n : v) {
    for (Int i = 0; i < words; i++) n.d[i] = U16(rng());
    // Setting the top bit fixes the length: 16 words always make a number of exactly 256 bits.
    n.d[words - 1] |= 0x8000;
  }
  return v;
}

// Owns the GMP numbers and clears them on destruction, so it must not be copied: both copies would
// clear the same storage.
struct Mpz {
  std::vector<__mpz_struct> v;
  explicit Mpz(const std::vector<Number>& src) : v(src.size()) {
    for (size_t i = 0; i < src.size(); i++) {
      mpz_init(&v[i]);
      // Reads all 32 words, least significant first, in native byte order. The sign is not carried
      // over.
      mpz_import(&v[i], 32, -1, sizeof(U16), 0, 0, src[i].d);
    }
  }
  ~Mpz() {
    for (auto& z : v) mpz_clear(&z);
  }
  mpz_srcptr operator[](Int i) const { return &v[i]; }
};

void BM_NumberMul256(benchmark::State& state) {
  auto a = Operands(16, 1), b = Operands(16, 2);
  Int i = 0;
  for (auto _ : state) {
    // The operator overwrites its left side, so each round works on a copy, and the copy is part
    // of the time.
    Number r = a[i];
    r *= b[i];
    benchmark::DoNotOptimize(r);
    i = (i + 1) % kOperands;
  }
}
MV_BENCHMARK(BM_NumberMul256);

void BM_GmpMul256(benchmark::State& state) {
  Mpz a(Operands(16, 1)), b(Operands(16, 2));
  mpz_t r;
  // Room for 1024 bits up front, so the 512-bit product never makes GMP reallocate inside the
  // loop.
  mpz_init2(r, 1024);
  Int i = 0;
  for (auto _ : state) {
    mpz_mul(r, a[i], b[i]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) % kOperands;
  }
  mpz_clear(r);
}
MV_BENCHMARK(BM_GmpMul256);

// Both real: 256.256 fixed point, each row truncated on its own.
void BM_NumberMulReal(benchmark::State& state) {
  // With 256 fraction bits, 24 words give a value below 2^128 and 16 words one from 0.5 up to 1,
  // so the product cannot overflow.
  auto a = Operands(24, 3), b = Operands(16, 4);
  for (auto& n : a) n.real = true;
  for (auto& n : b) n.real = true;
  Int i = 0;
  for (auto _ : state) {
    Number r = a[i];
    r *= b[i];
    benchmark::DoNotOptimize(r);
    i = (i + 1) % kOperands;
  }
}
MV_BENCHMARK(BM_NumberMulReal);

// 512-bit by 256-bit and by 32-bit divisors.
void BM_NumberDiv(benchmark::State& state) {
  Int words = Int(state.range(0));
  auto a = Operands(32, 5), b = Operands(words, 6);
  Int i = 0;
  for (auto _ : state) {
    Number q = a[i];
    q /= b[i];
    benchmark::DoNotOptimize(q);
    i = (i + 1) % kOperands;
  }
}
MV_BENCHMARK(BM_NumberDiv)->Arg(16)->Arg(2);

void BM_GmpDiv(benchmark::State& state) {
  Int words = Int(state.range(0));
  Mpz a(Operands(32, 5)), b(Operands(words, 6));
  mpz_t q;
  mpz_init2(q, 1024);
  Int i = 0;
  for (auto _ : state) {
    // Truncates toward zero and computes the quotient alone.
    mpz_tdiv_q(q, a[i], b[i]);
    benchmark::DoNotOptimize(q);
    i = (i + 1) % kOperands;
  }
  mpz_clear(q);
}
MV_BENCHMARK(BM_GmpDiv)->Arg(16)->Arg(2);

void BM_NumberSqrt(benchmark::State& state) {
  auto a = Operands(32, 7);
  Int i = 0;
  for (auto _ : state) {
    Number r = a[i];
    r.sqrt();
    benchmark::DoNotOptimize(r);
    i = (i + 1) % kOperands;
  }
}
MV_BENCHMARK(BM_NumberSqrt);

void BM_GmpSqrt(benchmark::State& state) {
  Mpz a(Operands(32, 7));
  mpz_t r;
  mpz_init2(r, 1024);
  Int i = 0;
  for (auto _ : state) {
    // Gives the integer part of the root, 256 bits long for these 512-bit operands.
    mpz_sqrt(r, a[i]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) % kOperands;
  }
  mpz_clear(r);
}
MV_BENCHMARK(BM_GmpSqrt);
} // namespace
