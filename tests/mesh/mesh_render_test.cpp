/*
 * Checks how MeshRender turns a MeshBase, or bare counts and flags, into device vertex and index
 * buffers, and what is left when that fails. Tests fill a small mesh, build a render from it, read
 * the buffers back through the MVTest::Render helpers and compare them with the source mesh or
 * with literal bytes. Where a fault is wanted, PW::FailNext is armed just before the call under
 * test, so that call is the one to meet it. FullMesh supplies the shared input; a bone index of 70
 * written over it afterwards makes create split by bones. The last test works the other way round,
 * writing old-format bytes by hand and converting them in place.
 */
#include <gtest/gtest.h>

#include <random>

#include "graphics/vtx_pack.h"
#include "math/box.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"
#include "platform/win32/api_log.h"
#include "testing/mesh_render_read.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_render_test {
// The buffers live on the stand-in display's device.
class MeshRenderTest : public MVTest::StandInDisplayTest {};

// Offsets are running sums of the sizes of the components present. Uncompressed vectors take 12
// bytes, texture pairs 8 and the rest here 4, so bone indices start at 4 * 12 + 8 = 56.
// Compressed, the normal takes 4 bytes and tangent and binormal share another 4, which puts the
// texture at 12 + 4 + 4 = 20.
TEST_F(MeshRenderTest, ComponentOffsetsFollowTheLayout) {
  MeshRender r;
  const UInt flag = VTX_POS | VTX_NRM | VTX_TAN | VTX_BIN | VTX_TEX0 | VTX_MATRIX | VTX_BLEND | VTX_COLOR;
  // A row with -1 asks for a component that the flag above leaves out. Rows with two bits show
  // that a combined request gives one offset and not a sum.
  struct Row { Bool compressed; UInt ask; Int ofs; } rows[] = {
      {false, VTX_POS, 0}, {false, VTX_NRM, 12}, {false, VTX_TAN, 24}, {false, VTX_BIN, 36},
      {false, VTX_TEX0, 48}, {false, VTX_MATRIX, 56}, {false, VTX_BLEND, 60}, {false, VTX_COLOR, 64},
      {false, VTX_TEX1, -1}, {false, VTX_HLP, -1},
      {false, VTX_BLEND | VTX_NRM, 12}, // the first present one in layout order
      {true, VTX_NRM, 12}, {true, VTX_TAN, 16}, {true, VTX_BIN, 16}, // the packed tangent
      {true, VTX_TEX0, 20}, {true, VTX_MATRIX, 28}, {true, VTX_BLEND, 32}, {true, VTX_COLOR, 36},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(r.create(4, 2, flag, row.compressed));
    EXPECT_EQ(r.vtxOfs(row.ask), row.ofs) << row.compressed << " " << row.ask;
  }
  ASSERT_TRUE(r.create(1, 1, VTX_POS | VTX_BIN, true)); // a binormal alone still makes the packed tangent
  EXPECT_EQ(r.vtxOfs(VTX_TAN), 12);
  // The 12-byte position and the 4-byte packed tangent are the whole vertex.
  EXPECT_EQ(r.vb.vtxSize(), 16);
}

