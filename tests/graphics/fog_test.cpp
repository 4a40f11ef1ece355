// Fog on the stand-in display: which technique the draw log shows, the
// constants it was drawn with, and the depth state around the global fog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "graphics/fog.h"
#include "graphics/frustum.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics_state.h"
#include "math/ball.h"
#include "math/obox.h"
#include "platform/d3d9/d3d9.h"
#include "shader_fixture.h"

using namespace MV;

namespace fog_test {
namespace D9 = Platform::D3D9;

// The renderer's unit box (-1..1) and an octahedron standing in for the unit ball.
void FogTestVolumes() {
  RendererClass::VolumeMesh& box = Renderer.volBox;
  box.pos.setNum(8);
  // The bits of the index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is (1,
  // -1, 1).
  for (Int i = 0; i < 8; i++) box.pos[i].set((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
  static const UShort BOX[36] = {3, 7, 5, 3, 5, 1, 0, 4, 6, 0, 6, 2, 6, 7, 3, 6, 3, 2,
                                 0, 1, 5, 0, 5, 4, 7, 6, 4, 7, 4, 5, 1, 0, 2, 1, 2, 3};
  box.ind.setNum(36);
  for (Int i = 0; i < 36; i++) box.ind[i] = BOX[i];
  RendererClass::VolumeMesh& ball = Renderer.volBall;
  const Vec corners[6] = {Vec(1, 0, 0), Vec(-1, 0, 0), Vec(0, 1, 0), Vec(0, -1, 0), Vec(0, 0, 1), Vec(0, 0, -1)};
  ball.pos.setNum(6);
  for (Int i = 0; i < 6; i++) ball.pos[i] = corners[i];
  ball.ind.setNum(24);
  for (Int o = 0; o < 8; o++) {
    // The corners lie in pairs of plus and minus per axis, and each bit of the face number picks
    // one from a pair. Face 5 uses corners 1, 2 and 5: -x, +y and -z.
    ball.ind[3 * o] = UShort(o & 1), ball.ind[3 * o + 1] = UShort(2 + ((o >> 1) & 1)),
                 ball.ind[3 * o + 2] = UShort(4 + ((o >> 2) & 1));
  }
}

// Fixture for the fog draws. Its name hides the engine's global fog object within this namespace,
// so the tests must write MV::Fog to reach the settings.
class Fog : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    VI.setDefaultTechs(MainShader.shader());
    Renderer.curType = RT_DEFERRED; // depth can be read
    FogTestVolumes();
    MV::Fog = FogClass();
    // Comes last, so that nothing drawn during the set-up is counted in a test.
    D9::Harness::ClearDrawLog(D3D);
  }
  void TearDown() override {
    MV::Fog = FogClass();
    Renderer.volBox.del();
    Renderer.volBall.del();
    Renderer.curType = RT_DEFERRED;
    // The batcher lets go of the shader's techniques before the shader is deleted.
    VI.setDefaultTechs(null);
    MainShader.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
  // Returns the pixel program of each draw since the log was last cleared and clears it again, so
  // every call reports new draws alone.
  static std::vector<std::string> Programs() {
    std::vector<std::string> out;
    for (const auto& d : D9::Harness::DrawLog(D3D)) out.push_back(d.ps);
    D9::Harness::ClearDrawLog(D3D);
    return out;
  }
  // Reads the first four floats of a parameter. A missing parameter reads as zeros, so a check for
  // zero cannot tell the two apart.
  static Vec4 Param(ShaderParam* p) {
    Vec4 v(0, 0, 0, 0);
    if (p && p->data) std::memcpy(&v, p->data, 16);
    return v;
  }
  static void SetParam(ShaderParam* p, const Vec4& v) { p->set(v); }
};

TEST_F(Fog, GlobalFogIsDrawnInTheCallThatMatchesAffectSky) {
  struct Row {
    const char* what;
    Bool        draw, affect_sky, after_sky, depth;
    Bool        drawn;
    // Happens when fog is off or depth cannot be read, but again just in the call where after_sky
    // equals affect_sky. The other call leaves the constant as it was.
    Bool        zeroed; // "FogColor_Density" set to zero
  } rows[] = {
      {"before the sky", true, false, false, true, true, false},
      {"before the sky, asked after it", true, false, true, true, false, false},
      {"after the sky", true, true, true, true, true, false},
      {"after the sky, asked before it", true, true, false, true, false, false},
      {"off", false, false, false, true, false, true},
      {"off, the other call", false, false, true, true, false, false},
      {"no readable depth", true, false, false, false, false, true},
  };
  for (const Row& r : rows) {
    MV::Fog.draw = r.draw;
    MV::Fog.affect_sky = r.affect_sky;
    MV::Fog.density = 0.5f;
    MV::Fog.color = Vec(0.1f, 0.2f, 0.3f);
    Renderer.curType = r.depth ? RT_DEFERRED : RT_FORWARD;
    // With this flag off, the renderer type set above decides alone whether depth can be read.
    Renderer.depthReadable = false;
    // A marker that is neither zero nor the fog colour, so an untouched constant can be told from
    // one set to zero.
    const Vec4 before(7, 7, 7, 7);
    SetParam(MainShader.FogColor_Density, before);
    MV::Fog.drawPass(r.after_sky);
    const std::vector<std::string> p = Programs();
    EXPECT_EQ(p, r.drawn ? std::vector<std::string>{"ref:Fog"} : std::vector<std::string>{}) << r.what;
    const Vec4 sent = Param(MainShader.FogColor_Density);
    if (r.drawn) { EXPECT_EQ(sent, Vec4(0.1f, 0.2f, 0.3f, 0.5f)) << r.what; }
    else EXPECT_EQ(sent, r.zeroed ? Vec4(0, 0, 0, 0) : before) << r.what;
  }
}

TEST_F(Fog, BeforeTheSkyDepthIsOffDuringTheDrawAndResetAfterIt) {
  MV::Fog.draw = true;
  DisplayState::depth(true);
  // Depth writing starts off, so finding it on at the end shows that the pass itself switched it
  // on.
  DisplayState::depthWrite(false);
  MV::Fog.drawPass(false);
  const auto log = D9::Harness::DrawLog(D3D);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].zEnable, 0u);
  EXPECT_EQ(D.alphaMode, ALPHA_BLEND_DEC);
  EXPECT_FALSE(D.depthLocked);
  EXPECT_TRUE(D.depthWriteOn);
}

