// The engine configuration file reader: any bytes are read as a text file
// of settings in any encoding; reading never fails for a readable file and
// every value it applies stays within its limits.
#include <cmath>

#include "application/config.h"
#include "application/mouse.h"
#include "fuzz_util.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "sound/sound_volume.h"

using namespace MV;

namespace {
bool ConfigFuzzWithin(Flt v, Flt lo, Flt hi) { return v >= lo && v <= hi; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  std::string path = MVFuzz::WriteScratch("engine.txt", data, size);
  FUZZ_CHECK(ConfigLoad(MVFuzz::EngineName(path)));
  FUZZ_CHECK(UInt(Renderer.type()) <= 2);
  FUZZ_CHECK(D.superSample() <= 5);
  FUZZ_CHECK(D.texFilter() >= 1 && D.texFilter() <= 16);
  FUZZ_CHECK(D.texLod() <= 16 && D.maxLights() <= 8 && D.motionLeaks() <= 3);
  FUZZ_CHECK(D.shadowMapSize() > 0 && D.cloudsMapSize() > 0);
  FUZZ_CHECK(ConfigFuzzWithin(D.gamma(), -1, 1));
  FUZZ_CHECK(ConfigFuzzWithin(D.scale(), 0.3f, 3));
  FUZZ_CHECK(ConfigFuzzWithin(Ms.speed(), 0.3299f, 3.0001f)); // the factor is kept scaled
  for (Flt v : {SoundVolume.global(), SoundVolume.fx(), SoundVolume.music(), SoundVolume.ambient(), SoundVolume.voice()})
    FUZZ_CHECK(ConfigFuzzWithin(v, 0, 1));
  return 0;
}
