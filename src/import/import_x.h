// DirectX X files, read by the D3DX X loader under the display lock: frames
// place the geometry, skin information gives the skeleton, keyframed
// animation sets are sampled through the animation controller. Coordinates,
// winding and texture coordinates stay as the file has them.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct Mesh;
struct Skeleton;
struct XAnimation;
struct XMaterial;

// Every given output is emptied first; each may be null. When the frame
// hierarchy cannot be loaded and a mesh is wanted, the file is read again
// as one mesh (no skeleton, animations or materials then).
Bool ImportX(const Str& name, Mesh* mesh, Skeleton* skeleton, Memc<XAnimation>* animations,
             Memc<XMaterial>* materials, Memc<Int>* part_material_index);
} // namespace MV
