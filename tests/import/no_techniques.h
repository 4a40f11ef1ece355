// For the import tests, which have no shader or material files: while one
// of these lives, the technique choosers answer with none and the material
// cache gives null instead of ending the program.
#pragma once
#include "base/cache.h"
#include "graphics/display.h"
#include "mesh/material.h"

namespace MVTest {
class NoTechniques {
 public:
  NoTechniques()
      : shader_(MV::D.shaderFunc()), forward_(MV::D.shaderForwardFunc()), blend_(MV::D.shaderBlendLightFunc()) {
    using namespace MV;
    D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; });
    D.setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; });
    D.setShaderBlendLightFunc([](Material*[4], UInt, Int, Bool) -> BlendLightTechSet* { return nullptr; });
    mode_ = _Materials.mode(CACHE_ALL_NULL);
  }
  ~NoTechniques() {
    MV::D.setShaderFunc(shader_).setShaderForwardFunc(forward_).setShaderBlendLightFunc(blend_);
    MV::_Materials.mode(mode_);
  }
  NoTechniques(const NoTechniques&) = delete;
  NoTechniques& operator=(const NoTechniques&) = delete;

 private:
  MV::ShaderFunc           shader_;
  MV::ShaderForwardFunc    forward_;
  MV::ShaderBlendLightFunc blend_;
  MV::UInt                 mode_ = 0;
};
} // namespace MVTest
