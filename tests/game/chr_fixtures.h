// Characters over the physics stand-in: a small rig whose bones carry both
// naming schemes (biped "Bip01_" names and the engine's own), default
// animations with "step" events, meshes with and without a skeleton,
// bodies of every kind a template may have, an open world with a flat
// path floor and a ground plane, and one frame on the manual clock.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "base/time.h"
#include "game/game_chr.h"
#include "game/game_item.h"
#include "game/path_mesh.h"
#include "game/world_manager.h"
#include "mesh/mesh.h"
#include "object_fixtures.h"
#include "path_fixtures.h"
#include "testing/manual_clock.h"
#include "world_fixtures.h"

namespace MVTest {
struct RigBone {
  const char* name;
  MV::Vec     pos, dir;
  MV::Int     parent; // -1: none
  bool        ragdoll;
};
inline void MakeRig(MV::Skeleton& s, const std::vector<RigBone>& bones) {
  s.bones.setNum(MV::Int(bones.size()));
  for (MV::Int i = 0; i < s.bones.elms(); i++) {
    const RigBone& b = bones[size_t(i)];
    MV::SkelBone&  sb = s.bones[i];
    sb = MV::SkelBone();
    std::strcpy(sb.name, b.name);
    sb.pos = b.pos;
    sb.dir = b.dir;
    sb.perp = b.dir.y != 0 ? MV::Vec(0, 0, 1) : MV::Vec(0, 1, 0);
    sb.length = 0.3f;
    sb.width = 0.3f;
    sb.parent = b.parent < 0 ? MV::Byte(255) : MV::Byte(b.parent);
    sb.flag = b.ragdoll ? MV::BONE_RAGDOLL : 0;
  }
}

// "hero.skel": pelvis, spine, neck, head, legs and toes under mixed names.
// "headless.skel": a pelvis and a spine, no head. "plain.skel": one bone
// under neither name ("Root").
inline MV::Bool LoadChrSkeleton(MV::Skeleton& s, const MV::Str& name) {
  using MV::Vec;
  const Vec up(0, 1, 0), down(0, -1, 0), fwd(0, 0, 1);
  if (MV::Equal(name(), u"hero.skel")) {
    MakeRig(s, {
                   {"Bip01_Pelvis", Vec(0, 0.9f, 0), up, -1, true},
                   {"BodyU", Vec(0, 1.1f, 0), up, 0, true},
                   {"Neck", Vec(0, 1.45f, 0), up, 1, false},
                   {"Bip01_Head", Vec(0, 1.55f, 0), up, 2, true},
                   {"LegLU", Vec(0.12f, 0.9f, 0), down, 0, true},
                   {"Bip01_L_Calf", Vec(0.12f, 0.45f, 0), down, 4, true},
                   {"Bip01_L_Toe0", Vec(0.12f, 0.05f, 0.1f), fwd, 5, false},
                   {"Bip01_R_Thigh", Vec(-0.12f, 0.9f, 0), down, 0, true},
                   {"LegRD", Vec(-0.12f, 0.45f, 0), down, 7, true},
                   {"FootR0", Vec(-0.12f, 0.08f, 0.1f), fwd, 8, false},
               });
    return true;
  }
  if (MV::Equal(name(), u"headless.skel")) {
    MakeRig(s, {{"Body", Vec(0, 0.9f, 0), up, -1, true}, {"Bip01_Spine1", Vec(0, 1.1f, 0), up, 0, true}});
    return true;
  }
  if (MV::Equal(name(), u"plain.skel")) {
    MakeRig(s, {{"Root", Vec(0, 0.9f, 0), up, -1, false}});
    return true;
  }
  return false;
}

// "anim/walk.anim" and "anim/run.anim": one-second loops with a "step" at
// 0.5 s that swing the pelvis; "anim/stand2.anim" a still loop. Every other
// default animation is missing.
inline MV::Bool LoadChrAnimation(MV::Animation& a, const MV::Str& name) {
  const bool walk = MV::Equal(name(), u"anim/walk.anim"), run = MV::Equal(name(), u"anim/run.anim");
  if (!walk && !run && !MV::Equal(name(), u"anim/stand2.anim")) return false;
  a._length = 1;
  a.loop(true);
  MV::AnimKeys& k = a.getBone("Bip01_Pelvis");
  k.poss.setNum(2);
  k.poss[0] = {0, MV::Vec(0, 0, 0), MV::Vec(0, 0, 0)};
  k.poss[1] = {0.5f, MV::Vec(0, walk || run ? 0.05f : 0, 0), MV::Vec(0, 0, 0)};
  if (walk || run) a.events.New().set("step", 0.5f);
  return true;
}

// "hero.mesh" and "headless.mesh" skinned to their skeletons; "plain.mesh" without a skeleton (the
// cache then offers "plain.skel"); "lost.mesh" without either.
inline MV::Bool LoadChrMesh(MV::Mesh& m, const MV::Str& name) {
  m.box = MV::Box(MV::Vec(-0.5f, 0, -0.5f), MV::Vec(0.5f, 1.8f, 0.5f));
  if (MV::Equal(name(), u"hero.mesh")) m.skeleton(MV::Skeletons.require(u"hero.skel"));
  if (MV::Equal(name(), u"headless.mesh")) m.skeleton(MV::Skeletons.require(u"headless.skel"));
  return true;
}

// "capsule.phys": one upright capsule (r 0.4, h 1.8, centre 0.9 up);
// "two.phys": two capsules; "box.phys": one 2 m box; "item.phys": a 0.2 m
// box.
inline MV::Bool LoadChrBody(MV::PhysBody& b, const MV::Str& name) {
  using MV::Vec;
  const MV::Capsule c(0.4f, 1.8f, Vec(0, 0.9f, 0), Vec(0, 1, 0));
  if (MV::Equal(name(), u"capsule.phys")) {
    b.parts.New().create(MV::Shape(c));
  } else if (MV::Equal(name(), u"two.phys")) {
    b.parts.New().create(MV::Shape(c));
    b.parts.New().create(MV::Shape(c));
  } else if (MV::Equal(name(), u"box.phys")) {
    b.parts.New().create(MV::Shape(MV::Box(Vec(-1, -1, -1), Vec(1, 1, 1))));
  } else if (MV::Equal(name(), u"item.phys")) {
    b.parts.New().create(MV::Shape(MV::Box(Vec(-0.1f, -0.1f, -0.1f), Vec(0.1f, 0.1f, 0.1f))));
  } else {
    return false;
  }
  return true;
}

// A character that counts its footsteps and holds items.
struct TestChr : MV::Game::Chr {
  int                             steps = 0;
  MV::Game::ObjMemx<MV::Game::Item> items;
  MV::Game::ObjContainer*         itemContainer() override { return &items; }
  void                            animateStepOccured() override { steps++; }
};

inline MV::Game::ObjParams ChrTemplate(const MV::Vec& pos, const char16_t* mesh = u"hero.mesh",
                                       const char16_t* body = u"capsule.phys", MV::Flt scale = 1) {
  MV::Game::ObjParams p = ObjTemplate(pos, scale);
  if (mesh) p.mesh(true, MV::MeshPtr().require(mesh));
  if (body) p.phys(true, MV::PhysBodyPtr().require(body));
  return p;
}

// The world open over an empty folder (items registered as type 1), the
// path floor 0..32 × 0..32 of area (0, 0), a ground plane at y 0.
class ChrTest : public ObjPhysicsTest {
 protected:
  std::unique_ptr<ManualClock>      clock;
  std::unique_ptr<WorldFolder>      folder;
  MV::Game::ObjMemx<TestChr>        chrs;
  MV::Game::ObjMemx<MV::Game::Item> world_items;
  MV::PathMesh                      floor;
  MV::Actor                         ground;

