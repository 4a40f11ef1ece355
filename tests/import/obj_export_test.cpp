#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "import/import_obj.h"
#include "mesh/mesh.h"
#include "no_techniques.h"
#include "testing/stand_in_display.h"
#include "testing/fuzz_regression.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace obj_export_test {
// Equal as numbers (the mirror leaves -0 where x was 0).
Bool SameVec(const Vec& a, const Vec& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The result is read while dir is still alive. A failed export is noted with EXPECT_TRUE, since
// ASSERT_TRUE cannot be used in a function that returns a value, so the read still follows.
std::string ExportText(MeshLod& lod) {
  MVTest::TempDir dir;
  std::string p = dir.file("out.obj");
  EXPECT_TRUE(ExportOBJ(Str(p.c_str()), lod));
  return MVTest::ReadFile(p);
}

// Makes one triangle whose components are set by flag: tex0() and nrm() are null when their bit is
// absent, hence the tests before filling. Only the first position varies between callers.
void Triangle(MeshBase& b, UInt flag, Vec first) {
  b.create(3, 0, 1, 0, flag);
  b.vtx.pos(0) = first;
  b.vtx.pos(1) = Vec(4, 5, 6);
  b.vtx.pos(2) = Vec(7, 8, 9);
  if (b.vtx.tex0())
    for (Int i = 0; i < 3; i++) b.vtx.tex0(i) = Vec2(0.25f, 0.25f);
  if (b.vtx.nrm())
    for (Int i = 0; i < 3; i++) b.vtx.nrm(i) = Vec(0, 0, 1);
  b.tri.ind(0).set(0, 1, 2);
}

TEST(ExportOBJ, LinesOfTwoPartsWithRunningBases) {
  MeshLod lod;
  lod.create(2);
  Triangle(lod.parts[0].base, 0, Vec(1, 2, 3));                 // positions only
  Triangle(lod.parts[1].base, VTX_TEX0 | VTX_NRM, Vec(1, 2, 3)); // every component
  lod.parts[1].base.include(QUAD_IND);
  // The part has three vertices, so corner 0 is used twice. Reversed, the corners are 0, 2, 1, 0,
  // and with positions starting at 4 they are written as 4, 6, 5, 4.
  lod.parts[1].base.addQuad(VecI4(0, 1, 2, 0));
  const std::string n = ".000000000";
  // Positions, texture coordinates and normals are counted apart, from 1. Part 0 writes three
  // positions and nothing else, so in part 1 vertex 0 is position 4 but still texture coordinate 1
  // and normal 1, giving "4/1/1".
  std::string want = "g 0\r\n"
                     "v -1" + n + " 2" + n + " 3" + n + "\r\n"
                     "v -4" + n + " 5" + n + " 6" + n + "\r\n"
                     "v -7" + n + " 8" + n + " 9" + n + "\r\n"
                     "f 3// 2// 1//\r\n"
                     "g 1\r\n"
                     "v -1" + n + " 2" + n + " 3" + n + "\r\n"
                     "v -4" + n + " 5" + n + " 6" + n + "\r\n"
                     "v -7" + n + " 8" + n + " 9" + n + "\r\n"
                     "vt 0.250000000 0.750000000\r\n"
                     "vt 0.250000000 0.750000000\r\n"
                     "vt 0.250000000 0.750000000\r\n"
                     "vn 0" + n + " 0" + n + " 1" + n + "\r\n"
                     "vn 0" + n + " 0" + n + " 1" + n + "\r\n"
                     "vn 0" + n + " 0" + n + " 1" + n + "\r\n"
                     "f 6/3/3 5/2/2 4/1/1\r\n"
                     "f 4/1/1 6/3/3 5/2/2 4/1/1\r\n";
  EXPECT_EQ(ExportText(lod), want);
}

// A level without parts is a successful export of zero bytes, unlike a path whose folder does not
// exist, which gives false.
TEST(ExportOBJ, EmptyLevelWritesAnEmptyFile) {
  MeshLod lod;
  EXPECT_EQ(ExportText(lod), "");
  MVTest::TempDir dir;
  EXPECT_FALSE(ExportOBJ(Str(dir.file("no/such/folder/x.obj").c_str()), lod));
}

TEST(ExportOBJ, ReadBackKeepsPositionsWindingAndTexture) {
  MVTest::TempDir dir;
  Mesh mesh;
  mesh.create(1);
  MeshBase& b = mesh.parts[0].base;
  b.create(4, 0, 1, 1, VTX_TEX0 | VTX_NRM);
  const Vec p[4] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 2)};
  for (Int i = 0; i < 4; i++) {
    b.vtx.pos(i) = p[i];
    // Multiples of 0.125 are exact both in binary and in nine decimals, so the coordinates can be
    // compared with == after the round trip, and each vertex has its own u.
    b.vtx.tex0(i) = Vec2(0.125f * Flt(i), 0.25f);
    b.vtx.nrm(i) = Vec(0, 0, 1);
  }
  b.tri.ind(0).set(0, 1, 2);
  b.quad.ind(0).set(0, 1, 2, 3);
  Str name(dir.file("r.obj").c_str());
  ASSERT_TRUE(ExportOBJ(name, mesh));
  Mesh back;
  ASSERT_TRUE(ImportOBJ(name, &back, null, null));
  ASSERT_EQ(back.parts.elms(), 1);
  const MeshBase& r = back.parts[0].base;
  ASSERT_EQ(r.tris(), 1);
  ASSERT_EQ(r.quads(), 1);
  // Same corners in the same order, each with its own texture coordinate.
  for (Int c = 0; c < 3; c++) {
    // Vertices are looked up through the face, as their numbering after import is not part of what
    // is checked.
    Int v = r.tri.ind(0)[c];
    EXPECT_TRUE(SameVec(r.vtx.pos(v), p[c])) << c;
    EXPECT_EQ(r.vtx.tex0(v), Vec2(0.125f * Flt(c), 0.25f)) << c;
  }
  for (Int c = 0; c < 4; c++) EXPECT_TRUE(SameVec(r.vtx.pos(r.quad.ind(0)[c]), p[c])) << c;
}

