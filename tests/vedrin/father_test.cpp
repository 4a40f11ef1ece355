// Charles's script on the physics stand-in and the manual clock: the work
// loop's actions and pause, the papers of day 12 reaching the driver, the
// final scene from the two deaths to the crash (once) and the fight, the
// pillar thrown with him on the death spot or elsewhere, a fire ball put
// out, the strike that ends the fight, his death and cutscene 36 after it,
// his idle talk and the detective's, and a reload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actor_rig.h"
#include "characters/enemy_manager.h"
#include "characters/father.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_states.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "mesh/mesh.h"
#include "objects/destruct_object.h"
#include "objects/doors_object.h"
#include "objects/fire_ball.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/static_object.h"
#include "objects/wall.h"
#include "objects/world_time.h"
#include "platform/steam/steam_api.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/inventory.h"
#include "game_type_enum.h"
#include "part_meshes.h"
#include "script_world.h"
#include "vedrin_files.h"

using namespace MV;

namespace father_test {
namespace ST = Platform::Steam;
using VedrinTest::Listener;

const Vec HAND(0.3f, 1.0f, 0.2f);
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  return VedrinTest::LoadActorSkeletonWithPoint(s, name, u"father.skel", "HandPoint", HAND);
}
// The order of the parts matters: "walls" is part 0 and "pillar" part 1, and the crash test asks
// by these indices which one is hidden.
Bool LoadMesh(Mesh& m, const Str& name) {
  if (Equal(name(), u"lobby.mesh")) {
    VedrinTest::NameParts(m, {"walls", "pillar"});
    return true;
  }
  if (!Equal(name(), u"father.mesh")) return VedrinTest::LoadActorMesh(m, name);
  // The plain actor's body, then bound to his own skeleton, because only that one is given the
  // HandPoint.
  VedrinTest::LoadActorMesh(m, u"actor.mesh");
  m.skeleton(Skeletons.require(u"father.skel"));
  return true;
}
// His actions: 2 the swing with its strike window and the stab, 3 the
// spray at a fire with its "start" and "end", the others plain.
const VedrinTest::EventAnim ANIMS[] = {
    {u"anim/c1.anim", 1, {}},
    {u"anim/c2.anim", 1, {{"hitStart", 0.2f}, {"stab", 0.4f}, {"hitEnd", 0.6f}}},
    {u"anim/c3.anim", 1, {{"start", 0.3f}, {"end", 0.8f}}},
    {u"anim/c4.anim", 1, {}},
    {u"anim/c5.anim", 1, {}},
    {u"anim/c6.anim", 1, {}},
};
Bool LoadAnimation(Animation& a, const Str& name) { return VedrinTest::LoadEventAnimation(ANIMS, a, name); }
// The dust and spray objects as plain statics, counted by the test.
Bool LoadTemplate(Game::ObjParams& t, const Str& name) {
  for (const char16_t* n : {u"obj/particles/fallingDust.obj", u"obj/particles/dust/largedustcloud.obj",
                            u"obj/particles/extinquish.obj", u"obj/particles/firedown.obj"})
    if (Equal(name(), n)) {
      t.type(true, "OBJ_STATIC");
      t.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
      // The object is named after its template's path, which is what created() compares to count
      // the effects.
      MVTest::TextParam(t, u"name", n);
      return true;
    }
  return false;
}

const Vec DEATH_SPOT(10, 0.1f, 10);

// Fixture for the script. The raw pointers here refer to objects owned by the game's containers
// and hold until TearDown clears those. Tests call finalProps() first where props are needed, then
// make(), and then drive the script by hand through update(), think() or its events.
class Charles : public VedrinTest::ScriptWorld {
 protected:
  Father*            dad = nullptr;
  CutsceneDirector&  director = GetCutsceneDirector();
  SkillManager&      sk = GetSkillManager();
  Int                savedMode = GameSaves::MAIN;
  ItemObject *       pillar = nullptr, *extinguisher = nullptr;
  DestructObject *   piece1 = nullptr, *piece2 = nullptr;
  Wall*              lobby = nullptr;

