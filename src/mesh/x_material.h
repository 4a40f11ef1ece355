// XMaterial: a material as a model importer finds it - colours, a name and
// eight texture file names - before the editor turns it into a material
// file. The model-import plug-in hands these over in its own record.
#pragma once
#include "base/str.h"
#include "math/vec.h"
#include "math/vec4.h"

namespace MV {
struct File;

struct XMaterial {
  Bool cull = true;   // false for two-sided materials
  Int  technique = 0; // material technique number, 0 to 11
  Vec4 color = Vec4(1, 1, 1, 1);
  Vec  ambient = Vec(0, 0, 0);
  Vec  specular = Vec(0, 0, 0);
  Str  name;
  Str  color_map, alpha_map, normal_map, glow_map, light_map, bump_map, specular_map, reflection_map;

  // The material file name: the cleaned name, else the cleaned file part of
  // the colour map, with ".mtrl"; empty when both are empty.
  Str fileName() const;
  // Texture names made usable from the model's folder: kept when they name
  // a file, else tried under the folder, then by their file part there,
  // else cleared. The glow map is left as it stands.
  void fixPath(Str folder);
  // The folder of the first texture (in slot order) whose folder exists.
  Str texturePath() const;

  // The plug-in record: version 0, cull, technique, the colours, the name
  // and the texture names. False for another version or short data.
  Bool load(File& f);
  Bool save(File& f) const;
};
} // namespace MV