// Without normals, without texture coordinates, or without both, the
// writer's corners have empty slots ("1//2", "1/2/", "1//"), which the
// reader takes as empty: every face, corner and winding comes back.
TEST(ExportOBJ, ReadBackKeepsFacesWhoseCornersHaveEmptySlots) {
  MVTest::TempDir dir;
  for (UInt flag : {0u, UInt(VTX_NRM), UInt(VTX_TEX0)}) {
    Mesh mesh;
    mesh.create(1);
    MeshBase& b = mesh.parts[0].base;
    b.create(4, 0, 1, 1, flag);
    const Vec p[4] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 2)};
    for (Int i = 0; i < 4; i++) {
      b.vtx.pos(i) = p[i];
      if (b.vtx.nrm()) b.vtx.nrm(i) = Vec(0, 0, 1);
      if (b.vtx.tex0()) b.vtx.tex0(i) = Vec2(0.125f * Flt(i), 0.25f);
    }
    b.tri.ind(0).set(0, 1, 2);
    b.quad.ind(0).set(0, 1, 2, 3);
    Str name(dir.file("slots.obj").c_str());
    ASSERT_TRUE(ExportOBJ(name, mesh));
    Mesh back;
    ASSERT_TRUE(ImportOBJ(name, &back, null, null));
    ASSERT_EQ(back.parts.elms(), 1) << flag;
    const MeshBase& r = back.parts[0].base;
    ASSERT_EQ(r.tris(), 1) << flag;
    ASSERT_EQ(r.quads(), 1) << flag;
    for (Int c = 0; c < 3; c++) EXPECT_TRUE(SameVec(r.vtx.pos(r.tri.ind(0)[c]), p[c])) << flag << " " << c;
    for (Int c = 0; c < 4; c++) EXPECT_TRUE(SameVec(r.vtx.pos(r.quad.ind(0)[c]), p[c])) << flag << " " << c;
    // Only this round has texture coordinates to compare; it shows that the index in "1/2/" lands
    // in the texture slot.
    if (flag == VTX_TEX0) {
      for (Int c = 0; c < 3; c++) EXPECT_EQ(r.vtx.tex0(r.tri.ind(0)[c]), Vec2(0.125f * Flt(c), 0.25f)) << c;
    }
  }
}

