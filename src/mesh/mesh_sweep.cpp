// Point sweeps over meshes and the height queries built on them (declared
// in mesh_sweep.h). The forms bring the motion into the mesh's space once
// and then test faces there; the best hit is kept across parts and meshes.
#include "mesh/mesh_sweep.h"

#include <cstring>

#include "math/box.h"
#include "math/matrix.h"
#include "math/quad.h"
#include "math/tri.h"
#include "mesh/mesh.h"
#include "mesh/mesh_group.h"

namespace MV {
namespace {
struct Hit {
  Bool is = false;
  Flt  frac = 0;
  Vec  pos{0, 0, 0};
  Int  face = -1, part = -1, mesh = -1;

  // Only a strictly smaller fraction replaces the best: ties keep the first.
  void offer(Flt f, const Vec& p, Int face_code, Int part_index, Int mesh_index) {
    if (is && !(f < frac)) return;
    is = true;
    frac = f;
    pos = p;
    face = face_code;
    part = part_index;
    mesh = mesh_index;
  }
};

Bool HasNaN(const Vec& v) { return NaN(v.x) || NaN(v.y) || NaN(v.z); }

// The motion in the mesh's space: the start by the inverse transform of a
// point, the move by the inverse of the orientation.
void ToMeshSpace(const Vec& start, const Vec& move, const Matrix* matrix, Vec& s, Vec& m) {
  s = start;
  m = move;
  if (!matrix) return;
  s.div(*matrix, false);
  m.div(matrix->orn(), false);
}

// The bounds of the motion, grown so that no face whose hit the shape tests
// accept lies outside them: an accepted hit is a point of the motion within
// EPS * sqrt(2) of the face's outline (grown by EPS, corners cut square) and
// at most 2e-4 off its plane (a start that far behind still counts); the
// margin also covers the rounding of coordinates far from 0.
struct MotionBounds {
  Vec lo, hi;
  MotionBounds(const Vec& start, const Vec& move) {
    const Vec end = start + move;
    lo.set(Min(start.x, end.x), Min(start.y, end.y), Min(start.z, end.z));
    hi.set(Max(start.x, end.x), Max(start.y, end.y), Max(start.z, end.z));
    const Flt far = Max(Max(Abs(lo.x), Abs(lo.y), Abs(lo.z)), Max(Abs(hi.x), Abs(hi.y), Abs(hi.z)));
    const Flt margin = 1e-3f + far * 1e-5f;
    lo -= margin;
    hi += margin;
  }
  // False only when the corners lie wholly to one side of the bounds (NaN
  // corners are never ruled out).
  template <Int N> Bool mayMeet(const Vec* pos, const Int* c) const {
    Bool below[3] = {true, true, true}, above[3] = {true, true, true};
    for (Int k = 0; k < N; k++) {
      const Vec& p = pos[c[k]];
      below[0] &= p.x < lo.x, below[1] &= p.y < lo.y, below[2] &= p.z < lo.z;
      above[0] &= p.x > hi.x, above[1] &= p.y > hi.y, above[2] &= p.z > hi.z;
    }
    return !(below[0] | below[1] | below[2] | above[0] | above[1] | above[2]);
  }
};

void SweepFaces(const Vec& start, const Vec& move, const MeshBase& mesh, Bool quad_one_plane, Hit& best, Int part,
                Int mesh_index) {
  const Vec* pos = mesh.vtx.pos();
  if (!pos) return;
  // The bounds rule out faces only where the face's plane is its corners'
  // own: not with stored normals, nor for a quad met as one plane.
  const MotionBounds bounds(start, move);
  Flt f;
  Vec p;
  const VecI* tri = mesh.tri.ind();
  const Vec*  tri_nrm = mesh.tri.nrm();
  for (Int i = mesh.tris() - 1; i >= 0; i--) {
    const VecI& t = tri[i];
    if (!tri_nrm && !bounds.mayMeet<3>(pos, &t.x)) continue;
    if (SweepPointTriEps(start, move, Tri(pos[t.x], pos[t.y], pos[t.z], tri_nrm ? &tri_nrm[i] : null), &f, &p))
      best.offer(f, p, i, part, mesh_index);
  }
  const VecI4* quad = mesh.quad.ind();
  const Vec*   quad_nrm = mesh.quad.nrm();
  for (Int i = mesh.quads() - 1; i >= 0; i--) {
    const VecI4& q = quad[i];
    if (!quad_one_plane && !bounds.mayMeet<4>(pos, &q.x)) continue;
    if (SweepPointQuadEps(start, move, Quad(pos[q.x], pos[q.y], pos[q.z], pos[q.w], quad_nrm ? &quad_nrm[i] : null),
                          &f, &p, quad_one_plane))
      best.offer(f, p, Int(UInt(i) | SIGN_BIT), part, mesh_index);
  }
}

Vec ReadPos(const Byte* vertices, Int vtx_size, Int pos_ofs, Int i) {
  Vec v;
  std::memcpy(&v, vertices + I64(i) * vtx_size + pos_ofs, sizeof(Vec));
  return v;
}

void SweepRender(const Vec& start, const Vec& move, MeshRender& render, Hit& best, Int part, Int mesh_index) {
  const Int pos_ofs = render.vtxOfs(VTX_POS);
  if (pos_ofs < 0) return;
  const Byte* vertices = static_cast<const Byte*>(render.vb.lock(LOCK_READ));
  if (!vertices) return;
  if (CPtr ind = render.ib.lock(LOCK_READ)) {
    const Int vtxs = render.vtxs(), size = render.vb.vtxSize();
    const Int tris = Min(render.tris(), render.ib.inds() / 3);
    const Bool bit16 = render.ib.bit16();
    Flt f;
    Vec p;
    for (Int i = tris - 1; i >= 0; i--) {
      Int c[3];
      for (Int k = 0; k < 3; k++)
        c[k] = bit16 ? Int(static_cast<const UShort*>(ind)[3 * i + k]) : static_cast<const Int*>(ind)[3 * i + k];
      // Buffer contents are not checked when made: an index past the
      // vertices names no face.
      if (UInt(c[0]) >= UInt(vtxs) || UInt(c[1]) >= UInt(vtxs) || UInt(c[2]) >= UInt(vtxs)) continue;
      Tri t(ReadPos(vertices, size, pos_ofs, c[0]), ReadPos(vertices, size, pos_ofs, c[1]),
            ReadPos(vertices, size, pos_ofs, c[2]));
      if (SweepPointTriEps(start, move, t, &f, &p)) best.offer(f, p, i, part, mesh_index);
    }
    render.ib.unlock();
  }
  render.vb.unlock();
}

void SweepLevel(const Vec& start, const Vec& move, MeshLod& lod, Bool quad_one_plane, Hit& best, Int mesh_index) {
  for (Int p = lod.parts.elms() - 1; p >= 0; p--) {
    MeshPart& part = lod.parts[p];
    if (part.base.is()) SweepFaces(start, move, part.base, quad_one_plane, best, p, mesh_index);
    else SweepRender(start, move, part.render, best, p, mesh_index);
  }
}

// The outputs of a hit; with a matrix the position is the caller's.
Bool Report(const Hit& hit, const Vec& start, const Vec& move, const Matrix* matrix, Flt* hit_frac, Vec* hit_pos,
            Int* hit_face, Int* hit_part = null, Int* hit_mesh = null) {
  if (!hit.is) return false;
  if (hit_frac) *hit_frac = hit.frac;
  if (hit_pos) *hit_pos = matrix ? start + move * hit.frac : hit.pos;
  if (hit_face) *hit_face = hit.face;
  if (hit_part) *hit_part = hit.part;
  if (hit_mesh) *hit_mesh = hit.mesh;
  return true;
}
} // namespace

Bool Sweep(const Vec& start, const Vec& move, const MeshBase& mesh, const Matrix* mesh_matrix, Flt* hit_frac,
           Vec* hit_pos, Int* hit_face, Bool quad_one_plane) {
  if (HasNaN(start) || HasNaN(move)) return false;
  Vec s, m;
  ToMeshSpace(start, move, mesh_matrix, s, m);
  Hit hit;
  SweepFaces(s, m, mesh, quad_one_plane, hit, -1, -1);
  return Report(hit, start, move, mesh_matrix, hit_frac, hit_pos, hit_face);
}

Bool Sweep(const Vec& start, const Vec& move, MeshRender& mesh, const Matrix* mesh_matrix, Flt* hit_frac,
           Vec* hit_pos, Int* hit_face) {
  if (HasNaN(start) || HasNaN(move)) return false;
  Vec s, m;
  ToMeshSpace(start, move, mesh_matrix, s, m);
  Hit hit;
  SweepRender(s, m, mesh, hit, -1, -1);
  return Report(hit, start, move, mesh_matrix, hit_frac, hit_pos, hit_face);
}

Bool Sweep(const Vec& start, const Vec& move, MeshLod& mesh, const Matrix* mesh_matrix, Flt* hit_frac, Vec* hit_pos,
           Int* hit_face, Int* hit_part, Bool quad_one_plane) {
  if (HasNaN(start) || HasNaN(move)) return false;
  Vec s, m;
  ToMeshSpace(start, move, mesh_matrix, s, m);
  Hit hit;
  SweepLevel(s, m, mesh, quad_one_plane, hit, -1);
  return Report(hit, start, move, mesh_matrix, hit_frac, hit_pos, hit_face, hit_part);
}

Bool Sweep(const Vec& start, const Vec& move, Mesh& mesh, const Matrix* mesh_matrix, Flt* hit_frac, Vec* hit_pos,
           Int* hit_face, Int* hit_part, Bool quad_one_plane) {
  if (HasNaN(start) || HasNaN(move)) return false;
  Vec s, m;
  ToMeshSpace(start, move, mesh_matrix, s, m);
  if (!SweepPointBox(s, m, mesh.box)) return false;
  Hit hit;
  SweepLevel(s, m, mesh, quad_one_plane, hit, -1);
  // The position stays in the mesh's own space, as callers of this form expect.
  return Report(hit, s, m, null, hit_frac, hit_pos, hit_face, hit_part);
}

Bool Sweep(const Vec& start, const Vec& move, MeshGroup& group, const Matrix* group_matrix, Flt* hit_frac,
           Vec* hit_pos, Int* hit_face, Int* hit_part, Int* hit_mesh, Bool quad_one_plane) {
  if (HasNaN(start) || HasNaN(move)) return false;
  Vec s, m;
  ToMeshSpace(start, move, group_matrix, s, m);
  if (!SweepPointBox(s, m, group.box)) return false;
  Hit hit;
  for (Int i = group.meshes.elms() - 1; i >= 0; i--) {
    Mesh& mesh = group.meshes[i];
    if (SweepPointBox(s, m, mesh.box)) SweepLevel(s, m, mesh, quad_one_plane, hit, i);
  }
  return Report(hit, start, move, group_matrix, hit_frac, hit_pos, hit_face, hit_part, hit_mesh);
}

// --- height queries -------------------------------------------------------------------------------
namespace {
// Straight down through the box, from 1 above it to 1 below.
void DownThrough(const Vec2& xz, const Box& box, Vec& start, Vec& move) {
  start.set(xz.x, box.max.y + 1, xz.y);
  move.set(0, -(box.max.y - box.min.y) - 2, 0);
}
// Along +z through the box, from 1 before it to 1 past it.
void AlongZThrough(const Vec2& xy, const Box& box, Vec& start, Vec& move) {
  start.set(xy.x, xy.y, box.min.z - 1);
  move.set(0, 0, (box.max.z - box.min.z) + 2);
}
} // namespace

Bool PosPointMeshY(const Vec2& xz, const MeshBase& mesh, Vec* hit_pos, Int* hit_face, const Box* box,
                   Bool quad_one_plane) {
  Vec start, move;
  DownThrough(xz, box ? *box : Box(mesh), start, move);
  return Sweep(start, move, mesh, null, null, hit_pos, hit_face, quad_one_plane);
}
Bool PosPointMeshY(const Vec2& xz, Mesh& mesh, Vec* hit_pos, Int* hit_face, Int* hit_part, Bool quad_one_plane) {
  Vec start, move;
  DownThrough(xz, mesh.box, start, move);
  return Sweep(start, move, mesh, null, null, hit_pos, hit_face, hit_part, quad_one_plane);
}
Bool PosPointMeshY(const Vec2& xz, MeshGroup& group, Vec* hit_pos, Int* hit_face, Int* hit_part, Int* hit_mesh,
                   Bool quad_one_plane) {
  Vec start, move;
  DownThrough(xz, group.box, start, move);
  return Sweep(start, move, group, null, null, hit_pos, hit_face, hit_part, hit_mesh, quad_one_plane);
}

Bool PosPointMeshZ(const Vec2& xy, const MeshBase& mesh, Vec* hit_pos, Int* hit_face, const Box* box,
                   Bool quad_one_plane) {
  Vec start, move;
  AlongZThrough(xy, box ? *box : Box(mesh), start, move);
  return Sweep(start, move, mesh, null, null, hit_pos, hit_face, quad_one_plane);
}
Bool PosPointMeshZ(const Vec2& xy, Mesh& mesh, Vec* hit_pos, Int* hit_face, Int* hit_part, Bool quad_one_plane) {
  Vec start, move;
  AlongZThrough(xy, mesh.box, start, move);
  return Sweep(start, move, mesh, null, null, hit_pos, hit_face, hit_part, quad_one_plane);
}
Bool PosPointMeshZ(const Vec2& xy, MeshGroup& group, Vec* hit_pos, Int* hit_face, Int* hit_part, Int* hit_mesh,
                   Bool quad_one_plane) {
  Vec start, move;
  AlongZThrough(xy, group.box, start, move);
  return Sweep(start, move, group, null, null, hit_pos, hit_face, hit_part, hit_mesh, quad_one_plane);
}
} // namespace MV
