// Walkability grids ("AreaPath" chunks): a grid that loads is square, 1 to
// 128 cells a side, with links between its regions only; it saves and loads
// again to the same grid, and builds. One that fails is empty.
#include "file/file.h"
#include "fuzz_util.h"
#include "game/area_path.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File f(data, UInt(size));
  Game::AreaPath p;
  if (!p.loadData(f)) {
    FUZZ_CHECK(p.res() == 0 && !p.count && !p.links.elms());
    return 0;
  }
  FUZZ_CHECK(p.res() >= 1 && p.res() <= 128 && p.grid.y() == p.res());
  for (Int i = 0; i < p.links.elms(); i++) FUZZ_CHECK(p.links[i].a < p.count && p.links[i].b < p.count);
  File out;
  out.writeMem();
  FUZZ_CHECK(p.saveData(out));
  out.pos(0);
  Game::AreaPath q;
  FUZZ_CHECK(q.loadData(out));
  FUZZ_CHECK(q.res() == p.res() && q.count == p.count && q.links.elms() == p.links.elms());
  for (Int y = 0; y < p.res(); y++)
    for (Int x = 0; x < p.res(); x++) FUZZ_CHECK(q.cell(x, y) == p.cell(x, y));
  q.build();
  return 0;
}
