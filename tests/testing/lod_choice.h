// Technique choosers for mesh tests: nothing is chosen, and the level index
// of every solid choice is noted in order, so tests can see which level
// index each part's techniques were picked with. Also a material loader that
// gives every name a default material, and a fixture that installs it.
#pragma once
#include <vector>

#include "base/cache_loader.h"
#include "graphics/display.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "testing/stand_in_display.h"

namespace MVTest {
inline std::vector<MV::Int> ChosenLods;

inline MV::ShaderTech* NoteLodShader(MV::RENDER_MODE mode, MV::Material*[4], MV::UInt, MV::Int lod, MV::Bool) {
  if (mode == 0) ChosenLods.push_back(lod);
  return nullptr;
}
inline MV::ForwardTechSet*    NoForwardSet(MV::Material*[4], MV::UInt, MV::Int, MV::Bool) { return nullptr; }
inline MV::BlendLightTechSet* NoBlendLightSet(MV::Material*[4], MV::UInt, MV::Int, MV::Bool) { return nullptr; }

// Installs the choosers above on the display (on) or removes them (off);
// either way the notes start empty.
inline void NoteLodChoices(bool on) {
  MV::D.setShaderFunc(on ? NoteLodShader : nullptr)
      .setShaderForwardFunc(on ? NoForwardSet : nullptr)
      .setShaderBlendLightFunc(on ? NoBlendLightSet : nullptr);
  ChosenLods.clear();
}

// A material loader that gives every name a default material.
inline MV::Bool BlankMaterial(MV::Material& m, const MV::Str&) {
  m.reset();
  return true;
}

// A test with a stand-in display on which every material name loads as a
// default material.
class BlankMaterialTest : public StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    MV::ResourceLoader<MV::Material> = BlankMaterial;
  }
  void TearDown() override {
    MV::ResourceLoader<MV::Material> = nullptr;
    StandInDisplayTest::TearDown();
  }
};
} // namespace MVTest
