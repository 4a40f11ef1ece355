// The run's notes of the tutorial room, the weather, the chores and the
// extra levels.
#include "run_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "base/str.h"
#include "characters/enemy_manager.h"
#include "characters/priest_extra.h"
#include "frame/game_states.h"
#include "objects/chores.h"
#include "objects/environment_presets.h"
#include "objects/extra_levels.h"
#include "objects/game_saves.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/usable_animated.h"
#include "objects/weather.h"
#include "player/day_progress.h"
#include "player/player.h"

using namespace MV;

namespace {
std::string Plain(const Str& s) {
  const Str8 n(s);
  return n() ? n() : "";
}

// --- the tutorial room ---
// One visit: the lesson (the day progression's chapter), the hints shown in
// order, whether the lesson handed back.
struct Visit {
  Int              lesson = 0;
  std::vector<Int> hints;
  Bool             handedBack = false;
};
struct LessonNotes {
  std::vector<Visit> visits;
  Bool               inRoom = false;
};
LessonNotes& Lessons() {
  static LessonNotes n;
  return n;
}

void NoteLesson() {
  LessonNotes&       n = Lessons();
  const DayProgress& dp = GetDayProgress();
  if (dp.inTutorial && !n.inRoom) n.visits.emplace_back();
  n.inRoom = dp.inTutorial;
  if (!n.inRoom || n.visits.empty()) return;
  Visit& v = n.visits.back();
  v.lesson = dp.chapter;
  if (v.hints.empty() ? dp.hint != 0 : v.hints.back() != dp.hint) v.hints.push_back(dp.hint);
  if (dp.tutorialExit) v.handedBack = true;
}

// --- the weather ---
// The weather as the player meets it: what falls (and whether it moves),
// the ground, and in the rain the player's shelter and wetness.
struct WeatherNotes {
  std::vector<std::string> changes;
  Flt                      lastFallY = 0;
  Bool                     seenY = false, fell = false;
  Int                      kind = -1; // the presets' kind while the weather is on, -1 off
  std::string              wetness = "dry";
};
WeatherNotes& WeatherSeen() {
  static WeatherNotes n;
  return n;
}

void NoteWeather() {
  const Player* p = GetPlayer();
  if (!p) return;
  WeatherNotes&             n = WeatherSeen();
  const EnvironmentPresets& e = GetEnvironmentPresets();
  const Weather&            w = TheWeather;
  std::string               s;
  if (!e.weatherOn) s = "clear";
  else if (e.weatherKind == 0) s = "rain";
  else if (e.weatherKind == 1) s = "snow";
  else s = "kind " + std::to_string(e.weatherKind);
  // Falling once a drop or flake has moved under this weather (time stands
  // still under a title, so not every frame moves them).
  const Int key = e.weatherOn ? e.weatherKind : -1;
  if (key != n.kind) n.kind = key, n.fell = false;
  if (e.weatherOn && w.fallRecords.elms()) {
    const Flt y = w.fallRecords[0].pos.y;
    n.fell |= n.seenY && y != n.lastFallY;
    n.lastFallY = y;
    n.seenY = true;
    if (n.fell) s += " falling";
  }
  if (e.wetGround) s += ", wet ground";
  if (e.snowGround) s += ", snow ground";
  if (e.fallGround) s += ", fall ground";
  if (e.weatherOn && e.weatherKind == 0) {
    // A part of the body changing is getting wet after dry, drying after wet.
    const std::string was = n.wetness;
    n.wetness = p->weatherOnBody == 0   ? "dry"
                : p->weatherOnBody == 2 ? "wet"
                : (was == "wet" || was == "drying") ? "drying"
                                                    : "getting wet";
    s += std::string(p->roofAbove ? ", sheltered" : ", open sky") + ", player " + n.wetness;
  }
  if (n.changes.empty() || n.changes.back() != s) n.changes.push_back(std::move(s));
}

// --- the chores ---
struct ChoreNotes {
  Int                      completed = 0;
  std::string              lastPending; // the object a completion frees, as last seen
  std::vector<std::string> done;        // each completion: the object it freed
};
ChoreNotes& ChoresSeen() {
  static ChoreNotes n;
  return n;
}

// The pending list keeps plain pointers, which a world going away leaves
// dangling until the next player's creation clears the list: only an object
// the world's containers still hold is read.
std::string ObjName(const Game::Obj* o) {
  GameGlobals& g = GetGameGlobals();
  for (Int i = 0; i < g.items.elms(); i++)
    if (static_cast<const Game::Obj*>(&g.items[i]) == o) return Plain(g.items[i].name);
  for (Int i = 0; i < g.usableAnimated.elms(); i++)
    if (static_cast<const Game::Obj*>(&g.usableAnimated[i]) == o) return Plain(g.usableAnimated[i].name);
  return "an object";
}

void NoteChores() {
  ChoreNotes&   n = ChoresSeen();
  const Chores& c = GetChores();
  for (; n.completed < c.completed; n.completed++) n.done.push_back(n.lastPending.empty() ? "none waiting" : n.lastPending);
  n.completed = c.completed;
  n.lastPending = c.pending.elms() ? ObjName(c.pending[c.pending.elms() - 1]) : "";
}

// --- the extra levels ---
// What the waves did: the level, the most waves cleared in a run and the
// most priests up at once, the priests seen burning and struck down (each
// once, by id), whether the player was caught, and the level's best score
// on file after each run's end.
struct ExtraNotes {
  Bool                  played = false;
  Int                   level = 0, waves = 0, mostPriests = 0;
  std::set<std::string> burnt, struck;
  Bool                  caught = false, wasOver = false;
  std::vector<Int>      filed;
};
ExtraNotes& ExtraSeen() {
  static ExtraNotes n;
  return n;
}

void NoteExtraLevel() {
  if (Saves.mode != GameSaves::OTHER) return;
  ExtraLevels& x = GetExtraLevels();
  if (!x.ready) return;
  ExtraNotes& n = ExtraSeen();
  n.played = true;
  n.level = x.level;
  n.waves = std::max(n.waves, x.waves);
  GameGlobals& g = GetGameGlobals();
  n.mostPriests = std::max(n.mostPriests, g.enemies.elms());
  for (Int i = 0; i < g.enemies.elms(); i++) {
    EnemyManager&     e = g.enemies[i];
    const UID         id = e.id();
    const std::string key(reinterpret_cast<const char*>(id.b), sizeof(id.b));
    if (e.state == 24) n.burnt.insert(key);
    if (auto* s = dynamic_cast<PriestExtra*>(e.script); s && s->state == PriestExtra::STRUCK) n.struck.insert(key);
  }
  if (const Player* p = GetPlayer(); p && p->takenDown) n.caught = true;
  if (x.runOver && !n.wasOver && x.level) n.filed.push_back(ExtraLevels::ReadScore(x.level));
  n.wasOver = x.runOver;
}
} // namespace

