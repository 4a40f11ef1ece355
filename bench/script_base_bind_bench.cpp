// Base-service bindings against the same engine calls made directly in C++:
// blocks of 64 binding instructions (File byte writes and reads over memory,
// _Memc element access), dispatched as the machine's run loop dispatches
// them, against 64 direct calls that read their arguments from memory again
// as the wrappers do. 10^6 calls a measured round of each. Counters:
// nanoseconds per binding call and per direct call, their ratio (goal at most
// 1.5 for calls doing real work) and the difference (wrapper overhead, goal
// at most 3 ns).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/memc.h"
#include "base/str.h"
#include "file/file.h"
#include "script/code_program.h"
#include "script/script_table.h"

namespace {
using namespace MV;

constexpr Int BASE_BIND_CALLS = 64;
constexpr Int BASE_BIND_ROUNDS = 1000000 / BASE_BIND_CALLS;

CodeOperand BaseBindStack(Int offset) { return Operand(OPERAND_STACK, offset); }
CodeOperand BaseBindStackRef(Int offset) { return Operand(OPERAND_STACK_REF, offset); }

struct BaseBindBlock {
  CodeProgram                     p;
  Memc<Byte>                      code;
  std::vector<InstructionHandler> handlers;

  BaseBindBlock() {
    p.functions.New().frameSize = 4096;
    p.environment.create(p);
    p.environment.frame = p.environment.stack.data();
    std::memset(p.environment.frame, 0, 4096);
  }
  Byte* at(Int offset) { return p.environment.frame + offset; }
  template <typename T> T& obj(Int offset) { return *reinterpret_cast<T*>(at(offset)); }
  template <typename T> void put(Int offset, T v) { std::memcpy(at(offset), &v, sizeof(T)); }
  void add(const char* text, std::initializer_list<CodeOperand> ops) {
    InstructionHandler h = FindScriptFunc(Str(text));
    if (!h) return;
    Int id = Int(handlers.size());
    handlers.push_back(h);
    Int where = AddInstruction(code, h, Int(ops.size()));
    InstructionAt(code, where).handler = UInt(id);
    Int i = 0;
    for (const CodeOperand& o : ops) InstructionAt(code, where).op()[i++] = o;
  }
  void run() {
    Byte* ip = code.data();
    Byte* end = ip + code.elms();
    const InstructionHandler* h = handlers.data();
    while (ip < end) {
      CodeInstruction& ins = *reinterpret_cast<CodeInstruction*>(ip);
      ip = h[ins.handler](ins, p.environment);
    }
  }
};

double BaseBindSeconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// `before` runs ahead of every block on both sides alike (it rewinds the
// file), so that both timings hold it.
template <typename Before, typename Direct>
void BaseBindCompare(benchmark::State& state, BaseBindBlock& block, Before before, Direct direct) {
  if (Int(block.handlers.size()) != BASE_BIND_CALLS) {
    state.SkipWithError("a text is not bound");
    return;
  }
  double bound = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (Int r = 0; r < BASE_BIND_ROUNDS; r++) {
      before();
      block.run();
      benchmark::ClobberMemory();
    }
    auto t1 = std::chrono::steady_clock::now();
    for (Int r = 0; r < BASE_BIND_ROUNDS; r++) {
      before();
      direct();
      benchmark::ClobberMemory();
    }
    auto t2 = std::chrono::steady_clock::now();
    bound += BaseBindSeconds(t0, t1);
    plain += BaseBindSeconds(t1, t2);
    state.SetIterationTime(BaseBindSeconds(t0, t1));
  }
  double calls = double(state.iterations()) * BASE_BIND_ROUNDS * BASE_BIND_CALLS;
  state.counters["ns_bind"] = bound * 1e9 / calls;
  state.counters["ns_direct"] = plain * 1e9 / calls;
  state.counters["ns_overhead"] = (bound - plain) * 1e9 / calls;
  state.counters["ratio"] = plain > 0 ? bound / plain : 0;
  state.SetItemsProcessed(Long(calls));
}

// Offsets: the File, the byte buffer pointer, the count, the result flags,
// the container and the index.
constexpr Int BB_FILE = 0, BB_BUF = 256, BB_COUNT = 264, BB_FLAG = 272, BB_MEMC = 512, BB_INDEX = 600,
              BB_RESULT = 608;

void BM_BindFilePutByte(benchmark::State& state) {
  BaseBindBlock b;
  File& f = *::new (b.at(BB_FILE)) File;
  f.writeMem();
  Byte byte = 0x5A;
  b.put<CPtr>(BB_BUF, &byte);
  b.put<Int>(BB_COUNT, 1);
  for (Int i = 0; i < BASE_BIND_CALLS; i++)
    b.add("Bool MV.File.put(CPtr,Int)",
          {BaseBindStack(BB_FLAG), BaseBindStack(BB_FILE), BaseBindStack(BB_BUF), BaseBindStack(BB_COUNT)});
  BaseBindCompare(
      state, b, [&] { f.pos(0); },
      [&] {
        for (Int i = 0; i < BASE_BIND_CALLS; i++) {
          File& file = b.obj<File>(BB_FILE);
          CPtr  src;
          Int   n;
          std::memcpy(&src, b.at(BB_BUF), sizeof(src));
          std::memcpy(&n, b.at(BB_COUNT), sizeof(n));
          *b.at(BB_FLAG) = file.put(src, n);
          benchmark::ClobberMemory();
        }
      });
  f.~File();
}

void BM_BindFileGetByte(benchmark::State& state) {
  BaseBindBlock b;
  static Byte source[BASE_BIND_CALLS];
  for (Int i = 0; i < BASE_BIND_CALLS; i++) source[i] = Byte(i);
  File& f = *::new (b.at(BB_FILE)) File(source, UInt(BASE_BIND_CALLS));
  Byte byte = 0;
  b.put<Ptr>(BB_BUF, &byte);
  b.put<Int>(BB_COUNT, 1);
  for (Int i = 0; i < BASE_BIND_CALLS; i++)
    b.add("Bool MV.File.get(Ptr,Int)",
          {BaseBindStack(BB_FLAG), BaseBindStack(BB_FILE), BaseBindStack(BB_BUF), BaseBindStack(BB_COUNT)});
  BaseBindCompare(
      state, b, [&] { f.pos(0); },
      [&] {
        for (Int i = 0; i < BASE_BIND_CALLS; i++) {
          File& file = b.obj<File>(BB_FILE);
          Ptr   dest;
          Int   n;
          std::memcpy(&dest, b.at(BB_BUF), sizeof(dest));
          std::memcpy(&n, b.at(BB_COUNT), sizeof(n));
          *b.at(BB_FLAG) = file.get(dest, n);
          benchmark::ClobberMemory();
        }
      });
  f.~File();
}

void BM_BindMemcElement(benchmark::State& state) {
  BaseBindBlock b;
  Memc<Int>& c = *::new (b.at(BB_MEMC)) Memc<Int>;
  c.setNum(100);
  b.put<Int>(BB_INDEX, 37);
  for (Int i = 0; i < BASE_BIND_CALLS; i++)
    b.add("Ptr MV._Memc.operator[](Int)const",
          {BaseBindStack(BB_RESULT), BaseBindStack(BB_MEMC), BaseBindStack(BB_INDEX)});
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

BENCHMARK(BM_BindFilePutByte)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BindFileGetByte)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BindMemcElement)->UseManualTime()->Unit(benchmark::kMillisecond);
