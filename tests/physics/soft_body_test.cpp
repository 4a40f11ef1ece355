// Soft bodies in the physics world: the tetrahedron a skin vertex binds to,
// meshes made from a Mesh through the tetrahedra interface, "SFBD" files
// and their bad input, one cooked mesh per scale, the parameters and their
// flags, a cube falling onto the ground, and drawing at most once per step.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "file/file.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/frustum.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "graphics/vtx_ind_buf.h"
#include "math/tri.h"
#include "mesh/default_shader.h"
#include "mesh/draw_lists.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "physics/actor.h"
#include "physics/soft_body.h"
#include "physics/world_fixture.h"
#include "platform/physx/nx_softbody.h"
#include "testing/lod_choice.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"

namespace soft_body_test {
using namespace PhysicsTest;

// --- FindTetra ---------------------------------------------------------------------------------------
// Two tetrahedra sharing the face 1-2-3, and a third far off.
void TwoAndOne(SoftBodyMesh& m) {
  const Vec pts[] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1), Vec(1, 1, 1),
                     Vec(10, 0, 0), Vec(11, 0, 0), Vec(10, 1, 0), Vec(10, 0, 1)};
  m.vtxNum = 9;
  m.vtx.setNum(9);
  for (Int i = 0; i < 9; i++) m.vtx[i] = pts[i];
  m.tetraNum = 3;
  m.tetra.setNum(3);
  m.tetra[0] = VecI4(0, 1, 2, 3);
  // The swapped order 1, 3, 2 keeps the winding of the first tetrahedron: the triple product of
  // the edges from the first corner is 1 for tetra 0 and 2 here, both positive.
  m.tetra[1] = VecI4(4, 1, 3, 2);
  m.tetra[2] = VecI4(5, 6, 7, 8);
}

// A point inside a tetrahedron gets that one. A point inside none gets the one it is least outside
// of, and the higher index wins a tie.
TEST(SoftBodyFindTetra, ContainingThenLeastOutsideWithTheHigherIndexOnTies) {
  SoftBodyMesh m;
  TwoAndOne(m);
  struct Row {
    const char* what;
    Vec         p;
    Int         tetra;
  };
  // The expected index follows from the weights. At (0.5, 0.5, 0.5) corner 0 of the first
  // tetrahedron would weigh 1 - 1.5 = -0.5, so the second holds the point. On the shared face both
  // hold it, and index 1 wins. At (-0.05, 0.2, 0.2) the first is short by 0.05 only, while corner
  // 4 of the second weighs (0.35 - 1) / 2 = -0.325.
  const Row rows[] = {
      {"inside the first", Vec(0.1f, 0.1f, 0.1f), 0},
      {"inside the second", Vec(0.5f, 0.5f, 0.5f), 1},
      {"on the shared face", Vec(1.0f / 3, 1.0f / 3, 1.0f / 3), 1},
      {"inside the third", Vec(10.2f, 0.2f, 0.2f), 2},
      {"a little outside the first", Vec(-0.05f, 0.2f, 0.2f), 0},
      {"a little outside the third", Vec(9.9f, 0.2f, 0.2f), 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Vec4 w;
    EXPECT_EQ(FindTetra(m, r.p, w), r.tetra);
    // The weights must belong to the corners in the order the tetrahedron stores them, so the
    // expected blend is worked out from the same four indices.
    const VecI4& t = m.tetra[r.tetra];
    const Vec4   expect = TetraBlend(r.p, m.vtx[t.x], m.vtx[t.y], m.vtx[t.z], m.vtx[t.w]);
    EXPECT_FLOAT_EQ(w.x, expect.x);
    EXPECT_FLOAT_EQ(w.w, expect.w);
  }
  // Equally far outside two tetrahedra (the same corners in another
  // order): the higher index, scanned first.
  SoftBodyMesh twins;
  twins.vtxNum = 4;
  twins.vtx.setNum(4);
  const Vec pts[] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)};
  for (Int i = 0; i < 4; i++) twins.vtx[i] = pts[i];
  twins.tetraNum = 3;
  // Three are stored, but tetraNum is set to 2 for the first search. The search has to go by the
  // count and not by the length of the array, or it would return 2 at once.
  twins.tetra.setNum(3);
  twins.tetra[0] = VecI4(0, 1, 2, 3);
  twins.tetra[1] = VecI4(1, 0, 3, 2);
  twins.tetra[2] = VecI4(0, 1, 2, 3);
  Vec4 w;
  twins.tetraNum = 2;
  EXPECT_EQ(FindTetra(twins, Vec(-1, 0.2f, 0.2f), w), 1);
  EXPECT_FLOAT_EQ(w.x, -1); // corner 0 of the second is the first's corner 1
  twins.tetraNum = 3;
  EXPECT_EQ(FindTetra(twins, Vec(-1, 0.2f, 0.2f), w), 2);
  // Tetra 2 lists its corners as 0, 1, 2, 3, so the weight of point 1, which equals the x
  // coordinate -1, now stands in y instead of x.
  EXPECT_FLOAT_EQ(w.y, -1);
  SoftBodyMesh none;
  // An empty mesh has nothing to bind to, and -1 says so.
  EXPECT_EQ(FindTetra(none, Vec(0, 0, 0), w), -1);
}

// --- meshes ------------------------------------------------------------------------------------------
// An axis-aligned box as six unwelded 2x2 grids with normals and texture
// coordinates in one part, and `lods` - 1 more levels; a second part, a
// small box beside it without texture coordinates, when `bare`.
void BoxMesh(Mesh& mesh, const MV::Box& box, Int lods = 1, Bool bare = false) {
  MeshBase one;
  // Six faces of 2 x 2 vertices give 24 vertices and 12 triangles. Corners are repeated between
  // faces because each face has its own normal.
  one.create(box, VTX_NRM | VTX_TEX0, 2);
  mesh.del();
  mesh.add(one);
  if (bare) {
    MeshBase plain;
    plain.create(MV::Box(Vec(2, 0, 0), Vec(2.5f, 0.5f, 0.5f)), VTX_NRM, 2);
    mesh.add(plain);
  }
  mesh.setBox();
  for (Int l = 1; l < lods; l++) {
    MeshLod& lod = mesh.newLod();
    // The squared distance from which the level is used: 100 for level 1, 200 for level 2. The
    // level tests choose their camera distances from these numbers.
    lod.dist2 = Flt(l * 100);
    lod.parts.setNum(1);
    lod.parts[0].base.create(one, ~0u);
  }
}

