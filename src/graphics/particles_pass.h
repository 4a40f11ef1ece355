// The pass set-up shared by the particle drawing functions (internal to
// the graphics library).
#pragma once
#include "base/types.h"

namespace MV {
struct ShaderTech;
// Whether the renderer is in one of the passes particles draw in.
Bool ParticlePassMode();
// Outside those passes null and nothing is set. Else the vertex colour
// function, alpha mode, blend factor and glow flag of the pass, the
// identity object matrix and depth writes off; the technique by pass,
// soft particles and animation (null when the shader lacks it).
ShaderTech* ParticlePassBegin(Byte glow, Bool animated);
} // namespace MV
