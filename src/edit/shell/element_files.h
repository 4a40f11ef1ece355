// Element files: the catalogue of the data folder's object, mesh, material
// and physical-body files, the publishing of a saved element to the
// resource caches (only elements that some view holds: nothing is loaded),
// the engine image made from a picture, the material files made for an
// imported model's materials, and the last step before a mesh is saved.
//
// Every file written here goes through a temporary file in the same folder
// and a rename, so that a failed write leaves the old file whole.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct Mesh;
struct Material;
struct PhysBody;
struct Skeleton;
struct XMaterial;
namespace Game {
struct ObjParams;
}
} // namespace MV

namespace MV::Edit {
// One catalogue node: a folder or an element file, with its children kept
// sorted: folders first, then names compared without case.
struct CatalogueNode {
  Byte                file = 0; // 1 an element file, 0 a folder
  Str                 name;     // one path component
  Memc<CatalogueNode> children;
};
extern Memc<CatalogueNode> Catalogue; // the data folder's root

// Records an existing element file ("obj", "mesh", "mtrl" or "phys" inside
// the data folder) in the catalogue; anything else changes nothing.
void ElementChanged(const Str& path, Bool exists);
// The catalogue's paths, depth first, in its order ("Obj/tree.obj"); for
// the object properties window's lists and for checks.
void CataloguePaths(Memc<Str>& paths);

void UpdateCachedMesh(Mesh& mesh, const Str& name);
void UpdateCachedMaterial(const Material& material, const Str& name);
void UpdateCachedPhysBody(const PhysBody& body, const Str& name);
void UpdateCachedSkeleton(const Skeleton& skeleton, const Str& name);
void UpdateCachedObjParams(const Game::ObjParams& params, const Str& name);

// The engine image to use for a picture: the picture path with ".gfx",
// made when missing or older than the picture; the picture's own path when
// it is already an engine image, is missing, or cannot be imported.
Str ConvertImageToGfx(const Str& picture);

// Material and image files for an imported model's materials, assigned to
// the mesh's parts by the importer's part-to-material list. False when a
// material file that was to be made could not be written (the first such
// name in `unwritten`); an existing material file is never written over.
Bool ApplyImportedMaterials(const Str& model, Mesh& mesh, const Memc<XMaterial>& materials,
                            const Memc<Int>& part_materials, Str* unwritten = null);
// Drops the editing-only data of a mesh and builds what drawing needs.
void FinalizeMesh(Mesh& mesh);
} // namespace MV::Edit
