// The house's scenery beyond its furniture, and its rooms: a chair the
// characters sit on (its sit-down animation holds a "clipIn" event), a lamp
// whose glow is its last part, a crime mark of day 5, a rain-only umbrella,
// a tree with its winter mesh "_snow.mesh" (parts "leaves" and "snow"), an
// outside bench that glints in rain and a shed whose range follows the
// hall's and the pantry's doors; and three room markers (the house's west
// and east halves and the porch before its door) that name the rooms seen
// from them. The scenery stands outside the house's walls, off the default
// run's walk and the characters' waypoints, except the lamp and the chair
// in the west half's corners.
#include <string>
#include <vector>

#include "animation/animation.h"
#include "game/game_area.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
bool WriteSitAnimation(Out& out, const std::string& name, bool clipIn) {
  Animation a;
  a._length = clipIn ? 1.5f : 1;
  a.loop(!clipIn);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {a._length, Vec(0, -0.45f, 0), Vec(0, 0, 0)};
  if (clipIn) a.events.New().set("clipIn", 1);
  return out.done(name, a.save(out.path(name)));
}

// A room marker: the body alone (a room is never drawn), over the box.
Game::AreaObj RoomMarker(Int n, const Vec& at, Int id, const char* visible) {
  Game::AreaObj o = Placed(n, "OBJ_ROOM", nullptr, at);
  PhysBodyPtr   body;
  body.require(u"Obj/House/room.phys");
  o.phys(true, body);
  NewParam(o, u"roomid", PARAM_INT).value.i = id;
  NewParam(o, u"visible", PARAM_STR).text = Str(visible);
  o.sortParams();
  return o;
}
} // namespace

bool WriteSceneryModels(Out& out) {
  const char* wood = "Mtrl/House/wood.mtrl";
  const char* wall = "Mtrl/House/wall.mtrl";
  const Box   trunk(Vec(-0.15f, 0, -0.15f), Vec(0.15f, 2, 0.15f)), crown(Vec(-1, 2, -1), Vec(1, 4, 1));
  PhysBody    room;
  room.parts.New().create(Box(Vec(-2, 0, -4), Vec(2, 2.6f, 4)));
  return WriteBoxModel(out, "House/chair", wood, Box(Vec(-0.25f, 0, -0.25f), Vec(0.25f, 0.9f, 0.25f))) &&
         WriteNamedBoxModel(out, "Obj/House/lamp_stand",
                            {{"stand", Box(Vec(-0.1f, 0, -0.1f), Vec(0.1f, 1.5f, 0.1f))},
                             {"glow", Box(Vec(-0.2f, 1.5f, -0.2f), Vec(0.2f, 1.8f, 0.2f))}},
                            wall) &&
         WriteNamedBoxModel(out, "Obj/Outside/tree", {{"trunk", trunk}, {"leaves", crown}, {"snow", crown}},
                            wood) &&
         WriteNamedBoxModel(out, "Obj/Outside/tree_snow", {{"trunk", trunk}, {"snow", crown}}, wall) &&
         WriteBoxModel(out, "House/crime_mark", wall, Box(Vec(-0.4f, 0, -0.4f), Vec(0.4f, 0.02f, 0.4f))) &&
         WriteBoxModel(out, "Outside/umbrella", wall, Box(Vec(-0.05f, 0, -0.05f), Vec(0.05f, 1.2f, 0.05f))) &&
         WriteBoxModel(out, "Outside/bench", wood, Box(Vec(-0.8f, 0, -0.25f), Vec(0.8f, 0.45f, 0.25f))) &&
         WriteBoxModel(out, "Outside/shed", wood, Box(Vec(-1, 0, -1), Vec(1, 2.2f, 1))) &&
         out.done("Obj/House/room.phys", room.save(out.path("Obj/House/room.phys"))) &&
         WriteSitAnimation(out, "Anim/maid01/sit.anim", true) &&
         WriteSitAnimation(out, "Anim/maid01/sitloop.anim", false);
}

