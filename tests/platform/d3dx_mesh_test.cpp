/*
 * Builds small meshes on a test device and checks creation, locking, adjacency, optimisation and
 * injected failures against values worked out by hand or recomputed from the buffers. A mesh is
 * filled by make, read back by the snapshot helpers, and passed through GenerateAdjacency before
 * OptimizeInplace, which needs that adjacency as input. Each vertex has a tag that survives
 * renumbering, so faces can be compared by tags whatever order the buffers end up in. The helpers
 * work on the one mesh member and lock its buffers briefly, so no buffer may be left locked when
 * they are called.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>

#include "platform/d3d9/d3dx_mesh.h"
#include "platform/win32/api_log.h"
#include "testing/vertex_cache.h"

#include "d3d9_device_fixture.h"

namespace d3dx_mesh_test {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;
using D9::DWORD;

// Position (12 bytes) and one float tag: vertex i carries i as its tag, so
// reordered vertices can be told apart and traced.
const D9::D3DVERTEXELEMENT9 DECL[] = {{0, 0, D9::D3DDECLTYPE_FLOAT3, 0, D9::D3DDECLUSAGE_POSITION, 0},
                                      {0, 12, D9::D3DDECLTYPE_FLOAT1, 0, D9::D3DDECLUSAGE_TEXCOORD, 0},
                                      D9::D3DDECL_END()};
// Has to match DECL byte for byte, 12 bytes of position and 4 of tag, since whole arrays are
// copied to and from the locked buffer.
struct Vertex {
  float x, y, z, tag;
};

class D3dxMesh : public d3d9_device_fixture::D3d9DeviceFixture {
 protected:
  D9::ID3DXMesh* mesh = nullptr;

  void TearDown() override {
    // Null when a test has released the mesh itself. The mesh goes before the base class tears
    // down what it was created on.
    if (mesh) mesh->Release();
    D3d9DeviceFixture::TearDown();
  }
  // A mesh of the given vertices and 32-bit indices.
  void make(const std::vector<Vertex>& v, const std::vector<uint32_t>& ind, DWORD options = D9::D3DXMESH_SYSTEMMEM | D9::D3DXMESH_32BIT) {
    // Overwrites the member without releasing an earlier mesh, so a test that calls make twice
    // must release and clear it in between.
    ASSERT_EQ(D9::D3DXCreateMesh(DWORD(ind.size() / 3), DWORD(v.size()), options, DECL, dev, &mesh), D9::D3D_OK);
    void* p = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(0, &p), D9::D3D_OK);
    std::memcpy(p, v.data(), v.size() * sizeof(Vertex));
    mesh->UnlockVertexBuffer();
    ASSERT_EQ(mesh->LockIndexBuffer(0, &p), D9::D3D_OK);
    // The option decides the width of an index in the buffer. The 16-bit branch narrows each
    // value, so it needs vertex numbers below 65536.
    if (options & D9::D3DXMESH_32BIT) std::memcpy(p, ind.data(), ind.size() * 4);
    else
      for (size_t i = 0; i < ind.size(); i++) static_cast<uint16_t*>(p)[i] = uint16_t(ind[i]);
    mesh->UnlockIndexBuffer();
  }
  std::vector<Vertex> vertices() {
    std::vector<Vertex> v(mesh->GetNumVertices());
    void*               p = nullptr;
    EXPECT_EQ(mesh->LockVertexBuffer(D9::D3DLOCK_READONLY, &p), D9::D3D_OK);
    // After a failed lock the result stays zero-filled, with the failure already recorded by the
    // expectation above.
    if (p) std::memcpy(v.data(), p, v.size() * sizeof(Vertex));
    mesh->UnlockVertexBuffer();
    return v;
  }
  std::vector<uint32_t> indices() {
    std::vector<uint32_t> ind(size_t(mesh->GetNumFaces()) * 3);
    void*                 p = nullptr;
    EXPECT_EQ(mesh->LockIndexBuffer(D9::D3DLOCK_READONLY, &p), D9::D3D_OK);
    if (p) {
      // Both widths come back as 32-bit values, so tests can compare index lists without regard to
      // the mesh's options.
      if (mesh->GetOptions() & D9::D3DXMESH_32BIT) std::memcpy(ind.data(), p, ind.size() * 4);
      else
        for (size_t i = 0; i < ind.size(); i++) ind[i] = static_cast<uint16_t*>(p)[i];
    }
    mesh->UnlockIndexBuffer();
    return ind;
  }
  void setAttributes(const std::vector<DWORD>& a) {
    DWORD* p = nullptr;
    ASSERT_EQ(mesh->LockAttributeBuffer(0, &p), D9::D3D_OK);
    // Copies as many values as it is given; the buffer has one DWORD per face, so the list must
    // not be longer than the face count.
    std::copy(a.begin(), a.end(), p);
    mesh->UnlockAttributeBuffer();
  }
  std::vector<DWORD> attributes() {
    DWORD* p = nullptr;
    EXPECT_EQ(mesh->LockAttributeBuffer(D9::D3DLOCK_READONLY, &p), D9::D3D_OK);
    std::vector<DWORD> a(p, p + mesh->GetNumFaces());
    mesh->UnlockAttributeBuffer();
    return a;
  }
  std::vector<DWORD> adjacency(float eps = 0) {
    // Three entries per face: entry f * 3 + k is the face across the side from corner k to the
    // next corner, or NO_NEIGHBOUR.
    std::vector<DWORD> adj(size_t(mesh->GetNumFaces()) * 3);
    EXPECT_EQ(mesh->GenerateAdjacency(eps, adj.data()), D9::D3D_OK);
    return adj;
  }
};

// A grid of n x n squares, two triangles each, rows of vertices in order.
void Grid(int n, std::vector<Vertex>& v, std::vector<uint32_t>& ind) {
  // Makes (n + 1) * (n + 1) vertices and 2 * n * n triangles; n = 40 gives 1681 and 3200. The tag
  // is the vertex's own index, taken before it is appended.
  v.clear();
  ind.clear();
  for (int y = 0; y <= n; y++)
    for (int x = 0; x <= n; x++) v.push_back({float(x), float(y), 0, float(v.size())});
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      // Corners of one square. With n = 2, x = 0 and y = 1 a row has 3 vertices, so a = 3, b = 4,
      // c = 6 and d = 7; both triangles begin at a and share the side a-d.
      uint32_t a = uint32_t(y * (n + 1) + x), b = a + 1, c = a + uint32_t(n + 1), d = c + 1;
      ind.insert(ind.end(), {a, b, d, a, d, c});
    }
}
// The triangles in a random order (corners kept), vertices renumbered at random.
void Shuffle(std::vector<Vertex>& v, std::vector<uint32_t>& ind, unsigned seed) {
  std::mt19937          rng(seed);
  // map goes from old vertex number to new. If map[5] is 2, old vertex 5 is stored at place 2 and
  // an index of 5 becomes 2, so each triangle still joins the same tagged vertices.
  std::vector<uint32_t> tri(ind.size() / 3), map(v.size());
  std::iota(tri.begin(), tri.end(), 0u);
  std::iota(map.begin(), map.end(), 0u);
  std::shuffle(tri.begin(), tri.end(), rng);
  std::shuffle(map.begin(), map.end(), rng);
  std::vector<uint32_t> out;
  for (uint32_t t : tri)
    for (int k = 0; k < 3; k++) out.push_back(map[ind[t * 3 + k]]);
  std::vector<Vertex> nv(v.size());
  for (size_t i = 0; i < v.size(); i++) nv[map[i]] = v[i];
  ind.swap(out);
  v.swap(nv);
}
// Lists the tags by vertex number, which lets TriangleSet compare faces by tag and not by index.
std::vector<float> Tags(const std::vector<Vertex>& v) {
  std::vector<float> t;
  for (const Vertex& x : v) t.push_back(x.tag);
  return t;
}

TEST_F(D3dxMesh, CreationChecksItsArguments) {
  const D9::D3DVERTEXELEMENT9 second_stream[] = {{1, 0, D9::D3DDECLTYPE_FLOAT3, 0, D9::D3DDECLUSAGE_POSITION, 0},
                                                 D9::D3DDECL_END()};
  const D9::D3DVERTEXELEMENT9 only_end[] = {D9::D3DDECL_END()};
  struct Row {
    DWORD                        faces, vertices, options;
    const D9::D3DVERTEXELEMENT9* decl;
    bool                         ok;
  } rows[] = {
      {1, 3, D9::D3DXMESH_SYSTEMMEM, DECL, true},
      {1, 65535, D9::D3DXMESH_SYSTEMMEM, DECL, true},
      {1, 65536, D9::D3DXMESH_SYSTEMMEM, DECL, false}, // too many for 16-bit indices
      {1, 65536, 0x111, DECL, true},
      {0, 3, 0x111, DECL, false},
      {1, 0, 0x111, DECL, false},
      {1, 3, 0x111, nullptr, false},
      {1, 3, 0x111, second_stream, false},
      {1, 3, 0x111, only_end, false},
  };
  for (const Row& r : rows) {
    // Starts as a non-null dummy so that the null expected after a refusal must have been written
    // by the call.
    D9::ID3DXMesh* m = reinterpret_cast<D9::ID3DXMesh*>(1);
    D9::HRESULT    h = D9::D3DXCreateMesh(r.faces, r.vertices, r.options, r.decl, dev, &m);
    EXPECT_EQ(h == D9::D3D_OK, r.ok) << r.faces << " " << r.vertices;
    EXPECT_EQ(m != nullptr, r.ok);
    if (!m) continue;
    EXPECT_EQ(m->GetNumFaces(), r.faces);
    EXPECT_EQ(m->GetNumVertices(), r.vertices);
    EXPECT_EQ(m->GetNumBytesPerVertex(), 16u);
    EXPECT_EQ(m->GetOptions(), r.options);
    D9::D3DVERTEXELEMENT9 back[D9::MAX_FVF_DECL_SIZE];
    ASSERT_EQ(m->GetDeclaration(back), D9::D3D_OK);
    EXPECT_EQ(back[1].Offset, 12);
    // Element 2 is the end marker, whose stream is 0xFF, so the declaration came back with its
    // terminator.
    EXPECT_EQ(back[2].Stream, 0xFF);
    D9::IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(m->GetIndexBuffer(&ib), D9::D3D_OK);
    D9::D3DINDEXBUFFER_DESC desc{};
    ib->GetDesc(&desc);
    // One face takes three indices: 6 bytes at 16 bits, 12 bytes at 32 bits.
    EXPECT_EQ(desc.Size, r.faces * 3 * ((r.options & D9::D3DXMESH_32BIT) ? 4 : 2));
    EXPECT_EQ(desc.Pool, D9::D3DPOOL_SYSTEMMEM);
    ib->Release();
    m->Release();
  }
  // The log counts refused calls as well as successful ones, one for each row.
  EXPECT_EQ(PW::Log().count("D3DXCreateMesh"), std::size(rows));
}

TEST_F(D3dxMesh, BuffersAreTheMeshsMemoryAndOutliveIt) {
  make({{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 2}}, {0, 1, 2});
  EXPECT_EQ(attributes(), std::vector<DWORD>{0}); // made zeroed
  // Starts at 7 so that a zero can only come from the call.
  DWORD count = 7;
  ASSERT_EQ(mesh->GetAttributeTable(nullptr, &count), D9::D3D_OK);
  EXPECT_EQ(count, 0u); // no table before an optimisation

  void* p = nullptr;
  ASSERT_EQ(mesh->LockVertexBuffer(0, &p), D9::D3D_OK);
  // The dummy value shows that a refused lock clears the caller's pointer.
  void* again = reinterpret_cast<void*>(1);
  EXPECT_EQ(mesh->LockVertexBuffer(0, &again), D9::D3DERR_INVALIDCALL); // locked already
  EXPECT_EQ(again, nullptr);
  static_cast<Vertex*>(p)[2].tag = 42;
  mesh->UnlockVertexBuffer();
  // Locks do not nest, so the single unlock above has ended the lock and a second one is refused.
  EXPECT_EQ(mesh->UnlockVertexBuffer(), D9::D3DERR_INVALIDCALL);

  D9::IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(mesh->GetVertexBuffer(&vb), D9::D3D_OK);
  // From here the buffer is held only through vb. Finding tag 42 in it below shows that the mesh
  // lock wrote to this same memory and that the buffer keeps it.
  mesh->Release();
  mesh = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &p, D9::D3DLOCK_READONLY), D9::D3D_OK);
  EXPECT_EQ(static_cast<Vertex*>(p)[2].tag, 42);
  vb->Unlock();
  EXPECT_GT(D9::Harness::LiveObjects(), 2); // the buffer (and device) live on
  vb->Release();
}

TEST_F(D3dxMesh, AdjacencyJoinsSidesOfCoincidentVertices) {
  // Two triangles over the square (0,0)-(1,1) sharing the diagonal, the
  // second with its own copies of the diagonal's ends, moved by `gap`.
  struct Row {
    // gap moves vertex 3 along x and vertex 5 along y. An eps of 0 joins only equal positions;
    // otherwise the distance counts in either direction, so with 3.5e-5 a gap of -3e-5 joins and
    // 4e-5 does not.
    float gap, eps;
    bool  joined;
  } rows[] = {{0, 0, true}, {1e-5f, 0, false}, {1e-5f, 3.5e-5f, true}, {4e-5f, 3.5e-5f, false}, {-3e-5f, 3.5e-5f, true}};
  for (const Row& r : rows) {
    make({{0, 0, 0, 0}, {1, 0, 0, 1}, {1, 1, 0, 2}, {1 + r.gap, 1, 0, 3}, {0, 1, 0, 4}, {0, r.gap, 0, 5}},
         {0, 1, 2, 5, 3, 4});
    std::vector<DWORD> across = {D9::NO_NEIGHBOUR, D9::NO_NEIGHBOUR, D9::NO_NEIGHBOUR,
                                 D9::NO_NEIGHBOUR, D9::NO_NEIGHBOUR, D9::NO_NEIGHBOUR};
    // The shared side is entry 0 * 3 + 2 = 2 for face 0 and entry 1 * 3 + 0 = 3 for face 1, and
    // each names the other face.
    if (r.joined) across[2] = 1, across[3] = 0; // side 2 (2 -> 0) against side 0 (5 -> 3)
    EXPECT_EQ(adjacency(r.eps), across) << r.gap << " " << r.eps;
    mesh->Release();
    mesh = nullptr;
  }
  // A closed solid: every side has a face across, and adjacency is mutual.
  make({{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}}, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
  std::vector<DWORD> adj = adjacency(0);
  for (DWORD f = 0; f < 4; f++)
    for (int k = 0; k < 3; k++) {
      DWORD g = adj[f * 3 + k];
      // Stops the test before g is used as an index, as NO_NEIGHBOUR would point far outside the
      // list.
      ASSERT_LT(g, 4u);
      // Searches the three entries of face g for f, since a neighbour must point back.
      EXPECT_NE(std::find(adj.begin() + g * 3, adj.begin() + g * 3 + 3, f), adj.begin() + g * 3 + 3);
    }
}

TEST_F(D3dxMesh, OptimisationKeepsTheFacesAndSortsAttributes) {
  std::vector<Vertex>   v;
  std::vector<uint32_t> ind;
  Grid(40, v, ind);
  Shuffle(v, ind, 7);
  // Attributes by the face's area of the grid: bands along x, shuffled with the faces.
  std::vector<DWORD> attr;
  // The first corner has x from 0 to 39, as both triangles of a square begin at its lower x.
  // Dividing by 10 gives the attributes 0 to 3. Shuffle keeps the corner order, so this still
  // holds after it.
  for (size_t f = 0; f < ind.size() / 3; f++) attr.push_back(DWORD(v[ind[f * 3]].x) / 10);
  make(v, ind, D9::D3DXMESH_SYSTEMMEM); // 16-bit indices
  setAttributes(attr);
  // Taken before the mesh changes, as the reference for the comparison after optimising.
  const auto         before = MVTest::TriangleSet(ind, Tags(v));
  const double       shuffled = MVTest::CacheMissesPerTri(ind, DWORD(v.size()));
  std::vector<DWORD> adj = adjacency(), adj_out(adj.size()), face_remap(attr.size()), vertex_remap(v.size());
  // Rearranges the mesh where it stands. The arrays receive the new adjacency, the old face of
  // each new face and the old vertex of each new vertex, so v, ind and attr must stay in the old
  // order for the checks below.
  ASSERT_EQ(mesh->OptimizeInplace(0x26400000, adj.data(), adj_out.data(), face_remap.data(), vertex_remap.data()),
            D9::D3D_OK);

  std::vector<Vertex>   nv = vertices();
  std::vector<uint32_t> ni = indices();
  EXPECT_EQ(MVTest::TriangleSet(ni, Tags(nv)), before); // the same faces, winding kept
  double acmr = MVTest::CacheMissesPerTri(ni, DWORD(nv.size()));
  // Without any reuse a triangle would miss three times. The shuffled order has to be poor to
  // begin with, or the limit of 0.8 could be met without any reordering.
  EXPECT_GT(shuffled, 2.0);
  EXPECT_LT(acmr, 0.8);

  // Vertices numbered by first use.
  uint32_t next = 0;
  for (uint32_t i : ni) {
    // An index may be at most one above the highest seen so far: 0, 1, 2, 1, 3 passes, while 0, 2
    // fails because 1 was skipped.
    ASSERT_LE(i, next);
    if (i == next) next++;
  }
  // The remaps name where faces and vertices came from.
  for (size_t i = 0; i < nv.size(); i++) EXPECT_EQ(nv[i].tag, v[vertex_remap[i]].tag);
  std::vector<DWORD> na = attributes();
  for (size_t f = 0; f < na.size(); f++) EXPECT_EQ(na[f], attr[face_remap[f]]);
  // The adjacency handed back is that of the new order.
  EXPECT_EQ(adjacency(), adj_out);

  // Attributes sorted, one contiguous range each covering its faces' vertices.
  EXPECT_TRUE(std::is_sorted(na.begin(), na.end()));
  DWORD ranges = 0;
  // A null table asks only for the number of ranges; the second call fills an array of that size.
  ASSERT_EQ(mesh->GetAttributeTable(nullptr, &ranges), D9::D3D_OK);
  ASSERT_EQ(ranges, 4u);
  D9::D3DXATTRIBUTERANGE table[4];
  ASSERT_EQ(mesh->GetAttributeTable(table, &ranges), D9::D3D_OK);
  DWORD face = 0;
  for (DWORD a = 0; a < 4; a++) {
    const D9::D3DXATTRIBUTERANGE& r = table[a];
    EXPECT_EQ(r.AttribId, a);
    // Each range must begin where the one before it ended, and the running total must finish at
    // the face count, so the ranges leave no gap and do not overlap.
    EXPECT_EQ(r.FaceStart, face);
    face += r.FaceCount;
    for (DWORD f = r.FaceStart; f < r.FaceStart + r.FaceCount; f++) {
      EXPECT_EQ(na[f], a);
      for (int k = 0; k < 3; k++) {
        EXPECT_GE(ni[f * 3 + k], r.VertexStart);
        EXPECT_LT(ni[f * 3 + k], r.VertexStart + r.VertexCount);
      }
    }
  }
  EXPECT_EQ(face, mesh->GetNumFaces());
}

TEST_F(D3dxMesh, UnusedVerticesGoLastAndDegenerateFacesStay) {
  // Vertex 0 is used by nothing; face 1 repeats a corner.
  make({{9, 9, 9, 0}, {0, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 3}}, {1, 2, 3, 3, 3, 2});
  std::vector<DWORD> adj = adjacency();
  ASSERT_EQ(mesh->OptimizeInplace(D9::D3DXMESHOPT_VERTEXCACHE, adj.data(), nullptr, nullptr, nullptr), D9::D3D_OK);
  std::vector<Vertex> nv = vertices();
  // Tag 0 belongs to the vertex that no face uses. It is moved to the end and not dropped, so the
  // vertex count stays the same.
  EXPECT_EQ(nv.back().tag, 0);
  // The degenerate face 3, 3, 2 is expected as 2, 3, 3, the same cycle begun at its smallest tag.
  EXPECT_EQ(MVTest::TriangleSet(indices(), Tags(nv)),
            (std::vector<std::array<float, 3>>{{1, 2, 3}, {2, 3, 3}}));
  DWORD ranges = 9;
  mesh->GetAttributeTable(nullptr, &ranges);
  EXPECT_EQ(ranges, 0u); // no attribute sort asked
}

TEST_F(D3dxMesh, BadCallsAndFaultsLeaveTheMeshAlone) {
  make({{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 2}, {1, 1, 0, 3}}, {0, 1, 2, 2, 1, 3});
  std::vector<DWORD> adj = adjacency();
  struct Row {
    // Null when the refusal is to come from the arguments alone; otherwise the call named here is
    // made to fail once.
    const char* fault;
    DWORD       flags;
    bool        null_adjacency;
    D9::HRESULT result;
  } rows[] = {
      {"OptimizeInplace", 0x04400000, false, D9::D3DERR_INVALIDCALL},
      {nullptr, 0x04400000, true, D9::D3DERR_INVALIDCALL},
      {nullptr, D9::D3DXMESHOPT_DEVICEINDEPENDENT, false, D9::D3DERR_INVALIDCALL}, // nothing to do
      {nullptr, 0x04400000 | 0x1, false, D9::D3DERR_INVALIDCALL},                  // not a flag
      {nullptr, D9::D3DXMESHOPT_VERTEXCACHE | D9::D3DXMESHOPT_STRIPREORDER, false, D9::D3DERR_INVALIDCALL},
  };
  // Snapshot that must still match after each refused call, so a failure may not leave the indices
  // half rearranged.
  const std::vector<uint32_t> ind = indices();
  for (const Row& r : rows) {
    if (r.fault) PW::FailNext(r.fault);
    EXPECT_EQ(mesh->OptimizeInplace(r.flags, r.null_adjacency ? nullptr : adj.data(), nullptr, nullptr, nullptr),
              r.result);
    EXPECT_EQ(indices(), ind);
  }
  // A buffer left locked keeps the mesh from being rearranged.
  void* p = nullptr;
  // Held open on purpose across the next two calls. It must be unlocked again, or the later locks
  // would be refused for the wrong reason.
  mesh->LockIndexBuffer(0, &p);
  EXPECT_EQ(mesh->OptimizeInplace(0x04400000, adj.data(), nullptr, nullptr, nullptr), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(mesh->GenerateAdjacency(0, adj.data()), D9::D3DERR_INVALIDCALL);
  mesh->UnlockIndexBuffer();

  PW::FailNext("GenerateAdjacency");
  EXPECT_NE(mesh->GenerateAdjacency(0, adj.data()), D9::D3D_OK);
  for (const char* lock : {"Mesh.LockVertexBuffer", "Mesh.LockIndexBuffer", "Mesh.LockAttributeBuffer"}) {
    PW::FailNext(lock);
    p = reinterpret_cast<void*>(1);
    D9::HRESULT h = lock[9] == 'V'   ? mesh->LockVertexBuffer(0, &p)
                    : lock[9] == 'I' ? mesh->LockIndexBuffer(0, &p)
                                     : mesh->LockAttributeBuffer(0, reinterpret_cast<DWORD**>(&p));
    EXPECT_NE(h, D9::D3D_OK) << lock;
    EXPECT_EQ(p, nullptr) << lock;
  }
  PW::FailNext("D3DXCreateMesh");
  D9::ID3DXMesh* other = nullptr;
  EXPECT_NE(D9::D3DXCreateMesh(1, 3, 0x111, DECL, dev, &other), D9::D3D_OK);
  EXPECT_EQ(other, nullptr);

  // An index past the vertices is a broken mesh.
  mesh->LockIndexBuffer(0, &p);
  // Index 5 is the last corner of face 1. The four vertices are numbered 0 to 3, so 4 is the first
  // value out of range.
  static_cast<uint32_t*>(p)[5] = 4;
  mesh->UnlockIndexBuffer();
  // Damaged contents give a different error from bad arguments or an open lock, which return
  // D3DERR_INVALIDCALL.
  EXPECT_EQ(mesh->GenerateAdjacency(0, adj.data()), D9::D3DXERR_INVALIDMESH);
  EXPECT_EQ(mesh->OptimizeInplace(0x04400000, adj.data(), nullptr, nullptr, nullptr), D9::D3DXERR_INVALIDMESH);
}

TEST_F(D3dxMesh, MisreportSwitchShiftsTheReportedSizes) {
  std::vector<Vertex>   v;
  std::vector<uint32_t> ind;
  Grid(2, v, ind);
  make(v, ind);
  // Eight faces with the values 0, 1 and 2, which become three ranges once sorted.
  setAttributes({0, 0, 1, 1, 1, 1, 2, 2});
  std::vector<DWORD> adj = adjacency();
  ASSERT_EQ(mesh->OptimizeInplace(0x26400000, adj.data(), nullptr, nullptr, nullptr), D9::D3D_OK);
  // The arguments are added to what the mesh reports: 16 + 4 = 20 bytes per vertex and 3 - 1 = 2
  // ranges.
  D9::Harness::SetD3dxMeshMisreport(4, -1);
  DWORD ranges = 0;
  mesh->GetAttributeTable(nullptr, &ranges);
  EXPECT_EQ(ranges, 2u);
  EXPECT_EQ(mesh->GetNumBytesPerVertex(), 20u);
  // The switch is not tied to this mesh, so it has to be put back before other code asks for
  // sizes. The true values then return, so only the reports had changed.
  D9::Harness::SetD3dxMeshMisreport(0, 0);
  mesh->GetAttributeTable(nullptr, &ranges);
  EXPECT_EQ(ranges, 3u);
  EXPECT_EQ(mesh->GetNumBytesPerVertex(), 16u);
}
} // namespace d3dx_mesh_test
