/*
 * Turns object and bone matrices into camera space, keeps the results in shared arrays and sends
 * them to the Main shader's constants. The single-element setters write array and constant
 * together, while SetBoneMatrices uploads from the arrays, in bulk or in a mesh part's bone order.
 * The camera is read at the moment of each call, so it must be set first and the matrices set
 * again once it moves. MatrixCount bounds those uploads, so it has to be right before them.
 */
#include "graphics/obj_matrix.h"

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"

namespace MV {
Matrix    ObjMatrix(1.0f);
GpuMatrix GpuMatrices[256];
Vec       GpuVelocities[256];
Byte      MatrixCount = 1;

// A velocity relative to the camera, turned into camera space.
static Vec CameraSpaceVel(const Vec& vel) { return (vel - Cam.vel) * CamMatrixInv.orn(); }

// v in m's own axes with m's scale removed (the transposed orientation,
// over the length of the x axis).
static Vec InOwnAxes(const Vec& v, const Matrix& m) {
  // Each dot product carries the axis length: with x axis (2, 0, 0) and v (3, 0, 0) it is 6, and
  // dividing by 2 gives back 3. Only the x axis is measured, which presumes uniform scale; a zero
  // length skips the division.
  Vec  r(Dot(v, m.x), Dot(v, m.y), Dot(v, m.z));
  Flt  scale = m.x.length();
  return scale ? r / scale : r;
}

static void SendSkinning(Byte n) {
  if (ShaderParam* p = MainShader.VtxSkinning) p->setConditional(n > 1 ? 1.0f : 0.0f);
}

static Bool VelocityPass() {
  RENDER_MODE mode = Renderer();
  return mode == RM_SOLID || mode == RM_BLEND;
}

void SetBoneMatrix(Byte i, const Matrix& m) {
  GpuMatrices[i].mul(m, CamMatrixInv);
  if (ShaderParam* p = MainShader.MatrixOC) p->set(GpuMatrices[i], i);
}

static void SetBoneVelocity(Byte i, const Vec& v) {
  GpuVelocities[i] = v;
  if (ShaderParam* p = MainShader.MatrixVel) p->set(v, i);
}

void SetBoneVel(Byte i, const Matrix& m, const Vec& vel) {
  SetBoneMatrix(i, m);
  SetBoneVelocity(i, CameraSpaceVel(vel));
}

void SetBoneAngVel(Byte i, const Matrix& m, const Vec& ang_vel) {
  SetBoneMatrix(i, m);
  SetBoneVelocity(i, InOwnAxes(ang_vel, m));
}

void SetBoneMatrixVel(Byte i, const Matrix& m, const Vec& vel) {
  Vec u = vel * D.furStaticVelScale() + Vec(0, D.furStaticGravity(), 0);
  Flt len = u.length();
  // A length of 1.84 gives the factor 0.5. Limiting before InOwnAxes is enough, as that removes
  // the scale and so keeps the length.
  if (len > FurVelocityLimit) u *= FurVelocityLimit / len;
  SetBoneMatrix(i, m);
  SetBoneVelocity(i, InOwnAxes(u, m));
}

void SetMatrix(const Matrix& m) {
  ObjMatrix = m;
  if (ShaderParam* p = MainShader.MatrixAngVel) p->setConditional(Vec(0, 0, 0));
  // Zero world velocity still stores the camera's motion reversed, so a resting object moves
  // relative to a moving camera.
  SetBoneVel(0, m, Vec(0, 0, 0));
  MatrixCount = 1;
  SendSkinning(1);
}

void SetObjMatrixOnly(const Matrix& m) {
  GpuMatrices[0].mul(m, CamMatrixInv);
  if (ShaderParam* p = MainShader.MatrixOC) p->set(GpuMatrices[0], 0);
}

void SetOneMatrix(const Matrix& m) {
  SetObjMatrixOnly(m);
  MatrixCount = 1;
  SendSkinning(1);
}

void SetObjVelocity(const Vec& vel) {
  Vec v = CameraSpaceVel(vel);
  // Kept in the array too, so that a later SetBoneMatrices uploads the same velocity.
  GpuVelocities[0] = v;
  if (ShaderParam* p = MainShader.MatrixVel) p->setConditional(v); // element 0 is the first register
}

void SetObjAngVelocity(const Vec& ang_vel) {
  if (ShaderParam* p = MainShader.MatrixAngVel) p->setConditional(ang_vel);
}

void SetMatrixCount(Byte n) {
  MatrixCount = n;
  SendSkinning(n);
}

void SetBoneMatrices() {
  Int n = Min(Int(MatrixCount), MaxUploadedBones);
  if (ShaderParam* p = MainShader.MatrixOC) p->set(GpuMatrices, n);
  if (VelocityPass())
    if (ShaderParam* p = MainShader.MatrixVel) p->set(GpuVelocities, n);
}

void SetBoneMatrices(const Byte* bones, Int n) {
  if (!bones) return;
  n = Min(n, MaxUploadedBones);
  // With 5 matrices in use, last is 4 and a bone index of 9 reads matrix 4; a count of 0 still
  // gives the valid index 0.
  Int          last = Max(Int(MatrixCount) - 1, 0);
  Bool         vel = VelocityPass();
  ShaderParam* oc = MainShader.MatrixOC;
  ShaderParam* mv = vel ? MainShader.MatrixVel : null;
  for (Int i = n - 1; i >= 0; i--) {
    Int b = Min(Int(bones[i]), last);
    if (oc) oc->set(GpuMatrices[b], i);
    if (mv) mv->set(GpuVelocities[b], i);
  }
}
} // namespace MV
