// ObjLightPoint: creation, the per-frame steps (cutscene, switch lookup,
// range check, lightning, fire, the debug lighting option), the light added
// for the frame and the saved block.
//
// Index: creation · update · drawing · save and load
#include "objects/obj_light_point.h"

#include "base/text_compare.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "game/param.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "math/random.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/param_number.h"
#include "objects/saved_template.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "sound/sound.h"
#include "ui/debug_menu.h"

using namespace MV;

// --- creation ---

void ObjLightPoint::create(Game::ObjParams& p) {
  Game::ObjLightPoint::create(p);
  // Saved as the light's entire record. load() replays this method, so runtime fields are reset
  // below and not assumed fresh.
  params = p;
  dayLight = nightLight = false;
  if (const Param* v = p.findParam("dayLight")) dayLight = v->asBool();
  if (const Param* v = p.findParam("nightLight")) nightLight = v->asBool();
  if (const Param* v = p.findParam("color")) _color = v->asVec();
  fire = p.findParam("fire") != nullptr;
  lightning = p.findParam("lightning") != nullptr;
  savedColor = lightning ? _color : Vec(0, 0, 0);
  cutsceneLight = false;
  cutsceneNumber = 0;
  if (const Param* v = p.findParam("cutscene")) cutsceneLight = true, cutsceneNumber = ParamNumber(*v);
  noHiding = false;
  if (const Param* v = p.findParam("disableHide")) noHiding = v->asBool();
  if (const Param* v = p.findParam("cast_shadows")) _castShadows = v->asBool();
  drawDist = 25;
  if (const Param* v = p.findParam("drawDist")) drawDist = v->asFlt();
  name.clear();
  if (const Param* v = p.findParam("name")) name = v->asText();
  switchName.clear();
  if (const Param* v = p.findParam("switch")) switchName = v->asText();
  // The template's scale replaces the engine's range; baseRange keeps it as the reference for the
  // fire's flicker.
  _range = baseRange = p.scale();
  basePos = flickerPos = _pos;
  lightSwitch.clear();
  switchLookupPending = true;
  kept = near = strikeRunning = false;
  // Starting the timer at 0 means near is first worked out after 0.5 s of updates; until then only
  // a "disableHide" light is drawn.
  checkTimer = shadowFade = nextTime = 0;
}

// --- update ---

void ObjLightPoint::findSwitch() {
  // Cleared before the search, so there is one lookup per creation whether or not it succeeds.
  switchLookupPending = false;
  if (!switchName.is()) return;
  GameGlobals& g = GetGameGlobals();
  for (Int i = 0; i < g.usableAnimated.elms(); i++)
    if (Equal(g.usableAnimated[i].name, switchName)) {
      lightSwitch.set(&g.usableAnimated[i]);
      return;
    }
  // With no match lightSwitch stays empty, and drawPrepare() then treats the light as having no
  // switch, so it can shine. The name survives in params for the next load.
  switchName.clear();
}

void ObjLightPoint::updateLightning() {
  const EnvironmentPresets& env = GetEnvironmentPresets();
  const Player*             player = GetPlayer();
  // Returning without a player also guards the uses of player further down.
  if (!player || player->floor == 0 || !env.weatherOn || env.weatherKind != WEATHER_RAIN) {
    strikeRunning = false;
    return;
  }
  const Flt now = Time.time();
  // Between strikes the flash is off. Clearing strikeRunning here is what ends the flash, since
  // the call that plays the thunder leaves it set for one last draw.
  if (now <= nextTime) {
    strikeRunning = false;
    _color = savedColor;
    return;
  }
  if (!strikeRunning) {
    GetEffectsManager().electricSparks(3, _pos + Vec(Random.f(-10, 10), 10, Random.f(-10, 10)), 0.3f, 0.5f);
    strikeRunning = true;
  }
  if (!savedColor.any()) savedColor = _color;
  // The strike goes on with a shrinking chance: 0.4 s after nextTime about 60% on each call, and
  // none past 1 s.
  if (now <= nextTime + Random.f(0, 1)) {
    const Flt v = Random.f(0.1f, 1.5f);
    // One random factor scales all three channels, so the brightness jumps while the blue tint
    // stays: a factor of 1 gives 0.75, 0.75, 1.25.
    _color.set(0.75f * v, 0.75f * v, 1.25f * v);
    return;
  }
  // The strike ends with its thunder; the next comes in 3 to 15 s.
  const Str thunder = S + "sound/sfx/ambience_lightning_0" + Random(1, 3) + ".wav";
  if (player->roofAbove) SoundPlay(thunder, _pos, 7, 3);
  else SoundPlay(thunder, _pos, 15, 8);
  nextTime = now + Random.f(3, 15);
  savedColor.zero();
}

