// vedrin: the game. The program stores the four entry callbacks in the
// application frame's slots and calls WinMain; it runs headless on the
// platform stand-ins as it always does. Start-up makes the executable's
// folder the current one: the game's "data" folder lies beside it.
//   vedrin                                   the game until it ends
//   vedrin --scenario <file> [--shots <dir>] the run harness drives the game
//                                            through the scenario, then
//                                            prints the run's summary
//   --debug-menu                             (with either) F11 opens and
//                                            closes the debug menu in play
// Exit code with a scenario: 0 when it completed, 2 for a line that cannot
// be read or carried out (the message names it), 1 when the game ended
// first.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "application/win_main.h"
#include "base/text_compare.h"
#include "characters/enemy_manager.h"
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/entry.h"
#include "frame/game_states.h"
#include "frame/loading_screen.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "objects/destruct_object.h"
#include "objects/doors_object.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/usable_trigger.h"
#include "objects/world_time.h"
#include "platform/clock.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "run/run_harness.h"
#include "run_notes.h"
#include "ui/debug_menu.h"
#include "ui/extras_window.h"
#include "ui/game_menu.h"
#include "ui/inventory.h"

using namespace MV;

namespace {
VedrinRun::Run* Harness = nullptr;
constexpr Flt   CONTROL_SECONDS = 10; // a harness's mind control: long enough for a walk to an item in sight

// The profile's own save, the one the game's load request reads.
Str HarnessSavePath() { return GetGameGlobals().saveFolder + GetGameMenu().mainWindow.profileName + "/autosave.sav"; }

int64_t HarnessSave() {
  const Str path = HarnessSavePath();
  if (!Saves.save(path)) return -1;
  struct stat st;
  return stat(Str8(path)(), &st) == 0 ? int64_t(st.st_size) : -1;
}

// The profile's save read back: the game gathered again right after the load
// must give the file's bytes (camera, clock, powers, chores, journal, the
// world's name and every stored world state).
std::string HarnessLoadPath(const Str& path) {
  File saved;
  if (!saved.readTry(path)) return "there is no saved game";
  std::string bytes(size_t(saved.size()), '\0');
  if (!bytes.empty() && !saved.get(bytes.data(), Int(bytes.size()))) return "the saved game cannot be read";
  saved.del();
  // Gathered before the loading screen's thread starts to update the world.
  void (*start_loading)() = Saves.startLoading;
  Saves.startLoading = nullptr;
  const Bool loaded = Saves.load(path);
  File       again;
  again.writeMem();
  const Bool gathered = loaded && Saves.gather().write(again);
  Saves.startLoading = start_loading;
  if (start_loading) start_loading();
  if (!loaded) return "the game refused the saved game";
  if (!gathered) return "the state read back cannot be gathered";
  std::string back(size_t(again.size()), '\0');
  again.pos(0);
  if (!back.empty()) again.get(back.data(), Int(back.size()));
  if (back != bytes) return "the state read back differs from the saved one";
  return "";
}
std::string HarnessLoad() { return HarnessLoadPath(HarnessSavePath()); }
// Another of the profile's saved games, by its file name (the scenario's
// reader lets no folder into the name).
std::string HarnessLoadFile(const std::string& file) {
  return HarnessLoadPath(GetGameGlobals().saveFolder + GetGameMenu().mainWindow.profileName + "/" + Str(file.c_str()));
}

// The harness's "destructible": the last breakable object of that name
// (letter case ignored) broken as telekinesis breaks it; one broken already
// is refused.
bool HarnessDestructible(const VedrinRun::Action& a) {
  GameGlobals& g = GetGameGlobals();
  for (Int i = g.destructibles.elms() - 1; i >= 0; i--) {
    DestructObject& d = g.destructibles[i];
    if (!Equal(d.name(), Str(a.text.c_str())())) continue;
    if (d.broken) return false;
    if (Player* p = GetPlayer()) p->lastDestroyed = d.name;
    d.toPieces();
    return true;
  }
  return false;
}

// The harness's "explode": the combustion power's blast at the first point
// of the world's waypoint of that name.
bool HarnessExplode(const VedrinRun::Action& a) {
  Game::Waypoint* w = Game::World.findWaypoint(Str(a.text.c_str()));
  if (!w || !w->points.elms()) return false;
  GetSkillManager().explodeAt(w->points[0].pos);
  return true;
}

// The doors the characters opened on their walks, by name, in the order first
// opened (noted after every frame, with the world's line): a door that swings
// or stands open while a character is in its door state (12) with it.
std::vector<std::string>& CharacterDoors() {
  static std::vector<std::string> doors;
  return doors;
}
void NoteCharacterDoors() {
  GameGlobals& g = GetGameGlobals();
  for (Int i = 0; i < g.enemies.elms(); i++) {
    const EnemyManager& e = g.enemies[i];
    if (e.state != 12 || !e.door || e.door->isClosed()) continue;
    const Str8        n(e.door->name());
    const Str8        who(e.name);
    const std::string name = std::string(who() ? who() : "") + " " + (n() && *n() ? n() : "unnamed");
    std::vector<std::string>& doors = CharacterDoors();
    if (std::find(doors.begin(), doors.end(), name) == doors.end()) doors.push_back(name);
  }
}

// The characters' chairs: each sitting down and standing up, in order
// (noted after every frame). A character asked to stand is asked again each
// frame until it has stood up; then, as its script would, it stops (state 2).
std::vector<std::string>& CharacterChairs() {
  static std::vector<std::string> chairs;
  return chairs;
}
std::vector<EnemyManager*>& StandRequests() {
  static std::vector<EnemyManager*> asked;
  return asked;
}
std::string ChrName(const EnemyManager& e) {
  const Str8 n(e.name);
  return n() ? n() : "";
}
void NoteCharacterChairs() {
  GameGlobals& g = GetGameGlobals();
  for (Int i = 0; i < g.enemies.elms(); i++) {
    EnemyManager& e = g.enemies[i];
    if (e.state != 26 || e.chairSpeed != 0 || e.chairMotion.time == 0) continue;
    const Str8        chair(e.chairName);
    const std::string seated = ChrName(e) + " sat on " + (chair() ? chair() : "");
    std::vector<std::string>& notes = CharacterChairs();
    if (notes.empty() || notes.back() != seated) notes.push_back(seated);
  }
  std::vector<EnemyManager*>& asked = StandRequests();
  for (size_t i = 0; i < asked.size();) {
    EnemyManager* e = asked[i];
    Bool          live = false;
    for (Int j = 0; j < g.enemies.elms() && !live; j++) live = &g.enemies[j] == e;
    if (live && !e->consumeSignal()) {
      i++;
      continue;
    }
    if (live) {
      CharacterChairs().push_back(ChrName(*e) + " stood up");
      e->state = 2;
    }
    asked.erase(asked.begin() + std::ptrdiff_t(i));
  }
}

ItemObject* NamedItem(const std::string& name);

// The harness's "character": the first character of that name (letter case
// ignored) sits on the chair, is asked to stand up, its script gets the
// event or dies, or - when it can be taken over - mind control sends it to
// the item of that name, telekinesis letting go of what it held.
bool HarnessCharacter(const VedrinRun::Action& a) {
  GameGlobals& g = GetGameGlobals();
  for (Int i = 0; i < g.enemies.elms(); i++) {
    EnemyManager& e = g.enemies[i];
    if (!Equal(e.name(), Str(a.text.c_str())())) continue;
    if (a.kind == VedrinRun::ActionKind::CharacterSit) return e.useChair(Str(a.arg.c_str()));
    if (a.kind == VedrinRun::ActionKind::CharacterControl) {
      ItemObject* to = NamedItem(a.arg);
      if (!to || !e.canControl || e.state == 1) return false;
      SkillManager& sk = GetSkillManager();
      sk.player = GetPlayer(); // set by the power's own frame, which the harness's lift skips
      if (sk.player) sk.letGoTarget();
      sk.target.clear();
      sk.phase = 0;
      e.startMindControl(CONTROL_SECONDS);
      e.controlledMoveTo(*to);
      return true;
    }
    if (a.kind == VedrinRun::ActionKind::CharacterEvent || a.kind == VedrinRun::ActionKind::CharacterDie) {
      if (!e.script) return false;
      if (a.kind == VedrinRun::ActionKind::CharacterDie) e.script->die();
      else e.script->setState(a.code);
      return true;
    }
    if (e.state != 26) return false;
    StandRequests().push_back(&e);
    return true;
  }
  return false;
}

// The items the scenario handled: a throw's outcome (where the item broke
// and who heard it), the photos the camera took, the music box's plays.
struct ItemNotes {
  ObjRef<ItemObject> thrown;           // in the hand, let go at the next note
  std::string        thrownName;
  Vec                thrownAt{0, 0, 0}; // the character's position it flies toward
  Bool               flying = false;    // let go, not yet broken
  Vec                lastNoise{0, 0, 0};
  Bool               lastNoiseSet = false;
  std::vector<std::string> throws;      // "vase broke, heard by Butler"
  Int                photos = 0;
  Flt                cameraReady = 0;   // the camera's ready time last seen
  Int                musicPlays = 0;
  Bool               musicPlaying = false;
  ObjRef<ItemObject> putting;           // in the hand, put where it belongs once ready
  std::string        puttingName, puttingOn; // its name; the door it goes on, empty for its usable trigger
  struct Put {
    std::string           item, door;   // the door or item it went on; empty: the usable trigger
    ObjRef<UsableTrigger> inTrigger;    // followed while it lasts (a load replaces it)
    std::string           outcome;      // as last seen
  };
  std::vector<Put>   puts;              // in the order carried out
};
ItemNotes& GetItemNotes() {
  static ItemNotes notes;
  return notes;
}

// The names of the characters whose last noise is `at`, comma-separated.
std::string HeardBy(const Vec& at) {
  GameGlobals& g = GetGameGlobals();
  std::string  who;
  for (Int i = 0; i < g.enemies.elms(); i++)
    if (g.enemies[i].noisePos == at) who += (who.empty() ? "" : ", ") + ChrName(g.enemies[i]);
  return who.empty() ? "nobody" : who;
}

// The last door and the first item of that name (letter case ignored).
DoorsObject* NamedDoor(const std::string& name) {
  GameGlobals& g = GetGameGlobals();
  for (Int i = g.doors.elms() - 1; i >= 0; i--)
    if (Equal(g.doors[i].name(), Str(name.c_str())())) return &g.doors[i];
  return nullptr;
}
ItemObject* NamedItem(const std::string& name) {
  GameGlobals& g = GetGameGlobals();
  for (Int i = 0; i < g.items.elms(); i++)
    if (Equal(g.items[i].name(), Str(name.c_str())())) return &g.items[i];
  return nullptr;
}

void NoteItems() {
  ItemNotes& n = GetItemNotes();
  Inventory& inv = GetInventory();
  // A thrown item leaves the hand once the hand has held it a frame (so
  // that it knows it was handled), flying toward the character.
  if (ItemObject* it = n.thrown.get(); it && inv.held.get() == it && it->handled) {
    inv.dropHeldItem();
    Vec dir = n.thrownAt - it->pos();
    dir.y = 0;
    if (dir.length() > 0) dir.normalize();
    it->actor().vel(dir * 4 + Vec(0, 1.5f, 0));
    n.thrown.clear();
    n.flying = true;
    n.lastNoise = inv.noisePos;
    n.lastNoiseSet = inv.noise;
  }
  // Broken: its noise is where it broke.
  if (n.flying && inv.noise && (!n.lastNoiseSet || inv.noisePos != n.lastNoise)) {
    char at[64];
    std::snprintf(at, sizeof(at), " broke at %.1f, %.1f, heard by ", inv.noisePos.x, inv.noisePos.z);
    n.throws.push_back(n.thrownName + at + HeardBy(inv.noisePos));
    n.flying = false;
  }
  // An item to put in goes there once the hand holds it ready, as the use
  // button there puts it.
  if (ItemObject* it = n.putting.get(); it && inv.held.get() == it && it->readyToUse()) {
    GameGlobals&   g = GetGameGlobals();
    ItemNotes::Put put;
    put.item = n.puttingName;
    put.door = n.puttingOn;
    if (n.puttingOn.empty()) {
      for (Int i = 0; i < g.usableTriggers.elms(); i++)
        if (Equal(g.usableTriggers[i].item, it->name)) {
          put.inTrigger.set(&g.usableTriggers[i]);
          g.usableTriggers[i].use(*it);
          break;
        }
    } else if (DoorsObject* d = NamedDoor(n.puttingOn)) {
      d->use(it);
      put.outcome = d->locked ? "locked" : "not locked";
    } else if (ItemObject* into = NamedItem(n.puttingOn)) {
      // As the use button on it with the item in the hand. Put in from afar,
      // the player neither turns toward the item nor plays the use there
      // (a use that walks him toward a far item would take his walk away).
      Player*    p = GetPlayer();
      const Flt  yaw = p ? p->angle.x : 0;
      const Bool taken = into->playUseAnim(it->id());
      if (p) {
        p->angle.x = yaw;
        p->oneOffPlaying = false;
        p->oneOffAtMotion.clear();
      }
      if (taken) {
        it->markApplied(true);
        put.outcome = into->allUsesDone ? "all it takes" : "taken";
      } else {
        put.outcome = "refused";
      }
    }
    n.puts.push_back(std::move(put));
    n.putting.clear();
  }
  // A usable trigger's item: in or refused, a fuse also with its light.
  for (ItemNotes::Put& p : n.puts) {
    const UsableTrigger* t = p.inTrigger.get();
    if (!t) continue;
    Bool lit = false;
    if (t->active && t->fuse) {
      GameGlobals& g = GetGameGlobals();
      for (Int i = g.coneLights.elms() - 1; i >= 0; i--)
        if (Equal(g.coneLights[i].name, u"shackLight")) {
          lit = g.coneLights[i].switchedOn;
          break;
        }
    }
    p.outcome = !t->active ? "refused" : !t->fuse ? "in" : t->fuseDone && lit ? "light on" : "light off";
  }
  EffectsManager& fx = GetEffectsManager();
  for (Int i = 0; i < inv.items.elms(); i++) {
    ItemObject* it = inv.items[i].get();
    if (!it) continue;
    if (it->camera && it->cameraReadyTime != n.cameraReady) {
      n.cameraReady = it->cameraReadyTime;
      n.photos++;
    }
    if (it->musicbox) {
      const Bool playing = it->animating && fx.itemFlag;
      if (playing && !n.musicPlaying) n.musicPlays++;
      n.musicPlaying = playing;
    }
  }
}

// The harness's "item": the first item of that name (letter case ignored),
// in the world or carried, taken into the hand (what the hand held is put
// away or dropped first), to be thrown, used or put in; or the item in the
// hand put away.
bool HarnessItem(const VedrinRun::Action& a) {
  Inventory& inv = GetInventory();
  if (!GetPlayer()) return false;
  GameGlobals& g = GetGameGlobals();
  ItemObject*  item = nullptr;
  for (Int i = 0; i < g.items.elms() && !item; i++)
    if (Equal(g.items[i].name(), Str(a.text.c_str())())) item = &g.items[i];
  if (!item) return false;
  // Lifted: telekinesis holds it where it is, whatever its weight.
  if (a.kind == VedrinRun::ActionKind::ItemLift) {
    SkillManager& sk = GetSkillManager();
    sk.target.set(item);
    sk.phase = 1;
    return true;
  }
  if (a.kind == VedrinRun::ActionKind::ItemAway) {
    if (inv.held.get() != item) return false;
    if (item->weight == 2) inv.dropHeldItem();
    else inv.putAwayHeldItem();
    return true;
  }
  // Dropped: let fall from the character's head, whatever its weight.
  if (a.kind == VedrinRun::ActionKind::ItemDrop) {
    EnemyManager* on = nullptr;
    for (Int i = 0; i < g.enemies.elms() && !on; i++)
      if (Equal(g.enemies[i].name(), Str(a.arg.c_str())())) on = &g.enemies[i];
    if (!on || item->inInventory || inv.held.get() == item) return false;
    item->isStatic = false;
    item->actor().pos(on->headPos()).vel(Vec(0, -1, 0)).kinematic(false).sleep(false);
    return true;
  }
  if (item->weight != 1 && item->weight != 2) return false;
  EnemyManager* target = nullptr;
  if (a.kind == VedrinRun::ActionKind::ItemThrow) {
    for (Int i = 0; i < g.enemies.elms() && !target; i++)
      if (Equal(g.enemies[i].name(), Str(a.arg.c_str())())) target = &g.enemies[i];
    if (!target) return false;
  }
  // A put needs its place: the door or the item of that name, or a usable
  // trigger that takes the item.
  if (a.kind == VedrinRun::ActionKind::ItemPut) {
    Bool place = false;
    if (a.arg.empty()) {
      for (Int i = 0; i < g.usableTriggers.elms() && !place; i++) place = Equal(g.usableTriggers[i].item, item->name);
    } else {
      place = NamedDoor(a.arg) || NamedItem(a.arg);
    }
    if (!place) return false;
  }
  if (inv.held.get() != item) {
    inv.emptyHands();
    if (item->inInventory) {
      inv.held.set(item);
      item->takeOut();
    } else {
      inv.take(*item);
    }
  }
  if (target) {
    ItemNotes& n = GetItemNotes();
    n.thrown.set(item);
    n.thrownName = a.text;
    n.thrownAt = target->pos();
  }
  if (a.kind == VedrinRun::ActionKind::ItemPut) {
    ItemNotes& n = GetItemNotes();
    n.putting.set(item);
    n.puttingName = a.text;
    n.puttingOn = a.arg;
  }
  return true;
}

// The harness's "usable": the first usable object of that name (letter case
// ignored) used as a script uses it; the objects used are reported.
std::vector<ObjRef<UsableAnimated>>& UsedObjects() {
  static std::vector<ObjRef<UsableAnimated>> used;
  return used;
}
bool HarnessUsable(const VedrinRun::Action& a) {
  GameGlobals& g = GetGameGlobals();
  for (Int i = 0; i < g.usableAnimated.elms(); i++) {
    UsableAnimated& u = g.usableAnimated[i];
    if (!Equal(u.name(), Str(a.text.c_str())())) continue;
    u.use(1);
    std::vector<ObjRef<UsableAnimated>>& used = UsedObjects();
    if (std::none_of(used.begin(), used.end(), [&](const ObjRef<UsableAnimated>& r) { return r.ptr == &u; }))
      used.emplace_back().set(&u);
    return true;
  }
  return false;
}

// The cutscenes started during play, in order (noted after every frame): a
// scene's number each time the director takes up another one, with the two
// values it was started with.
struct SceneNotes {
  Int                              last = 0;
  std::vector<Int>                 started;
  std::vector<std::pair<Int, Int>> values;
};
SceneNotes& GetSceneNotes() {
  static SceneNotes notes;
  return notes;
}
void NoteCutscenes() {
  SceneNotes& n = GetSceneNotes();
  const Int   now = GetCutsceneDirector().number;
  if (now != n.last && now != 0) {
    n.started.push_back(now);
    n.values.emplace_back(GetCutsceneDirector().paramA, GetCutsceneDirector().paramB);
  }
  n.last = now;
}

// The world's line of the run's summary while a player is in play: the story
// day, day or night, and the environment preset last applied (its name).
std::string HarnessWorld() {
  NoteCharacterDoors();
  NoteCharacterChairs();
  NoteItems();
  NoteCutscenes();
  NoteLessonsWeatherChores();
  if (!GetPlayer()) return "";
  const WorldTime& t = GetWorldTime();
  std::string      preset = Str8(GetEnvironmentPresets().lastPreset)() ? Str8(GetEnvironmentPresets().lastPreset)() : "";
  const size_t     slash = preset.find_last_of("/\\");
  if (slash != std::string::npos) preset.erase(0, slash + 1);
  const size_t dot = preset.find('.');
  if (dot != std::string::npos) preset.erase(dot);
  return "day " + std::to_string(t.day) + (t.dayNight == WorldTime::NIGHT ? " night " : " day ") + preset;
}

// The play as the scenario ends: where the player stands, what he carries,
// how each door stands, which rooms show.
std::string HarnessReport() {
  std::string out;
  char        line[160];
  if (Player* p = GetPlayer()) {
    const Vec at = p->pos();
    std::snprintf(line, sizeof(line), "player: at %.1f, %.1f\n", at.x, at.z);
    out += line;
  }
  Inventory&  inv = GetInventory();
  ItemObject* held = inv.heldItem();
  std::snprintf(line, sizeof(line), "inventory: %d item%s, %s, %s\n", inv.count(), inv.count() == 1 ? "" : "s",
                held ? (std::string("holding ") + std::string(Str8(held->name)())).c_str() : "hands empty",
                inv.open ? "window open" : "window closed");
  out += line;
  // Each door of the world by its name, as the play left it.
  GameGlobals& g = GetGameGlobals();
  if (g.doors.elms()) {
    out += "doors:";
    for (Int i = 0; i < g.doors.elms(); i++) {
      DoorsObject& d = g.doors[i];
      const Str8   name(d.name());
      out += std::string(i ? ", " : " ") + (name() && *name() ? name() : "unnamed") +
             (d.isOpened() ? " open" : d.isClosed() ? " closed" : " swinging") + (d.locked ? " locked" : "");
    }
    out += "\n";
  }
  // Each character by name: its state, where it stands, the point of its
  // waypoint it walks to; then the doors characters opened on their way.
  if (g.enemies.elms()) {
    out += "characters:";
    for (Int i = 0; i < g.enemies.elms(); i++) {
      EnemyManager& e = g.enemies[i];
      const Vec     at = e.pos();
      const Str8    n(e.name);
      std::snprintf(line, sizeof(line), "%s %s state %d at %.1f, %.1f point %d", i ? "," : "", n() ? n() : "",
                    e.state, at.x, at.z, e.pointIndex);
      out += line;
    }
    out += "\n";
  }
  out += "character doors:";
  for (const std::string& d : CharacterDoors()) out += (&d == &CharacterDoors().front() ? " " : ", ") + d;
  out += CharacterDoors().empty() ? " none\n" : "\n";
  out += "character chairs:";
  for (const std::string& c : CharacterChairs()) out += (&c == &CharacterChairs().front() ? " " : ", ") + c;
  out += CharacterChairs().empty() ? " none\n" : "\n";
  const ItemNotes& items = GetItemNotes();
  out += "items:";
  for (const std::string& t : items.throws) out += (&t == &items.throws.front() ? " " : "; ") + t;
  out += items.throws.empty() ? " none\n" : "\n";
  out += items.photos ? "photos: " + std::to_string(items.photos) + " taken\n" : std::string("photos: none\n");
  out += "music box: " +
         std::string(items.musicPlays == 0 ? "not played" : items.musicPlays == 1 ? "played once" : "played " + std::to_string(items.musicPlays) + " times") +
         (items.musicPlaying ? ", playing\n" : "\n");
  // The usable objects the scenario used, on or off as the play left them
  // (a light switch also with its lights; one a load replaced is left out).
  out += "usables:";
  Bool anyUsed = false;
  for (const ObjRef<UsableAnimated>& r : UsedObjects()) {
    const UsableAnimated* u = r.get();
    if (!u) continue;
    out += std::string(anyUsed ? ", " : " ") + Str8(u->name)() + (u->on ? " on" : " off") +
           (u->lightSwitch ? (u->lightsLit ? " (lights on)" : " (lights off)") : "");
    anyUsed = true;
  }
  out += anyUsed ? "\n" : " none\n";
  // The items the scenario put where they belong, as the play saw them: a
  // door locked with it or not, a usable trigger's item in or refused (a
  // fuse also with the light it switches).
  out += "put:";
  for (const ItemNotes::Put& p : items.puts)
    out += (&p == &items.puts.front() ? " " : ", ") + p.item + (p.door.empty() ? " in its trigger" : " on " + p.door) +
           (p.outcome.empty() ? "" : " (" + p.outcome + ")");
  out += items.puts.empty() ? " none\n" : "\n";
  // The house's rooms by id, as their markers last stood: the player's room
  // and the rooms seen from it shown, the others hidden (every room is
  // shown while the camera is detached from the player).
  if (g.rooms.elms()) {
    std::vector<std::pair<Int, bool>> rooms; // by id, whatever order the areas made them in
    for (Int i = 0; i < g.rooms.elms(); i++) rooms.emplace_back(g.rooms[i].roomId, g.rooms[i].visible);
    std::sort(rooms.begin(), rooms.end());
    out += "rooms:";
    for (size_t i = 0; i < rooms.size(); i++)
      out += std::string(i ? ", " : " ") + std::to_string(rooms[i].first) + (rooms[i].second ? " shown" : " hidden");
    out += "\n";
  }
  out += "cutscenes started:";
  for (const Int& c : GetSceneNotes().started)
    out += (&c == &GetSceneNotes().started.front() ? " " : ", ") + std::to_string(c);
  out += GetSceneNotes().started.empty() ? " none\n" : "\n";
  out += "cutscene values:";
  for (size_t i = 0; i < GetSceneNotes().values.size(); i++)
    out += std::string(i ? ", " : " ") + std::to_string(GetSceneNotes().started[i]) + " (" +
           std::to_string(GetSceneNotes().values[i].first) + ", " + std::to_string(GetSceneNotes().values[i].second) +
           ")";
  out += GetSceneNotes().values.empty() ? " none\n" : "\n";
  // The cutscene left running, at its step.
  const CutsceneDirector& cut = GetCutsceneDirector();
  if (cut.running()) std::snprintf(line, sizeof(line), "cutscene: %d at step %d\n", cut.number, cut.step);
  else std::snprintf(line, sizeof(line), "cutscene: none\n");
  out += line;
  return out + LessonsWeatherChoresReport();
}

// The harness's "cutscene", as the developer's menu starts one: only in
// play and while none runs. 0 finishes the running one as its script would.
// The harness's "extra": extra level n started from the main menu as the
// extras window's level buttons start theirs.
bool HarnessExtraLevel(int n) {
  if (StateActive != &StateMainMenu) return false;
  GameMenu& m = GetGameMenu();
  m.fadeOutWindows();
  m.extrasWindow.hide();
  StartExtraLevel(n == 1 ? Str(u"extra") : Str(S + "extra0" + n));
  return true;
}

bool HarnessCutscene(int number) {
  CutsceneDirector& cut = GetCutsceneDirector();
  if (number == 0) {
    if (!GetPlayer() || !cut.running()) return false;
    cut.finish();
    return true;
  }
  if (!GetPlayer() || cut.running()) return false;
  cut.start(number, 0, 0, false);
  return cut.running();
}

// The harness's camera views; each is refused while the player is spotted.
bool HarnessCamera(const VedrinRun::Action& a) {
  CameraControl& cc = GetCameraControl();
  if (!GetPlayer()) return false;
  switch (a.kind) {
    case VedrinRun::ActionKind::CameraPeek:
      if (CameraPlayerSpotted()) return false;
      cc.setMarkerCamera(Str(a.text.c_str()), false);
      return cc.peekView;
    case VedrinRun::ActionKind::CameraShot:
      // The marker's own drift.
      cc.cutToMarker(Flt(a.code), Str(a.text.c_str()), false, 4);
      return cc.mode == 7;
    case VedrinRun::ActionKind::CameraFixed: {
      // The view as it stands, held.
      const Matrix& m = cc.viewCam.matrix;
      cc.setFixedView(m.x, m.y, m.z, m.pos, Flt(a.code), Vec(0, 0, 0));
      return cc.mode == 7;
    }
    case VedrinRun::ActionKind::CameraEnd:
      // The shot's time run out: its next update ends it as its own would.
      if (cc.mode != 7 || !cc.cinematic) return false;
      cc.elapsed = cc.duration + 1;
      return true;
    default: return false;
  }
}

// The game's Init, then the harness's start, before the first frame.
Bool InitWithHarness() {
  const Bool ok = ::Init();
  Harness->start();
  return ok;
}

int Usage() {
  std::fprintf(stderr, "usage: vedrin [--debug-menu] [--scenario <file> [--shots <folder>]]\n");
  return 2;
}
} // namespace

