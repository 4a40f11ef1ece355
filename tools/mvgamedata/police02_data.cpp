// Terrence, the deputy, and the tearoom, in the world's far area away from
// the walks and the grandfather's rooms: his body ("Obj/Characters/sheriff",
// with "headPoint" and "NeckPoint" and the parts his death hides), his
// speech with the walkie-talkie's events ("AttachWalkie", "DetachWalkie"),
// his startles, the drawn gun and the three shots with their "shoot"; his
// patrol "sheriff" around the tearoom (the night of day 10 walks on from
// its point 14), his garden place "cops16dep", and the tearoom's places
// "tearoomPos" (the player) and "copTearoomPos" (he). The tearoom: the
// three crosses "tea_cross1" .. "tea_cross3" on its west wall, the statues
// "stat1" .. "stat4" that return to their places unless shot at, the gun
// "copsGun" and the walkie-talkie he holds, the switch "fan_switch" and the
// ceiling fan "tearoom_fan" (spinning on its skeleton), the markers
// "tearoomCam" and "fanCam"; the fan's, the whistles' and the blood's
// sounds and particles.
#include <set>
#include <span>
#include <string>
#include <vector>

#include "animation/animation.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "graphics/particles.h"
#include "math/box.h"
#include "math/shape.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WOOD[] = "Mtrl/House/wood.mtrl", WALL[] = "Mtrl/House/wall.mtrl";
constexpr char BODY[] = "Obj/Characters/sheriff";
constexpr char FAN_MODEL[] = "Obj/House/tearoomfan", FAN_ANIM[] = "Anim/items/tearoomceilingfan.anim",
               FAN_LOOSE_ANIM[] = "Anim/items/tearoomceilingfan2.anim";
constexpr char CROSS_MODEL[] = "House/wallcross", CROSS_DESTRUCT[] = "Obj/House/wallcross.destruct";
const Vec      ROOM(38, 0, 38); // the tearoom's south-west corner; it is 8 m square

// His actions: the file, its length and its events (name, time).
struct ActionAnim {
  const char* file;
  Flt         length;
  std::vector<std::pair<const char*, Flt>> events;
};
const ActionAnim ACTIONS[] = {
    {"Anim/sheriff/cutscene21.anim", 6, {{"AttachWalkie", 1}, {"DetachWalkie", 4.5f}}},
    {"Anim/cop01/scare_left.anim", 1.2f, {}},
    {"Anim/cop01/scare_right.anim", 1.2f, {}},
    {"Anim/cop01/draw_weapon.anim", 1.5f, {}},
    {"Anim/cop01/shoot.anim", 1, {{"shoot", 0.4f}}},
    {"Anim/cop01/shoot_up.anim", 1, {{"shoot", 0.4f}}},
    {"Anim/cop01/shoot_down.anim", 1, {{"shoot", 0.4f}}},
};

// His patrol round the tearoom: 16 points (he walks on from point 14 on the
// night of day 10).
std::vector<Vec> Patrol() {
  std::vector<Vec> v;
  for (Int i = 0; i < 4; i++) v.push_back(ROOM + Vec(-2 + 3 * Flt(i), 0.1f, -2));
  for (Int i = 0; i < 4; i++) v.push_back(ROOM + Vec(10, 0.1f, -2 + 3 * Flt(i)));
  for (Int i = 0; i < 4; i++) v.push_back(ROOM + Vec(10 - 3 * Flt(i), 0.1f, 10));
  for (Int i = 0; i < 4; i++) v.push_back(ROOM + Vec(-2, 0.1f, 10 - 3 * Flt(i)));
  return v;
}
const struct {
  const char*      name;
  std::vector<Vec> points;
} WAYS[] = {
    {"sheriff", Patrol()},
    {"cops16dep", {Vec(46, 0.1f, 46), Vec(47, 0.1f, 46)}},
    {"tearoomPos", {ROOM + Vec(4, 0.1f, 2)}},
    {"copTearoomPos", {ROOM + Vec(4, 0.1f, 6)}},
};

