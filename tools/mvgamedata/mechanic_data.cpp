// Will's workshop in the world's east area, south of the Driver's garage
// and off the day's walks: his body with the hidden "cuffs" and his hand
// points "HandPointL" and "HandPointR" (and the "HandPoint" his flashlight
// hangs from), his idle pose and four actions under "Anim/mechanic/", the
// air-conditioning switch "acSwitch" (mind control's destination) and its
// propeller "ac_propel", the cage "cagedoor" with the power drill inside,
// his carburettor "carb" and oily rag "ragoil", the oil can's "cork" above
// his handcuffed place with the pool "oil" below it, his corpse
// "willcorpse", the garage's door "vedrin_grandfather4", the camera markers
// "driver_mechanic", "ac_cam" and "cagecam", his waypoints "Mechanic"
// (point 6 beside the washing machine of Susan's corner, read by its name),
// "mechanicNight10" and "MechanicHandcuffs", the washing machine's closing
// and breaking animations, the oil's particles and his sounds.
#include <string>
#include <vector>

#include "animation/animation.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "graphics/particles.h"
#include "game_data_parts.h"
#include "math/box.h"
#include "math/shape.h"
#include "mesh/material.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WORLD_FOLDER[] = "World/world.world";
constexpr char BODY[] = "Obj/Characters/Mechanic", OVERALLS[] = "Mtrl/Characters/mechanic.mtrl", WOOD[] = "Mtrl/House/wood.mtrl", WALL[] = "Mtrl/House/wall.mtrl",
               CLOTH[] = "Mtrl/House/cloth.mtrl";
const Vec      SHOP(54, 0.1f, 16);            // point 0 of his waypoint (the east area)
const Vec      CUFFS = SHOP + Vec(4, 0, 5);    // where he stands handcuffed
const Vec      CAGE = SHOP + Vec(-4, 0, 4);    // the cage with the power drill

// His idle pose and actions: 1 working at the bench, 2 repairing (held), 3
// a shrug, 4 the oil poured over him (and the flinch at a charging
// combustion). He reads no events of them.
const struct {
  const char* file;
  Flt         length;
  bool        loop;
} ANIMS[] = {{"Anim/mechanic/idle.anim", 2, true},    {"Anim/mechanic/work.anim", 2, false},
             {"Anim/mechanic/repair.anim", 2, true},  {"Anim/mechanic/shrug.anim", 1.5f, false},
             {"Anim/mechanic/oiled.anim", 2.5f, false}};

bool WriteBodyAnimation(Out& out, const char* file, const char* bone, Flt length, bool loop, const Vec& sway) {
  Animation a;
  a._length = length;
  a.loop(loop);
  AnimKeys& k = a.getBone(bone);
  k.poss.setNum(3);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {length / 2, sway, Vec(0, 0, 0)};
  k.poss[2] = {length, Vec(0, 0, 0), Vec(0, 0, 0)};
  return out.done(file, a.save(out.path(file)));
}

// The oil: on his body, dripping from the cork, splashing below him.
bool WriteParticles(Out& out) {
  const struct {
    const char* name;
    Color       color;
    Int         count;
    Flt         radius, life;
    Vec         velocity;
  } defs[] = {
      {"particle/bodyoil.particle", Color(40, 30, 10, 200), 16, 0.03f, 1.2f, Vec(0, -0.3f, 0)},
      {"particle/oil_dropping.particle", Color(30, 25, 10, 220), 12, 0.04f, 1, Vec(0, -2, 0)},
      {"particle/oil_splashes.particle", Color(35, 28, 12, 200), 14, 0.05f, 0.8f, Vec(0, 0.4f, 0)},
  };
  for (const auto& d : defs) {
    ImagePtr image;
    image.require(u"particle/smoke.gfx");
    Particles p;
    p.create(image, d.color, d.count, d.radius, d.life);
    p.reborn = true;
    p.vel_constant = d.velocity;
    p.source(Shape(Vec(0, 0, 0)));
    if (!out.done(d.name, p.save(out.path(d.name), false))) return false;
  }
  return true;
}

struct ItemRow {
  const char* name;
  Box         box;
  const char* material;
  Flt         weight;
  const char* flag; // a Bool parameter set on it, or none
};
const ItemRow ITEMS[] = {
    {"acSwitch", Box(Vec(-0.08f, 0, -0.03f), Vec(0.08f, 0.15f, 0.03f)), WALL, 3, "mc"},
    {"powerdrill", Box(Vec(-0.05f, 0, -0.12f), Vec(0.05f, 0.2f, 0.12f)), WALL, 2, nullptr},
    {"carb", Box(Vec(-0.08f, 0, -0.08f), Vec(0.08f, 0.1f, 0.08f)), WALL, 2, nullptr},
    {"ragoil", Box(Vec(-0.1f, 0, -0.1f), Vec(0.1f, 0.02f, 0.1f)), CLOTH, 2, nullptr},
    {"cork", Box(Vec(-0.03f, 0, -0.03f), Vec(0.03f, 0.05f, 0.03f)), WOOD, 2, "telekine"},
};

