// For the terrain and block mesh tests: a display on the stand-ins whose
// technique choosers choose nothing (the built buffers are what is checked),
// and the test materials.
#pragma once
#include "graphics/display.h"
#include "testing/stand_in_display.h"
#include "world_materials.h"

namespace world_test {
class TerrainMeshTest : public WorldMaterials {
 protected:
  void SetUp() override {
    using namespace MV;
    display = new MVTest::StandInDisplay();
    WorldMaterials::SetUp();
    D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; })
        .setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; })
        .setShaderBlendLightFunc([](Material*[4], UInt, Int, Bool) -> BlendLightTechSet* { return nullptr; });
  }
  void TearDown() override {
    MV::D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr).setShaderBlendLightFunc(nullptr);
    WorldMaterials::TearDown();
    delete display;
  }
  MVTest::StandInDisplay* display = nullptr;
};
} // namespace world_test
