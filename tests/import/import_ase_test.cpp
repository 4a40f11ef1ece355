// ASE import: the block grammar, materials flattened parent first, parts per
// object or per sub-material id, normals turned by the node transform, the
// Z-up conversion and v flip, and damaged or hostile text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/path.h"
#include "import/import.h"
#include "import/import_ase.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "model_import_fixture.h"
#include "testing/watchdog.h"
#include "testing/math_near.h"
#include "testing/mutations.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace import_ase_test {
// rest goes inside the block after the name, so maps and sub-materials nest under this material.
// The number is always 0, yet tests with several blocks expect separate materials, so the order in
// the text decides the index.
std::string MaterialBlock(const std::string& name, const std::string& rest = "") {
  return "*MATERIAL 0 {\n *MATERIAL_NAME \"" + name + "\"\n" + rest + "}\n";
}
// The number is 0 here too. A sub-material's id is its place among its siblings: the third one
// written answers to id 2.
std::string SubMaterial(const std::string& name) {
  return "*SUBMATERIAL 0 {\n *MATERIAL_NAME \"" + name + "\"\n}\n";
}

// Two triangles over four vertices, with material ids and texture faces.
std::string Geom(const std::string& node, Int material_ref, const std::vector<Int>& ids, const std::string& extra = "") {
  // The vertex values are separated by tabs and the keywords by spaces, so the reader has to
  // accept both.
  std::string s = "*GEOMOBJECT {\n *NODE_NAME \"" + node + "\"\n *NODE_PARENT \"root\"\n *MESH {\n"
                  "  *TIMEVALUE 0\n  *MESH_NUMVERTEX 4\n  *MESH_VERTEX_LIST {\n"
                  "   *MESH_VERTEX 0\t0.0\t0.0\t0.0\n   *MESH_VERTEX 1\t1.0\t0.0\t0.0\n"
                  "   *MESH_VERTEX 2\t1.0\t1.0\t0.0\n   *MESH_VERTEX 3\t0.0\t1.0\t0.0\n  }\n  *MESH_FACE_LIST {\n";
  for (size_t i = 0; i < ids.size(); i++) {
    // Even faces are 0 1 2 and odd ones 0 2 3. A longer ids list repeats these two triangles,
    // which lets a test give many material ids without more vertices.
    const char* corners = i % 2 ? "0 B: 2 C: 3" : "0 B: 1 C: 2";
    s += "   *MESH_FACE " + std::to_string(i) + ": A: " + corners + " AB: 1 BC: 1 CA: 0 *MESH_SMOOTHING 1 *MESH_MTLID " +
         std::to_string(ids[i]) + "\n";
  }
  // extra is placed inside the mesh block after the faces, where texture and normal lists belong.
  // The material reference comes after the mesh closes, so the reader cannot settle the material
  // of a part while it reads the faces.
  s += "  }\n" + extra + " }\n *MATERIAL_REF " + std::to_string(material_ref) + "\n}\n";
  return s;
}

class ImportASETest : public MVTest::ModelImportTest {
 protected:
  // Every call overwrites the same file and leaves the outputs as they are, so a loop over cases
  // depends on ImportASE emptying them.
  Bool import(const std::string& text) {
    EXPECT_TRUE(MVTest::WriteFile(dir.file("model.ase"), text));
    return ImportASE(path("model.ase"), &mesh, &materials, &indexes);
  }
};

// The material list is flattened parent first, giving Multi 0, S0 1, S1 2, S2 3 and Next 4. A face
// id picks a sub-material by position, and an id beyond the last one falls back to the parent.
TEST_F(ImportASETest, SubMaterialIdsGivePartsAndHighIdsTakeTheParent) {
  std::string list = "*MATERIAL_LIST {\n *MATERIAL_COUNT 2\n" +
                     MaterialBlock("Multi", SubMaterial("S0") + SubMaterial("S1") + SubMaterial("S2")) +
                     MaterialBlock("Next") + "}\n";
  std::vector<Int> ids = {5, 0, 2, 0, 5, 2};
  ASSERT_TRUE(import(list + Geom("Box", 0, ids)));
  EXPECT_EQ(materialNames(), (std::vector<std::string>{"Multi", "S0", "S1", "S2", "Next"}));
  // Ids 0, 2, 5 in order: the first and third sub-material, then the parent.
  EXPECT_EQ(partIndexes(), (std::vector<Int>{1, 3, 0}));
  // The ids are deliberately out of order in the file. The parts are sorted by id, and id 1, which
  // no face uses, gives no part.
  EXPECT_EQ(partTris(), (std::vector<Int>{2, 2, 2}));
  for (Int i = 0; i < mesh.parts.elms(); i++) EXPECT_STREQ(mesh.parts[i].name, "") << "split parts have no name";
}