TEST_F(Fog, DensitiesAreLimited) {
  struct Row {
    // The limits are 0 and 0.9999, and a density that is not a number becomes 0.
    Flt given, sent;
  } rows[] = {{1, 0.9999f}, {-0.5f, 0}, {0.25f, 0.25f}, {std::numeric_limits<Flt>::quiet_NaN(), 0}};
  const OBox box(Box(Vec(-1, -1, -1), Vec(1, 1, 1)), Matrix(Vec(0, 0, 10)));
  for (const Row& r : rows) {
    MV::Fog.draw = true;
    MV::Fog.density = r.given;
    MV::Fog.drawPass(false);
    EXPECT_EQ(Param(MainShader.FogColor_Density).w, r.sent) << r.given;
    // Local fog sends its density through another constant but must obey the same limits.
    FogDraw(box, r.given, Vec(1, 1, 1));
    EXPECT_EQ(Param(MainShader.LocalFogColor_Density).w, r.sent) << r.given;
  }
}

TEST_F(Fog, BoxVolumesByTheCameraPlaceInTheBoxFrame) {
  // A box of half sizes (2, 1, 3) turned a quarter around y: its x axis is
  // world -z, its z axis world x. The margin is 0.05 * sqrt(3).
  Matrix turn;
  turn.setRotateY(PI_2);
  turn.pos.set(0, 0, 10);
  const OBox box(Box(Vec(-2, -1, -3), Vec(2, 1, 3)), turn);
  // About 0.087. A camera at local x 2 + 2 * m = 2.17 is outside, while local y 1 - m / 2 = 0.96
  // is inside but closer to the face than the margin.
  const Flt m = 0.05f * 1.7320508f;
  struct Row {
    const char* what;
    Vec         local;   // the camera in the box frame
    // Program 0 is for a camera on a face or within the margin of it, 1 for one deeper inside. At
    // (1, 0.5, -2) the nearest face is 0.5 away, well over the margin, so 1 is expected.
    const char* program; // null: outside, the box mesh
  } rows[] = {
      {"on a face", Vec(2, 0, 0), "ref:FogBox0"},
      {"just beyond the margin", Vec(2 + 2 * m, 0, 0), nullptr},
      {"well inside", Vec(1, 0.5f, -2), "ref:FogBox1"},
      {"inside within the margin of a face", Vec(0, 1 - m * 0.5f, 0), "ref:FogBox0"},
  };
  for (const Row& r : rows) {
    // The world place: centre + local.x * x axis + local.y * y axis + local.z * z axis.
    const Vec world = box.center() + box.matrix.x * r.local.x + box.matrix.y * r.local.y + box.matrix.z * r.local.z;
    // In the last row the camera stands straight above the centre; the small offset keeps the view
    // direction from being exactly vertical.
    Camera().setFromAt(world, box.center() + Vec(0.01f, 0.02f, 0)).set(); // looking at the box
    // A marker, so the position read back below must have been sent by this draw.
    SetParam(MainShader.LocalFogInside, Vec4(9, 9, 9, 9));
    FogDraw(box, 0.5f, Vec(0.3f, 0.2f, 0.1f));
    const std::vector<std::string> p = Programs();
    if (r.program) {
      EXPECT_EQ(p, std::vector<std::string>{r.program}) << r.what;
      const Vec4 inside = Param(MainShader.LocalFogInside);
      EXPECT_NEAR(Dist(Vec(inside.x, inside.y, inside.z), r.local), 0, 1e-4f) << r.what;
    } else {
      EXPECT_EQ(p, std::vector<std::string>{"ref:FogBox"}) << r.what;
      ASSERT_EQ(VI.batches().elms() > 0, true);
      // The outside case draws the unit box as a mesh: 36 indices make 12 triangles.
      EXPECT_EQ(VI.batches().last().prims, 12) << r.what;
      // The unit box onto the box: axes scaled by the half sizes, at the centre.
      EXPECT_NEAR(Dist(ObjMatrix.x, box.matrix.x * 2), 0, 1e-5f);
      EXPECT_NEAR(Dist(ObjMatrix.z, box.matrix.z * 3), 0, 1e-5f);
      EXPECT_NEAR(Dist(ObjMatrix.pos, box.center()), 0, 1e-5f);
      // The mesh is tested against depth but does not write it, and its back faces are culled.
      EXPECT_TRUE(D.depthOn && !D.depthWriteOn && D.cullOn) << r.what;
    }
    EXPECT_EQ(Param(MainShader.LocalFogColor_Density), Vec4(0.3f, 0.2f, 0.1f, 0.5f)) << r.what;
  }
  // The height form draws with its own techniques.
  Camera().set(Matrix(box.center())).set();
  // From the centre the nearest faces are 1 away, along y, so the deep-inside form is chosen.
  HeightFogDraw(box, 0.5f, Vec(1, 1, 1));
  EXPECT_EQ(Programs(), std::vector<std::string>{"ref:FogHgt1"});
}

