// The material palette's records as voxel block files carry them: the
// first byte picks the full record or the compact one (after a string
// library). Any bytes load or fail; a loaded palette saves and loads back
// to the same count.
#include "base/memc.h"
#include "base/str.h"
#include "base/str_library.h"
#include "edit/world/material_palette.h"
#include "file/file.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  static const bool quiet = [] {
    _Materials.mode(CACHE_ALL_NULL);
    return true;
  }();
  (void)quiet;
  if (size < 1) return 0;
  File                  f(data + 1, UInt(size - 1));
  Edit::MaterialPalette p;
  if (data[0] & 1) {
    StrLibrary lib;
    if (!lib.load(f) || !p.decompress(f, lib)) return 0;
  } else if (!p.load(f)) {
    return 0;
  }
  FUZZ_CHECK(p.elms() <= 255);
  for (Int i = -1; i <= p.elms(); i++) (void)p.at(i);
  File out;
  out.writeMem();
  FUZZ_CHECK(p.save(out));
  out.pos(0);
  Edit::MaterialPalette again;
  FUZZ_CHECK(again.load(out) && again.elms() == p.elms());
  return 0;
}
