// Particle files and image frame files: any bytes load or fail cleanly, a
// set that fails is left empty, and whatever loads saves and loads back to
// the same bytes. Image names are not looked up (no disk reads by name).
#include "file/file.h"
#include "fuzz_util.h"
#include "graphics/image.h"
#include "graphics/image_anim_file.h"
#include "graphics/particles.h"
#include "saves_stably.h"

namespace {
// Saving through the File form with the particles.
struct SavedParticles {
  MV::Particles p;
  MV::Bool      save(MV::File& f) const { return p.save(f, true); }
  MV::Bool      load(MV::File& f) { return p.load(f); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  _Images.mode(CACHE_ALL_NULL);
  {
    File  f(data, UInt(size));
    SavedParticles s;
    if (s.p.load(f)) {
      MVFuzz::CheckSavesStably(s);
    } else {
      FUZZ_CHECK(!s.p.is() && !Elms(s.p) && !s.p.color_table.elms() && s.p.shape.type == SHAPE_NONE);
    }
  }
  {
    File   f(data, UInt(size));
    UShort x = 7, y = 7;
    if (!ImageAnimLoad(f, x, y)) FUZZ_CHECK(x == 7 && y == 7);
  }
  return 0;
}
