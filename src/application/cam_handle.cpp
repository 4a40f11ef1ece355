/*
 * Turns the mouse input into changes of Cam's orbit values, then rebuilds the matrix from them,
 * derives the velocities and activates the camera, in that order.
 */
#include "application/cam_handle.h"

#include <cmath>

#include "application/mouse.h"
#include "base/time.h"
#include "graphics/display.h"

namespace MV {
void CamHandle(Flt distMin, Flt distMax, UInt flags) {
  Camera&     c = Cam;
  const Vec2& m = Ms.d();
  if (flags & CAMH_ZOOM) {
    // One notch forward divides dist by 1.3 and one back multiplies it by 1.3, so opposite notches
    // cancel out.
    const Flt k = -0.3f * Ms.wheel();
    if (k >= 0) c.dist *= 1 + k;
    else c.dist /= 1 - k;
    if (c.dist < distMin) c.dist = distMin;
    else if (c.dist > distMax) c.dist = distMax;
  }
  if (flags & CAMH_ROT) {
    c.yaw -= m.x;
    c.pitch += m.y;
  }
  if (flags & CAMH_MOVE) c.at -= ScreenToPosD(m, c.dist);
  if (flags & CAMH_MOVE_XZ) {
    // Over the ground by the unscaled factors, so the 2D zoom leaves the pace alone.
    const Vec2& f = D.projFactorUnscaled();
    Flt         a = m.x * f.x, b = m.y * f.y;
    if (MainViewport.perspective()) a *= c.dist, b *= c.dist;
    c.at.x -= std::cos(c.yaw) * a + std::cos(c.yaw + Flt(PI_2)) * b;
    c.at.z -= std::sin(c.yaw) * a + std::sin(c.yaw + Flt(PI_2)) * b;
  }
  c.setSpherical();
  if (!(flags & CAMH_NO_VEL_UPDATE)) {
    // matrixPrev must keep the earlier matrix until GetVel has compared the two.
    GetVel(c.vel, c.angVel, c.matrixPrev, c.matrix, Time.d());
    c.matrixPrev = c.matrix;
  }
  c.set();
}
} // namespace MV
