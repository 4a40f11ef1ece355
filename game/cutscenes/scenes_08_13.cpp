// The cutscenes of three deaths and the talks after them: 8 the janitor at
// the piano "flygel", 9 the father and the detective after it; 10 the
// butcher at the circular saw, 11 the father and the detective in the
// workroom with narration 2; 12 agnes among the crows with the tray, 13 the
// family and the detective in the tea room with narration 3. The deaths
// cannot be skipped and end with the dead character's script; the talks are
// started with the new-day option, so their ends begin the next day.
//
// Each routine follows its scene's set-up and step tables; the moves all
// scenes share are in scene_moves.h. A death whose dying character plays no
// animation (the character, its waypoint or its animation missing) would
// never see its "End" and cannot be skipped: it ends at once.
//
// Sections: shared by these scenes · 8 · 9 · 10 · 11 · 12 · 13
#include <initializer_list>

#include "base/exit.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/enemy_script.h"
#include "cutscenes/cutscene_director.h"
#include "cutscenes/scene_moves.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "math/matrix.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/doors_object.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/static_animated.h"
#include "objects/usable_animated.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "sound/sound.h"
#include "sound/sound_init.h"

using namespace MV;

namespace Scene {
namespace scenes_08_13 {
// --- shared by these scenes ---
constexpr CChar8* VO_FOLDER = "Sound/VoiceOvers_";
constexpr CChar8* BEAM = "mindcontrol.particle";
constexpr CChar8* WATCHING = "Anim/cutscenes/Cut20_vedrin.anim"; // the player's pose while he makes a death

// An event of the actor's body and its sound at the actor's head, range 1.
void EventSoundsAt(Int slot, std::initializer_list<EventSound> rows) {
  for (const EventSound& r : rows)
    if (EnemyManager* a = Actor(slot); a && Event(slot, r.event)) SoundPlay(r.file, a->headPos(), 1, r.volume, VOLUME_FX);
}
// An event of the actor's body and the voice-over it plays.
void EventVoices(Int slot, CChar8* folder, std::initializer_list<EventSound> rows) {
  for (const EventSound& r : rows)
    if (Event(slot, r.event)) VoiceOver(folder, r.file, r.volume);
}

// The player where he watches a death he makes: on point 1 of the
// waypoint, his action broken off, in his watching pose. The waypoint
// missing leaves him where he stands (placing him there would end the
// program).
void PlayerWatches(CChar8* waypoint) {
  Player* p = ThePlayer();
  if (!p) return;
  if (Point(waypoint, 1)) p->teleportToWaypoint(waypoint, 1);
  p->actionBreak();
  p->playAnimation(WATCHING);
}

// The closing of a death: the music back, the fade, the dying character's
// script, finish.
void DeathEnding(Int slot) {
  GetGameMusic().play(0);
  GetEffectsManager().fade(0, 3, 1);
  Die(Actor(slot));
  Dir().finish();
}
// A death's closing moment: its "End", a skip, or a dying character that
// plays nothing.
Bool DeathOver(Int slot) {
  const EnemyManager* a = Actor(slot);
  return !a || !a->mainMotion.is() || Event(slot, "End") || Dir().step > 0;
}

// The actor's mesh with every part shown but its head (a death's wound).
void Headless(EnemyManager* a) {
  if (a && a->mesh) a->mesh->showAll().hide("Head");
}

// Particles of the effects pool: slot, file, size 5, reset, no velocity.
void Burst(Int slot, const Vec& at, CChar8* file) { GetEffectsManager().particlesAt(slot, at, file, true, Vec(0, 0, 0), 5); }

// The player by an actor (the offset from its position), hidden and
// frozen; without the actor he stays where he is, hidden and frozen.
void PlayerOutOfView(Int slot, const Vec& offset) {
  if (Player* p = ThePlayer(); p && Actor(slot)) p->pos(Actor(slot)->pos() + offset);
  HidePlayer();
  FreezePlayer();
}

// The narration's closing: the flag cleared and its sound stopped.
void NarrationOff() {
  StoryScreen& story = GetStoryScreen();
  story.narrationRunning = false;
  story.narration.stop();
}
} // namespace scenes_08_13
using namespace scenes_08_13;

// --- 8: the janitor's death at the piano ---
namespace scenes_08_13 {
const Placement JANITOR_DIES{1, "janitorDeath", 0, Vec(0, 0, 0), Vec(0, 0, -1), "Anim/cutscenes/CutJanitorDeath.anim"};
} // namespace scenes_08_13

void Cutscene08() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) {
    d.setSkipLocked(true);
    GetGameMusic().play(10);
    TakeActor(1, "Janitor");
    if (ItemObject* piano = static_cast<ItemObject*>(FindProp(1, Kind::ITEM, "flygel"))) {
      piano->animTime = 0;
      piano->setAnimating(true);
    }
    PlayerWatches("vedrin_grandfather1");
    if (ItemObject* piano = Item(1)) piano->setAnimating(true);
    PlayAt(JANITOR_DIES);
    d.prepared = true;
    return;
  }
  EnemyManager* ivor = Actor(1);
  FollowBone(1);
  if (ItemObject* piano = Item(1)) {
    const Vec at = piano->pos() + Vec(0, 0, 1);
    if (Player* p = ThePlayer()) p->powerBeam(at, BEAM);
    GetEffectsManager().setEffectPosition(at);
  }
  EventVoices(1, VO_FOLDER, {{"Yell", "/vo_ivor_dead.wav", 0.5f}});
  if (ivor && Event(1, "Die")) {
    EffectsManager& fx = GetEffectsManager();
    const Vec       head = ivor->headPos();
    fx.setBlood("janitorblood", 20);
    MakeProp("particles/dust/largedustcloud", head - Vec(0, 1, 0), 2);
    GetStoryScreen().slowMotion(300, 0.05f);
    fx.screenBlood(1);
    Burst(5, head, "bloodBurst6.particle");
    Burst(6, head, "bloodBurst5.particle");
    Burst(7, head - Vec(0, 0.1f, 0), "bloodBurst7.particle");
    Headless(ivor);
  }
  if (DeathOver(1)) DeathEnding(1);
}

