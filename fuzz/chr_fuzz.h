// Shared by the character block's target and its seeds: the stand-in
// skeleton loader. Names beginning with "ok" load a small rig whose bones
// carry both naming schemes, the pelvis, spine and thighs marked for the
// ragdoll; the default animations are all missing. The player's block also
// takes the player's animations.
#pragma once
#include <cstring>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "base/text_compare.h"
#include "obj_params_check.h"

namespace MVFuzz {
inline MV::Bool ChrSkeleton(MV::Skeleton& s, const MV::Str& name) {
  using MV::Vec;
  if (!ObjNameLoads(name)) return false;
  struct Bone {
    const char* name;
    Vec         pos, dir;
    MV::Byte    parent;
    bool        ragdoll;
  } const bones[] = {
      {"Bip01_Pelvis", Vec(0, 0.9f, 0), Vec(0, 1, 0), 255, true},
      {"BodyU", Vec(0, 1.1f, 0), Vec(0, 1, 0), 0, true},
      {"Head", Vec(0, 1.5f, 0), Vec(0, 1, 0), 1, false},
      {"LegLU", Vec(0.1f, 0.9f, 0), Vec(0, -1, 0), 0, true},
      {"Bip01_L_Toe0", Vec(0.1f, 0.05f, 0.1f), Vec(0, 0, 1), 3, false},
      {"LegRU", Vec(-0.1f, 0.9f, 0), Vec(0, -1, 0), 0, true},
      {"FootR0", Vec(-0.1f, 0.05f, 0.1f), Vec(0, 0, 1), 5, false},
  };
  s.bones.setNum(MV::Int(sizeof(bones) / sizeof(bones[0])));
  for (MV::Int i = 0; i < s.bones.elms(); i++) {
    MV::SkelBone& b = s.bones[i];
    b = MV::SkelBone();
    std::strcpy(b.name, bones[i].name);
    b.pos = bones[i].pos;
    b.dir = bones[i].dir;
    b.perp = bones[i].dir.y != 0 ? Vec(0, 0, 1) : Vec(0, 1, 0);
    b.parent = bones[i].parent;
    b.flag = bones[i].ragdoll ? MV::BONE_RAGDOLL : 0;
  }
  return true;
}

// Meshes for the wire's templates: names beginning with "ok.rig" load on
// the rig above, the other "ok" names as ObjMesh has them.
inline MV::Bool RiggedMesh(MV::Mesh& m, const MV::Str& name) {
  if (!ObjMesh(m, name)) return false;
  if (MV::Starts(name(), u"ok.rig")) m.skeleton(MV::Skeletons.require(u"ok.rig.skel"));
  return true;
}

// The player's animations ("Anim/vedrin/…", any letter case), which its
// creation and load look up: one-second loops with a "step" at 0.5 s.
inline MV::Bool PlayerAnimation(MV::Animation& a, const MV::Str& name) {
  if (!MV::Starts(name(), u"anim/vedrin/")) return false;
  a._length = 1;
  a.loop(true);
  MV::AnimKeys& k = a.getBone("Bip01_Pelvis");
  k.poss.setNum(2);
  k.poss[0] = {0, MV::Vec(0, 0, 0), MV::Vec(0, 0, 0)};
  k.poss[1] = {0.5f, MV::Vec(0, 0.05f, 0), MV::Vec(0, 0, 0)};
  a.events.New().set("step", 0.5f);
  return true;
}
} // namespace MVFuzz
