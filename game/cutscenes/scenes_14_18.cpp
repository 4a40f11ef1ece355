// The winter scenes: the Christmas dinner that opens day 6 (14), the
// butler's death by the ice stick (15) and his follow-up with the telephone
// call, the detective and Wayne outside (16), Jovita's fall from the balcony
// (17) and her follow-up with the father, the detective and uncle Tom (18).
// Each routine follows its scene's steps: the set-up frame, then one branch
// of `step` a frame. 16 and 18 are follow-ups started with the new-day
// option: finish begins the next day.
//
// Sections: shared · 14 · 15 · 16 · 17 · 18
#include <cstddef>
#include <initializer_list>

#include "base/exit.h"
#include "characters/enemy_script.h"
#include "cutscenes/cutscene_director.h"
#include "cutscenes/scene_moves.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "graphics/display.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "sound/sound.h"
#include "sound/sound_volume.h"

using namespace MV;

namespace Scene::Winter {
namespace {
// --- shared ---
constexpr CChar8* VOICES = "sound/VoiceOvers_";
constexpr CChar8* MIND_BEAM = "mindcontrol.particle";
constexpr CChar8* DUST_CLOUD = "particles/dust/largedustcloud";

// An actor of a scene's table: the slot, and its table entry or object name.
struct Cast {
  Int     slot;
  Int     role;  // a table entry, or 0: found by name
  CChar8* name;
  Bool    save;
};
template <std::size_t N> void TakeCast(const Cast (&cast)[N]) {
  for (const Cast& c : cast)
    if (c.role) TakeRole(c.slot, c.role, c.save);
    else TakeActor(c.slot, c.name, c.save);
}
void ClearActors() {
  for (EnemyManager*& a : Dir().actors) a = nullptr;
}
// Sets or clears the cutscene actor flag of the slots.
void MarkActors(std::initializer_list<Int> slots, Bool on) {
  for (Int s : slots)
    if (EnemyManager* e = Actor(s)) e->cutsceneActor = on;
}

// A sound at the actor's head, range 1, volume 5, group 0.
void SoundAt(Int slot, const Str& file) {
  if (EnemyManager* e = Actor(slot)) SoundPlay(file, e->headPos(), 1, 5, VOLUME_FX);
}
// A voice-over of the current language at the actor's head, as SoundAt.
void VoiceOverAt(Int slot, CChar8* folder, CChar8* file) {
  SoundAt(slot, Str(folder) + GetLocalization().voiceLanguage + file);
}
// The actor's controller actor out of play, as the player's is frozen.
void FreezeActor(EnemyManager* e) {
  if (e) Script::FreezeBody(e->ctrl.actor);
}
// A scene that cannot be skipped waits for its closing actor's "End": when
// that actor plays nothing (it or its waypoint is missing) the scene would
// never end, so its first step frame runs the ending, as a skip would.
void EndAtOnceUnless(Bool placed) {
  if (!placed) Dir().step = 1;
}
// Narration N with its video; step moves past the narration's step.
void StartNarration(Int number) {
  GetStoryScreen().startNarration(number, true);
  Dir().step++;
}
// The narration-active flag cleared and its sound stopped.
void EndNarration() {
  StoryScreen& s = GetStoryScreen();
  s.narrationRunning = false;
  s.narration.stop();
}
// A character's death: music 0, fade, the script's die, finish.
void DeathEnding(EnemyManager* e) {
  GetGameMusic().play(0);
  GetEffectsManager().fade(0, 3, 1);
  Die(e);
  Dir().finish();
}
} // namespace

// --- 14: the Christmas dinner ---
namespace {
constexpr Int XMAS_FATHER = 1, XMAS_GRANDFATHER = 3, XMAS_DRIVER = 8, XMAS_BUTLER = 9, WINE_GLASS = 1;
const Cast XMAS_CAST[] = {{1, FATHER, nullptr, false},   {2, MOTHER, nullptr, false},   {3, GRANDFATHER, nullptr, false},
                          {4, TOM, nullptr, false},      {5, TUTOR, nullptr, false},    {6, MECHANIC, nullptr, false},
                          {7, POLICE01, nullptr, false}, {8, DRIVER, nullptr, false},   {9, BUTLER, nullptr, false}};
const Placement XMAS_PLACES[] = {
    {XMAS_FATHER, "Cutscene06xmas", 0, Vec(0, 0, 0), Vec(0, 0, 1), "Anim/cutscenes/Cut06xmas_father.anim"},
    {XMAS_GRANDFATHER, "Cutscene06xmas", 0, Vec(0, 0, 0), Vec(0, 0, 1), "Anim/cutscenes/Cut06xmas_grandfather.anim"},
    {XMAS_BUTLER, "Cutscene06xmas", 0, Vec(0, 0, 0), Vec(0, 0, 1), "Anim/cutscenes/Cut06xmas_butler.anim"}};
} // namespace

void Run14() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) {
    GetWorldTime().setTime(16, 30, false, false);
    GetGameMusic().play(8);
    ClearActors();
    TakeCast(XMAS_CAST);
    if (EnemyManager* driver = Actor(XMAS_DRIVER); driver && driver->mesh) driver->mesh->hide("hat");
    FindProp(WINE_GLASS, Kind::ITEM, "wineglass");
    if (ItemObject* glass = Item(WINE_GLASS)) glass->actor().kinematic(true);
    d.prepared = true;
    GetStoryScreen().showText(GetLocalization().dayTitle(6), 11, 0, 0.2f, 1, true);
    Preset("winterevening", 0, 1);
    D.dofPower(1).dofRange(100).dofZ(0);
    // The household at the table; the grandfather and the butler are not
    // seated by the loop.
    if (Point("Cutscene06xmas", 0)) {
      for (Int k = 8; k >= 0; k--) {
        EnemyManager* e = Actor(k);
        if (k == XMAS_GRANDFATHER || !e) continue;
        e->cutsceneActor = true;
        e->setInactive(false);
        e->teleport(Vec(0, 1, 0));
        e->useChair(Str("dining0") + k);
      }
      for (const Placement& p : XMAS_PLACES) PlayAt(p);
    }
    return;
  }
  FollowBone(XMAS_FATHER);
  LinesIn(XMAS_FATHER, CHARLES_CUT, 14, 18);
  LinesIn(XMAS_GRANDFATHER, FABIUS_CUT, 2, 2);
  LinesIn(XMAS_BUTLER, ALASTAIR_CUT, 1, 1);
  PropToBone(WINE_GLASS, XMAS_FATHER);
  Footsteps(XMAS_FATHER, "wood", 5);
  Footsteps(XMAS_BUTLER, "wood", 5);
  if (!Event(XMAS_FATHER, "End") && d.step <= 0) return;
  EnemyManager* butler = Actor(XMAS_BUTLER);
  GetGameMusic().play(0);
  GetEffectsManager().fade(0, 3, 1);
  d.finish();
  // After finish: the butler free to act, the two at the table.
  if (butler) {
    butler->ctrl.actor.kinematic(false);
    butler->state = 0;
  }
  GameGlobals& g = GetGameGlobals();
  if (EnemyManager* father = g.character(FATHER)) father->useChair("dining01");
  if (EnemyManager* grandfather = g.character(GRANDFATHER)) grandfather->useChair("dining03");
}

