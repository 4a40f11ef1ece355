// ImportOgre: an OGRE scene in its XML forms - the ".scene" file with its
// nodes and entities, each entity's mesh as "<meshFile>.xml", the skeleton
// the first mesh links to as "<name>.xml", and the external material script.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct Mesh;
struct Skeleton;
struct XAnimation;
struct XMaterial;

// One part per placed sub-mesh, transformed by its node (no axis or winding
// change, the file's normals only); the skeleton in model space with bones
// along the file's y axis; animations are not read (the list is emptied).
// Every output may be null and is emptied first. False only when the scene
// file cannot be read or "scene" is not its only root element; missing or
// damaged mesh, skeleton and material files are skipped.
Bool ImportOgre(const Str& name, Mesh* mesh, Skeleton* skeleton, Memc<XAnimation>* animations,
                Memc<XMaterial>* materials, Memc<Int>* part_material_index);
} // namespace MV
