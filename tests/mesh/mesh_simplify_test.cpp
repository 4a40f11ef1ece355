#include <gtest/gtest.h>

#include <cstdio>

#include "mesh/mesh.h"
#include "mesh/mesh_group.h"
#include "testing/mesh_fixtures.h"

using namespace MV;

namespace mesh_simplify_test {
// A closed sphere: two poles and rings of segs vertices, wound outwards.
void Sphere(MeshBase& m, Int rings, Int segs, Flt r = 1) {
  Int v = 2 + (rings - 1) * segs;
  m.create(v, 0, 2 * segs * (rings - 1), 0, 0);
  m.vtx.pos(0).set(0, r, 0);
  m.vtx.pos(1).set(0, -r, 0);
  for (Int i = 1; i < rings; i++)
    for (Int s = 0; s < segs; s++) {
      Flt a = PI * i / rings, b = PI2 * s / segs;
      m.vtx.pos(2 + (i - 1) * segs + s).set(Sin(a) * Cos(b) * r, Cos(a) * r, Sin(a) * Sin(b) * r);
    }
  auto at = [&](Int i, Int s) { return 2 + (i - 1) * segs + (s % segs); };
  Int t = 0;
  for (Int s = 0; s < segs; s++) {
    m.tri.ind(t++).set(0, at(1, s + 1), at(1, s));
    m.tri.ind(t++).set(1, at(rings - 1, s), at(rings - 1, s + 1));
  }
  for (Int i = 1; i < rings - 1; i++)
    for (Int s = 0; s < segs; s++) {
      m.tri.ind(t++).set(at(i, s), at(i, s + 1), at(i + 1, s + 1));
      m.tri.ind(t++).set(at(i, s), at(i + 1, s + 1), at(i + 1, s));
    }
  const Vec* p = m.vtx.pos();
  for (Int i = 0; i < m.tris(); i++) { // outwards, whatever the parametrisation's handedness
    VecI& f = m.tri.ind(i);
    if (Dot(GetNormal(p[f.x], p[f.y], p[f.z]), p[f.x] + p[f.y] + p[f.z]) < 0) f.set(f.x, f.z, f.y);
  }
}

// An open flat grid of n x n vertices with spacing 1 in the plane z = 0,
// faces towards +z; lift raises the centre vertex.
void Grid(MeshBase& m, Int n, UInt flag = 0, Flt lift = 0) {
  m.create(n * n, 0, 2 * (n - 1) * (n - 1), 0, flag);
  for (Int y = 0; y < n; y++)
    for (Int x = 0; x < n; x++) m.vtx.pos(y * n + x).set(Flt(x), Flt(y), 0);
  m.vtx.pos((n / 2) * n + n / 2).z = lift;
  Int t = 0;
  for (Int y = 0; y + 1 < n; y++)
    for (Int x = 0; x + 1 < n; x++) {
      Int a = y * n + x;
      m.tri.ind(t++).set(a, a + 1, a + n + 1);
      m.tri.ind(t++).set(a, a + n + 1, a + n);
    }
  const Vec* p = m.vtx.pos();
  for (Int i = 0; i < m.tris(); i++) {
    VecI& f = m.tri.ind(i);
    if (GetNormal(p[f.x], p[f.y], p[f.z]).z < 0) f.set(f.x, f.z, f.y);
  }
}

Bool HasPosition(const MeshBase& m, const Vec& p) {
  for (Int i = 0; i < m.vtxs(); i++)
    if (m.vtx.pos(i) == p) return true;
  return false;
}
Flt AreaTowards(const MeshBase& m, const Vec& dir) {
  Flt a = 0;
  for (Int i = 0; i < m.tris(); i++) {
    const VecI& t = m.tri.ind(i);
    a += Dot(GetNormalU(m.vtx.pos(t.x), m.vtx.pos(t.y), m.vtx.pos(t.z)), dir) * 0.5f;
  }
  return a;
}
Int CountBorderEdges(MeshBase m) {
  m.setAdjacencies();
  Int n = 0;
  for (Int i = 0; i < m.edges(); i++) n += m.edge.adjFace(i).x < 0 || m.edge.adjFace(i).y < 0;
  return n;
}
} // namespace mesh_simplify_test
using namespace mesh_simplify_test;

