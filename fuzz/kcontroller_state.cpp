// A kinematic controller in save data: any bytes load or are refused. A
// refused record leaves neither actor nor core unless the actor's own
// state was the refused part (then the actor stays, without a core); a
// loaded controller updates and steps with finite numbers and saves back
// to the same size.
#include "file/file.h"
#include "physics/kinematic_controller.h"
#include "loaded_controller_check.h"
#include "physics_world_fuzz.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::PhysicsWorld(CSS_FREEZE_XZ);
  KController c;
  File f(data, UInt(size));
  if (c.load(f)) {
    FUZZ_CHECK(c.core);
    MVFuzz::CheckLoadedController(c, 1 + 43 + 100);
  } else {
    FUZZ_CHECK(!c.core);
  }
  return 0;
}
