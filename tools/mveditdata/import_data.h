// The map imports' fixtures: small pictures written with the engine's image
// export, and a world of four areas with and without colour maps and with
// a full material palette.
#pragma once
#include <string>

#include "base/types.h"

namespace MVEditData {
// "grey2.gfx" (L8) and "grey2.bmp": 2 x 2, the grey levels below, top row first.
constexpr MV::Byte ImportGrey2[2][2] = {{255, 51}, {102, 204}};
// "color2.gfx" (B8G8R8A8): 2 x 2 colours with alpha (r, g, b, a), top row first:
// opaque red, fully transparent green, black at half alpha, opaque white.
constexpr MV::Byte ImportColor2[2][2][4] = {{{255, 0, 0, 255}, {0, 255, 0, 0}}, {{0, 0, 0, 128}, {255, 255, 255, 255}}};
// "channels2.gfx" (B8G8R8A8): 2 x 2 with the four channels apart, top row first.
constexpr MV::Byte ImportChannels2[2][2][4] = {{{255, 0, 0, 0}, {0, 255, 0, 0}}, {{0, 0, 255, 0}, {0, 0, 0, 255}}};
// "grey64.gfx" (L8), "color64.gfx" and "channels64.gfx" (B8G8R8A8): 64 x 64
// ramps: grey 4x + y / 16 at pixel (x, y); colour (4x, 4y, 255 - 4x, 4y);
// channels (4x, 4y, 255 - 4x, 255 - 4y).
MV::Byte ImportGrey64(MV::Int x, MV::Int y);
// "black2.gfx" (L8): 2 x 2 black. "wide.bmp" (L8): 16,385 x 2 pixels, one
// wider than the imports take.
// Every picture above into the folder; false when one cannot be written.
bool WriteImportPictures(const std::string& folder);

// The areas (0, 0), (1, 0), (0, 1) and (1, 1) of the world editor, saved into
// its session folder and unloaded: flat heightmaps at ImportWorldHeight, every
// vertex on "m1.mtrl" with weight 1; (0, 0) with a colour map of grey 128,
// the others without one; (1, 1) with a full palette (the entry for none,
// then "m1.mtrl" .. "m254.mtrl"). The caller's loader makes the materials.
constexpr MV::Flt ImportWorldHeight = 0.25f; // area units
bool FillImportWorld();
} // namespace MVEditData