TEST_F(ImportASETest, MaterialWithoutSubMaterialsKeepsOnePartNamedAfterTheNode) {
  const std::string long_name(40, 'n');
  // The material has no sub-materials, so the differing face ids 0 and 3 must not split the first
  // object. References -1 and 7 both end as "no material", since the list holds a single entry.
  std::string       text = "*MATERIAL_LIST {\n" + MaterialBlock("Plain") + "}\n" + Geom(long_name, 0, {0, 3}) +
                     Geom("NoMaterial", -1, {0, 0}) + Geom("PastTheList", 7, {0, 0});
  ASSERT_TRUE(import(text));
  EXPECT_EQ(partIndexes(), (std::vector<Int>{0, -1, -1}));
  EXPECT_EQ(partTris(), (std::vector<Int>{2, 2, 2}));
  // A 40-character node name is cut to 31 characters.
  EXPECT_EQ(std::string(mesh.parts[0].name), std::string(31, 'n'));
  EXPECT_STREQ(mesh.parts[1].name, "NoMaterial");
  // Welded: the four corners shared by the two faces.
  EXPECT_EQ(mesh.parts[0].base.vtxs(), 4);
}

TEST_F(ImportASETest, MaterialFieldsAndMaps) {
  for (const char* f : {"diffuse.png", "generic.png", "shine.png", "opacity.png", "bump.png", "bump2.png"})
    ASSERT_TRUE(MVTest::WriteFile(dir.file(f), "x"));
  // The generic map comes after the diffuse one and must not replace it. Inside the bump block the
  // generic maps belong to the bump slot, and the first of the two wins.
  std::string m = MaterialBlock("Full", " *MATERIAL_TWOSIDED\n *MATERIAL_DIFFUSE 0.5 0.25 1.0\n"
                                        " *MATERIAL_SHINE 0.3\n *MATERIAL_TRANSPARENCY 0.25\n"
                                        " *MAP_DIFFUSE {\n  *MAP_NAME \"Map #1\"\n  *BITMAP \"diffuse.png\"\n }\n"
                                        " *MAP_GENERIC {\n  *BITMAP \"generic.png\"\n }\n"
                                        " *MAP_SHINE {\n  *BITMAP \"shine.png\"\n }\n"
                                        " *MAP_OPACITY {\n  *BITMAP \"opacity.png\"\n }\n"
                                        " *MAP_BUMP {\n  *MAP_GENERIC {\n   *BITMAP \"bump.png\"\n  }\n"
                                        "  *MAP_GENERIC {\n   *BITMAP \"bump2.png\"\n  }\n }\n");
  std::string generic_only = MaterialBlock("Generic", " *MAP_GENERIC {\n  *BITMAP \"generic.png\"\n }\n");
  ASSERT_TRUE(import("*MATERIAL_LIST {\n" + m + generic_only + "}\n"));
  ASSERT_EQ(materials.elms(), 2);
  const XMaterial& a = materials[0];
  EXPECT_FALSE(a.cull);
  // Transparency 0.25 is stored as its opposite, alpha 0.75, beside the diffuse colour.
  EXPECT_TRUE(MVTest::Near(a.color, Vec4(0.5f, 0.25f, 1, 0.75f)));
  // The single shine value fills all three specular components.
  EXPECT_TRUE(MVTest::VecNear(a.specular, Vec(0.3f, 0.3f, 0.3f)));
  const std::pair<const Str*, const char*> maps[] = {{&a.color_map, "diffuse.png"},
                                                     {&a.specular_map, "shine.png"},
                                                     {&a.alpha_map, "opacity.png"},
                                                     {&a.bump_map, "bump.png"}};
  for (const auto& [field, file] : maps) EXPECT_EQ(Text(GetBase(*field)), file);
  EXPECT_EQ(Text(GetBase(materials[1].color_map)), "generic.png") << "a generic map fills an empty colour map";
  EXPECT_TRUE(materials[1].cull);
  // A material that sets no colour is opaque white.
  EXPECT_TRUE(MVTest::Near(materials[1].color, Vec4(1, 1, 1, 1)));
}

