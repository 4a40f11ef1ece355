// Camera: a view point as an orbit (look-at point, distance, angles) and as a
// matrix (z the viewing direction, y up, x right). Camera::set makes one the
// active camera; the projections between world and screen positions, the
// screen rectangles shapes cover and the transparency order use it.
//
// Section index: the camera record; the active camera's globals; projections;
// screen rectangles (camera_screen_rect.cpp).
#pragma once
#include "math/matrix.h"
#include "math/rect.h"

namespace MV {
struct Ball;
struct Box;
struct Capsule;
struct File;
struct OBox;
struct Pyramid;
struct Shape;

// What a camera's velocities follow (Camera::updateVelocities).
enum CAM_ATTACHMENT : Int {
  CAM_ATTACH_FREE = 0,  // moves on its own: velocities over the frame time
  CAM_ATTACH_CTRL = 1,  // follows something the physics moves, this step
  CAM_ATTACH_ACTOR = 2, // the same, the step chosen by the world manager
};

// --- the camera record ---------------------------------------------------------------------------
struct Camera {
  Flt    yaw = 0, pitch = 0, roll = 0; // orbit angles
  Flt    dist = 1;                     // from the camera to `at`
  Vec    at{0, 0, 0};                  // the point looked at
  Matrix matrix{Vec(0, 0, -1)};        // position and orientation
  Vec    vel{0, 0, 0}, angVel{0, 0, 0};
  Matrix matrixPrev{Vec(0, 0, -1)};    // `matrix` at the last velocity update

  // The five values stored, then the matrix from them.
  Camera& setSpherical(const Vec& at, Flt yaw, Flt pitch, Flt roll, Flt dist);
  // At (0, 0, -dist) turned by -roll about z, then by -pitch and -yaw, moved by `at`.
  Camera& setSpherical();
  // At pos with the angles; dist 1, `at` one unit ahead.
  Camera& setAngle(const Vec& pos, Flt yaw, Flt pitch, Flt roll);
  // At `from` looking at `at`; the identity orientation when they meet or
  // the view is straight up or down.
  Camera& setFromAt(const Vec& from, const Vec& at, Flt roll = 0);
  // Axes from the direction and up vectors as given; x = CrossN(up, dir).
  Camera& setPosDir(const Vec& pos, const Vec& dir = Vec(0, 0, 1), const Vec& up = Vec(0, 1, 0));
  // matrix = m; at = its position + its z axis; angles 0, dist 1.
  Camera& set(const Matrix& m);
  Camera& operator+=(const Vec& move); // `at` and the position
  Camera& operator-=(const Vec& move); // the same way back

  // Velocities from matrixPrev to matrix over the frame (or physics step) time.
  Camera& updateVelocities(CAM_ATTACHMENT attachment = CAM_ATTACH_CTRL);

  // Makes this the active camera: Cam, CamMatrix, CamMatrixMain and
  // CamMatrixInv, "MatrixCam", the frustum (FrustumUpdate) and
  // "MatrixAngVelCam" (angular velocity in camera space).
  const Camera& set() const;

  // Version 0, then yaw, pitch, roll, dist, at and matrix. A load of another
  // version or of cut data is false and changes nothing; a good one zeroes
  // the velocities and sets matrixPrev = matrix.
  Bool save(File& f) const;
  Bool load(File& f);
};

// --- the active camera's globals ------------------------------------------------------------------
extern Camera Cam;            // a copy of the camera set last
extern Matrix CamMatrix;      // the active camera's matrix
extern Matrix CamMatrixInv;   // its inverse: world to view space (the active view matrix)
extern Matrix CamMatrixMain;  // the main camera's matrix, kept through the renderer's own passes
// Rebuilds the view frustum after Camera::set; null until the frustum exists.
extern void (*FrustumUpdate)();
// The physics' say in updateVelocities, registered by the physics: false
// when the physics did not step for this attachment (nothing changes), else
// dt is the step's time. Null while no world runs (the frame time is used).
extern Bool (*CameraPhysicsStep)(CAM_ATTACHMENT attachment, Flt& dt);

// The active camera's matrix, its inverse and "MatrixCam" (shadow maps and
// the light passes; Cam and CamMatrixMain stay); with frustum also the
// view frustum built again.
void SetCam(const Matrix& matrix, Bool frustum);

// Puts a usable camera in place at the renderer's creation: dist at least
// a little above 0, the matrix from the orbit, velocities zeroed, set.
void InitCamera();

// --- projections -------------------------------------------------------------------------------
// Screen positions (screen space of display.h) of world points through the
// active camera and view; perspective views divide by the depth. True when
// the point lies beyond the near distance; the position is written in both
// cases. The M forms put the point through ObjMatrix first (or, for the
// screen-to-world forms, take the result into object space).
Bool PosToScreen(const Vec& pos, Vec2& screen);
Vec2 PosToScreen(const Vec& pos);
Bool PosToScreenM(const Vec& pos, Vec2& screen);
Vec2 PosToScreenM(const Vec& pos);
// The world point at depth z under a screen position.
Vec ScreenToPos(const Vec2& screen, Flt z);
Vec ScreenToPosM(const Vec2& screen, Flt z);
// A screen delta at depth z as a world delta.
Vec ScreenToPosD(const Vec2& delta, Flt z);
Vec ScreenToPosDM(const Vec2& delta, Flt z);
// The unit view direction under a screen position.
Vec  ScreenToDir(const Vec2& screen);
void ScreenToPosDir(const Vec2& screen, Vec& pos, Vec& dir);

// --- screen rectangles ---------------------------------------------------------------------------
// The screen rectangle a shape covers, clipped at the near plane; false
// when it covers nothing on the screen.
Bool ToScreenRect(const Box& box, Rect& rect);
Bool ToScreenRect(const OBox& obox, Rect& rect);
Bool ToScreenRect(const Ball& ball, Rect& rect);
Bool ToScreenRect(const Capsule& capsule, Rect& rect);
Bool ToScreenRect(const Pyramid& pyramid, Rect& rect);
Bool ToScreenRect(const Shape& shape, Rect& rect); // boxes, oriented boxes, balls, capsules, pyramids
Bool ToScreenRect(const Shape* shapes, Int n, Rect& rect); // the union of those that give one

// 1 when the camera is nearer to b than to a, -1 when nearer to a, 0 on the
// plane between them.
Int CompareTransparencyOrder(const Vec& a, const Vec& b);
} // namespace MV
