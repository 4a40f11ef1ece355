// Section index: construction · the effects · the particle pool · update ·
// the world part · the screen part · the accessor.
#include "player/effects_manager.h"

#include <cmath>

#include "base/exit.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "frame/device_data.h"
#include "frame/story_screen.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/fog.h"
#include "graphics/light.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/screen_effects.h"
#include "graphics/shader.h"
#include "graphics/shader_param.h"
#include "math/ball.h"
#include "math/random.h"
#include "math/torus.h"
#include "mesh/material.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "player/player.h"
#include "ui/game_menu.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

namespace {
// End times such as bloodEnd and timedEnd are absolute moments on this clock, while elecTime,
// hazeTime and blurTime are counted by frame time.
Flt AppTime() { return Time.time(); }
// The weather slots are checked against this bound as well as the main pool.
Bool InPool(Int slot) { return slot >= 0 && slot < EffectsManager::SLOTS; }
Str  ParticleFile(const Str& name) { return Str(u"particle/") + name; }
Bool SceneHoldsCamera() { return GetCameraControl().cinematic; }
} // namespace

// --- construction ---
EffectsManager::EffectsManager() {
  tkParticles.load(Str(u"particle/telekenesis.particle"));
  bloodImage.load(Str(u"hud/screenBlood.gfx"));
  MaterialPtr ring;
  ring.get(u"Decal/mcDecal.mtrl");
  ringDecal.material(ring);
  humSound.create(Str(u"Sound/Sfx/effect_pulse.ogg"), false, 0.5f, VOLUME_FX);
}

// --- the effects ---
void EffectsManager::setEffectPosition(const Vec& pos) {
  tkPos = pos;
  tkParticles.matrix.setPos(pos);
  // Arms the stream for one update only, since update clears the flag. A caller that wants a
  // steady stream has to call this every frame.
  tkArmed = true;
}

void EffectsManager::electricSparks(Flt spread, const Vec& pos, Flt duration, Flt step) {
  elecPos = pos;
  elecDuration = duration;
  electricity.points.clear();
  // The six points hang in a line below pos: with a step of 0.2 their heights are 0, -0.2 and so
  // on to -1 from it, and only x and z are scattered by the spread.
  for (Int i = 0; i < 6; i++)
    electricity.points.New() = Vec(Random.f(-spread, spread), -Flt(i) * step, Random.f(-spread, spread)) + elecPos;
  if (Random(1, 3) == 2) {
    elecPause = true;
    elecPauseUntil = AppTime() + Random.f(0, 5);
  }
  elecOn = true;
}

void EffectsManager::electricArc(const Vec& pos, Flt spread, Flt duration) {
  elecPos = pos;
  elecDuration = duration;
  electricity.points.clear();
  // Unlike the sparks, the points are scattered on all three axes, within a cube around pos.
  for (Int i = 0; i < 6; i++)
    electricity.points.New() = Vec(Random.f(-spread, spread), Random.f(-spread, spread), Random.f(-spread, spread)) + elecPos;
  elecOn = true;
}

void EffectsManager::setParallelWorld(Bool on, Bool force) {
  // The sound and the exposure flash belong to the change of state, so repeated calls with the
  // same value do not replay them. drawScreenEffects counts onsetTime down and then puts the
  // preset's exposure back.
  if (on && !parallelWorld) {
    SoundPlay(Str(u"Sound/sfx/parallel_fx_start.wav"), 0.4f, VOLUME_FX);
    onsetTime = 0.5f;
    D.hdrExposure(30);
  } else if (!on && parallelWorld) {
    SoundPlay(Str(u"Sound/sfx/parallel_fx_end.wav"), 0.8f, VOLUME_FX);
  }
  // Taken on every call, even without a change of state, so a caller can switch the force while
  // the parallel world is already on.
  parallelForce = force;
  parallelWorld = parallelShown = on;
}

void EffectsManager::screenBlood(Flt seconds) {
  bloodOn = true;
  bloodEnd = AppTime() + seconds;
  // Here overlay is an alpha on the 0..255 scale, falling by 100 a second: from 150 the blood is
  // gone after 1.5 s, or sooner if the given seconds end first. The tint and the flash use the
  // same field as a strength below 1.
  overlay = 150;
}