bool WriteItems(Out& out) {
  for (const ItemRow& r : ITEMS) {
    const std::string model = std::string("Items/") + r.name, file = "Obj/" + model + ".obj";
    if (!WriteBoxModel(out, model.c_str(), r.material, r.box)) return false;
    Game::ObjParams o;
    ItemTemplate(o, "Obj/" + model, Str(r.name), r.weight);
    if (r.flag) NewParam(o, Str(r.flag)(), PARAM_BOOL).value.b = true;
    o.sortParams();
    if (!out.done(file, o.save(out.path(file)))) return false;
  }
  return true;
}

// Where the washing machine of Susan's corner stands, found by its name
// among the objects her writer places.
Vec WashingMachinePlace() {
  std::vector<Game::AreaObj> corner;
  Int                        n = 0;
  HouseMaid03(corner, n);
  for (const Game::AreaObj& o : corner)
    if (const Param* p = o.findParam("name"); p && p->asText() == Str("washingmachine")) return o.matrix.pos;
  return SHOP;
}

bool WriteWalks(Out& out) {
  // His round in the workshop; point 6 by the machine's front (its +z side).
  std::vector<Vec> round;
  for (Int i = 0; i < 6; i++) round.push_back(SHOP + Vec(Flt(i % 3) * 1.5f, 0, Flt(i / 3) * 1.5f));
  const Vec machine = WashingMachinePlace();
  round.push_back(Vec(machine.x, SHOP.y, machine.z + 0.7f));
  std::vector<Vec> night;
  for (Int i = 0; i < 5; i++) night.push_back(SHOP + Vec(1 + Flt(i), 0, 6));
  return WriteWalk(out, WORLD_FOLDER, "Mechanic", round, Game::WAYPOINT_SINGLE) &&
         WriteWalk(out, WORLD_FOLDER, "mechanicNight10", night, Game::WAYPOINT_PING_PONG) &&
         WriteWalk(out, WORLD_FOLDER, "MechanicHandcuffs", {CUFFS, CUFFS + Vec(0, 0, -1)}, Game::WAYPOINT_SINGLE);
}

// His overalls: a material of his own, so that the oil's tint (which his
// script puts on every material of his mesh) stays on him.
bool WriteOveralls(Out& out) {
  Material m;
  m.color = Vec4(0.3f, 0.35f, 0.5f, 1);
  m.specular = 0.2f;
  m.user_type_name = "carpet";
  return out.done(OVERALLS, m.save(out.path(OVERALLS)));
}
} // namespace

bool WriteMechanicModels(Out& out) {
  const Vec up0(0, 0, 0), up1(0, 0.1f, 0);
  for (const auto& a : ANIMS)
    if (!WriteBodyAnimation(out, a.file, "Body", a.length, a.loop, Vec(0, -0.04f, 0.03f))) return false;
  return WriteOveralls(out) &&
         WriteCharacterBody(out, BODY, {"body", "cuffs"},
                            {{"HandPoint", Vec(0.3f, 1.0f, 0.2f)},
                             {"HandPointL", Vec(-0.3f, 1.0f, 0.2f)},
                             {"HandPointR", Vec(0.3f, 1.0f, 0.25f)}},
                            OVERALLS) &&
         // The machine's lid shut, and its shaking while it breaks.
         WriteBodyAnimation(out, "Anim/items/washingmachine_close.anim", "Root", 1, false, Vec(0, 0, -0.02f)) &&
         WriteBodyAnimation(out, "Anim/items/washingmachine_breakingbad.anim", "Root", 2, false, Vec(0.04f, 0, 0)) &&
         WriteSkinnedModel(out, "Obj/House/ac_propel", "Root", up0, up1,
                           {{"blade", Box(Vec(-0.3f, -0.02f, -0.02f), Vec(0.3f, 0.02f, 0.02f))}}, WALL) &&
         WriteBodyAnimation(out, "Anim/mechanic/ac_propel.anim", "Root", 0.5f, true, Vec(0, 0, 0.01f)) &&
         WriteBoxModel(out, "House/cage", WOOD, Box(Vec(-0.6f, 0, -0.05f), Vec(0.6f, 1.8f, 0.05f))) &&
         WriteBoxModel(out, "House/garagedoor", WOOD, Box(Vec(-1.2f, 0, -0.05f), Vec(1.2f, 2.2f, 0.05f))) &&
         WriteBoxModel(out, "House/oilpool", CLOTH, Box(Vec(-0.6f, 0, -0.6f), Vec(0.6f, 0.01f, 0.6f))) &&
         WriteBoxModel(out, "Characters/willcorpse", CLOTH, Box(Vec(-0.9f, 0, -0.25f), Vec(0.9f, 0.3f, 0.25f))) &&
         WriteItems(out) && WriteParticles(out) && WriteWalks(out) &&
         WriteToneSound(out, "Sound/Sfx/object_washer_fix_01.wav", 800) &&
         WriteToneSound(out, "Sound/Sfx/sfx_washerbreak.ogg", 900) &&
         WriteToneSound(out, "Sound/VoiceOvers_en/vo_will_oil.wav", 500) &&
         WriteToneSound(out, "Sound/VoiceOvers_en/vo_will_dead.wav", 700) &&
         WriteToneSound(out, "Sound/VoiceOvers_en/vo_deputy_wow2.wav", 300) &&
         WriteToneSound(out, "Sound/VoiceOvers_en/vo_deputy_wow3.wav", 300) &&
         WriteToneSound(out, "Sound/VoiceOvers_en/vo_deputy_wow4.wav", 300);
}

