// DoorsObject: creation, the swing, the player's use, the safe's dial,
// drawing and the saved parameters.
#include "objects/doors_object.h"

#include "base/app.h"
#include "base/text_compare.h"
#include "application/mouse.h"
#include "base/exit.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "frame/game_settings.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "frame/text_styles.h"
#include "game/obj_matrix.h"
#include "game/param.h"
#include "graphics/display_draw.h"
#include "graphics/frustum.h"
#include "graphics/obj_matrix.h"
#include "math/obox.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "objects/saved_template.h"
#include "objects/world_time.h"
#include "ui/game_hud.h"
#include "ui/game_menu.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

namespace {
// Swings hinged doors by torque and handles their locks, the fridge's padlock and the safe's dial.
// The player acts through use, with a held item, or useBare, with empty hands; both end in toggle
// and share one cooldown. open and shut set the direction, and swing pushes the actor each frame
// until it passes a quarter turn or the closed angle, then makes it kinematic again. A safe sends
// useBare to the dial instead, and updateDial opens it after the fourth right number. update runs
// these steps in a fixed order that keeps one key press from counting twice.
constexpr Flt DoorQuarter = 1.5707964f;

Bool DoorBindingPushed(Int b) { return GetGameSettings().bindings[b].pd(); }
Bool DoorUsePushed() { return DoorBindingPushed(GameSettings::USE); }

// An absent parameter gives def and not the field's old value, so a repeated create resets these
// flags.
Bool ParamBool(const Game::ObjParams& p, CChar8* name, Bool def) {
  const Param* v = p.findParam(name);
  return v ? v->asBool() : def;
}
} // namespace

// --- virtual operations ---
void DoorsObject::releaseBody() {
  // The joint goes before the actor it holds.
  _joint.del();
  _actor.del();
  _obstacle.del();
}

void DoorsObject::create(Game::ObjParams& p) {
  releaseBody();
  params = p;
  _scale = params.scale();
  _mesh = params.mesh();
  _material = params.material();
  _phys = params.phys();
  // At first this is the body's own unscaled pose; with a body, its position is then moved out to
  // the hinge edge.
  _hinge = Game::UnitAxes(params.matrixFinal());
  _opened = false;
  _state = Game::DOOR_CLOSED;
  if (_phys) {
    _actor.create(*_phys, 1, _scale).matrix(_hinge).obj(this).group(29).kinematic(true);
    Box box;
    // The hinge sits at the body's far x edge: max.x 0.45 at scale 2 gives an offset of 0.9. Half
    // a unit stands in when the body has no box.
    _hingeOffset = _scale * (_phys->getBox(box) ? box.max.x : 0.5f);
    _hinge.pos += _hinge.x * _hingeOffset;
    // The joint ties the door to the world and limits it to a quarter turn either way.
    _joint.createHinge(_actor, null, _hinge.pos, _hinge.y, -DoorQuarter, DoorQuarter, false);
  } else {
    _hingeOffset = 0.5f * _scale;
  }
  scaled = drawMatrix();
  _actor.group(29).dominance(0);

  large = ParamBool(params, "Large", false);
  if (const Param* v = params.findParam("oneway")) {
    oneway = true;
    onewayDir = v->asInt();
  }
  kinematicParam = ParamBool(params, "kinematic", false);
  disableHide = ParamBool(params, "disableHide", false);
  if (const Param* v = params.findParam("OpenSound")) openSound = v->asText();
  if (const Param* v = params.findParam("CloseSound")) closeSound = v->asText();
  if (const Param* v = params.findParam("name")) doorName = v->asText();
  nightClosed = ParamBool(params, "nightClosed", false);
  safe = ParamBool(params, "safe", false);
  locked = ParamBool(params, "locked", false);
  if (const Param* v = params.findParam("key")) key = v->asInt();
  autoClose = ParamBool(params, "autoClose", true);
  // Cleared first because it points into the skeleton that is about to be built again, or may stay
  // absent.
  attachPoint = nullptr;
  if (_mesh && _mesh->skeleton()) {
    skel.create(_mesh->skeleton(), _scale, _actor.matrix());
    attachPoint = skel.findPoint("AttachPoint");
  }
  // A safe is locked whatever "locked" says. This must come before the next line, which puts up
  // the obstacle for a locked door.
  if (safe) locked = true;
  if (locked) blockPath();
  usedByPlayer = false;
}

Bool DoorsObject::save(File& f) { return params.save(f) && f.writeOK(); }

Bool DoorsObject::load(File& f) {
  Game::ObjParams p;
  // On failure create has not run, so the door keeps its earlier state.
  if (!ReadSavedTemplate(f, p)) return false;
  create(p);
  return true;
}

