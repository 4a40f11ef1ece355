// BoxObject: creation, opening and closing, the per-frame update (floor,
// viewer checks, the player's use with or without a key, the slide, the
// automatic close), drawing and the saved block.
//
// Index: creation · open and close · update · drawing · save and load
#include "objects/box_object.h"

#include "base/text_compare.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "frame/game_settings.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/param.h"
#include "graphics/camera.h"
#include "math/obox.h"
#include "math/vec2.h"
#include "mesh/mesh.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/saved_template.h"
#include "ui/inventory.h"

using namespace MV;

namespace {
// Slides a drawer along its own z axis as a kinematic body that is closed, moving or open. open
// and close only begin a slide; move then advances it once per update until the travel is used up
// and the state settles. update first tests the floor, then runs the timed viewer check, the
// player's use, the slide and the timed closing, so nothing advances while the player is on
// another floor. create fills the whole object from its parameters, and load goes through it too.
constexpr Int  DRAWER_TEXTS = 40, DRAWER_LOCKED_LINE = 49;
constexpr Flt  DRAWER_SOUND_RANGE = 2, DRAWER_SOUND_VOLUME = 3, DRAWER_LOCKED_VOLUME = 0.2f;
constexpr Flt  DRAWER_OBSTACLE_SCALE = 1.1f;
constexpr char DRAWER_LOCKED_SOUND[] = "Sound/sfx/effect_locked.ogg";

// The carried item of that key number; 0 is no key and opens nothing.
Bool DrawerKeyCarried(Int key) {
  // Without this test a drawer with no key number would match a carried item whose own key is 0.
  if (key == 0) return false;
  Inventory& inv = GetInventory();
  for (Int i = 0; i < inv.items.elms(); i++)
    if (const ItemObject* it = inv.items[i].get(); it && it->key == key) return true;
  return false;
}
} // namespace

// --- creation ---

void BoxObject::create(Game::ObjParams& p) {
  // load runs create too, so an obstacle left from an open state must go before the state becomes
  // CLOSED again.
  obstacle.del();
  Game::Kinematic::create(p);
  params = p;
  name.clear();
  // Defaults come first because a parameter that is absent leaves its field as it stands here.
  locked = ignoreHeight = autoClose = false;
  key = 0;
  openSpeed = closeSpeed = 1;
  openSound = "sound/sfx/object_drawer_open.ogg";
  closeSound = "sound/sfx/object_drawer_close.ogg";
  if (const Param* v = p.findParam("name")) name = v->asText();
  if (const Param* v = p.findParam("locked")) locked = v->asBool();
  if (const Param* v = p.findParam("key")) key = v->asInt();
  if (const Param* v = p.findParam("disableHeight")) ignoreHeight = v->asBool();
  if (const Param* v = p.findParam("openSpeed")) openSpeed = v->asFlt();
  if (const Param* v = p.findParam("closeSpeed")) closeSpeed = v->asFlt();
  // Read after "closeSpeed" so that it wins: closeSpeed 1 with autoClose 3 closes at 3.
  if (const Param* v = p.findParam("autoClose")) {
    autoClose = true;
    closeSpeed = v->asFlt();
  }
  if (const Param* v = p.findParam("OpenSound")) openSound = v->asText();
  if (const Param* v = p.findParam("CloseSound")) closeSound = v->asText();
  opened = onFloor = near = openingCounted = false;
  state = CLOSED;
  start = pos();
  offset = checkTimer = autoCloseTime = 0;
  floor = FloorOfHeight(pos().y);
}

// --- open and close ---

Bool BoxObject::cameraNear() const { return Dist(Cam.at, _matrix.pos) <= SOUND_RANGE; }

// Both directions measure from the position at the start of the slide. Callers must start from
// rest, since a start halfway would move the end point of the travel.
void BoxObject::startMove(Bool opening) {
  opened = opening;
  state = MOVING;
  start = pos();
  offset = 0;
}

// A second open of an open drawer (or close of a closed one) would slide it
// its travel further, out of its furniture: such a call does nothing.
void BoxObject::open() {
  if (state != CLOSED) return;
  GameGlobals& g = GetGameGlobals();
  if (!openingCounted) {
    openingCounted = true;
    if (g.achievements) g.achievements->addOpenedDrawer();
  }
  startMove(true);
  if (cameraNear()) sound.play(openSound, pos(), DRAWER_SOUND_RANGE, false, DRAWER_SOUND_VOLUME);
}

void BoxObject::close(Bool withSound) {
  if (state != OPEN) return;
  startMove(false);
  if (withSound && cameraNear()) sound.play(closeSound, pos(), DRAWER_SOUND_RANGE, false, DRAWER_SOUND_VOLUME);
}

