// UsableAnimated: creation and kinds, the use, the light switch, the
// per-frame update (range, the cross, sounds, the player's use, the
// animation, the spirit board, the blackout), drawing and the saved block.
//
// Index: creation · use and lights · update · drawing · save and load
#include "objects/usable_animated.h"

#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "application/mouse.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/param.h"
#include "graphics/light.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "objects/obj_light_cone.h"
#include "objects/saved_template.h"
#include "objects/world_time.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "ui/game_hud.h"

using namespace MV;

namespace {
constexpr Flt CROSS_DRAIN = 50, CROSS_EFFECT_TIME = 1, BOARD_DELAY = 2, GLOW_FLOOR = 0.1f;

void UsableText(const Game::ObjParams& p, CChar8* name, Str& out) {
  if (const Param* v = p.findParam(name)) out = v->asText();
}
// An absent parameter gives false here, so a repeated creation also clears the flag; UsableText
// instead leaves its target alone.
Bool UsableBool(const Game::ObjParams& p, CChar8* name) {
  const Param* v = p.findParam(name);
  return v && v->asBool();
}
} // namespace

// --- creation ---

void UsableAnimated::create(Game::ObjParams& p) {
  Game::Static::create(p);
  params = p;
  // The skeleton is put on the mesh itself, and this must come before skel is created below from
  // the mesh's skeleton.
  if (const Param* v = p.findParam("skeleton"); v && _mesh) {
    const Str file = v->asText();
    // A name that does not load keeps the mesh's own: a saved game names it too.
    if (Skeleton* sk = file.is() ? Skeletons.get(file()) : nullptr) _mesh->skeleton(sk);
  }
  deactivate = UsableBool(p, "deactivate");
  animForward.clear();
  animBack.clear();
  soundName.clear();
  UsableText(p, "animUsed", animForward);
  // Read after "animUsed", so "anim" wins when both are given.
  UsableText(p, "anim", animForward);
  UsableText(p, "animUsedB", animBack);
  // Presence alone counts, even if the name is empty.
  hasSound = p.findParam("sound") != nullptr;
  UsableText(p, "sound", soundName);
  loopSound = UsableBool(p, "loopsound");
  cross = UsableBool(p, "cross");
  reverseCross = UsableBool(p, "reverseCross");
  cutOverride = UsableBool(p, "cutOverride");
  ignoreHeight = UsableBool(p, "disableHeight");
  CChar*    meshName = _mesh ? _Meshes.name(_mesh()) : nullptr;
  const Str file = meshName ? GetBase(Str(meshName)) : Str();
  // The file name is only the default for name. The kinds below are told by the mesh file, so a
  // "name" parameter cannot change them.
  name = file;
  UsableText(p, "name", name);
  lightSwitch = Equal(file, u"lightswitch.mesh");
  spiritBoard = Equal(file, u"spiriboard.mesh");
  musicBox = Equal(file, u"musicbox.mesh");
  tv = Equal(file, u"Tv.mesh");
  // A television loops whatever "loopsound" says.
  if (tv) loopSound = true;
  skel.del();
  if (_mesh && _mesh->skeleton()) skel.create(_mesh->skeleton(), _scale, _matrix);
  motion.clear();
  if (cross || reverseCross) {
    crossMaterial.reset();
    crossMaterial.base_0 = ImagePtr().get(u"data/scene/items/cross/materials/cross_d.gfx");
    crossMaterial.color = Vec4(0.5f, 0.3f, 0.1f, 1);
    crossMaterial.glow = 0.05f;
    crossMaterial.validate();
  }
  floor = FloorOfHeight(pos().y);
  on = animating = used = crossEffect = boardUsed = arrowShown = false;
  // The first use therefore plays forward. The list of lights is emptied below, so after a
  // repeated creation the cones must be linked again through linkLight.
  nextForward = lightsLit = true;
  lights.clear();
}

// --- use and lights ---

