// StaticAnimated: creation from its template, the per-frame update (day,
// parallel world, bird, removal, floor, range, sound, animation), drawing
// and the saved record.
//
// Index: creation · update · drawing · save and load
#include "objects/static_animated.h"

#include "base/text_compare.h"
#include "base/time.h"
#include "file/file.h"
#include "game/param.h"
#include "graphics/display_draw.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "objects/saved_template.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"

using namespace MV;

// --- creation ---

void StaticAnimated::create(Game::ObjParams& p) {
  Game::Animatable::create(p);
  params = p;
  // A parameter the template lacks leaves its field as it is below, so these are reset first; load
  // runs create on an object that may already hold other values.
  name.clear();
  soundFile.clear();
  clock = bird = false;
  day = 0;
  sound.del();
  if (const Param* v = p.findParam("name")) name = v->asText();
  if (const Param* v = p.findParam("clock")) clock = v->asBool();
  if (const Param* v = p.findParam("sound")) {
    soundFile = v->asText();
    // Range 1, looping, the volume held at 1, effects: silent until near.
    sound.create(soundFile, pos(), 1, true, 5, VOLUME_FX);
    sound.stop();
  }
  if (const Param* v = p.findParam("range")) sound.range(v->asFlt());
  if (const Param* v = p.findParam("day")) day = v->asInt();
  if (const Param* v = p.findParam("bird")) bird = v->asBool();
  devil = Equal(name, u"devil");
  floor = FloorOfHeight(pos().y);
}

// --- update ---

Bool StaticAnimated::update() {
  // 1. Another day's object.
  if (day > 0 && day != GetWorldTime().day) {
    visible = false;
    sound.stop();
    // True keeps the object. The removal test comes further down, so a request waits while this
    // gate holds.
    return true;
  }
  // 2.
  if (GetEffectsManager().parallelWorld) return true;
  // 3.
  if (bird) {
    visible = false;
    return true;
  }
  // 4.
  if (removeRequest) return false;
  // 5.
  const Flt dt = Time.d();
  // Counted before the floor test, so the time spent on another floor adds up and the distance is
  // measured at once when the player comes back after more than half a second.
  checkTimer += dt;
  if (!GetGameGlobals().isPlayerOnFloor(floor)) {
    visible = false;
    sound.stop();
    return true;
  }
  // 6.
  if (checkTimer > CHECK_STEP) {
    Vec viewer;
    // Without a viewer the distance lies beyond every range: the object hides and its sound fades
    // out.
    distance = GetGameGlobals().viewerPos(viewer) ? Dist(_matrix.pos, viewer) : 1e30f;
    visible = distance <= SHOW_RANGE;
    checkTimer = 0;
  }
  // 7.
  if (soundFile.is()) {
    if (distance < SOUND_RANGE) {
      if (!sound.playing() && sound.play()) sound.fadeInFromSilence(SOUND_FADE_IN);
    } else if (sound.playing()) {
      // The volume falls by 1 a second, so from full it passes 0.1 after about 0.9 s; it is then
      // put back to 1 for the next start.
      sound.volume(sound.volume() - dt);
      if (sound.volume() < SOUND_FLOOR) sound.stop().volume(1);
    }
    sound.pos(pos());
  }
  // 8.
  if (visible && animating) {
    // Time runs on out to 25 from the viewer but the pose is refreshed only within 10. Hidden, an
    // ordinary animation holds its time and goes on from there, while a clock reads the world's
    // time afresh.
    animTime = clock ? GetWorldTime().clockPhase() : animTime + dt;
    if (distance < ANIMATE_RANGE)
      _skel.clear().animate(_anim, animTime, 1, false).updateMatrix(_matrix).updateVelocities(true);
  }
  return true;
}

// --- drawing ---

Bool StaticAnimated::hiddenDevil() const { return devil && !GetEffectsManager().parallelWorld; }

UInt StaticAnimated::drawPrepare() {
  // The range check does not run in the parallel world, so for the devil visible still holds an
  // earlier result there.
  if (hiddenDevil() || !visible) return 0;
  if (devil) {
    DisplayDraw::fxBegin(true);
    Game::Animatable::drawPrepare();
    DisplayDraw::fxEnd();
  } else {
    Game::Animatable::drawPrepare();
  }
  return 1;
}

void StaticAnimated::drawShadow() {
  if (visible && !hiddenDevil()) Game::Animatable::drawShadow();
}

// --- save and load ---

Bool StaticAnimated::save(File& f) { return Game::Animatable::save(f) && params.save(f) && f.writeOK(); }

Bool StaticAnimated::load(File& f) {
  if (!Game::Animatable::load(f)) return false;
  Game::ObjParams p;
  // Read into a local and checked before create, so a bad template fails with params and the other
  // fields of this class unchanged.
  if (!ReadSavedTemplate(f, p)) return false;
  create(p);
  return true;
}
