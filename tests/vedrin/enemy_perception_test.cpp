// A character's perception and speech on the physics stand-in: its sight
// of the player from the head (the cone, the ray, what makes a sight
// suspicious), the detection meter and the spotting, noises, idle remarks,
// the target's reveal to the camera, and its lines with their talking time,
// listener rules and first-line point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/enemy_manager.h"
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "objects/game_globals.h"
#include "objects/obj_type_names.h"
#include "objects/object_debris.h"
#include "objects/world_time.h"
#include "physics/destruct_mesh.h"
#include "testing/temp_dir.h"
#include "base/enum.h"
#include "player/effects_manager.h"
#include "player/skill_manager.h"
#include "ui/game_hud.h"
#include "ui/game_menu.h"
#include "ui/inventory.h"
#include "ui/map_book.h"
#include "vedrin_files.h"

using namespace MV;

namespace enemy_perception_test {
// Counts the perception calls a script receives.
struct CountingScript : EnemyScript {
  Int idle = 0, noises = 0, idleDay = -1;
  std::vector<EnemyManager*> seen;
  using EnemyScript::EnemyScript;
  void idleTalk(Int day) override {
    idle++;
    idleDay = day;
  }
  void hearNoise() override { noises++; }
  void seeCharacter(EnemyManager& other) override { seen.push_back(&other); }
};

class Perception : public MVTest::ChrTest {
 protected:
  GameGlobals&   g = GetGameGlobals();
  CameraControl& cc = GetCameraControl();
  GameHud&       hud = GetGameHud();
  SkillManager&  sk = GetSkillManager();
  Player*        player = nullptr;
  EnemyManager*  e = nullptr;
  CountingScript* script = nullptr;
  Flt             savedExposure = 0;

  void SetUp() override {
    ChrTest::SetUp();
    savedExposure = D.hdrExposure();
    cc.reset();
    player = &static_cast<Player&>(g.players.objNew());
    e = &g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(Vec(5, 0, 5));
    e->create(p);
    delete e->script;
    e->script = script = new CountingScript(*e);
    e->nearby = true;
    Settle();
  }
  void TearDown() override {
    cc.reset();
    hud.spotted = false;
    hud.spottedTime = 1.5f;
    hud.resetDetection();
    sk.phase = 0;
    sk.target.set(nullptr);
    // A reveal switches the parallel world on and raises the display's
    // exposure until frames are drawn, and these tests draw none: left on,
    // it would hold every later test's characters still.
    EffectsManager& fx = GetEffectsManager();
    fx.setParallelWorld(false);
    fx.onsetTime = 0;
    D.hdrExposure(savedExposure);
    fx.blackout = false;
    GetInventory().reset();
    GetWorldTime().day = 0;
    g.enemies.clear();
    g.items.clear();
    g.players.objClear();
    ChrTest::TearDown();
  }
  // The player's capsule standing at (x, z).
  void placePlayer(Flt x, Flt z) {
    player->ctrl.actor.del();
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(x, 0.9f, z), Vec(0, 1, 0))).obj(player);
    player->ctrl.actor.kinematic(true);
    player->skel.move(Vec(x, 0, z) - player->pos());
  }
  // One frame of ms on the manual clock: the character's engine update and the physics.
  void Step(Int ms = 20) {
    clock->advanceMs(std::uint64_t(ms));
    Time.update();
    e->Game::Chr::update();
    Physics.startSimulation(Time.d());
    Physics.stopSimulation();
  }
  void Settle() {
    for (int i = 0; i < 5; i++) Step();
  }
};