// --- 15: the butler's death by the ice stick ---
namespace {
constexpr Int DEATH_BUTLER = 1, ICE_STICK = 1, HELD_AT = 4, HELD_TOWARD = 5;
constexpr CChar* HEAD_BLOOD = u"Data/Characters/butler/material/head_blood.mtrl";
// The characters told at the end that the butler is gone.
constexpr CChar8* HOUSEHOLD[] = {"father", "mother", "grandfather", "tom", "tutor", "mechanic", "driver"};

// The stick's point the beam and the first burst aim at.
Bool StickPoint(Vec& at) {
  ItemObject* stick = Item(ICE_STICK);
  if (!stick) return false;
  at = stick->pos() + Vec(0, 1, 0);
  return true;
}
void DustCloud(EnemyManager* butler) {
  if (Vec spine; BoneCentre(butler, "Spine2", spine)) MakeProp(DUST_CLOUD, spine - Vec(0, 0.25f, 0), 1);
}
// The stick strikes: his mesh shows it and his head turns to the bloodied
// material.
void BloodiedHead(EnemyManager* butler) {
  MaterialPtr m;
  m.require(HEAD_BLOOD);
  if (!m()) Exit("Error: 1550 MatPtr NULL");
  if (!butler || !butler->mesh) return;
  butler->mesh->show("icestick");
  if (butler->mesh->parts.elms() < 2) return;
  MeshPart& part = butler->mesh->parts[1];
  part.setMaterial(m, 0);
  if (Material* pm = part.material(0)()) pm->validate();
}
} // namespace

