// Clipping and splitting meshes by planes (declared in mesh_clip.h).
//
// Sections: the box pre-test - faces as polygons - editable meshes - whole
// meshes (the common driver, the solid split's own polygon split and its
// cut edges, the cap).
//
// Every face becomes a polygon of its corners (triangles last to first, then
// quads last to first), is clipped or split polygon by polygon, and the
// surviving polygons are triangulated and welded again.
#include "mesh/mesh_clip.h"

#include <algorithm>
#include <cstring>

#include "base/memb.h"
#include "math/box.h"
#include "math/matrix.h"
#include "math/obox.h"
#include "math/plane.h"
#include "math/polygon.h"
#include "math/tri.h"
#include "mesh/mesh.h"
#include "mesh/vtx_full.h"

namespace MV {
namespace {
// The vertex values a polygon of full vertices carries back into a mesh: the
// flag byte and the duplicate index are not among them, and arrays of other
// groups would be left unset.
constexpr UInt VTX_CARRIED = VTX_ALL & ~UInt(VTX_DUP | VTX_FLAG);
// VTX_ALL without VTX_POS: the components that need full vertices.
constexpr UInt VTX_VALUES = 0xF80003FE;
static_assert(VTX_VALUES == (VTX_ALL & ~UInt(VTX_POS)));
// What the positions-only copy keeps: VTX_POS, TRI_IND and QUAD_IND.
constexpr UInt SIMPLE_COPY = 0x208001;
static_assert(SIMPLE_COPY == (VTX_POS | TRI_IND | QUAD_IND));

using PolyList = Memb<Memc<VtxFull>>;

// --- box pre-test ---------------------------------------------------------------------------------
enum BOX_SIDE { BOX_CUT, BOX_FRONT, BOX_BACK };

void Corners(const Box& box, const Matrix* matrix, Vec (&c)[8]) {
  Matrix m;
  if (matrix) m = *matrix;
  else m.identity();
  OBox(box, m).toCorners(c);
}

// Clipping: BOX_FRONT when some plane has every corner in front of it (the
// result is empty), BOX_BACK when every corner is behind or on every plane
// (the result is the whole source), else BOX_CUT. Planes last to first.
BOX_SIDE ClipSide(const Box& box, const Matrix* matrix, const Plane* planes, Int count) {
  Vec c[8];
  Corners(box, matrix, c);
  Bool all_behind = true;
  for (Int p = count - 1; p >= 0; p--) {
    Int behind = 0;
    for (const Vec& v : c)
      if (Dist(v, planes[p]) <= 0) behind++;
    if (!behind) return BOX_FRONT;
    if (behind < 8) all_behind = false;
  }
  return all_behind ? BOX_BACK : BOX_CUT;
}

// Splitting: BOX_FRONT when no corner is behind or on the plane, BOX_BACK
// when none is in front of it, else BOX_CUT.
BOX_SIDE SplitSide(const Box& box, const Matrix* matrix, const Plane& plane) {
  Vec c[8];
  Corners(box, matrix, c);
  Int on_or_behind = 0, in_front = 0;
  for (const Vec& v : c) {
    if (Dist(v, plane) <= 0) on_or_behind++;
    else in_front++;
  }
  if (!on_or_behind) return BOX_FRONT;
  if (!in_front) return BOX_BACK;
  return BOX_CUT;
}

void CopyPlaced(const MeshBase& src, const Matrix* matrix, MeshBase& dest, UInt flag) {
  MeshBase temp(src, flag);
  if (matrix) temp.transform(*matrix);
  dest.swap(temp);
}
void CopyPlaced(Mesh& src, const Matrix* matrix, Mesh& dest, UInt flag) {
  Mesh temp;
  temp.create(src, flag);
  if (matrix) {
    temp.transform(*matrix);
    temp.setBox();
  }
  dest.swap(temp);
}

// --- faces as polygons ----------------------------------------------------------------------------
// fn(polygon) for every face: triangles last to first, then quads last to
// first, each a polygon of its corners in order; corner(poly, i) appends
// vertex i.
template <typename T, typename Corner, typename Fn>
void EachFace(const MeshBase& mesh, Corner corner, Fn fn) {
  Memc<T> poly;
  for (Int f = mesh.tris() - 1; f >= 0; f--) {
    const VecI& t = mesh.tri.ind(f);
    poly.clear();
    corner(poly, t.x), corner(poly, t.y), corner(poly, t.z);
    fn(poly);
  }
  for (Int f = mesh.quads() - 1; f >= 0; f--) {
    const VecI4& q = mesh.quad.ind(f);
    poly.clear();
    corner(poly, q.x), corner(poly, q.y), corner(poly, q.z), corner(poly, q.w);
    fn(poly);
  }
}

// Faces as polygons of positions.
template <typename Fn> void EachFacePositions(const MeshBase& mesh, const Matrix* matrix, Fn fn) {
  const Vec* pos = mesh.vtx.pos();
  if (!pos) return;
  EachFace<Vec>(mesh, [&](Memc<Vec>& poly, Int i) { poly.New() = matrix ? pos[i] * *matrix : pos[i]; }, fn);
}

// The same with full vertices; directions go through the matrix's axes
// brought to unit length.
template <typename Fn> void EachFaceVertices(const MeshBase& mesh, const Matrix* matrix, Fn fn) {
  Matrix3 dirs;
  if (matrix) dirs = Matrix3(*matrix).normalize();
  EachFace<VtxFull>(mesh,
                    [&](Memc<VtxFull>& poly, Int i) {
                      VtxFull& v = poly.New();
                      v.from(mesh, i);
                      if (matrix) v.mul(*matrix, dirs);
                    },
                    fn);
}

// The polygon clipped by every plane, last to first, alternating between two
// buffers; null when nothing is left.
template <typename T>
const Memc<T>* ClipByPlanes(const Memc<T>& poly, const Plane* planes, Int count, Memc<T>& a, Memc<T>& b) {
  const Memc<T>* cur = &poly;
  for (Int p = count - 1; p >= 0; p--) {
    Memc<T>& out = cur == &a ? b : a;
    ClipPoly(*cur, planes[p], out);
    cur = &out;
    if (!cur->elms()) return null;
  }
  return cur->elms() ? cur : null;
}
} // namespace

// --- editable meshes ------------------------------------------------------------------------------
void ClipMeshSimple(const MeshBase& src, const Matrix* matrix, MeshBase& dest, const Plane* planes, Int plane_count,
                    Flt weld_pos_eps) {
  if (!planes || plane_count < 0) plane_count = 0;
  switch (ClipSide(Box(src), matrix, planes, plane_count)) {
    case BOX_FRONT: dest.del(); return;
    case BOX_BACK: CopyPlaced(src, matrix, dest, SIMPLE_COPY); return;
    case BOX_CUT: break;
  }
  Memb<Memc<Vec>> polys(32);
  Memc<Vec> a, b;
  EachFacePositions(src, matrix, [&](const Memc<Vec>& poly) {
    if (const Memc<Vec>* kept = ClipByPlanes(poly, planes, plane_count, a, b)) polys.New() = *kept;
  });
  MeshBase temp;
  TriangulateSimple(polys, temp, weld_pos_eps, true);
  dest.swap(temp);
}

void ClipMesh(const MeshBase& src, const Matrix* matrix, MeshBase& dest, const Plane* planes, Int plane_count,
              UInt flag, Flt weld_pos_eps) {
  if (!(flag & src.flag() & VTX_VALUES)) return ClipMeshSimple(src, matrix, dest, planes, plane_count, weld_pos_eps);
  if (!planes || plane_count < 0) plane_count = 0;
  switch (ClipSide(Box(src), matrix, planes, plane_count)) {
    case BOX_FRONT: dest.del(); return;
    case BOX_BACK: CopyPlaced(src, matrix, dest, flag); return;
    case BOX_CUT: break;
  }
  PolyList polys(32);
  Memc<VtxFull> a, b;
  EachFaceVertices(src, matrix, [&](const Memc<VtxFull>& poly) {
    if (const Memc<VtxFull>* kept = ClipByPlanes(poly, planes, plane_count, a, b)) polys.New() = *kept;
  });
  MeshBase temp;
  Triangulate(polys, temp, flag & src.flag() & VTX_CARRIED, weld_pos_eps, true);
  dest.swap(temp);
}

// --- whole meshes ---------------------------------------------------------------------------------
namespace {
// One crossing of the solid split: the distances of the side's two ends and
// where it meets the plane.
struct Crossing {
  Flt d0, d1;
  Vec pos;
};

// Splits the polygon by the plane into front and back (cleared first),
// appending every crossing it computes.
void SplitRecorded(const Memc<VtxFull>& poly, const Plane& plane, Memc<VtxFull>& front, Memc<VtxFull>& back,
                   Memc<Crossing>& crossings) {
  front.clear();
  back.clear();
  const Int n = poly.elms();
  if (!n) return;
  if (n == 1) {
    (Dist(poly[0].pos, plane) < 0 ? back : front).New() = poly[0];
    return;
  }
  const VtxFull* prev = &poly[n - 1];
  Flt d0 = Dist(prev->pos, plane);
  for (Int i = 0; i < n; i++) {
    const VtxFull& cur = poly[i];
    const Flt d1 = Dist(cur.pos, plane);
    // Each needs the two ends on different sides, so d0 - d1 is never 0.
    const Bool back_cross = (d0 < 0 && d1 >= 0) || (d1 < 0 && d0 >= 0),
               front_cross = (d0 > 0 && d1 <= 0) || (d1 > 0 && d0 <= 0);
    VtxFull cross;
    if (back_cross || front_cross) {
      cross.lerp(*prev, cur, d0 / (d0 - d1));
      crossings.New() = Crossing{d0, d1, cross.pos};
    }
    if (d0 < 0) back.New() = *prev;
    if (back_cross) back.New() = cross;
    if (d0 > 0) front.New() = *prev;
    if (front_cross) front.New() = cross;
    prev = &cur;
    d0 = d1;
  }
}

// The cut edges of one polygon from its crossings: along D, the direction in
// the plane across the polygon, a crossing into the front followed by one
// out of it bounds the polygon's piece of the cut.
void CutEdges(const Memc<VtxFull>& poly, const Plane& plane, Memc<Crossing>& crossings, Memc<Vec>& edges) {
  const Int n = poly.elms(), k = crossings.elms();
  if (k < 2) return;
  Vec normal(0, 0, 0);
  for (Int i = 0; i < n; i++) normal += GetNormalU(poly[i].pos, poly[(i + 1) % n].pos, poly[(i + 2) % n].pos);
  const Vec d = Cross(plane.normal, normal);
  // Rotated until the first crossing lies at least as far along D as the
  // last; k turns bring every one to the front once, so NaN cannot loop.
  Int first = 0;
  for (Int turn = 0; turn < k; turn++, first = (first + 1) % k)
    if (Dot(crossings[first].pos, d) >= Dot(crossings[(first + k - 1) % k].pos, d)) break;
  for (Int i = 0; i + 1 < k; i++) {
    const Crossing &a = crossings[(first + i) % k], &b = crossings[(first + i + 1) % k];
    if (a.d0 <= 0 && 0 <= a.d1 && b.d0 >= 0 && 0 >= b.d1) {
      edges.New() = a.pos;
      edges.New() = b.pos;
    }
  }
}

// Drops every welded edge running between the same two vertices in the same
// direction as an earlier one. A side of the mesh lying in the plane is a cut
// edge of both faces sharing it, each giving it the same way round; once is
// the outline, twice would leave the fill a doubled side.
void RemoveRepeatedEdges(MeshBase& cap) {
  const Int n = cap.edges();
  Mems<Int> order;
  order.setNum(n);
  for (Int i = 0; i < n; i++) order[i] = i;
  auto before = [&cap](Int a, Int b) {
    const VecI2 &ea = cap.edge.ind(a), &eb = cap.edge.ind(b);
    if (ea.x != eb.x) return ea.x < eb.x;
    if (ea.y != eb.y) return ea.y < eb.y;
    return a < b;
  };
  std::sort(order.data(), order.data() + n, before);
  Mems<Bool> keep;
  keep.setNum(n);
  Int removed = 0;
  for (Int k = 0; k < n; k++) {
    keep[order[k]] = !k || cap.edge.ind(order[k]) != cap.edge.ind(order[k - 1]);
    removed += !keep[order[k]];
  }
  if (removed) cap.removeEdge(keep.data());
}

// The cap over a level's cut edges (pairs of points), facing against the
// plane's normal; empty when they enclose nothing.
void BuildCap(const Memc<Vec>& edge_points, const Plane& plane, Flt tex_scale, MeshBase& cap) {
  const Int edges = edge_points.elms() / 2;
  cap.create(edges * 2, edges, 0, 0, EDGE_FLAG);
  for (Int e = 0; e < edges; e++) {
    cap.vtx.pos(2 * e) = edge_points[2 * e];
    cap.vtx.pos(2 * e + 1) = edge_points[2 * e + 1];
    cap.edge.ind(e).set(2 * e, 2 * e + 1);
    cap.edge.flag(e) = 2;
  }
  cap.weldVtx(0, EPS, true);
  RemoveRepeatedEdges(cap);
  cap.removeInnerEdges();

  // Filled level: the plane turned onto x-y, the triangles kept on the
  // unturned vertices (the fill leaves the vertices as they are).
  Matrix3 dir;
  dir.setDir(plane.normal);
  MeshBase turned(cap);
  turned.transform(~dir);
  turned.edgeToTri(false);
  if (turned.vtxs() != cap.vtxs() || !turned.vtx.pos()) { cap.del(); return; }
  std::memcpy(turned.vtx.pos(), cap.vtx.pos(), sizeof(Vec) * size_t(cap.vtxs()));
  cap.swap(turned);
  if (!cap.faces()) return;
  cap.texMap(plane, 0);
  cap.texScale(Vec2(tex_scale, tex_scale), 0);
  cap.include(VTX_NRM);
  for (Int i = 0; i < cap.vtxs(); i++) cap.vtx.nrm(i) = -plane.normal;
}

enum CUT_MODE { CUT_CLIP, CUT_SPLIT, CUT_SOLID };

struct CutJob {
  CUT_MODE           mode;
  const Plane*       planes; // clipping planes, or the split plane
  Int                plane_count;
  UInt               flag;
  Flt                weld;
  const MaterialPtr* cap_material;
  Flt                cap_tex_scale;
};

void CopyHeader(const Mesh& src, Mesh& dest) {
  dest.setLods(src.lods());
  dest.box = src.box;
  dest.lod_center = src.lod_center;
  dest._skeleton = src._skeleton;
  Memc<Byte> parents;
  Memc<CChar8*> names;
  for (Int i = 0; i < src.boneMapElms(); i++) {
    parents.New() = src.boneMapParent(i);
    names.New() = src.boneMapName(i);
  }
  dest.setBoneMap(parents.data(), names.data(), src.boneMapElms());
}

MeshPart& NewPart(MeshLod& lod) { return lod.parts(lod.parts.elms()); }

// Cuts every level of src into results[0] (kept or front) and results[1]
// (back, for the splits), built aside and swapped in at the end.
void CutWhole(Mesh& src, const Matrix* matrix, Mesh* const* results, Int result_count, const CutJob& job) {
  const Flt s = matrix ? matrix->maxScale() : 1;
  Matrix3 dirs;
  if (matrix) dirs = Matrix3(*matrix).normalize();
  Mesh out[2];
  PolyList polys[2] = {PolyList(32), PolyList(32)};
  for (Int r = 0; r < result_count; r++) CopyHeader(src, out[r]);

  Memc<VtxFull> a, b, face;
  Memc<Crossing> crossings;
  Memc<Vec> cut_edges;
  for (Int l = src.lods() - 1; l >= 0; l--) {
    MeshLod& level = src.lod(l);
    cut_edges.clear();
    for (Int p = 0; p < level.parts.elms(); p++) {
      MeshPart& part = level.parts[p];
      MeshBase from_render;
      const MeshBase* base = &part.base;
      if (!part.base.is()) {
        if (!part.render.is()) continue;
        from_render.create(part.render, ~0u);
        base = &from_render;
      }
      EachFaceVertices(*base, matrix, [&](const Memc<VtxFull>& poly) {
        switch (job.mode) {
          case CUT_CLIP:
            if (const Memc<VtxFull>* kept = ClipByPlanes(poly, job.planes, job.plane_count, a, b))
              polys[0].New() = *kept;
            break;
          case CUT_SPLIT:
            SplitPoly(poly, job.planes[0], a, b);
            if (a.elms()) polys[0].New() = a;
            if (b.elms()) polys[1].New() = b;
            break;
          case CUT_SOLID:
            crossings.clear();
            SplitRecorded(poly, job.planes[0], a, b, crossings);
            if (a.elms()) polys[0].New() = a;
            if (b.elms()) polys[1].New() = b;
            CutEdges(poly, job.planes[0], crossings, cut_edges);
            break;
        }
      });
      for (Int r = 0; r < result_count; r++) {
        if (!polys[r].elms()) continue;
        MeshPart& dest = NewPart(out[r].lod(l));
        part.copyParams(dest, false);
        dest.divTexScale(s);
        Triangulate(polys[r], dest.base, job.flag & base->flag() & VTX_CARRIED, job.weld, true);
        polys[r].clear();
      }
    }

    if (job.mode == CUT_SOLID && cut_edges.elms()) {
      MeshBase cap;
      BuildCap(cut_edges, job.planes[0], job.cap_tex_scale, cap);
      // Only a half that kept faces of this level is closed by it: a plane
      // through a face of the source leaves the other half nothing to close.
      const Bool to_front = out[0].lod(l).parts.elms() > 0, to_back = out[1].lod(l).parts.elms() > 0;
      if (cap.faces()) {
        if (to_front) {
          MeshPart& front = NewPart(out[0].lod(l));
          front.base.create(cap, ~0u);
          front.setMaterial(*job.cap_material, l);
        }
        cap.reverse();
        if (to_back) {
          MeshPart& back = NewPart(out[1].lod(l));
          back.base.create(cap, ~0u);
          back.setMaterial(*job.cap_material, l);
        }
      }
    }

    for (Int r = 0; r < result_count; r++) {
      MeshLod& dest = out[r].lod(l);
      if (dest.parts.elms()) level.copyDist(dest).scaleDist(s);
      else out[r].removeLod(l);
    }
  }

  Vec center = src.lod_center;
  if (matrix) center = center * *matrix;
  for (Int r = 0; r < result_count; r++) {
    out[r].setBox();
    out[r].lod_center = center;
  }
  for (Int r = 0; r < result_count; r++) results[r]->swap(out[r]);
}
} // namespace

void ClipMesh(Mesh& src, const Matrix* matrix, Mesh& dest, const Plane* planes, Int plane_count, UInt flag,
              Flt weld_pos_eps) {
  if (!planes || plane_count < 0) plane_count = 0;
  switch (ClipSide(src.box, matrix, planes, plane_count)) {
    case BOX_FRONT: dest.del(); return;
    case BOX_BACK: CopyPlaced(src, matrix, dest, flag); return;
    case BOX_CUT: break;
  }
  Mesh* results[1] = {&dest};
  CutWhole(src, matrix, results, 1, CutJob{CUT_CLIP, planes, plane_count, flag, weld_pos_eps, null, 0});
}

namespace {
// The box pre-test of both splits; true when it decided the result.
Bool SplitWhole(Mesh& src, const Matrix* matrix, Mesh& front, Mesh& back, const Plane& plane, UInt flag) {
  switch (SplitSide(src.box, matrix, plane)) {
    case BOX_FRONT:
      CopyPlaced(src, matrix, front, flag);
      if (&back != &front) back.del();
      return true;
    case BOX_BACK:
      CopyPlaced(src, matrix, back, flag);
      if (&front != &back) front.del();
      return true;
    case BOX_CUT: return false;
  }
  return false;
}
} // namespace

void SplitMesh(Mesh& src, const Matrix* matrix, Mesh& dest_front, Mesh& dest_back, const Plane& plane, UInt flag,
               Flt weld_pos_eps) {
  if (SplitWhole(src, matrix, dest_front, dest_back, plane, flag)) return;
  Mesh* results[2] = {&dest_front, &dest_back};
  CutWhole(src, matrix, results, 2, CutJob{CUT_SPLIT, &plane, 1, flag, weld_pos_eps, null, 0});
}

void SplitMeshSolid(Mesh& src, const Matrix* matrix, Mesh& dest_front, Mesh& dest_back, const Plane& plane,
                    MaterialPtr cap_material, Flt cap_tex_scale, UInt flag, Flt weld_pos_eps) {
  if (!SplitWhole(src, matrix, dest_front, dest_back, plane, flag)) {
    Mesh* results[2] = {&dest_front, &dest_back};
    CutWhole(src, matrix, results, 2,
             CutJob{CUT_SOLID, &plane, 1, flag, weld_pos_eps, &cap_material, cap_tex_scale});
  }
  cap_material.clear(); // the reference is let go before returning
}
} // namespace MV
