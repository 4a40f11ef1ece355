// COLLADA import: the document's records as read (names in any letter case,
// references, duplicates), the scene's transforms, geometry turned into
// welded parts, materials through the effect chain, the unit and up axis,
// and hostile documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "base/path.h"
#include "file/xml.h"
#include "import/dae_link.h"
#include "import/dae_read.h"
#include "import/import.h"
#include "import/import_dae.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/math_near.h"
#include "model_import_fixture.h"
#include "testing/part_points.h"
#include "testing/temp_dir.h"
#include "testing/watchdog.h"

using namespace MV;

namespace import_dae_test {
// ---- Document pieces ----
std::string Doc(const std::string& body, const std::string& asset = "<up_axis>X_UP</up_axis>") {
  // X up is the default because it leaves coordinates as written, so tests can compare points with
  // the document's own numbers.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA version=\"1.4.1\"><asset>" + asset + "</asset>\n" + body +
         "</COLLADA>\n";
}
// The stride is the count of floats in one entry: 3 for positions and normals, 2 for UVs, 1 for
// animation times and values.
std::string Source(const std::string& id, const std::string& floats, int stride) {
  return "<source id=\"" + id + "\"><float_array>" + floats +
         "</float_array><technique_common><accessor stride=\"" + std::to_string(stride) +
         "\"/></technique_common></source>";
}
// A geometry "g" named "shape" with positions "pos" and the given extra
// sources and primitive lists.
std::string Geometry(const std::string& positions, const std::string& more) {
  // The id "pos" is taken, so sources in the extra text need other ids. Primitive lists reach the
  // positions through "#v", the vertices element, and not through "#pos".
  return "<library_geometries><geometry id=\"g\" name=\"shape\"><mesh>" + Source("pos", positions, 3) +
         "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>" + more +
         "</mesh></geometry></library_geometries>";
}
// The offset says which number of a corner's group in "p" belongs to this input. With offsets 0, 1
// and 2 a corner takes three numbers, and the second of them is the index for offset 1.
std::string Input(const std::string& semantic, const std::string& source, int offset, int set = 0) {
  return "<input semantic=\"" + semantic + "\" source=\"#" + source + "\" offset=\"" + std::to_string(offset) +
         "\" set=\"" + std::to_string(set) + "\"/>";
}
std::string Scene(const std::string& nodes) {
  return "<library_visual_scenes><visual_scene id=\"scene\">" + nodes + "</visual_scene></library_visual_scenes>";
}
// The node is no JOINT, so the geometry gets no bone data from it. The url matches the id that
// Geometry() writes.
std::string Instanced(const std::string& transforms = "", const std::string& bind = "") {
  return Scene("<node id=\"n\">" + transforms + "<instance_geometry url=\"#g\">" + bind + "</instance_geometry></node>");
}
// In the plane Z = 0, with corners 0, 1, 2 turning from X to Y: (1, 0, 0) cross (0, 1, 0) gives a
// normal of +Z.
const char* TRIANGLE = "0 0 0  1 0 0  0 1 0";

// The records of a document, read and linked as the importer does.
void ReadDoc(const std::string& text, DaeDocument& doc) {
  // Walks the top-level elements up to the first COLLADA and reads that one. Text without such an
  // element leaves the records empty, and the caller's own checks then fail.
  FileXml x;
  x.readMem(text.data(), UInt(text.size()));
  x.begin();
  while (x.level())
    if (x.type() == XML_NODE && x.cur("COLLADA")) {
      ReadDaeDocument(x, doc);
      break;
    }
  // Linking waits until the whole document is read, because a reference may name an element
  // further down, as a material does when its library stands before the effects.
  LinkDaeAll(doc);
}

// Builds a matrix from its three axes and position. Points are multiplied from the left, so p * m
// is p.x * x + p.y * y + p.z * z + pos.
Matrix Axes(const Vec& x, const Vec& y, const Vec& z, const Vec& pos) {
  Matrix m;
  m.x = x;
  m.y = y;
  m.z = z;
  m.pos = pos;
  return m;
}

// The level() call puts the reader on the matrix element, where ReadDaeMatrix expects it. EXPECT
// is used because ASSERT cannot return from a function that gives back a value.
Matrix ReadMatrixText(const std::string& words) {
  const std::string text = "<matrix>" + words + "</matrix>";
  FileXml           x;
  x.readMem(text.data(), UInt(text.size()));
  x.begin();
  EXPECT_TRUE(x.level());
  return ReadDaeMatrix(x);
}

// The mesh, materials, part indexes and temporary folder come from the base class. They last for
// one whole test, so a second import in the same test writes into outputs that are already filled,
// and the tests rely on it replacing them.
class ImportDAETest : public MVTest::ModelImportTest {
 protected:
  Skeleton skeleton;