void Run15() {
  CutsceneDirector& d = Dir();
  Player*           p = ThePlayer();
  if (!d.prepared) {
    d.setSkipLocked(true);
    GetGameMusic().play(10);
    FreezeActor(TakeActor(DEATH_BUTLER, "butler"));
    FindProp(ICE_STICK, Kind::ITEM, "icestick");
    ItemObject* stick = Item(ICE_STICK);
    if (stick) stick->animTime = 0;
    const Vec *at = Point("ButlerDeathVedrin", 0), *toward = Point("ButlerDeathVedrin", 1);
    if (at && toward && p) {
      p->actionBreak();
      PlacePlayer(*at, *toward);
      FreezePlayer();
      d.savedPos[HELD_AT] = *at;
      d.savedPos[HELD_TOWARD] = *toward;
      p->playAnimation("Anim/cutscenes/CutButlerDeathVedrin.anim");
    }
    if (stick) stick->setAnimating(true);
    EndAtOnceUnless(
        PlayAt(DEATH_BUTLER, "ButlerDeath", 0, Vec(0, 0, 0), Vec(1, 0, 0), "Anim/cutscenes/CutButlerDeath.anim"));
    d.prepared = true;
    return;
  }
  EnemyManager* butler = Actor(DEATH_BUTLER);
  EffectsManager& fx = GetEffectsManager();
  // The player cannot drift while he watches (only where the scene put him).
  if (d.savedPos[HELD_AT].any()) PlacePlayer(d.savedPos[HELD_AT], d.savedPos[HELD_TOWARD]);
  if (Event(DEATH_BUTLER, "Break")) {
    if (Vec at; StickPoint(at)) fx.particlesAt(4, at, "iceexplosion.particle", false, Vec(0, 0, 0), 5);
    DustCloud(butler);
    GetStoryScreen().slowMotion(1000, 0.5f);
  }
  if (!After(DEATH_BUTLER, "Die"))
    if (Vec at; StickPoint(at)) {
      fx.setEffectPosition(at);
      if (p) p->powerBeam(at, MIND_BEAM);
    }
  if (Event(DEATH_BUTLER, "texture")) BloodiedHead(butler);
  FollowBone(DEATH_BUTLER);
  if (Event(DEATH_BUTLER, "dead")) VoiceOver(VOICES, "/vo_alastair_dead.wav", 1);
  SlowOn(DEATH_BUTLER, "SlowMo", 1000, 0.05f);
  if (Event(DEATH_BUTLER, "Die")) {
    fx.setBlood("butlerblood", 20);
    GetStoryScreen().slowMotion(1000, 0.05f);
    if (Vec head; BoneCentre(butler, "Head", head)) {
      fx.particlesAt(1, head, "iceexplosion.particle", false, Vec(0, 0, 0), 5);
      fx.particlesAt(5, head, "bloodBurst6.particle", true, Vec(0, 0, 0), 5);
      fx.particlesAt(6, head, "bloodBurst5.particle", true, Vec(0, 0, 0), 5);
    }
    DustCloud(butler);
  }
  if (!Event(DEATH_BUTLER, "End") && d.step <= 0) return;
  GameGlobals& g = GetGameGlobals();
  for (CChar8* name : HOUSEHOLD) Script::EachNamed(g.enemies, name, [](EnemyManager& e) { e.consumeSignal(); });
  if (butler && butler->script) butler->script->die();
  d.finish();
}

