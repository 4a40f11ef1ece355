// UsableTrigger: creation, the frame (the fuse sequence, the parallel-world
// gate, the target's check, the use and its pose, the animation), the
// fuse's light, drawing and the record.
//
// Index: creation · placing an item · the frame · the fuse's light · drawing · save and load
#include "objects/usable_trigger.h"

#include "base/text_compare.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "game/param.h"
#include "math/scalar.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/saved_template.h"
#include "physics/physics_world.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "sound/sound.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"

using namespace MV;

namespace {
constexpr Byte UT_GROUP = 3;
constexpr Flt  UT_REACH = 2, UT_CHECK = 1, UT_FUSE_SEQUENCE = 1, UT_FUSE_CAMERA = 3;
constexpr Int  UT_DENIED_LINE = 30, UT_PUT_LINE = 53, UT_PLACED_LINE = 54, UT_FIXED_WEIGHT = 3;

Str UtLine(Int n) {
  Str s;
  return GetLocalization().text(s, Localization::GAMETEXT, n);
}
// Kinematic and asleep, the body stays put once its collision is off, and with rays off it can no
// longer be picked. An object without an actor passes through unchanged.
void UtOutOfTheWay(Actor& a) {
  if (a.is()) a.collision(false).ray(false).kinematic(true).sleep(true);
}
} // namespace

// --- creation ---

void UsableTrigger::create(Game::ObjParams& p) {
  // Copied first, because save writes this block and load feeds it back through here.
  params = p;
  Game::Static::create(p);
  if (_actor.is()) _actor.group(UT_GROUP);
  Physics.ignore(0, UT_GROUP, true);
  Physics.ignore(UT_GROUP, 28, true);
  Physics.ignore(UT_GROUP, 9, true);
  if (const Param* v = p.findParam("item")) item = v->asText();
  if (const Param* v = p.findParam("disabled")) disabled = v->asBool();
  if (const Param* v = p.findParam("rotateZ")) rotateZ = v->asInt();
  if (const Param* v = p.findParam("rotateX")) rotateX = v->asInt();
  if (const Param* v = p.findParam("spot")) spot = v->asBool();
  if (_mesh) {
    if (spot) _mesh->showAll();
    else _mesh->hide("detect");
    if (_mesh->skeleton()) skel.create(_mesh->skeleton(), _scale, _matrix);
  }
  if (skel.skeleton()) motion.set(skel, u"Anim/items/usableTrigger.anim");
  // The fuse role follows from the item's name alone. load overwrites both flags afterwards with
  // the saved ones.
  if (Equal(item, u"fuse")) {
    fuse = true;
    fuseDone = false;
  }
}

// --- placing an item ---

Matrix UsableTrigger::placedPose() const {
  // The parameters are factors on an axis, not angles: rotateZ = -1 keeps forward on z and turns
  // up to minus x. rotateZ wins when both are set, and with both at 0 the item takes the trigger's
  // own axes.
  Vec forward = _matrix.z, up = _matrix.y;
  if (rotateZ != 0) {
    forward = _matrix.z;
    up = _matrix.x * Flt(rotateZ);
  } else if (rotateX != 0) {
    forward = _matrix.x;
    up = _matrix.z * Flt(rotateX);
  }
  Matrix m;
  m.setPosDir(_matrix.pos, forward, up);
  return m;
}

// Shared by use and switchLight. It does not take the item out of the player's hand, so use drops
// it beforehand.
void UsableTrigger::place(ItemObject& it) {
  it.placed = true;
  if (it.actor().is()) it.actor().kinematic(true);
  it.isStatic = true;
  it.matrix(placedPose());
  it.weight = UT_FIXED_WEIGHT;
  it.description = UtLine(UT_PLACED_LINE);
  UtOutOfTheWay(_actor);
}

void UsableTrigger::use(ItemObject& held) {
  // A refusal returns before the drop, so the item stays in hand and active is unchanged.
  if (spot && GetGameHud().spotted) {
    SoundPlay(u"Sound/deny.ogg", 0.5f);
    GetStoryScreen().showSubtitle(UtLine(UT_DENIED_LINE));
    return;
  }
  GetInventory().dropHeldItem();
  SoundPlay(u"sound/sfx/ui_item_get.ogg", 0.5f);
  GetStoryScreen().showSubtitle(UtLine(UT_PUT_LINE));
  active = true;
  place(held);
}

// --- the frame ---

