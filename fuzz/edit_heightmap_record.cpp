// The editor heightmap record of area files: any bytes load or fail. A
// loaded heightmap has a resolution the mesh build takes, four images of
// one size and a palette of at most 255 entries; every vertex reads, and it
// saves into a record that loads back to the same shape.
#include "edit/world/heightmap.h"
#include "file/file.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  static const bool quiet = [] {
    _Materials.mode(CACHE_ALL_NULL); // names only: no material files are read
    return true;
  }();
  (void)quiet;
  File           f(data, UInt(size));
  Edit::Heightmap h;
  if (!h.load(f)) return 0;
  const Int res = h.resolution();
  FUZZ_CHECK(Edit::Heightmap::ValidResolution(res));
  FUZZ_CHECK(h.mtrlIndex.x() == res && h.mtrlBlend.y() == res && (!h.colors.is() || h.colors.x() == res));
  FUZZ_CHECK(h.materials() <= 255);
  for (Int y = 0; y < res; y += 1 + res / 8)
    for (Int x = 0; x < res; x += 1 + res / 8) {
      MaterialPtr m0, m1, m2;
      Flt         w0, w1, w2;
      FUZZ_CHECK(h.getMaterial(x, y, m0, w0, m1, w1, m2, w2));
      (void)h.height(x, y), (void)h.color(x, y);
    }
  File out;
  out.writeMem();
  FUZZ_CHECK(h.save(out));
  out.pos(0);
  Edit::Heightmap again;
  FUZZ_CHECK(again.load(out));
  FUZZ_CHECK(again.resolution() == res && again.materials() == h.materials());
  return 0;
}