// --- 16: the telephone, the detective and Wayne ---
namespace {
constexpr Int CALL_FATHER = 1, CALL_DETECTIVE = 2, CALL_WAYNE = 3, CIGARETTE = 1;
const Cast CALL_CAST[] = {{CALL_FATHER, 0, "Father", true}, {CALL_DETECTIVE, 0, "Police01", true},
                          {CALL_WAYNE, 0, "sguest", true}};
// Step 1: the detective in the house; step 3: outside, smoking.
const Placement IN_THE_HOUSE[] = {
    {CALL_FATHER, "C06_cop", 0, Vec(0, 0, 0), Vec(0, 0, -1), "Anim/cutscenes/Cut06b_father.anim"},
    {CALL_DETECTIVE, "C06_cop", 0, Vec(0, 0, 0), Vec(0, 0, -1), "Anim/cutscenes/Cut06b_detective.anim"}};
const Placement OUTSIDE[] = {
    {CALL_WAYNE, "cutscene06c", 0, Vec(0, 0.02f, 0), Vec(0, 0, -1), "Anim/cutscenes/Cut06c_wayne.anim"},
    {CALL_DETECTIVE, "cutscene06c", 0, Vec(0, 0.02f, 0), Vec(0, 0, -1), "Anim/cutscenes/Cut06c_detective.anim"}};
// The events of the call and of the smoking outside that only sound.
struct SoundRow {
  CChar8* event;
  CChar8* file;
};
const SoundRow CALL_SOUNDS[] = {{"button", "sound/sfx/sfx_button.wav"}, {"tele", "sound/sfx/sfx_telephone.wav"}};
const SoundRow SMOKING_SOUNDS[] = {{"nudge", "sound/sfx/sfx_nudge.wav"}, {"dumpsmoke", "sound/sfx/sfx_dumpsmoke.wav"}};

void Call() {
  for (const SoundRow& r : CALL_SOUNDS)
    if (Event(CALL_FATHER, r.event)) Sound(r.file, 1);
  if (Event(CALL_FATHER, "police")) VoiceOver(VOICES, "/vo_policeoperator_1.wav", 1);
  LinesIn(CALL_FATHER, CHARLES_CUT, 19, 20);
  LinesIn(CALL_FATHER, WAYNE_CUT, 1, 2, false); // Wayne on the line
  FollowBone(CALL_FATHER);
  if (Event(CALL_FATHER, "End")) {
    GetEffectsManager().fade(0, 4, 2);
    Dir().step = 1;
  }
}

void DetectiveInTheHouse() {
  LinesIn(CALL_FATHER, CHARLES_CUT, 21, 25);
  LinesIn(CALL_DETECTIVE, DETECTIVE_CUT, 17, 19);
  Footsteps(CALL_FATHER, "wood", 5);
  Footsteps(CALL_DETECTIVE, "wood", 5);
  FollowBone(CALL_FATHER);
  if (Event(CALL_FATHER, "End")) Dir().step = 3;
}

// The cigarette the detective smokes outside: the template must make an item.
void LightCigarette() {
  EnemyManager* detective = Actor(CALL_DETECTIVE);
  Dir().props[CIGARETTE] = nullptr;
  if (!detective) return;
  ItemObject* cig = dynamic_cast<ItemObject*>(CreateProp("special/cig", detective->pos(), 1));
  if (!cig) Exit("Could not cast CIG to Item");
  Dir().props[CIGARETTE] = cig;
  cig->actor().kinematic(true);
}

void Smoking() {
  EffectsManager& fx = GetEffectsManager();
  Footsteps(CALL_DETECTIVE, "concrete", 5);
  Footsteps(CALL_WAYNE, "concrete", 5);
  for (const SoundRow& r : SMOKING_SOUNDS)
    if (Event(CALL_DETECTIVE, r.event)) SoundAt(CALL_DETECTIVE, r.file);
  if (EnemyManager* detective = Actor(CALL_DETECTIVE); detective && detective->breathPoint && Event(CALL_DETECTIVE, "smoke", true))
    fx.particlesAt(4, detective->breathPoint->pos, "cigaretteSmoke.particle", false, Vec(0, 0, 0), 3);
  if (Event(CALL_DETECTIVE, "smoking")) VoiceOverAt(CALL_DETECTIVE, "sound/voiceovers_", "/vo_detective_smoking.wav");
  if (Event(CALL_DETECTIVE, "leather")) Sound("sound/sfx/sfx_leather.wav", 5);
  LinesIn(CALL_DETECTIVE, DETECTIVE_CUT, 20, 22);
  LinesIn(CALL_WAYNE, WAYNE_CUT, 3, 5);
  FollowBone(CALL_DETECTIVE);
  PropToBone(CIGARETTE, CALL_DETECTIVE);
  if (Event(CALL_DETECTIVE, "End")) Dir().step = 5;
}
} // namespace

