// The world clock's and the environment presets' data: the stars image the
// clock keeps loaded and every "Data/LocalData/*.environment.txt" preset,
// written by the engine's environment window, each with a fog colour of its
// own so that a run can tell which one was applied.
#include <string>

#include "edit/shell/environment_options.h"
#include "game_data_parts.h"
#include "graphics/fog.h"
#include "graphics/image.h"
#include "mesh/astro.h"

using namespace MV;

namespace MVGameData {
const std::vector<std::string>& EnvironmentPresetNames() {
  static const std::vector<std::string> names = {
      "summerday", "rain", "fall", "cloudy", "night", "night3", "nightstorm", "winterevening", "winter",
      "spring", "hell", "extra", "menu", "summer", "night2"};
  return names;
}

bool WriteEnvironment(Out& out) {
  {
    Image stars;
    Seeded rnd(401);
    if (!stars.createSoftTry(32, 32, 1, IMAGE_R8G8B8A8)) return out.done("gfx/sky/stars.gfx", false);
    for (Int y = 0; y < 32; y++)
      for (Int x = 0; x < 32; x++) {
        const Byte v = rnd.range(0, 40) == 0 ? 255 : 0;
        stars.color(x, y, Color(v, v, v, 255));
      }
    if (!out.saveTexture("gfx/sky/stars.gfx", stars)) return false;
  }
  const Vec      fog = Fog.color, sun = Sun.light_color;
  Edit::EnvironmentOptions window;
  window.create().hide();
  // Fog on (at no density, so it does not show): a preset's fog colour is
  // applied only with its switch on.
  window.use[Edit::EnvironmentOptions::FOG].set(true);
  const std::vector<std::string>& names = EnvironmentPresetNames();
  for (size_t i = 0; i < names.size(); i++) {
    // A colour per preset, told apart in the run's summary.
    Fog.color.set(Flt(i + 1) / 16, 0.5f, 1 - Flt(i + 1) / 16);
    Sun.light_color.set(0.8f, 0.8f, 0.7f);
    window.toGui();
    const std::string name = "Data/LocalData/" + names[i] + ".environment.txt";
    if (!out.done(name, window.saveTxt(out.path(name)))) break;
  }
  Fog.color = fog, Sun.light_color = sun;
  return out.error.empty();
}
} // namespace MVGameData
