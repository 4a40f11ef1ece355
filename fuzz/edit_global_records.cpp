// Global editor object records (entries of the world's global-object paks,
// which the world server and other editors write): the base record of any
// bytes loads as version 1 or 0 or fails leaving the object unchanged; a
// kind's own data after it (here a count of points) never allocates beyond
// the bytes left; what loaded saves and loads back the same.
#include <cstring>

#include "edit/world/obj_global.h"
#include "edit/world/world_editor.h"
#include "file/file.h"
#include "fuzz_util.h"

namespace edit_global_records_fuzz {
// A kind with points, as the waypoint and water kinds have.
struct Path : MV::Edit::ObjGlobal {
  MV::Memc<MV::Vec> points;
  MV::Bool          is() const override { return points.elms() > 0; }
  void              setArea() override { setAreaRect(); }
  MV::Bool          save(MV::File& f) const override {
    if (!ObjGlobal::save(f)) return false;
    f.putInt(points.elms());
    f.put(points.data(), points.elms() * MV::Int(sizeof(MV::Vec)));
    return f.writeOK();
  }
  MV::Bool load(MV::File& f, const MV::UID& id, const MV::DateTime& time) override {
    if (!ObjGlobal::load(f, id, time)) return false;
    MV::Int n;
    if (!f.get(&n, 4) || n < 0 || n > f.left() / MV::Int(sizeof(MV::Vec))) return false; // bounded by the bytes left
    points.setNum(n);
    return f.get(points.data(), n * MV::Int(sizeof(MV::Vec)));
  }
};

bool SameBase(const MV::Edit::ObjGlobal& a, const MV::Edit::ObjGlobal& b) {
  // By bits: NaN rectangles are stored and read as they are.
  return !std::memcmp(&a.rect, &b.rect, sizeof(a.rect)) && a.id == b.id && a.time == b.time;
}
} // namespace edit_global_records_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  using namespace edit_global_records_fuzz;
  MVFuzz::Setup();
  UID id;
  id.zero();
  id.b[0] = 7;
  DateTime time;
  time.year = 2021, time.month = 3, time.day = 4;
  File f(data, UInt(size));
  Path p;
  const Path before = p;
  if (!p.load(f, id, time)) {
    // A version it does not know leaves the base as it was.
    File again(data, UInt(size));
    UInt ver;
    if (again.getUIntV(ver) && ver > 1)
      FUZZ_CHECK(SameBase(p, before) && p.areaRect.min == before.areaRect.min && p.areaRect.max == before.areaRect.max);
    return 0;
  }
  FUZZ_CHECK(p.id == id && p.time == time);
  File out;
  out.writeMem();
  FUZZ_CHECK(p.save(out));
  out.pos(0);
  Path back;
  FUZZ_CHECK(back.load(out, id, time));
  FUZZ_CHECK(SameBase(back, p));
  FUZZ_CHECK(back.points.elms() == p.points.elms());
  return 0;
}
