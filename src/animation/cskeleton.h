// CSkeleton: the per-object pose of a Skeleton. Each frame its owner clears
// it, blends animations into the bones' accumulators, turns them into one
// world matrix per bone on top of the object's own (root) matrix, derives
// velocities and hands the matrices to the renderer. Posing allocates
// nothing.
#pragma once
#include "animation/anim_keys.h"
#include "animation/skeleton.h"
#include "math/matrix.h"
#include "math/orient.h"
#include "math/vec4.h"

namespace MV {
struct File;
struct Motion;

struct CSkelBone {
  // What animations accumulate; clear() resets these.
  Orient   orn;   // weighted orientation sum; zero: none
  AxisRoll rot;   // weighted rotation sum
  Vec      pos;   // weighted position offset
  Vec      scale; // weighted scale amounts (0 = unchanged)
  Vec4     vec4;  // blended 4-component value, neutral (1,1,1,1)
  Bool     disabled = false, disabledChildren = false, forced = false, worldTransform = false;
  Vec      furVel{0, 0, 0};
  Matrix   forcedMatrix{0.0f}, worldMatrix{0.0f};

  CSkelBone() { clear(); }
  CSkelBone& clear();

  // Maps a point of the bind pose (model space) to world space.
  const Matrix& matrix() const { return _matrix; }
  Matrix&       matrix() { return _matrix; }
  const Vec&    center() const { return _center; } // world position of the bone's middle
  const Vec&    vel() const { return _vel; }       // world velocity of the center

 private:
  Vec    _center{0, 0, 0}, _vel{0, 0, 0};
  Matrix _matrix{0.0f};
  friend struct CSkeleton;
};

// The physics world's step as the velocities read it: true when the world
// exists and steps with a fixed time step mode 0, with whether it stepped
// this frame and the simulated time. Set by the physics library.
extern Bool (*CSkeletonPhysicsStep)(Bool& updated, Flt& updated_time);

struct CSkeleton {
  Flt       furStiffness = 0, furGravity = 0, furVelScale = 0;
  CSkelBone root; // the object itself

  Int bones() const { return _bones.elms(); }
  Int points() const { return _points.elms(); }
  const CSkelBone& bone(Int i) const { return _bones[i]; } // no check
  CSkelBone&       bone(Int i) { return _bones[i]; }
  const OrientP&   point(Int i) const { return _points[i]; }
  // Bone i, or the root when i is not below the bone count (skinning uses
  // bone bytes that may name the root or a bone this skeleton lacks).
  const CSkelBone& boneRoot(Byte i) const { return i < _bones.elms() ? _bones[i] : root; }
  CSkelBone&       boneRoot(Byte i) { return i < _bones.elms() ? _bones[i] : root; }

  const Matrix& matrix() const { return root.matrix(); } // the root matrix
  Matrix&       matrix() { return root.matrix(); }
  const Vec&    pos() const { return root.matrix().pos; }
  const Vec&    vel() const { return root.vel(); }
  Flt       scale() const { return _scale; }
  Skeleton* skeleton() const { return _skeleton; }

  // As many bones and points as the skeleton has (none without one), all
  // zero; the root matrix is `matrix` with each axis scaled to `scale`.
  CSkeleton& create(Skeleton* skeleton, Flt scale, const Matrix& matrix);
  CSkeleton& create(const CSkeleton& src);
  CSkeleton& del();
  CSkeleton& clear();

  Int        findBoneI(CChar8* name) const;
  Int        findPointI(CChar8* name) const;
  CSkelBone* findBone(CChar8* name);
  OrientP*   findPoint(CChar8* name);
  Int        getBoneI(CChar8* name) const;
  Int        getPointI(CChar8* name) const;
  CSkelBone& getBone(CChar8* name) { return _bones[getBoneI(name)]; }
  OrientP&   getPoint(CChar8* name) { return _points[getPointI(name)]; }
  // The binding of an animation file, created on first use; null without a
  // skeleton or for an empty name.
  SkelAnim* findSkelAnim(const Str& name) const;
  SkelAnim* getSkelAnim(const Str& name) const;

  // Blends an animation in; a blend of at most 0.000035 does nothing.
  CSkeleton& animate(const SkelAnim& anim, Flt time, Flt blend, Bool replace = false);
  CSkeleton& animate(const SkelAnim* anim, Flt time, Flt blend, Bool replace = false);
  CSkeleton& animate(CChar* name, Flt time, Flt blend, Bool replace = false);
  CSkeleton& animate(const Motion& motion, Bool replace = false);

  CSkeleton& updateMatrix(const Matrix& matrix);
  CSkeleton& updateMatrixParents(const Matrix& matrix, Int bone);
  CSkeleton& updateMatrixChildren(Int bone);
  CSkeleton& forceMatrix(Int bone, const Matrix& matrix, Bool update_children = false);
  CSkeleton& transformInWorldSpace(Int bone, const Matrix3& m, Bool update_children = false);
  CSkeleton& transformInWorldSpace(Int bone, const Matrix& m, Bool update_children = false);
  CSkeleton& disable(Int bone, Bool disable);
  CSkeleton& disableChildren(Int bone, Bool disable);

  CSkeleton& updateVelocities(Bool use_physics = true);
  CSkeleton& move(const Vec& d);   // a teleport: velocities do not see it
  CSkeleton& offset(const Vec& d); // seen as motion by the next velocity update

  void setMatrix() const; // the matrices to the renderer
  // The draw lists' indexes of this skeleton: its groups in the skinned
  // solid, ambient and shadow lists and its record in the blend list, -1
  // when it has none (the lists reset them when they are emptied).
  mutable Int drawIndex[4] = {-1, -1, -1, -1};
  // The posed bones and points (animation/skeleton_draw.cpp).
  void draw(const Color& bone_color, const Color& point_color) const;

  Bool save(File& f) const;
  // False (and empty) for a version other than 0 or a skeleton that cannot
  // be loaded.
  Bool load(File& f);

 private:
  Bool            _velsInit = false;
  Flt             _scale = 0;
  Skeleton*       _skeleton = null;
  Mems<CSkelBone> _bones;
  Mems<OrientP>   _points;

  // Bones both the instance and its skeleton have (a reloaded skeleton may
  // differ from the one the instance was created with).
  Int posed() const { return _skeleton ? Min(_bones.elms(), _skeleton->bones.elms()) : 0; }
  void animateBone(CSkelBone& bone, const AnimKeys& keys, const AnimParams& p);
  void updateRootMatrix(const Matrix& m);
  void updateBoneMatrix(Int i);
  void updatePoint(Int i);
};
} // namespace MV
