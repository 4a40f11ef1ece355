// Destructible-mesh files ("DSTR"): any bytes load or are refused, a refused
// file keeps no joints, and whatever loads saves, loads back and saves the
// same bytes. The parts' render buffers live on the stand-in device and
// their hulls on the physics stand-in.
#include <cstdlib>

#include "file/file.h"
#include "fuzz_util.h"
#include "mesh/material.h"
#include "physics/destruct_mesh.h"
#include "physics/phys_mesh.h"
#include "physics/physics_world.h"
#include "saves_stably.h"
#include "stand_in_device.h"

using namespace MV;

namespace {
bool SameShape(const DestructMesh& a, const DestructMesh& b) {
  if (a.parts() != b.parts() || a.joints() != b.joints()) return false;
  for (Int i = 0; i < a.joints(); i++)
    if (a._joints[i].a != b._joints[i].a || a._joints[i].b != b._joints[i].b) return false;
  return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::MakeStandInDevice();
  _Materials.mode(CACHE_ALL_NULL);
  // The world goes before the platform's modules at exit.
  static const bool world = Physics.createTry(CSS_NONE, false, u"physx/") && !std::atexit([] { Physics.del(); });
  FUZZ_CHECK(world);
  {
    File         f(data, UInt(size));
    DestructMesh d;
    if (d.load(f)) MVFuzz::CheckSavesStably(d, SameShape);
    else FUZZ_CHECK(d.joints() == 0);
    d.adjustStorage(true, true, true);
  }
  FUZZ_CHECK(PhysMeshes.elms() == 0);
  return 0;
}