// --- 9: the father and the detective after the janitor's death ---
namespace scenes_08_13 {
const Placement AFTER_JANITOR[] = {
    {1, "Cutscene03Main", 0, Vec(0, -0.1f, 0), Vec(-1, 0, 0), "Anim/cutscenes/Cut03_father.anim"},
    {2, "Cutscene03Main", 0, Vec(0, -0.05f, 0), Vec(-1, 0, 0), "Anim/cutscenes/Cut03_detective.anim"},
};
} // namespace scenes_08_13

void Cutscene09() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) {
    GetGameMusic().play(6);
    GetWorldTime().setTime(7, 30, false, 0);
    TakeActor(1, "Father", true);
    TakeActor(2, "Police01", true);
    PlayerOutOfView(2, Vec(0, 0, 2));
    d.prepared = true;
    for (const Placement& p : AFTER_JANITOR) PlayAt(p);
    return;
  }
  Lines(2, DETECTIVE_CUT);
  Lines(1, CHARLES_CUT);
  Footsteps(1, "tile", 5);
  Footsteps(2, "tile", 5);
  FollowBone(1);
  if (Event(1, "End") || d.step > 0) {
    Release(Actor(1));
    Release(Actor(2));
    d.finish();
  }
}

// --- 10: the butcher and the circular saw ---
namespace scenes_08_13 {
const Placement BUTCHER_FALLS{1, "Butcher", 1, Vec(0, -0.45f, 0), Vec(0, 0, 1), "Anim/butcher/fall.anim"};
constexpr Flt BUTTON_GLOW = 0.9f; // the saw button's glow rises to this

// The saw's blood point: element 1 of savedPos (the butcher's slot, cleared
// before finish so that he stays where he fell).
Vec& SawBlood() { return Dir().savedPos[1]; }
} // namespace scenes_08_13

void Cutscene10() {
  CutsceneDirector& d = Dir();
  GameGlobals&      g = GetGameGlobals();
  if (!d.prepared) {
    d.setSkipLocked(true);
    GetGameMusic().play(8);
    TakeActor(1, "Butcher");
    Script::EachNamed(g.usableAnimated, "circularsaw", [](UsableAnimated& saw) {
      saw.use(1);
      if (const OrientP* blood = saw.skel.findPoint("Blood")) SawBlood() = blood->pos;
    });
    PlayerWatches("copButchery");
    FindProp(1, Kind::ITEM, "sawbutton");
    PlayAt(BUTCHER_FALLS);
    d.prepared = true;
    return;
  }
  EnemyManager* jed = Actor(1);
  if (Event(1, "Light")) Script::EachNamed(g.coneLights, "blight", [](ObjLightCone& l) { l.timeOn = true; });
  FollowBone(1);
  SlowOn(1, "SlowMo", 1000, 0.05f);
  if (ItemObject* button = Item(1)) {
    if (!After(1, "Button")) {
      GetEffectsManager().setEffectPosition(button->pos());
      if (Player* p = ThePlayer()) p->powerBeam(button->pos(), BEAM);
    } else if (Mesh* m = button->mesh()(); m && m->parts.elms()) {
      if (Material* mat = m->parts[0].material(0)(); mat && mat->glow < BUTTON_GLOW)
        AdjustValTime(mat->glow, 1, 0.1f, Time.d());
    }
  }
  EventSounds(1, {{"Button", "sound/sfx/ui_item_get.ogg", 0.5f}, {"Saw", "sound/sfx/effect_meat_sawing.ogg", 0.3f}});
  EventVoices(1, VO_FOLDER, {{"Yell", "/vo_jed_dead.wav", 0.5f}});
  if (Event(1, "SwitchHead")) {
    GetGameMusic().play(5);
    Sound("sound/sfx/effect_goresounds.ogg", 0.5f);
    Headless(jed);
    Burst(4, SawBlood(), "bloodSpray.particle");
    Burst(5, SawBlood(), "bloodSpray2.particle");
  }
  if (Event(1, "Blood")) {
    GetEffectsManager().screenBlood(1);
    Burst(1, SawBlood(), "bloodSpray.particle");
    Burst(2, SawBlood(), "bloodSpray2.particle");
  }
  if (DeathOver(1)) {
    SawBlood().zero();
    DeathEnding(1);
  }
}