class SoftBodyTest : public LiveWorldTest {
 protected:
  void SetUp() override {
    LiveWorldTest::SetUp();
    display.emplace();
    Physics.gravity(Vec(0, -9.8f, 0));
    // The technique's address encodes the request: level l and mode m give &tech[l][m], so a test
    // can tell from a pointer alone what was asked for. Flags other than SOFT_BODY_VTX_FLAG get
    // null, which makes a wrong component set visible. The lambda captures nothing, so it can only
    // reach static data.
    D.setShaderFunc([](RENDER_MODE mode, Material*[4], UInt flags, Int lod, Bool) -> ShaderTech* {
      return mode < SOFT_BODY_SHADERS && flags == SOFT_BODY_VTX_FLAG ? &tech[lod][mode] : nullptr;
    });
    D.setShaderForwardFunc(MVTest::NoForwardSet);
    ResourceLoader<Material> = MVTest::BlankMaterial;
  }
  void TearDown() override {
    ResourceLoader<Material> = nullptr;
    D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr);
    display.reset();
    LiveWorldTest::TearDown();
  }
  static void Frames(Int n) {
    for (Int i = 0; i < n; i++) Frame();
  }
  static std::vector<Byte> Saved(const SoftBodyMesh& m) {
    File f;
    f.writeMem();
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(m.save(f));
    std::vector<Byte> v(size_t(f.size()));
    // Writing leaves the position at the end, so it goes back to the start before the bytes are
    // read.
    f.pos(0);
    f.get(v.data(), Int(v.size()));
    return v;
  }
  static Bool Loads(SoftBodyMesh& m, const std::vector<Byte>& bytes) {
    // The file reads straight from the caller's bytes, which outlive it because it is local to
    // this call.
    File f(bytes.data(), UInt(bytes.size()));
    return m.load(f);
  }
  // Six times the volume of the tetrahedra at the positions.
  static double Volume(const SoftBodyMesh& m, const Vec* pos) {
    double v = 0;
    for (Int t = 0; t < m.tetraNum; t++) {
      const VecI4& q = m.tetra[t];
      // A sixth of the triple product is the signed volume of one tetrahedron: the origin and the
      // three unit points give 1/6. The indices come from the mesh and the positions from the
      // caller, so rest and simulated shapes are measured alike. The caller's array must reach
      // every index the tetrahedra name.
      v += Dot(pos[q.y] - pos[q.x], Cross(pos[q.z] - pos[q.x], pos[q.w] - pos[q.x])) / 6;
    }
    return v;
  }
  // Optional, so that the display is made in SetUp and destroyed in TearDown rather than with the
  // fixture object.
  std::optional<MVTest::StandInDisplay> display;
  static inline ShaderTech              tech[3][SOFT_BODY_SHADERS];
};

TEST_F(SoftBodyTest, MeshFromABoxBindsEverySkinVertexInsideTheVolume) {
  Mesh mesh;
  BoxMesh(mesh, MV::Box(Vec(0, 0, 0), Vec(1, 1, 1)), 2, true);
  // Whatever the fixture logged is dropped, so the calls counted below come from create alone.
  NX::Log().clear();
  SoftBodyMesh m;
  m.create(mesh, 1.5f); // the factor is clamped to 1
  ASSERT_GT(m.tetraNum, 0);
  EXPECT_EQ(m.vtx.elms(), m.vtxNum);
  // The interface's calls, in order, the records all freed.
  std::vector<std::string> calls;
  for (const auto& r : NX::Log().records())
    if (r.function.rfind("NxTetraInterface::", 0) == 0) calls.push_back(r.function.substr(18));
  // The tetrahedra interface fills three records here: the input surface, the simplified surface
  // and the tetrahedra. Three creating calls must therefore be matched by three releases, or a
  // record leaks. The prefix cut off above is 18 characters long.
  EXPECT_EQ(calls, (std::vector<std::string>{"createTetraMesh", "simplifySurface", "createTetraMeshFromSurface",
                                             "releaseTetraMesh", "releaseTetraMesh", "releaseTetraMesh"}));
  // Both boxes, welded, all triangles, factor 1.
  EXPECT_EQ(Calls("NxTetraInterface::createTetraMesh")[0], "16|24|0");
  // The first field is the factor: 1.5 went in and 1 came out.
  EXPECT_EQ(Calls("NxTetraInterface::simplifySurface")[0].substr(0, 2), "1|");
  double volume = 0;
  for (Int t = 0; t < m.tetraNum; t++) {
    const VecI4& q = m.tetra[t];
    const double v = Dot(m.vtx[q.y] - m.vtx[q.x], Cross(m.vtx[q.z] - m.vtx[q.x], m.vtx[q.w] - m.vtx[q.x])) / 6;
    // A positive triple product means that the corners kept their winding. A single inverted
    // tetrahedron would fail here, where the sum alone might hide it.
    ASSERT_GT(v, 0);
    volume += v;
  }
  // The unit cube has volume 1 and the small box 0.5 cubed = 0.125. The part without texture
  // coordinates has no skin but still adds to the volume.
  EXPECT_NEAR(volume, 1.125, 0.05);
  ASSERT_EQ(m.levelNum, 2);
  EXPECT_EQ(m.levels[1].dist2, 100);
  ASSERT_EQ(m.levels[0].parts.elms(), 2);
  const SoftBodyPart& part = m.levels[0].parts[0];
  ASSERT_EQ(part.vtxs.elms(), 24); // six faces of 2 x 2 vertices
  EXPECT_EQ(part.tris, 12);
  EXPECT_EQ(part.vb.vtxs(), 24);
  // Eight bytes are one Vec2, the texture coordinates. Positions and normals change with the
  // simulation and live in a separate buffer for each body.
  EXPECT_EQ(part.vb.vtxSize(), 8);
  EXPECT_TRUE(part.ib.bit16());
  EXPECT_EQ(part.ib.inds(), 36);
  for (Int i = 0; i < part.vtxs.elms(); i++) {
    const SoftBodyVtx& v = part.vtxs[i];
    // The cast to unsigned turns -1, the answer for a vertex with no tetrahedron, into a huge
    // number, so one comparison checks both ends of the range.
    ASSERT_LT(UInt(v.tetra), UInt(m.tetraNum));
    EXPECT_NEAR(v.pos.x + v.pos.y + v.pos.z + v.pos.w, 1, 1e-4f);
    // Weights that sum to 1 with none below zero place the vertex inside its tetrahedron. The
    // small allowance is for vertices lying exactly on a face.
    EXPECT_GE(Min(Min(v.pos.x, v.pos.y), Min(v.pos.z, v.pos.w)), -1e-4f) << i;
    // These weights blend to the point position + normal, so they also sum to 1. That point lies
    // outside the box, so unlike the position's weights they may be negative and are not checked
    // for it.
    EXPECT_NEAR(v.nrm.x + v.nrm.y + v.nrm.z + v.nrm.w, 1, 1e-4f);
  }
  // Techniques per level index, for the skin's components.
  EXPECT_EQ(part.shader[RM_SHADOW], &tech[0][RM_SHADOW]);
  EXPECT_EQ(m.levels[1].parts[0].shader[RM_SOLID], &tech[1][RM_SOLID]);
  // No texture coordinates: an empty part in its place.
  const SoftBodyPart& bare = m.levels[0].parts[1];
  // The empty part keeps its index, so part numbers stay the same as in the source mesh.
  EXPECT_EQ(bare.vtxs.elms(), 0);
  EXPECT_EQ(bare.tris, 0);
  EXPECT_FALSE(bare.vb.is());
  EXPECT_FALSE(bare.ib.is());
  m.del();
  EXPECT_EQ(m.vtxNum, 0);
  EXPECT_EQ(m.levelNum, 0);
}