  // Writes the text to one fixed file name and imports it without asking for an animation. The
  // result is the importer's own answer, so tests can expect failure as well as success.
  Bool import(const std::string& text, Bool with_materials = true) {
    EXPECT_TRUE(MVTest::WriteFile(dir.file("model.dae"), text));
    return ImportDAE(path("model.dae"), &mesh, &skeleton, null, with_materials ? &materials : null, &indexes);
  }
  std::vector<Vec> points(Int part) const { return MVTest::PartPoints(mesh, part); }
  void expectPoints(Int part, std::vector<Vec> want) const { MVTest::ExpectPartPoints(mesh, part, std::move(want)); }
  // The face normal of a triangle by its stored corner order.
  Vec faceNormal(Int part, Int tri) const {
    // Uses the corner order as stored and not the vertex normals, so swapping two corners flips
    // the sign. That is what lets the mirroring tests see whether the importer turned a triangle
    // round.
    const MeshBase& b = mesh.parts[part].base;
    const VecI      t = b.tri.ind(tri);
    return Cross(b.vtx.pos(t.y) - b.vtx.pos(t.x), b.vtx.pos(t.z) - b.vtx.pos(t.x));
  }
};

// ---- Matrices and transforms ----

TEST(DaeMatrix, WordsAreRowsAndTheBottomRowIsIgnored) {
  struct Row {
    const char* words;
    Matrix      want;
  };
  // The text runs row by row while the matrix is kept by axes, so words 1, 5 and 9 form the x axis
  // and words 4, 8 and 12 the position. In "2 0 0 7" the first row alone is given: x.x is 2, pos.x
  // is 7, and the other rows stay those of the identity.
  const Row rows[] = {
      // Twelve words: the upper three rows; columns are the axes, the last the position.
      {"1 2 3 4  5 6 7 8  9 10 11 12", Axes(Vec(1, 5, 9), Vec(2, 6, 10), Vec(3, 7, 11), Vec(4, 8, 12))},
      // Sixteen and more: the bottom row and the rest change nothing.
      {"1 2 3 4  5 6 7 8  9 10 11 12  13 14 15 16 17",
       Axes(Vec(1, 5, 9), Vec(2, 6, 10), Vec(3, 7, 11), Vec(4, 8, 12))},
      // Missing words keep the identity.
      {"2 0 0 7", Axes(Vec(2, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1), Vec(7, 0, 0))},
      {"", Matrix(1.0f)},
  };
  for (const Row& r : rows) {
    const Matrix m = ReadMatrixText(r.words);
    EXPECT_TRUE(MVTest::VecNear(m.x, r.want.x) && MVTest::VecNear(m.y, r.want.y) && MVTest::VecNear(m.z, r.want.z) &&
                MVTest::VecNear(m.pos, r.want.pos))
        << r.words;
  }
}

// Number lists: words taken where they lie in the bytes read as the words
// level() delivers, through TextDbl and TextInt, also where the document
// reaches the reader in blocks that cut its words.
TEST(DaeNumbers, ListsReadEveryWordByTheWideRules) {
  // The same words with both expected readings, since floats and integers go through different
  // scanners.
  struct Row {
    const char*      words;
    std::vector<Flt> flts;
    std::vector<Int> ints;
  };
  // Integers round halves away from zero, so 2.5 gives 3 and -.5 gives -1, and a value too large
  // stops at INT_MAX. A word that does not start as a number, such as "+2" or "e1", still counts
  // and reads 0, while "1,5" reads 1. The split literal "\x01" "4" is needed because a hex escape
  // swallows all the hex digits after it.
  const Row rows[] = {
      {"1 2.5 -3", {1, 2.5f, -3}, {1, 3, -3}},
      // Exponents without a fraction, bases, signs and separators as the
      // wide scanner reads them (not the 8-bit one, which takes "1e3" as 1).
      {"1e3 0x1F 0b101 -.5 1,5 +2 e1", {1000, 31, 5, -0.5f, 1, 0, 0}, {1000, 31, 5, -1, 1, 0, 0}},
      // Entities, comments, other elements and characters beyond ASCII.
      {"4&amp;5 <!-- 6 --> 7<b>8</b>9 1\xC3\xBC 2", {4, 7, 9, 1, 2}, {4, 7, 9, 1, 2}},
      // Control characters end words; a 3-digit word after a long one.
      {"\t12345678901\r\n123\x01" "4", {12345678901.0f, 123, 4}, {INT_MAX, 123, 4}},
      {"", {}, {}},
  };
  for (const Row& r : rows) {
    const std::string text = std::string("<float_array>") + r.words + "</float_array><after>5</after>";
    // Block 0 keeps the plain in-memory read. Blocks of 1 byte cut each word between all its
    // characters, and 4 and 7 put the cuts at shifting places, so a word can begin in one block
    // and end in another.
    for (UInt block : {0u, 1u, 4u, 7u}) {
      SCOPED_TRACE(std::string(r.words) + " in blocks of " + std::to_string(block));
      auto open = [&](FileXml& x) {
        x.readMem(text.data(), UInt(text.size()));
        if (block) {
          // Swaps the reader's file for one stored in small blocks. The position must go back to 0
          // after the text is put in, or reading would start at its end.
          x.text.file.writeMem(block);
          x.text.file.put(text.data(), Int(text.size()));
          x.text.file.pos(0);
        }
        x.begin();
        EXPECT_TRUE(x.level());
      };
      // After the list the reader stands where level() would: the next
      // element follows.
      auto next = [](FileXml& x) {
        EXPECT_TRUE(x.level());
        EXPECT_TRUE(x.type() == XML_NODE && x.cur("after"));
      };
      // Two readers, because reading a list uses up its text; the float and the integer pass each
      // need a fresh start.
      FileXml   a, b;
      Memc<Flt> flts;
      Memc<Int> ints;
      open(a);
      ReadDaeFlts(a, flts);
      next(a);
      open(b);
      ReadDaeInts(b, ints);
      next(b);
      std::vector<Flt> got_flts(flts.data(), flts.data() + flts.elms());
      std::vector<Int> got_ints(ints.data(), ints.data() + ints.elms());
      EXPECT_EQ(got_flts, r.flts);
      EXPECT_EQ(got_ints, r.ints);
    }
  }
}

// Checks the order of transforms inside one node and then between parent and child. Swapping
// either order would move the test point elsewhere.
TEST(DaeScene, TheLastTransformElementAppliesFirst) {
  DaeDocument doc;
  // Traced for (1, 0, 0): the rotation makes it (0, 1, 0), and the translation then gives (1, 3,
  // 3). Translating first would give (2, 2, 3) and then turn that about the origin.
  ReadDoc(Doc(Scene("<node id=\"a\"><translate>1 2 3</translate><rotate>0 0 1 90</rotate>"
                    "<node id=\"b\"><scale>2 2 2</scale></node></node>")),
          doc);
  ASSERT_EQ(doc.visual_scenes.elms(), 1);
  const DaeNode& a = doc.visual_scenes[0].nodes[0];
  // (1, 0, 0) turned a quarter about Z, then moved by (1, 2, 3).
  EXPECT_TRUE(MVTest::VecNear(Vec(1, 0, 0) * a.local, Vec(1, 3, 3)));
  // In world space b's scale gives (2, 0, 0), a's rotation (0, 2, 0) and a's translation (1, 4,
  // 3).
  const DaeNode& b = a.children[0];
  EXPECT_EQ(b.parent, &a);
  // The child's own scale first, then the parent's world.
  EXPECT_TRUE(MVTest::VecNear(Vec(1, 0, 0) * b.world, Vec(1, 4, 3)));
  // The document has no animation, so the animated position must equal the local one.
  EXPECT_TRUE(MVTest::VecNear(b.animated.pos, b.local.pos));
}

// Covers the rules for names and ids in one document: element and attribute names, ids and the
// values "y_up" and "joint" are all matched without regard to case, and among equal ids the later
// element is found.
TEST(DaeDocumentRecords, NamesInAnyCaseReferencesAndDuplicates) {
  DaeDocument doc;
  ReadDoc(Doc("<LIBRARY_GEOMETRIES><Geometry ID=\"g\" name=\"first\"/><geometry id=\"G\" name=\"second\"/>"
              "</LIBRARY_GEOMETRIES>"
              "<library_materials><material id=\"m\"><instance_effect url=\"#fx\"/></material></library_materials>"
              "<library_effects><effect id=\"FX\" name=\"old\"/><effect id=\"fx\" name=\"new\"/></library_effects>" +
                  Scene("<NODE id=\"n\" TYPE=\"joint\" sid=\"s\"><Instance_Geometry url=\"#g\"/></NODE>"),
              "<UP_AXIS>y_up</UP_AXIS><unit meter=\"0.5\"/>"),
          doc);
  EXPECT_EQ(doc.up_axis, 1);
  EXPECT_FLOAT_EQ(doc.unit, 0.5f);
  // Both records are kept although their ids differ in case alone. The lookup below asks for "g"
  // and still gets the second, whose id is "G", so an exact spelling earns no preference.
  ASSERT_EQ(doc.geometries.elms(), 2);
  // The last of equal ids wins, letter case ignored.
  EXPECT_EQ(doc.findGeometry(u"g"), &doc.geometries[1]);
  ASSERT_EQ(doc.materials.elms(), 1);
  // The material stands before the effects library, so this pointer can be set only after both are
  // read. Of "FX" and "fx" it must be the later one.
  ASSERT_TRUE(doc.materials[0].effect);
  EXPECT_EQ(doc.materials[0].effect, &doc.effects[1]);
  const DaeNode& n = doc.visual_scenes[0].nodes[0];
  EXPECT_TRUE(n.is_bone);
  // The number is the node's place in doc.bones, counted from 0 in document order; -1 marks a node
  // that is no bone.
  EXPECT_EQ(n.bone, 0);
  ASSERT_EQ(n.instance_geometries.elms(), 1);
  EXPECT_TRUE(n.instance_geometries[0].url == u"g") << "the \"#\" is stripped";
}

// Attributes of an input act in the order they are written. Resolving a VERTEX source copies the
// first input of the vertices element over this one, offset included, so what stands before the
// source is lost and what follows it holds.
TEST(DaeDocumentRecords, VertexInputBecomesTheVerticesFirstInput) {
  DaeDocument doc;
  // The first input goes from offset 3 to the copied 7 and then takes set 2. The second copies 7
  // as well, but its own offset of 1 comes later and wins.
  ReadDoc(Doc("<library_geometries><geometry id=\"g\"><mesh>" + Source("pos", "1 2 3", 0) +
              "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#pos\" offset=\"7\"/></vertices>"
              "<triangles><input offset=\"3\" semantic=\"VERTEX\" source=\"#v\" set=\"2\"/>"
              "<input semantic=\"VERTEX\" source=\"#v\" offset=\"1\"/></triangles></mesh></geometry>"
              "</library_geometries>"),
          doc);
  const DaeMesh& m = doc.geometries[0].meshes[0];
  EXPECT_EQ(m.sources[0].stride, 1) << "a stride of 0 reads 1";
  const DaeInput& a = m.triangles[0].inputs[0];
  const DaeInput& b = m.triangles[0].inputs[1];
  EXPECT_EQ(a.semantic, DAE_POSITION);
  // The input points straight at the float source; the vertices element in between is gone after
  // linking.
  EXPECT_EQ(a.source, &m.sources[0]);
  EXPECT_EQ(a.offset, 7) << "an offset before the source is replaced";
  EXPECT_EQ(a.set, 2) << "a set after it still applies";
  EXPECT_EQ(b.offset, 1);
}

// Bones past the limit must not fail the import or vanish: the nodes stay in the scene and lose
// just their bone number. All 300 joints are siblings, so node i would be bone i.
TEST(DaeDocumentRecords, NoMoreThan255BoneNodes) {
  std::string joints;
  for (int i = 0; i < 300; i++) joints += "<node id=\"j" + std::to_string(i) + "\" type=\"JOINT\"/>";
  DaeDocument doc;
  ReadDoc(Doc(Scene(joints)), doc);
  ASSERT_EQ(doc.bones.elms(), 255);
  const Memb<DaeNode>& nodes = doc.visual_scenes[0].nodes;
  // The last bone has index 254. Vertices store a bone as its index plus one, which makes 255 the
  // highest number they can hold here.
  EXPECT_EQ(nodes[254].bone, 254);
  EXPECT_EQ(doc.bones[254], &nodes[254]);
  EXPECT_EQ(nodes[255].bone, -1) << "the rest stay plain nodes";
  EXPECT_EQ(nodes[299].bone, -1);
}

// ---- Geometry ----

TEST_F(ImportDAETest, TrianglesWithNormalsAndUVsWeldToTheDistinctCorners) {
  // Two triangles sharing an edge and one more: every corner of the shared
  // edge carries the same normal and UV, so they weld.
  const std::string prims = "<triangles material=\"m\" count=\"3\">" + Input("VERTEX", "v", 0) +
                            Input("NORMAL", "nrm", 1) + Input("TEXCOORD", "uv", 2) +
                            "<p>0 0 0 1 0 1 2 0 2  1 0 1 3 0 3 2 0 2  0 0 0 2 0 2 3 0 3</p></triangles>";
  // Each corner takes three numbers: position, normal, UV. The nine corners repeat the groups 0 0
  // 0, 1 0 1, 2 0 2 and 3 0 3, so four distinct vertices remain after welding.
  ASSERT_TRUE(import(Doc(Geometry("0 0 0 1 0 0 0 1 0 1 1 0",
                                  Source("nrm", "0 0 1", 3) + Source("uv", "0 0 1 0 0 1 1 0.25", 2) + prims) +
                         Instanced())));
  ASSERT_EQ(mesh.parts.elms(), 1);
  const MeshBase& b = mesh.parts[0].base;
  EXPECT_EQ(b.tris(), 3);
  EXPECT_EQ(b.vtxs(), 4);
  ASSERT_TRUE(b.vtx.nrm() && b.vtx.tex0());
  EXPECT_FALSE(b.vtx.tex1());
  EXPECT_EQ(std::string(mesh.parts[0].name), "shape");
  // V is negated, not subtracted from 1.
  Bool found = false;
  // Searches by position because welding may order the vertices in its own way. The corner (1, 1,
  // 0) has the UV (1, 0.25), so its V reads -0.25, where subtracting from 1 would give 0.75. The
  // found flag keeps the loop from passing without a match.
  for (Int i = 0; i < b.vtxs(); i++)
    if (MVTest::VecNear(b.vtx.pos(i), Vec(1, 1, 0))) {
      found = true;
      EXPECT_FLOAT_EQ(b.vtx.tex0(i).y, -0.25f);
    }
  EXPECT_TRUE(found);
  // The list names the material "m", but Instanced() was given no bind_material, so the part has
  // no material index.
  EXPECT_EQ(partIndexes(), std::vector<Int>{-1}) << "no binding for the symbol";
}

TEST_F(ImportDAETest, PolylistsFanAndPolygonsMakeOnePartPerElement) {
  // Points 0 to 3 are the unit square and points 4 to 6 a separate triangle, so it shows which
  // corners a list has used.
  const std::string quad_pos = "0 0 0 1 0 0 1 1 0 0 1 0 5 5 5 6 5 5 5 6 5";
  struct Row {
    const char*      name;
    std::string      prims;
    std::vector<Int> tris;
  };
  // A polygon with n corners gives n - 2 triangles, and fewer than three corners give none. Counts
  // of 1, 2 and 3 take "0", then "0 1", then "4 5 6", which leaves one triangle; if short polygons
  // took no corners, the last would start at the wrong place. A count of -5 takes nothing and a
  // huge one stops at the end of "p". Separate polygons elements become separate parts, while
  // several "p" in one element share a part.
  const Row rows[] = {
      {"a quad and a triangle", "<polylist><vcount>4 3</vcount>" + Input("VERTEX", "v", 0) + "<p>0 1 2 3 4 5 6</p></polylist>",
       {3}},
      {"vcount 1 and 2 still consume corners",
       "<polylist><vcount>1 2 3</vcount>" + Input("VERTEX", "v", 0) + "<p>0 0 1 4 5 6</p></polylist>", {1}},
      {"negative and huge counts stay inside p",
       "<polylist><vcount>-5 2000000000</vcount>" + Input("VERTEX", "v", 0) + "<p>4 5 6</p></polylist>", {1}},
      {"two polygons elements",
       "<polygons>" + Input("VERTEX", "v", 0) + "<p>0 1 2 3</p></polygons><polygons>" + Input("VERTEX", "v", 0) +
           "<p>4 5 6</p></polygons>",
       {2, 1}},
      {"three p in one polygons", "<polygons>" + Input("VERTEX", "v", 0) + "<p>0 1 2 3</p><p>4 5 6</p><p>0 1</p></polygons>",
       {3}},
      {"no positions, no part", "<triangles>" + Input("NORMAL", "pos", 0) + "<p>0 1 2</p></triangles>", {}},
      {"no indexes, no part", "<polylist><vcount>3</vcount>" + Input("VERTEX", "v", 0) + "</polylist>", {}},
  };
  for (const Row& r : rows) {
    // A geometry that yields no part is still a successful import, so the rows with an empty list
    // expect true as well.
    ASSERT_TRUE(import(Doc(Geometry(quad_pos, r.prims) + Instanced()))) << r.name;
    EXPECT_EQ(partTris(), r.tris) << r.name;
  }
  // The quad's fan: (0,1,2), (0,2,3) cover the unit square.
  ASSERT_TRUE(import(Doc(Geometry(quad_pos, rows[0].prims) + Instanced())));
  expectPoints(0, {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0), Vec(5, 5, 5), Vec(6, 5, 5), Vec(5, 6, 5)});
}

