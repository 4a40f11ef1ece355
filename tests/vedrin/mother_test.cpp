// Nancy's script on the physics stand-in and the manual clock: her set-up
// with the saved values checked, her day set-ups, each chore through its
// trigger or item (the toys past five, the laundry that must reach exactly
// ten), her daytime walk's actions, the night patrol's catch by distance
// and gait, the television's blackout through the antenna and the
// flashlight, the walk to the janitor, the park bench up to the father's
// call, her idle talk and the day-7 talk with the tutor, her death, and the
// 13 bytes she saves.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "actor_rig.h"
#include "application/mouse.h"
#include "characters/enemy_manager.h"
#include "characters/mother.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "graphics/particles.h"
#include "mesh/mesh.h"
#include "objects/chores.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/object_debris.h"
#include "objects/static_object.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/usable_trigger.h"
#include "objects/world_time.h"
#include "part_meshes.h"
#include "platform/steam/steam_api.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "game_type_enum.h"
#include "script_world.h"
#include "vedrin_files.h"

using namespace MV;

namespace mother_test {
namespace ST = Platform::Steam;
using VedrinTest::Listener;

// Handed to the skeleton loader as the place of "HandPoint". The television test later checks that
// the flashlight she carries ends up at this point.
const Vec HAND(0.3f, 1.0f, 0.2f);
// "mother.mesh": the actor's body with her parts "normal" and "gore", on
// "mother.skel" with her hand point.
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  return VedrinTest::LoadActorSkeletonWithPoint(s, name, u"mother.skel", "HandPoint", HAND);
}
// The rig's loader is called with "actor.mesh" in place of her own name, so she gets the rig's
// body. The order of the part names matters: "normal" is part 0 and "gore" part 1, and the set-up
// test asks for them by those numbers. Other names go straight to the rig's loader.
Bool LoadMesh(Mesh& m, const Str& name) {
  if (!Equal(name(), u"mother.mesh")) return VedrinTest::LoadActorMesh(m, name);
  VedrinTest::NameParts(m, {"normal", "gore"});
  VedrinTest::LoadActorMesh(m, u"actor.mesh");
  m.skeleton(Skeletons.require(u"mother.skel"));
  return true;
}
// Her actions 1 to 4, each a second long.
const VedrinTest::EventAnim ANIMS[] = {
    {u"anim/n1.anim", 1, {}}, {u"anim/n2.anim", 1, {}}, {u"anim/n3.anim", 1, {}}, {u"anim/n4.anim", 1, {}}};
// The file names in ANIMS match the "action1" to "action4" parameters that character() writes. The
// chairs also name "anim/n1.anim" as their animation.
Bool LoadAnimation(Animation& a, const Str& name) { return VedrinTest::LoadEventAnimation(ANIMS, a, name); }
// Her day-10 flashlight (an item), the nail of her death (a debris piece)
// and a toy (an item the world's areas hold, so that a trigger finds it).
Bool LoadTemplate(Game::ObjParams& t, const Str& name) {
  // Two flags tell three names apart: a name that is neither the flashlight nor the toy, yet gets
  // past the next line, is the nail. Unknown names return false.
  const Bool light = Equal(name(), u"obj/wayne_flashlight.obj"), toy = Equal(name(), u"obj/items/toy.obj");
  if (!light && !toy && !Equal(name(), u"obj/special/nail.obj")) return false;
  t.type(true, light || toy ? "OBJ_ITEM" : "OBJ_DEBRIS");
  t.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
  t.phys(true, PhysBodyPtr().require(u"item.phys"));
  MVTest::TextParam(t, u"name", light ? u"flashlight" : toy ? u"toy" : u"nail");
  return true;
}

// Her goal is expected 1.5 further along z than this, at (20, 0, 7.5).
const Vec JANITOR_AT(20, 0, 6);

// Fixture that builds a small house with her in it. SetUp makes the files, world, waypoints and
// props, and she comes last. The tests then mostly write the state a player or the engine would
// cause (flags, distances, point indices) straight into the objects, call update(), think(), use()
// or idleTalk() by hand, and read the result.
class Nancy : public VedrinTest::ScriptWorld {
 protected:
  Mother*        mom = nullptr;
  Chores&        chores = GetChores();
  // Mouse buttons that serve as the player's walk and run keys. They have no effect until a test
  // binds them to keyForward and keyRun, as the night patrol test does.
  InputButton    forward{INPUT_MOUSE, 3}, runKey{INPUT_MOUSE, 4};
  // Borrowed pointers into the containers of g. Once an object has been given to objRemove, its
  // pointer here must not be used again.
  ItemObject *   compressor = nullptr, *nailgun = nullptr, *plug = nullptr, *toothbrush = nullptr,
             *antenna = nullptr, *earings = nullptr;
  UsableTrigger *fuse = nullptr, *nailgunPlace = nullptr;
  TriggerObject *toybox = nullptr, *trashcan = nullptr, *white = nullptr, *colored = nullptr;
  UsableAnimated* tv = nullptr;
  EnemyManager*   dad = nullptr;
  Listener*       dadHeard = nullptr;

