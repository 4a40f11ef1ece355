// Base-service bindings against the same engine calls made directly in C++:
// blocks of 64 binding instructions (File byte writes and reads over memory,
// _Memc element access), dispatched as the machine's run loop dispatches
// them, against 64 direct calls that read their arguments from memory again
// as the wrappers do. 10^6 calls a measured round of each. Counters:
// nanoseconds per binding call and per direct call, their ratio (goal at most
// 1.5 for calls doing real work) and the difference (wrapper overhead, goal
// at most 3 ns).
#include <benchmark/benchmark.h>

#include <cstring>

#include "base/memc.h"
#include "file/file.h"
#include "script_bind_harness.h"
#include "bench_util.h"

namespace {
using namespace MV;
using MVBench::BindBlock;
using MVBench::BindStack;

constexpr Int BASE_BIND_CALLS = MVBench::BIND_BLOCK_CALLS;
constexpr Int BASE_BIND_ROUNDS = 1000000 / BASE_BIND_CALLS;

// `before` runs ahead of every block on both sides alike (it rewinds the
// file), so that both timings hold it.
template <typename Before, typename Direct>
void BaseBindCompare(benchmark::State& state, BindBlock& block, Before before, Direct direct) {
  MVBench::CompareBindBlock(state, block, BASE_BIND_ROUNDS, "ns_overhead", before, direct);
}

// Offsets: the File, the byte buffer pointer, the count, the result flags,
// the container and the index.
constexpr Int BB_FILE = 0, BB_BUF = 256, BB_COUNT = 264, BB_FLAG = 272, BB_POS_FLAG = 280, BB_ZERO = 288,
              BB_MEMC = 512, BB_INDEX = 600, BB_RESULT = 608;

// One-byte transfers between the File and `byte` through the binding of
// `text`, against `transfer(file, buffer, count)` with the operands read
// from the frame as the wrapper reads them. `Buffer` is the pointer type
// the binding takes. Each round of 64 starts at the file's start: on the
// machine through the binding of "pos", in C++ by the call.
template <typename Buffer, typename Transfer>
void BaseBindFileBytes(benchmark::State& state, BindBlock& b, File& f, Byte& byte, const char* text,
                       Transfer transfer) {
  b.put<Buffer>(BB_BUF, &byte);
  b.put<Int>(BB_COUNT, 1);
  b.put<I64>(BB_ZERO, 0);
  if (!b.addBefore("Bool MV.File.pos(I64)", {BindStack(BB_POS_FLAG), BindStack(BB_FILE), BindStack(BB_ZERO)})) {
    state.SkipWithError("a text is not bound");
    return;
  }
  for (Int i = 0; i < BASE_BIND_CALLS; i++)
    b.add(text, {BindStack(BB_FLAG), BindStack(BB_FILE), BindStack(BB_BUF), BindStack(BB_COUNT)});
  BaseBindCompare(
      state, b, [&] { f.pos(0); },
      [&] {
        for (Int i = 0; i < BASE_BIND_CALLS; i++) {
          File&  file = b.obj<File>(BB_FILE);
          Buffer buffer;
          Int    n;
          std::memcpy(&buffer, b.at(BB_BUF), sizeof(buffer));
          std::memcpy(&n, b.at(BB_COUNT), sizeof(n));
          *b.at(BB_FLAG) = transfer(file, buffer, n);
          benchmark::ClobberMemory();
        }
      });
}

void BM_BindFilePutByte(benchmark::State& state) {
  BindBlock b(4096);
  File&     f = *::new (b.at(BB_FILE)) File;
  f.writeMem();
  Byte byte = 0x5A;
  BaseBindFileBytes<CPtr>(state, b, f, byte, "Bool MV.File.put(CPtr,Int)",
                          [](File& file, CPtr src, Int n) { return file.put(src, n); });
  f.~File();
}

void BM_BindFileGetByte(benchmark::State& state) {
  BindBlock   b(4096);
  static Byte source[BASE_BIND_CALLS];
  for (Int i = 0; i < BASE_BIND_CALLS; i++) source[i] = Byte(i);
  File& f = *::new (b.at(BB_FILE)) File(source, UInt(BASE_BIND_CALLS));
  Byte  byte = 0;
  BaseBindFileBytes<Ptr>(state, b, f, byte, "Bool MV.File.get(Ptr,Int)",
                         [](File& file, Ptr dest, Int n) { return file.get(dest, n); });
  f.~File();
}

void BM_BindMemcElement(benchmark::State& state) {
  BindBlock  b(4096);
  Memc<Int>& c = *::new (b.at(BB_MEMC)) Memc<Int>;
  c.setNum(100);
  b.put<Int>(BB_INDEX, 37);
  for (Int i = 0; i < BASE_BIND_CALLS; i++)
    b.add("Ptr MV._Memc.operator[](Int)const",
          {BindStack(BB_RESULT), BindStack(BB_MEMC), BindStack(BB_INDEX)});
  BaseBindCompare(
      state, b, [] {},
      [&] {
        for (Int i = 0; i < BASE_BIND_CALLS; i++) {
          const _Memc& m = b.obj<_Memc>(BB_MEMC);
          Int          index;
          std::memcpy(&index, b.at(BB_INDEX), sizeof(index));
          Ptr elm = m[index];
          std::memcpy(b.at(BB_RESULT), &elm, sizeof(elm));
          benchmark::ClobberMemory();
        }
      });
  c.~Memc<Int>();
}
} // namespace

MV_BENCHMARK(BM_BindFilePutByte)->UseManualTime()->Unit(benchmark::kMillisecond);
MV_BENCHMARK(BM_BindFileGetByte)->UseManualTime()->Unit(benchmark::kMillisecond);
MV_BENCHMARK(BM_BindMemcElement)->UseManualTime()->Unit(benchmark::kMillisecond);
