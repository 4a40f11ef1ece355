// ClothMesh: a mesh whose flagged part is simulated as cloth, and its
// resource cache ClothMeshes. The cloth part is kept editable, to be cooked
// into the physics runtime's cloth meshes (one per scale in use); the rest
// is a render mesh drawn skinned with a character's skeleton. The names of
// the bones its vertices refer to are kept so that it can be bound to
// another skeleton.
//
// Stored as "CLMS" files (cloth_mesh_file.cpp). Cooking and the release of
// cooked meshes belong to the physics library (src/physics/cloth_mesh_cook.cpp),
// which fills ClothMeshHooks; without it nothing is cooked.
#pragma once
#include "base/cache.h"
#include "base/memc.h"
#include "base/mems.h"
#include "mesh/material.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"

namespace Platform::PhysX {
class NxClothMesh;
}

namespace MV {
struct File;
struct ForwardTechSet;
struct ShaderTech;
struct Skeleton;

constexpr UInt CLMS_TAG = 0x534D4C43; // "CLMS"
constexpr Int  CLOTH_MESH_SHADERS = 11;  // render modes 0 to 10
// Components of the cloth part's vertices as drawn: position, normal, texture coordinates.
constexpr UInt CLOTH_VTX_FLAG = 0x13;

struct ClothMesh {
  struct Cooked {
    Flt                           scale;
    Platform::PhysX::NxClothMesh* mesh;
    UInt                          sdk; // the physics SDK that made it (its count when made)
  };

  MeshBase     base;   // the cloth part: triangles with positions, texture coordinates, bones and flags
  MeshRender   render; // the skinned part
  Memc<Cooked> clothMeshes;
  ShaderTech*     skinShader[CLOTH_MESH_SHADERS] = {};
  ShaderTech*     clothShader[CLOTH_MESH_SHADERS] = {};
  ForwardTechSet* skinShaderForward = null;
  ForwardTechSet* clothShaderForward = null;

  ClothMesh() = default;
  ClothMesh(const ClothMesh&) = delete;
  ClothMesh& operator=(const ClothMesh&) = delete;
  ~ClothMesh() { del(); }

  // From src: with bone indices, weights and vertex flags the triangles
  // touching a vertex with flag bit 0 become cloth (all of them when at most
  // 8 others remain) and the rest the skinned part, bound to skel; else all
  // of src is cloth.
  ClothMesh& create(MeshBase& src, const MaterialPtr& material, Skeleton* skel);
  // Releases the cooked meshes (under the physics lock), both parts, the
  // material, the skeleton and the bone table.
  ClothMesh& del();

  // Binds to a skeleton: the vertices' bone indices follow the stored bone
  // names to the skeleton's bones (a bone it lacks hands its vertices to its
  // nearest mapped ancestor), then the table becomes the skeleton's.
  ClothMesh& skeleton(Skeleton* skel);
  Skeleton*  skeleton() const { return _skeleton; }
  // Renames the last stored bone named `from` (any case); false when none is.
  Bool boneRename(const Str8& from, const Str8& to);
  Int    bones() const { return _boneCount; }
  Byte   boneParent(Int i) const;
  CChar8* boneName(Int i) const;

  MaterialPtr material() const { return _material; }

  Int          vtxs() const { return base.vtxs(); }
  const Vec*   pos() const { return base.vtx.pos(); }
  const VecB4* matrix() const { return base.vtx.matrix(); }
  const Byte*  flag() const { return base.vtx.flag(); }

  // Techniques again for every render mode (the display's re-choice walks
  // the cache through this).
  ClothMesh& setShader();

  // The cooked runtime mesh for a scale (`Equal` scales share one), cooked
  // on first use; null when none can be made.
  Platform::PhysX::NxClothMesh* clothMeshFor(Flt scale);

  // Cloths made from this mesh; it must not be deleted while any is.
  Int  users() const { return _users; }
  void addUser() { _users++; }
  void removeUser() { _users--; }

  // "CLMS" files; names are stored relative to `path`.
  Bool save(File& f, CChar* path = null) const;
  Bool load(File& f, CChar* path = null);
  Bool save(const Str& name) const; // false when the file cannot be written
  Bool load(const Str& name);       // false (the mesh cleared) when it cannot be read

 private:
  MaterialPtr _material;
  Skeleton*   _skeleton = null;
  Mems<Byte>  _boneTable; // per bone {Byte parent, Int name offset}, then the names
  Int         _boneCount = 0;
  Int         _users = 0;

  void setBoneTable(const Byte* parents, CChar8* const* names, Int count);
};
extern Cache<ClothMesh> ClothMeshes;

// The material a cloth of the mesh draws with: MaterialLock, else the
// mesh's, else the default (cloth_draw.cpp).
Material& ClothMaterial(const ClothMesh& mesh);

// What the physics library does for cloth meshes.
struct ClothMeshHooksT {
  Platform::PhysX::NxClothMesh* (*cook)(ClothMesh& mesh, Flt scale) = null;
  void (*release)(ClothMesh& mesh) = null; // every cooked mesh
};
extern ClothMeshHooksT ClothMeshHooks;
} // namespace MV
