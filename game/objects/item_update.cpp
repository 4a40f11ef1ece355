// ItemObject's frame: removal by day, timer and use; the special kinds
// (music box, flashlight, notebook, blueprint, photo camera); the terrain
// combine; waking and sleeping by distance; misplaced items returning;
// thrown items breaking; exploding barrels; the skeleton's animation.
//
// Sections: the frame · the photo · the break check
#include "objects/item_object.h"

#include "base/text_compare.h"
#include "animation/cloth.h"
#include "application/mouse.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "cutscenes/camera_control.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/light.h"
#include "math/box.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/flashlight_cone.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "physics/phys_hit.h"
#include "physics/physics_world.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "ui/map_book.h"

using namespace MV;

namespace {
constexpr Int   MUSIC_USES = 6;
constexpr Flt   MUSIC_PLAY = 6, MUSIC_COOLDOWN = 10;
constexpr Flt   RANGE_PERIOD = 0.5f;
constexpr Flt   FLASHLIGHT_REACH = 6;
constexpr Flt   CLOTH_FREEZE_DIST = 2;
constexpr Flt   HANDLED_FOR = 2, FALLING_SPEED = -2.5f;
constexpr UInt  GROUP_FIRE_BALL = 1u << 5, GROUP_30 = 1u << 30, GROUP_GROUND = 1u << 31;
constexpr Int   NO_REMOVAL_DAY = 99;

Str SubtitleText(Int n) {
  Str s;
  return GetLocalization().text(s, Localization::GAMETEXT, n);
}
Str ItemDescText(Int n) {
  Str s;
  return GetLocalization().text(s, Localization::ITEMDESC, n);
}
// The reference is to this very object: the pointer first, so that only
// the one object it points to asks the world's live index.
template <typename T> Bool Is(const ObjRef<T>& ref, const MV::Game::Obj* obj) { return ref.ptr == obj && ref.valid(); }
Bool PushedBy(const Player* p, const InputButton* Player::*key) { return p && KeyPushed(p->*key); }

// A class-2 item in hand is dropped, another (class 1) put away, so that
// the special item can take the hand.
void EmptyHandFor(Inventory& inv) {
  ItemObject* h = inv.heldItem();
  if (!h) return;
  if (h->weight == 2) inv.dropHeldItem();
  else if (h->weight == 1) inv.putAwayHeldItem();
}

void MusicBoxFrame(ItemObject& it, Bool held, Bool usePushed) {
  GameGlobals&    g = GetGameGlobals();
  EffectsManager& fx = GetEffectsManager();
  Player*         p = GetPlayer();
  const Flt       now = Time.time();
  if (held && !g.objUnderCursor.get() && !fx.itemFlag && usePushed) {
    if (now > it.musicTime && it.musicUses < MUSIC_USES) {
      if (g.achievements) g.achievements->setMusicBox(1);
      it.musicUses++;
      if (p) {
        p->actionBreak();
        p->ctrl.actor.kinematic(true);
        p->parallelWorld = true;
      }
      GetGameMusic().play(3);
      fx.setItemFlag(true);
      fx.setParallelWorld(true, false);
      fx.particlesAt(1, it.actor().box().center(), u"musicbox.particle", true, Vec(0, 0, 0));
      it.musicTime = now + MUSIC_PLAY;
      it.animating = true;
      it.description = S + (MUSIC_USES - it.musicUses) + "/6 " + ItemDescText(69);
    } else if (const StoryScreen& ss = GetStoryScreen(); !ss.titleShown && !ss.narrationRunning) {
      SoundPlay(u"Sound/deny.ogg", 0.5f);
      GetStoryScreen().showSubtitle(SubtitleText(it.musicUses >= MUSIC_USES ? 62 : 63));
    }
  }
  if (fx.itemFlag && (now > it.musicTime || !held)) {
    it.animating = false;
    it.musicTime = now + MUSIC_COOLDOWN;
    GameMusic& music = GetGameMusic();
    music.play(music.previousSituation);
    fx.particlesAt(1, it.actor().box().center(), u"musicbox.particle", false, Vec(0, 0, 0));
    fx.setItemFlag(false);
    fx.setParallelWorld(false, false);
    if (p) {
      p->parallelWorld = false;
      p->ctrl.actor.kinematic(false);
    }
  }
}

void FlashlightFrame(ItemObject& it, Bool held) {
  Inventory&     inv = GetInventory();
  CameraControl& cc = GetCameraControl();
  Player*        p = GetPlayer();
  if (!p) return;
  // Only the player's own flashlight answers the key (one lying in the
  // world is not his to switch).
  if (it.inInventory && KeyPushed(p->keyFlashlight) && !inv.open && !cc.cinematic && GetSkillManager().phase != 1) {
    if (ItemObject* h = inv.heldItem(); h && h != &it) {
      if (h->weight == 2) {
        inv.dropHeldItem();
      } else if (h->weight == 1) {
        inv.putAwayHeldItem();
        p->carryMotion.set(p->skel, u"anim/vedrin/carryflashlight.anim");
      }
    }
    if (it.putAwayFlag) {
      p->power = 0;
      inv.held.set(&it);
      it.takeOut();
    } else if (inv.heldItem() == &it) {
      // The inventory's own put-away keeps the flashlight in the hand.
      it.putAway();
      inv.held.clear();
    }
    held = inv.heldItem() == &it;
  }
  const Bool lit = held && it.readyToUse() && !p->onBicycle;
  if (it.mesh()) {
    if (lit) it.mesh()->show("Glow");
    else it.mesh()->hide("Glow");
  }
  if (lit) {
    p->ctrl.actor.ray(false);
    PhysHit hit;
    if (Physics.ray(p->pos(), !p->matrix().z * FLASHLIGHT_REACH, &hit))
      if (EnemyManager* chr = dynamic_cast<EnemyManager*>(hit.obj)) chr->playFlashlightAnim();
    FlashlightCone(it.matrix(), 5);
    p->ctrl.actor.ray(true);
  }
}

void CloseJournal(ItemObject& it, Bool freePlayer) {
  Journal& j = GetJournal();
  if (!j.visible()) return;
  SoundPlay(u"sound/sfx/ui_book_close.ogg", 1);
  j.hide();
  it.journalRefreshed = false;
  if (freePlayer)
    if (Player* p = GetPlayer()) p->ctrl.actor.kinematic(false);
  j.profilePageOpen = false;
  j.clearNewMark();
  Inventory& inv = GetInventory();
  if (ItemObject* h = inv.heldItem(); h && h->notebook) inv.putAwayHeldItem();
}

void NotebookFrame(ItemObject& it, Bool held, Int phase) {
  Journal&   j = GetJournal();
  Inventory& inv = GetInventory();
  if (held && it.notebookOpen) {
    if (!it.journalRefreshed) {
      j.refresh();
      it.journalRefreshed = true;
    }
    GetCameraControl().setInspectMode(true);
    j.show();
    // The journal's pages are turned with the mouse, and the GUI answers the
    // cursor only while it shows: hidden, no profile page could be opened.
    Ms.visible(true);
  } else {
    CloseJournal(it, true);
  }
  // The gameplay frame's journal frame updates the game menu and its draw
  // draws it: a second update here would take every click twice.
  if (j.visible()) it.actor().collision(false);
  Player* p = GetPlayer();
  if (it.inInventory && PushedBy(p, &Player::keyNotes) && phase == 0) {
    if (ItemObject* h = inv.heldItem(); h && h != &it) EmptyHandFor(inv);
    if (it.putAwayFlag) {
      p->ctrl.actor.kinematic(true);
      p->power = 0;
      inv.held.set(&it);
      it.takeOut();
    } else {
      inv.putAwayHeldItem();
    }
  }
}
} // namespace

