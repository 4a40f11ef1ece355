// "actor.mesh" on "actor.skel": a character body whose bones carry the
// names the characters' actions and harm look up - "Body" (the blocking
// box), "Spine2" and "Head" (the ragdoll's pushes), all ragdoll bones. Any
// other name goes to the characters' fixture.
#pragma once
#include "game/chr_fixtures.h"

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
} // namespace VedrinTest
