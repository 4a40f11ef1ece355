// Michael's garage in the world's east area, away from the day's
// rounds: his body with and without the hat (the part "hat") and his
// "HandPoint" (named as his waypoint "Driver", which a character walks), his actions under "Anim/driver/" (polishing, and the rag's
// work with its "pick"), the car, the thinner, the rag with the usable
// trigger that takes it, the cassette, the exhaust's two emitters
// "exhaustgas" and "exhaustin", the meet trigger "driver", the camera
// markers "driverdeath" and "driverDeath2", the corpse "drivercorpse", his
// waypoints "driverStart", "Driver" (point 2 at the car), "DriverRag" and
// "grandfather3" (day 8), and the radio's and the car's sounds.
#include <string>
#include <vector>

#include "animation/animation.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "math/box.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char BODY[] = "Obj/Characters/Driver", WOOD[] = "Mtrl/House/wood.mtrl", WALL[] = "Mtrl/House/wall.mtrl",
               CLOTH[] = "Mtrl/House/cloth.mtrl";
const Vec      GARAGE(56, 0.1f, 4);           // where he waits (the east area); the car stands east of it
const Vec      CAR_AT = GARAGE + Vec(3, 0, 0); // point 2 of "Driver" is beside it

// His actions: 1 polishing the car (held), 2 the rag's work, picked up at
// "pick" (an action's time runs once its second of fade-in is over).
struct AnimDef {
  const char* name;
  Flt         length;
  std::initializer_list<std::pair<const char*, Flt>> events;
};
const AnimDef DRIVER_ANIMS[] = {{"polish", 2, {}}, {"rag", 4, {{"pick", 0.8f}}}};

struct ItemRow {
  const char* name;
  Box         box;
  const char* material;
  Flt         weight;
  bool        telekine; // telekinesis may take it
};
const ItemRow DRIVER_ITEMS[] = {
    {"car", Box(Vec(-1, 0, -2), Vec(1, 1.4f, 2)), WALL, 4, true},
    {"thinner", Box(Vec(-0.05f, 0, -0.05f), Vec(0.05f, 0.2f, 0.05f)), WALL, 2, false},
    {"rag", Box(Vec(-0.1f, 0, -0.1f), Vec(0.1f, 0.02f, 0.1f)), CLOTH, 2, false},
    {"cassette", Box(Vec(-0.05f, 0, -0.03f), Vec(0.05f, 0.01f, 0.03f)), WOOD, 1, false},
};

struct WalkRow {
  const char*            name;
  std::initializer_list<Vec> points;
};
const WalkRow DRIVER_WALKS[] = {
    {"driverStart", {GARAGE, GARAGE + Vec(1, 0, 0)}},
    {"Driver", {GARAGE, GARAGE + Vec(1.5f, 0, 0), CAR_AT + Vec(-1.5f, 0, 0.5f)}},
    {"DriverRag", {CAR_AT + Vec(-1.5f, 0, -0.5f), CAR_AT + Vec(0, 0, -0.5f)}},
    {"grandfather3", {GARAGE + Vec(-2, 0, 1.5f)}},
};

bool WriteDriverActions(Out& out) {
  for (const AnimDef& d : DRIVER_ANIMS) {
    Animation a;
    a._length = d.length;
    AnimKeys& k = a.getBone("Body");
    k.poss.setNum(2);
    k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
    k.poss[1] = {d.length / 2, Vec(0, -0.05f, 0.03f), Vec(0, 0, 0)};
    for (const auto& [event, at] : d.events) a.events.New().set(event, at);
    const std::string file = std::string("Anim/driver/") + d.name + ".anim";
    if (!out.done(file, a.save(out.path(file)))) return false;
  }
  return true;
}

bool WriteDriverItems(Out& out) {
  for (const ItemRow& r : DRIVER_ITEMS) {
    const std::string model = std::string("Items/") + r.name, file = "Obj/" + model + ".obj";
    if (!WriteBoxModel(out, model.c_str(), r.material, r.box)) return false;
    Game::ObjParams o;
    ItemTemplate(o, "Obj/" + model, Str(r.name), r.weight);
    if (r.telekine) NewParam(o, u"telekine", PARAM_BOOL).value.b = true;
    o.sortParams();
    if (!out.done(file, o.save(out.path(file)))) return false;
  }
  return true;
}