// Two inputs may share an offset and so one index. The size of a corner's group follows from the
// highest offset and not from the number of inputs.
TEST_F(ImportDAETest, SharedOffsetsReadLikeDistinctOnes) {
  const std::string sources = Source("nrm", "0 0 1 0 0 1 0 0 1", 3) + Source("uv", "0 0 1 0 0 1", 2);
  // Offsets 0, 0 and 1 make groups of two: "0 2" is position 0, normal 0 and UV 2, then come "1 1"
  // and "2 0".
  const std::string shared = "<triangles>" + Input("VERTEX", "v", 0) + Input("NORMAL", "nrm", 0) +
                             Input("TEXCOORD", "uv", 1) + "<p>0 2 1 1 2 0</p></triangles>";
  // The same three corners with an index for each input: "0 0 2", "1 1 1" and "2 2 0".
  const std::string distinct = "<triangles>" + Input("VERTEX", "v", 0) + Input("NORMAL", "nrm", 1) +
                               Input("TEXCOORD", "uv", 2) + "<p>0 0 2 1 1 1 2 2 0</p></triangles>";
  std::vector<std::vector<Vec>> read;
  std::vector<std::vector<Vec2>> uvs;
  for (const std::string& prims : {shared, distinct}) {
    ASSERT_TRUE(import(Doc(Geometry(TRIANGLE, sources + prims) + Instanced())));
    ASSERT_EQ(partTris(), std::vector<Int>{1});
    read.push_back(points(0));
    const MeshBase& b = mesh.parts[0].base;
    // Gathers the UVs in vertex order. The three positions differ, so each vertex matches a single
    // point and adds one UV.
    std::vector<Vec2> u;
    for (Int i = 0; i < b.vtxs(); i++)
      for (const Vec& p : read.back())
        if (b.vtx.pos(i) == p) u.push_back(b.vtx.tex0(i));
    uvs.push_back(u);
  }
  ASSERT_EQ(read[0].size(), 3u);
  for (size_t i = 0; i < 3; i++) EXPECT_TRUE(read[0][i] == read[1][i]);
  EXPECT_EQ(uvs[0].size(), uvs[1].size());
  for (size_t i = 0; i < uvs[0].size(); i++) EXPECT_TRUE(uvs[0][i] == uvs[1][i]) << i;
}