  void SetUp() override {
    ScriptWorld::SetUp();
    // Read before the next line overwrites it, so TearDown can put the mode back.
    savedMode = Saves.mode;
    Saves.mode = GameSaves::MAIN;
    GetWorldTime().day = 2;
    GetWorldTime().dayNight = WorldTime::DAY;
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    ResourceLoader<Game::ObjParams> = LoadTemplate;
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    // Forty lines whose text is "c" and the line's number, so a subtitle tells which line was
    // spoken; Said() builds the same text.
    ASSERT_NO_FATAL_FAILURE(VedrinTest::WriteCharacterLines(files, Father::CATEGORY, u"Charles", 40, "c"));
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] {
      Game::World.setObjType(g.statics, 0);
      Game::World.setObjType(g.items, 7, g.items.objClass());
      Game::World.setObjType(g.enemies, 9);
    }));
    ASSERT_TRUE(Game::World.path().set(&floor, VecI2(0, 0)));
    // Six points at x 2, 4 and so on to 12. The work test asks for point workStep + 1, and
    // workStep runs from 0 to 4.
    std::vector<Vec> work;
    for (Int i = 0; i < 6; i++) work.push_back(Vec(2 + 2 * Flt(i), 0.1f, 4));
    waypoint(u"father_working", work, Game::WAYPOINT_LOOP);
    waypoint(u"father_getpapers", {Vec(4, 0.1f, 12), Vec(5, 0.1f, 12)});
    waypoint(u"grandfatherRoom", {Vec(0, 0, 20), Vec(1, 0, 20), Vec(2, 0, 20), Vec(3, 0, 20), Vec(4, 0, 22)});
    // Two points at height 3 and one near the floor, beside the two falling dusts and the one
    // large cloud that the crash test counts.
    waypoint(u"particleSpawn", {Vec(12, 3, 12), Vec(13, 3, 12), Vec(12, 0.1f, 13)});
    director.reset();
    GetCameraControl().reset();
    sk.phase = 0;
    sk.exploded = false;
    // About 20 from where make() puts him by default; tests that need the player close move the
    // player themselves.
    player = &VedrinTest::NewPlayer(g, Vec(20, 0.9f, 20));
  }
  void TearDown() override {
    GetCameraControl().reset();
    director.reset();
    GetStoryScreen().subtitle.clear();
    // Lets go of held papers while the item still exists; the items are cleared further down.
    GetInventory().reset();
    sk.phase = 0;
    sk.exploded = false;
    sk.target.clear();
    sk.setAllLevels(0);
    // Points at a local object of the test that has already gone out of scope by now, so it must
    // not be used any more.
    g.achievements = nullptr;
    GetWorldTime().day = 0;
    GetWorldTime().dayNight = WorldTime::DAY;
    Saves.mode = GameSaves::MODE(savedMode);
    // The slots hold pointers to characters, so they are emptied before the enemies are destroyed.
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.statics.clear();
    g.destructibles.clear();
    g.walls.clear();
    g.doors.clear();
    g.fireBalls.clear();
    g.players.objClear();
    Game::World.del();
    Game::Waypoints.del();
    VedrinTest::DropTemplates();
    ScriptWorld::TearDown();
  }
  void waypoint(const char16_t* name, const std::vector<Vec>& points, Int mode = Game::WAYPOINT_SINGLE) {
    VedrinTest::SaveWaypoint(*folder, name, points, mode);
  }
  EnemyManager& character(const char16_t* name, const Vec& at) {
    EnemyManager&   c = g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(at, u"father.mesh");
    MVTest::TextParam(p, u"name", name);
    // Action number i plays anim/c{i}.anim, so action 2 is the swing and action 3 the spray of the
    // table above. The parameters are sorted once the last is added and before create() reads
    // them.
    for (Int i = 1; i <= 6; i++) MVTest::TextParam(p, Str(S + "action" + i)(), Str(S + "anim/c" + i + ".anim")());
    p.sortParams();
    c.create(p);
    return c;
  }
  // The Father made and set up for the day in the mode's world.
  void make(GameSaves::MODE mode, Int day, const Vec& at = Vec(6, 0, 6)) {
    Saves.mode = mode;
    // Mode and day are set before the character exists, because spawning him already sets him up
    // for the day.
    GetWorldTime().day = day;
    e = &character(u"Father", at);
    // The script is created with the character, by his name. If it is not a Father the ASSERT
    // leaves make() early, so callers wrap the call to stop there too.
    dad = dynamic_cast<Father*>(e->script);
    ASSERT_NE(dad, nullptr);
    step(*e); // spawned: set up for the day
    e->nearby = true;
    dad->setup();
    dad->setDay(day);
  }
  // The final world's props.
  void finalProps() {
    // Must run before make(): his set-up looks the props up by name and keeps references to them.
    // The names have to match that lookup letter for letter, "extinquisher" included.
    pillar = &VedrinTest::NewItem(g, u"pillar_main", Vec(12, 2, 12), u"box.mesh");
    extinguisher = &VedrinTest::NewItem(g, u"extinquisher", Vec(7, 0.3f, 6), u"box.mesh");
    piece1 = &VedrinTest::NewNamed(g.destructibles, u"pillar_destruct01", Vec(12, 2, 11), true);
    piece2 = &VedrinTest::NewNamed(g.destructibles, u"pillar_destruct02", Vec(12, 2, 13), true);
    Game::ObjParams p = MVTest::ObjTemplate(Vec(12, 0, 12));
    MVTest::TextParam(p, u"name", u"lobby");
    p.mesh(true, MeshPtr().require(u"lobby.mesh"));
    p.sortParams();
    lobby = &g.walls.New();
    lobby->create(p);
  }
  // n perception steps of his script.
  void updates(Int n) {
    // The clock is not ticked here. What the script times this way goes by the number of calls,
    // 0.1 s each: 30 calls bring pillarHoldTime to 3.
    for (Int i = 0; i < n; i++) dad->update();
  }
  Int created(const char16_t* name) const {
    Int n = 0;
    for (Int i = 0; i < g.statics.elms(); i++) n += Equal(g.statics[i].objName(), name);
    return n;
  }
  // A std::u16string must not be built from a null pointer, so an empty subtitle is answered
  // without touching the text.
  std::u16string subtitle() const {
    const Str& s = GetStoryScreen().subtitle;
    return s.is() ? std::u16string(s()) : std::u16string();
  }
  static std::u16string Said(Int n) { return u"Charles: c" + std::u16string(Str(S + n)()); }
  // Makes him free to speak again: a line can set a cooldown of 15 s, and the clock stands still
  // between calls. Clearing the subtitle keeps an old line from passing for a new one.
  void quiet() {
    e->talking = false;
    e->talkCooldown = 0;
    GetStoryScreen().subtitle.clear();
  }
};

