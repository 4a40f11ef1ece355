// Environment files as the editor's environment options and the game's
// presets read them: any bytes load into a window made on the headless GUI
// (rows set or left as they were, never a crash or a hang), what the engine
// is given stays finite and within the rows' limits, and the loaded window
// saves into text that loads back into another window and saves the same.
#include <cmath>

#include "edit/shell/environment_options.h"
#include "fuzz_util.h"
#include "graphics/display.h"
#include "graphics/fog.h"
#include "gui/gui.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/sky.h"
#include "mesh/water.h"

namespace {
struct EnvironmentWindows {
  MV::Edit::EnvironmentOptions first, second;
  EnvironmentWindows() {
    MVFuzz::Setup();
    MV::Gui.createSkin(); // the desktop the windows join
    first.create();
    second.create();
  }
};

bool EnvironmentFinite(const MV::Vec& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  static EnvironmentWindows* windows = new EnvironmentWindows; // lives to the end of the run
  const std::string input = MVFuzz::WriteScratch("in.environment.txt", data, size);
  Edit::EnvironmentOptions& o = windows->first;
  FUZZ_CHECK(o.loadTxt(MVFuzz::EngineName(input)));
  Gui.runFuncCalls(); // the sun tab's call

  FUZZ_CHECK(std::isfinite(D.hdrExposure()) && D.hdrExposure() >= 0);
  FUZZ_CHECK(std::isfinite(D.bloomScale()) && D.bloomScale() >= 0 && D.bloomScale() <= 2);
  FUZZ_CHECK(D.bloomBlurs() >= 1 && D.bloomBlurs() <= 4);
  FUZZ_CHECK(EnvironmentFinite(D.ambientColor()));
  FUZZ_CHECK(std::isfinite(MV::Sky.frac()));
  FUZZ_CHECK(Clouds.layered.layers() <= 4);
  FUZZ_CHECK(std::isfinite(MV::Fog.density) && EnvironmentFinite(MV::Fog.color));
  FUZZ_CHECK(std::isfinite(MV::Sun.size) && EnvironmentFinite(MV::Sun.pos) && EnvironmentFinite(MV::Sun.light_color));
  FUZZ_CHECK(std::isfinite(Water.plane.pos.y) && Water.scale_bump >= 5 && EnvironmentFinite(Water.color));
  for (Int i = 0; i < 4; i++) {
    const Vec2& v = Clouds.layered.layer[i].velocity;
    FUZZ_CHECK(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(Clouds.layered.layer[i].scale));
  }

  const Str a = MVFuzz::EngineName(MVFuzz::Scratch() + "/a.environment.txt");
  const Str b = MVFuzz::EngineName(MVFuzz::Scratch() + "/b.environment.txt");
  FUZZ_CHECK(o.saveTxt(a));
  FUZZ_CHECK(windows->second.loadTxt(a));
  Gui.runFuncCalls();
  FUZZ_CHECK(windows->second.saveTxt(b));
  FUZZ_CHECK(MVFuzz::ReadFile(MVFuzz::Scratch() + "/a.environment.txt") ==
             MVFuzz::ReadFile(MVFuzz::Scratch() + "/b.environment.txt"));
  return 0;
}
