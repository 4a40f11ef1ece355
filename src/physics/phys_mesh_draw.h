// Drawing the faces of physical meshes as lines or filled, for physical
// parts and the physics debug drawing.
#pragma once
#include "base/types.h"

namespace Platform::PhysX {
struct NxConvexMeshDesc;
struct NxTriangleMeshDesc;
} // namespace Platform::PhysX

namespace MV {
struct Color;
struct MeshBase;

// Every triangle and quad (last first): filled, or their edges.
void DrawFaces(const MeshBase& mesh, const Color& color, Bool fill);
// A runtime mesh's triangles from its description; nothing without points
// or triangles.
void DrawTriangles(const Platform::PhysX::NxConvexMeshDesc& desc, const Color& color, Bool fill);
void DrawTriangles(const Platform::PhysX::NxTriangleMeshDesc& desc, const Color& color, Bool fill);
} // namespace MV
