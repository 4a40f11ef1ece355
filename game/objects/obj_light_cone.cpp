// ObjLightCone: creation, the per-frame decision (blackout, cutscene, time,
// floor, linking, lightning, fire, electricity failure), the light added for
// the frame and the saved block.
//
// Index: creation · switching and linking · update · drawing · save and load
#include "objects/obj_light_cone.h"

#include "base/text_compare.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "game/param.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "math/random.h"
#include "mesh/astro.h"
#include "objects/environment_presets.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "objects/param_number.h"
#include "objects/saved_template.h"
#include "objects/static_object.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "sound/sound.h"
#include "ui/debug_menu.h"
#include "ui/game_menu.h"

using namespace MV;

namespace {
// The flicker step is in seconds of the game clock. LIGHT_ADJUST is handed to AdjustValTime with
// the frame time, so the approach to a flicker target does not hinge on the frame rate.
constexpr Flt LIGHT_VOL_MAX = 0.025f, LIGHT_FLICKER_STEP = 0.1f, LIGHT_ADJUST = 0.01f;
} // namespace

// --- creation ---

void ObjLightCone::create(Game::ObjParams& p) {
  Game::ObjLightCone::create(p);
  // The whole template is kept because save() writes nothing else. load() comes back through this
  // method, so each runtime field has to be set again here, or a reused object would carry old
  // state.
  params = p;
  fullScale = p.scale();
  halfScale = fullScale * 0.5f;
  // "vol" is the volumetric value itself; without it the light has none.
  vol = 0;
  // A negative "vol" becomes 0, which drawPrepare() treats as not volumetric.
  if (const Param* v = p.findParam("vol")) vol = Max(v->asFlt(), 0.0f);
  distance = halfScale;
  if (const Param* v = p.findParam("distance")) distance = v->asFlt();
  name.clear();
  if (const Param* v = p.findParam("name")) name = v->asText();
  Vec color(1, 1, 1);
  if (const Param* v = p.findParam("color")) color = v->asVec();
  timeMode = TIME_ALWAYS;
  if (const Param* v = p.findParam("time")) timeMode = ParamNumber(*v);
  cutsceneLight = false;
  cutsceneNumber = 0;
  if (const Param* v = p.findParam("cutscene")) cutsceneLight = true, cutsceneNumber = ParamNumber(*v);
  projectionName.clear();
  projection = ImagePtr();
  if (const Param* v = p.findParam("projection")) {
    projectionName = v->asText();
    // Missing, the light stays a plain cone: a saved game names it too.
    if (projectionName.is()) projection.get(projectionName());
  }
  fire = p.findParam("fire") != nullptr;
  fakeSun = p.findParam("fakesun") != nullptr;
  disableHide = false;
  if (const Param* v = p.findParam("disableHide")) disableHide = v->asBool();
  switchName.clear();
  if (const Param* v = p.findParam("switch")) switchName = v->asText();
  lightning = p.findParam("lightning") != nullptr;
  lightningColor = lightning ? color : Vec(0, 0, 0);
  _color = color * 0.75f;
  const Param* fl = p.findParam("overrideFloor");
  // Without an override the floor is looked up at half the scale below the light: at height 5 with
  // scale 4, the height used is 3.
  floor = fl ? fl->asInt() : FloorOfHeight(_pos.y - halfScale);
  pointMode = Equal(p.type(), u"OBJ_LIGHT_POINT");
  // savedPos and savedRange stay as the fixed centre of the flicker, while basePos, _pos and
  // _range move around them.
  basePos = savedPos = _pos;
  savedRange = failureRange = _range;
  // One timer serves lightning, fire and electricity failure. At 0 the first strike is due as soon
  // as the clock runs.
  nextEvent = 0;
  timeOn = switchedOn = needsLinking = true;
  shining = onPlayerFloor = flashOn = failureOn = false;
  statics.clear();
}

// --- switching and linking ---

void ObjLightCone::setOn(Bool on) {
  switchedOn = on;
  for (Int i = 0; i < statics.elms(); i++)
    if (StaticObject* s = statics[i].get()) s->lightOn = on;
}

// Duplicates are not looked for, and the static's glow is left as it is until the next setOn().
void ObjLightCone::linkStatic(StaticObject* s) {
  if (s) statics.New().set(s);
}

