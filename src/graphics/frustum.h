// The view frustum: the volume that the current view or shadow map can see,
// held as planes, corners and edges with the parameters it was built from,
// for culling. The tests are conservative: false means certainly outside,
// true that the object may be visible.
//
// It lives with the graphics stand-ins because building it reads the current
// view, the active camera, the renderer's pass and mirror, and the light
// being drawn.
#pragma once
#include "math/matrix.h"
#include "math/plane.h"
#include "math/vec_int.h"

namespace MV {
struct Ball;
struct Box;
struct Capsule;
struct OBox;
struct Pyramid;
struct Shape;

// Plane order of FrustumClass::plane; normals point out of the frustum.
enum FRUSTUM_PLANE : Int {
  FRUSTUM_RIGHT  = 0, // +x
  FRUSTUM_LEFT   = 1, // -x
  FRUSTUM_TOP    = 2, // +y
  FRUSTUM_BOTTOM = 3, // -y
  FRUSTUM_FAR    = 4, // +z
  FRUSTUM_NEAR   = 5, // -z
  FRUSTUM_MIRROR = 6, // the renderer's mirror clip plane, used while `mirror`
};

struct FrustumClass {
  // Corners in world space: perspective frustums use 5 (the eye, then the
  // far corners), orthographic ones 8 (the near four, then the far four).
  Vec    point[8];
  Int    points;
  VecI2  edge[12]; // point index pairs
  Int    edges;
  Bool   perspective;
  Bool   mirror;        // plane 6 takes part in the tests
  Flt    range;         // perspective far distance
  Vec2   fov_tan;       // tangents of the horizontal and vertical half-angles
  Vec2   fov_cos;       // their cosines
  Vec    size;          // orthographic half-width, half-height and half depth
  Vec    plane_n_abs[7]; // each plane's normal with non-negative components
  Plane  plane[7];      // FRUSTUM_PLANE order
  Matrix matrix;        // the frustum's own frame

  // The camera setup: set(D.viewRange()); then, unless the renderer is in its
  // shadow-map pass, FrustumMain = this and FrustumGrass cut at the smaller of
  // the grass and view ranges. Camera::set() calls it on Frustum. In the
  // shadow-map pass the frustum is that of CurrentViewport, cut at its range.
  FrustumClass& set();
  // From the main view (CurrentViewport in the shadow-map pass) and the active camera, cut at range; the mirror
  // plane from the renderer.
  FrustumClass& set(Flt range);
  // The orthographic frustum equal to the box (point-light shadow maps).
  FrustumClass& set(const Box& box);
  // The perspective frustum equal to the pyramid (cone-light shadow maps).
  FrustumClass& set(const Pyramid& pyramid);

  // May the object be visible? Perspective tests measure depth from the eye
  // and ignore the near distance; only perspective tests use the mirror plane.
  Bool operator()(const Vec& point) const;
  Bool operator()(const Ball& ball) const;
  Bool operator()(const Capsule& capsule) const;
  Bool operator()(const Box& box) const;
  Bool operator()(const Box& box, const Matrix& matrix) const;
  Bool operator()(const OBox& obox) const;
  // As the plain box test; fully_inside tells that the box crosses no plane.
  Bool operator()(const Box& box, Bool& fully_inside) const;
  // Points, boxes, oriented boxes, balls and capsules; false for other kinds.
  Bool operator()(const Shape& shape) const;
  // Any of the n shapes, tried from the last.
  Bool operator()(const Shape* shapes, Int n) const;

  // An edge of either frustum crosses a plane of the other at a point inside
  // it. A frustum lying wholly inside the other does not count.
  Bool cuts(const FrustumClass& f) const;

  // May the shadow volume that the current light casts from the object reach
  // this frustum (planes 0 to 5)?
  Bool stencilShadow(const Vec& point) const;
  Bool stencilShadow(const Ball& ball) const;
  Bool stencilShadow(const Capsule& capsule) const;
  Bool stencilShadow(const Box& box) const;
  Bool stencilShadow(const Box& box, const Matrix& matrix) const; // the oriented box
  Bool stencilShadow(const OBox& obox) const;
  Bool stencilShadow(const Shape& shape) const;
  Bool stencilShadow(const Shape* shapes, Int n) const;

 private:
  void setNormalAbs(Int from, Int to);
  void setPerspectivePoints();
  void setOrthographicPoints();
};

extern FrustumClass Frustum;      // of whatever is being drawn now
extern FrustumClass FrustumMain;  // the camera's, kept through the shadow passes
extern FrustumClass FrustumGrass; // the camera's, cut at the grass range

// False unless the current light is a point, square or cone light; false
// when the camera lies inside the shadow cone that the ball casts from it.
Bool StencilShadowTest(const Ball& ball);
} // namespace MV