void DoorsObject::open() {
  Game::Door::open();
  // Keeps the automatic close in update away for at least 5 s after an opening.
  autoCloseTime = Time.time() + 5;
  Player* pl = GetPlayer();
  // The floor is compared as well as the distance, so a door right above or below the player stays
  // silent.
  if (pl && FloorOfHeight(pos().y) == pl->floor && Dist(pl->pos(), pos()) <= 10)
    sound.play(openSound.is() ? openSound : Str("sound/sfx/object_door_generic_open.ogg"), pos(), 1, false, 5);
}

void DoorsObject::shut(Bool with_sound) {
  close();
  // The way is free for path finding as soon as the closing starts, not when it ends.
  _obstacle.del();
  if (!with_sound) return;
  Player* pl = GetPlayer();
  if (pl && FloorOfHeight(pos().y) == pl->floor && Dist(pl->pos(), pos()) <= 5)
    sound.play(closeSound.is() ? closeSound : Str("sound/sfx/object_door_fridge_close.ogg"), pos(), 1, false, 5);
}

void DoorsObject::toggle() {
  // For the next half second use and useBare refuse to toggle, so one press cannot open and shut
  // the door.
  useCooldown = Time.time() + 0.5f;
  if (opened()) {
    shut(false);
  } else if (Player* pl = GetPlayer()) {
    const Vec p = pl->pos();
    openFrom(p.x, p.y, p.z, 1);
  } else {
    open();
  }
}

void DoorsObject::blockPath() {
  if (!_mesh || !_actor.is()) return;
  Box box = _mesh->box;
  box.min *= 1.1f, box.max *= 1.1f;
  // The obstacle is fixed at the actor's present pose and does not follow it, which is why swing
  // calls this again once the door stands open.
  _obstacle.create(Shape(OBox(box, _actor.matrix())));
}

// --- operations ---
void DoorsObject::lock() {
  locked = true;
  blockPath();
}

void DoorsObject::unlock() {
  locked = false;
  _obstacle.del();
}

void DoorsObject::toggleLock() {
  if (locked) unlock();
  else lock();
}

void DoorsObject::openFrom(Flt x, Flt y, Flt z, Flt speed) {
  const Vec d = Vec(x, y, z) - pos();
  // A point on the door's z side gives an angle under a quarter turn and -1; a point behind gives
  // 1. swing uses this sign unless the door is one-way.
  swingDir = AbsAngleBetween(d, _actor.matrix().z) >= PI_2 ? 1 : -1;
  swingSpeed = speed;
  open();
}

void DoorsObject::placeAttached(Game::Obj& obj) {
  Matrix m;
  if (attachPoint) m.setPosDir(attachPoint->pos, attachPoint->dir, attachPoint->perp);
  else m = Matrix(pos());
  obj.matrix(m);
}

void DoorsObject::use(ItemObject* held) {
  Player* pl = GetPlayer();
  if (isClosed()) {
    // Key 0 means no key, so an item whose key is also 0 must not unlock the door.
    if (locked && held && key != 0 && key == held->key) {
      unlock();
      toggle();
      return;
    }
    if (held && Equal(doorName(), "fridge") && Equal(held->name(), "padlock")) {
      // Once the day start is done the padlock goes on from any side; before that the player must
      // stand on the door's -z side, and the padlock is taken out of the inventory.
      if (pl && pl->dayStartDone) {
        locked = true;
        attached.set(held);
        if (!_mesh || !_mesh->skeleton()) Exit("ERROR:201231 \n Could not find skeleton from the door.");
        if (!attachPoint) Exit("ERROR:201232 \n Could not find AttachPoint from the door.");
        placeAttached(*held);
        // Kinematic, so that the padlock stays where placeAttached puts it instead of falling.
        held->actor().kinematic(true);
      } else if (pl && AbsAngleBetween(-_actor.matrix().z, pl->pos() - pos()) <= PI_2) {
        sound.play("sound/sfx/ui_item_get.ogg", false, 0.5f);
        locked = true;
        attached.set(held);
        GetInventory().removeItem(*held);
        held->droppedDown();
        placeAttached(*held);
        held->actor().kinematic(true);
      }
      // Left even when neither case applied, so a padlock held at the closed fridge never opens
      // it.
      return;
    }
  }
  if (!safe && Time.time() > useCooldown && !locked) toggle();
}