TEST_F(MeshRenderTest, CreateMakesBuffersOfTheLayoutsSize) {
  MeshRender r;
  ASSERT_TRUE(r.create(10, 4, VTX_POS | VTX_NRM | VTX_TEX0 | VTX_MATRIX | VTX_BLEND | VTX_DUP, false));
  EXPECT_EQ(r.vtx_flag, UInt(VTX_POS | VTX_NRM | VTX_TEX0 | VTX_MATRIX | VTX_BLEND)); // no duplicate index in buffers
  // Uncompressed builds report 4 here and compressed ones 5, as the second create below shows.
  EXPECT_EQ(r.storage, 4);
  EXPECT_EQ(r.vtxs(), 10);
  EXPECT_EQ(r.tris(), 4);
  // 12 for the position, 12 for the normal, 8 for the texture pair and 4 each for bone indices and
  // blend.
  EXPECT_EQ(r.vb.vtxSize(), 40);
  EXPECT_EQ(r.ib.inds(), 12);
  EXPECT_TRUE(r.ib.bit16());
  EXPECT_NE(r.vb.lock(LOCK_READ), nullptr);
  r.vb.unlock();
  // The highest index would be 65536, one more than 16 bits can hold.
  ASSERT_TRUE(r.create(65537, 1, VTX_POS, true));
  EXPECT_EQ(r.storage, 5);
  EXPECT_FALSE(r.ib.bit16()); // too many vertices for 16-bit indices
  // The render still holds the buffers of the create before, so is() being false afterwards shows
  // that a refused size also drops the old contents.
  EXPECT_FALSE(r.create(-1, 1, VTX_POS, false));
  EXPECT_FALSE(r.is());
  // The render is already empty at this point. The splits are set by hand to show that del clears
  // them even when there are no buffers to free.
  r.splits.setNum(2);
  r.splits[1].bone[0] = 7;
  r.del();
  EXPECT_EQ(r.splits.elms(), 0);
  EXPECT_EQ(r.vtxOfs(VTX_POS), -1);
}

// Four vertices with every component (distinct values per vertex), one
// triangle and one quad.
void FullMesh(MeshBase& m) {
  m.create(4, 0, 1, 1,
           VTX_POS | VTX_NRM | VTX_TAN | VTX_BIN | VTX_HLP | VTX_TEX0 | VTX_TEX1 | VTX_TEX2 | VTX_MATRIX | VTX_BLEND |
               VTX_SIZE | VTX_MATERIAL | VTX_COLOR);
  for (Int i = 0; i < 4; i++) {
    Flt f = Flt(i);
    m.vtx.pos(i).set(f, f + 0.5f, 1 - f);
    m.vtx.nrm(i).set(0, 0, 1);
    m.vtx.tan(i).set(1, 0, 0);
    m.vtx.bin(i).set(0, i & 1 ? -1.0f : 1.0f, 0); // odd vertices point against Cross(nrm, tan)
    m.vtx.hlp(i).set(10 + f, 20 + f, 30 + f);
    m.vtx.tex0(i).set(f, 1);
    m.vtx.tex1(i).set(2, f);
    m.vtx.tex2(i).set(f, f);
    // Bones 0 to 4 stay below 60, where create starts to split, so a test that wants splits has to
    // raise one of these bytes itself.
    m.vtx.matrix(i).set(Byte(i), Byte(i + 1), 7, 9);
    m.vtx.blend(i) = 0.25f * f;
    m.vtx.size(i) = 3 + f;
    m.vtx.material(i).set(Byte(i), 2, 3, 4);
    m.vtx.color(i) = Color(Byte(i), 10, 20, 30);
  }
  // The two faces share vertices 0, 1 and 2, so index checks can tell the faces apart only by
  // their order: triangles first, then the halves of the quad.
  m.tri.ind(0).set(0, 1, 2);
  m.quad.ind(0).set(0, 1, 2, 3);
}

