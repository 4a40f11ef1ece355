// PSK import: sections, bones, skinning, parts by material, the exporter's
// log and the Z-up conversion, over files built record by record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "base/path.h"
#include "file/fs.h"
#include "import/import.h"
#include "import/import_psk.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "model_import_fixture.h"
#include "testing/math_near.h"
#include "testing/psk_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::PskModel;
using MVTest::VecNear;

namespace import_psk_test {
// Makes a bone record whose rotation is the identity quaternion (x, y, z, w order), so a bone made
// this way differs from its parent by its offset alone. The position is indexed without a check,
// so pos must hold at least three numbers.
MVTest::PskBoneRec Bone(const std::string& name, int32_t parent, const std::vector<float>& pos) {
  return {name, parent, {0, 0, 0, 1}, {pos[0], pos[1], pos[2]}};
}

// A square of two faces on materials 0 and 2 of three, skinned to a small
// skeleton whose file order is not depth first and which ends in nubs.
PskModel Square() {
  PskModel m;
  // The last point belongs to no wedge, so it must not turn up as a vertex in a part.
  m.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}};
  // Each wedge is a point index followed by its texture coordinates; a face names wedges, not
  // points.
  m.wedges = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 0, 1}};
  // The fourth number is the material. No face uses material 1, which gives the reader an empty
  // part between two filled ones.
  m.faces = {{0, 1, 2, 0}, {0, 2, 3, 2}};
  m.materials = {"Skin", "Unused", "Cloth"};
  // Depth first the order is Root, Spine, Head, Neck Nub, Jaw, Leg, Leg Nub. Leg Nub has no
  // children and is dropped, while Neck Nub stays because Jaw hangs from it. Leg therefore moves
  // from file index 2 to 5, which the skinning has to follow.
  m.bones = {Bone("Root", 0, {0, 0, 0}),       Bone("Spine", 0, {0, 0, 1}), Bone("Leg", 0, {0.5f, 0, -1}),
             Bone("Head", 1, {0, 0, 1}),       Bone("Leg Nub", 2, {0, 0, -1}), Bone("Neck Nub", 3, {0, 0, 0.5f}),
             Bone("Jaw", 5, {0, 0.25f, 0})};
  // Each record is weight, point, bone. Points 1 and 3 are shared by two bones. The last four
  // records name a point or a bone that does not exist and must leave the other weights as they
  // are; two of them aim at the valid point 0.
  m.weights = {{1, 0, 0},    {0.75f, 1, 1}, {0.25f, 1, 0}, {1, 2, 2},  {0.6f, 3, 2},
               {0.4f, 3, 0}, {1, 99, 1},    {1, -1, 1},    {1, 0, 40}, {1, 0, -3}};
  return m;
}

// Adds the skeleton and the PSK calls to the shared model fixture, whose mesh, materials and
// indexes are the other outputs. These keep their contents between imports within one test.
class ImportPskTest : public MVTest::ModelImportTest {
 protected:
  Skeleton skeleton;

  Str write(const std::string& file, const std::string& bytes) {
    EXPECT_TRUE(MVTest::WriteFile(dir.file(file), bytes));
    return path(file);
  }
  // The file is always m.psk, so a second call in a test overwrites the first file, and the log
  // tests can rely on a log name that ends in the model's name, m.
  Bool import(const std::string& bytes) { return ImportPSK(write("m.psk", bytes), &mesh, &skeleton, &materials, &indexes); }
  std::vector<std::string> boneNames() const {
    std::vector<std::string> v;
    for (Int i = 0; i < skeleton.bones.elms(); i++) v.push_back(skeleton.bones[i].name);
    return v;
  }
  // The part's vertex at the file position p (after the Z-up conversion).
  Int vertexAt(const MeshBase& b, const Vec& p) const {
    // Applies the same axis change as the reader, (x, y, z) to (-x, z, -y), so callers can pass
    // positions as written in Square. The result is -1 when no vertex matches, which callers must
    // check before using it as an index.
    for (Int v = 0; v < b.vtxs(); v++)
      if (MVTest::Near(b.vtx.pos(v), Vec(-p.x, p.z, -p.y))) return v;
    return -1;
  }
};

