/*
 * Loads X files through D3DXLoadMeshHierarchyFromXW and D3DXLoadMeshFromXW and checks what comes
 * out: the frame tree, the containers, raw vertex and index data, material buffers and result
 * codes. A hierarchy load goes through the fixture's load(), after which the tree hangs from root
 * and alloc has logged the allocator calls. Tests that load more than once pass root to
 * D3DXFrameDestroy and null it between loads, and alloc.live must then be back at zero. Faults are
 * armed with PW::FailNext before the call they should hit, and PW::Log is read afterwards for what
 * was recorded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/d3dx_image.h"
#include "platform/d3d9/d3dx_xfile.h"
#include "platform/utf.h"
#include "testing/mutations.h"
#include "testing/temp_dir.h"
#include "testing/x_files.h"

#include "d3dx_allocator_fixture.h"

namespace d3dx_xfile_load_test {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;
using D9::DWORD;
using D3dxXFileLoad = d3dx_allocator_fixture::D3dxXFileFixture;

// Eight packed floats, 32 bytes: position at 0, normal at 12, UV at 24. Vertex data is copied
// straight over this struct, so its members must stay in the order and at the offsets that the
// declaration check in the first test expects.
struct Vertex {
  float p[3], n[3], uv[2];
};

// Copies the vertices out, so the result stays usable after the unlock. The copy is sized by
// sizeof(Vertex) and not by the mesh's own stride, so callers first assert that the stride is 32
// bytes; the position-only meshes of X_ORDER have 12 and don't qualify. If the lock yields no
// pointer, the result stays all zeros and the expectation reports it.
std::vector<Vertex> CubeVertices(D9::ID3DXMesh* mesh) {
  std::vector<Vertex> v(mesh->GetNumVertices());
  void*               p = nullptr;
  EXPECT_EQ(mesh->LockVertexBuffer(D9::D3DLOCK_READONLY, &p), D9::D3D_OK);
  if (p) std::memcpy(v.data(), p, v.size() * sizeof(Vertex));
  mesh->UnlockVertexBuffer();
  return v;
}
// Three 16-bit indices for each face, so the cube's 12 faces give 36 indices in 72 bytes. The mesh
// must have 16-bit indices; one created with 32-bit indices would be misread here.
std::vector<uint16_t> Indices16(D9::ID3DXMesh* mesh) {
  std::vector<uint16_t> ind(size_t(mesh->GetNumFaces()) * 3);
  void*                 p = nullptr;
  EXPECT_EQ(mesh->LockIndexBuffer(D9::D3DLOCK_READONLY, &p), D9::D3D_OK);
  if (p) std::memcpy(ind.data(), p, ind.size() * 2);
  mesh->UnlockIndexBuffer();
  return ind;
}

TEST_F(D3dxXFileLoad, CubeHierarchyInDocumentOrderWithSplitVerticesAndSortedFaces) {
  ASSERT_EQ(load(MVTest::X_CUBE), D9::D3D_OK);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(alloc.calls, (std::vector<std::string>{"frame Root", "frame Box", "mesh BoxMesh"}));
  EXPECT_STREQ(root->Name, "Root");
  // Matrices act on row vectors, so the translation sits in the fourth row and m[3][0] is the move
  // along x.
  EXPECT_EQ(root->TransformationMatrix.m[3][0], 10.0f);
  ASSERT_NE(root->pFrameFirstChild, nullptr);
  D9::D3DXMESHCONTAINER* c = root->pFrameFirstChild->pMeshContainer;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->pNextMeshContainer, nullptr);
  ASSERT_EQ(c->NumMaterials, 2u);
  EXPECT_EQ(c->pMaterials[0].MatD3D.Diffuse.b, 1.0f);
  EXPECT_EQ(c->pMaterials[0].MatD3D.Diffuse.a, 0.5f);
  EXPECT_EQ(c->pMaterials[0].MatD3D.Power, 2.0f);
  EXPECT_FLOAT_EQ(c->pMaterials[0].MatD3D.Emissive.g, 0.5f);
  // A material without a texture has a null name here, not an empty string; the effects list
  // checked in a later test does use an empty string for it.
  EXPECT_EQ(c->pMaterials[0].pTextureFilename, nullptr);
  EXPECT_STREQ(c->pMaterials[1].pTextureFilename, "red.png");

  D9::ID3DXMesh* mesh = c->MeshData.pMesh;
  // Each corner of the cube carries three side normals: 24 vertices.
  EXPECT_EQ(mesh->GetNumVertices(), 24u);
  EXPECT_EQ(mesh->GetNumFaces(), 12u);
  EXPECT_EQ(mesh->GetOptions(), D9::D3DXMESH_SYSTEMMEM);
  // GetDeclaration takes no size, so the array must have room for the longest declaration it can
  // write.
  D9::D3DVERTEXELEMENT9 decl[D9::MAX_FVF_DECL_SIZE];
  ASSERT_EQ(mesh->GetDeclaration(decl), D9::D3D_OK);
  const D9::BYTE usages[] = {D9::D3DDECLUSAGE_POSITION, D9::D3DDECLUSAGE_NORMAL, D9::D3DDECLUSAGE_TEXCOORD};
  const D9::WORD offsets[] = {0, 12, 24};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(decl[i].Usage, usages[i]);
    EXPECT_EQ(decl[i].Offset, offsets[i]);
  }
  // Stream 0xFF marks the end of a declaration, so this also proves that there are exactly three
  // elements.
  EXPECT_EQ(decl[3].Stream, 0xFF);
  // An ASSERT, because CubeVertices below relies on this stride for the size of its copy.
  ASSERT_EQ(mesh->GetNumBytesPerVertex(), sizeof(Vertex));

  // Every triangle's corners carry its side's normal and the file's UVs.
  const std::vector<Vertex>   v = CubeVertices(mesh);
  const std::vector<uint16_t> ind = Indices16(mesh);
  DWORD* attributes = nullptr;
  // The attribute buffer holds one DWORD for each face, the index of its material. The faces must
  // come sorted by it, or the two ranges checked further down could not describe them.
  ASSERT_EQ(mesh->LockAttributeBuffer(D9::D3DLOCK_READONLY, &attributes), D9::D3D_OK);
  for (int t = 0; t < 12; t++) {
    EXPECT_EQ(attributes[t], t < 6 ? 0u : 1u) << t; // 3 quads of each material, 2 triangles each
    // A side's corners lie on its plane: n·p is 1 on the positive sides, 0 on the others.
    const float* n = v[ind[t * 3]].n;
    for (int k = 0; k < 3; k++) {
      const Vertex& x = v[ind[t * 3 + k]];
      // Compares the three floats of the normal bit by bit with those of the triangle's first
      // corner, so a vertex wrongly shared between two sides would show up here.
      EXPECT_EQ(std::memcmp(x.n, n, 12), 0) << t;
      // On the side with normal (1, 0, 0) a corner such as (1, 0, 1) gives 1. On the opposite side
      // the normal is (-1, 0, 0) and x is 0, so the sum is 0; a negative zero would compare equal
      // as well.
      EXPECT_EQ(n[0] * x.p[0] + n[1] * x.p[1] + n[2] * x.p[2], n[0] + n[1] + n[2] > 0 ? 1.0f : 0.0f) << t;
    }
  }
  mesh->UnlockAttributeBuffer();
  // In the fixture a corner's UV equals its x and y, so each copy made by splitting can be checked
  // without knowing which corner it came from.
  for (const Vertex& x : v) EXPECT_TRUE(x.uv[0] == x.p[0] && x.uv[1] == x.p[1]);
  // The first quad (0,3,2,1) fans into (0,3,2) and (0,2,1).
  EXPECT_EQ(std::vector<uint16_t>(ind.begin(), ind.begin() + 6), (std::vector<uint16_t>{0, 3, 2, 0, 2, 1}));

  // The count goes in as the room in the table, 4, and comes back as the number of ranges, 2. The
  // ranges must join without a gap: the first covers faces 0 to 5, the second starts at 6.
  D9::D3DXATTRIBUTERANGE table[4]{};
  DWORD                  ranges = 4;
  ASSERT_EQ(mesh->GetAttributeTable(table, &ranges), D9::D3D_OK);
  ASSERT_EQ(ranges, 2u);
  EXPECT_EQ(table[0].AttribId, 0u);
  EXPECT_EQ(table[0].FaceStart, 0u);
  EXPECT_EQ(table[0].FaceCount, 6u);
  EXPECT_EQ(table[1].AttribId, 1u);
  EXPECT_EQ(table[1].FaceStart, 6u);
  EXPECT_EQ(table[1].FaceCount, 6u);
}

// Two top-level frames, a mesh before a child frame, and a loose mesh: an
// unnamed root holds them; each frame comes before its meshes, its meshes
// before its children.
const char* const X_ORDER = R"(xof 0303txt 0032
Frame A {
 Frame B { }
 Mesh MA { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }
 Mesh MA2 { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }
}
Frame C { FrameTransformMatrix { 0.0,1.0,0.0,0.0, -1.0,0.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,5.0,1.0;; }
 Mesh MC { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }
}
)";

TEST_F(D3dxXFileLoad, AllocatorCalledInDocumentOrderUnderOneRoot) {
  ASSERT_EQ(load(X_ORDER), D9::D3D_OK);
  // B stands before MA in the text and is still created after MA2, because a frame's meshes go
  // first. The leading call with an empty name is the added root.
  EXPECT_EQ(alloc.calls, (std::vector<std::string>{"frame ", "frame A", "mesh MA", "mesh MA2", "frame B", "frame C",
                                                   "mesh MC"}));
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Name, "");
  EXPECT_STREQ(root->pFrameFirstChild->Name, "A");
  EXPECT_STREQ(root->pFrameFirstChild->pFrameSibling->Name, "C");
  EXPECT_STREQ(root->pFrameFirstChild->pMeshContainer->pNextMeshContainer->Name, "MA2");
  // The search is by exact case, so "b" finds nothing. It looks at frames and not at containers,
  // so "MA" finds nothing either, while the empty name finds the added root.
  const struct {
    const char* name;
    const char* found; // null: none
  } finds[] = {{"A", "A"}, {"B", "B"}, {"C", "C"}, {"", ""}, {"b", nullptr}, {"MA", nullptr}};
  for (const auto& f : finds) {
    D9::D3DXFRAME* x = D9::D3DXFrameFind(root, f.name);
    // EXPECT_STREQ counts two null pointers as equal and a null as different from any string, so
    // one comparison covers both found and not found.
    EXPECT_STREQ(x ? x->Name : nullptr, f.found) << f.name;
  }
  // Emptied so that the count below covers the destroy calls alone.
  alloc.calls.clear();
  ASSERT_EQ(D9::D3DXFrameDestroy(root, &alloc), D9::D3D_OK);
  root = nullptr;
  EXPECT_EQ(alloc.live, 0);
  EXPECT_EQ(alloc.calls.size(), 7u); // four frames, three containers
}

TEST_F(D3dxXFileLoad, RefusedContainerFailsTheLoadAndDestroysWhatWasMade) {
  // The number counts containers from zero: MA is made and MA2 is refused. MA2 therefore shows up
  // in the log as a call but has no destroy entry. MA goes before its frame A, and A before the
  // root. B and C don't appear, as the load stops at the refusal.
  alloc.refuse_container = 1;
  EXPECT_EQ(load(X_ORDER), D9::E_FAIL);
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(alloc.live, 0);
  EXPECT_EQ(alloc.calls, (std::vector<std::string>{"frame ", "frame A", "mesh MA", "mesh MA2", "destroy mesh MA",
                                                   "destroy frame A", "destroy frame "}));
}

TEST_F(D3dxXFileLoad, ContainersTheAllocatorSkipsAreLeftOut) {
  // A skipped container must not end the load or lose what follows it: B is created after A's two
  // skipped meshes and C after that, and both are still linked into the tree.
  alloc.skip_containers = true;
  ASSERT_EQ(load(X_ORDER), D9::D3D_OK);
  EXPECT_EQ(root->pFrameFirstChild->pMeshContainer, nullptr);
  EXPECT_STREQ(root->pFrameFirstChild->pFrameFirstChild->Name, "B");
  EXPECT_EQ(root->pFrameFirstChild->pFrameSibling->pMeshContainer, nullptr);
}

TEST_F(D3dxXFileLoad, FailuresGiveAnHResultAndLeakNothing) {
  // For the two armed faults, the code given to FailNext must reach the caller unchanged, also
  // when it arises deeper down in D3DXCreateMesh. A file with a valid header but neither frame nor
  // mesh counts as invalid data, not as an empty hierarchy.
  const struct {
    const char* what;
    const char* fault; // armed before the load, or null
    std::string bytes;
    D9::HRESULT expected;
  } cases[] = {
      {"damaged file", nullptr, std::string(MVTest::X_CUBE).substr(0, 400), D9::D3DXERR_INVALIDDATA},
      {"no frames or meshes", nullptr, "xof 0303txt 0032\nHeader { 1; 0; 1; }\n", D9::D3DXERR_INVALIDDATA},
      {"armed load fault", "D3DXLoadMeshHierarchyFromXW", MVTest::X_CUBE, D9::HRESULT(0x8876086Cu)},
      {"mesh creation fault", "D3DXCreateMesh", MVTest::X_CUBE, D9::HRESULT(0x8007000Eu)},
  };
  for (const auto& c : cases) {
    if (c.fault) PW::FailNext(c.fault, 1, c.expected);
    EXPECT_EQ(load(c.bytes), c.expected) << c.what;
    EXPECT_EQ(root, nullptr) << c.what;
    EXPECT_EQ(alloc.live, 0) << c.what;
    // The logged result must be the one the caller got, so the log can be relied on when a load
    // fails.
    EXPECT_EQ(PW::Log().records("D3DXLoadMeshHierarchyFromXW").back().result, c.expected) << c.what;
  }
  D9::ID3DXAnimationController* controller = nullptr;
  // A file that can't be opened gives E_FAIL, distinct from D3DXERR_INVALIDDATA for one that opens
  // but doesn't parse.
  EXPECT_EQ(D9::D3DXLoadMeshHierarchyFromXW(u"/no/such/file.x", D9::D3DXMESH_SYSTEMMEM, dev, &alloc, nullptr, &root,
                                            &controller),
            D9::E_FAIL);
  // The file exists here, so the missing allocator alone is what makes the call invalid.
  EXPECT_EQ(D9::D3DXLoadMeshHierarchyFromXW(write(MVTest::X_CUBE).c_str(), 0, dev, nullptr, nullptr, &root, nullptr),
            D9::D3DERR_INVALIDCALL);
}

// Damaged files through the whole load: an HRESULT every time, and what a
// successful load made is freed again (the tear-down checks for leaks).
TEST_F(D3dxXFileLoad, DamagedFilesLoadOrFailCleanly) {
  // Runs once for each damaged copy. Damage may leave a file that still loads, so both outcomes
  // pass, but the result must be D3D_OK itself or a negative HRESULT, and root must be set exactly
  // when the load succeeded.
  auto run = [&](const std::string& label, const std::string& bytes) {
    const D9::HRESULT r = load(bytes);
    EXPECT_TRUE(r == D9::D3D_OK || r < 0) << label;
    EXPECT_EQ(r == D9::D3D_OK, root != nullptr) << label;
    // Freed on each run, as otherwise the live count below would include earlier trees.
    if (root) D9::D3DXFrameDestroy(root, &alloc);
    root = nullptr;
    EXPECT_EQ(alloc.live, 0) << label;
  };
  // The strip brings skin weights and animation keys into the damage, the cube normals, UVs and a
  // material list.
  MVTest::ForEachByteFlip(MVTest::X_SKINNED_STRIP, 7, 150, run);
  MVTest::ForEachNumberSwap(MVTest::X_CUBE, run);
}

// The binary forms build the same hierarchy, byte for byte in the meshes.
TEST_F(D3dxXFileLoad, BinaryFormBuildsTheSameMeshes) {
  // Holds copies, because each mesh is destroyed with its tree before the next form is loaded.
  std::vector<std::vector<uint8_t>> vertex_bytes;
  for (const std::string& bytes : {std::string(MVTest::X_CUBE), MVTest::XToBinary(MVTest::X_CUBE),
                                   MVTest::XToBinary(MVTest::X_CUBE, true)}) {
    ASSERT_EQ(load(bytes), D9::D3D_OK);
    D9::ID3DXMesh* mesh = root->pFrameFirstChild->pMeshContainer->MeshData.pMesh;
    void*          p = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(D9::D3DLOCK_READONLY, &p), D9::D3D_OK);
    const auto* b = static_cast<const uint8_t*>(p);
    // The full stride is copied, so normals and UVs are compared along with positions: 24 vertices
    // of 32 bytes make 768.
    vertex_bytes.emplace_back(b, b + size_t(mesh->GetNumVertices()) * mesh->GetNumBytesPerVertex());
    mesh->UnlockVertexBuffer();
    D9::D3DXFrameDestroy(root, &alloc);
    root = nullptr;
  }
  EXPECT_EQ(vertex_bytes[1], vertex_bytes[0]);
  // Floats stored in 64 bits must narrow to the very same 32-bit values as the text gives; a
  // tolerance would hide a difference in rounding.
  EXPECT_EQ(vertex_bytes[2], vertex_bytes[0]);
}

TEST(D3dxXFileMatrix, MultiplyIsRowVectorOrder) {
  // Scale x by 2, then move by (1, 0, 0): a point (1, 0, 0) goes to (3, 0, 0);
  // the other order gives (4, 0, 0).
  const D9::D3DXMATRIX scale{{{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  const D9::D3DXMATRIX move{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}}};
  D9::D3DXMATRIX       out;
  EXPECT_EQ(D9::D3DXMatrixMultiply(&out, &scale, &move), &out);
  // With row vectors, x of the moved point is 1 * m[0][0] + m[3][0], here 2 + 1.
  EXPECT_EQ(out.m[0][0] + out.m[3][0], 3.0f);
  D9::D3DXMATRIX a = move;
  // The output is also an input, so the product must not overwrite elements it still has to read.
  // The result has 2 in both m[0][0] and m[3][0], which gives 4.
  D9::D3DXMatrixMultiply(&a, &a, &scale); // in place
  EXPECT_EQ(a.m[0][0] + a.m[3][0], 4.0f);
}

TEST_F(D3dxXFileLoad, OneMeshPlacesEveryMeshByItsFrames) {
  D9::ID3DXMesh* mesh = nullptr;
  DWORD          materials = 0;
  // The buffers for adjacency, materials and effects are optional: nulls are accepted, and the
  // material count is still filled in.
  ASSERT_EQ(D9::D3DXLoadMeshFromXW(write(X_ORDER).c_str(), D9::D3DXMESH_SYSTEMMEM, dev, nullptr, nullptr, nullptr,
                                   &materials, &mesh),
            D9::D3D_OK);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetNumFaces(), 3u);
  EXPECT_EQ(mesh->GetNumVertices(), 9u);
  EXPECT_EQ(materials, 3u); // a default one per mesh without materials
  // No mesh in this file has normals or UVs, so the merged layout is the position alone. That lets
  // the buffer be copied below as 27 consecutive floats, three for each of the 9 vertices.
  EXPECT_EQ(mesh->GetNumBytesPerVertex(), 12u);
  std::vector<float> pos(27);
  void*              p = nullptr;
  ASSERT_EQ(mesh->LockVertexBuffer(D9::D3DLOCK_READONLY, &p), D9::D3D_OK);
  std::memcpy(pos.data(), p, pos.size() * 4);
  mesh->UnlockVertexBuffer();
  // MC's (1, 0, 0) under C's quarter turn about z and move by 5 along z.
  EXPECT_EQ(std::vector<float>(pos.begin() + 21, pos.begin() + 24), (std::vector<float>{0, 1, 5}));
  // The third corner, (0, 1, 0), picks the second matrix row (-1, 0, 0), and the move adds 5 to z.
  // MA, MA2 and MC are merged in that order, so MC's vertices are 6 to 8 and this one starts at
  // float 24.
  EXPECT_EQ(std::vector<float>(pos.begin() + 24, pos.end()), (std::vector<float>{-1, 0, 5}));
  mesh->Release();

  // Armed with code 0, the call must still report a failure, E_FAIL. The variable mesh still holds
  // the released pointer at this point, so the null check below proves that a failing call clears
  // its output.
  PW::FailNext("D3DXLoadMeshFromXW", 1, 0);
  EXPECT_EQ(D9::D3DXLoadMeshFromXW(write(X_ORDER).c_str(), 0, dev, nullptr, nullptr, nullptr, nullptr, &mesh),
            D9::E_FAIL);
  EXPECT_EQ(mesh, nullptr);
}

TEST_F(D3dxXFileLoad, OneMeshGivesAdjacencyMaterialsAndEffects) {
  D9::ID3DXMesh*   mesh = nullptr;
  D9::ID3DXBuffer *adjacency = nullptr, *materials = nullptr, *effects = nullptr;
  DWORD            count = 0;
  ASSERT_EQ(D9::D3DXLoadMeshFromXW(write(MVTest::X_CUBE).c_str(), D9::D3DXMESH_SYSTEMMEM, dev, &adjacency,
                                   &materials, &effects, &count, &mesh),
            D9::D3D_OK);
  ASSERT_TRUE(mesh && adjacency && materials && effects);
  // A closed cube: every side of every triangle has a neighbour, and each
  // neighbour names the face back.
  const DWORD faces = mesh->GetNumFaces();
  // Three DWORDs for each face, one for each side: 12 faces make 144 bytes.
  ASSERT_EQ(adjacency->GetBufferSize(), faces * 3 * 4);
  const DWORD* a = static_cast<const DWORD*>(adjacency->GetBufferPointer());
  for (DWORD f = 0; f < faces; f++)
    for (int k = 0; k < 3; k++) {
      const DWORD n = a[f * 3 + k];
      // An ASSERT, since n is used as an index on the next line. A side without a neighbour would
      // hold a value beyond the last face and stop here.
      ASSERT_LT(n, faces) << f;
      EXPECT_TRUE(a[n * 3] == f || a[n * 3 + 1] == f || a[n * 3 + 2] == f) << f << " " << n;
    }
  // The inline blue material, then Red by reference with its texture.
  ASSERT_EQ(count, 2u);
  // A lower bound only: the buffer may hold more than the two structs.
  ASSERT_GE(materials->GetBufferSize(), 2 * sizeof(D9::D3DXMATERIAL));
  const auto* m = static_cast<const D9::D3DXMATERIAL*>(materials->GetBufferPointer());
  EXPECT_EQ(m[0].MatD3D.Diffuse.b, 1.0f);
  EXPECT_EQ(m[0].MatD3D.Diffuse.a, 0.5f);
  EXPECT_EQ(m[0].MatD3D.Power, 2.0f);
  EXPECT_EQ(m[0].MatD3D.Emissive.g, 0.5f);
  EXPECT_EQ(m[0].pTextureFilename, nullptr);
  EXPECT_EQ(m[1].MatD3D.Diffuse.r, 1.0f);
  ASSERT_NE(m[1].pTextureFilename, nullptr);
  EXPECT_STREQ(m[1].pTextureFilename, "red.png");
  const auto* e = static_cast<const D9::D3DXEFFECTINSTANCE*>(effects->GetBufferPointer());
  EXPECT_EQ(e[0].pEffectFilename, nullptr);
  EXPECT_EQ(e[0].NumDefaults, 0u);
  // A texture turns into one string default of the effect instance. Its size counts the
  // terminator: "red.png" is 7 characters, so 8 bytes.
  ASSERT_EQ(e[1].NumDefaults, 1u);
  EXPECT_STREQ(e[1].pDefaults[0].pParamName, "Texture0@Name");
  EXPECT_EQ(e[1].pDefaults[0].Type, D9::D3DXEDT_STRING);
  EXPECT_EQ(e[1].pDefaults[0].NumBytes, 8u);
  EXPECT_STREQ(static_cast<const char*>(e[1].pDefaults[0].pValue), "red.png");
  // A count of 0 shows that the caller held the last reference. The strings reached through these
  // buffers must not be used from here on.
  for (D9::ID3DXBuffer* b : {adjacency, materials, effects}) EXPECT_EQ(b->Release(), 0u);
  mesh->Release();

  // The hierarchy offers the same effects to the allocator.
  ASSERT_EQ(load(MVTest::X_CUBE), D9::D3D_OK);
  // One entry for each material, in order, with an empty string where there is no texture.
  EXPECT_EQ(alloc.effect_textures, (std::vector<std::string>{"", "red.png"}));

  // A failed load hands out no buffers.
  PW::FailNext("GenerateAdjacency", 1, 0);
  EXPECT_LT(D9::D3DXLoadMeshFromXW(write(MVTest::X_CUBE).c_str(), 0, dev, &adjacency, &materials, &effects, nullptr,
                                   &mesh),
            0);
  // The four pointers still held the released objects of the first load, so they are null now only
  // because the failing call cleared them.
  EXPECT_TRUE(!mesh && !adjacency && !materials && !effects);
}

// Meshes with and without normals and UVs merged: the ones without get
// normals from their faces and zero UVs.
TEST_F(D3dxXFileLoad, OneMeshFillsNormalsAndUVsSomeMeshesLack) {
  // Full has one normal shared by its three corners and a UV for each, Bare has positions only.
  // Bare's frame is rotated, so a normal computed from its faces has to be turned along with its
  // positions.
  const char* const file = R"(xof 0303txt 0032
Frame Lit {
 Mesh Full {
  3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;
  1; 3;0,1,2;;
  MeshNormals { 1; 0.0;1.0;0.0;; 1; 3;0,0,0;; }
  MeshTextureCoords { 3; 0.5;0.5;, 1.0;0.5;, 0.5;1.0;; }
 }
}
Frame Turned {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,-1.0,0.0,0.0, 0.0,0.0,0.0,1.0;; }
 Mesh Bare {
  4; 0.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;1.0;0.0;, 1.0;0.0;0.0;;
  1; 4;0,1,2,3;;
 }
}
)";
  D9::ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(D9::D3DXLoadMeshFromXW(write(file).c_str(), 0, dev, nullptr, nullptr, nullptr, nullptr, &mesh),
            D9::D3D_OK);
  // It is enough that one mesh has normals and UVs for the merged layout to hold both: 12 + 12 + 8
  // bytes.
  ASSERT_EQ(mesh->GetNumBytesPerVertex(), 32u);
  // Full's three vertices and Bare's four; the two triangles of the quad share their corners.
  ASSERT_EQ(mesh->GetNumVertices(), 7u);
  const std::vector<Vertex> v = CubeVertices(mesh);
  EXPECT_EQ(v[0].n[1], 1.0f);
  EXPECT_EQ(v[1].uv[0], 1.0f);
  // The quad faces -z in the file (cross of its first two sides); its frame
  // turns y into z and z into -y, so the normal is +y after placing.
  for (size_t i = 3; i < 7; i++) {
    // Vertices 0 to 2 are Full's, so Bare's start at 3. The tolerance allows for rounding in the
    // computed and rotated normal.
    EXPECT_NEAR(v[i].n[0], 0.0f, 1e-6f) << i;
    EXPECT_NEAR(v[i].n[1], 1.0f, 1e-6f) << i;
    EXPECT_NEAR(v[i].n[2], 0.0f, 1e-6f) << i;
    EXPECT_EQ(v[i].uv[0], 0.0f);
    EXPECT_EQ(v[i].uv[1], 0.0f);
  }
  mesh->Release();
}

// At namespace scope, so the check passed to SetDeviceLockCheck can read it without a capture.
bool D3dxXFileLockHeld = false;
TEST_F(D3dxXFileLoad, CallsWithoutTheDisplayLockAreViolations) {
  D9::SetDeviceLockCheck([] { return D3dxXFileLockHeld; });
  // Counts the logged violations that name the given entry point; the comparison adds 1 for a
  // match and 0 otherwise.
  auto violations = [](const char* method) {
    size_t n = 0;
    for (const auto& r : PW::Log().records("LockViolation")) n += r.args == method;
    return n;
  };
  D3dxXFileLockHeld = true;
  ASSERT_EQ(load(MVTest::X_CUBE), D9::D3D_OK);
  ASSERT_EQ(D9::D3DXFrameDestroy(root, &alloc), D9::D3D_OK);
  root = nullptr;
  // Counts violations of every method, so calls the loader makes along the way must not log one
  // either while the lock is held.
  EXPECT_EQ(PW::Log().count("LockViolation"), 0u);
  D3dxXFileLockHeld = false;
  // Without the lock the call is logged but still does its work, so the load succeeds. The entry
  // point must be named exactly once for the call.
  ASSERT_EQ(load(MVTest::X_CUBE), D9::D3D_OK);
  EXPECT_EQ(violations("D3DXLoadMeshHierarchyFromXW"), 1u);
  EXPECT_EQ(D9::D3DXFrameDestroy(root, &alloc), D9::D3D_OK);
  root = nullptr;
  EXPECT_EQ(violations("D3DXFrameDestroy"), 1u);
  D9::ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(D9::D3DXLoadMeshFromXW(write(MVTest::X_CUBE).c_str(), 0, dev, nullptr, nullptr, nullptr, nullptr, &mesh),
            D9::D3D_OK);
  mesh->Release();
  EXPECT_EQ(violations("D3DXLoadMeshFromXW"), 1u);
  // The check is set through a free function rather than on the fixture, so it is removed here to
  // keep it from judging later tests.
  D9::SetDeviceLockCheck(nullptr);
}
} // namespace d3dx_xfile_load_test
