// The pieces of the OGRE XML reader (import_ogre.cpp): what the scene walk
// gathers, the mesh file, skeleton file and material script readers, and
// the attribute rules they share.
#pragma once
#include "base/memb.h"
#include "base/memc.h"
#include "base/str.h"
#include "mesh/mesh_base.h"

namespace MV {
struct Matrix;
struct Mesh;
struct Skeleton;
struct XMaterial;
struct XmlData;
struct XmlNode;

// One part met on the walk, before the mesh is made.
struct OgrePart {
  Str      name;
  MeshBase base;
};

// What the walk over the scene's nodes fills.
struct OgreImport {
  Bool             want_mesh = false;
  Memc<XMaterial>* materials = null;           // null when not wanted
  Memc<Int>*       part_material_index = null; // null when not wanted
  Str              skeleton_file;              // set by the first skeleton link met
  Memb<OgrePart>   parts{64};
};

// "Node" walks and files deeper than this are not followed.
constexpr Int OGRE_MAX_DEPTH = 256;

// The file's one root node when it is named `root`; null when the file is
// not plain data of a bounded size, cannot be read, or has another root.
XmlNode* OgreLoadXml(XmlData& xml, const Str& path, CChar* root);

// An attribute's value as a Bool: a non-zero number or "true" (case ignored).
Bool OgreBool(const Str& value);

// The mesh file's sub-meshes become parts named `part_name`, placed by
// `matrix`; false when the file cannot be read or its root is wrong.
Bool ReadOgreMesh(const Str& path, const Matrix& matrix, const Str& part_name, OgreImport& out);

// The skeleton file into `skeleton` (bones as the file gives them, sorted),
// with the mesh's bone indexes following the sort and the mesh bound and
// unbound; false when it cannot be read or its root is wrong.
Bool ReadOgreSkeleton(const Str& path, Skeleton& skeleton, Mesh* mesh);

// The material script's materials appended to `materials`.
void ReadOgreMaterials(const Str& path, Memc<XMaterial>& materials);
} // namespace MV