// Bad indexes must neither fail the import nor read outside a list; the value they stand for
// becomes zero.
TEST_F(ImportDAETest, IndexesOutsideTheirListsReadZeros) {
  // The last corner's UV index lies past the end of "p"; index 9 lies past
  // the UV source; a negative position index past the positions.
  const std::string prims = "<polylist><vcount>4</vcount>" + Input("VERTEX", "v", 0) + Input("TEXCOORD", "uv", 1) +
                            "<p>0 0 1 9 2 1 -1</p></polylist>";
  // With two numbers for each corner, "p" holds the corners (0, 0), (1, 9), (2, 1) and (-1,
  // nothing). The UV source has the single entry 0, so the first corner alone finds its UV, and
  // the last also gets the position (0, 0, 0).
  ASSERT_TRUE(import(Doc(Geometry(TRIANGLE, Source("uv", "0.5 0.5", 2) + prims) + Instanced())));
  ASSERT_EQ(mesh.parts.elms(), 1);
  const MeshBase& b = mesh.parts[0].base;
  for (Int i = 0; i < b.vtxs(); i++) {
    const Vec  p = b.vtx.pos(i);
    const Vec2 uv = b.vtx.tex0(i);
    if (p == Vec(0, 0, 0) && uv.x == 0.5f) continue; // corner 0 and the past-the-list corner both sit at 0
    // V is negated on import, so a zero comes out as -0, which compares equal to 0.
    EXPECT_TRUE(uv == Vec2(0, 0) || uv == Vec2(0, -0.0f)) << p.x << " " << p.y;
  }
}

