// Physics and input bindings against the same calls made directly in C++:
// 10^5 rays through the world's static ray binding ("MV.PhysicsClass" with
// no object operand) on a scene of 100 boxes settled on a plane, against
// Physics.ray with the same operands (goal: ratio at most 1.1); and about
// 10^6 reads of keyboard and mouse state through their bindings on the
// globals Kb and Ms, against the same getters (goal: overhead at most 3 ns
// a call). Blocks of 64 binding instructions from the binding table,
// dispatched as the machine's run loop dispatches them.
#include <benchmark/benchmark.h>

#include "application/keyboard.h"
#include "application/mouse.h"
#include "bench_util.h"
#include "engine_plane_world.h"
#include "physics/phys_hit.h"
#include "physics/physics_world.h"
#include "script_bind_harness.h"

namespace {
using namespace MV;
using MVBench::BindBlock;
using MVBench::BindStack;
using MVBench::BindStackRef;

constexpr Int CALLS = MVBench::BIND_BLOCK_CALLS;
constexpr Int SETS = 8;

// --- rays -----------------------------------------------------------------------------------------
constexpr Int RAY_ROUNDS = 1563; // 64 x 1563 = 100,032 rays an iteration
// Offsets: starts s[k], the move, the hit pointers, the groups, results r[k].
constexpr Int RAY_START = 0, RAY_MOVE = 128, RAY_HIT = 144, RAY_GROUPS = 152, RAY_RESULT = 160, RAY_STEP = 16;

void BM_BindPhysicsRay(benchmark::State& state) {
  MVBench::EngineWorldWithGround();
  for (Int i = 0; i < 100; i++) MVBench::AddEngineBox(btVector3(Flt(i % 10) * 1.1f - 5, 0.6f, Flt(i / 10) * 1.1f - 5));
  for (Int i = 0; i < 60; i++) {
    Physics.startSimulation(1.0f / 60);
    Physics.stopSimulation();
  }
  PhysHit   hit;
  BindBlock b(512);
  for (Int k = 0; k < SETS; k++) b.put(RAY_START + RAY_STEP * k, Vec(Flt(k) - 4, 10, Flt(k % 3) - 1));
  b.put(RAY_MOVE, Vec(0.5f, -20, 0.25f));
  b.put<PhysHit*>(RAY_HIT, &hit);
  b.put<UInt>(RAY_GROUPS, ~0u);
  for (Int i = 0; i < CALLS; i++) {
    Int k = i % SETS;
    b.add("Bool MV.PhysicsClass.ray(const MV.Vec&,const MV.Vec&,MV.PhysHit*,UInt)",
          {BindStack(RAY_RESULT + k), BindStack(RAY_START + RAY_STEP * k), BindStack(RAY_MOVE), BindStack(RAY_HIT),
           BindStack(RAY_GROUPS)});
  }
  MVBench::CompareBindBlock(state, b, RAY_ROUNDS, nullptr, [&] {
    for (Int i = 0; i < CALLS; i++) {
      Int k = i % SETS;
      b.put<Bool>(RAY_RESULT + k, Physics.ray(b.obj<Vec>(RAY_START + RAY_STEP * k), b.obj<Vec>(RAY_MOVE),
                                              b.obj<PhysHit*>(RAY_HIT), b.obj<UInt>(RAY_GROUPS)));
      benchmark::ClobberMemory();
    }
  });
  Physics.del();
}

// --- keyboard and mouse state ------------------------------------------------------------------------
constexpr Int READ_ROUNDS = 16000; // 64 x 16000 = 1,024,000 reads an iteration
constexpr Int READ_KB = 0, READ_MS = 8, READ_RESULT = 64;

void BM_BindKeyboardMouseReads(benchmark::State& state) {
  BindBlock b(512);
  b.put<Keyboard*>(READ_KB, &Kb);
  b.put<Mouse*>(READ_MS, &Ms);
  // Eight reads a turn, each into its own result slot.
  const struct {
    const char* text;
    Int         device;
  } reads[] = {{"Bool MV.Keyboard.alt()const", READ_KB},   {"Char MV.Keyboard.c()const", READ_KB},
               {"Bool MV.Keyboard.ctrl()const", READ_KB},  {"Bool MV.Keyboard.shift()const", READ_KB},
               {"Bool MV.Mouse.visible()const", READ_MS},  {"Int MV.Mouse.wheel()const", READ_MS},
               {"Bool MV.Mouse.hidden()const", READ_MS},   {"const MV.Vec2& MV.Mouse.pos()const", READ_MS}};
  for (Int i = 0; i < CALLS; i++) {
    const auto& r = reads[i % 8];
    Int         at = READ_RESULT + 8 * (i % 8);
    if (i % 8 == 7) b.add(r.text, {BindStackRef(at), BindStackRef(r.device)});
    else b.add(r.text, {BindStack(at), BindStackRef(r.device)});
  }
  MVBench::CompareBindBlock(state, b, READ_ROUNDS, "ns_overhead", [&] {
    for (Int i = 0; i < CALLS / 8; i++) {
      const Keyboard& k = *b.obj<Keyboard*>(READ_KB);
      const Mouse&    m = *b.obj<Mouse*>(READ_MS);
      b.put<Bool>(READ_RESULT + 0, k.alt());
      b.put<Char>(READ_RESULT + 8, k.c());
      b.put<Bool>(READ_RESULT + 16, k.ctrl());
      b.put<Bool>(READ_RESULT + 24, k.shift());
      b.put<Bool>(READ_RESULT + 32, m.visible());
      b.put<Int>(READ_RESULT + 40, m.wheel());
      b.put<Bool>(READ_RESULT + 48, m.hidden());
      b.put<const Vec2*>(READ_RESULT + 56, &m.pos());
      benchmark::ClobberMemory();
    }
  });
}
} // namespace

MV_BENCHMARK(BM_BindPhysicsRay)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindKeyboardMouseReads)->UseManualTime()->Iterations(10);
