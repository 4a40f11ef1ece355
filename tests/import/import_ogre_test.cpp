// OGRE XML import: the scene's node transforms, mesh files with shared and
// own geometry, faces and bone assignments, the linked skeleton, the
// material script, and missing, damaged or hostile files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "base/crc32.h"
#include "file/file.h"
#include "file/pak_create.h"
#include "file/pak_set.h"
#include "import/import.h"
#include "import/import_ogre.h"
#include "math/matrix3.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/math_near.h"
#include "testing/part_points.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace import_ogre_test {
// A vertex element of one buffer: position only, or normal and texcoord.
std::string Pos(Flt x, Flt y, Flt z) {
  return "<vertex><position x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"" +
         std::to_string(z) + "\"/></vertex>\n";
}
// The indexes are written as given, without a check, so a test can pass 4 or -1 here to name a
// vertex that the geometry lacks.
std::string Face(Int a, Int b, Int c) {
  return "<face v1=\"" + std::to_string(a) + "\" v2=\"" + std::to_string(b) + "\" v3=\"" + std::to_string(c) + "\"/>";
}
// Shared geometry of four points; one sub-mesh of material Red using the
// first three.
const std::string SHARED_MESH =
    "<?xml version=\"1.0\"?>\n<mesh>\n<sharedgeometry vertexcount=\"4\">\n<vertexbuffer positions=\"true\">\n" +
    Pos(1, 0, 0) + Pos(0, 1, 0) + Pos(0, 0, 1) + Pos(9, 9, 9) +
    "</vertexbuffer>\n</sharedgeometry>\n<submeshes>\n"
    "<submesh material=\"Red\" usesharedvertices=\"true\"><faces count=\"1\">" + Face(0, 1, 2) +
    "</faces></submesh>\n</submeshes>\n</mesh>\n";

// A node with an entity placing `mesh`, with optional transform children
// and nested nodes.
std::string Node(const std::string& name, const std::string& entity, const std::string& mesh,
                 const std::string& inner = "") {
  // An empty entity name leaves the element out, which makes a node that adds no part and only
  // carries a transform down to the nodes in `inner`.
  std::string e = entity.empty() ? "" : "<entity name=\"" + entity + "\" meshFile=\"" + mesh + "\"/>";
  return "<node name=\"" + name + "\">" + e + inner + "</node>\n";
}
std::string Scene(const std::string& nodes, const std::string& externals = "") {
  return "<scene formatVersion=\"1.0\">\n" + externals + "<nodes>\n" + nodes + "</nodes>\n</scene>\n";
}

// Gives each test its own temporary folder and a full set of outputs. A test writes the files it
// needs, then import() writes the scene next to them and runs the importer, which looks for
// "a.mesh" as "a.mesh.xml" in the scene's folder. The outputs last as long as the test, so a
// second import() must replace the results of the first.
class ImportOgreTest : public testing::Test {
 protected:
  MVTest::TempDir dir;
  Mesh            mesh;
  Skeleton        skeleton;
  Memc<XAnimation> animations;
  Memc<XMaterial> materials;
  Memc<Int>       pmi;

  void write(const std::string& name, const std::string& text) { ASSERT_TRUE(MVTest::WriteFile(dir.file(name), text)); }
  Str path(const std::string& name) const { return Str(dir.file(name).c_str()); }
  Bool import(const std::string& scene) {
    EXPECT_TRUE(MVTest::WriteFile(dir.file("s.scene"), scene));
    return ImportOgre(path("s.scene"), &mesh, &skeleton, &animations, &materials, &pmi);
  }
  void expectPoints(Int part, std::vector<Vec> want) const {
    MVTest::ExpectPartPoints(mesh, part, std::move(want), 1e-4f);
  }
};

