/*
 * Keeps the carried items, the selection among them and the item in hand, and turns key presses
 * into taking, stowing, dropping, using and combining. While the window is closed updateHand reads
 * the use and drop keys; while it is open update gives the same keys other meanings. Both call
 * dropVanished before they read an item, since the world may have deleted one. The hand is a
 * reference separate from the list, so it can hold an item that addItem refused as not fit for a
 * pocket. A held item and a selected power exclude each other for pocket items other than the
 * flashlight.
 */
#include "ui/inventory.h"

#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "frame/text_styles.h"
#include "graphics/color_matrix.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/font.h"
#include "objects/game_globals.h"
#include "player/effects_manager.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "ui/game_hud.h"
#include "ui/journal.h"
#include "ui/map_book.h"

using namespace MV;

// Sections: the list; the window; the hand.

namespace {
constexpr Int KEY_UP = 200, KEY_LEFT = 203, KEY_RIGHT = 205, KEY_DOWN = 208;
constexpr CChar* SOUND_OPEN = u"Sound/sfx/ui_inv_open.wav";
constexpr CChar* SOUND_SCROLL = u"Sound/sfx/ui_inv_scroll.wav";
constexpr CChar* SOUND_GET = u"Sound/sfx/ui_item_get.ogg";
constexpr CChar* SOUND_DENY = u"Sound/deny.ogg";
constexpr CChar* SOUND_HOLSTER = u"Sound/sfx/ui_item_holster.wav";

Str GameText(Int n) {
  Str s;
  return GetLocalization().text(s, Localization::GAMETEXT, n);
}
Str ItemText(Int n) {
  Str s;
  return GetLocalization().text(s, Localization::ITEMDESC, n);
}
void Subtitle(const Str& text) { GetStoryScreen().showSubtitle(text); }
} // namespace

Inventory& GetInventory() {
  static Inventory v;
  return v;
}

// --- the list --------------------------------------------------------------------------------

void Inventory::reset() {
  // Only the references go; the items and their inInventory flags are not touched.
  held.clear();
  items.clear();
  open = false;
  combining = false;
  combineSource.clear();
  noticeActive = false;
  noticeTime = 0;
  selected = lastSelected = 0;
}

void Inventory::dropVanished() {
  // Runs backwards so that a removal does not shift an unchecked item past the index.
  for (Int i = items.elms() - 1; i >= 0; i--)
    if (!items[i].valid()) items.remove(i, true);
  if (!held.valid()) held.clear();
  if (!combineSource.valid()) {
    combineSource.clear();
    combining = false;
  }
  // Only an index past the end is reset. One still in range keeps its number, not its item: with
  // A, B, C and B selected (1), losing A leaves C selected.
  if (selected >= items.elms()) selected = lastSelected = 0;
}

void Inventory::addItem(ItemObject& item, Bool notice) {
  if (!item.canPocket()) return;
  lastItemIcon = item.icon;
  items.New().set(&item);
  item.inInventory = true;
  selected = lastSelected = items.elms() - 1;
  Journal& j = GetJournal();
  // The first notebook unlocks the journal instead of staying in the hand, and closes the window.
  if (item.notebook && !j.owned) {
    j.owned = true;
    item.putAway();
    held.clear();
    open = false;
  }
  noticeActive = notice;
}

void Inventory::removeItem(ItemObject& item) {
  if (!item.canPocket()) return;
  // Goes through the whole list because addItem does not check for duplicates.
  for (Int i = items.elms() - 1; i >= 0; i--)
    if (items[i].ptr == &item) items.remove(i, true);
  item.inInventory = false;
  selected = 0;
  held.clear();
}

ItemObject* Inventory::selectedItem() {
  dropVanished();
  // On an empty list selected is 0, which fails the upper bound and gives null.
  return selected >= 0 && selected < items.elms() ? items[selected].get() : nullptr;
}

void Inventory::clearHand() {
  selected = 0;
  held.clear();
}

