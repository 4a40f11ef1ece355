// Voxel block records, which scripts read from files they name: the first
// byte picks the full record or the compact one (after a string library).
// Any bytes load or fail; a failed full load leaves no layers, palette or
// mesh; a loaded grid has ascending layers within its resolution, answers
// queries everywhere, and saves into a record that loads back.
#include <cstdlib>

#include "base/str_library.h"
#include "edit/world/blocks.h"
#include "file/file.h"
#include "fuzz_util.h"
#include "physics/physics_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  static const bool ready = [] {
    _Materials.mode(CACHE_ALL_NULL);
    return Physics.createTry(CSS_NONE, false, u"physx/") && !std::atexit([] { Physics.del(); });
  }();
  (void)ready;
  if (size < 1) return 0;
  File         f(data + 1, UInt(size - 1));
  Edit::Blocks b;
  if (data[0] & 1) {
    StrLibrary lib;
    if (!lib.load(f)) return 0;
    if (!b.decompress(f, lib)) {
      FUZZ_CHECK(b.levels.empty() && !b.palette.elms());
      return 0;
    }
  } else if (!b.load(f)) {
    FUZZ_CHECK(b.levels.empty() && !b.palette.elms() && !b.mesh.parts.elms());
    return 0;
  }
  const Int res = b.resolution();
  FUZZ_CHECK(res >= 0 && res <= Edit::Blocks::MAX_RES && b.palette.elms() <= 255);
  for (size_t i = 1; i < b.levels.size(); i++) FUZZ_CHECK(b.levels[i - 1]->y < b.levels[i]->y);
  for (auto& l : b.levels)
    for (Int z = -1; z <= res; z += 1 + res / 4)
      for (Int x = -1; x <= res; x += 1 + res / 4) (void)b.hasBlock(VecI(x, l->y, z)), (void)b.material(VecI(x, l->y, z));
  File out;
  out.writeMem();
  FUZZ_CHECK(b.save(out, false));
  out.pos(0);
  Edit::Blocks again;
  FUZZ_CHECK(again.load(out) && again.levels.size() == b.levels.size());
  return 0;
}
