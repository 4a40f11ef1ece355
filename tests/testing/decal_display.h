// A stand-in display set up for drawing decals: the Main-like shader with
// its default techniques, dummy images, materials by name ("tex" gives a
// base texture, "nrm" a normal map too, "missi" cannot be loaded), deferred
// rendering (depth can be read), a camera at the origin looking along +z,
// and the unit box volumes. Header-only: test programs that link the mesh
// library include it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "base/cache_loader.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/shader_fixture.h"
#include "graphics/vtx_ind_buf.h"
#include "mesh/material.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "testing/stand_in_display.h"

namespace MVTest {
inline MV::Bool DecalMaterialByName(MV::Material& m, const MV::Str& name) {
  m.reset();
  const std::string n = std::string(MV::Str8(name)());
  if (n.find("missi") != std::string::npos) return false;
  if (n.find("tex") != std::string::npos) m.base_0.get(u"decal-base.img");
  if (n.find("nrm") != std::string::npos) m.base_1.get(u"decal-nrm.img");
  m.validate();
  return true;
}

// The unit box with its faces outwards, and the same with them reversed.
inline void UnitBoxVolumes() {
  using namespace MV;
  static const UShort BOX[36] = {3, 7, 5, 3, 5, 1, 0, 4, 6, 0, 6, 2, 6, 7, 3, 6, 3, 2,
                                 0, 1, 5, 0, 5, 4, 7, 6, 4, 7, 4, 5, 1, 0, 2, 1, 2, 3};
  for (RendererClass::VolumeMesh* m : {&Renderer.volBox, &Renderer.volBoxInside}) {
    m->pos.setNum(8);
    for (Int i = 0; i < 8; i++) m->pos[i].set((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    m->ind.setNum(36);
    for (Int i = 0; i < 36; i++) m->ind[i] = BOX[m == &Renderer.volBox ? i : 35 - i];
  }
}

class DecalDisplayTest : public StandInDisplayTest {
 protected:
  void SetUp() override {
    using namespace MV;
    StandInDisplayTest::SetUp();
    ClearShaderMaps();
    ASSERT_TRUE(LoadMainLikeShader());
    VI.setDefaultTechs(MainShader.shader());
    InitMaterial();
    imageMode = _Images.mode(CACHE_ALL_DUMMY);
    ResourceLoader<Material> = DecalMaterialByName;
    Renderer.curType = RT_DEFERRED; // depth can be read
    Renderer.paletteMode = false;
    D.viewFrom(0.05f).viewRange(100);
    Camera().set(MatrixIdentity).set(); // at the origin looking along +z
    SetMatrix(MatrixIdentity);
    UnitBoxVolumes();
    Platform::D3D9::Harness::ClearDrawLog(D3D);
  }
  void TearDown() override {
    using namespace MV;
    ResourceLoader<Material> = nullptr;
    _Images.mode(imageMode);
    Renderer.paletteMode = false;
    Renderer.volBox.del();
    Renderer.volBoxInside.del();
    VI.setDefaultTechs(null);
    MainShader.del();
    ClearShaderMaps();
    StandInDisplayTest::TearDown();
  }

 private:
  MV::UInt imageMode = 0;
};
} // namespace MVTest