// The tearoom's items: name, model, weight class, box, where it stands and
// whether it goes back to its place when unseen.
struct PropRow {
  const char* name;
  const char* model;
  Int         weight;
  Box         box;
  Vec         at;
  bool        resetPos;
};
const Box     STATUE(Vec(-0.12f, 0, -0.12f), Vec(0.12f, 0.5f, 0.12f));
const PropRow PROPS[] = {
    {"stat1", "Items/teastatue", 2, STATUE, ROOM + Vec(1, 0.05f, 4), true},
    {"stat2", "Items/teastatue", 2, STATUE, ROOM + Vec(1, 0.05f, 5), true},
    {"stat3", "Items/teastatue", 2, STATUE, ROOM + Vec(7, 0.05f, 4), true},
    {"stat4", "Items/teastatue", 2, STATUE, ROOM + Vec(7, 0.05f, 5), true},
    {"copsGun", "Items/copsgun", 3, Box(Vec(-0.02f, 0, -0.1f), Vec(0.02f, 0.1f, 0.1f)), ROOM + Vec(4.3f, 1, 6), false},
    {"walkietalkie", "Items/walkietalkie", 3, Box(Vec(-0.03f, 0, -0.02f), Vec(0.03f, 0.15f, 0.02f)),
     ROOM + Vec(3.7f, 1, 6), false},
    {"fan_switch", "Items/fanswitch", 3, Box(Vec(-0.05f, -0.08f, 0), Vec(0.05f, 0.08f, 0.03f)),
     ROOM + Vec(7.9f, 1.3f, 6.5f), false},
};

bool WriteAction(Out& out, const ActionAnim& d) {
  Animation a;
  a._length = d.length;
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {d.length / 2, Vec(0, -0.05f, 0), Vec(0, 0, 0)};
  for (const auto& [name, at] : d.events) a.events.New().set(name, at);
  return out.done(d.file, a.save(out.path(d.file)));
}

// The fan's blades turning about its bone: calmly while it hangs, wobbling
// once loose.
bool WriteFanAnim(Out& out, const char* file, Flt wobble) {
  Animation a;
  a._length = 1;
  a.loop(true);
  AnimKeys& k = a.getBone("Blades");
  k.poss.setNum(3);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {0.5f, Vec(wobble, 0, 0), Vec(0, 0, 0)};
  k.poss[2] = {1, Vec(0, 0, 0), Vec(0, 0, 0)};
  return out.done(file, a.save(out.path(file)));
}

// The death's blood and the fan's exhaust (the face spray comes with Tom's scene):
// file, image, colour, count, radius, life, velocity and acceleration.
struct ParticleRow {
  const char* file;
  const char* image;
  Color       color;
  Int         count;
  Flt         radius, life;
  Vec         vel, accel;
};
const ParticleRow PARTICLES[] = {
    {"particle/bloodburst2.particle", "particle/blood.gfx", Color(150, 10, 10, 255), 30, 0.05f, 0.8f, Vec(0, 0.8f, 0),
     Vec(0, -3, 0)},
    {"particle/bloodburst9.particle", "particle/blood.gfx", Color(120, 5, 5, 255), 40, 0.06f, 1.0f, Vec(0, 1, 0),
     Vec(0, -3, 0)},
    {"particle/exhaustgas.particle", "particle/smoke.gfx", Color(70, 70, 70, 160), 16, 0.2f, 1.5f, Vec(0, 0.4f, 0),
     Vec(0, 0.1f, 0)},
};

bool WriteParticles(Out& out) {
  for (const ParticleRow& d : PARTICLES) {
    ImagePtr image;
    image.require(Str(d.image));
    Particles p;
    p.create(image, d.color, d.count, d.radius, d.life);
    p.reborn = true;
    p.vel_constant = d.vel;
    p.accel = d.accel;
    p.vel_random = 0.5f;
    p.source(Shape(Vec(0, 0, 0)));
    if (!out.done(d.file, p.save(out.path(d.file), false))) return false;
  }
  return true;
}

Game::AreaObj Item(Int n, const PropRow& p) {
  Game::AreaObj o = Placed(n, "OBJ_ITEM", p.model, p.at);
  NewParam(o, u"name", PARAM_STR).text = Str(p.name);
  NewParam(o, u"weight", PARAM_FLT).value.f = Flt(p.weight);
  if (p.resetPos) NewParam(o, u"resetPos", PARAM_BOOL).value.b = true;
  o.sortParams();
  return o;
}
} // namespace

