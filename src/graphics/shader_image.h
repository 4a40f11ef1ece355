// ShaderImage: one named texture slot of the shaders, global by name like
// the constants (ShaderImages), with an optional ShaderSampler that
// overrides the sampler states of the stage it is bound at. Overridden
// stages are listed in SamplerStages until ShaderSampler::restoreAll puts
// the display's current sampler preset back on them.
#pragma once
#include "base/map.h"
#include "base/str.h"
#include "graphics/image.h"

namespace MV {
struct ShaderSampler {
  UInt filterMin = 0, filterMag = 0, addressU = 0, addressV = 0, addressW = 0; // Direct3D sampler-state values

  // Notes the stage in SamplerStages and sets its five states.
  void set(Int stage) const;
  // The stages noted, last first, back to the display's sampler preset.
  static void restoreAll();
};

// Stages whose states an override changed (at most 255).
struct SamplerStageList {
  Int stage[255];
  Int count = 0;
};
extern SamplerStageList SamplerStages;

struct ShaderImage {
  Str8           name;
  const Image*   image = null;   // bound as is; null binds no texture
  ShaderSampler* sampler = null; // not owned

  void set(const Image& i) { image = &i; }
  void set(const Image* i) { image = i; }
  void set(const ImagePtr& i) { image = i(); }
  const Image* get() const { return image; }
};

struct ShaderImageMap : Map<Str8, ShaderImage> {
  ShaderImageMap();
};
extern ShaderImageMap ShaderImages;

ShaderImage* FindShaderImage(CChar8* name); // null when absent
ShaderImage* GetShaderImage(CChar8* name);  // ends the program when absent
// Every slot that binds `image` binds nothing (deleted images call it).
void ForgetShaderImage(const Image* image);
} // namespace MV