// The face (0, 1, 2) leaves the fourth shared point, (9, 9, 9), unused, and the part must come out
// without it. The box shows the same: with that point its maximum would be (9, 9, 9).
TEST_F(ImportOgreTest, SharedVertexesOnlyThoseTheFacesUse) {
  write("a.mesh.xml", SHARED_MESH);
  ASSERT_TRUE(import(Scene(Node("n", "Ent", "a.mesh"))));
  ASSERT_EQ(mesh.parts.elms(), 1);
  EXPECT_STREQ(mesh.parts[0].name, "Ent");
  EXPECT_EQ(mesh.parts[0].base.tris(), 1);
  expectPoints(0, {Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)});
  EXPECT_EQ(mesh.parts[0].base.vtx.nrm(), nullptr); // the file gave none: none are made
  EXPECT_TRUE(MVTest::Near(mesh.box.max, Vec(1, 1, 1)));
  ASSERT_EQ(pmi.elms(), 1);
  EXPECT_EQ(pmi[0], -1); // no material script
}

TEST_F(ImportOgreTest, NodeTransformScaleRotationWithWNegatedPositionThenParent) {
  write("a.mesh.xml", SHARED_MESH);
  // Traced for one point: (1, 0, 0) becomes (2, 0, 0) by the scale, (0, 0, -2) by the turn, (5, 0,
  // -2) by the node's own position and (5, 10, -2) by the parent's. Moving before the turn would
  // carry the 5 onto the z axis instead.
  const std::string turned = "<position x=\"5\" y=\"0\" z=\"0\"/><rotation qx=\"0\" qy=\"0.70710678\" qz=\"0\" "
                             "qw=\"0.70710678\"/><scale x=\"2\" y=\"2\" z=\"2\"/>";
  const std::string parent = "<position x=\"0\" y=\"10\" z=\"0\"/>";
  // "outer" has no entity, so it adds no part but still moves "inner". "plain" is its sibling and
  // must be free of that transform; it gives neither position nor scale, so their defaults have to
  // leave the points alone.
  ASSERT_TRUE(import(Scene(Node("outer", "", "", parent + Node("inner", "Turned", "a.mesh", turned)) +
                           Node("plain", "Plain", "a.mesh", "<rotation qx=\"0\" qy=\"0\" qz=\"0\" qw=\"1\"/>"))));
  ASSERT_EQ(mesh.parts.elms(), 2);
  // (x, y, z) scaled by 2, turned by the quaternion (0, s, 0, -s): x goes to
  // -z and z to x; then moved by (5, 0, 0) and the parent's (0, 10, 0).
  EXPECT_STREQ(mesh.parts[0].name, "Turned");
  expectPoints(0, {Vec(5, 10, -2), Vec(5, 12, 0), Vec(7, 10, 0)});
  EXPECT_STREQ(mesh.parts[1].name, "Plain");
  expectPoints(1, {Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)});
}

TEST_F(ImportOgreTest, ANodeWithoutEntityPlacesNothingAndNamesComeFromTheEntity) {
  write("a.mesh.xml", SHARED_MESH);
  ASSERT_TRUE(import(Scene("<node name=\"lonely\"/>\n" + Node("node name", "entity name", "a.mesh"))));
  ASSERT_EQ(mesh.parts.elms(), 1);
  EXPECT_STREQ(mesh.parts[0].name, "entity name");
}

