// assimp as an independent reader of the same OGRE mesh XML (with its
// skeleton and material script): triangle counts and used positions per
// material, and the bone names, must agree with ours. OGRE data gets no
// axis conversion on either side, and the scene places the mesh unmoved.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "animation/skeleton.h"
#include "import/import_ogre.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace ogre_assimp_oracle_test {
// One per material name, filled on each side in two steps: Add appends a position for each
// triangle corner, then Finish sorts the list and removes repeats. Before Finish the list holds
// three entries per triangle, so Finish must run on both maps before they are compared.
struct Summary {
  Int                             tris = 0;
  std::vector<std::array<Dbl, 3>> positions; // sorted, each once
};
using Summaries = std::map<std::string, Summary>;

void Add(Summary& s, Flt x, Flt y, Flt z) { s.positions.push_back({x, y, z}); }
// Sorting has to come first, because std::unique only drops equal neighbours. Afterwards neither
// the triangle order nor the way a reader shares or splits vertices shows in the list, only which
// points are used.
void Finish(Summaries& all) {
  for (auto& [name, s] : all) {
    std::sort(s.positions.begin(), s.positions.end());
    s.positions.erase(std::unique(s.positions.begin(), s.positions.end()), s.positions.end());
  }
}

// std::to_string writes six decimals, enough to hold the quarters and halves used here exactly.
std::string Vtx(Flt x, Flt y, Flt z) {
  return "<vertex><position x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"" +
         std::to_string(z) + "\"/><normal x=\"0\" y=\"1\" z=\"0\"/></vertex>\n";
}
std::string Tri(Int a, Int b, Int c) {
  return "<face v1=\"" + std::to_string(a) + "\" v2=\"" + std::to_string(b) + "\" v3=\"" + std::to_string(c) + "\"/>\n";
}
std::string Weight(Int v, Int bone, Flt w) {
  return "<vertexboneassignment vertexindex=\"" + std::to_string(v) + "\" boneindex=\"" + std::to_string(bone) +
         "\" weight=\"" + std::to_string(w) + "\"/>\n";
}

