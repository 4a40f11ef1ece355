// ExtraLevels: construction and reload, the score files, the set-up, the
// frame's update, the waves and their priests, the run's end, scoring and
// the HUD's counters.
#include "objects/extra_levels.h"

#include "base/log.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "file/file.h"
#include "file/file_replace.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "frame/text_styles.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "gui/text_ds.h"
#include "math/random.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/game_hud.h"

using namespace MV;

namespace {
// The order fixes the level numbers: index 0 is level 1, and the same number selects the score
// file and the bestScores slot.
constexpr CChar8* LEVEL_WORLDS[ExtraLevels::LEVELS] = {"World/extra.world", "World/extra02.world",
                                                       "World/extra03.world"};
constexpr Int     PRIESTS_PER_WAVE = 8;
constexpr Int     SPAWN_POINTS = 6; // the waypoint's points 0..5
constexpr Flt     SPAWN_SPREAD = 3;
constexpr Int     MUSIC_EXTRA = 5;
constexpr Int     COMBUSTION = 4; // the player's selected power
// The look of the next wave, by a random 0..5.
constexpr CChar8* WAVE_PRESETS[] = {
    "Data/LocalData/fall.environment.txt",          "Data/LocalData/fall.environment.txt",
    "Data/LocalData/spring.environment.txt",        "Data/LocalData/summer.environment.txt",
    "Data/LocalData/winterevening.environment.txt", "Data/LocalData/menu.environment.txt"};
} // namespace

// --- construction and the score files ---

ExtraLevels::ExtraLevels() { defaults(); }

// Clearing ready makes the next update run setup again, which finds the level anew from the
// world's name. Text_ds is the engine's shared default style, so the change reaches beyond this
// object.
void ExtraLevels::defaults() {
  Text_ds.color = BLACK;
  Text_ds.shadow = 0;
  waves = 0;
  ready = false;
  loadBestScores();
}

void ExtraLevels::reload() { defaults(); }

void ExtraLevels::loadBestScores() {
  for (Int i = 1; i <= LEVELS; i++) bestScores[i - 1] = ReadScore(i);
}

Int ExtraLevels::LevelOfWorld(const Str& world) {
  for (Int i = 0; i < LEVELS; i++)
    if (Equal(world, LEVEL_WORLDS[i])) return i + 1;
  return 0;
}

Str ExtraLevels::ScoreFile(Int level) { return S + "data/LocalData/data0" + level + ".dat"; }

Bool ExtraLevels::ScoreOf(File& f, Int& value) {
  // Read into a local first, so a short read can't leave half a number in the caller's value.
  Int v = 0;
  if (!f.get(&v, 4)) return false;
  value = v;
  return true;
}

Int ExtraLevels::ReadScore(Int level) {
  const Str name = ScoreFile(level);
  File      f;
  Int       v = 0;
  if (!f.readTry(name)) {
    LogN(S + "The best score \"" + name + "\" can't be opened; it counts as 0");
    return 0;
  }
  if (!ScoreOf(f, v)) {
    LogN(S + "The best score \"" + name + "\" is short or unreadable; it counts as 0");
    return 0;
  }
  return v;
}

Bool ExtraLevels::WriteScore(Int level, Int value) {
  return WriteReplace(ScoreFile(level), [value](File& f) { return f.put(&value, 4); });
}

// --- the set-up and the frame ---

void ExtraLevels::setup() {
  level = LevelOfWorld(Saves.worldName);
  // In a world that is no extra level there is no score file to read, and best keeps its former
  // value.
  if (level) best = ReadScore(level);
  runOver = waveDone = false;
  ready = true;
  GetSkillManager().setAllLevels(5);
  if (Player* p = GetPlayer()) p->power = COMBUSTION;
  GetGameMusic().play(MUSIC_EXTRA);
}

void ExtraLevels::releaseHeldObject() {
  SkillManager& sk = GetSkillManager();
  ItemObject*   it = sk.targetItem();
  // Both conditions matter: an item may be merely targeted without being held, and then it must be
  // left alone.
  if (!it || !sk.isHoldingObject()) return;
  it->isStatic = false;
  it->actor().kinematic(false).ray(false);
  // The grab goes with the hold, or it would keep the object hanging.
  sk.grab.del();
  // Ends the ignoring of the player's actor that goes with holding, so the two can collide again.
  if (Player* p = GetPlayer()) it->actor().ignore(p->ctrl.actor, false);
  sk.target.clear();
}

void ExtraLevels::update() {
  // 1.
  if (!ready) setup();
  // 2. Level 3 has no waves, and nothing may be held there.
  if (level == 3) {
    releaseHeldObject();
  } else {
    // An empty enemy list counts as a cleared wave, even at the start: a world without enemies
    // goes straight to wave 1 and its 8 priests. completeWave lowers the flag in the same frame.
    if (!GetGameGlobals().enemies.elms()) waveDone = true;
    if (waveDone) completeWave();
  }
  Player* p = GetPlayer();
  if (p) {
    // 3. The player taken down ends the run once.
    if (p->scripted) {
      // runOver is a latch: without it the score file would be written on each frame the player
      // stays down. It is released once scripted is false again, so the next fall ends a new run.
      if (!runOver) endRun();
    } else {
      runOver = false;
    }
    // 4.
    if (!p->takenDown && p->power == COMBUSTION) GetSkillManager().specialCombustion();
  }
  // 5.
  const Flt d = Time.d();
  // Walks backwards so that a removal shifts only elements already visited.
  for (Int i = events.elms() - 1; i >= 0; i--) {
    events[i].timeLeft -= d;
    if (events[i].timeLeft < 0) events.remove(i, true);
  }
  // 6. Once a wave is cleared the energy refills, the faster the more waves.
  GameHud& hud = GetGameHud();
  // A negative drain adds energy: after three waves the call passes -3. The Int cast drops the
  // fraction, so 99.6 still counts as below 100 and refilling goes on.
  if (waves >= 1 && Int(hud.energy) < 100) hud.drainEnergy(Flt(-waves));
}

