// Water parameter files and water area records: any bytes load or fail
// cleanly (a failure changes nothing), and whatever loads saves and loads
// back to the same bytes. Image and parameter names give dummies, so that
// names of any kind are accepted; the effect group is not there.
#include <vector>

#include "file/file.h"
#include "fuzz_util.h"
#include "graphics/shader.h"
#include "mesh/water.h"
#include "stand_in_device.h"

namespace {
template <typename T> std::vector<MV::Byte> Saved(const T& v) {
  MV::File f;
  f.writeMem();
  FUZZ_CHECK(v.save(f));
  std::vector<MV::Byte> out(size_t(f.size()));
  f.pos(0);
  f.get(out.data(), MV::Int(out.size()));
  return out;
}
template <typename T> void SavesStably(const T& v) {
  const std::vector<MV::Byte> first = Saved(v);
  MV::File                    f(first.data(), MV::UInt(first.size()));
  T                           again;
  FUZZ_CHECK(again.load(f));
  FUZZ_CHECK(Saved(again) == first);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  MVFuzz::MakeStandInDevice();
  _Images.mode(CACHE_ALL_DUMMY);
  WaterParamsCache.mode(CACHE_ALL_DUMMY);
  Shaders.mode(CACHE_ALL_NULL);
  {
    File        f(data, UInt(size));
    WaterParams p;
    if (p.load(f)) SavesStably(p);
    else FUZZ_CHECK(p.density == 0.3f && p.fresnel_rough == 4 && !p.diffuse()() && !p.normal()());
  }
  {
    File      f(data, UInt(size));
    WaterArea a;
    if (a.load(f)) SavesStably(a);
    else FUZZ_CHECK(!a.mesh.is() && !a.mesh_render.is() && a.params == &Water && a.depth == 0);
  }
  return 0;
}