void DoorsObject::useBare() {
  GameGlobals& g = GetGameGlobals();
  Inventory&   inv = GetInventory();
  // A held item is left to use; this path is for empty hands only.
  if (!DoorUsePushed() || dialInUse || !(Time.time() > useCooldown) || inv.open ||
      g.objUnderCursor.get() != this || inv.heldItem())
    return;
  const Bool watched = GetGameHud().spotted;
  if (safe && !watched) {
    if (locked) {
      dialInUse = true;
      return;
    }
  } else if (locked) {
    // Reached by a locked ordinary door, or by a locked safe while the player is spotted, which is
    // refused with a sound alone.
    if (safe) {
      SoundPlay("Sound/deny.ogg", 1);
    } else {
      SoundPlay("Sound/sfx/effect_locked.ogg", 0.2f);
      // The longer pause keeps the sound and the subtitle from repeating at each press; update
      // clears lockedMessage when it is over.
      useCooldown = Time.time() + 2;
      lockedMessage = true;
      Str line;
      GetStoryScreen().showSubtitle(GetLocalization().text(line, 40, 49));
    }
    return;
  }
  if (GetWorldTime().day == 7 && Equal(doorName(), "maid03room")) SetProfileProgress(7, 2, true);
  toggle();
  if (Player* pl = GetPlayer()) {
    pl->doorUsed = true;
    pl->lastDoorPos = pos();
  }
  // Makes the next update take back the player's doorUsed, so the flag lasts a single round.
  usedByPlayer = true;
}

Bool DoorsObject::update() {
  Player* pl = GetPlayer();
  if (usedByPlayer) {
    usedByPlayer = false;
    if (pl) pl->doorUsed = false;
  }
  if (!App.active()) return true;

  if (Game::Obj* a = attached.get()) {
    if (attachPoint) placeAttached(*a);
    ItemObject* hand = GetInventory().heldItem();
    // Once the item is in the player's hand again the link ends; otherwise each update would pull
    // it back to the door.
    if (hand && hand->id() == attached.id) attached.clear();
  }

  checkTime += Time.d();
  if (checkTime >= 0.5f) {
    checkTime = 0;
    const CameraControl& cc = GetCameraControl();
    Vec       viewer;
    Flt       limit = 7.5f;
    Bool      have = true;
    if (cc.cinematic) {
      viewer = cc.viewCam.matrix.pos;
      // In a cutscene the distance is taken from the camera and the door may stay open out to 20
      // instead of 7.5.
      limit = 20;
    } else if (pl) {
      viewer = pl->pos();
    } else {
      have = false;
    }
    if (have) {
      const Vec p = pos();
      const Flt d = Dist(Vec2(viewer.x, viewer.z), Vec2(p.x, p.z));
      if (d > limit && autoClose && opened() && Time.time() > autoCloseTime) {
        // Tells swing to push more gently than for a door shut by hand.
        closingAuto = true;
        shut(false);
      }
      hidden = d > 45;
    }
  }

  // The dial runs before useBare. The press that starts the dial is therefore not read as a
  // number, and the press that opens the safe has already set the cooldown when useBare sees it.
  updateDial();
  if (Time.time() > useCooldown) lockedMessage = false;
  useBare();
  sound.pos(pos());
  if (state() == Game::DOOR_SWINGING) swing();
  if (skel.skeleton()) skel.updateMatrix(_actor.matrix().scaleOrn(_scale)).updateVelocities();
  // Taken after the swing so that the outline matches the door's latest pose.
  scaled = drawMatrix();
  return true;
}

void DoorsObject::swing() {
  const Flt a = angle();
  // The turn expected in this frame, added to the angle so that the end is caught before the door
  // passes it: 1.55 plus 2 x 0.02 is 1.59, over the quarter turn of 1.5708, so the door counts as
  // open.
  const Flt w = _actor.angVel().y * Time.d();
  if (_opened) {
    if (a + w <= -DoorQuarter || a + w >= DoorQuarter) {
      _state = Game::DOOR_OPEN;
      _actor.dominance(0).kinematic(true);
      blockPath();
    } else {
      _actor.dominance(3).addTorque(_hinge.y * (swingSpeed * Flt(oneway ? onewayDir : swingDir)));
    }
  } else {
    // The door is still closing while the expected angle keeps the sign of the last one. From 0.03
    // last time to an expected -0.02 the sign flips, and the door is shut.
    if (Sign(_lastAngle) == Sign(a + w)) {
      // Pushes toward angle 0 from whichever side the door stands on.
      Flt torque = a < 0 ? 1.0f : -1.0f;
      // At 50 frames a second this leaves a fiftieth of the usual torque.
      if (closingAuto) torque *= Time.d();
      _actor.dominance(3).addTorque(_hinge.y * torque);
    } else {
      _actor.dominance(0);
      _state = Game::DOOR_CLOSED;
      closingAuto = false;
      Matrix target = _hinge;
      // Takes back the shift to the hinge edge made in create, giving the body's exact closed pose
      // and removing any small angle left over.
      target.pos -= target.x * _hingeOffset;
      _actor.kinematic(true).kinematicMoveTo(target);
    }
  }
  _lastAngle = a;
}