void UsableAnimated::startAnim(const Str& anim, Bool forward) {
  // Without a skeleton there is no motion to set, but the state below still changes, so objects
  // that have no animation can be switched on and off too.
  if (skel.skeleton()) motion.set(skel, anim);
  animating = true;
  // Each start prepares the opposite direction: after a forward start the object is on and the
  // next start plays animBack.
  nextForward = !forward;
  on = forward;
}

void UsableAnimated::use(Flt speed) {
  GameGlobals& g = GetGameGlobals();
  if (musicBox && g.achievements) g.achievements->setMusicBox(2);
  if (spiritBoard) {
    boardUsed = true;
    boardTimer = 0;
    if (arrowShown && _mesh) {
      _mesh->hide("arrow");
      arrowShown = false;
    }
  }
  if (lightSwitch) toggleLights();
  if (hasSound) {
    // Here on is still the state before this use: an object that is off and silent starts its
    // sound, and any other has it stopped.
    if (!on && !sound.playing()) sound.create(soundName, pos(), 5, false, 5, VOLUME_FX).play();
    else sound.stop();
  }
  // Also judged by the state before this use, and by the same rule as crossCheck: a turn counts
  // when it ends the state in which the cross takes effect, which is off for a reverse cross.
  if ((cross || reverseCross) && g.achievements && (reverseCross ? !on : on)) g.achievements->addCrossTurned();
  animSpeed = speed;
  if (!animating) {
    startAnim(nextForward ? animForward : animBack, nextForward);
  } else {
    // Stopped where it is: the next use plays the other way from this pose.
    animating = false;
    // A use that interrupts a forward play takes on from true to false and nextForward from false
    // to true.
    on = !on;
    nextForward = !nextForward;
  }
  if (deactivate) {
    used = true;
    // From here on the body neither collides nor answers rays.
    if (_actor.is()) _actor.collision(false).ray(false).kinematic(true).sleep(true);
  }
}

void UsableAnimated::setLights(Int mode) {
  // Mode 0 flips, 1 lights and 2 puts out. In mode 0 each cone flips its own state, so cones that
  // differed still differ afterwards, and lightsLit flips apart from them. A cone that no longer
  // exists is skipped.
  lightsLit = mode == 0 ? !lightsLit : mode == 1;
  for (Int i = 0; i < lights.elms(); i++)
    if (ObjLightCone* l = lights[i].get()) l->setOn(mode == 0 ? !l->switchedOn : mode == 1);
}
void UsableAnimated::toggleLights() { setLights(0); }
void UsableAnimated::lightsOn() { setLights(1); }
void UsableAnimated::lightsOff() { setLights(2); }

void UsableAnimated::linkLight(ObjLightCone* light) {
  // Duplicates are not looked for, and a toggle visits each entry, so a light should be linked
  // once.
  if (light) lights.New().set(light);
}

void UsableAnimated::playUsed() {
  // Makes the next use a forward one and drops the current pose; on is left as it was.
  nextForward = true;
  animating = false;
  motion.updateOut(5);
  skel.clear();
}

// --- update ---

