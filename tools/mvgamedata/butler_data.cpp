// Alastair's props along the house's east side, outside, off his walk
// ("butler", walk_data.cpp): the light socket on the east wall and the
// bulbs ("cbulbs", in a material of their own whose glow the repair sets),
// his path to them ("butlerLights", the water cup's trigger at its point 2)
// with the camera marker watching it, the ice stick beside that point, the
// ice field's template, the bottle, the water cup and the rat poison by his
// day-5 post ("butler_day5"), the beds' triggers (shut until his day 5) and
// the big dust cloud of his fall. His actions: 2 the slip on the ice with
// its "scream" and "land", 3 and 4 the repair, under "Anim/butler/".
#include <string>
#include <vector>

#include "animation/animation.h"
#include "base/enum.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "math/box.h"
#include "mesh/material.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WALL[] = "Mtrl/House/wall.mtrl", WOOD[] = "Mtrl/House/wood.mtrl", BULBS[] = "Mtrl/House/bulbs.mtrl";
constexpr char WAYPOINTS[] = "World/world.world/Game/Waypoint/";
const Color    POISON_ICON(90, 160, 60, 255);

struct Prop {
  const char* name;   // the item's "name", its model "Items/<name>"
  Int         weight;
  Box         box;
  const char* flag;   // a Bool parameter set on, or null
};
const Prop PROPS[] = {
    {"bottle_1930", 2, Box(Vec(-0.04f, 0, -0.04f), Vec(0.04f, 0.3f, 0.04f)), nullptr},
    {"iceStick", 2, Box(Vec(-0.02f, 0, -0.4f), Vec(0.02f, 0.04f, 0.4f)), "telekine"},
    {"watercup", 2, Box(Vec(-0.05f, 0, -0.05f), Vec(0.05f, 0.1f, 0.05f)), "watercup"},
    {"ratpoison", 1, Box(Vec(-0.06f, 0, -0.04f), Vec(0.06f, 0.15f, 0.04f)), nullptr},
};

struct Path {
  const char*                name;
  std::initializer_list<Vec> points;
};
// "butlerLights": from the socket's corner past the cup's trigger (point 2)
// to below the bulbs (point 3).
const Vec  ICE_AT(15.2f, 0.05f, 9), BULBS_AT(15.2f, 2.6f, 11.2f);
const Path PATHS[] = {
    {"butler_day5", {Vec(15.5f, 0.1f, 12.5f), Vec(15.5f, 0.1f, 13.5f)}},
    {"butlerLights", {Vec(15.2f, 0.1f, 4), Vec(15.2f, 0.1f, 6.5f), Vec(15.2f, 0.1f, 9), Vec(15.2f, 0.1f, 11)}},
};

// A one-second pose of the body bone; named events at their times.
bool WriteAction(Out& out, const std::string& name, Flt dip, std::initializer_list<std::pair<const char*, Flt>> events) {
  Animation a;
  a._length = 1;
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {1, Vec(0, -dip, 0), Vec(0, 0, 0)};
  for (const auto& ev : events) a.events.New().set(ev.first, ev.second);
  return out.done(name, a.save(out.path(name)));
}

Game::AreaObj Named(Game::AreaObj o, const char16_t* name) {
  NewParam(o, u"name", PARAM_STR).text = name;
  return o;
}
} // namespace

