// CSkeleton: the per-object pose of a Skeleton - one world matrix per bone on
// top of the object's own (root) matrix.
#pragma once
#include "animation/skeleton.h"
#include "math/matrix.h"

namespace MV {
struct CSkelBone {
  // Maps a point of the bind pose (model space) to world space.
  const Matrix& matrix() const { return _matrix; }
  Matrix&       matrix() { return _matrix; }

 private:
  Matrix _matrix{0.0f};
};

struct CSkeleton {
  CSkelBone root; // the object itself

  Int bones() const { return _bones.elms(); }
  const CSkelBone& bone(Int i) const { return _bones[i]; } // no check
  CSkelBone&       bone(Int i) { return _bones[i]; }
  // Bone i, or the root when i is not below the bone count (skinning uses
  // bone bytes that may name the root or a bone this skeleton lacks).
  const CSkelBone& boneRoot(Byte i) const { return i < _bones.elms() ? _bones[i] : root; }
  CSkelBone&       boneRoot(Byte i) { return i < _bones.elms() ? _bones[i] : root; }

  const Matrix& matrix() const { return root.matrix(); } // the root matrix
  Matrix&       matrix() { return root.matrix(); }
  Flt       scale() const { return _scale; }
  Skeleton* skeleton() const { return _skeleton; }

  // As many bones as the skeleton has (none without one), their matrices
  // zero; the root matrix is `matrix` with each axis scaled to length `scale`.
  CSkeleton& create(Skeleton* skeleton, Flt scale, const Matrix& matrix);
  CSkeleton& del();

 private:
  Flt             _scale = 0;
  Skeleton*       _skeleton = null;
  Mems<CSkelBone> _bones;
};
} // namespace MV
