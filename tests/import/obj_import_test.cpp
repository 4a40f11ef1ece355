#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "import/import_obj.h"
#include "import/obj_polygon.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace obj_import_test {
struct Fixture {
  MVTest::TempDir dir;
  Str write(const std::string& name, const std::string& text) {
    std::string p = dir.file(name);
    EXPECT_TRUE(MVTest::WriteFile(p, text));
    return Str(p.c_str());
  }
};

// Equal as numbers (the mirror leaves -0 where x was 0).
Bool Same(const Vec& a, const Vec& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A texture path as fixPath leaves it, with forward slashes.
std::string Slashed(const Str& s) {
  std::string t = s.is() ? Str8(s)() : "";
  std::replace(t.begin(), t.end(), '\\', '/');
  return t;
}

// Corner positions of every triangle of a part, as read (x mirrored back so
// that they compare with the file's numbers) and in file winding.
std::vector<std::vector<Vec>> FileTris(const MeshBase& b) {
  std::vector<std::vector<Vec>> out;
  auto at = [&](Int v) { Vec p = b.vtx.pos(v); p.x = -p.x; return p; };
  for (Int i = 0; i < b.tris(); i++) {
    const VecI& t = b.tri.ind(i);
    out.push_back({at(t.z), at(t.y), at(t.x)}); // the mirror reversed the order
  }
  return out;
}

TEST(ImportOBJ, QuadStaysAQuadAndAConvexPentagonFansFromItsLastCorner) {
  Fixture fx;
  Str name = fx.write("a.obj",
                      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\nv 1.5 2 0\n"
                      "f 1 2 3 4\n"
                      "g pent\n"
                      "f 2 5 6 7 3\n");
  Mesh mesh;
  Memc<Int> pmi;
  ASSERT_TRUE(ImportOBJ(name, &mesh, null, &pmi));
  ASSERT_EQ(mesh.parts.elms(), 2);
  EXPECT_EQ(mesh.parts[0].base.quads(), 1);
  EXPECT_EQ(mesh.parts[0].base.tris(), 0);
  const MeshBase& pent = mesh.parts[1].base;
  ASSERT_EQ(pent.tris(), 3);
  // Emission order: (5th, ..), each triangle holds the fifth corner (1, 1, 0).
  for (const auto& t : FileTris(pent))
    EXPECT_TRUE(std::find(t.begin(), t.end(), Vec(1, 1, 0)) != t.end());
  // One vertex per distinct corner after welding.
  EXPECT_EQ(pent.vtxs(), 5);
  ASSERT_EQ(pmi.elms(), 2);
  EXPECT_EQ(pmi[0], -1);
  EXPECT_EQ(pmi[1], -1);
  // Mirrored in x, normals computed (no "vn" lines) and the box set.
  EXPECT_TRUE(pent.vtx.nrm());
  EXPECT_FLOAT_EQ(mesh.box.min.x, -2);
  EXPECT_FLOAT_EQ(mesh.box.max.x, 0);
  // Facing kept: the file's counter-clockwise square faces +z; mirrored, its normal stays +z.
  EXPECT_GT(mesh.parts[0].base.vtx.nrm(0).z, 0.9f);
}

TEST(ImportOBJ, TextureVFlippedAndNormalsNormalisedOrZeroWhereMissing) {
  Fixture fx;
  Str name = fx.write("t.obj",
                      "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.75 9\nvn 0 0 5\n"
                      "f 1/1/1 2//1 3\n");
  Mesh mesh;
  ASSERT_TRUE(ImportOBJ(name, &mesh, null, null));
  const MeshBase& b = mesh.parts[0].base;
  ASSERT_EQ(b.vtxs(), 3);
  ASSERT_TRUE(b.vtx.tex0());
  ASSERT_TRUE(b.vtx.nrm());
  Int withTex = 0, unit = 0, zero = 0;
  for (Int i = 0; i < 3; i++) {
    if (b.vtx.tex0(i) == Vec2(0.25f, 0.25f)) withTex++;
    if (Same(b.vtx.nrm(i), Vec(0, 0, 1))) unit++;
    if (Same(b.vtx.nrm(i), Vec(0, 0, 0))) zero++;
  }
  EXPECT_EQ(withTex, 1);
  EXPECT_EQ(unit, 2);
  EXPECT_EQ(zero, 1); // kept zero: normals are not recomputed for a file with "vn"
}

TEST(ImportOBJ, GroupsFollowGAndUsemtl) {
  Fixture fx;
  fx.write("m.mtl",
           "newmtl red\nKd 1 0 0\n"
           "newmtl Blue\nKd 0 0 1\n"
           "newmtl red\nKd 0.5 0 0\n");
  struct Row {
    const char*      body;
    std::vector<Int> pmi; // one per group
  } rows[] = {
      // Two selections before any face: one group with the second material.
      {"usemtl red\nusemtl blue\nf 1 2 3\n", {1}},
      // A selection after the last face: an empty last part carrying it.
      {"f 1 2 3\nusemtl blue\n", {-1, 1}},
      // Upper case selects the lower-case name; the later of two equal names.
      {"usemtl RED\nf 1 2 3\n", {2}},
      // No match: -1. "g" without faces starts nothing.
      {"usemtl blue\nf 1 2 3\ng x\ng y\nusemtl green\nf 1 2 3\n", {1, -1}},
      // "g" after faces starts a group with the current material.
      {"usemtl blue\nf 1 2 3\ng x\nf 1 2 3\n", {1, 1}},
      // Statements only at the line start, exactly.
      {" usemtl blue\nUSEMTL blue\nf 1 2 3\n", {-1}},
  };
  for (const Row& r : rows) {
    Str name = fx.write("g.obj", std::string("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n") + r.body);
    Mesh mesh;
    Memc<XMaterial> mats;
    Memc<Int> pmi;
    ASSERT_TRUE(ImportOBJ(name, &mesh, &mats, &pmi)) << r.body;
    ASSERT_EQ(mats.elms(), 3);
    std::vector<Int> got(pmi.data(), pmi.data() + pmi.elms());
    EXPECT_EQ(got, r.pmi) << r.body;
    EXPECT_EQ(mesh.parts.elms(), Int(r.pmi.size())) << r.body;
    // The index list is filled without a mesh too.
    Memc<Int> alone;
    ASSERT_TRUE(ImportOBJ(name, null, &mats, &alone));
    EXPECT_EQ(std::vector<Int>(alone.data(), alone.data() + alone.elms()), r.pmi) << r.body;
  }
}

TEST(ImportOBJ, UsemtlWithoutMaterialsKeepsTheIndex) {
  Fixture fx;
  fx.write("m.mtl", "newmtl a\n");
  Str name = fx.write("n.obj", "mtllib m.mtl\nv 0 0 0\nusemtl a\nf 1 1 1\n");
  Memc<Int> pmi;
  ASSERT_TRUE(ImportOBJ(name, null, null, &pmi));
  ASSERT_EQ(pmi.elms(), 1);
  EXPECT_EQ(pmi[0], -1);
}

TEST(ImportOBJ, MaterialLibraryLines) {
  Fixture fx;
  MVTest::WriteFile(fx.dir.file("b.png"), "x");
  MVTest::WriteFile(fx.dir.file("c.png"), "x");
  MVTest::WriteFile(fx.dir.file("e.png"), "x");
  MVTest::WriteFile(fx.dir.file("-s 1 1 1 c.png"), "x");
  fx.write("m.mtl",
           "Kd 0 0 0\n"                  // before any material: nothing
           "newmtl first one\n"
           "\t  kd 0.5 0.25 0.125\n"     // indented, any case
           "Ke 0.1 0.2 0.3\n"
           "Ks 1 1 1\n"
           "d 0.5\nNs 10\nillum 2\n"     // ignored
           "map_Kd -s 1 1 1 c.png\n"     // other options stay part of the name
           "map_bump -bm 0.4 b.png\n"
           "map_Ke e.png\n"
           "map_Ks missing.png\n"        // cannot be found: emptied
           "bump b.png\n"                // no map prefix: ignored
           "newmtl second\n"
           "map_Kd c.png\r\n");
  Str name = fx.write("m.obj", "mtllib m.mtl\n");
  Memc<XMaterial> mats;
  ASSERT_TRUE(ImportOBJ(name, null, &mats, null));
  ASSERT_EQ(mats.elms(), 2);
  const XMaterial& a = mats[0];
  EXPECT_EQ(Str8(a.name), Str8("first one"));
  EXPECT_EQ(a.color, Vec4(0.5f, 0.25f, 0.125f, 1));
  EXPECT_EQ(a.ambient, Vec(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(a.specular, Vec(1, 1, 1));
  std::string folder = fx.dir.path();
  EXPECT_EQ(Slashed(a.bump_map), folder + "/b.png");
  EXPECT_EQ(Slashed(a.light_map), folder + "/e.png");
  EXPECT_FALSE(a.specular_map.is());
  // The option stays part of the name: a file of that whole name is found.
  EXPECT_EQ(Slashed(a.color_map), folder + "/-s 1 1 1 c.png");
  EXPECT_EQ(Slashed(mats[1].color_map), folder + "/c.png");
}

TEST(ImportOBJ, MissingFileFailsWithOutputsEmptiedAndMissingLibraryIsNoError) {
  Fixture fx;
  Mesh mesh;
  mesh.create(3);
  Memc<XMaterial> mats;
  mats.New();
  Memc<Int> pmi;
  pmi.New() = 7;
  EXPECT_FALSE(ImportOBJ(Str(fx.dir.file("none.obj").c_str()), &mesh, &mats, &pmi));
  EXPECT_EQ(mesh.parts.elms(), 0);
  EXPECT_EQ(mats.elms(), 0);
  EXPECT_EQ(pmi.elms(), 0);
  Str name = fx.write("l.obj", "mtllib nowhere.mtl\nusemtl x\nv 0 0 0\nf 1 1 1\n");
  EXPECT_TRUE(ImportOBJ(name, &mesh, &mats, &pmi));
  EXPECT_EQ(mats.elms(), 0);
  ASSERT_EQ(pmi.elms(), 1);
  EXPECT_EQ(pmi[0], -1);
}

TEST(ImportOBJ, BadIndexesReadZeroVectors) {
  Fixture fx;
  // Index 0, negative (relative, not resolved), huge and past the lists:
  // every such corner reads zero vectors; an indented "v" line is ignored.
  Str name = fx.write("z.obj",
                      "v 1 1 1\n  v 5 5 5\nvt 0.5 0.5\nvn 0 1 0\n"
                      "f 1/1/1 0/0/0 -1/-1/-1\n"
                      "f 1/1/1 99999999999/2/2 -2147483648/1/1\n"
                      "f 2 3 4\n");
  Mesh mesh;
  ASSERT_TRUE(ImportOBJ(name, &mesh, null, null));
  const MeshBase& b = mesh.parts[0].base;
  // Welded: the one good corner, the corners reading only zeros, and the
  // corner whose position alone is out of range.
  Int good = 0, zeros = 0, posOnly = 0;
  for (Int i = 0; i < b.vtxs(); i++) {
    if (Same(b.vtx.pos(i), Vec(-1, 1, 1))) good++;
    else if (Same(b.vtx.pos(i), Vec(0, 0, 0)) && Same(b.vtx.nrm(i), Vec(0, 0, 0)) && b.vtx.tex0(i) == Vec2(0, 0)) zeros++;
    else if (Same(b.vtx.pos(i), Vec(0, 0, 0)) && Same(b.vtx.nrm(i), Vec(0, 1, 0))) posOnly++;
  }
  EXPECT_EQ(good, 1);
  EXPECT_EQ(zeros, 1);
  EXPECT_EQ(posOnly, 1);
  EXPECT_EQ(b.vtxs(), 3);
}

TEST(ImportOBJ, UnicodeFilesAndNames) {
  Fixture fx;
  // UTF-16 with its mark: the material name keeps its accented letter.
  std::u16string obj = u"\uFEFFmtllib m.mtl\r\nv 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nusemtl caf\u00E9\r\nf 1 2 3\r\n";
  std::string bytes(reinterpret_cast<const char*>(obj.data()), obj.size() * 2);
  Str name = fx.write("u.obj", bytes);
  fx.write("m.mtl", "\xEF\xBB\xBFnewmtl x\nnewmtl caf\xC3\xA9\n");
  Mesh mesh;
  Memc<XMaterial> mats;
  Memc<Int> pmi;
  ASSERT_TRUE(ImportOBJ(name, &mesh, &mats, &pmi));
  ASSERT_EQ(mats.elms(), 2);
  EXPECT_TRUE(mats[1].name == Str(u"caf\u00E9"));
  ASSERT_EQ(pmi.elms(), 1);
  EXPECT_EQ(pmi[0], 1);
  EXPECT_EQ(mesh.parts[0].base.tris(), 1);
}

// The pass rule as written: an array, every pass from count - 3 down to 0.
std::vector<VecI> BruteEarPasses(const std::vector<Vec>& pos) {
  Int count = Int(pos.size());
  Vec n(0, 0, 0);
  for (Int k = 0; k < count; k++)
    n += Cross(pos[(k + 1) % count] - pos[k], pos[(k + 2) % count] - pos[k]);
  std::vector<Int> c;
  for (Int i = 0; i < count; i++) c.push_back(i);
  std::vector<VecI> out;
  while (c.size() > 2) {
    Bool any = false;
    for (Int k = Int(c.size()) - 3; k >= 0; k--) {
      const Vec &a = pos[c[k]], &b = pos[c[k + 1]], &d = pos[c[k + 2]];
      if (Dot(Cross(b - a, d - a), n) > 0) {
        out.push_back(VecI(c[k], c[k + 1], c[k + 2]));
        c.erase(c.begin() + k + 1);
        any = true;
      }
    }
    if (!any) break;
  }
  return out;
}

TEST(ImportOBJ, EarPassesMatchThePassRuleAsWritten) {
  std::vector<std::vector<Vec>> polygons = {
      // A concave hexagon (an arrow).
      {Vec(0, 0, 0), Vec(2, 0, 0), Vec(3, 1, 0), Vec(2, 2, 0), Vec(0, 2, 0), Vec(1, 1, 0)},
      // A convex octagon, a star and a comb whose passes emit little each.
      {Vec(2, 0, 0), Vec(3, 1, 0), Vec(3, 2, 0), Vec(2, 3, 0), Vec(1, 3, 0), Vec(0, 2, 0), Vec(0, 1, 0), Vec(1, 0, 0)},
  };
  std::vector<Vec> star, comb;
  for (Int i = 0; i < 14; i++) {
    Flt a = Flt(i) * 6.2831853f / 14, r = (i & 1) ? 1.0f : 3.0f;
    star.push_back(Vec(r * std::cos(a), r * std::sin(a), 0));
  }
  for (Int i = 0; i < 12; i++) comb.push_back(Vec(Flt(i), (i & 1) ? 3.0f : 0.0f, 0));
  comb.push_back(Vec(11, -2, 0));
  comb.push_back(Vec(0, -2, 0));
  polygons.push_back(star);
  polygons.push_back(comb);
  // Seeded random polygons, some self-crossing, some with repeated corners.
  uint32_t seed = 12345;
  auto rnd = [&]() { seed = seed * 1664525u + 1013904223u; return Flt(seed >> 8) / Flt(1 << 24); };
  for (Int p = 0; p < 200; p++) {
    std::vector<Vec> poly;
    Int n = 5 + Int(rnd() * 20);
    for (Int i = 0; i < n; i++) poly.push_back(Vec(Flt(Int(rnd() * 8)), Flt(Int(rnd() * 8)), (p & 1) ? rnd() : 0));
    polygons.push_back(poly);
  }
  for (size_t i = 0; i < polygons.size(); i++) {
    std::vector<VecI> got;
    ObjEarPasses(polygons[i].data(), Int(polygons[i].size()), got);
    std::vector<VecI> want = BruteEarPasses(polygons[i]);
    ASSERT_EQ(got.size(), want.size()) << "polygon " << i;
    for (size_t t = 0; t < got.size(); t++) EXPECT_EQ(got[t], want[t]) << "polygon " << i << " triangle " << t;
  }
  // The arrow: four triangles that do not cover its notch.
  std::vector<VecI> arrow;
  ObjEarPasses(polygons[0].data(), 6, arrow);
  EXPECT_EQ(arrow.size(), 4u);
}

TEST(ImportOBJ, HostileLinesStayBounded) {
  Fixture fx;
  std::string big = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf";
  for (Int i = 0; i < 1000000; i++) big += (i % 3 == 0) ? " 1" : (i % 3 == 1) ? " 2" : " 3";
  big += "\nf 1 2 3\n";
  big += "g " + std::string(1 << 20, 'x') + "\n";
  std::string garbage;
  uint32_t seed = 7;
  for (Int i = 0; i < 4096; i++) { seed = seed * 1103515245u + 12345u; garbage += char(seed >> 16); }
  big += garbage + "\n";
  Str name = fx.write("h.obj", big);
  Mesh mesh;
  Memc<Int> pmi;
  ASSERT_TRUE(ImportOBJ(name, &mesh, null, &pmi));
  // The face of a million corners is dropped; the next one is read.
  Int tris = 0;
  for (Int i = 0; i < mesh.parts.elms(); i++) tris += mesh.parts[i].base.tris();
  EXPECT_EQ(tris, 1);
}
} // namespace obj_import_test