void HouseMechanic(std::vector<Game::AreaObj>& v, Int& n) {
  const auto named = [](Game::AreaObj o, const char16_t* name) { return WithText(o, u"name", name); };
  Game::AreaObj will = Placed(++n, "OBJ_CHR", "Characters/Mechanic", SHOP);
  NewParam(will, u"behaviorType", PARAM_INT).value.i = 2;
  const char16_t* const KEYS[4] = {u"action1", u"action2", u"action3", u"action4"};
  for (Int i = 0; i < 4; i++) NewParam(will, KEYS[i], PARAM_STR).text = Str(ANIMS[i + 1].file);
  v.push_back(named(will, u"Mechanic"));
  // The bench's side: the switch on the wall, the propeller above it and
  // the view on both.
  const Vec wall = SHOP + Vec(3, 0, -2.5f);
  v.push_back(FromTemplate(++n, "Obj/Items/acSwitch.obj", wall + Vec(0, 1.2f, 0)));
  Game::AreaObj propeller = Placed(++n, "OBJ_STATIC_ANIMATED", "House/ac_propel", wall + Vec(1, 2.2f, 0));
  NewParam(propeller, u"animation", PARAM_STR).text = u"Anim/mechanic/ac_propel.anim";
  v.push_back(named(propeller, u"ac_propel"));
  v.push_back(CameraMarker(++n, "ac_cam", wall + Vec(0.5f, 1.8f, 3), PI, 0));
  // The cage with the drill inside it; taking the drill shuts it.
  v.push_back(named(Placed(++n, "OBJ_BOX", "House/cage", CAGE + Vec(0, 0, 0.6f)), u"cagedoor"));
  v.push_back(FromTemplate(++n, "Obj/Items/powerdrill.obj", CAGE + Vec(0, 0.8f, 0)));
  v.push_back(CameraMarker(++n, "cagecam", CAGE + Vec(1.5f, 1.7f, 3), PI * 0.9f, 0));
  // His bench props: held in his hands while he works.
  v.push_back(FromTemplate(++n, "Obj/Items/carb.obj", SHOP + Vec(1, 0.8f, -1)));
  v.push_back(FromTemplate(++n, "Obj/Items/ragoil.obj", SHOP + Vec(1.4f, 0.8f, -1)));
  // His handcuffed place: the cork of the oil can above it, the pool below
  // (out of sight until the oil pours), his corpse beside it.
  v.push_back(FromTemplate(++n, "Obj/Items/cork.obj", CUFFS + Vec(0, 2.2f, 0)));
  v.push_back(named(Placed(++n, "OBJ_STATIC", "House/oilpool", CUFFS), u"oil"));
  v.push_back(named(Placed(++n, "OBJ_STATIC", "Characters/willcorpse", CUFFS + Vec(1.5f, 0, 0)), u"willcorpse"));
  // The garage's door on his side, and the view from it on the machine
  // breaking.
  v.push_back(named(Placed(++n, "OBJ_DOOR", "House/garagedoor", Vec(57, 0.05f, 12.5f)), u"vedrin_grandfather4"));
  v.push_back(CameraMarker(++n, "driver_mechanic", Vec(49, 2, 13), PI * 1.25f, 0));
}
} // namespace MVGameData
