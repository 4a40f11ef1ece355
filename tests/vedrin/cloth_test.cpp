// Cloth objects on the physics stand-in: the parameters and the cloth's
// parameter record, its actor, the fixed vertices on the actor, the world
// or between two items (and the fall-back when one is missing), the removal
// day, sleeping and drawing by the player's distance, and the record.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "animation/cloth_mesh.h"
#include "base/time.h"
#include "graphics/display.h"
#include "graphics/shader.h"
#include "game/object_fixtures.h"
#include "mesh/mesh.h"
#include "objects/cloth_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "testing/manual_clock.h"
#include "cloth_sheet.h"
#include "manual_frames.h"

using namespace MV;

namespace cloth_test {
constexpr Int N = 3; // vertices a side

// "sheet.clothmesh": N × N vertices.
Bool LoadSheet(ClothMesh& m, const Str& name) {
  if (!Equal(name(), u"sheet.clothmesh")) return false;
  VedrinTest::MakeClothSheet(m, N);
  return true;
}
Bool LoadClothMesh(Mesh& m, const Str&) {
  m.box = Box(Vec(-0.5f, -1, 0), Vec(0.5f, 0, 0));
  return true;
}

class ClothObjects : public MVTest::ObjPhysicsTest {
 protected:
  std::unique_ptr<MVTest::ManualClock> clock;
  GameGlobals&                         g = GetGameGlobals();
  Player*                              player = nullptr;

  void SetUp() override {
    ObjPhysicsTest::SetUp();
    clock = std::make_unique<MVTest::ManualClock>();
    VedrinTest::RestartGameTime(*clock, 20);
    ResourceLoader<Mesh> = LoadClothMesh;
    ResourceLoader<ClothMesh> = LoadSheet;
    Physics.gravity(Vec(0, -9.8f, 0));
    // No shader files here: no technique is chosen.
    D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; });
    D.setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; });
    player = &static_cast<Player&>(g.players.objNew());
    player->floor = 1;
    player->pos(Vec(5, 1, 0));
    GetWorldTime().day = 1;
  }
  void TearDown() override {
    g.cloth.clear();
    g.items.clear();
    g.players.objClear();
    GetWorldTime().day = 0;
    ClothMeshes.del();
    ResourceLoader<ClothMesh> = nullptr;
    D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr);
    _Meshes.del();
    ResourceLoader<Mesh> = nullptr;
    clock.reset();
    ObjPhysicsTest::TearDown();
  }
  static Game::ObjParams Template(Bool body = true) {
    Game::ObjParams p = MVTest::ObjTemplate(Vec(0, 3, 0));
    p.mesh(true, MeshPtr().require(u"sheet.mesh"));
    if (body) p.phys(true, PhysBodyPtr().require(u"rail.phys"));
    return p;
  }
  clothObject& make(Game::ObjParams p) {
    p.sortParams();
    clothObject& c = g.cloth.New();
    c.create(p);
    return c;
  }
  ItemObject& item(const char16_t* name, const Vec& at) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.phys(true, PhysBodyPtr().require(u"pole.phys"));
    MVTest::TextParam(p, u"name", name);
    ItemObject& it = g.items.New();
    it.create(p);
    it.actor().kinematic(true); // the poles stand still
    return it;
  }
  // Frames of 20 ms: the clock, the cloth's update, the physics step.
  Bool frames(clothObject& c, Int n = 1) {
    Bool alive = true;
    for (Int i = 0; i < n && alive; i++) {
      clock->advanceMs(20);
      Time.update();
      alive = c.update();
      Frame(Time.d());
    }
    return alive;
  }
};

