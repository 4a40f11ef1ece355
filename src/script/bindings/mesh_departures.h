// Mesh data, part, level, mesh and group forms that the engine declares
// otherwise than scripts name them: a source the engine reads as const, a
// getter the engine keeps const, a save whose result scripts do not see,
// a constructor the engine has no body for, and the indexed levels and
// material slots, whose index outside the array is the script's fault
// here (the engine tests none). The lists name these with via=; a
// method's object comes first.
#pragma once
#include "animation/cskeleton.h"
#include "file/file.h"
#include "gui/cmenu.h"
#include "math/box.h"
#include "mesh/mesh.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_group.h"
#include "mesh/mesh_render.h"
#include "mesh/mesh_sweep.h"
#include "physics/phys_part.h"
#include "script/script_fault.h"

namespace MV::Departure {
// --- MeshBase -----------------------------------------------------------------------------------
inline MeshBase& MeshBaseCreateFromBase(MeshBase& m, MeshBase& src, UInt flag) { return m.create(src, flag); }
inline MeshBase& MeshBaseCreateFromRender(MeshBase& m, MeshRender& src, UInt flag) { return m.create(src, flag); }
inline MeshBase& MeshBaseCreateFromPart(MeshBase& m, MeshPart& src, UInt flag) { return m.create(src, flag); }
inline MeshBase& MeshBaseCreateFromLod(MeshBase& m, MeshLod& src, UInt flag, Bool setIds) {
  return m.create(src, flag, setIds);
}
inline MeshBase& MeshBaseCreateFromPhys(MeshBase& m, PhysPart& src) { return m.create(src); }
inline MeshBase& MeshBaseCreatePhys(MeshBase& m, MeshLod& src) { return m.createPhys(src); }
inline UInt      MeshBaseFlag(MeshBase& m) { return m.flag(); }
inline Bool      MeshBaseGetBox(MeshBase& m, Box& box) { return m.getBox(box); }
inline MeshBase& MeshBaseAnimate(MeshBase& m, CSkeleton& skel) { return m.animate(skel); }
inline MeshBase& MeshBaseReverseFaces(MeshBase& m, Memc<Int>& faces) { return m.reverse(faces); }
inline MeshBase& MeshBaseAdd(MeshBase& m, MeshBase& src, UInt flag) { return m.add(src, flag); }
inline MeshBase& MeshBaseRemoveVtxKeep(MeshBase& m, Bool* keep) { return m.removeVtx(keep); }
inline MeshBase& MeshBaseRemoveEdgeKeep(MeshBase& m, Bool* keep) { return m.removeEdge(keep); }
inline MeshBase& MeshBaseRemoveTriKeep(MeshBase& m, Bool* keep) { return m.removeTri(keep); }
inline MeshBase& MeshBaseRemoveQuadKeep(MeshBase& m, Bool* keep) { return m.removeQuad(keep); }
inline Bool      MeshBaseSaveName(MeshBase& m, const Str& name) { return m.save(name); }
inline void      MeshBaseSaveFile(MeshBase& m, File& f) { m.save(f); }
// += and = take every component the source holds.
inline MeshBase& MeshBaseAddAll(MeshBase& m, MeshBase& src) { return m.add(src, ~0u); }
inline MeshBase& MeshBaseAssign(MeshBase& m, MeshBase& src) { return m.create(src, ~0u); }
// A zeroed record, then create with the same arguments.
inline MeshBase MeshBaseOfPart(MeshPart& part, UInt flag) {
  MeshBase m;
  m.create(part, flag);
  return m;
}
inline MeshBase MeshBaseOfPhys(PhysPart& part) {
  MeshBase m;
  m.create(part);
  return m;
}

// --- MeshPart -----------------------------------------------------------------------------------
inline Bool MeshPartGetBox(MeshPart& p, Box& box) { return p.getBox(box); }
inline const MaterialPtr& MeshPartMaterialAt(const MeshPart& p, Int i) { return p.material(ScriptIndex(i, 4)); }

// --- MeshLod ------------------------------------------------------------------------------------
inline UInt     MeshLodFlag(MeshLod& l) { return l.flag(); }
inline Int      MeshLodVtxs(MeshLod& l) { return l.vtxs(); }
inline Int      MeshLodEdges(MeshLod& l) { return l.edges(); }
inline Int      MeshLodTris(MeshLod& l) { return l.tris(); }
inline Int      MeshLodQuads(MeshLod& l) { return l.quads(); }
inline Int      MeshLodFaces(MeshLod& l) { return l.faces(); }
inline Int      MeshLodTrisTotal(MeshLod& l) { return l.trisTotal(); }
inline Bool     MeshLodGetBox(MeshLod& l, Box& box) { return l.getBox(box); }
inline MeshLod& MeshLodHideNames(MeshLod& l, CChar8** names, Int num) { return l.hide(names, num); }
inline MeshLod& MeshLodShowNames(MeshLod& l, CChar8** names, Int num) { return l.show(names, num); }
inline void     MeshLodDraw(MeshLod& l, const Matrix& m, const Vec& vel, const Vec& angVel, Bool earlyZ) {
  l.draw(m, vel, angVel, earlyZ);
}
inline void MeshLodDrawSkel(MeshLod& l, CSkeleton& skel) { l.draw(skel); }
inline void MeshLodDrawShadow(MeshLod& l, const Matrix& m) { l.drawShadow(m); }
inline void MeshLodDrawShadowSkel(MeshLod& l, CSkeleton& skel) { l.drawShadow(skel); }
inline void MeshLodDrawBlend(MeshLod& l, const Vec4* color) { l.drawBlend(color); }
inline void MeshLodDrawOutline(MeshLod& l, const Color& color) { l.drawOutline(color); }
inline void MeshLodDrawBehind(MeshLod& l, const Color& c0, const Color& c1) { l.drawBehind(c0, c1); }

// --- Mesh ---------------------------------------------------------------------------------------
inline Int       MeshLods(Mesh& m) { return m.lods(); }
// Level 0 is the mesh itself; level i > 0 is extra level i - 1.
inline MeshLod&  MeshLodAt(Mesh& m, Int i) { return m.lod(ScriptIndex(i, m.lods())); }
inline Skeleton* MeshSkeleton(Mesh& m) { return m.skeleton(); }
inline Int       MeshGetDrawLodI(Mesh& m, const Matrix& matrix) { return m.getDrawLodI(matrix); }
inline Mesh&     MeshHideNames(Mesh& m, CChar8** names, Int num) { return m.hide(names, num); }
inline Mesh&     MeshShowNames(Mesh& m, CChar8** names, Int num) { return m.show(names, num); }
inline Bool      MeshSaveName(Mesh& m, const Str& name) { return m.save(name); }
inline void      MeshSaveFile(Mesh& m, File& f, CChar* path) { m.save(f, path); }

// --- MeshGroup ----------------------------------------------------------------------------------
inline UInt MeshGroupFlag(MeshGroup& g) { return g.flag(); }
inline Int  MeshGroupVtxs(MeshGroup& g) { return g.vtxs(); }
inline Int  MeshGroupEdges(MeshGroup& g) { return g.edges(); }
inline Int  MeshGroupTris(MeshGroup& g) { return g.tris(); }
inline Int  MeshGroupQuads(MeshGroup& g) { return g.quads(); }
inline Int  MeshGroupFaces(MeshGroup& g) { return g.faces(); }
inline Int  MeshGroupTrisTotal(MeshGroup& g) { return g.trisTotal(); }
inline Bool MeshGroupSaveName(MeshGroup& g, const Str& name) { return g.save(name); }

// --- getters of other records listed with the meshes -------------------------------------------
// The description's characters as stored: null while the text holds no buffer.
inline CChar* CMenuElmDesc(const CMenuElm& e) { return e.desc()(); }

// --- sweeps and point tests over editable data --------------------------------------------------
inline Bool SweepMeshBase(const Vec& start, const Vec& move, MeshBase& mesh, const Matrix* matrix, Flt* hitFrac,
                          Vec* hitPos, Int* hitFace, Bool quadOnePlane) {
  return Sweep(start, move, mesh, matrix, hitFrac, hitPos, hitFace, quadOnePlane);
}
inline Bool PosPointMeshYBase(const Vec2& xz, MeshBase& mesh, Vec* hitPos, Int* hitFace, const Box* box,
                              Bool quadOnePlane) {
  return PosPointMeshY(xz, mesh, hitPos, hitFace, box, quadOnePlane);
}
inline Bool PosPointMeshZBase(const Vec2& xy, MeshBase& mesh, Vec* hitPos, Int* hitFace, const Box* box,
                              Bool quadOnePlane) {
  return PosPointMeshZ(xy, mesh, hitPos, hitFace, box, quadOnePlane);
}
} // namespace MV::Departure
