// Sound, screen-effect and mesh-cutting forms that the engine declares
// otherwise than scripts name them (a getter the engine keeps non-const, a
// source or plane the engine reads as const). The lists name these with
// via=; a method's object comes first.
#pragma once
#include "mesh/mesh.h"
#include "mesh/mesh_clip.h"
#include "sound/app_volume.h"

namespace MV::Departure {
// The getters ask the mixer (opening it on first use); scripts reach only
// the global, which is never a const object.
inline Flt AppVolumeGet(const AppVolumeClass& v) { return const_cast<AppVolumeClass&>(v).volume(); }
inline Bool AppVolumeMuted(const AppVolumeClass& v) { return const_cast<AppVolumeClass&>(v).mute(); }

inline void ClipMeshSimpleOf(MeshBase& src, Matrix* m, MeshBase& dest, Plane* planes, Int n, Flt eps) {
  ClipMeshSimple(src, m, dest, planes, n, eps);
}
inline void ClipMeshBaseOf(MeshBase& src, Matrix* m, MeshBase& dest, Plane* planes, Int n, UInt flag, Flt eps) {
  ClipMesh(src, m, dest, planes, n, flag, eps);
}
inline void ClipMeshOf(Mesh& src, Matrix* m, Mesh& dest, Plane* planes, Int n, UInt flag, Flt eps) {
  ClipMesh(src, m, dest, planes, n, flag, eps);
}
inline void SplitMeshOf(Mesh& src, Matrix* m, Mesh& front, Mesh& back, Plane& plane, UInt flag, Flt eps) {
  SplitMesh(src, m, front, back, plane, flag, eps);
}
// The cap material arrives as the call's own counted copy.
inline void SplitMeshSolidOf(Mesh& src, Matrix* m, Mesh& front, Mesh& back, Plane& plane, MaterialPtr cap, Flt texScale,
                             UInt flag, Flt eps) {
  SplitMeshSolid(src, m, front, back, plane, cap, texScale, flag, eps);
}
} // namespace MV::Departure