// --- the safe's dial ---
void DoorsObject::updateDial() {
  if (!dialInUse) {
    // Leaving the dial loses the numbers already found.
    digits = 0;
    return;
  }
  CameraControl& cc = GetCameraControl();
  if (!cc.cinematic) cc.lookAtClose(_actor.matrix().z, pos());
  if (DoorBindingPushed(GameSettings::DROP)) {
    dialInUse = false;
    return;
  }
  if (DoorBindingPushed(GameSettings::MAP) || DoorBindingPushed(GameSettings::NOTES)) {
    cc.setNormalMode();
    dialInUse = false;
    return;
  }
  const Vec2 md = Ms.d();
  // Held within 0 to 90. A mouse step of 0.1 at yaw speed 1 turns the dial by 0.5.
  dial = Mid(dial + 5 * md.x * cc.yawSpeed, 0.0f, 90.0f);
  if (md.any() && Time.time() > nextClick) {
    SoundPlay("Sound/sfx/sfx_safe.wav", 1);
    // Faster turning clicks sooner: a mouse step of 0.05 long leaves 0.15 s to the next click.
    nextClick = Time.time() + 0.2f - md.length();
  }
  if (skel.skeleton()) skel.clear().animate(u"../data/anim/items/safe.anim", dial * 0.1f, 1);
  if (!DoorUsePushed()) return;
  // The fraction is dropped, so 42.7 counts as 42, the same number drawTeleballIcon shows.
  const Int at = Int(dial);
  // Numbers must come in order; a wrong one at any stage falls to the last branch and starts again
  // from the first.
  if (digits < 3 && at == SAFE_COMBINATION[digits]) {
    digits++;
    SoundPlay("Sound/sfx/ui_item_get.ogg", 1);
  } else if (digits == 3 && at == SAFE_COMBINATION[3]) {
    SoundPlay("Sound/sfx/ui_item_get.ogg", 1);
    digits = 0;
    dialInUse = false;
    // From here on this is an ordinary door, so later uses go straight to toggle and not to the
    // dial.
    safe = false;
    locked = false;
    cc.setNormalMode();
    // Still needed after clearing the flag, because it also removes the path obstacle.
    unlock();
    toggle();
    GameGlobals& g = GetGameGlobals();
    if (g.achievements && GetProfileProgress(12) < 0.5f) g.achievements->SetAchievement("ACH_SAFE");
  } else {
    digits = 0;
    SoundPlay("Sound/deny.ogg", 1);
  }
}

void DoorsObject::drawTeleballIcon() {
  if (!dialInUse || GetGameMenu().open) return;
  DisplayDraw::text(GetTextStyle(0), 0, 0.4f, (S + Int(dial))());
  Image* icon = Images(u"hud/mainhud/hud_teleball.gfx");
  for (Int i = 3; i >= 0; i--) {
    // Four squares 0.1 wide, 0.2 apart and centred: the first spans -0.35 to -0.25, the last 0.25
    // to 0.35. Those below digits are green.
    const Rect r(0.2f * i - 0.35f, -0.35f, 0.2f * i - 0.25f, -0.25f);
    icon->draw(i < digits ? Color(0, 255, 0, 255) : Color(255, 255, 255, 255), Color(0, 0, 0, 0), r);
  }
}

// --- drawing ---
UInt DoorsObject::drawPrepare() {
  if (hidden || !_mesh) return 64;
  // The dial turns through the skeleton's animation, so the mesh is drawn with its bones while in
  // use.
  if (dialInUse && skel.skeleton()) {
    MaterialLock = _material();
    _mesh->draw(skel);
    MaterialLock = null;
  } else {
    Game::Door::drawPrepare();
  }
  return 64;
}

void DoorsObject::drawShadow() {
  if (!hidden) Game::Door::drawShadow();
}

void DoorsObject::drawOutline() {
  const CameraControl& cc = GetCameraControl();
  if (!_mesh || GetGameGlobals().objUnderCursor.get() != this || cc.cinematic || cc.fixedView) return;
  // Red means a use would be refused: a safe is red only while the player is spotted, since being
  // locked merely leads to its dial.
  const Bool red = safe ? GetGameHud().spotted : locked;
  SetOneMatrix(scaled);
  _mesh->drawOutline(red ? Color(255, 0, 0, 255) : Color(255, 100, 0, 255));
}