// --- the house ---

TEST_F(Charles, TheWorkLoopPlaysTwoThreeThenPausesAtTheNextPoint) {
  ASSERT_NO_FATAL_FAILURE(make(GameSaves::MAIN, 2));
  EXPECT_EQ(e->displayName, Str("Charles"));
  EXPECT_EQ(g.character(Father::SELF), e);
  EXPECT_EQ(e->followUpCutscene, 36);
  ASSERT_EQ(dad->routine, Father::WORK);
  EXPECT_EQ(e->waypointName, Str("father_working"));
  // Set up for the day: state 11 moves him on to point 1 at the first step.
  dad->update();
  EXPECT_EQ(dad->workStep, 1);
  // At each point in turn: he waits, turns, and (by its action) works.
  const struct {
    Int action; // 0: the pause
  } stops[] = {{2}, {3}, {0}, {2}, {3}, {0}};
  // The action does not belong to the point. The pattern 2, 3, pause repeats every three stops
  // while the points repeat every five, so the stops here fall on steps 1, 2, 3, 4, 0, 1, and step
  // 1 is met once with action 2 and once with the pause.
  for (const auto& s : stops) {
    SCOPED_TRACE(dad->workStep);
    const Vec* at = Script::WaypointPoint(e->waypoint, dad->workStep + 1);
    ASSERT_NE(at, nullptr);
    // Steps 0 and 1 face +z, 2 and 3 face +x, and 4 faces -x.
    const Vec turn = dad->workStep < 2 ? Vec(0, 0, 1) : dad->workStep < 4 ? Vec(1, 0, 0) : Vec(-1, 0, 0);
    // Ends the action of the stop before, which would otherwise still be running when he is put at
    // the new point.
    e->actionBreak();
    e->teleport(*at);
    e->faceTowards(e->pos() - turn); // turned away: not aligned yet
    e->state = 0;
    dad->update();
    ASSERT_EQ(e->state, 14) << "waits at the point";
    // Facing the way he turns: aligned at the next step.
    e->faceTowards(e->pos() + turn);
    // Enough steps to find him aligned and to start the action. At a pause the same three steps
    // must start nothing.
    for (Int i = 0; i < 3; i++) dad->update();
    if (s.action) {
      EXPECT_EQ(e->state, 9);
      EXPECT_EQ(e->currentAction(), s.action);
      e->state = 10; // the action has ended
    } else {
      EXPECT_EQ(e->state, 14) << "the pause: no action for the rest of the wait";
      e->state = 11; // the wait has ended
    }
    const Int stepBefore = dad->workStep;
    dad->update();
    EXPECT_EQ(dad->workStep, (stepBefore + 1) % 5);
  }
}