// The sight: only inside the head's 60° cone and along a clear ray, and
// the sighting is suspicious only for what the player should not be seen
// doing. A sight that is not suspicious clears a pending one.
TEST_F(Perception, SightTable) {
  ItemObject& spotItem = g.items.New();
  spotItem.spot = true;
  const struct {
    const char* what;
    Flt         z;            // the player's place ahead (8) or behind (2, close)
    Bool        marked, tk, spot;
    Bool        inView, pending, seen;
  } rows[] = {
      {"ahead, nothing held", 8, false, false, false, true, false, true},
      {"ahead, a marked item", 8, true, false, false, true, true, true},
      {"ahead, moving an object", 8, false, true, false, true, true, true},
      {"ahead, an item that is not to be seen", 8, false, false, true, true, true, true},
      {"behind, close, a marked item", 3.5f, true, false, false, false, false, false},
  };
  for (const auto& r : rows) {
    placePlayer(5, r.z);
    Step();
    player->markedItem = r.marked;
    player->power = r.tk ? 1 : 0;
    sk.phase = r.tk ? 1 : 0;
    GetInventory().held.set(r.spot ? &spotItem : nullptr);
    hud.spotted = false;
    e->playerInView = e->spottedPending = !r.inView; // the opposite: a clear must show
    e->look();
    EXPECT_EQ(e->playerInView, r.inView) << r.what;
    EXPECT_EQ(e->spottedPending, r.pending) << r.what;
    EXPECT_EQ(hud.spotted, r.seen) << r.what;
    if (r.seen) {
      EXPECT_EQ(hud.spottedTime, 1.5f) << r.what;
    }
  }
}

// What keeps the sight from running at all, and what the cutscene camera clears.
TEST_F(Perception, SightNeedsTheFlagsAndAClearRay) {
  placePlayer(5, 8);
  Step();
  player->markedItem = true;
  const struct {
    const char* what;
    Bool canSpot, nearby, detectable, wall;
  } rows[] = {
      {"spotting over", false, true, true, false},
      {"far", true, false, true, false},
      {"not detectable", true, true, false, false},
      {"a wall between", true, true, true, true},
  };
  for (const auto& r : rows) {
    Actor wall;
    if (r.wall) wall.create(MV::Box(Vec(3, 0, 6.4f), Vec(7, 3, 6.6f))).kinematic(true);
    e->canSpot = r.canSpot, e->nearby = r.nearby, player->detectable = r.detectable;
    e->playerInView = e->spottedPending = false;
    e->look();
    EXPECT_FALSE(e->playerInView || e->spottedPending) << r.what;
    e->playerInView = e->spottedPending = true;
    e->look();
    EXPECT_TRUE(e->playerInView && e->spottedPending) << r.what << ": both kept";
  }
  e->canSpot = e->nearby = player->detectable = true;
  cc.cinematic = true;
  e->look();
  EXPECT_FALSE(e->playerInView || e->spottedPending) << "the cutscene camera clears both";
}

// An object telekinesis moves gives the player away when the character
// sees it; when the power is idle the sight is cleared.
TEST_F(Perception, TheMovedObjectIsSeen) {
  placePlayer(9, 2); // behind, out of the cone
  ItemObject& held = g.items.New();
  Game::ObjParams p = MVTest::ObjTemplate(Vec(5, 1.5f, 8));
  p.phys(true, PhysBodyPtr().require(u"item.phys"));
  held.create(p);
  held.actor().kinematic(true);
  Step();
  player->power = 1;
  sk.target.set(&held);
  sk.phase = 1;
  e->look();
  EXPECT_TRUE(e->playerInView && e->spottedPending);
  EXPECT_TRUE(hud.spotted);
  sk.phase = 0;
  e->look();
  EXPECT_FALSE(e->playerInView || e->spottedPending);
}

