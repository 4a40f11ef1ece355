// Weather: the environment preset's weather kind turned into effects -
// rain or snow falling over the player's surroundings from the world's
// "watermesh" trigger, rain splashes on the terrain, the rain and wind
// sounds, the rain screen under the open sky, the player's wet look, the
// wet ground of the player's area and the garden's season ground. One
// global object (TheWeather, frame/game_states.h).
//
// Bodies: weather.cpp (set, the set-up, the rain and snow steps, reset),
// weather_draw.cpp (drawRain, WeatherDraw, WeatherParticlesOnMeshes),
// season_ground.cpp (the garden ground materials).
#pragma once
#include "base/mems.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "objects/obj_ref.h"
#include "sound/sound.h"

struct Player;
struct TriggerObject;

struct Weather {
  static constexpr MV::Int FALL_RECORDS = 7500, RAIN_RECORDS = 4000, SNOW_RECORDS = 2000, SPLASH_RECORDS = 500;

  MV::Particles    particles;        // cleared when rain and snow stop
  MV::RawParticles fall, splashes;   // the drops or flakes; the rain's splashes
  MV::Mems<MV::RawParticles::Particle> fallRecords; // FALL_RECORDS; rain shows the first 4000, snow 2000
  MV::Mems<MV::RawParticles::Particle> splashRecords; // SPLASH_RECORDS
  MV::Mems<MV::Flt> spawnHeights;    // per fall record: the height it last (re)appeared at
  MV::Sound        sound;            // the rain or the wind
  MV::Int          kind = 0;         // the weather kind of the last preset
  ObjRef<TriggerObject> waterMesh;   // the world's "watermesh" trigger
  MV::Flt          pulseTimer = 0, rainScreen = 0; // the rain screen's pulse and strength (0..1)
  MV::Flt          nextRipple = 0, rippleA = 0, rippleB = 0;
  MV::Int          rippleCount = 0;
  MV::Flt          windTimer = 0;    // seconds until the wind may start
  MV::ImagePtr     rainTexture;      // held here: the shader slot keeps the image, not a reference

  // The records are made once here, so that no frame allocates.
  Weather();
  Weather(const Weather&) = delete;
  Weather& operator=(const Weather&) = delete;

  // A preset's weather: nothing in the menu; else the presets take the
  // rain-or-snow flag and the kind, rain or snow is set up (a world without
  // its "watermesh" trigger ends the program), the ground of the player's
  // area dried and darkened again for rain, the garden's season ground
  // switched, and every wall and static object told the kind.
  void set(MV::Bool rainOrSnow, MV::Int kind);
  // Once a gameplay frame: the rain or snow step, while the weather runs
  // outside the parallel world and the water mesh is the one set up.
  void update();
  // Once a gameplay draw, before the HUD: shelter, the sound's volume, the
  // player's wet look and the rain screen.
  void drawRain();
  // Back to its state after construction: the particle sets and the sound
  // deleted, the values zeroed.
  void reset();

 private:
  void setUpFall(MV::Int kind);
  // A random point on the water mesh's first part, scaled and placed as the
  // object is.
  MV::Vec waterPoint(TriggerObject& water);
  void rainStep(TriggerObject& water);
  void snowStep(TriggerObject& water);
};

// The world's render callback, in the blend and palette passes: the fall
// and the splashes while the presets' weather runs.
void WeatherDraw();
// The player's wet look: drops on his wet parts and the parts darkened
// while wet; eased back while he dries.
void WeatherParticlesOnMeshes(Player& p, MV::Bool wet);
