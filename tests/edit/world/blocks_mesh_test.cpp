/*
 * Builds meshes from small block grids and checks the quads that come out. A face is made where no
 * block touches it, whether that block is in the grid itself or in a neighbour grid of the same
 * resolution. Most expected numbers are therefore quad counts, 6 for a block standing alone.
 * Vertex colours are white unless an occlusion tree darkens them. Such a tree draws on the global
 * Random, so tests that need repeatable shading seed it before create(). The last test holds
 * updateMesh(), which redoes part of a mesh after an edit, to the result of a full buildMesh().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "edit/world/blocks.h"
#include "file/file.h"
#include "math/random.h"
#include "terrain_mesh_fixture.h"

using namespace MV;

namespace world_test {
class BlocksMeshTest : public TerrainMeshTest {
 protected:
  static Int Quads(const Edit::Blocks& b) {
    Int n = 0;
    for (Int p = 0; p < b.mesh.parts.elms(); p++) n += b.mesh.parts[p].base.quads();
    return n;
  }
  // Every quad as its four corners (position, texture, colour), sorted.
  using Quad = std::vector<std::tuple<Flt, Flt, Flt, Flt, Flt, Int>>;
  // Lists the quads of all parts in a fixed order, because a partly updated mesh may store them in
  // another order than a fresh one. The part's index stays in the key, so a quad under the wrong
  // material still counts as a difference, and so do corners in another order.
  static std::vector<std::pair<Int, Quad>> AllQuads(const Edit::Blocks& b) {
    std::vector<std::pair<Int, Quad>> all;
    for (Int p = 0; p < b.mesh.parts.elms(); p++) {
      const MeshBase& m = b.mesh.parts[p].base;
      for (Int q = 0; q < m.quads(); q++) {
        Quad         c;
        const VecI4& i = m.quad.ind(q);
        for (Int v : {i.x, i.y, i.z, i.w}) {
          Vec   pos = m.vtx.pos(v);
          Vec2  t   = m.vtx.tex0(v);
          Color col = m.vtx.color(v);
          // Red goes into the low 8 bits and alpha into the next 8, so opaque white gives 65535.
          c.emplace_back(pos.x, pos.y, pos.z, t.x, t.y, Int(col.r) | Int(col.a) << 8);
        }
        all.emplace_back(p, c);
      }
    }
    std::sort(all.begin(), all.end());
    return all;
  }
};

TEST_F(BlocksMeshTest, OneBlockSixQuadsInFaceOrder) {
  Edit::Blocks b;
  b.create(3);
  b.set(1, 4, 1, Mtrl(1));
  b.buildMesh(1, null, {});
  ASSERT_EQ(b.mesh.parts.elms(), 1);
  const MeshBase& m = b.mesh.parts[0].base;
  ASSERT_EQ(m.quads(), 6);
  // Corners are not shared between faces, as each face needs its own normal: 6 * 4 = 24.
  EXPECT_EQ(m.vtxs(), 24);
  // Part 0 carries the first real material, since palette entry 0 stands for the empty cell.
  EXPECT_EQ(b.mesh.parts[0].material(0)(), Mtrl(1)());
  // First corner of each face: -x (x, y+1, z+1), +x (x+1, y+1, z), -z (x, y+1, z),
  // +z (x+1, y+1, z+1), -y (x, y, z), +y (x, y+1, z+1); normals pointing out.
  const Vec first[6]  = {Vec(1, 5, 2), Vec(2, 5, 1), Vec(1, 5, 1), Vec(2, 5, 2), Vec(1, 4, 1), Vec(1, 5, 2)};
  const Vec normal[6] = {Vec(-1, 0, 0), Vec(1, 0, 0), Vec(0, 0, -1), Vec(0, 0, 1), Vec(0, -1, 0), Vec(0, 1, 0)};
  for (Int q = 0; q < 6; q++) {
    Int v = m.quad.ind(q).x;
    EXPECT_EQ(m.vtx.pos(v), first[q]) << q;
    Vec n = m.vtx.nrm(v);
    EXPECT_NEAR(n.x, normal[q].x, 1e-5f) << q;
    EXPECT_NEAR(n.y, normal[q].y, 1e-5f) << q;
    EXPECT_NEAR(n.z, normal[q].z, 1e-5f) << q;
  }
  for (Int v = 0; v < m.vtxs(); v++) {
    Color c = m.vtx.color(v);
    ASSERT_TRUE(c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255);
  }
  // -x face texture pairs: (z, y), (z+1, y), (z+1, y+1), (z, y+1).
  EXPECT_EQ(m.vtx.tex0(m.quad.ind(0).y), Vec2(2, 4));
  Edit::Blocks none;
  none.create(3);
  none.buildMesh(1, null, {});
  EXPECT_EQ(none.mesh.parts.elms(), 0);
}

TEST_F(BlocksMeshTest, NeighboursOfTheSameResolutionHideFaces) {
  Edit::Blocks b, same, other;
  b.create(3), same.create(3), other.create(4);
  b.set(0, 0, 1, Mtrl(1));
  // The left neighbour's last column, x = 2 of 3, touches the block at x = 0 and hides its -x
  // face: 6 - 1 = 5. The materials differ, which makes no difference.
  same.set(2, 0, 1, Mtrl(2));
  // Both the last column of the finer grid and column 2, where a grid of 3 would end, are filled,
  // so neither way of looking it up may hide the face.
  other.set(3, 0, 1, Mtrl(2));
  other.set(2, 0, 1, Mtrl(2));
  Edit::BlocksNeighbours n;
  n.l = &same;
  b.buildMesh(1, null, n);
  EXPECT_EQ(Quads(b), 5);
  n.l = &other;
  b.buildMesh(1, null, n);
  EXPECT_EQ(Quads(b), 6);
  // A gap of one layer: the lower block shows its top.
  b.set(0, 2, 1, Mtrl(1));
  b.buildMesh(1, null, {});
  EXPECT_EQ(Quads(b), 12);
  b.set(0, 1, 1, Mtrl(1));
  b.buildMesh(1, null, {});
  // A column of three has 3 * 4 side faces, one top and one bottom: 14.
  EXPECT_EQ(Quads(b), 14);
}

TEST_F(BlocksMeshTest, OcclusionTreeAndSampling) {
  Edit::BlocksOcclusion o;
  o.create(-3, 8);
  // Steps are limited to 0..1024: -3 gives 0 and no tree at all, 5000 gives 1024.
  EXPECT_EQ(o.steps(), 0);
  EXPECT_TRUE(o.nodes.empty());
  Edit::Blocks b;
  b.create(5);
  b.set(2, 2, 2, Mtrl(1));
  b.buildMesh(1, &o, {}); // no tree: white
  for (Int v = 0; v < b.mesh.parts[0].base.vtxs(); v++) EXPECT_EQ(b.mesh.parts[0].base.vtx.color(v).r, 255);
  o.create(5000, 1);
  EXPECT_EQ(o.steps(), 1024);
  Random = Randomizer(1, 2, 3);
  o.create(2, 64);
  ASSERT_FALSE(o.nodes.empty());
  for (const auto& n : o.nodes) EXPECT_GT(n.weight, 1.0f);
  Edit::Blocks roof;
  roof.create(5);
  EXPECT_EQ(o.sample(VecI(2, 1, 2), 2, 0, roof, {}), 255); // nothing around
  // The roof fills layer 1, directly above the sampled corner at y = 1. Upward it must come out
  // darker than half, while downward the view stays open and gives the full 255.
  for (Int z = 0; z < 5; z++)
    for (Int x = 0; x < 5; x++) roof.set(x, 1, z, Mtrl(1));
  Byte up = o.sample(VecI(2, 1, 2), 2, 0, roof, {}), down = o.sample(VecI(2, 1, 2), 3, 0, roof, {});
  EXPECT_LT(up, 128);   // the roof covers the +y rays
  EXPECT_EQ(down, 255); // -y rays see nothing
}

TEST_F(BlocksMeshTest, UpdateMeshMatchesAFullBuild) {
  // Fixed seeds make the same grid, edits and occlusion on each run, so a failure can be repeated.
  Randomizer rnd(5, 6, 7);
  Random = Randomizer(9, 8, 7);
  Edit::BlocksOcclusion o;
  o.create(1, 16);
  for (const Edit::BlocksOcclusion* occl : {(const Edit::BlocksOcclusion*)null, (const Edit::BlocksOcclusion*)&o}) {
    Edit::Blocks b, full;
    b.create(6), full.create(6);
    for (Int i = 0; i < 60; i++) {
      Int x = rnd(6), y = rnd(4), z = rnd(6), m = rnd(3);
      // A draw of 0 empties the cell, so the edits remove blocks as well as adding and replacing
      // them.
      b.set(x, y, z, m ? Mtrl(m) : MaterialPtr());
    }
    b.buildMesh(0.5f, occl, {});
    for (Int i = 0; i < 6; i++) {
      Int x = rnd(6), y = rnd(4), z = rnd(6), m = rnd(3);
      b.set(x, y, z, m ? Mtrl(m) : MaterialPtr());
      // The box names only the changed cell, yet faces of the blocks around it appear or vanish
      // too, and with occlusion the shading nearby changes; the update has to reach them by
      // itself.
      b.updateMesh(0.5f, occl, BoxI(VecI(x, y, z)), {});
    }
    File f;
    f.writeMem();
    // The grid is copied through a record without its mesh, so the full build starts from the same
    // cells and palette but owes nothing to the updates.
    b.save(f, false);
    f.pos(0);
    ASSERT_TRUE(full.load(f));
    full.buildMesh(0.5f, occl, {});
    EXPECT_EQ(AllQuads(b), AllQuads(full)) << (occl ? "with occlusion" : "white");
  }
  // A box wholly beyond the grid after growing changes nothing.
  Edit::Blocks b;
  b.create(4);
  b.set(0, 0, 0, Mtrl(1));
  b.buildMesh(1, null, {});
  // The new block is set but not built. The box at x = 5 misses the grid of 4 even when widened by
  // one, so the count stays at the first block's 6; 12 would mean that something was rebuilt.
  b.set(3, 0, 3, Mtrl(1));
  b.updateMesh(1, null, BoxI(VecI(5, 0, 0)), {});
  EXPECT_EQ(Quads(b), 6);
}
} // namespace world_test
