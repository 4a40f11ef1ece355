// The skin data of one skinned geometry, prepared before its parts are
// built: bind-pose joint matrices and per-vertex influences reduced to the
// engine's two bones.
#include "import/dae_skin.h"

#include <algorithm>

#include "animation/skeleton.h"
#include "mesh/skin.h"

namespace MV {
namespace {
// Influences are stored as bytes of joint number + 1 and remapped through
// the byte-wide joint map, so only joints 0..254 can be carried.
constexpr Int DAE_MAX_JOINTS = 255;

void PrepareJointMatrices(DaeDocument& doc, DaeSkin& skin, DaeSkinPrep& prep) {
  const Int joints = skin.joint_names->names.elms();
  prep.joint_matrices.setNum(joints + 1);
  prep.joint_matrices[0].identity();
  for (Int n = joints - 1; n >= 0; n--) {
    Matrix&   m = prep.joint_matrices[n + 1];
    const Int b = skin.joint_map(n);
    if (b >= doc.bones.elms()) {
      m.identity();
      continue;
    }
    // The bind shape, then the joint's inverse bind matrix, then the bone
    // node's place in the scene.
    m = skin.bind_shape * skin.inv_bind->matrix(n) * doc.bones[b]->world;
    if (m.rightHanded()) prep.right_handed++;
    else prep.mirrored++;
  }
  prep.has_joint_matrices = true;
}

void PrepareSkinList(const DaeSkin& skin, const DaeVertexWeights& vw, const Skeleton& skel, DaeSkinPrep& prep) {
  const Int joints = skin.joint_names ? Min(skin.joint_names->names.elms(), DAE_MAX_JOINTS) : 0;
  const I64 v_elms = vw.v.elms(), step = vw.inputs.elms();
  const I64 joint_offset = vw.joint->offset, weight_offset = vw.weight->offset;
  // From this running position on both indexes lie beyond "v", and the
  // position only grows: every later influence is missing, so huge counts
  // cost nothing.
  const I64 end = v_elms - std::min({joint_offset, weight_offset, I64(0)});
  const DaeSource& weights = *vw.weight->source;

  prep.skin_list.setNum(vw.vcount.elms());
  Memc<IndexWeight> influences;
  I64 r = 0;
  for (Int i = 0; i < vw.vcount.elms(); i++) {
    const I64 count = vw.vcount[i];
    influences.clear();
    for (I64 k = 0; k < count; k++) {
      if (r >= end) break;
      const I64 ji = r + joint_offset, wi = r + weight_offset;
      r += step;
      // Influences a short "v" leaves out, and joints beyond the joint
      // list, are dropped.
      if (ji < 0 || ji >= v_elms || wi < 0 || wi >= v_elms) continue;
      const Int j = vw.v[Int(ji)];
      if (j < 0 || j >= joints) continue;
      influences.New() = {j + 1, weights.flt(vw.v[Int(wi)])};
    }
    DaeVtxSkin& out = prep.skin_list[i];
    SetSkin(influences, out.bones, out.blend, &skel);
  }
  prep.has_skin_list = true;
}
} // namespace

void PrepareDaeSkin(DaeDocument& doc, DaeSkin& skin, const Skeleton& skel, DaeSkinPrep& prep) {
  prep.joint_matrices.clear();
  prep.skin_list.clear();
  prep.has_joint_matrices = prep.has_skin_list = false;
  prep.mirrored = prep.right_handed = 0;
  // Unmatched joints stay on bone 0 rather than falling off the map's end.
  if (skin.joint_names && skin.joint_map.elms() < skin.joint_names->names.elms())
    skin.joint_map(skin.joint_names->names.elms() - 1);
  if (skin.joint_names && skin.inv_bind) PrepareJointMatrices(doc, skin, prep);
  if (skin.vertex_weights.elms()) {
    const DaeVertexWeights& vw = skin.vertex_weights[0];
    if (vw.joint && vw.weight) PrepareSkinList(skin, vw, skel, prep);
  }
}
} // namespace MV