// --- 11: the father and the detective in the workroom ---
namespace scenes_08_13 {
const Placement WORKROOM[] = {
    {1, "C04_cop", 0, Vec(0, 0, 0), Vec(1, 0, 0), "Anim/cutscenes/Cut04_father.anim"},
    {2, "C04_cop", 0, Vec(0, 0, 0), Vec(1, 0, 0), "Anim/cutscenes/Cut04_detective.anim"},
};
constexpr Int WORKROOM_NARRATION = 2;
} // namespace scenes_08_13

void Cutscene11() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) {
    GetGameMusic().play(6);
    TakeActor(1, "Father", true);
    TakeActor(2, "Police01", true);
    if (ItemObject* cup = static_cast<ItemObject*>(FindProp(1, Kind::ITEM, "fathersCup"))) cup->actor().kinematic(true);
    PlayerOutOfView(2, Vec(0, 0, 1));
    d.prepared = true;
    for (const Placement& p : WORKROOM) PlayAt(p);
    return;
  }
  if (d.step == 0) {
    Lines(2, DETECTIVE_CUT);
    Lines(1, CHARLES_CUT);
    EventSoundsAt(1, {{"mug", "sound/sfx/sfx_mug.wav", 5},
                      {"mug2", "sound/sfx/sfx_mug2.wav", 5},
                      {"tablehit", "sound/sfx/sfx_tablehit.wav", 5},
                      {"tablehit2", "sound/sfx/sfx_tablehit2.wav", 5}});
    FollowBone(1);
    Footsteps(1, "wood", 5);
    Footsteps(2, "wood", 5);
    PropToBone(1, 1);
    EventVoices(1, "sound/VoiceOvers_",
                {{"Line1", "/vo_father_22.wav", 0.25f},
                 {"Line2", "/vo_father_23.wav", 0.25f},
                 {"Line3", "/vo_father_24.wav", 0.25f}});
    EventSounds(1, {{"drink", "sound/sfx/sfx_drink.wav", 0.25f}, {"cup", "sound/sfx/effect_dropwood.wav", 0.25f}});
    if (EnemyManager* father = Actor(1); father && Event(1, "Door"))
      EachDoor("fatherworkroom", [father](DoorsObject& door) {
        const Vec at = father->pos();
        door.openFrom(at.x, at.y, at.z, 1);
      });
    if (Event(1, "End")) d.step = 1;
    return;
  }
  if (d.step == 1) {
    GetStoryScreen().startNarration(WORKROOM_NARRATION, true);
    d.step = 2;
    return;
  }
  if (NarrationWait(2)) return;
  Release(Actor(1));
  Release(Actor(2));
  GetGameMusic().play(0);
  GetEffectsManager().fade(0, 3, 1);
  NarrationOff();
  d.finish();
}

// --- 12: agnes's death with the crows and the tray ---
namespace scenes_08_13 {
constexpr CChar8* CROW = "birdagnes";

void Crows(void (*f)(StaticAnimated&)) { Script::EachNamed(GetGameGlobals().animatedStatics, CROW, f); }
} // namespace scenes_08_13

