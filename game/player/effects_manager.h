// EffectsManager: the game's passing visual and sound effects - the
// telekinesis stream, electricity, the parallel world, screen blood, tints
// and flashes, radial blurs, the level-up ring, a fog ball, explosions, and
// a pool of 25 particle emitters any game code fills by slot (with 25 more
// for the weather). Game code only starts effects; update() animates them
// once a gameplay frame, DrawPowerEffects() draws their world part in every
// render pass and drawScreenEffects() their screen part once a draw. One
// object, built on first use (GetEffectsManager).
//
// Times: "app time" is the clock's running time (Time.time()), the frame
// time Time.d().
//
// Index: the manager's state · the effects · the particle pool · the
// per-frame work · the accessor
#pragma once
#include "graphics/color_matrix.h"
#include "graphics/image.h"
#include "graphics/laser.h"
#include "graphics/particles.h"
#include "math/orient.h"
#include "mesh/decal.h"
#include "sound/sound.h"

namespace MV {
struct CSkeleton;
}

struct EffectsManager {
  static constexpr MV::Int SLOTS = 25;

  // --- the manager's state ---
  MV::Bool active = false; // a pool effect runs: the pool is updated and drawn only then
  // The pool (slots 3, 4, 5 heat haze and skeleton particles, 8 the lesser
  // combustion, 9 explosion and level-up, 10 dazed) and the weather's.
  MV::Particles slots[SLOTS], weatherSlots[SLOTS];
  MV::Bool      weatherOn = false;
  MV::Bool      timedOn = false; // the timed pool effect (particlesAtOrient)
  MV::Flt       timedEnd = 0;    // app time
  // The telekinesis stream, re-armed by the powers every frame they act.
  MV::Particles tkParticles;
  MV::Vec       tkPos{0, 0, 0};
  MV::Bool      tkArmed = false;
  // Electricity along six points below or around elecPos; lights flicker
  // with elecPause.
  MV::ElectricityFx electricity;
  MV::Vec  elecPos{0, 0, 0};
  MV::Flt  elecTime = 0, elecDuration = 0;
  MV::Bool elecOn = false, elecPause = false;
  // The house lights are out: characters see only in the beam ahead of
  // them. The mother's script sets it; other scripts and the player's day
  // set-up clear it.
  MV::Bool blackout = false;
  MV::Flt  elecPauseUntil = 0; // app time
  // Screen blood, the spotted tint and the power-interrupt flash share the
  // overlay strength.
  MV::Image       bloodImage; // "hud/screenBlood.gfx"
  MV::Bool        bloodOn = false;
  MV::Flt         bloodEnd = 0; // app time
  MV::Flt         overlay = 0;
  MV::Bool        overlayRising = true;
  MV::Bool        tintOn = false; // its own colour effect (the spotted tint)
  MV::ColorMatrix tint;
  MV::Bool        flashOn = false;
  // Explosions: the light, the blur, the sound.
  MV::Bool  explosionOn = false, bigExplosion = false, explosionFlag = false;
  MV::Vec   explosionPos{0, 0, 0};
  MV::Flt   explosionTime = 0;
  MV::Bool  explosionRising = true;
  MV::Sound explosionSound;
  // A radial blur about a world point.
  MV::Bool blurOn = false;
  MV::Flt  blurTime = 0;
  MV::Vec  blurPos{0, 0, 0};
  // The parallel world.
  MV::Bool  parallelWorld = false, parallelShown = false, parallelForce = false, itemFlag = false;
  MV::Flt   onsetTime = 0;
  MV::Sound humSound, whisperSound, loopSound;
  // The level-up ring.
  MV::Bool  ringOn = false, ringRising = true;
  MV::Flt   ringAlpha = 0;
  MV::Vec   ringPos{0, 0, 0};
  MV::Decal ringDecal; // "Decal/mcDecal.mtrl"
  // The heat haze of slots 3, 4 and 5.
  MV::Bool hazeOn = false;
  MV::Flt  hazeTime = 0;
  // The fog ball.
  MV::Bool fogOn = false;
  MV::Flt  fogStrength = 0;
  MV::Vec  fogCentre{0, 0, 0};
  MV::Flt  fogRadius = 0.7f;
  // Set and cleared by characters and the player; read by the characters'
  // perception.
  MV::Bool spottedFlag = false;

