// VRML import: transforms nested and rebuilt in file order, index lists of
// triangles and quads, one welded part per shape, the file's normals turned
// by the node, and damaged or hostile text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "import/import.h"
#include "import/import_vrml.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/watchdog.h"
#include "testing/math_near.h"
#include "testing/mutations.h"
#include "testing/part_points.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace import_vrml_test {
// A shape of one triangle at the given points (three numbers each).
std::string Tri(const std::string& points, const std::string& more = "") {
  // The extra text goes in after coordIndex but inside the face set, so callers can add normals
  // and texture coordinates without closing any braces.
  return "Shape {\n geometry IndexedFaceSet {\n  coord Coordinate { point [ " + points + " ] }\n"
         "  coordIndex [ 0, 1, 2, -1 ]\n" + more + " }\n}\n";
}

// Every import writes the same model.wrl again and reuses the same mesh, so a test can run many
// texts in turn and look only at the parts of the last one.
class ImportWRLTest : public testing::Test {
 protected:
  MVTest::TempDir dir;
  Mesh            mesh;

  Str path(const std::string& name) const { return Str(dir.file(name).c_str()); }
  Bool import(const std::string& text) {
    EXPECT_TRUE(MVTest::WriteFile(dir.file("model.wrl"), text));
    return ImportWRL(path("model.wrl"), &mesh);
  }
  std::vector<Int> partFaces() const {
    std::vector<Int> v;
    for (Int i = 0; i < mesh.parts.elms(); i++) v.push_back(mesh.parts[i].base.faces());
    return v;
  }
  void expectPoints(Int part, const std::vector<Vec>& want) const { MVTest::ExpectPartPoints(mesh, part, want); }
};

TEST_F(ImportWRLTest, OnlyTransformsAtTheTopAreRead) {
  // The first triangle is inside a Group and the second is a bare Shape, both outside any
  // Transform. Neither is read, yet the import succeeds with an empty mesh.
  ASSERT_TRUE(import("#VRML V2.0 utf8\nGroup {\n children [\n" + Tri("0 0 0, 1 0 0, 0 1 0") + " ]\n}\n" +
                     Tri("0 0 0, 1 0 0, 0 1 0")));
  EXPECT_EQ(mesh.parts.elms(), 0);
}

TEST_F(ImportWRLTest, ScaleThenRotationThenTranslationThenTheParent) {
  // The outer node gives its translation twice, before and after its children, and the last shape
  // stands directly in the node without a children list. The inner node lists rotation before
  // scale, yet the scale must still be applied first.
  std::string text = "#VRML V2.0 utf8\n"
                     "Transform {\n scale 2 2 2\n translation 1 0 0\n children [\n" +
                     Tri("1 1 1, 0 0 0, 1 0 0") +
                     "  Group { children [\n   Transform {\n    rotation 0 0 1 1.5707963\n    scale 1 3 1\n"
                     "    children [ " + Tri("1 1 0, 0 0 0, 2 0 0") + " ]\n   }\n  ] }\n"
                     " ]\n translation 0 0 5\n" + Tri("0 0 0, 1 0 0, 0 1 0") + "}\n";
  // In the last part the origin lands on (0, 0, 5) and not (1, 0, 5), so the second translation
  // replaces the first and is not added to it. The scale of 2 still holds: (0, 1, 0) becomes (0,
  // 2, 5).
  ASSERT_TRUE(import(text));
  ASSERT_EQ(mesh.parts.elms(), 3);
  // (1, 1, 1) scaled by 2 and moved by (1, 0, 0).
  expectPoints(0, {Vec(1, 0, 0), Vec(3, 0, 0), Vec(3, 2, 2)});
  // Inner: y scaled by 3, turned a quarter about z ((x, y) to (-y, x)),
  // then the outer scale 2 and move (1, 0, 0): (1, 1, 0) -> (1, 3) -> (-3, 1) -> (-6, 2) -> (-5, 2).
  expectPoints(1, {Vec(-5, 2, 0), Vec(1, 0, 0), Vec(1, 4, 0)});
  // The translation after the children replaces the first one, for what follows it only.
  expectPoints(2, {Vec(0, 0, 5), Vec(0, 2, 5), Vec(2, 0, 5)});
}