TEST_F(MeshRenderTest, CreateRawWritesEveryComponentAndQuadsAsTwoTriangles) {
  MeshBase m;
  FullMesh(m);
  MeshRender r;
  ASSERT_TRUE(r.createRaw(m, ~0u, false, false));
  // Five vectors, three texture pairs and five 4-byte components: 60 + 24 + 20 = 104 bytes.
  EXPECT_EQ(r.vb.vtxSize(), 12 * 5 + 8 * 3 + 4 * 5);
  EXPECT_EQ(r.tris(), 3);
  // The quad 0, 1, 2, 3 is cut along the diagonal from 1 to 3 into (0, 1, 3) and (3, 1, 2). Both
  // halves keep the quad's winding.
  EXPECT_EQ(MVTest::RenderIndices(r), (std::vector<uint32_t>{0, 1, 2, 0, 1, 3, 3, 1, 2}));
  auto vecs = [&](UInt flag) { return MVTest::RenderComponent<Vec>(r, flag); };
  for (Int i = 0; i < 4; i++) {
    EXPECT_EQ(vecs(VTX_POS)[i], m.vtx.pos(i));
    EXPECT_EQ(vecs(VTX_NRM)[i], m.vtx.nrm(i));
    EXPECT_EQ(vecs(VTX_TAN)[i], m.vtx.tan(i));
    EXPECT_EQ(vecs(VTX_BIN)[i], m.vtx.bin(i));
    EXPECT_EQ(vecs(VTX_HLP)[i], m.vtx.hlp(i));
    EXPECT_EQ(MVTest::RenderComponent<Vec2>(r, VTX_TEX0)[i], m.vtx.tex0(i));
    EXPECT_EQ(MVTest::RenderComponent<Vec2>(r, VTX_TEX1)[i], m.vtx.tex1(i));
    EXPECT_EQ(MVTest::RenderComponent<Vec2>(r, VTX_TEX2)[i], m.vtx.tex2(i));
    EXPECT_TRUE(MVTest::RenderComponent<VecB4>(r, VTX_MATRIX)[i] == m.vtx.matrix(i));
    EXPECT_EQ(MVTest::RenderComponent<Flt>(r, VTX_BLEND)[i], m.vtx.blend(i));
    EXPECT_EQ(MVTest::RenderComponent<Flt>(r, VTX_SIZE)[i], m.vtx.size(i));
    EXPECT_TRUE(MVTest::RenderComponent<VecB4>(r, VTX_MATERIAL)[i] == m.vtx.material(i));
    EXPECT_TRUE(MVTest::RenderComponent<VecB4>(r, VTX_COLOR)[i] == VecB4(Byte(i), 10, 20, 30));
  }

  // Only what both the flag and the mesh have.
  m.exclude(VTX_SIZE);
  // The size is asked for but was just removed from the mesh, while the normal is in the mesh but
  // not asked for. Neither reaches the buffer, which leaves 12 + 8 = 20 bytes.
  ASSERT_TRUE(r.createRaw(m, VTX_POS | VTX_SIZE | VTX_TEX1, false, true));
  EXPECT_EQ(r.vtx_flag, UInt(VTX_POS | VTX_TEX1));
  EXPECT_EQ(r.storage, 5);
  EXPECT_EQ(r.vb.vtxSize(), 20);
}

TEST_F(MeshRenderTest, CompressedNormalsAndTangentsArePacked) {
  MeshBase m;
  FullMesh(m);
  MeshRender r;
  ASSERT_TRUE(r.createRaw(m, VTX_POS | VTX_NRM | VTX_TAN | VTX_BIN, false, true));
  EXPECT_EQ(r.vb.vtxSize(), 20);
  for (Int i = 0; i < 4; i++) {
    // Each part maps -1..1 to 0..255. Zero would fall on 127.5 and is stored as 127, and one is
    // stored as 255. The fourth byte of a normal carries no direction and stays 128.
    EXPECT_TRUE(MVTest::RenderComponent<VecB4>(r, VTX_NRM)[i] == VecB4(127, 127, 255, 128));
    // The binormal's side in the fourth byte.
    EXPECT_TRUE(MVTest::RenderComponent<VecB4>(r, VTX_TAN)[i] == VecB4(255, 127, 127, i & 1 ? 0 : 255)) << i;
  }
  // Without a tangent the cross product of binormal and normal stands in;
  // without a normal too nothing is known.
  struct Row { UInt flag; VecB4 tan; } rows[] = {
      {VTX_POS | VTX_NRM | VTX_BIN, VecB4(255, 127, 127, 255)}, // vertex 0: Cross((0,1,0), (0,0,1)) = +x
      {VTX_POS | VTX_BIN, VecB4(128)},
  };
  // Only vertex 0 is compared, because the expected bytes are worked out from its binormal of +y;
  // the odd vertices have the opposite one.
  for (const Row& row : rows) {
    ASSERT_TRUE(r.createRaw(m, row.flag, false, true));
    EXPECT_TRUE(MVTest::RenderComponent<VecB4>(r, VTX_TAN)[0] == row.tan) << row.flag;
  }
}

