// Retargeting an animation to another bind pose: both skeletons are posed
// with the animation at time 0; where the target's bind orientation
// differs, the track gets the source's orientation, and where the posed
// joints differ, the track's positions get the difference.
#include "animation/animation.h"
#include "animation/cskeleton.h"
#include "base/text_compare.h"

namespace MV {
namespace {
// The source bone matching target bone t: same name, and parents of the
// same name (or both top-level); -1 when none.
Int Corresponding(const Skeleton& source, const Skeleton& target, Int t) {
  const SkelBone& tb = target.bones[t];
  Int             s = source.findBoneI(tb.name);
  if (s < 0) return -1;
  const SkelBone& sb = source.bones[s];
  const Bool      tp = tb.parent < target.bones.elms(), sp = sb.parent < source.bones.elms();
  if (tp != sp) return -1;
  if (tp && !Equal(target.bones[tb.parent].name, source.bones[sb.parent].name)) return -1;
  return s;
}

// The bone's bind orientation in its parent's bind frame.
Orient LocalOrient(const Skeleton& skel, Int i) {
  Orient o = skel.bones[i].orient();
  Byte   p = skel.bones[i].parent;
  if (p < skel.bones.elms()) o /= Matrix3(skel.bones[p].orient());
  return o;
}

// The posed joint in its parent's local frame.
Vec LocalJoint(const Skeleton& skel, const CSkeleton& pose, Int i) {
  const SkelBone& b = skel.bones[i];
  Vec             j = b.pos * pose.bone(i).matrix();
  if (b.parent < skel.bones.elms()) {
    j.div(pose.bone(b.parent).matrix(), false);
    j.div(Matrix(skel.bones[b.parent].orientP()), false);
  } else {
    j.div(pose.matrix(), false);
  }
  return j;
}
} // namespace

Animation& Animation::adjustToSkeleton(const Skeleton& source, const Skeleton& target) {
  if (&source == &target) return *this;
  CSkeleton src, tgt;
  src.create(const_cast<Skeleton*>(&source), 1, MatrixIdentity).clear();
  tgt.create(const_cast<Skeleton*>(&target), 1, MatrixIdentity).clear();
  src.animate(SkelAnim(source, *this), 0, 1).updateMatrix(MatrixIdentity);
  tgt.animate(SkelAnim(target, *this), 0, 1).updateMatrix(MatrixIdentity);

  for (Int t = target.bones.elms() - 1; t >= 0; t--) {
    Int s = Corresponding(source, target, t);
    if (s < 0) continue;
    Int track = findBoneI(target.bones[t].name);
    if (track >= 0 && bones[track].orns.elms()) continue;
    Orient so = LocalOrient(source, s), to = LocalOrient(target, t);
    if (Dot(so.dir, to.dir) < 0.99f || Dot(so.perp, to.perp) < 0.99f) {
      AnimBone& b = getBone(target.bones[t].name);
      b.orns.setNum(1);
      b.orns[0] = {0, so, Orient().zero()};
    }
  }
  for (Int t = target.bones.elms() - 1; t >= 0; t--) {
    Int s = Corresponding(source, target, t);
    if (s < 0) continue;
    Vec d = LocalJoint(source, src, s) - LocalJoint(target, tgt, t);
    if (d.length() <= 0.0002f) continue;
    AnimBone& b = getBone(target.bones[t].name);
    if (!b.poss.elms()) b.poss(0) = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
    for (Int i = 0; i < b.poss.elms(); i++) b.poss[i].pos += d;
  }
  return setTangents();
}
} // namespace MV