TEST_F(ImportWRLTest, IndexListsMakeTrianglesAndQuadsWeldedPerShape) {
  // Four indexes before a -1 make a quad and three make a triangle. The last face ends at the
  // closing bracket, and commas are only separators that may be left out.
  std::string quad_and_tris = "Shape { geometry IndexedFaceSet {\n"
                              "  coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 2 0 0 ] }\n"
                              "  coordIndex [ 0 1 2 3 -1, 1 4 2 -1,\n 0 1 2]\n } }\n";
  std::string two_tris = "Shape { geometry IndexedFaceSet {\n"
                         "  coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
                         "  coordIndex [ 0 1 2 -1 0 2 3 -1 ]\n } }\n";
  ASSERT_TRUE(import("Transform { children [\n" + quad_and_tris + two_tris + "] }\n"));
  ASSERT_EQ(mesh.parts.elms(), 2);
  const MeshBase& a = mesh.parts[0].base;
  EXPECT_EQ(a.quads(), 1);
  EXPECT_EQ(a.tris(), 2) << "the list's last face without its -1 still counts";
  // Ten corners (4 + 3 + 3) share five points. With no normals or texture coordinates in the file
  // to tell them apart, equal points become one vertex.
  EXPECT_EQ(a.vtxs(), 5) << "welded: one vertex per point";
  const MeshBase& b = mesh.parts[1].base;
  EXPECT_EQ(b.tris(), 2);
  EXPECT_EQ(b.vtxs(), 4);
}

TEST_F(ImportWRLTest, NormalsFromTheFileTurnWithTheNodeAndOthersAreComputed) {
  // A single normal serves all three corners, and it lies in the plane of the triangle. A computed
  // normal would point along z, so the two sources cannot be mistaken for each other.
  std::string with_normals = Tri("0 0 0, 1 0 0, 0 1 0", "  normal Normal { vector [ 1 0 0 ] }\n"
                                                        "  normalIndex [ 0 0 0 -1 ]\n"
                                                        "  texCoord TextureCoordinate { point [ 0.5 0.25, 1 1 ] }\n"
                                                        "  texCoordIndex [ 0 1 1 -1 ]\n");
  // The rotation axis has length 2 and must still give a plain quarter turn, and the scale of 5
  // must not change the length of the normals.
  ASSERT_TRUE(import("Transform {\n rotation 0 0 2 1.5707963\n scale 5 5 5\n children [\n" + with_normals +
                     Tri("0 0 0, 1 0 0, 0 1 0") + " ]\n}\n"));
  ASSERT_EQ(mesh.parts.elms(), 2);
  const MeshBase& a = mesh.parts[0].base;
  ASSERT_TRUE(a.vtx.nrm() && a.vtx.tex0());
  // (1, 0, 0) turned a quarter about z, the scale left out.
  for (Int i = 0; i < a.vtxs(); i++) EXPECT_TRUE(MVTest::VecNear(a.vtx.nrm(i), Vec(0, 1, 0)));
  Int origin = -1;
  for (Int i = 0; i < a.vtxs(); i++)
    if (MVTest::Near(a.vtx.pos(i), Vec(0, 0, 0))) origin = i;
  // Guards the lookup below, since origin stays -1 when no vertex is at (0, 0, 0).
  ASSERT_GE(origin, 0);
  // The corner at the origin uses the first texture point. A flipped v would read 0.75 here in
  // place of 0.25.
  EXPECT_TRUE(MVTest::VecNear(a.vtx.tex0(origin), Vec2(0.5f, 0.25f))) << "v as it stands";

  const MeshBase& b = mesh.parts[1].base;
  ASSERT_TRUE(b.vtx.nrm());
  EXPECT_FALSE(b.vtx.tex0());
  // Either direction along z is accepted, because this test is not about which side the reader
  // takes as the front.
  for (Int i = 0; i < b.vtxs(); i++) EXPECT_TRUE(MVTest::VecNear(b.vtx.nrm(i), Vec(0, 0, 1)) ||
                                                 MVTest::VecNear(b.vtx.nrm(i), Vec(0, 0, -1)));
}

