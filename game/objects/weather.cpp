// Weather: set with its rain-or-snow set-up and the ground, the rain and
// snow steps, and the reset.
//
// Index: construction · set · the ground · the set-up · update · reset
#include "objects/weather.h"

#include "base/exit.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "frame/game_states.h"
#include "frame/story_screen.h"
#include "game/game_area.h"
#include "game/world_manager.h"
#include "graphics/shader_param.h"
#include "math/random.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/season_ground.h"
#include "objects/static_object.h"
#include "objects/trigger_object.h"
#include "objects/wall.h"
#include "player/effects_manager.h"
#include "player/player.h"

using namespace MV;

namespace {
constexpr Flt RAIN_RESPAWN_DROP = 15, SNOW_RESPAWN_DROP = 8, SNOW_SPAWN_LOWER = 5;
constexpr Flt SPLASH_END = 0.05f;
constexpr Flt RIPPLE_STEP = 0.02f;
constexpr Int RIPPLE_WRAP = 16;
constexpr Flt WET_GROUND_COLOR = 0.3f, WET_GROUND_SPECULAR = 2;

// The first mesh of the area the player stands in, or null.
Mesh* PlayerAreaMesh() {
  Player* p = GetPlayer();
  if (!p) return nullptr;
  Game::Area* a = Game::World.areaActive(Game::World.worldToAreaPos(p->pos()));
  Game::Area::Data* d = a ? a->data() : nullptr;
  return d && d->mesh.meshes.elms() ? &d->mesh.meshes[0] : nullptr;
}

// The first part's material of every "grassObject01" and "grassObject02".
template <typename F> void EachGrassObject(F f) {
  Game::ObjMemx<StaticObject>& statics = GetGameGlobals().statics;
  for (Int i = 0; i < statics.elms(); i++) {
    StaticObject& s = statics[i];
    if (!Equal(s.objName, u"grassObject01") && !Equal(s.objName, u"grassObject02")) continue;
    if (!s.mesh() || !s.mesh()->parts.elms()) continue;
    if (Material* m = s.mesh()->parts[0].material(0)()) f(*m);
  }
}

// The material back as its own file has it.
void ReloadMaterial(Material& m) {
  if (CChar* name = _Materials.name(&m)) {
    m.load(name);
    m.validate();
  }
}

void DryGround() {
  if (Mesh* ground = PlayerAreaMesh())
    for (Int i = 0; i < ground->parts.elms(); i++)
      if (Material* m = ground->parts[i].material(0)()) ReloadMaterial(*m);
  EachGrassObject(ReloadMaterial);
}

void DarkenGround() {
  if (Mesh* ground = PlayerAreaMesh())
    for (Int i = 0; i < ground->parts.elms(); i++)
      if (Material* m = ground->parts[i].material(0)()) {
        m->color.x = m->color.y = m->color.z = WET_GROUND_COLOR;
        m->specular = WET_GROUND_SPECULAR;
        m->validate();
      }
  EachGrassObject([](Material& m) {
    m.color *= 0.5f;
    m.validate();
  });
}

void SeasonGround(Int kind) {
  const EnvironmentPresets& env = GetEnvironmentPresets();
  if (kind == WEATHER_FALL) {
    if (env.snowGround) SnowGroundOff();
    if (!env.fallGround) FallGroundOn();
  } else if (kind == WEATHER_SNOW) {
    if (env.fallGround) FallGroundOff();
    if (!env.snowGround) SnowGroundOn();
  } else {
    if (env.snowGround) SnowGroundOff();
    if (env.fallGround) FallGroundOff();
  }
}
} // namespace

// --- construction ---

Weather::Weather() {
  fallRecords.setNumZero(FALL_RECORDS);
  splashRecords.setNumZero(SPLASH_RECORDS);
  spawnHeights.setNumZero(FALL_RECORDS);
}

// --- set ---

void Weather::set(Bool rain_or_snow, Int k) {
  if (Saves.mode == GameSaves::MENU) return;
  EnvironmentPresets& env = GetEnvironmentPresets();
  env.weatherOn = rain_or_snow;
  env.weatherKind = k;
  kind = k;
  if (rain_or_snow) {
    setUpFall(k);
  } else {
    // The slot and the name go with the call; switching off reads neither.
    GetEffectsManager().weatherParticles(false, Random(0, 22), Vec(0, 0, 0), u"waterdrop_splash.particle");
    sound.fadeOut(1);
    particles.del();
  }
  // The ground of the player's area dried, then darkened again for rain:
  // two rain presets in a row darken it once.
  if (env.wetGround) {
    DryGround();
    env.wetGround = false;
  }
  if (k == WEATHER_RAIN) {
    DarkenGround();
    env.wetGround = true;
  }
  SeasonGround(k);
  GameGlobals& g = GetGameGlobals();
  for (Int i = 0; i < g.walls.elms(); i++) g.walls[i].applySeason(k);
  for (Int i = 0; i < g.statics.elms(); i++) g.statics[i].applySeason(k);
}

// --- the set-up ---

Vec Weather::waterPoint(TriggerObject& water) {
  Vec p(0, 0, 0);
  Mesh* m = water.mesh();
  if (m && m->parts.elms()) p = Random(m->parts[0], nullptr);
  return p * water.scale() + water.pos();
}