// With 65536 vertices the highest index is 65535, which still fits 16 bits. One more vertex needs
// index 65536, which would wrap to 0 in a U16.
TEST_F(SoftBodyTest, SkinIndicesAre16BitUpTo65536Vertices) {
  for (Int n : {65536, 65537}) {
    SCOPED_TRACE(n);
    // The volume from the box of level 0; level 1 a part of n vertices
    // inside it, one triangle naming the last.
    Mesh mesh;
    BoxMesh(mesh, MV::Box(Vec(0, 0, 0), Vec(1, 1, 1)), 2);
    MeshBase& many = mesh.lod(1).parts[0].base;
    many.create(n, 0, 1, 0, VTX_NRM | VTX_TEX0);
    for (Int i = 0; i < n; i++) {
      // The vertices may all coincide, since the tetrahedra are made from level 0. This level only
      // has to be bound, and the centre lies inside the volume.
      many.vtx.pos(i) = Vec(0.5f, 0.5f, 0.5f);
      many.vtx.nrm(i) = Vec(0, 1, 0);
      many.vtx.tex0(i) = Vec2(0, 0);
    }
    many.tri.ind(0) = VecI(0, 1, n - 1);
    SoftBodyMesh m;
    m.create(mesh, 0);
    ASSERT_EQ(m.levelNum, 2);
    SoftBodyPart& part = m.levels[1].parts[0];
    ASSERT_EQ(part.vtxs.elms(), n);
    EXPECT_EQ(part.ib.bit16(), n <= 65536);
    ASSERT_EQ(part.ib.inds(), 3);
    const CPtr data = part.ib.lock(LOCK_READ);
    ASSERT_NE(data, nullptr);
    // The index is read in the width the buffer reports. Checking the value as well as the flag
    // catches a last index cut to 16 bits.
    EXPECT_EQ(part.ib.bit16() ? Int(static_cast<const U16*>(data)[2]) : Int(static_cast<const UInt*>(data)[2]), n - 1);
    part.ib.unlock();
  }
}

// A small mesh with one level, made once for the file tests.
void SmallSoftMesh(SoftBodyMesh& m) {
  // The source mesh is destroyed on return, so the soft body mesh has to stand on its own from
  // then on.
  Mesh mesh;
  BoxMesh(mesh, MV::Box(Vec(0, 0, 0), Vec(1, 1, 1)));
  m.create(mesh, 0);
}

TEST_F(SoftBodyTest, FilesRoundTripByteForByte) {
  SoftBodyMesh m;
  SmallSoftMesh(m);
  ASSERT_GT(m.tetraNum, 0);
  const std::vector<Byte> first = Saved(m);
  // The layout: magic, version, counts, arrays, levels.
  ASSERT_GE(first.size(), 13u);
  EXPECT_EQ(std::memcmp(first.data(), "SFBD", 4), 0);
  EXPECT_EQ(first[4], 0);
  Int v, t;
  // The counts follow a 4-byte magic and a 1-byte version, at offsets 5 and 9. They are not
  // aligned for an Int, hence memcpy instead of a cast.
  std::memcpy(&v, &first[5], 4);
  std::memcpy(&t, &first[9], 4);
  EXPECT_EQ(v, m.vtxNum);
  EXPECT_EQ(t, m.tetraNum);
  SoftBodyMesh back;
  ASSERT_TRUE(Loads(back, first));
  EXPECT_EQ(back.vtxNum, m.vtxNum);
  EXPECT_EQ(back.levels[0].parts[0].shader[RM_SOLID], &tech[0][RM_SOLID]); // chosen on load
  // Comparing bytes instead of fields covers whatever is written, weights and buffers included,
  // without naming each member.
  EXPECT_EQ(Saved(back), first);
  // An empty part (its source had no texture coordinates) keeps its place.
  Mesh with_bare;
  BoxMesh(with_bare, MV::Box(Vec(0, 0, 0), Vec(1, 1, 1)), 1, true);
  SoftBodyMesh bare;
  bare.create(with_bare, 0);
  ASSERT_EQ(bare.levels[0].parts.elms(), 2);
  const std::vector<Byte> two = Saved(bare);
  SoftBodyMesh bare_back;
  ASSERT_TRUE(Loads(bare_back, two));
  ASSERT_EQ(bare_back.levels[0].parts.elms(), 2);
  EXPECT_EQ(bare_back.levels[0].parts[1].vtxs.elms(), 0);
  EXPECT_EQ(Saved(bare_back), two);
  // And through a file of its own.
  MVTest::TempDir dir;
  const Str name(dir.file("cube.sfbd").c_str());
  ASSERT_TRUE(m.save(name));
  SoftBodyMesh named;
  ASSERT_TRUE(named.load(name));
  EXPECT_EQ(Saved(named), first);
  // The mesh still holds the good file at this point, so a failed load must also clear what was
  // there before.
  EXPECT_FALSE(named.load(Str(dir.file("missing.sfbd").c_str())));
  EXPECT_EQ(named.vtxNum, 0);
  // A material is stored by its name relative to the file's folder, and
  // found again through it.
  m.levels[0].parts[0].material.get(Str(dir.file("stone.mtrl").c_str())());
  ASSERT_NE(m.levels[0].parts[0].material(), nullptr);
  ASSERT_TRUE(m.save(name));
  File raw;
  ASSERT_TRUE(raw.readTry(name));
  std::vector<Byte> bytes(size_t(raw.size()));
  raw.get(bytes.data(), Int(bytes.size()));
  // The material comes last in the file: a 4-byte length and then the name without a terminator.
  // "stone.mtrl" has 10 characters (0x0a), so the tail is 4 + 10 = 14 bytes. The length is passed
  // to the string explicitly because the literal contains zeros.
  const std::string tail(bytes.end() - 14, bytes.end());
  EXPECT_EQ(tail, std::string("\x0a\0\0\0stone.mtrl", 14));
  ASSERT_TRUE(named.load(name));
  // Both pointers are equal, so loading found the material already in memory and made no second
  // one.
  EXPECT_EQ(named.levels[0].parts[0].material(), m.levels[0].parts[0].material());
  named.del();
  m.levels[0].parts[0].material.clear();
}