TEST_F(ImportOgreTest, OwnGeometryBuffersNormalsAndTexcoordsAsGiven) {
  // The geometry is split over two buffers, and the vertex index starts again at 0 in each, so the
  // first normal belongs to the first position. The lists differ from the declared counts: four
  // positions for a vertexcount of 3, two normals for those three vertexes, and two faces for a
  // count of 1.
  write("b.mesh.xml",
        "<mesh><submeshes><submesh usesharedvertices=\"false\" material=\"m\">\n"
        "<geometry vertexcount=\"3\">\n"
        "<vertexbuffer positions=\"true\">" + Pos(0, 0, 0) + Pos(1, 0, 0) + Pos(0, 1, 0) + Pos(7, 7, 7) +
        "</vertexbuffer>\n"
        "<vertexbuffer normals=\"true\" texture_coords=\"1\">\n"
        "<vertex><normal x=\"0\" y=\"0\" z=\"1\"/><texcoord u=\"0.5\" v=\"0.25\"/><texcoord u=\"9\" v=\"9\"/></vertex>\n"
        "<vertex><normal x=\"0\" y=\"1\" z=\"0\"/><texcoord u=\"1\" v=\"1\"/></vertex>\n"
        "</vertexbuffer></geometry>\n"
        "<faces count=\"1\">" + Face(0, 1, 2) + Face(2, 1, 0) + "</faces></submesh></submeshes></mesh>\n");
  ASSERT_TRUE(import(Scene(Node("n", "e", "b.mesh"))));
  ASSERT_EQ(mesh.parts.elms(), 1);
  const MeshBase& b = mesh.parts[0].base;
  ASSERT_EQ(b.vtxs(), 3);     // the fourth position lies past "vertexcount"
  ASSERT_EQ(b.tris(), 1);     // the second face lies past "count"
  EXPECT_EQ(b.tri.ind(0), VecI(0, 1, 2));
  ASSERT_NE(b.vtx.nrm(), nullptr);
  ASSERT_NE(b.vtx.tex0(), nullptr);
  EXPECT_TRUE(MVTest::Near(b.vtx.nrm(0), Vec(0, 0, 1)));
  EXPECT_TRUE(MVTest::Near(b.vtx.tex0(0), Vec2(0.5f, 0.25f))); // v not flipped; the first texcoord counts
  EXPECT_TRUE(MVTest::Near(b.vtx.nrm(2), Vec(0, 0, 0)));       // the buffer gave no third vertex
  EXPECT_TRUE(MVTest::Near(b.vtx.pos(1), Vec(1, 0, 0)));
}

// Each row is one sub-mesh put into the same mesh of four shared points, whose valid indexes are 0
// to 3. The import itself must succeed for every row: a bad sub-mesh costs at most its own part,
// not the scene.
TEST_F(ImportOgreTest, FacesAndSubmeshesThatGiveNoPart) {
  // Table of sub-meshes: the parts (as triangle counts) each yields.
  struct Case {
    const char*      what;
    std::string      submesh;
    // One triangle count per part, in part order. An empty list means that no part was made, while
    // {0} means that the part exists but holds no triangles.
    std::vector<Int> tris;
  } cases[] = {
      {"no usesharedvertices", "<submesh><faces count=\"1\">" + Face(0, 1, 2) + "</faces></submesh>", {}},
      {"count 0", "<submesh usesharedvertices=\"1\"><faces count=\"0\">" + Face(0, 1, 2) + "</faces></submesh>", {}},
      {"faces without count", "<submesh usesharedvertices=\"1\"><faces>" + Face(0, 1, 2) + "</faces></submesh>", {}},
      {"no faces element", "<submesh usesharedvertices=\"TRUE\"/>", {}},
      // Faces the file does not give stay (0, 0, 0).
      {"count above the faces", "<submesh usesharedvertices=\"1\"><faces count=\"3\">" + Face(0, 1, 2) + "</faces></submesh>", {3}},
      // A face naming a vertex the geometry lacks is dropped; the part stays.
      {"index past the vertexes",
       "<submesh usesharedvertices=\"true\"><faces count=\"3\">" + Face(0, 1, 4) + Face(0, -1, 2) + Face(1, 2, 3) +
           "</faces></submesh>",
       {1}},
      // Own geometry refused: its vertexcount is beyond what the file could hold.
      {"vertexcount beyond the file",
       "<submesh usesharedvertices=\"false\"><geometry vertexcount=\"2000000000\"><vertexbuffer>" + Pos(1, 1, 1) +
           "</vertexbuffer></geometry><faces count=\"1\">" + Face(0, 0, 0) + "</faces></submesh>",
       {0}},
      {"count beyond the file", "<submesh usesharedvertices=\"1\"><faces count=\"2000000000\">" + Face(0, 1, 2) + "</faces></submesh>", {}},
  };
  for (const Case& c : cases) {
    write("c.mesh.xml", "<mesh><sharedgeometry vertexcount=\"4\"><vertexbuffer>" + Pos(0, 0, 0) + Pos(1, 0, 0) +
                            Pos(0, 1, 0) + Pos(0, 0, 1) + "</vertexbuffer></sharedgeometry><submeshes>" + c.submesh +
                            "</submeshes></mesh>");
    ASSERT_TRUE(import(Scene(Node("n", "e", "c.mesh")))) << c.what;
    std::vector<Int> tris;
    for (Int i = 0; i < mesh.parts.elms(); i++) {
      const MeshBase& b = mesh.parts[i].base;
      tris.push_back(b.tris());
      // The casts to UInt turn a negative index into a very large number, so the one comparison
      // catches indexes below 0 as well as those past the last vertex.
      for (Int t = 0; t < b.tris(); t++)
        for (Int k = 0; k < 3; k++) EXPECT_LT(UInt(b.tri.ind(t)[k]), UInt(b.vtxs())) << c.what;
    }
    // For "count above the faces" the one given face and two that stay (0, 0, 0) make 3. For
    // "index past the vertexes" the faces with 4 and -1 go and (1, 2, 3) alone remains, which
    // makes 1.
    EXPECT_EQ(tris, c.tris) << c.what;
    EXPECT_EQ(pmi.elms(), mesh.parts.elms()) << c.what;
  }
}