  // The order matters. The loaders come before the objects that need their resources, the world
  // before the waypoints and props, and the props and the father before her, because her first
  // step looks them up.
  void SetUp() override {
    ScriptWorld::SetUp();
    // Must be set before she is stepped at the end, since that first step sets her up for the
    // current day.
    GetWorldTime().day = 2;
    GetWorldTime().dayNight = WorldTime::DAY;
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Animation> = LoadAnimation;
    ResourceLoader<Game::ObjParams> = LoadTemplate;
    // A fatal assertion inside a helper only returns from that helper. The wrapper makes SetUp
    // stop as well.
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    // Her lines "n<n>" and the tutor's "t<n>".
    std::vector<VedrinTest::SubtitleRow> rows;
    for (Int c = 1; c <= Mother::CATEGORY; c++) {
      const std::u16string cat(Localization::speakerName(c)());
      if (c == Mother::CATEGORY || c == Mother::TUTOR_CATEGORY)
        for (Int n = 1; n <= 52; n++)
          rows.push_back({cat, std::u16string(Str(S + n)()), {Str(S + (c == Mother::CATEGORY ? "n" : "t") + n)()}});
      else rows.push_back({cat, u"0", {u"other"}});
    }
    ASSERT_TRUE(VedrinTest::WriteSubtitles(files.path("data/localization/subtitles_en.xml"), rows));
    ASSERT_TRUE(GetLocalization().load());
    // The particles of the blackout and of her death.
    std::filesystem::create_directories(files.path("data/particle"));
    // One small burst without an image is saved under five names, enough for effects that are
    // loaded by file name.
    Particles burst;
    burst.create(ImagePtr(), Color(200, 20, 20, 255), 8, 0.05f, 1);
    for (const char16_t* f : {u"data/particle/sparkles.particle", u"data/particle/bloodburst.particle",
                              u"data/particle/bloodburst2.particle", u"data/particle/bloodburst3.particle",
                              u"data/particle/bloodSpray4.particle"})
      ASSERT_TRUE(burst.save(f, false));
    // A world on file with the items' and the debris' types, so that the
    // flashlight and the nail are made in it.
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] {
      Game::World.setObjType(g.items, 7, g.items.objClass());
      Game::World.setObjType(g.debris, 6, g.debris.objClass());
      Game::World.setObjType(g.enemies, 9);
    }));
    ASSERT_TRUE(Game::World.path().set(&floor, VecI2(0, 0)));
    std::vector<Vec> walk, night;
    // Points 0 to 5 run from x = 2 to x = 7. The day table expects her at point 0, (2, 10) on the
    // floor plan.
    for (Int i = 0; i < 6; i++) walk.push_back(Vec(2 + Flt(i), 0.1f, 10));
    // Eighteen points, 0 to 17, half a unit apart. The patrol test works with indices 15 to 17, so
    // a shorter list would not do. Point 16 lies at x = 2 + 0.5 * 16 = 10, where that test puts
    // her.
    for (Int i = 0; i < 18; i++) night.push_back(Vec(2 + 0.5f * Flt(i), 0.1f, 14));
    waypoint(u"mother_start", walk, Game::WAYPOINT_LOOP);
    waypoint(u"nightMom", night, Game::WAYPOINT_LOOP);
    waypoint(u"motherNight10", {Vec(4, 0.1f, 4), Vec(6, 0.1f, 4)}, Game::WAYPOINT_PING_PONG);
    // Point 1 of this waypoint and of the next two is what the tests look at: she stands at (11,
    // 20) on day 7, the player at (22, 24) on day 16, and the father is brought to (26, 4).
    waypoint(u"teacherDeath", {Vec(10, 0.1f, 20), Vec(11, 0.1f, 20)});
    waypoint(u"MotherSit", {Vec(22, 0.1f, 22), Vec(22, 0.1f, 24)});
    waypoint(u"grandfather4", {Vec(26, 0.1f, 2), Vec(26, 0.1f, 4), Vec(26, 0.1f, 6)});
    GetCameraControl().reset();
    GetCutsceneDirector().reset();
    GetEffectsManager().blackout = false;
    // chores is a reference to the game's own record, so this assignment clears the shared one and
    // the sums start from zero.
    chores = Chores();
    player = &VedrinTest::NewPlayer(g, Vec(28, 0.9f, 28));
    // Two of the props the walks that do not stop look for: the first counts.
    compressor = &VedrinTest::NewItem(g, u"compressor", Vec(20, 0.3f, 20));
    VedrinTest::NewItem(g, u"COMPRESSOR", Vec(21, 0.3f, 21));
    nailgun = &VedrinTest::NewItem(g, u"nailgun", Vec(20, 0.3f, 22));
    plug = &VedrinTest::NewItem(g, u"compPlugin", Vec(20, 0.3f, 24));
    toothbrush = &VedrinTest::NewItem(g, u"toothbrush", Vec(3, 1, 3));
    antenna = &VedrinTest::NewItem(g, u"antenna", Vec(5, 1.5f, 3));
    earings = &VedrinTest::NewItem(g, u"earings", Vec(6, 1, 3));
    fuse = &place(u"fuse", Vec(24, 1, 20));
    place(u"nailgun", Vec(24, 1, 23)); // an earlier place: the walk that stops keeps the last
    nailgunPlace = &place(u"nailgun", Vec(24, 1, 22));
    toybox = &trigger(u"toybox", u"toy", Vec(2, 0, 2));
    trashcan = &trigger(u"trashcan", u"trash", Vec(2, 0, 4));
    white = &trigger(u"whiteClothes", u"white", Vec(2, 0, 6));
    colored = &trigger(u"coloredClothes", u"colored", Vec(3, 0, 6));
    tv = &VedrinTest::NewUsable(g, u"motherTv", Vec(5, 0.5f, 2));
    chair(u"motherChair", Vec(4, 0, 5));
    chair(u"mother_parkbench", Vec(22, 0, 22.5f));
    // Placed before her spawn so that her set-up finds him. His script is then swapped for a
    // recorder, which shows what she tells him without him acting on it.
    dad = &character(u"father", Vec(26, 0, 8));
    dadHeard = listen(*dad);
    e = &character(u"Mother", Vec(6, 0, 6));
    // The name "Mother" is what gives the character her script. If another script had been made,
    // the cast would give null, and the assertion below keeps the test body from running.
    mom = dynamic_cast<Mother*>(e->script);
    ASSERT_NE(mom, nullptr);
    step(*e); // spawned: her hand point found, set up for day 2
    e->nearby = true;
  }
  // Nearly everything touched here is global and would leak into the next test. The character
  // slots are emptied before the enemies they point to, and the containers before the world is
  // deleted.
  void TearDown() override {
    Ms.release(forward.button), Ms.release(runKey.button), Ms.clear();
    GetCameraControl().reset();
    GetCutsceneDirector().reset();
    GetStoryScreen().subtitle.clear();
    GetStoryScreen().notice.clear();
    GetEffectsManager().blackout = false;
    GetInventory().reset();
    GetSkillManager().phase = 0;
    GetSkillManager().target.clear();
    chores = Chores();
    VedrinTest::ClearJournalProfiles();
    // The death test points this at a local object. Clearing it here covers the case where a
    // failed assertion ends that test before its own last line.
    g.achievements = nullptr;
    GetWorldTime().day = 0;
    GetWorldTime().dayNight = WorldTime::DAY;
    VedrinTest::ClearCharacterSlots(g);
    g.enemies.clear();
    g.items.clear();
    g.debris.clear();
    g.doors.clear();
    g.triggers.clear();
    g.usableTriggers.clear();
    g.usableAnimated.clear();
    g.statics.clear();
    g.players.objClear();
    Game::World.del();
    Game::Waypoints.del();
    VedrinTest::DropTemplates();
    ScriptWorld::TearDown();
  }
  void waypoint(const char16_t* name, const std::vector<Vec>& points, Int mode = Game::WAYPOINT_SINGLE) {
    VedrinTest::SaveWaypoint(*folder, name, points, mode);
  }
  // A trigger that she knows by its name and that takes items of the given name. The parameters
  // are sorted after the last one is added and before create() reads them.
  TriggerObject& trigger(const char16_t* name, const char16_t* item, const Vec& at) {
    TriggerObject&  t = g.triggers.New();
    Game::ObjParams p = MVTest::ObjTemplate(at);
    MVTest::TextParam(p, u"name", name);
    MVTest::TextParam(p, u"item", item);
    p.sortParams();
    t.create(p);
    return t;
  }
  // A place has no name here, only the item it is for. That is why two places for "nailgun" can
  // stand side by side and the set-up test can tell which one she keeps.
  UsableTrigger& place(const char16_t* item, const Vec& at) {
    UsableTrigger&  t = g.usableTriggers.New();
    Game::ObjParams p = MVTest::ObjTemplate(at);
    MVTest::TextParam(p, u"item", item);
    p.sortParams();
    t.create(p);
    return t;
  }
  // The chair flag, name and animation are written after create(), since this template carries no
  // parameters for them.
  void chair(const char16_t* name, const Vec& at) {
    StaticObject&   c = g.statics.New();
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.sortParams();
    c.create(p);
    c.chair = true;
    c.objName = name;
    c.chairAnim = u"anim/n1.anim";
  }
  // Whatever the name, the character gets her mesh and her four actions, so the father, janitor
  // and tutor of the tests share her body. Name and place are what differ.
  EnemyManager& character(const char16_t* name, const Vec& at) {
    EnemyManager&   c = g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(at, u"mother.mesh");
    MVTest::TextParam(p, u"name", name);
    for (Int i = 1; i <= 4; i++) MVTest::TextParam(p, Str(S + "action" + i)(), Str(S + "anim/n" + i + ".anim")());
    p.sortParams();
    c.create(p);
    return c;
  }
  // The old script is deleted because its pointer is about to be overwritten. The Listener then
  // belongs to the character, and the returned pointer is only for reading its events.
  static Listener* listen(EnemyManager& c) {
    Listener* l = new Listener(c);
    delete c.script;
    c.script = l;
    return l;
  }
  // Set up for the day as each day start does (setup, then setDay).
  void day(Int d) {
    GetWorldTime().day = d;
    mom->setup();
    mom->setDay(d);
  }
  // An unset string becomes an empty one, so that a test can compare silence with u"" without
  // building a string from nothing.
  std::u16string subtitle() const {
    const Str& s = GetStoryScreen().subtitle;
    return s.is() ? std::u16string(s()) : std::u16string();
  }
  // The speaker's name followed by the text of the subtitle row: Said(45) is "Nancy: n45".
  static std::u16string Said(Int n) { return u"Nancy: n" + std::u16string(Str(S + n)()); }
  // Makes her ready to speak again. A line leaves a cooldown of about 8 seconds that would keep
  // the next one back, and a subtitle left over from before could pass for a new one.
  void quiet() {
    e->talking = false;
    e->talkCooldown = 0;
    GetStoryScreen().subtitle.clear();
  }
  // Whole chores plus the started fraction, so the result does not depend on when progress carries
  // over into completed. A total of 1.2 may be stored as one chore and 0.2.
  Flt choresDone() const { return Flt(chores.completed) + chores.progress; }
  // Compares the floor plan only. Height is ignored, so a point at 0.1 matches a character
  // standing at 0.6.
  Bool near(const Vec& a, const Vec& b) const { return Dist(Vec2(a.x, a.z), Vec2(b.x, b.z)) < 0.05f; }
  // Items put into a trigger as its own update counts them.
  static void deliver(TriggerObject& t, Int items) {
    t.count += items;
    t.triggered = true;
  }
};