TEST_F(ImportASETest, GeometryIsConvertedAndNormalsTurnWithTheNode) {
  // The node turns a quarter about z: x to y. Positions are not moved by it.
  std::string extra =
      "  *MESH_NUMTVERTEX 2\n  *MESH_TVERTLIST {\n   *MESH_TVERT 0 0.5 0.25 0.0\n   *MESH_TVERT 1 1.0 1.0 0.0\n  }\n"
      "  *MESH_TFACELIST {\n   *MESH_TFACE 0 0 1 1\n  }\n"
      "  *MESH_NORMALS {\n   *MESH_FACENORMAL 0 0 0 1\n"
      "    *MESH_VERTEXNORMAL 0 2 0 0\n    *MESH_VERTEXNORMAL 1 2 0 0\n    *MESH_VERTEXNORMAL 2 2 0 0\n"
      "    *MESH_VERTEXNORMAL 9 0 0 7\n"       // a fourth corner: ignored
      "   *MESH_FACENORMAL 5 0 0 1\n    *MESH_VERTEXNORMAL 0 0 0 9\n" // no such face
      "  }\n";
  // The node transform is inserted before the mesh block, so it is known when the normals are
  // read. Its last row moves by (10, 20, 30), and the positions checked below show that this is
  // not applied.
  std::string geom = Geom("G", -1, {0}, extra);
  geom.insert(geom.find(" *MESH {"), " *NODE_TM {\n  *NODE_NAME \"G\"\n  *TM_ROW0 0 1 0\n  *TM_ROW1 -1 0 0\n"
                                      "  *TM_ROW2 0 0 1\n  *TM_ROW3 10 20 30\n }\n");
  ASSERT_TRUE(import(geom));
  ASSERT_EQ(mesh.parts.elms(), 1);
  const MeshBase& b = mesh.parts[0].base;
  // The file lists four vertices but the only face uses 0, 1 and 2, so the fourth is not kept.
  ASSERT_EQ(b.vtxs(), 3);
  ASSERT_TRUE(b.vtx.nrm() && b.vtx.tex0());
  // File (1, 1, 0) is (-1, 0, -1) in the engine; its normal (2, 0, 0) turns
  // to (0, 1, 0) and becomes (0, 0, -1), unit length.
  std::vector<Vec> pos;
  // The order of vertices in the finished part is not something this test fixes, so corners are
  // looked up by position.
  for (Int i = 0; i < 3; i++) pos.push_back(b.vtx.pos(i));
  EXPECT_NE(std::find_if(pos.begin(), pos.end(), [](const Vec& p) { return MVTest::Near(p, Vec(-1, 0, -1)); }), pos.end());
  // The normal of length 2 is turned by the rows, (2, 0, 0) to (0, 2, 0), then brought to unit
  // length and converted. The extra corner 9 and the unknown face 5 must leave no trace in it.
  for (Int i = 0; i < 3; i++) EXPECT_TRUE(MVTest::VecNear(b.vtx.nrm(i), Vec(0, 0, -1)));
  // The first corner took texture vertex 0: v 0.25 becomes -0.25.
  Int first = Int(std::find_if(pos.begin(), pos.end(), [](const Vec& p) { return MVTest::Near(p, Vec(0, 0, 0)); }) - pos.begin());
  // A failed search gives 3, one past the last vertex, so the test has to stop before using it as
  // an index.
  ASSERT_LT(first, 3);
  EXPECT_TRUE(MVTest::VecNear(b.vtx.tex0(first), Vec2(0.5f, -0.25f)));
}

TEST_F(ImportASETest, ObjectsWithoutFacesAddNoPartAndGroupsNest) {
  // This object has a vertex but no faces, and it sits in the outer group after the inner one
  // closes, so the reader must also return to the right level.
  std::string empty = "*GEOMOBJECT {\n *NODE_NAME \"Empty\"\n *MESH {\n  *MESH_VERTEX_LIST {\n"
                      "   *MESH_VERTEX 0 1 2 3\n  }\n }\n}\n";
  std::string text = "*GROUP \"g\" {\n *GROUP \"inner\" {\n" + Geom("Deep", -1, {0}) + " }\n" + empty + "}\n" +
                     Geom("Top", -1, {0, 0});
  ASSERT_TRUE(import(text));
  EXPECT_EQ(partTris(), (std::vector<Int>{1, 2}));
  EXPECT_STREQ(mesh.parts[0].name, "Deep");
}

