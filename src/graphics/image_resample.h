// Resampling level 0 of a 2D image into level 0 of another, row by row: the
// interpolation along x of each source row is made once per target column
// and shared by every target row that reads that source row, so each
// target pixel gets exactly what colorFI / pixelFI (linear) or colorFIC /
// pixelFIC (cubic) with clamping gives at its position, written with
// colorF / pixelF. Nearest sampling copies the pixels' bytes.
#pragma once
#include "graphics/image.h"

namespace MV {
// Target pixel (i, j) samples (i * sx + ox, j * sy + oy); rows are visited
// from the last to the first, columns likewise. Both images locked.
void ImageResampleColours(const Image& src, Image& dest, Bool cubic, Flt sx, Flt ox, Flt sy, Flt oy);
void ImageResampleScalars(const Image& src, Image& dest, Bool cubic, Flt sx, Flt ox, Flt sy, Flt oy);
// Each target pixel the bytes of the source pixel at the rounded position
// (zeros outside): what colorF's read and write give, for the types whose
// pixels they carry unchanged (8-bit RGBA and the 32-bit float types, with
// dest of src's type). False, with nothing written, for any other type.
Bool ImageResampleNearest(const Image& src, Image& dest, Flt sx, Flt ox, Flt sy, Flt oy);
} // namespace MV