// --- the frame -------------------------------------------------------------------------------

Bool ItemObject::update() {
  GameGlobals&    g = GetGameGlobals();
  const WorldTime& wt = GetWorldTime();
  Inventory&      inv = GetInventory();
  EffectsManager& fx = GetEffectsManager();
  CameraControl&  cc = GetCameraControl();
  SkillManager&   sk = GetSkillManager();
  Player*         p = GetPlayer();
  const Flt       now = Time.time();
  const Bool      held = Is(inv.held, this);
  const Bool      usePushed = PushedBy(p, &Player::keyUse);

  // 1. The removal day.
  if (delDay != NO_REMOVAL_DAY && wt.day >= delDay) return false;
  // 2. The remove time: kept while in the hand (a further 10 s) or the
  // inventory; anywhere else the item goes. A pocket item in the hand is in
  // the inventory as well: the hand is asked first, so that a photo put down
  // after it was held still goes.
  if (removeTime && now > Flt(removeTime)) {
    if (held) setRemoveTime(10);
    else if (inInventory) setRemoveTime(0);
    else return false;
  }
  // 3. The music box.
  if (musicbox && !inv.open) MusicBoxFrame(*this, held, usePushed);
  // 4. The parallel world holds every other item still.
  if (fx.parallelWorld && !musicbox) {
    if (_actor.is()) _actor.sleep(true);
    return true;
  }
  // 5. The terrain combine.
  if (terrainCombinePending && held && g.heldItemOnTarget && usePushed) {
    terrainCombined = true;
    terrainCombinePending = false;
    description = terrainCombineDesc;
    SoundPlay(u"sound/sfx/ui_item_get.ogg", 1);
  }
  // 6. The use targets' ids (names pending until an update resolves them).
  resolveUseTargets();
  // 7. The available day.
  if (dayEnabled >= 1) weight = (wt.day == dayEnabled || inInventory) ? savedWeight : 5;
  // 8. The hinge.
  if (!attachDone) attachToTarget();
  // 9. The flashlight.
  if (flashlight) FlashlightFrame(*this, held);
  // 10.-12. The views, the blueprint, the notebook.
  const MapBook& map = GetMapBook();
  const Bool     viewBusy = cc.cinematic || cc.fixedView || map.isOpen() || (p && (p->levelUpRunning || p->levelUpRequest));
  if (viewBusy) {
    if (notebook && !(held && notebookOpen)) CloseJournal(*this, false);
  } else {
    if (blueprint && held) {
      _actor.ray(false);
      Matrix m = Cam.matrix;
      m.pos += m.z * 0.2f;
      matrix(m);
      cc.setInspectMode(true);
    }
    if (notebook) NotebookFrame(*this, held, sk.phase);
  }
  // 13. Used: gone.
  if (used) return false;
  // 14. Every 0.5 s: back to its place, and the range.
  rangeTimer += Time.d();
  if (rangeTimer > RANGE_PERIOD) {
    rangeTimer = 0;
    if (resetEnabled) {
      const Vec at = pos();
      const Box point(Vec(0, 0, 0), Vec(0, 0, 0));
      if (!g.inFrustum(point, Matrix(at)) && !g.inFrustum(point, Matrix(resetPos)) && Dist(at, resetPos) > 0.2f) {
        matrix(resetMatrix);
        _actor.vel(Vec(0, 0, 0));
        if (isStatic) _actor.kinematic(true);
      }
    }
    outOfRange = !g.nearPlayerDist(pos(), false, viewerDist);
  }
  // 15. Cloth far from the viewer sleeps.
  if (isCloth && cloth && viewerDist > CLOTH_FREEZE_DIST && !cloth->sleep()) {
    if (!cc.cinematic) {
      _actor.kinematic(true);
      cloth->response(0);
      cloth->sleep(true);
      return true;
    }
  }
  // 16. The photo camera.
  if (camera && held && usePushed && now > cameraReadyTime) {
    if (readyToUse()) {
      if (p) LightSqr(6, p->pos() + Vec(0, 1.4f, 0), Vec(0.9f, 0.9f, 1), 0, 0.5f).add(1, nullptr);
      takePhoto();
    } else {
      GetStoryScreen().showSubtitle(SubtitleText(51));
    }
  }
  // 17. Never out of range.
  if (ignoreDist) outOfRange = false;
  // 18. A static item stays kinematic out of the hand.
  if (isStatic && !held && _actor.is() && !_actor.kinematic()) _actor.kinematic(true);
  // 19. A thrown item breaks on landing.
  if (!outOfRange) checkBreak();
  // 20. The exploding barrel, once, in the fire ball.
  if (explodingBarrel && _actor.is() && Physics.cuts(_actor.box(), GROUP_FIRE_BALL)) {
    const Vec at = pos();
    sk.combustionExplode(at - Vec(0, 1, 0), 5);
    fx.explosion(at, false, 10);
    GetStoryScreen().slowMotion(500, 0.01f);
    dropped();
    explodingBarrel = false;
  }
  // 21. The skeleton's animation.
  if (!outOfRange && animated && skel.skeleton()) {
    animTime += animSpeed * Time.d();
    skel.clear().animate(skel.findSkelAnim(animName), animTime, 1, false).updateMatrix(matrixScaled()).updateVelocities();
  }
  // 22. The engine item's frame.
  return Game::Item::update();
}

