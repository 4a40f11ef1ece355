// CamHandle: the ready-made mouse control of the active camera Cam for
// orbiting views (the editor's viewports, the game's free camera). It lives
// here, above the graphics library that holds Camera, because it reads the
// mouse.
#pragma once
#include "graphics/camera.h"

namespace MV {
// What CamHandle does with this frame's mouse (flags, combined).
enum CAM_HANDLE_FLAG : UInt {
  CAMH_ZOOM = 1 << 0,         // the wheel scales dist (1.3 per notch), kept within distMin..distMax
  CAMH_ROT = 1 << 1,          // the movement turns yaw and pitch
  CAMH_MOVE = 1 << 2,         // the movement pans `at` in the view plane
  CAMH_MOVE_XZ = 1 << 3,      // the movement pans `at` over the ground (x and z)
  CAMH_NO_VEL_UPDATE = 1 << 4, // the velocities are left as they are
};

// Moves Cam by the mouse's wheel and movement of this frame, rebuilds its
// matrix from the orbit, updates its velocities (unless CAMH_NO_VEL_UPDATE)
// and makes it the active camera again.
void CamHandle(Flt distMin, Flt distMax, UInt flags);
} // namespace MV
