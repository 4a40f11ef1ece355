// The pixel rules of a billboard level's two atlases: where each view's
// cell lies, the captured views copied into their cells (the normal
// target's pixels re-encoded as the normal atlas keeps them), and the one
// dilation pass that widens the normal atlas's coverage by a pixel.
//
// The normal atlas keeps the normal's x in alpha, its y in green, a
// coverage mask in blue and the specular term in red.
#pragma once
#include "math/color.h"
#include "math/vec2.h"

namespace MV {
struct Image;
}

namespace MV::Edit {
// The top-left pixel of view k's cell: cells of `size` pixels, two across,
// filled left to right and top row first.
VecI2 BillboardCell(Int view, Int size);

// A captured normal-target pixel as the normal atlas keeps it. Background
// (r, g and b each within 1 of 128) becomes (0, 128, 0, 128); any other
// pixel (a, 255 - g, 255, r), its x and y (from r and 255 - g) normalised
// as a 2D vector when b is above 128.
Color BillboardNormal(const Color& captured);

// The size x size view of `captured` (locked; pixel (x, y) read at its
// super-sampled place for `super_sample` 1..5) into the atlas at `cell`.
// Colours keep their alpha unless `alpha` is 0..255; normals go through
// BillboardNormal. Atlases are B8G8R8A8 software images.
void BillboardColorsToAtlas(const Image& captured, Byte super_sample, Image& atlas, const VecI2& cell, Int size,
                            Int alpha);
void BillboardNormalsToAtlas(const Image& captured, Byte super_sample, Image& atlas, const VecI2& cell, Int size);

// Every pixel whose mask (blue) is 0 takes the first of its eight
// neighbours, row by row from (-1, -1) to (+1, +1), whose mask is not 0,
// with its own mask left 0, so that dilated pixels spread no further.
void DilateBillboardNormals(Image& atlas);
} // namespace MV::Edit
