// Editor area files (from session and edit folders other programs write):
// any bytes load into a loaded area with the default data object; counts
// never allocate beyond their chunk; what loaded saves, and the saved list
// loads again with the same contents; an undo snapshot of it restores it.
#include "edit/world/world_editor.h"
#include "game/area_path.h"
#include "obj_params_check.h"

namespace edit_area_file_fuzz {
struct AreaShape {
  bool hm, path;
  int  objs, chunks;
  bool operator==(const AreaShape& o) const { return hm == o.hm && path == o.path && objs == o.objs && chunks == o.chunks; }
};
AreaShape AreaShapeOf(MV::Edit::Area& a) {
  return {a.heightmap() != nullptr, a.data() && a.data()->path(), a.objsNum(), a.data() ? a.data()->chunks.elms() : 0};
}
std::string Saved(MV::Edit::Area& a) {
  return MVFuzz::WrittenBytes([&](MV::File& f) { a.save(f, true); });
}
} // namespace edit_area_file_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  using namespace edit_area_file_fuzz;
  MVFuzz::ObjSetup();
  static const bool once = [] {
    _Materials.mode(CACHE_ALL_NULL);
    Edit::World.settings.hmRes(9).path2DRes(8);
    return true;
  }();
  (void)once;
  File        f(data, UInt(size));
  Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
  a.load(); // no folders: a loaded, empty area with its data object
  a.load(f);
  if (a.heightmap()) FUZZ_CHECK(a.heightmap()->resolution() == Edit::World.hmRes());
  if (a.data() && a.data()->path()) FUZZ_CHECK(a.data()->path()->res() == Edit::World.path2DRes());
  const AreaShape       before = AreaShapeOf(a);
  const std::string saved = Saved(a);

  // Changed and undone: the snapshot brings the same contents back.
  Edit::World.delUndo();
  a.hmDel();
  a.path2DDel();
  a.setChanged();
  Edit::World.undo();
  FUZZ_CHECK(AreaShapeOf(a) == before);
  Edit::World.delAreas();

  // The saved list loads again with as much of everything.
  Edit::Area& b = *Edit::World.areaGet(VecI2(0, 0));
  b.load();
  File in(saved.data(), UInt(saved.size()));
  FUZZ_CHECK(b.load(in));
  FUZZ_CHECK(AreaShapeOf(b) == before);
  Edit::World.delAreas();
  MVFuzz::ObjDone();
  return 0;
}