void EffectsManager::spotted() {
  SoundPlay(Str(u"sound/sfx/ui_spotted.ogg"), 0.5f, VOLUME_FX);
  tint.x.set(0.9f, 0.8f, 0.8f);
  tint.y.set(0.1f, 0.1f, 0.1f);
  tint.z.set(0.1f, 0.1f, 0.1f);
  tint.pos.zero();
  tintOn = true;
}

void EffectsManager::radialBlur(const Vec& pos, Flt time) {
  blurPos = pos;
  // blurTime is both the seconds left and the blur's strength, so a longer blur also starts
  // stronger and fades out by itself.
  blurTime = time;
  blurOn = true;
}

void EffectsManager::startOverlayEffect(const Vec& centre) {
  fogCentre = centre;
  fogOn = true;
}

void EffectsManager::setBlood(const Str& name, Flt seconds) {
  GameGlobals& g = GetGameGlobals();
  // The loop does not stop at the first match, so all blood entries sharing the name start to
  // flow.
  for (Int i = 0; i < g.blood.elms(); i++)
    if (Equal(g.blood[i].name(), name())) g.blood[i].startFlow(seconds);
}

// The argument order changes on the way: fade(1, 2, 3) here, with 3 as the hold, reaches the story
// screen as fade(1, 3, 2).
void EffectsManager::fade(Flt in, Flt out, Flt hold) { GetStoryScreen().fade(in, hold, out); }

// --- the particle pool ---
void EffectsManager::particlesAt(Int slot, const Vec& pos, const Str& name, Bool keepRebirth, const Vec& vel,
                                 Flt radius) {
  if (!InPool(slot)) return;
  // One flag covers the whole pool: update and DrawPowerEffects skip all the slots while it is
  // off, so each effect that fills a slot raises it.
  active = true;
  Particles& p = slots[slot];
  if (!p.load(ParticleFile(name))) Exit("Failed to load particle.");
  if (radius > 0) p.source(Shape(Ball(radius, pos)));
  else p.source(Shape(pos));
  // The vector serves as both starting velocity and acceleration; a zero vector leaves the
  // particle file's own values.
  if (vel != Vec(0, 0, 0)) p.vel_constant = p.accel = vel;
  if (keepRebirth) {
    p.reset();
  } else {
    // One generation of particles that are not replaced.
    p.reborn = true;
    // The order matters: the reset runs with rebirth on to bring out the one generation, and
    // rebirth goes off only afterwards so that the dead are not replaced.
    p.reset();
    p.reborn = false;
  }
}

void EffectsManager::particlesInShape(Int slot, const Vec& pos, const Str& name, Flt radiusScaleTime, Flt growth,
                                      const Vec& accel, Flt radius) {
  if (!InPool(slot)) return;
  active = true;
  Particles& p = slots[slot];
  // A failed load only shows a notice here and the setup goes on, whereas particlesAt ends the
  // program.
  if (!p.load(ParticleFile(name))) GetStoryScreen().showNotice(Str(u"Failed to load particle: ") + name);
  p.reset();
  p.source(Shape(pos));
  // Zero for any of the following values means keep what the particle file set.
  if (radiusScaleTime) p.radius_scale_time = radiusScaleTime;
  if (growth) p.radius_growth = growth;
  if (accel != Vec(0, 0, 0)) p.accel = accel;
  if (radius) p.radius = radius;
}

// The source keeps a pointer to the skeleton, so ForgetSkeletonEffects must run before the
// skeleton is destroyed. The total life is half as long again as asked: 4 seconds give 6.
void EffectsManager::particlesOnSkinnedMesh(Int slot, const Str& name, Flt seconds, const MeshPtr& mesh,
                                            CSkeleton* skeleton) {
  if (!InPool(slot)) return;
  active = true;
  Particles& p = slots[slot];
  p.load(ParticleFile(name));
  p.source(mesh, skeleton);
  p.life_total = seconds * 1.5f;
}

void EffectsManager::particlesOnMesh(Int slot, const Str& name, Flt seconds, const MeshPtr& mesh, const Matrix& matrix) {
  if (!InPool(slot)) return;
  active = true;
  Particles& p = slots[slot];
  p.load(ParticleFile(name));
  p.source(mesh);
  // No skeleton places this mesh, so the matrix does it, and it is set once: the effect does not
  // follow an object that moves later.
  p.matrix = matrix;
  p.life_total = seconds * 1.5f;
}

