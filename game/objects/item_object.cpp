#include "objects/item_object.h"

#include "base/path.h"
#include "base/time.h"
#include "base/text_compare.h"
#include "file/file_str_whole.h"
#include "cutscenes/camera_control.h"
#include "frame/localization.h"
#include "game/obj_params.h"
#include "math/box.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "animation/cloth.h"
#include "physics/joint.h"
#include "sound/sound.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

// Sections: creation; the inventory's operations; world object.

namespace {
Str ItemText(Int n) {
  Str s;
  return GetLocalization().text(s, Localization::ITEMDESC, n);
}
} // namespace

void ItemRecordDelete::operator()(Joint* j) const { delete j; }
void ItemRecordDelete::operator()(Cloth* c) const { delete c; }
void ItemRecordDelete::operator()(Sound* s) const { delete s; }

ItemObject::ItemObject() = default;
ItemObject::~ItemObject() = default;

void ItemObject::swapBody(ItemObject& other) noexcept {
  Item::swapBody(other);
  std::swap(static_cast<ItemObjectData&>(*this), static_cast<ItemObjectData&>(other));
}

void ItemObject::memoryAddressChanged() {
  Item::memoryAddressChanged();
  if (cloth) cloth->obj(this);
}

// --- creation --------------------------------------------------------------------------------

void ItemObject::create(Game::ObjParams& p) {
  Game::Item::create(p);
  params = p;
  readKind(p, true);
}

void ItemObject::readKind(const Game::ObjParams& params, Bool setActor) {
  auto find = [&](CChar8* n) { return params.findParam(n); };
  if (const Param* p = find("name")) name = p->asText();
  if (const Param* p = find("blendFactor")) blendFactor = p->asFlt();
  if (const Param* p = find("turnDeg")) turnDeg = p->asFlt();
  if (find("tricycle")) {
    tricycle = isStatic = true;
  } else {
    peephole = Equal(name(), u"peephole");
    revolver = Equal(name(), u"revolver");
    camera = Equal(name(), u"camera");
  }
  if (const Param* p = find("weight")) weight = Int(p->asFlt());
  if (const Param* p = find("spot")) spot = p->asBool();
  if (const Param* p = find("spotted")) spotted = p->asBool();
  if (const Param* p = find("telekine")) telekine = p->asBool();
  if (const Param* p = find("mc")) mc = p->asBool();
  if (const Param* p = find("key")) key = p->asInt();
  if (const Param* p = find("combineTo")) combineTo = p->asText();
  if (const Param* p = find("combinedName")) combinedName = p->asText();
  if (const Param* p = find("terrainCombine")) terrainCombinePending = p->asInt() != 0;
  if (const Param* p = find("terrainMat")) terrainMat = p->type == PARAM_ENUM ? p->asEnum() : p->asInt();
  if (const Param* p = find("usageAnim")) usageAnim = p->asText();
  if (const Param* p = find("useAnimDist")) useAnimDist = p->asFlt();
  combined = !find("needsCombine");
  terrainCombined = !find("needsTerrainCombine");
  if (const Param* p = find("combineDesc")) {
    combineDescNumber = p->asInt();
    combineDesc = ItemText(combineDescNumber);
  }
  for (CChar8* n : {"usedItem", "usedItem2"})
    if (const Param* p = find(n)) {
      useTargetNames.New() = (p->asText());
      useNamesPending = true;
    }
  if (const Param* p = find("usedSound")) usedSound = p->asText();
  if (const Param* p = find("notebook")) notebook = p->asBool();
  if (const Param* p = find("blueprint")) blueprint = p->asBool();
  musicbox = find("musicbox") != nullptr;
  if (find("flashlight")) {
    flashlight = true;
    if (mesh()) mesh()->hide("Glow");
  }
  const Param* still = find("static");
  if (still) isStatic = still->asBool();
  if (setActor) {
    if (still) _actor.kinematic(isStatic).dominance(2);
    else _actor.dominance(3);
  }
  if (const Param* p = find("description")) {
    descriptionNumber = p->asInt();
    description = musicbox ? S + "6/6 " + ItemText(69) : ItemText(descriptionNumber);
  }
  if (const Param* p = find("line")) line = p->asText();
  if (weight != 3 && find("destruct")) hasDestruct = true;
  // The icon beside the mesh; without one an item cannot be pocketed.
  if (mesh())
    if (CChar* mesh_name = _Meshes.name(mesh()))
      hasIcon = icon.get((GetExtNot(Str(mesh_name)) + ".ico.gfx")()) != nullptr;
  if (!hasIcon && weight == 1) weight = 2;
  // Size and the hand's hold.
  const Box box = _actor.is() ? _actor.box() : Box(Vec(0, 0, 0), Vec(0, 0, 0));
  large = box.area() > 0.4f;
  if (mesh()) {
    holdHalfWidth = mesh()->box.w() * 0.5f * _scale;
    holdHeight = mesh()->box.h() * _scale * (large ? 0.3f : 0.45f);
  }
  if (const Param* p = find("power")) {
    power = p->asInt();
  } else {
    const Flt z = box.d();
    power = z > 1.2f ? 5 : z > 0.8f ? 4 : z > 0.6f ? 3 : z > 0.4f ? 2 : z > 0 ? 1 : 0;
  }
}

