// Telekinesis: the object under the cursor acted on from afar while the use
// key is held - a light item lifted and carried, a heavy one strained at
// until it gives way, a destructible object broken apart. Runs once a frame
// while the selected power is telekinesis; the cursor interaction decided
// at the start what may be acted on (canAct), and keeps it while acting.
#include "application/mouse.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "graphics/camera.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/world_classes.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/game_hud.h"

using namespace MV;

namespace {
// The drain rate of carrying and straining, and of breaking, by level.
Flt CarryRate(Int level) { return Flt(6 - level) * 0.3f; }
Flt BreakRate(Int level) { return Flt(6 - level) * 0.2f; }

// The power's pose, set again whenever it has played out.
void KeepTelekinesisPose(Player& p) {
  if (!p.powerMotion.updateAuto(1, 1, 1)) p.powerMotion.set(p.skel, u"anim/vedrin/telekenesis.anim");
}
} // namespace

void SkillManager::startLoopSound() {
  loopSound.create(u"sound/sfx/telekenesis.wav", true, 0.5f);
  loopSound.play();
}

ItemObject* SkillManager::targetItem() const { return dynamic_cast<ItemObject*>(target.get()); }

void SkillManager::letGoTarget() {
  if (ItemObject* it = targetItem()) it->actor().ignore(player->ctrl.actor, false);
  target.clear();
}

void SkillManager::telekinesis() {
  player = GetPlayer();
  if (!player) return;
  Player&        p = *player;
  GameHud&       hud = GetGameHud();
  CameraControl& cc = GetCameraControl();
  const Flt      dt = Time.d();
  const Bool     useHeld = KeyOn(p.keyUse);

  Bool letGo = true;
  if (!canAct) {
    // 7. Refused while carrying: the line, the pose kept, then the let-go.
    if (useHeld && grab.is()) {
      StoryScreen& story = GetStoryScreen();
      if (!story.subtitleShown) {
        Str line;
        story.showSubtitleSeconds(GetLocalization().text(line, Localization::GAMETEXT, 47), 3);
      }
      KeepTelekinesisPose(p);
      letGo = false;
    }
  } else if (Trunc(hud.energy) > 0 && !releaseRequest) {
    if (!useHeld) {
      // 6. The key released.
      if (grab.is()) {
        if (loopSound.playing()) loopSound.stop();
        phase = 0;
        cc.aimZoom = cc.aimHold = false;
        grab.del();
        letGoTarget();
      } else {
        p.powerMotion.updateOut(1);
        if (loopSound.playing()) loopSound.stop();
        phase = 0;
        cc.aimZoom = cc.aimHold = false;
        letGoTarget();
      }
      return;
    }
    // 4. The aim, a little right of the centre; the drop key moves the hold point.
    Vec from, dir;
    ScreenToPosDir(Vec2(0.2f, 0), from, dir);
    if (KeyOn(p.keyDrop)) holdDist += Ms.d().y * 1.7f;
    const Vec hold = from + dir * holdDist;
    // 5. Carrying.
    if (grab.is()) {
      if (Game::Obj* t = target.get()) {
        hud.drainEnergy(CarryRate(telekinesisLevel));
        grab.pos(hold);
        GetEffectsManager().setEffectPosition(t->pos());
      }
      return;
    }
    Game::Obj* under = GetGameGlobals().objUnderCursor.get();
    if (!under) return;
    phase = 1;
    if (auto* it = dynamic_cast<ItemObject*>(under)) {
      if (it->weight == 4) {
        // Strain: the item's power is the seconds it holds out.
        target.set(it);
        GetEffectsManager().setEffectPosition(it->pos());
        holdTime += dt;
        hud.drainEnergy(CarryRate(telekinesisLevel));
        cc.shake.addFade(0.4f);
        if (holdTime > Flt(it->power)) {
          it->usedEvent = true;
          holdTime = 0;
          _pullDone = true;
          pullTime = 0;
          requestRelease();
        }
        holdDist = Dist(p.pos(), p.cursorTarget);
        cc.aimZoom = true, cc.aimHold = false;
        KeepTelekinesisPose(p);
        if (!loopSound.playing()) startLoopSound();
      } else if (it->weight == 1 || it->weight == 2) {
        // Lift: held at a point just above its origin, free of the player.
        target.set(it);
        startLoopSound();
        if (!grab.is() && cc.grabEnabled) {
          Actor& a = it->actor();
          if (a.kinematic()) {
            a.kinematic(false);
            a.dominance(3);
          }
          a.ignore(p.ctrl.actor);
          grab.create(a, Vec(0, 0.05f, 0), 10);
        }
        holdDist = Dist(p.pos(), p.cursorTarget);
        cc.aimZoom = true, cc.aimHold = false;
      }
    } else if (auto* d = dynamic_cast<DestructObject*>(under)) {
      // Break: three seconds, then it falls to pieces.
      GetEffectsManager().setEffectPosition(d->pos());
      holdDist = Dist(p.pos(), p.cursorTarget);
      cc.aimZoom = cc.aimHold = true;
      KeepTelekinesisPose(p);
      if (!loopSound.playing()) startLoopSound();
      holdTime += dt;
      hud.drainEnergy(BreakRate(telekinesisLevel));
      cc.shake.addFade(0.3f);
      if (holdTime > 3) {
        cc.shake.addFade(0.4f);
        p.lastDestroyed = d->name;
        holdTime = 0;
        d->toPieces();
      }
    }
    return;
  }
  // 8. Not allowed, out of energy or asked to let go.
  if (letGo) p.powerMotion.updateOut(1);
  // 9. Let go.
  if (grab.is()) {
    grab.del();
    letGoTarget();
  }
  if (loopSound.playing()) loopSound.stop();
  releaseRequest = false;
  cc.aimZoom = cc.aimHold = false;
  phase = 0;
  holdTime = 0;
}