void Run16() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) {
    GetGameMusic().play(6);
    ClearActors();
    TakeCast(CALL_CAST);
    if (!Actor(CALL_WAYNE)) Exit("Wayne was not really working (NULL)");
    if (EnemyManager* father = Actor(CALL_FATHER)) {
      if (Player* p = ThePlayer()) p->ctrl.actor.pos(father->pos() + Vec(0, 0, 1));
    }
    HidePlayer();
    FreezePlayer();
    d.prepared = true;
    MarkActors({CALL_FATHER, CALL_DETECTIVE}, true);
    PlayAt(CALL_FATHER, "C04_father", 0, Vec(0, 0, 0), Vec(0, 0, -1), "Anim/cutscenes/Cut06a_father.anim");
    return;
  }
  switch (d.step) {
    case 0: Call(); return;
    case 1:
      if (Point("C06_cop", 0))
        for (const Placement& p : IN_THE_HOUSE) PlayAt(p);
      d.step = 2;
      return;
    case 2: DetectiveInTheHouse(); return;
    case 3:
      // Without the place outside the scene waits here until a skip.
      if (!Point("cutscene06c", 0)) return;
      d.step = 4;
      LightCigarette();
      GetEffectsManager().fade(0, 2, 1);
      for (const Placement& p : OUTSIDE) PlayAt(p);
      return;
    case 4: Smoking(); return;
    case 5: StartNarration(4); return;
    default:
      if (NarrationWait(6)) return;
      if (ItemObject* cig = Item(CIGARETTE)) cig->markUsed();
      MarkActors({CALL_FATHER, CALL_DETECTIVE, CALL_WAYNE}, false);
      EndNarration();
      d.finish();
  }
}

// --- 17: Jovita's fall from the balcony ---
namespace {
constexpr Int FALLING = 1, EYE_PART = 2, FOUND_VOLUME = 6; // savedPos[6].x: the effects volume the scene found
constexpr Flt EYE_DARKEN = 0.02f, EYE_DARKEST = 0.1f;

// From "Eyes" on her eyes darken a fixed step a frame until red is 0.1.
void DarkenEyes(EnemyManager* e) {
  if (!e || !e->mesh || e->mesh->parts.elms() <= EYE_PART) return;
  Material* m = e->mesh->parts[EYE_PART].material(0)();
  if (!m) return;
  if (m->color.x > EYE_DARKEST) {
    m->color.x -= EYE_DARKEN;
    m->color.y -= EYE_DARKEN;
    m->color.z -= EYE_DARKEN;
  }
  m->validate();
}
} // namespace