// --- set-up and save ---

TEST_F(Nancy, SetupFindsHerPropsHidesTheGoreAndKeepsOnlyLoadedValuesInRange) {
  EXPECT_EQ(e->displayName, Str("Nancy"));
  EXPECT_EQ(g.character(Mother::SELF), e);
  EXPECT_EQ(e->followUpCutscene, 33);
  EXPECT_EQ(e->decalKind, 2);
  EXPECT_EQ(mom->compressor.get(), compressor) << "the first in container order";
  EXPECT_EQ(mom->nailgunSwitch.get(), nailgunPlace) << "the last in container order";
  EXPECT_FALSE(nailgunPlace->disabled);
  EXPECT_EQ(mom->fuse.get(), fuse);
  EXPECT_EQ(mom->father.get(), dad);
  EXPECT_EQ(mom->toybox.get(), toybox);
  EXPECT_EQ(mom->whiteClothes.get(), white);
  EXPECT_EQ(mom->tv.get(), tv);
  EXPECT_FALSE(VedrinTest::Hidden(*e->mesh, 0));
  EXPECT_TRUE(VedrinTest::Hidden(*e->mesh, 1)) << "gore";
  // Values inside 0 to 5, 0 to 5 and 0 to 10 survive. Anything outside becomes 0 and is not cut to
  // the nearest bound: 6 toys come back as 0, not 5.
  const struct {
    Int  choreStep, toys, clothes;
    Int  stepAfter, toysAfter, clothesAfter;
  } rows[] = {
      {7, 6, 11, 0, 0, 0}, {-1, -1, -1, 0, 0, 0}, {0, 0, 0, 0, 0, 0},
      {1, 1, 1, 1, 1, 1},  {5, 5, 10, 5, 5, 10},  {3, 4, 9, 3, 4, 9},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.choreStep);
    // Saved, loaded into a new character, then set up at its spawn.
    mom->choreStep = r.choreStep, mom->toysCount = r.toys, mom->clothesCount = r.clothes;
    // Saved as false but expected to be true after setup(), while the toothbrush is still there to
    // be used.
    mom->toothbrushOpen = false;
    Mother* loaded = nullptr;
    {
      File f;
      f.writeMem();
      ASSERT_TRUE(e->save(f));
      File block;
      block.writeMem();
      mom->save(block);
      // Three integers of 4 bytes and one byte for the toothbrush flag: 12 + 1.
      EXPECT_EQ(block.size(), 13);
      EnemyManager& l = g.enemies.New();
      // Saving and loading share one memory file, so it has to be rewound before it is read.
      f.pos(0);
      ASSERT_TRUE(l.load(f));
      loaded = dynamic_cast<Mother*>(l.script);
      ASSERT_NE(loaded, nullptr);
    }
    // load() passes even the values out of range through unchanged. The range check belongs to
    // setup(), so nothing may rely on these fields between the two calls.
    EXPECT_EQ(loaded->choreStep, r.choreStep) << "read back as saved";
    EXPECT_EQ(loaded->toysCount, r.toys);
    EXPECT_EQ(loaded->clothesCount, r.clothes);
    loaded->setup();
    EXPECT_EQ(loaded->choreStep, r.stepAfter);
    EXPECT_EQ(loaded->toysCount, r.toysAfter);
    EXPECT_EQ(loaded->clothesCount, r.clothesAfter);
    EXPECT_TRUE(loaded->toothbrushOpen);
  }
  // setup() enters its character in her slot, so the characters loaded above may have taken it. It
  // is handed back to the one the fixture made.
  g.setCharacter(Mother::SELF, e);
}