  // Loads the telekinesis stream, the blood image, the ring's material and
  // the hum sound.
  EffectsManager();
  EffectsManager(const EffectsManager&) = delete;
  EffectsManager& operator=(const EffectsManager&) = delete;

  // --- the effects ---
  void setEffectPosition(const MV::Vec& pos);
  void electricSparks(MV::Flt spread, const MV::Vec& pos, MV::Flt duration, MV::Flt step);
  void electricArc(const MV::Vec& pos, MV::Flt spread, MV::Flt duration);
  // The start and end sounds once per switch; the exposure 30 for 0.5 s.
  void setParallelWorld(MV::Bool on, MV::Bool force = false);
  void setItemFlag(MV::Bool on) { itemFlag = on; }
  void screenBlood(MV::Flt seconds);
  void spotted();
  void powerInterruptFlash() { flashOn = true; }
  void radialBlur(const MV::Vec& pos, MV::Flt time);
  void startOverlayEffect(const MV::Vec& centre);
  void enableOverlayEffect(MV::Bool on) { fogOn = on; }
  // Every blood object of that name (letter case ignored) starts to flow.
  void setBlood(const MV::Str& name, MV::Flt seconds);
  // The story screen's black fade with (in, hold, out).
  void fade(MV::Flt in, MV::Flt out, MV::Flt hold);

  // --- the particle pool (a slot outside 0..24 is ignored) ---
  // "Failed to load particle." ends the program: engine data. A radius
  // above 0 makes the source a ball of that radius about pos.
  void particlesAt(MV::Int slot, const MV::Vec& pos, const MV::Str& name, MV::Bool keepRebirth, const MV::Vec& vel,
                   MV::Flt radius = 0);
  // A failed load shows a notice and goes on; each argument that is not 0
  // overrides its property.
  void particlesInShape(MV::Int slot, const MV::Vec& pos, const MV::Str& name, MV::Flt radiusScaleTime,
                        MV::Flt growth, const MV::Vec& accel, MV::Flt radius);
  void particlesOnSkinnedMesh(MV::Int slot, const MV::Str& name, MV::Flt seconds, const MV::MeshPtr& mesh,
                              MV::CSkeleton* skeleton);
  void particlesOnMesh(MV::Int slot, const MV::Str& name, MV::Flt seconds, const MV::MeshPtr& mesh,
                       const MV::Matrix& matrix);
  void particlesOnSkeleton(MV::CSkeleton* skeleton, MV::Bool flag, const MV::Str& name, const MV::Vec& vel,
                           MV::Int life);
  // A timed effect already running is only re-aimed and extended.
  void particlesAtOrient(MV::Int slot, MV::OrientP* orient, MV::Flt seconds, const MV::Str& name);
  void stopSkeletonParticles();
  // Off stops every weather emitter, whatever the slot.
  void weatherParticles(MV::Bool on, MV::Int slot, const MV::Vec& pos, const MV::Str& name);
  void drops(MV::Int slot, const MV::Vec& pos, MV::Flt life, const MV::Vec& vel, const MV::Color& colour,
             MV::Int count, MV::Flt radius);
  // Big (with its sound) only above 8; the sizes from this frame's time.
  void explosion(const MV::Vec& pos, MV::Bool flag, MV::Flt size);
  void dazedParticles(MV::Flt seconds, MV::CSkeleton* skeleton);
  // Three emitters circling for 5 s.
  void heatHaze(const MV::Vec& pos);
  void levelUpEffect(const MV::Vec& pos);

  // --- the per-frame work ---
  void update();
  void drawScreenEffects();
  // The device data (the blood image), before the display goes.
  void releaseDeviceData() { bloodImage.del(); }

 private:
  // The overlay's rise or fall by rate a second for the tint and the flash
  // (the caller turns it at its threshold); false once it has fallen below
  // 0, which ends the effect.
  MV::Bool overlayStep(MV::Flt rate);
};

// The effects manager's world part, in every render pass.
void DrawPowerEffects();

// --- the accessor ---
EffectsManager& GetEffectsManager();
// Every effect of the game's manager that follows this skeleton ends: a
// character's destruction calls it, for the particles keep only the
// skeleton's address. Nothing when the manager was never made or is gone.
void ForgetSkeletonEffects(const MV::CSkeleton* skeleton);
