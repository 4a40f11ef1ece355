// Agnes in the yard by the house's west wall, where she waits for the food
// the second maid brings: her body with the bread and the pen she eats
// with (hidden in turn), and her meal (action 1) with its "bread" and "pen"
// events.
#include <string>
#include <vector>

#include "animation/animation.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char MEAL[] = "Anim/agnes/meal.anim";
}

bool WriteAgnesModels(Out& out) {
  // "trayPoint": where the tray rests on her lap as she dies.
  if (!WriteCharacterBody(out, "Obj/Characters/agnes", {"body", "Bread", "Pen"}, {{"trayPoint", Vec(0, 0.8f, 0.3f)}}))
    return false;
  Animation a;
  a._length = 3;
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {1.5f, Vec(0, -0.05f, 0.05f), Vec(0, 0, 0)};
  a.events.New().set("bread", 0.8f);
  a.events.New().set("pen", 2.0f);
  return out.done(MEAL, a.save(out.path(MEAL)));
}

void HouseAgnes(std::vector<Game::AreaObj>& v, Int& n) {
  Game::AreaObj c = Placed(++n, "OBJ_CHR", "Characters/agnes", Vec(0.6f, 0.05f, 6), PI_2);
  NewParam(c, u"name", PARAM_STR).text = u"agnes";
  NewParam(c, u"behaviorType", PARAM_INT).value.i = 2;
  NewParam(c, u"action1", PARAM_STR).text = Str(MEAL);
  c.sortParams();
  v.push_back(c);
}
} // namespace MVGameData
