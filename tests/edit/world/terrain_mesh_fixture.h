// For the terrain and block mesh tests: a display on the stand-ins whose
// technique choosers choose nothing (the built buffers are what is checked),
// and the test materials.
#pragma once
#include "graphics/display.h"
#include "testing/stand_in_display.h"
#include "world_materials.h"

namespace world_test {
// The stand-in display with choosers that choose nothing, for its scope.
class MeshDisplay {
 public:
  MeshDisplay() {
    using namespace MV;
    D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; })
        .setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; })
        .setShaderBlendLightFunc([](Material*[4], UInt, Int, Bool) -> BlendLightTechSet* { return nullptr; });
  }
  ~MeshDisplay() { MV::D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr).setShaderBlendLightFunc(nullptr); }
  MeshDisplay(const MeshDisplay&) = delete;
  MeshDisplay& operator=(const MeshDisplay&) = delete;

 private:
  MVTest::StandInDisplay _display; // made before the choosers are set, gone after they are reset
};

class TerrainMeshTest : public WorldMaterials {
 protected:
  void SetUp() override {
    display = new MeshDisplay();
    WorldMaterials::SetUp();
  }
  void TearDown() override {
    WorldMaterials::TearDown();
    delete display;
  }
  MeshDisplay* display = nullptr;
};
} // namespace world_test
