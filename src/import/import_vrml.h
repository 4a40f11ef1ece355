// ImportWRL: the geometry of a VRML 2 text file - indexed face sets placed
// by the transforms above them. Materials and every other node are ignored.
#pragma once
#include "base/types.h"

namespace MV {
struct Mesh;
struct Str;

// One welded part per shape, in file order; no axis or winding change,
// texture coordinates as they stand; normals computed where the shape has
// none. The mesh may be null; when given it is deleted first. False only
// when the file cannot be read.
Bool ImportWRL(const Str& name, Mesh* mesh);
} // namespace MV