TEST_F(ClothObjects, TheParametersTheRecordValuesAndTheActor) {
  Game::ObjParams p = Template();
  MVTest::TextParam(p, u"name", u"washing");
  MVTest::BoolParam(p, u"pickup", true);
  MVTest::IntParam(p, u"delday", 6);
  clothObject& c = make(p);
  EXPECT_TRUE(Equal(c.name, "washing", true));
  EXPECT_TRUE(c.pickup);
  EXPECT_EQ(c.removalDay, 6);
  EXPECT_TRUE(c.attached) << "fewer than two item names: held at once";
  ASSERT_TRUE(c.actor.is());
  EXPECT_EQ(c.actor.group(), 30);
  EXPECT_FALSE(c.actor.collision());
  EXPECT_EQ(c.actor.obj(), &c);
  ASSERT_EQ(c.cloth.vtxs(), N * N);
  EXPECT_NEAR(c.cloth.thickness(), 0.1f, 1e-6f);
  EXPECT_NEAR(c.cloth.bending(), 0.9f, 1e-6f);
  EXPECT_NEAR(c.cloth.stretching(), 0.05f, 1e-6f);
  EXPECT_NEAR(c.cloth.damping(), 0.025f, 1e-6f);
  EXPECT_NEAR(c.cloth.response(), 0.01f, 1e-6f);
  EXPECT_NEAR(c.cloth.attachmentResponse(), 0.1f, 1e-6f);
  EXPECT_NEAR(c.cloth.friction(), 0.5f, 1e-6f) << "the engine's default";
  // The position slots: a matrix gives only its position, and the matrix
  // read back has no turn.
  Matrix turned;
  turned.setRotateY(1);
  turned.pos = Vec(1, 2, 3);
  c.matrix(turned);
  EXPECT_TRUE(c.pos() == Vec(1, 2, 3));
  EXPECT_TRUE(c.matrix().x == Vec(1, 0, 0) && c.matrix().z == Vec(0, 0, 1));
  c.pos(Vec(4, 5, 6));
  EXPECT_TRUE(c.matrix().pos == Vec(4, 5, 6));
  // Without a body there is no actor; a mesh without its cloth mesh leaves
  // the cloth empty, and the object still updates and draws nothing.
  clothObject& bare = make(Template(false));
  EXPECT_FALSE(bare.actor.is());
  EXPECT_EQ(bare.removalDay, 99);
  Game::ObjParams none = MVTest::ObjTemplate(Vec(0, 3, 0));
  none.mesh(true, MeshPtr().require(u"flag.mesh"));
  clothObject& empty = make(none);
  EXPECT_EQ(empty.cloth.vtxs(), 0);
  EXPECT_TRUE(frames(empty, 30));
  EXPECT_EQ(empty.drawPrepare(), 1u) << "near, drawing an empty cloth";
}

// With both items the first fixed vertex walked (the last) goes to the
// first item, the next to the second; the rest, and all of them when an
// item is missing, stay where they are, held by the actor or the world.
// Between two items the cloth is put to sleep at each check.
TEST_F(ClothObjects, BetweenTwoItemsOrHeldInPlaceWhenOneIsMissing) {
  const struct {
    const char16_t* second; // the name of the second item in the world
    Bool            body;
    Bool            between;
  } rows[] = {{u"poleB", true, true}, {u"poleB", false, true}, {u"other", true, false}, {u"other", false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << Str8(r.second)() << (r.body ? " with a body" : " without"));
    ItemObject&     a = item(u"poleA", Vec(-1, 2.5f, 0.2f));
    ItemObject&     b = item(r.second, Vec(1, 2.5f, 0.2f));
    Game::ObjParams p = Template(r.body);
    MVTest::TextParam(p, u"attached01", u"POLEA");
    MVTest::TextParam(p, u"attached02", u"poleB");
    clothObject& c = make(p);
    EXPECT_FALSE(c.attached) << "the items are looked for in the first update";
    Vec start[N];
    for (Int i = 0; i < N; i++) start[i] = c.cloth.vtxPos(i);
    ASSERT_TRUE(frames(c, 20)); // before the first check
    EXPECT_TRUE(c.attached);
    EXPECT_EQ(c.attachActor1, &a.actor());
    EXPECT_EQ(c.attachActor2, r.between ? &b.actor() : nullptr);
    if (r.between) {
      // Pulled towards the items' places.
      EXPECT_LT(Dist(c.cloth.vtxPos(N - 1), a.actor().pos()), 0.5f * Dist(start[N - 1], a.actor().pos()));
      EXPECT_LT(Dist(c.cloth.vtxPos(N - 2), b.actor().pos()), 0.5f * Dist(start[N - 2], b.actor().pos()));
      for (Int i = 0; i < N - 2; i++) EXPECT_LT(Dist(c.cloth.vtxPos(i), start[i]), 0.05f) << i;
    } else {
      for (Int i = 0; i < N; i++) EXPECT_LT(Dist(c.cloth.vtxPos(i), start[i]), 0.05f) << i;
    }
    c.cloth.sleep(false);
    frames(c, 10);
    EXPECT_EQ(c.cloth.sleep(), r.between);
    g.cloth.clear();
    g.items.clear();
  }
  // Of two items of one name the first in the container is taken.
  ItemObject& first = item(u"poleA", Vec(-1, 2.5f, 0));
  item(u"poleA", Vec(-2, 2.5f, 0));
  item(u"poleB", Vec(1, 2.5f, 0));
  Game::ObjParams p = Template();
  MVTest::TextParam(p, u"attached01", u"poleA");
  MVTest::TextParam(p, u"attached02", u"poleB");
  clothObject& c = make(p);
  frames(c);
  EXPECT_EQ(c.attachActor1, &first.actor());
}

