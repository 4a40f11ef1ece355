// The model editor's billboard level: the model rendered from 2 x quads
// directions around its vertical axis into a colour atlas (and, for a model
// without blended materials, a normal atlas), written with a material beside
// the mesh file as M + ".billboard.gfx", ".billboard.n.gfx" and
// ".billboard.mtrl" (M: the mesh path without its extension), and one level
// of detail of that many crossing quads appended in place of the old one.
#pragma once
#include "base/str.h"

namespace MV::Edit {
// The texts of the window's two boxes (the number of quads and the cell's
// size in pixels). False with a message box when nothing was made; the
// files are written whole or not at all, and the renderer, the display's
// view, ambient colour and camera and AstrosDraw are back as they were.
Bool GenerateBillboard(const Str& quads, const Str& tex_size);
} // namespace MV::Edit
