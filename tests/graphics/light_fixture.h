// The light tests' display: the stand-in device with a complete Main
// shader, the renderer's targets, the light hooks, an empty light list
// and fade table, the "Volumetric Lights" group written where the
// renderer finds it, and the shader model switchable (the device made
// again with other pixel-shader caps).
#pragma once
#include <gtest/gtest.h>

#include "file/data_path.h"
#include "graphics/effect_groups.h"
#include "graphics/light_draw.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/scene_hooks.h"
#include "graphics_state.h"
#include "platform/d3d9/d3d9.h"
#include "shader_fixture.h"
#include "testing/temp_dir.h"

namespace MVTest {
class LightFixture : public GraphicsState {
 protected:
  TempDir groups;
  MV::Str savedPath;

  void SetUp() override {
    GraphicsState::SetUp();
    savedPath = MV::DataPath();
    MV::DataPath(MV::Str((groups.path() + "/").c_str()));
    Load();
  }
  void TearDown() override {
    using namespace MV;
    GraphicsSceneHooks = SceneHooks();
    FrameLights.del();
    LightFadeTable.num = 0;
    Renderer.lightGather = false;
    MainShader.del();
    Shaders.mode(CACHE_EXIT);
    DataPath(savedPath);
    ClearShaderMaps();
    GraphicsState::TearDown();
    Platform::D3D9::Harness::SetCaps(Platform::D3D9::Harness::DefaultCaps());
  }

  // The shader, the targets and the lists for the device's shader model.
  void Load() {
    using namespace MV;
    ClearShaderMaps();
    std::vector<Byte> bytes = ShaderFileBytes(MainLikeShader(D.shaderModel()));
    File              f(bytes.data(), UInt(bytes.size()));
    ASSERT_TRUE(MainShader.load(f));
    ASSERT_TRUE(Renderer.rtCreate());
    D.viewRect(null);
    Shaders.mode(CACHE_NULL);
    EngineShaderOptions o;
    o.model = D.shaderModel();
    std::string error;
    ASSERT_TRUE(EngineShaderWrite(groups.path(), o.model, "Volumetric Lights", EngineGroupText("Volumetric Lights", o),
                                  error))
        << error;
    GraphicsSceneHooks = SceneHooks();
    LightHooksSet();
    InitLightGlobals();
    Renderer.lightGather = false;
  }

  // The device made again with pixel shaders of the given major version.
  void ShaderModel(int major) {
    using namespace MV;
    namespace D9 = Platform::D3D9;
    MainShader.del();
    Shaders.mode(CACHE_EXIT);
    D.del();
    D9::D3DCAPS9 caps = D9::Harness::DefaultCaps();
    caps.PixelShaderVersion = D9::D3DPS_VERSION(major, 0);
    D9::Harness::SetCaps(caps);
    D.create();
    Reset();
    Load();
  }
};
} // namespace MVTest
