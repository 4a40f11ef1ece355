// Edit::Lake and Edit::River: copies, bounds, change marks and records.
// The surfaces and drawing are in water_render.cpp.
#include "edit/world/water_areas.h"

#include "edit/world/world_editor.h"
#include "file/file.h"
#include "mesh/water.h"

namespace MV::Edit {
// --- parameters ----------------------------------------------------------------------------------
WaterParamsPtr WaterParamsOf(const Str& name) {
  WaterParamsPtr p;
  // get, not require: in the editor's mode the cache keeps an empty element
  // under a name it cannot load (so that the name is written back), and no
  // name ends the program.
  if (name.is()) p.get(name());
  return p;
}

Str WaterParamsName(const WaterParamsPtr& params) {
  // A missing name becomes an empty string, which the save methods write and WaterParamsOf() turns
  // back into no parameters.
  CChar* n = WaterParamsCache.name(params());
  return n ? Str(n) : Str();
}

namespace {
// A count read before its elements: no more than the bytes left can hold.
Bool WaterCount(File& f, Int elm_size, Int& n) { return f.get(&n, 4) && n >= 0 && n <= f.left() / elm_size; }
} // namespace

// --- Lake ----------------------------------------------------------------------------------------
Lake::~Lake() {
  delete mesh;
  // The world holds plain pointers to the selected and the lit lake, so they are cleared here or
  // they would point at freed memory.
  if (World.lakeSel == this) World.lakeSel = null;
  if (World.lakeLit == this) World.lakeLit = null;
}

Lake& Lake::operator=(const Lake& src) {
  // Assigning a lake to itself skips the copying, but the render object is still dropped below.
  if (this != &src) {
    ObjGlobal::operator=(src);
    depth = src.depth;
    polys = src.polys;
    params = src.params;
  }
  // Each lake deletes its own mesh, so copying the pointer would delete it twice, and the old
  // surface no longer fits the new points. In the copy constructor mesh is still null here and the
  // delete does nothing.
  delete mesh;
  mesh = null;
  return *this;
}

void Lake::setChanged() {
  ObjGlobal::setChanged();
  if (mesh) setRender();
}

void Lake::setArea() {
  Bool any = false;
  for (Int p = 0; p < polys.elms(); p++)
    for (Int i = 0; i < polys[p].elms(); i++) {
      const Vec2 xz(polys[p][i].x, polys[p][i].z);
      // The first point starts the rectangle, which keeps the origin out of it: points at x 10 and
      // 20 give 10 to 20, not 0 to 20.
      if (!any) rect = Rect(xz);
      else rect.include(xz);
      any = true;
    }
  if (!any) rect = Rect(0, 0, 0, 0);
  setAreaRect();
}

Bool Lake::save(File& f) const {
  if (!ObjGlobal::save(f)) return false;
  f.cmpUIntV(0).putFlt(depth).putInt(polys.elms());
  for (Int p = 0; p < polys.elms(); p++) {
    f.putInt(polys[p].elms());
    // The points go out as raw memory and load() reads them back the same way, so the layout of
    // Vec is part of the record.
    f.put(polys[p].data(), polys[p].elms() * Int(sizeof(Vec)));
  }
  f.putStr(WaterParamsName(params)());
  return f.writeOK();
}

Bool Lake::load(File& f, const UID& id, const DateTime& time) {
  if (!ObjGlobal::load(f, id, time)) return false;
  UInt ver;
  Int  n;
  polys.clear();
  // A polygon takes at least the 4 bytes of its own point count, which bounds the number of
  // polygons: with 40 bytes left, a count above 10 is refused before setNum() allocates anything.
  if (!f.getUIntV(ver) || ver != 0 || !f.get(&depth, 4) || !WaterCount(f, 4, n)) return false;
  polys.setNum(n);
  for (Int p = 0; p < n; p++) {
    Int points;
    if (!WaterCount(f, Int(sizeof(Vec)), points)) return false;
    polys[p].setNum(points);
    if (!f.get(polys[p].data(), points * Int(sizeof(Vec)))) return false;
  }
  params = WaterParamsOf(f.getStr());
  // A surface built from the earlier points would not match the loaded ones; the next draw makes a
  // new one.
  delete mesh;
  mesh = null;
  return true;
}

// --- River ---------------------------------------------------------------------------------------
River::~River() {
  delete mesh;
  if (World.riverSel == this) World.riverSel = null;
  if (World.riverLit == this) World.riverLit = null;
}

River& River::operator=(const River& src) {
  if (this != &src) {
    ObjGlobal::operator=(src);
    depth = src.depth;
    // Vertices and edges are copied together because the edges are indexes into this vertex array.
    vtxs = src.vtxs;
    edges = src.edges;
    params = src.params;
  }
  delete mesh;
  mesh = null;
  return *this;
}

void River::setChanged() {
  ObjGlobal::setChanged();
  if (mesh) setRender();
}

void River::setArea() {
  if (!vtxs.elms()) rect = Rect(0, 0, 0, 0);
  else {
    rect = Rect(Vec2(vtxs[0].pos.x, vtxs[0].pos.z));
    for (Int i = 1; i < vtxs.elms(); i++) rect.include(Vec2(vtxs[i].pos.x, vtxs[i].pos.z));
  }
  setAreaRect();
}

Bool River::save(File& f) const {
  if (!ObjGlobal::save(f)) return false;
  f.cmpUIntV(0).putFlt(depth).putInt(vtxs.elms());
  f.put(vtxs.data(), vtxs.elms() * Int(sizeof(Vtx)));
  f.putInt(edges.elms());
  f.put(edges.data(), edges.elms() * Int(sizeof(VecI2)));
  f.putStr(WaterParamsName(params)());
  return f.writeOK();
}

Bool River::load(File& f, const UID& id, const DateTime& time) {
  if (!ObjGlobal::load(f, id, time)) return false;
  UInt ver;
  Int  n, m;
  vtxs.clear();
  edges.clear();
  if (!f.getUIntV(ver) || ver != 0 || !f.get(&depth, 4) || !WaterCount(f, Int(sizeof(Vtx)), n)) return false;
  vtxs.setNum(n);
  // The edge count sits after the vertices, so it is checked against what remains behind them: 80
  // bytes left allow at most 10 edges of 8 bytes.
  if (!f.get(vtxs.data(), n * Int(sizeof(Vtx))) || !WaterCount(f, Int(sizeof(VecI2)), m)) return false;
  edges.setNum(m);
  if (!f.get(edges.data(), m * Int(sizeof(VecI2)))) return false;
  // The surface and the drawing index the vertices through the edges.
  Int kept = 0;
  // Valid edges are packed to the front in their order; kept never passes i, so no unread edge is
  // overwritten. The unsigned compare also rejects negative indexes. With 3 vertices, (0,1) (1,5)
  // (2,2) (1,2) becomes (0,1) (1,2).
  for (Int i = 0; i < m; i++) {
    const VecI2 e = edges[i];
    if (UInt(e.x) < UInt(n) && UInt(e.y) < UInt(n) && e.x != e.y) edges[kept++] = e;
  }
  edges.setNum(kept);
  params = WaterParamsOf(f.getStr());
  delete mesh;
  mesh = null;
  return true;
}
} // namespace MV::Edit
