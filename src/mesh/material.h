// Material: the surface description of a mesh part - a colour, shading
// factors, a technique and up to six textures - with the values it keeps
// ready for drawing, its resource cache _Materials, the counted pointer
// MaterialPtr and the accessor Materials, the default materials, the
// multi-material map and the binding into the Main shader.
//
// Section index: techniques; the parameter block; the material; globals;
// the multi-material map. Bodies: material.cpp (record, defaults, map,
// cache), material_file.cpp ("MTRL" files), material_import.cpp (textures
// built from source images, simplify), material_set.cpp (binding).
#pragma once
#include "base/cache.h"
#include "base/map.h"
#include "base/str.h"
#include "math/color.h"
#include "graphics/image.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"

namespace MV {
struct Enum;
struct File;

// --- techniques ---------------------------------------------------------------------------------
enum MATERIAL_TECHNIQUE : UInt {
  MATERIAL_TECH_DEFAULT                = 0,
  MATERIAL_TECH_ALPHA_TEST             = 1,
  MATERIAL_TECH_FUR                    = 2,
  MATERIAL_TECH_GRASS                  = 3,
  MATERIAL_TECH_LEAF                   = 4,
  MATERIAL_TECH_BLEND                  = 5,
  MATERIAL_TECH_BLEND_LIGHT            = 6,
  MATERIAL_TECH_BLEND_LIGHT_GRASS      = 7,
  MATERIAL_TECH_BLEND_LIGHT_LEAF       = 8,
  MATERIAL_TECH_TEST_BLEND_LIGHT       = 9,
  MATERIAL_TECH_TEST_BLEND_LIGHT_GRASS = 10,
  MATERIAL_TECH_TEST_BLEND_LIGHT_LEAF  = 11,
  MATERIAL_TECH_NUM                    = 12,
};
// What the material editor shows for each technique, by value.
struct MaterialTechniqueText {
  CChar* name;
  CChar* desc;
};
extern const MaterialTechniqueText MaterialTechniques[MATERIAL_TECH_NUM];

// --- the parameter block ------------------------------------------------------------------------
// Written to files as one unit and sent unchanged to the Main shader's
// "Material": the order and the size are fixed.
struct MaterialParams {
  Vec4 color;    // red, green, blue, alpha
  Vec  ambient;  // self-lit colour
  Flt  specular, sss, glow;
  Flt  rough;     // strength of the normal map in base_1
  Flt  bump;      // parallax depth
  Flt  tex_scale; // texture scale as one of several blended materials
  Flt  det_scale; // detail scale (fur: intensity)
  Flt  det_power; // detail strength (fur: length)
  Flt  reflect;
};
static_assert(sizeof(MaterialParams) == 64);

// The 24 floats of one blended material ("MultiMaterial0".."MultiMaterial3").
struct MaterialMultiParams {
  Vec4 color;
  Vec4 base1_mul, base1_add; // base_1 texel (specular, normal Y, glow, normal X) → factors
  Vec4 parallax;
  Vec2 bump;                 // bump, min(w, h)
  Vec2 scale;                // tex_scale, det_scale
  Vec2 det_mul_add;
  Flt  macro;                // 1 with a macro map
  Flt  unused;               // never written by validate
};
static_assert(sizeof(MaterialMultiParams) == 24 * 4);

// --- the material -------------------------------------------------------------------------------
struct Material : MaterialParams {
  Bool               cull = true; // back faces culled
  MATERIAL_TECHNIQUE technique = MATERIAL_TECH_DEFAULT;
  ImagePtr           base_0;         // RGB, alpha or bump height in A
  ImagePtr           base_1;         // R specular, G normal Y, B alpha or glow, A normal X
  ImagePtr           detail_map;     // R and B colour, G normal Y, A normal X
  ImagePtr           macro_map;      // large-scale colour
  ImagePtr           reflection_map; // cube
  ImagePtr           light_map;
  Int                user_shader = 0, user_type = 0; // indexes in the enumerations (-1 unknown, 0 without one)
  Str8               user_shader_name, user_type_name;

  // Derived values (validate).
  Bool                alpha_test = false;  // solid alpha test: techniques 1, 3, 4
  Bool                depth_write = false; // all but techniques 5-8
  Color               glow_color{0, 0, 0, 0}; // (0, 0, 0, glow byte)
  MaterialMultiParams multi_params;

  // Draw-list bookkeeping: queued records pointing here, and the groups of
  // this frame (-1: none).
  Int draw_refs = 0;
  Int draw_solid = -1, draw_ambient = -1, draw_instanced = -1, draw_shadow = -1;

  // Every parameter 0 (the derived values too), culling on, Default.
  Material();
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;
  // Leaves the multi-material map (every entry naming it goes).
  ~Material();