void EffectsManager::particlesOnSkeleton(CSkeleton* skeleton, Bool flag, const Str& name, const Vec& vel, Int life) {
  active = true;
  // Slot 3 is fixed, because stopSkeletonParticles deletes exactly that one. heatHaze uses slots 3
  // to 5, so the two effects replace each other.
  Particles& p = slots[3];
  p.load(ParticleFile(name));
  if (vel != Vec(0, 0, 0)) p.vel_constant = vel;
  p.source(skeleton, flag);
  if (life) p.life_total = Flt(life);
}

void EffectsManager::particlesAtOrient(Int slot, OrientP* orient, Flt seconds, const Str& name) {
  if (!InPool(slot)) return;
  active = true;
  Particles& p = slots[slot];
  // Meant to be called repeatedly: the file is loaded only while no timed effect runs, and later
  // calls just push the end forward and renew the source. The timer is shared by the slots, so a
  // call for another slot during that time does not load it.
  if (!timedOn) {
    p.load(ParticleFile(name));
    p.life_total = seconds;
  }
  timedEnd = AppTime() + seconds;
  timedOn = true;
  p.source(orient);
}

void EffectsManager::stopSkeletonParticles() {
  // Clears the flag of the whole pool, so the other slots also stand still and undrawn until some
  // effect raises it again.
  active = false;
  slots[3].del();
}

void EffectsManager::weatherParticles(Bool on, Int slot, const Vec& pos, const Str& name) {
  weatherOn = on;
  if (!on) {
    // Switching off releases every weather slot, whatever slot number was passed.
    for (Particles& p : weatherSlots) p.del();
    return;
  }
  if (!InPool(slot)) return;
  active = true;
  Particles& p = weatherSlots[slot];
  p.load(ParticleFile(name));
  p.source(Shape(pos));
  p.reborn = true;
  p.reset();
}

void EffectsManager::drops(Int slot, const Vec& pos, Flt life, const Vec& vel, const Color& colour, Int count,
                           Flt radius) {
  if (!InPool(slot)) return;
  active = true;
  Particles& p = slots[slot];
  p.create(Str(u"particle/drop.gfx"), colour, count, radius, 1);
  p.source(Shape(pos));
  p.accel.set(0, -2, 0);
  p.vel_random = 1;
  p.vel_constant = vel;
  p.damping = 0.98f;
  // Fading in and out each take a third of life: a life of 3 gives 1 second each and a total of
  // 4.98.
  p.fade_in = p.fade_out = life / 3;
  p.life_total = life * 1.66f;
}

void EffectsManager::explosion(const Vec& pos, Bool flag, Flt size) {
  active = true;
  // Only a size above 8 has the sound and the stronger blur; a smaller explosion is silent.
  if (size > 8) {
    bigExplosion = true;
    explosionSound.create(Str(u"sound/explosion.ogg"), pos, 2, false, 1, VOLUME_FX);
    explosionSound.play();
  }
  explosionFlag = flag;
  explosionPos = pos;
  explosionOn = true;
  // levelUpEffect uses slot 9 too, so the later of the two replaces the other's particles.
  Particles& p = slots[9];
  p.load(Str(u"particle/explosion2.particle"));
  // From the frame time of the frame that triggers it.
  const Flt k = Time.d() * size + 0.05f;
  p.radius = p.offset_range = k;
  p.source(Shape(Ball(k, pos)));
  p.vel_random = k;
  p.vel_constant.y = k;
}

void EffectsManager::dazedParticles(Flt seconds, CSkeleton* skeleton) {
  active = true;
  Particles& p = slots[10];
  p.load(Str(u"particle/dazed.particle"));
  p.source(skeleton, true);
  p.life_total = seconds * 1.5f;
}

void EffectsManager::heatHaze(const Vec& pos) {
  active = true;
  const Flt life_total[3] = {4.1f, 4.2f, 4.3f}, glow[3] = {100, 110, 120}, vel_random[3] = {0.15f, 1, 0.2f},
            ang_vel[3] = {0.2f, 1, 1};
  for (Int i = 0; i < 3; i++) {
    const Color c(Byte(Random(10, 60)), Byte(Random(10, 60)), Byte(Random(10, 60)), 255);
    // The three clouds take slots 3, 4 and 5, the numbers update uses to move and finally delete
    // them.
    Particles&  p = slots[3 + i];
    p.create(Str(u"particle/heathaze.gfx"), c, 75, 0.1f, 1.5f);
    p.source(Shape(pos + Vec(0, 1.5f, 0)));
    p.life_total = life_total[i];
    p.fade_out = 2;
    p.glow = Byte(glow[i]);
    p.vel_random = vel_random[i];
    p.ang_vel = ang_vel[i];
    p.reset();
    p.matrix.setPos(Vec(-1, 0, 0));
  }
  hazeOn = true;
}

