// The element arrays of editable mesh data as scripts reach them, and the
// other forms of this family that the engine declares otherwise than
// scripts name them. The lists name these with via=; a method's object
// comes first.
//
// An indexed accessor is element i of one component array. The engine's
// own accessors test nothing; here an index outside the group, or a
// component the mesh does not hold, is the script's fault, raised before
// any memory is touched.
#pragma once
#include "animation/cloth_mesh.h"
#include "base/app.h"
#include "base/cpu.h"
#include "base/memb.h"
#include "base/memc.h"
#include "base/meml.h"
#include "edit/world/area.h"
#include "edit/world/material_palette.h"
#include "graphics/particles.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"
#include "mesh/vtx_full.h"
#include "net/net_world.h"
#include "physics/destruct_mesh.h"
#include "physics/phys_body.h"
#include "physics/ragdoll.h"
#include "script/script_fault.h"

namespace MV::Departure {
template <typename T> inline T& MeshElm(T* array, Int elms, Int i) {
  if (!array) ThrowScriptFault("the mesh holds no such component");
  return array[ScriptIndex(i, elms)];
}

// Group.component(i) and Group.component(), both on a group scripts may change.
#define MV_MESH_ELM_AT(Group, c, T) \
  inline T& Group##At_##c(Group& g, Int i) { return MeshElm(g.c(), g.elms(), i); }
#define MV_MESH_ELM_ARRAY(Group, c, T) \
  inline T* Group##Array_##c(Group& g) { return g.c(); }

MV_MESH_ELM_AT(MeshVtxs, pos, Vec)
MV_MESH_ELM_AT(MeshVtxs, nrm, Vec)
MV_MESH_ELM_AT(MeshVtxs, tan, Vec)
MV_MESH_ELM_AT(MeshVtxs, bin, Vec)
MV_MESH_ELM_AT(MeshVtxs, hlp, Vec)
MV_MESH_ELM_AT(MeshVtxs, tex0, Vec2)
MV_MESH_ELM_AT(MeshVtxs, tex1, Vec2)
MV_MESH_ELM_AT(MeshVtxs, tex2, Vec2)
MV_MESH_ELM_AT(MeshVtxs, color, Color)
MV_MESH_ELM_AT(MeshVtxs, material, VecB4)
MV_MESH_ELM_AT(MeshVtxs, matrix, VecB4)
MV_MESH_ELM_AT(MeshVtxs, blend, Flt)
MV_MESH_ELM_AT(MeshVtxs, size, Flt)
MV_MESH_ELM_AT(MeshVtxs, flag, Byte)
MV_MESH_ELM_AT(MeshVtxs, dup, Int)
MV_MESH_ELM_AT(MeshEdges, ind, VecI2)
MV_MESH_ELM_AT(MeshEdges, adjFace, VecI2)
MV_MESH_ELM_AT(MeshEdges, nrm, Vec)
MV_MESH_ELM_AT(MeshEdges, flag, Byte)
MV_MESH_ELM_AT(MeshEdges, id, VecI2)
MV_MESH_ELM_AT(MeshTris, ind, VecI)
MV_MESH_ELM_AT(MeshTris, adjFace, VecI)
MV_MESH_ELM_AT(MeshTris, adjEdge, VecI)
MV_MESH_ELM_AT(MeshTris, nrm, Vec)
MV_MESH_ELM_AT(MeshTris, flag, Byte)
MV_MESH_ELM_AT(MeshTris, id, VecI2)
MV_MESH_ELM_AT(MeshQuads, ind, VecI4)
MV_MESH_ELM_AT(MeshQuads, adjFace, VecI4)
MV_MESH_ELM_AT(MeshQuads, adjEdge, VecI4)
MV_MESH_ELM_AT(MeshQuads, nrm, Vec)
MV_MESH_ELM_AT(MeshQuads, flag, Byte)
MV_MESH_ELM_AT(MeshQuads, id, VecI2)
MV_MESH_ELM_ARRAY(MeshVtxs, pos, Vec)
MV_MESH_ELM_ARRAY(MeshVtxs, tan, Vec)
MV_MESH_ELM_ARRAY(MeshVtxs, bin, Vec)
MV_MESH_ELM_ARRAY(MeshVtxs, hlp, Vec)
MV_MESH_ELM_ARRAY(MeshVtxs, tex0, Vec2)
MV_MESH_ELM_ARRAY(MeshVtxs, material, VecB4)
MV_MESH_ELM_ARRAY(MeshVtxs, blend, Flt)
MV_MESH_ELM_ARRAY(MeshEdges, ind, VecI2)
MV_MESH_ELM_ARRAY(MeshEdges, nrm, Vec)
MV_MESH_ELM_ARRAY(MeshEdges, flag, Byte)
MV_MESH_ELM_ARRAY(MeshEdges, id, VecI2)
MV_MESH_ELM_ARRAY(MeshTris, ind, VecI)
MV_MESH_ELM_ARRAY(MeshTris, adjEdge, VecI)
MV_MESH_ELM_ARRAY(MeshTris, nrm, Vec)
MV_MESH_ELM_ARRAY(MeshTris, flag, Byte)
MV_MESH_ELM_ARRAY(MeshTris, id, VecI2)
MV_MESH_ELM_ARRAY(MeshQuads, ind, VecI4)
MV_MESH_ELM_ARRAY(MeshQuads, adjEdge, VecI4)
MV_MESH_ELM_ARRAY(MeshQuads, nrm, Vec)
MV_MESH_ELM_ARRAY(MeshQuads, flag, Byte)
MV_MESH_ELM_ARRAY(MeshQuads, id, VecI2)
#undef MV_MESH_ELM_AT
#undef MV_MESH_ELM_ARRAY

// --- Elms of one record: the engine's overload set holds templates, which
// leave no single function to take the address of ------------------------------------------------
inline Int MeshVtxsElms(const MeshVtxs& g) { return Elms(g); }
inline Int MeshEdgesElms(const MeshEdges& g) { return Elms(g); }
inline Int MeshTrisElms(const MeshTris& g) { return Elms(g); }
inline Int MeshQuadsElms(const MeshQuads& g) { return Elms(g); }
inline Int CPUElms(const CPU& c) { return Elms(c); }
inline Int PhysGroupElms(const PhysGroup& g) { return Elms(g); }
inline Int RagdollElms(const Ragdoll& r) { return Elms(r); }
inline Int MembElms(const _Memb& m) { return Elms(m); }
inline Int MemcElms(const _Memc& m) { return Elms(m); }
inline int ParticlesElms(const Particles& p) { return Elms(p); }
// The editor's palette has no engine Elms: its count.
inline Int MaterialPaletteElms(const Edit::MaterialPalette& p) { return p.elms(); }

// --- render buffers and the full vertex record: the engine reads the source as const ----------
inline Bool      MeshRenderAssign(MeshRender& r, MeshRender& src) { return r = src; }
inline VtxFull&  VtxFullFrom(VtxFull& v, MeshBase& m, Int i) { return v.from(m, i); }
inline void      VtxFullTo(VtxFull& v, MeshBase& m, Int i) { v.to(m, i); }

// --- one-member getters the engine keeps const, or gives for writing ---------------------------
inline CChar8*    AppCmdLine(Application& a) { return a.cmdLine(); }
inline MemlNode*  MemlNodeNext(MemlNode& n) { return n.next(); }
inline MemlNode*  MemlNodePrev(MemlNode& n) { return n.prev(); }
inline const Vec* ClothMeshPos(ClothMesh& c) { return c.pos(); }
inline Int        NetAreaObjs(Net::Area& a) { return a.objs(); }
inline Edit::Area* EditAreaF(Edit::Area& a) { return a.f(); }
inline Edit::Area* EditAreaR(Edit::Area& a) { return a.r(); }
// Element i of the joint array, tested as the mesh accessors are.
inline const DestructMesh::Joint& DestructMeshJointAt(const DestructMesh& d, Int i) {
  return const_cast<DestructMesh&>(d).joint(ScriptIndex(i, d.joints()));
}
} // namespace MV::Departure
