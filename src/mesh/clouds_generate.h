// Generators of the volume textures the volumetric clouds draw: cloud
// shapes grown by the cloud automaton from spheres, and a tiling noise
// volume from the same automaton. Each side is the power of two at or above
// the size asked for (at least 1). The image is made with the non-ending
// form: a size the image layer refuses (or beyond 2^31 voxels) leaves it
// empty. The results are "A8" volume textures with one level; the global
// random generator supplies every draw.
#pragma once
#include "base/integer.h"
#include "mesh/clouds_automaton.h"

namespace MV {
struct Image;

// Cells (90, 4, 0.01) everywhere, wrapping, 24 steps.
void CreateVolumetricDetail(Image& image, Int x, Int y, Int z);

// `points` spheres (generated when `point` is null: centred ones in the
// middle third of each axis, no bigger than the distance to the nearest
// border; others anywhere across x and z and in the middle third of y),
// stamped (clipped when centred, else wrapped), 24 steps, blurred by
// `blur` (x and z clamped when centred, y always), modulated by `detail`
// when given (each factor maps 0..255 to 0.25..3), the first and last rows
// of every slice cleared.
void CreateVolumetricCloud(Image& image, Image* detail, Int x, Int y, Int z, Byte blur, Bool centred, Int points,
                           VolumetricPoint* point);
} // namespace MV