void EffectsManager::levelUpEffect(const Vec& pos) {
  active = true;
  SoundPlay(Str(u"sound/sfx/ui_level_up.wav"), 0.5f, VOLUME_FX);
  if (Player* p = GetPlayer()) p->levelUpRunning = true;
  ringPos = pos;
  ringOn = true;
  Particles& p = slots[9];
  p.load(Str(u"particle/level_up.particle"));
  // A flat ring of particles around the vertical axis, 0.75 below pos; the decal lies lower, at
  // 1.2 below.
  p.source(Shape(Torus(0.8f, 0.1f, pos - Vec(0, 0.75f, 0), Vec(0, 1, 0))));
}

// --- update ---
void EffectsManager::update() {
  const Flt dt = Time.d(), now = AppTime();
  // 1, 2. Electricity.
  if (elecPause && now > elecPauseUntil) elecPause = false;
  if (elecOn) {
    elecTime += dt;
    if (elecTime > elecDuration) {
      // Without points there is nothing left to draw, as DrawPowerEffects does not look at elecOn.
      // elecTime goes back to 0 here, not in the methods that start the effect.
      electricity.points.clear();
      elecOn = false;
      elecTime = 0;
    }
  }
  // 3, 4.
  if (weatherOn)
    for (Particles& p : weatherSlots) p.update();
  electricity.update();
  // 5. The pool.
  if (active) {
    // The end of the timed effect switches off the whole pool; the loop below still updates the
    // slots once more in this frame.
    if (timedOn && now > timedEnd) timedOn = active = false;
    for (Particles& p : slots) p.update();
    if (hazeOn) {
      // Each cloud circles at a radius of 0.25 and 3 radians a second, about 2.1 s a turn: slots 3
      // and 5 horizontally, slot 4 upright in the x-y plane.
      slots[3].matrix.setPos(Vec(std::cos(-3 * now) * 0.25f, 0, std::sin(-3 * now) * 0.25f));
      slots[4].matrix.setPos(Vec(std::cos(3 * now + PI) * 0.25f, std::sin(3 * now + PI) * 0.25f, 0));
      slots[5].matrix.setPos(Vec(-std::cos(3 * now - PI) * 0.25f, 0, std::sin(3 * now - PI) * 0.25f));
      hazeTime += dt;
      if (hazeTime > 5) {
        hazeTime = 0;
        hazeOn = active = false;
        for (Int i = 3; i <= 5; i++) slots[i].del();
      }
    }
  }
  // 6. The explosion.
  if (explosionOn) {
    explosionSound.pos(explosionPos);
    if (explosionRising) {
      // explosionTime is a strength, not seconds: it climbs to 8 at 20 a second, about 0.4 s, and
      // falls back as fast. The light's size and the screen blur are taken from it.
      explosionTime += dt * 20;
      if (explosionTime >= 8) explosionRising = false;
    } else {
      explosionTime -= dt * 20;
      if (explosionTime <= 0) {
        explosionTime = 0;
        explosionOn = bigExplosion = false;
        // Left rising, so that the next explosion starts by growing from 0.
        explosionRising = true;
      }
    }
  }
  // 7. The telekinesis stream keeps being born only while armed.
  tkParticles.reborn = tkArmed;
  tkParticles.update();
  // Without a new setEffectPosition before the next update, no particles are born, and those in
  // flight live out their time.
  tkArmed = false;
}