// Runs once after creation, from the first update() that gets as far as step 5. Switches are
// sought within the full scale on each side and must share the floor; lamps within half of it, on
// whatever floor. With scale 4 the boxes are 8 and 4 wide.
void ObjLightCone::link() {
  GameGlobals& g = GetGameGlobals();
  const Box switches(_pos - Vec(fullScale), _pos + Vec(fullScale));
  for (Int i = 0; i < g.usableAnimated.elms(); i++) {
    UsableAnimated& u = g.usableAnimated[i];
    if (u.lightSwitch && u.floor == floor && Cuts(u.pos(), switches)) u.linkLight(this);
  }
  const Box lamps(_pos - Vec(halfScale), _pos + Vec(halfScale));
  for (Int i = 0; i < g.statics.elms(); i++) {
    StaticObject& s = g.statics[i];
    if (s.lampMesh && Cuts(s.pos(), lamps)) linkStatic(&s);
  }
  needsLinking = false;
}

// --- update ---

void ObjLightCone::updateLightning() {
  const EnvironmentPresets& env = GetEnvironmentPresets();
  // flashOn must be cleared here, because drawPrepare() tests nothing else before it adds the
  // flash.
  if (!onPlayerFloor || !env.weatherOn || env.weatherKind != WEATHER_RAIN || GetGameMenu().open) {
    flashOn = false;
    return;
  }
  const Flt now = Time.time();
  if (now > nextEvent) {
    if (!flashOn)
      GetEffectsManager().electricSparks(3, _pos + Vec(Random.f(-10, 10), 10, Random.f(-10, 10)), 0.3f, 0.5f);
    flashOn = true;
    if (!lightningColor.any()) lightningColor = _color;
    // The chance of ending grows with the strike's age: 0.3 s after nextEvent it is about 30% on
    // each call, and past 1 s it is certain. flashOn stays set on the ending call, so the flash is
    // drawn once more and goes out at the next update.
    if (Random.f(0, 1) + nextEvent < now) {
      // The flash ends with its thunder; the next comes in 3 to 15 s.
      const Player* p = GetPlayer();
      const Str     thunder = S + "sound/sfx/ambience_lightning_0" + Random(1, 3) + ".wav";
      if (p && p->roofAbove) SoundPlay(thunder, _pos, 7, 3);
      else SoundPlay(thunder, _pos, 15, 8);
      nextEvent = now + Random.f(3, 15);
      lightningColor.zero();
    } else {
      const Flt o = Random.f(0.1f, 1.5f);
      _color.set(0.75f * o, 0.75f * o, 1.25f * o);
    }
  } else {
    flashOn = false;
    _color = lightningColor;
  }
}

// Until nextEvent each call draws a new random target and moves a little towards it; then one call
// skips the move and opens the next 0.1 s window. Targets lie around savedPos, so the light cannot
// wander off.
void ObjLightCone::updateFire() {
  const Flt now = Time.time();
  if (now < nextEvent) {
    const Flt dt = Time.d();
    AdjustValTime(basePos, Vec(savedPos.x + Random.f(-0.1f, 0.1f), savedPos.y + Random.f(-0.1f, 0.1f), savedPos.z),
                  LIGHT_ADJUST, dt);
    // With a saved range of 6 the targets lie between 2 and 7.
    AdjustValTime(_range, Random.f(savedRange / 3, savedRange + 1), LIGHT_ADJUST, dt);
    pos(basePos);
  } else {
    nextEvent = now + LIGHT_FLICKER_STEP;
    basePos = _pos;
  }
}

// While sparks is set the range chases random targets, which may be below zero. Afterwards it
// grows back to the value noted when the failure began.
void ObjLightCone::updateFailure(Bool sparks) {
  const Flt now = Time.time();
  if (sparks) {
    // failureOn stays set during the recovery, so a failure that returns midway neither notes the
    // half-grown range nor plays the sound again.
    if (!failureOn) {
      failureOn = true;
      failureRange = _range;
      SoundPlay("sound/sfx/sfx_electricity_failure.wav", _pos, 3, 5);
    }
    if (now < nextEvent) AdjustValTime(_range, Random.f(-1, savedRange + 1), LIGHT_ADJUST, Time.d());
    else nextEvent = now + LIGHT_FLICKER_STEP;
  } else if (failureOn) {
    // Recovery runs at 10 units a second: from 2 back to 6 takes 0.4 s. A range already above the
    // noted one drops to it at once.
    _range += 10 * Time.d();
    if (_range >= failureRange) {
      _range = failureRange;
      failureOn = false;
    }
  }
}