TEST_F(ImportOgreTest, BoneAssignmentsKeepTheTwoHeaviestAndSkipBadOnes) {
  // Vertex 0 gets three bones with the lightest listed first, so a heavier one that comes later
  // has to push it out. The four lines of vertex 1 are each unusable: a zero weight, a bone index
  // of 300, one of -1, and no bone index at all. The last line names vertex 3, which a vertexcount
  // of 3 does not have.
  write("d.mesh.xml",
        "<mesh><sharedgeometry vertexcount=\"3\"><vertexbuffer>" + Pos(0, 0, 0) + Pos(1, 0, 0) + Pos(0, 1, 0) +
            "</vertexbuffer></sharedgeometry>\n<submeshes><submesh usesharedvertices=\"1\"><faces count=\"1\">" +
            Face(0, 1, 2) +
            "</faces></submesh></submeshes>\n<boneassignments>\n"
            "<vertexboneassignment vertexindex=\"0\" boneindex=\"4\" weight=\"0.2\"/>\n"
            "<vertexboneassignment vertexindex=\"0\" boneindex=\"2\" weight=\"0.5\"/>\n"
            "<vertexboneassignment vertexindex=\"0\" boneindex=\"7\" weight=\"0.3\"/>\n"
            "<vertexboneassignment vertexindex=\"1\" boneindex=\"3\" weight=\"0\"/>\n"
            "<vertexboneassignment vertexindex=\"1\" boneindex=\"300\" weight=\"1\"/>\n"
            "<vertexboneassignment vertexindex=\"1\" boneindex=\"-1\" weight=\"1\"/>\n"
            "<vertexboneassignment vertexindex=\"1\" weight=\"1\"/>\n"
            "<vertexboneassignment vertexindex=\"2\" boneindex=\"5\" weight=\"1\"/>\n"
            "<vertexboneassignment vertexindex=\"3\" boneindex=\"1\" weight=\"1\"/>\n"
            "</boneassignments></mesh>");
  ASSERT_TRUE(import(Scene(Node("n", "e", "d.mesh"))));
  ASSERT_EQ(mesh.parts.elms(), 1);
  const MeshBase& b = mesh.parts[0].base;
  ASSERT_NE(b.vtx.matrix(), nullptr);
  ASSERT_NE(b.vtx.blend(), nullptr);
  // Vertexes keep their order (all are used): bones are stored plus one.
  EXPECT_EQ(b.vtx.matrix(0), VecB4(3, 8, 0, 0));
  // Bones 2 and 7 remain, with weights 0.5 and 0.3. They are scaled to sum to 1 again, so the
  // first gets 0.5 / 0.8 = 0.625 and the dropped 0.2 takes no share.
  EXPECT_NEAR(b.vtx.blend(0), 0.5f / 0.8f, 1e-5f);
  EXPECT_EQ(b.vtx.matrix(1), VecB4(0, 0, 0, 0)); // nothing usable
  // A vertex with a single bone names it in both slots, 5 + 1 = 6, with a blend of 0. Because
  // bones are stored plus one, 0 is free to stand for no bone, as in vertex 1.
  EXPECT_EQ(b.vtx.matrix(2), VecB4(6, 6, 0, 0));
  EXPECT_EQ(b.vtx.blend(2), 0);
}

