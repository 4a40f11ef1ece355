// What the characters' script tests share: the globals they leave behind
// (journal profiles, the characters' slots, the templates and the enum
// cache, the HUD's spotted flag) cleared between tests, and the waypoints, items and doors they put
// into the test world. Each test file keeps its own props and order of
// clearing; these are only the steps that are the same everywhere.
//
// Sections: fixture · resets · lines · world and waypoints · objects · player · achievements ·
// skeletons · saves · actions and listeners
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "animation/animation.h"
#include "base/enum.h"
#include "characters/enemy_manager.h"
#include "characters/enemy_script.h"
#include "file/fs.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "game/chr_fixtures.h"
#include "game/waypoint.h"
#include "game/world_fixtures.h"
#include "game/world_manager.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/usable_animated.h"
#include "platform/steam/steam_api.h"
#include "player/player.h"
#include "actor_rig.h"
#include "manual_frames.h"
#include "ui/game_hud.h"
#include "ui/journal.h"
#include "vedrin_files.h"

namespace VedrinTest {

// ---- fixture ---------------------------------------------------------------

// The characters' frames with what every script test holds: the game's
// globals, its data folder, the player and the character under test.
class ScriptWorld : public ActorFrames {
 protected:
  GameGlobals&  g = GetGameGlobals();
  GameFolder    files;
  Player*       player = nullptr;
  EnemyManager* e = nullptr;

  // The game time started anew on the test's manual clock and one frame on:
  // the scripts' cooldowns and waits on the time since the clock's start
  // (one of 0 has passed, as in a running game) come out alike whichever
  // test runs first, and not from what earlier tests and the real moment
  // the clock went manual left in it.
  void SetUp() override {
    ActorFrames::SetUp();
    RestartGameTime(*clock, 20);
    Tick();
  }

