// Fur shells: one mesh render drawn again for each shell of the stack, each
// time with the next fur texture and the shell's place in "Step"; fewer
// shells for fur that is small on screen.
#pragma once
#include "base/types.h"

namespace MV {
struct MeshRender;
struct ShaderTech;
struct Matrix;

// The shell density of fur at `matrix`: 1 in orthographic views and behind
// the main camera, else 5 / (distance along the view axis × vertical field
// of view / scale), at most 1.
Flt FurDensity(const Matrix& matrix);
// Draws the shells of `render`; `tech` is begun and the material bound.
void DrawFur(const MeshRender& render, ShaderTech& tech, const Matrix& matrix);
} // namespace MV