TEST_F(SoftBodyTest, BadFilesAreRefusedLeavingAnEmptyMesh) {
  SoftBodyMesh m;
  SmallSoftMesh(m);
  const std::vector<Byte> good = Saved(m);
  // Byte offsets into the saved file, after a 13-byte header: 12 bytes for each vertex, then 16
  // for each tetrahedron. With 8 vertices and 5 tetrahedra, tetras would be 13 + 96 = 109 and
  // levels 109 + 80 = 189.
  const size_t tetras = 13 + size_t(m.vtxNum) * 12, levels = tetras + size_t(m.tetraNum) * 16;
  // After the level count come a level's version byte, its distance and its part count, then a
  // part's version byte, triangle count and record count. A record takes 36 bytes, a tetrahedron
  // index and two Vec4, so records + 36 is the index in the second record. Any change of the file
  // layout has to be followed here.
  const size_t level = levels + 4, part = level + 1 + 4 + 4, records = part + 1 + 4 + 4;
  // The bytes are taken by value, so each row damages one spot in its own copy and the good file
  // stays whole for the next.
  auto put = [](std::vector<Byte> b, size_t at, Int value) {
    std::memcpy(&b[at], &value, 4);
    return b;
  };
  auto byte = [](std::vector<Byte> b, size_t at, Byte value) {
    b[at] = value;
    return b;
  };
  struct Row {
    const char*       what;
    std::vector<Byte> bytes;
  };
  // The counts past the bytes are large enough to overflow: 1 << 28 vertices of 12 bytes make 3
  // GiB and 1 << 26 records of 36 bytes make 2.25 GiB, both beyond a signed 32-bit size. They have
  // to be refused before anything is allocated from them.
  const Row rows[] = {
      {"magic", byte(good, 0, 'X')},
      {"file version", byte(good, 4, 1)},
      {"negative vertex count", put(good, 5, -1)},
      {"vertex count past the bytes", put(good, 5, 1 << 28)},
      {"tetrahedron index past the vertices", put(good, tetras, m.vtxNum)},
      {"negative tetrahedron index", put(good, tetras + 4, -2)},
      {"negative level count", put(good, levels, -1)},
      {"level version", byte(good, level, 1)},
      {"part version", byte(good, part, 1)},
      {"more triangles than indices", put(good, part + 1, m.levels[0].parts[0].tris + 1)},
      {"record count past the bytes", put(good, part + 5, 1 << 26)},
      {"record's tetrahedron past the tetrahedra", put(good, records, m.tetraNum)},
      {"negative record tetrahedron", put(good, records + 36, -1)},
      {"texture buffer of another version", byte(good, records + size_t(m.levels[0].parts[0].vtxs.elms()) * 36, 1)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    SoftBodyMesh bad;
    EXPECT_FALSE(Loads(bad, r.bytes));
    EXPECT_EQ(bad.vtxNum, 0);
    EXPECT_EQ(bad.levelNum, 0);
    EXPECT_EQ(bad.levels.elms(), 0);
  }
  // Cut short anywhere.
  for (size_t n = 0; n < good.size(); n++) {
    SoftBodyMesh cut;
    ASSERT_FALSE(Loads(cut, std::vector<Byte>(good.begin(), good.begin() + long(n)))) << n;
  }
  // A stored material that cannot be loaded fails the load.
  ResourceLoader<Material> = [](Material&, const Str&) -> Bool { return false; };
  std::vector<Byte> named(good.begin(), good.end() - 4); // the empty name's length
  const char  text[] = "gone.mtrl";
  // The length leaves out the terminator, as the format does: 9 for this name.
  const Int   len = Int(sizeof(text) - 1);
  named.insert(named.end(), reinterpret_cast<const Byte*>(&len), reinterpret_cast<const Byte*>(&len) + 4);
  named.insert(named.end(), text, text + len);
  SoftBodyMesh gone;
  EXPECT_FALSE(Loads(gone, named));
  EXPECT_EQ(gone.vtxNum, 0);
}

// --- bodies --------------------------------------------------------------------------------------------
Matrix At(const Vec& p, Flt scale = 1) {
  Matrix m(scale);
  // The scale fills the axes and the position is set afterwards, so it is not scaled.
  m.pos = p;
  return m;
}

TEST_F(SoftBodyTest, OneCookedMeshPerScale) {
  SoftBodyMesh m;
  SmallSoftMesh(m);
  SoftBody a, b, c;
  ASSERT_TRUE(a.create(m, At(Vec(0, 2, 0), 1)));
  ASSERT_TRUE(b.create(m, At(Vec(3, 2, 0), 2)));
  // 2.00001 is close enough to 2 to share its cooked mesh. Three bodies therefore need two cooked
  // meshes and two cooking calls.
  ASSERT_TRUE(c.create(m, At(Vec(6, 2, 0), 2.00001f)));
  EXPECT_EQ(m.softMeshes.elms(), 2);
  EXPECT_EQ(PhysX.sdk->getNbSoftBodyMeshes(), 2u);
  EXPECT_EQ(Calls("NxCookingInterface::NxCookSoftBodyMesh").size(), 2u);
  EXPECT_EQ(b.softBody()->getSoftBodyMesh(), c.softBody()->getSoftBodyMesh());
  EXPECT_FLOAT_EQ(b.scale(), 2);
  EXPECT_EQ(m.users(), 3);
  // The scaled body is twice as large, placed with unit axes.
  const MV::Box box = b.box();
  EXPECT_NEAR(box.max.x - box.min.x, 2, 0.05f);
  EXPECT_EQ(a.vtxs(), m.vtxNum);
  // No step has run yet, so the vertex is exactly at its rest position plus the body's offset.
  EXPECT_EQ(a.vtxPos(0), m.vtx[0] + Vec(0, 2, 0));
  // One past the last vertex is out of range and gives the zero vector.
  EXPECT_EQ(a.vtxPos(a.vtxs()), Vec(0, 0, 0));
  // The bodies go before the mesh, because deleting a mesh that still has users trips an assertion
  // in debug builds.
  a.del(), b.del(), c.del();
  EXPECT_EQ(m.users(), 0);
  EXPECT_EQ(PhysX.scene->getNbSoftBodies(), 0u);
  m.del();
  EXPECT_EQ(PhysX.sdk->getNbSoftBodyMeshes(), 0u);
}

TEST_F(SoftBodyTest, SettersMapToTheRuntimeWithTheirFlags) {
  using namespace Platform::PhysX;
  SoftBodyMesh m;
  SmallSoftMesh(m);
  // A body that was not created answers its getters with zeros and its ray test with no hit, so
  // callers need not check first.
  SoftBody empty;
  EXPECT_EQ(empty.bending(), 0);
  EXPECT_EQ(empty.vtxs(), 0);
  EXPECT_EQ(empty.box().max, Vec(0, 0, 0));
  EXPECT_FALSE(empty.ray(Vec(0, 5, 0), Vec(0, -1, 0)));
  SoftBody b;
  ASSERT_TRUE(b.create(m, At(Vec(0, 2, 0))));
  NxSoftBody& r = *b.softBody();
  struct Row {
    const char* what;
    void (*set)(SoftBody&);
    // Both masks are needed: a row with 0 in one of them makes no claim about flags on that side.
    NxU32 on, off; // flags that must be set and clear afterwards
    Flt (*read)(const NxSoftBody&);
    Flt value;
  };
  // Bending runs against the runtime's value: 1 means volume stiffness 0 and the flag off, 0 means
  // stiffness 1 and the flag on. Damping and thickness are clamped to 1 from above, negative
  // values become 0, and full stretching leaves a stiffness of 0.0002 instead of zero.
  const Row rows[] = {
      {"bending 1", [](SoftBody& s) { s.bending(1); }, 0, NX_SBF_VOLUME_CONSERVATION,
       [](const NxSoftBody& x) { return x.getVolumeStiffness(); }, 0},
      {"bending 0", [](SoftBody& s) { s.bending(0); }, NX_SBF_VOLUME_CONSERVATION, 0,
       [](const NxSoftBody& x) { return x.getVolumeStiffness(); }, 1},
      {"damping 2", [](SoftBody& s) { s.damping(2); }, NX_SBF_DAMPING, 0,
       [](const NxSoftBody& x) { return x.getDampingCoefficient(); }, 1},
      {"damping 0", [](SoftBody& s) { s.damping(0); }, 0, NX_SBF_DAMPING,
       [](const NxSoftBody& x) { return x.getDampingCoefficient(); }, 0},
      {"glue 2", [](SoftBody& s) { s.glueVel(2); }, NX_SBF_ADHERE, 0,
       [](const NxSoftBody& x) { return x.getMinAdhereVelocity(); }, 2},
      {"glue -1", [](SoftBody& s) { s.glueVel(-1); }, 0, NX_SBF_ADHERE,
       [](const NxSoftBody& x) { return x.getMinAdhereVelocity(); }, 0},
      {"response 0.5", [](SoftBody& s) { s.response(0.5f); }, NX_SBF_COLLISION_TWOWAY, 0,
       [](const NxSoftBody& x) { return x.getCollisionResponseCoefficient(); }, 0.5f},
      {"response 0", [](SoftBody& s) { s.response(0); }, 0, NX_SBF_COLLISION_TWOWAY,
       [](const NxSoftBody& x) { return x.getCollisionResponseCoefficient(); }, 0},
      {"stretching 1", [](SoftBody& s) { s.stretching(1); }, 0, 0,
       [](const NxSoftBody& x) { return x.getStretchingStiffness(); }, 0.0002f},
      {"thickness 3", [](SoftBody& s) { s.thickness(3); }, 0, 0, [](const NxSoftBody& x) { return x.getThickness(); },
       1},
      {"friction -1", [](SoftBody& s) { s.friction(-1); }, 0, 0, [](const NxSoftBody& x) { return x.getFriction(); },
       0},
      {"particle radius -1", [](SoftBody& s) { s.particleRadius(-1); }, 0, 0,
       [](const NxSoftBody& x) { return x.getParticleRadius(); }, 0},
      {"attachment response -1", [](SoftBody& s) { s.attachmentResponse(-1); }, 0, 0,
       [](const NxSoftBody& x) { return x.getAttachmentResponseCoefficient(); }, 0},
  };
  // The rows share one body and their order matters: each row that turns a flag off directly
  // follows the row that turned it on, so the clearing is really seen.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.set(b);
    EXPECT_FLOAT_EQ(row.read(r), row.value);
    EXPECT_EQ(r.getFlags() & row.on, row.on);
    EXPECT_EQ(r.getFlags() & row.off, 0u);
  }
  b.bending(0.25f).stretching(0.5f);
  // The getters undo the mapping of the setters, so the caller reads back its own 0.25 and not the
  // runtime's stiffness.
  EXPECT_FLOAT_EQ(b.bending(), 0.25f);
  EXPECT_FLOAT_EQ(b.stretching(), 0.5f);
  b.group(5);
  EXPECT_EQ(b.group(), 5);
  int owner = 0;
  // The body only carries these two pointers here. The address of an int serves for both, as they
  // are compared and not followed.
  b.obj(reinterpret_cast<Game::Obj*>(&owner)).user(&owner);
  EXPECT_EQ(b.obj(), reinterpret_cast<Game::Obj*>(&owner));
  EXPECT_EQ(b.user(), &owner);
  // Sleep, and waking with the runtime's counter of 0.4 s.
  NX::Harness::SetFrameLogging(true);
  b.sleep(true);
  EXPECT_TRUE(b.sleep());
  b.sleep(false);
  EXPECT_FALSE(b.sleep());
  // The counter is compared as logged text, so the digits must match exactly: this is the float
  // just below the one nearest to 0.4.
  EXPECT_EQ(Calls("NxSoftBody::wakeUp").back(), "1|0.39999998");
  NX::Harness::SetFrameLogging(false);
}