TEST(MeshSimplify, AllBorderStripComesBackReversed) {
  MeshBase m;
  m.create(4, 0, 2, 0, TRI_NRM);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0)});
  m.tri.ind(0).set(0, 1, 2);
  m.tri.ind(1).set(0, 2, 3);
  m.simplify(-2, 0, 0);
  ASSERT_EQ(m.vtxs(), 4);
  ASSERT_EQ(m.tris(), 2);
  EXPECT_EQ(m.tri.ind(0), VecI(0, 2, 3));
  EXPECT_EQ(m.tri.ind(1), VecI(0, 1, 2));
  EXPECT_EQ(m.flag(), VTX_POS | VTX_NRM | TRI_IND); // no edges, face normals or adjacency
  for (Int i = 0; i < 4; i++) EXPECT_NEAR(m.vtx.nrm(i).z, 1, 1e-5f);
}

TEST(MeshSimplify, FlatGridKeepsItsBorderAndStaysPlanar) {
  MeshBase src, m;
  Grid(src, 7);
  m = src;
  m.simplify(-2, 0, 0);
  EXPECT_LT(m.vtxs(), src.vtxs());
  for (Int y = 0; y < 7; y++)
    for (Int x = 0; x < 7; x++)
      if (x == 0 || y == 0 || x == 6 || y == 6) {
        EXPECT_TRUE(HasPosition(m, Vec(Flt(x), Flt(y), 0))) << x << "," << y;
      }
  for (Int i = 0; i < m.vtxs(); i++) {
    EXPECT_TRUE(HasPosition(src, m.vtx.pos(i)));
    EXPECT_EQ(m.vtx.pos(i).z, 0);
  }
  // Still covering the square once, every face towards +z, the border unchanged.
  EXPECT_NEAR(AreaTowards(m, Vec(0, 0, 1)), 36, 1e-3f);
  for (Int i = 0; i < m.tris(); i++) {
    const VecI& t = m.tri.ind(i);
    EXPECT_GT(GetNormalU(m.vtx.pos(t.x), m.vtx.pos(t.y), m.vtx.pos(t.z)).z, 0) << i;
  }
  EXPECT_EQ(CountBorderEdges(m), 24);
}

TEST(MeshSimplify, ClosedSphereStaysClosedWithInputPositions) {
  for (Flt noise : {0.0f, 0.05f}) { // smooth, and bumpy like a scan
    MeshBase src, m;
    Sphere(src, 12, 16);
    for (Int i = 0; i < src.vtxs(); i++) src.vtx.pos(i) *= 1 + noise * Sin(Flt(i * 7919 % 101));
    m = src;
    m.simplify(-2, 0, 0);
    EXPECT_LT(m.tris(), src.tris()) << noise;
    EXPECT_GT(m.tris(), 3) << noise;
    for (Int i = 0; i < m.vtxs(); i++) EXPECT_TRUE(HasPosition(src, m.vtx.pos(i))) << i;
    EXPECT_EQ(CountBorderEdges(m), 0) << noise;
    MeshBase adj = m;
    adj.setAdjacencies();
    EXPECT_EQ(adj.vtxs() - adj.edges() + adj.tris(), 2) << noise; // still a sphere
    for (Int i = 0; i < m.vtxs(); i++) EXPECT_NEAR(m.vtx.nrm(i).length(), 1, 1e-4f);
  }
}

