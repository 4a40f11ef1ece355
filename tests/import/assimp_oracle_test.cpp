#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "import/import_obj.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace assimp_oracle_test {
// Per material name: the triangle count and the sorted set of positions the
// triangles use, in the file's axes.
struct Summary {
  Int                               tris = 0;
  std::vector<std::array<Dbl, 3>>   positions;
};
using Summaries = std::map<std::string, Summary>;

void Finish(Summaries& s) {
  for (auto& [name, sum] : s) {
    std::sort(sum.positions.begin(), sum.positions.end());
    auto near = [](const std::array<Dbl, 3>& a, const std::array<Dbl, 3>& b) {
      return std::fabs(a[0] - b[0]) <= 1e-5 && std::fabs(a[1] - b[1]) <= 1e-5 && std::fabs(a[2] - b[2]) <= 1e-5;
    };
    sum.positions.erase(std::unique(sum.positions.begin(), sum.positions.end(), near), sum.positions.end());
  }
}

Summaries ByAssimp(const std::string& file) {
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(file, aiProcess_Triangulate);
  Summaries s;
  EXPECT_TRUE(scene) << importer.GetErrorString();
  if (!scene) return s;
  for (unsigned m = 0; m < scene->mNumMeshes; m++) {
    const aiMesh* mesh = scene->mMeshes[m];
    aiString name;
    scene->mMaterials[mesh->mMaterialIndex]->Get(AI_MATKEY_NAME, name);
    Summary& sum = s[name.C_Str()];
    for (unsigned f = 0; f < mesh->mNumFaces; f++) {
      if (mesh->mFaces[f].mNumIndices != 3) continue;
      sum.tris++;
      for (unsigned c = 0; c < 3; c++) {
        const aiVector3D& p = mesh->mVertices[mesh->mFaces[f].mIndices[c]];
        sum.positions.push_back({p.x, p.y, p.z});
      }
    }
  }
  Finish(s);
  return s;
}

// Ours, with the reader's axis conversion undone by `undo`; parts without a
// material are assimp's default material.
Vec UndoMirrorX(const Vec& p) { return Vec(-p.x, p.y, p.z); }
Summaries ByOurs(const Mesh& mesh, const Memc<XMaterial>& mats, const Memc<Int>& pmi, Vec (*undo)(const Vec&)) {
  Summaries s;
  for (Int i = 0; i < mesh.parts.elms(); i++) {
    const MeshBase& b = mesh.parts[i].base;
    if (!b.faces()) continue;
    std::string name = pmi[i] >= 0 ? std::string(Str8(mats[pmi[i]].name)()) : std::string("DefaultMaterial");
    Summary& sum = s[name];
    sum.tris += b.trisTotal();
    auto add = [&](Int v) {
      Vec p = undo(b.vtx.pos(v));
      sum.positions.push_back({p.x, p.y, p.z});
    };
    for (Int t = 0; t < b.tris(); t++)
      for (Int c = 0; c < 3; c++) add(b.tri.ind(t)[c]);
    for (Int q = 0; q < b.quads(); q++)
      for (Int c = 0; c < 4; c++) add(b.quad.ind(q)[c]);
  }
  Finish(s);
  return s;
}

void ExpectSame(const Summaries& ours, const Summaries& theirs) {
  ASSERT_EQ(ours.size(), theirs.size());
  for (const auto& [name, sum] : theirs) {
    auto it = ours.find(name);
    ASSERT_NE(it, ours.end()) << name;
    EXPECT_EQ(it->second.tris, sum.tris) << name;
    ASSERT_EQ(it->second.positions.size(), sum.positions.size()) << name;
    for (size_t i = 0; i < sum.positions.size(); i++)
      for (Int k = 0; k < 3; k++) EXPECT_NEAR(it->second.positions[i][k], sum.positions[i][k], 1e-5) << name;
  }
}

TEST(AssimpOracle, ObjTrianglesAndPositionsPerMaterial) {
  MVTest::TempDir dir;
  MVTest::WriteFile(dir.file("o.mtl"), "newmtl stone\nKd 0.5 0.5 0.5\nnewmtl wood\nKd 0.6 0.4 0.2\nnewmtl clay\n");
  std::string obj = "mtllib o.mtl\n";
  // A small terrain of quads, a pentagon and loose triangles over three materials.
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 4; x++)
      obj += "v " + std::to_string(x * 0.5) + " " + std::to_string((x * y) % 3 * 0.125) + " " + std::to_string(y * 0.5) + "\n";
  obj += "vt 0 0\nvt 1 0\nvt 1 1\nvn 0 1 0\n";
  obj += "g ground\nusemtl stone\n";
  for (Int y = 0; y < 3; y++)
    for (Int x = 0; x < 3; x++) {
      Int a = y * 4 + x + 1;
      obj += "f " + std::to_string(a) + "/1/1 " + std::to_string(a + 1) + "/2/1 " + std::to_string(a + 5) + "/3/1 " +
             std::to_string(a + 4) + "/2/1\n";
    }
  obj += "v 5 0 0\nv 6 0 0\nv 6.5 1 0\nv 5.5 2 0\nv 4.5 1 0\n";
  obj += "g roof\nusemtl wood\nf 17 18 19 20 21\nf 17 18 19\n";
  obj += "g loose\nusemtl clay\nf 1 2 5\nf 2 6 5\ng more\nusemtl stone\nf 17 1 2\n";
  MVTest::WriteFile(dir.file("o.obj"), obj);

  Mesh mesh;
  Memc<XMaterial> mats;
  Memc<Int> pmi;
  ASSERT_TRUE(ImportOBJ(Str(dir.file("o.obj").c_str()), &mesh, &mats, &pmi));
  Summaries ours = ByOurs(mesh, mats, pmi, UndoMirrorX);
  EXPECT_EQ(ours["stone"].tris, 19);
  ExpectSame(ours, ByAssimp(dir.file("o.obj")));
}
} // namespace assimp_oracle_test
