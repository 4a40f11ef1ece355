// The material record: defaults, derived values, the technique texts, the
// cache with its deletion veto, the multi-material map and the display's
// entries.
#include "mesh/material.h"

#include <cmath>
#include <cstring>

#include "base/enum.h"
#include "base/global_order.h"
#include "graphics/display_hooks.h"

namespace MV {
// --- techniques ---------------------------------------------------------------------------------
const MaterialTechniqueText MaterialTechniques[MATERIAL_TECH_NUM] = {
    {u"Default", u"Standard rendering of solid (opaque) materials."},
    {u"Alpha Test",
     u"Indicates that textures alpha channel will be used as models transparency.\nThis is slightly slower than "
     u"Default as alpha testing may disable some hardware-level optimizations."},
    {u"Fur",
     u"Mesh will be rendered with fur effect, the mesh will be wrapped with additional fur imitating "
     u"textures.\nDetail Scale specifies fur intensity, Detail Power specifies fur length.\nSupported only in "
     u"Deferred Renderer!"},
    {u"Grass",
     u"Mesh vertexes will bend on the wind like grass,\nbending intensity is determined by mesh vertex source Y "
     u"position,\nwhich should be in the range from 0 to 1."},
    {u"Leaf",
     u"Mesh vertexes will bend on the wind like tree leafs,\nto use this technique mesh must also contain leaf "
     u"attachment positions,\nwhich can be generated in the Model Editor tool through menu options."},
    {u"Blend",
     u"Mesh will be smoothly blended on the screen using alpha values,\nmesh will not be affected by lighting or "
     u"shadowing."},
    {u"Blend Light",
     u"Works like Blend technique except that mesh will be affected by lighting or shadowing,\nhowever only the most "
     u"significant directional light will be used (all other lights are ignored)\nDue to additional lighting "
     u"calculations this is slower than Blend technique."},
    {u"Blend Light Grass", u"Combination of Blend Light and Grass techniques."},
    {u"Blend Light Leaf", u"Combination of Blend Light and Leaf techniques."},
    {u"Test Blend Light",
     u"Works like Blend Light technique with additional Alpha-Testing and Depth-Writing which enables correct "
     u"Depth-Sorting."},
    {u"Test Blend Light Grass",
     u"Works like Blend Light Grass technique with additional Alpha-Testing and Depth-Writing which enables correct "
     u"Depth-Sorting."},
    {u"Test Blend Light Leaf",
     u"Works like Blend Light Leaf technique with additional Alpha-Testing and Depth-Writing which enables correct "
     u"Depth-Sorting."},
};

// --- the record ---------------------------------------------------------------------------------
Material::Material() {
  // The derived block too: a material sent before its first validate sends zeros.
  std::memset(static_cast<MaterialParams*>(this), 0, sizeof(MaterialParams));
  // Clears the unused last float too, which validate leaves alone, so the block sent to the shader
  // never carries stray memory.
  std::memset(&multi_params, 0, sizeof(multi_params));
}

// The map's keys and records hold plain pointers, so an entry outliving one of its materials would
// dangle. The lock spans the whole scan to keep the indexes steady.
Material::~Material() {
  if (!MaterialMultiMap.elms()) return; // also once the map itself is gone at exit
  MaterialMultiMap.lock();
  // Runs from the end so that removing entry i cannot shift an entry still to be visited.
  for (Int i = MaterialMultiMap.elms() - 1; i >= 0; i--) {
    const MaterialMultiKey& k = MaterialMultiMap.lockedKey(i);
    for (Material* m : k.material)
      if (m == this) {
        // One material may fill several slots, as in {A, A, null, null}. The break stops after the
        // first match, because k refers to a key that has just been removed.
        MaterialMultiMap.remove(i);
        break;
      }
  }
  MaterialMultiMap.unlock();
}

Material& Material::reset() {
  // The draw lists' bookkeeping belongs to this object: queued records
  // still point at it.
  const Int refs = draw_refs, solid = draw_solid, ambient = draw_ambient, instanced = draw_instanced,
            shadow = draw_shadow;
  *this = MaterialDefault;
  // The assignment copied MaterialDefault's counters over these five. If a material with 3 queued
  // draws kept the copied values, the cache could delete it under them, and the later decrements
  // would take the count below zero.
  draw_refs = refs, draw_solid = solid, draw_ambient = ambient, draw_instanced = instanced, draw_shadow = shadow;
  return validate();
}

void MaterialForget(const Material* m); // material_set.cpp

Material& Material::validate() {
  // Comes first because the parameters may have changed under an unchanged address; a material
  // still recorded as the last set could otherwise be taken for already bound.
  MaterialForget(this);
  // hasAlphaTest also covers techniques 9 to 11, which hasBlend takes out again, leaving 1, 3 and
  // 4. Technique 9 therefore gets alpha_test false but depth_write true.
  alpha_test = hasAlphaTest() && !hasBlend();
  depth_write = !(technique >= MATERIAL_TECH_BLEND && technique <= MATERIAL_TECH_BLEND_LIGHT_LEAF);
  // Clamped to a byte: 0.5 gives 127.5 and rounds to 128, 1.5 gives 255, and a negative glow gives
  // 0. A NaN fails both comparisons and also ends as 0.
  const Flt g = std::round(glow * 255); // half away from zero
  glow_color = Color(0, 0, 0, Byte(g >= 255 ? 255 : g > 0 ? Int(g) : 0));

  MaterialMultiParams& p = multi_params;
  p.color = color;
  // Each factor is texel * mul + add. For the normal channels this maps 0..1 to -rough..rough:
  // with rough 0.5, a texel of 1 gives 0.5 and a texel of 0.5 gives 0. Without base_1 the
  // multiplier is 0, so the constants in add stand alone.
  if (base_1) {
    p.base1_mul = Vec4(specular, 2 * rough, glow, 2 * rough);
    p.base1_add = Vec4(0, -rough, 0, -rough);
  } else {
    p.base1_mul = Vec4(0, 0, 0, 0);
    p.base1_add = Vec4(specular, 0, glow, 0);
  }
  // The shorter side over the longer scales the offset, so the divisor is the larger size and
  // cannot be zero. For 512 x 256 and bump 0.04, x is 0.5 and y is 1, giving parallax (0.02, 0.04,
  // -0.01, -0.02) and a bump pair of (0.04, 256). The negative halves centre the offset on a
  // height of 0.5.
  if (bump != 0 && base_0 && base_1) {
    const Int w = base_0->x(), h = base_0->y();
    Flt       x = 1, y = 1;
    if (h < w) x = Flt(h) / Flt(w);
    else if (w < h) y = Flt(w) / Flt(h);
    p.parallax = Vec4(x * bump, y * bump, -0.5f * x * bump, -0.5f * y * bump);
    p.bump = Vec2(bump, Flt(w < h ? w : h));
  } else {
    p.parallax = Vec4(0, 0, 0, 0);
    p.bump = Vec2(0, 0);
  }
  p.scale = Vec2(tex_scale, det_scale);
  // The same centring: with det_power 0.3 the pair is (0.3, -0.15), so a detail texel of 0.5 adds
  // nothing.
  p.det_mul_add = detail_map ? Vec2(det_power, -0.5f * det_power) : Vec2(0, 0);
  p.macro = macro_map ? 1.0f : 0.0f;
  return *this;
}

// --- globals ------------------------------------------------------------------------------------
MV_GLOBAL_ORDER(GlobalOrder::MATERIALS) Cache<Material> _Materials;
CountedCache<Material, _Materials> Materials;
// The constant exists for its initialiser, which registers the reload handler during start-up.
[[maybe_unused]] static const Bool MaterialReloadRegistered = SetReloadHandler("mtrl", ReloadCounted<Material, _Materials>);
// The defaults of every field, validated.
static Material DefaultMaterial() {
  Material d;
  d.color = Vec4(1, 1, 1, 1);
  d.ambient = Vec(0, 0, 0);
  d.specular = d.sss = d.glow = 0;
  d.rough = 0.5f;
  // Has no effect on the default itself: without base_0 and base_1, validate writes zero parallax.
  // It counts once a material starting from these values gets both textures and is validated
  // again.
  d.bump = 0.03f;
  d.tex_scale = 1;
  d.det_scale = 4;
  d.det_power = 0.3f;
  d.reflect = 0.2f;
  d.cull = true;
  d.technique = MATERIAL_TECH_DEFAULT;
  d.validate();
  return d;
}
static Material DefaultMaterialNoCull() {
  Material d = DefaultMaterial();
  // No second validate is needed, since no derived value depends on cull.
  d.cull = false;
  return d;
}
// Ready before the display exists too (tools and tests load materials without one).
MV_GLOBAL_ORDER(GlobalOrder::MATERIAL_DEFAULTS) Material MaterialDefault = DefaultMaterial();
// Built by its own call and not copied from MaterialDefault, so it does not rely on that object
// being constructed first.
MV_GLOBAL_ORDER(GlobalOrder::MATERIAL_DEFAULTS) Material MaterialDefaultNoCull = DefaultMaterialNoCull();
Material* MaterialLock = null;
Enum*     MaterialUserShader = null;
Enum*     MaterialUserType = null;

static constexpr CChar* UserShaderEnum = u"Enum/material_user_shader.enum";
static constexpr CChar* UserTypeEnum = u"Enum/material_user_type.enum";

// A material stays while queued draws still point at it.
static Bool MaterialCanDelete(Material& m) {
  // Group indexes start at 0, so only a negative one means no group. draw_refs covers the queued
  // records that count themselves, such as cloth and soft bodies.
  return m.draw_refs == 0 && m.draw_solid < 0 && m.draw_ambient < 0 && m.draw_instanced < 0 && m.draw_shadow < 0;
}

// Installed at start-up too, for programs that load materials without a display.
[[maybe_unused]] static const Bool VetoInstalled = (_Materials.setCanDelete(MaterialCanDelete), true);

// Puts the defaults back to their initial values. The assignments also overwrite their draw
// bookkeeping, so no queued draw may point at either default at this moment.
void InitMaterial() {
  MaterialDefault = DefaultMaterial();
  MaterialDefault.validate(); // forgotten wherever it was last bound
  MaterialDefaultNoCull = MaterialDefault;
  MaterialDefaultNoCull.cull = false;
  // Validated separately because the last-set record goes by object: forgetting MaterialDefault
  // does not forget this copy.
  MaterialDefaultNoCull.validate();
  MaterialUserShader = Enums.get(UserShaderEnum);
  MaterialUserType = Enums.get(UserTypeEnum);
  _Materials.setCanDelete(MaterialCanDelete);
}

void DelMaterialsCache() { _Materials.del(); }

void MaterialHooksSet() {
  GraphicsDisplayHooks.initMaterial = InitMaterial;
  GraphicsDisplayHooks.materialClear = MaterialClear;
  GraphicsDisplayHooks.delMaterialsCache = DelMaterialsCache;
}
[[maybe_unused]] static const Bool MaterialHooksAreSet = (MaterialHooksSet(), true);

// The editor rebuilds the enumeration files: take the materials' ones again.
static void ReloadMaterialEnum(Enum*& e, CChar* file) {
  // The pointer is taken by reference, so the global itself is updated, and becomes null if the
  // file is gone. The explicit load reads the rebuilt file even if get hands back an enumeration
  // already in memory.
  e = Enums.get(file);
  if (e) e->load(file);
}
static void ReloadMaterialEnums() {
  ReloadMaterialEnum(MaterialUserShader, UserShaderEnum);
  ReloadMaterialEnum(MaterialUserType, UserTypeEnum);
}
[[maybe_unused]] static const Bool EnumsRegistered = AddEnumsSavedHandler(ReloadMaterialEnums);

// --- the multi-material map ---------------------------------------------------------------------
// Keys compare as four unsigned addresses, the first difference deciding.
static Int CompareMultiKey(const MaterialMultiKey& a, const MaterialMultiKey& b) {
  // Slot order matters: {A, B, ...} and {B, A, ...} are different keys. The result is a sign, not
  // a difference, since a difference of two addresses may not fit an Int. The order follows
  // addresses and so can change from run to run; nothing should depend on it beyond lookup.
  for (Int i = 0; i < 4; i++) {
    const UIntPtr x = reinterpret_cast<UIntPtr>(a.material[i]), y = reinterpret_cast<UIntPtr>(b.material[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}
// Run by the map when a key is new. It copies the four pointers without counting them, which is
// why ~Material has to take entries out.
static Bool CreateMulti(MaterialMulti& data, const MaterialMultiKey& key, Ptr) {
  for (Int i = 0; i < 4; i++) data.material[i] = key.material[i];
  data.draw_multi = -1;
  return true;
}
MV_GLOBAL_ORDER(GlobalOrder::MATERIAL_MAP) Map<MaterialMultiKey, MaterialMulti> MaterialMultiMap(CompareMultiKey, CreateMulti);

// Expects an array of four, in which null slots are allowed. The same materials in the same slots
// give the same record, so parts can share its draw_multi group. The entry leaves the map when any
// of its materials is destroyed, so the pointer must not be kept beyond that.
MaterialMulti* GetMaterialMulti(Material* const material[4]) {
  MaterialMultiKey k;
  for (Int i = 0; i < 4; i++) k.material[i] = material[i];
  return MaterialMultiMap(k);
}
} // namespace MV