TEST_F(ImportPskTest, PartsPerMaterialWithWeldedSkinnedVertices) {
  ASSERT_TRUE(import(Square().bytes()));
  // Parts follow the material indexes up to the highest one a face uses, so the unused material 1
  // keeps an empty part and part 2 still lines up with Cloth.
  EXPECT_EQ(partTris(), (std::vector<Int>{1, 0, 1}));
  EXPECT_EQ(partIndexes(), (std::vector<Int>{0, 1, 2}));
  EXPECT_EQ(materialNames(), (std::vector<std::string>{"Skin", "Unused", "Cloth"}));
  EXPECT_EQ(boneNames(), (std::vector<std::string>{"Root", "Spine", "Head", "Neck Nub", "Jaw", "Leg"}));

  const MeshBase& a = mesh.parts[0].base;
  ASSERT_EQ(a.vtxs(), 3);
  ASSERT_TRUE(a.flag() & VTX_NRM);
  ASSERT_TRUE(a.flag() & VTX_MATRIX);
  // Reversed on reading and again by the conversion: the file's corner order.
  const VecI t = a.tri.ind(0);
  EXPECT_TRUE(VecNear(a.vtx.pos(t.x), Vec(0, 0, 0)));
  // The file's second corner (1, 0, 0) becomes (-1, 0, 0), and the third, (1, 1, 0), becomes (-1,
  // 0, -1).
  EXPECT_TRUE(VecNear(a.vtx.pos(t.y), Vec(-1, 0, 0)));
  EXPECT_TRUE(VecNear(a.vtx.pos(t.z), Vec(-1, 0, -1)));
  EXPECT_TRUE(MVTest::Near(a.vtx.tex0(t.z), Vec2(1, 1)));
  for (Int v = 0; v < a.vtxs(); v++) EXPECT_NEAR(a.vtx.nrm(v).length(), 1, 1e-5) << v;

  // Bones are stored plus one, heaviest first, in the sorted skeleton without its nub.
  struct Expected {
    Vec   at;
    VecB4 matrix;
    Flt   blend;
  };
  const MeshBase& c = mesh.parts[2].base;
  // Spine is sorted bone 1 and is stored as 2; Leg is sorted bone 5 and is stored as 6. The blend
  // is the weight of the first bone, 0.75 for Spine against 0.25 for Root. A vertex on a single
  // bone repeats that bone and has blend 0.
  for (const Expected& e : {Expected{Vec(0, 0, 0), VecB4(1, 1, 0, 0), 0}, Expected{Vec(1, 0, 0), VecB4(2, 1, 0, 0), 0.75f},
                            Expected{Vec(1, 1, 0), VecB4(6, 6, 0, 0), 0}, Expected{Vec(0, 1, 0), VecB4(6, 1, 0, 0), 0.6f}}) {
    // Point (0, 1, 0) is a corner of the second face only, so it is looked up in part 2; the other
    // three are all corners of the face in part 0.
    const MeshBase& b = e.at.y == 1 && e.at.x == 0 ? c : a;
    const Int       v = vertexAt(b, e.at);
    ASSERT_GE(v, 0) << e.at.x << " " << e.at.y;
    EXPECT_EQ(b.vtx.matrix(v).x, e.matrix.x) << e.at.x << " " << e.at.y;
    EXPECT_EQ(b.vtx.matrix(v).y, e.matrix.y) << e.at.x << " " << e.at.y;
    EXPECT_NEAR(b.vtx.blend(v), e.blend, 1e-6) << e.at.x << " " << e.at.y;
  }
}

