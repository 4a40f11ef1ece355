// Cloth meshes: the split of a mesh into its cloth and skinned parts, the
// bone table and skeleton binding, technique choice, and the cache.
#include "animation/cloth_mesh.h"

#include <cassert>
#include <cstring>

#include "animation/bone_table_bind.h"
#include "animation/skeleton.h"
#include "base/global_order.h"
#include "base/text_compare.h"
#include "graphics/display_hooks.h"
#include "mesh/default_shader.h"

namespace MV {
ClothMeshHooksT ClothMeshHooks;

namespace {
// Bone table entries (a parent Byte, then an Int name offset), followed by
// the zero-terminated names.
constexpr Int BONE_ENTRY = 5; // bytes an entry takes in the table
} // namespace

// --- bone table -------------------------------------------------------------------------------
void ClothMesh::setBoneTable(const Byte* parents, CChar8* const* names, Int count) {
  Mems<Byte> table;
  if (count > 0) {
    Int pool = 0;
    for (Int i = 0; i < count; i++) pool += Int(std::strlen(names[i])) + 1;
    table.setNum(count * BONE_ENTRY + pool);
    Int ofs = 0;
    for (Int i = 0; i < count; i++) {
      Byte* e = table.data() + i * BONE_ENTRY;
      e[0] = parents[i];
      std::memcpy(e + 1, &ofs, 4);
      Int len = Int(std::strlen(names[i])) + 1;
      std::memcpy(table.data() + count * BONE_ENTRY + ofs, names[i], len);
      ofs += len;
    }
  }
  _boneTable = std::move(table); // built before the old one goes: names may point into it
  _boneCount = count > 0 ? count : 0;
}

Byte ClothMesh::boneParent(Int i) const { return _boneTable[i * BONE_ENTRY]; }

CChar8* ClothMesh::boneName(Int i) const {
  Int ofs;
  std::memcpy(&ofs, _boneTable.data() + i * BONE_ENTRY + 1, 4);
  return reinterpret_cast<CChar8*>(_boneTable.data() + _boneCount * BONE_ENTRY + ofs);
}

Bool ClothMesh::boneRename(const Str8& from, const Str8& to) {
  for (Int i = _boneCount; i-- > 0;)
    if (Equal(boneName(i), from())) {
      Memc<Byte>    parents;
      Memc<CChar8*> names;
      for (Int b = 0; b < _boneCount; b++) {
        parents.New() = boneParent(b);
        names.New() = b == i ? to() : boneName(b);
      }
      setBoneTable(&parents[0], &names[0], _boneCount);
      return true;
    }
  return false;
}

ClothMesh& ClothMesh::skeleton(Skeleton* s) {
  _skeleton = s;
  if (!s || !s->is()) return *this;
  BindBoneTable(
      *s, _boneCount, [this](Int i) { return boneName(i); }, [this](Int i) { return boneParent(i); },
      [this](const Memc<Byte>& remap) {
        base.boneRemap(remap);
        if (render.is()) {
          MeshBase skinned(render, ~0u);
          skinned.boneRemap(remap);
          render.create(skinned, ~0u, false, true);
        }
      },
      [this](const Byte* parents, CChar8* const* names, Int count) { setBoneTable(parents, names, count); });
  return *this;
}

// --- creation -----------------------------------------------------------------------------------
ClothMesh& ClothMesh::create(MeshBase& src, const MaterialPtr& material, Skeleton* skel) {
  del();
  if (src.vtx.matrix() && src.vtx.blend() && src.vtx.flag()) {
    MeshBase all(src, VTX_POS | 0x400000D2);
    all.quadToTri(2);
    const Int   tris = all.tris(), vtxs = all.vtxs();
    Mems<Bool>  is_cloth;
    is_cloth.setNum(tris);
    Int cloth = 0;
    for (Int t = 0; t < tris; t++) {
      const VecI& ind = all.tri.ind(t);
      is_cloth[t] = (all.vtx.flag(ind.x) | all.vtx.flag(ind.y) | all.vtx.flag(ind.z)) & 1;
      cloth += is_cloth[t];
    }
    // A few stray triangles are not worth a skinned part of their own.
    if (cloth > 0 && tris - cloth <= 8)
      for (Int t = 0; t < tris; t++) is_cloth[t] = true;
    Mems<Bool> cloth_vtx;
    cloth_vtx.setNum(vtxs);
    for (Int v = 0; v < vtxs; v++) cloth_vtx[v] = false;
    for (Int t = 0; t < tris; t++)
      if (is_cloth[t]) {
        const VecI& ind = all.tri.ind(t);
        cloth_vtx[ind.x] = cloth_vtx[ind.y] = cloth_vtx[ind.z] = true;
      }
    // Cloth vertices follow their strongest bone alone.
    for (Int v = 0; v < vtxs; v++)
      if (cloth_vtx[v]) {
        VecB4& m = all.vtx.matrix(v);
        if (all.vtx.blend(v) <= 0.5f) {
          Byte b = m.x;
          m.x = m.y;
          m.y = b;
        }
        all.vtx.blend(v) = 1;
      }
    all.split(base, null, tris ? is_cloth.data() : null, null, VTX_POS | 0x40000050);
    if (all.tris()) render.create(all, ~VTX_FLAG, true, true);
    skeleton(skel);
  } else {
    base.create(src, VTX_POS | 0x40000010);
    base.quadToTri(2);
  }
  _material = material;
  setShader();
  return *this;
}

ClothMesh& ClothMesh::del() {
  // A cloth keeps a pointer to its mesh: the mesh must outlive it.
  assert(_users == 0);
  if (ClothMeshHooks.release && clothMeshes.elms()) ClothMeshHooks.release(*this);
  clothMeshes.clear();
  base.del();
  render.del();
  _material.clear();
  _skeleton = null;
  _boneTable.del();
  _boneCount = 0;
  for (Int i = 0; i < CLOTH_MESH_SHADERS; i++) skinShader[i] = clothShader[i] = null;
  skinShaderForward = clothShaderForward = null;
  return *this;
}

Platform::PhysX::NxClothMesh* ClothMesh::clothMeshFor(Flt scale) {
  return ClothMeshHooks.cook ? ClothMeshHooks.cook(*this, scale) : null;
}

// --- techniques ---------------------------------------------------------------------------------
ClothMesh& ClothMesh::setShader() {
  // While the display re-chooses for one material, only meshes using it change.
  if (const Material* only = D.shaderResetMaterial())
    if (_material() != only) return *this;
  Material*  m = _material();
  const UInt skin = render.is() ? render.vtx_flag : 0, cloth = base.is() ? CLOTH_VTX_FLAG : 0;
  for (Int mode = 0; mode < CLOTH_MESH_SHADERS; mode++) {
    skinShader[mode] = skin ? GetShader(RENDER_MODE(mode), m, skin) : null;
    clothShader[mode] = cloth ? GetShader(RENDER_MODE(mode), m, cloth) : null;
  }
  skinShaderForward = skin ? GetShaderForward(m, skin) : null;
  clothShaderForward = cloth ? GetShaderForward(m, cloth) : null;
  return *this;
}

// --- the cache ----------------------------------------------------------------------------------
MV_GLOBAL_ORDER(GlobalOrder::CLOTH_MESHES) Cache<ClothMesh> ClothMeshes;
[[maybe_unused]] static const Bool ClothMeshReloadRegistered = SetReloadHandler("clothmesh", ReloadCached<ClothMesh, ClothMeshes>);

namespace {
// Every loaded mesh chooses again, last first, under the cache's lock.
void ClothMeshesSetShader() {
  ClothMeshes.lock();
  for (Int i = ClothMeshes.elms(); i-- > 0;) ClothMeshes.lockedData(i).setShader();
  ClothMeshes.unlock();
}
[[maybe_unused]] const Bool ClothSetShaderRegistered = (GraphicsDisplayHooks.clothSetShader = ClothMeshesSetShader, true);
} // namespace
} // namespace MV