void UsableAnimated::crossCheck(Flt dist) {
  const CameraControl& cc = GetCameraControl();
  // For a reverse cross the effect belongs to the off state, the one it has after creation.
  const Bool upright = reverseCross ? !on : on;
  if ((cc.cinematic && !cutOverride) || !(dist < CROSS_RANGE) || !upright) return;
  GameGlobals& g = GetGameGlobals();
  // The heartbeat paces what follows: blur and glow start anew only once the last beat has ended,
  // while the energy drain below comes with each check that passes. Both effects grow as the
  // viewer nears, from zero at the edge of the range.
  if (!heartbeat.playing()) {
    heartbeat.play("Sound/heartbeat.wav", false, 0.6f);
    EffectsManager& fx = GetEffectsManager();
    const Bool seen = _mesh ? g.inFrustum(_mesh->box, _matrixScaled) : g.inFrustum(Box(pos(), pos()), Matrix(1));
    if (seen) fx.radialBlur(pos(), (CROSS_RANGE - dist) * 0.1f);
    if (reverseCross && cc.cinematic)
      if (Player* p = GetPlayer()) fx.radialBlur(p->pos() + Vec(0, 1, 0), (CROSS_RANGE - dist * 0.5f) * 0.5f);
    crossMaterial.glow = (CROSS_RANGE - dist) * 0.5f;
    crossMaterial.validate();
    if (GetWorldTime().day < 3 && !g.useHintShown) GetDayProgress().useNotice = true;
  }
  GetGameHud().drainEnergy(CROSS_DRAIN);
  // Each passing check starts the effect's second again, so the effect ends only after more than 1
  // s without one.
  crossTimer = 0;
  crossEffect = true;
}

Bool UsableAnimated::update() {
  // 1.
  EffectsManager& fx = GetEffectsManager();
  if (fx.parallelWorld) return true;
  // 2.
  GameGlobals& g = GetGameGlobals();
  onFloor = ignoreHeight || g.isPlayerOnFloor(floor);
  if (!onFloor) {
    // Without this a loop would be heard on from a floor the player has left, as nothing below
    // runs to manage it.
    sound.stop();
    return true;
  }
  const Flt dt = Time.d();
  // 3. and 4.
  checkTimer += dt;
  if (checkTimer >= CHECK_STEP) {
    checkTimer = 0;
    Vec       viewer;
    const Flt dist = g.viewerPos(viewer) ? Dist(viewer, pos()) : 1e9f;
    // While the game loads, everything on the floor counts as near. With no viewer the distance of
    // 1e9 leaves the object undrawn and the cross without effect.
    near = g.loading || dist <= NEAR_RANGE;
    if (cross || reverseCross) crossCheck(dist);
  }
  // 5.
  if (hasSound && on && loopSound && !sound.playing()) sound.create(soundName, pos(), 5, false, 1, VOLUME_FX).play();
  // 6. Someone else started the sound.
  if (sound.playing() && !animating) startAnim(animForward, true);
  // 7.
  if (g.objUnderCursor.get() == this && Ms.bp(0)) {
    Player* p = GetPlayer();
    if (p && p->power == 0) {
      use(1);
      // Tested after the use, so on and lightsLit hold the new state and only switching on is
      // counted.
      if (g.achievements) {
        if (tv && on) g.achievements->addTv();
        if (lightSwitch && lightsLit) g.achievements->addLight();
      }
    }
  }
  // 8.
  if (animating && !motion.updateAuto(10, 10, animSpeed)) animating = false;
  // Rebuilt from the bind pose on each frame: clear, then the motion, then the world matrix, which
  // needs the finished pose.
  if (skel.skeleton()) skel.clear().animate(motion).updateMatrix(_matrixScaled).updateVelocities();
  if (sound.playing()) sound.pos(pos());
  // 9.
  if (spiritBoard) {
    const Int day = GetWorldTime().day;
    // The arrow comes back once for each new day. After a use has hidden it, it stays away until
    // the day changes.
    if (day != arrowDay) {
      if (_mesh) _mesh->show("arrow");
      arrowShown = true;
      arrowDay = day;
    }
    if (boardUsed) {
      // The subtitle follows 2 s after the use, its line chosen by the day. Another use in that
      // time sets the timer to 0 and the wait begins again.
      boardTimer += dt;
      if (boardTimer >= BOARD_DELAY) {
        Str line;
        GetStoryScreen().showSubtitle(GetLocalization().text(line, Localization::BOARDTIP, day));
        boardUsed = false;
      }
    }
  }
  // 10.
  if (fx.blackout && on && !cross && !reverseCross) {
    // Clearing on also keeps the loop above from starting the sound again in the next frame.
    // Crosses are left out, since their on tells which way they are turned.
    on = false;
    sound.stop();
  }
  // 11.
  if (!cross && !reverseCross) return true;
  if (crossEffect) {
    crossTimer += dt;
    // The glow loses 1 a second and about stops at 0.1 while the effect lasts; once it has ended,
    // the branch below takes it down to 0.
    if (crossMaterial.glow > GLOW_FLOOR) crossMaterial.glow -= dt, crossMaterial.validate();
    if (crossTimer > CROSS_EFFECT_TIME) {
      crossEffect = false;
      if (GetWorldTime().day < 3 && g.useHintShown) GetDayProgress().useNotice = false;
    }
  } else if (crossMaterial.glow > 0) {
    crossMaterial.glow = Max(crossMaterial.glow - dt, 0.0f);
    crossMaterial.validate();
  }
  return true;
}

