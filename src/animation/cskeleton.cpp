// CSkeleton: life cycle, lookups, blending animations, the matrices,
// velocities and placement. Save data and the renderer hand-over are in
// cskeleton_io.cpp.
//
// Sections: life cycle; lookups; animating; matrices; velocities.
#include "animation/cskeleton.h"

#include "animation/animation.h"
#include "animation/motion.h"
#include "base/exit.h"
#include "base/str.h"
#include "animation/skeletons.h"
#include "base/time.h"

namespace MV {
// While this is null, updateVelocities() measures speed over the frame time.
Bool (*CSkeletonPhysicsStep)(Bool& updated, Flt& updated_time) = null;

// --- life cycle ---
CSkelBone& CSkelBone::clear() {
  // Only what animations add up is reset. The disabled flags, fur velocity, matrix and center
  // stay, since the next velocity update needs the previous center.
  orn.zero();
  rot.zero();
  pos.zero();
  scale.zero();
  vec4 = Vec4(1, 1, 1, 1);
  // So forceMatrix() and transformInWorldSpace() last until the next clear() and must be repeated
  // after it.
  forced = worldTransform = false;
  return *this;
}

// `matrix` must not be this object's own root matrix: del() resets that before it is read here. A
// null skeleton gives an instance with a root and no bones.
CSkeleton& CSkeleton::create(Skeleton* skeleton, Flt scale, const Matrix& matrix) {
  del();
  _scale = scale;
  _skeleton = skeleton;
  _bones.setNum(skeleton ? skeleton->bones.elms() : 0);
  _points.setNum(skeleton ? skeleton->points.elms() : 0);
  for (Int i = 0; i < _points.elms(); i++) _points[i].zero();
  furStiffness = 0.0001f, furGravity = -1, furVelScale = -0.75f;
  root._center = matrix.pos;
  root.matrix() = matrix;
  root.matrix().normalize(scale);
  return *this;
}

// Both instances then point to the same skeleton. The draw-list indexes are not copied, as they
// belong to the source's own entries.
CSkeleton& CSkeleton::create(const CSkeleton& src) {
  if (this == &src) return *this;
  _scale = src._scale, _skeleton = src._skeleton, _velsInit = src._velsInit;
  _bones = src._bones, _points = src._points, root = src.root;
  furStiffness = src.furStiffness, furGravity = src.furGravity, furVelScale = src.furVelScale;
  return *this;
}

CSkeleton& CSkeleton::del() {
  _bones.del();
  _points.del();
  furStiffness = furGravity = furVelScale = 0;
  root = CSkelBone();
  _velsInit = false;
  _skeleton = null;
  _scale = 0;
  return *this;
}

CSkeleton& CSkeleton::clear() {
  root.clear();
  for (Int i = 0; i < _bones.elms(); i++) _bones[i].clear();
  return *this;
}

// Makes the pose the new bind pose by moving each bone with its matrix. Those matrices include the
// root's, so the result is in world space.
Skeleton& Skeleton::setFromPose(const CSkeleton& pose) {
  for (Int i = 0, n = Min(bones.elms(), pose.bones()); i < n; i++) bones[i].transform(pose.bone(i).matrix());
  for (Int i = 0, n = Min(points.elms(), pose.points()); i < n; i++) points[i].orientP(pose.point(i));
  return *this;
}

// --- lookups ---
Int CSkeleton::findBoneI(CChar8* name) const { return _skeleton ? _skeleton->findBoneI(name) : -1; }
Int CSkeleton::findPointI(CChar8* name) const { return _skeleton ? _skeleton->findPointI(name) : -1; }
// The index counts the skeleton's bones, which may outnumber this instance's, so it is checked
// against both ends.
CSkelBone* CSkeleton::findBone(CChar8* name) {
  Int i = findBoneI(name);
  return i >= 0 && i < _bones.elms() ? &_bones[i] : null;
}
OrientP* CSkeleton::findPoint(CChar8* name) {
  Int i = findPointI(name);
  return i >= 0 && i < _points.elms() ? &_points[i] : null;
}

// Ends the program, so the get functions that call it need no failure result.
[[noreturn]] static void NotFound(const CSkeleton& s, CChar8* what, const Str& name) {
  Str m = what;
  m += " \"";
  m += name;
  m += "\" not found in skeleton \"";
  if (CChar* file = s.skeleton() ? Skeletons.name(s.skeleton()) : null) m += file;
  m += "\".";
  Exit(m);
}
Int CSkeleton::getBoneI(CChar8* name) const {
  Int i = findBoneI(name);
  if (i < 0) NotFound(*this, "Bone", name ? name : "");
  return i;
}
Int CSkeleton::getPointI(CChar8* name) const {
  Int i = findPointI(name);
  if (i < 0) NotFound(*this, "Point", name ? name : "");
  return i;
}

SkelAnim* CSkeleton::findSkelAnim(const Str& name) const {
  if (!_skeleton || !name.is()) return null;
  return _skeleton->skelAnims.get(name());
}
SkelAnim* CSkeleton::getSkelAnim(const Str& name) const {
  SkelAnim* a = findSkelAnim(name);
  if (!a) NotFound(*this, "SkelAnim", name);
  return a;
}

// --- animating ---
static constexpr Flt MinBlend = 0.000035f;

void CSkeleton::animateBone(CSkelBone& bone, const AnimKeys& keys, const AnimParams& p) {
  if (bone.disabled) return;
  if (Orient o; keys.orn(o, p)) {
    if (p.replace) bone.orn *= p.blendInv;
    bone.orn += o * p.blend;
  }
  if (AxisRoll r; keys.rot(r, p)) {
    if (p.replace) bone.rot *= p.blendInv;
    bone.rot.axis += r.axis * p.blend, bone.rot.roll += r.roll * p.blend;
  }
  if (Vec v; keys.pos(v, p)) {
    if (p.replace) bone.pos *= p.blendInv;
    bone.pos += v * p.blend;
  }
  if (Vec v; keys.scale(v, p)) {
    if (p.replace) bone.scale *= p.blendInv;
    bone.scale += v * p.blend;
  }
  // The neutral value is 1, not 0, so adding would drift: a key of 1 at blend 0.5 must leave 1,
  // not make 1.5.
  if (Vec4 v; keys.vec4(v, p)) bone.vec4 = bone.vec4 * p.blendInv + v * p.blend; // replacing or not
}

CSkeleton& CSkeleton::animate(const SkelAnim& anim, Flt time, Flt blend, Bool replace) {
  const Animation* a = anim.animation();
  // Written as a negated "greater than" so that a NaN blend is also refused.
  if (!(blend > MinBlend) || !a) return *this;
  AnimParams p;
  p.loop = a->loop(), p.linear = a->linear(), p.length = a->length();
  p.time = p.loop ? WrapTime(time, p.length) : time;
  p.blend = blend, p.blendInv = 1 - blend, p.replace = replace;
  animateBone(root, a->keys, p);
  const Byte* map = anim.bones();
  // Track n drives bone map[n]: with map[2] = 7, track 2 moves bone 7. The smaller count keeps
  // both arrays in range.
  for (Int n = Min(a->bones.elms(), anim.tracks()) - 1; n >= 0; n--) {
    Byte b = map[n & 0xFF];
    // A binding made for another skeleton may name bones this one lacks.
    if (b < _bones.elms()) animateBone(_bones[b], a->bones[n], p);
  }
  return *this;
}

CSkeleton& CSkeleton::animate(const SkelAnim* anim, Flt time, Flt blend, Bool replace) {
  return anim ? animate(*anim, time, blend, replace) : *this;
}

CSkeleton& CSkeleton::animate(CChar* name, Flt time, Flt blend, Bool replace) {
  // Tested before the lookup, so a negligible blend neither loads the animation nor exits over a
  // missing one.
  if (!(blend > MinBlend)) return *this;
  return animate(*getSkelAnim(name), time, blend, replace);
}

CSkeleton& CSkeleton::animate(const Motion& motion, Bool replace) {
  if (motion.skelAnim) animate(*motion.skelAnim, motion.time, LerpCube(motion.blend), replace);
  return *this;
}

// --- matrices ---
static Vec ScaleFactors(const Vec& s) { return Vec(ScaleFactor(s.x), ScaleFactor(s.y), ScaleFactor(s.z)); }
static Bool Any(const AxisRoll& r) { return r.axis.any() || r.roll != 0; }

void CSkeleton::updateRootMatrix(const Matrix& M) {
  Matrix& m = root.matrix();
  if (root.disabled) {
    m = M;
    m.scaleOrn(_scale);
    return;
  }
  Orient  o = root.orn;
  // Works on a copy, so the weighted sum stays intact for further blending. False means no usable
  // orientation was blended in.
  Bool    orn_ok = o.fix();
  Matrix3 R;
  Bool    turned = true;
  if (Any(root.rot)) {
    Vec axis = root.rot.axis;
    // The axis carries the angle as its length; normalize() returns that length and leaves a unit
    // axis.
    Flt angle = axis.normalize();
    if (root.rot.roll == 0) R.setRotate(axis, angle);
    else R.setRotateZ(root.rot.roll).rotate(axis, angle);
    if (orn_ok) R *= Matrix3(o);
  } else if (orn_ok) {
    R = Matrix3(o);
  } else {
    turned = false;
  }
  if (turned) {
    if (root.scale.any()) R.scale(ScaleFactors(root.scale));
    m = Matrix(R, root.pos);
    m.scale(_scale);
    m *= M;
  } else {
    // Without a turn no matrix product is needed: the axes of M are scaled in place.
    m = M;
    if (root.scale.any()) m.scaleOrn(ScaleFactors(root.scale));
    m.scaleOrn(_scale);
    // m.orn() is read after the scaling, so the offset is scaled along with the axes.
    if (root.pos.any()) m.pos += root.pos * m.orn();
  }
}

// Builds the bone's change from the bind pose in model space, then appends the parent's matrix.
// That matrix must already be current, so callers go from parents to children. A parent index
// outside the posed bones means the root.
void CSkeleton::updateBoneMatrix(Int i) {
  CSkelBone&      bone = _bones[i];
  const SkelBone& B = _skeleton->bones[i];
  const Bool      has_parent = B.parent < posed();
  const Matrix&   PM = has_parent ? _bones[B.parent].matrix() : root.matrix();
  Matrix&         m = bone.matrix();
  if (bone.disabled) {
    // A disabled bone moves rigidly with its parent; forced and world-space matrices are skipped
    // too.
    m = PM;
    return;
  }
  if (bone.forced) {
    // Replaces both the blended pose and the parent's motion; a world-space transform below still
    // applies on top.
    m = bone.forcedMatrix;
  } else {
    Matrix3 PO(1);
    // Turns vectors given in the parent's bind frame into model space, where the matrix is built.
    if (has_parent) PO = Matrix3(_skeleton->bones[B.parent].orient());
    Matrix3 I;
    // Undoes the bone's bind orientation. Followed by the wanted orientation it gives the turn
    // from bind to pose, which is no turn when the two are equal.
    B.orient().inverse(I);
    // With a parent, the orientation can be fixed when its dir has a length
    // (fix's own test); the fixed value itself is made from the parent's frame.
    Orient o = bone.orn;
    Bool   orn_ok = has_parent ? Dot(o.dir, o.dir) != 0 : o.fix();
    if (orn_ok && has_parent) o = Orient(bone.orn.dir * PO, bone.orn.perp * PO), orn_ok = o.fix();
    Matrix3 R(1);
    if (Any(bone.rot)) {
      Vec axis = bone.rot.axis;
      Flt angle = axis.normalize();
      if (has_parent) axis *= PO;
      if (bone.rot.roll == 0) R.setRotate(axis, angle);
      else R.setRotate(B.dir, bone.rot.roll).rotate(axis, angle);
      if (orn_ok) {
        Matrix3 t = I;
        t *= Matrix3(o);
        R *= t;
      }
    } else if (orn_ok) {
      R = I;
      R *= Matrix3(o);
    }
    if (bone.scale.any()) {
      // Scales along the bone's own axes as already turned by R, so z stretches it along its
      // direction whatever the pose.
      Orient O = B.orient();
      O.transform(R, false);
      Vec f = ScaleFactors(bone.scale);
      R.scale(O.cross(), f.x).scale(O.perp, f.y).scale(O.dir, f.z);
    }
    // Turns about the joint instead of the model's origin. With the joint at (0,1,0) and R sending
    // it to (1,0,0), the offset is (-1,1,0), which brings the joint back to (0,1,0).
    m = Matrix(R, B.pos - B.pos * R);
    if (bone.pos.any()) m.pos += has_parent ? bone.pos * PO : bone.pos;
    m *= PM;
  }
  if (bone.worldTransform) {
    // The joint's world position is moved to the origin and back, so a rotation in worldMatrix
    // pivots on the joint.
    Vec t = B.pos * m;
    m.pos -= t;
    m *= bone.worldMatrix;
    m.pos += t;
  }
}

void CSkeleton::updatePoint(Int i) {
  const SkelPoint& sp = _skeleton->points[i];
  const Matrix&    m = sp.bone < _bones.elms() ? _bones[sp.bone].matrix() : root.matrix();
  OrientP          o = sp.orientP();
  o.transform(m, false);
  _points[i] = o;
}

// The order matters: bones read the root and lower-indexed parents, and points read the finished
// bones. Without a skeleton only the root is set.
CSkeleton& CSkeleton::updateMatrix(const Matrix& matrix) {
  updateRootMatrix(matrix);
  if (!_skeleton) return *this;
  for (Int i = 0, n = posed(); i < n; i++) updateBoneMatrix(i);
  for (Int i = 0, np = Min(_points.elms(), _skeleton->points.elms()); i < np; i++) updatePoint(i);
  return *this;
}

// Cheaper than updateMatrix() when one bone is wanted: other bones and the points keep their old
// values. The unsigned compare also rejects negative indexes.
CSkeleton& CSkeleton::updateMatrixParents(const Matrix& matrix, Int bone) {
  if (UInt(bone) >= UInt(posed())) return *this;
  updateRootMatrix(matrix);
  // The chain from the top down; a chain longer than the bones is a cycle.
  Int chain[256], n = 0;
  // For bone 5 with parents 2 and then 0 this collects 5, 2, 0, and the loop below updates 0, 2,
  // 5.
  for (Int b = bone; UInt(b) < UInt(posed()) && n < 256; b = _skeleton->bones[b].parent) chain[n++] = b;
  while (n) updateBoneMatrix(chain[--n]);
  return *this;
}

// The root and the bone's parent are read, not recomputed, so they must be current.
CSkeleton& CSkeleton::updateMatrixChildren(Int bone) {
  if (UInt(bone) >= UInt(posed()) || bone >= 256) return *this;
  // Parents precede children: one pass marks the subtree as it goes.
  Bool in[256] = {};
  updateBoneMatrix(bone);
  in[bone] = true;
  for (Int i = bone + 1, n = posed(); i < n && i < 256; i++) {
    Byte p = _skeleton->bones[i].parent;
    if (p < n && in[p]) {
      updateBoneMatrix(i);
      in[i] = true;
    }
  }
  for (Int i = 0, np = Min(_points.elms(), _skeleton->points.elms()); i < np; i++) updatePoint(i);
  return *this;
}

// Unless children are updated here, the matrix takes effect at the next matrix update.
CSkeleton& CSkeleton::forceMatrix(Int bone, const Matrix& matrix, Bool update_children) {
  if (UInt(bone) >= UInt(_bones.elms())) return *this;
  _bones[bone].forced = true;
  _bones[bone].forcedMatrix = matrix;
  if (update_children) updateMatrixChildren(bone);
  return *this;
}

CSkeleton& CSkeleton::transformInWorldSpace(Int bone, const Matrix& m, Bool update_children) {
  if (UInt(bone) >= UInt(_bones.elms())) return *this;
  CSkelBone& b = _bones[bone];
  // Repeated calls stack, the newest applied last.
  if (b.worldTransform) b.worldMatrix *= m;
  else b.worldTransform = true, b.worldMatrix = m;
  if (update_children) updateMatrixChildren(bone);
  return *this;
}
CSkeleton& CSkeleton::transformInWorldSpace(Int bone, const Matrix3& m, Bool update_children) {
  return transformInWorldSpace(bone, Matrix(m), update_children);
}

CSkeleton& CSkeleton::disable(Int bone, Bool disable) {
  if (UInt(bone) < UInt(_bones.elms())) _bones[bone].disabled = disable;
  return *this;
}

// The bone itself stays as it is. Enabling also clears flags that disable() set on single
// descendants.
CSkeleton& CSkeleton::disableChildren(Int bone, Bool disable) {
  if (UInt(bone) >= UInt(posed()) || _bones[bone].disabledChildren == disable) return *this;
  _bones[bone].disabledChildren = disable;
  // Walking up from j must reach the bone through ever lower indexes
  // (parents come first); anything else is not a descendant, or corrupt.
  for (Int j = bone + 1, n = posed(); j < n; j++)
    for (Int prev = j, p = _skeleton->bones[j].parent; p < prev && p >= bone; prev = p, p = _skeleton->bones[p].parent)
      if (p == bone) {
        _bones[j].disabled = disable;
        break;
      }
  return *this;
}

// --- velocities ---
static Vec BindCenter(const SkelBone& b) { return b.pos + b.dir * (b.length * 0.5f); }

// Call after the matrices are updated: speed is how far each center moved since the last call.
CSkeleton& CSkeleton::updateVelocities(Bool use_physics) {
  const Int n = posed();
  if (!_velsInit) {
    // The first call only records positions; measuring from unset centers would give false speeds.
    root._center = root.matrix().pos;
    for (Int i = 0; i < n; i++) _bones[i]._center = BindCenter(_skeleton->bones[i]) * _bones[i].matrix();
    _velsInit = true;
    return *this;
  }
  const Flt dt = Time.d();
  Flt       k;
  Bool      stepped;
  Flt       step_time;
  if (use_physics && CSkeletonPhysicsStep && CSkeletonPhysicsStep(stepped, step_time)) {
    if (!stepped) return *this; // no simulation step this frame: nothing moved
    // Turns distance into speed: 0.1 moved in a step of 0.02 gives 0.1 * 50 = 5. With no time, the
    // plain distance is used instead of dividing by zero.
    k = step_time > 0 ? 1 / step_time : 1;
  } else {
    k = dt > MinBlend ? 1 / dt : 1;
  }
  auto fur = [&](CSkelBone& b) {
    // With create()'s values a velocity of (1,0,0) gives (-0.75,-1,0): fur trails behind and hangs
    // down. Its length of 1.25 is then cut to 0.92, giving (-0.552,-0.736,0).
    Vec target(b._vel.x * furVelScale, b._vel.y * furVelScale + furGravity, b._vel.z * furVelScale);
    target.clampLength(0, 0.92f);
    AdjustValTime(b.furVel, target, furStiffness, dt);
  };
  root._vel = (root.matrix().pos - root._center) * k;
  root._center = root.matrix().pos;
  fur(root);
  for (Int i = 0; i < n; i++) {
    CSkelBone&      b = _bones[i];
    const SkelBone& sb = _skeleton->bones[i];
    if (sb.flag & BONE_RAGDOLL) {
      Vec c = BindCenter(sb) * b.matrix();
      b._vel = (c - b._center) * k;
      b._center = c;
      fur(b);
    } else {
      // Bones without the ragdoll flag copy their parent's results. A parent with a lower index
      // was finished earlier in this loop; any other index falls back to the root.
      const CSkelBone& p = sb.parent < i ? _bones[sb.parent] : root;
      b._vel = p._vel, b.furVel = p.furVel, b._center = p._center;
    }
  }
  return *this;
}

// Centers shift with the matrices, so their difference, and thus the next velocity, is unchanged.
CSkeleton& CSkeleton::move(const Vec& d) {
  root.matrix().pos += d, root._center += d;
  for (Int i = 0; i < _bones.elms(); i++) _bones[i].matrix().pos += d, _bones[i]._center += d;
  for (Int i = 0; i < _points.elms(); i++) _points[i].pos += d;
  return *this;
}

// Centers stay behind on purpose, so the next velocity update measures d as movement.
CSkeleton& CSkeleton::offset(const Vec& d) {
  root.matrix().pos += d;
  for (Int i = 0; i < _bones.elms(); i++) _bones[i].matrix().pos += d;
  for (Int i = 0; i < _points.elms(); i++) _points[i].pos += d;
  return *this;
}
} // namespace MV
