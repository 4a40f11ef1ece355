// Destructible objects on the physics stand-in and the manual clock: the
// day-17 cross that takes one telekinesis level and gives it back when
// broken, the pieces that leave 10 s after breaking, the near check and
// the draw mask, and the saved state (a loaded piece becomes static,
// short records fail).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/cache_loader.h"
#include "base/time.h"
#include "file/file.h"
#include "game/chr_fixtures.h"
#include "graphics/particles.h"
#include "objects/destruct_object.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "physics/destruct_mesh.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "game_type_enum.h"
#include "vedrin_files.h"

using namespace MV;

namespace destruct_object_test {
// "cross.dstr": two parts of 0.5 m, one above the other.
Bool LoadCrossParts(DestructMesh& d, const Str& name) {
  if (!Equal(name(), u"cross.dstr")) return false;
  d._parts.setNum(2);
  for (Int i = 0; i < 2; i++)
    d._parts[i].phys.create(MV::Box(Vec(-0.25f, i * 0.5f, -0.25f), Vec(0.25f, i * 0.5f + 0.5f, 0.25f)));
  d._joints.setNum(1);
  d._joints[0] = {0, 1};
  return true;
}

class Destructibles : public MVTest::ChrTest {
 protected:
  GameGlobals&           g = GetGameGlobals();
  VedrinTest::GameFolder files;
  Player*                player = nullptr;

  void SetUp() override {
    ChrTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    ResourceLoader<DestructMesh> = LoadCrossParts;
    Game::World.setObjType(g.destructibles, 20);
    std::filesystem::create_directories(files.path("data/particle"));
    ASSERT_TRUE(Particles().save(u"data/particle/sparkles.particle", false));
    player = &static_cast<Player&>(g.players.objNew());
    player->pos(Vec(5, 0, 5));
    GetSkillManager().telekinesisLevel = 3;
    GetWorldTime().day = DestructObject::CROSS_DAY;
  }
  void TearDown() override {
    g.destructibles.clear();
    g.players.objClear();
    GetSkillManager().telekinesisLevel = 0;
    GetWorldTime().day = 0;
    DestructMeshes.del();
    ResourceLoader<DestructMesh> = nullptr;
    ChrTest::TearDown();
  }
  static Game::ObjParams Template(const Vec& at, bool cross) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.type(true, "OBJ_DESTRUCTIBLE");
    p.phys(true, PhysBodyPtr().require(u"item.phys"));
    p.mesh(true, MeshPtr().require(u"cross.mesh"));
    MVTest::TextParam(p, u"destruct", u"cross.dstr");
    MVTest::TextParam(p, u"name", u"cross01");
    if (cross) MVTest::BoolParam(p, u"cross", true);
    return p;
  }
  DestructObject& make(const Vec& at, bool cross = true) {
    Game::ObjParams p = Template(at, cross);
    p.sortParams();
    EXPECT_TRUE(Game::World.objCreate(p, p.matrix));
    return g.destructibles[g.destructibles.elms() - 1];
  }
  // One frame of 1/50 s for every destructible; false when one asked to leave.
  Int frame() {
    Tick();
    Int left = 0;
    for (Int i = 0; i < g.destructibles.elms(); i++)
      if (!g.destructibles[i].update()) left++;
    return left;
  }
  void run(Flt seconds) {
    for (Int i = 0; i < Int(seconds * 50 + 0.5f); i++) frame();
  }
};

TEST_F(Destructibles, TheTemplateGivesNamePowerAndAStaticObject) {
  Game::ObjParams p = Template(Vec(5, 0, 9), false);
  MVTest::IntParam(p, u"power", 5);
  p.sortParams();
  ASSERT_TRUE(Game::World.objCreate(p, p.matrix));
  DestructObject& d = g.destructibles[0];
  EXPECT_EQ(d.name, Str("cross01"));
  EXPECT_EQ(d.power, 5);
  EXPECT_FALSE(d.cross);
  EXPECT_EQ(d.mode(), Game::DESTRUCT_STATIC);
  EXPECT_EQ(d.ownMaterial.color, Vec4(0.5f, 0.3f, 0.1f, 1));
  EXPECT_EQ(d.ownMaterial.glow, 0.05f);
  EXPECT_EQ(make(Vec(7, 0, 9), true).power, 3) << "3 without a power";
}