TEST(MeshSimplify, TolerancesDecideWhatGoes) {
  struct Row {
    Flt  normalCos, posDistance, normalDistance, lift;
    Bool centreGoes;
  } rows[] = {
      {-2, 0, 0, 0.07f, true},         // everything off
      {0.9999f, 0, 0, 0.07f, false},   // the centre's faces tilt away from its normal
      {0.9999f, 100, 0, 0.07f, true},  // a cluster within the position limit skips the normal test
      {0.9999f, 0.5f, 0, 0.07f, false}, // a cluster beyond it does not
      {-2, 0, 0.05f, 0.07f, false},    // the target lies 0.07 off the centre's tangent plane
      {-2, 0, 0.1f, 0.07f, true},
      {-2, 0.1f, 0.05f, 0.07f, true},  // the normal distance is raised to the position limit
      {-2, 0.06f, 0.05f, 0.07f, false},
  };
  for (const Row& r : rows) {
    MeshBase m;
    Grid(m, 3, 0, r.lift);
    m.simplify(r.normalCos, r.posDistance, r.normalDistance);
    EXPECT_EQ(!HasPosition(m, Vec(1, 1, r.lift)), r.centreGoes)
        << r.normalCos << " " << r.posDistance << " " << r.normalDistance;
    EXPECT_EQ(m.vtxs(), r.centreGoes ? 8 : 9);
  }
}

TEST(MeshSimplify, AttributesThatWouldSmearKeepTheVertex) {
  enum Kind { TEX, COLOR, MATERIAL };
  struct Row {
    Kind kind;
    Int  bump;
    Bool centreGoes;
  } rows[] = {{TEX, 0, true},     {TEX, 1, false},     {COLOR, 3, true},
              {COLOR, 4, false}, {MATERIAL, 5, true}, {MATERIAL, 6, false}};
  for (const Row& r : rows) {
    MeshBase m;
    Grid(m, 3, VTX_TEX0 | VTX_COLOR | VTX_MATERIAL);
    for (Int i = 0; i < 9; i++) {
      m.vtx.tex0(i) = m.vtx.pos(i).xy() * 0.5f; // linear: interpolation finds it exactly
      m.vtx.color(i) = Color(100, 100, 100, 255);
      m.vtx.material(i) = VecB4(100, 50, 50, 55);
    }
    if (r.kind == TEX) m.vtx.tex0(4).x += 0.03f * r.bump; // a distance of 0.02 or more counts
    if (r.kind == COLOR) m.vtx.color(4).g = Byte(100 + r.bump);
    if (r.kind == MATERIAL) m.vtx.material(4).x = Byte(100 + r.bump);
    m.simplify(-2, 0, 0);
    EXPECT_EQ(m.vtxs(), r.centreGoes ? 8 : 9) << r.kind << " " << r.bump;
  }
}

TEST(MeshSimplify, SeamVerticesStayWithTheirNormals) {
  // A 5 x 5 grid split along x = 2: the faces left of the seam use one copy of
  // its vertices, those right of it the other.
  MeshBase m;
  Grid(m, 5);
  const Int n = 5;
  Int       copy[n];
  for (Int y = 0; y < n; y++) {
    copy[y] = m.vtxs();
    const Vec p = m.vtx.pos(y * n + 2); // a copy: adding moves the array
    m.addVtx(p);
  }
  for (Int i = 0; i < m.tris(); i++) {
    VecI&      t = m.tri.ind(i);
    const Vec* p = m.vtx.pos();
    if ((p[t.x].x + p[t.y].x + p[t.z].x) / 3 < 2) continue;
    for (Int c = 0; c < 3; c++)
      if (t[c] < n * n && t[c] % n == 2) t[c] = copy[t[c] / n];
  }
  m.include(VTX_NRM);
  const Vec tilted = !Vec(0.1f, 0, 1);
  for (Int i = 0; i < m.vtxs(); i++) m.vtx.nrm(i) = (i >= n * n || i % n == 2) ? tilted : Vec(0, 0, 1);
  m.simplify(-2, 0, 0);
  Int seam = 0;
  for (Int i = 0; i < m.vtxs(); i++)
    if (m.vtx.pos(i).x == 2) {
      seam++;
      EXPECT_EQ(m.vtx.nrm(i), tilted);
    }
  EXPECT_EQ(seam, 2 * n);
  EXPECT_NEAR(AreaTowards(m, Vec(0, 0, 1)), 16, 1e-3f);
}