// Goes by the intended side, not the state: during an opening slide this calls close, which
// refuses because the state is MOVING.
void BoxObject::toggle() {
  if (opened) close(false);
  else open();
}

// --- update ---

void BoxObject::useByPlayer() {
  if (!GetGameSettings().bindings[GameSettings::USE].pd() || GetGameGlobals().objUnderCursor.get() != this) return;
  if (!locked) return toggle();
  // The unlocking lasts, so later uses take the plain toggle above and no longer look for the key.
  if (DrawerKeyCarried(key)) {
    unlock();
    toggle();
    GameGlobals& g = GetGameGlobals();
    if (key == JAIL_KEY && g.achievements) g.achievements->SetAchievement("ACH_JAIL");
    return;
  }
  SoundPlay(DRAWER_LOCKED_SOUND, DRAWER_LOCKED_VOLUME);
  Str line;
  GetStoryScreen().showSubtitle(GetLocalization().text(line, DRAWER_TEXTS, DRAWER_LOCKED_LINE));
}

void BoxObject::move() {
  // With no mesh the travel is 0, so a slide ends in its first step.
  const Flt depth = _mesh ? _mesh->box.d() : 0;
  const Flt dt = Time.d();
  if (opened) {
    // Speed 1 means 2 units a second: a mesh 0.5 deep travels 0.45 in about 0.23 s.
    offset += openSpeed * dt * 2;
    if (offset >= TRAVEL * depth) {
      // The overshoot of a long frame is cut off, so that closing by the same distance ends where
      // the opening began.
      offset = TRAVEL * depth;
      state = OPEN;
      autoCloseTime = Time.time() + AUTO_CLOSE_DELAY;
      if (_mesh && _actor.is()) {
        Box box = _mesh->box;
        // Both corners are scaled from the mesh origin: -0.5 to 0.5 becomes -0.55 to 0.55.
        box.min *= DRAWER_OBSTACLE_SCALE, box.max *= DRAWER_OBSTACLE_SCALE;
        obstacle.create(Shape(OBox(box, _actor.matrix())));
      }
    }
  } else {
    offset -= closeSpeed * dt * 2;
    if (offset <= -TRAVEL * depth) {
      offset = -TRAVEL * depth;
      state = CLOSED;
      // The obstacle stays through the closing slide and goes only once the drawer is shut.
      obstacle.del();
    }
  }
  const Vec z = _matrix.z;
  Matrix    m;
  // The position is worked out from the start each time, so frame steps add no drift.
  m.setPosDir(start + z * offset, z, Vec(0, 1, 0));
  kinematicMoveTo(m);
}

Bool BoxObject::update() {
  // 1.
  GameGlobals& g = GetGameGlobals();
  onFloor = ignoreHeight || g.isPlayerOnFloor(floor);
  if (!onFloor) {
    // Stops the drawing at once; after a return to the floor, near waits for the next timed check.
    near = false;
    return true;
  }
  // 2.
  checkTimer += Time.d();
  if (checkTimer >= CHECK_STEP) {
    checkTimer = 0;
    if (Vec viewer; g.viewerPos(viewer)) {
      const Vec at = pos();
      // Height is left out, as the floor test has dealt with it. A viewer 8 away closes an open
      // drawer, yet it is still drawn up to 25.
      const Flt d = Dist(Vec2(viewer.x, viewer.z), Vec2(at.x, at.z));
      if (state == OPEN && d > CLOSE_RANGE) close(false);
      near = d <= NEAR_RANGE;
    }
  }
  // 3.
  useByPlayer();
  // 4.
  sound.pos(pos());
  // 5.
  if (state == MOVING) move();
  // 6.
  if (state == OPEN && autoClose && Time.time() > autoCloseTime) close(false);
  return true;
}

// --- drawing ---

UInt BoxObject::drawPrepare() {
  if (!near || !onFloor || !_mesh) return 0;
  Game::Static::drawPrepare();
  return 64;
}

void BoxObject::drawOutline() {
  const CameraControl& cc = GetCameraControl();
  if (!_mesh || GetGameGlobals().objUnderCursor.get() != this || cc.cinematic || cc.fixedView) return;
  // The colour follows the lock alone: a drawer whose key is carried stays red until it is used.
  _mesh->drawOutline(locked ? Color(255, 0, 0, 255) : Color(255, 100, 0, 255), _matrixScaled);
}

// --- save and load ---

Bool BoxObject::save(File& f) { return params.save(f) && f.writeOK(); }

Bool BoxObject::load(File& f) {
  Game::ObjParams p;
  // On failure create has not run, so the drawer keeps the state it had.
  if (!ReadSavedTemplate(f, p)) return false;
  create(p);
  return true;
}