void NoteLessonsWeatherChores() {
  NoteLesson();
  NoteWeather();
  NoteChores();
  NoteExtraLevel();
}

std::string LessonsWeatherChoresReport() {
  std::string out;
  for (const Visit& v : Lessons().visits) {
    out += "tutorial " + std::to_string(v.lesson) + ": hints";
    for (size_t i = 0; i < v.hints.size(); i++) out += (i ? ", " : " ") + std::to_string(v.hints[i]);
    if (v.hints.empty()) out += " none";
    out += v.handedBack ? ", handed back\n" : "\n";
  }
  const WeatherNotes& w = WeatherSeen();
  out += "weather:";
  for (size_t i = 0; i < w.changes.size(); i++) out += (i ? " > " : " ") + w.changes[i];
  out += w.changes.empty() ? " none\n" : "\n";
  const ChoreNotes& n = ChoresSeen();
  const Chores&     c = GetChores();
  out += "chores: " + std::to_string(c.completed) + " completed";
  for (size_t i = 0; i < n.done.size(); i++) out += (i ? ", " : " (") + n.done[i] + (i + 1 == n.done.size() ? ")" : "");
  char rest[96];
  std::snprintf(rest, sizeof(rest), ", %.0f%% toward the next, %d waiting\n", std::floor(c.progress * 100 + 0.5f),
                c.pending.elms());
  out += rest;
  // Only once an extra level was played: the earlier games' lines stay.
  const ExtraNotes& x = ExtraSeen();
  if (!x.played) return out;
  std::snprintf(rest, sizeof(rest), "extra level %d: %d waves, up to %d priests, %d burnt, %d struck, %s", x.level,
                x.waves, x.mostPriests, Int(x.burnt.size()), Int(x.struck.size()), x.caught ? "caught" : "not caught");
  out += rest;
  out += x.filed.empty() ? ", no run ended" : ", best on file";
  for (size_t i = 0; i < x.filed.size(); i++) out += (i ? ", " : " ") + std::to_string(x.filed[i]);
  return out + "\n";
}
