// The Main shader's loading: handles looked up by name (null for what the
// file lacks), the batcher's techniques, the clear and draw helpers, and the
// program's end when the file is missing.
#include <gtest/gtest.h>

#include "base/app.h"
#include "graphics/main_shader.h"
#include "graphics_state.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "shader_fixture.h"

using namespace MV;

namespace main_shader_test {
namespace D9 = Platform::D3D9;

class MainShaderTest : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
  }
  void TearDown() override {
    MainShader.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
  static Bool Load() {
    return MVTest::LoadMainLikeShader();
  }
};

TEST_F(MainShaderTest, HandlesAreFoundByNameAndMissingOnesStayNull) {
  ASSERT_TRUE(Load());
  ASSERT_NE(MainShader.shader(), nullptr);
  EXPECT_EQ(MainShader.DrawTexHq, MainShader.shader()->findTech("DrawTexHq"));
  EXPECT_NE(MainShader.Draw, nullptr);
  EXPECT_EQ(MainShader.Volume0, nullptr); // not in the file
  EXPECT_EQ(MainShader.FXAA, nullptr);
  EXPECT_EQ(MainShader.Coords, FindShaderParam("Coords"));
  EXPECT_EQ(MainShader.Color1, FindShaderParam("Color[1]"));
  EXPECT_EQ(MainShader.Col1, FindShaderImage("Col1"));
  EXPECT_EQ(MainShader.Nrm, nullptr);
  EXPECT_EQ(MainShader.samplerWrapX.addressU, D9::D3DTADDRESS_WRAP);
  EXPECT_EQ(MainShader.samplerWrapX.addressV, D9::D3DTADDRESS_CLAMP);
  // The batcher draws with its techniques; after del it has none.
  D9::Harness::ClearDrawLog(D3D);
  VI.rect(Rect(0, 0, 1, 1));
  VI.end();
  ASSERT_EQ(D9::Harness::DrawLog(D3D).size(), 1u);
  MainShader.del();
  EXPECT_EQ(MainShader.Draw, nullptr);
  VI.rect(Rect(0, 0, 1, 1));
  VI.end();
  EXPECT_EQ(D9::Harness::DrawLog(D3D).size(), 1u);
}

TEST_F(MainShaderTest, ADamagedFileIsRefused) {
  std::vector<Byte> bytes = MVTest::ShaderFileBytes(MVTest::MainLikeShader());
  bytes.resize(bytes.size() / 2);
  File f(bytes.data(), UInt(bytes.size()));
  EXPECT_FALSE(MainShader.load(f));
  EXPECT_EQ(MainShader.shader(), nullptr);
}

TEST_F(MainShaderTest, ClearKeepsToTheWriteMaskAndDrawCopiesAnImage) {
  ASSERT_TRUE(Load());
  D.coordsUpdate();
  D.alpha(ALPHA_ADD);
  D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF102030u, 1, 0);
  D.colWrite(1 | 8); // red and alpha
  MainShader.clear(Vec4(1, 1, 1, 0));
  D.colWrite(15);
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 7, 9), 0x00FF2030u);
  EXPECT_EQ(D.alphaMode, ALPHA_ADD); // the mode comes back

  Image img;
  ASSERT_TRUE(img.create2DTry(1, 1, IMAGE_B8G8R8A8));
  ASSERT_TRUE(img.lock(LOCK_WRITE));
  img.color(0, 0, Color(1, 2, 3, 255));
  img.unlock();
  D.alpha(ALPHA_OFF);
  MainShader.draw(&img);
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 799, 599), 0xFF010203u);
  EXPECT_EQ(D9::Harness::DrawLog(D3D).back().ps, "ref:Draw");
}

TEST(MainShaderDeathTest, AMissingFileEndsTheProgram) {
  EXPECT_EXIT(
      {
        MVTest::StandInDisplay display;
        MainShader.load();
      },
      testing::ExitedWithCode(255), "Can.t load the Main Shader");
}
} // namespace main_shader_test