// Set numbers in the file may have gaps, while the mesh fills its UV channels from the first on.
// Sets 1 and 3 become tex0 and tex1, ordered by number although the input for set 3 is written
// first.
TEST_F(ImportDAETest, TexcoordSetsAreCompacted) {
  const std::string prims = "<triangles>" + Input("VERTEX", "v", 0) + Input("TEXCOORD", "uv3", 1, 3) +
                            Input("TEXCOORD", "uv1", 1, 1) + "<p>0 0 1 0 2 0</p></triangles>";
  ASSERT_TRUE(import(Doc(Geometry(TRIANGLE, Source("uv1", "0.25 0", 2) + Source("uv3", "0.75 0", 2) + prims) +
                         Instanced())));
  const MeshBase& b = mesh.parts[0].base;
  ASSERT_TRUE(b.vtx.tex0() && b.vtx.tex1());
  EXPECT_FALSE(b.vtx.tex2());
  // All corners use UV index 0, so vertex 0 has the expected value in whatever order welding left
  // the vertices.
  EXPECT_FLOAT_EQ(b.vtx.tex0(0).x, 0.25f);
  EXPECT_FLOAT_EQ(b.vtx.tex1(0).x, 0.75f);
}

TEST_F(ImportDAETest, MirroringNodesKeepTheFacing) {
  const std::string prims = "<triangles>" + Input("VERTEX", "v", 0) + "<p>0 1 2</p></triangles>";
  // The file's normal is +Z; a scale turns it as normals turn, to the sign
  // of the Z scale. Mirroring scales (an odd count of negative factors)
  // would reverse the facing unless the corners are swapped.
  const std::pair<const char*, Flt> rows[] = {{"1 1 1", 1}, {"-1 1 1", 1}, {"1 -1 -1", -1}, {"2 2 -2", -1}};
  // For "-1 1 1" the points alone would give a normal of -Z, so two corners must be swapped to get
  // back to +Z. For "1 -1 -1" the two negative factors cancel, the points already give -Z and no
  // swap is due. For "2 2 -2" the flat triangle keeps its outline, and the swap is what turns it
  // to -Z.
  for (const auto& [scale, z] : rows) {
    ASSERT_TRUE(import(Doc(Geometry(TRIANGLE, prims) + Instanced(std::string("<scale>") + scale + "</scale>"))));
    ASSERT_EQ(partTris(), std::vector<Int>{1});
    // The product is positive just when both have the same sign, so the length of the normal,
    // which grows with the scale, does not matter.
    EXPECT_GT(faceNormal(0, 0).z * z, 0) << scale;
  }
}

// Placement and binding both come from the chain of parent nodes: the transforms add up along it,
// and the nearest bone above the geometry takes its vertices with full weight.
TEST_F(ImportDAETest, NodesPlaceTheirGeometryAndBoneAncestorsBindIt) {
  const std::string prims = "<triangles>" + Input("VERTEX", "v", 0) + "<p>0 1 2</p></triangles>";
  // "plain" has no transform and is no joint, so it takes the move by 5 from "bone" and is bound
  // to it, not to "root". The instance of "#missing" is passed over without failing the import,
  // which leaves two parts.
  ASSERT_TRUE(import(Doc(Geometry(TRIANGLE, prims) +
                         Scene("<node id=\"root\" type=\"JOINT\"><node id=\"bone\" type=\"JOINT\"><translate>0 0 5</translate>"
                               "<node id=\"plain\"><instance_geometry url=\"#g\"/></node></node></node>"
                               "<node id=\"free\"><instance_geometry url=\"#g\"/><instance_geometry url=\"#missing\"/></node>"))));
  ASSERT_EQ(mesh.parts.elms(), 2);
  expectPoints(0, {Vec(0, 0, 5), Vec(1, 0, 5), Vec(0, 1, 5)});
  const MeshBase& bound = mesh.parts[0].base;
  ASSERT_TRUE(bound.vtx.matrix() && bound.vtx.blend());
  for (Int i = 0; i < bound.vtxs(); i++) {
    EXPECT_EQ(bound.vtx.matrix(i).x, 2) << "bone 1 (\"bone\"), stored plus one";
    EXPECT_FLOAT_EQ(bound.vtx.blend(i), 1);
  }
  EXPECT_FALSE(mesh.parts[1].base.vtx.matrix()) << "no bone above, no bone data";
}