// The child is listed before its parent, so the importer has to reorder them. "TooFar" and "NoId"
// must be dropped: the tests expect two bones from these four. The second boneparent names a bone
// that does not exist and must not undo the first link.
const std::string SKELETON =
    "<skeleton>\n<bones>\n"
    "<bone id=\"0\" name=\"Child\"><position x=\"0\" y=\"2\" z=\"0\"/><rotation angle=\"0\"><axis x=\"1\" y=\"0\" "
    "z=\"0\"/></rotation></bone>\n"
    "<bone id=\"1\" name=\"Root\"><position x=\"1\" y=\"0\" z=\"0\"/><rotation angle=\"1.5707963\"><axis x=\"0\" "
    "y=\"0\" z=\"2\"/></rotation></bone>\n"
    "<bone id=\"255\" name=\"TooFar\"/>\n<bone name=\"NoId\"/>\n"
    "</bones>\n<bonehierarchy><boneparent bone=\"Child\" parent=\"Root\"/><boneparent bone=\"Child\" "
    "parent=\"Missing\"/></bonehierarchy>\n</skeleton>\n";

TEST_F(ImportOgreTest, SkeletonSortedBoundToTheMeshThenInModelSpaceWithAxesExchanged) {
  write("rig.skeleton.xml", SKELETON);
  write("e.mesh.xml",
        "<mesh><skeletonlink name=\"rig.skeleton\"/><sharedgeometry vertexcount=\"3\"><vertexbuffer>" + Pos(0, 0, 0) +
            Pos(1, 0, 0) + Pos(0, 1, 0) +
            "</vertexbuffer></sharedgeometry><boneassignments>"
            "<vertexboneassignment vertexindex=\"0\" boneindex=\"0\" weight=\"1\"/>"
            "<vertexboneassignment vertexindex=\"1\" boneindex=\"1\" weight=\"1\"/></boneassignments>"
            "<submeshes><submesh usesharedvertices=\"1\"><faces count=\"1\">" + Face(0, 1, 2) +
            "</faces></submesh></submeshes></mesh>");
  XAnimation& stale = animations.New();
  stale.name = "stale";
  ASSERT_TRUE(import(Scene(Node("n", "e", "e.mesh"))));
  EXPECT_EQ(animations.elms(), 0);

  ASSERT_EQ(skeleton.bones.elms(), 2);
  EXPECT_STREQ(skeleton.bones[0].name, "Root");
  EXPECT_STREQ(skeleton.bones[1].name, "Child");
  EXPECT_EQ(skeleton.bones[0].parent, 255);
  EXPECT_EQ(skeleton.bones[1].parent, 0);

  // The mesh's bones follow the sort (Child was 0, now 1) and its bone map
  // was taken from the sorted skeleton before the conversion.
  const MeshBase& b = mesh.parts[0].base;
  // The stored value is the sorted index plus one. Vertex 0 was bound to the file's bone 0, Child,
  // which now has index 1 and is stored as 2; vertex 1 was bound to Root, now index 0 and stored
  // as 1.
  EXPECT_EQ(b.vtx.matrix(0).x, 2);
  EXPECT_EQ(b.vtx.matrix(1).x, 1);
  EXPECT_EQ(mesh.skeleton(), nullptr);
  ASSERT_EQ(mesh.boneMapElms(), 2);
  EXPECT_STREQ(mesh.boneMapName(0), "Root");
  EXPECT_STREQ(mesh.boneMapName(1), "Child");

  // Root turned a quarter about z (its axis given unnormalised); the child
  // placed through it, then every bone's direction and perpendicular swapped.
  Matrix3 m;
  // The expected values use the engine's own rotation, so the test holds whichever way that turns.
  // The child's local offset (0, 2, 0) runs along the turned y axis, which puts it at Root + 2 *
  // m.y.
  m.setRotate(Vec(0, 0, 1), 1.5707963f);
  EXPECT_TRUE(MVTest::Near(skeleton.bones[0].pos, Vec(1, 0, 0)));
  EXPECT_TRUE(MVTest::Near(skeleton.bones[0].dir, m.y));
  EXPECT_TRUE(MVTest::Near(skeleton.bones[0].perp, Vec(0, 0, 1)));
  EXPECT_TRUE(MVTest::Near(skeleton.bones[1].pos, Vec(1, 0, 0) + m.y * 2));
  EXPECT_TRUE(MVTest::Near(skeleton.bones[1].dir, m.y));
  EXPECT_TRUE(MVTest::Near(skeleton.bones[1].perp, Vec(0, 0, 1)));
  EXPECT_NEAR(skeleton.bones[0].length, 2, 1e-4f);
  EXPECT_NEAR(skeleton.bones[1].length, 2, 1e-4f);
}