// The meter: a marked item is caught at once; otherwise the countdown's
// rate follows the power's phase; a sight lost past the indicator clears
// the pending sighting and hides the meter.
TEST_F(Perception, SpottingTable) {
  const struct {
    Int phase;
    Int calls; // until spotted, from 1 s of the countdown at 20 ms a frame
  } rows[] = {{0, 101}, {1, 26}};
  for (const auto& r : rows) {
    e->state = 0;
    e->canSpot = true;
    cc.reset();
    sk.phase = r.phase;
    hud.detectionLeft = 1;
    hud.spotted = true;
    Int calls = 0;
    while (e->state != EnemyManager::STATE_SPOTTED && calls < 200) {
      Step();
      e->spottedPending = true;
      e->checkSpotted();
      calls++;
    }
    EXPECT_NEAR(calls, r.calls, 1) << "phase " << r.phase;
    EXPECT_FALSE(e->canSpot);
    EXPECT_FALSE(e->spottedPending);
    EXPECT_EQ(e->prevState, 0);
    EXPECT_EQ(cc.mode, 10) << "the spotted view";
  }
  // A marked item: caught on the first check.
  e->state = 7;
  e->canSpot = true;
  cc.reset();
  hud.detectionLeft = 3;
  player->markedItem = true;
  e->spottedPending = true;
  e->checkSpotted();
  EXPECT_EQ(e->state, EnemyManager::STATE_SPOTTED);
  EXPECT_EQ(e->prevState, 7);
  e->spotPlayer();
  EXPECT_EQ(e->prevState, 7) << "nothing again in state 18";
  // The indicator gone: the sighting is dropped and the meter hidden.
  player->markedItem = false;
  e->state = 0;
  e->canSpot = true;
  hud.spotted = false;
  hud.detectionLeft = 3;
  e->spottedPending = true;
  e->checkSpotted();
  EXPECT_FALSE(e->spottedPending);
  EXPECT_EQ(e->state, 0);
  EXPECT_EQ(hud.detectionLeft, 1) << "hidden";
}

TEST_F(Perception, ASeatedSpotterStaysSeatedAndTheMapCloses) {
  e->state = 26;
  e->spotPlayer();
  EXPECT_EQ(e->state, 26);
  EXPECT_EQ(e->prevState, 26);
  EXPECT_FALSE(e->canSpot);
  EXPECT_FALSE(GetMapBook().isOpen());
  EXPECT_TRUE(cc.cinematic);
}

// Noises: kept until the perception step; a talking character keeps it
// until the line ends; a cutscene camera or state 23 loses it.
TEST_F(Perception, Noises) {
  e->talking = true;
  e->hearNoise(Vec(1, 2, 3));
  EXPECT_TRUE(e->noisePending);
  EXPECT_EQ(e->noisePos, Vec(1, 2, 3));
  e->checkNoise();
  EXPECT_EQ(script->noises, 0) << "not while talking";
  EXPECT_TRUE(e->noisePending);
  e->talking = false;
  e->checkNoise();
  EXPECT_EQ(script->noises, 1);
  EXPECT_FALSE(e->noisePending);
  EXPECT_GE(e->talkCooldown, Time.time() + 8);
  EXPECT_LE(e->talkCooldown, Time.time() + 15);

  e->hearing = false;
  e->hearNoise(Vec(0, 0, 0));
  EXPECT_FALSE(e->noisePending) << "deaf";
  e->hearing = true;
  cc.cinematic = true;
  e->hearNoise(Vec(0, 0, 0));
  EXPECT_FALSE(e->noisePending) << "not heard under a cutscene camera";
  cc.cinematic = false;
  e->hearNoise(Vec(0, 0, 0));
  cc.cinematic = true;
  e->checkNoise();
  EXPECT_FALSE(e->noisePending) << "a pending one lost";
  cc.cinematic = false;
  e->hearNoise(Vec(0, 0, 0));
  e->state = EnemyManager::STATE_CUTSCENE;
  e->checkNoise();
  EXPECT_FALSE(e->noisePending);
  EXPECT_EQ(script->noises, 1);
}