// --- the world part ---
void DrawPowerEffects() {
  // Runs once per render pass, and the mode decides which parts draw. The ring's alpha moves only
  // in the blend pass, so the other passes do not speed it up.
  EffectsManager&   e = GetEffectsManager();
  const RENDER_MODE mode = Renderer();
  const Flt         dt = Time.d();
  // 1. The telekinesis stream.
  if (e.tkParticles.color.a) e.tkParticles.draw(1);
  // 2. The level-up ring.
  const Bool scene = SceneHoldsCamera();
  Player*    player = GetPlayer();
  if (mode == RM_BLEND && e.ringOn) {
    Matrix m;
    m.setPosDir(e.ringPos - Vec(0, 1.2f, 0), Vec(0, 1, 0));
    m.orn().rotateZVec(Time.time());
    e.ringDecal.matrix = m;
    e.ringDecal.color.set(0.5f, 0.5f, 0.5f, e.ringAlpha);
    // During a scene the ring is drawn only if the player exists and allows it with
    // levelUpInCutscene. Its fade goes on even while it is hidden.
    if (!(scene && !(player && player->levelUpInCutscene))) e.ringDecal.drawStatic(1);
    if (e.ringRising) {
      // At a sixth per second, alpha needs about 4.8 s to reach 0.8 and as long to return to 0.
      e.ringAlpha += dt / 6;
      if (e.ringAlpha > 0.8f) e.ringRising = false;
    } else {
      e.ringAlpha -= dt / 6;
      if (e.ringAlpha <= 0) {
        e.ringAlpha = 0;
        e.ringOn = false;
        e.ringRising = true;
      }
    }
  }
  // 3, 4. The pools.
  if (e.active && !(e.ringOn && scene))
    for (const Particles& p : e.slots) p.draw(1);
  // The weather has its own flag, so it stays visible when a level-up ring in a scene hides the
  // main pool.
  if (e.weatherOn)
    for (const Particles& p : e.weatherSlots) p.draw(1);
  // 5. The explosion's light, with the frame's other lights.
  if (mode == RM_PREPARE && e.explosionOn)
    LightSqr(e.explosionTime * 10, e.explosionPos, Vec(1, 0.5f, 0), 0, 0).add(0, &e);
  // 6. The fog ball: its strength moves once a pass.
  if (e.fogOn) {
    // These steps are per call, not per second, so the speed depends on the number of passes and
    // frames. Fading out is a hundred times as fast as building up.
    if (e.fogStrength < 5) e.fogStrength += 0.0001f;
  } else {
    e.fogStrength = Max(e.fogStrength - 0.01f, 0.0f);
  }
  // Tests the strength rather than fogOn, so the ball is still drawn while it fades out.
  if (mode == RM_BLEND && e.fogStrength > 0) FogDraw(Ball(e.fogRadius, e.fogCentre), e.fogStrength, Vec(0.2f, 0.2f, 0.2f));
  // 7. Electricity.
  if (mode == RM_SOLID || mode == RM_AMBIENT) {
    SetMatrix(Matrix(e.elecPos));
    e.electricity.draw();
  }
}

// --- the screen part ---
Bool EffectsManager::overlayStep(Flt rate) {
  const Flt dt = Time.d();
  if (overlayRising) overlay += dt * rate;
  else overlay -= dt * rate;
  // Strictly below 0, so an effect that starts at 0 in a frame of no length is not taken as
  // finished. Direction and value are left ready for the next effect, and false tells the caller
  // to drop its flag.
  if (overlay < 0) {
    overlay = 0;
    overlayRising = true;
    return false;
  }
  return true;
}

