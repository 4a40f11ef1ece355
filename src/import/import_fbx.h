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
// that fails (the part material indexes never change the result). Every
// output must be given.
Bool ImportFBXBlock(File& f, Mesh& mesh, Skeleton& skeleton, Memc<XAnimation>& animations,
                    Memc<XMaterial>& materials, Memc<Int>& part_material_index);
} // namespace MV
