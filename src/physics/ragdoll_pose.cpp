// Ragdoll poses both ways: the animated skeleton into the actors, and the
// actors back into the skeleton's bone orientations, whole or blended.
#include "animation/cskeleton.h"
#include "animation/skeleton.h"
#include "physics/ragdoll.h"

namespace MV {
namespace {
// The posed bone's accumulators scaled by k, as blending keeps the animation.
void Keep(CSkelBone& b, Flt k) {
  b.orn *= k;
  b.rot *= k;
  b.pos *= k;
}
} // namespace

Ragdoll& Ragdoll::fromSkel(CSkeleton& cskel, const Vec& vel, Bool immediate) {
  if (!skel || skel != cskel.skeleton()) return *this;
  const Bool smooth = !immediate && _bones.elms() && _bones[0].actor.kinematic();
  for (Int i = _bones.elms() - 1; i >= 0; i--) {
    Bone& b = _bones[i];
    if (b.skelBone >= cskel.bones()) continue; // an instance of a reloaded, shorter skeleton
    Matrix m = cskel.bone(b.skelBone).matrix();
    if (scale != 1) m.orn() /= scale;
    if (smooth) b.actor.kinematicMoveTo(m);
    else b.actor.matrix(m).vel(vel).angVel(Vec(0, 0, 0));
  }
  return *this;
}

// The orientation toSkel gives ragdoll bone i's posed bone: the bind
// orientation turned by the actor, told relative to the parent bone's bind
// orientation turned by the parent's actor; a bone without a parent is
// turned by its actor relative to the first actor (root_inv).
static Orient PosedOrient(const Skeleton& s, const Mems<Ragdoll::Bone>& bones, Int i, const Matrix3& root_inv) {
  const Ragdoll::Bone& b = bones[i];
  const SkelBone&      sb = s.bones[b.skelBone];
  Matrix3              m = b.actor.orn();
  if (b.parent != 255 && sb.parent < s.bones.elms()) {
    Orient  parent = s.bones[sb.parent].orient();
    Matrix3 pm = bones[b.parent].actor.orn();
    return TransformOrient(sb.orient(), m, &parent, &pm);
  }
  m *= root_inv;
  return TransformOrient(sb.orient(), m, null, null);
}

Ragdoll& Ragdoll::toSkel(CSkeleton& cskel) {
  if (!skel || skel != cskel.skeleton() || !_bones.elms()) return *this;
  cskel.root.clear();
  for (Int i = 0; i < resets.elms(); i++)
    if (resets[i] < cskel.bones()) cskel.bone(resets[i]).clear();
  const Matrix R = _bones[0].actor.matrix();
  Matrix3      root_inv;
  R.orn().inverse(root_inv);
  for (Int i = 1; i < _bones.elms(); i++) {
    if (_bones[i].skelBone >= cskel.bones()) continue;
    CSkelBone& pb = cskel.bone(_bones[i].skelBone);
    pb.clear();
    pb.orn = PosedOrient(*skel, _bones, i, root_inv);
  }
  cskel.updateMatrix(R);
  return *this;
}

Ragdoll& Ragdoll::toSkelBlend(CSkeleton& cskel, Flt blend) {
  if (!skel || skel != cskel.skeleton() || !_bones.elms()) return *this;
  const Flt k = 1 - blend;
  const Skeleton& s = *skel;
  for (Int i = resets.elms() - 1; i >= 0; i--) {
    Int r = resets[i];
    if (r >= cskel.bones()) continue;
    CSkelBone&      pb = cskel.bone(r);
    const SkelBone& sb = s.bones[r];
    Keep(pb, k);
    Orient bind = sb.orient();
    if (sb.parent < s.bones.elms()) {
      Orient parent = s.bones[sb.parent].orient();
      bind = RelativeOrient(bind, &parent);
    }
    pb.orn += bind * blend;
  }
  const Matrix R = _bones[0].actor.matrix();
  Matrix3      root_inv;
  R.orn().inverse(root_inv);
  for (Int i = 1; i < _bones.elms(); i++) {
    if (_bones[i].skelBone >= cskel.bones()) continue;
    CSkelBone& pb = cskel.bone(_bones[i].skelBone);
    Keep(pb, k);
    pb.orn += PosedOrient(s, _bones, i, root_inv) * blend;
  }
  Matrix root = cskel.matrix();
  if (cskel.scale()) root.orn() /= cskel.scale();
  root *= k;
  Matrix ragdoll = R;
  ragdoll *= blend;
  root += ragdoll;
  root.normalize();
  cskel.root.clear();
  cskel.updateMatrix(root);
  return *this;
}
} // namespace MV