TEST_F(Charles, ThePapersOfDayTwelveReachTheDriverOnce) {
  EnemyManager& driver = character(u"Driver", Vec(3, 0, 12));
  Listener*     heard = new Listener(driver);
  // The script is a raw pointer, so the old one is deleted before the listener takes its place;
  // nothing else would free it.
  delete driver.script;
  driver.script = heard;
  ASSERT_NO_FATAL_FAILURE(make(GameSaves::MAIN, 12, Vec(4, 0, 14)));
  EXPECT_EQ(dad->routine, Father::PAPERS);
  EXPECT_FLOAT_EQ(e->idleTalkRange, 8);
  // He works at his desk (action 2) until the papers come.
  dad->update();
  EXPECT_EQ(e->currentAction(), 2);
  // Without the papers: line 20, nothing sent.
  e->state = 2;
  quiet();
  dad->use();
  EXPECT_EQ(subtitle(), Said(20));
  EXPECT_TRUE(heard->events.empty());
  // The cooldown is 15 s; the 0.1 taken off leaves room for rounding.
  EXPECT_GT(e->talkCooldown, Time.time() + 14.9f);
  // With them in hand: taken, line 21, the driver told.
  ItemObject& papers = VedrinTest::NewItem(g, u"workpapers", Vec(20, 1, 20));
  GetInventory().held.set(&papers);
  quiet();
  dad->use();
  EXPECT_TRUE(papers.used);
  EXPECT_TRUE(dad->papersGiven);
  EXPECT_EQ(subtitle(), Said(21));
  EXPECT_EQ(heard->events, std::vector<Int>{3});
  EXPECT_EQ(e->state, 0);
  // Given: the desk work stops, and a further use is idle talk.
  e->state = 2;
  const Int action = e->currentAction();
  dad->update();
  EXPECT_EQ(e->currentAction(), action);
  quiet();
  dad->use();
  EXPECT_EQ(heard->events.size(), 1u);
}

