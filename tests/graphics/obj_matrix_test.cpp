#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/main_shader.h"
#include "graphics_state.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::VecNear;

namespace obj_matrix_test {
// A constant of `regs` float4 registers whose storage the test owns, put in
// place of one of the Main shader's handles for the test's length.
struct OwnedParam {
  std::vector<Flt> regs;
  Bool             changed = false;
  ShaderParam      param;
  ShaderParam*&    slot;
  ShaderParam*     saved;

  OwnedParam(ShaderParam*& handle, Int registers, Int elements) : regs(size_t(registers) * 4, 0.0f), slot(handle), saved(handle) {
    param.element = true; // storage not freed by the constant
    param.data = reinterpret_cast<Byte*>(regs.data());
    param.gpuSize = registers * 16;
    param.cpuSize = registers * 16;
    param.elements = elements;
    param.changed = &changed;
    slot = &param;
  }
  ~OwnedParam() { slot = saved; }
  Vec4 reg(Int r) const { return Vec4(regs[size_t(r) * 4], regs[size_t(r) * 4 + 1], regs[size_t(r) * 4 + 2], regs[size_t(r) * 4 + 3]); }
  Vec  vec(Int r) const { return Vec(regs[size_t(r) * 4], regs[size_t(r) * 4 + 1], regs[size_t(r) * 4 + 2]); }
};

class ObjMatrix : public MVTest::GraphicsState {
 protected:
  OwnedParam oc{MainShader.MatrixOC, 3 * 256, 256}, vel{MainShader.MatrixVel, 256, 256},
      ang{MainShader.MatrixAngVel, 1, 0}, skin{MainShader.VtxSkinning, 1, 0};
  void SetUp() override {
    GraphicsState::SetUp();
    Renderer.mode(RM_SIMPLE);
  }
  void TearDown() override {
    Renderer.mode(RM_SIMPLE);
    D.furStaticGravity(-1).furStaticVelScale(0.75f);
    SetMatrixCount(1);
    GraphicsState::TearDown();
  }
  void clearFlags() { oc.changed = vel.changed = ang.changed = skin.changed = false; }
};

TEST_F(ObjMatrix, SetMatrixSendsTheObjectMatrixInCameraSpace) {
  // Camera at the origin looking along +z: the identity goes through unchanged.
  SetMatrix(MatrixIdentity);
  EXPECT_EQ(oc.reg(0), Vec4(1, 0, 0, 0));
  EXPECT_EQ(oc.reg(1), Vec4(0, 1, 0, 0));
  EXPECT_EQ(oc.reg(2), Vec4(0, 0, 1, 0));
  // A camera at (0, 0, -1) moving along +x: the object's velocity relative to it.
  Camera cam;
  cam.vel.set(1, 0, 0);
  cam.set();
  SetObjAngVelocity(Vec(1, 2, 3));
  SetMatrix(Matrix(Vec(1, 2, 3)));
  EXPECT_EQ(oc.reg(0), Vec4(1, 0, 0, 1));
  EXPECT_EQ(oc.reg(2), Vec4(0, 0, 1, 4));
  EXPECT_TRUE(VecNear(vel.vec(0), Vec(-1, 0, 0)));
  EXPECT_EQ(ang.vec(0), Vec(0, 0, 0));
  EXPECT_EQ(MatrixCount, 1);
}

TEST_F(ObjMatrix, SkinningAndAngularVelocityAreSentOnlyWhenTheyChange) {
  struct Row { Byte count; Flt skinning; Bool sent; } rows[] = {
      {1, 0, false}, {2, 1, true}, {5, 1, false}, {1, 0, true}, {0, 0, false}};
  for (const Row& r : rows) {
    clearFlags();
    SetMatrixCount(r.count);
    EXPECT_EQ(MatrixCount, r.count);
    EXPECT_EQ(skin.regs[0], r.skinning) << Int(r.count);
    EXPECT_EQ(skin.changed, r.sent) << Int(r.count);
  }
  clearFlags();
  SetObjAngVelocity(Vec(0, 0, 0));
  EXPECT_FALSE(ang.changed);
  SetObjAngVelocity(Vec(0, 1, 0));
  EXPECT_TRUE(ang.changed);
  EXPECT_EQ(ang.vec(0), Vec(0, 1, 0));
  // SetOneMatrix ends skinning; SetObjMatrixOnly touches nothing else.
  SetMatrixCount(3);
  SetObjMatrixOnly(Matrix(Vec(0, 0, 7)));
  EXPECT_EQ(MatrixCount, 3);
  EXPECT_EQ(oc.reg(2).w, 7.0f);
  SetOneMatrix(Matrix(Vec(0, 0, 8)));
  EXPECT_EQ(MatrixCount, 1);
  EXPECT_EQ(skin.regs[0], 0.0f);
  EXPECT_EQ(oc.reg(2).w, 8.0f);
}

TEST_F(ObjMatrix, BoneVelocitiesInCameraOrOwnAxes) {
  Matrix turned(MatrixIdentity); // a quarter turn about y, scaled by 2
  turned.x.set(0, 0, -2);
  turned.y.set(0, 2, 0);
  turned.z.set(2, 0, 0);
  Camera cam;
  cam.set(Matrix(MatrixIdentity)).set();
  SetBoneVel(3, turned, Vec(0, 0, 5));
  EXPECT_TRUE(VecNear(GpuVelocities[3], Vec(0, 0, 5)));
  EXPECT_TRUE(VecNear(vel.vec(3), Vec(0, 0, 5)));
  EXPECT_TRUE(MVTest::Near(oc.reg(9), Vec4(0, 0, 2, 0)));
  // In the bone's own axes, scale removed: (0, 0, 4) lies along -x of the bone.
  SetBoneAngVel(4, turned, Vec(0, 0, 4));
  EXPECT_TRUE(VecNear(GpuVelocities[4], Vec(-4, 0, 0)));
  // Fur: scaled velocity plus gravity, limited to 0.92 before the turn.
  D.furStaticVelScale(1).furStaticGravity(0);
  SetBoneMatrixVel(5, MatrixIdentity, Vec(30, 40, 0));
  EXPECT_TRUE(VecNear(GpuVelocities[5], Vec(0.6f * 0.92f, 0.8f * 0.92f, 0)));
  D.furStaticVelScale(0.5f).furStaticGravity(-0.1f);
  SetBoneMatrixVel(6, MatrixIdentity, Vec(0.2f, 0, 0));
  EXPECT_TRUE(VecNear(GpuVelocities[6], Vec(0.1f, -0.1f, 0)));
}

TEST_F(ObjMatrix, BoneListsClampToTheLastMatrixAndSendVelocitiesInSolidAndBlendOnly) {
  for (Int i = 0; i < 4; i++) SetBoneVel(Byte(i), Matrix(Vec(0, 0, Flt(i + 1))), Vec(Flt(i + 1), 0, 0));
  SetMatrixCount(3); // bones 0..2 in use
  struct Row { RENDER_MODE mode; Bool vel; } rows[] = {
      {RM_SOLID, true}, {RM_BLEND, true}, {RM_SIMPLE, false}, {RM_SHADOW, false}, {RM_SOLID_M, false}};
  const Byte bones[] = {2, 9, 0};
  for (const Row& r : rows) {
    std::fill(oc.regs.begin(), oc.regs.end(), 0.0f);
    std::fill(vel.regs.begin(), vel.regs.end(), 0.0f);
    Renderer.mode(r.mode);
    SetBoneMatrices(bones, 3);
    EXPECT_EQ(oc.reg(2).w, 3.0f);     // element 0: bone 2
    EXPECT_EQ(oc.reg(5).w, 3.0f);     // element 1: bone 9 beyond those in use reads bone 2
    EXPECT_EQ(oc.reg(8).w, 1.0f);     // element 2: bone 0
    EXPECT_EQ(vel.vec(1).x, r.vel ? 3.0f : 0.0f) << r.mode;
    std::fill(oc.regs.begin(), oc.regs.end(), 0.0f);
    std::fill(vel.regs.begin(), vel.regs.end(), 0.0f);
    SetBoneMatrices();
    EXPECT_EQ(oc.reg(8).w, 3.0f);
    EXPECT_EQ(oc.reg(11).w, 0.0f); // bone 3 is not in use
    EXPECT_EQ(vel.vec(2).x, r.vel ? 3.0f : 0.0f) << r.mode;
  }
  // At most 60 go up at once.
  Renderer.mode(RM_SOLID);
  SetBoneVel(59, Matrix(Vec(0, 0, 59)), Vec(5, 5, 5));
  SetBoneVel(60, MatrixIdentity, Vec(9, 9, 9));
  SetMatrixCount(200);
  std::fill(oc.regs.begin(), oc.regs.end(), 0.0f);
  std::fill(vel.regs.begin(), vel.regs.end(), 0.0f);
  SetBoneMatrices();
  EXPECT_EQ(oc.reg(59 * 3 + 2).w, 59.0f);
  EXPECT_EQ(vel.vec(59), Vec(5, 5, 5));
  EXPECT_EQ(oc.reg(60 * 3), Vec4(0, 0, 0, 0));
  EXPECT_EQ(vel.vec(60), Vec(0, 0, 0));
  Byte many[70] = {};
  many[60] = 60;
  SetBoneMatrices(many, 70);
  EXPECT_EQ(vel.vec(60), Vec(0, 0, 0));
}
} // namespace obj_matrix_test
