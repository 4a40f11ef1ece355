// Mesh overlay and decal records: any bytes load or fail cleanly through
// both readers (a failure leaves the object empty), and whatever loads
// saves and loads back to the same bytes. Material names give dummy
// materials, so that names of any kind are accepted.
#include "file/file.h"
#include "fuzz_util.h"
#include "mesh/decal.h"
#include "mesh/material.h"
#include "mesh/mesh_overlay.h"
#include "saves_stably.h"
#include "stand_in_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  MVFuzz::MakeStandInDevice();
  _Materials.mode(CACHE_ALL_DUMMY);
  {
    File        f(data, UInt(size));
    MeshOverlay o;
    if (o.load(f)) MVFuzz::CheckSavesStably(o);
    else FUZZ_CHECK(!o.levels.elms() && !o.material()() && !o.shader);
  }
  {
    File  f(data, UInt(size));
    Decal d;
    if (d.load(f)) MVFuzz::CheckSavesStably(d);
    else FUZZ_CHECK(!d.material()() && !d.technique[0] && !d.technique[1] && !d.terrain_only);
  }
  return 0;
}
