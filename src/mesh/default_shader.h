// The technique every drawable piece of geometry is drawn with, per render
// mode, chosen once from its vertex components, materials, level of detail
// and the display's settings: the options become the digits of a technique
// name ("T", "Base" or "Soft" followed by them) fetched from the shader
// file that serves the mode. The display may hold a custom chooser for each
// of the three kinds (under its technique lock); the forward-lighting and
// blended-light sets are built once per key and kept.
#pragma once
#include "base/map.h"
#include "graphics/display.h"

namespace MV {
struct ShaderTech;

// The forward renderer's techniques of one key, by light kind.
struct ForwardTechSet {
  Bool        single = false; // every entry is the same technique
  ShaderTech* none = null;
  ShaderTech* dir = null;
  ShaderTech* dirShadow[6] = {}; // with 1 to 6 shadow-map splits
  ShaderTech* point = null;
  ShaderTech* pointShadow = null;
  ShaderTech* sqr = null;
  ShaderTech* sqrShadow = null;
  ShaderTech* cone = null;
  ShaderTech* coneShadow = null;

  ShaderTech* const* begin() const { return &none; } // the 14 entries in order
};
static_assert(sizeof(ForwardTechSet) == 15 * sizeof(ShaderTech*));

// The blended-light techniques of one key: without shadow, then with 1 to 6 splits.
struct BlendLightTechSet {
  ShaderTech* shadow[7] = {};
};

struct ForwardTechKey { Byte b[10] = {}; };
struct BlendLightTechKey { Byte b[7] = {}; };
extern Map<ForwardTechKey, ForwardTechSet>       ForwardTechs;
extern Map<BlendLightTechKey, BlendLightTechSet> BlendLightTechs;

// Forgets every technique chosen so far and both sets (for when the cached
// shader files go: tests and tools).
void ShaderChoiceReset();

// Null for an empty flag set; else the display's chooser when one is set,
// else the default choice. Entries 0..2 of the material array are read
// (the array or any entry may be null).
ShaderTech* GetShader(RENDER_MODE mode, Material* materials[4], UInt flags, Int lod = 0, Bool tessellation = false);
ShaderTech* GetShader(RENDER_MODE mode, Material* material, UInt flags, Int lod = 0, Bool tessellation = false);
ShaderTech* GetDefaultShader(RENDER_MODE mode, Material* materials[4], UInt flags, Int lod, Bool tessellation);

ForwardTechSet* GetShaderForward(Material* materials[4], UInt flags, Int lod = 0, Bool tessellation = false);
ForwardTechSet* GetShaderForward(Material* material, UInt flags, Int lod = 0, Bool tessellation = false);
ForwardTechSet* GetDefaultShaderForward(Material* materials[4], UInt flags, Int lod, Bool tessellation);

BlendLightTechSet* GetShaderBlendLight(Material* materials[4], UInt flags, Int lod = 0, Bool tessellation = false);
BlendLightTechSet* GetShaderBlendLight(Material* material, UInt flags, Int lod = 0, Bool tessellation = false);
BlendLightTechSet* GetDefaultShaderBlendLight(Material* materials[4], UInt flags);
} // namespace MV