TEST_F(ImportOgreTest, OnlyTheFirstSkeletonLinkCountsAndAMissingSkeletonIsSkipped) {
  write("rig.skeleton.xml", SKELETON);
  write("f.mesh.xml", "<mesh><skeletonlink name=\"rig.skeleton\"/></mesh>");
  write("g.mesh.xml", "<mesh><skeletonlink name=\"none.skeleton\"/></mesh>");
  ASSERT_TRUE(import(Scene(Node("a", "a", "f.mesh") + Node("b", "b", "g.mesh"))));
  EXPECT_EQ(skeleton.bones.elms(), 2);
  // With the order reversed, the link to the missing skeleton is the first one, so the good link
  // in "f.mesh" no longer counts. The 0 also shows that the two bones of the import above were
  // cleared.
  ASSERT_TRUE(import(Scene(Node("b", "b", "g.mesh") + Node("a", "a", "f.mesh"))));
  EXPECT_EQ(skeleton.bones.elms(), 0);
}

TEST_F(ImportOgreTest, MaterialScriptInBlockModeAndPartIndexesByLastEqualName) {
  // Red has two texture units, of which the later must win, and that texture's name holds a space.
  // The vertex_program block contains the words "source material.glsl", which must not begin a
  // material. Blue is an empty block and shows the defaults. The last one, "red", gives a diffuse
  // of three numbers, so its alpha has to become 1.
  write("m.material",
        "// materials\n"
        "material Red\n{\n technique\n {\n  pass\n  {\n   ambient 1 1 1 1\n   diffuse 1 0 0 0.5\n"
        "   texture_unit\n   {\n    texture first.png\n   }\n   texture_unit\n   {\n    texture  my second.png\n"
        "   }\n  }\n }\n}\n"
        "vertex_program vp glsl\n{\n source material.glsl\n}\n"
        "material Blue\n{\n}\n"
        "material red\n{\n technique\n {\n  pass\n  {\n   diffuse 0 0 1 1\n  }\n }\n}\n");
  write("a.mesh.xml", SHARED_MESH);
  // "m.material" is the only script written to the folder, so the materials below can come from
  // nowhere else. Its type is spelled "Material", so the type has to match whatever its case. The
  // item before it has no file element and must be passed over.
  const std::string externals =
      "<externals><item type=\"mesh\"><file name=\"no.material\"/></item><item type=\"material\"/>"
      "<item type=\"Material\"><file name=\"m.material\"/></item>"
      "<item type=\"material\"><file name=\"second.material\"/></item></externals>\n";
  ASSERT_TRUE(import(Scene(Node("n", "e", "a.mesh"), externals)));
  ASSERT_EQ(materials.elms(), 3);
  EXPECT_TRUE(materials[0].name == Str("Red"));
  EXPECT_TRUE(MVTest::Near(materials[0].color, Vec4(1, 0, 0, 0.5f)));
  EXPECT_TRUE(materials[0].color_map == Str(dir.file("my second.png").c_str()));
  EXPECT_TRUE(materials[1].name == Str("Blue"));
  EXPECT_TRUE(MVTest::Near(materials[1].color, Vec4(1, 1, 1, 1)));
  EXPECT_TRUE(materials[2].name == Str("red"));
  EXPECT_TRUE(MVTest::Near(materials[2].color, Vec4(0, 0, 1, 1)));
  ASSERT_EQ(pmi.elms(), 1);
  EXPECT_EQ(pmi[0], 2); // "Red" equals the last, "red"
}

