// assimp as an independent reader of the same X files: every form the
// stand-in reads must give the same placed positions, triangle counts,
// frame names, bone names and bone offset matrices. assimp turns the file
// right-handed (z negated, matrices as column vectors conjugated by that
// flip), which the comparison undoes.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/x_files.h"

#include "d3dx_allocator_fixture.h"

namespace d3dx_xfile_oracle_test {
namespace D9 = Platform::D3D9;
using D9::DWORD;
using Point = std::array<double, 3>;
using Matrix = std::array<double, 16>; // rows of the row-vector convention

// What both readers must agree on.
struct Model {
  std::vector<Point>            positions; // placed, sorted, near-duplicates removed
  size_t                        triangles = 0;
  std::set<std::string>         frames;    // named frames only
  std::map<std::string, Matrix> offsets;   // bone name → offset matrix
};

void Finish(Model& m) {
  std::sort(m.positions.begin(), m.positions.end());
  auto near = [](const Point& a, const Point& b) {
    return std::fabs(a[0] - b[0]) <= 1e-5 && std::fabs(a[1] - b[1]) <= 1e-5 && std::fabs(a[2] - b[2]) <= 1e-5;
  };
  m.positions.erase(std::unique(m.positions.begin(), m.positions.end(), near), m.positions.end());
}

// assimp's column-vector matrix in the file's left-handed rows: F Mᵀ F with F = diag(1, 1, -1, 1).
Matrix FromAssimp(const aiMatrix4x4& m) {
  const double sign[4] = {1, 1, -1, 1};
  Matrix       out;
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) out[size_t(r) * 4 + c] = double(m[c][r]) * sign[r] * sign[c];
  return out;
}

void WalkAssimp(const aiScene* scene, const aiNode* node, const aiMatrix4x4& parent, Model& out) {
  const aiMatrix4x4 global = parent * node->mTransformation;
  if (node->mName.length && std::strcmp(node->mName.C_Str(), "$dummy_root") != 0) out.frames.insert(node->mName.C_Str());
  for (unsigned i = 0; i < node->mNumMeshes; i++) {
    const aiMesh* mesh = scene->mMeshes[node->mMeshes[i]];
    for (unsigned f = 0; f < mesh->mNumFaces; f++) out.triangles += mesh->mFaces[f].mNumIndices == 3;
    for (unsigned v = 0; v < mesh->mNumVertices; v++) {
      const aiVector3D p = global * mesh->mVertices[v];
      out.positions.push_back({p.x, p.y, -p.z});
    }
    for (unsigned b = 0; b < mesh->mNumBones; b++)
      out.offsets[mesh->mBones[b]->mName.C_Str()] = FromAssimp(mesh->mBones[b]->mOffsetMatrix);
  }
  for (unsigned c = 0; c < node->mNumChildren; c++) WalkAssimp(scene, node->mChildren[c], global, out);
}

Model ByAssimp(const std::string& file) {
  Assimp::Importer importer;
  const aiScene*   scene = importer.ReadFile(file, aiProcess_Triangulate);
  Model            m;
  EXPECT_TRUE(scene) << importer.GetErrorString();
  if (scene) WalkAssimp(scene, scene->mRootNode, aiMatrix4x4(), m);
  Finish(m);
  return m;
}

Matrix FromD3dx(const D9::D3DXMATRIX& x) {
  Matrix out;
  for (int i = 0; i < 16; i++) out[size_t(i)] = x.m[i / 4][i % 4];
  return out;
}

void WalkOurs(const D9::D3DXFRAME* frame, const D9::D3DXMATRIX& parent, Model& out) {
  for (; frame; frame = frame->pFrameSibling) {
    D9::D3DXMATRIX combined;
    D9::D3DXMatrixMultiply(&combined, &frame->TransformationMatrix, &parent);
    if (frame->Name && *frame->Name) out.frames.insert(frame->Name);
    for (const D9::D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
      D9::ID3DXMesh* mesh = c->MeshData.pMesh;
      out.triangles += mesh->GetNumFaces();
      void* p = nullptr;
      EXPECT_EQ(mesh->LockVertexBuffer(D9::D3DLOCK_READONLY, &p), D9::D3D_OK);
      for (DWORD v = 0; p && v < mesh->GetNumVertices(); v++) {
        float x[3]; // the position leads every vertex
        std::memcpy(x, static_cast<const uint8_t*>(p) + size_t(v) * mesh->GetNumBytesPerVertex(), 12);
        Point placed;
        for (int k = 0; k < 3; k++)
          placed[size_t(k)] = x[0] * combined.m[0][k] + x[1] * combined.m[1][k] + x[2] * combined.m[2][k] + combined.m[3][k];
        out.positions.push_back(placed);
      }
      mesh->UnlockVertexBuffer();
      if (D9::ID3DXSkinInfo* s = c->pSkinInfo)
        for (DWORD b = 0; b < s->GetNumBones(); b++) out.offsets[s->GetBoneName(b)] = FromD3dx(*s->GetBoneOffsetMatrix(b));
    }
    WalkOurs(frame->pFrameFirstChild, combined, out);
  }
}

