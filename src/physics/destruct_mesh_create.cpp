// DestructMesh::create: cutting a mesh with random planes, separating the
// disconnected islands of each piece, making the parts and finding the
// pairs of parts whose faces touch.
#include <cmath>

#include "base/index_group.h"
#include "base/memb.h"
#include "base/memc.h"
#include "base/time.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/plane.h"
#include "math/random.h"
#include "math/tri.h"
#include "mesh/mesh_clip.h"
#include "physics/destruct_mesh.h"

namespace MV {
namespace {
constexpr UInt SPLIT_FLAG = 0xA800013F; // positions, normals, tangents, texture sets, bones, size, material, colour
constexpr Flt  WELD_EPS = 0.000035f;

// Joint search: faces of two parts touch when nearly parallel, the second
// lying on the first's plane, and overlapping once both are shrunk a little.
constexpr Flt JOINT_BOX_GROW = 0.1f;
constexpr Flt JOINT_NORMAL_DOT = 0.97f;
constexpr Flt JOINT_PLANE_DIST = 0.03f;
constexpr Flt JOINT_SHRINK = 0.9f;
constexpr Flt JOINT_TRI_DIST = 0.01f;

void Split(Mesh& src, Mesh& front, Mesh& back, const Plane& plane, const MaterialPtr& material, Flt tex_scale) {
  SplitMeshSolid(src, null, front, back, plane, material, tex_scale, SPLIT_FLAG, WELD_EPS);
}

// The index of the mesh with the largest box, a later one winning only
// when strictly larger.
Int Biggest(const Memb<Mesh>& meshes) {
  Int best = -1;
  Flt best_volume = 0;
  for (Int i = meshes.elms() - 1; i >= 0; i--) {
    Flt v = meshes[i].box.volume();
    if (best < 0 || v > best_volume) best = i, best_volume = v;
  }
  return best;
}

void RemoveEmpty(Memb<Mesh>& meshes) {
  for (Int i = meshes.elms() - 1; i >= 0; i--)
    if (!meshes[i].parts.elms()) meshes.remove(i); // the last mesh takes its place
}

// When `piece` (of one level) falls apart, it keeps the faces connected to
// its vertex 0 and the rest goes into `rest`; false when it is one body.
Bool SplitIsland(Mesh& piece, Mesh& rest) {
  if (piece.lods() != 1) return false;
  MeshBase base;
  base.create(piece, ~0u, true);
  if (!base.vtxs()) return false;
  base.setVtxDup(0, WELD_EPS);
  GroupIndex links;
  base.linkVtxFaces(links);

  const Int* dup = base.vtx.dup();
  Mems<Bool> marked;
  marked.setNumZero(base.vtxs());
  Memc<Int> stack;
  marked[dup[0]] = true;
  stack.New() = dup[0];
  auto reach = [&](Int v) {
    Int d = dup[v];
    if (!marked[d]) marked[d] = true, stack.New() = d;
  };
  while (stack.elms()) {
    const Int v = stack.last();
    stack.removeLast();
    const GroupIndex::Group& g = links.group[v];
    for (Int k = 0; k < g.count; k++) {
      const Int f = g.list[k];
      if (f >= 0) {
        const VecI& t = base.tri.ind(f);
        reach(t.x), reach(t.y), reach(t.z);
      } else {
        const VecI4& q = base.quad.ind(f & ~SIGN_BIT);
        reach(q.x), reach(q.y), reach(q.z), reach(q.w);
      }
    }
  }

  Mems<Bool> tri_is, quad_is;
  tri_is.setNumZero(base.tris());
  quad_is.setNumZero(base.quads());
  Bool all = true;
  auto on = [&](Int v) { return marked[dup[v]]; };
  for (Int i = 0; i < base.tris(); i++) {
    const VecI& t = base.tri.ind(i);
    all &= (tri_is[i] = on(t.x) || on(t.y) || on(t.z));
  }
  for (Int i = 0; i < base.quads(); i++) {
    const VecI4& q = base.quad.ind(i);
    all &= (quad_is[i] = on(q.x) || on(q.y) || on(q.z) || on(q.w));
  }
  if (all) return false;

  base.exclude(VTX_DUP);
  MeshBase island;
  base.split(island, null, tri_is.data(), quad_is.data());
  Mesh kept;
  island.splitById(kept);
  base.splitById(rest);
  for (Mesh* m : {&kept, &rest}) {
    m->dist2 = piece.dist2;
    for (Int p = m->parts.elms() - 1; p >= 0; p--) {
      MeshPart& part = m->parts[p];
      if (p < piece.parts.elms()) {
        const MeshPart& from = piece.parts[p];
        part.keepOnly(from.base.flag());
        from.copyParams(part, false);
      }
      if (!part.base.is() && !part.render.is()) m->remove(p, false);
    }
    m->setBox();
  }
  piece.swap(kept);
  return true;
}

// The faces of a part's convex shape as triangles with their normals.
void ShapeTris(const DestructMesh::Part& part, Memc<Tri>& tris) {
  MeshBase m;
  m.create(part.phys);
  m.quadToTri(2);
  m.setFaceNormals();
  tris.clear();
  for (Int i = 0; i < m.tris(); i++) {
    const VecI& t = m.tri.ind(i);
    const Vec   n = m.tri.nrm(i);
    tris.New() = Tri(m.vtx.pos(t.x), m.vtx.pos(t.y), m.vtx.pos(t.z), &n);
  }
}

Tri Shrunk(const Tri& t) {
  const Vec c = (t.p[0] + t.p[1] + t.p[2]) / 3;
  Tri s = t;
  for (Vec& p : s.p) p = c + (p - c) * JOINT_SHRINK;
  return s;
}

Bool Touch(const Memc<Tri>& a, const Memc<Tri>& b) {
  for (Int i = a.elms() - 1; i >= 0; i--) {
    const Tri& ta = a[i];
    const Plane plane(ta.p[0], ta.n);
    for (Int j = b.elms() - 1; j >= 0; j--) {
      const Tri& tb = b[j];
      if (std::fabs(Dot(ta.n, tb.n)) >= JOINT_NORMAL_DOT && std::fabs(Dist(tb.p[0], plane)) <= JOINT_PLANE_DIST &&
          Dist(Shrunk(ta), Shrunk(tb)) <= JOINT_TRI_DIST)
        return true;
    }
  }
  return false;
}
} // namespace

DestructMesh& DestructMesh::create(Mesh& mesh, Int cuts, MaterialPtr material, Flt tex_scale, Int phys_vtx_limit,
                                   Bool cut_biggest) {
  del();
  Time.skipUpdate(); // cutting takes a while; the frame clock should not see it
  Memb<Mesh> lists[2]; // blocks of 32: a split's results never move what it reads
  Int        cur = 0;

  // Cuts.
  for (Int c = 0; c < cuts; c++) {
    Memb<Mesh>& list = lists[cur];
    Plane       plane;
    plane.normal = Random(Ball(1, Vec(0, 0, 0)), false);
    plane.pos = Random(mesh.box, true);
    if (c == 0) {
      Mesh& front = list.New();
      Mesh& back = list.New();
      Split(mesh, front, back, plane, material, tex_scale);
    } else if (cut_biggest) {
      Int b = Biggest(list);
      if (b >= 0) {
        Mesh& big = list[b];
        plane.pos = Random(big.box, true);
        Split(big, big, list.New(), plane, material, tex_scale);
      }
    } else {
      Memb<Mesh>& other = lists[cur ^ 1];
      for (Int i = list.elms() - 1; i >= 0; i--) {
        Mesh& front = other.New();
        Mesh& back = other.New();
        Split(list[i], front, back, plane, material, tex_scale);
      }
      list.clear();
      cur ^= 1;
    }
    RemoveEmpty(lists[cur]);
  }
  Memb<Mesh>& pieces = lists[cur];

  // Islands: examined in turn, including those appended here.
  for (Int i = 0; i < pieces.elms(); i++) {
    Mesh rest;
    if (SplitIsland(pieces[i], rest)) pieces.New().swap(rest);
  }

  // Parts.
  for (Int i = 0; i < pieces.elms(); i++)
    if (pieces[i].parts.elms() && !_parts.New().create(pieces[i], phys_vtx_limit)) _parts.remove(_parts.elms() - 1);

  // Joints between touching parts, the higher index first.
  Mems<Memc<Tri>> shapes;
  shapes.setNum(_parts.elms());
  for (Int i = 0; i < _parts.elms(); i++) ShapeTris(_parts[i], shapes[i]);
  for (Int i = _parts.elms() - 1; i >= 1; i--) {
    Box grown = _parts[i].mesh.box;
    grown.extend(JOINT_BOX_GROW);
    for (Int j = i - 1; j >= 0; j--)
      if (Cuts(grown, _parts[j].mesh.box) && Touch(shapes[i], shapes[j])) {
        Joint& joint = _joints.New();
        joint.a = i;
        joint.b = j;
      }
  }
  material.clear();
  return *this;
}
} // namespace MV
