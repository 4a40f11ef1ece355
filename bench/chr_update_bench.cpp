// The per-frame work of characters: 50 characters of a 60-bone rig, half
// walking a direction and half running sideways and forward at once, each
// frame running the action, the blend values, the 20 default-animation
// layers and the pose steps (look pitch, body matrix, feet, matrices,
// velocities), against the same 20 CSkeleton::animate calls with the same
// weights and the matrix and velocity updates in a plain loop, with the
// bones the characters' distance levels of detail switch off (fingers,
// toes, face) switched off there too. The ratio
// counter is ours / the plain loop's; allocs/frame counts the engine's heap
// blocks made during ours (it must stay 0).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "animation/animation.h"
#include "animation/skel_anim.h"
#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "base/cache_loader.h"
#include "base/mem_count.h"
#include "base/time.h"
#include "bench_util.h"
#include "game/game_chr.h"
#include "game/obj_container.h"
#include "game/obj_params.h"
#include "mesh/mesh.h"
#include "physics/physics_world.h"
#include "platform/clock.h"
#include "platform/physx/harness.h"
#include "platform/win32/api_log.h"
#include "versus_clock.h"

using namespace MV;

namespace {
constexpr Int Bones = 60, Characters = 50, KeysPerClip = 30;

// The rig's named bones first (both naming schemes), then a chain of
// fingers and face bones up to 60.
const char* const Named[] = {"Bip01_Pelvis", "BodyU",       "Bip01_Neck", "Head",       "ArmRU",     "ArmLU",
                             "Bip01_L_Thigh", "LegRU",      "LegLD",      "Bip01_R_Calf", "HandL",   "HandR",
                             "Bip01_L_Toe0", "FootR0"};
constexpr Int NamedCount = Int(sizeof(Named) / sizeof(Named[0]));
const Byte    NamedParent[] = {255, 0, 1, 2, 1, 1, 0, 0, 6, 7, 5, 4, 8, 9};

Bool LoadRig(Skeleton& s, const Str&) {
  s.bones.setNum(Bones);
  for (Int i = 0; i < Bones; i++) {
    SkelBone& b = s.bones[i];
    b = SkelBone();
    if (i < NamedCount) std::strcpy(b.name, Named[i]), b.parent = NamedParent[i];
    else std::snprintf(b.name, sizeof(b.name), "Extra%d", i), b.parent = Byte(i % 2 ? 10 : 3); // fingers, face
    b.pos.set(0.01f * Flt(i % 7), 0.05f + 0.03f * Flt(i % 40), 0);
    b.dir.set(0, 1, 0);
    b.perp.set(0, 0, 1);
  }
  return true;
}

// Every default animation: a loop of 1 s turning every bone a little, with
// a "step" event at the half.
Bool LoadClip(Animation& a, const Str& name) {
  a._length = 1;
  a.loop(true);
  const Flt phase = Flt(name.length() % 5);
  for (Int i = 0; i < Bones; i++) {
    char n[32];
    if (i < NamedCount) std::strcpy(n, Named[i]);
    else std::snprintf(n, sizeof(n), "Extra%d", i);
    AnimBone& t = a.getBone(n);
    t.orns.setNum(KeysPerClip);
    for (Int k = 0; k < KeysPerClip; k++) {
      const Flt time = Flt(k) / KeysPerClip;
      Matrix3   m;
      m.setRotateX(std::sin(time * 6.28f + Flt(i) + phase) * 0.3f);
      t.orns[k] = {time, Orient(m), Orient().zero()};
    }
  }
  a.setTangents();
  a.events.New().set("step", 0.5f);
  return true;
}

Bool LoadMesh(Mesh& m, const Str&) {
  m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
  m.skeleton(Skeletons.require(u"bench.skel"));
  return true;
}

// One animate call of the character's table: its animation, blend, replace
// flag and which of the frame's times it takes.
struct Layer {
  const SkelAnim* anim;
  Flt             blend;
  Bool            replace;
  Int             time; // 0 the idle time D, 1 the cycle, 2 the cycle backwards, 3 a turn time
};

// The 20 layers of a character's current blend values, as its animate()
// makes them.
std::vector<Layer> LayersOf(const Game::Chr& c) {
  const Game::Chr::AnimState&     A = c.anim;
  const Game::Chr::SkelAnimCache& s = c.skelAnimCache;
  const Flt h = (1 - A.crouch) * (1 - A.move);
  const Flt o = (1 - A.run) * (1 - A.crouch) * A.move, b = A.run * (1 - A.crouch) * A.move, k = A.crouch * A.move;
  const Flt t = (1 - A.strafe) * o, u = (1 - A.strafe) * b, v = (1 - A.strafe) * k;
  const Flt l = A.strafe * (1 - A.right), r = A.strafe * A.right;
  return {{s.fistR, 1, false, 0},
          {s.fistL, 1, false, 0},
          {s.stand, h, false, 0},
          {s.crouch, A.crouch * (1 - A.move), false, 0},
          {s.turnL, LerpSmoothPow(0, 1, A.turnL * h, 2.5f), true, 3},
          {s.turnR, LerpSmoothPow(0, 1, A.turnR * h, 2.5f), true, 3},
          {s.walk, (1 - A.back) * t, false, 1},
          {s.walk, A.back * t, false, 2},
          {s.run, (1 - A.back) * u, false, 1},
          {s.run, A.back * u, false, 2},
          {s.crouchF, (1 - A.back) * v, false, 1},
          {s.crouchF, A.back * v, false, 2},
          {s.crouchL, k * l, false, 1},
          {s.crouchR, k * r, false, 1},
          {s.strafeWL, o * l, false, 1},
          {s.strafeWR, o * r, false, 1},
          {s.strafeL, b * l, false, 1},
          {s.strafeR, b * r, false, 1},
          {s.floating, A.fly, true, 0},
          {s.dodgeR, 0, true, 3}};
}

struct Scene {
  Game::ObjMemx<Game::Chr> chrs;
  std::vector<CSkeleton>   plain;
  std::vector<Flt>         plainTime;
  std::vector<std::vector<Layer>> layers;

