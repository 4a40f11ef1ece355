// Matrix bindings against the same engine calls made directly in C++: a
// block of 64 binding instructions from the binding table, dispatched as the
// machine's run loop dispatches them (handler by id, each returning the next
// instruction), against 64 direct calls on the same objects, each of which
// reads its operands from memory again as the wrappers do. Counters:
// nanoseconds per binding call and per direct call, and their ratio (goal at
// most 1.2: the product or inverse is the work, the wrapper little more).
#include <benchmark/benchmark.h>

#include <cstring>

#include "math/matrix.h"
#include "script_bind_harness.h"
#include "bench_util.h"

namespace {
using namespace MV;
using MVBench::BindBlock;
using MVBench::BindStack;
using MVBench::BindStackRef;

constexpr Int MATRIX_BIND_CALLS = MVBench::BIND_BLOCK_CALLS;
constexpr Int MATRIX_BIND_SETS = 8; // operand sets the calls cycle through

// Offsets: the sources a[i] and b[i], the destinations d[i], one flag.
constexpr Int MB_A = 0, MB_B = 512, MB_D = 1024, MB_FLAG = 2048, MB_REF = 2056, MB_SIZE = 48;

// Matrices with axes neither unit nor perpendicular.
void MatrixBindFill(BindBlock& b) {
  for (Int i = 0; i < MATRIX_BIND_SETS; i++) {
    Matrix& a = *::new (b.at(MB_A + MB_SIZE * i)) Matrix;
    a.setRotateXY(0.1f * Flt(i + 1), -0.3f * Flt(i)).scaleOrn(Vec(1.5f, 0.75f, 2)).move(Vec(Flt(i), 1, -2));
    Matrix& m = *::new (b.at(MB_B + MB_SIZE * i)) Matrix;
    m.setRotate(Vec(0.6f, 0.8f, 0), 0.2f * Flt(i)).move(Vec(-1, Flt(i), 3));
  }
}

template <typename Direct> void MatrixBindCompare(benchmark::State& state, BindBlock& block, Direct direct) {
  MVBench::CompareBindBlock(state, block, 20000, nullptr, direct);
}

void BM_BindMatrixMul(benchmark::State& state) {
  BindBlock b(4096);
  MatrixBindFill(b);
  for (Int i = 0; i < MATRIX_BIND_CALLS; i++) {
    Int k = i % MATRIX_BIND_SETS;
    b.add("void MV.Matrix.mul(const MV.Matrix&,MV.Matrix&)const",
          {BindStack(MB_A + MB_SIZE * k), BindStack(MB_B + MB_SIZE * k), BindStack(MB_D + MB_SIZE * k)});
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
  BindBlock b(4096);
  MatrixBindFill(b);
  // d[k] *= b[k] as a Matrix3: the destination is the object itself.
  for (Int i = 0; i < MATRIX_BIND_CALLS; i++) {
    Int k = i % MATRIX_BIND_SETS;
    std::memcpy(b.at(MB_D + MB_SIZE * k), b.at(MB_A + MB_SIZE * k), MB_SIZE);
    b.add("MV.Matrix& MV.Matrix.operator*=(const MV.Matrix3&)",
          {BindStackRef(MB_REF), BindStack(MB_D + MB_SIZE * k), BindStack(MB_B + MB_SIZE * k)});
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
  BindBlock b(4096);
  MatrixBindFill(b);
  *b.at(MB_FLAG) = 0;
  for (Int i = 0; i < MATRIX_BIND_CALLS; i++) {
    Int k = i % MATRIX_BIND_SETS;
    b.add("MV.Matrix& MV.Matrix.inverse(MV.Matrix&,Bool)const",
          {BindStackRef(MB_REF), BindStack(MB_A + MB_SIZE * k), BindStack(MB_D + MB_SIZE * k),
           BindStack(MB_FLAG)});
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
  BindBlock b(4096);
  MatrixBindFill(b);
  for (Int i = 0; i < MATRIX_BIND_CALLS; i++) {
    Int k = i % MATRIX_BIND_SETS;
    b.add("void MV.Matrix3.mul(const MV.Matrix3&,MV.Matrix3&)const",
          {BindStack(MB_A + MB_SIZE * k), BindStack(MB_B + MB_SIZE * k), BindStack(MB_D + MB_SIZE * k)});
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

MV_BENCHMARK(BM_BindMatrixMul)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindMatrixMulInPlace)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindMatrixInverse)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindMatrix3Mul)->UseManualTime()->Iterations(10);