TEST_F(Perception, IdleTalkTable) {
  GetWorldTime().day = 6;
  player->floor = 0; // the character stands at height 0: floor 1
  const struct {
    const char* what;
    Int state, floor;
    Flt dist;
    Bool talking, cinematic, cooling, blackout, loading;
    Int calls;
  } rows[] = {
      {"near on its floor", 0, 1, 1, false, false, false, false, false, 1},
      {"out of range", 0, 1, 2, false, false, false, false, false, 0},
      {"another floor", 0, 2, 1, false, false, false, false, false, 0},
      {"talking", 0, 1, 1, true, false, false, false, false, 0},
      {"a cutscene camera", 0, 1, 1, false, true, false, false, false, 0},
      {"cooling down", 0, 1, 1, false, false, true, false, false, 0},
      {"blackout", 0, 1, 1, false, false, false, true, false, 0},
      {"loading", 0, 1, 1, false, false, false, false, true, 0},
      {"dying", 1, 1, 1, false, false, false, false, false, 0},
      {"at a door", 12, 1, 1, false, false, false, false, false, 0},
      {"spotted", 18, 1, 1, false, false, false, false, false, 0},
      {"in a cutscene", 23, 1, 1, false, false, false, false, false, 0},
  };
  for (const auto& r : rows) {
    script->idle = 0;
    e->state = r.state;
    player->floor = r.floor;
    e->distToPlayer = r.dist;
    e->idleTalkRange = 2;
    e->talking = r.talking;
    cc.cinematic = r.cinematic;
    e->talkCooldown = r.cooling ? Time.time() + 5 : Time.time() - 1;
    GetEffectsManager().blackout = r.blackout;
    g.loading = r.loading;
    e->checkIdleTalk();
    g.loading = false;
    EXPECT_EQ(script->idle, r.calls) << r.what;
    if (r.calls) {
      EXPECT_EQ(script->idleDay, 6) << r.what;
    }
  }
}

// The reveal: only on the target day, within 5, in view and unobstructed,
// and only once.
TEST_F(Perception, TargetRevealTable) {
  placePlayer(8, 3);
  Step();
  const struct {
    const char* what;
    Int  day;
    Flt  dist;
    Bool facing, wall;
    Bool revealed;
  } rows[] = {
      {"the day, near, seen", 4, 3, true, false, true},
      {"another day", 5, 3, true, false, false},
      {"too far", 4, 5, true, false, false},
      {"out of view", 4, 3, false, false, false},
      {"a wall between", 4, 3, true, true, false},
  };
  e->targetDay = 4;
  for (const auto& r : rows) {
    cc.reset();
    GetWorldTime().day = r.day;
    e->distToPlayer = r.dist;
    e->revealPending = true;
    GetMapBook().refresh = true;
    Cam.setPosDir(Vec(5, 1.6f, 1), r.facing ? Vec(0, 0, 1) : Vec(0, 0, -1)).set();
    Actor wall;
    if (r.wall) wall.create(MV::Box(Vec(3, 0, 2.9f), Vec(7, 3, 3.1f))).kinematic(true);
    e->revealTarget();
    EXPECT_EQ(!e->revealPending, r.revealed) << r.what;
    EXPECT_EQ(cc.mode == 11, r.revealed) << r.what;
    EXPECT_EQ(!GetMapBook().refresh, r.revealed) << r.what;
  }
}

