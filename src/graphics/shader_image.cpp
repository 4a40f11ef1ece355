/*
 * Overrides sampler states per stage and puts them back, and keeps the global map of texture slots
 * by name. ShaderSampler::set pushes each stage onto SamplerStages and restoreAll pops them, so
 * the two share that list as a stack. Slot lookups go through FindShaderImage, which
 * GetShaderImage turns into a hard requirement.
 */
#include "graphics/shader_image.h"

#include "base/exit.h"
#include "base/global_order.h"
#include "graphics/display.h"
#include "graphics/shader_param.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

SamplerStageList SamplerStages;

void ShaderSampler::set(Int stage) const {
  // A stage set twice is noted twice, which only repeats its restore.
  if (SamplerStages.count < 255) SamplerStages.stage[SamplerStages.count++] = stage;
  if (!D3D) return;
  D9::DWORD s = D9::DWORD(stage);
  D3D->SetSamplerState(s, D9::D3DSAMP_MINFILTER, filterMin);
  D3D->SetSamplerState(s, D9::D3DSAMP_MAGFILTER, filterMag);
  D3D->SetSamplerState(s, D9::D3DSAMP_ADDRESSU, addressU);
  D3D->SetSamplerState(s, D9::D3DSAMP_ADDRESSV, addressV);
  D3D->SetSamplerState(s, D9::D3DSAMP_ADDRESSW, addressW);
}

void ShaderSampler::restoreAll() {
  while (SamplerStages.count > 0) {
    D9::DWORD s = D9::DWORD(SamplerStages.stage[--SamplerStages.count]);
    // Without a device the list still empties, so no stale stages wait for a later one.
    if (!D3D) continue;
    D3D->SetSamplerState(s, D9::D3DSAMP_MINFILTER, D.samplerMinFilter);
    D3D->SetSamplerState(s, D9::D3DSAMP_MAGFILTER, D.samplerMagFilter);
    D3D->SetSamplerState(s, D9::D3DSAMP_MIPFILTER, D.samplerMipFilter);
    D3D->SetSamplerState(s, D9::D3DSAMP_ADDRESSU, D.samplerAddress);
    D3D->SetSamplerState(s, D9::D3DSAMP_ADDRESSV, D.samplerAddress);
    D3D->SetSamplerState(s, D9::D3DSAMP_ADDRESSW, D.samplerAddress);
  }
}

static Bool NameImage(ShaderImage& i, const Str8& key, Ptr) {
  i.name = key;
  return true;
}
// CompareCS orders by bytes, so names are case-sensitive: "Ab" sorts before "a" (65 < 97).
ShaderImageMap::ShaderImageMap() : Map<Str8, ShaderImage>(CompareCS, NameImage) {}
MV_GLOBAL_ORDER(GlobalOrder::SHADER_IMAGES) ShaderImageMap ShaderImages;

ShaderImage* FindShaderImage(CChar8* name) { return name ? ShaderImages.find(Str8(name)) : null; }

ShaderImage* GetShaderImage(CChar8* name) {
  if (ShaderImage* i = FindShaderImage(name)) return i;
  Exit(Str("Shader Image \"") + (name ? name : "") + "\" not found.");
}

void ForgetShaderImage(const Image* image) {
  ShaderImages.lock();
  for (Int i = 0; i < ShaderImages.elms(); i++) {
    ShaderImage& s = ShaderImages.lockedData(i);
    // Only the pointer is cleared; the slot itself stays in the map under its name.
    if (s.image == image) s.image = null;
  }
  ShaderImages.unlock();
}
} // namespace MV