// The fuzzer's input: a coordinate of 1e300, past the float range, reads as
// the largest float; the normals made from it are unit vectors, and what is
// written holds no "Inf" or "NaN" and reads back the same.
TEST(ExportOBJ, CoordinatesPastTheFloatRangeStayFiniteThroughARoundTrip) {
  MVTest::TempDir dir;
  const std::string in = dir.file("in.obj");
  ASSERT_TRUE(MVTest::WriteFile(in, MVTest::FuzzRegression("obj_roundtrip/overflow-coordinate.obj")));
  Mesh mesh;
  ASSERT_TRUE(ImportOBJ(Str(in.c_str()), &mesh, null, null));
  ASSERT_EQ(mesh.parts.elms(), 1);
  const MeshBase& b = mesh.parts[0].base;
  ASSERT_EQ(b.tris(), 1);
  Bool huge = false;
  for (Int v = 0; v < b.vtxs(); v++) {
    // The largest float becomes negative because the reader mirrors x. One such vertex is enough.
    huge |= b.vtx.pos(v).x == -FLT_MAX;
    // Squaring a coordinate of this size overflows a float, so a plain cross product and division
    // by length would not give a unit normal.
    EXPECT_NEAR(b.vtx.nrm(v).length(), 1, 1e-5f) << v;
  }
  EXPECT_TRUE(huge);
  const std::string text = ExportText(mesh);
  EXPECT_EQ(text.find("Inf"), std::string::npos);
  EXPECT_EQ(text.find("NaN"), std::string::npos);
  const std::string out = dir.file("out.obj");
  ASSERT_TRUE(MVTest::WriteFile(out, text));
  Mesh back;
  ASSERT_TRUE(ImportOBJ(Str(out.c_str()), &back, null, null));
  ASSERT_EQ(back.parts.elms(), 1);
  const MeshBase& r = back.parts[0].base;
  ASSERT_EQ(r.tris(), 1);
  for (Int c = 0; c < 3; c++) {
    EXPECT_TRUE(SameVec(r.vtx.pos(r.tri.ind(0)[c]), b.vtx.pos(b.tri.ind(0)[c]))) << c;
    EXPECT_LT(Dist(r.vtx.nrm(r.tri.ind(0)[c]), b.vtx.nrm(b.tri.ind(0)[c])), 1e-6f) << c; // nine decimals
  }
}

// Values the reader cannot give (infinities, NaN) are written as what the
// reader would take them for: the largest float of their sign, and 0.
TEST(ExportOBJ, NonFiniteValuesAreWrittenAsTheReaderTakesThem) {
  MeshLod lod;
  lod.create(1);
  // Traced for x: INFINITY is mirrored and written as -FLT_MAX, then mirrored back to FLT_MAX. y
  // is not mirrored, so -INFINITY stays negative, and NAN becomes 0.
  Triangle(lod.parts[0].base, 0, Vec(INFINITY, -INFINITY, NAN));
  const std::string text = ExportText(lod);
  EXPECT_EQ(text.find("Inf"), std::string::npos);
  EXPECT_EQ(text.find("NaN"), std::string::npos);
  MVTest::TempDir dir;
  const std::string out = dir.file("out.obj");
  ASSERT_TRUE(MVTest::WriteFile(out, text));
  Mesh back;
  ASSERT_TRUE(ImportOBJ(Str(out.c_str()), &back, null, null));
  ASSERT_EQ(back.parts.elms(), 1);
  ASSERT_EQ(back.parts[0].base.tris(), 1);
  const MeshBase& r = back.parts[0].base;
  EXPECT_TRUE(SameVec(r.vtx.pos(r.tri.ind(0).x), Vec(FLT_MAX, -FLT_MAX, 0))) << text;
}

// Render buffers on the stand-in display, without technique files.
class ExportOBJRender : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    MVTest::StandInDisplayTest::SetUp();
    // Created after the base SetUp and held by pointer, since a plain member would be constructed
    // before SetUp and outlive TearDown.
    none = new MVTest::NoTechniques;
  }
  void TearDown() override {
    // Reverse order of SetUp: the saved choosers and cache mode go back before the base class
    // tears down.
    delete none;
    MVTest::StandInDisplayTest::TearDown();
  }
  MVTest::NoTechniques* none = nullptr;
};

TEST_F(ExportOBJRender, PartWithOnlyRenderBuffersIsWrittenFromThem) {
  MeshLod lod;
  lod.create(1);
  Triangle(lod.parts[0].base, 0, Vec(1, 2, 3));
  // The render buffers must be made while the base still exists; delBase then leaves them as the
  // writer's only source.
  lod.parts[0].setRender(false, false);
  lod.parts[0].delBase();
  ASSERT_FALSE(lod.parts[0].base.is());
  std::string text = ExportText(lod);
  EXPECT_NE(text.find("v -1.000000000 2.000000000 3.000000000\r\n"), std::string::npos) << text;
  // Corner 3 coming first shows the reversed winding here too; the slots after the slash are left
  // open.
  EXPECT_NE(text.find("\r\nf 3/"), std::string::npos) << text;
}
} // namespace obj_export_test
