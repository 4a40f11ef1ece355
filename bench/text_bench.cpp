// Number text and string appends against the standard library: formatting
// and parsing 10^6 values against std::to_chars / std::from_chars, and
// building strings with Str against std::u16string.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/str.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "bench_util.h"

using namespace MV;

namespace {
// Both the number of values in each table and the items counted per iteration by the number
// benchmarks, so their rates read as values per second.
constexpr int N = 1000000;

// Filled on the first call and kept, with a fixed seed, so that every benchmark and every run
// works on the same values.
const std::vector<Int>& Ints() {
  static std::vector<Int> v = [] {
    std::mt19937 rng(1);
    std::vector<Int> r(N);
    // Unshifted draws would nearly all have nine or ten digits. Dropping 0 to 30 low bits brings
    // in short numbers as well: 1000000000 >> 20 is 953.
    for (Int& x : r) x = Int(rng()) >> (rng() % 31); // all magnitudes
    return r;
  }();
  return v;
}
const std::vector<Dbl>& Reals() {
  static std::vector<Dbl> v = [] {
    std::mt19937 rng(2);
    std::uniform_real_distribution<Dbl> d(-100000, 100000);
    std::vector<Dbl> r(N);
    for (Dbl& x : r) x = d(rng);
    return r;
  }();
  return v;
}
// The texts to parse, zero-terminated one after another.
struct Texts {
  std::vector<char>   data;
  // Offsets into data, not pointers, because data may move its storage while texts are still being
  // added.
  std::vector<size_t> start;
};
// Written with std::to_chars from Ints(), so both parsers read the same bytes. The values 42 and
// -7 would give "42", 0, "-7", 0 in data and the starts 0 and 3.
const Texts& IntTexts() {
  static Texts t = [] {
    Texts r;
    char buf[32];
    for (Int x : Ints()) {
      r.start.push_back(r.data.size());
      char* e = std::to_chars(buf, buf + sizeof(buf), x).ptr;
      r.data.insert(r.data.end(), buf, e);
      // std::to_chars writes no terminator, and the parsers are given only where a text starts.
      r.data.push_back(0);
    }
    return r;
  }();
  return t;
}
const Texts& RealTexts() {
  static Texts t = [] {
    Texts r;
    char buf[64];
    for (Dbl x : Reals()) {
      r.start.push_back(r.data.size());
      // Narrowed to Flt before printing, since the reference parses back into a Flt. Three
      // decimals are always written, so 0.5 becomes "0.500".
      char* e = std::to_chars(buf, buf + sizeof(buf), Flt(x), std::chars_format::fixed, 3).ptr;
      r.data.insert(r.data.end(), buf, e);
      r.data.push_back(0);
    }
    return r;
  }();
  return t;
}

// Writes into one reused buffer, as std::to_chars does in BM_StdToCharsInt. DoNotOptimize keeps
// the compiler from dropping a result that nothing else uses.
void BM_TextIntFormat(benchmark::State& state) {
  Char8 buf[256];
  for (auto _ : state)
    for (Int x : Ints()) benchmark::DoNotOptimize(TextInt(I64(x), buf));
  state.SetItemsProcessed(state.iterations() * N);
}
MV_BENCHMARK(BM_TextIntFormat);

// The same values with the text returned as an object, so the gap to BM_TextIntFormat is the cost
// of making that object.
void BM_TextIntFormatStr(benchmark::State& state) {
  for (auto _ : state)
    for (Int x : Ints()) benchmark::DoNotOptimize(TextInt(x).length());
  state.SetItemsProcessed(state.iterations() * N);
}
MV_BENCHMARK(BM_TextIntFormatStr);

void BM_StdToCharsInt(benchmark::State& state) {
  char buf[32];
  for (auto _ : state)
    for (Int x : Ints()) benchmark::DoNotOptimize(std::to_chars(buf, buf + sizeof(buf), x).ptr);
  state.SetItemsProcessed(state.iterations() * N);
}
MV_BENCHMARK(BM_StdToCharsInt);

// Takes the Dbl values unnarrowed and asks for three decimals, the same work as
// BM_StdToCharsFixed3.
void BM_TextRealFormat(benchmark::State& state) {
  Char8 buf[256];
  for (auto _ : state)
    for (Dbl x : Reals()) benchmark::DoNotOptimize(TextReal(x, buf, 3));
  state.SetItemsProcessed(state.iterations() * N);
}
MV_BENCHMARK(BM_TextRealFormat);

void BM_StdToCharsFixed3(benchmark::State& state) {
  char buf[64];
  for (auto _ : state)
    for (Dbl x : Reals())
      benchmark::DoNotOptimize(std::to_chars(buf, buf + sizeof(buf), x, std::chars_format::fixed, 3).ptr);
  state.SetItemsProcessed(state.iterations() * N);
}
MV_BENCHMARK(BM_StdToCharsFixed3);

void BM_TextIntParse(benchmark::State& state) {
  const Texts& t = IntTexts();
  for (auto _ : state)
    for (size_t s : t.start) benchmark::DoNotOptimize(TextInt(&t.data[s]));
  state.SetItemsProcessed(state.iterations() * N);
}
MV_BENCHMARK(BM_TextIntParse);

void BM_StdFromCharsInt(benchmark::State& state) {
  const Texts& t = IntTexts();
  for (auto _ : state)
    for (size_t s : t.start) {
      const char* p = &t.data[s];
      Int v = 0;
      // std::from_chars needs the end of the text, so finding the terminator is timed too; TextInt
      // gets only the start. On a failed parse v would keep its 0.
      std::from_chars(p, p + std::char_traits<char>::length(p), v);
      benchmark::DoNotOptimize(v);
    }
  state.SetItemsProcessed(state.iterations() * N);
}
MV_BENCHMARK(BM_StdFromCharsInt);

void BM_TextFltParse(benchmark::State& state) {
  const Texts& t = RealTexts();
  for (auto _ : state)
    for (size_t s : t.start) benchmark::DoNotOptimize(TextFlt(&t.data[s]));
  state.SetItemsProcessed(state.iterations() * N);
}
MV_BENCHMARK(BM_TextFltParse);

void BM_StdFromCharsFlt(benchmark::State& state) {
  const Texts& t = RealTexts();
  for (auto _ : state)
    for (size_t s : t.start) {
      const char* p = &t.data[s];
      Flt v = 0;
      // The default format accepts the fixed notation that RealTexts() writes, and the length is
      // again measured inside the timing.
      std::from_chars(p, p + std::char_traits<char>::length(p), v);
      benchmark::DoNotOptimize(v);
    }
  state.SetItemsProcessed(state.iterations() * N);
}
MV_BENCHMARK(BM_StdFromCharsFlt);

// Building a text of state.range(0) characters from words and characters.
void BM_StrAppend(benchmark::State& state) {
  const Int n = Int(state.range(0));
  for (auto _ : state) {
    Str s;
    // Each round adds five characters and the length is tested only between rounds, so the text
    // can pass n: for 64 it takes 13 rounds and ends at 65. The rate still counts n.
    while (s.length() < n) {
      s += u"word";
      s += u' ';
    }
    benchmark::DoNotOptimize(s());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
MV_BENCHMARK(BM_StrAppend)->Arg(64)->Arg(1024)->Arg(16384);

void BM_U16StringAppend(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  for (auto _ : state) {
    // Starts empty in each iteration with nothing reserved, so the cost of growing is timed, as it
    // is for Str.
    std::u16string s;
    while (s.size() < n) {
      s += u"word";
      s += u' ';
    }
    benchmark::DoNotOptimize(s.data());
  }
  state.SetItemsProcessed(state.iterations() * Int(n));
}
MV_BENCHMARK(BM_U16StringAppend)->Arg(64)->Arg(1024)->Arg(16384);

// A typical message: S + text + number + text.
void BM_StrConcatMessage(benchmark::State& state) {
  Str name = u"Data/Mesh/Tree.mesh";
  for (auto _ : state) {
    // Joined from left to right, so each + has the text so far on its left, and 12345 is appended
    // as digits. The message has 46 characters.
    Str m = S + "Can't load '" + name + "' (" + 12345 + " bytes)";
    benchmark::DoNotOptimize(m());
  }
}
MV_BENCHMARK(BM_StrConcatMessage);

void BM_U16StringConcatMessage(benchmark::State& state) {
  std::u16string name = u"Data/Mesh/Tree.mesh";
  for (auto _ : state) {
    std::string num = std::to_string(12345);
    // A std::string can't be added to a std::u16string, so the digits are widened one by one,
    // which is correct because they are ASCII.
    std::u16string m = u"Can't load '" + name + u"' (" + std::u16string(num.begin(), num.end()) + u" bytes)";
    benchmark::DoNotOptimize(m.data());
  }
}
MV_BENCHMARK(BM_U16StringConcatMessage);
} // namespace
