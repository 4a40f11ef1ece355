// The material editor's fixtures as the engine's own writers make them:
// pictures named for every texture role and six cube faces (the engine's
// BMP writer), engine image files for all six texture slots and material
// files that use them.
#pragma once
#include <string>

namespace MVEditData {
// Into `folder`, 8 by 8 pixels each: "wall.bmp" (a colour gradient),
// "wall.nrm.bmp" (a normal map), "wall_spec.bmp", "wall.h.bmp",
// "wall_glow.bmp", "wall.a.bmp", "sky.r.bmp", "sky.l.bmp", "sky.u.bmp",
// "sky.d.bmp", "sky.f.bmp", "sky.b.bmp", and "broken.bmp", a text that is
// no picture.
bool WriteMaterialPictures(const std::string& folder);
// Into `folder`: "tex/color.gfx" (B8G8R8A8, opaque gradient),
// "tex/color.n.gfx" (B8G8R8A8: specular 200, normal y 100, glow 50, normal
// x 30), "tex/detail.gfx", "tex/macro.gfx", "tex/reflect.gfx",
// "tex/light.gfx"; "full.mtrl" with those six textures (technique Default,
// colour (0.5, 0.6, 0.7, 1), bump 0.045, detail scale 25) and "plain.mtrl"
// (the default material without textures). The image cache must exist
// (the textures are referenced through it).
bool WriteMaterialFiles(const std::string& folder);
} // namespace MVEditData
