/*
 * Loads skinned meshes from .x text and checks the bone data read from them and their conversion
 * into meshes with blend weights and blend indices. Convert does the common work: it generates
 * adjacency, runs the conversion, copies the declaration and vertex bytes out and releases the COM
 * objects, so tests look at plain data. Vertices are then decoded by byte offset, which ties the
 * tests to the layout of position, weights, indices. The remaining tests follow the reference
 * counts, the optional remap outputs and what is left in the output pointers after a failure.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/d3dx_skin_info.h"
#include "testing/x_files.h"

#include "d3dx_allocator_fixture.h"

namespace d3dx_skin_info_test {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;
using D9::DWORD;
using D3dxSkinInfo = d3dx_allocator_fixture::D3dxXFileFixture;

// One triangle of three vertices; vertex 0 under `bones` bones with weights
// 1, 2, 3, ... (so the heaviest are the last bones).
std::string ManyBones(int bones) {
  std::string x = "xof 0303txt 0032\nMesh M {\n 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n 1; 3;0,1,2;;\n";
  // Bone b has the weight b + 1 on vertex 0 and an identity offset matrix. Five bones weigh 1 + 2
  // + 3 + 4 + 5 = 15 in all, so the weights are not normalised in the file. Vertices 1 and 2
  // belong to no bone.
  for (int b = 0; b < bones; b++)
    x += " SkinWeights { \"B" + std::to_string(b) + "\"; 1; 0; " + std::to_string(b + 1) +
         ".0; 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }\n";
  return x + "}\n";
}

// The container's skin information, the mesh converted with palette 255.
struct Converted {
  D9::HRESULT                     result = 0;
  DWORD                           max_face = 0, combos = 0;
  // Holds the elements without the end marker, so its size is the number of real elements.
  std::vector<D9::D3DVERTEXELEMENT9> decl;
  std::vector<uint8_t>            vertices;
  DWORD                           stride = 0;
};
Converted Convert(D9::D3DXMESHCONTAINER* c, DWORD palette = 255) {
  Converted      out;
  D9::ID3DXBuffer* combos = nullptr;
  D9::ID3DXMesh*   mesh = nullptr;
  std::vector<DWORD> adjacency(size_t(c->MeshData.pMesh->GetNumFaces()) * 3);
  c->MeshData.pMesh->GenerateAdjacency(0, adjacency.data());
  out.result = c->pSkinInfo->ConvertToIndexedBlendedMesh(c->MeshData.pMesh, D9::D3DXMESH_SYSTEMMEM, palette,
                                                         adjacency.data(), nullptr, nullptr, nullptr, &out.max_face,
                                                         &out.combos, &combos, &mesh);
  // Negative results are failures. Nothing has been handed out then, so there is nothing to
  // release and the remaining fields keep their defaults.
  if (out.result < 0) {
    EXPECT_EQ(mesh, nullptr);
    EXPECT_EQ(combos, nullptr);
    return out;
  }
  D9::D3DVERTEXELEMENT9 decl[D9::MAX_FVF_DECL_SIZE];
  mesh->GetDeclaration(decl);
  for (int i = 0; decl[i].Stream != 0xFF; i++) out.decl.push_back(decl[i]);
  out.stride = mesh->GetNumBytesPerVertex();
  void* p = nullptr;
  mesh->LockVertexBuffer(D9::D3DLOCK_READONLY, &p);
  // The bytes are copied because the locked memory goes away with the mesh below.
  out.vertices.assign(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + size_t(out.stride) * mesh->GetNumVertices());
  mesh->UnlockVertexBuffer();
  EXPECT_NE(combos, nullptr);
  if (combos) {
    // Zero shows that the caller was given the only reference to the buffer.
    EXPECT_EQ(combos->Release(), 0u);
  }
  mesh->Release();
  return out;
}

TEST_F(D3dxSkinInfo, BonesInFileOrderWithOffsetsAndInfluences) {
  ASSERT_EQ(load(MVTest::X_SKINNED_STRIP), D9::D3D_OK);
  D9::D3DXMESHCONTAINER* c = root->pFrameFirstChild->pFrameSibling->pMeshContainer; // the loose mesh's frame follows Bone0
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->pSkinInfo, nullptr);
  D9::ID3DXSkinInfo* s = c->pSkinInfo;
  ASSERT_EQ(s->GetNumBones(), 2u);
  EXPECT_STREQ(s->GetBoneName(0), "Bone0");
  EXPECT_STREQ(s->GetBoneName(1), "Bone1");
  EXPECT_EQ(s->GetBoneName(2), nullptr);
  EXPECT_EQ(s->GetBoneOffsetMatrix(1)->m[3][0], -1.0f);
  // Must hold before GetBoneInfluence is called, as that call fills one entry per influence and
  // the two arrays below have room for two.
  ASSERT_EQ(s->GetNumBoneInfluences(1), 2u);
  DWORD vertices[2];
  float weights[2];
  ASSERT_EQ(s->GetBoneInfluence(1, vertices, weights), D9::D3D_OK);
  EXPECT_EQ(vertices[0], 2u);
  EXPECT_EQ(weights[0], 0.75f);
  DWORD most = 0;
  EXPECT_EQ(s->GetMaxVertexInfluences(&most), D9::D3D_OK);
  EXPECT_EQ(most, 2u);
}

TEST_F(D3dxSkinInfo, ReferencesBalanceOverLoadAndDestroy) {
  ASSERT_EQ(load(MVTest::X_SKINNED_STRIP), D9::D3D_OK);
  // Destroyed here and not left to the fixture, so that the log already holds the last Release
  // when it is read.
  D9::D3DXFrameDestroy(root, &alloc);
  root = nullptr;
  // Made with one reference; every AddRef has its Release and one more ends it.
  const auto releases = PW::Log().records("ID3DXSkinInfo_Release");
  EXPECT_EQ(releases.size(), PW::Log().count("ID3DXSkinInfo_AddRef") + 1);
  // Calling back() on an empty list is undefined, so the test stops here if nothing was logged.
  ASSERT_FALSE(releases.empty());
  EXPECT_EQ(releases.back().result, 0);
}

TEST_F(D3dxSkinInfo, BlendedMeshCarriesWeightsAndIndexesAfterThePosition) {
  ASSERT_EQ(load(MVTest::X_SKINNED_STRIP), D9::D3D_OK);
  const Converted x = Convert(root->pFrameFirstChild->pFrameSibling->pMeshContainer);
  ASSERT_EQ(x.result, D9::D3D_OK);
  ASSERT_EQ(x.decl.size(), 3u);
  EXPECT_EQ(x.decl[1].Usage, D9::D3DDECLUSAGE_BLENDWEIGHT);
  // One weight fewer than the number of influences is stored; the last one is what remains up to
  // 1.
  EXPECT_EQ(x.decl[1].Type, D9::D3DDECLTYPE_FLOAT1); // two influences at most: one weight
  EXPECT_EQ(x.decl[1].Offset, 12);
  EXPECT_EQ(x.decl[2].Usage, D9::D3DDECLUSAGE_BLENDINDICES);
  EXPECT_EQ(x.decl[2].Type, D9::D3DDECLTYPE_UBYTE4);
  EXPECT_EQ(x.decl[2].Offset, 16);
  // Position 12 + one weight 4 + four byte indices 4 = 20 bytes.
  ASSERT_EQ(x.stride, 20u);
  EXPECT_EQ(x.max_face, 2u);
  EXPECT_EQ(x.combos, 1u);
  // Vertex 2: Bone1 at 0.75 leads, Bone0 at 0.25 follows. Vertex 3: Bone1 alone.
  const uint8_t* v2 = x.vertices.data() + 2 * 20;
  float          w, px;
  // The vertices are raw bytes, so floats are copied out and not read through a cast pointer.
  std::memcpy(&px, v2, 4);
  std::memcpy(&w, v2 + 12, 4);
  EXPECT_EQ(px, 2.0f);
  EXPECT_FLOAT_EQ(w, 0.75f);
  // The indices stand in the order of the weights, heaviest first: Bone1, then Bone0 with the
  // implied 1 - 0.75 = 0.25.
  EXPECT_EQ(v2[16], 1);
  EXPECT_EQ(v2[17], 0);
  std::memcpy(&w, x.vertices.data() + 3 * 20 + 12, 4);
  EXPECT_EQ(w, 1.0f);
}

TEST_F(D3dxSkinInfo, FiveInfluencesKeepTheFourHeaviestRenormalised) {
  ASSERT_EQ(load(ManyBones(5)), D9::D3D_OK);
  const Converted x = Convert(root->pMeshContainer);
  ASSERT_EQ(x.result, D9::D3D_OK);
  EXPECT_EQ(x.decl[1].Type, D9::D3DDECLTYPE_FLOAT3);
  ASSERT_EQ(x.stride, 12u + 12 + 4);
  float w[3];
  std::memcpy(w, x.vertices.data() + 12, 12);
  // Weights 5, 4, 3, 2 of 14 are kept; weight 1 (bone 0) is dropped.
  EXPECT_FLOAT_EQ(w[0], 5.0f / 14);
  EXPECT_FLOAT_EQ(w[1], 4.0f / 14);
  EXPECT_FLOAT_EQ(w[2], 3.0f / 14);
  // The indices begin after the position and three weights, at 12 + 12 = 24. Bone b weighs b + 1,
  // so the weights 5, 4, 3, 2 are the bones 4, 3, 2, 1.
  const uint8_t* idx = x.vertices.data() + 24;
  EXPECT_EQ(std::vector<int>(idx, idx + 4), (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(x.max_face, 4u);
}

TEST_F(D3dxSkinInfo, ConversionFailuresKeepNothing) {
  ASSERT_EQ(load(ManyBones(256)), D9::D3D_OK);
  EXPECT_LT(Convert(root->pMeshContainer).result, 0); // 256 bones, palette 255
  // One more palette entry is enough for the same mesh, so the refusal above came from the palette
  // size.
  EXPECT_EQ(Convert(root->pMeshContainer, 256).result, D9::D3D_OK);
  // The injected code has to reach the caller unchanged.
  PW::FailNext("ConvertToIndexedBlendedMesh", 1, D9::HRESULT(0x8876086Cu));
  EXPECT_EQ(Convert(root->pMeshContainer, 256).result, D9::HRESULT(0x8876086Cu));
  // The conversion creates its output mesh with D3DXCreateMesh, so a failure there must also come
  // back as negative, with the null outputs that Convert checks.
  PW::FailNext("D3DXCreateMesh", 1, 0);
  EXPECT_LT(Convert(root->pMeshContainer, 256).result, 0);
}

TEST_F(D3dxSkinInfo, RemapsAndAdjacencyOutNameFacesAndVerticesInPlace) {
  ASSERT_EQ(load(MVTest::X_SKINNED_STRIP), D9::D3D_OK);
  D9::D3DXMESHCONTAINER* c = root->pFrameFirstChild->pFrameSibling->pMeshContainer;
  D9::ID3DXMesh*         in = c->MeshData.pMesh;
  const DWORD            faces = in->GetNumFaces(), vertices = in->GetNumVertices();
  ASSERT_EQ(faces, 2u);
  // Filled with 7, which is no face of a two-face mesh, so that entries the call leaves unwritten
  // show up.
  std::vector<DWORD> adjacency(faces * 3), adjacency_out(faces * 3, 7), face_remap(faces, 7);
  in->GenerateAdjacency(0, adjacency.data());
  EXPECT_EQ(adjacency[1], 1u); // the two triangles share the side 1-2
  D9::ID3DXBuffer* vertex_remap = nullptr;
  D9::ID3DXMesh*   out = nullptr;
  // The four null arguments are outputs the caller does not want, and the call must accept that.
  ASSERT_EQ(c->pSkinInfo->ConvertToIndexedBlendedMesh(in, D9::D3DXMESH_SYSTEMMEM, 255, adjacency.data(),
                                                      adjacency_out.data(), face_remap.data(), &vertex_remap, nullptr,
                                                      nullptr, nullptr, &out),
            D9::D3D_OK);
  // The conversion leaves faces and vertices in place, so the adjacency passes through unchanged
  // and both remaps are the identity.
  EXPECT_EQ(adjacency_out, adjacency);
  EXPECT_EQ(face_remap, (std::vector<DWORD>{0, 1}));
  ASSERT_NE(vertex_remap, nullptr);
  // One DWORD per vertex: 4 vertices give 16 bytes.
  ASSERT_EQ(vertex_remap->GetBufferSize(), vertices * 4);
  const DWORD* v = static_cast<const DWORD*>(vertex_remap->GetBufferPointer());
  EXPECT_EQ(std::vector<DWORD>(v, v + vertices), (std::vector<DWORD>{0, 1, 2, 3}));
  EXPECT_EQ(vertex_remap->Release(), 0u);
  out->Release();

  // A failed conversion leaves no remap buffer behind.
  vertex_remap = reinterpret_cast<D9::ID3DXBuffer*>(&adjacency); // stale on entry
  PW::FailNext("ConvertToIndexedBlendedMesh", 1, 0);
  // out still holds the address of the mesh released above, so the null checks show that a failure
  // clears both stale pointers.
  EXPECT_LT(c->pSkinInfo->ConvertToIndexedBlendedMesh(in, 0, 255, adjacency.data(), nullptr, nullptr, &vertex_remap,
                                                      nullptr, nullptr, nullptr, &out),
            0);
  EXPECT_EQ(vertex_remap, nullptr);
  EXPECT_EQ(out, nullptr);
}
} // namespace d3dx_skin_info_test
