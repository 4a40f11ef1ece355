// Skeleton: a character's bind pose as an ordered list of bones (SkelBone).
#pragma once
#include "base/mems.h"
#include "math/vec.h"

namespace MV {
struct Str;

enum BONE_FLAG : Byte {
  BONE_RAGDOLL = 1, // ragdolls are built from these bones
};

// One bone; these 84 bytes are also the bone record of skeleton files.
struct SkelBone {
  Vec   dir{0, 0, 1};    // unit direction from the joint toward the bone's end
  Vec   perp{0, 1, 0};   // unit, perpendicular to dir: the roll reference
  Vec   pos{0, 0, 0};    // the joint (start) in model space
  Char8 name[32] = {};   // zero-terminated
  Byte  parent = 255;    // parent bone index; 255 = none
  Byte  flag = 0;        // BONE_FLAG
  Byte  _padding[2] = {};
  Flt   length = 0.3f;   // along dir
  Flt   width = 0.2f;    // thickness as a fraction of length
  Flt   frac = 0.3f;     // fraction of length where the bone is widest

  Vec to() const { return pos + dir * length; } // the bone's end
  Vec center() const { return pos + dir * (length * 0.5f); }
};
static_assert(sizeof(SkelBone) == 84);

struct Skeleton {
  Mems<SkelBone> bones;

  // Loads a skeleton file into this skeleton; false on failure (animation/skeletons.cpp).
  Bool load(const Str& name);
  // The parent steps from one bone to the other through their nearest common
  // ancestor (0 for the same bone); 255 when they share none or either index
  // is not a bone.
  Int hierarchyDistance(Int a, Int b) const;
};
} // namespace MV
