// Shape: any one of the engine's thirteen geometric shapes with its kind, so
// that physics parts, particle sources, bone volumes and queries can hold a
// shape without knowing its kind in advance. Every operation dispatches on
// the kind; operations a kind does not support leave it unchanged or give 0.
//
// File form: cmpUIntV version 0 (one byte 0x00), the type as one byte, then
// the member's raw little-endian floats (none for SHAPE_NONE).
#pragma once
#include "math/ball.h"
#include "math/box.h"
#include "math/capsule.h"
#include "math/circle.h"
#include "math/cone.h"
#include "math/edge.h"
#include "math/obox.h"
#include "math/plane.h"
#include "math/pyramid.h"
#include "math/rect.h"
#include "math/torus.h"
#include "math/tube.h"

namespace MV {
struct Color;
struct File;
struct SkelBone;
struct Str;

// Stored in files as one byte.
enum SHAPE_TYPE : Int {
  SHAPE_NONE    = 0,
  SHAPE_POINT   = 1,
  SHAPE_EDGE    = 2,
  SHAPE_RECT    = 3,
  SHAPE_BOX     = 4,
  SHAPE_OBOX    = 5,
  SHAPE_CIRCLE  = 6,
  SHAPE_BALL    = 7,
  SHAPE_CAPSULE = 8,
  SHAPE_TUBE    = 9,
  SHAPE_TORUS   = 10,
  SHAPE_CONE    = 11,
  SHAPE_PYRAMID = 12,
  SHAPE_PLANE   = 13,
  SHAPE_NUM,
};

// "Point", "Edge", "Rectangle", "Box", "OrientedBox", "Circle", "Ball",
// "Capsule", "Tube", "Torus", "Cone", "Pyramid", "Plane"; any other value
// (SHAPE_NONE included) gives the null text of the empty string S.
CChar* ShapeTypeName(SHAPE_TYPE type);

struct Shape {
  SHAPE_TYPE type; // a 32-bit integer
  union {          // only the member of the type is meaningful
    Vec     point;
    Edge    edge;
    Rect    rect;
    Box     box;
    OBox    obox;
    Circle  circle;
    Ball    ball;
    Capsule capsule;
    Tube    tube;
    Torus   torus;
    Cone    cone;
    Pyramid pyramid;
    Plane   plane;
  };

  // Only the type is set. The member constructors are explicit so that a
  // pair of shapes without its own Dist or Cuts does not quietly turn into
  // the dispatching forms below.
  Shape() : type(SHAPE_NONE) {}
  explicit Shape(const Vec& p) : type(SHAPE_POINT), point(p) {}
  explicit Shape(const Edge& e) : type(SHAPE_EDGE), edge(e) {}
  explicit Shape(const Rect& r) : type(SHAPE_RECT), rect(r) {}
  explicit Shape(const Box& b) : type(SHAPE_BOX), box(b) {}
  explicit Shape(const OBox& o) : type(SHAPE_OBOX), obox(o) {}
  explicit Shape(const Circle& c) : type(SHAPE_CIRCLE), circle(c) {}
  explicit Shape(const Ball& b) : type(SHAPE_BALL), ball(b) {}
  explicit Shape(const Capsule& c) : type(SHAPE_CAPSULE), capsule(c) {}
  explicit Shape(const Tube& t) : type(SHAPE_TUBE), tube(t) {}
  explicit Shape(const Torus& t) : type(SHAPE_TORUS), torus(t) {}
  explicit Shape(const Cone& c) : type(SHAPE_CONE), cone(c) {}
  explicit Shape(const Pyramid& p) : type(SHAPE_PYRAMID), pyramid(p) {}
  explicit Shape(const Plane& p) : type(SHAPE_PLANE), plane(p) {}

  // The held shape's measures; 0 for the kinds without one. A rect's area
  // is w*h, a circle's pi*r^2.
  Flt area() const;
  Flt volume() const;
  // The reference point: centres (a rect or circle at z 0), an edge's
  // midpoint, a cone's base centre, a pyramid's apex; none and plane give
  // (0, 0, 0).
  Vec pos() const;
  // Moves the shape by p - pos(); none and plane stay.
  Shape& pos(const Vec& p);
  // Grows a rect, box or oriented box on every side, the radius of a
  // circle, ball or torus tube, and a capsule or tube by e around and 2e
  // along; the other kinds stay.
  Shape& extend(Flt e);

  // Rects and circles move by the vector's x and y. A plane ignores moves,
  // scales and matrices (so does none); rects and circles ignore matrices.
  Shape& operator+=(const Vec& v);
  Shape& operator-=(const Vec& v);
  Shape& operator*=(Flt s);
  Shape& operator/=(Flt s);
  Shape& operator*=(const Matrix3& m);
  Shape& operator*=(const Matrix& m); // an oriented box keeps unit axes: mul(m, false)

  // Mirrored through the plane x = 0 (y = 0, z = 0); rects and circles have
  // no z to mirror.
  Shape& mirrorX();
  Shape& mirrorY();
  Shape& mirrorZ();

  // The frame particle emitters place their particles in: identity axes at
  // a point, box or ball centre (a rect or circle at z 0), the edge's start
  // facing along it, the oriented box's axes at its centre, setPosUp(pos,
  // up) of the round solids and cones and of a plane's normal, a pyramid's
  // orientation at its apex, the identity for none.
  Matrix asMatrix() const;

  // The held shape's text; with_name wraps it as ShapeTypeName + "(" ... ")".
  // None (and any unknown type) gives empty text either way.
  Str asText(Bool with_name = false) const;

  // cmpUIntV(0), the type byte, the member's bytes.
  Bool save(File& f) const;
  // False, with the shape left as none, for a version other than 0, a type
  // above 13, or data that ends before the member is complete.
  Bool load(File& f);

  // Through the batcher (graphics library): each kind's own draw (a point
  // as a dot of size 0.007, a plane as a 10-unit square around its pos).
  void draw(const Color& color, Bool fill = false) const;
};

inline Shape operator+(const Shape& s, const Vec& v) { Shape r = s; return r += v; }
inline Shape operator-(const Shape& s, const Vec& v) { Shape r = s; return r -= v; }
inline Shape operator*(const Shape& s, const Flt f) { Shape r = s; return r *= f; }
inline Shape operator/(const Shape& s, const Flt f) { Shape r = s; return r /= f; }
inline Shape operator*(const Shape& s, const Matrix3& m) { Shape r = s; return r *= m; }
inline Shape operator*(const Shape& s, const Matrix& m) { Shape r = s; return r *= m; }

// The distance and test of the two held shapes, with the operands in either
// order. Dist: point, edge, rect, box, oriented box, circle, ball, capsule
// and plane pairs as their own functions provide them (a point with a rect or
// circle by its x and y; plane distances signed); any other pair gives 0.
// Cuts: the pairs with their own test (a point with a point, an edge with an
// edge, tori, planes and none never cut); any other pair gives false.
Flt  Dist(const Shape& a, const Shape& b);
Bool Cuts(const Shape& a, const Shape& b);

// A bone's collision volume: a ball of radius L*width at the middle when
// width >= 0.5, else a capsule whose upper tip is at `to` and whose lower tip
// lies r below `from` (r = L*width, at least 0.01; L = |to - from|).
Shape ShapeBone(const Vec& from, const Vec& to, Flt width);
// From the bone's position to its end, with its width (animation library).
Shape ShapeBone(const SkelBone& bone);
} // namespace MV