TEST_F(ImportPskTest, WithoutRawWeightsTheMeshHasNoBonesButTheSkeletonIsWhole) {
  PskModel m = Square();
  m.weights.clear();
  ASSERT_TRUE(import(m.bytes()));
  EXPECT_EQ(mesh.parts.elms(), 3);
  EXPECT_FALSE(mesh.parts[0].base.flag() & (VTX_MATRIX | VTX_BLEND));
  // Seven records give six bones: the childless nub is dropped even when there is no skin to
  // remap.
  EXPECT_EQ(skeleton.bones.elms(), 6);
}

TEST_F(ImportPskTest, PartsBeyondTheMaterialsHaveNone) {
  PskModel m = Square();
  // The faces still name materials 0 and 2, so three parts are made, but only the first has a
  // material to point at.
  m.materials.resize(1);
  ASSERT_TRUE(import(m.bytes()));
  EXPECT_EQ(partIndexes(), (std::vector<Int>{0, -1, -1}));
}

TEST_F(ImportPskTest, IndexesOutsideTheirListsReadAsZero) {
  PskModel m = Square();
  m.wedges.push_back({77, 0.5f, 0.5f}); // a point that is not there
  // The added wedge has index 4 and wedge 900 does not exist. Neither face uses wedge 0, the only
  // one whose point really is the origin, so a vertex found there must come from a bad index.
  m.faces = {{1, 2, 900, 0}, {1, 4, 2, 0}};
  ASSERT_TRUE(import(m.bytes()));
  // Both faces are on material 0, so there is one part although three materials are listed:
  // trailing unused materials get none.
  ASSERT_EQ(mesh.parts.elms(), 1);
  const MeshBase& b = mesh.parts[0].base;
  EXPECT_EQ(b.tris(), 2);
  // At the origin: the missing wedge (nothing) and the wedge without its
  // point (its own texture coordinates).
  Bool nothing = false, wedge_only = false;
  for (Int v = 0; v < b.vtxs(); v++) {
    if (b.vtx.pos(v).any()) continue;
    // A zero first matrix index means no bone, since real bones are stored plus one. A bad index
    // must not borrow the weights of point 0 along with the position.
    nothing |= !b.vtx.tex0(v).any() && !b.vtx.matrix(v).x;
    wedge_only |= MVTest::Near(b.vtx.tex0(v), Vec2(0.5f, 0.5f)) && !b.vtx.matrix(v).x;
  }
  EXPECT_TRUE(nothing);
  EXPECT_TRUE(wedge_only);
}

