// Mesh: the level operations applied to every level, from the last extra
// level down to level 0.
#include "math/ball.h"
#include "math/plane.h"
#include "math/tube.h"
#include "mesh/mesh.h"

namespace MV {
namespace {
// Repeats level operations over a whole mesh. EachLevel hands its callback a level together with
// that level's number, and returns the mesh for chaining. The methods made by the macro ignore the
// number, while setShader and setMaterial pass it on. join and subdivide bypass the loop and work
// on the mesh's own parts.
template <typename Fn> Mesh& EachLevel(Mesh& mesh, Fn fn) {
  for (Int l = mesh.lods() - 1; l >= 0; l--) fn(mesh.lod(l), l);
  return mesh;
}
} // namespace

// Each use defines one method that forwards to the MeshLod method named in call. Commas inside the
// parameter lists are shielded by their own parentheses, so the preprocessor still sees two
// arguments. call uses the parameter names spelled in decl, so the two must agree.
#define MV_MESH_LEVELS(decl, call) \
  Mesh& Mesh::decl { \
    return EachLevel(*this, [&](MeshLod& lod, Int) { lod.call; }); \
  }
MV_MESH_LEVELS(exclude(UInt flag), exclude(flag))
MV_MESH_LEVELS(keepOnly(UInt flag), keepOnly(flag))
MV_MESH_LEVELS(delBase(), delBase())
MV_MESH_LEVELS(delRender(), delRender())
MV_MESH_LEVELS(setBase(Bool onlyIfEmpty), setBase(onlyIfEmpty))
MV_MESH_LEVELS(setRender(Bool optimize), setRender(optimize))
MV_MESH_LEVELS(setNormals(Bool area), setNormals(area))
MV_MESH_LEVELS(setTangents(), setTangents())
MV_MESH_LEVELS(setBinormals(), setBinormals())
MV_MESH_LEVELS(setAutoTanBin(), setAutoTanBin())
MV_MESH_LEVELS(setVtxDup(UInt flag, Flt pos_eps), setVtxDup(flag, pos_eps))
MV_MESH_LEVELS(setAdjacencies(), setAdjacencies())
MV_MESH_LEVELS(texMap(const Plane& plane, Byte set), texMap(plane, set))
MV_MESH_LEVELS(texMap(const Ball& ball, Byte set), texMap(ball, set))
MV_MESH_LEVELS(texMap(const Tube& tube, Byte set), texMap(tube, set))
MV_MESH_LEVELS(texMove(const Vec2& move, Byte set), texMove(move, set))
MV_MESH_LEVELS(texScale(const Vec2& scale, Byte set), texScale(scale, set))
MV_MESH_LEVELS(texRotate(Flt angle, Byte set), texRotate(angle, set))
MV_MESH_LEVELS(reverse(), reverse())
MV_MESH_LEVELS(weldVtx(UInt flag, Flt pos_eps, Bool remove), weldVtx(flag, pos_eps, remove))
MV_MESH_LEVELS(weldVtxValues(UInt flag, Flt pos_eps, Bool remove), weldVtxValues(flag, pos_eps, remove))
MV_MESH_LEVELS(quadToTri(Flt cos), quadToTri(cos))
MV_MESH_LEVELS(removeDegenerateFaces(), removeDegenerateFaces())
MV_MESH_LEVELS(removeUnusedVtxs(Bool keepEdges), removeUnusedVtxs(keepEdges))
MV_MESH_LEVELS(weldCoplanarFaces(Flt faceCos, Flt vtxNrmCos, Bool safe), weldCoplanarFaces(faceCos, vtxNrmCos, safe))
MV_MESH_LEVELS(joinAll(Bool sameMaterials, Bool sameName), joinAll(sameMaterials, sameName))
MV_MESH_LEVELS(sortMultiMaterials(), sortMultiMaterials())
MV_MESH_LEVELS(setVtxColorAlphaAsTesselationIntensity(Bool unused), setVtxColorAlphaAsTesselationIntensity(unused))
MV_MESH_LEVELS(boneRemap(const Memc<Byte>& remap), boneRemap(remap))
MV_MESH_LEVELS(edgeToDepth(Bool tile), edgeToDepth(tile))
MV_MESH_LEVELS(edgeToTri(Bool ids), edgeToTri(ids))
#undef MV_MESH_LEVELS

Mesh& Mesh::setShader() {
  // Written by hand because the parts need the number of their level, which the macro form
  // discards.
  return EachLevel(*this, [](MeshLod& lod, Int l) { lod.setShader(l); });
}
Mesh& Mesh::setMaterial(const MaterialPtr& material) {
  return EachLevel(*this, [&material](MeshLod& lod, Int l) { lod.setMaterial(material, l); });
}

// The qualified name matters: a plain join(a, b) would call this method again without end. The
// indices count the mesh's own parts, and extra levels stay unchanged.
Mesh& Mesh::join(Int a, Int b) {
  MeshLod::join(a, b);
  return *this;
}
// Extra levels are not visited, so they keep their old geometry.
Mesh& Mesh::subdivide() {
  for (Int i = parts.elms() - 1; i >= 0; i--) parts[i].base.subdivide();
  return *this;
}
} // namespace MV
