// Mesh and skeleton bindings against the same work done directly in C++.
// Vertex edits: the loop body "mesh.vtx.pos(i) += d" as a script runs it,
// one binding call for the checked element access and one for the vector
// addition through the reference it gave, over 2^20 vertices an iteration;
// the direct side reads each index from memory and edits the same element
// (goal: at most 2 times the direct time). Bone reads: blocks of 64
// "CSkeleton.bone(i)" calls, whose reference lands in the frame, against
// the same element addresses taken directly, 10^5 reads an iteration (goal:
// at most 3 ns of wrapper overhead a read).
#include <benchmark/benchmark.h>

#include "animation/cskeleton.h"
#include "animation/skeleton.h"
#include "bench_util.h"
#include "math/matrix.h"
#include "mesh/mesh_base.h"
#include "script_bind_harness.h"

namespace {
using namespace MV;
using MVBench::BindBlock;
using MVBench::BindStack;
using MVBench::BindStackRef;

constexpr Int SM_CALLS = MVBench::BIND_BLOCK_CALLS;
constexpr Int SM_EDITS = SM_CALLS / 2; // two instructions a vertex edit
constexpr Int SM_VTXS = 1 << 20;
// Offsets: the group pointer, the vector added, then per edit its index and
// the reference slot.
constexpr Int SM_GROUP = 0, SM_D = 16, SM_EDIT_STEP = 32, SM_INDEX = 64, SM_REF = 512, SM_STEP = 8;

void BM_BindMeshVtxPosEdit(benchmark::State& state) {
  MeshBase mesh(SM_VTXS, 0, 0, 0, 0);
  for (Int i = 0; i < SM_VTXS; i++) mesh.vtx.pos(i) = Vec(Flt(i & 7), 0, 0);
  BindBlock b(2048);
  b.put<Ptr>(SM_GROUP, &mesh.vtx);
  b.put(SM_D, Vec(0.5f, 1, -1));
  for (Int e = 0; e < SM_EDITS; e++) {
    b.add("MV.Vec& MV.MeshVtxs.pos(Int)",
          {BindStackRef(SM_REF + SM_STEP * e), BindStackRef(SM_GROUP), BindStack(SM_INDEX + 4 * e)});
    b.add("MV.Vec& MV.Vec.operator+=(const MV.Vec&)",
          {BindStackRef(SM_REF + 256 + SM_STEP * e), BindStackRef(SM_REF + SM_STEP * e), BindStack(SM_D)});
    // On the machine each round moves on to the next vertices, as `before`
    // does on the direct side, from the first ones in each run (its rounds
    // reach every vertex once, so no wrap is needed there).
    b.addStart("set const 4", {BindStack(SM_INDEX + 4 * e), ImmediateOperand(Long(e - SM_EDITS))});
    b.addBefore("void operator+=(int,int)", {BindStack(SM_INDEX + 4 * e), BindStack(SM_EDIT_STEP)});
  }
  b.put<Int>(SM_EDIT_STEP, SM_EDITS);
  Int base = 0;
  MVBench::CompareBindBlock(
      state, b, SM_VTXS / SM_EDITS, "ns_overhead",
      [&] { // the next vertices, on both sides alike
        for (Int e = 0; e < SM_EDITS; e++) b.put<Int>(SM_INDEX + 4 * e, (base + e) & (SM_VTXS - 1));
        base += SM_EDITS;
      },
      [&] {
        MeshVtxs& v = *b.obj<MeshVtxs*>(SM_GROUP);
        for (Int e = 0; e < SM_EDITS; e++) {
          v.pos(b.obj<Int>(SM_INDEX + 4 * e)) += b.obj<Vec>(SM_D);
          benchmark::ClobberMemory();
          benchmark::ClobberMemory(); // as many barriers as the bound side's instructions
        }
      });
}

void BM_BindCSkeletonBone(benchmark::State& state) {
  Skeleton skel;
  for (Int i = 0; i < 16; i++) skel.bones.New().pos = Vec(0, Flt(i), 0);
  CSkeleton cs;
  cs.create(&skel, 1, Matrix(1));
  BindBlock b(2048);
  b.put<Ptr>(SM_GROUP, &cs);
  for (Int i = 0; i < SM_CALLS; i++) {
    b.put<Int>(SM_INDEX + 4 * i, i & 15);
    b.add("MV.CSkelBone& MV.CSkeleton.bone(Int)const",
          {BindStackRef(SM_REF + SM_STEP * i), BindStackRef(SM_GROUP), BindStack(SM_INDEX + 4 * i)});
  }
  MVBench::CompareBindBlock(state, b, 100000 / SM_CALLS + 1, "ns_overhead", [&] {
    CSkeleton& s = *b.obj<CSkeleton*>(SM_GROUP);
    for (Int i = 0; i < SM_CALLS; i++) {
      b.put<Ptr>(SM_REF + SM_STEP * i, &s.bone(b.obj<Int>(SM_INDEX + 4 * i)));
      benchmark::ClobberMemory();
    }
  });
}
} // namespace

MV_BENCHMARK(BM_BindMeshVtxPosEdit)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindCSkeletonBone)->UseManualTime()->Iterations(20);