Bool UsableTrigger::update() {
  if (removeRequest) return false;
  if (fuse && active && !fuseDone) {
    // A timer of exactly 0 marks the first frame, so the camera cut is requested once. With frames
    // of 0.25 s the timer reads 1.0 after the fourth, which is not yet past the limit, and the
    // light comes on in the fifth.
    if (sequenceTimer == 0) GetCameraControl().cutToMarker(UT_FUSE_CAMERA, u"shackCamera", false, 4);
    // Real time: the sequence keeps its pace under slow motion.
    sequenceTimer += Time.rd();
    if (sequenceTimer > UT_FUSE_SEQUENCE) {
      switchLight(true);
      fuseDone = true;
    }
  }
  const Bool parallel = GetEffectsManager().itemFlag;
  // This gate stands after the fuse sequence, so a sequence already begun still runs to its end.
  if (!disabled && !parallel) {
    if (_actor.is()) _actor.ray(false);
    return true;
  }
  Player*     p = GetPlayer();
  Inventory&  inv = GetInventory();
  ItemObject* held = inv.heldItem();
  // usable comes from the last periodic check, so this can lag behind the player's hands by about
  // a second, while the distance is fresh every frame.
  inRange = usable && p && Dist(pos(), p->pos()) < UT_REACH;
  if (_actor.is()) _actor.ray(inRange);
  checkTimer += Time.d();
  if (checkTimer > UT_CHECK) {
    checkTimer = 0;
    // One tick either searches or tests, not both: a newly found target is first compared with the
    // held item at the next tick, about a second later. The search runs from the end, so the last
    // item of that name wins.
    if (target.valid()) usable = held && held->readyToUse() && held == target.get();
    else {
      Game::ObjMemx<ItemObject>& items = GetGameGlobals().items;
      for (Int i = items.elms() - 1; i >= 0; i--)
        if (Equal(items[i].name, item)) {
          target.set(&items[i]);
          break;
        }
    }
  }
  // The held item is matched by name, not against target, so the use does not wait for the
  // periodic check.
  if (GetGameGlobals().objUnderCursor.get() == this && p && KeyPushed(p->keyUse) && held && !inv.open &&
      held->readyToUse() && Equal(held->name, item))
    use(*held);
  // Outside the parallel world only a trigger in range keeps its collision and animates. Inside
  // it, both go on at any distance.
  if (!inRange && !parallel) {
    if (_actor.is()) _actor.collision(false);
    return true;
  }
  if (_actor.is()) _actor.collision(true);
  if (skel.skeleton()) {
    // The old pose is cleared before the motion is applied, and the bone matrices are built only
    // once the pose is complete.
    motion.updateIn(1, 1);
    skel.clear().animate(motion).updateMatrix(matrixScaled()).updateVelocities();
  }
  return true;
}

// --- the fuse's light ---

void UsableTrigger::switchLight(Bool on) {
  GameGlobals& g = GetGameGlobals();
  // Searches from the end and stops at the first bulb that has a mesh; one without a mesh is
  // passed over.
  for (Int i = g.statics.elms() - 1; i >= 0; i--) {
    StaticObject& s = g.statics[i];
    if (!Equal(s.objName, u"shackBulb") || !s.mesh()) continue;
    s.mesh()->show(on ? "Glow" : "Normal");
    s.mesh()->hide(on ? "Normal" : "Glow");
    break;
  }
  // Switching off changes the bulb only; active and an item already placed stay as they are.
  if (!on) return;
  active = true;
  // Looked up by name because load comes here with no held item to hand over. If none is in the
  // list, the trigger still becomes active and its body is still put aside.
  for (Int i = g.items.elms() - 1; i >= 0; i--)
    if (Equal(g.items[i].name, item)) {
      place(g.items[i]);
      break;
    }
  UtOutOfTheWay(_actor);
}

// --- drawing ---

UInt UsableTrigger::drawPrepare() {
  if (!inRange || !disabled || !_mesh) return 0;
  // The lock is global, so it is cleared right after the draw; otherwise later meshes would take
  // this material too.
  MaterialLock = _material();
  if (skel.skeleton()) _mesh->draw(skel);
  else _mesh->draw(matrixScaled(), Vec(0, 0, 0), Vec(0, 0, 0));
  MaterialLock = null;
  return 1;
}

// Pulses once a second on the game clock while the music box plays.
void UsableTrigger::drawBlend() {
  if (!GetEffectsManager().itemFlag || !_mesh) return;
  // Alpha climbs from 0 towards 1 and drops back: a time of 12.75 gives 0.75, 13.0 gives 0.
  const Vec4 c(1, 1, 1, Frac(Time.time()));
  if (skel.skeleton()) _mesh->drawBlend(skel, &c);
  else _mesh->drawBlend(matrixScaled(), &c);
}

// --- save and load ---

Bool UsableTrigger::save(File& f) {
  if (!params.save(f)) return false;
  f.putBool(spare);
  f.putBool(fuseDone);
  f.putBool(fuse);
  f.putBool(active);
  return f.writeOK();
}

Bool UsableTrigger::load(File& f) {
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p)) return false;
  // The flags are read before create, so a record that ends early fails without changing this
  // object.
  Byte bytes[4];
  if (!f.get(bytes, 4)) return false;
  create(p);
  // Set after create, which for a fuse would reset fuseDone. The byte order must match save.
  spare = bytes[0] != 0;
  fuseDone = bytes[1] != 0;
  fuse = bytes[2] != 0;
  active = bytes[3] != 0;
  if (fuse) switchLight(active);
  return true;
}
