// Mary's kitchen in the house's east half, around the fridge (its padlock
// point is on its skeleton, character_data.cpp): the thermostat on the east
// wall she keeps switching off, the gas oven with a pizza on it and the
// food's steam above, and the padlock (a pocket item with its icon) on the
// floor by the fridge. Her round is the waypoint "maid01" (walk_data.cpp).
#include <string>
#include <vector>

#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "math/box.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WALL[] = "Mtrl/House/wall.mtrl", WOOD[] = "Mtrl/House/wood.mtrl";
const Color PADLOCK_ICON(170, 170, 180, 255);
} // namespace

bool WriteKitchen(Out& out) {
  if (!WriteBoxModel(out, "House/thermostat", WALL, Box(Vec(-0.06f, -0.08f, -0.02f), Vec(0.06f, 0.08f, 0.02f))) ||
      !WriteBoxModel(out, "House/gasOven", WALL, Box(Vec(-0.3f, 0, -0.3f), Vec(0.3f, 0.9f, 0.3f))) ||
      !WriteBoxModel(out, "House/pizza", WOOD, Box(Vec(-0.15f, 0, -0.15f), Vec(0.15f, 0.02f, 0.15f))) ||
      !WriteBoxModel(out, "Items/padlock", WALL, Box(Vec(-0.04f, 0, -0.015f), Vec(0.04f, 0.08f, 0.015f))) ||
      !WriteItemIcon(out, "Obj/Items/padlock.ico.gfx", PADLOCK_ICON))
    return false;
  Game::ObjParams o;
  ItemTemplate(o, "Obj/Items/padlock", u"padlock", 1);
  o.sortParams();
  return out.done("Obj/Items/padlock.obj", o.save(out.path("Obj/Items/padlock.obj")));
}

void HouseKitchen(std::vector<Game::AreaObj>& v, Int& n) {
  const Vec c(8, 0, 8);
  const auto named = [&](const Game::AreaObj& o, const char16_t* name) { v.push_back(WithText(o, u"name", name)); };
  // On the east wall's inner face, facing west, beside the fridge.
  named(Placed(++n, "OBJ_USABLE_ANIMATED", "House/thermostat", c + Vec(3.95f, 1.4f, 1.2f), -PI_2), u"thermostat");
  named(Placed(++n, "OBJ_USABLE_ANIMATED", "House/gasOven", c + Vec(3.6f, 0.05f, 0.3f)), u"gasOven");
  named(Placed(++n, "OBJ_STATIC", "House/pizza", c + Vec(3.6f, 0.96f, 0.3f)), u"pizza");
  Game::AreaObj steam = Placed(++n, "OBJ_PARTICLES", nullptr, c + Vec(3.6f, 1.0f, 0.3f));
  NewParam(steam, u"particles", PARAM_STR).text = u"particle/fire_smoke.particle";
  named(steam, u"foodsteam");
  v.push_back(FromTemplate(++n, "Obj/Items/padlock.obj", c + Vec(2.9f, 0.05f, 1.6f)));
}
} // namespace MVGameData