TEST_F(ImportASETest, WithoutMaterialsTheIndexesStillFollowTheFlatOrder) {
  std::string list = "*MATERIAL_LIST {\n" + MaterialBlock("A", SubMaterial("A0")) + MaterialBlock("B") + "}\n";
  ASSERT_TRUE(MVTest::WriteFile(dir.file("m.ase"), list + Geom("X", 1, {0})));
  ASSERT_TRUE(ImportASE(path("m.ase"), &mesh, null, &indexes));
  // Reference 1 counts top-level materials only and means "B". In the flat order A is 0, A0 is 1
  // and B is 2, so the part gets index 2 even though no material list is returned.
  EXPECT_EQ(partIndexes(), std::vector<Int>{2});

  // The stale entry must go: A, A0 and B make exactly three.
  materials.New();
  ASSERT_TRUE(ImportASE(path("m.ase"), null, &materials, &indexes));
  EXPECT_EQ(materials.elms(), 3);
  // The previous import left one index here. Without a mesh there are no parts to describe, so the
  // list ends empty.
  EXPECT_EQ(indexes.elms(), 0);
}

TEST_F(ImportASETest, ImportReachesTheReaderForAMixedCaseExtension) {
  ASSERT_TRUE(MVTest::WriteFile(dir.file("m.Ase"), "*MATERIAL_LIST {\n" + MaterialBlock("M") + "}\n" + Geom("G", 0, {0})));
  ASSERT_TRUE(Import(path("m.Ase"), &mesh, null, null, &materials, &indexes));
  EXPECT_EQ(partIndexes(), std::vector<Int>{0});
  EXPECT_EQ(materialNames(), std::vector<std::string>{"M"});
}

TEST_F(ImportASETest, MissingFileIsFalseWithEveryOutputEmptied) {
  // Each output is given old content first, so the checks show that it is cleared and not merely
  // untouched.
  mesh.create(1);
  materials.New();
  indexes.New() = 1;
  EXPECT_FALSE(ImportASE(path("none.ase"), &mesh, &materials, &indexes));
  EXPECT_EQ(mesh.parts.elms(), 0);
  EXPECT_EQ(materials.elms(), 0);
  EXPECT_EQ(indexes.elms(), 0);
}