void Inventory::putAwayHeldItem() {
  ItemObject* h = held.get();
  if (!h || h->flashlight) return;
  h->putAway();
  held.clear();
}

void Inventory::dropHeldItem() {
  ItemObject* h = held.get();
  if (!h || h->flashlight) return;
  h->droppedDown();
  removeItem(*h);
  // Needed although removeItem clears the hand: that call returns early for an item that cannot be
  // pocketed.
  held.clear();
}

void Inventory::emptyHands() {
  MapBook& map = GetMapBook();
  if (map.shown()) map.close();
  ItemObject* h = held.get();
  if (!h) return held.clear();
  // A pocket item is stowed and a weight 2 item dropped into the world; the flashlight stays in
  // the hand.
  if (h->weight == 1 && !h->flashlight && h->canPocket()) {
    h->putAway();
    held.clear();
  } else if (h->weight == 2) {
    dropHeldItem();
    held.clear();
  }
}

void Inventory::clearMarks() {
  for (Int i = 0; i < items.elms(); i++)
    if (ItemObject* it = items[i].get()) it->combineMark = false;
}

void Inventory::setPlayerKinematic(Bool on) {
  if (Player* p = GetPlayer()) p->ctrl.actor.kinematic(on);
}

// --- the window ------------------------------------------------------------------------------

void Inventory::scroll() {
  // With no items the upper bound of the clamp below would be -1.
  if (!items.elms()) return;
  selected += Ms.wheel();
  if (Kb.bp(KEY_LEFT) || Kb.bp(KEY_DOWN)) selected--;
  else if (Kb.bp(KEY_RIGHT) || Kb.bp(KEY_UP)) selected++;
  // The selection stops at the ends instead of wrapping. With 5 items and 4 selected, a wheel step
  // of 3 gives 7, clamped back to 4, and no sound plays.
  selected = Mid(selected, 0, items.elms() - 1);
  if (selected != lastSelected) {
    SoundPlay(SOUND_SCROLL, 0.5f);
    lastSelected = selected;
  }
}

void Inventory::combine(ItemObject& into, ItemObject& from) {
  // Done first so that a held item is put away or dropped properly; removeItem below would merely
  // clear the reference.
  emptyHands();
  Subtitle(GameText(32));
  SoundPlay(SOUND_GET, 0.5f);
  // into survives and takes the combined name and texts, which are stored on from, the item that
  // leaves the list.
  into.description = from.combineDesc;
  into.descriptionNumber = from.combineDescNumber;
  into.name = from.combinedName;
  into.setCombined(true);
  removeItem(from);
  from.markUsed();
  combineSource.clear();
  combining = false;
  if (CSteamAchievements* a = GetGameGlobals().achievements) a->addCombine();
}

