// Particle sets born at the bones of an animated skeleton or on the surface
// of a mesh: the source forms that choose these kinds, and the births and
// source matrices the renderer's particles reach through their hooks.
#include "animation/cskeleton.h"
#include "graphics/particles.h"
#include "math/random.h"
#include "mesh/meshes.h"

namespace MV {
Particles& Particles::source(CSkeleton* skel, Bool ragdoll_bones) {
  source_type = PARTICLE_SRC_SKELETON;
  src_ptr = skel;
  src_mesh.clear();
  src_bones.del();
  src_elms = 0;
  const Skeleton* s = skel ? skel->skeleton() : null;
  if (ragdoll_bones && s) {
    // A bone list entry is a Byte: bones past 255 cannot be listed.
    const Int bones = Min(s->bones.elms(), 256);
    Int       n = 0;
    for (Int i = 0; i < bones; i++) n += (s->bones[i].flag & BONE_RAGDOLL) != 0;
    src_bones.setNum(n);
    for (Int i = bones - 1, k = 0; i >= 0; i--)
      if (s->bones[i].flag & BONE_RAGDOLL) src_bones[k++] = Byte(i);
    src_elms = n;
  }
  return *this;
}

Particles& Particles::source(const MeshPtr& mesh) {
  source_type = PARTICLE_SRC_MESH;
  src_ptr = null;
  src_mesh = mesh;
  src_elms = 1;
  return *this;
}

Particles& Particles::source(const MeshPtr& mesh, CSkeleton* skel) {
  source_type = PARTICLE_SRC_MESH_SKELETON;
  src_ptr = skel;
  src_mesh = mesh;
  src_elms = 1;
  return *this;
}

namespace {
// A point along one bone, placed by that bone's animated matrix; the bone is
// one of the listed ones (clamped to the last bone) or any.
Bool SkeletonBirth(const Particles& p, Vec& pos) {
  const CSkeleton* skel = static_cast<const CSkeleton*>(p.src_ptr);
  const Skeleton*  s = skel ? skel->skeleton() : null;
  if (!s || !s->bones.elms()) return false;
  const Int bones = s->bones.elms();
  const Int listed = Min(p.src_elms, p.src_bones.elms());
  const Int b = listed > 0 ? Min(Int(p.src_bones[Int(Random(UInt(listed)))]), bones - 1) : Int(Random(UInt(bones)));
  const SkelBone& bone = s->bones[b];
  // A pose made before its skeleton grew has no matrix for the new bones:
  // they follow the root.
  const Matrix& m = b < skel->bones() ? skel->bone(b).matrix() : skel->matrix();
  pos = (bone.pos + bone.dir * RandomF(bone.length)) * m;
  return true;
}

Bool ParticleBirth(const Particles& p, Vec& pos) {
  switch (p.source_type) {
    case PARTICLE_SRC_SKELETON: return SkeletonBirth(p, pos);
    case PARTICLE_SRC_MESH:
      if (!p.src_mesh) return false;
      pos = Random(*p.src_mesh, null) * p.matrix;
      return true;
    case PARTICLE_SRC_MESH_SKELETON:
      if (!p.src_mesh) return false;
      pos = Random(*p.src_mesh, static_cast<const CSkeleton*>(p.src_ptr));
      return true;
    default: return false;
  }
}

// The skeleton's root matrix, for both skeleton kinds.
Bool ParticleSourceMatrix(const Particles& p, Matrix& m) {
  if (!p.src_ptr || (p.source_type != PARTICLE_SRC_SKELETON && p.source_type != PARTICLE_SRC_MESH_SKELETON))
    return false;
  m = static_cast<const CSkeleton*>(p.src_ptr)->matrix();
  return true;
}

[[maybe_unused]] const Bool ParticleSourcesSet =
    (ParticleSources.birth = ParticleBirth, ParticleSources.matrix = ParticleSourceMatrix, true);
} // namespace
} // namespace MV