void Run17() {
  CutsceneDirector& d = Dir();
  Player*           p = ThePlayer();
  if (!d.prepared) {
    d.setSkipLocked(true);
    Preset("winterevening", 0, 1);
    GetGameMusic().play(10);
    TakeActor(FALLING, "Maid02");
    const Vec *at = Point("balcony", 2), *rail = Point("balcony", 5);
    Bool       placed = false;
    if (at && rail) {
      if (p) p->actionBreak();
      PlacePlayer(*at, *rail);
      d.savedPos[4] = *at;
      d.savedPos[5] = *rail;
      placed = PlayAt(FALLING, "balcony", 5, Vec(0, -0.575f, -0.4f), Vec(0, 0, -1), "Anim/cutscenes/CutJovitaDeath.anim");
    }
    EndAtOnceUnless(placed);
    if (p) p->playAnimationFor("Anim/vedrin/mindcontrol.anim", 60);
    // Muted for the scene; the end gives back what the player had set.
    d.savedPos[FOUND_VOLUME].x = SoundVolume.fx();
    SoundVolume.fx(0);
    d.prepared = true;
    MarkActors({FALLING}, true);
    return;
  }
  EnemyManager* jovita = Actor(FALLING);
  FollowBone(FALLING);
  if (jovita && !After(FALLING, "slowmo")) {
    if (p) p->powerBeam(jovita->headPos(), MIND_BEAM);
    GetEffectsManager().setEffectPosition(jovita->pos());
  }
  if (Event(FALLING, "sfade")) GetStoryScreen().fade(3, 3, 1);
  SlowOn(FALLING, "slowmo", 1000, 0.01f);
  if (Event(FALLING, "groundhit"))
    if (Vec body; BoneCentre(jovita, "Body", body))
      GetEffectsManager().particlesInShape(10, body, "snow_splash2.particle", 0, 0, Vec(0, 0, 0), 0);
  SlowOn(FALLING, "Eyes", 2000, 0.2f);
  if (After(FALLING, "Eyes")) DarkenEyes(jovita);
  if (!Event(FALLING, "End") && d.step <= 0) return;
  SoundVolume.fx(d.savedPos[FOUND_VOLUME].x);
  DeathEnding(jovita);
}

// --- 18: the father, the detective and uncle Tom ---
namespace {
constexpr Int TABLE_FATHER = 1, TABLE_DETECTIVE = 2, TABLE_TOM = 3;
const Cast TABLE_CAST[] = {{TABLE_FATHER, 0, "Father", true}, {TABLE_DETECTIVE, 0, "Police01", true}};
const Placement AT_THE_TABLE[] = {
    {TABLE_FATHER, "C07_cop", 0, Vec(0, -0.4f, 0), Vec(1, 0, 0), "Anim/cutscenes/Cut07_father.anim"},
    {TABLE_DETECTIVE, "C07_cop", 0, Vec(0, -0.4f, 0), Vec(1, 0, 0), "Anim/cutscenes/Cut07_detective.anim"},
    {TABLE_TOM, "C07_cop", 0, Vec(0, -0.4f, 0), Vec(1, 0, 0), "Anim/cutscenes/Cut07_uncletom.anim"}};
} // namespace

void Run18() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) {
    GetGameMusic().play(6);
    ClearActors();
    TakeCast(TABLE_CAST);
    EnemyManager* tom = TakeActor(TABLE_TOM, "tom", true);
    if (!tom) Exit("Tom was not really working so whine to qor");
    if (tom->mesh) tom->mesh->hide("naked").show("normal");
    d.prepared = true;
    if (Point("C07_cop", 0))
      for (const Placement& p : AT_THE_TABLE) PlayAt(p);
    HidePlayer();
    return;
  }
  switch (d.step) {
    case 0:
      LinesIn(TABLE_DETECTIVE, DETECTIVE_CUT, 23, 27);
      LinesIn(TABLE_FATHER, CHARLES_CUT, 26, 27);
      LinesIn(TABLE_TOM, TOM_CUT, 1, 3);
      for (Int s : {TABLE_FATHER, TABLE_DETECTIVE, TABLE_TOM}) Footsteps(s, "wood", 5);
      FollowBone(TABLE_FATHER);
      if (Event(TABLE_FATHER, "End")) d.step = 1;
      return;
    case 1: StartNarration(5); return;
    default:
      if (NarrationWait(2)) return;
      MarkActors({TABLE_FATHER, TABLE_DETECTIVE, TABLE_TOM}, false);
      EndNarration();
      d.finish();
  }
}
} // namespace Scene::Winter

namespace Scene {
void Cutscene14() { Winter::Run14(); }
void Cutscene15() { Winter::Run15(); }
void Cutscene16() { Winter::Run16(); }
void Cutscene17() { Winter::Run17(); }
void Cutscene18() { Winter::Run18(); }
} // namespace Scene