// --- waves ---

void ExtraLevels::completeWave() {
  // Counted before spawning, so the new number sets the size of the next wave: the third clear
  // brings 3 * 8 = 24 priests.
  waves++;
  GetStoryScreen().showText(S + "Level " + waves + " \n COMPLETE", 5, 0, 0.2f, 1, true);
  spawnPriests(waves * PRIESTS_PER_WAVE);
  if (Player* p = GetPlayer()) GetEffectsManager().levelUpEffect(p->pos());
  waveDone = false;
  // The kind is WEATHER_CLEAR whichever look is drawn, so even the fall look keeps its grass and
  // brings no rain or snow.
  GetEnvironmentPresets().apply(WAVE_PRESETS[Random(0, 5)], 0, WEATHER_CLEAR);
}

void ExtraLevels::spawnPriests(Int n) {
  Game::Waypoint* w = Game::World.findWaypoint(u"priest01");
  if (!w || !w->points.elms()) return;
  // Drawn once, outside the loop, so a whole wave shares one template.
  const Str        file = S + "Obj/PriestExtra0" + Random(1, 2) + ".obj";
  Game::ObjParams* tpl = Game::ObjParams::_Objs.get(file);
  if (!tpl) {
    LogN(S + "The priests' template \"" + file + "\" can't be loaded");
    return;
  }
  // A waypoint of fewer points spreads the wave over the points it has.
  const Int last = Min(SPAWN_POINTS, w->points.elms()) - 1;
  for (Int i = 0; i < n; i++) {
    Vec at = w->points[Random(0, last)].pos;
    // Only x and z are scattered, up to 3 units each way; the height stays that of the waypoint's
    // point.
    at.x += Random.f(-SPAWN_SPREAD, SPAWN_SPREAD);
    at.z += Random.f(-SPAWN_SPREAD, SPAWN_SPREAD);
    Game::World.objCreateNear(*tpl, Matrix(tpl->scale(), at));
  }
}

// --- the run's end and scoring ---

void ExtraLevels::endRun() {
  // Writes best, not score: a run that set no record stores the old best again. Level 0 has no
  // file and skips the write, but its counters are still cleared below.
  if (level && !WriteScore(level, best)) {
    // The old file stays as it was; play goes on.
    GetStoryScreen().showNotice(S + "Unable to save the best score. " + ScoreFile(level));
    LogN(S + "Can't write the best score \"" + ScoreFile(level) + "\"");
  }
  score = 0;
  waves = 0;
  runOver = true;
}

// Adds to the run at once and raises the record as it is passed: with best 100 and score 90, 20
// points make both 110. The event only feeds the floating number, which update removes after about
// a second.
void ExtraLevels::addScore(Int points, const Vec& pos) {
  ScoreEvent& e = events.New();
  e.points = points;
  e.pos = pos;
  e.timeLeft = 1;
  score += points;
  if (score > best) {
    best = score;
    // Level 0 has no slot in bestScores; there the record lives in best alone.
    if (level >= 1 && level <= LEVELS) bestScores[level - 1] = score;
  }
}

// --- the HUD ---

void ExtraLevels::draw() {
  const TextDS& ds = GetTextStyle(5);
  const Flt     w = D.w(), h = D.h();
  const Flt     x0 = -0.75f * w, x1 = x0 + 1;
  Localization& loc = GetLocalization();
  Str           label;
  // Built anew on each call, so the values are current. Rows are centred 0.05 apart, from 0.75 of
  // the height downwards.
  const struct {
    Int category, number, value;
    Flt y;
  } lines[] = {{Localization::GAMETEXT, 34, GetGameGlobals().enemies.elms(), 0.75f * h},
               {Localization::MENU, 48, score, 0.75f * h - 0.05f},
               {Localization::MENU, 33, best, 0.75f * h - 0.1f}};
  for (const auto& l : lines) {
    loc.text(label, l.category, l.number);
    DisplayDraw::text(ds, Rect(x0, l.y - 0.1f, x1, l.y + 0.1f), (label + ": " + l.value)(), AUTO_LINE_OFF);
  }
  const Flt d = Time.d();
  for (Int i = events.elms() - 1; i >= 0; i--) {
    ScoreEvent& e = events[i];
    // The number climbs one world unit per second. The movement happens here and not in update, so
    // a second draw in one frame would double its speed.
    e.pos.y += d;
    Vec2 at;
    // A position that can't be projected to the screen skips the text for this frame, while the
    // number goes on rising and ageing.
    if (PosToScreen(e.pos, at)) DisplayDraw::text(ds, at, (S + e.points)());
  }
}

// The first call constructs the object, which already reads the three score files and changes the
// default text style.
ExtraLevels& GetExtraLevels() {
  static ExtraLevels e;
  return e;
}
