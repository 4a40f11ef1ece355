/*
 * Moves the game between worlds and to and from save files. The world being left is serialized
 * into worldStates under its path, and entering a world loads that record or, without one, opens
 * the world new. A change of world carries the player across as separate bytes, while a save
 * gathers the stored worlds and the other records into one SavedGame. Loading reverses this: the
 * file is parsed completely into a SavedGame, then applied, with the game mode set before the
 * world's objects are created.
 */
#include "objects/game_saves.h"

#include "base/log.h"
#include "cutscenes/camera_control.h"
#include "file/file_replace.h"
#include "file/file_str_whole.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "objects/chores.h"
#include "objects/environment_presets.h"
#include "objects/extra_levels.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "player/skill_manager.h"
#include "sound/listener.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

// --- game mode ---
Int GameSaves::ModeOfWorld(const Str& world) {
  static const struct {
    const char* name;
    Int         mode;
  } names[] = {{"World/tutorialroom.world", TUTORIAL}, {"World/world.world", MAIN},  {"World/world2.world", MAIN},
               {"World/finalscene.world", FINAL_SCENE}, {"World/testarena.world", TEST_ARENA}, {"World/menu.world", MENU}};
  for (const auto& n : names)
    if (world == n.name) return n.mode;
  return OTHER;
}

// --- world states ---
GameSaves::WorldState* GameSaves::findWorldState(const Str& world) {
  // The search runs from the end, so if a loaded file lists a name twice, the later record is
  // used.
  for (Int i = worldStates.elms() - 1; i >= 0; i--)
    if (ComparePath(worldStates[i].name, world) == 0) return &worldStates[i];
  return nullptr;
}

void GameSaves::storeWorldState() {
  const Str name = Game::World.worldDir();
  if (!name.is()) {
    GetStoryScreen().showNotice("EPIC FAIL");
    return;
  }
  // A world visited before keeps its one record, whose memory file is started again so that the
  // new state replaces the old.
  WorldState* s = findWorldState(name);
  if (!s) {
    s = &worldStates.New();
    s->name = name;
  }
  s->data.writeMem(65536);
  Game::World.save(s->data);
}

void GameSaves::afterWorldLoaded() {
  // No positional sound plays until the camera places the listener again.
  Listener.pos(Vec(1e16f, 1e16f, 1e16f), Vec(0, 0, 0));
  GetInventory().reset();
  GetChores().refresh();
}

void GameSaves::closeWorld() {
  GetWorldTime().reset();
  clearWorldChange();
  worldName.clear();
  worldStates.clear();
  Game::World.del();
}

void GameSaves::newWorld(const Str& world) {
  // closeWorld clears worldName and the pending names, so world must not be a reference to one of
  // those members: it would be empty by the next line.
  closeWorld();
  Game::World.New(world);
  worldName = world;
  setModeFromWorld(world);
  afterWorldLoaded();
}

// --- changes of world ---
void GameSaves::requestWorldChange(const Str& world, const Str& place) {
  pendingWorld = world;
  pendingPlace = place;
}

void GameSaves::changePendingWorld() {
  if (!pendingWorld.is()) return;
  // Copies are taken because changeWorld gets its arguments by reference and the members are
  // cleared afterwards. The loading screen starts after the change, when the new world is in
  // place.
  const Str world = pendingWorld, place = pendingPlace;
  changeWorld(world, place);
  if (startLoading) startLoading();
  clearWorldChange();
}

void GameSaves::changeWorld(const Str& world, const Str& place) {
  setModeFromWorld(world);
  GetEffectsManager().setParallelWorld(false);
  D.viewFov(1.134464f, FOV_MODE(0));

  GameGlobals& g = GetGameGlobals();
  File         player;
  Bool         hasPlayer = false;
  Vec          was(0, 0, 0);
  Flt          height = 0;
  // The player is serialized and removed before the old world is stored. Otherwise that state
  // would hold a player too, and coming back would bring a second one beside the player carried
  // over.
  if (Player* p = GetPlayer()) {
    was = p->pos();
    height = p->ctrl.height();
    player.writeMem(65536);
    hasPlayer = p->save(player);
    g.players.objRemove(p);
  }
  storeWorldState();
  worldName = world;
  if (WorldState* s = findWorldState(world)) {
    s->data.pos(0);
    Game::World.load(s->data);
  } else {
    Game::World.New(world);
  }
  if (hasPlayer) {
    Vec  arrive = was;
    Bool placed = false;
    if (Game::Waypoint* w = Game::World.findWaypoint(place); w && w->points.elms()) {
      // The waypoint marks the ground and a position is the body's middle: with a height of 1.8
      // the player arrives 0.9 above the point. The camera moves by the same difference, so it
      // keeps its place relative to the player.
      arrive = w->points[0].pos + Vec(0, height / 2, 0);
      placed = true;
      Cam.matrix.pos += arrive - was;
    }
    player.pos(0);
    Game::World.objInject(8, player, placed ? &arrive : nullptr);
  }
  afterWorldLoaded();
}