// In the blackout only the beam ahead sees: the player in it is seen and
// suspected, one behind is not; every character in the beam (from the last
// found) is offered to the script while it is free to react.
TEST_F(Perception, BlackoutSeesOnlyTheBeam) {
  Game::World.setObjType(g.players, 8);
  Game::World.setObjType(g.enemies, 9);
  GetEffectsManager().blackout = true;
  EnemyManager&   other = g.enemies.New();
  Game::ObjParams p = MVTest::ChrTemplate(Vec(5.5f, 0, 7.5f));
  other.create(p);
  for (Game::Obj* o : {static_cast<Game::Obj*>(e), static_cast<Game::Obj*>(&other)}) o->_setType(9), o->updateArea();
  player->_setType(8);
  placePlayer(5, 3);
  player->updateArea();
  Step();
  e->look();
  EXPECT_FALSE(e->playerInView || e->spottedPending) << "behind";
  EXPECT_EQ(script->seen, std::vector<EnemyManager*>{&other});

  placePlayer(4.5f, 6.5f);
  player->updateArea();
  Step();
  script->seen.clear();
  e->talking = true;
  e->look();
  EXPECT_TRUE(e->playerInView && e->spottedPending) << "in the beam";
  EXPECT_TRUE(script->seen.empty()) << "talking";
  e->talking = false;
  e->playerInView = e->spottedPending = false;
  e->state = EnemyManager::STATE_SPOTTED;
  e->look();
  EXPECT_FALSE(e->playerInView) << "nothing in state 18";
}
// A breaking item is heard by the characters inside the box 5 either way
// across and 1 up and down around it, and by nobody while a cutscene
// camera holds the view; it hides, stops colliding, leaves 1 s later and
// marks the inventory's last noise.
TEST_F(Perception, ABreakingItemIsHeardInsideItsBox) {
  // The pieces are made by their type's name: the game's type enumeration,
  // taken while the data folder is the one it is written to.
  MVTest::TempDir types;
  std::string     h = "enum OBJ_TYPE\n{\n";
  for (const char* n : Vedrin::OBJ_TYPE_NAMES) h += std::string("   ") + n + ",\n";
  ASSERT_TRUE(MVTest::WriteFile(types.file("obj_type.enum.h"), h + "};\n"));
  Enum e;
  ASSERT_TRUE(e.loadH(Str(types.file("obj_type.enum.h").c_str())));
  FCreateDirs(Str(types.file("enum").c_str()));
  ASSERT_TRUE(e.save(Str(types.file("enum/obj_type.enum").c_str())));
  const Str data = DataPath();
  DataPath(Str((types.path() + "/").c_str()));
  DelEnumCache();
  ASSERT_EQ(Game::ObjType("OBJ_DEBRIS"), 6);
  DataPath(data);
  Game::World.setObjType(g.enemies, 9);
  struct Place {
    Vec  at;
    Bool hears;
  } places[] = {{Vec(8, 0, 8), true}, {Vec(5, 0, 10.5f), false}, {Vec(5, 2.5f, 5), false}};
  std::vector<EnemyManager*> chrs;
  for (const Place& pl : places) {
    EnemyManager&   c = g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(pl.at);
    c.create(p);
    c._setType(9);
    c.updateArea();
    chrs.push_back(&c);
  }
  Game::World.setObjType(g.debris, 6);
  DestructMesh pieces; // two 0.2 boxes side by side
  pieces._parts.setNum(2);
  for (Int i = 0; i < 2; i++) pieces._parts[i].phys.create(MV::Box(Vec(0.2f * i - 0.2f, -0.1f, -0.1f), Vec(0.2f * i, 0.1f, 0.1f)));
  Game::ObjParams t = MVTest::ObjTemplate(Vec(5, 0.5f, 5));
  t.phys(true, PhysBodyPtr().require(u"item.phys"));
  for (Bool cutscene : {true, false}) {
    SCOPED_TRACE(cutscene ? "in a cutscene" : "in play");
    for (EnemyManager* c : chrs) c->noisePending = false;
    cc.cinematic = cutscene;
    ItemObject& vase = g.items.New();
    vase.create(t);
    vase.destruct = &pieces;
    vase.hasDestruct = true;
    vase.handled = vase.falling = true;
    GetInventory().noise = false;
    vase.dropped();
    for (size_t i = 0; i < chrs.size(); i++)
      EXPECT_EQ(chrs[i]->noisePending, places[i].hears && !cutscene) << i;
    if (!cutscene) {
      EXPECT_LT(Dist(chrs[0]->noisePos, vase.pos()), 1e-4f);
    }
    EXPECT_TRUE(GetInventory().noise);
    EXPECT_LT(Dist(GetInventory().noisePos, vase.pos()), 1e-4f);
    EXPECT_TRUE(vase.hidden);
    EXPECT_EQ(vase.removeTime, Int(Time.time()) + 1);
    EXPECT_FALSE(vase.actor().collision());
    EXPECT_FALSE(vase.actor().ray());
    EXPECT_TRUE(vase.actor().kinematic());
    EXPECT_FALSE(vase.handled || vase.falling);
    // One piece per part, in the debris at the vase's place, in group 9.
    ASSERT_EQ(g.debris.elms(), 2);
    for (Int i = 0; i < 2; i++) {
      ObjectDepris& d = g.debris[i];
      EXPECT_EQ(d.pieceMesh, &pieces.part(i).mesh) << i;
      EXPECT_EQ(d.actor().group(), 9) << i;
      EXPECT_FLOAT_EQ(d.actor().sleepEnergy(), 0.35f) << i;
      EXPECT_LT(Dist(d.pos(), vase.pos()), 1e-3f) << i;
    }
    g.debris.clear();
  }
  cc.cinematic = false;
  DelEnumCache();
}

} // namespace enemy_perception_test

