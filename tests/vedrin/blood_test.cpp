// Blood on the manual clock: created with user type 5 on its first
// material, started by name through the effects manager, flowing until its
// end time and fading for about a second of game time, "BloodFlow" set
// while it is active, drawn only while active and only in the blend pass,
// and a loaded blood object still again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/cache_loader.h"
#include "base/time.h"
#include "file/file.h"
#include "game/chr_fixtures.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/shader_param.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/blood_object.h"
#include "objects/game_globals.h"
#include "player/effects_manager.h"
#include "part_meshes.h"
#include "testing/lod_choice.h"

using namespace MV;

namespace blood_test {
// "pool.mesh": one part with the material "pool.mtrl".
Bool LoadPool(Mesh& m, const Str& name) {
  if (!Equal(name(), u"pool.mesh")) return MVTest::LoadChrMesh(m, name);
  VedrinTest::NameParts(m, {"pool"});
  m.box = MV::Box(Vec(-1, 0, -1), Vec(1, 0.01f, 1));
  m.parts[0].setMaterial(MaterialPtr().require(u"pool.mtrl"));
  return true;
}

// "BloodFlow" kept by the test.
alignas(16) Byte FlowBytes[16];
Bool             FlowChanged = false;
ShaderParam      Flow;
ShaderParam*     FindFlow(CChar8* name) { return name && !std::strcmp(name, "BloodFlow") ? &Flow : nullptr; }
Vec2             FlowValue() {
  Vec2 v;
  std::memcpy(&v, FlowBytes, sizeof(v));
  return v;
}

class Blood : public MVTest::ChrTest {
 protected:
  GameGlobals& g = GetGameGlobals();

  void SetUp() override {
    ChrTest::SetUp();
    ResourceLoader<Mesh> = LoadPool;
    ResourceLoader<Material> = MVTest::BlankMaterial;
    Game::World.setObjType(g.blood, 26);
    std::memset(FlowBytes, 0, sizeof(FlowBytes));
    Flow.data = FlowBytes;
    Flow.cpuSize = Flow.gpuSize = Int(sizeof(FlowBytes));
    Flow.element = true;
    Flow.changed = &FlowChanged;
    ShaderParamFinder = FindFlow;
  }
  void TearDown() override {
    ShaderParamFinder = nullptr;
    Flow.data = nullptr;
    Flow.changed = nullptr;
    Renderer.mode(RM_SIMPLE);
    g.blood.clear();
    _Materials.del();
    ResourceLoader<Material> = nullptr;
    ChrTest::TearDown();
  }
  bloodObject& make(const char16_t* name, const Vec& at = Vec(3, 0, 3)) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.mesh(true, MeshPtr().require(u"pool.mesh"));
    if (name) MVTest::TextParam(p, u"name", name);
    return MVTest::PlaceObj(g.blood, p, 26);
  }
  void frame() {
    Tick();
    for (Int i = 0; i < g.blood.elms(); i++) EXPECT_TRUE(g.blood[i].update());
  }
  // Whether a draw of the blend pass in that mode drew it.
  static bool Drawn(bloodObject& b, RENDER_MODE mode) {
    Renderer.mode(mode);
    SetMatrix(MatrixIdentity);
    b.drawBlend();
    Renderer.mode(RM_SIMPLE);
    return ObjMatrix.pos == b.matrixScaled().pos;
  }
};

TEST_F(Blood, CreatedStillWithItsUserType) {
  bloodObject& b = make(u"blood01");
  EXPECT_EQ(b.name, Str("blood01"));
  EXPECT_FALSE(b.active);
  EXPECT_EQ(b.flow, 1);
  ASSERT_TRUE(b.mesh()->parts[0].material(0));
  EXPECT_EQ(b.mesh()->parts[0].material(0)->user_type, bloodObject::USER_TYPE);
  EXPECT_EQ(make(nullptr).name, Str()) << "no name: empty";
  EXPECT_FALSE(Drawn(b, RM_BLEND)) << "not drawn before it flows";
}

// Started by name (letter case ignored): flows 2 s, then fades for a second
// of game time; "BloodFlow" follows the flow value and the flow timer.
TEST_F(Blood, FlowsFadesAndIsDrawnOnlyInTheBlendPass) {
  bloodObject& b = make(u"blood01");
  bloodObject& other = make(u"blood02", Vec(6, 0, 3));
  GetEffectsManager().setBlood(u"BLOOD01", 2);
  EXPECT_TRUE(b.active);
  EXPECT_FALSE(other.active);
  for (Int f = 0; f < 99; f++) frame();
  EXPECT_EQ(b.flow, 1) << "still flowing just before its end time";
  EXPECT_GT(b.flowTimer, 1.9f);
  EXPECT_EQ(FlowValue(), Vec2(b.flow, b.flowTimer * 0.06f));
  struct Row {
    RENDER_MODE mode;
    bool        drawn;
  };
  for (const Row& r : {Row{RM_BLEND, true}, Row{RM_PALETTE, false}, Row{RM_SOLID, false}, Row{RM_OVERLAY, false}})
    EXPECT_EQ(Drawn(b, r.mode), r.drawn) << r.mode;
  // The fade: by the frame time, still drawn until the flow passes below 0.
  Int f = 0;
  while (b.flow == 1 && f < 10) frame(), f++;
  ASSERT_LT(b.flow, 1) << "fading from its end time";
  for (Int k = 0; k < 24; k++) frame();
  EXPECT_NEAR(b.flow, 0.5f, 0.001f);
  EXPECT_EQ(FlowValue().x, b.flow);
  EXPECT_TRUE(b.active);
  EXPECT_TRUE(Drawn(b, RM_BLEND));
  f = 0;
  while (b.active && f < 100) frame(), f++;
  EXPECT_EQ(f, 26) << "inactive once the flow passes below 0";
  EXPECT_FALSE(Drawn(b, RM_BLEND));
}

// A second start while fading restarts the flow at 1 and the timer at 0.
TEST_F(Blood, ASecondStartWhileFadingRestarts) {
  bloodObject& b = make(u"blood01");
  b.startFlow(0);
  for (Int f = 0; f < 20; f++) frame();
  EXPECT_LT(b.flow, 0.7f);
  b.startFlow(1);
  EXPECT_EQ(b.flow, 1);
  EXPECT_EQ(b.flowTimer, 0);
  frame();
  EXPECT_EQ(b.flow, 1);
  EXPECT_TRUE(b.active);
}

// Saved: the parameters alone; the loaded one is still. Short records fail.
TEST_F(Blood, SavedParametersAndShortRecords) {
  bloodObject& b = make(u"blood01");
  b.startFlow(5);
  File f;
  f.writeMem();
  ASSERT_TRUE(b.save(f));
  std::string bytes(size_t(f.size()), '\0');
  f.pos(0);
  f.get(bytes.data(), Int(bytes.size()));
  Game::ObjMemx<bloodObject> loose;
  File                       whole(bytes.data(), UInt(bytes.size()));
  bloodObject&               back = loose.New();
  ASSERT_TRUE(back.load(whole));
  EXPECT_EQ(back.name, Str("blood01"));
  EXPECT_FALSE(back.active);
  for (size_t n = 0; n < bytes.size(); n++) {
    File s(bytes.data(), UInt(n));
    EXPECT_FALSE(loose.New().load(s)) << n;
  }
}
} // namespace blood_test
