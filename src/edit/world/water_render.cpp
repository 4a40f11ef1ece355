// The lakes' and rivers' surfaces and their drawing in the world views.
//
// The mesh operations that make the surfaces work in their XY plane with z
// carried along, so the points go in turned a quarter about x (world x and
// -z in the plane, the height as z) and come back the same way; a turn
// keeps the windings, and the faces the operations make face down in the
// world, so every face is turned over at the end.
#include <cmath>

#include "edit/world/water_areas.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "graphics/renderer.h"
#include "math/edge.h"
#include "math/polygon.h"
#include "mesh/mesh_base.h"
#include "mesh/water.h"

namespace MV::Edit {
namespace {
Vec WaterToPlane(const Vec& p) { return Vec(p.x, -p.z, p.y); }
Vec WaterFromPlane(const Vec& p) { return Vec(p.x, p.z, -p.y); }
Bool WaterFinite(const Vec& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Every triangle's second and third corner exchanged; every quad walked the
// other way round.
void WaterTurnFacesOver(MeshBase& m) {
  for (Int i = 0; i < m.tris(); i++) {
    VecI& t = m.tri.ind(i);
    const Int y = t.y;
    t.y = t.z;
    t.z = y;
  }
  for (Int i = 0; i < m.quads(); i++) {
    VecI4& q = m.quad.ind(i);
    const Int y = q.y;
    q.y = q.w;
    q.w = y;
  }
}

void WaterPositionsFromPlane(MeshBase& m) {
  for (Int i = 0; i < m.vtxs(); i++) m.vtx.pos(i) = WaterFromPlane(m.vtx.pos(i));
}

// Twice the signed area of the outline in the plane (positive counter-clockwise).
Flt WaterPlaneArea(const Memc<Vec>& poly) {
  Flt a = 0;
  for (Int i = 0; i < poly.elms(); i++) {
    const Vec p = WaterToPlane(poly[i]), q = WaterToPlane(poly[(i + 1) % poly.elms()]);
    a += p.x * q.y - q.x * p.y;
  }
  return a;
}

// Whether the point lies inside the outline, in the x-z plane.
Bool WaterInsideXZ(const Vec& p, const Memc<Vec>& poly) {
  Bool in = false;
  for (Int i = 0, j = poly.elms() - 1; i < poly.elms(); j = i++) {
    const Vec &a = poly[i], &b = poly[j];
    if ((a.z > p.z) != (b.z > p.z) && p.x < (b.x - a.x) * (p.z - a.z) / (b.z - a.z) + a.x) in = !in;
  }
  return in;
}

// The one-sided wall from a down to b, `depth` deep.
void WaterWall(const Vec& a, const Vec& b, Flt depth, const Color& color) {
  const Vec down(0, depth, 0);
  DisplayDraw::quad(color, b, b - down, a - down, a);
}

WaterArea& WaterRender(WaterArea*& mesh) {
  if (!mesh) mesh = new WaterArea;
  return *mesh;
}
} // namespace

// --- lakes ---------------------------------------------------------------------------------------
void Lake::BuildSurface(const Memc<Memc<Vec>>& polys, MeshBase& mesh) {
  // The outlines taking part: three points or more, all of them finite.
  Memc<const Memc<Vec>*> used;
  for (Int p = 0; p < polys.elms(); p++) {
    Bool ok = polys[p].elms() >= 3;
    for (Int i = 0; ok && i < polys[p].elms(); i++) ok = WaterFinite(polys[p][i]);
    if (ok) used.New() = &polys[p];
  }
  Int n = 0;
  for (Int p = 0; p < used.elms(); p++) n += used[p]->elms();
  mesh.create(n, n, 0, 0, EDGE_FLAG);
  // The triangulation fills outlines running clockwise in its plane and
  // leaves the others as holes: an outline inside an odd number of others is
  // an island, whichever way the user went round it.
  Int v = 0;
  for (Int p = 0; p < used.elms(); p++) {
    const Memc<Vec>& poly = *used[p];
    Int inside = 0;
    for (Int o = 0; o < used.elms(); o++)
      if (o != p && WaterInsideXZ(poly[0], *used[o])) inside++;
    const Bool island = inside & 1, clockwise = WaterPlaneArea(poly) < 0;
    const Bool reverse = island == clockwise;
    const Int  c = poly.elms();
    for (Int i = 0; i < c; i++) {
      mesh.vtx.pos(v + i) = WaterToPlane(poly[reverse ? c - 1 - i : i]);
      mesh.edge.ind(v + i) = VecI2(v + i, v + (i + 1) % c);
      mesh.edge.flag(v + i) = 2;
    }
    v += c;
  }
  if (!n) return;
  mesh.edgeToTri(false);
  WaterPositionsFromPlane(mesh);
  WaterTurnFacesOver(mesh);
}

void Lake::setRender() {
  MeshBase m;
  BuildSurface(polys, m);
  WaterRender(mesh).create(m, true, depth, params());
}

void Lake::draw(const Color& line, const Color& fill) {
  switch (Renderer()) {
    case RM_WATER:
      if (!mesh) setRender();
      mesh->draw();
      break;
    case RM_SIMPLE:
      if (fill.a) {
        const Bool cull = D.cullOn;
        DisplayState::cull(true);
        for (Int p = 0; p < polys.elms(); p++) {
          const Memc<Vec>& poly = polys[p];
          for (Int i = 0; i < poly.elms(); i++) WaterWall(poly[i], poly[(i + 1) % poly.elms()], depth, fill);
        }
        DisplayState::cull(cull);
      }
      for (Int p = 0; p < polys.elms(); p++) DrawPoly(polys[p], line, line);
      break;
    default: break;
  }
}

// --- rivers --------------------------------------------------------------------------------------
void River::BuildSurface(const Memc<Vtx>& vtxs, const Memc<VecI2>& edges, MeshBase& mesh) {
  // Only edges between finite vertices of a finite, non-negative radius.
  auto usable = [&](Int i) {
    return UInt(i) < UInt(vtxs.elms()) && WaterFinite(vtxs[i].pos) && std::isfinite(vtxs[i].radius) &&
           vtxs[i].radius >= 0;
  };
  Int used = 0;
  for (Int i = 0; i < edges.elms(); i++) used += usable(edges[i].x) && usable(edges[i].y) && edges[i].x != edges[i].y;
  mesh.create(vtxs.elms(), used, 0, 0, VTX_SIZE);
  for (Int i = 0; i < vtxs.elms(); i++) {
    mesh.vtx.pos(i) = WaterFinite(vtxs[i].pos) ? WaterToPlane(vtxs[i].pos) : Vec(0, 0, 0);
    mesh.vtx.size(i) = vtxs[i].radius;
  }
  for (Int i = 0, e = 0; i < edges.elms(); i++)
    if (usable(edges[i].x) && usable(edges[i].y) && edges[i].x != edges[i].y) mesh.edge.ind(e++) = edges[i];
  if (!used) {
    mesh.del();
    return;
  }
  mesh.edgeToStrip(false, true);
  mesh.quadToTri(0.9993f);
  WaterPositionsFromPlane(mesh);
  WaterTurnFacesOver(mesh);
}

void River::setRender() {
  MeshBase m;
  BuildSurface(vtxs, edges, m);
  WaterRender(mesh).create(m, false, depth, params());
}

void River::draw(const Color& line, const Color& fill) {
  switch (Renderer()) {
    case RM_WATER:
      if (!mesh) setRender();
      mesh->draw();
      break;
    case RM_SIMPLE: {
      auto valid = [&](const VecI2& e) { return UInt(e.x) < UInt(vtxs.elms()) && UInt(e.y) < UInt(vtxs.elms()); };
      if (fill.a) {
        const Bool cull = D.cullOn;
        DisplayState::cull(true);
        for (Int i = 0; i < edges.elms(); i++)
          if (valid(edges[i])) WaterWall(vtxs[edges[i].y].pos, vtxs[edges[i].x].pos, depth, fill);
        DisplayState::cull(cull);
      }
      if (line.a) {
        for (Int i = 0; i < edges.elms(); i++)
          if (valid(edges[i])) Edge(vtxs[edges[i].x].pos, vtxs[edges[i].y].pos).draw(line);
        for (Int i = 0; i < vtxs.elms(); i++) vtxs[i].pos.draw(line, 0.007f);
      }
    } break;
    default: break;
  }
}
} // namespace MV::Edit