namespace enemy_perception_test {
class Speech : public Perception {
 protected:
  VedrinTest::GameFolder folder;

  void SetUp() override {
    Perception::SetUp();
    ASSERT_TRUE(VedrinTest::WriteSubtitles(folder.path("data/localization/subtitles_en.xml"),
                                           {{u"Mary", u"1", {u"twenty characters!!!"}},
                                            {u"Gene", u"2", {u"hi"}}}));
    ASSERT_TRUE(GetLocalization().load());
    e->displayName = "Mary";
    player->floor = 1;
  }
  void TearDown() override {
    GetStoryScreen().subtitle.clear();
    for (EnemyManager*& c : g.characters) c = nullptr;
    Perception::TearDown();
  }
};

TEST_F(Speech, SayTable) {
  EnemyManager& other = g.enemies.New();
  const struct {
    const char* what;
    Int  state, floor, listener;
    Bool otherTalking, otherInTable;
    Flt  seconds;
    Bool spoken;
    Int  listenerAfter;
    Flt  talkFor;
  } rows[] = {
      {"fixed time", 0, 1, 0, false, false, 3, true, 0, 3},
      {"by the text's length", 0, 1, 0, false, false, 0, true, 0, 15},
      {"a listener", 0, 1, 2, false, true, -1, true, 2, 15},
      {"a talking listener", 0, 1, 2, true, true, 3, false, 0, 0},
      {"an empty entry", 0, 1, 2, false, false, 3, true, 0, 3},
      {"taken over", 15, 1, 0, false, false, 3, false, 0, 0},
      {"walking on order", 16, 1, 0, false, false, 3, false, 0, 0},
      {"another floor", 0, 2, 0, false, false, 3, false, 0, 0},
  };
  for (const auto& r : rows) {
    e->talking = false;
    e->listener = 9;
    e->state = r.state;
    player->floor = r.floor;
    g.setCharacter(2, r.otherInTable ? &other : nullptr);
    other.talking = r.otherTalking;
    GetStoryScreen().subtitle.clear();
    e->say(1, 1, r.seconds, r.listener);
    EXPECT_EQ(e->talking, r.spoken) << r.what;
    if (!r.spoken) {
      EXPECT_FALSE(GetStoryScreen().subtitle.is()) << r.what;
      continue;
    }
    EXPECT_EQ(e->listener, r.listenerAfter) << r.what;
    EXPECT_TRUE(e->lookAt) << r.what;
    EXPECT_NEAR(e->talkEnd - Time.time(), r.talkFor, 1e-3f) << r.what;
    EXPECT_EQ(std::u16string(GetStoryScreen().subtitle()), u"Mary: twenty characters!!!") << r.what;
  }
  // An already talking character says nothing new.
  GetStoryScreen().subtitle.clear();
  e->say(2, 2, 3, 0);
  EXPECT_FALSE(GetStoryScreen().subtitle.is());
}

TEST_F(Speech, TheFirstLineRemembersThePointAhead) {
  const Vec ahead = e->pos() + !e->matrix().z;
  player->floor = 2;
  e->say(1, 1, 3, 0);
  EXPECT_TRUE(e->firstLine) << "off the player's floor: nothing";
  player->floor = 1;
  EnemyManager& other = g.enemies.New();
  other.talking = true;
  g.setCharacter(3, &other);
  e->say(1, 1, 3, 3);
  EXPECT_FALSE(e->talking);
  EXPECT_FALSE(e->firstLine) << "taken even by a line its listener blocks";
  EXPECT_NEAR(Dist(e->firstLinePoint, ahead), 0, 1e-4f);
  e->teleport(Vec(9, 0, 9));
  e->say(1, 1, 3, 0);
  EXPECT_TRUE(e->talking);
  EXPECT_NEAR(Dist(e->firstLinePoint, ahead), 0, 1e-4f) << "the first line only";
}

} // namespace enemy_perception_test