TEST_F(MeshRenderTest, PackedNormalsDecodeWithinBytePrecision) {
  // A fixed seed keeps the run repeatable. Normalizing three normally distributed parts spreads
  // the directions evenly over the sphere, so no axis is favoured.
  std::mt19937 rng(5);
  std::normal_distribution<Flt> g;
  MeshBase m(1000, 0, 0, 0, VTX_NRM);
  for (Int i = 0; i < m.vtxs(); i++) {
    Vec n(g(rng), g(rng), g(rng));
    n.normalize();
    m.vtx.nrm(i) = n;
  }
  MeshRender r;
  ASSERT_TRUE(r.createRaw(m, VTX_POS | VTX_NRM, false, true));
  std::vector<VecB4> packed = MVTest::RenderComponent<VecB4>(r, VTX_NRM);
  for (Int i = 0; i < m.vtxs(); i++) {
    const Byte* b = &packed[i].x;
    const Flt*  c = &m.vtx.nrm(i).x;
    // Neighbouring bytes decode 2/255 apart, so the nearest byte is at most half of that away. A
    // zero part reaches this limit exactly, since 127 decodes to -1/255, and the extra 1e-6
    // absorbs float rounding.
    for (Int k = 0; k < 3; k++) EXPECT_LE(Abs(b[k] * (2.0f / 255) - 1 - c[k]), 1.0f / 255 + 1e-6f) << i;
    EXPECT_EQ(b[3], 128);
    EXPECT_GT(Dot(UByte4ToNrm(b), m.vtx.nrm(i)), 0.9999f);
  }
}

TEST_F(MeshRenderTest, IndexWidthFollowsTheVertexCount) {
  for (Int vtxs : {65536, 65537}) {
    MeshBase m(vtxs, 0, 1, 0, 0);
    // The triangle uses the last vertex, so an index cut to 16 bits would show: in the larger mesh
    // 65536 would read back as 0.
    m.tri.ind(0).set(vtxs - 1, 0, vtxs - 2);
    MeshRender r;
    ASSERT_TRUE(r.createRaw(m, ~0u, false, false));
    EXPECT_EQ(r.ib.bit16(), vtxs == 65536);
    EXPECT_EQ(MVTest::RenderIndices(r), (std::vector<uint32_t>{uint32_t(vtxs - 1), 0, uint32_t(vtxs - 2)}));
  }
}

TEST_F(MeshRenderTest, FailedBuildsLeaveTheRenderDeleted) {
  namespace PW = Platform::Win32;
  MeshBase m;
  FullMesh(m);
  m.vtx.matrix(3).x = 70; // split by bones
  // The faults cover both kinds of step in a build, creating each buffer and locking it for
  // writing.
  for (const char* fault : {"CreateVertexBuffer", "CreateIndexBuffer", "VertexBuffer.Lock", "IndexBuffer.Lock"}) {
    MeshRender r;
    // A good build comes first, so the failing one has buffers, splits and a declaration to clear.
    // Without it the checks below would pass on a render that was never filled.
    ASSERT_TRUE(r.create(m, ~0u, false, true));
    ASSERT_EQ(r.splits.elms(), 1);
    PW::FailNext(fault);
    EXPECT_FALSE(r.create(m, ~0u, false, true)) << fault;
    EXPECT_FALSE(r.is());
    EXPECT_EQ(r.splits.elms(), 0);
    EXPECT_EQ(r.vtx_flag, 0u);
    EXPECT_EQ(r.storage, 0);
    EXPECT_EQ(r.vtx_decl, nullptr);
    EXPECT_FALSE(r.vb.is());
    EXPECT_FALSE(r.ib.is());
  }
}