// --- drawing ---

// Skinned only while a motion poses it: at rest the skeleton is in its
// bind pose, which the plain draw shows alike without a skeleton group in
// the draw lists (whose per-frame records allocate).
Bool UsableAnimated::posed() const { return skel.skeleton() && motion.is(); }

// The caller must have checked that there is a mesh.
void UsableAnimated::drawMesh() {
  if (posed()) _mesh->draw(skel);
  else _mesh->draw(_matrixScaled, Vec(0, 0, 0), Vec(0, 0, 0));
}

UInt UsableAnimated::drawPrepare() {
  if (!onFloor || hidden || !near) return 0;
  if (tv && on) {
    const Box box = _actor.is() ? _actor.box() : Box(pos(), pos());
    const Vec z = _matrix.z;
    // Drawn anew at each call, so the light flickers: its range lies between 4.5 and 5.5 and blue
    // is half as strong again as red and green. It is added before the frustum test, so a set out
    // of view still lights the room.
    const Flt r = Random.f(0.2f, 0.4f);
    LightCone light(5 * Random.f(0.9f, 1.1f), box.center() - z * 0.1f, z, Vec(r, r, 1.5f * r), 0, 0.5f);
    light.add(0, null, null, 1, Color(0, 0, 0, 0), 0);
  }
  if (!_mesh || !GetGameGlobals().inFrustum(_mesh->box, _matrixScaled)) return 64;
  if (crossEffect) {
    // Set only by crossCheck for a cross, so the material has been built in create. It replaces
    // the materials of all parts until the lock is cleared at the end.
    MaterialLock = &crossMaterial;
    drawMesh();
  } else {
    MaterialLock = _material();
    const Int parts = _mesh->parts.elms();
    if (tv && !on && parts > 0) {
      // Off, its screen (the last part) is not drawn.
      for (Int i = 0; i < parts - 1; i++)
        if (posed()) _mesh->parts[i].draw(skel);
        else _mesh->parts[i].draw(_matrixScaled, Vec(0, 0, 0), Vec(0, 0, 0));
    } else {
      drawMesh();
    }
  }
  MaterialLock = null;
  return 64;
}

void UsableAnimated::drawOutline() {
  if (GetGameGlobals().objUnderCursor.get() != this || GetCameraControl().cinematic || !_mesh) return;
  const Color c(255, 100, 0, 255);
  if (posed()) _mesh->drawOutline(c, skel);
  else _mesh->drawOutline(c, _matrixScaled);
}

void UsableAnimated::drawShadow() {
  // Directional lights are left out, so only the other kinds of light give it a shadow.
  if (CurrentLight.kind != LIGHT_DIR && onFloor && !hidden && !noShadow && near) Game::Static::drawShadow();
}

// --- save and load ---

Bool UsableAnimated::save(File& f) { return params.save(f) && f.writeOK(); }

Bool UsableAnimated::load(File& f) {
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p)) return false;
  // The record is the template alone, so on, used and the lit state start again as create sets
  // them, and the placement comes from the template.
  create(p);
  return true;
}