TEST(MeshSimplify, FacelessAndTwoVertexRingCases) {
  // Two faces over the same three vertices (a closed pillow) and one vertex
  // no face uses: the pillow's last vertex goes and takes both faces along.
  MeshBase m;
  m.create(4, 0, 2, 0, VTX_NRM);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(5, 5, 5)});
  m.tri.ind(0).set(0, 1, 3);
  m.tri.ind(1).set(0, 3, 1);
  m.vtx.nrm(2).set(0, 1, 0);
  m.simplify(-2, 0, 0);
  ASSERT_EQ(m.vtxs(), 3);
  EXPECT_EQ(m.tris(), 0);
  EXPECT_EQ(m.vtx.pos(2), Vec(0, 1, 0));
  EXPECT_EQ(m.vtx.nrm(2), Vec(0, 1, 0)); // no area: its own normal, not a zero one
}

TEST(MeshSimplify, VertexTouchingAnUnsplitQuadStays) {
  // Triangles with normals and quads without: the quads cannot be split, so
  // the grid's inner vertex, which only quads use, stays.
  MeshBase m;
  m.create(10, 0, 1, 4, TRI_NRM);
  for (Int i = 0; i < 9; i++) m.vtx.pos(i).set(Flt(i % 3), Flt(i / 3), 0);
  m.vtx.pos(9).set(5, 5, 0);
  m.tri.ind(0).set(9, 8, 2);
  m.tri.nrm(0).set(0, 0, 1);
  for (Int q = 0; q < 4; q++) {
    Int a = (q / 2) * 3 + (q % 2);
    m.quad.ind(q).set(a, a + 1, a + 4, a + 3);
  }
  m.simplify(-2, 0, 0);
  EXPECT_EQ(m.vtxs(), 10);
  EXPECT_EQ(m.quads(), 4);
  EXPECT_EQ(m.tris(), 1);
}

TEST(MeshSimplify, IntoAnotherMeshLeavesTheSourcePrepared) {
  MeshBase src, dest;
  MVTest::MeshQuadCube(src);
  src.setVtxDup();
  dest.create(1, 0, 0, 0, 0);
  MeshBase& r = src.simplify(0.9f, 0, 0, &dest); // every corner bends too far to go
  EXPECT_EQ(&r, &dest);
  EXPECT_EQ(src.quads(), 0);
  EXPECT_EQ(src.tris(), 12);
  EXPECT_EQ(src.flag() & (VTX_NRM | TRI_NRM | TRI_ADJ_FACE | EDGE_ADJ_FACE | VTX_DUP),
            UInt(VTX_NRM | TRI_NRM | TRI_ADJ_FACE | EDGE_ADJ_FACE));
  EXPECT_EQ(dest.vtxs(), 8);
  EXPECT_EQ(dest.tris(), 12);
  EXPECT_EQ(CountBorderEdges(dest), 0);
}

