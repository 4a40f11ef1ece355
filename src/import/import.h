// Import: the one entry point for model files. It picks the reader by the
// file's last extension and also loads the engine's own mesh, skeleton,
// animation and material files, so that callers treat every model file alike.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct Mesh;
struct Skeleton;
struct XAnimation;
struct XMaterial;

// Every given output is emptied first; each may be null when not wanted.
// False for an extension no reader takes, for a null output the engine-file
// kinds need, or when the chosen reader fails.
Bool Import(const Str& name, Mesh* mesh, Skeleton* skeleton, Memc<XAnimation>* animations,
            Memc<XMaterial>* materials, Memc<Int>* part_material_index);
} // namespace MV
