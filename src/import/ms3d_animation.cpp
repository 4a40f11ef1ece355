// Keyframes of MS3D joints: rotations and positions are relative to the
// joint's rest pose in the file, and become keys told in the parent bone's
// space of the engine skeleton.
#include "import/ms3d_animation.h"

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "base/text_copy.h"
#include "import/ms3d_model.h"

namespace MV {
namespace {
// The format's child joints turn about other axes than its roots.
Vec Ms3dChildAxes(const Vec& v) { return Vec(-v.z, v.y, v.x); }
} // namespace

void Ms3dAnimation(const MS3D::msModel& model, const Skeleton& skeleton, Animation& animation) {
  animation.length(Flt(model.total_frames), false);
  animation.bones.setNum(model.joints.elms());
  for (Int i = 0; i < model.joints.elms(); i++) {
    const MS3D::msJoint& j = model.joints[i];
    AnimBone&            track = animation.bones[i];
    Set(track.name, j.name, Int(sizeof(track.name)));
    const Bool     child = j.parent >= 0;
    const Matrix3& local = j.local.orn();
    const Matrix3  parent_orn = child ? Matrix3(skeleton.bones[j.parent].orient()) : MatrixIdentity3;
    const Orient   rest = child ? skeleton.bones[i].orient() / parent_orn : skeleton.bones[i].orient();

    track.rots.setNumZero(j.rotation_keys.elms());
    for (Int k = 0; k < j.rotation_keys.elms(); k++) {
      const MS3D::msKey& key = j.rotation_keys[k];
      const Matrix3      keyed = MS3D::AngleMatrix(key.value) * local; // the key's turn, then the rest
      Orient             o(keyed.x, keyed.y);
      if (child) o = Orient(Ms3dChildAxes(o.dir), Ms3dChildAxes(o.perp));
      track.rots[k].time = key.time;
      track.rots[k].rot.from(rest, o);
    }
    track.poss.setNumZero(j.position_keys.elms());
    for (Int k = 0; k < j.position_keys.elms(); k++) {
      const MS3D::msKey& key = j.position_keys[k];
      Vec                v = key.value * local;
      if (child) {
        v *= model.joints[j.parent].absolute.orn();
        v.div(parent_orn, true);
      }
      track.poss[k].time = key.time;
      track.poss[k].pos = v;
    }
  }
  if (model.fps) animation.length(animation.length() / model.fps, true); // frames to seconds
  animation.convertRotToOrn(skeleton).setTangents().removeUnused();
}
} // namespace MV