TEST_F(SoftBodyTest, ForcesAndPinsReachTheRuntime) {
  SoftBodyMesh m;
  SmallSoftMesh(m);
  SoftBody b;
  ASSERT_TRUE(b.create(m, At(Vec(0, 5, 0))));
  // Clearing all flags takes gravity away with the rest, so the movements below come from the
  // forces and pins alone.
  b.softBody()->setFlags(0); // no gravity
  // The ray down through the middle hits the top at y 6.
  Vec hit;
  Int vtx = -1;
  ASSERT_TRUE(b.ray(Vec(0.4f, 10, 0.6f), Vec(0, -1, 0), &hit, &vtx));
  EXPECT_NEAR(hit.y, 6, 1e-4f);
  // The ray also reports a vertex. It must be a valid index and lie on the top face at y 6, the
  // face that was hit.
  ASSERT_GE(vtx, 0);
  ASSERT_LT(vtx, b.vtxs());
  EXPECT_NEAR(b.vtxPos(vtx).y, 6, 1e-4f);
  NX::Harness::SetFrameLogging(true);
  b.addVtxForce(0, Vec(1, 0, 0)).addVtxImpulse(1, Vec(1, 0, 0)).addVtxVelocity(2, Vec(0, 0, 3));
  // The index is one past the last vertex. The call must not reach the runtime, which is why three
  // calls are counted below and not four.
  b.addVtxVelocity(b.vtxs(), Vec(1, 1, 1)); // ignored
  b.addForce(Vec(0, 5, 0), 1, 2).addImpulse(Vec(0, 5, 0), 1, 2).addVelocity(Vec(0, 5, 0), 1, 2);
  b.addDirectedForce(Vec(0, 5, 0), Vec(1, 0, 0), 2).addDirectedImpulse(Vec(0, 5, 0), Vec(1, 0, 0), 2);
  b.addDirectedVelocity(Vec(0, 5, 0), Vec(1, 0, 0), 2);
  const auto at_vertex = Calls("NxSoftBody::addForceAtVertex");
  ASSERT_EQ(at_vertex.size(), 3u);
  // The fields after the first are the vertex, the vector and the kind: 0 for a force, 1 for an
  // impulse, 2 for a velocity change. The radial calls end in the same kind.
  EXPECT_EQ(at_vertex[0], "1|0|1,0,0|0");
  EXPECT_EQ(at_vertex[1], "1|1|1,0,0|1");
  EXPECT_EQ(at_vertex[2], "1|2|0,0,3|2");
  const auto radial = Calls("NxSoftBody::addForceAtPos");
  ASSERT_EQ(radial.size(), 3u);
  EXPECT_EQ(radial[2], "1|0,5,0|1|2|2");
  ASSERT_EQ(Calls("NxSoftBody::addDirectedForceAtPos").size(), 3u);
  NX::Harness::SetFrameLogging(false);
  EXPECT_GT(b.vtxVel(2).z, 2.5f);
  // A vertex pinned where it is stays while the rest moves away.
  const Vec held = b.vtxPos(2);
  b.attachVtx(2, held);
  // A neighbour is pushed down so that the body has a reason to leave the pinned vertex behind.
  b.vtxVel(3, Vec(0, -5, 0));
  Frames(20);
  EXPECT_NEAR((b.vtxPos(2) - held).length(), 0, 1e-4f);
  b.detachVtx(2);
  Frames(20);
  EXPECT_GT((b.vtxPos(2) - held).length(), 0.1f);
  // Pinned to an actor's shape in the actor's frame.
  Actor post;
  ASSERT_TRUE(post.createTry(MV::Box(Vec(4, 4, -1), Vec(5, 6, 1)), 0));
  // The last argument says that the position is in the actor's frame. The box runs from (4, 4, -1)
  // to (5, 6, 1), so its local origin is the world point (4.5, 5, 0), where the vertex must end
  // up.
  b.attachVtx(0, Vec(0, 0, 0), &post, false, true);
  EXPECT_EQ(Calls("NxSoftBody::attachVertexToShape").back().substr(0, 4), "1|0|");
  Frames(5);
  EXPECT_NEAR((b.vtxPos(0) - Vec(4.5f, 5, 0)).length(), 0, 1e-3f);
  // Every shape of an actor, the last first.
  b.attach(post, true).detach(post);
  EXPECT_EQ(Calls("NxSoftBody::attachToShape").size(), 1u);
  EXPECT_EQ(Calls("NxSoftBody::detachFromShape").size(), 1u);
  b.attach(false);
  EXPECT_EQ(Calls("NxSoftBody::attachToCollidingShapes").back(), "1|0x00000000");
  // Two-way only when asked and the attachment response allows it.
  struct TwoWay {
    Flt         response;
    Bool        asked;
    const char* flags;
  };
  // The two-way flag needs both conditions: a response of 0.2 with the request gives 1, and
  // dropping either one gives 0.
  const TwoWay ways[] = {{0.2f, true, "0x00000001"}, {0.2f, false, "0x00000000"}, {0, true, "0x00000000"}};
  for (const TwoWay& w : ways) {
    SCOPED_TRACE(w.response);
    b.attachmentResponse(w.response).attach(w.asked).attach(post, w.asked).attachVtx(1, Vec(5, 5, 0), &post, w.asked);
    EXPECT_EQ(Calls("NxSoftBody::attachToCollidingShapes").back(), std::string("1|") + w.flags);
    const std::string shape = Calls("NxSoftBody::attachToShape").back();
    // The flags are the last ten characters of the record, "0x" and eight digits.
    EXPECT_EQ(shape.substr(shape.size() - 10), w.flags);
    // A world position, in the frame of the actor's shape.
    const std::string vtx = Calls("NxSoftBody::attachVertexToShape").back();
    // World (5, 5, 0) less the shape's centre (4.5, 5, 0) is (0.5, 0, 0).
    EXPECT_NE(vtx.find("|0.5,0,0|"), std::string::npos) << vtx;
    EXPECT_EQ(vtx.substr(vtx.size() - 10), w.flags);
  }
}