TEST_F(MeshRenderTest, CopiesAreWholeOrNothing) {
  namespace PW = Platform::Win32;
  MeshBase m;
  FullMesh(m);
  m.vtx.matrix(3).x = 70;
  MeshRender a, b;
  ASSERT_TRUE(a.create(m, ~0u, false, true));
  ASSERT_TRUE(b = a);
  EXPECT_EQ(MVTest::RenderVertexBytes(b), MVTest::RenderVertexBytes(a));
  EXPECT_EQ(MVTest::RenderIndices(b), MVTest::RenderIndices(a));
  // The bytes are equal but the buffers are separate, so changing or deleting one render leaves
  // the other intact. The vertex declaration, in contrast, is the same pointer in both.
  EXPECT_NE(b.vb.buffer(), a.vb.buffer());
  EXPECT_EQ(b.storage, a.storage);
  EXPECT_EQ(b.tris(), a.tris());
  EXPECT_EQ(b.vtx_flag, a.vtx_flag);
  EXPECT_EQ(b.vtx_decl, a.vtx_decl);
  ASSERT_EQ(b.splits.elms(), 1);
  EXPECT_EQ(std::memcmp(&b.splits[0], &a.splits[0], sizeof(BoneSplit)), 0);
  // Assigning a render to itself must not delete the buffers it is about to read.
  EXPECT_TRUE(b = b);
  EXPECT_TRUE(b.is());
  // The target holds a good copy when this fault strikes. It has to end up empty, neither keeping
  // the old contents nor mixing them with new ones.
  PW::FailNext("CreateIndexBuffer");
  EXPECT_FALSE(b = a);
  EXPECT_FALSE(b.is());
  EXPECT_EQ(b.splits.elms(), 0);
  EXPECT_EQ(b.vtx_decl, nullptr);
}

