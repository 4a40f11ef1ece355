#include "mesh/material.h"

#include "base/cache_loader.h"

namespace MV {
Bool Material::load(const Str& name) { return LoadResource(*this, name); }

Cache<Material>                  _Materials;
CountedCache<Material, _Materials> Materials;
Enum* MaterialUserShader = null;
Enum* MaterialUserType = null;
} // namespace MV