TEST_F(ImportDAETest, ManyIdsAndReferencesReadInLinearTime) {
  // Each reference would scan every earlier id if lookups searched lists:
  // 40,000 squared steps, which the watchdog would end.
  MVTest::Watchdog dog;
  dog.begin("many ids");
  const int   n = 40000;
  std::string sources, inputs, geometries, instances;
  // Each round adds a source with an input that refers to it, and a geometry with an instance that
  // refers to it, so both kinds of lookup grow together.
  for (int i = 0; i < n; i++) {
    const std::string k = std::to_string(i);
    sources += "<source id=\"s" + k + "\"/>";
    inputs += "<input semantic=\"NORMAL\" source=\"#s" + k + "\" offset=\"0\"/>";
    geometries += "<geometry id=\"g" + k + "\"/>";
    instances += "<instance_geometry url=\"#g" + k + "\"/>";
  }
  // All sources and inputs sit in one mesh, so that each reference has to be found among 40,000
  // ids.
  ASSERT_TRUE(import(Doc("<library_geometries>" + geometries + "<geometry id=\"big\"><mesh>" + sources +
                         "<triangles>" + inputs + "<p>0</p></triangles></mesh></geometry></library_geometries>" +
                         Scene("<node>" + instances + "</node>"))));
  // The instanced geometries have no mesh, and "big", which has one, is not placed by a node.
  EXPECT_EQ(mesh.parts.elms(), 0);
}

// ---- Unit and up axis ----

TEST_F(ImportDAETest, UnitAndUpAxis) {
  // The last point ends in 10 and not 9 because (1, 2, 3), (4, 5, 6) and (7, 8, 9) lie on one line
  // and would give the triangle no normal. The three coordinates of each point differ, so a
  // swapped or negated axis shows.
  const std::string body = Geometry("1 2 3  4 5 6  7 8 10", "<triangles>" + Input("VERTEX", "v", 0) +
                                                             "<p>0 1 2</p></triangles>") +
                           Instanced();
  struct Row {
    const char*      asset;
    std::vector<Vec> want;
  };
  // Y up negates x, and Z up also swaps two axes and negates one; both are mirrorings, so the
  // corner order has to turn as well. X up changes nothing. The unit multiplies the points, so
  // 0.01 turns 10 into 0.1, but units of 0 and 0.0009 are ignored and leave the size alone.
  const Row rows[] = {
      {"<up_axis>X_UP</up_axis>", {Vec(1, 2, 3), Vec(4, 5, 6), Vec(7, 8, 10)}},
      {"<up_axis>Y_UP</up_axis>", {Vec(-1, 2, 3), Vec(-4, 5, 6), Vec(-7, 8, 10)}},
      // None given reads as Z up: (x, y, z) becomes (-x, z, -y).
      {"", {Vec(-1, 3, -2), Vec(-4, 6, -5), Vec(-7, 10, -8)}},
      {"<up_axis>Z_UP</up_axis>", {Vec(-1, 3, -2), Vec(-4, 6, -5), Vec(-7, 10, -8)}},
      {"<up_axis>X_UP</up_axis><unit meter=\"0.01\"/>", {Vec(0.01f, 0.02f, 0.03f), Vec(0.04f, 0.05f, 0.06f), Vec(0.07f, 0.08f, 0.1f)}},
      {"<up_axis>X_UP</up_axis><unit meter=\"0\"/>", {Vec(1, 2, 3), Vec(4, 5, 6), Vec(7, 8, 10)}},
      {"<up_axis>X_UP</up_axis><unit meter=\"0.0009\"/>", {Vec(1, 2, 3), Vec(4, 5, 6), Vec(7, 8, 10)}},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(import(Doc(body, r.asset))) << r.asset;
    expectPoints(0, r.want);
    // The facing follows the points: the normal agrees with the corner order.
    const MeshBase& b = mesh.parts[0].base;
    // The document has no NORMAL input, so the stored normal was made during the import. A
    // positive dot product means that it and the corner order face the same way.
    EXPECT_GT(Dot(faceNormal(0, 0), b.vtx.nrm(b.tri.ind(0).x)), 0) << r.asset;
  }
}

TEST_F(ImportDAETest, UnitAndAxesReachSkeletonAndAnimation) {
  // A joint at (1, 2, 3) whose x runs from 3 to 5: position keys (2, 0, 0)
  // and (4, 0, 0) before the unit and the axes.
  const std::string text =
      Doc("<library_animations><animation>" + Source("t", "0 1", 1) + Source("x", "3 5", 1) +
              "<sampler id=\"s\"><input semantic=\"INPUT\" source=\"#t\"/><input semantic=\"OUTPUT\" source=\"#x\"/>"
              "</sampler><channel source=\"#s\" target=\"j/translate.X\"/></animation></library_animations>" +
              Scene("<node id=\"j\" name=\"joint\"><translate>1 2 3</translate></node>"),
          "<up_axis>Y_UP</up_axis><unit meter=\"0.5\"/>");
  ASSERT_TRUE(MVTest::WriteFile(dir.file("a.dae"), text));
  Animation anim;
  // Outputs that are not wanted are passed as null; here just the skeleton and the animation are
  // asked for.
  ASSERT_TRUE(ImportDAE(path("a.dae"), null, &skeleton, &anim, null, null));
  ASSERT_EQ(skeleton.bones.elms(), 1);
  // (1, 2, 3) times the unit of 0.5 is (0.5, 1, 1.5), and Y up then negates x.
  EXPECT_TRUE(MVTest::VecNear(skeleton.bones[0].pos, Vec(-0.5f, 1, 1.5f))) << "scaled, then mirrored";
  ASSERT_EQ(anim.bones.elms(), 1);
  ASSERT_EQ(anim.bones[0].poss.elms(), 2);
  // Position keys are kept relative to the joint's rest position: x = 5 less the rest x of 1 is 4,
  // the unit makes it 2, and the mirroring -2.
  EXPECT_TRUE(MVTest::VecNear(anim.bones[0].poss[1].pos, Vec(-2, 0, 0)));
  // Without a skeleton asked for, the animation is scaled but not mirrored.
  ASSERT_TRUE(ImportDAE(path("a.dae"), null, null, &anim, null, null));
  // The same key ends at +2 here, so a caller who leaves out the skeleton gets keys in other axes
  // than one who asks for both.
  ASSERT_EQ(anim.bones.elms(), 1);
  EXPECT_TRUE(MVTest::VecNear(anim.bones[0].poss[1].pos, Vec(2, 0, 0)));
}

