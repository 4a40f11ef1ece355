// A whole mesh file with everything a mesh refers to: materials in several
// slots, a bone map and a skeleton from their caches, and extra levels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "base/cache_loader.h"
#include "file/file.h"
#include "mesh/mesh.h"
#include "testing/file_bytes.h"
#include "testing/lod_choice.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_round_trip_test {
using MVTest::ChosenLods;
// Bones root, arm (child of root), hand (child of arm).
Bool ThreeBones(Skeleton& s, const Str&) {
  s.del();
  s.bones.setNum(3);
  const char* names[3] = {"root", "arm", "hand"};
  for (Int i = 0; i < 3; i++) {
    std::strcpy(s.bones[i].name, names[i]);
    s.bones[i].parent = Byte(i ? i - 1 : 255);
  }
  return true;
}

class MeshRoundTrip : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    MVTest::StandInDisplayTest::SetUp();
    MVTest::NoteLodChoices(true);
    ResourceLoader<Material> = MVTest::BlankMaterial;
    ResourceLoader<Skeleton> = ThreeBones;
  }
  void TearDown() override {
    ResourceLoader<Material> = nullptr;
    ResourceLoader<Skeleton> = nullptr;
    Skeletons.del();
    MVTest::NoteLodChoices(false);
    MVTest::StandInDisplayTest::TearDown();
  }
};

// Part k: a skinned triangle with material weights.
void SkinnedPart(MeshPart& p, Int k) {
  p.base.create(3, 0, 1, 0, VTX_NRM | VTX_MATRIX | VTX_BLEND | VTX_MATERIAL);
  for (Int i = 0; i < 3; i++) {
    p.base.vtx.pos(i) = Vec(Flt(k), Flt(i), Flt(i % 2));
    p.base.vtx.nrm(i) = Vec(0, 0, 1);
    p.base.vtx.matrix(i) = VecB4(Byte(1 + i), Byte(i ? i : 0), 0, 0);
    p.base.vtx.blend(i) = 0.75f;
    p.base.vtx.material(i) = VecB4(Byte(255 - 50 * i), Byte(50 * i), 0, 0);
  }
  p.base.tri.ind(0) = VecI(0, 1, 2);
  std::snprintf(p.name, sizeof p.name, "part%d", k);
  p.setRender();
}

std::vector<Byte> SavedMesh(const Mesh& m) {
  File f;
  f.writeMem();
  EXPECT_TRUE(m.save(f));
  return MVTest::Written(f);
}

TEST_F(MeshRoundTrip, EverythingReferencedSavesLoadsAndSavesTheSameBytes) {
  std::vector<Byte> bytes;
  {
    Mesh m;
    m.create(3);
    for (Int k = 0; k < 3; k++) SkinnedPart(m.parts[k], k);
    m.parts[0].setMaterial(Materials(u"rock.mtrl"), Materials(u"moss.mtrl"), Materials(u"sand.mtrl"), MaterialPtr());
    m.parts[1].setMaterial(Materials(u"rock.mtrl"));
    for (Int l = 1; l <= 2; l++) {
      MeshLod& lod = m.newLod();
      lod.create(1);
      SkinnedPart(lod.parts[0], 10 + l);
      lod.parts[0].setMaterial(Materials(u"sand.mtrl"), Materials(u"rock.mtrl"), MaterialPtr(), MaterialPtr(), l);
      lod.dist2 = Flt(l * 100);
    }
    m.skeleton(Skeletons.get(u"body.skel"));
    const Byte   parents[3] = {255, 0, 1};
    CChar8* const names[3] = {"root", "arm", "hand"};
    m.setBoneMap(parents, names, 3);
    m.setBox();
    bytes = SavedMesh(m);
  }
  Skeletons.del(); // loaded afresh through the mesh

  Mesh back;
  File in(bytes.data(), UInt(bytes.size()));
  ChosenLods.clear();
  ASSERT_TRUE(back.load(in));
  EXPECT_EQ(in.left(), 0);
  // Each part with level 0 as read, then the levels again with their own
  // indexes, the last level first.
  EXPECT_EQ(ChosenLods, (std::vector<Int>{0, 0, 0, 0, 0, 2, 1, 0, 0, 0}));
  ASSERT_EQ(back.lods(), 3);
  ASSERT_NE(back.skeleton(), nullptr);
  EXPECT_EQ(back.skeleton(), Skeletons.find(u"body.skel"));
  EXPECT_STREQ(back.skeleton()->bones[2].name, "hand");
  ASSERT_EQ(back.boneMapElms(), 3);
  EXPECT_STREQ(back.boneMapName(1), "arm");
  EXPECT_EQ(back.parts[0].base.vtx.matrix(1), VecB4(2, 1, 0, 0)); // the skeleton matched: bones kept
  ASSERT_NE(back.parts[0].material(2)(), nullptr);
  EXPECT_EQ(back.parts[0].material(3)(), nullptr);
  EXPECT_NE(back.parts[0].multi, nullptr);
  EXPECT_EQ(back.parts[2].material(0)(), nullptr);
  EXPECT_EQ(back.lod(2).parts[0].material(1)(), back.parts[0].material(0)());
  EXPECT_EQ(back.lod(2).dist2, 200);
  EXPECT_EQ(SavedMesh(back), bytes);
}
} // namespace mesh_round_trip_test
