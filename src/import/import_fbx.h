// FBX files through the plug-in "FBX.dll" beside the executable: the plug-in
// reads the file and hands back one block in the engine's own binary forms,
// which this bridge reads into the outputs. Without the plug-in (none exists
// for this system) every call returns false.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct File;
struct Mesh;
struct Skeleton;
struct XAnimation;
struct XMaterial;

Bool ImportFBX(const Str& name, Mesh* mesh, Skeleton* skeleton, Memc<XAnimation>* animations,
               Memc<XMaterial>* materials, Memc<Int>* part_material_index);

// The block's layout, read field by field from f: false at the first field
// that fails, and for a bone whose parent is not 255 or a bone before it.
// The part material indexes never change the result: on success there is
// one per part, those missing or naming no material given as -1. Every
// output must be given.
Bool ImportFBXBlock(File& f, Mesh& mesh, Skeleton& skeleton, Memc<XAnimation>& animations,
                    Memc<XMaterial>& materials, Memc<Int>& part_material_index);
} // namespace MV