bool WriteDriverWalks(Out& out, const std::string& world) {
  for (const WalkRow& r : DRIVER_WALKS) {
    Game::Waypoint w;
    for (const Vec& p : r.points) w.New(p);
    w.updateTotalLengths();
    const std::string file = world + "/Game/Waypoint/" + r.name;
    if (!out.done(file, w.save(out.path(file)))) return false;
  }
  return true;
}
} // namespace

bool WriteDriverModels(Out& out, const std::string& world) {
  return WriteCharacterBody(out, BODY, {"body", "hat"}, {{"HandPoint", Vec(0.3f, 1.0f, 0.2f)}}) &&
         WriteBoxModel(out, "Characters/drivercorpse", CLOTH, Box(Vec(-0.9f, 0, -0.25f), Vec(0.9f, 0.3f, 0.25f))) &&
         WriteDriverActions(out) && WriteDriverItems(out) && WriteDriverWalks(out, world) &&
         // a pocket item shows its icon in the inventory
         WriteItemIcon(out, "Obj/Items/cassette.ico.gfx", Color(40, 40, 50, 255)) &&
         WriteToneSound(out, "Sound/sfx/ambient_radio.ogg", 900) &&
         WriteToneSound(out, "Sound/sfx/effect_carstart.ogg", 700) &&
         WriteToneSound(out, "Sound/sfx/effect_carrunning.ogg", 1200);
}

void HouseDriver(std::vector<Game::AreaObj>& v, Int& n) {
  const auto named = [&](const Game::AreaObj& o, CChar* param, const char16_t* value) { v.push_back(WithText(o, param, value)); };
  Game::AreaObj michael = Placed(++n, "OBJ_CHR", "Characters/Driver", GARAGE);
  NewParam(michael, u"behaviorType", PARAM_INT).value.i = 2;
  NewParam(michael, u"action1", PARAM_STR).text = u"Anim/driver/polish.anim";
  NewParam(michael, u"action2", PARAM_STR).text = u"Anim/driver/rag.anim";
  NewParam(michael, u"mc", PARAM_BOOL).value.b = true;
  named(michael, u"name", u"Driver");
  v.push_back(FromTemplate(++n, "Obj/Items/car.obj", CAR_AT, PI_2));
  v.push_back(FromTemplate(++n, "Obj/Items/thinner.obj", GARAGE + Vec(1, 0, -1.2f)));
  v.push_back(FromTemplate(++n, "Obj/Items/rag.obj", CAR_AT + Vec(-1.3f, 0, 0.8f)));
  v.push_back(FromTemplate(++n, "Obj/Items/cassette.obj", GARAGE + Vec(-1.5f, 0, -1.5f)));
  // The rag's place at the car: put there, it becomes a destination of
  // mind control.
  named(Placed(++n, "OBJ_USABLE_TRIGGER", "Items/rag", CAR_AT + Vec(-1.2f, 0.9f, -0.5f)), u"item", u"rag");
  // The exhaust at the car's back.
  for (const char16_t* name : {u"exhaustgas", u"exhaustin"}) {
    Game::AreaObj x = Placed(++n, "OBJ_PARTICLES", nullptr, CAR_AT + Vec(0, name[7] == u'g' ? 0.3f : 1.0f, 2.2f));
    NewParam(x, u"particles", PARAM_STR).text = u"particle/fire_smoke.particle";
    named(x, u"name", name);
  }
  // He waits for the player to come by the garage's door.
  Game::AreaObj meet = Placed(++n, "OBJ_TRIGGER", nullptr, GARAGE + Vec(-2, 0.5f, 0));
  NewParam(meet, u"player", PARAM_BOOL).value.b = true;
  named(meet, u"name", u"driver");
  v.push_back(CameraMarker(++n, "driverdeath", CAR_AT + Vec(-3, 1.6f, 4), PI * 0.75f, 0));
  v.push_back(CameraMarker(++n, "driverDeath2", CAR_AT + Vec(0, 4, 5), PI, 0));
  // His body from day 15, beside the car (out of play until then).
  named(Placed(++n, "OBJ_STATIC", "Characters/drivercorpse", CAR_AT + Vec(-1.6f, 0, -1)), u"name", u"drivercorpse");
}
} // namespace MVGameData
