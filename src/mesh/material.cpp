#include "mesh/material.h"

#include "base/cache_loader.h"
#include "base/enum.h"
#include "base/global_order.h"

namespace MV {
Bool Material::load(const Str& name) { return LoadResource(*this, name); }

MV_GLOBAL_ORDER(GlobalOrder::MATERIAL_DEFAULTS) Material MaterialDefault;
MV_GLOBAL_ORDER(GlobalOrder::MATERIALS) Cache<Material> _Materials;
CountedCache<Material, _Materials> Materials;
[[maybe_unused]] static const Bool ReloadRegistered = SetReloadHandler("mtrl", ReloadCounted<Material, _Materials>);
Enum* MaterialUserShader = null;
Enum* MaterialUserType = null;

// The editor rebuilds the enumeration files: take the materials' ones again.
static void ReloadMaterialEnum(Enum*& e, CChar* file) {
  e = Enums.get(file);
  if (e) e->load(file);
}
static void ReloadMaterialEnums() {
  ReloadMaterialEnum(MaterialUserShader, u"Enum/material_user_shader.enum");
  ReloadMaterialEnum(MaterialUserType, u"Enum/material_user_type.enum");
}
[[maybe_unused]] static const Bool EnumsRegistered = AddEnumsSavedHandler(ReloadMaterialEnums);
} // namespace MV
