// The renderer's light-volume meshes made by the shape generators; the mesh
// library registers this as SceneHooks::volumeMeshes.
#pragma once
#include "graphics/renderer.h"

namespace MV {
// The box (-1,-1,-1)..(1,1,1) with its faces outwards, the same box with
// its faces reversed, and the unit ball (cube sphere of resolution 12), as
// positions and triangles.
void VolumeMeshesMake(RendererClass::VolumeMesh& box, RendererClass::VolumeMesh& box_inside,
                      RendererClass::VolumeMesh& ball);
} // namespace MV
