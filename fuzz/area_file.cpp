// Area files (engine data, fuzzed all the same): any bytes load (true),
// counts never allocate beyond their chunk, names go through the stand-in
// caches; what loaded saves, and what it saved loads again with as many
// entries of every kind.
#include "world_fuzz.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::WorldSetup();
  File          f(data, UInt(size));
  Game::Area    area(VecI2(0, 0), null);
  Game::Area::Data d(area);
  FUZZ_CHECK(d.load(f));
  File out;
  out.writeMem();
  FUZZ_CHECK(d.save(out));
  out.pos(0);
  Game::Area::Data back(area);
  FUZZ_CHECK(back.load(out));
  FUZZ_CHECK(back.objs.elms() == d.objs.elms() && back.constObjs.elms() == d.constObjs.elms());
  FUZZ_CHECK(back.embedObjs.elms() == d.embedObjs.elms() && back.grassObjs.elms() == d.grassObjs.elms());
  FUZZ_CHECK(back.materials.elms() == d.materials.elms() && back.water.elms() == d.water.elms());
  FUZZ_CHECK(back._decals.elms() == d._decals.elms() && back._meshOverlays.elms() == d._meshOverlays.elms());
  FUZZ_CHECK(!back.pathMesh() == !d.pathMesh() && !back.path() == !d.path());
  MVFuzz::ObjDone();
  return 0;
}
