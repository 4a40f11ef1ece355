#include "edit/world/heightmap_build.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/grid.h"
#include "base/multi_threaded_call.h"
#include "file/file.h"
#include "graphics/lock_mode.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "terrain_mesh_fixture.h"
#include "testing/file_bytes.h"

using namespace MV;

namespace world_test {
class HeightmapBuildTest : public TerrainMeshTest {
 protected:
  static void Flat(Edit::Heightmap& h, Int res, const MaterialPtr& m) {
    h.create(res, 0.1f, m, false, null, null, null, null, null, null, null, null);
  }
  static Int Tris(const MeshLod& lod) {
    Int n = 0;
    for (Int i = 0; i < lod.parts.elms(); i++) n += lod.parts[i].base.tris() + 2 * lod.parts[i].base.quads();
    return n;
  }
  static Int Vtxs(const MeshLod& lod) {
    Int n = 0;
    for (Int i = 0; i < lod.parts.elms(); i++) n += lod.parts[i].base.vtxs();
    return n;
  }
};

TEST_F(HeightmapBuildTest, FlatOneMaterialCounts) {
  Edit::Heightmap h;
  Flat(h, 17, Mtrl(1));
  Mesh mesh;
  ASSERT_TRUE(h.build(mesh, 0, 0.5f, true, null, null, null, null, null, null, null, null));
  // 17 x 17, quality 0: levels of step 1, 2, 4, 8 (cells n = 16, 8, 4, 2).
  // Level 0: 16 x 16 quads, 289 vertices. Level i >= 1: quads of cells 1 ..
  // n - 2 in both directions, stitching triangles 4 per fine border segment
  // (64) and 4 per inner segment j = 1 .. n - 2; vertices: the inner grid
  // (multiples of the step from step to 16 - step) and the 64 border ones.
  const Int tris[4] = {512, 36 * 2 + 64 + 24, 4 * 2 + 64 + 8, 0 + 64 + 0};
  const Int vtxs[4] = {289, 49 + 64, 9 + 64, 1 + 64};
  ASSERT_EQ(mesh.lods(), 4);
  for (Int i = 0; i < 4; i++) {
    const MeshLod& lod = mesh.lod(i);
    ASSERT_EQ(lod.parts.elms(), 1) << i;
    EXPECT_EQ(Tris(lod), tris[i]) << i;
    EXPECT_EQ(Vtxs(lod), vtxs[i]) << i;
    const MeshPart& p = lod.parts[0];
    EXPECT_EQ(p.material(0)(), Mtrl(1)());
    EXPECT_EQ(p.render.vtxOfs(VTX_MATERIAL), -1);
    EXPECT_GE(p.render.vtxOfs(VTX_COLOR), 0);
    EXPECT_EQ(p.tex_scale, 0.5f);
    for (Int v = 0; v < p.base.vtxs(); v++) {
      Color c = p.base.vtx.color(v);
      ASSERT_TRUE(c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255) << i << " " << v;
      ASSERT_NEAR(p.base.vtx.nrm(v).y, 1, 1e-3f);
      ASSERT_NEAR(p.base.vtx.pos(v).y, 0.1f, 1e-6f);
    }
    // No roughness: base distance 0.6, doubling per level, 1.5 times at level 3.
    Flt d = 0.6f * Flt(1 << i) * (i == 3 ? 1.5f : 1);
    EXPECT_NEAR(lod.dist2, d * d, 1e-5f);
  }
  EXPECT_NEAR(mesh.box.max.x, 1, 0);
  EXPECT_NEAR(mesh.box.min.y, 0.1f, 1e-6f);
  // Without occlusion or colours no colour component; quality 2 on 129: 2
  // levels with cells of 4 and 8.
  Edit::Heightmap big;
  Flat(big, 129, Mtrl(1));
  ASSERT_TRUE(big.build(mesh, 2, 0, false, null, null, null, null, null, null, null, null));
  ASSERT_EQ(mesh.lods(), 2);
  EXPECT_EQ(mesh.lod(0).parts[0].render.vtxOfs(VTX_COLOR), -1);
  EXPECT_EQ(Vtxs(mesh.lod(0)), 33 * 33);
  EXPECT_EQ(Tris(mesh.lod(0)), 32 * 32 * 2);
}

// Both sides of a shared border give bit-identical positions (in world
// space) and normals at every level.
TEST_F(HeightmapBuildTest, NoCracksAcrossTheBorder) {
  Randomizer      rnd(7, 11, 13);
  Edit::Heightmap a, b;
  Flat(a, 17, Mtrl(1));
  Flat(b, 17, Mtrl(2));
  for (Int z = 0; z < 17; z++)
    for (Int x = 0; x < 17; x++) a.height(x, z, rnd.f(0.3f)), b.height(x, z, rnd.f(0.3f));
  for (Int z = 0; z < 17; z++) b.height(0, z, a.height(16, z));
  Mesh ma, mb;
  ASSERT_TRUE(a.build(ma, 0, 0, true, null, &b, null, null, null, null, null, null));
  ASSERT_TRUE(b.build(mb, 0, 0, true, &a, null, null, null, null, null, null, null));
  ASSERT_EQ(ma.lods(), mb.lods());
  for (Int i = 0; i < ma.lods(); i++) {
    std::map<Flt, std::pair<Vec, Vec>> sideA, sideB; // z -> world position, normal
    for (Int k = 0; k < ma.lod(i).parts.elms(); k++) {
      const MeshPart& p = ma.lod(i).parts[k];
      for (Int v = 0; v < p.base.vtxs(); v++)
        if (p.base.vtx.pos(v).x == 1) sideA[p.base.vtx.pos(v).z] = {p.base.vtx.pos(v), p.base.vtx.nrm(v)};
    }
    for (Int k = 0; k < mb.lod(i).parts.elms(); k++) {
      const MeshPart& p = mb.lod(i).parts[k];
      for (Int v = 0; v < p.base.vtxs(); v++)
        if (p.base.vtx.pos(v).x == 0) {
          Vec w = p.base.vtx.pos(v);
          w.x += 1;
          sideB[w.z] = {w, p.base.vtx.nrm(v)};
        }
    }
    ASSERT_EQ(sideA.size(), 17u) << i;
    ASSERT_EQ(sideA.size(), sideB.size()) << i;
    for (auto& [z, pn] : sideA) {
      auto& other = sideB.at(z);
      EXPECT_EQ(pn.first, other.first) << i << " z " << z;
      EXPECT_EQ(pn.second, other.second) << i << " z " << z;
    }
  }
}

TEST_F(HeightmapBuildTest, PruningThresholdAndBlendBytes) {
  struct Case {
    Flt  second; // weight of the second material relative to the first
    UInt key;
  } cases[] = {{0.05f, 1}, {0.06f, 0x0102}};
  for (const Case& c : cases) {
    Edit::Heightmap h;
    Flat(h, 3, Mtrl(1));
    for (Int z = 0; z < 3; z++)
      for (Int x = 0; x < 3; x++) h.setMaterial(x, z, Mtrl(1), 1, Mtrl(2), c.second, MaterialPtr(), 0);
    Mesh mesh;
    ASSERT_TRUE(h.build(mesh, 0, 0, false, false, false, null, null, null, null, null, null, null, null, null));
    ASSERT_EQ(h.combos.elms(), 1) << c.second;
    EXPECT_EQ(h.combos[0].key, c.key) << c.second;
    EXPECT_EQ(mesh.lod(0).parts[0].render.vtxOfs(VTX_MATERIAL) >= 0, c.key > 0xFF) << c.second;
  }
  // Weights 0.5, 0.3 and 0.2 of materials 1, 2 and 3: key (3, 2, 1), so the
  // slots weigh 0.2, 0.3, 0.5: byte 2 = round(127.5) = 128, byte 1 =
  // round(76.5) = 77, byte 0 = 255 - 77 - 128 = 50.
  Edit::Heightmap h;
  Flat(h, 3, Mtrl(1));
  for (Int z = 0; z < 3; z++)
    for (Int x = 0; x < 3; x++) h.setMaterial(x, z, Mtrl(1), 0.5f, Mtrl(2), 0.3f, Mtrl(3), 0.2f);
  Mesh mesh;
  ASSERT_TRUE(h.build(mesh, 0, 0, false, null, null, null, null, null, null, null, null));
  ASSERT_EQ(h.combos.elms(), 1);
  EXPECT_EQ(h.combos[0].key, 0x010203u);
  const MeshPart& p = mesh.lod(0).parts[0];
  ASSERT_TRUE(p.base.vtx.material());
  VecB4 m = p.base.vtx.material(0);
  EXPECT_EQ(m.x, 50);
  EXPECT_EQ(m.y, 77);
  EXPECT_EQ(m.z, 128);
  EXPECT_EQ(m.w, 0);
  EXPECT_EQ(p.material(0)(), Mtrl(3)());
  EXPECT_EQ(p.material(2)(), Mtrl(1)());
}

// removeUnused drops a palette entry that only a pruned weight used and
// zeroes that weight at the vertices.
TEST_F(HeightmapBuildTest, UnusedPaletteEntriesGo) {
  Edit::Heightmap h;
  Flat(h, 3, Mtrl(1));
  h.setMaterial(1, 1, Mtrl(2), 0.01f, Mtrl(1), 1, MaterialPtr(), 0);
  Mesh mesh;
  ASSERT_TRUE(h.build(mesh, 0, 0, false, null, null, null, null, null, null, null, null));
  ASSERT_EQ(h.materials(), 2);
  EXPECT_EQ(h.material(1)(), Mtrl(1)());
  EXPECT_EQ(h.index(1, 1).x, 1);
  EXPECT_EQ(h.index(1, 1).y, 0);
  EXPECT_EQ(h.blend(1, 1).y, 0);
  EXPECT_EQ(h.combos[0].key, 1u);
}

// The centre of the coarsest level of a 17 x 17 heightmap is the apex of
// all 64 border triangles; with a material of its own at every border
// vertex it takes part in far more combinations than its slots hold.
TEST_F(HeightmapBuildTest, SlotOverflowBuildsWithoutEnding) {
  Edit::Heightmap h;
  Flat(h, 17, Mtrl(0));
  Int m = 1;
  for (Int k = 0; k < 16; k++) {
    h.setMaterial(k, 0, Mtrl(m++), 1, MaterialPtr(), 0, MaterialPtr(), 0);
    h.setMaterial(16, k, Mtrl(m++), 1, MaterialPtr(), 0, MaterialPtr(), 0);
    h.setMaterial(16 - k, 16, Mtrl(m++), 1, MaterialPtr(), 0, MaterialPtr(), 0);
    h.setMaterial(0, 16 - k, Mtrl(m++), 1, MaterialPtr(), 0, MaterialPtr(), 0);
  }
  Mesh mesh;
  ASSERT_TRUE(h.build(mesh, 0, 0, true, null, null, null, null, null, null, null, null));
  ASSERT_EQ(mesh.lods(), 4);
  const MeshLod& top = mesh.lod(3);
  EXPECT_GT(top.parts.elms(), Edit::VtxComboSlots::SLOTS);
  EXPECT_EQ(Tris(top), 64);
  for (Int k = 0; k < top.parts.elms(); k++) {
    const MeshPart& p = top.parts[k];
    for (Int t = 0; t < p.base.tris(); t++) {
      VecI i = p.base.tri.ind(t);
      ASSERT_TRUE(i.x >= 0 && i.y >= 0 && i.z >= 0 && i.x < p.base.vtxs() && i.y < p.base.vtxs() && i.z < p.base.vtxs());
      // Every triangle of this level has the centre as its third corner.
      Vec c = p.base.vtx.pos(i.z);
      EXPECT_EQ(c.x, 0.5f);
      EXPECT_EQ(c.z, 0.5f);
    }
  }
}

// The normal bytes of every vertex of every part of every level, as the
// render buffers hold them.
std::vector<std::string> RenderNormals(Mesh& mesh) {
  std::vector<std::string> out;
  for (Int i = 0; i < mesh.lods(); i++)
    for (Int k = 0; k < mesh.lod(i).parts.elms(); k++) {
      MeshRender& r = mesh.lod(i).parts[k].render;
      const Int   at = r.vtxOfs(VTX_NRM), size = (r.storage & 1) ? 4 : Int(sizeof(Vec));
      std::string n;
      if (const Byte* data = static_cast<const Byte*>(r.vb.lock(LOCK_READ))) {
        for (Int v = 0; v < r.vtxs(); v++) n.append(reinterpret_cast<const char*>(data + v * r.vb.vtxSize() + at), size);
        r.vb.unlock();
      }
      out.push_back(n);
    }
  return out;
}

// After a height edit, updateNormals gives the normals a full build of the
// edited heights gives, at every level, with and without side neighbours.
TEST_F(HeightmapBuildTest, UpdateNormalsMatchesARebuild) {
  struct Case {
    Int  quality;
    Bool l, r, b, f;
  } cases[] = {{0, false, false, false, false}, {1, true, false, false, true}, {2, true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "quality " << c.quality);
    Randomizer      rnd(3, 4, UInt(c.quality));
    Edit::Heightmap h, nl, nr, nb, nf;
    for (Edit::Heightmap* m : {&h, &nl, &nr, &nb, &nf}) {
      Flat(*m, 17, Mtrl(1));
      for (Int z = 0; z < 17; z++)
        for (Int x = 0; x < 17; x++) m->height(x, z, rnd.f(0.2f));
    }
    h.setMaterial(8, 8, Mtrl(2), 1, MaterialPtr(), 0, MaterialPtr(), 0); // more than one part
    const Edit::Heightmap *l = c.l ? &nl : null, *r = c.r ? &nr : null, *b = c.b ? &nb : null,
                          *f = c.f ? &nf : null;
    Mesh updated, rebuilt;
    ASSERT_TRUE(h.build(updated, c.quality, 1, true, l, r, b, f, null, null, null, null));
    for (Int z = 0; z < 17; z++)
      for (Int x = 0; x < 17; x++) h.height(x, z, h.height(x, z) + rnd.f(0.2f));
    ASSERT_TRUE(h.build(rebuilt, c.quality, 1, true, l, r, b, f, null, null, null, null));
    const std::vector<std::string> before = RenderNormals(updated), expected = RenderNormals(rebuilt);
    ASSERT_GT(expected.size(), 2u);
    EXPECT_NE(before, expected); // the edit moved the normals
    h.updateNormals(updated, c.quality, l, r, b, f);
    EXPECT_EQ(RenderNormals(updated), expected);
  }
}

// updateBox takes the height range from every fourth vertex each way and
// centres the level centre in the box; x and z stay.
TEST_F(HeightmapBuildTest, UpdateBoxSamplesEveryFourthVertex) {
  struct Case {
    Int x, z;
    Flt h, min, max;
  } cases[] = {
      {4, 8, 0.5f, 0.1f, 0.5f},   // on the sampled grid
      {16, 16, -0.3f, -0.3f, 0.1f}, // the far corner
      {5, 8, 0.5f, 0.1f, 0.1f},   // between samples: not seen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    Edit::Heightmap h;
    Flat(h, 17, Mtrl(1));
    Mesh mesh;
    mesh.box = Box(Vec(0, 7, 0), Vec(1, 9, 1));
    h.height(c.x, c.z, c.h);
    h.updateBox(mesh);
    EXPECT_EQ(mesh.box.min, Vec(0, c.min, 0));
    EXPECT_EQ(mesh.box.max, Vec(1, c.max, 1));
    EXPECT_EQ(mesh.lod_center, Vec(0.5f, (c.min + c.max) / 2, 0.5f));
  }
}

// One area of a small world: its heightmap and the mesh built from it.
struct BuildArea {
  VecI2           xy;
  Edit::Heightmap hm;
  Mesh            mesh;
  Bool            built = false;
  BuildArea(const VecI2& xy, Ptr) : xy(xy) {}
};

// Heights, colours and three materials as functions of the world's vertex
// coordinates, so that neighbouring areas share their borders.
void FillArea(BuildArea& a, Int res, const MaterialPtr (&m)[3]) {
  a.hm.create(res, 0, m[0], false, null, null, null, null, null, null, null, null);
  for (Int z = 0; z < res; z++)
    for (Int x = 0; x < res; x++) {
      const Int X = a.xy.x * (res - 1) + x, Z = a.xy.y * (res - 1) + z;
      const UInt hash = UInt(X) * 73856093u ^ UInt(Z) * 19349663u;
      a.hm.height(x, z, 0.2f * std::sin(X * 0.3f) * std::cos(Z * 0.2f) + (hash % 97) * 0.001f);
      a.hm.setMaterial(x, z, m[hash % 3], 1, m[(hash >> 3) % 3], (hash >> 6) % 5 * 0.1f, m[(hash >> 9) % 3],
                       (hash >> 12) % 3 * 0.05f);
      if (a.xy.x == 0 && (hash & 1)) a.hm.color(x, z, Color(Byte(hash), Byte(hash >> 8), 200, 255));
    }
}

void BuildCell(Cell<BuildArea>& cell, Int, Ptr thread_data, Ptr user) {
  const Grid<BuildArea>& grid = *static_cast<const Grid<BuildArea>*>(user);
  BuildArea&             a = cell.value();
  auto                   n = [&](Int dx, Int dz) -> const Edit::Heightmap* {
    Cell<BuildArea>* c = grid.find(a.xy + VecI2(dx, dz));
    return c ? &c->value().hm : null;
  };
  a.built = a.hm.build(a.mesh, 0, 0.25f, true, true, true, static_cast<Edit::Heightmap::Workspace*>(thread_data),
                       n(-1, 0), n(1, 0), n(0, -1), n(0, 1), n(-1, -1), n(-1, 1), n(1, -1), n(1, 1));
}

// The saved meshes and palettes of a 3 x 3 world built through the grid's
// multi-threaded call with the given worker count.
std::vector<std::string> BuildWorld(Int workers, Int& usedWorkspaces) {
  MultiThreadedCallThreadsScope threads(workers);
  const MaterialPtr m[3] = {Mtrl(1), Mtrl(2), Mtrl(3)};
  Grid<BuildArea>   grid;
  for (Int z = 0; z < 3; z++)
    for (Int x = 0; x < 3; x++) FillArea(grid.get(VecI2(x, z))->value(), 17, m);
  Memc<Edit::Heightmap::Workspace> workspaces;
  grid.mtFunc(RectI(0, 0, 2, 2), BuildCell, &grid, 4, workspaces); // 4: what a caller asks; the scope decides
  usedWorkspaces = workspaces.elms();
  std::vector<std::string> out;
  for (Int z = 0; z < 3; z++)
    for (Int x = 0; x < 3; x++) {
      BuildArea& a = grid.find(VecI2(x, z))->value();
      EXPECT_TRUE(a.built) << x << ", " << z;
      File f;
      f.writeMem();
      EXPECT_TRUE(a.mesh.save(f));
      EXPECT_TRUE(a.hm.palette.save(f));
      for (Int k = 0; k < a.hm.combos.elms(); k++) f.putUInt(a.hm.combos[k].key);
      out.push_back(MVTest::WrittenString(f));
    }
  return out;
}

// Nine areas built at once on eight workers, each with its own workspace,
// give byte for byte the meshes that one worker builds one after another.
TEST_F(HeightmapBuildTest, EightWorkersBuildWhatOneBuilds) {
  Int                      one = 0, eight = 0;
  std::vector<std::string> a = BuildWorld(1, one), b = BuildWorld(8, eight);
  EXPECT_EQ(one, 1);
  EXPECT_EQ(eight, 8);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); i++) {
    EXPECT_GT(a[i].size(), 1000u) << i;
    EXPECT_TRUE(a[i] == b[i]) << "area " << i;
  }
  EXPECT_NE(a[0], a[4]); // the areas differ: the comparison means something
}
} // namespace world_test