bool WriteButlerModels(Out& out) {
  Material bulbs;
  bulbs.color = Vec4(1, 0.95f, 0.7f, 1);
  bulbs.glow = 1;
  bulbs.user_type_name = "concrete";
  if (!out.done(BULBS, bulbs.save(out.path(BULBS))) ||
      !WriteBoxModel(out, "House/lightSocket", WALL, Box(Vec(-0.08f, -0.08f, -0.03f), Vec(0.08f, 0.08f, 0.03f))) ||
      !WriteBoxModel(out, "House/cbulbs", BULBS, Box(Vec(-0.6f, -0.05f, -0.05f), Vec(0.6f, 0.05f, 0.05f))) ||
      !WriteBoxModel(out, "House/icefield", WALL, Box(Vec(-0.8f, 0, -0.8f), Vec(0.8f, 0.01f, 0.8f))) ||
      !WriteBoxModel(out, "House/cupMark", WOOD, Box(Vec(-0.3f, 0, -0.3f), Vec(0.3f, 0.02f, 0.3f))) ||
      !WriteItemIcon(out, "Obj/Items/ratpoison.ico.gfx", POISON_ICON))
    return false;
  for (const Prop& p : PROPS) {
    const std::string model = std::string("Items/") + p.name;
    if (!WriteBoxModel(out, model.c_str(), WOOD, p.box)) return false;
    Game::ObjParams o;
    ItemTemplate(o, "Obj/" + model, Str(p.name), Flt(p.weight));
    if (p.flag) NewParam(o, Str(p.flag)(), PARAM_BOOL).value.b = true;
    o.sortParams();
    const std::string file = "Obj/" + model + ".obj";
    if (!out.done(file, o.save(out.path(file)))) return false;
  }
  // The ice the water leaves on his way (the dust of his fall is the items'
  // large cloud).
  Game::ObjParams ice;
  ice.type(true, "OBJ_STATIC");
  ice.mesh(true, MeshPtr().require(u"Obj/House/icefield.mesh"));
  ice.sortParams();
  if (!out.done("obj/icefield.obj", ice.save(out.path("obj/icefield.obj")))) return false;
  if (!WriteAction(out, "Anim/butler/slip.anim", 0.6f, {{"scream", 0.2f}, {"land", 0.7f}}) ||
      !WriteAction(out, "Anim/butler/fix.anim", 0.05f, {}))
    return false;
  for (const Path& p : PATHS) {
    Game::Waypoint w;
    for (const Vec& at : p.points) w.New(at);
    w.loopMode = Game::WAYPOINT_SINGLE;
    w.updateTotalLengths();
    const std::string file = std::string(WAYPOINTS) + p.name;
    if (!out.done(file, w.save(out.path(file)))) return false;
  }
  return true;
}

void HouseButler(std::vector<Game::AreaObj>& v, Int& n) {
  // His actions on the walker placed with the others.
  for (Game::AreaObj& o : v) {
    const Param* name = o.findParam(u"name");
    if (!name || name->text != Str(u"Butler") || o.findParam(u"action2")) continue;
    NewParam(o, u"action2", PARAM_STR).text = u"Anim/butler/slip.anim";
    NewParam(o, u"action3", PARAM_STR).text = u"Anim/butler/fix.anim";
    NewParam(o, u"action4", PARAM_STR).text = u"Anim/butler/fix.anim";
    o.sortParams();
  }
  const auto add = [&](Game::AreaObj o) {
    o.sortParams();
    v.push_back(o);
  };
  // On the east wall's outer face and under its eaves.
  add(Named(Placed(++n, "OBJ_USABLE_ANIMATED", "House/lightSocket", Vec(12.15f, 1.3f, 3.5f), PI_2), u"lightSocket"));
  add(Named(Placed(++n, "OBJ_STATIC", "House/cbulbs", BULBS_AT, PI_2), u"cbulbs"));
  Game::AreaObj cup = Placed(++n, "OBJ_USABLE_TRIGGER", "House/cupMark", ICE_AT);
  NewParam(cup, u"item", PARAM_STR).text = u"watercup";
  add(cup);
  v.push_back(FromTemplate(++n, "Obj/Items/iceStick.obj", ICE_AT + Vec(0.9f, 0, 0.4f)));
  v.push_back(FromTemplate(++n, "Obj/Items/bottle_1930.obj", Vec(16.2f, 0.05f, 3)));
  v.push_back(FromTemplate(++n, "Obj/Items/watercup.obj", Vec(16.2f, 0.05f, 5)));
  for (Flt z : {12.3f, 12.7f}) v.push_back(FromTemplate(++n, "Obj/Items/ratpoison.obj", Vec(16.3f, 0.05f, z)));
  // The beds' triggers on the house's bed, shut until his day 5.
  Game::AreaObj bed = Named(Placed(++n, "OBJ_TRIGGER", "House/cupMark", Vec(5.5f, 0.05f, 10.8f)), u"bed");
  NewParam(bed, u"player", PARAM_BOOL).value.b = true;
  NewParam(bed, u"disabled", PARAM_BOOL).value.b = true;
  add(bed);
  Game::AreaObj cam = Named(Placed(++n, "OBJ_CAMERA", nullptr, Vec(17.5f, 2.2f, 5), -PI / 6), u"butlerLights");
  Param& dir = NewParam(cam, u"MoveDir", PARAM_ENUM);
  dir.enumType = Enums.require(u"Enum/cam_move_dir.enum"); // the markers' enumeration (camera_data.cpp)
  dir.text = u"forward";
  add(cam);
}
} // namespace MVGameData
