// Matrix bindings against the same engine calls made directly in C++: a
// block of 64 binding instructions from the binding table, dispatched as the
// machine's run loop dispatches them (handler by id, each returning the next
// instruction), against 64 direct calls on the same objects, each of which
// reads its operands from memory again as the wrappers do. Counters:
// nanoseconds per binding call and per direct call, and their ratio (goal at
// most 1.2: the product or inverse is the work, the wrapper little more).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/str.h"
#include "math/matrix.h"
#include "script/code_program.h"
#include "script/script_table.h"

namespace {
using namespace MV;

constexpr Int MATRIX_BIND_CALLS = 64;
constexpr Int MATRIX_BIND_SETS = 8; // operand sets the calls cycle through

CodeOperand MatrixBindStack(Int offset) { return Operand(OPERAND_STACK, offset); }
CodeOperand MatrixBindStackRef(Int offset) { return Operand(OPERAND_STACK_REF, offset); }

struct MatrixBindBlock {
  CodeProgram                     p;
  Memc<Byte>                      code;
  std::vector<InstructionHandler> handlers;

  MatrixBindBlock() {
    p.functions.New().frameSize = 4096;
    p.environment.create(p);
    p.environment.frame = p.environment.stack.data();
    std::memset(p.environment.frame, 0, 4096);
  }
  Byte* at(Int offset) { return p.environment.frame + offset; }
  template <typename T> T& obj(Int offset) { return *reinterpret_cast<T*>(at(offset)); }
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

// Offsets: the sources a[i] and b[i], the destinations d[i], one flag.
constexpr Int MB_A = 0, MB_B = 512, MB_D = 1024, MB_FLAG = 2048, MB_REF = 2056, MB_SIZE = 48;

// Matrices with axes neither unit nor perpendicular.
void MatrixBindFill(MatrixBindBlock& b) {
  for (Int i = 0; i < MATRIX_BIND_SETS; i++) {
    Matrix& a = *::new (b.at(MB_A + MB_SIZE * i)) Matrix;
    a.setRotateXY(0.1f * Flt(i + 1), -0.3f * Flt(i)).scaleOrn(Vec(1.5f, 0.75f, 2)).move(Vec(Flt(i), 1, -2));
    Matrix& m = *::new (b.at(MB_B + MB_SIZE * i)) Matrix;
    m.setRotate(Vec(0.6f, 0.8f, 0), 0.2f * Flt(i)).move(Vec(-1, Flt(i), 3));
  }
}

double MatrixBindSeconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

template <typename Direct> void MatrixBindCompare(benchmark::State& state, MatrixBindBlock& block, Direct direct) {
  constexpr Int ROUNDS = 20000;
  if (Int(block.handlers.size()) != MATRIX_BIND_CALLS) {
    state.SkipWithError("a text is not bound");
    return;
  }
  double bound = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (Int r = 0; r < ROUNDS; r++) {
      block.run();
      benchmark::ClobberMemory();
    }
    auto t1 = std::chrono::steady_clock::now();
    for (Int r = 0; r < ROUNDS; r++) {
      direct();
      benchmark::ClobberMemory();
    }
    auto t2 = std::chrono::steady_clock::now();
    bound += MatrixBindSeconds(t0, t1);
    plain += MatrixBindSeconds(t1, t2);
    state.SetIterationTime(MatrixBindSeconds(t0, t1));
  }
  double calls = double(state.iterations()) * ROUNDS * MATRIX_BIND_CALLS;
  state.counters["ns_bind"] = bound * 1e9 / calls;
  state.counters["ns_direct"] = plain * 1e9 / calls;
  state.counters["ratio"] = plain > 0 ? bound / plain : 0;
  state.SetItemsProcessed(Long(calls));
}

void BM_BindMatrixMul(benchmark::State& state) {
  MatrixBindBlock b;
  MatrixBindFill(b);
  for (Int i = 0; i < MATRIX_BIND_CALLS; i++) {
    Int k = i % MATRIX_BIND_SETS;
    b.add("void MV.Matrix.mul(const MV.Matrix&,MV.Matrix&)const",
          {MatrixBindStack(MB_A + MB_SIZE * k), MatrixBindStack(MB_B + MB_SIZE * k), MatrixBindStack(MB_D + MB_SIZE * k)});
  }
  MatrixBindCompare(state, b, [&] {
    for (Int i = 0; i < MATRIX_BIND_CALLS; i++) {
      Int k = i % MATRIX_BIND_SETS;
      b.obj<Matrix>(MB_A + MB_SIZE * k).mul(b.obj<Matrix>(MB_B + MB_SIZE * k), b.obj<Matrix>(MB_D + MB_SIZE * k));
      benchmark::ClobberMemory();
    }
  });
}

void BM_BindMatrixMulInPlace(benchmark::State& state) {
  MatrixBindBlock b;
  MatrixBindFill(b);
  // d[k] *= b[k] as a Matrix3: the destination is the object itself.
  for (Int i = 0; i < MATRIX_BIND_CALLS; i++) {
    Int k = i % MATRIX_BIND_SETS;
    std::memcpy(b.at(MB_D + MB_SIZE * k), b.at(MB_A + MB_SIZE * k), MB_SIZE);
    b.add("MV.Matrix& MV.Matrix.operator*=(const MV.Matrix3&)",
          {MatrixBindStackRef(MB_REF), MatrixBindStack(MB_D + MB_SIZE * k), MatrixBindStack(MB_B + MB_SIZE * k)});
  }
  MatrixBindCompare(state, b, [&] {
    for (Int i = 0; i < MATRIX_BIND_CALLS; i++) {
      Int k = i % MATRIX_BIND_SETS;
      benchmark::DoNotOptimize(&(b.obj<Matrix>(MB_D + MB_SIZE * k) *= b.obj<Matrix>(MB_B + MB_SIZE * k).orn()));
      benchmark::ClobberMemory();
    }
  });
}

void BM_BindMatrixInverse(benchmark::State& state) {
  MatrixBindBlock b;
  MatrixBindFill(b);
  *b.at(MB_FLAG) = 0;
  for (Int i = 0; i < MATRIX_BIND_CALLS; i++) {
    Int k = i % MATRIX_BIND_SETS;
    b.add("MV.Matrix& MV.Matrix.inverse(MV.Matrix&,Bool)const",
          {MatrixBindStackRef(MB_REF), MatrixBindStack(MB_A + MB_SIZE * k), MatrixBindStack(MB_D + MB_SIZE * k),
           MatrixBindStack(MB_FLAG)});
  }
  MatrixBindCompare(state, b, [&] {
    for (Int i = 0; i < MATRIX_BIND_CALLS; i++) {
      Int k = i % MATRIX_BIND_SETS;
      Bool normalized = *b.at(MB_FLAG) != 0;
      benchmark::DoNotOptimize(&b.obj<Matrix>(MB_A + MB_SIZE * k).inverse(b.obj<Matrix>(MB_D + MB_SIZE * k), normalized));
      benchmark::ClobberMemory();
    }
  });
}

void BM_BindMatrix3Mul(benchmark::State& state) {
  MatrixBindBlock b;
  MatrixBindFill(b);
  for (Int i = 0; i < MATRIX_BIND_CALLS; i++) {
    Int k = i % MATRIX_BIND_SETS;
    b.add("void MV.Matrix3.mul(const MV.Matrix3&,MV.Matrix3&)const",
          {MatrixBindStack(MB_A + MB_SIZE * k), MatrixBindStack(MB_B + MB_SIZE * k), MatrixBindStack(MB_D + MB_SIZE * k)});
  }
  MatrixBindCompare(state, b, [&] {
    for (Int i = 0; i < MATRIX_BIND_CALLS; i++) {
      Int k = i % MATRIX_BIND_SETS;
      b.obj<Matrix3>(MB_A + MB_SIZE * k).mul(b.obj<Matrix3>(MB_B + MB_SIZE * k), b.obj<Matrix3>(MB_D + MB_SIZE * k));
      benchmark::ClobberMemory();
    }
  });
}
} // namespace

BENCHMARK(BM_BindMatrixMul)->UseManualTime()->Iterations(10);
BENCHMARK(BM_BindMatrixMulInPlace)->UseManualTime()->Iterations(10);
BENCHMARK(BM_BindMatrixInverse)->UseManualTime()->Iterations(10);
BENCHMARK(BM_BindMatrix3Mul)->UseManualTime()->Iterations(10);