void Inventory::update() {
  CameraControl& cc = GetCameraControl();
  Player*        p = GetPlayer();
  if (cc.cinematic || (p && p->gameOverPending)) return;
  dropVanished();
  // The new-item notice.
  if (noticeActive) {
    // Drawn before the check of open, so the notice also shows while the window is closed.
    if (items.elms() && lastItemIcon) {
      lastItemIcon->drawCenter(0.5f * D.w(), 0.5f * D.h(), 0.5f, 0.5f);
      DisplayDraw::text(GetTextStyle(5),
                        Rect(0.5f * D.w() - 0.25f, D.h() / 3 - 0.25f, 0.5f * D.w() + 0.25f, D.h() / 3 + 0.25f),
                        GameText(59)(), AUTO_LINE_WORDS);
    }
    noticeTime += Time.d();
    if (noticeTime > 2) {
      noticeActive = false;
      noticeTime = 0;
    }
  }
  if (GetGameGlobals().players.elms() != 1 || !p) return;
  // The toggle.
  ItemObject* h = held.get();
  // Besides the camera and power states, a notebook or blueprint in the hand blocks the key.
  if (p->keyInventory && p->keyInventory->pd() && GetSkillManager().phase == 0 && !GetEffectsManager().parallelWorld &&
      !cc.cinematic && !cc.peekView && !cc.fixedView && !p->levelUpRunning && !(h && (h->notebook || h->blueprint))) {
    SoundPlay(SOUND_OPEN, 0.5f);
    open = !open;
    setPlayerKinematic(open);
    if (p->power == 2) GetSkillManager().setPowerActive(false);
    clearMarks();
  }
  if (!open) return;
  if (cc.cinematic) {
    open = false;
    setPlayerKinematic(false);
  }
  scroll();
  ColorMatrix().setMono().draw(0.3f);
  DisplayDraw::text(GetTextStyle(2), 0, 0.75f, GameText(58)());
  ItemObject* sel = selectedItem();
  if (items.elms() && sel && sel->description.is()) {
    const Str text = sel->musicbox ? sel->description : ItemText(sel->descriptionNumber);
    DisplayDraw::text(GetTextStyle(0), Rect(-0.75f, -1.05f, 0.75f, -0.55f), text(), AUTO_LINE_WORDS);
  } else {
    DisplayDraw::text(GetTextStyle(0), 0, -0.7f, GameText(items.elms() ? 60 : 61)());
  }
  for (Int i = 0; i < items.elms(); i++) {
    ItemObject* it = items[i].get();
    if (!it || !it->hasIcon || !it->icon) continue;
    const Flt   size = i == selected ? 0.5f : 0.25f;
    const Color c = it->combineMark ? Color(255, 0, 0, 255) : WHITE;
    // Six to a row, placed by list index, so an item without an icon leaves a gap. Item 7 is
    // column 1 of row 1: x = 0.25 - 0.6 = -0.35, y = 0.5 - 0.25 = 0.25.
    it->icon->drawCenter(c, TRANSPARENT, 0.25f * Flt(i % 6) - 0.6f, 0.5f - 0.25f * Flt(i / 6), size, size);
  }
  // Into the hand.
  if (p->keyUse && p->keyUse->on() && items.elms()) {
    if (ItemObject* cur = held.get()) {
      if (cur->weight == 1) cur->putAway();
      else dropHeldItem();
    }
    held.set(selectedItem());
    if (ItemObject* now = held.get())
      if (!(p->ridingNow && !now->notebook)) now->takeOut();
    // With a power still selected, updateHand would put a pocket item straight back.
    p->power = 0;
    open = false;
    setPlayerKinematic(false);
  }
  // Combining.
  if (p->keyDrop && p->keyDrop->pd() && items.elms()) {
    ItemObject* s = selectedItem();
    // The first press marks the source, the second tries to join it with the selection.
    if (!combining) {
      if (s) {
        s->combineMark = true;
        combineSource.set(s);
        combining = true;
      }
    } else {
      ItemObject* x = combineSource.get();
      // Both directions are tried, so the order of picking does not matter. If A combines to B,
      // picking A then B matches here and B then A matches below; B survives either way.
      if (s && x && s != x && !s->readyToUse() && Equal(x->combineTo(), s->name())) {
        combine(*s, *x);
      } else if (s && x && s != x && !x->readyToUse() && Equal(s->combineTo(), x->name())) {
        combine(*x, *s);
        // Here the marked source is the survivor and would stay red; in the branch above it leaves
        // the list.
        clearMarks();
      } else {
        Subtitle(GameText(33));
        combining = false;
        combineSource.clear();
        clearMarks();
      }
    }
  }
}

// --- the hand --------------------------------------------------------------------------------

void Inventory::take(ItemObject& item) {
  if (item.weight == 1) SoundPlay(SOUND_GET, 0.5f);
  addItem(item, true);
  // Must follow addItem, which can clear the hand. It also holds items that addItem turned away.
  held.set(&item);
  item.pickedUp();
  if (CSteamAchievements* a = GetGameGlobals().achievements)
    if (items.elms() == 20) a->SetAchievement("ACH_20_ITEMS");
  // addItem stows a notebook only while the journal is not owned, and the hand was set again
  // since, so it is emptied here for any notebook.
  if (item.notebook) {
    item.putAway();
    held.clear();
  }
}