void ExpectSame(const Model& ours, const Model& theirs, const std::string& what) {
  EXPECT_EQ(ours.triangles, theirs.triangles) << what;
  EXPECT_EQ(ours.frames, theirs.frames) << what;
  ASSERT_EQ(ours.positions.size(), theirs.positions.size()) << what;
  for (size_t i = 0; i < ours.positions.size(); i++)
    for (size_t k = 0; k < 3; k++) EXPECT_NEAR(ours.positions[i][k], theirs.positions[i][k], 1e-5) << what << " " << i;
  ASSERT_EQ(ours.offsets.size(), theirs.offsets.size()) << what;
  for (const auto& [name, m] : theirs.offsets) {
    auto it = ours.offsets.find(name);
    ASSERT_NE(it, ours.offsets.end()) << what << " " << name;
    for (size_t i = 0; i < 16; i++) EXPECT_NEAR(it->second[i], m[i], 1e-5) << what << " " << name << " " << i;
  }
}

// A hip moved up with an arm turned a quarter about z under it; the arm's
// pentagon is skinned to both with offsets that undo their rest poses.
const char* const X_ARM = R"(xof 0303txt 0032
Frame Hip {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,1.0,0.0,1.0;; }
 Frame Arm {
  FrameTransformMatrix { 0.0,1.0,0.0,0.0, -1.0,0.0,0.0,0.0, 0.0,0.0,1.0,0.0, 1.0,0.0,0.5,1.0;; }
  Mesh Hand {
   5; 0.0;0.0;0.0;, 2.0;0.0;0.0;, 2.0;1.0;0.25;, 1.0;2.0;0.5;, 0.0;1.0;0.0;;
   2; 5;0,1,2,3,4;, 3;0,2,4;;
   SkinWeights { "Hip"; 2; 0,4; 1.0,0.5;
    1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,-1.0,0.0,1.0;; }
   SkinWeights { "Arm"; 4; 1,2,3,4; 1.0,1.0,1.0,0.5;
    0.0,-1.0,0.0,0.0, 1.0,0.0,0.0,0.0, 0.0,0.0,1.0,0.0, 1.0,1.0,-0.5,1.0;; }
  }
 }
}
)";

class D3dxXFileOracle : public d3dx_allocator_fixture::D3dxXFileFixture {
 protected:
  // Ours and assimp's view of one file, in each form the stand-in reads.
  void compare(const std::string& text, size_t triangles) {
    const struct {
      const char* form;
      std::string bytes;
    } forms[] = {{"text", text},
                 {"binary", MVTest::XToBinary(text)},
                 {"binary, 64-bit floats", MVTest::XToBinary(text, true)},
                 {"compressed text", MVTest::XCompress(text, 256)},
                 {"compressed binary", MVTest::XCompress(MVTest::XToBinary(text), 256)}};
    for (const auto& f : forms) {
      ASSERT_EQ(load(f.bytes), D9::D3D_OK) << f.form;
      Model ours;
      D9::D3DXMATRIX identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
      WalkOurs(root, identity, ours);
      Finish(ours);
      EXPECT_EQ(ours.triangles, triangles) << f.form;
      ExpectSame(ours, ByAssimp(Platform::ToUtf8(write(f.bytes))), f.form);
      D9::D3DXFrameDestroy(root, &alloc);
      root = nullptr;
    }
  }
};

TEST_F(D3dxXFileOracle, CubeUnderATranslatedFrame) { compare(MVTest::X_CUBE, 12); }
TEST_F(D3dxXFileOracle, SkinnedStripWithALooseMesh) { compare(MVTest::X_SKINNED_STRIP, 2); }
TEST_F(D3dxXFileOracle, TurnedArmWithAPentagonAndRotatedOffsets) { compare(X_ARM, 4); }
} // namespace d3dx_xfile_oracle_test