// From its removal day on the cloth is gone: "delday" 4 lives on days 1 to 3.
TEST_F(ClothObjects, TheClothIsGoneFromItsRemovalDay) {
  const struct {
    Int  delday; // 0: none given (99)
    Int  day;
    Bool lives;
  } rows[] = {{4, 1, true}, {4, 3, true}, {4, 4, false}, {4, 9, false}, {0, 98, true}, {0, 99, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "delday " << r.delday << ", day " << r.day);
    Game::ObjParams p = Template();
    if (r.delday) MVTest::IntParam(p, u"delday", r.delday);
    clothObject& c = make(p);
    GetWorldTime().day = r.day;
    EXPECT_EQ(frames(c), r.lives);
    EXPECT_EQ(c.cloth.vtxs() > 0, r.lives) << "the cloth goes with it";
    g.cloth.clear();
  }
}

// Twice a second: beyond 15 of the player the cloth sleeps and is neither
// drawn nor casts a shadow; within, it is near and drawn, and stays awake.
TEST_F(ClothObjects, BeyondFifteenItSleepsAndIsNotDrawn) {
  clothObject& c = make(Template());
  frames(c, 30);
  ASSERT_TRUE(c.near);
  EXPECT_EQ(c.drawPrepare(), 1u);
  c.cloth.sleep(false);
  frames(c, 30);
  EXPECT_FALSE(c.cloth.sleep()) << "near and held by its actor: awake";
  player->pos(Vec(15.5f, 3, 0));
  frames(c, 30);
  EXPECT_FALSE(c.near);
  EXPECT_TRUE(c.cloth.sleep());
  EXPECT_EQ(c.drawPrepare(), 0u);
  player->pos(Vec(14.5f, 3, 0));
  frames(c, 30);
  EXPECT_TRUE(c.near);
  c.hidden = true;
  EXPECT_EQ(c.drawPrepare(), 0u) << "hidden";
}

// The record is the parameter block; a record cut short fails.
TEST_F(ClothObjects, TheRecordReplaysTheTemplate) {
  Game::ObjParams p = Template();
  MVTest::TextParam(p, u"name", u"banner");
  MVTest::IntParam(p, u"delday", 5);
  clothObject&      c = make(p);
  const std::string s = MVTest::SavedState(c);
  clothObject&      back = g.cloth.New();
  ASSERT_TRUE(MVTest::LoadState(back, s));
  EXPECT_TRUE(Equal(back.name, "banner", true));
  EXPECT_EQ(back.removalDay, 5);
  EXPECT_EQ(back.cloth.vtxs(), N * N);
  EXPECT_TRUE(back.pos() == Vec(0, 3, 0));
  for (const size_t cut : {size_t(0), size_t(3), s.size() / 2, s.size() - 1}) {
    clothObject& shortRecord = g.cloth.New();
    EXPECT_FALSE(MVTest::LoadState(shortRecord, s.substr(0, cut))) << cut;
  }
}
} // namespace cloth_test