void EffectsManager::drawScreenEffects() {
  const Flt dt = Time.d(), now = AppTime();
  // 1. Screen blood.
  if (bloodOn) {
    overlay = overlay < 0.1f ? 0 : overlay - dt * 100;
    // The cap keeps a value above 255 from wrapping round in the byte.
    if (overlay > 0) bloodImage.draw(Color(255, 255, 255, Byte(Min(overlay, 255.0f))), TRANSPARENT,
                                     Rect(-D.w(), -D.h(), D.w(), D.h()));
    if (now > bloodEnd) {
      // Zeroed because the tint and the flash below go on from this same field on their 0..1
      // scale.
      overlay = 0;
      bloodOn = false;
    }
  }
  // 2. The spotted tint; 3. the power-interrupt flash.
  if (tintOn) {
    // Up to 0.8 at 0.5 a second and down again, about 3.2 s in all. The flash peaks at 0.4 with
    // half the rate, so it lasts as long.
    if (overlay > 0.8f) overlayRising = false;
    tint.draw(overlay);
    if (!overlayStep(0.5f)) tintOn = false;
  }
  if (flashOn) {
    if (overlay > 0.4f) overlayRising = false;
    ColorTransHB(now * 0.25f, 1, overlay);
    if (!overlayStep(0.25f)) flashOn = false;
  }
  // 4. The explosion's blur; 5. the radial blur.
  if (explosionOn) {
    const Vec2 at = PosToScreen(explosionPos);
    // With explosionTime peaking near 8, a big explosion's blur reaches about 7 and a small one's
    // about 3.
    if (bigExplosion) RadialBlurFx(explosionTime - 1, 0.5f, at);
    else RadialBlurFx(explosionTime * 0.5f - 1, 0.24f, at);
  }
  if (blurOn) {
    blurTime -= dt;
    if (blurTime <= 0) {
      blurTime = 0;
      blurOn = false;
    } else {
      RadialBlurFx(blurTime, 0.6f, PosToScreen(blurPos));
    }
  }
  // 6. The parallel world.
  Inventory& inv = GetInventory();
  if (!parallelShown || GetGameMenu().open || inv.open || GetJournal().visible()) {
    // An open menu, inventory or journal only fades the sounds out; parallelShown stays, so the
    // branch below can start them again once the screens are closed.
    for (Sound* s : {&humSound, &whisperSound, &loopSound})
      if (s->playing()) s->fadeOut(2);
  } else if (GetCameraControl().mode == 11 || itemFlag || parallelForce) {
    inv.open = false;
    if (!humSound.playing()) {
      humSound.create(Str(u"Sound/sfx_combust_buildup.wav"), true, 0.6f, VOLUME_FX);
      humSound.play();
    }
    // The whispers are not created as a loop, so this check starts them anew each time they run
    // out.
    if (!whisperSound.playing()) {
      whisperSound.create(Str(u"Sound/sfx/effect_whispers.ogg"), false, 0.1f, VOLUME_FX);
      whisperSound.play();
    }
    // The first offset slides from 1 to 0 during the half-second onset; the second sweeps from 0
    // towards 2 ten times a second.
    if (ShaderParam* p = FindShaderParam("TexOffset")) p->set(Vec2(onsetTime * 2, Frac(now * 10) * 2));
    if (Shader* s = Shaders.get(u"User/Parellel"))
      if (ShaderTech* t = s->findTech("CustomTechnique")) t->draw(nullptr, nullptr);
    if (!loopSound.playing()) {
      loopSound.create(Str(u"sound/sfx/parallel_fx_loop.wav"), true, 1, VOLUME_FX);
      loopSound.play();
    }
  }
  // 7. The onset's exposure lasts 0.5 s.
  onsetTime -= dt;
  // With no onset running, onsetTime drops below 0 in each frame that has a length, so the
  // preset's exposure is written again and again and replaces a value set elsewhere.
  if (onsetTime < 0) {
    onsetTime = 0;
    D.hdrExposure(GetEnvironmentPresets().hdrExposure);
  }
}

// --- the accessor ---
namespace {
EffectsManager* LiveEffects = nullptr; // the accessor's manager while it exists
} // namespace

EffectsManager& GetEffectsManager() {
  static EffectsManager e;
  // The comma expression registers the release callback during the static's initialization, hence
  // once, however often the accessor is called.
  static const bool kept = (KeepsDeviceData([] { e.releaseDeviceData(); }), true);
  (void)kept;
  // Made after the manager, so gone before it at exit.
  static const struct Watch {
    Watch() { LiveEffects = &e; }
    ~Watch() { LiveEffects = nullptr; }
  } watch;
  (void)watch;
  return e;
}

void ForgetSkeletonEffects(const CSkeleton* skeleton) {
  // Goes through LiveEffects, not the accessor, so a skeleton that dies before the manager is made
  // does not create it, and one that dies after it at exit does not touch it.
  if (!LiveEffects || !skeleton) return;
  auto forget = [skeleton](Particles& p) {
    // The source type is tested first because src_ptr can point to different kinds of object
    // depending on it.
    const PARTICLE_SRC t = p.sourceType();
    if ((t == PARTICLE_SRC_SKELETON || t == PARTICLE_SRC_MESH_SKELETON) && p.src_ptr == skeleton) p.del();
    // A timed effect follows one of its points (a severed head's spray):
    // the points go with the skeleton too.
    if (t == PARTICLE_SRC_ORIENTP)
      for (Int i = 0; i < skeleton->points(); i++)
        if (p.src_ptr == &skeleton->point(i)) {
          p.del();
          break;
        }
  };
  for (Particles& p : LiveEffects->slots) forget(p);
  for (Particles& p : LiveEffects->weatherSlots) forget(p);
  // The telekinesis stream lives outside both pools, so it needs its own call.
  forget(LiveEffects->tkParticles);
}
