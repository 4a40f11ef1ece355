// A character controller in save data: any bytes load or are refused. A
// refused record leaves no actor unless the actor's own state was the
// refused part; a loaded controller updates and steps with finite numbers
// and saves back to the same size.
#include "file/file.h"
#include "physics/controller.h"
#include "loaded_controller_check.h"
#include "physics_world_fuzz.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::PhysicsWorld(CSS_FREEZE_XZ);
  Controller c;
  File f(data, UInt(size));
  if (c.load(f)) MVFuzz::CheckLoadedController(c, 1 + 85 + 100);
  return 0;
}
