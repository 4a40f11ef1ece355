// OGRE XML import on damaged files, under the sanitizers: each of the four
// files (scene, mesh, skeleton, material script) cut at every byte, with
// bytes flipped, with attribute values set to 0, -1, 1e30 and NaN, and with
// elements duplicated or dropped, while the other three stay whole. Every
// case answers true or false with consistent outputs, and none hangs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "import/import_ogre.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/mutations.h"
#include "testing/temp_dir.h"
#include "testing/watchdog.h"

using namespace MV;

namespace ogre_mutation_test {
// Node "b" sits inside "a" and both place the same mesh, so one mesh file yields two placements.
// The quaternion is not of unit length: 0.49 + 0.49 = 0.98.
const std::string SCENE =
    "<scene><externals><item type=\"material\"><file name=\"m.material\"/></item></externals><nodes>\n"
    "<node name=\"a\"><position x=\"1\" y=\"2\" z=\"3\"/><rotation qx=\"0\" qy=\"0.7\" qz=\"0\" qw=\"0.7\"/>\n"
    "<scale x=\"2\" y=\"2\" z=\"2\"/><entity name=\"e\" meshFile=\"m.mesh\"/>\n"
    "<node name=\"b\"><entity name=\"f\" meshFile=\"m.mesh\"/></node></node>\n</nodes></scene>\n";
// Uneven even before any damage: two shared vertices lack the declared normal and texture
// coordinate, and the second sub-mesh has no material, announces three vertices but lists one with
// only an x, and announces two faces but lists one.
const std::string MESH =
    "<mesh><skeletonlink name=\"m.skeleton\"/>\n<sharedgeometry vertexcount=\"3\">\n"
    "<vertexbuffer positions=\"true\" normals=\"true\" texture_coords=\"1\">\n"
    "<vertex><position x=\"0\" y=\"0\" z=\"0\"/><normal x=\"0\" y=\"0\" z=\"1\"/><texcoord u=\"0\" v=\"1\"/></vertex>\n"
    "<vertex><position x=\"1\" y=\"0\" z=\"0\"/></vertex>\n<vertex><position x=\"0\" y=\"1\" z=\"0\"/></vertex>\n"
    "</vertexbuffer></sharedgeometry>\n<submeshes>\n"
    "<submesh material=\"red\" usesharedvertices=\"true\"><faces count=\"1\"><face v1=\"0\" v2=\"1\" v3=\"2\"/>"
    "</faces></submesh>\n"
    "<submesh usesharedvertices=\"false\"><geometry vertexcount=\"3\"><vertexbuffer>"
    "<vertex><position x=\"5\"/></vertex></vertexbuffer></geometry>\n<boneassignments><vertexboneassignment "
    "vertexindex=\"0\" boneindex=\"1\" weight=\"1\"/></boneassignments>\n<faces count=\"2\"><face v1=\"0\" v2=\"1\" "
    "v3=\"2\"/></faces></submesh>\n</submeshes>\n<boneassignments><vertexboneassignment vertexindex=\"1\" "
    "boneindex=\"0\" weight=\"0.5\"/></boneassignments></mesh>\n";
// Bone "c" carries neither position nor rotation, so the reader has to cope with a bone that has
// only an id and a name.
const std::string SKELETON =
    "<skeleton><bones>\n<bone id=\"0\" name=\"r\"><position x=\"0\" y=\"1\" z=\"0\"/><rotation angle=\"1\">"
    "<axis x=\"0\" y=\"1\" z=\"0\"/></rotation></bone>\n<bone id=\"1\" name=\"c\"/>\n</bones>\n"
    "<bonehierarchy><boneparent bone=\"c\" parent=\"r\"/></bonehierarchy></skeleton>\n";
// Neither test writes a.png, so the texture name refers to a file that is not in the folder.
const std::string MATERIAL =
    "material red\n{\n technique\n {\n  pass\n  {\n   diffuse 1 0 0 1\n   texture_unit\n   {\n    texture a.png\n"
    "   }\n  }\n }\n}\n";

// Each quoted attribute value in turn set to 0, -1, 1e30 and NaN.
void ForEachValueSwap(const std::string& s, const MVTest::MutationCase& run) {
  // Offsets refer to the untouched text, so each case changes a single value. For x="1", at is the
  // equals sign: the text up to and including the opening quote is kept, the new value follows,
  // and the rest resumes at the closing quote, giving x="NaN". The material script has no such
  // pattern and gets no cases here.
  for (size_t at = s.find("=\""); at != std::string::npos; at = s.find("=\"", at + 1)) {
    size_t end = s.find('"', at + 2);
    // Without a closing quote, s.substr(end) would throw.
    if (end == std::string::npos) break;
    for (const char* v : {"0", "-1", "1e30", "NaN"})
      run(std::string("value ") + v + " at " + std::to_string(at), s.substr(0, at + 2) + v + s.substr(end));
  }
}

// Each line (one or a few elements) in turn dropped, and doubled.
void ForEachLineDropAndCopy(const std::string& s, const MVTest::MutationCase& run) {
  for (size_t at = 0; at < s.size();) {
    size_t end = s.find('\n', at);
    // The line break counts as part of the line, so dropping a line leaves no blank one and a
    // doubled line stands on its own. A last line without a break ends at the text's end.
    end = end == std::string::npos ? s.size() : end + 1;
    const std::string line = s.substr(at, end - at);
    run("line dropped at " + std::to_string(at), s.substr(0, at) + s.substr(end));
    run("line doubled at " + std::to_string(at), s.substr(0, end) + line + s.substr(end));
    at = end;
  }
}

TEST(OgreMutation, EveryFileDamagedInTurn) {
  MVTest::TempDir  dir;
  MVTest::Watchdog dog;
  // Parallel to texts. Index 0 must stay the scene: it is the file handed to ImportOgre and the
  // one that pick == 0 refers to below.
  const std::string names[] = {"s.scene", "m.mesh.xml", "m.skeleton.xml", "m.material"};
  const std::string texts[] = {SCENE, MESH, SKELETON, MATERIAL};
  // The outputs are shared by the cases and not cleared in between, so anything an import leaves
  // over from the case before is open to the checks below.
  Mesh              mesh;
  Skeleton          skeleton;
  Memc<XAnimation>  animations;
  Memc<XMaterial>   materials;
  Memc<Int>         pmi;
  Int               cases = 0;
  for (int i = 0; i < 4; i++) ASSERT_TRUE(MVTest::WriteFile(dir.file(names[i]), texts[i]));
  for (int pick = 0; pick < 4; pick++) {
    // A failed ASSERT leaves only this lambda, so the remaining cases still run.
    auto run = [&](const std::string& label, const std::string& bytes) {
      const std::string what = names[pick] + ": " + label;
      dog.begin(what);
      cases++;
      ASSERT_TRUE(MVTest::WriteFile(dir.file(names[pick]), bytes));
      Bool ok = ImportOgre(Str(dir.file(names[0]).c_str()), &mesh, &skeleton, &animations, &materials, &pmi);
      EXPECT_TRUE(ok || pick == 0) << what; // only the scene decides the result
      // No fixture holds an animation, so the list must come back empty whether or not the import
      // succeeded.
      EXPECT_EQ(animations.elms(), 0) << what;
      ASSERT_EQ(pmi.elms(), mesh.parts.elms()) << what;
      for (Int p = 0; p < mesh.parts.elms(); p++) {
        // -1 stands for no material; any other value must be a valid index into the materials of
        // the same import.
        ASSERT_GE(pmi[p], -1) << what;
        ASSERT_LT(pmi[p], materials.elms()) << what;
        const MeshBase& b = mesh.parts[p].base;
        // The cast to unsigned turns a negative index into a huge number, so one comparison covers
        // both ends of the range.
        for (Int t = 0; t < b.tris(); t++)
          for (Int k = 0; k < 3; k++) ASSERT_LT(UInt(b.tri.ind(t)[k]), UInt(b.vtxs())) << what;
      }
      // 255 marks a bone without parent. Any other parent must come earlier in the list, which
      // also rules out cycles.
      for (Int i = 0; i < skeleton.bones.elms(); i++)
        ASSERT_TRUE(skeleton.bones[i].parent == 255 || skeleton.bones[i].parent < i) << what;
    };
    // The five sets of cases each start from the intact text, so damage does not build up from one
    // set to the next.
    MVTest::ForEachTruncation(texts[pick], run);
    MVTest::ForEachByteFlip(texts[pick], 54 + pick, 200, run);
    MVTest::ForEachNumberSwap(texts[pick], run);
    ForEachValueSwap(texts[pick], run);
    ForEachLineDropAndCopy(texts[pick], run);
    ASSERT_TRUE(MVTest::WriteFile(dir.file(names[pick]), texts[pick])); // whole again for the next file's turn
  }
  // Guards against generators that produce few or no cases, which would let the test pass without
  // checking much.
  EXPECT_GT(cases, 1000);
}

TEST(OgreMutation, TheWholeFixtureReadsAsExpected) {
  // The fixture itself gives what the damaged copies start from.
  MVTest::TempDir   dir;
  const std::string names[] = {"s.scene", "m.mesh.xml", "m.skeleton.xml", "m.material"};
  const std::string texts[] = {SCENE, MESH, SKELETON, MATERIAL};
  for (int i = 0; i < 4; i++) ASSERT_TRUE(MVTest::WriteFile(dir.file(names[i]), texts[i]));
  Mesh            mesh;
  Skeleton        skeleton;
  Memc<XMaterial> materials;
  Memc<Int>       pmi;
  ASSERT_TRUE(ImportOgre(Str(dir.file(names[0]).c_str()), &mesh, &skeleton, nullptr, &materials, &pmi));
  EXPECT_EQ(mesh.parts.elms(), 4); // two sub-meshes with faces, placed twice
  EXPECT_EQ(skeleton.bones.elms(), 2);
  EXPECT_EQ(materials.elms(), 1);
  ASSERT_EQ(pmi.elms(), 4);
  // The first sub-mesh names "red", the only material, and the second names none.
  EXPECT_EQ(pmi[0], 0);
  EXPECT_EQ(pmi[1], -1);
}
} // namespace ogre_mutation_test