TEST_F(Charles, IdleTalkFollowsTheDaysSequences) {
  ASSERT_NO_FATAL_FAILURE(make(GameSaves::MAIN, 4));
  const struct {
    Int              day;
    Bool             papers;
    std::vector<Int> lines; // 0: the call says nothing
  } rows[] = {
      {4, false, {1, 15, 4, 1}},
      {9, false, {13, 14, 15, 13}},
      {12, false, {19, 20, 15, 12, 20}},
      {12, true, {19, 0, 15, 12, 0}},
      {13, false, {23, 24, 25, 24}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    GetWorldTime().day = r.day;
    dad->talkStep = 0;
    dad->papersGiven = r.papers;
    // Set to 2 so that the widening to 3 by the first call of days 12 and 13 can be seen.
    e->idleTalkRange = 2;
    for (size_t i = 0; i < r.lines.size(); i++) {
      quiet();
      dad->idleTalk(r.day);
      EXPECT_EQ(subtitle(), r.lines[i] ? Said(r.lines[i]) : u"") << "call " << i;
      if (i == 0 && r.day >= 12) {
        EXPECT_FLOAT_EQ(e->idleTalkRange, 3);
      }
    }
  }
  // Day 16's lines only on his day-16 routine.
  dad->talkStep = 0;
  quiet();
  // He still has the routine of day 4 here, so the day passed in is not enough by itself.
  dad->idleTalk(16);
  EXPECT_EQ(subtitle(), u"");
  dad->routine = Father::DAY16;
  dad->idleTalk(16);
  EXPECT_EQ(subtitle(), Said(23));
}

TEST_F(Charles, TheDetectiveTalkStopsAfterTwoStepsWhileThePlayerIsFar) {
  // Made before him, so that the detective is already in his slot when the day is set up.
  EnemyManager& detective = character(u"Police01", Vec(7, 0, 6));
  ASSERT_EQ(g.character(Father::DETECTIVE), &detective);
  ASSERT_NO_FATAL_FAILURE(make(GameSaves::MAIN, 14));
  EXPECT_EQ(dad->routine, Father::DAY14);
  // 6 away along z. The later move to z 7 brings the player to about 1.
  player->pos(Vec(6, 0.9f, 12)); // farther than 3
  for (Int i = 0; i < 4; i++) {
    // Both speakers are marked silent before each call, so that only the distance can hold the
    // talk back.
    e->talking = detective.talking = false;
    dad->idleTalk(14);
  }
  EXPECT_EQ(dad->talkStep, 2) << "only the first two steps while far";
  player->pos(Vec(6, 0.9f, 7));
  e->talking = detective.talking = false;
  GetStoryScreen().subtitle.clear();
  dad->idleTalk(14);
  EXPECT_EQ(subtitle(), Said(27));
  EXPECT_EQ(dad->talkStep, 3);
}

// --- the final scene ---

TEST_F(Charles, TwoDeathsBringThePillarDownOnceThenTheFight) {
  finalProps();
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  g.achievements = &stats;
  ASSERT_NO_FATAL_FAILURE(make(GameSaves::FINAL_SCENE, 20));
  // Set up: the props found, the pillar and its pieces hidden.
  EXPECT_EQ(dad->routine, Father::FINAL);
  EXPECT_EQ(dad->pillarMain.get(), pillar);
  EXPECT_EQ(dad->extinguisher.get(), extinguisher);
  EXPECT_EQ(dad->lobbyWall.get(), lobby);
  EXPECT_FALSE(e->flammable);
  EXPECT_TRUE(pillar->actor().kinematic());
  EXPECT_FALSE(pillar->animating);
  // The two deaths, each counted with its achievement.
  dad->setState(3);
  EXPECT_EQ(ST::Harness::Log().records("SetAchievement").back().args, "ACH_KILL_18");
  dad->update();
  EXPECT_EQ(e->currentAction(), 5) << "waits with his idle action";
  dad->setState(3);
  EXPECT_EQ(ST::Harness::Log().records("SetAchievement").back().args, "ACH_KILL_19");
  ASSERT_EQ(dad->finalPhase, Father::CAMERA);
  // The camera and the level-up, then the crash timer.
  dad->update();
  EXPECT_EQ(dad->finalPhase, Father::CRASH);
  EXPECT_FALSE(extinguisher->actor().collision());
  // Stops one step short, to show that nothing breaks early; the single update after it is the
  // crash itself.
  updates(Father::CRASH_STEP - 1);
  EXPECT_FALSE(piece1->broken);
  EXPECT_EQ(created(u"obj/particles/fallingDust.obj"), 0);
  dad->update(); // 2.5 s
  EXPECT_TRUE(piece1->broken);
  EXPECT_TRUE(piece2->broken);
  EXPECT_TRUE(pillar->animating);
  EXPECT_EQ(pillar->weight, 4);
  EXPECT_TRUE(VedrinTest::Hidden(*lobby->mesh(), 1)) << "the wall's pillar";
  EXPECT_FALSE(VedrinTest::Hidden(*lobby->mesh(), 0));
  EXPECT_EQ(e->scaredAnim, Str("Anim/father/extinquish.anim"));
  // Each effect exactly once, whatever the float sums would say.
  updates(10);
  EXPECT_EQ(created(u"obj/particles/fallingDust.obj"), 2);
  EXPECT_EQ(created(u"obj/particles/dust/largedustcloud.obj"), 1);
  // So far CRASH_STEP + 10 updates have run. This brings the total to CUTSCENE_STEP - 1, so the
  // next single update is the one that starts the cutscene.
  updates(Father::CUTSCENE_STEP - Father::CRASH_STEP - 11);
  EXPECT_EQ(director.number, 0);
  dad->update(); // 5 s
  EXPECT_EQ(director.number, 40);
  EXPECT_EQ(dad->finalPhase, Father::FIGHT);
  EXPECT_FLOAT_EQ(pillar->animSpeed, 0);
  // Sets the number back to 0, so that a second start would show up as 40 again.
  director.reset();
  updates(20);
  EXPECT_EQ(director.number, 0) << "the cutscene starts once";
  EXPECT_EQ(created(u"obj/particles/fallingDust.obj"), 2);
}

TEST_F(Charles, ThePillarHeldThreeSecondsKillsHimOnlyOnTheDeathSpot) {
  // 1 and 4 from the spot along x; the -0.1 puts him on the floor, as the spot itself lies at 0.1.
  const struct {
    Vec  at;
    Bool dies;
  } rows[] = {{DEATH_SPOT + Vec(1, -0.1f, 0), true}, {DEATH_SPOT + Vec(4, -0.1f, 0), false}};
  waypoint(u"deathSpot", {DEATH_SPOT});
  finalProps();
  ASSERT_NO_FATAL_FAILURE(make(GameSaves::FINAL_SCENE, 20));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.dies);
    GetCameraControl().reset();
    // The row before ended with the pillar thrown and may have left him dying, so the fight is set
    // up again by hand.
    dad->routine = Father::FINAL;
    dad->finalPhase = Father::FIGHT;
    dad->pillarHoldTime = 0;
    e->teleport(r.at);
    e->state = 14; // not after the player meanwhile
    // Another object held does not count.
    sk.phase = 1;
    sk.target.set(extinguisher);
    // 40 steps would be more than enough with the pillar, so the zero shows that the kind of
    // object decides and not the holding.
    updates(40);
    EXPECT_FLOAT_EQ(dad->pillarHoldTime, 0);
    // The pillar: three seconds of updates, then it falls.
    sk.target.set(pillar);
    updates(30);
    // At three seconds the pillar still hangs; it takes one step more. Letting go in between
    // neither adds to the time nor resets it, so the holding need not be unbroken.
    EXPECT_EQ(dad->finalPhase, Father::FIGHT);
    sk.target.clear();
    updates(5);
    EXPECT_NEAR(dad->pillarHoldTime, 3, 1e-3f) << "let go: the time reached stays";
    sk.target.set(pillar);
    updates(1);
    EXPECT_EQ(dad->finalPhase, Father::THROWN);
    EXPECT_FLOAT_EQ(pillar->animSpeed, 1);
    EXPECT_FALSE(pillar->actor().ray());
    EXPECT_EQ(dad->routine, r.dies ? Father::DYING : Father::FINAL);
    if (!r.dies) {
      EXPECT_TRUE(GetCameraControl().cinematic) << "the player held";
    }
    // The throw switched the ray off; the next row has to see it go off again.
    pillar->actor().ray(true);
  }
}

