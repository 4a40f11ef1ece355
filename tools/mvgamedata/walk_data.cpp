// The walks of the house's characters: a waypoint of each loop mode under a
// character's base name (its mesh's file stem) and the characters who walk
// them. Mary ("maid01") loops through her kitchen inside; Tom ("tom") has a
// single pass along the west side outside (his script keeps him in his
// room on the days below 6, tom_data.cpp); the butler ("butler") goes back and
// forth along the east side outside, through the large door "parlour"
// standing across his way (Mary is out of play from the second day on, the
// butler until the sixth). The butler wears Mary's body under his own name;
// Tom has his own (tom_data.cpp).
#include "base/uid.h"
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
namespace {
struct Walk {
  const char*          model; // under "Obj/Characters/"
  const char*          name;  // the template's "name"
  Int                  loopMode;
  std::initializer_list<Vec> points;
};
const Walk WALKS[] = {
    // Mary's round in the kitchen: past the padlock's point (3) to the fridge
    // (4), then the floor she mops (5).
    {"maid01", "Maid01", Game::WAYPOINT_LOOP,
     {Vec(11, 0.1f, 5.5f), Vec(10.3f, 0.1f, 6.5f), Vec(10.8f, 0.1f, 7.5f), Vec(10.3f, 0.1f, 8.6f),
      Vec(10.8f, 0.1f, 9.5f), Vec(10.2f, 0.1f, 9.0f), Vec(10.5f, 0.1f, 7.0f)}},
    {"tom", "Tom", Game::WAYPOINT_SINGLE, {Vec(2, 0.1f, 2), Vec(2, 0.1f, 8), Vec(2, 0.1f, 14)}},
    // The butler's days before the fifth start him at the last point.
    {"butler", "Butler", Game::WAYPOINT_PING_PONG, {Vec(14, 0.1f, 14), Vec(14, 0.1f, 8), Vec(14, 0.1f, 2)}},
};
} // namespace

bool WriteWalks(Out& out, const std::string& world) {
  // Mary's body under the other walkers' names (the skeleton is hers).
  MeshPtr     mesh;
  PhysBodyPtr phys;
  mesh.require(u"Obj/Characters/maid01.mesh");
  phys.require(u"Obj/Characters/maid01.phys");
  for (const Walk& w : WALKS) {
    const std::string base = std::string("Obj/Characters/") + w.model;
    // Mary's and Tom's bodies are their own (Tom's: tom_data.cpp).
    if (std::string(w.model) != "maid01" && std::string(w.model) != "tom" &&
        (!out.done(base + ".mesh", mesh->save(out.path(base + ".mesh"))) ||
         !out.done(base + ".phys", phys->save(out.path(base + ".phys")))))
      return false;
    Game::Waypoint wp;
    for (const Vec& p : w.points) wp.New(p);
    wp.loopMode = w.loopMode;
    wp.updateTotalLengths();
    const std::string file = world + "/Game/Waypoint/" + w.model;
    if (!out.done(file, wp.save(out.path(file)))) return false;
  }
  return true;
}

void HouseWalkers(std::vector<Game::AreaObj>& v, Int& n) {
  // Across the butler's walk, between his last two points.
  Game::AreaObj door = Placed(++n, "OBJ_DOOR", "House/door_large", Vec(14, 0.05f, 5));
  NewParam(door, u"name", PARAM_STR).text = u"parlour";
  NewParam(door, u"Large", PARAM_BOOL).value.b = true;
  door.sortParams();
  v.push_back(door);
  for (const Walk& w : WALKS) {
    if (std::string(w.model) == "maid01") continue; // placed with the house's characters
    Game::AreaObj c = Placed(++n, "OBJ_CHR", (std::string("Characters/") + w.model).c_str(), *w.points.begin());
    NewParam(c, u"name", PARAM_STR).text = Str(w.name);
    NewParam(c, u"behaviorType", PARAM_INT).value.i = 0; // walking its waypoint
    if (std::string(w.model) == "tom") { // his drink on day 8, his scene with Susan on day 7
      NewParam(c, u"action1", PARAM_STR).text = u"Anim/tom/drink.anim";
      NewParam(c, u"action2", PARAM_STR).text = u"Anim/tom/susan.anim";
    }
    c.sortParams();
    v.push_back(c);
  }
}
} // namespace MVGameData
