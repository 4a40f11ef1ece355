// assimp reads the same B3D file as an independent oracle: the triangle
// count, the set of placed positions (assimp's z turned back), the bone
// names and the key counts per bone must agree.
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

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "import/import_b3d.h"
#include "mesh/mesh.h"
#include "testing/b3d_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace assimp_b3d_oracle_test {
using namespace MVTest;
using Point = std::array<Dbl, 3>;

// One reader's view of a B3D file, filled by B3dByAssimp or B3dByOurs so that the test compares
// two values of the same type. Key counts are held by bone name, and a bone without keys of a kind
// has no entry in that map.
struct B3dSummary {
  Int                        tris = 0;
  std::vector<Point>         positions; // sorted, duplicates removed
  std::set<std::string>      bones;
  std::map<std::string, Int> rotation_keys, position_keys;
};

// Sorts, then drops near duplicates. std::unique only merges neighbours, so the sort has to come
// first. Without this step the sizes would differ whenever one reader stores a shared corner more
// often than the other.
void UniqueB3dPoints(std::vector<Point>& p) {
  std::sort(p.begin(), p.end());
  auto near = [](const Point& a, const Point& b) {
    return std::fabs(a[0] - b[0]) <= 1e-4 && std::fabs(a[1] - b[1]) <= 1e-4 && std::fabs(a[2] - b[2]) <= 1e-4;
  };
  p.erase(std::unique(p.begin(), p.end(), near), p.end());
}

// Walks the node tree depth first, multiplying each node's transform onto its parent's, so
// vertices land where the whole chain puts them. A mesh referenced by two nodes is counted twice,
// once per placement.
void B3dByAssimpNode(const aiScene* scene, const aiNode* node, const aiMatrix4x4& parent, B3dSummary& s) {
  const aiMatrix4x4 global = parent * node->mTransformation;
  for (unsigned i = 0; i < node->mNumMeshes; i++) {
    const aiMesh* mesh = scene->mMeshes[node->mMeshes[i]];
    // The comparison adds 1 for a face of three indices and 0 for points, lines or larger
    // polygons.
    for (unsigned f = 0; f < mesh->mNumFaces; f++) s.tris += mesh->mFaces[f].mNumIndices == 3;
    for (unsigned v = 0; v < mesh->mNumVertices; v++) {
      const aiVector3D p = global * mesh->mVertices[v];
      s.positions.push_back({p.x, p.y, -p.z});
    }
    for (unsigned b = 0; b < mesh->mNumBones; b++) s.bones.insert(mesh->mBones[b]->mName.C_Str());
  }
  for (unsigned c = 0; c < node->mNumChildren; c++) B3dByAssimpNode(scene, node->mChildren[c], global, s);
}

// Returns an empty summary when the read fails; the check is EXPECT because a gtest ASSERT cannot
// be used in a function that returns a value. The importer owns the scene, so everything needed is
// copied into the summary before it goes out of scope.
B3dSummary B3dByAssimp(const std::string& file) {
  Assimp::Importer importer;
  const aiScene*   scene = importer.ReadFile(file, 0);
  B3dSummary       s;
  EXPECT_TRUE(scene) << importer.GetErrorString();
  if (!scene) return s;
  B3dByAssimpNode(scene, scene->mRootNode, aiMatrix4x4(), s);
  for (unsigned a = 0; a < scene->mNumAnimations; a++)
    for (unsigned c = 0; c < scene->mAnimations[a]->mNumChannels; c++) {
      const aiNodeAnim* ch = scene->mAnimations[a]->mChannels[c];
      // Needs the bone names gathered by the node walk above, so the walk must run first. Channels
      // of nodes that no mesh uses as a bone are left out.
      if (!s.bones.count(ch->mNodeName.C_Str())) continue;
      // The count is tested before the map is touched: operator[] would otherwise add a zero
      // entry, and the maps would no longer compare equal to ours.
      if (ch->mNumRotationKeys) s.rotation_keys[ch->mNodeName.C_Str()] += Int(ch->mNumRotationKeys);
      if (ch->mNumPositionKeys) s.position_keys[ch->mNodeName.C_Str()] += Int(ch->mNumPositionKeys);
    }
  UniqueB3dPoints(s.positions);
  return s;
}