TEST_F(Charles, AFireBallWithinOneIsPutOut) {
  finalProps();
  // In this mode the set-up goes straight to the fight and raises the player's skills, with no
  // deaths, camera or crash before it.
  ASSERT_NO_FATAL_FAILURE(make(GameSaves::OTHER, 0));
  EXPECT_EQ(dad->finalPhase, Father::FIGHT);
  EXPECT_EQ(sk.combustionLevel, 5);
  EXPECT_EQ(sk.telekinesisLevel, 5);
  // Measured from his position, the offsets are about 0.71 and 1.58 long, one on each side of the
  // limit of 1.
  const struct {
    Vec  offset;
    Bool putOut;
  } rows[] = {{Vec(0, 0.5f, 0.5f), true}, {Vec(0, 0.5f, 1.5f), false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.putOut);
    player->combustionStart = e->pos() + r.offset; // where a ball places itself
    Game::ObjParams p = MVTest::ObjTemplate(e->pos() + r.offset);
    p.type(true, "OBJ_FIREBALL");
    p.phys(true, PhysBodyPtr().require(u"item.phys"));
    FireBall& b = g.fireBalls.New();
    b.create(p);
    b.charge = 1.5f;
    // Back to idle with no action number, or the spray of the first row would count as action 6 in
    // the second.
    e->actionBreak();
    e->currentActionNumber = 0;
    e->state = 2;
    dad->think();
    EXPECT_EQ(b.stopped, r.putOut);
    EXPECT_FLOAT_EQ(b.charge, r.putOut ? 0 : 1.5f);
    EXPECT_EQ(e->currentAction() == 6, r.putOut);
    // Counted over both rows: the first makes one spray and the second must add none.
    EXPECT_EQ(created(u"obj/particles/extinquish.obj"), 1) << "one spray for the one put out";
    if (e->ctrl.actor.is()) {
      EXPECT_TRUE(b.actor().ignored(e->ctrl.actor));
    }
    g.fireBalls.clear();
  }
  // The extinguisher is in his hand from the first frame of the fight.
  EXPECT_TRUE(dad->grab.is());
  EXPECT_EQ(extinguisher->weight, 2);
}

