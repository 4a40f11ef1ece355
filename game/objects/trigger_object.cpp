// TriggerObject: creation, the once-a-second player and item checks, the
// items' reset and the record.
#include "objects/trigger_object.h"

#include "base/text_compare.h"
#include "base/time.h"
#include "file/file.h"
#include "game/param.h"
#include "game/world_manager.h"
#include "math/box.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/saved_template.h"
#include "objects/world_time.h"
#include "player/player.h"
#include "sound/sound.h"
#include "ui/inventory.h"

using namespace MV;

namespace {
constexpr Int TRIGGER_PLAYER_TYPE = 8, TRIGGER_ITEM_TYPE = 7;
constexpr Flt TRIGGER_CHECK = 1, TRIGGER_BOX_RAISE = 0.25f;
} // namespace

void TriggerObject::create(Game::ObjParams& p) {
  Game::Static::create(p);
  params = p;
  // The body blocks nothing and answers no rays; it stays because its box is where the player is
  // looked for.
  if (_actor.is()) _actor.collision(false).ray(false).kinematic(true).sleep(true);
  if (const Param* v = p.findParam("item")) item = v->asText();
  if (const Param* v = p.findParam("name")) name = v->asText();
  if (const Param* v = p.findParam("player")) player = v->asBool();
  if (const Param* v = p.findParam("disabled")) disabled = v->asBool();
  if (const Param* v = p.findParam("enabledDay")) enabledDay = v->asInt();
  volume = p.matrixFinal();
}

Box TriggerObject::itemBox() const {
  // Only the diagonal is read, and the box is aligned to the world's axes. A diagonal of 2, 1, 2
  // at the origin gives a centre of 0, 0.25, 0 and a height from -0.25 to 0.75.
  const Vec c = volume.pos + Vec(0, TRIGGER_BOX_RAISE, 0);
  const Vec half = Vec(volume.x.x, volume.y.y, volume.z.z) * 0.5f;
  return Box(c - half, c + half);
}

void TriggerObject::findItem() {
  // The count is kept, so items put in again add to it.
  triggered = false;
  Game::ObjMemx<ItemObject>& items = GetGameGlobals().items;
  for (Int i = 0; i < items.elms(); i++)
    if (Equal(items[i].name, item)) items[i].placed = false;
}

Bool TriggerObject::update() {
  // Tested before disabled, so a trigger that has switched itself off can still be deleted.
  if (removeRequest) return false;
  if (disabled) return true;
  if (enabledDay != 0 && enabledDay != GetWorldTime().day) return true;
  GameGlobals& g = GetGameGlobals();
  if (!setUp) {
    // Marks the items in the list at this first active update; the check below passes over an item
    // without the mark.
    if (!player)
      for (Int i = 0; i < g.items.elms(); i++)
        if (Equal(g.items[i].name, item)) g.items[i].triggerWanted = true;
    setUp = true;
  }
  checkTimer += Time.d();
  if (checkTimer <= TRIGGER_CHECK) return true;
  if (player) {
    if (triggered) return true;
    checkTimer = 0;
    // Without a body the query shrinks to the single point of the position.
    Game::World.objGet(found, _actor.is() ? _actor.box() : Box(pos(), pos()), TRIGGER_PLAYER_TYPE);
    for (Int i = 0; i < found.elms(); i++)
      if (auto* pl = dynamic_cast<Player*>(found[i])) {
        triggered = true;
        pl->onTrigger(name);
        // Set after the handler has run, so a handler that enables this trigger again is
        // overruled.
        disabled = true;
      }
    return true;
  }
  checkTimer = 0;
  Game::World.objGet(found, itemBox(), TRIGGER_ITEM_TYPE);
  const ItemObject* held = GetInventory().heldItem();
  for (Int i = 0; i < found.elms(); i++) {
    auto* it = dynamic_cast<ItemObject*>(found[i]);
    // The held item waits until it is let go. The placed flag makes each item count once, until
    // findItem clears it.
    if (!it || it == held || !it->triggerWanted || it->placed || !Equal(it->name, item)) continue;
    SoundPlay(u"sound/sfx/ui_item_get.ogg", 0.5f);
    it->placed = true;
    count++;
    triggered = true;
  }
  return true;
}

Bool TriggerObject::save(File& f) {
  if (!Game::Static::save(f) || !params.save(f)) return false;
  f.putBool(disabled);
  f.putBool(triggered);
  f.putInt(count);
  return f.writeOK();
}

Bool TriggerObject::load(File& f) {
  if (!Game::Static::load(f)) return false;
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p)) return false;
  Byte bytes[2];
  Int  n;
  if (!f.get(bytes, 2) || !f.get(&n, 4)) return false;
  // Comes before the saved values, since create may set disabled from the template.
  create(p);
  disabled = bytes[0] != 0;
  // After a player trigger has fired both bytes are 1, and it loads as disabled with triggered
  // false.
  triggered = !disabled && bytes[1] != 0;
  count = n;
  return true;
}