// Takes vertices as the importer stored them, with no node transform and no change of sign, so the
// mesh must already be in placed file coordinates.
B3dSummary B3dByOurs(const Mesh& mesh, const Skeleton& skel, const Animation& anim) {
  B3dSummary s;
  for (Int i = 0; i < mesh.parts.elms(); i++) {
    const MeshBase& b = mesh.parts[i].base;
    s.tris += b.tris();
    for (Int v = 0; v < b.vtxs(); v++) s.positions.push_back({b.vtx.pos(v).x, b.vtx.pos(v).y, b.vtx.pos(v).z});
  }
  for (Int i = 0; i < skel.bones.elms(); i++) s.bones.insert(skel.bones[i].name);
  for (Int b = 0; b < anim.bones.elms(); b++) {
    if (anim.bones[b].orns.elms()) s.rotation_keys[anim.bones[b].name] += anim.bones[b].orns.elms();
    if (anim.bones[b].poss.elms()) s.position_keys[anim.bones[b].name] += anim.bones[b].poss.elms();
  }
  UniqueB3dPoints(s.positions);
  return s;
}

TEST(AssimpB3dOracle, TrianglesPositionsBonesAndKeyCounts) {
  // A root placed and turned about y holding a skinned mesh of two triangle
  // lists; a bone chain below it with keys; a plain node beside it.
  std::vector<float> vertices;
  // A grid of three by two points with rising z: i = 4 gives (1, 1, 1).
  for (int i = 0; i < 6; i++) vertices.insert(vertices.end(), {float(i % 3), float(i / 3), 0.25f * float(i)});
  const std::string mesh = B3dMeshChunk(B3dVrtsChunk(0, 0, 0, vertices) + B3dTrisChunk(0, {0, 1, 4, 0, 4, 3}) +
                                        B3dTrisChunk(0, {1, 2, 5}));
  const std::string hand = B3dNodeChunk("hand", {0, 1, 0}, {1, 1, 1}, {1, 0, 0, 0},
                                        B3dBoneChunk({{2, 1}, {5, 1}}) +
                                            B3dKeysChunk(5, {{1, {0, 1, 0, 1, 0, 0, 0}}, {5, {0, 1, 0, 0.8f, 0.6f, 0, 0}}, {9, {0, 1, 0, 1, 0, 0, 0}}}));
  // Arm weights vertices 0, 1, 3 and 4 and hand weights 2 and 5, so all six vertices of the
  // skinned mesh have a bone.
  const std::string arm = B3dNodeChunk("arm", {1, 0, 0}, {1, 1, 1}, {1, 0, 0, 0},
                                       B3dBoneChunk({{0, 1}, {1, 0.5f}, {3, 1}, {4, 1}}) +
                                           B3dKeysChunk(5, {{1, {1, 0, 0, 1, 0, 0, 0}}, {9, {1, 0.5f, 0, 0.6f, 0, 0, 0.8f}}}) + hand);
  const std::string other = B3dNodeChunk("other", {0, 0, 5}, {1, 1, 1}, {1, 0, 0, 0},
                                         B3dMeshChunk(B3dVrtsChunk(0, 0, 0, {0, 0, 0, 1, 0, 0, 0, 1, 0}) +
                                                      B3dTrisChunk(0, {0, 1, 2})));
  // The quaternion starts with w and has unit length (0.64 + 0.36 = 1), so the turn adds no scale.
  const std::string root =
      B3dNodeChunk("root", {2, 1, -3}, {1, 1, 1}, {0.8f, 0, 0.6f, 0}, mesh + arm + other + B3dAnimChunk(10, 25));
  const std::string file = B3dFile(B3dTexsChunk({{"skin.png", 0}}) +
                                   B3dBrusChunk(1, {{"skin", {1, 1, 1, 1}, 0, 0, {0}}}) + root);
  MVTest::TempDir dir;
  ASSERT_TRUE(MVTest::WriteFile(dir.file("m.b3d"), file));

  Mesh      mesh_out;
  Skeleton  skel;
  Animation anim;
  ASSERT_TRUE(ImportB3D(Str(dir.file("m.b3d").c_str()), &mesh_out, &skel, &anim, nullptr, nullptr));
  const B3dSummary ours = B3dByOurs(mesh_out, skel, anim), theirs = B3dByAssimp(dir.file("m.b3d"));
  // Two triangles and one from the skinned mesh, plus one from the plain node.
  EXPECT_EQ(ours.tris, 4);
  EXPECT_EQ(ours.tris, theirs.tris);
  EXPECT_EQ(ours.bones, (std::set<std::string>{"arm", "hand"}));
  EXPECT_EQ(ours.bones, theirs.bones);
  EXPECT_EQ(ours.rotation_keys, theirs.rotation_keys);
  EXPECT_EQ(ours.position_keys, theirs.position_keys);
  // Must stop here on a mismatch, since the loop below indexes both lists with one counter.
  ASSERT_EQ(ours.positions.size(), theirs.positions.size());
  for (size_t i = 0; i < ours.positions.size(); i++)
    for (size_t k = 0; k < 3; k++) EXPECT_NEAR(ours.positions[i][k], theirs.positions[i][k], 1e-4) << i;
}
} // namespace assimp_b3d_oracle_test