TEST_F(ImportWRLTest, CommentsRunToTheLineEnd) {
  // The comments hold a scale and a translation that would show in the points if they were read.
  // Some follow a brace or a number on the same line, and two have no space after the sign.
  std::string text = "#VRML V2.0 utf8\n# a comment line\nTransform { # shape follows\n"
                     " scale 2 2 2 #scale 9 9 9\n#translation 5 5 5\n children [\n" +
                     Tri("1 0 0, 0 1 0, 0 0 1") + " ]\n}\n";
  ASSERT_TRUE(import(text));
  ASSERT_EQ(mesh.parts.elms(), 1);
  // Each coordinate of 1 becomes 2 and nothing is moved, so only the real scale took effect.
  expectPoints(0, {Vec(0, 0, 2), Vec(0, 2, 0), Vec(2, 0, 0)});
}

TEST_F(ImportWRLTest, ImportReachesTheReaderForAnUpperCaseExtension) {
  ASSERT_TRUE(MVTest::WriteFile(dir.file("M.WRL"), "Transform { children [ " + Tri("0 0 0, 1 0 0, 0 1 0") + "] }"));
  Memc<XMaterial> materials;
  Memc<Int>       indexes;
  // This format fills only the mesh; passing the material lists as well must do no harm.
  ASSERT_TRUE(Import(path("M.WRL"), &mesh, null, null, &materials, &indexes));
  EXPECT_EQ(partFaces(), std::vector<Int>{1});
}

TEST_F(ImportWRLTest, MissingFileIsFalseWithTheMeshDeleted) {
  // Parts are put in first, so the empty mesh below shows that a failed import clears what was
  // there.
  mesh.create(3);
  EXPECT_FALSE(ImportWRL(path("none.wrl"), &mesh));
  EXPECT_EQ(mesh.parts.elms(), 0);
  ASSERT_TRUE(MVTest::WriteFile(dir.file("a.wrl"), "Transform { children [ " + Tri("0 0 0, 1 0 0, 0 1 0") + "] }"));
  // A null mesh is allowed: the file is still read, and the result is true.
  EXPECT_TRUE(ImportWRL(path("a.wrl"), null));
}