// ---- Materials ----

TEST(DaeMaterialRecords, ImagePathsAndTheEffectChain) {
  DaeDocument doc;
  ReadDoc(Doc("<library_images><image id=\"a\"><init_from>file:///C:/My%20Textures/wood.png</init_from></image>"
              "<image id=\"b\"><init_from>./wood.png</init_from></image></library_images>"
              "<library_effects><effect id=\"fx\"><profile_COMMON>"
              "<newparam sid=\"surf\"><surface type=\"2D\"><init_from>b</init_from></surface></newparam>"
              "<newparam sid=\"samp\"><sampler2D><source>surf</source></sampler2D></newparam>"
              "<technique sid=\"t\"><blinn><diffuse><texture texture=\"samp\"/></diffuse>"
              "<specular><color>0.1 0.2 0.3 1</color></specular>"
              "<transparent><texture texture=\"a\"/></transparent></blinn>"
              "<extra><technique profile=\"OpenCOLLADA3dsMax\"><specularLevel><float>0.4</float></specularLevel>"
              "<bump><texture texture=\"surf\"/></bump></technique>"
              "<technique profile=\"other\"><bump><texture texture=\"samp\"/></bump></technique></extra>"
              "</technique></profile_COMMON>"
              "<extra><technique profile=\"MAX3D\"><double_sided>1</double_sided></technique></extra></effect>"
              "</library_effects>"),
          doc);
  ASSERT_EQ(doc.images.elms(), 2);
  EXPECT_TRUE(doc.images[0].path == u"C:/My Textures/wood.png");
  EXPECT_TRUE(doc.images[1].path == u"wood.png");
  ASSERT_EQ(doc.effects.elms(), 1);
  const DaeEffect& fx = doc.effects[0];
  // The effect keeps the id of the image and not its path, so the path still has to be looked up
  // among the images.
  EXPECT_TRUE(fx.diffuse_tex == u"b") << "sampler to surface to image";
  EXPECT_FALSE(fx.transparent_tex.is()) << "a texture naming an image directly is not taken";
  EXPECT_TRUE(fx.bump_tex == u"b") << "only the known profiles' extras";
  EXPECT_FLOAT_EQ(fx.spec_level, 0.4f);
  EXPECT_TRUE(MVTest::VecNear(fx.specular, Vec(0.1f, 0.2f, 0.3f)));
  // This flag comes from an extra directly under the effect, while spec_level comes from one
  // inside its technique; both places are read.
  EXPECT_TRUE(fx.double_sided);
}

// Part indexes count places in the output list and not in the document's library, so a material
// that is left out shifts those after it.
TEST_F(ImportDAETest, MaterialsAndPartIndexesFollowTheOutputList) {
  // The file holds a single letter and no real image, so the check of color_map below rests on the
  // file name alone.
  ASSERT_TRUE(MVTest::WriteFile(dir.file("wood.png"), "x"));
  // Four lists with the same triangle and different symbols, so that each becomes a part of its
  // own and shows how its symbol was resolved.
  const std::string prims = "<triangles material=\"A\">" + Input("VERTEX", "v", 0) + "<p>0 1 2</p></triangles>"
                            "<triangles material=\"B\">" + Input("VERTEX", "v", 0) + "<p>0 1 2</p></triangles>"
                            "<triangles material=\"C\">" + Input("VERTEX", "v", 0) + "<p>0 1 2</p></triangles>"
                            "<triangles material=\"D\">" + Input("VERTEX", "v", 0) + "<p>0 1 2</p></triangles>";
  // Symbol "a" must match the list's "A". Symbol "C" is bound twice, the second time to a material
  // that does not exist, and the valid binding must stay in force.
  const std::string bind = "<bind_material><technique_common>"
                           "<instance_material symbol=\"a\" target=\"#m1\"/><instance_material symbol=\"B\" target=\"#m2\"/>"
                           "<instance_material symbol=\"C\" target=\"#m3\"/><instance_material symbol=\"C\" target=\"#nothing\"/>"
                           "</technique_common></bind_material>";
  const std::string libs =
      "<library_images><image id=\"img\"><init_from>wood.png</init_from></image></library_images>"
      "<library_materials><material id=\"m1\" name=\"first\"><instance_effect url=\"#blinn\"/></material>"
      "<material id=\"m2\" name=\"no effect\"><instance_effect url=\"#missing\"/></material>"
      "<material id=\"m3\" name=\"third\"><instance_effect url=\"#lambert\"/></material></library_materials>"
      "<library_effects><effect id=\"blinn\"><profile_COMMON>"
      "<newparam sid=\"s\"><surface><init_from>img</init_from></surface></newparam>"
      "<technique><blinn><diffuse><texture texture=\"s\"/></diffuse><specular><color>0.5 0.5 0.5</color></specular>"
      "</blinn></technique></profile_COMMON></effect>"
      "<effect id=\"lambert\"><profile_COMMON><technique><lambert><diffuse><color>1 0 0</color></diffuse></lambert>"
      "</technique></profile_COMMON></effect></library_effects>";
  ASSERT_TRUE(import(Doc(libs + Geometry(TRIANGLE, prims) + Instanced("", bind))));
  EXPECT_EQ(materialNames(), (std::vector<std::string>{"first", "third"}));
  // A finds "first" at 0. B leads to a material whose effect is missing, which is not put out, so
  // B gets -1. C finds "third", the third material in the library but at place 1 in the output. D
  // has no binding and gets -1.
  EXPECT_EQ(partIndexes(), (std::vector<Int>{0, -1, 1, -1}));
  const XMaterial& blinn = materials[0];
  EXPECT_EQ(Text(GetBase(blinn.color_map)), "wood.png");
  EXPECT_TRUE(MVTest::VecNear(blinn.specular, Vec(0.5f, 0.5f, 0.5f)));
  // The effect says nothing of double_sided, and a material then culls its back faces.
  EXPECT_TRUE(blinn.cull);
  const XMaterial& lambert = materials[1];
  EXPECT_TRUE(MVTest::VecNear(Vec(lambert.color.x, lambert.color.y, lambert.color.z), Vec(1, 1, 1)))
      << "Lambert shading is not read";
  EXPECT_FALSE(lambert.color_map.is());
}

