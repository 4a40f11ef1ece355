// The skeleton of the ragdoll state target: a pelvis, a spine and a head,
// all marked. The seed maker saves states of this same rig.
#pragma once
#include <cstring>

#include "animation/skeleton.h"

namespace MVFuzz {
inline MV::Skeleton RagdollRig() {
  using namespace MV;
  Skeleton k;
  k.bones.setNum(3);
  const char* names[3] = {"Bip01_Pelvis", "Bip01_Spine", "Bip01_Head"};
  for (Int i = 0; i < 3; i++) {
    SkelBone& b = k.bones[i];
    std::strcpy(b.name, names[i]);
    b.pos.set(0, 1 + 0.3f * i, 0);
    b.dir.set(0, 1, 0);
    b.perp.set(0, 0, 1);
    b.length = 0.3f;
    b.parent = i ? Byte(i - 1) : Byte(255);
    b.flag = BONE_RAGDOLL;
  }
  return k;
}
} // namespace MVFuzz