void HouseSceneryAndRooms(std::vector<Game::AreaObj>& v, Int& n) {
  const Vec c(8, 0, 8);
  Game::AreaObj chair = Placed(++n, "OBJ_STATIC", "House/chair", c + Vec(-3.4f, 0.05f, -3.4f));
  NewParam(chair, u"name", PARAM_STR).text = u"Chair01";
  NewParam(chair, u"chair", PARAM_BOOL).value.b = true;
  NewParam(chair, u"chairturn", PARAM_BOOL).value.b = true;
  NewParam(chair, u"chairAnim", PARAM_STR).text = u"Anim/maid01/sit.anim";
  NewParam(chair, u"chairLoopAnim", PARAM_STR).text = u"Anim/maid01/sitloop.anim";
  NewParam(chair, u"ignoreEnemys", PARAM_BOOL).value.b = true;
  chair.sortParams();
  v.push_back(chair);
  // Where Tom's single pass ends: the default run seats him there and
  // stands him up again.
  Game::AreaObj tomChair = Placed(++n, "OBJ_STATIC", "House/chair", Vec(2, 0.05f, 13.9f));
  NewParam(tomChair, u"name", PARAM_STR).text = u"TomChair";
  NewParam(tomChair, u"chair", PARAM_BOOL).value.b = true;
  NewParam(tomChair, u"chairAnim", PARAM_STR).text = u"Anim/maid01/sit.anim";
  NewParam(tomChair, u"chairLoopAnim", PARAM_STR).text = u"Anim/maid01/sitloop.anim";
  NewParam(tomChair, u"ignoreEnemys", PARAM_BOOL).value.b = true;
  tomChair.sortParams();
  v.push_back(tomChair);
  Game::AreaObj lamp = Placed(++n, "OBJ_STATIC", "House/lamp_stand", c + Vec(-3.5f, 0.05f, 0.5f));
  NewParam(lamp, u"name", PARAM_STR).text = u"LampStand";
  NewParam(lamp, u"lightMesh", PARAM_BOOL).value.b = true;
  lamp.sortParams();
  v.push_back(lamp);
  // Outside the walls.
  Game::AreaObj crime = Placed(++n, "OBJ_STATIC", "House/crime_mark", Vec(18, 0, 4));
  NewParam(crime, u"crime", PARAM_INT).value.i = 5;
  NewParam(crime, u"visible", PARAM_BOOL).value.b = false;
  crime.sortParams();
  v.push_back(crime);
  Game::AreaObj umbrella = Placed(++n, "OBJ_STATIC", "Outside/umbrella", Vec(16, 0, 10));
  NewParam(umbrella, u"WeatherType", PARAM_INT).value.i = 0; // rain only
  umbrella.sortParams();
  v.push_back(umbrella);
  Game::AreaObj tree = Placed(++n, "OBJ_STATIC", "Outside/tree", Vec(20, 0, 16));
  NewParam(tree, u"Tree", PARAM_BOOL).value.b = true;
  NewParam(tree, u"disableHeight", PARAM_BOOL).value.b = true;
  tree.sortParams();
  v.push_back(tree);
  Game::AreaObj bench = Placed(++n, "OBJ_STATIC", "Outside/bench", Vec(17, 0, 5));
  NewParam(bench, u"outside", PARAM_BOOL).value.b = true;
  bench.sortParams();
  v.push_back(bench);
  Game::AreaObj shed = Placed(++n, "OBJ_STATIC", "Outside/shed", Vec(20, 0, 8));
  NewParam(shed, u"distance", PARAM_FLT).value.f = 6;
  NewParam(shed, u"door01", PARAM_STR).text = u"hall";
  NewParam(shed, u"door02", PARAM_STR).text = u"pantry";
  NewParam(shed, u"door03", PARAM_STR).text = u"nowhere"; // skipped
  shed.sortParams();
  v.push_back(shed);
  // The rooms: the two halves see each other, the porch sees both; from
  // inside the house the porch is not seen.
  v.push_back(RoomMarker(++n, c + Vec(-2, 0, 0), 1, "2"));
  v.push_back(RoomMarker(++n, c + Vec(2, 0, 0), 2, "1"));
  v.push_back(RoomMarker(++n, c + Vec(0, 0, -8), 3, "1:2"));
}
} // namespace MVGameData
