// Physical part, body and group files: any bytes load or are refused
// through each reader, and whatever loads saves, loads back and saves the
// same bytes. Runtime meshes are made on the physics stand-in, so cooked
// streams inside the files reach its reader too.
#include <cstdlib>

#include "file/file.h"
#include "math/box.h"
#include "fuzz_util.h"
#include "physics/phys_body.h"
#include "physics/phys_mesh.h"
#include "physics/physics_world.h"
#include "saves_stably.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  // The world goes before the platform's modules at exit.
  static const bool world = Physics.createTry(CSS_NONE, false, u"physx/") && !std::atexit([] { Physics.del(); });
  FUZZ_CHECK(world);
  {
    File f(data, UInt(size));
    PhysGroup g;
    if (g.load(f)) MVFuzz::CheckSavesStably(g, [](const PhysGroup& a, const PhysGroup& b) { return Elms(a) == Elms(b); });
  }
  {
    File f(data, UInt(size));
    PhysBody b;
    if (b.load(f)) MVFuzz::CheckSavesStably(b, [](const PhysBody& x, const PhysBody& y) { return Elms(x) == Elms(y); });
    Box box;
    b.getBox(box);
    b.adjustStorage(true, true, true);
  }
  {
    File f(data, UInt(size));
    PhysPart p;
    if (p.load(f)) MVFuzz::CheckSavesStably(p, [](const PhysPart& x, const PhysPart& y) { return x.type() == y.type(); });
    else FUZZ_CHECK(p.type() == PHYS_NONE && !p.physMesh);
  }
  FUZZ_CHECK(PhysMeshes.elms() == 0);
  return 0;
}