void Weather::setUpFall(Int k) {
  if (k != WEATHER_RAIN && k != WEATHER_SNOW) return;
  if (k == WEATHER_RAIN) {
    fall.create(ImagePtr().get(u"particle/bee.gfx"));
    fall.glow = 10;
    splashes.create(ImagePtr().get(u"particle/grass.gfx"));
    splashes.glow = 50;
    pulseTimer = rainScreen = 0;
  } else {
    fall.create(ImagePtr().get(u"particle/bee.gfx"));
    fall.glow = 50;
    // An earlier rain's splashes would stand still on the ground all
    // through the snow: the draw shows both sets while the weather runs.
    splashes.del();
  }
  // Walked from the last to the first without stopping: the first of the
  // name in the container's order is kept. None keeps an earlier one.
  Game::ObjMemx<TriggerObject>& triggers = GetGameGlobals().triggers;
  for (Int i = triggers.elms() - 1; i >= 0; i--)
    if (Equal(triggers[i].name, u"watermesh")) waterMesh.set(&triggers[i]);
  TriggerObject* water = waterMesh.get();
  if (!water)
    Exit(u"ERROR: M0NK3Y_M15TAK3_10850  \n Water mesh missing from this level pls add one if you want rain in it.");
  for (Int i = 0; i < FALL_RECORDS; i++) {
    Vec p = waterPoint(*water);
    if (k == WEATHER_SNOW) p.y = (p.y - SNOW_SPAWN_LOWER) * Random.f(1, 2);
    fallRecords[i].pos = p;
    spawnHeights[i] = p.y;
  }
  for (Int i = 0; i < SPLASH_RECORDS; i++) splashRecords[i].radius = Random.f(0.04f, 0.08f);
  windTimer = 1;
}

// --- update ---

void Weather::update() {
  if (GetEffectsManager().parallelWorld || !GetEnvironmentPresets().weatherOn) return;
  if (kind != WEATHER_RAIN && kind != WEATHER_SNOW) return;
  // A water mesh that left memory stops the weather without a word.
  TriggerObject* water = waterMesh.get();
  if (!water) return;
  if (kind == WEATHER_RAIN) rainStep(*water);
  else snowStep(*water);
}

void Weather::rainStep(TriggerObject& water) {
  const Flt d = Time.d();
  for (Int i = RAIN_RECORDS - 1; i >= 0; i--) {
    RawParticles::Particle& r = fallRecords[i];
    r.vel.set(0, -1000, 0);
    r.color = Color(255, 255, 255, 75);
    r.radius = Random.f(0.04f, 0.06f);
    r.pos.y -= Random.f(10, 50) * d;
    if (r.pos.y < spawnHeights[i] - RAIN_RESPAWN_DROP) {
      r.pos = waterPoint(water);
      spawnHeights[i] = r.pos.y;
    }
  }
  fall.set(fallRecords.data(), RAIN_RECORDS);
  for (Int i = SPLASH_RECORDS - 1; i >= 0; i--) {
    RawParticles::Particle& s = splashRecords[i];
    s.radius += d * 0.5f;
    if (s.radius >= SPLASH_END) {
      s.radius = 0;
      s.angle = Random.f(0, 3);
      Vec p = waterPoint(water);
      p.y = Game::World.hmHeight(Vec2(p.x, p.z));
      s.pos = p;
      s.color = Color(200, 200, 255, 150);
    }
    s.vel.zero();
  }
  splashes.set(splashRecords.data(), SPLASH_RECORDS);
  if (!sound.playing()) {
    static const Str rain(u"sound/sfx/ambience_rain.wav"); // made once: a sound that cannot play is asked for every frame
    sound.create(rain, true, 1);
    sound.play();
  }
  const Flt now = Time.time();
  if (now > nextRipple) {
    rippleCount++;
    rippleA += 1;
    nextRipple = now + RIPPLE_STEP;
    if (rippleCount >= RIPPLE_WRAP) {
      rippleCount = 0;
      rippleA += 0.1f;
      rippleB += 0.1f;
    }
  }
  if (ShaderParam* p = FindShaderParam("ripple")) p->set(Vec(rippleA, rippleB, now));
}

void Weather::snowStep(TriggerObject& water) {
  const Flt d = Time.d();
  const Flt s = Sin(Time.time() * 0.1f);
  for (Int i = SNOW_RECORDS - 1; i >= 0; i--) {
    RawParticles::Particle& r = fallRecords[i];
    r.vel.zero();
    r.color = Color(255, 255, 255, 50);
    r.radius = Random.f(0.05f, 0.08f);
    r.pos.x += s * d * 0.01f;
    r.pos.z += s * d * 0.01f;
    r.pos.y -= Random.f(1, 3) * d;
    if (r.pos.y < spawnHeights[i] - SNOW_RESPAWN_DROP) {
      Vec p = waterPoint(water);
      p.y -= SNOW_SPAWN_LOWER;
      p.y += Random.f(-5, 5);
      r.pos = p;
      spawnHeights[i] = p.y;
    }
  }
  fall.set(fallRecords.data(), SNOW_RECORDS);
  windTimer -= d;
  const StoryScreen& story = GetStoryScreen();
  if (GetGameGlobals().loading || story.titleShown || story.narrationRunning) windTimer = 1;
  if (windTimer < 0 && !sound.playing()) {
    static const Str wind(u"sound/sfx/ambient_wind.ogg");
    sound.create(wind, true, 0.1f);
    sound.play();
  }
}

// --- reset ---

void Weather::reset() {
  particles.del();
  fall.del();
  splashes.del();
  sound.del();
  for (Int i = 0; i < FALL_RECORDS; i++) fallRecords[i] = RawParticles::Particle{}, spawnHeights[i] = 0;
  for (Int i = 0; i < SPLASH_RECORDS; i++) splashRecords[i] = RawParticles::Particle{};
  kind = 0;
  waterMesh.clear();
  pulseTimer = rainScreen = 0;
  nextRipple = rippleA = rippleB = 0;
  rippleCount = 0;
  windTimer = 0;
}