TEST_F(SoftBodyTest, CubeDroppedOnTheGroundRestsAboveItKeepingItsVolume) {
  Ground();
  SoftBodyMesh m;
  SmallSoftMesh(m);
  SoftBody b;
  ASSERT_TRUE(b.create(m, At(Vec(0, 1, 0))));
  // Placing a body without scaling does not change its volume, so the mesh's own vertices give the
  // value to compare with after the fall.
  const double rest = Volume(m, m.vtx.data());
  Frames(240);
  Flt lowest = 1e9f;
  for (Int i = 0; i < b.vtxs(); i++) lowest = Min(lowest, b.pos()[i].y);
  // The band allows a slight sinking in and a small gap above the ground. Falling through or
  // hanging in the air leaves it.
  EXPECT_GT(lowest, -0.05f);
  EXPECT_LT(lowest, 0.2f);
  EXPECT_NEAR(Volume(m, b.pos()), rest, rest * 0.1);
}

TEST_F(SoftBodyTest, CreationFailsWithoutASceneOrACookedMesh) {
  SoftBodyMesh m;
  SmallSoftMesh(m);
  SoftBody b;
  // Cooking that gives nothing (as for a damaged mesh from a file) fails the body.
  NX::Harness::FailNth("NxCookSoftBodyMesh");
  EXPECT_FALSE(b.create(m, At(Vec(0, 2, 0))));
  EXPECT_EQ(b.vtxs(), 0);
  EXPECT_EQ(b.mesh(), nullptr);
  // This failure comes one step later, after cooking has succeeded. The body must give back its
  // use of the mesh, or the user count would stay at 1 and block deletion.
  NX::Harness::FailNth("createSoftBody");
  EXPECT_FALSE(b.create(m, At(Vec(0, 2, 0))));
  EXPECT_EQ(m.users(), 0);
  SoftBodyMesh empty;
  EXPECT_FALSE(b.create(empty, At(Vec(0, 2, 0))));
  // The block runs in a child process, so clearing the cooking interface does not affect the rest
  // of the test. Scale 3 has no cooked mesh yet, which forces the call to cook and to stop the
  // program with its message.
  EXPECT_EXIT(
      {
        App.onExit = PrintExitText;
        PhysX.cooking = nullptr;
        m.softMeshFor(3);
      },
      testing::ExitedWithCode(255), WholeText("SoftBodyMesh::create\nPhysics hasn't been created"));
  // The mesh goes first, while the runtime that owns its cooked meshes still exists.
  m.del();
  Physics.del();
  EXPECT_FALSE(b.create(m, At(Vec(0, 2, 0)))); // no scene
}

TEST_F(SoftBodyTest, MeshesCookAgainForAPhysicsMadeAgain) {
  SoftBodyMesh m;
  SmallSoftMesh(m);
  SoftBody b;
  ASSERT_TRUE(b.create(m, At(Vec(0, 2, 0))));
  b.del();
  // The shut-down takes the cooked mesh with the runtime.
  Physics.del();
  // The mesh had a cooked entry for scale 1, but it belonged to the runtime that is gone.
  // Returning that pointer would hand out freed memory.
  EXPECT_EQ(m.softMeshFor(1), nullptr);
  ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
  NX::Log().clear();
  ASSERT_TRUE(b.create(m, At(Vec(0, 2, 0))));
  EXPECT_EQ(Calls("NxCookingInterface::NxCookSoftBodyMesh").size(), 1u);
  // The old entry is not kept beside the new one, so the list holds just what the present runtime
  // made.
  EXPECT_EQ(m.softMeshes.elms(), 1);
  EXPECT_EQ(PhysX.sdk->getNbSoftBodyMeshes(), 1u);
  b.del();
  m.del(); // releases only what this runtime made
  EXPECT_EQ(Calls("NxPhysicsSDK::releaseSoftBodyMesh").size(), 1u);
  EXPECT_EQ(PhysX.sdk->getNbSoftBodyMeshes(), 0u);
}

