/*
 * Builds small D3DX meshes by hand, reads them into a MeshBase and checks what arrives. MakeMesh
 * fills a two-face mesh through its locked buffers, SetAttributes gives the faces attribute
 * numbers and sorts by them, and MeshBase::create then turns the declaration into vertex arrays
 * and the attribute table into triangle ids. The tests release each mesh they make. The harness's
 * misreport setting stays in force between calls, so it has to be set back to zeros.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/display.h"
#include "mesh/mesh_base.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "platform/d3d9/d3dx_mesh.h"
#include "testing/stand_in_display.h"

using namespace MV;
namespace D9 = Platform::D3D9;

namespace mesh_read_back_d3dx_test {
class MeshReadBackD3dx : public MVTest::StandInDisplayTest {};

// Four vertices of 36 bytes: position, normal, a packed tangent, colour 1 as
// D3DCOLOR and blend indices; two faces.
constexpr D9::D3DVERTEXELEMENT9 DECL[] = {
    {0, 0, D9::D3DDECLTYPE_FLOAT3, 0, D9::D3DDECLUSAGE_POSITION, 0},
    {0, 12, D9::D3DDECLTYPE_FLOAT3, 0, D9::D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D9::D3DDECLTYPE_UBYTE4N, 0, D9::D3DDECLUSAGE_TANGENT, 0},
    {0, 28, D9::D3DDECLTYPE_D3DCOLOR, 0, D9::D3DDECLUSAGE_COLOR, 1},
    {0, 32, D9::D3DDECLTYPE_UBYTE4, 0, D9::D3DDECLUSAGE_BLENDINDICES, 0},
    {0xFF, 0, D9::D3DDECLTYPE_UNUSED, 0, 0, 0},
};

// The checks are EXPECT because googletest's ASSERT macros need a function returning void; a
// failed creation comes back as nullptr, which the callers test. The caller must Release the mesh.
D9::ID3DXMesh* MakeMesh() {
  D9::ID3DXMesh* mesh = nullptr;
  EXPECT_EQ(D9::D3DXCreateMesh(2, 4, D9::D3DXMESH_MANAGED, DECL, D3D, &mesh), D9::D3D_OK);
  if (!mesh) return nullptr;
  void* v = nullptr;
  EXPECT_EQ(mesh->LockVertexBuffer(0, &v), D9::D3D_OK);
  Byte* b = static_cast<Byte*>(v);
  for (Int i = 0; i < 4; i++, b += 36) {
    // i / 2 is an integer division, so the vertices sit at (0, 0), (1, 0), (2, 1) and (3, 1).
    const Flt pos[3] = {Flt(i), Flt(i / 2), 0}, nrm[3] = {0, 0, 1};
    std::memcpy(b, pos, 12);
    std::memcpy(b + 12, nrm, 12);
    const Byte tan[4] = {255, 128, 128, Byte(i % 2 ? 255 : 0)}; // +x, sign + for odd vertices
    std::memcpy(b + 24, tan, 4);
    const Byte color[4] = {10, 20, 30, 40}; // b, g, r, a in D3DCOLOR order
    std::memcpy(b + 28, color, 4);
    const Byte bones[4] = {Byte(i), 2, 0, 0};
    std::memcpy(b + 32, bones, 4);
  }
  mesh->UnlockVertexBuffer();
  void* ind = nullptr;
  EXPECT_EQ(mesh->LockIndexBuffer(0, &ind), D9::D3D_OK);
  const UShort faces[6] = {0, 1, 2, 2, 1, 3};
  std::memcpy(ind, faces, sizeof faces);
  mesh->UnlockIndexBuffer();
  return mesh;
}

// Faces sorted by attribute so that the mesh has an attribute table.
void SetAttributes(D9::ID3DXMesh* mesh, D9::DWORD a, D9::DWORD b) {
  // The sort needs adjacency, three entries for each of the two faces, so that is generated first.
  // Sorting may reorder faces; callers pass a <= b, so face 0 keeps a and face 1 keeps b.
  D9::DWORD* attr = nullptr;
  ASSERT_EQ(mesh->LockAttributeBuffer(0, &attr), D9::D3D_OK);
  attr[0] = a;
  attr[1] = b;
  mesh->UnlockAttributeBuffer();
  D9::DWORD adjacency[6];
  ASSERT_EQ(mesh->GenerateAdjacency(0, adjacency), D9::D3D_OK);
  ASSERT_EQ(mesh->OptimizeInplace(D9::D3DXMESHOPT_ATTRSORT, adjacency, nullptr, nullptr, nullptr), D9::D3D_OK);
}

TEST_F(MeshReadBackD3dx, VerticesByTheDeclaration) {
  D9::ID3DXMesh* mesh = MakeMesh();
  ASSERT_NE(mesh, nullptr);
  MeshBase m;
  ASSERT_TRUE(m.create(mesh));
  EXPECT_EQ(m.flag() & VTX_ALL, UInt(VTX_POS | VTX_NRM | VTX_TAN | VTX_BIN | VTX_COLOR | VTX_MATRIX | VTX_BLEND));
  ASSERT_EQ(m.vtxs(), 4);
  ASSERT_EQ(m.tris(), 2);
  EXPECT_EQ(m.tri.ind(1), VecI(2, 1, 3));
  EXPECT_FALSE(m.flag() & TRI_ID); // no attribute table
  for (Int i = 0; i < 4; i++) {
    EXPECT_NEAR(m.vtx.tan(i).x, 1, 0.01f);
    // Binormals from the tangent's sign: nrm x tan is +y.
    EXPECT_NEAR(m.vtx.bin(i).y, i % 2 ? 1.0f : -1.0f, 0.01f) << i;
    const Color c = m.vtx.color(i);
    EXPECT_EQ(std::vector<Int>({c.r, c.g, c.b, c.a}), std::vector<Int>({30, 20, 10, 40}));
    EXPECT_EQ(m.vtx.matrix(i).x, i);
    EXPECT_EQ(m.vtx.blend(i), 1); // indices alone: full weight
  }
  mesh->Release();
  // A null mesh counts as success and empties m, which still held the four vertices read above.
  EXPECT_TRUE(m.create(static_cast<D9::ID3DXMesh*>(nullptr)));
  EXPECT_FALSE(m.is());
}

TEST_F(MeshReadBackD3dx, AttributeRangesGiveIds) {
  // A single range with attribute 0 counts as having no ids, while a single range with 5 does give
  // them.
  struct Row { D9::DWORD a, b; Bool ids; } rows[] = {{0, 0, false}, {5, 5, true}, {1, 4, true}};
  for (const Row& row : rows) {
    D9::ID3DXMesh* mesh = MakeMesh();
    ASSERT_NE(mesh, nullptr);
    SetAttributes(mesh, row.a, row.b);
    MeshBase m;
    ASSERT_TRUE(m.create(mesh));
    ASSERT_EQ(Bool(m.flag() & TRI_ID), row.ids) << row.a << row.b;
    if (row.ids) {
      EXPECT_EQ(m.tri.id(0), VecI2(Int(row.a), Int(row.a)));
      EXPECT_EQ(m.tri.id(1), VecI2(Int(row.b), Int(row.b)));
    }
    mesh->Release();
  }
}

TEST_F(MeshReadBackD3dx, MisreportedSizesFailWithoutReadingPastTheBuffer) {
  D9::ID3DXMesh* mesh = MakeMesh();
  ASSERT_NE(mesh, nullptr);
  D9::Harness::SetD3dxMeshMisreport(64, 0);
  MeshBase m;
  EXPECT_FALSE(m.create(mesh));
  D9::Harness::SetD3dxMeshMisreport(0, 3); // a table count above what it holds
  SetAttributes(mesh, 1, 2);
  EXPECT_TRUE(m.create(mesh));
  // The overstated count is tolerated: the ranges really there still give face 1 its id 2.
  EXPECT_EQ(m.tri.id(1), VecI2(2, 2));
  D9::Harness::SetD3dxMeshMisreport(0, 0);
  mesh->Release();
}
} // namespace mesh_read_back_d3dx_test