TEST_F(Charles, TheStabStrikesThePlayerOnceAheadOfHim) {
  finalProps();
  ASSERT_NO_FATAL_FAILURE(make(GameSaves::OTHER, 0, Vec(6, 0, 6)));
  // 1 ahead of him, since he is turned towards +z next.
  player->pos(Vec(6, 0.9f, 7));
  player->skel.create(Skeletons.require(u"actor.skel"), 1, Matrix(1, Vec(6, 0, 7))); // a body to fall with
  e->faceTowards(Vec(6, 0, 10));
  Script::PlayAction(*e, 2, 10, 3);
  // step() advances the animation to its strike events and think() acts on them. The loop ends as
  // soon as the strike changes the routine; the limit of 40 only keeps a failing run from going on
  // for ever.
  for (Int i = 0; i < 40 && dad->routine == Father::FINAL; i++) {
    step(*e);
    dad->think();
  }
  EXPECT_EQ(dad->routine, Father::DONE);
  EXPECT_TRUE(player->ragdolled);
  // The fight is over: a second swing strikes no more.
  player->ragdolled = false;
  Script::PlayAction(*e, 2, 10, 3);
  for (Int i = 0; i < 40; i++) {
    step(*e);
    dad->think();
  }
  EXPECT_FALSE(player->ragdolled);
}