// Bones alone (no mesh wanted): the skeleton stays in file order.
TEST_F(ImportPskTest, BonesFromTheirRecords) {
  // The sine and cosine of 45 degrees, which make (0, 0, s, s) a quarter turn about z.
  const float s = 0.70710678f;
  PskModel    m;
  // The names test trailing spaces and the limit of 31 characters. In the last name the cut comes
  // first: it removes the x, and the three spaces left at the end are then trimmed, leaving 28
  // characters. Trimming before the cut would leave the spaces in.
  m.bones = {{"Pelvis   ", 0, {0, 0, s, s}, {1, 0, 0}},
             {"Child", 0, {0, 0, 0, 1}, {0, 2, 0}},
             {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd", 1, {0, 0, 0, 1}, {0, 0, 0}},
             {"Self", 3, {0, 0, 0, 1}, {0, 0, 0}},
             {"Later", 9, {0, 0, 0, 1}, {0, 0, 0}},
             {"Negative", -5, {0, 0, 0, 1}, {0, 0, 0}},
             {"abcdefghijklmnopqrstuvwxyz01   x", 0, {0, 0, 0, 1}, {0, 0, 0}}};
  ASSERT_TRUE(ImportPSK(write("b.psk", m.bytes()), null, &skeleton, null, null));
  EXPECT_EQ(boneNames(), (std::vector<std::string>{"Pelvis", "Child", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "Self",
                                                   "Later", "Negative", "abcdefghijklmnopqrstuvwxyz01"}));
  std::vector<Int> parents;
  for (Int i = 0; i < skeleton.bones.elms(); i++) parents.push_back(skeleton.bones[i].parent);
  // 255 means no parent. It is given to the first bone and to bones whose parent is themselves,
  // past the end of the seven records (9) or negative.
  EXPECT_EQ(parents, (std::vector<Int>{255, 0, 1, 255, 255, 255, 0}));
  // The first bone's quarter turn about z with w negated; the child placed by
  // it; directions the records' x axes; then (x, y, z) -> (-x, z, -y).
  const SkelBone& root = skeleton.bones[0];
  const SkelBone& child = skeleton.bones[1];
  EXPECT_TRUE(VecNear(root.pos, Vec(-1, 0, 0)));
  EXPECT_TRUE(VecNear(root.dir, Vec(0, 0, -1)));
  EXPECT_TRUE(VecNear(root.perp, Vec(1, 0, 0)));
  // The turn takes the child's offset (0, 2, 0) to (-2, 0, 0); added to the parent's (1, 0, 0)
  // that is (-1, 0, 0), and the axis change makes it (1, 0, 0). The child has no rotation of its
  // own, so its directions equal the root's.
  EXPECT_TRUE(VecNear(child.pos, Vec(1, 0, 0)));
  EXPECT_TRUE(VecNear(child.dir, Vec(0, 0, -1)));
  EXPECT_TRUE(VecNear(child.perp, Vec(1, 0, 0)));
  EXPECT_GT(root.length, 0);
}

TEST_F(ImportPskTest, DamagedSectionsFailWithTheOutputsEmptied) {
  const std::string good = Square().bytes();
  // Section headers start after the records before them.
  const PskModel    sq = Square();
  // Every section has a 32 byte header, and the first one has no records, so points start at 32.
  // The five points put wedges at 32 + 32 + 12 * 5 = 124, the four wedges put faces at 124 + 32 +
  // 16 * 4 = 220, and so on. The sums depend on the order in which the sections are written.
  const size_t      points = 32, wedges = points + 32 + 12 * sq.points.size(),
               faces = wedges + 32 + 16 * sq.wedges.size(), mats = faces + 32 + 12 * sq.faces.size(),
               bones = mats + 32 + 88 * sq.materials.size(), weights = bones + 32 + 120 * sq.bones.size();
  // Takes the string by value, so each case damages its own copy. The four bytes at the offset
  // must lie inside the string.
  auto set = [](std::string b, size_t at, int32_t v) {
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  // Within a header, offset 24 holds the record size and offset 28 the record count.
  auto with = [&](size_t header, size_t field, int32_t v) { return set(good, header + field, v); };
  struct Case {
    const char* what;
    std::string bytes;
    bool        ok;
  };
  // A file may end exactly where a header would start, and the missing section then counts as
  // empty, but a header cut partway is an error. The record size matters only when there are
  // records, and the count in the first header is not used. A count of 0x7FFFFFFF times 12 bytes
  // does not fit in 32 bits, so the size check has to survive it.
  const Case cases[] = {
      {"points of 16 bytes", with(points, 24, 16), false},
      {"wedges of 12 bytes", with(wedges, 24, 12), false},
      {"faces of 16 bytes", with(faces, 24, 16), false},
      {"materials of 64 bytes", with(mats, 24, 64), false},
      {"bones of 84 bytes", with(bones, 24, 84), false},
      {"weights of 16 bytes", with(weights, 24, 16), false},
      {"negative point count", with(points, 28, -1), false},
      {"huge face count", with(faces, 28, 0x7FFFFFFF), false},
      {"weights past the end", with(weights, 28, int32_t(sq.weights.size()) + 1), false},
      {"header cut short", good.substr(0, weights + 20), false},
      {"the last section missing", good.substr(0, weights), true},
      {"no records, any size", set(with(weights, 28, 0), weights + 24, 5).substr(0, weights + 32), true},
      {"an odd header section", with(0, 28, 77), true},
  };
  for (const Case& c : cases) {
    // Filled before every case, so that empty outputs afterwards show that the reader emptied them
    // and not that they were never touched.
    mesh.create(2);
    skeleton.bones.setNum(2);
    materials.New();
    indexes.New();
    EXPECT_EQ(import(c.bytes), c.ok) << c.what;
    if (!c.ok) {
      EXPECT_EQ(mesh.parts.elms(), 0) << c.what;
      EXPECT_EQ(skeleton.bones.elms(), 0) << c.what;
      EXPECT_EQ(materials.elms(), 0) << c.what;
      EXPECT_EQ(indexes.elms(), 0) << c.what;
    }
  }
  EXPECT_FALSE(ImportPSK(path("missing.psk"), &mesh, &skeleton, &materials, &indexes));
}

TEST_F(ImportPskTest, MoreBonesThanAByteCanNameFail) {
  PskModel m;
  // A single chain in which each bone's parent comes just before it, so removing the last bone
  // below leaves a valid skeleton. With 255 reserved for no parent, the usable indexes are 0 to
  // 254, which makes 255 bones the limit.
  for (Int i = 0; i < 256; i++) m.bones.push_back(Bone("b" + std::to_string(i), i ? i - 1 : 0, {0, 0, Flt(i)}));
  EXPECT_FALSE(import(m.bytes()));
  m.bones.pop_back();
  EXPECT_TRUE(import(m.bytes()));
  EXPECT_EQ(skeleton.bones.elms(), 255);
}

TEST_F(ImportPskTest, ColourMapsFromTheExporterLog) {
  // The bitmaps must exist on disk, since a name in the log is kept only if its file is found.
  ASSERT_TRUE(MVTest::WriteFile(dir.file("skin.tga"), "x"));
  ASSERT_TRUE(MVTest::WriteFile(dir.file("cloth.tga"), "x"));
  // Found ignoring the letter case of its name on disk.
  ASSERT_TRUE(MVTest::WriteFile(dir.file("x_modelinfo_m.log"),
                                "* Index: 0\nOriginal Bitmap: early.tga\n"
                                "= MATERIALS = (3)\n"
                                "Original Bitmap: before_any_index.tga\n"
                                "  * index: 0\n  Original Bitmap:   skin.tga   Path: C:\\art\\textures\n"
                                "* Index: 1\n  Name: Unused\n"
                                "* Index: 2\noriginal bitmap:\tcloth.tga \t\n"
                                "* Index: 3\nOriginal Bitmap: beyond.tga\n"));
  // The log's first bitmap comes before the MATERIALS heading and the next one before any index
  // under it, so neither is taken. Index 0 then gives skin.tga, index 1 has no bitmap, index 2
  // gives cloth.tga, and index 3 is past the three materials.
  ASSERT_TRUE(import(Square().bytes()));
  ASSERT_EQ(materials.elms(), 3);
  // The name stops before the Path text on the same line, and the spaces around it are dropped.
  EXPECT_EQ(Text(GetBase(materials[0].color_map)), "skin.tga");
  EXPECT_TRUE(FExist(materials[0].color_map));
  EXPECT_EQ(Text(materials[1].color_map), "");
  EXPECT_EQ(Text(GetBase(materials[2].color_map)), "cloth.tga");
}

TEST_F(ImportPskTest, ABitmapThatIsNotThereIsDropped) {
  ASSERT_TRUE(MVTest::WriteFile(dir.file("X_ModelInfo_m.LOG"), "= materials =\n* Index: 0\nOriginal Bitmap: gone.tga\n"));
  ASSERT_TRUE(import(Square().bytes()));
  // Only the map is lost: the name comes from the model file, and the import still succeeds.
  EXPECT_EQ(Text(materials[0].color_map), "");
  EXPECT_EQ(Text(materials[0].name), "Skin");
}

TEST_F(ImportPskTest, DispatchedByExtension) {
  Memc<XAnimation> animations;
  ASSERT_TRUE(Import(write("D.PSK", Square().bytes()), &mesh, &skeleton, &animations, &materials, &indexes));
  EXPECT_EQ(mesh.parts.elms(), 3);
  EXPECT_EQ(skeleton.bones.elms(), 6);
}
} // namespace import_psk_test