Bool ObjLightCone::update() {
  const EffectsManager& fx = GetEffectsManager();
  // 1.
  if (fx.blackout && !fire && !fakeSun && !lightning) return true;
  // 2.
  if (cutsceneLight) {
    // Cutscene lights skip the floor test, linking and flicker, so this flag must be set here for
    // drawPrepare() to let them through.
    onPlayerFloor = true;
    shining = GetCutsceneDirector().number == cutsceneNumber;
    return true;
  }
  // 3.
  if (timeMode == TIME_DAY || timeMode == TIME_NIGHT) timeOn = GetWorldTime().dayNight == timeMode;
  // 4.
  onPlayerFloor = disableHide || GetGameGlobals().isPlayerOnFloor(floor);
  // Lightning goes on even off the player's floor, since updateLightning() is what puts its flash
  // out.
  if (!onPlayerFloor && !lightning) return true;
  // 5.
  if (needsLinking) link();
  // 6.
  shining = true;
  // 7. to 9.
  if (lightning) updateLightning();
  if (fire) updateFire();
  // Lightning stays out of this step, which would overwrite the nextEvent that times its strikes.
  if (!lightning) updateFailure(fx.elecOn);
  return true;
}

// --- drawing ---

UInt ObjLightCone::drawPrepare() {
  // 1.
  if (lightning) {
    if (!flashOn) return 0;
    // The y of -1 keeps the flash pointing downwards and the vector's length above zero, so it can
    // be normalized.
    Vec dir(Random.f(-1, 1), -1, Random.f(-1, 1));
    dir.normalize();
    LightDir(dir, _color, 0, 1, 0.5f).add(true, null);
    return 1;
  }
  // 2. and 3.
  if (GetEffectsManager().blackout && floor != 0 && !fakeSun) return 0;
  // Tested again because a blackout makes update() return before it refreshes shining.
  if (cutsceneLight && GetCutsceneDirector().number != cutsceneNumber) return 0;
  // 4.
  if (!onPlayerFloor) return 0;
  // Covers an update() that returned before setting shining; the time and the switch still count.
  if (disableHide) shining = true;
  if (!shining || !timeOn || !switchedOn) return 0;
  // 5.
  GameGlobals& g = GetGameGlobals();
  if (!g.inFrustum(Box(Vec(-_range), Vec(_range)), Matrix(_pos))) return 0;
  // 6.
  Flt s = 0, w = 1;
  Vec color = _color;
  if (D.shadowMode() == SHADOW_NONE) {
    _castShadows = false;
  } else if (_castShadows) {
    const CameraControl& cc = GetCameraControl();
    Vec                  viewer;
    if (cc.cinematic) viewer = cc.viewCam.matrix.pos;
    else if (Player* p = GetPlayer()) viewer = p->pos();
    else viewer = _pos;
    // Distance is taken to a point half the range below the light. A cinematic camera counts at
    // half its distance, so 30 units become 15 and pass the cutoff of 17.
    Flt u = Dist(viewer, _pos - Vec(0, _range * 0.5f, 0));
    if (cc.cinematic) u *= 0.5f;
    if (u > SHADOW_CUTOFF && !(fakeSun && u <= FAKESUN_CUTOFF)) return 0;
    // With range 10 and distance 6, s is 5, then 5 / 10 * 1.5 = 0.75. Values under 0.15 become 0
    // before the division, which also keeps a zero range from being divided by.
    s = 1.1f * _range - u;
    // The weight falls to 0 at the cutoff: distance 14 gives (17 - 14) * 0.2 = 0.6. Fake suns
    // beyond the cutoff have it replaced by 1 on the next line.
    if (u > SHADOW_FADE) w = Frac((SHADOW_CUTOFF - u) * 0.2f);
    if (fakeSun) color = Sun.light_color * 2, w = 1;
    s = s < 0.15f ? 0 : s / _range * 1.5f;
    if (s < 0.15f) s = 0;
    s = Min(s, 1.0f);
  }
  // 7.
  const Flt     range = GetDebugMenu().lightsRange * _range;
  const Color   clear(0, 0, 0, 0);
  // A projection wins over point mode and takes the colour without the distance weight.
  if (projection) {
    LightCone(range, _pos, _dir, color, 0, 0).add(s, null, projection(), 1, clear, 0);
  } else if (pointMode) {
    LightSqr(range, _pos, color * w, vol, LIGHT_VOL_MAX).add(s, null);
  } else {
    const Bool volumetric = vol > 0;
    // The cone stands at savedPos, so a fire's moving position shows only in the other two kinds;
    // here just the range flickers.
    LightCone  cone(range, savedPos, _dir, color * w, volumetric ? vol : 0, volumetric ? LIGHT_VOL_MAX : 0);
    cone.pyramid.scale = _angle;
    cone.falloff = _falloff;
    cone.add(volumetric ? 1 : s, this, null, 1, clear, 0);
  }
  return 1;
}

// --- save and load ---

Bool ObjLightCone::save(File& f) { return params.save(f) && f.writeOK(); }

// The block is read into a local first, so a failed read leaves the light unchanged.
Bool ObjLightCone::load(File& f) {
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p)) return false;
  create(p);
  return true;
}