  Scene() : plain(Characters), plainTime(Characters, 0), layers(Characters) {
    Game::ObjParams p;
    p.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
    p.mesh(true, MeshPtr().require(u"bench.mesh"));
    for (Int i = 0; i < Characters; i++) {
      p.matrix = Matrix(1, Vec(Flt(i % 10) * 3, 0, Flt(i / 10) * 3));
      Game::Chr& c = chrs.New();
      c.create(p);
      if (i % 2) c.input.move = VecI(1, 0, 1), c.input.turn.x = 1; // running sideways and forward, turning
      else c.actionMoveDir(Vec(0, 0, 1));
      plain[size_t(i)].create(c.skel.skeleton(), 1, c.skel.matrix());
    }
  }
  void frame() {
    Platform::ClockAdvance(16666667);
    Time.update();
  }
  // Ours: what the character's update does besides the controller.
  void ours() {
    for (Int i = 0; i < Characters; i++) {
      Game::Chr& c = chrs[i];
      c.updateAction();
      c.updateAnimation();
      c.skel.updateVelocities(true);
    }
  }
  // The plain loop: the same animate calls, matrices and velocities.
  void theirs() {
    const Flt dt = Time.d(), now = Time.time();
    for (Int i = 0; i < Characters; i++) {
      const Game::Chr& c = chrs[i];
      CSkeleton&       s = plain[size_t(i)];
      Flt&             t = plainTime[size_t(i)];
      t += c.anim.timeSpeed * dt;
      const Flt times[] = {10 * c.anim.timeOffset + now, t, -t, 0};
      s.clear();
      for (const Layer& l : layers[size_t(i)]) s.animate(l.anim, times[l.time], l.blend, l.replace);
      s.updateMatrix(c.skel.matrix()).updateVelocities(true);
    }
  }
};

void BM_ChrFrameVersusPlainPose(benchmark::State& state) {
  Platform::Win32::SetLogging(false);
  Platform::PhysX::Harness::Reset();
  const bool was_manual = Platform::ClockIsManual();
  Platform::ClockManual(true);
  Time.create();
  Time.update();
  if (!Physics.createTry(CSS_NONE, false, u"physx/")) MVBench::Fail();
  ResourceLoader<Skeleton> = LoadRig;
  ResourceLoader<Animation> = LoadClip;
  ResourceLoader<Mesh> = LoadMesh;
  long allocs = 0, frames = 0;
  {
    Scene scene;
    // Into the steady gaits, then the layers those blends give.
    for (Int i = 0; i < 120; i++) scene.frame(), scene.ours();
    for (Int i = 0; i < Characters; i++) {
      scene.layers[size_t(i)] = LayersOf(scene.chrs[i]);
      // The distance levels of detail as the character has them, so that
      // both sides pose the same bones.
      const CSkeleton& from = scene.chrs[i].skel;
      CSkeleton&       to = scene.plain[size_t(i)];
      for (Int b = 0; b < Bones; b++)
        to.bone(b).disabled = from.bone(b).disabled, to.bone(b).disabledChildren = from.bone(b).disabledChildren;
    }
    MVBench::VersusClock clock;
    for (auto _ : state) {
      scene.frame();
      MemCountBytes(true);
      clock.start();
      scene.ours();
      clock.oursDone();
      allocs += MemAllocs();
      MemCountBytes(false);
      frames++;
      scene.theirs();
      clock.theirsDone(state);
      benchmark::DoNotOptimize(scene.plain[0].bone(Bones - 1).matrix().pos.x);
    }
    clock.report(state, "ours/plain");
    state.counters["allocs/frame"] = frames ? Flt(allocs) / Flt(frames) : 0;
    state.SetItemsProcessed(state.iterations() * Characters);
  }
  _Meshes.del();
  Skeletons.del();
  Animations.del();
  ResourceLoader<Mesh> = nullptr;
  ResourceLoader<Animation> = nullptr;
  ResourceLoader<Skeleton> = nullptr;
  Physics.del();
  Platform::ClockManual(was_manual);
}
MV_BENCHMARK(BM_ChrFrameVersusPlainPose)->UseManualTime();
} // namespace