  void SetUp() override {
    ObjPhysicsTest::SetUp();
    MV::ResourceLoader<MV::Skeleton> = LoadChrSkeleton;
    MV::ResourceLoader<MV::Animation> = LoadChrAnimation;
    MV::ResourceLoader<MV::Mesh> = LoadChrMesh;
    MV::ResourceLoader<MV::PhysBody> = LoadChrBody;
    clock = std::make_unique<ManualClock>();
    MV::Time.smooth(MV::SV_NONE);
    MV::Time.speed(1);
    MV::Time.update();
    MV::Physics.timestep(MV::PHYS_TIMESTEP_VARIABLE);
    folder = std::make_unique<WorldFolder>(32);
    MV::Game::World.init(MV::Game::WORLD_FULL, 0);
    MV::Game::World.setObjType(world_items, 1);
    ASSERT_TRUE(MV::Game::World.NewTry(folder->path));
    MV::Game::World.update(MV::Vec2(0, 0));
    ASSERT_TRUE(PathMeshOf(floor, MV::VecI2(0, 0), {{0, 0, 32, 32}}));
    ASSERT_TRUE(MV::Game::World.path().set(&floor, MV::VecI2(0, 0)));
    ground.create(MV::Plane(MV::Vec(0, 0, 0), MV::Vec(0, 1, 0)));
    // The clock starts here: the first frame's step is a whole frame.
    MV::Time.update();
    MV::Time.update();
  }
  void TearDown() override {
    chrs.clear();
    world_items.clear();
    MV::Game::World.del();
    MV::Game::World.init(MV::Game::WORLD_STREAM, 0);
    floor.del();
    ground.del();
    clock.reset();
    MV::_Meshes.del();
    MV::Skeletons.del();
    MV::Animations.del();
    MV::ResourceLoader<MV::Mesh> = nullptr;
    MV::ResourceLoader<MV::Animation> = nullptr;
    MV::ResourceLoader<MV::Skeleton> = nullptr;
    ObjPhysicsTest::TearDown();
  }
  TestChr& NewChr(const MV::Vec& pos = MV::Vec(5, 0, 5), const char16_t* mesh = u"hero.mesh") {
    TestChr&            c = chrs.New();
    MV::Game::ObjParams p = ChrTemplate(pos, mesh);
    c.create(p);
    return c;
  }
  MV::Game::Item& NewItem(const MV::Vec& pos, const char16_t* body = u"item.phys") {
    MV::Game::Item&     it = world_items.New();
    MV::Game::ObjParams p = ObjTemplate(pos);
    if (body) p.phys(true, MV::PhysBodyPtr().require(body));
    it.create(p);
    it._setType(1);
    it.updateArea();
    return it;
  }
  // The clock by ms alone: no update of the characters, no physics step.
  void Tick(MV::Int ms = 20) {
    clock->advanceMs(std::uint64_t(ms));
    MV::Time.update();
  }
  // The clock by ms, then the characters' updates, then the physics step.
  void Frame(MV::Int ms = 20) {
    clock->advanceMs(std::uint64_t(ms));
    MV::Time.update();
    for (MV::Int i = 0; i < chrs.elms(); i++) chrs[i].update();
    MV::Physics.startSimulation(MV::Time.d());
    MV::Physics.stopSimulation();
  }
  // A few frames at rest, so that the capsules stand on the ground.
  void Settle() {
    for (int i = 0; i < 10; i++) Frame();
  }
};
} // namespace MVTest
