#include "graphics/camera.h"

#include "base/global_order.h"
#include "graphics/display.h"
#include "graphics/obj_matrix.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::CAMERA) Camera Cam;
Matrix CamMatrix(Vec(0, 0, -1)), CamMatrixInv(Vec(0, 0, 1)), CamMatrixMain(Vec(0, 0, -1)); // the default camera's
void (*FrustumUpdate)() = null;

Camera& Camera::set(const Matrix& m) {
  matrix = m;
  at = m.pos + m.z;
  yaw = pitch = roll = 0;
  dist = 1;
  return *this;
}

const Camera& Camera::set() const {
  Cam = *this;
  CamMatrix = CamMatrixMain = matrix;
  matrix.inverse(CamMatrixInv, true);
  if (FrustumUpdate) FrustumUpdate();
  return *this;
}

Bool PosToScreenM(const Vec& pos, Vec2& screen) {
  // The factors turn view-space x and y (over the depth when perspective)
  // into screen units: the half-angle tangents (or half sizes) over the
  // screen's half sizes.
  const DisplayViewport& v = MainViewport;
  Vec l = pos * ObjMatrix * CamMatrixInv;
  Flt fx = v.fov_tan.x / D.w(), fy = v.fov_tan.y / D.h();
  if (v.perspective()) screen.set(l.x / (fx * l.z), l.y / (fy * l.z));
  else screen.set(l.x / fx, l.y / fy);
  screen += v.center;
  return l.z > v.from;
}

Vec2 PosToScreenM(const Vec& pos) {
  Vec2 screen;
  PosToScreenM(pos, screen);
  return screen;
}
} // namespace MV
