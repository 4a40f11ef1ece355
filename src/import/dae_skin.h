// COLLADA skin controllers and the skeleton: reading "library_controllers",
// matching skin joints to bone nodes, the skeleton built from the bone
// nodes, and the per-geometry skin data the mesh builder applies.
#pragma once
#include "import/dae_document.h"
#include "math/vec_int.h"

namespace MV {
struct Animation;
struct Skeleton;

// One vertex's reduced influences: bone bytes (joint numbers plus one, not
// yet mapped to bones) and the weight of the first.
struct DaeVtxSkin {
  VecB4 bones = VecB4(0, 0, 0, 0);
  Flt   blend = 0;
};

// What one skinned geometry instance needs while its parts are built.
struct DaeSkinPrep {
  // Entry 0 the identity, entry n + 1 belongs to joint n.
  Memc<Matrix>     joint_matrices;
  Bool             has_joint_matrices = false;
  Int              mirrored = 0, right_handed = 0; // joint matrices counted by handedness
  Memc<DaeVtxSkin> skin_list; // one per "vcount" value
  Bool             has_skin_list = false;
};

// The joint matrices (when the skin has joint names and inverse bind
// matrices) with their handedness counts, and the per-vertex skin list
// (when the first "vertex_weights" has joint and weight inputs).
// skel gives SetSkin its hierarchy distances.
void PrepareDaeSkin(DaeDocument& doc, DaeSkin& skin, const Skeleton& skel, DaeSkinPrep& prep);

// The skeleton from doc.bones, then the animation when one is wanted.
void CreateDaeSkeleton(DaeDocument& doc, Skeleton& skel, Animation* anim);
} // namespace MV
