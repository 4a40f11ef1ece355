// Skinned mesh drawing with an animated skeleton: the skeleton's draw-list
// indexes lead to one group per list and one blend record per frame, the
// lists set its matrices when they draw it, and emptying the lists resets
// the indexes. Cloth queued into the lists is drawn once and lets go of its
// material.
#include <gtest/gtest.h>

#include "animation/cloth.h"
#include "animation/cskeleton.h"
#include "graphics/obj_matrix.h"
#include "graphics/shader.h"
#include "graphics/camera.h"
#include "mesh/draw_lists.h"
#include "mesh/material.h"
#include "mesh/mesh.h"

using namespace MV;

namespace mesh_draw_skel_test {
ShaderTech SolidTech, BlendTech, FurTech;

TEST(MeshDrawSkel, OneGroupAndOneBlendRecordPerSkeletonUntilTheListsEmpty) {
  const RENDER_TYPE type = Renderer.curType;
  Renderer.curType = RT_DEFERRED;
  CamMatrix.identity();
  DrawListsClear();
  Material mat;
  Mesh     mesh;
  mesh.create(3);
  MaterialLock = &mat;
  mesh.parts[0].shader[RM_SOLID] = &SolidTech;
  mesh.parts[1].shader[RM_BLEND] = &BlendTech;
  mesh.parts[2].shader[RM_SOLID] = &SolidTech, mesh.parts[2].shader[RM_FUR] = &FurTech;
  CSkeleton a, b;
  a.create(null, 1, Matrix(Vec(0, 0, 4)));
  b.create(null, 1, Matrix(Vec(0, 0, 9)));
  mesh.draw(a);
  mesh.draw(b);
  mesh.draw(a); // again in the same frame: the same group and record
  ASSERT_EQ(SolidSkelList.elms(), 2);
  EXPECT_EQ(a.drawIndex[0], 0);
  EXPECT_EQ(b.drawIndex[0], 1);
  EXPECT_EQ(SolidSkelList[0].skel, &a);
  ASSERT_EQ(SolidSkelList[0].materials.elms(), 1);
  ASSERT_EQ(SolidSkelList[0].materials[0].techs.elms(), 1);
  EXPECT_EQ(SolidSkelList[0].materials[0].techs[0].entries.elms(), 4); // parts 0 and 2, twice
  ASSERT_EQ(BlendList.elms(), 2);
  EXPECT_EQ(a.drawIndex[3], 0);
  EXPECT_EQ(BlendList[0].kind, DRAW_BLEND_SKELETON);
  EXPECT_EQ(BlendList[0].parts.elms(), 4); // blend and fur parts, twice
  EXPECT_FLOAT_EQ(BlendList[1].dist, 9 - CamMatrix.pos.z);
  EXPECT_TRUE(Renderer.furQueued);
  // One material entry per skeleton, the blend and fur parts: four of a (drawn twice), two of b.
  EXPECT_EQ(mat.draw_refs, 2 + 4 + 2);
  // Drawing sets each skeleton's matrices (the object matrix follows its root).
  DrawListsSolid();
  EXPECT_EQ(ObjMatrix.pos, Vec(0, 0, 9));
  EXPECT_EQ(a.drawIndex[0], -1);
  DrawListsClear();
  for (Int i = 0; i < 4; i++) EXPECT_EQ(a.drawIndex[i], -1) << i;
  EXPECT_EQ(mat.draw_refs, 0);
  EXPECT_FALSE(Renderer.furQueued);
  MaterialLock = null;
  Renderer.curType = type;
}

TEST(MeshDrawSkel, ClothIsDrawnOnceAndGivesItsMaterialBack) {
  DrawListsClear();
  Material   mat;
  ShaderTech tech;
  Cloth      cloth;
  DrawAddCloth(ClothSolidList, cloth, mat, tech, Vec(0, 1, 0));
  DrawAddCloth(ClothShadowList, cloth, mat, tech, Vec(0, 0, 0));
  EXPECT_EQ(mat.draw_refs, 2);
  DrawListsSolid();
  EXPECT_EQ(cloth.drawUPCalls(), 1);
  EXPECT_EQ(mat.draw_refs, 1);
  DrawListsClear(); // the shadow record goes undrawn
  EXPECT_EQ(cloth.drawUPCalls(), 1);
  EXPECT_EQ(mat.draw_refs, 0);
}
} // namespace mesh_draw_skel_test