// Hostile text reads what it can and ends; indexes outside their lists give
// zero vectors, never reads outside them.
TEST_F(ImportASETest, HostileTextEndsCleanly) {
  // A reader that calls itself once per level without a limit would run out of stack at this
  // depth. The cases below expect it to give up on the nesting, still answer true and add no
  // parts.
  std::string deep_groups, deep_braces, deep_subs;
  for (int i = 0; i < 100000; i++) deep_groups += "*GROUP {\n";
  for (int i = 0; i < 100000; i++) deep_braces += "{ ";
  for (int i = 0; i < 100000; i++) deep_subs += "*SUBMATERIAL 0 {\n";
  // Only two vertices exist. Face 0 names 2147483647 as its third corner, which becomes a zero
  // vector and still leaves a real triangle. Face 1 names vertex 0 twice, so it has no area and is
  // removed. The texture faces point outside their one-entry list, and the last belongs to a third
  // face that does not exist.
  std::string bad_indexes = "*GEOMOBJECT {\n *MESH {\n  *MESH_VERTEX_LIST {\n   *MESH_VERTEX 0 1 1 1\n   *MESH_VERTEX 1 2 0 0\n  }\n"
                            "  *MESH_FACE_LIST {\n   *MESH_FACE 0: A: 0 B: 1 C: 2147483647\n"
                            "   *MESH_FACE 1: A: 0 B: -5 C: 0\n  }\n"
                            "  *MESH_TVERTLIST {\n   *MESH_TVERT 0 0.5 0.5 0\n  }\n"
                            "  *MESH_TFACELIST {\n   *MESH_TFACE 0 0 -1 99\n   *MESH_TFACE 1 0 0 0\n"
                            "   *MESH_TFACE 2 0 0 0\n  }\n }\n *MATERIAL_REF 2147483647\n}\n";
  struct Case {
    const char*      what;
    std::string      text;
    std::vector<Int> tris;
  };
  // Stray closing braces end the reading, so "B" after them is not imported, while a block never
  // closed keeps what came before it. 1e39 is beyond the range of a float, yet its triangle is
  // still counted. The garbage string is given an explicit length because it starts with a zero
  // byte, which would otherwise end it at once.
  const Case cases[] = {
      {"unbalanced: a block never closed", Geom("A", -1, {0}) + "*GEOMOBJECT {\n *MESH {\n", {1}},
      {"unbalanced: a stray closing brace", Geom("A", -1, {0}) + "}\n}\n" + Geom("B", -1, {0}), {1}},
      {"groups nested 100000 deep", deep_groups + Geom("A", -1, {0}), {}},
      {"braces nested 100000 deep", deep_braces + "\n" + Geom("A", -1, {0}), {}},
      {"sub-materials nested 100000 deep", "*MATERIAL_LIST {\n*MATERIAL 0 {\n" + deep_subs, {}},
      {"indexes outside their lists", bad_indexes, {1}},
      {"numbers that are not finite",
       "*GEOMOBJECT {\n *NODE_TM {\n  *TM_ROW0 1e39 nan -1e39\n }\n *MESH {\n  *MESH_VERTEX_LIST {\n"
       "   *MESH_VERTEX 0 1e39 -1e39 0\n   *MESH_VERTEX 1 1e39 1 0\n   *MESH_VERTEX 2 0 0 1e39\n  }\n"
       "  *MESH_FACE_LIST {\n   *MESH_FACE 0: A: 0 B: 1 C: 2\n  }\n  *MESH_NORMALS {\n   *MESH_FACENORMAL 0 0 0 0\n"
       "   *MESH_VERTEXNORMAL 0 1e39 0 0\n  }\n }\n}\n",
       {1}},
      {"binary garbage", std::string("\x00\xFF{\x01*MESH_FACE }}{\x7F", 15), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(import(c.text));
    EXPECT_EQ(partTris(), c.tris);
  }
  // The missing corner sits at the origin (the face that collapsed onto
  // vertex 0 is gone); a material reference past the list: no material.
  ASSERT_TRUE(import(bad_indexes));
  EXPECT_EQ(partIndexes(), std::vector<Int>{-1});
  const MeshBase& b = mesh.parts[0].base;
  ASSERT_EQ(b.tris(), 1);
  Int at_origin = 0;
  // The remaining triangle has corners at (-1, 1, -1), (-2, 0, 0) and the origin, so exactly one
  // of them may match.
  for (Int k = 0; k < 3; k++) at_origin += MVTest::Near(b.vtx.pos(b.tri.ind(0)[k]), Vec(0, 0, 0));
  EXPECT_EQ(at_origin, 1);
}

TEST_F(ImportASETest, MutatedFilesNeverFaultOrHang) {
  ASSERT_TRUE(MVTest::WriteFile(dir.file("diffuse.png"), "x"));
  std::string extra = "  *MESH_TVERTLIST {\n   *MESH_TVERT 0 0.5 0.25 0.0\n  }\n"
                      "  *MESH_TFACELIST {\n   *MESH_TFACE 0 0 0 0\n  }\n"
                      "  *MESH_NORMALS {\n   *MESH_FACENORMAL 0 0 0 1\n    *MESH_VERTEXNORMAL 0 0 0 1\n  }\n";
  // Ids 0 and 1 reach the two sub-materials and 7 falls back to the parent, so the undamaged text
  // already goes through both ways of choosing a material, inside a group.
  const std::string fixture =
      "*MATERIAL_LIST {\n" +
      MaterialBlock("M", " *MAP_DIFFUSE {\n  *BITMAP \"diffuse.png\"\n }\n" + SubMaterial("S0") + SubMaterial("S1")) +
      "}\n*GROUP {\n" + Geom("A", 0, {0, 1, 7}, extra) + "}\n";
  MVTest::Watchdog watchdog;
  auto run = [&](const std::string& label, const std::string& bytes) {
    watchdog.begin(label);
    // Damaged text is not an error for this reader, so every variant has to answer true.
    EXPECT_TRUE(import(bytes)) << label;
  };
  MVTest::ForEachTruncation(fixture, run);
  MVTest::ForEachByteFlip(fixture, 5, 400, run);
  MVTest::ForEachNumberSwap(fixture, run);
}
} // namespace import_ase_test
