// The world state: what changed in a world since it was opened - for every
// area visited or holding saved objects, its visited flag and its objects'
// saved states - so that loading it opens the world again and the objects
// come back as their areas enter the world.
//
// Form: variable-length version 0, the world folder (string), then records
// {Int32 x, Int32 z, visited byte, UInt32 size, size bytes of saved state}
// in the grid's order, the end mark (two Int32 0x80000000), then whatever
// the caller's function writes.
#include "base/time.h"
#include "file/file_str_whole.h"
#include "game/world_manager.h"

namespace MV::Game {
namespace {
constexpr Int END_MARK = Int(0x80000000u);
struct SaveWalk {
  WorldManager* world;
  File*         f;
};
} // namespace

void WorldManager::save(File& f, void (*extra)(File& f)) {
  Time.skipUpdate();
  updateObjAreas();
  f.cmpUIntV(0);
  f.putStr(_worldDir);
  SaveWalk walk{this, &f};
  _grid.func([](Cell<Area>& cell, Ptr p) {
    SaveWalk& w = *static_cast<SaveWalk*>(p);
    Area&     a = cell.value();
    if (a.state() == AREA_INACTIVE || a.state() == AREA_ACTIVE) w.world->areaSaveObjs(a);
    if (!a.visited() && !a._saved.size()) return;
    File& out = *w.f;
    out.putInt(a.xz().x).putInt(a.xz().y).putByte(a.visited() ? 1 : 0).putUInt(UInt(a._saved.size()));
    a._saved.pos(0);
    a._saved.copy(out);
  }, &walk);
  f.putInt(END_MARK).putInt(END_MARK);
  if (extra) extra(f);
}

Bool WorldManager::load(File& f, Bool (*extra)(File& f)) {
  UInt ver;
  Str  world;
  if (!f.getUIntV(ver) || ver != 0 || !GetWholeStr(f, world) || !NewTry(world)) {
    del();
    return false;
  }
  RectI seen(0, 0, -1, -1);
  for (;;) {
    Int x, z;
    if (!f.get(&x, 4) || !f.get(&z, 4)) break;
    if (x == END_MARK && z == END_MARK) {
      if (extra && !extra(f)) break;
      return true;
    }
    // Records far apart would make a loaded rectangle beyond the limit the
    // streaming ends the program at: user data fails instead.
    seen = seen.min.x > seen.max.x ? RectI(x, z, x, z)
                                   : RectI(Min(seen.min.x, x), Min(seen.min.y, z), Max(seen.max.x, x), Max(seen.max.y, z));
    if (Long(seen.max.x) - seen.min.x > 0x3FFF || Long(seen.max.y) - seen.min.y > 0x3FFF) break;
    Byte visited;
    UInt size;
    if (!f.get(&visited, 1) || !f.get(&size, 4) || size > f.left()) break;
    Area* a = areaGrid(VecI2(x, z), true);
    if (!a) break;
    a->_visited = visited != 0;
    File& saved = a->_saved;
    saved.pos(saved.size());
    if (!f.copy(saved, 0, null, size)) break;
  }
  del();
  return false;
}
} // namespace MV::Game