// ---- Failures and hostile documents ----

TEST_F(ImportDAETest, NotADocumentEmptiesTheOutputsAndFails) {
  // A good import first fills the outputs. Without it, the empty lists checked below would prove
  // nothing, as they could have been empty from the start.
  ASSERT_TRUE(import(Doc(Geometry(TRIANGLE, "<triangles>" + Input("VERTEX", "v", 0) + "<p>0 1 2</p></triangles>") +
                         Instanced())));
  ASSERT_EQ(mesh.parts.elms(), 1);
  // Empty text, a wrong root name, and a COLLADA element one level too deep: the element counts at
  // the top level alone.
  for (const char* text : {"", "<collada_not/>", "<?xml version=\"1.0\"?><other><COLLADA/></other>"}) {
    EXPECT_FALSE(import(text)) << text;
    EXPECT_EQ(mesh.parts.elms(), 0);
    EXPECT_EQ(indexes.elms(), 0);
  }
  // A file that cannot be opened fails too, with just the mesh asked for.
  EXPECT_FALSE(ImportDAE(path("missing.dae"), &mesh, null, null, null, null));
  // An empty document reads as empty outputs.
  EXPECT_TRUE(import("<collada/>"));
  EXPECT_EQ(mesh.parts.elms(), 0);
}

// Entities are never expanded from declarations: the reader takes any "<!"
// construct as a comment running to "-->", so a DOCTYPE without one hides
// the rest of the document, and an undeclared entity stays as written.
TEST_F(ImportDAETest, DoctypeEntitiesAreNeverExpanded) {
  // The file really exists, so a reader that followed the declaration would have text to put into
  // the name.
  ASSERT_TRUE(MVTest::WriteFile(dir.file("secret.txt"), "SECRET"));
  // The entities go into the geometry's name because that comes out again as the part's name,
  // where an expansion would be seen.
  const auto doc = [&](const std::string& name) {
    return Doc("<library_geometries><geometry id=\"g\" name=\"" + name + "\"><mesh>" + Source("pos", TRIANGLE, 3) +
               "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices><triangles>" +
               Input("VERTEX", "v", 0) + "<p>0 1 2</p></triangles></mesh></geometry></library_geometries>" + Instanced());
  };
  std::string declared = doc("a&ext;&word;b");
  // The declarations cover an external entity, an internal one and a parameter entity. No "-->"
  // follows anywhere, so the COLLADA element is swallowed with them and the import answers false.
  declared.insert(declared.find("<COLLADA"), "<!DOCTYPE COLLADA [<!ENTITY ext SYSTEM \"file://" + dir.file("secret.txt") +
                                                 "\"><!ENTITY word \"WORD\"><!ENTITY % p SYSTEM \"" +
                                                 dir.file("secret.txt") + "\"> %p;]>\n");
  EXPECT_FALSE(import(declared));
  EXPECT_EQ(mesh.parts.elms(), 0);

  // The same body without the declarations does import, which shows that the failure above came
  // from the DOCTYPE and not from the entities in the name.
  ASSERT_TRUE(import(doc("a&ext;&word;b")));
  ASSERT_EQ(mesh.parts.elms(), 1);
  EXPECT_STREQ(mesh.parts[0].name, "a&ext;&word;b");
}

// Goes through the general Import() with an extension in capitals, so the choice of reader must
// ignore letter case.
TEST_F(ImportDAETest, TheDispatcherReadsDaeFiles) {
  ASSERT_TRUE(MVTest::WriteFile(dir.file("model.DAE"),
                                Doc(Geometry(TRIANGLE, "<triangles>" + Input("VERTEX", "v", 0) + "<p>0 1 2</p></triangles>") +
                                    Instanced())));
  ASSERT_TRUE(Import(path("model.DAE"), &mesh, null, null, null, null));
  EXPECT_EQ(partTris(), std::vector<Int>{1});
}

// Nesting of 100,000 levels would exhaust the stack if each level were read by a deeper call.
// Elements below the depth limit are skipped, and the import still succeeds.
TEST_F(ImportDAETest, DeepNestingIsPassedOver) {
  MVTest::Watchdog dog;
  dog.begin("deep nesting");
  std::string open, close;
  for (int i = 0; i < 100000; i++) {
    open += "<node><rotate>0 0 1 1</rotate>";
    close += "</node>";
  }
  const std::string geo = Geometry(TRIANGLE, "<triangles>" + Input("VERTEX", "v", 0) + "<p>0 1 2</p></triangles>");
  // The effects library after the scene holds nothing but 100,000 spaces, so a long run of blank
  // text is read here as well.
  ASSERT_TRUE(import(Doc(geo + Scene(open + "<instance_geometry url=\"#g\"/>" + close) +
                         "<library_effects>" + std::string(100000, ' ') + "</library_effects>")));
  EXPECT_EQ(mesh.parts.elms(), 0) << "the geometry sits below the deepest node read";
  std::string anim_open, anim_close;
  for (int i = 0; i < 100000; i++) {
    anim_open += "<animation><channel source=\"#s\" target=\"n/transform\"/>";
    anim_close += "</animation>";
  }
  // The geometry and scene stand after the nested animations, so getting one part shows that the
  // reader left the skipped levels at the right place and read on. The channels name a source that
  // does not exist, which must not fail the import either.
  EXPECT_TRUE(import(Doc("<library_animations>" + anim_open + anim_close + "</library_animations>" + geo + Instanced())));
  EXPECT_EQ(mesh.parts.elms(), 1);
}
} // namespace import_dae_test