TEST_F(ImportWRLTest, HostileTextEndsCleanly) {
  std::string deep_transforms, deep_braces;
  // Nothing closes these blocks. A reader that used a stack frame for each level without a limit
  // could run out of stack here, and the shape at the bottom is expected to give no part.
  for (int i = 0; i < 100000; i++) deep_transforms += "Transform { ";
  for (int i = 0; i < 100000; i++) deep_braces += "{ ";
  const std::string tri = Tri("0 0 0, 1 0 0, 0 1 0");
  struct Case {
    const char*      what;
    std::string      text;
    std::vector<Int> faces; // per part; -1: any count
  };
  // An empty list means no parts at all, while {0} means one part whose faces were all removed.
  // Indexes outside the two points read as the origin, so both faces there still have three
  // distinct corners and are kept. Without any points, every corner is the origin and each face
  // collapses. The garbage text has an explicit length because it contains a zero byte, which
  // would otherwise end the string.
  const Case cases[] = {
      {"transforms nested 100000 deep", deep_transforms + tri, {}},
      {"braces nested 100000 deep", "Transform { " + deep_braces + tri, {}},
      {"a block never closed", "Transform { children [ " + tri, {1}},
      {"a stray closing brace ends the top level", "} Transform { children [ " + tri + " ] }", {}},
      {"indexes outside the points read the origin",
       "Transform { Shape { geometry IndexedFaceSet { coord Coordinate { point [ 1 1 1, 2 0 0 ] }\n"
       " coordIndex [ 0 1 2147483647 -1 0 -5 1 -1 ]\n normalIndex [ 0 1 2 -1 ] texCoordIndex [ 9 9 9 -1 ] } } }",
       {2}},
      {"more normal and texture faces than coordinate faces",
       "Transform { Shape { geometry IndexedFaceSet { coord Coordinate { point [ 1 1 1, 2 0 0, 0 3 0 ] }\n"
       " coordIndex [ 0 1 2 -1 ] normal Normal { vector [ 0 0 1 ] }\n normalIndex [ 0 0 0 -1 0 0 0 -1 0 0 0 0 -1 ]\n"
       " texCoordIndex [ 0 0 0 0 -1 ] } } }",
       {1}},
      {"a list never closed, without points: every face collapses",
       "Transform { Shape { geometry IndexedFaceSet { coordIndex [ 0 1 2 -1 3 4", {0}},
      {"scales and angles that are not finite",
       "Transform { scale 1e39 nan 0 rotation 0 0 0 1e39 children [ " + tri + " ] }", {-1}},
      {"binary garbage", std::string("Transform {\x00\xFF{\x01 coordIndex [ 0 0 }}{\x7F", 28), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Damaged text is not a failure: the reader returns true with whatever it could read.
    EXPECT_TRUE(import(c.text));
    std::vector<Int> faces = partFaces();
    // With scales that are not finite, the number of faces is left open, and only the one part is
    // required.
    if (c.faces.size() == 1 && c.faces[0] < 0) {
      EXPECT_EQ(faces.size(), 1u);
    } else {
      EXPECT_EQ(faces, c.faces);
    }
    for (Int i = 0; i < mesh.parts.elms(); i++) {
      const MeshBase& b = mesh.parts[i].base;
      // Casting to unsigned turns a negative index into a very large one, so a single comparison
      // checks both ends of the range.
      for (Int t = 0; t < b.tris(); t++)
        for (Int k = 0; k < 3; k++) EXPECT_LT(UInt(b.tri.ind(t)[k]), UInt(b.vtxs()));
    }
  }
}

TEST_F(ImportWRLTest, MutatedFilesNeverFaultOrHang) {
  // Small, but it uses nested nodes, every transform field, a quad and a triangle, and normals and
  // texture coordinates with their own index lists, so that changes to it reach each of these
  // paths.
  const std::string fixture =
      "#VRML V2.0 utf8\nTransform {\n translation 1 2 3\n rotation 0 1 0 0.5\n scale 1 2 1\n children [\n"
      " Group { children [ Transform { scale 2 2 2 children [\n"
      "  Shape { geometry IndexedFaceSet {\n   coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
      "   coordIndex [ 0 1 2 3 -1 0 2 1 -1 ]\n   normal Normal { vector [ 0 0 1 ] }\n"
      "   normalIndex [ 0 0 0 0 -1 0 0 0 -1 ]\n   texCoord TextureCoordinate { point [ 0 0, 1 1 ] }\n"
      "   texCoordIndex [ 0 1 1 0 -1 0 1 1 -1 ]\n  } }\n ] } ] }\n ]\n}\n";
  // Told the label before each import, so an input that never finishes can be traced to the change
  // that made it.
  MVTest::Watchdog watchdog;
  auto run = [&](const std::string& label, const std::string& bytes) {
    watchdog.begin(label);
    // The import must return true for every changed text, as in the test above; what ends up in
    // the mesh is not checked.
    EXPECT_TRUE(import(bytes)) << label;
  };
  // The three generators share one callback: the fixture cut short, with bytes changed, and with
  // its numbers replaced.
  MVTest::ForEachTruncation(fixture, run);
  MVTest::ForEachByteFlip(fixture, 7, 400, run);
  MVTest::ForEachNumberSwap(fixture, run);
}
} // namespace import_vrml_test