TEST_F(MeshRenderTest, BoxAndInPlaceEdits) {
  namespace PW = Platform::Win32;
  MeshBase m;
  FullMesh(m);
  MeshRender r;
  ASSERT_TRUE(r.createRaw(m, VTX_POS | VTX_HLP | VTX_TEX0 | VTX_TEX1, false, true));
  Box box;
  ASSERT_TRUE(r.getBox(box));
  // With x = i, y = i + 0.5 and z = 1 - i for i from 0 to 3, z falls as x rises, so the corners of
  // the box are not vertices of the mesh.
  EXPECT_EQ(box.min, Vec(0, 0.5f, -2));
  EXPECT_EQ(box.max, Vec(3, 3.5f, 1));

  // The second texture set starts as (2, i). A quarter turn takes (x, y) to (-y, x), so (2, 1)
  // becomes (-1, 2). The last two rows name a set that does not exist and one this render was
  // built without, and both must change nothing.
  struct Row { const char* what; void (*edit)(MeshRender&); std::vector<Vec2> tex1; } rows[] = {
      {"move", [](MeshRender& x) { x.texMove(Vec2(1, -1), 1); }, {{3, -1}, {3, 0}, {3, 1}, {3, 2}}},
      {"scale", [](MeshRender& x) { x.texScale(Vec2(0.5f, 2), 1); }, {{1, 0}, {1, 2}, {1, 4}, {1, 6}}},
      {"rotate", [](MeshRender& x) { x.texRotate(PI_2, 1); }, {{0, 2}, {-1, 2}, {-2, 2}, {-3, 2}}},
      {"set 3", [](MeshRender& x) { x.texMove(Vec2(1, 1), 3); }, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
      {"absent set", [](MeshRender& x) { x.texMove(Vec2(1, 1), 2); }, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
  };
  for (const Row& row : rows) {
    // The render is built again for each row because the edits write into the buffer and would
    // otherwise add up.
    ASSERT_TRUE(r.createRaw(m, VTX_POS | VTX_HLP | VTX_TEX0 | VTX_TEX1, false, true));
    std::vector<Vec2> tex0 = MVTest::RenderComponent<Vec2>(r, VTX_TEX0);
    row.edit(r);
    std::vector<Vec2> tex1 = MVTest::RenderComponent<Vec2>(r, VTX_TEX1);
    for (Int i = 0; i < 4; i++) {
      EXPECT_NEAR(tex1[i].x, row.tex1[i].x, 1e-6f) << row.what << i;
      EXPECT_NEAR(tex1[i].y, row.tex1[i].y, 1e-6f) << row.what << i;
    }
    EXPECT_EQ(MVTest::RenderComponent<Vec2>(r, VTX_TEX0), tex0) << row.what; // other sets stay
  }
  // The edit uses up the armed fault, so the lock that reads the values back succeeds.
  PW::FailNext("VertexBuffer.Lock");
  r.texMove(Vec2(5, 5), 1); // nothing without a lock
  EXPECT_EQ(MVTest::RenderComponent<Vec2>(r, VTX_TEX1)[0], Vec2(2, 0));

  // Scaling comes before moving, and the helper points follow the positions: (11, 21, 31) becomes
  // (22, 21, 31) and then (22, 21, 32).
  r.scaleMove(Vec(2, 1, 1), Vec(0, 0, 1));
  EXPECT_EQ(MVTest::RenderComponent<Vec>(r, VTX_POS)[1], Vec(2, 1.5f, 1));
  EXPECT_EQ(MVTest::RenderComponent<Vec>(r, VTX_HLP)[1], Vec(22, 21, 32));

  ASSERT_TRUE(r.createRaw(m, VTX_TEX0, false, true));
  EXPECT_FALSE(r.getBox(box)); // no positions
  r.del();
  EXPECT_FALSE(r.getBox(box));
}

TEST_F(MeshRenderTest, LegacyDataIsConvertedOnce) {
  MeshRender r;
  ASSERT_TRUE(r.create(3, 1, VTX_POS | VTX_NRM | VTX_TAN | VTX_MATRIX, true));
  // Signed packing and skeleton bone indices, two splits of 2 and 1 vertices.
  Byte* v = static_cast<Byte*>(r.vb.lock(LOCK_WRITE));
  ASSERT_NE(v, nullptr);
  const Int size = r.vb.vtxSize(), nrm = r.vtxOfs(VTX_NRM), tan = r.vtxOfs(VTX_TAN), bones = r.vtxOfs(VTX_MATRIX);
  const Vec    x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  const VecSB4 n = NrmToSByte4(z), t = PackTangentS(&x, &y, &z);
  const Byte   skeleton[3][2] = {{40, 7}, {7, 99}, {12, 50}};
  for (Int i = 0; i < 3; i++) {
    std::memcpy(v + i * size + nrm, &n, 4);
    std::memcpy(v + i * size + tan, &t, 4);
    v[i * size + bones] = skeleton[i][0];
    v[i * size + bones + 1] = skeleton[i][1];
  }
  r.vb.unlock();
  r.splits.setNum(2);
  std::memset(r.splits.data(), 0, 2 * sizeof(BoneSplit));
  // Vertices belong to splits by running count: the first two to this record, the third to the
  // next. Bone 40 sits at place 1 of this list and bone 7 at place 0, so vertex 0 goes from (40,
  // 7) to (1, 0).
  r.splits[0] = BoneSplit{{7, 40, 99}, 2, 1, 3};
  r.splits[1] = BoneSplit{{50, 12, 50}, 1, 0, 2}; // an entry past `bones` is not looked at
  // Storage 3 marks the data as compressed in the old form, and the conversion must raise it to 5.
  r.storage = 3;
  r.fixLegacy();
  EXPECT_EQ(r.storage, 5);
  EXPECT_TRUE(MVTest::RenderComponent<VecB4>(r, VTX_NRM)[2] == NrmToUByte4(z));
  EXPECT_TRUE(MVTest::RenderComponent<VecB4>(r, VTX_TAN)[2] == PackTangent(&x, &y, &z));
  std::vector<VecB4> local = MVTest::RenderComponent<VecB4>(r, VTX_MATRIX);
  EXPECT_EQ(local[0].x, 1);
  EXPECT_EQ(local[0].y, 0);
  EXPECT_EQ(local[1].x, 0);
  EXPECT_EQ(local[1].y, 2);
  EXPECT_EQ(local[2].x, 1);
  EXPECT_EQ(local[2].y, 0); // 50 found last at 2, which is unused: absent, 0

  // Converted data is left as it is.
  std::vector<uint8_t> bytes = MVTest::RenderVertexBytes(r);
  // Converting again would look up the local bone indices as if they were skeleton bones and
  // repack bytes that are already unsigned, so the whole buffer is compared.
  r.fixLegacy();
  EXPECT_EQ(MVTest::RenderVertexBytes(r), bytes);
  EXPECT_EQ(r.storage, 5);
}
} // namespace mesh_render_test