TEST(OgreAssimpOracle, TrianglesPositionsPerMaterialAndBoneNames) {
  MVTest::TempDir dir;
  // Shared geometry: a 3 x 3 grid of points; sub-mesh "Stone" uses part of
  // it, sub-mesh "Wood" has its own points; every point is weighted.
  std::string shared = "<sharedgeometry vertexcount=\"9\"><vertexbuffer positions=\"true\" normals=\"true\">\n";
  // The point index is y * 3 + x. The height factor (x * y) % 2 is 1 only at x = y = 1, so point 4
  // is raised to 0.25 and the others stay at 0.
  for (Int y = 0; y < 3; y++)
    for (Int x = 0; x < 3; x++) shared += Vtx(Flt(x), Flt((x * y) % 2) * 0.25f, Flt(y));
  shared += "</vertexbuffer></sharedgeometry>\n";
  // These four triangles use points 0 to 5. Points 6, 7 and 8 belong to no triangle, which is why
  // both summaries go through triangle corners and not through whole vertex lists.
  std::string stone = "<submesh material=\"Stone\" usesharedvertices=\"true\"><faces count=\"4\">" + Tri(0, 1, 4) +
                      Tri(0, 4, 3) + Tri(1, 2, 5) + Tri(1, 5, 4) + "</faces></submesh>\n";
  // Face and weight indexes count within the sub-mesh's own four points here. The weights all go
  // to bone 2, which the shared weights below leave out.
  std::string wood = "<submesh material=\"Wood\" usesharedvertices=\"false\"><faces count=\"2\">" + Tri(0, 1, 2) +
                     Tri(0, 2, 3) + "</faces><geometry vertexcount=\"4\"><vertexbuffer positions=\"true\" "
                     "normals=\"true\">\n" + Vtx(5, 0, 0) + Vtx(6, 0, 0) + Vtx(6, 1, 0.5f) + Vtx(5, 1, 0.5f) +
                     "</vertexbuffer></geometry><boneassignments>" + Weight(0, 2, 1) + Weight(1, 2, 1) +
                     Weight(2, 2, 1) + Weight(3, 2, 1) + "</boneassignments></submesh>\n";
  std::string weights = "<boneassignments>";
  // Even points go to bone 0 and odd ones to bone 1. Together with bone 2 from "Wood" each bone
  // has weights, which matters because the assimp names are gathered from the bones attached to
  // its meshes.
  for (Int v = 0; v < 9; v++) weights += Weight(v, v % 2, 1);
  weights += "</boneassignments>\n";
  MVTest::WriteFile(dir.file("model.mesh.xml"), "<mesh>\n" + shared + "<submeshes>\n" + stone + wood +
                                                    "</submeshes>\n<skeletonlink name=\"model.skeleton\"/>\n" +
                                                    weights + "</mesh>\n");
  MVTest::WriteFile(dir.file("model.skeleton.xml"),
                    "<skeleton><bones>\n"
                    "<bone id=\"0\" name=\"Hips\"><position x=\"0\" y=\"1\" z=\"0\"/><rotation angle=\"0\"><axis x=\"1\" "
                    "y=\"0\" z=\"0\"/></rotation></bone>\n"
                    "<bone id=\"1\" name=\"Spine\"><position x=\"0\" y=\"0.5\" z=\"0\"/><rotation angle=\"0.5\"><axis "
                    "x=\"0\" y=\"0\" z=\"1\"/></rotation></bone>\n"
                    "<bone id=\"2\" name=\"Head\"><position x=\"0\" y=\"0.5\" z=\"0\"/><rotation angle=\"0\"><axis x=\"1\" "
                    "y=\"0\" z=\"0\"/></rotation></bone>\n"
                    "</bones><bonehierarchy><boneparent bone=\"Spine\" parent=\"Hips\"/><boneparent bone=\"Head\" "
                    "parent=\"Spine\"/></bonehierarchy></skeleton>\n");
  MVTest::WriteFile(dir.file("model.material"),
                    "material Stone\n{\n technique\n {\n  pass\n  {\n   diffuse 0.5 0.5 0.5 1\n  }\n }\n}\n"
                    "material Wood\n{\n technique\n {\n  pass\n  {\n   diffuse 0.6 0.4 0.2 1\n  }\n }\n}\n");
  // Only our reader starts from the scene; assimp opens the mesh XML directly. The scene says
  // "model.mesh" while the file written above is "model.mesh.xml".
  MVTest::WriteFile(dir.file("model.scene"),
                    "<scene><externals><item type=\"material\"><file name=\"model.material\"/></item></externals>"
                    "<nodes><node name=\"n\"><entity name=\"model\" meshFile=\"model.mesh\"/></node></nodes></scene>");

  Mesh            mesh;
  Skeleton        skeleton;
  Memc<XMaterial> materials;
  Memc<Int>       pmi;
  ASSERT_TRUE(ImportOgre(Str(dir.file("model.scene").c_str()), &mesh, &skeleton, nullptr, &materials, &pmi));
  Summaries ours;
  for (Int i = 0; i < mesh.parts.elms(); i++) {
    // Stops before a -1, the index of a part without material, could be used on the material list.
    ASSERT_GE(pmi[i], 0);
    // Parts with the same material add up in one entry, so the number and order of parts need not
    // match assimp's meshes.
    Summary&        s = ours[std::string(Str8(materials[pmi[i]].name)())];
    const MeshBase& b = mesh.parts[i].base;
    s.tris += b.tris();
    for (Int t = 0; t < b.tris(); t++)
      for (Int k = 0; k < 3; k++) {
        const Vec& p = b.vtx.pos(b.tri.ind(t)[k]);
        Add(s, p.x, p.y, p.z);
      }
  }
  Finish(ours);

  // The importer owns the scene it returns, so it has to live as long as the pointer is used.
  Assimp::Importer importer;
  // Flags of 0 ask for no optional post-processing, so the data is compared as assimp read it.
  const aiScene*   scene = importer.ReadFile(dir.file("model.mesh.xml"), 0);
  ASSERT_TRUE(scene) << importer.GetErrorString();
  Summaries             theirs;
  std::set<std::string> their_bones;
  for (unsigned m = 0; m < scene->mNumMeshes; m++) {
    const aiMesh* am = scene->mMeshes[m];
    aiString      name;
    scene->mMaterials[am->mMaterialIndex]->Get(AI_MATKEY_NAME, name);
    Summary& s = theirs[name.C_Str()];
    for (unsigned f = 0; f < am->mNumFaces; f++) {
      if (am->mFaces[f].mNumIndices != 3) continue;
      s.tris++;
      for (unsigned k = 0; k < 3; k++) {
        const aiVector3D& p = am->mVertices[am->mFaces[f].mIndices[k]];
        Add(s, p.x, p.y, p.z);
      }
    }
    for (unsigned b = 0; b < am->mNumBones; b++) their_bones.insert(am->mBones[b]->mName.C_Str());
  }
  Finish(theirs);

  ASSERT_EQ(ours.size(), theirs.size());
  // A fixed count, so that two readers agreeing on too few triangles still fail. It follows the
  // size check because operator[] would add a missing "Stone" to the map.
  EXPECT_EQ(ours["Stone"].tris, 4);
  for (const auto& [name, s] : theirs) {
    // With equal map sizes, finding each assimp name among ours shows that both hold the same
    // names. It also keeps ours[name] from creating an empty entry.
    ASSERT_TRUE(ours.count(name)) << name;
    const Summary& o = ours[name];
    EXPECT_EQ(o.tris, s.tris) << name;
    // Positions are paired by their rank in the sorted lists, so the lengths must agree before the
    // loop indexes both.
    ASSERT_EQ(o.positions.size(), s.positions.size()) << name;
    for (size_t i = 0; i < s.positions.size(); i++)
      for (Int k = 0; k < 3; k++) EXPECT_NEAR(o.positions[i][k], s.positions[i][k], 1e-5) << name;
  }
  std::set<std::string> our_bones;
  for (Int i = 0; i < skeleton.bones.elms(); i++) our_bones.insert(skeleton.bones[i].name);
  // The set merges repeated names, so a size of 3 means three distinct ones.
  EXPECT_EQ(our_bones.size(), 3u);
  EXPECT_EQ(our_bones, their_bones);
}
} // namespace ogre_assimp_oracle_test
