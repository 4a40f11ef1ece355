// Resampling level 0 of a 2D image into level 0 of another, row by row: the
// interpolation along x of each source row is made once per target column
// and shared by every target row that reads that source row, so each
// target pixel gets exactly what colorFI (linear) or colorFIC (cubic) with
// clamping gives at its position, written with colorF.
#pragma once
#include "graphics/image.h"

namespace MV {
// Target pixel (i, j) samples (i * sx + ox, j * sy + oy); rows are visited
// from the last to the first, columns likewise. Both images locked.
void ImageResampleColours(const Image& src, Image& dest, Bool cubic, Flt sx, Flt ox, Flt sy, Flt oy);
} // namespace MV
