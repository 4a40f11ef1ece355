// Camera: a view point as an orbit (look-at point, distance, angles) and as a
// matrix (z the viewing direction, y up, x right). Camera::set makes one the
// active camera; the projections of world points onto the screen use it.
#pragma once
#include "math/matrix.h"

namespace MV {
struct Camera {
  Flt    yaw = 0, pitch = 0, roll = 0; // orbit angles
  Flt    dist = 1;                     // from the camera to `at`
  Vec    at{0, 0, 0};                  // the point looked at
  Matrix matrix{Vec(0, 0, -1)};        // position and orientation
  Vec    vel{0, 0, 0}, angVel{0, 0, 0};
  Matrix matrixPrev{Vec(0, 0, -1)};    // `matrix` at the last velocity update

  // matrix = m; at = its position + its z axis; angles 0, dist 1.
  Camera& set(const Matrix& m);
  // Makes this the active camera: Cam, CamMatrix, CamMatrixMain and
  // CamMatrixInv, then the frustum (FrustumUpdate).
  const Camera& set() const;
};

extern Camera Cam;            // a copy of the camera set last
extern Matrix CamMatrix;      // the active camera's matrix
extern Matrix CamMatrixInv;   // its inverse: world to view space (the active view matrix)
extern Matrix CamMatrixMain;  // the main camera's matrix, kept through the renderer's own passes
// Rebuilds the view frustum after Camera::set; null until the frustum exists.
extern void (*FrustumUpdate)();

// The screen position (screen space of display.h) of pos transformed by the
// object matrix (ObjMatrix) and the active camera: perspective views divide by
// the depth. True when the point lies beyond the near distance; the position
// is written in both cases.
Bool PosToScreenM(const Vec& pos, Vec2& screen);
Vec2 PosToScreenM(const Vec& pos);
} // namespace MV