TEST_F(Fog, NothingOutsideTheFrustumOrWithoutDepth) {
  const OBox behind(Box(Vec(-1, -1, -1), Vec(1, 1, 1)), Matrix(Vec(0, 0, -10)));
  FogDraw(behind, 0.5f, Vec(1, 1, 1));
  FogDraw(Ball(1, Vec(0, 0, -10)), 0.5f, Vec(1, 1, 1));
  // Reading the programs also clears the log, so the second half starts from an empty one.
  EXPECT_TRUE(Programs().empty());
  Renderer.curType = RT_FORWARD;
  // Both signs of readable depth are now off. The volumes below lie in front of the camera, so the
  // lack of depth is what has to stop them.
  Renderer.depthReadable = false;
  FogDraw(OBox(Box(Vec(-1, -1, -1), Vec(1, 1, 1)), Matrix(Vec(0, 0, 10))), 0.5f, Vec(1, 1, 1));
  FogDraw(Ball(1, Vec(0, 0, 10)), 0.5f, Vec(1, 1, 1));
  EXPECT_TRUE(Programs().empty());
}

TEST_F(Fog, BallVolumesByTheCameraDistance) {
  const Ball ball(2, Vec(0, 0, 10));
  const Flt  m = 0.05f * 1.7320508f;
  struct Row {
    const char* what;
    Flt         dist;
    const char* program;
  } rows[] = {
      {"on the surface", 2, "ref:FogBall0"},
      {"well inside", 1, "ref:FogBall1"},
      {"outside", 2 + 2 * m, "ref:FogBall"},
  };
  for (const Row& r : rows) {
    // The camera moves back along z without turning, so it keeps facing the centre. For distance 1
    // it stands at z = 9, one unit inside the surface.
    const Vec cam = ball.pos + Vec(0, 0, -r.dist);
    Camera().set(Matrix(cam)).set();
    FogDraw(ball, 0.5f, Vec(1, 1, 1));
    EXPECT_EQ(Programs(), std::vector<std::string>{r.program}) << r.what;
    if (std::string(r.program) == "ref:FogBall") {
      // The unit ball is scaled by the radius of 2 and moved to the ball's centre.
      EXPECT_EQ(ObjMatrix.x, Vec(2, 0, 0));
      EXPECT_EQ(ObjMatrix.pos, ball.pos);
    } else {
      // The camera is sent relative to the ball's centre: on the surface, 8 - 10 = -2.
      EXPECT_EQ(Param(MainShader.LocalFogInside).z, -r.dist) << r.what;
    }
  }
}
} // namespace fog_test