  const MaterialParams& params() const { return *this; }

  Bool hasAlpha() const { return technique == MATERIAL_TECH_ALPHA_TEST || (technique >= 3 && technique <= 11); }
  Bool hasAlphaTest() const {
    return technique == 1 || technique == 3 || technique == 4 || (technique >= 9 && technique <= 11);
  }
  Bool hasBlend() const { return technique >= 5 && technique <= 11; }
  Bool hasBlendLight() const { return technique >= 6 && technique <= 11; }
  Bool hasGrass() const { return technique == 3 || technique == 7 || technique == 10; }
  Bool hasLeaf() const { return technique == 4 || technique == 8 || technique == 11; }

  // The default material, validated.
  Material& reset();
  // Forgotten by the last-set record, and the derived values computed again.
  Material& validate();

  // --- files (material_file.cpp) ---
  // "MTRL": tag, then the body; texture names relative to the file's folder.
  // False when the file cannot be created or a write fails.
  Bool save(const Str& name) const;
  Bool saveData(File& f, CChar* path = null) const;
  // Any failure (no file, wrong tag, unknown version, data cut short, a
  // texture the image cache will not give) leaves the default material.
  Bool load(const Str& name);
  Bool loadData(File& f, CChar* path = null);

  // --- textures from source images (material_import.cpp) ---
  // Each saves engine image files into `folder` and takes them into its
  // slots; false (slots and files as they were) when a source can't be read
  // or a step fails.
  Bool importTextures(Str color, Str alpha, Str bump, Str normal, Str specular, Str glow, Str folder, Bool compress,
                      Bool pow2);
  Bool importDetail(Str color, Str bump, Str normal, Str folder, Bool compress, Bool pow2);
  Bool importMacro(Str image, Str folder, Bool compress, Bool pow2);
  Bool importLightMap(Str image, Str folder, Bool compress, Bool pow2);
  Bool importReflection(Str image, Str folder, Bool compress, Bool pow2);
  Bool importReflection(Str f0, Str f1, Str f2, Str f3, Str f4, Str f5, Str folder, Bool compress, Bool pow2);
  // Packs loaded soft images into base_0 (name + ".gfx") and base_1
  // (name + ".n.gfx"); images without data count as missing.
  Bool mergeTextures(Image& color, Image& alpha, Image& bump, Image& normal, Image& specular, Image& glow, Str name,
                     Bool compress, Bool pow2, Bool keep_params);
  // Usable factors for the maps just built; ends with validate.
  Material& adjustParams(Bool bump, Bool normal, Bool specular, Bool glow, Bool alpha, Bool keep_params);
  // base_1 merged into base_0, converted to `type` (< 1: base_0's) within
  // max_size (> 0); false with the material unchanged on any failure.
  Bool simplify(Int type, Int max_size);

  // --- binding into the Main shader (material_set.cpp) ---
  void setSolid() const;
  void setAlphaTest() const;
  void setBlend() const;
  void setOutline() const;
  void setBehind() const;
  void setShadow() const;
  void setMulti(Int i) const; // as blended material i (0..3)
  void setAuto() const;       // by the renderer's current mode
};

// --- globals ------------------------------------------------------------------------------------
// The material with the default values, and its two-sided copy.
extern Material MaterialDefault;
extern Material MaterialDefaultNoCull;
// While set, replaces the material of every mesh part drawn.
extern Material* MaterialLock;

extern Cache<Material> _Materials;
typedef CachePtr<Material, _Materials> MaterialPtr;
extern CountedCache<Material, _Materials> Materials; // Materials(file) is a counted require

// The enumerations of the user shaders and user types (null when their
// files are missing).
extern Enum* MaterialUserShader;
extern Enum* MaterialUserType;

// The defaults, the enumerations and the cache's deletion veto; the
// display calls it as it is created.
void InitMaterial();
void DelMaterialsCache(); // every element of Materials
// Empties the last-set record: the next binding sets everything.
void MaterialClear();
// The display's entries for the three above (registered at start-up).
void MaterialHooksSet();

// --- the multi-material map ---------------------------------------------------------------------
// The record shared by every part blending the same four materials.
struct MaterialMulti {
  Material* material[4] = {null, null, null, null}; // slot order, as in the key
  Int       draw_multi = -1;                        // group in the solid multi-material list
};
struct MaterialMultiKey {
  Material* material[4] = {null, null, null, null};
};
extern Map<MaterialMultiKey, MaterialMulti> MaterialMultiMap;
// The record of the four materials, made on first use.
MaterialMulti* GetMaterialMulti(Material* const material[4]);
} // namespace MV