TEST_F(ImportOgreTest, SceneFailuresAndOutputsEmptied) {
  struct Case {
    const char* what;
    const char* text; // null: no file
  } cases[] = {
      {"missing file", nullptr},
      {"wrong root", "<mesh/>"},
      {"two roots", "<scene/><scene/>"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    mesh.create(2);
    materials.New();
    pmi.New() = 3;
    skeleton.getBoneNew(0);
    animations.New();
    Str name = path(std::string(c.what) + ".scene");
    if (c.text) write(std::string(c.what) + ".scene", c.text);
    EXPECT_FALSE(ImportOgre(name, &mesh, &skeleton, &animations, &materials, &pmi)) << c.what;
    // None of these counts can be negative, so a sum of 0 proves that all five outputs, each
    // filled before the call, were emptied.
    EXPECT_EQ(mesh.parts.elms() + skeleton.bones.elms() + animations.elms() + materials.elms() + pmi.elms(), 0)
        << c.what;
  }
  EXPECT_TRUE(ImportOgre(path("two roots.scene"), nullptr, nullptr, nullptr, nullptr, nullptr) == false);
}

TEST_F(ImportOgreTest, UnreadableReferencedFilesAreSkipped) {
  write("a.mesh.xml", SHARED_MESH);
  write("wrongroot.mesh.xml", "<skeleton/>");
  write("tworoots.mesh.xml", SHARED_MESH + "<mesh/>");
  ASSERT_EQ(mkfifo(dir.file("fifo.mesh.xml").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(dir.file("fifo.material").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.file("folder.mesh.xml").c_str(), 0700), 0);
  // Reading /dev/zero never reaches an end, so the importer has to refuse the device rather than
  // read it to the last byte.
  ASSERT_EQ(symlink("/dev/zero", dir.file("device.mesh.xml").c_str()), 0);
  // The good mesh comes last and the entities are numbered, so a single part named "7" proves that
  // each of the six bad files was skipped and the import went on.
  const std::string nodes = Node("1", "1", "missing.mesh") + Node("2", "2", "wrongroot.mesh") +
                            Node("3", "3", "fifo.mesh") + Node("4", "4", "folder.mesh") +
                            Node("5", "5", "tworoots.mesh") + Node("6", "6", "device.mesh") + Node("7", "7", "a.mesh");
  // A FIFO named by the scene must not block the import.
  ASSERT_TRUE(import(Scene(nodes, "<externals><item type=\"material\"><file name=\"fifo.material\"/></item></externals>")));
  ASSERT_EQ(mesh.parts.elms(), 1);
  EXPECT_STREQ(mesh.parts[0].name, "7");
  EXPECT_EQ(materials.elms(), 0);
}

TEST_F(ImportOgreTest, DeepNestingIsCutNotFollowed) {
  write("a.mesh.xml", SHARED_MESH);
  std::string deep;
  // This is deep enough that a reader calling itself once per level, without a limit, would be
  // likely to run out of stack.
  for (Int i = 0; i < 100000; i++) deep += "<node name=\"n\">";
  deep += "<entity name=\"deep\" meshFile=\"a.mesh\"/>";
  for (Int i = 0; i < 100000; i++) deep += "</node>";
  ASSERT_TRUE(import(Scene(Node("top", "top", "a.mesh") + deep)));
  ASSERT_EQ(mesh.parts.elms(), 1); // the entity 10^5 levels down is not reached
  EXPECT_STREQ(mesh.parts[0].name, "top");

  std::string mesh_deep = "<mesh>";
  for (Int i = 0; i < 100000; i++) mesh_deep += "<submeshes>";
  write("deep.mesh.xml", mesh_deep);
  ASSERT_TRUE(import(Scene(Node("d", "d", "deep.mesh"))));
  EXPECT_EQ(mesh.parts.elms(), 0);
}

TEST_F(ImportOgreTest, FilesOfTheMountedPaksAreRead) {
  InitCRC32();
  DateTime      time;
  File          scene_data, mesh_data;
  const std::string scene = Scene(Node("n", "FromPak", "a.mesh"));
  scene_data.writeMem().put(scene.data(), Int(scene.size()));
  mesh_data.writeMem().put(SHARED_MESH.data(), Int(SHARED_MESH.size()));
  Memb<PakNode> nodes;
  PakNode&      folder = nodes.New().set(u"ogre", null, &time, true, 0, true);
  folder.children.New().set(u"s.scene", scene_data, &time);
  folder.children.New().set(u"a.mesh.xml", mesh_data, &time);
  ASSERT_TRUE(PakCreate(nodes, path("data.pak")));
  ASSERT_TRUE(Paks.addTry(path("data.pak")));
  // The result is kept instead of asserted at once: Paks is shared by the whole program, and an
  // assertion that left the test here would keep the pak mounted for the tests that follow. The
  // null outputs also show that a caller may ask for the mesh alone.
  const Bool ok = ImportOgre(Str("ogre/s.scene"), &mesh, nullptr, nullptr, nullptr, nullptr);
  Paks.del();
  ASSERT_TRUE(ok);
  ASSERT_EQ(mesh.parts.elms(), 1);
  EXPECT_STREQ(mesh.parts[0].name, "FromPak");
}

TEST_F(ImportOgreTest, TheDispatcherReadsSceneFiles) {
  write("a.mesh.xml", SHARED_MESH);
  write("x.SCENE", Scene(Node("n", "e", "a.mesh")));
  ASSERT_TRUE(Import(path("x.SCENE"), &mesh, &skeleton, &animations, &materials, &pmi));
  EXPECT_EQ(mesh.parts.elms(), 1);
}

TEST_F(ImportOgreTest, WithoutAMeshOnlyTheSkeletonAndMaterialsAreRead) {
  write("rig.skeleton.xml", SKELETON);
  write("h.mesh.xml", "<mesh><skeletonlink name=\"rig.skeleton\"/>" + SHARED_MESH.substr(SHARED_MESH.find("<shared")));
  write("m.material", "material Red\n{\n}\n");
  ASSERT_TRUE(ImportOgre(path("s.scene"), nullptr, nullptr, nullptr, nullptr, nullptr) == false); // not written yet
  write("s.scene", Scene(Node("n", "e", "h.mesh"),
                         "<externals><item type=\"material\"><file name=\"m.material\"/></item></externals>"));
  // The mesh files must be opened even though no mesh is wanted, since the link to the skeleton is
  // found only in them.
  ASSERT_TRUE(ImportOgre(path("s.scene"), nullptr, &skeleton, nullptr, &materials, &pmi));
  EXPECT_EQ(skeleton.bones.elms(), 2);
  EXPECT_EQ(materials.elms(), 1);
  EXPECT_EQ(pmi.elms(), 0);
}
} // namespace import_ogre_test
