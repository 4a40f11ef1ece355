/*
 * Keeps a camera's orbit values and matrix, derives its velocities and makes one camera the active
 * one. Setters that zero the angles can leave an orientation which setSpherical() would not
 * rebuild. Velocities compare the matrix with the one at the last update, so updateVelocities
 * belongs after the matrix is placed and before set(), which sends the angular velocity to the
 * shader.
 */
#include "graphics/camera.h"

#include "base/global_order.h"
#include "base/time.h"
#include "file/file.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::CAMERA) Camera Cam;
Matrix CamMatrix(Vec(0, 0, -1)), CamMatrixInv(Vec(0, 0, 1)), CamMatrixMain(Vec(0, 0, -1)); // the default camera's
void (*FrustumUpdate)() = null;
Bool (*CameraPhysicsStep)(CAM_ATTACHMENT attachment, Flt& dt) = null;

// --- setters ---------------------------------------------------------------------------------
Camera& Camera::setSpherical(const Vec& at, Flt yaw, Flt pitch, Flt roll, Flt dist) {
  this->at = at;
  this->yaw = yaw;
  this->pitch = pitch;
  this->roll = roll;
  this->dist = dist;
  return setSpherical();
}

Camera& Camera::setSpherical() {
  matrix.setPos(Vec(0, 0, -dist));
  // The turns are about the origin, where the look-at point still sits, so they swing the position
  // as well; moving first would break the orbit. With dist 5, zero angles and at (10, 0, 0) the
  // camera ends at (10, 0, -5).
  matrix.rotateZ(-roll).rotateXY(-pitch, -yaw).move(at);
  return *this;
}

Camera& Camera::setAngle(const Vec& pos, Flt yaw, Flt pitch, Flt roll) {
  this->yaw = yaw;
  this->pitch = pitch;
  this->roll = roll;
  dist = 1;
  matrix.orn().setRotateZ(-roll).rotateXY(-pitch, -yaw);
  matrix.pos = pos;
  // With dist 1 this keeps the orbit in step: setSpherical() would give the same matrix.
  at = pos + matrix.z;
  return *this;
}

Camera& Camera::setFromAt(const Vec& from, const Vec& at, Flt roll) {
  this->at = at;
  yaw = pitch = 0;
  this->roll = roll;
  Vec z = at - from;
  dist = z.normalize();
  Vec x = Cross(Vec(0, 1, 0), z);
  if (!dist || !x.normalize()) {
    matrix.orn().identity();
  } else {
    if (roll) x *= Matrix3().setRotate(z, -roll);
    matrix.x = x;
    matrix.z = z;
    matrix.y = Cross(z, x);
  }
  matrix.pos = from;
  return *this;
}

Camera& Camera::setPosDir(const Vec& pos, const Vec& dir, const Vec& up) {
  at = pos + dir;
  yaw = pitch = roll = 0;
  dist = 1;
  matrix.z = dir;
  matrix.y = up;
  // Only x is normalized here; dir and up go in unchanged, so they must be unit length and
  // perpendicular for an orthonormal matrix.
  matrix.x = CrossN(up, dir);
  matrix.pos = pos;
  return *this;
}

Camera& Camera::set(const Matrix& m) {
  matrix = m;
  at = m.pos + m.z;
  yaw = pitch = roll = 0;
  dist = 1;
  return *this;
}

Camera& Camera::operator+=(const Vec& move) {
  at += move;
  // matrixPrev stays behind, so the next velocity update counts this shift as motion.
  matrix.pos += move;
  return *this;
}

Camera& Camera::operator-=(const Vec& move) {
  at -= move;
  matrix.pos -= move;
  return *this;
}

Camera& Camera::updateVelocities(CAM_ATTACHMENT attachment) {
  Flt dt = Time.d();
  // On an early return matrixPrev is kept, so the next update that goes through measures all the
  // movement since.
  if (attachment != CAM_ATTACH_FREE && CameraPhysicsStep && !CameraPhysicsStep(attachment, dt)) return *this;
  GetVel(vel, angVel, matrixPrev, matrix, dt);
  matrixPrev = matrix;
  return *this;
}

// --- the active camera -------------------------------------------------------------------------
const Camera& Camera::set() const {
  Cam = *this;
  CamMatrix = CamMatrixMain = matrix;
  matrix.inverse(CamMatrixInv, true);
  if (ShaderParam* p = MainShader.MatrixCam) p->set(CamMatrix);
  if (FrustumUpdate) FrustumUpdate();
  if (ShaderParam* p = MainShader.MatrixAngVelCam) p->set(angVel * CamMatrixInv.orn());
  return *this;
}

void SetCam(const Matrix& matrix, Bool frustum) {
  CamMatrix = matrix;
  matrix.inverse(CamMatrixInv, true);
  if (ShaderParam* p = MainShader.MatrixCam) p->set(CamMatrix);
  if (frustum && FrustumUpdate) FrustumUpdate();
}

void InitCamera() {
  if (Cam.dist <= 0.000035f) Cam.dist = 1;
  Cam.setSpherical();
  // The first call brings matrixPrev up to matrix; the second then finds no movement and gets zero
  // velocities.
  Cam.updateVelocities(CAM_ATTACH_ACTOR).updateVelocities(CAM_ATTACH_ACTOR);
  Cam.set();
}

// --- the file record -----------------------------------------------------------------------------
static Bool PutFlt(File& f, Flt v) { return f.put(&v, 4); }
static Bool PutVec(File& f, const Vec& v) { return PutFlt(f, v.x) && PutFlt(f, v.y) && PutFlt(f, v.z); }
static Bool GetVec(File& f, Vec& v) { return f.get(&v.x, 4) && f.get(&v.y, 4) && f.get(&v.z, 4); }

Bool Camera::save(File& f) const {
  f.cmpUIntV(0);
  return PutFlt(f, yaw) && PutFlt(f, pitch) && PutFlt(f, roll) && PutFlt(f, dist) && PutVec(f, at) &&
         PutVec(f, matrix.x) && PutVec(f, matrix.y) && PutVec(f, matrix.z) && PutVec(f, matrix.pos);
}

Bool Camera::load(File& f) {
  if (f.decUIntV() != 0) return false;
  Camera c;
  if (!f.get(&c.yaw, 4) || !f.get(&c.pitch, 4) || !f.get(&c.roll, 4) || !f.get(&c.dist, 4)) return false;
  if (!GetVec(f, c.at) || !GetVec(f, c.matrix.x) || !GetVec(f, c.matrix.y) || !GetVec(f, c.matrix.z) ||
      !GetVec(f, c.matrix.pos))
    return false;
  // Without this the next velocity update would measure a jump from the default matrix.
  c.matrixPrev = c.matrix;
  *this = c;
  return true;
}
} // namespace MV
