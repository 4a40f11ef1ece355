// Material: the surface description of a mesh part, its resource cache
// _Materials, the counted pointer MaterialPtr and the accessor Materials.
#pragma once
#include "base/cache.h"
#include "graphics/image.h"
#include "math/vec.h"

namespace MV {
struct Enum;

// The technique numbers the technique choice tells apart by name.
constexpr Byte MTECH_DEFAULT = 0;
constexpr Byte MTECH_FUR = 2;

struct Material {
  Byte     technique = MTECH_DEFAULT;
  Vec      ambient{0, 0, 0};
  Flt      normal = 0.5f;   // normal-map strength
  Flt      bump = 0.03f;    // parallax height
  Flt      detScale = 4, detPower = 0.3f;
  Flt      reflect = 0.2f;  // reflection power
  ImagePtr base0, base1, detailMap, macroMap, reflectionMap, lightMap;

  // What the technique number brings with it.
  Bool hasAlphaTest() const { return technique == 1 || technique == 3 || technique == 4 || (technique >= 9 && technique <= 11); }
  Bool hasBlend() const { return technique >= 5 && technique <= 11; }
  Bool hasBlendLight() const { return technique >= 6 && technique <= 11; }
  Bool hasGrass() const { return technique == 3 || technique == 7 || technique == 10; }
  Bool hasLeaf() const { return technique == 4 || technique == 8 || technique == 11; }

  // Loads a material file into this record; false on failure.
  Bool load(const Str& name);
};
// The material with the default values, for geometry given none.
extern Material MaterialDefault;

extern Cache<Material> _Materials;
typedef CachePtr<Material, _Materials> MaterialPtr;
extern CountedCache<Material, _Materials> Materials; // Materials(file) is a counted require

// The enumerations of the materials' user shaders and user types, set from
// the enumeration cache when the enumeration headers are converted.
extern Enum* MaterialUserShader;
extern Enum* MaterialUserType;
} // namespace MV