void Cutscene12() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) {
    d.setSkipLocked(true);
    Preset("spring", 0, 2);
    GetGameMusic().play(8);
    if (EnemyManager* agnes = TakeActor(1, "agnes"); agnes && agnes->mesh) agnes->mesh->hide("Pen").show("Bread");
    Crows([](StaticAnimated& crow) {
      crow.bird = false;
      crow.setAnimating(true);
    });
    if (ItemObject* tray = static_cast<ItemObject*>(FindProp(1, Kind::ITEM, "tray")); tray && tray->mesh())
      tray->mesh()->show("plates");
    if (EnemyManager* agnes = Actor(1)) {
      const Vec at = agnes->ctrl.actor.pos();
      Place(agnes, at, at + Vec(0, 0, 1), "Anim/agnes/die.anim");
    }
    d.prepared = true;
    return;
  }
  EnemyManager* agnes = Actor(1);
  FollowBone(1);
  if (ItemObject* tray = Item(1); tray && agnes)
    if (const OrientP* p = agnes->skel.findPoint("trayPoint")) tray->matrix(Matrix().setPosDir(p->pos, p->dir));
  SlowOn(1, "SlowMo", 1000, 0.05f);
  EventSounds(1, {{"Bird1", "Sound/sfx/object_crow_01.wav", 0.5f},
                  {"Bird2", "Sound/sfx/object_crow_02.wav", 0.5f},
                  {"Bird3", "Sound/sfx/object_crow_03.wav", 0.5f},
                  {"step1", "Sound/sfx/object_crowstep_01.wav", 0.5f},
                  {"step2", "Sound/sfx/object_crowstep_02.wav", 0.5f},
                  {"bang", "Sound/sfx/sfx_banging.wav", 0.5f},
                  {"rustle", "Sound/sfx/sfx_paperrustle.wav", 0.5f}});
  if (agnes && Event(1, "Die")) {
    // Her death cry on her own voice. Without a sound device it is silent;
    // with one, a voice file that cannot be made is missing game data.
    agnes->voice.create(Str(VO_FOLDER) + GetLocalization().voiceLanguage + "/vo_agnes_dead.wav", false, 0.5f,
                        VOLUME_VOICE);
    if (!agnes->voice.play() && SoundReady()) Exit("FUQ");
  }
  if (DeathOver(1)) {
    Crows([](StaticAnimated& crow) { crow.removeRequest = true; });
    GetGameMusic().play(0);
    if (agnes && agnes->script) agnes->script->die();
    d.finish();
  }
}

// --- 13: the family and the detective in the tea room ---
namespace scenes_08_13 {
const Placement TEA_ROOM[] = {
    {1, "cutscene05", 0, Vec(0, 0, 0), Vec(0, 0, -1), "Anim/cutscenes/Cut05_father.anim"},
    {2, "cutscene05", 0, Vec(0, 0, 0), Vec(0, 0, -1), "Anim/cutscenes/Cut05_detective.anim"},
    {3, "cutscene05", 0, Vec(0, 0, -0.1f), Vec(0, 0, -1), "Anim/cutscenes/Cut05_mother.anim"},
};
constexpr Int TEA_ROOM_NARRATION = 3;
} // namespace scenes_08_13

void Cutscene13() {
  CutsceneDirector& d = Dir();
  if (!d.prepared) {
    GetGameMusic().play(6);
    GetWorldTime().setTime(7, 30, false, 0);
    // Their places only: finish leaves their AI states alone.
    for (const auto& [slot, name] : {std::pair{1, "Father"}, {2, "Police01"}, {3, "Mother"}}) {
      TakeActor(slot, name, true);
      d.savedState[slot] = 0;
    }
    d.prepared = true;
    if (ItemObject* cup = static_cast<ItemObject*>(FindProp(1, Kind::ITEM, "fathersCup"))) cup->actor().kinematic(true);
    for (const Placement& p : TEA_ROOM) PlayAt(p);
    HidePlayer();
    // The detective's cup needs his prop bone: a body without it is broken
    // game data.
    if (EnemyManager* cop = Actor(2); cop && !cop->skel.findBone(PROP_BONE))
      Exit("Error:21235 \n COP MISSING EXTERN02 BONe");
    Script::EachNamed(GetGameGlobals().usableAnimated, "tearoomtv", [](UsableAnimated& tv) { tv.use(1); });
    return;
  }
  if (d.step == 0) {
    for (const Placement& p : TEA_ROOM) PlayAt(p);
    d.step = 1;
    return;
  }
  if (d.step == 1) {
    Lines(2, DETECTIVE_CUT);
    Lines(1, CHARLES_CUT);
    Lines(3, NANCY_CUT);
    FollowBone(1);
    EventSounds(2, {{"Drink", "sound/sfx/sfx_drink.wav", 0.25f}, {"lay", "sound/sfx/effect_dropwood.wav", 0.25f}});
    Footsteps(2, "wood", 1);
    Footsteps(1, "wood", 1);
    Footsteps(3, "wood", 5);
    PropToBone(1, 2);
    if (Event(1, "End")) d.step = 2;
    return;
  }
  if (d.step == 2) {
    GetStoryScreen().startNarration(TEA_ROOM_NARRATION, true);
    d.step = 3;
    return;
  }
  if (NarrationWait(3)) return;
  NarrationOff();
  for (Int slot : {1, 2, 3})
    if (EnemyManager* a = Actor(slot)) a->ctrl.actor.active(true);
  d.finish();
}
} // namespace Scene
