// Material: the surface description of a mesh part, its resource cache
// _Materials, the counted pointer MaterialPtr and the accessor Materials.
#pragma once
#include "base/cache.h"

namespace MV {
struct Enum;

struct Material {
  // Loads a material file into this record; false on failure.
  Bool load(const Str& name);
};

extern Cache<Material> _Materials;
typedef CachePtr<Material, _Materials> MaterialPtr;
extern CountedCache<Material, _Materials> Materials; // Materials(file) is a counted require

// The enumerations of the materials' user shaders and user types, set from
// the enumeration cache when the enumeration headers are converted.
extern Enum* MaterialUserShader;
extern Enum* MaterialUserType;
} // namespace MV
