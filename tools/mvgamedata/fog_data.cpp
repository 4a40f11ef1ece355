// The fog volumes of the south field (x 16 to 30, z 46 to 62): a boxed mist
// for each of three weathers, standing on the ground.
#include <vector>

#include "game/game_area.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "math/color.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
void HouseFog(std::vector<Game::AreaObj>& v, Int& n) {
  const struct {
    const char16_t* name;
    Vec             at, size; // the box stands on `at`: x and z centred on it
    Color           color;    // alpha: the density
    Int             weather;  // the weather kind it shows in
  } fogs[] = {
      {u"fieldMist", Vec(20, 0, 50), Vec(8, 1.5f, 8), Color(200, 205, 210, 90), 0},      // rain
      {u"snowHaze", Vec(26, 0, 56), Vec(6, 2.5f, 10), Color(235, 240, 245, 120), 1},     // snow
      {u"hollowFog", Vec(20, 0, 58), Vec(6, 1, 6), Color(150, 150, 160, 70), 3},         // cloudy
  };
  for (const auto& f : fogs) {
    Game::AreaObj o = Placed(++n, "OBJ_FOG", nullptr, f.at);
    o.scale(true, f.size);
    NewParam(o, u"name", PARAM_STR).text = f.name;
    NewParam(o, u"col", PARAM_COLOR).value.c = f.color;
    NewParam(o, u"weatherType", PARAM_INT).value.i = f.weather;
    o.sortParams();
    v.push_back(o);
  }
}
} // namespace MVGameData
