// Fur shells: the fur texture each shell of one render is drawn with, read
// from the device's call log, against an independent single-precision loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file/data_path.h"
#include "file/fs.h"
#include "graphics/camera.h"
#include "graphics/fur.h"
#include "graphics/main_shader.h"
#include "graphics/shader_fixture.h"
#include "mesh/fur_draw.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"
#include "platform/win32/api_log.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace fur_draw_test {
namespace PW = Platform::Win32;

// Shell i is drawn for s = 1, 1 + step, ... while Int(s + 0.5) <= 47.
std::vector<int> ExpectedShells(float density) {
  // The denominator is the number of shells asked for: density 1 gives 47 / 47 = 1 and draws all
  // 47, density 0.5 gives 47 / 24, about 1.96, and a density near 0 gives almost 47, so the second
  // s is already past the end and shell 1 is drawn alone.
  const float step = 47.0f / (density * 46.0f + 1.0f);
  std::vector<int> shells;
  // s must grow by repeated float addition. Computing 1 + k * step would round differently and
  // could pick another shell where s + 0.5 falls next to a whole number.
  for (float s = 1.0f; int(s + 0.5f) <= 47; s += step) shells.push_back(int(s + 0.5f));
  return shells;
}

class FurDraw : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    saved = DataPath();
    DataPath(Str((dir.path() + "/").c_str()));
    FCreateDirs(Str(dir.file("gfx/fx/fur").c_str()));
    for (Int i = 0; i < FUR_IMAGES; i++) {
      Image img;
      ASSERT_TRUE(img.create2DTry(1, 1, IMAGE_B8G8R8A8)); // a texture, as the device binds it
      ASSERT_TRUE(img.save(Str(dir.file("gfx/fx/fur/" + std::to_string(i) + ".gfx").c_str())));
    }
    MeshBase m;
    m.create(3, 0, 1, 0, VTX_POS);
    m.vtx.pos(0).set(0, 0, 0), m.vtx.pos(1).set(1, 0, 0), m.vtx.pos(2).set(0, 1, 0);
    m.tri.ind(0).set(0, 1, 2);
    ASSERT_TRUE(render.create(m, VTX_POS, false, false));
    // A technique whose only texture is the "Fur" slot.
    tech.images.setNum(1);
    tech.images[0].stage = 0;
    tech.images[0].image = MainShader.Fur;
    Camera().set(MatrixIdentity).set(); // at the origin, looking along +z
    D.viewFov(1, FOV_Y);
  }
  void TearDown() override {
    // Emptying the images and the flag together makes the next test load from its own temporary
    // folder.
    for (ImagePtr& i : FurImages) i.clear();
    FurImagesLoaded = false;
    render.del();
    MainShader.del();
    MVTest::ClearShaderMaps();
    DataPath(saved);
    StandInDisplayTest::TearDown();
  }
  // The fur image bound before each draw, as indexes of FurImages.
  std::vector<int> Shells(const Matrix& matrix) {
    // The log still holds calls from set-up and earlier draws. The texture addresses are looked up
    // after DrawFur because the first draw is what loads the shell images.
    PW::Log().clear();
    DrawFur(render, tech, matrix);
    std::vector<std::string> texture_of(FUR_IMAGES);
    for (Int i = 0; i < FUR_IMAGES; i++)
      texture_of[size_t(i)] = "0|" + PW::Detail::Hex(reinterpret_cast<uintptr_t>(FurImages[i]->baseTexture()));
    std::vector<int> shells;
    // Stays -1 until a fur image is bound at stage 0, so a draw made without one shows up as -1 in
    // the result.
    int              bound = -1;
    for (const Platform::CallRecord& r : PW::Log().records()) {
      if (r.function == "IDirect3DDevice9_SetTexture")
        for (int i = 0; i < FUR_IMAGES; i++)
          if (r.args == texture_of[size_t(i)]) bound = i;
      if (r.function == "IDirect3DDevice9_DrawIndexedPrimitive") shells.push_back(bound);
    }
    return shells;
  }

  MVTest::TempDir dir;
  Str             saved;
  MeshRender      render;
  ShaderTech      tech;
};

TEST_F(FurDraw, ShellsFollowTheDensityOnScreen) {
  struct Row {
    const char* what;
    Matrix      matrix;
    float       density;
  } rows[] = {
      {"10 units ahead, unit scale", Matrix(Vec(0, 0, 10)), 0.5f},
      {"20 units ahead at scale 2", Matrix(2, Vec(0, 0, 20)), 0.5f},
      {"100 units ahead", Matrix(Vec(3, 1, 100)), 0.05f},
      {"closer than 5 units", Matrix(Vec(0, 0, 2)), 1.0f},
      {"behind the camera", Matrix(Vec(0, 0, -10)), 1.0f},
      {"on the camera plane", Matrix(Vec(4, 0, 0)), 1.0f},
      {"very far", Matrix(Vec(0, 0, 1e7f)), 5e-7f},
  };
  // The expected densities follow 5 * scale / depth, capped at 1: 5 * 2 / 20 = 0.5, while a depth
  // of 2 would give 2.5 and becomes 1. Points on or behind the camera plane count as full density.
  for (const Row& r : rows) EXPECT_EQ(Shells(r.matrix), ExpectedShells(r.density)) << r.what;
  EXPECT_TRUE(FurImagesLoaded);
}

TEST_F(FurDraw, HalfDensityDrawsEveryOtherShellWithTheSinglePrecisionDrift) {
  // The thirteenth shell is the delicate one: 1 + 12 * 47 / 24 is exactly 24.5, so s + 0.5 sits on
  // the edge between 24 and 25.
  const std::vector<int> expected = {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46};
  EXPECT_EQ(Shells(Matrix(Vec(0, 0, 10))), expected);
  // "Step" holds the last shell's place: s = 1 + 23 * (47 / 24) in single precision.
  float s = 1;
  for (int k = 0; k < 23; k++) s += 47.0f / 24.0f;
  EXPECT_FLOAT_EQ(*reinterpret_cast<const Flt*>(MainShader.Step->data), s * 0.021276595f);
}

TEST_F(FurDraw, OrthographicViewsDrawEveryShell) {
  // In a perspective view a depth of 1000 would thin the shells to a density of 0.005; here
  // distance must not matter.
  D.viewFov(4, FOV_ORTHO_Y);
  std::vector<int> all;
  for (int i = 1; i <= 47; i++) all.push_back(i);
  EXPECT_EQ(Shells(Matrix(Vec(0, 0, 1000))), all);
  EXPECT_EQ(FurDensity(Matrix(Vec(0, 0, 1000))), 1.0f);
}

TEST_F(FurDraw, TheBaseTextureAloneIsLoadedFirstAndSetEachFrame) {
  FurImages[0].clear();
  FurLoadBase();
  ASSERT_TRUE(FurImages[0]);
  EXPECT_FALSE(FurImages[1]); // the shells wait for the first fur drawn
  // Emptying the slot first proves that FurSetBase fills it.
  MainShader.Fur->set(static_cast<const Image*>(nullptr));
  FurSetBase();
  EXPECT_EQ(MainShader.Fur->get(), FurImages[0]());
}
} // namespace fur_draw_test