// Inside each 0.1 s window every call picks a new target near basePos and moves towards it. The
// call that finds the window over moves nothing and takes the current _pos as the next start.
void ObjLightPoint::updateFire() {
  const Flt now = Time.time();
  if (now < nextTime) {
    const Flt dt = Time.d();
    AdjustValTime(flickerPos, Vec(basePos.x + Random.f(-0.3f, 0.3f), basePos.y + Random.f(-0.2f, 0.2f), basePos.z),
                  FLICKER_RATE, dt);
    // A base range of 8 gives targets from 2 to 10.
    AdjustValTime(_range, Random.f(baseRange * 0.25f, baseRange + 2), FLICKER_RATE, dt);
    _pos = flickerPos;
  } else {
    nextTime = now + FLICKER_STEP;
    flickerPos = _pos;
  }
}

Bool ObjLightPoint::update() {
  // 1.
  if (cutsceneLight && GetCutsceneDirector().number != cutsceneNumber) return true;
  // 2.
  if (switchLookupPending) findSwitch();
  // 3.
  checkTimer += Time.d();
  // near keeps its value between checks, so a viewer crossing the draw distance is noticed up to
  // 0.5 s late.
  if (checkTimer >= CHECK_STEP) {
    checkTimer = 0;
    near = GetGameGlobals().nearPlayerWithin(_pos, noHiding, drawDist);
  }
  // 4. and 5.
  if (lightning) updateLightning();
  if (fire) updateFire();
  // 6.
  if (GetDebugMenu().volumetricLights && near && !kept && !lightning) near = false;
  // The mark lasts for one update, so a trigger has to set it again each frame. A light whose near
  // was cleared above waits for the next range check to get it back, even if it is kept again.
  kept = false;
  return true;
}

// --- drawing ---

UInt ObjLightPoint::drawPrepare() {
  // 1.
  if (cutsceneLight && GetCutsceneDirector().number != cutsceneNumber) return 0;
  // 2.
  if (lightning) {
    // Lightning leaves before the day, switch and distance tests; strikeRunning alone decides
    // whether it flashes.
    if (!strikeRunning) return 0;
    Vec dir(Random.f(-1, 1), -1, Random.f(-1, 1));
    dir.normalize();
    LightDir(dir, _color, 0, 1, 0.5f).add(true, null);
    return 1;
  }
  // 3.
  const Int dayNight = GetWorldTime().dayNight;
  if ((dayLight && dayNight == WorldTime::NIGHT) || (nightLight && dayNight == WorldTime::DAY)) return 0;
  // An empty reference passes, so lights without a switch are not held dark.
  if (const UsableAnimated* s = lightSwitch.get(); s && !s->lightsLit) return 0;
  // 4.
  if (noHiding) near = true;
  if (!near) return 0;
  // 5.
  if (D.shadowMode() == SHADOW_NONE) {
    _castShadows = false;
  } else if (_castShadows) {
    const CameraControl& cc = GetCameraControl();
    // Measured from half the range below the light, as shadows matter around what it lights from
    // above.
    const Vec            from = _pos - Vec(0, _range * 0.5f, 0);
    Flt                  dist;
    if (cc.cinematic) dist = Dist(from, cc.viewCam.matrix.pos) * 0.5f;
    else if (Player* p = GetPlayer()) dist = Dist(from, p->pos());
    else dist = 0;
    // Cinematic distances are already halved, so there the cutoff lies at 34 units. With neither
    // camera nor player the distance is 0 and the light stays.
    if (dist > SHADOW_CUTOFF) return 0;
    // Range 10 and distance 6 give (11 - 6) / 10 = 0.5; up to distance 1 it is full and from 11 on
    // it is 0. A range of zero or less gives 0 without dividing.
    shadowFade = _range > 0 ? Sat((1.1f * _range - dist) / _range) : 0;
  }
  // 6.
  LightSqr(_range * GetDebugMenu().lightsRange, _pos, _color, 0, 0).add(shadowFade, this);
  return 0;
}

// --- save and load ---

Bool ObjLightPoint::save(File& f) { return params.save(f) && f.writeOK(); }

// create() runs only after a complete read, so a failure leaves the present light as it was.
Bool ObjLightPoint::load(File& f) {
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p)) return false;
  create(p);
  return true;
}