// --- drawing -------------------------------------------------------------------------------------------
TEST_F(SoftBodyTest, DrawnTwiceInAStepTheSkinIsRebuiltOnce) {
  Mesh mesh;
  BoxMesh(mesh, MV::Box(Vec(0, 0, 0), Vec(1, 1, 1)), 2);
  SoftBodyMesh m;
  m.create(mesh, 0);
  SoftBody b;
  ASSERT_TRUE(b.create(m, At(Vec(0, 2, 0))));
  Frustum.set(MV::Box(Vec(-10, -10, -10), Vec(10, 10, 10)));
  Renderer.curType = RT_DEFERRED;
  DrawListsClear();
  b.draw();
  b.draw();
  b.drawShadow();
  // Two solid draws and one shadow draw fall in the same step and share one upload. The lists
  // still get an entry for each draw.
  EXPECT_EQ(b.uploads(), 1);
  // The level remembers the step its skin was built in. Comparing it with the current step is what
  // decides on a rebuild.
  EXPECT_EQ(b.levelStep(0), Int(Physics.stepCount));
  ASSERT_EQ(SoftBodySolidList.elms(), 2);
  EXPECT_EQ(SoftBodySolidList[0].part, &m.levels[0].parts[0]);
  EXPECT_EQ(SoftBodySolidList[0].tech, &tech[0][Renderer.solidMode()]);
  ASSERT_EQ(SoftBodyShadowList.elms(), 1);
  EXPECT_EQ(SoftBodyShadowList[0].tech, &tech[0][RM_SHADOW]);
  EXPECT_EQ(SoftBodyShadowList[0].material, &MaterialDefault);
  // The skin follows the vertices: each skin vertex is where its weights put it.
  const SoftBodyPart& part = m.levels[0].parts[0];
  const VtxBuf&       vb = *SoftBodySolidList[0].instance;
  ASSERT_EQ(vb.vtxs(), part.vtxs.elms());
  // 24 bytes are two Vec, position and normal.
  ASSERT_EQ(vb.vtxSize(), 24);
  // A step moves the vertices and makes the skin stale, so the next draw has to upload again.
  Frame();
  b.draw();
  EXPECT_EQ(b.uploads(), 2);
  // The buffer is read as an array of Vec with two to a vertex, so vertex 5 has its position at
  // index 10 and its normal at 11.
  const Vec* skin = static_cast<const Vec*>(const_cast<VtxBuf&>(vb).lock(LOCK_READ));
  ASSERT_NE(skin, nullptr);
  const SoftBodyVtx& v = part.vtxs[5];
  const VecI4&       t = m.tetra[v.tetra];
  const Vec expect = b.pos()[t.x] * v.pos.x + b.pos()[t.y] * v.pos.y + b.pos()[t.z] * v.pos.z + b.pos()[t.w] * v.pos.w;
  EXPECT_NEAR((skin[10] - expect).length(), 0, 1e-4f);
  // Its normal: where the position + normal weights put it, less the position.
  const Vec tip = b.pos()[t.x] * v.nrm.x + b.pos()[t.y] * v.nrm.y + b.pos()[t.z] * v.nrm.z + b.pos()[t.w] * v.nrm.w;
  EXPECT_NEAR((skin[11] - (tip - expect)).length(), 0, 1e-4f);
  EXPECT_GT(skin[11].length(), 0.5f); // a unit normal, bent only a little by the step
  const_cast<VtxBuf&>(vb).unlock();
  // A display reset takes the skin buffers and gives them back; the next
  // draw fills them again.
  DrawListsClear();
  EXPECT_EQ(D.reset(), RESET_OK);
  Frustum.set(MV::Box(Vec(-10, -10, -10), Vec(10, 10, 10))); // the reset set the view again
  b.draw();
  // No step has passed since the last upload, so the step number alone would call the skin up to
  // date. The reset has to mark it as stale, or the new buffer would be drawn without its
  // contents.
  EXPECT_EQ(b.uploads(), 3);
  ASSERT_EQ(SoftBodySolidList.elms(), 1);
  EXPECT_TRUE(SoftBodySolidList[0].instance->is());
  // Out of view: nothing queued, nothing rebuilt.
  DrawListsClear();
  // The step makes the skin stale on purpose: the unchanged upload count then shows that the view
  // test comes before the rebuild.
  Frame();
  Frustum.set(MV::Box(Vec(50, 50, 50), Vec(60, 60, 60)));
  b.draw();
  EXPECT_EQ(SoftBodySolidList.elms(), 0);
  EXPECT_EQ(b.uploads(), 3);
  DrawListsClear();
}

TEST_F(SoftBodyTest, LevelRendererTypeAndMaterialDecideWhatIsQueued) {
  // Static, because the hook below is a lambda without captures. Each row points forward at the
  // set it wants returned.
  static ForwardTechSet lit, single;
  // The forward techniques are taken from tech[2], while the rows using them draw level 0. They
  // cannot be mistaken for what the ordinary hook returns for that level.
  lit.none = &tech[2][1];
  single.none = &tech[2][2];
  single.single = true;
  static ForwardTechSet* forward = nullptr;
  D.setShaderForwardFunc([](Material*[4], UInt, Int, Bool) { return forward; });
  Mesh mesh;
  BoxMesh(mesh, MV::Box(Vec(0, 0, 0), Vec(1, 1, 1)), 3); // levels from 100 and 200
  SoftBodyMesh m;
  m.create(mesh, 0);
  ASSERT_EQ(m.levelNum, 3);
  SoftBody b;
  ASSERT_TRUE(b.create(m, At(Vec(0, 2, 0), 2)));
  // Without gravity the body stays where the camera distances are measured from.
  b.softBody()->setFlags(0); // no gravity
  Frustum.set(MV::Box(Vec(-1000, -1000, -1000), Vec(1000, 1000, 1000)));
  Material locked;
  struct Row {
    const char*     what;
    Flt             camera; // distance from the box's centre along z
    RENDER_TYPE     type;
    ForwardTechSet* forward;
    Bool            gather, lock;
    Int             level; // -1: nothing queued
    ShaderTech*     tech;
  };
  // Metric: distance squared over the scale squared (4).
  const Row rows[] = {
      {"near: level 0", 10, RT_DEFERRED, nullptr, false, false, 0, &tech[0][RM_SOLID]},
      {"169: level 1", 26, RT_DEFERRED, nullptr, false, false, 1, &tech[1][RM_SOLID]},
      {"225: level 2", 30, RT_DEFERRED, nullptr, false, false, 2, &tech[2][RM_SOLID]},
      {"simple", 10, RT_SIMPLE, nullptr, false, false, 0, &tech[0][RM_SIMPLE]},
      {"forward", 10, RT_FORWARD, &lit, false, false, 0, &tech[2][1]},
      {"forward, gathering lights", 10, RT_FORWARD, &lit, true, false, 0, &tech[2][1]},
      {"forward, single technique", 10, RT_FORWARD, &single, false, false, 0, &tech[2][2]},
      {"forward, single while gathering", 10, RT_FORWARD, &single, true, false, -1, nullptr},
      {"forward without a set", 10, RT_FORWARD, nullptr, false, false, -1, nullptr},
      {"material lock", 10, RT_DEFERRED, nullptr, false, true, 0, &tech[0][RM_SOLID]},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    forward = r.forward;
    // Techniques are stored in the parts, so they are chosen again after the forward set has
    // changed.
    m.setShader();
    const MV::Box box = b.box();
    CamMatrix = Matrix(1.0f);
    // The body has scale 2, so squared distances are divided by 4: 10 gives 25 (level 0), 26 gives
    // 676 / 4 = 169 (level 1) and 30 gives 900 / 4 = 225 (level 2).
    CamMatrix.pos = box.center() + Vec(0, 0, r.camera);
    // The limits hold only for a display factor of 1. Another factor would shift the metric and
    // the rows with it.
    ASSERT_EQ(D.lodCurrent(), 1);
    Renderer.curType = r.type;
    Renderer.lightGather = r.gather;
    MaterialLock = r.lock ? &locked : nullptr;
    DrawListsClear();
    b.draw();
    // The globals are put back before the checks, because a failed ASSERT leaves the function and
    // would pass them on to later tests.
    MaterialLock = nullptr;
    Renderer.lightGather = false;
    Renderer.curType = RT_DEFERRED;
    if (r.level < 0) {
      EXPECT_EQ(SoftBodySolidList.elms(), 0);
      continue;
    }
    ASSERT_EQ(SoftBodySolidList.elms(), 1);
    EXPECT_EQ(SoftBodySolidList[0].part, &m.levels[r.level].parts[0]);
    EXPECT_EQ(SoftBodySolidList[0].tech, r.tech);
    EXPECT_EQ(SoftBodySolidList[0].material, r.lock ? &locked : &MaterialDefault);
    EXPECT_TRUE(SoftBodySolidList[0].instance->is());
    EXPECT_EQ(b.levelStep(r.level), Int(Physics.stepCount));
  }
  DrawListsClear();
  D.setShaderForwardFunc(MVTest::NoForwardSet);
}

