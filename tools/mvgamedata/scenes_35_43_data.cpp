// What the end of the story plays: the player's burning of the house with
// its events, the final scenes' poses of the Father, the priests and the
// player with theirs, the wake-up, the test scene's pose, their one-shot
// sounds, the smoke of a blast and the policeman at the car
// ("obj/special/cop.obj"); the waypoint "C13" (the Father with the book)
// beside his day-14 spot "Cutscene13"; in the final world the waypoints
// "CutEndStartC" (by "CutEndStartB"), "endScene" and "endVedrin" (the car
// and the player's walk to it, off "start") and the markers "start_run"
// and "endScene" off the lobby.
//
// Index: timings · writers · the scenes' files · the final world's markers
#include <string>
#include <vector>

#include "animation/animation.h"
#include "base/text_compare.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace scenes_35_43 {
constexpr char HOUSE[] = "World/world.world", FINAL[] = "World/finalscene.world";

// --- timings ---
struct At {
  const char* event;
  Flt         time;
};
struct SceneAnim {
  const char*     file;
  Flt             length;
  std::vector<At> events;
};
const SceneAnim ANIMS[] = {
    // The player's combustion sets the house alight.
    {"Anim/Vedrin/sheriff_death.anim",
     6,
     {{"f2", 0.8f}, {"FireSound", 1.2f}, {"combEffect", 2.0f}, {"fullFlames", 4.5f}, {"End", 5.6f}}},
    // The Father charged by the priests' words, and his blasts.
    {"Anim/cutscenes/CutEndStartB_father.anim",
     6,
     {{"slowmo", 0.5f}, {"fireStart", 1.0f}, {"f1", 2.5f}, {"fireStop", 3.0f}, {"f2", 4.0f}, {"End", 5.5f}}},
    {"Anim/cutscenes/CutEndStartB_priest01.anim", 6, {{"Line1", 1.2f}, {"Line2", 3.2f}}},
    {"Anim/cutscenes/CutEndStartB_priest02.anim", 6, {}},
    {"Anim/cutscenes/CutEndStartB_vedrin.anim", 6, {}},
    // The Father alone.
    {"Anim/cutscenes/CutEndStartC_father.anim", 5, {{"slowmo", 1.0f}, {"f2", 2.5f}, {"End", 4.5f}}},
    {"Anim/cutscenes/CutEndStartC_vedrin.anim", 5, {}},
    // Up from the bed; the thumb of a foot on the carpet.
    {"Anim/vedrin/get_up.anim", 4, {{"thumb", 1.5f}}},
    {"Anim/cop01/testidle.anim", 2, {}},
};
// The burning house's sound. The scenes' other sounds are the powers' and
// the footsteps' (names are found whatever their letter case).
const struct {
  const char* file;
  int         ms;
} SOUNDS[] = {{"sound/sfx/ambience_house_fire.wav", 800}};

// --- writers ---
bool WriteAnim(Out& out, const SceneAnim& s) {
  Animation a;
  a._length = s.length;
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {s.length, Vec(0, -0.05f, 0.1f), Vec(0, 0, 0)};
  for (const At& e : s.events) a.events.New().set(e.event, e.time);
  return out.done(s.file, a.save(out.path(s.file)));
}

// Point n of a waypoint written before.
bool PointOf(Out& out, const char* world, const char* name, Int n, Vec& at) {
  const std::string file = std::string(world) + "/Game/Waypoint/" + name;
  Game::Waypoint    w;
  if (!w.load(out.path(file)) || n >= w.points.elms()) {
    out.error = file + ": no point " + std::to_string(n);
    return false;
  }
  at = w.points[n].pos;
  return true;
}

// The smoke a blast leaves: an emitter of the fires' smoke.
bool WriteSmokeFire(Out& out) {
  constexpr char FILE[] = "obj/particles/fire/smokefire.obj";
  Game::ObjParams o;
  o.type(true, "OBJ_PARTICLES");
  NewParam(o, u"particles", PARAM_STR).text = u"particle/fire_smoke.particle";
  o.sortParams();
  return out.done(FILE, o.save(out.path(FILE)));
}

// The policeman at the car: the detective's body, no story role (no script
// of the household takes him).
bool WriteCop(Out& out) {
  constexpr char FILE[] = "obj/special/cop.obj";
  Game::ObjParams o;
  o.type(true, "OBJ_CHR");
  o.mesh(true, MeshPtr().require(u"Obj/Characters/cop01.mesh"));
  o.phys(true, PhysBodyPtr().require(u"Obj/Characters/cop01.phys"));
  NewParam(o, u"name", PARAM_STR).text = u"cop";
  NewParam(o, u"behaviorType", PARAM_INT).value.i = 2;
  for (Int i = 1; i <= 6; i++) {
    Char n[8] = u"action0";
    n[6] = Char(u'0' + i);
    NewParam(o, n, PARAM_STR).text = u"Anim/cop01/testidle.anim";
  }
  NewParam(o, u"mc", PARAM_BOOL).value.b = false;
  o.sortParams();
  return out.done(FILE, o.save(out.path(FILE)));
}

// --- the scenes' files ---
bool WriteAll(Out& out) {
  for (const SceneAnim& a : ANIMS)
    if (!WriteAnim(out, a)) return false;
  for (const auto& s : SOUNDS)
    if (!WriteToneSound(out, s.file, s.ms)) return false;
  if (!WriteSmokeFire(out) || !WriteCop(out)) return false;
  // The Father with the book, a step from his day-14 spot.
  Vec book, stageB, start;
  if (!PointOf(out, HOUSE, "Cutscene13", 0, book) || !PointOf(out, FINAL, "CutEndStartB", 0, stageB) ||
      !PointOf(out, FINAL, "start", 0, start))
    return false;
  // "CutEndStartC": the Father beside the priests' stage (point 0), the
  // player facing him from the lobby's side (1), the Father's place after
  // (2). "endScene": the player at the car (0), the policeman (1), where the
  // player looks (2); "endVedrin" the walk there.
  return WriteWalk(out, HOUSE, "C13", {book + Vec(1, 0, 0), book + Vec(1, 0, 1)}) &&
         WriteWalk(out, FINAL, "CutEndStartC", {stageB + Vec(2, 0, 0), stageB + Vec(2, 0, 3), stageB + Vec(2, 0, -2)}) &&
         WriteWalk(out, FINAL, "endScene", {start + Vec(3, 0, -3), start + Vec(5, 0, -3), start + Vec(4, 0, -6)}) &&
         WriteWalk(out, FINAL, "endVedrin", {start + Vec(1, 0, -1), start + Vec(3, 0, -3)});
}
} // namespace scenes_35_43

bool WriteScenes35To43(Out& out) { return scenes_35_43::WriteAll(out); }

// --- the final world's markers ---
void FinalScenes35To43(std::vector<Game::AreaObj>& v, Int& n) {
  for (const Game::AreaObj& o : v)
    if (const Param* p = o.findParam(u"name"); p && Equal(p->asText()(), u"lobby")) {
      const Vec lobby = o.matrix.pos;
      v.push_back(CameraMarker(++n, "start_run", lobby + Vec(-3, 2, -8), 0.4f, 3));
      v.push_back(CameraMarker(++n, "endScene", lobby + Vec(6, 3, -10), -0.6f, 3));
      return;
    }
}
} // namespace MVGameData