bool WritePolice02Models(Out& out, const std::string& world) {
  if (!WriteCharacterBody(out, BODY, {"body", "head", "eyes", "deadhead"},
                          {{"headPoint", Vec(0, 1.65f, 0.05f)}, {"NeckPoint", Vec(0, 1.5f, 0)}}))
    return false;
  for (const ActionAnim& a : ACTIONS)
    if (!WriteAction(out, a)) return false;
  std::set<std::string> models;
  for (const PropRow& p : PROPS)
    if (models.insert(p.model).second && !WriteBoxModel(out, p.model, p.weight == 3 ? WALL : WOOD, p.box))
      return false;
  if (!WriteSkinnedModel(out, FAN_MODEL, "Blades", Vec(0, 0, 0), Vec(0, -0.2f, 0),
                         {{"hub", Box(Vec(-0.08f, -0.2f, -0.08f), Vec(0.08f, 0, 0.08f))},
                          {"blades", Box(Vec(-0.6f, -0.22f, -0.06f), Vec(0.6f, -0.2f, 0.06f))}},
                         WOOD) ||
      !WriteFanAnim(out, FAN_ANIM, 0) || !WriteFanAnim(out, FAN_LOOSE_ANIM, 0.05f) || !WriteParticles(out))
    return false;
  for (const char* s : {"Sound/VoiceOvers_en/vo_male_whistle.wav", "Sound/VoiceOvers_en/vo_male_whistle2.wav",
                        "Sound/VoiceOvers_en/vo_male_whistle3.wav", "sound/sfx/object_ceiling_fan_destroy.wav",
                        "sound/sfx/object_ceiling_fan_fast.wav"})
    if (!WriteToneSound(out, s, 400)) return false;
  for (const auto& w : WAYS)
    if (!WriteWalk(out, world, w.name, std::span<const Vec>(w.points.data(), w.points.size()))) return false;
  return true;
}

void HousePolice02(std::vector<Game::AreaObj>& v, Int& n) {
  Game::AreaObj deputy = Placed(++n, "OBJ_CHR", "Characters/sheriff", Patrol()[0]);
  NewParam(deputy, u"name", PARAM_STR).text = u"Police02";
  NewParam(deputy, u"behaviorType", PARAM_INT).value.i = 2;
  deputy.sortParams();
  v.push_back(deputy);
  // The tearoom's floor and its walls on the north and west.
  v.push_back(Placed(++n, "OBJ_STATIC", "House/floor", ROOM + Vec(4, 0, 4)));
  v.push_back(Placed(++n, "OBJ_WALL", "House/wall_long", ROOM + Vec(4, 0, 8)));
  v.push_back(Placed(++n, "OBJ_WALL", "House/wall_long", ROOM + Vec(0, 0, 4), PI_2));
  for (Int i = 0; i < 3; i++) {
    Game::AreaObj cross = Placed(++n, "OBJ_DESTRUCTIBLE", CROSS_MODEL, ROOM + Vec(0.2f, 1.2f, 3 + Flt(i)), PI_2);
    NewParam(cross, u"name", PARAM_STR).text = S + "tea_cross" + (i + 1);
    NewParam(cross, u"cross", PARAM_BOOL).value.b = true;
    NewParam(cross, u"destruct", PARAM_STR).text = Str(CROSS_DESTRUCT);
    cross.sortParams();
    v.push_back(cross);
  }
  for (const PropRow& p : PROPS) v.push_back(Item(++n, p));
  // The fan under the ceiling, held still until it breaks loose.
  Game::AreaObj fan = Placed(++n, "OBJ_ITEM", "House/tearoomfan", ROOM + Vec(4, 2.55f, 4));
  NewParam(fan, u"name", PARAM_STR).text = u"tearoom_fan";
  NewParam(fan, u"weight", PARAM_FLT).value.f = 2;
  NewParam(fan, u"anim", PARAM_STR).text = Str(FAN_ANIM);
  fan.sortParams();
  v.push_back(fan);
  v.push_back(CameraMarker(++n, "tearoomCam", ROOM + Vec(4, 2, 0.5f), 0, 0));
  v.push_back(CameraMarker(++n, "fanCam", ROOM + Vec(6.5f, 2.2f, 1.5f), -0.6f, 0));
}
} // namespace MVGameData