// --- the save-game file ---
Bool SavedGame::read(File& f) {
  if (!cam.load(f) || !time.load(f) || !skills.load(f) || !chores.load(f) || !journal.load(f) || !GetWholeStr(f, world))
    return false;
  Int n;
  // Each state takes at least its name's count and its size.
  if (!f.get(&n, 4) || n < 0 || I64(n) * 8 > f.left()) return false;
  states.resize(size_t(n));
  for (auto& s : states) {
    Int size;
    if (!GetWholeStr(f, s.first) || !f.get(&size, 4) || size < 0 || size > f.left()) return false;
    s.second.resize(size_t(size));
    if (size && !f.get(s.second.data(), size)) return false;
  }
  return f.left() == 0;
}

Bool SavedGame::write(File& f) const {
  cam.save(f);
  time.save(f);
  skills.save(f);
  chores.save(f);
  journal.save(f);
  f.putStr(world());
  f.putInt(Int(states.size()));
  for (const auto& s : states) {
    f.putStr(s.first());
    f.putInt(Int(s.second.size()));
    f.put(s.second.data(), Int(s.second.size()));
  }
  return f.writeOK();
}

SavedGame GameSaves::gather() {
  storeWorldState();
  SavedGame c;
  c.cam = Cam;
  c.time = GetWorldTime().clock();
  c.skills = GetSkillManager().levels();
  c.chores = GetChores();
  c.journal = GetJournal().record();
  c.world = worldName;
  c.states.resize(size_t(worldStates.elms()));
  for (Int i = 0; i < worldStates.elms(); i++) {
    // Reading leaves the memory file at its end, so whoever uses a state rewinds it first, as here
    // and before both loads.
    File& data = worldStates[i].data;
    c.states[size_t(i)].first = worldStates[i].name;
    c.states[size_t(i)].second.resize(size_t(data.size()));
    data.pos(0);
    if (data.size()) data.get(c.states[size_t(i)].second.data(), Int(data.size()));
  }
  return c;
}

Bool GameSaves::save(const Str& fileName) {
  const SavedGame c = gather();
  const Bool      ok = WriteReplace(fileName, [&](File& f) { return c.write(f); });
  if (!ok) {
    GetStoryScreen().showNotice(S + "Error while saving. Unable to write filename. " + fileName);
    LogN(S + "Can't write the saved game \"" + fileName + "\"");
  }
  return ok;
}

Bool GameSaves::load(const Str& fileName) {
  // The loading screen's thread updates the world: it starts once the world
  // has been replaced, never while it is (the load runs on this thread, so
  // nothing is shown in between).
  File f;
  if (!f.readTry(fileName)) {
    if (startLoading) startLoading();
    return false;
  }
  SavedGame c;
  if (!c.read(f)) {
    GetStoryScreen().showNotice("Saved game is damaged. ");
    LogN(S + "Damaged saved game \"" + fileName + "\"");
    if (startLoading) startLoading();
    return false;
  }

  // From here on the records in use are overwritten; the checks that can refuse the file are
  // behind.
  Cam = c.cam;
  Cam.set();
  GetCameraControl().reset();
  GetWorldTime().setClock(c.time);
  GetEnvironmentPresets().applyForDay();
  GetSkillManager().applyLevels(c.skills);
  GetInventory().clearHand();
  Chores& ch = GetChores();
  ch.completed = c.chores.completed, ch.progress = c.chores.progress;
  GetJournal().apply(c.journal);
  worldName = c.world;
  // The mode must be right before the world loads, since objects read it while being created:
  // ItemObject::giveAtStart compares Saves.mode.
  setModeFromWorld(worldName);
  worldStates.clear();
  for (auto& s : c.states) {
    WorldState& w = worldStates.New();
    w.name = s.first;
    w.data.put(s.second.data(), Int(s.second.size()));
  }
  GetExtraLevels().reload();
  GetDayProgress().showHint(0);

  if (WorldState* s = findWorldState(worldName)) {
    s->data.pos(0);
    if (!Game::World.load(s->data)) LogN(S + "The world state of \"" + worldName + "\" in \"" + fileName + "\" does not load");
    afterWorldLoaded();
  } else {
    GetStoryScreen().showNotice("World state not found");
  }
  if (startLoading) startLoading();
  return true;
}
