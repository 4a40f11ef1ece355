// Colours of other colour spaces into 8-bit sRGB, as Photoshop files store
// them: CIE Lab (D65 white), CIE XYZ (0..100) and CMYK ink amounts.
#pragma once
#include "math/color.h"

namespace MV {
// Channels limited to 0..1 and rounded from x 255 (halves away from zero); alpha 255.
Color LabToRgb(Flt l, Flt a, Flt b);
Color XyzToRgb(Flt x, Flt y, Flt z);
// Ink amounts 0..1 (1 full ink).
Color CmykToRgb(Flt c, Flt m, Flt y, Flt k);
} // namespace MV
