// Decals on the stand-in device: the technique chosen by the material, the
// draw log of the volume box (which box, depth, stencil and blending), the
// constants sent, the decal's own matrix under an owner, and the record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/log.h"
#include "file/file.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "mesh/decal.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "testing/decal_display.h"
#include "testing/file_bytes.h"

using namespace MV;

namespace decal_test {
namespace D9 = Platform::D3D9;

// Drives a decal against a recording Direct3D 9 device and a memory file. A material picks the two
// techniques, setMatrix or a direct write places the decal, and a draw turns both into one box
// whose log entry, constants and ObjMatrix are then checked. Draws empties the device's log as it
// reads it, so a second call sees later draws alone. The fixture also catches log text, which the
// record test needs for its last case.
class DecalTest : public MVTest::DecalDisplayTest {
 protected:
  void SetUp() override {
    DecalDisplayTest::SetUp();
    // A failed assertion in the base set-up returns from that function only, so it's checked here
    // before going on.
    if (HasFatalFailure()) return;
    previousLog = LogCapture(&log);
  }
  // The capture points at a member of this fixture, so the previous one must be back before the
  // fixture goes away.
  void TearDown() override {
    LogCapture(previousLog);
    DecalDisplayTest::TearDown();
  }
  static std::vector<D9::Harness::DrawRecord> Draws() {
    std::vector<D9::Harness::DrawRecord> log = D9::Harness::DrawLog(D3D);
    D9::Harness::ClearDrawLog(D3D);
    return log;
  }
  // The first indices of a draw, made relative to its first vertex.
  static std::vector<uint32_t> Relative(const D9::Harness::DrawRecord& r) {
    // The box need not start at vertex 0 of its buffer, so the lowest index is subtracted: 104,
    // 105, 106 become 0, 1, 2 and can be compared with the mesh's own.
    std::vector<uint32_t> v = r.indices;
    uint32_t low = ~0u;
    for (uint32_t i : v) low = std::min(low, i);
    for (uint32_t& i : v) i -= low;
    return v;
  }
  static std::vector<uint32_t> First6(const RendererClass::VolumeMesh& m) {
    std::vector<uint32_t> v;
    for (Int i = 0; i < 6; i++) v.push_back(m.ind[i]);
    uint32_t low = ~0u;
    for (uint32_t i : v) low = std::min(low, i);
    for (uint32_t& i : v) i -= low;
    return v;
  }
  Str  log;
  Str* previousLog = nullptr;
};

TEST_F(DecalTest, TechniquesFollowTheMaterialsTextures) {
  struct Row {
    CChar*      material;
    ShaderTech* normal;
  } rows[] = {
      {nullptr, nullptr},
      {u"plain.mtrl", nullptr},
      {u"tex.mtrl", MainShader.Decal},
      {u"tex-nrm.mtrl", MainShader.DecalN},
  };
  ASSERT_TRUE(MainShader.Decal && MainShader.DecalN && MainShader.DecalP);
  for (const Row& r : rows) {
    Decal d;
    d.material(r.material ? MaterialPtr().get(r.material) : MaterialPtr());
    EXPECT_EQ(d.technique[0], r.normal) << (r.material ? Str8(r.material)() : "none");
    // The palette technique is set whatever the textures are, even for an empty material; the
    // fresh decal below, which was given none, has null here.
    EXPECT_EQ(d.technique[1], MainShader.DecalP);
  }
  Decal fresh;
  EXPECT_FALSE(fresh.terrain_only);
  EXPECT_EQ(fresh.color, Vec4(1, 1, 1, 1));
  EXPECT_EQ(fresh.matrix.x, Vec(1, 0, 0));
  EXPECT_EQ(fresh.technique[0], nullptr);
  EXPECT_EQ(fresh.technique[1], nullptr);
}

TEST_F(DecalTest, TheBoxIsDrawnByTheCamerasPlaceAndThePass) {
  struct Row {
    const char* what;
    CChar*      material;
    Bool        palette, terrain_only;
    Vec         pos; // of the decal (the camera is at the origin)
    Bool        drawn, inside;
    const char* ps;
  } rows[] = {
      {"in front", u"tex.mtrl", false, false, Vec(0, 0, 10), true, false, "ref:Decal"},
      {"normal map, terrain only", u"tex-nrm.mtrl", false, true, Vec(0, 0, 10), true, false, "ref:DecalN"},
      {"around the camera", u"tex.mtrl", false, false, Vec(0, 0, 0.5f), true, true, "ref:Decal"},
      // The ball (radius sqrt 3) grown by view-from reaches the camera.
      {"just within view-from", u"tex.mtrl", false, false, Vec(0, 0, 1.775f), true, true, "ref:Decal"},
      {"just beyond view-from", u"tex.mtrl", false, false, Vec(0, 0, 1.79f), true, false, "ref:Decal"},
      {"no base texture", u"plain.mtrl", false, false, Vec(0, 0, 10), false, false, ""},
      {"no base texture, palette pass", u"plain.mtrl", true, false, Vec(0, 0, 10), true, false, "ref:DecalP"},
      {"behind the camera", u"tex.mtrl", false, false, Vec(0, 0, -10), false, false, ""},
  };
  for (const Row& r : rows) {
    Decal d;
    d.material(MaterialPtr().get(r.material));
    d.terrain_only = r.terrain_only;
    d.matrix = Matrix(r.pos);
    Renderer.paletteMode = r.palette;
    d.drawStatic(0.5f);
    const auto draws = Draws();
    if (!r.drawn) {
      EXPECT_TRUE(draws.empty()) << r.what;
      continue;
    }
    ASSERT_EQ(draws.size(), 1u) << r.what;
    const D9::Harness::DrawRecord& rec = draws[0];
    EXPECT_EQ(rec.ps, r.ps) << r.what;
    EXPECT_EQ(rec.prims, 12u) << r.what;
    EXPECT_EQ(Relative(rec), First6(r.inside ? Renderer.volBoxInside : Renderer.volBox)) << r.what;
    EXPECT_EQ(rec.zEnable != 0, !r.inside) << r.what;
    if (!r.inside) {
      EXPECT_EQ(rec.zWrite, 0u) << r.what;
    }
    EXPECT_EQ(rec.stencil != 0, r.terrain_only) << r.what;
    // A closed box drawn without culling would blend a pixel twice, once for its front and once
    // for its back.
    EXPECT_NE(rec.cull, UInt(D9::D3DCULL_NONE)) << r.what;
    EXPECT_EQ(D.alphaMode, r.palette ? ALPHA_ADD : ALPHA_BLEND_FACTOR) << r.what;
    EXPECT_EQ(D.stencilMode, STENCIL_NONE) << r.what; // off again after the draw
    EXPECT_EQ(ObjMatrix.pos, r.pos) << r.what;
  }
  // Without readable depth nothing is drawn.
  Renderer.curType = RT_FORWARD;
  Renderer.depthReadable = false;
  Decal d;
  d.material(MaterialPtr().get(u"tex.mtrl"));
  d.matrix = Matrix(Vec(0, 0, 10));
  // The same decal drew in the first row, so the empty log comes from the missing depth alone.
  d.drawStatic(1);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(DecalTest, ConstantsCarryAlphaAndColour) {
  Decal d;
  d.material(MaterialPtr().get(u"tex.mtrl"));
  d.matrix = Matrix(Vec(0, 0, 10));
  d.color = Vec4(0.25f, 0.5f, 0.75f, 0.125f);
  d.drawStatic(0.375f);
  ASSERT_EQ(Draws().size(), 1u);
  Flt params[2] = {0, 0};
  Vec4 color(0, 0, 0, 0);
  ASSERT_TRUE(MainShader.DecalParams && MainShader.Color0);
  std::memcpy(params, MainShader.DecalParams->data, sizeof(params));
  std::memcpy(&color, MainShader.Color0->data, sizeof(color));
  EXPECT_EQ(params[0], 0.8f);
  EXPECT_EQ(params[1], 0.375f);
  // The decal's alpha 0.125 and the draw's 0.375 travel in separate constants; they aren't
  // multiplied before they're sent.
  EXPECT_EQ(color, d.color);
}

TEST_F(DecalTest, SetMatrixThenDrawAnimatedDrawsAtTheDecal) {
  Matrix owner;
  owner.setRotateY(0.6f);
  owner.scale(1.5f);
  owner.pos.set(2, -1, 20);
  Matrix at;
  at.setRotateX(0.3f);
  at.pos.set(1, 0.5f, 15);
  Decal d;
  d.material(MaterialPtr().get(u"tex.mtrl"));
  // setMatrix keeps the place relative to the owner and drawAnimated applies the owner again, so
  // the two cancel and the box lands at the given place. The owner's turn and scale of 1.5 make a
  // wrong order or inverse show.
  d.setMatrix(owner, at);
  d.drawAnimated(owner, 1);
  ASSERT_EQ(Draws().size(), 1u);
  for (auto [got, want] : {std::pair{ObjMatrix.x, at.x}, {ObjMatrix.y, at.y}, {ObjMatrix.z, at.z}, {ObjMatrix.pos, at.pos}})
    EXPECT_NEAR((got - want).length(), 0, 1e-4f);
}

// --- the record ---------------------------------------------------------------------------------
std::vector<Byte> DecalSaved(const Decal& d) {
  File f;
  f.writeMem();
  EXPECT_TRUE(d.save(f));
  return MVTest::Written(f);
}
Bool DecalLoadBytes(Decal& d, const std::vector<Byte>& bytes) {
  File f(bytes.data(), UInt(bytes.size()));
  return d.load(f);
}
// A failed load leaves zeros, not the defaults of a new decal: the colour is 0 rather than 1, the
// matrix isn't the unit matrix, and both techniques are null.
void ExpectCleared(const Decal& d, const std::string& what) {
  EXPECT_EQ(d.material()(), nullptr) << what;
  EXPECT_FALSE(d.terrain_only) << what;
  EXPECT_EQ(d.color, Vec4(0, 0, 0, 0)) << what;
  EXPECT_EQ(d.matrix.x, Vec(0, 0, 0)) << what;
  EXPECT_EQ(d.matrix.pos, Vec(0, 0, 0)) << what;
  EXPECT_EQ(d.technique[0], nullptr) << what;
  EXPECT_EQ(d.technique[1], nullptr) << what;
}

TEST_F(DecalTest, RecordRoundTripsAndDamageClearsTheDecal) {
  Decal d;
  d.terrain_only = true;
  d.color = Vec4(0.1f, 0.2f, 0.3f, 0.4f);
  d.matrix.setRotateZ(0.4f);
  d.matrix.pos.set(5, 6, 7);
  d.material(MaterialPtr().get(u"Decals/tex.mtrl"));
  const std::vector<Byte> bytes = DecalSaved(d);
  // Version and terrain flag take 2 bytes, the colour 16 and the matrix 48, so the material's name
  // starts at 66.
  ASSERT_GT(bytes.size(), 66u);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 1);
  EXPECT_EQ(0, std::memcmp(&bytes[2], &d.color, 16));
  EXPECT_EQ(0, std::memcmp(&bytes[18], &d.matrix.x, 12));
  EXPECT_EQ(0, std::memcmp(&bytes[54], &d.matrix.pos, 12));
  Decal back;
  ASSERT_TRUE(DecalLoadBytes(back, bytes));
  EXPECT_EQ(DecalSaved(back), bytes);
  EXPECT_EQ(back.material()(), d.material()());
  EXPECT_EQ(back.technique[0], MainShader.Decal);
  EXPECT_EQ(back.technique[1], MainShader.DecalP);

  // No material: an empty name, loaded as none.
  Decal bare;
  ASSERT_TRUE(DecalLoadBytes(back, DecalSaved(bare)));
  EXPECT_EQ(back.material()(), nullptr);
  EXPECT_EQ(back.color, Vec4(1, 1, 1, 1));

  std::vector<Byte> v1 = bytes;
  v1[0] = 1;
  back.material(MaterialPtr().get(u"tex.mtrl"));
  EXPECT_FALSE(DecalLoadBytes(back, v1));
  ExpectCleared(back, "version 1");
  for (size_t n = 0; n < bytes.size(); n++) {
    // The failed load before this cleared the decal, so it gets a material again; otherwise the
    // check couldn't tell clearing from doing nothing.
    back.material(MaterialPtr().get(u"tex.mtrl"));
    EXPECT_FALSE(DecalLoadBytes(back, std::vector<Byte>(bytes.begin(), bytes.begin() + long(n)))) << n;
    ExpectCleared(back, "cut at " + std::to_string(n));
  }
  // A material the cache cannot load fails the load and is logged.
  std::vector<Byte> missing = bytes;
  std::string text(missing.begin(), missing.end());
  const size_t at = text.find("tex.mtrl");
  ASSERT_NE(at, std::string::npos);
  // Five bytes turn "tex.mtrl" into "missitrl" without changing the length, so the record stays
  // readable and just the material lookup fails.
  std::memcpy(&missing[at], "missi", 5);
  log.clear();
  EXPECT_FALSE(DecalLoadBytes(back, missing));
  ExpectCleared(back, "missing material");
  EXPECT_NE(std::string(Str8(log)()).find("Can't load \"Decals/missitrl\""), std::string::npos) << Str8(log)();
}
} // namespace decal_test