// Line primitives and other primitives the batcher recorded since the last call.
std::pair<Int, Int> RecordedPrims() {
  Int lines = 0, other = 0;
  for (Int i = 0; i < VI.batches().elms(); i++) {
    const DrawBatch& b = VI.batches()[i];
    ((b.flags & VI_LINE) ? lines : other) += b.prims;
  }
  VI.clearBatches();
  return {lines, other};
}

TEST_F(SoftBodyTest, TetrahedraDrawSixEdgesEachAndDotsOnlyWhenTheirColoursShow) {
  SoftBodyMesh m;
  SmallSoftMesh(m);
  VI.clearBatches();
  m.drawTetra(Color(0, 0, 0, 0), Color(255, 0, 0, 255));
  // Each tetrahedron draws its own six edges, so an edge shared by two is counted twice. The first
  // colour is for the dots and has alpha 0, so no other primitives appear.
  EXPECT_EQ(RecordedPrims(), std::make_pair(6 * m.tetraNum, Int(0)));
  m.drawTetra(Color(0, 255, 0, 255), Color(0, 0, 0, 0));
  const auto dots = RecordedPrims();
  EXPECT_EQ(dots.first, 0);
  // At least one primitive for each vertex; a dot may be built from several.
  EXPECT_GE(dots.second, m.vtxNum);
  SoftBody b;
  b.drawTetra(Color(0, 255, 0, 255), Color(255, 0, 0, 255)); // empty
  EXPECT_EQ(RecordedPrims(), std::make_pair(Int(0), Int(0)));
  ASSERT_TRUE(b.create(m, At(Vec(0, 2, 0))));
  Frustum.set(MV::Box(Vec(-10, -10, -10), Vec(10, 10, 10)));
  b.drawTetra(Color(0, 0, 0, 0), Color(255, 0, 0, 255));
  EXPECT_EQ(RecordedPrims().first, 6 * m.tetraNum);
  // With the view moved away from the body it draws nothing, unlike the same call before.
  Frustum.set(MV::Box(Vec(50, 50, 50), Vec(60, 60, 60)));
  b.drawTetra(Color(0, 0, 0, 0), Color(255, 0, 0, 255));
  EXPECT_EQ(RecordedPrims().first, 0);
}

#ifndef NDEBUG
// The check is an assertion, which is compiled out when NDEBUG is defined, so the test exists in
// debug builds only.
TEST_F(SoftBodyTest, DeletingAMeshABodyStillUsesIsCaught) {
  EXPECT_DEATH(
      {
        SoftBodyMesh m;
        SmallSoftMesh(m);
        SoftBody b;
        b.create(m, At(Vec(0, 2, 0)));
        m.del();
      },
      "_users == 0");
}
#endif

TEST_F(SoftBodyTest, ACachedMeshReloadsOnlyOnceNoBodyUsesIt) {
  SoftBodyMesh small, large;
  SmallSoftMesh(small);
  Mesh big;
  BoxMesh(big, MV::Box(Vec(0, 0, 0), Vec(2, 3, 2)), 2);
  large.create(big, 0.5f);
  // The vertex count is how the two files are told apart after a reload, so it has to differ.
  ASSERT_NE(large.vtxNum, small.vtxNum);
  MVTest::TempDir dir;
  const Str name(dir.file("cube.softbody").c_str());
  ASSERT_TRUE(small.save(name));
  CachePtr<SoftBodyMesh, SoftBodyMeshes> cached;
  cached.get(name());
  ASSERT_NE(cached(), nullptr);
  SoftBody b;
  ASSERT_TRUE(b.create(*cached, At(Vec(0, 2, 0))));
  // The file changes while the body lives: the mesh keeps what the body
  // was made from, and the body still draws.
  ASSERT_TRUE(large.save(name));
  // A reload now would replace the tetrahedra that the body's vertices are indexed by. With a user
  // present the call must leave the mesh as it is, although the file has changed.
  ReloadResource(name);
  EXPECT_EQ(cached->vtxNum, small.vtxNum);
  EXPECT_EQ(cached->levelNum, 1);
  Frustum.set(MV::Box(Vec(-10, -10, -10), Vec(10, 10, 10)));
  Frame();
  DrawListsClear();
  b.draw();
  EXPECT_EQ(SoftBodySolidList.elms(), 1);
  DrawListsClear();
  // Without bodies it reloads.
  b.del();
  // The earlier reload was skipped and not queued: the new contents arrive with this second
  // request, once the user count is back to 0.
  ReloadResource(name);
  EXPECT_EQ(cached->vtxNum, large.vtxNum);
  EXPECT_EQ(cached->levelNum, 2);
  cached.clear();
  // Dropping the last pointer takes the mesh out of the cache as well.
  EXPECT_EQ(SoftBodyMeshes.elms(), 0);
}

TEST_F(SoftBodyTest, CachedMeshesChooseTechniquesAgainWhenTheDisplayAsks) {
  SoftBodyMesh m;
  SmallSoftMesh(m);
  MVTest::TempDir dir;
  const Str name(dir.file("cube.sfbd").c_str());
  ASSERT_TRUE(m.save(name));
  CachePtr<SoftBodyMesh, SoftBodyMeshes> cached;
  cached.get(name());
  ASSERT_NE(cached(), nullptr);
  EXPECT_EQ(cached->levels[0].parts[0].shader[RM_SOLID], &tech[0][RM_SOLID]);
  // This hook answers for one mode only and with another address, so both a changed technique and
  // a missing one can be seen.
  D.setShaderFunc([](RENDER_MODE mode, Material*[4], UInt, Int, Bool) -> ShaderTech* {
    return mode == RM_SOLID ? &tech[2][0] : nullptr;
  });
  D.resetShaders();
  EXPECT_EQ(cached->levels[0].parts[0].shader[RM_SOLID], &tech[2][0]);
  // A mode the new hook has no technique for becomes null. Keeping the old pointer would leave the
  // part drawing with a technique that is no longer offered.
  EXPECT_EQ(cached->levels[0].parts[0].shader[RM_SHADOW], nullptr);
  cached.clear();
}
} // namespace soft_body_test