int main(int argc, char** argv) {
  KeepNoCallLogs();
  InstallEntryCallbacks();
  std::string scenario_file, shots = "screenshots";
  for (int i = 1; i < argc; i++) {
    if (!std::strcmp(argv[i], "--scenario") && i + 1 < argc) scenario_file = argv[++i];
    else if (!std::strcmp(argv[i], "--shots") && i + 1 < argc) shots = argv[++i];
    else if (!std::strcmp(argv[i], "--debug-menu")) GetDebugMenu().developerKey = true;
    else return Usage();
  }
  if (scenario_file.empty()) return WinMain(nullptr, nullptr, "", 1);

  std::ifstream in(scenario_file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "vedrin: can't read the scenario '%s'\n", scenario_file.c_str());
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  VedrinRun::Scenario scenario;
  std::string         error;
  if (!VedrinRun::ParseScenario(text.str(), scenario, error)) {
    std::fprintf(stderr, "vedrin: %s: %s\n", scenario_file.c_str(), error.c_str());
    return 2;
  }
  // Start-up makes the executable's folder the current one.
  VedrinRun::Run run(scenario, std::filesystem::absolute(shots).string());
  Harness = &run;
  run.hooks.save = HarnessSave;
  run.hooks.load = HarnessLoad;
  run.hooks.loadFile = HarnessLoadFile;
  run.hooks.destructible = HarnessDestructible;
  run.hooks.explode = HarnessExplode;
  run.hooks.loading = [] { return bool(GetGameGlobals().loading.load()); };
  run.hooks.clockSpeed = [](int speed) { GetWorldTime().setSpeed(MV::Flt(speed)); };
  // As the debug menu's "Skip to chapter:": a chapter clears the intro.
  run.hooks.chapter = [](int n) { GetDebugMenu().chooseChapter(n); };
  run.hooks.cutscene = HarnessCutscene;
  run.hooks.extraLevel = HarnessExtraLevel;
  run.hooks.lessonEnd = [] {
    DayProgress& d = GetDayProgress();
    if (!d.inTutorial || d.tutorialExit) return false;
    d.finishTutorial();
    return true;
  };
  run.hooks.camera = HarnessCamera;
  run.hooks.character = HarnessCharacter;
  run.hooks.item = HarnessItem;
  run.hooks.usable = HarnessUsable;
  run.hooks.world = HarnessWorld;
  run.hooks.report = HarnessReport;
  // The loading screen's world update runs on its own thread.
  run.hooks.busy = [] {
    LoadingScreen&        ls = GetLoadingScreen();
    const std::thread::id id = ls.streamer;
    return ls.streaming && (id == std::thread::id() || !Platform::ClockSleeps(id));
  };
  run.addState(StateIntro, "intro");
  run.addState(StateMainMenu, "menu");
  run.addState(StateGameplay, "gameplay");
  MV::Init = InitWithHarness;
  run.holdClock();
  WinMain(nullptr, nullptr, "", 1);
  run.stop();
  const VedrinRun::Summary& s = run.summary();
  std::fputs(s.text().c_str(), stdout);
  std::fflush(stdout); // before any report at exit
  if (!s.error.empty()) std::fprintf(stderr, "vedrin: %s: %s\n", scenario_file.c_str(), s.error.c_str());
  return run.exitCode();
}
