#include "animation/cskeleton.h"

namespace MV {
CSkeleton& CSkeleton::create(Skeleton* skeleton, Flt scale, const Matrix& matrix) {
  del();
  _scale = scale;
  _skeleton = skeleton;
  _bones.setNum(skeleton ? skeleton->bones.elms() : 0);
  root.matrix() = matrix;
  root.matrix().normalize(scale);
  return *this;
}

CSkeleton& CSkeleton::del() {
  _bones.del();
  root = CSkelBone();
  _scale = 0;
  _skeleton = null;
  return *this;
}
} // namespace MV