Bool Inventory::updateHand() {
  Player* p = GetPlayer();
  if (GetCameraControl().cinematic || !p || p->gameOverPending) return true;
  dropVanished();
  GameHud&    hud = GetGameHud();
  Game::Obj*  cursor = GetGameGlobals().objUnderCursor.get();
  ItemObject* h = held.get();
  // 1. The use key.
  if (p->power == 0 && !open && p->keyUse && p->keyUse->pd()) {
    if (!h) {
      if (auto* it = dynamic_cast<ItemObject*>(cursor)) {
        if (it->weight == 1 || it->weight == 2) {
          if (it->spot && hud.spotted) {
            SoundPlay(SOUND_DENY, 0.5f);
            Subtitle(GameText(30));
          } else {
            take(*it);
          }
        } else if (it->weight == 3) {
          if (it->peephole) {
            GetCameraControl().setMarkerCamera(u"peepcam");
            p->freeze(true);
          } else if (it->description.is()) {
            SoundPlay(SOUND_DENY, 0.5f);
            Subtitle(S + " " + ItemText(it->descriptionNumber));
            it->showHint();
          } else if (it->line.is()) {
            SoundPlay(SOUND_GET, 0.5f);
            Subtitle(S + " " + it->line);
          } else {
            Subtitle(GameText(31));
            SoundPlay(SOUND_DENY, 0.5f);
          }
        }
      }
    } else if (!h->camera) {
      if (auto* door = dynamic_cast<DoorsObject*>(cursor)) {
        door->use(h);
      } else if (auto* t = dynamic_cast<ItemObject*>(cursor)) {
        // True means the target accepted the held item's id. Otherwise the target is treated as
        // something to pick up, in exchange for what is held.
        if (t->playUseAnim(h->id())) {
          p->watchedUse = t->spotted;
          h->markApplied(true);
          SoundPlay(SOUND_GET, 0.5f);
          Subtitle(GameText(53));
        } else if (t->spot && hud.spotted) {
          SoundPlay(SOUND_DENY, 0.5f);
          Subtitle(GameText(30));
        } else if (t->weight > 2) {
          SoundPlay(SOUND_DENY, 0.5f);
          Subtitle(GameText(31));
        } else {
          // A pocket item stays in the list when swapped out; a heavier one is left in the world.
          if (h->weight == 1) {
            h->putAway();
            held.clear();
          } else {
            dropHeldItem();
          }
          take(*t);
        }
      }
    } else {
      // Also skips the power and drop key steps for this frame.
      return true; // a camera in hand: its own use
    }
  }
  // 2. A power selected: a pocket item goes back.
  h = held.get();
  if (p->power != 0 && h && h->weight == 1 && !h->flashlight) {
    h->putAway();
    held.clear();
  }
  // 3. The drop key.
  h = held.get();
  if (p->power == 0 && !p->onBicycle && p->keyDrop && p->keyDrop->pd() && !open && !GetMapBook().shown() &&
      !p->oneOffPlaying) {
    // The key works as a switch: a pocket item goes away on one press, and with an empty hand the
    // next press takes out the selected item. A held flashlight also falls through to that last
    // case.
    if (h && h->weight == 1 && !h->flashlight) {
      if (h->canPocket()) {
        SoundPlay(SOUND_HOLSTER, 0.1f);
        h->putAway();
        held.clear();
      } else {
        SoundPlay(SOUND_DENY, 0.5f);
      }
    } else if (h && h->weight == 2) {
      dropHeldItem();
    } else if (items.elms()) {
      held.set(selectedItem());
      if (ItemObject* now = held.get()) now->takeOut();
    }
  }
  return true;
}
