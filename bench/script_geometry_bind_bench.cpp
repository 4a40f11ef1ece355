// Triangle and edge tests through the bindings against the same engine
// calls made directly in C++: 10^6 random cases (a point and a triangle or
// an edge) in one array, which the bound instructions reach as the locals
// of a script frame, a block of 1024 instructions run over each slice of
// 1024 cases (the frame moved on between blocks, as a call moves it),
// against a direct loop over the same cases
// that stores each result in the case as the wrappers do. Counters:
// nanoseconds per bound and per direct call, and their ratio (goal at most
// 1.3: the test is the work, the wrapper little more).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "math/edge.h"
#include "math/tri.h"
#include "script_bind_harness.h"
#include "bench_util.h"

namespace {
using namespace MV;

constexpr Int GEO_CASES = 1000000, GEO_BLOCK = 1024, GEO_STRIDE = 80;
// Within a case: the point, the shape, the result, the null DIST_TYPE pointer.
constexpr Int GEO_POINT = 0, GEO_SHAPE = 16, GEO_RESULT = 64, GEO_TYPE = 72;

struct GeoBindCases {
  CodeProgram             p;
  Memc<Byte>              code;
  std::vector<Byte>       cases = std::vector<Byte>(size_t(GEO_CASES) * GEO_STRIDE);
  InstructionHandler      handler = null;

  explicit GeoBindCases(const char* text, Int dims, Bool tri) {
    p.functions.New().frameSize = 64;
    p.environment.create(p);
    p.environment.frame = p.environment.stack.data();
    std::mt19937 g(12345);
    std::uniform_real_distribution<Flt> u(-10, 10);
    for (Int i = 0; i < GEO_CASES; i++) {
      Byte* c = at(i);
      if (dims == 3) {
        ::new (c + GEO_POINT) Vec(u(g), u(g), u(g));
        if (tri) ::new (c + GEO_SHAPE) Tri(Vec(u(g), u(g), u(g)), Vec(u(g), u(g), u(g)), Vec(u(g), u(g), u(g)));
        else ::new (c + GEO_SHAPE) Edge(Vec(u(g), u(g), u(g)), Vec(u(g), u(g), u(g)));
      } else {
        ::new (c + GEO_POINT) Vec2(u(g), u(g));
        if (tri) ::new (c + GEO_SHAPE) Tri2(Vec2(u(g), u(g)), Vec2(u(g), u(g)), Vec2(u(g), u(g)));
        else ::new (c + GEO_SHAPE) Edge2(Vec2(u(g), u(g)), Vec2(u(g), u(g)));
      }
      std::memset(c + GEO_TYPE, 0, sizeof(Ptr));
    }
    handler = FindScriptFunc(Str(text));
    if (!handler) return;
    // One block over the cases of one slice: the frame is the slice's start.
    Bool distance = std::strstr(text, "DIST_TYPE") != nullptr;
    for (Int i = 0; i < GEO_BLOCK; i++) {
      Int where = AddInstruction(code, handler, distance ? 4 : 3);
      CodeOperand* o = InstructionAt(code, where).op();
      Int base = i * GEO_STRIDE;
      o[0] = MVBench::BindStack(base + GEO_RESULT);
      o[1] = MVBench::BindStack(base + GEO_POINT);
      o[2] = MVBench::BindStack(base + GEO_SHAPE);
      if (distance) o[3] = MVBench::BindStack(base + GEO_TYPE);
    }
  }
  Byte* at(Int i) { return cases.data() + size_t(i) * GEO_STRIDE; }
  template <typename T> T& obj(Int i, Int offset) { return *reinterpret_cast<T*>(at(i) + offset); }

  void runBound() {
    for (Int start = 0; start < GEO_CASES; start += GEO_BLOCK) {
      p.environment.frame = at(start);
      Byte* ip = code.data();
      Byte* end = ip + code.elms();
      if (start + GEO_BLOCK > GEO_CASES) end = ip + (code.elms() / GEO_BLOCK) * (GEO_CASES - start);
      while (ip < end) ip = handler(*reinterpret_cast<CodeInstruction*>(ip), p.environment);
    }
  }
};

template <typename Direct> void GeoCompare(benchmark::State& state, GeoBindCases& c, Direct direct) {
  if (!c.handler) {
    state.SkipWithError("the text is not bound");
    return;
  }
  MVBench::CompareBoundDirect(
      state, GEO_CASES, nullptr,
      [&] {
        c.runBound();
        benchmark::ClobberMemory();
      },
      [&] {
        for (Int i = 0; i < GEO_CASES; i++) direct(i);
        benchmark::ClobberMemory();
      });
}

void BM_BindDistPointTri(benchmark::State& state) {
  GeoBindCases c("Flt MV.Dist(const MV.Vec&,const MV.Tri&,MV.DIST_TYPE*)", 3, true);
  GeoCompare(state, c, [&](Int i) {
    c.obj<Flt>(i, GEO_RESULT) = Dist(c.obj<Vec>(i, GEO_POINT), c.obj<Tri>(i, GEO_SHAPE), c.obj<DIST_TYPE*>(i, GEO_TYPE));
  });
}

void BM_BindCutsPointTri2(benchmark::State& state) {
  GeoBindCases c("Bool MV.Cuts(const MV.Vec2&,const MV.Tri2&)", 2, true);
  GeoCompare(state, c, [&](Int i) {
    c.obj<Bool>(i, GEO_RESULT) = Cuts(c.obj<Vec2>(i, GEO_POINT), c.obj<Tri2>(i, GEO_SHAPE));
  });
}

void BM_BindDistPointEdge2(benchmark::State& state) {
  GeoBindCases c("Flt MV.Dist(const MV.Vec2&,const MV.Edge2&,MV.DIST_TYPE*)", 2, false);
  GeoCompare(state, c, [&](Int i) {
    c.obj<Flt>(i, GEO_RESULT) = Dist(c.obj<Vec2>(i, GEO_POINT), c.obj<Edge2>(i, GEO_SHAPE), c.obj<DIST_TYPE*>(i, GEO_TYPE));
  });
}

void BM_BindDistPointEdge(benchmark::State& state) {
  GeoBindCases c("Flt MV.Dist(const MV.Vec&,const MV.Edge&,MV.DIST_TYPE*)", 3, false);
  GeoCompare(state, c, [&](Int i) {
    c.obj<Flt>(i, GEO_RESULT) = Dist(c.obj<Vec>(i, GEO_POINT), c.obj<Edge>(i, GEO_SHAPE), c.obj<DIST_TYPE*>(i, GEO_TYPE));
  });
}
} // namespace

MV_BENCHMARK(BM_BindDistPointTri)->UseManualTime()->Iterations(5);
MV_BENCHMARK(BM_BindCutsPointTri2)->UseManualTime()->Iterations(5);
MV_BENCHMARK(BM_BindDistPointEdge2)->UseManualTime()->Iterations(5);
MV_BENCHMARK(BM_BindDistPointEdge)->UseManualTime()->Iterations(5);