// --- the photo -------------------------------------------------------------------------------

void ItemObject::takePhoto() {
  GameGlobals& g = GetGameGlobals();
  if (g.achievements) g.achievements->addPicture();
  Game::ObjParams* t = Game::ObjParams::_Objs.require(u"obj/special/photo.obj");
  Game::Obj*       made = Game::World.objCreateNear(*t, t->matrix);
  if (made) made->pos(pos());
  SoundPlay(u"sound/sfx/effect_camera.ogg", 0.5f);
  cameraReadyTime = Time.time() + 1;
  if (GetWorldTime().dayNight == WorldTime::NIGHT)
    if (Player* p = GetPlayer()) p->alertCharactersAhead();
  ItemObject* photo = dynamic_cast<ItemObject*>(made);
  if (!photo) return;
  photo->setRemoveTime(10);
  photo->delDay = GetWorldTime().day + 1;
  for (Int i = 0; i < g.enemies.elms(); i++)
    if (g.enemies[i].playerInView) g.enemies[i].photographed(*photo);
}

// --- the break check -------------------------------------------------------------------------

void ItemObject::checkBreak() {
  const Bool inHand = Is(GetInventory().held, this);
  const Bool grabbed = Is(GetSkillManager().target, this);
  if (inHand || grabbed) {
    handled = true;
  } else if (handled) {
    // Just released or thrown: watched for 2 s, longer while it falls.
    handledTimer += Time.d();
    if (handledTimer > HANDLED_FOR) {
      handled = false;
      handledTimer = 0;
    }
    if (_actor.is() && _actor.vel().y < FALLING_SPEED) {
      handledTimer = 0;
      falling = true;
    }
  }
  if (inInventory || !falling || !_actor.is()) return;
  const Box box = _actor.box();
  if (Physics.cuts(box, GROUP_30)) {
    dropped();
  } else if (Physics.cuts(box, GROUP_GROUND)) {
    const Vec at = pos();
    if (const Material* m = Game::World.hmMaterial(Vec2(at.x, at.z))()) switch (m->user_type) {
        case 1:
        case 2:
        case 3:
        case 5:
        case 6: dropped(); break;
        default: break; // soft ground: it lands whole and stays watched
      }
  }
}