  // A character that saw the player leaves the HUD's spotted flag on, and
  // only the HUD's draw lets it go: the next test's uses of watched
  // triggers and items would be refused.
  void TearDown() override {
    GameHud& hud = GetGameHud();
    hud.spotted = false;
    hud.spottedTime = 1.5f;
    ActorFrames::TearDown();
  }
};

// ---- resets ----------------------------------------------------------------

// Every profile's progress and level back to nothing.
inline void ClearJournalProfiles() {
  Journal& j = GetJournal();
  for (MV::Int i = 0; i < Journal::PROFILES; i++) j.profileProgress[i] = 0, j.profileLevel[i] = 0;
}
// The characters' slots emptied: their scripts go with the enemies cleared
// after this.
inline void ClearCharacterSlots(GameGlobals& g) {
  for (EnemyManager*& c : g.characters) c = nullptr;
}
// The test's template loader dropped with the templates and the enum cache
// it filled, so that the next test loads its own.
inline void DropTemplates() {
  MV::ResourceLoader<MV::Game::ObjParams> = nullptr;
  MV::Game::ObjParams::_Objs.del();
  MV::DelEnumCache();
}

// ---- lines -----------------------------------------------------------------

// The subtitle sheet of `files` with `count` lines of `speaker`, the
// character's category: line n is "<n>" saying `prefix` followed by n. Each
// category before it has one row (categories count in the order the sheet
// names them). The game's texts are loaded from it.
inline void WriteCharacterLines(const GameFolder& files, MV::Int category, const std::u16string& speaker,
                                MV::Int count, const char* prefix = "") {
  std::vector<SubtitleRow> rows;
  for (MV::Int c = 1; c < category; c++)
    rows.push_back({std::u16string(Localization::speakerName(c)()), u"0", {u"other"}});
  for (MV::Int n = 1; n <= count; n++)
    rows.push_back({speaker, std::u16string(MV::Str(MV::S + n)()), {MV::Str(MV::S + prefix + n)()}});
  ASSERT_TRUE(WriteSubtitles(files.path("data/localization/subtitles_en.xml"), rows));
  ASSERT_TRUE(GetLocalization().load());
}

// ---- world and waypoints ---------------------------------------------------

// The world opened anew over `folder` with one empty area on file, so that
// what the scripts make is made in it; `types` registers the object types
// between the world's start and its opening.
inline void OpenAreaWorld(const MVTest::WorldFolder& folder, const std::function<void()>& types) {
  MVTest::WriteArea(folder, 0, 0, {});
  MV::Game::World.del();
  MV::Game::World.init(MV::Game::WORLD_FULL, 0);
  types();
  ASSERT_TRUE(MV::Game::World.NewTry(folder.path));
  MV::Game::World.update(MV::Vec2(0, 0));
}

// `w` saved in the world folder as the waypoint `name` (its lengths brought
// up to date first).
inline void SaveWaypoint(const MVTest::WorldFolder& folder, const std::string& name, MV::Game::Waypoint& w) {
  w.updateTotalLengths();
  MV::FCreateDirs(MV::Str(folder.dir.file("world/Game/Waypoint").c_str()));
  ASSERT_TRUE(w.save(MV::Str(folder.dir.file("world/Game/Waypoint/" + name).c_str())));
}
// A waypoint of `points` in that order, looping as `mode` says.
inline void SaveWaypoint(const MVTest::WorldFolder& folder, const char16_t* name,
                         const std::vector<MV::Vec>& points, MV::Int mode = MV::Game::WAYPOINT_SINGLE) {
  MV::Game::Waypoint w;
  for (const MV::Vec& at : points) w.New(at);
  w.loopMode = mode;
  SaveWaypoint(folder, MV::Str8(name)(), w);
}

// ---- objects ---------------------------------------------------------------

// An item named `name` at `at` on "item.phys", of `mesh` when one is given.
inline ItemObject& NewItem(GameGlobals& g, const char16_t* name, const MV::Vec& at,
                               const char16_t* mesh = nullptr) {
  ItemObject&     it = g.items.New();
  MV::Game::ObjParams t = MVTest::ObjTemplate(at);
  if (mesh) t.mesh(true, MV::MeshPtr().require(mesh));
  t.phys(true, MV::PhysBodyPtr().require(u"item.phys"));
  MVTest::TextParam(t, u"name", name);
  t.sortParams();
  it.create(t);
  return it;
}
// A door named `name` at `at`: `mesh` on "box.phys".
inline DoorsObject& NewDoor(GameGlobals& g, const char16_t* name, const MV::Vec& at,
                                const char16_t* mesh = u"box.mesh") {
  DoorsObject&    d = g.doors.New();
  MV::Game::ObjParams p = MVTest::ObjTemplate(at);
  p.mesh(true, MV::MeshPtr().require(mesh));
  p.phys(true, MV::PhysBodyPtr().require(u"box.phys"));
  MVTest::TextParam(p, u"name", name);
  p.sortParams();
  d.create(p);
  return d;
}

// A usable animated object named `name` at `at`: "box.mesh" on "item.phys".
inline UsableAnimated& NewUsable(GameGlobals& g, const char16_t* name, const MV::Vec& at) {
  UsableAnimated&     u = g.usableAnimated.New();
  MV::Game::ObjParams p = MVTest::ObjTemplate(at);
  p.mesh(true, MV::MeshPtr().require(u"box.mesh"));
  p.phys(true, MV::PhysBodyPtr().require(u"item.phys"));
  MVTest::TextParam(p, u"name", name);
  p.sortParams();
  u.create(p);
  return u;
}

// A new object of `container` named `name` at `at`, made from the plain
// template; with `box` on "box.mesh" and "box.phys" (statics and boxes).
template <class C>
auto& NewNamed(C& container, const char16_t* name, const MV::Vec& at, MV::Bool box = false) {
  MV::Game::ObjParams p = MVTest::ObjTemplate(at);
  MVTest::TextParam(p, u"name", name);
  if (box) {
    p.mesh(true, MV::MeshPtr().require(u"box.mesh"));
    p.phys(true, MV::PhysBodyPtr().require(u"box.phys"));
  }
  p.sortParams();
  auto& o = container.New();
  o.create(p);
  return o;
}

// ---- player ----------------------------------------------------------------

// The player standing on the first floor, its capsule (0.3 by 1.8) centred on
// `at`.
inline Player& NewPlayer(GameGlobals& g, const MV::Vec& at) {
  Player& p = static_cast<Player&>(g.players.objNew());
  p.ctrl.actor.create(MV::Capsule(0.3f, 1.8f, at, MV::Vec(0, 1, 0))).obj(&p);
  p.floor = 1;
  return p;
}

// ---- achievements ----------------------------------------------------------

// The stand-in Steam started afresh, `stats` registered on it and the
// current stats asked for and delivered.
inline void StartStats(CSteamAchievements& stats) {
  namespace ST = ::Platform::Steam;
  ST::Harness::Reset();
  ASSERT_TRUE(ST::SteamAPI_Init());
  stats.registerCallbacks();
  ASSERT_TRUE(ST::SteamUserStats()->RequestCurrentStats());
  ST::SteamAPI_RunCallbacks();
}

// ---- skeletons -------------------------------------------------------------

// `skel`: the actor's rig with the one point `point` at `at` on its body; any
// other name goes to the actor's own skeletons.
inline MV::Bool LoadActorSkeletonWithPoint(MV::Skeleton& s, const MV::Str& name, const char16_t* skel,
                                           const char* point, const MV::Vec& at) {
  if (!MV::Equal(name(), skel)) return LoadActorSkeleton(s, name);
  if (!LoadActorSkeleton(s, u"actor.skel")) return false;
  MV::SkelPoint& p = s.points.New();
  std::snprintf(p.name, sizeof(p.name), "%s", point);
  p.pos = at;
  p.bone = 0;
  return true;
}

// ---- saves -----------------------------------------------------------------

// Where a saved character is read back: a new one, or over itself.
enum class ReloadInto { NEW, SAME };

// `e` saved whole and read back: the script must come back a `T` with its
// routine `routine`. Null (the failure reported) when it does not.
template <class T>
T* ReloadedScript(EnemyManager& e, MV::Int routine, ReloadInto into = ReloadInto::NEW) {
  MV::File f;
  f.writeMem();
  if (!e.save(f)) return ADD_FAILURE() << "save", nullptr;
  EnemyManager& l = into == ReloadInto::NEW ? GetGameGlobals().enemies.New() : e;
  f.pos(0);
  if (!l.load(f)) return ADD_FAILURE() << "load", nullptr;
  T* loaded = dynamic_cast<T*>(l.script);
  if (!loaded) return ADD_FAILURE() << "the loaded script is of another kind", nullptr;
  EXPECT_EQ(loaded->routine, routine);
  return loaded;
}

// Three of the four bytes of the routine `put`: the script refuses the block
// and its routine stays `kept`.
template <class T>
void ExpectShortRoutineRefused(T& script, MV::Int put, MV::Int kept) {
  MV::File shortBlock;
  shortBlock.writeMem();
  shortBlock.put(&put, 3);
  shortBlock.pos(0);
  script.routine = kept;
  EXPECT_FALSE(script.load(shortBlock));
  EXPECT_EQ(script.routine, kept);
}

// ---- actions and listeners -------------------------------------------------

// One action of a table: its file, its length and its events (name, time).
struct EventAnim {
  const char16_t*                               path;
  MV::Flt                                       length;
  std::vector<std::pair<const char*, MV::Flt>> events;
};
// The action of `table` named `name`, standing still on its "Body" bone with
// its events; any other name goes to the characters' fixture.
inline MV::Bool LoadEventAnimation(std::span<const EventAnim> table, MV::Animation& a, const MV::Str& name) {
  for (const EventAnim& r : table) {
    if (!MV::Equal(name(), r.path)) continue;
    a._length = r.length;
    MV::AnimKeys& k = a.getBone("Body");
    k.poss.setNum(1);
    k.poss[0] = {0, MV::Vec(0, 0, 0), MV::Vec(0, 0, 0)};
    for (const auto& [event, at] : r.events) a.events.New().set(event, at);
    return true;
  }
  return MVTest::LoadChrAnimation(a, name);
}
// The landing's dust cloud as a plain static.
inline MV::Bool LoadDustCloudTemplate(MV::Game::ObjParams& t, const MV::Str& name) {
  if (!MV::Equal(name(), u"obj/particles/dust/largedustcloud.obj")) return false;
  t.type(true, "OBJ_STATIC");
  t.align(true, MV::ALIGN_NONE, MV::ALIGN_NONE, MV::ALIGN_NONE);
  return true;
}
// A character script that keeps the events it is sent, standing in for
// another character's.
struct Listener : EnemyScript {
  std::vector<MV::Int> events;
  using EnemyScript::EnemyScript;
  void setState(MV::Int event) override { events.push_back(event); }
};

} // namespace VedrinTest