TEST_F(Nancy, AShortBlockLeavesHerAsSetupMakesHer) {
  File block;
  block.writeMem();
  // The three integers are complete and in range, and differ from the values she holds (2, 1, 5).
  // If load() stored fields before it noticed the missing byte, the comparisons below would show
  // it.
  block.putInt(3).putInt(4).putInt(9); // the toothbrush byte missing
  block.pos(0);
  mom->choreStep = 2, mom->toysCount = 1, mom->clothesCount = 5;
  EXPECT_FALSE(mom->load(block));
  EXPECT_EQ(mom->choreStep, 2);
  EXPECT_EQ(mom->toysCount, 1);
  EXPECT_EQ(mom->clothesCount, 5);
}

// --- days ---

TEST_F(Nancy, EachDaySetsHerUp) {
  // The expected places come from SetUp: point 0 of "mother_start" for the walks, point 1 of
  // "teacherDeath" on day 7, point 0 of "motherNight10" on day 10. On day 16 she sits 0.75 before
  // the bench, at 22.5 - 0.75 = 21.75.
  const struct {
    Int  day, routine, state;
    Vec  at; // (0, 0, 0): where she stood
    Flt  talkRange;
    Bool toyboxDisabled;
  } rows[] = {
      {1, Mother::WALK, 2, Vec(2, 0.1f, 10), 2, true},
      {2, Mother::WALK, 0, Vec(2, 0.6f, 10), 2, false},
      {6, Mother::DAY6, 2, Vec(0, 0, 0), 2, false},
      {7, Mother::DAY7, 2, Vec(11, 0.1f, 20), 5, false},
      {10, Mother::TELEVISION, 26, Vec(4, 0.1f, 4), 2, false},
      {12, Mother::WALK, 0, Vec(2, 0.6f, 10), 2, false},
      {16, Mother::BENCH, 2, Vec(22, 0.1f, 21.75f), 2, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    // One character runs through all rows, so her action is ended and she is moved to neutral
    // ground. Otherwise a row could pass on the place the previous day gave her.
    e->actionBreak();
    e->state = 2;
    e->teleport(Vec(8, 0, 8));
    const Vec before = e->pos();
    day(r.day);
    EXPECT_EQ(mom->routine, r.routine);
    EXPECT_EQ(e->state, r.state);
    EXPECT_TRUE(near(e->pos(), r.at == Vec(0, 0, 0) ? before : r.at));
    EXPECT_FLOAT_EQ(e->idleTalkRange, r.talkRange);
    EXPECT_EQ(toybox->disabled, r.toyboxDisabled);
    EXPECT_FLOAT_EQ(e->speed, 4.1f);
  }
  // Day 10 keeps her in play at night; day 16 raises her profile and puts
  // the player at the bench's point 1.
  day(10);
  EXPECT_TRUE(e->noNightRest);
  EXPECT_TRUE(e->ignoreFloor);
  day(16);
  // The table has already set up day 16 once, and this is the second time. The profile still reads
  // 0.25, so repeating the day must not add to it.
  EXPECT_FLOAT_EQ(GetProfileProgress(Mother::PROFILE), 0.25f);
  EXPECT_TRUE(near(player->pos(), Vec(22, 0.6f, 24)));
  EXPECT_TRUE(GetStoryScreen().fadeActive);
}

// --- the chores ---

TEST_F(Nancy, TheToysCountPastFiveAndOnlyTheFifthCompletesTheBox) {
  deliver(*toybox, 3);
  mom->update();
  EXPECT_EQ(mom->toysCount, 3);
  EXPECT_FALSE(toybox->triggered);
  // Her update takes the delivery over and empties the trigger. If the count stayed, the same
  // three toys would be added again on the next update.
  EXPECT_EQ(toybox->count, 0);
  EXPECT_NEAR(choresDone(), 0.3f, 1e-4f);
  EXPECT_FALSE(toybox->removeRequest);
  EXPECT_EQ(mom->choreStep, Mother::TOYS);
  // Four more at once: seven in all, the box done with at most 0.5 added.
  deliver(*toybox, 4);
  mom->update();
  EXPECT_EQ(mom->toysCount, 7);
  EXPECT_NEAR(choresDone(), 0.7f, 1e-4f);
  EXPECT_TRUE(toybox->removeRequest);
  deliver(*toybox, 8);
  mom->update();
  // A toy is worth 0.1 and one update adds at most 0.5. Eight toys would make 0.8, which is cut to
  // 0.5, and 0.7 + 0.5 = 1.2.
  EXPECT_NEAR(choresDone(), 1.2f, 1e-4f) << "eight more add only 0.5";
  // Once the box has gone the toothbrush is the open chore.
  EXPECT_FALSE(toybox->update()) << "the box leaves the world";
  g.triggers.objRemove(toybox);
  mom->update();
  // The next chore opens because the box is gone, not because of the number of toys: seven were
  // counted above while the box was still standing.
  EXPECT_FALSE(mom->toybox.valid());
  EXPECT_EQ(mom->choreStep, Mother::TOOTHBRUSH);
}

// The other toy test writes the trigger's count itself. Here real items are laid in the box and
// the trigger's own update has to find them.
TEST_F(Nancy, TheToyBoxsOwnTriggerCountsTheToysPutIntoIt) {
  std::vector<ItemObject*> toys;
  Game::ObjParams*         tpl = Game::ObjParams::_Objs.get(u"obj/items/toy.obj");
  ASSERT_NE(tpl, nullptr);
  for (Int i = 0; i < 6; i++) {
    toys.push_back(dynamic_cast<ItemObject*>(Game::World.objCreateNear(*tpl, Matrix(1, Vec(10 + Flt(i), 0.3f, 20)))));
    ASSERT_NE(toys.back(), nullptr);
  }
  ASSERT_TRUE(toybox->update()); // its first update: the toys are wanted
  // The offset restarts with each batch, so toys 3 to 5 land where 0 to 2 were put. An assertion
  // that fails in this lambda leaves the lambda only; the test itself goes on.
  const auto putIn = [&](Int from, Int to) {
    for (Int i = from; i < to; i++) toys[i]->pos(toybox->pos() + Vec(0.1f * Flt(i - from), 0.25f, 0));
    Tick(1100); // the trigger looks once a second
    ASSERT_TRUE(toybox->update());
    mom->update();
  };
  putIn(0, 3);
  EXPECT_EQ(mom->toysCount, 3);
  EXPECT_NEAR(choresDone(), 0.3f, 1e-4f);
  EXPECT_FALSE(toybox->removeRequest);
  putIn(3, 6);
  EXPECT_EQ(mom->toysCount, 6) << "the sixth counts too";
  EXPECT_NEAR(choresDone(), 0.6f, 1e-4f);
  EXPECT_TRUE(toybox->removeRequest);
}

TEST_F(Nancy, EachChoreObjectDoneOpensTheNext) {
  // Taking the box away without filling it is enough to open the next chore. Nothing is credited
  // for it, so the sums below start from zero.
  g.triggers.objRemove(toybox);
  mom->update();
  EXPECT_EQ(mom->choreStep, Mother::TOOTHBRUSH);
  toothbrush->allUsesDone = true;
  mom->update();
  EXPECT_EQ(mom->choreStep, Mother::TRASH);
  EXPECT_FALSE(mom->toothbrushOpen);
  EXPECT_NEAR(choresDone(), 0.25f, 1e-4f);
  mom->update();
  EXPECT_NEAR(choresDone(), 0.25f, 1e-4f) << "the toothbrush counts once";
  deliver(*trashcan, 1);
  mom->update();
  EXPECT_NEAR(choresDone(), 0.5f, 1e-4f);
  EXPECT_TRUE(trashcan->removeRequest);
  EXPECT_FALSE(trashcan->update()) << "the trash can leaves the world";
  g.triggers.objRemove(trashcan);
  mom->update();
  EXPECT_EQ(mom->choreStep, Mother::EARRINGS);
  // The earrings are handed to her: dropped from the hand and used up.
  Inventory& inv = GetInventory();
  // Being in the inventory and being in the hand are separate, so both are set. use() takes its
  // handing-over path only with the earrings held; the empty-handed path is tested with her talk.
  inv.addItem(*earings, false);
  inv.held.set(earings);
  ASSERT_EQ(inv.heldItem(), earings);
  mom->use();
  EXPECT_EQ(inv.heldItem(), nullptr);
  EXPECT_TRUE(earings->used);
  // 0.25 for the toothbrush, 0.25 for the trash and 0.5 for the earrings.
  EXPECT_NEAR(choresDone(), 1.0f, 1e-4f);
  g.items.objRemove(earings);
  mom->update();
  EXPECT_EQ(mom->choreStep, Mother::LAUNDRY);
  // Only the coloured basket goes. The white one is still there, and the chores already count as
  // done.
  g.triggers.objRemove(colored);
  mom->update();
  EXPECT_EQ(mom->choreStep, Mother::ALL_DONE);
}

TEST_F(Nancy, TheLaundryCompletesOnlyAtExactlyTen) {
  // Completion tests for equality with ten. From nine, a delivery in both baskets is counted
  // within one update and gives eleven, so ten is never seen and the baskets stay.
  const struct {
    const char* what;
    Int         from;
    Bool        colored, white;
    Int         to;
    Bool        done;
  } rows[] = {
      {"one basket", 3, true, false, 4, false},
      {"the tenth in the white basket", 9, false, true, 10, true},
      {"the tenth in the coloured basket", 9, true, false, 10, true},
      {"both baskets from nine jump past ten", 9, true, true, 11, false},
      {"past ten", 11, true, false, 12, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // The baskets are shared by the rows, and a row that reaches ten leaves both requests set.
    colored->removeRequest = white->removeRequest = false;
    chores = Chores();
    mom->clothesCount = r.from;
    if (r.colored) deliver(*colored, 1);
    if (r.white) deliver(*white, 1);
    mom->update();
    EXPECT_EQ(mom->clothesCount, r.to);
    EXPECT_FALSE(colored->triggered || white->triggered);
    EXPECT_EQ(colored->removeRequest, r.done);
    EXPECT_EQ(white->removeRequest, r.done);
    // The credit is per update, not per garment: the row with both baskets counts two and still
    // adds 0.1.
    EXPECT_NEAR(choresDone(), 0.1f, 1e-4f);
  }
  chores = Chores();
  mom->update();
  EXPECT_FLOAT_EQ(choresDone(), 0) << "nothing delivered, nothing added";
}

// --- the daytime walk ---

TEST_F(Nancy, TheWalkPlaysHerActionsAtPointsTwoThreeAndFour) {
  const struct {
    Int point, action; // 0: none
  } rows[] = {{0, 0}, {1, 0}, {2, 3}, {3, 2}, {4, 3}};
  // Her pointCounter is not reset between rows, so the rows have to stay in walking order.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.point);
    e->state = 0;
    e->currentActionNumber = 0;
    e->prevPointIndex = r.point;
    mom->update();
    EXPECT_EQ(e->currentAction(), r.action);
    EXPECT_EQ(e->state, r.action ? 9 : 0);
  }
  // After point 4 the count starts over at point 1; an ended action walks on.
  e->state = 10;
  e->prevPointIndex = 1;
  mom->update();
  // At point 1 the counter already names point 2, the next one with an action.
  EXPECT_EQ(mom->pointCounter, 2);
  EXPECT_EQ(e->state, 0);
}

// --- the night patrol ---

TEST_F(Nancy, TheNightPatrolTurnsOnAWalkerWithinOneAndARunnerWithinFour) {
  GetWorldTime().dayNight = WorldTime::NIGHT;
  mom->setState(2);
  e->setWaypoint(u"nightMom"); // as the day progression gives it her
  ASSERT_EQ(mom->routine, Mother::NIGHT_PATROL);
  player->keyForward = &forward;
  player->keyRun = &runKey;
  // The limits are one unit for a walker and four for a runner, with rows on both sides of each. A
  // player already spotted by somebody else is left alone, even at a distance that would otherwise
  // start the chase.
  const struct {
    const char* what;
    Flt         distance;
    Bool        running, seen;
    Bool        chased;
  } rows[] = {
      {"walking, close", 0.9f, false, false, true},  {"walking, 1.5 away", 1.5f, false, false, false},
      {"running, 3.5 away", 3.5f, true, false, true}, {"running, seen by another", 3.5f, true, true, false},
      {"running, 4.5 away", 4.5f, true, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    e->state = 0;
    e->playerInView = false;
    e->distToPlayer = r.distance;
    GetGameHud().spotted = r.seen;
    // Both pushes belong to the if, joined by the comma. The buttons are held for a single update
    // and let go before the checks, so the next row starts with no key down.
    if (r.running) Ms.push(forward.button), Ms.push(runKey.button);
    mom->update();
    Ms.release(forward.button), Ms.release(runKey.button), Ms.clear();
    EXPECT_EQ(e->state, r.chased ? 2 : 0);
    if (r.chased) {
      EXPECT_TRUE(near(e->moveGoal, player->pos()));
    }
  }
  GetGameHud().spotted = false;
  // Lost from view, she walks on, from point 15 at the latest.
  e->distToPlayer = 20;
  e->state = 2;
  // Index 17 is past the limit, so she resumes at 15 and not at 17.
  e->prevPointIndex = 17;
  mom->update();
  EXPECT_EQ(e->state, 0);
  EXPECT_EQ(e->pointIndex, 15);
  // Seen within 10: her line 45 and the player held.
  e->playerInView = true;
  e->distToPlayer = 8;
  mom->update();
  EXPECT_EQ(subtitle(), Said(45));
  EXPECT_TRUE(GetCameraControl().cinematic);
}

TEST_F(Nancy, TheNightPatrolUnlocksYellowOneAtPointNineAndEndsAtDaybreak) {
  DoorsObject& first = VedrinTest::NewDoor(g, u"yellow01", Vec(8, 1, 16));
  DoorsObject& last = VedrinTest::NewDoor(g, u"yellow01", Vec(9, 1, 16));
  first.lock(), last.lock();
  GetWorldTime().dayNight = WorldTime::NIGHT;
  mom->setState(2);
  // Far enough away that no chase starts and the patrol's own points are dealt with.
  e->distToPlayer = 20;
  e->prevPointIndex = 9;
  mom->update();
  EXPECT_TRUE(mom->doorUnlocked);
  EXPECT_FALSE(last.locked) << "the last of that name";
  EXPECT_TRUE(first.locked);
  // Point 16: the held action facing +x, once.
  e->setWaypoint(u"nightMom");
  e->prevPointIndex = 16;
  // These are the coordinates of point 16 of "nightMom".
  e->teleport(Vec(10, 0.1f, 14));
  mom->update();
  EXPECT_EQ(e->currentAction(), 1);
  EXPECT_TRUE(e->hold);
  EXPECT_TRUE(mom->patrolActionDone);
  GetWorldTime().dayNight = WorldTime::DAY;
  mom->update();
  EXPECT_EQ(mom->routine, Mother::WALK);
}

// --- the television ---

TEST_F(Nancy, PullingTheAntennaAwayBlacksOutTheHouseAndSheFetchesAFlashlight) {
  day(10);
  mom->update();
  EXPECT_TRUE(tv->on) << "the television switched on";
  EXPECT_EQ(e->state, 26);
  EXPECT_FALSE(GetEffectsManager().blackout);
  // Telekinesis takes the antenna: the blackout, the antenna out of play.
  SkillManager& sk = GetSkillManager();
  // Phase and target are written directly, which looks to her script like the player's telekinesis
  // holding the antenna. Both are cleared again before she stands up.
  sk.phase = 1;
  sk.target.set(antenna);
  mom->update();
  EXPECT_TRUE(mom->blackoutDone);
  EXPECT_TRUE(GetEffectsManager().blackout);
  EXPECT_TRUE(antenna->actor().kinematic());
  EXPECT_FALSE(antenna->actor().collision());
  sk.phase = 0;
  sk.target.clear();
  // She stands up (the chair's signal), says line 25 and walks.
  e->standUpDone = true;
  quiet();
  mom->update();
  EXPECT_EQ(subtitle(), Said(25));
  EXPECT_EQ(e->state, 0);
  // At point 1 she takes action 3; its end gives her the flashlight.
  e->prevPointIndex = 1;
  mom->update();
  EXPECT_EQ(e->currentAction(), 3);
  // State 10 stands for an action that has ended. It is what makes her create the flashlight, from
  // the template that LoadTemplate supplies.
  e->state = 10;
  mom->update();
  ASSERT_TRUE(mom->flashlight.valid());
  EXPECT_TRUE(mom->flashlight.get()->actor().kinematic());
  EXPECT_EQ(e->state, 0);
  // update() creates the flashlight, while think() carries it to her hand. Without this call its
  // position would not have to match the hand point yet.
  mom->think();
  EXPECT_LT(Dist(mom->flashlight.get()->pos(), e->handPoint->pos), 1e-3f) << "in her hand";
  EXPECT_TRUE(e->extraPending) << "the carrying pose layered";
  // The guest's death uses it up.
  ItemObject* f = mom->flashlight.get();
  mom->setState(5);
  EXPECT_TRUE(f->used);
  EXPECT_FALSE(mom->flashlight.valid());
}

TEST_F(Nancy, AMissingAntennaIsNoticedOnEveryUpdate) {
  // Removed before day(10), whose setup() looks her props up again and now finds no antenna.
  g.items.objRemove(antenna);
  day(10);
  // The notice is cleared on both passes, so the second pass shows that it is raised again and not
  // merely left standing.
  for (Int i = 0; i < 2; i++) {
    GetStoryScreen().notice.clear();
    mom->update();
    EXPECT_EQ(std::u16string(GetStoryScreen().notice()), u"Mother Antenna missing");
  }
  EXPECT_FALSE(mom->blackoutDone);
}

TEST_F(Nancy, AtNightADoorOpenedNearHerMakesHerWaitAndTurn) {
  const struct {
    const char* what;
    Bool        night;
    Vec         door; // from her
    Bool        waits;
  } rows[] = {{"a door 4 away at night", true, Vec(4, 0, 0), true},
              {"a door 6 away at night", true, Vec(0, 0, 6), false},
              {"a door 4 away by day", false, Vec(4, 0, 0), false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    GetWorldTime().dayNight = r.night ? WorldTime::NIGHT : WorldTime::DAY;
    e->state = 0;
    // Door use and door place are given to her through the player. The place is in world
    // coordinates, hence her own position plus the row's offset.
    player->doorUsed = true;
    player->lastDoorPos = e->pos() + r.door;
    mom->think();
    EXPECT_EQ(e->state, r.waits ? 14 : 0);
    if (r.waits) {
      EXPECT_EQ(e->nextState, 0) << "back to what she was doing";
      EXPECT_FLOAT_EQ(e->waitLength, 3);
    }
  }
  // Waiting, she turns toward the door step by step.
  GetWorldTime().dayNight = WorldTime::NIGHT;
  e->state = 14;
  // Zeroed first, so that any turn seen below comes from this one call.
  e->input.turn.x = 0;
  player->lastDoorPos = e->pos() + Vec(-3, 0, 0.5f);
  mom->think();
  EXPECT_NE(e->input.turn.x, 0) << "a turning step";
}

// --- the janitor ---

TEST_F(Nancy, HearingOfTheJanitorSheWalksToHimAndThenActs) {
  EnemyManager& ivor = character(u"nobody", JANITOR_AT);
  // Her script reaches the janitor through this slot and not by his name, which is why a character
  // called "nobody" will do.
  g.setCharacter(Mother::JANITOR_ENTRY, &ivor);
  mom->setState(6);
  EXPECT_EQ(mom->routine, Mother::JANITOR);
  EXPECT_FALSE(e->moveWalking);
  EXPECT_FLOAT_EQ(e->speed, 3);
  EXPECT_TRUE(near(e->moveGoal, JANITOR_AT + Vec(0, 0, 1.5f)));
  mom->update();
  EXPECT_EQ(mom->routine, Mother::JANITOR) << "still on her way";
  quiet();
  // Both ways of making her speak are tried, after quiet(), so the silence comes from her routine
  // and not from a cooldown.
  mom->idleTalk(3);
  mom->use();
  EXPECT_EQ(subtitle(), u"") << "nothing to say on the way";
  e->actionBreak(); // arrived
  mom->update();
  EXPECT_EQ(mom->routine, Mother::DONE);
  EXPECT_EQ(e->currentAction(), 4);
}

// --- the park bench ---

TEST_F(Nancy, TheParkBenchSceneEndsWithTheFatherCalledToTheNailGun) {
  day(16);
  mom->update();
  EXPECT_TRUE(mom->benchSetUp);
  EXPECT_EQ(compressor->weight, 5);
  EXPECT_EQ(e->state, 26) << "on the bench";
  // The plug delivered; the fuse switched on once her profile is past 0.4.
  plug->placed = true;
  mom->update();
  EXPECT_TRUE(mom->plugged);
  fuse->active = true;
  SetProfileProgress(Mother::PROFILE, 2, false);
  mom->update();
  EXPECT_TRUE(mom->fuseDone);
  EXPECT_FLOAT_EQ(GetProfileProgress(Mother::PROFILE), 0.75f);
  // The compressor filled and the nail gun ready: the wire's place shows,
  // the compressor can be lifted and the scene goes on 8 s later.
  compressor->allUsesDone = true;
  mom->update();
  EXPECT_TRUE(mom->wireAttached);
  EXPECT_TRUE(nailgunPlace->disabled);
  EXPECT_EQ(compressor->weight, 3);
  // The wait is 8 seconds. The loop proves silence for the first 7.5, and the extra second brings
  // the clock to at least 8.5, so from then on only the open inventory holds the call back.
  const Flt from = Time.time();
  while (Time.time() < from + 7.5f) {
    Tick(100);
    mom->update();
    ASSERT_TRUE(dadHeard->events.empty()) << Time.time() - from;
  }
  GetInventory().open = true;
  Tick(1000);
  mom->update();
  EXPECT_TRUE(dadHeard->events.empty()) << "not while the inventory is open";
  GetInventory().open = false;
  // No time passes before this update: closing the inventory is enough to let the call through.
  mom->update();
  EXPECT_EQ(dadHeard->events, std::vector<Int>{6});
  EXPECT_TRUE(near(dad->pos(), Vec(26, 0.1f, 4)));
  EXPECT_EQ(dad->state, 2);
  EXPECT_TRUE(GetCameraControl().cinematic) << "the cutscene camera at \"grandfather4\"";
  mom->update();
  EXPECT_EQ(dadHeard->events.size(), 1u) << "once";
  // The nail gun laid in its place: the father walks to it.
  nailgun->placed = true;
  mom->update();
  EXPECT_EQ(mom->routine, Mother::AWAITING_DEATH);
  // 6 was the call after the wait, 1 is the new one that sends him to the nail gun. The list keeps
  // them in the order she sent them.
  EXPECT_EQ(dadHeard->events, (std::vector<Int>{6, 1}));
  EXPECT_TRUE(nailgunPlace->removeRequest);
  EXPECT_FLOAT_EQ(GetProfileProgress(Mother::PROFILE), 1);
}

TEST_F(Nancy, SetStateOneSeatsHerAtTheBenchAndAsksForAnAutosaveThreeSecondsLater) {
  mom->setState(1);
  EXPECT_TRUE(near(e->pos(), Vec(22, 0.1f, 22)));
  EXPECT_EQ(e->state, 2);
  mom->update();
  EXPECT_FALSE(player->autosaveRequest);
  // Runs slightly past the three seconds. The single update before it showed that the request does
  // not come at once.
  run(*e, 3.2f);
  EXPECT_TRUE(player->autosaveRequest);
  EXPECT_FALSE(mom->autosavePending);
}

// --- talk ---

TEST_F(Nancy, HerDayTwoLinesLeadToTheChoreReminder) {
  // Three lines for the day, then the reminder, which repeats for as long as a chore is open.
  const Int expected[] = {1, 2, 3, 47, 47};
  for (Int n : expected) {
    SCOPED_TRACE(n);
    quiet();
    mom->idleTalk(2);
    EXPECT_EQ(subtitle(), Said(n));
    EXPECT_GT(e->talkCooldown, Time.time() + 7.9f);
  }
  // All chores done: the reminder starts the day's lines again.
  mom->choreStep = Mother::ALL_DONE;
  quiet();
  mom->idleTalk(2);
  EXPECT_EQ(subtitle(), u"");
  EXPECT_EQ(mom->talkCounter, 0);
  quiet();
  mom->idleTalk(2);
  EXPECT_EQ(subtitle(), Said(1));
  // Talked to with an empty hand: the open chore's line.
  mom->choreStep = Mother::TRASH;
  quiet();
  mom->use();
  EXPECT_EQ(subtitle(), Said(49));
  EXPECT_EQ(e->state, 14) << "she waits";
}

TEST_F(Nancy, OnDaySevenSheAndTheTutorSpeakInTurn) {
  EnemyManager& tutor = character(u"nobody", Vec(10, 0, 21));
  tutor.displayName = u"James";
  g.setCharacter(Mother::TUTOR_ENTRY, &tutor);
  day(7);
  // The tutor opens with two lines and she answers with 11, 13 and 12, in that order. After that
  // t17 and n12 alternate without end in the steps shown.
  const struct {
    const char16_t* text;
  } steps[] = {{u"James: t15"}, {u"James: t16"}, {u"Nancy: n11"}, {u"Nancy: n13"},
               {u"Nancy: n12"}, {u"James: t17"}, {u"Nancy: n12"}, {u"James: t17"}};
  for (const auto& s : steps) {
    quiet();
    // quiet() covers her alone. The tutor's own talking flag would still mark him as speaking.
    tutor.talking = false;
    mom->idleTalk(7);
    EXPECT_EQ(subtitle(), s.text);
  }
  // Day 7 starts with a range of 5. The conversation brings it back to the usual 2.
  EXPECT_FLOAT_EQ(e->idleTalkRange, 2);
}

TEST_F(Nancy, AHurtSheComesToThePlayerOnceWhileHeIsHeld) {
  e->health = 90;
  mom->update();
  EXPECT_EQ(subtitle(), Said(21));
  EXPECT_TRUE(GetCameraControl().cinematic);
  EXPECT_TRUE(near(e->moveGoal, player->pos()));
  // Clears her cooldown, so the silence on the next update can only be put down to the player
  // being held.
  quiet();
  mom->update();
  EXPECT_EQ(subtitle(), u"") << "the player is still held";
}

// --- death ---

TEST_F(Nancy, DieThrowsTheNailAndSetsTheAchievement) {
  CSteamAchievements stats;
  ASSERT_NO_FATAL_FAILURE(VedrinTest::StartStats(stats));
  g.achievements = &stats;
  // Starting the statistics may leave calls in the log. Emptying it here means the records below
  // come from die().
  ST::Harness::Log().clear();
  mom->die();
  std::vector<std::string> unlocked;
  for (const Platform::CallRecord& r : ST::Harness::Log().records("SetAchievement")) unlocked.push_back(r.args);
  EXPECT_EQ(unlocked, std::vector<std::string>{"ACH_KILL_16"});
  EXPECT_TRUE(e->keepAfterDeath);
  EXPECT_TRUE(e->decal);
  EXPECT_TRUE(mom->dead);
  // Fatal on purpose: the checks below index the first debris piece, which must exist.
  ASSERT_EQ(g.debris.elms(), 1) << "the nail";
  EXPECT_LT(Dist(g.debris[0].pos(), e->headPos()), 0.2f);
  EXPECT_FALSE(g.debris[0].actor().collision());
  // The nail flies towards -z at about 6. The bound of -5.9 leaves a little room for rounding.
  EXPECT_LT(g.debris[0].actor().vel().z, -5.9f);
  // stats is a local object, so the global pointer has to be cleared before it goes out of scope.
  g.achievements = nullptr;
}
} // namespace mother_test