TEST_F(Charles, AfterDeathCutsceneThirtySixStartsWhenTheFadeHasRun) {
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  g.achievements = &stats;
  DoorsObject& d1 = VedrinTest::NewDoor(g, u"maindoor1", Vec(3, 1, 3));
  // In capitals on purpose: the main doors are found whatever the case of their names, while the
  // kitchen door has to stay shut.
  DoorsObject& d2 = VedrinTest::NewDoor(g, u"MAINDOOR2", Vec(4, 1, 3));
  DoorsObject& other = VedrinTest::NewDoor(g, u"kitchen", Vec(5, 1, 3));
  finalProps();
  ASSERT_NO_FATAL_FAILURE(make(GameSaves::FINAL_SCENE, 20));
  dad->die();
  EXPECT_EQ(ST::Harness::Log().records("SetAchievement").back().args, "ACH_KILL_20");
  EXPECT_TRUE(d1.opened()) << "opens";
  EXPECT_TRUE(d2.opened()) << "opens";
  EXPECT_FALSE(other.opened());
  EXPECT_EQ(dad->routine, Father::DYING);
  EXPECT_FALSE(extinguisher->actor().kinematic());
  EXPECT_NEAR(dad->deathEndTime, Time.time() + 3, 1e-3f);
  // 200 ticks of 20 ms are 4 s, enough to pass the 3 s until deathEndTime. While that time has not
  // passed, each step checks that no cutscene has begun.
  for (Int i = 0; i < 200 && director.number == 0; i++) {
    Tick(20);
    dad->update();
    if (Time.time() <= dad->deathEndTime) {
      EXPECT_EQ(director.number, 0);
    }
  }
  EXPECT_EQ(director.number, 36);
  EXPECT_EQ(dad->routine, Father::DONE);
}

TEST_F(Charles, SetStateEvents) {
  ASSERT_NO_FATAL_FAILURE(make(GameSaves::MAIN, 16));
  EXPECT_EQ(dad->routine, Father::DAY16);
  dad->setState(6);
  EXPECT_TRUE(dad->watchingPlayer);
  // Saved before event 1, which puts him on this path at once: x is then 3, the third of the four
  // points.
  waypoint(u"fatherNailgun", {Vec(1, 0.1f, 1), Vec(2, 0.1f, 1), Vec(3, 0.1f, 1), Vec(4, 0.1f, 1)});
  dad->setState(1);
  EXPECT_FALSE(dad->watchingPlayer);
  EXPECT_EQ(dad->routine, Father::WALK16);
  EXPECT_TRUE(e->canControl);
  EXPECT_EQ(e->waypointName, Str("fatherNailgun"));
  EXPECT_NEAR(e->pos().x, 3, 0.05f);
  // Arrived: cutscene 33, then the resume routine.
  e->state = 17;
  dad->update();
  EXPECT_EQ(director.number, 33);
  EXPECT_EQ(dad->routine, Father::RESUME);
  e->state = 10;
  dad->update();
  EXPECT_EQ(e->state, 2);
}

TEST_F(Charles, ReloadedHeIsSetUpAgainByTheDay) {
  ASSERT_NO_FATAL_FAILURE(make(GameSaves::MAIN, 12));
  File block;
  block.writeMem();
  dad->save(block);
  // Since the script saves no data, its routine after a load can only come from setup() and
  // setDay(). The reloaded one is expected to start from WORK, so reaching PAPERS shows that the
  // day decides.
  EXPECT_EQ(block.size(), 0) << "nothing of his own";
  Father* loaded = VedrinTest::ReloadedScript<Father>(*e, Father::WORK);
  ASSERT_NE(loaded, nullptr);
  loaded->setup();
  loaded->setDay(12);
  EXPECT_EQ(loaded->routine, Father::PAPERS);
  VedrinTest::ClearCharacterSlots(g);
}

} // namespace father_test