TEST(MeshSimplify, LevelMeshAndGroupForms) {
  // Level 0: a sphere and a grid named "grid"; one extra level with a sphere.
  auto fill = [](Mesh& mesh) {
    mesh.create(2);
    Sphere(mesh.parts[0].base, 8, 10);
    Grid(mesh.parts[1].base, 5);
    std::snprintf(mesh.parts[1].name, sizeof(mesh.parts[1].name), "grid");
    mesh.dist2 = 4;
    MeshLod& extra = mesh.newLod();
    extra.parts.setNum(1);
    Sphere(extra.parts[0].base, 8, 10);
  };
  Mesh mesh;
  fill(mesh);
  const Int sphereTris = mesh.parts[0].base.tris(), gridTris = mesh.parts[1].base.tris();

  MeshLod dest;
  EXPECT_EQ(&mesh.MeshLod::simplify(-2, 0, 0, &dest), &dest);
  ASSERT_EQ(dest.parts.elms(), 2);
  EXPECT_EQ(dest.dist2, 4);
  EXPECT_STREQ(dest.parts[1].name, "grid");
  EXPECT_LT(dest.parts[0].base.tris(), sphereTris);
  EXPECT_LT(dest.parts[1].base.tris(), gridTris);
  EXPECT_EQ(mesh.parts[0].base.tris(), sphereTris); // the level itself untouched
  EXPECT_EQ(mesh.parts[0].base.flag() & VTX_NRM, 0u);

  MeshGroup group;
  group.meshes.setNum(2);
  fill(group.meshes[0]);
  fill(group.meshes[1]);
  EXPECT_EQ(&group.simplify(-2, 0, 0), &group);
  for (Int i = 0; i < 2; i++) {
    const Mesh& g = group.meshes[i];
    EXPECT_EQ(g.parts[0].base.tris(), dest.parts[0].base.tris());
    EXPECT_EQ(g.parts[1].base.tris(), dest.parts[1].base.tris());
    EXPECT_EQ(g.extra_lods[0].parts[0].base.tris(), dest.parts[0].base.tris());
  }
}

namespace mesh_simplify_test {
// FNV-1a over the counts, the position bits and the indexes: any change in
// which vertices go or how the holes are filled changes it.
unsigned long long OutputHash(const MeshBase& m) {
  unsigned long long h = 14695981039346656037ull;
  auto add = [&](const void* data, std::size_t size) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; i++) h = (h ^ b[i]) * 1099511628211ull;
  };
  Int counts[2] = {m.vtxs(), m.tris()};
  add(counts, sizeof(counts));
  for (Int i = 0; i < m.vtxs(); i++) add(&m.vtx.pos(i), 3 * sizeof(Flt));
  for (Int i = 0; i < m.tris(); i++) add(&m.tri.ind(i), 3 * sizeof(Int));
  return h;
}
} // namespace mesh_simplify_test

// The result of fixed ~20k-triangle spheres pinned exactly, so that work on
// the speed of simplify cannot quietly change what it keeps.
TEST(MeshSimplify, FixedSpheresGiveTheRecordedResult) {
  struct Case {
    Flt                noise, normalCos, posDistance, normalDistance;
    Bool               uv;
    unsigned long long hash;
  };
  const Case cases[] = {
      {0, 0.99f, 0, 0.002f, false, 1618828365581620892ull},    // smooth, tight normal limits
      {0.01f, 0.8f, 0.01f, 0.02f, false, 10424035032909892462ull}, // bumpy, with a position limit
      {0.01f, 0.8f, 0, 0.02f, true, 11610543121534213153ull},   // bumpy, texture coordinates must not smear
  };
  for (const Case& c : cases) {
    MeshBase m;
    Sphere(m, 100, 100);
    for (Int i = 0; i < m.vtxs(); i++) m.vtx.pos(i) *= 1 + c.noise * Sin(Flt(i * 7919 % 101));
    if (c.uv) {
      m.include(VTX_TEX0);
      for (Int i = 0; i < m.vtxs(); i++) m.vtx.tex0(i).set(m.vtx.pos(i).x * 0.5f, m.vtx.pos(i).y * 0.5f);
    }
    const Int before = m.tris();
    m.simplify(c.normalCos, c.posDistance, c.normalDistance);
    EXPECT_LT(m.tris(), before) << c.noise;
    EXPECT_EQ(OutputHash(m), c.hash) << c.noise << ' ' << c.uv << " tris " << m.tris();
  }
}