// Where the cross takes a level: on day 17, near, closer than 7, unbroken.
TEST_F(Destructibles, TheCrossTakesOneLevelOnlyOnItsDayAndClose) {
  struct Row {
    const char* what;
    Int         day;
    Flt         dist;
    bool        cross, lowered;
  };
  const Row rows[] = {
      {"day 17 at 5", 17, 5, true, true},
      {"day 16", 16, 5, true, false},
      {"day 17 at 7", 17, 7, true, false},
      {"day 17 at 15 (near, too far)", 17, 15, true, false},
      {"not a cross", 17, 5, false, false},
  };
  for (const Row& r : rows) {
    g.destructibles.clear();
    GetSkillManager().telekinesisLevel = 3;
    GetWorldTime().day = r.day;
    DestructObject& d = make(Vec(5, 0, 5 + r.dist), r.cross);
    run(2.1f);
    EXPECT_TRUE(d.near) << r.what;
    EXPECT_EQ(GetSkillManager().telekinesisLevel, r.lowered ? 2 : 3) << r.what;
    EXPECT_EQ(d.glowActive, r.lowered) << r.what;
  }
}

// The first approach takes the level, later ones only glow; the glow ends
// after a second; breaking gives the level back and marks it broken.
TEST_F(Destructibles, TheCrossGivesTheLevelBackWhenBroken) {
  DestructObject& d = make(Vec(5, 0, 9));
  run(2.1f);
  EXPECT_EQ(GetSkillManager().telekinesisLevel, 2);
  EXPECT_FALSE(d.powerIntact);
  EXPECT_GT(d.ownMaterial.glow, 4.5f) << "the glow runs down from 5";
  EXPECT_GT(d.ownMaterial.ambient.x, 1.5f);
  EXPECT_EQ(d.drawPrepare(), 64u);
  run(1.0f);
  EXPECT_FALSE(d.glowActive) << "the glow ends after 1 s";
  run(1.0f);
  EXPECT_TRUE(d.glowActive) << "the next check glows again";
  EXPECT_EQ(GetSkillManager().telekinesisLevel, 2) << "but takes nothing more";

  d.toPieces();
  EXPECT_TRUE(d.broken);
  EXPECT_TRUE(d.powerIntact);
  EXPECT_EQ(GetSkillManager().telekinesisLevel, 3);
  run(4.0f);
  EXPECT_EQ(GetSkillManager().telekinesisLevel, 3) << "a broken cross takes nothing";
}

// Broken, every piece leaves the world 10 s later (each counts from its
// own first update as a piece).
TEST_F(Destructibles, PiecesAreGoneTenSecondsLater) {
  DestructObject& d = make(Vec(5, 0, 9), false);
  frame();
  d.toPieces();
  ASSERT_EQ(g.destructibles.elms(), 2);
  for (Int i = 0; i < 2; i++) EXPECT_EQ(g.destructibles[i].mode(), Game::DESTRUCT_PIECE);
  Int left = 0;
  for (Int f = 0; f < 499; f++) left += frame();
  EXPECT_EQ(left, 0) << "still there at 9.98 s";
  for (Int f = 0; f < 3; f++) frame();
  for (Int i = 0; i < 2; i++) EXPECT_FALSE(g.destructibles[i].update()) << "gone after 10 s: " << i;
}

TEST_F(Destructibles, FarObjectsAreNotDrawn) {
  DestructObject& far = make(Vec(5, 0, 30), false);
  DestructObject& close = make(Vec(5, 0, 8), false);
  run(2.1f);
  EXPECT_FALSE(far.near);
  EXPECT_EQ(far.drawPrepare(), 0u);
  EXPECT_EQ(close.drawPrepare(), 64u);
}

// Saved: the destructible's state, then the parameters. A loaded piece is
// static; every shortened record fails.
TEST_F(Destructibles, SavedStateAndItsShortForms) {
  DestructObject& d = make(Vec(5, 0, 9), true);
  File f;
  f.writeMem();
  ASSERT_TRUE(d.save(f));
  Game::ObjMemx<DestructObject> loose;
  DestructObject&               back = loose.New();
  f.pos(0);
  ASSERT_TRUE(back.load(f));
  EXPECT_EQ(back.name, Str("cross01"));
  EXPECT_TRUE(back.cross);
  EXPECT_EQ(back.mode(), Game::DESTRUCT_STATIC);

  d.toPieces();
  DestructObject& piece = g.destructibles[1];
  File pf;
  pf.writeMem();
  ASSERT_TRUE(piece.save(pf));
  pf.pos(0);
  DestructObject& loadedPiece = loose.New();
  ASSERT_TRUE(loadedPiece.load(pf));
  EXPECT_EQ(loadedPiece.mode(), Game::DESTRUCT_STATIC) << "a loaded piece becomes static";

  for (const File* whole : {&f, &pf}) {
    std::string bytes(size_t(whole->size()), '\0');
    File&       w = const_cast<File&>(*whole);
    w.pos(0);
    w.get(bytes.data(), Int(bytes.size()));
    for (size_t n = 0; n < bytes.size(); n++) {
      File s(reinterpret_cast<const Byte*>(bytes.data()), UInt(n));
      DestructObject& o = loose.New();
      EXPECT_FALSE(o.load(s)) << n << " of " << bytes.size();
    }
  }
}
} // namespace destruct_object_test