// --- the inventory's operations --------------------------------------------------------------

void ItemObject::setCombined(Bool on) {
  combined = on;
  if (on && combineDesc.is()) {
    description = combineDesc;
    descriptionNumber = combineDescNumber;
  }
}

void ItemObject::markApplied(Bool on) {
  applied = on;
  if (combineDesc.is()) {
    description = combineDesc;
    descriptionNumber = combineDescNumber;
  }
}

Bool ItemObject::playUseAnim(const UID& heldId) {
  if (allUsesDone) return false;
  if (useNamesPending) {
    GameGlobals& g = GetGameGlobals();
    for (Int n = 0; n < useTargetNames.elms(); n++)
      for (Int i = 0; i < g.items.elms(); i++)
        if (Equal(g.items[i].name(), useTargetNames[n]())) useTargets.New() = g.items[i].id();
    useNamesPending = false;
  }
  for (Int i = useTargets.elms() - 1; i >= 0; i--)
    if (useTargets[i] == heldId) {
      if (usedSound.is()) SoundPlay(usedSound, pos(), 1, 1);
      if (Player* p = GetPlayer()) {
        ChrFaceTowards(*p, pos());
        if (usageAnim.is()) p->playAnimationAt(usageAnim, pos(), useAnimDist);
        else p->playAnimationHere(u"Anim/vedrin/use_item.anim", false);
      }
      useTargets.remove(i, true);
      if (!useTargets.elms()) allUsesDone = true;
      return true;
    }
  return false;
}

void ItemObject::putAway() {
  if (notebook) {
    if (!GetGameGlobals().loading) {
      GetCameraControl().setInspectMode(false);
      if (Player* p = GetPlayer()) p->ctrl.actor.kinematic(false);
      Journal& j = GetJournal();
      j.hide();
      j.clearNewMark();
      j.profilePageOpen = false;
      SoundPlay(u"sound/sfx/ui_book_close.ogg", 1);
    }
  }
  putAwayFlag = true;
}

void ItemObject::takeOut() {
  if (notebook) {
    hidden = true;
    Journal& j = GetJournal();
    j.show();
    j.refresh();
    j.openPage();
    j.clearNewMark();
    SoundPlay(u"sound/sfx/ui_book_open.ogg", 1);
  }
  if (Player* p = GetPlayer())
    if (const OrientP* hand = p->skel.findPoint("HandPoint")) {
      const Matrix m = matrix();
      Matrix       placed;
      placed.setPosDir(hand->pos - m.x * holdHalfWidth - m.y * holdHeight, hand->dir, hand->perp);
      matrix(placed);
    }
  putAwayFlag = false;
}

void ItemObject::setRemoveTime(Int seconds) { removeTime = seconds ? seconds + Int(Time.time()) : 0; }

Bool ItemObject::consumeUsed() {
  const Bool was = usedEvent;
  usedEvent = false;
  return was;
}

void ItemObject::showHint() {}

// --- world object ----------------------------------------------------------------------------

Bool ItemObject::save(File& f) {
  if (!Game::Item::save(f)) return false;
  f.cmpUIntV(0);
  if (!params.saveData(f)) return false;
  f.putBool(inInventory).putBool(combined).putStr(name).putStr(description);
  f.putInt(descriptionNumber).putInt(combineDescNumber);
  return f.writeOK();
}

Bool ItemObject::load(File& f) {
  UInt ver;
  if (!Game::Item::load(f) || !f.getUIntV(ver) || ver != 0) return false;
  Game::ObjParams p;
  if (!p.loadData(f, nullptr, Game::OBJ_NAMES_FAIL)) return false;
  Byte flags[2];
  Str  n, d;
  Int  numbers[2];
  if (!f.get(flags, 2) || !GetWholeStr(f, n) || !GetWholeStr(f, d) || !f.get(numbers, sizeof(numbers))) return false;
  params = p;
  // The saved actor state already holds what the kind gave the actor:
  // setting it again would pass the pose through the physics once more.
  readKind(params, false);
  combined = flags[1] != 0;
  name = n;
  description = d;
  descriptionNumber = numbers[0];
  combineDescNumber = numbers[1];
  if (flags[0]) {
    GetInventory().addItem(*this, false);
    putAway();
    if (_actor.collision()) _actor.collision(false);
    if (!_actor.kinematic()) _actor.kinematic(true);
  }
  return true;
}

UInt ItemObject::drawPrepare() {
  if (putAwayFlag || hidden) return 0;
  return Game::Item::drawPrepare();
}

void ItemObject::drawShadow() {
  if (!putAwayFlag && !hidden) Game::Item::drawShadow();
}

void ItemObject::drawBlend() {}
void ItemObject::drawOutline() {}
void ItemObject::drawBehind() {}

void ItemObject::pickedUp() { Game::Item::pickedUp(); }
void ItemObject::droppedDown() { Game::Item::droppedDown(); }

void ItemObject::enable() {
  Game::Item::enable();
  // Carried or fixed items stay held still by their actor.
  if (inInventory || isStatic) _actor.kinematic(true);
}
