// Ragdolls, cloth and soft bodies: a ragdoll's bone by valid index, the
// read-only lookups and saves that the texts give without const, the
// drawing that the texts give with const, and the soft body's destructor as
// del().
// The lists name these with via=; a method's object comes first.
#pragma once
#include "animation/cloth.h"
#include "animation/cloth_mesh.h"
#include "physics/ragdoll.h"
#include "physics/soft_body.h"
#include "script/script_fault.h"

namespace MV::Departure {
// Bones by valid index: another index is the script's fault, raised before
// any bone is reached.
inline Ragdoll::Bone& RagdollBoneAt(const Ragdoll& r, Int i) {
  return const_cast<Ragdoll&>(r).bone(ScriptIndex(i, r.bones()));
}
inline Int RagdollFindBoneI(Ragdoll& r, CChar8* name) { return r.findBoneI(name); }
inline Int RagdollGetBoneI(Ragdoll& r, CChar8* name) { return r.getBoneI(name); }

inline Bool ClothMeshSave(ClothMesh& m, const Str& name) { return m.save(name); }
inline Bool SoftBodyMeshSave(SoftBodyMesh& m, const Str& name) { return m.save(name); }

// Drawing uploads the simulated vertexes: the engine's drawing is not
// const, the texts are; the object is the script's own, never a constant.
inline void ClothDrawPhysical(const Cloth& c, const Vec& vel) { const_cast<Cloth&>(c).drawPhysical(vel); }
inline void ClothDrawPhysicalShadow(const Cloth& c) { const_cast<Cloth&>(c).drawPhysicalShadow(); }
inline void ClothDrawPhysicalOutline(const Cloth& c, const Color& color) {
  const_cast<Cloth&>(c).drawPhysicalOutline(color);
}
inline void SoftBodyDraw(const SoftBody& s) { const_cast<SoftBody&>(s).draw(); }
inline void SoftBodyDrawShadow(const SoftBody& s) { const_cast<SoftBody&>(s).drawShadow(); }

// The script's destructor releases the soft body and leaves it empty.
inline void SoftBodyDestroy(SoftBody& s) { s.del(); }
} // namespace MV::Departure
