// WaterParams: the surface parameters shared by the ocean and the water
// areas (defaults, images, the shader constants they upload), their file
// (".water": a version byte, no tag) and the resource cache WaterParamsCache.
// Body: water_params.cpp (images, constants) and water_params_file.cpp.
#pragma once
#include "base/cache.h"
#include "graphics/image.h"
#include "math/vec.h"

namespace MV {
struct File;

struct WaterParams {
  Flt density = 0.3f, density_add = 0.45f, density_underwater = 0.02f, density_underwater_add = 0.6f,
      scale_diffuse = 200, scale_normal = 10, scale_bump = 100, roughness = 1, reflect_tex = 0.1f,
      reflect_world = 0.18f, refract = 0.1f, refract_reflection = 0.06f, refract_underwater = 0.01f, specular = 1.5f,
      wave_scale = 0.25f, fresnel_pow = 5.5f, fresnel_rough = 4;
  Vec fresnel_color{0.1f, 0.1f, 0.1f}, color{0.42f, 0.5f, 0.58f}, color_underwater0{0.26f, 0.35f, 0.42f},
      color_underwater1{0.1f, 0.2f, 0.3f};
  ImagePtr diffuse_map, normal_map, reflection_map;
  // What the vertex waves sample: the normal image itself (held by
  // normal_map) or the ocean's own single-channel copy; null for none.
  const Image* bump_map = null;

  WaterParams() = default;
  // The parameters' values and images; the ocean's own bump image stays with the ocean.
  WaterParams(const WaterParams& src) { *this = src; }
  WaterParams& operator=(const WaterParams& src);
  ~WaterParams();

  // Sets the three images and derives bump_map (nothing on shader model 2;
  // only the ocean's parameters get one).
  WaterParams& images(const ImagePtr& diffuse, const ImagePtr& normal, const ImagePtr& fake_reflection);
  const ImagePtr& diffuse() const { return diffuse_map; }
  const ImagePtr& normal() const { return normal_map; }
  const ImagePtr& fakeReflection() const { return reflection_map; }

  // After changing fields of parameters that may be in use: when these are
  // the ones whose values the shader holds, the next set uploads them again.
  WaterParams& validate();
  // Binds the images, uploads the constants once until validated (each only
  // when the shader has it) and forgets the materials last bound.
  void set() const;

  Bool save(File& f) const;
  Bool save(const Str& name) const; // false when it cannot be written
  // Version 0 only; the parameters change only when the whole file was read
  // and every named image could be loaded (a name that cannot is logged).
  Bool load(File& f);
  Bool load(const Str& name);

 protected:
  // The ocean's own bump image (set by the ocean's parameters only): the
  // single-channel copy made when the normal image's format cannot be
  // sampled in vertex shaders.
  Image* _bumpImage = null;
};
extern Cache<WaterParams> WaterParamsCache;

// The parameters whose values the shader constants hold (null: none); the
// ocean's frame preparation clears it.
extern const WaterParams* WaterParamsUploaded;

// The renderer's water apply pass: "Col1" (the renderer's water colour
// target) and "Col2" (`image`) with the clamping sampler; both cleared; the
// water colour target cleared.
void WaterApplyImages(const Image* image);
void WaterApplyImagesClear();
void WaterTargetClear();
} // namespace MV
