// "actor.mesh" on "actor.skel": a character body whose bones carry the
// names the characters' actions and harm look up - "Body" (the blocking
// box), "Spine2" and "Head" (the ragdoll's pushes), all ragdoll bones. Any
// other name goes to the characters' fixture. ActorFrames steps such a
// character frame by frame on the manual clock.
#pragma once
#include "characters/enemy_manager.h"
#include "game/chr_fixtures.h"
#include "objects/game_globals.h"
#include "physics/physics_world.h"

namespace VedrinTest {
inline MV::Bool LoadActorSkeleton(MV::Skeleton& s, const MV::Str& name) {
  if (!MV::Equal(name(), u"actor.skel")) return MVTest::LoadChrSkeleton(s, name);
  const MV::Vec up(0, 1, 0);
  MVTest::MakeRig(s, {{"Body", MV::Vec(0, 0.9f, 0), up, -1, true},
                      {"Spine2", MV::Vec(0, 1.2f, 0), up, 0, true},
                      {"Head", MV::Vec(0, 1.6f, 0), up, 1, true}});
  return true;
}
inline MV::Bool LoadActorMesh(MV::Mesh& m, const MV::Str& name) {
  if (!MV::Equal(name(), u"actor.mesh")) return MVTest::LoadChrMesh(m, name);
  m.box = MV::Box(MV::Vec(-0.5f, 0, -0.5f), MV::Vec(0.5f, 1.8f, 0.5f));
  m.skeleton(MV::Skeletons.require(u"actor.skel"));
  return true;
}

// The characters' fixture with one frame of a character: the clock by ms,
// its whole update, the physics step.
class ActorFrames : public MVTest::ChrTest {
 protected:
  void step(EnemyManager& e, MV::Int ms = 20) {
    Tick(ms);
    e.update();
    MV::Physics.startSimulation(MV::Time.d());
    MV::Physics.stopSimulation();
  }
  void run(EnemyManager& e, MV::Flt seconds) {
    for (MV::Int i = 0; i < MV::Int(seconds * 50 + 0.5f); i++) step(e);
  }
  // A character of "actor.mesh" named "nobody" at `at`.
  static MV::Game::ObjParams ActorTemplate(const MV::Vec& at) {
    MV::Game::ObjParams p = MVTest::ChrTemplate(at, u"actor.mesh");
    MVTest::TextParam(p, u"name", u"nobody");
    return p;
  }
  // One of the game's characters made of `p`, then `frames` of its frames.
  EnemyManager& makeActor(MV::Game::ObjParams p, MV::Int frames) {
    EnemyManager& e = GetGameGlobals().enemies.New();
    p.sortParams();
    e.create(p);
    for (MV::Int i = 0; i < frames; i++) step(e);
    return e;
  }
};
} // namespace VedrinTest
