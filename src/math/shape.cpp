/*
 * Works on a tagged union by switching on type and handing the job to the member that the tag
 * names, so type must match the member last written. Moving, mirroring and transforming change the
 * shape in place and return it for chaining. Saving and loading copy the active member as raw
 * bytes, with its length taken from a table indexed by type. The two-shape functions first put the
 * pair in type order, then switch on both types. Each switch has a default, so a kind added to the
 * enum compiles without its cases and falls through to "unchanged", zero or false.
 */
#include "math/shape.h"

#include <utility>

#include "base/str.h"
#include "file/file.h"
#include "math/tri.h"

namespace MV {
namespace {
// Indexed by SHAPE_TYPE, so the order must follow the enum. A name left out at the end would still
// compile and leave a null entry there.
const CChar* const ShapeNames[SHAPE_NUM] = {
    null,         u"Point",  u"Edge", u"Rectangle", u"Box",  u"OrientedBox", u"Circle",
    u"Ball",      u"Capsule", u"Tube", u"Torus",     u"Cone", u"Pyramid",     u"Plane",
};

// The member's bytes in the file form: its fields as they lie in memory.
constexpr Int ShapeMemberBytes[SHAPE_NUM] = {0, 12, 24, 16, 24, 72, 12, 16, 32, 32, 32, 36, 44, 24};
// These checks tie the hand-written byte table to the real structs. A field added to a member
// stops the build here instead of silently changing how many bytes save and load move. A box, for
// example, is two 12-byte vectors, hence 24.
static_assert(sizeof(Vec) == 12 && sizeof(Edge) == 24 && sizeof(Rect) == 16 && sizeof(Box) == 24);
static_assert(sizeof(OBox) == 72 && sizeof(Circle) == 12 && sizeof(Ball) == 16 && sizeof(Capsule) == 32);
static_assert(sizeof(Tube) == 32 && sizeof(Torus) == 32 && sizeof(Cone) == 36 && sizeof(Pyramid) == 44);
// load fills a member from raw bytes and then assigns the whole Shape, which is sound only while
// the type stays trivially copyable.
static_assert(sizeof(Plane) == 24 && std::is_trivially_copyable_v<Shape>);

// The unsigned cast lets one comparison reject both ends: -1 turns into a huge number and fails
// just as 14 does. SHAPE_NONE counts as known.
Bool KnownShape(SHAPE_TYPE t) { return UInt(t) < UInt(SHAPE_NUM); }

// That axis's range mirrored through 0.
template <typename V> void MirrorRange(V& min, V& max, Int i) {
  // Negating a range swaps its ends, so the old minimum must be kept before it is overwritten:
  // 2..5 becomes -5..-2. Reading min[i] again in the last step would give a maximum of 5.
  Flt lo = min[i];
  min[i] = -max[i];
  max[i] = -lo;
}
} // namespace

// The range test runs before the table is indexed, so an unknown value never reads past its end.
// SHAPE_NONE takes the same fallback as unknown values.
CChar* ShapeTypeName(SHAPE_TYPE type) { return KnownShape(type) && type != SHAPE_NONE ? ShapeNames[type] : S(); }

// --- measures and moves -----------------------------------------------------------------------
Flt Shape::area() const {
  // Points, edges, planes, none and unknown types all reach the default.
  switch (type) {
    case SHAPE_RECT: return rect.area();
    case SHAPE_BOX: return box.area();
    case SHAPE_OBOX: return obox.area();
    case SHAPE_CIRCLE: return circle.area();
    case SHAPE_BALL: return ball.area();
    case SHAPE_CAPSULE: return capsule.area();
    case SHAPE_TUBE: return tube.area();
    case SHAPE_TORUS: return torus.area();
    case SHAPE_CONE: return cone.area();
    case SHAPE_PYRAMID: return pyramid.area();
    default: return 0;
  }
}

// The flat kinds, rect and circle, have an area but no case here, so they give 0 along with
// points, edges and planes.
Flt Shape::volume() const {
  switch (type) {
    case SHAPE_BOX: return box.volume();
    case SHAPE_OBOX: return obox.volume();
    case SHAPE_BALL: return ball.volume();
    case SHAPE_CAPSULE: return capsule.volume();
    case SHAPE_TUBE: return tube.volume();
    case SHAPE_TORUS: return torus.volume();
    case SHAPE_CONE: return cone.volume();
    case SHAPE_PYRAMID: return pyramid.volume();
    default: return 0;
  }
}

// The setter below subtracts this point, so it has to be one that operator+= shifts by the same
// vector. Changing a reference point here also changes where pos(p) puts the shape.
Vec Shape::pos() const {
  switch (type) {
    case SHAPE_POINT: return point;
    case SHAPE_EDGE: return edge.center();
    case SHAPE_RECT: return Vec(rect.centerX(), rect.centerY(), 0);
    case SHAPE_BOX: return box.center();
    case SHAPE_OBOX: return obox.center();
    case SHAPE_CIRCLE: return Vec(circle.pos, 0);
    case SHAPE_BALL: return ball.pos;
    case SHAPE_CAPSULE: return capsule.pos;
    case SHAPE_TUBE: return tube.pos;
    case SHAPE_TORUS: return torus.pos;
    case SHAPE_CONE: return cone.pos;
    case SHAPE_PYRAMID: return pyramid.pos;
    default: return Vec(0, 0, 0);
  }
}

// Works as a relative move: a ball at (1, 0, 0) sent to (4, 0, 0) is shifted by (3, 0, 0). A rect
// or circle takes no z, so after pos(Vec(1, 2, 5)) its pos() reads (1, 2, 0).
Shape& Shape::pos(const Vec& p) { return *this += p - pos(); }

Shape& Shape::extend(Flt e) {
  switch (type) {
    case SHAPE_RECT: rect.extend(e); break;
    case SHAPE_BOX: box.extend(e); break;
    case SHAPE_OBOX: obox.extend(e); break;
    // Nothing here limits the radius from below, so a caller that shrinks with a negative e must
    // keep it above -r: r = 2 with e = -3 gives -1. The same goes for the ball and the torus.
    case SHAPE_CIRCLE: circle.r += e; break;
    case SHAPE_BALL: ball.r += e; break;
    case SHAPE_CAPSULE: capsule.extend(e); break;
    case SHAPE_TUBE: tube.extend(e); break;
    case SHAPE_TORUS: torus.r += e; break;
    default: break;
  }
  return *this;
}

Shape& Shape::operator+=(const Vec& v) {
  switch (type) {
    case SHAPE_POINT: point += v; break;
    case SHAPE_EDGE: edge += v; break;
    case SHAPE_RECT: rect += v; break;
    case SHAPE_BOX: box += v; break;
    case SHAPE_OBOX: obox += v; break;
    case SHAPE_CIRCLE: circle += v; break;
    case SHAPE_BALL: ball += v; break;
    case SHAPE_CAPSULE: capsule += v; break;
    case SHAPE_TUBE: tube += v; break;
    case SHAPE_TORUS: torus += v; break;
    case SHAPE_CONE: cone += v; break;
    // The pyramid is moved through pos alone, the same field that pos() reads; its orientation and
    // sizes do not depend on where it stands.
    case SHAPE_PYRAMID: pyramid.pos += v; break;
    default: break;
  }
  return *this;
}

// Adding -v gives the same floats as subtracting v.
Shape& Shape::operator-=(const Vec& v) { return *this += -v; }

Shape& Shape::operator*=(Flt s) {
  switch (type) {
    // Coordinates themselves are multiplied, so scaling is about the origin and not about the
    // shape: the point (1, 2, 3) times 2 lands on (2, 4, 6).
    case SHAPE_POINT: point *= s; break;
    case SHAPE_EDGE: edge *= s; break;
    case SHAPE_RECT: rect *= s; break;
    case SHAPE_BOX: box *= s; break;
    case SHAPE_OBOX: obox *= s; break;
    case SHAPE_CIRCLE: circle *= s; break;
    case SHAPE_BALL: ball *= s; break;
    case SHAPE_CAPSULE: capsule *= s; break;
    case SHAPE_TUBE: tube *= s; break;
    case SHAPE_TORUS: torus *= s; break;
    case SHAPE_CONE: cone *= s; break;
    case SHAPE_PYRAMID: pyramid *= s; break;
    default: break;
  }
  return *this;
}

// The divisor goes to the member as it is, with no test for zero at this level.
Shape& Shape::operator/=(Flt s) {
  switch (type) {
    case SHAPE_POINT: point /= s; break;
    case SHAPE_EDGE: edge /= s; break;
    case SHAPE_RECT: rect /= s; break;
    case SHAPE_BOX: box /= s; break;
    case SHAPE_OBOX: obox /= s; break;
    case SHAPE_CIRCLE: circle /= s; break;
    case SHAPE_BALL: ball /= s; break;
    case SHAPE_CAPSULE: capsule /= s; break;
    case SHAPE_TUBE: tube /= s; break;
    case SHAPE_TORUS: torus /= s; break;
    case SHAPE_CONE: cone /= s; break;
    case SHAPE_PYRAMID: pyramid /= s; break;
    default: break;
  }
  return *this;
}

namespace {
// One body serves both matrix types: M selects the member's overload at compile time. A kind
// listed here therefore needs its operator for Matrix3 and for Matrix alike.
template <typename M> Shape& ShapeTransform(Shape& s, const M& m) {
  switch (s.type) {
    case SHAPE_POINT: s.point *= m; break;
    case SHAPE_EDGE: s.edge *= m; break;
    case SHAPE_BOX: s.box *= m; break;
    case SHAPE_OBOX: s.obox.mul(m, false); break;
    case SHAPE_BALL: s.ball *= m; break;
    case SHAPE_CAPSULE: s.capsule *= m; break;
    case SHAPE_TUBE: s.tube *= m; break;
    case SHAPE_TORUS: s.torus *= m; break;
    case SHAPE_CONE: s.cone *= m; break;
    case SHAPE_PYRAMID: s.pyramid *= m; break;
    default: break; // none, rect, circle, plane
  }
  return s;
}

// i is the axis to flip, 0 to 2. Kinds made of positions and directions are mirrored by negating
// component i of each; ranges and full frames need the special handling in their cases.
Shape& ShapeMirror(Shape& s, Int i) {
  switch (s.type) {
    case SHAPE_POINT: s.point[i] = -s.point[i]; break;
    case SHAPE_EDGE: s.edge.p[0][i] = -s.edge.p[0][i]; s.edge.p[1][i] = -s.edge.p[1][i]; break;
    // A rect's corners have only x and y, so i = 2 must be skipped: it would index past the two
    // components. The circle's centre has the same guard.
    case SHAPE_RECT: if (i < 2) MirrorRange(s.rect.min, s.rect.max, i); break;
    case SHAPE_BOX: MirrorRange(s.box.min, s.box.max, i); break;
    // An oriented box carries a whole set of axes, so its own mirror functions do the work. An i
    // other than 0 or 1 ends in mirrorZ, as it does for the pyramid.
    case SHAPE_OBOX: i == 0 ? s.obox.mirrorX() : i == 1 ? s.obox.mirrorY() : s.obox.mirrorZ(); break;
    case SHAPE_CIRCLE: if (i < 2) s.circle.pos[i] = -s.circle.pos[i]; break;
    case SHAPE_BALL: s.ball.pos[i] = -s.ball.pos[i]; break;
    // The direction is mirrored with the position, or a tilted solid would keep leaning the old
    // way. Flipping one sign keeps the length: up (0.6, 0.8, 0) mirrored in x is (-0.6, 0.8, 0),
    // still a unit vector.
    case SHAPE_CAPSULE: s.capsule.pos[i] = -s.capsule.pos[i]; s.capsule.up[i] = -s.capsule.up[i]; break;
    case SHAPE_TUBE: s.tube.pos[i] = -s.tube.pos[i]; s.tube.up[i] = -s.tube.up[i]; break;
    case SHAPE_TORUS: s.torus.pos[i] = -s.torus.pos[i]; s.torus.up[i] = -s.torus.up[i]; break;
    case SHAPE_CONE: s.cone.pos[i] = -s.cone.pos[i]; s.cone.up[i] = -s.cone.up[i]; break;
    case SHAPE_PYRAMID: i == 0 ? s.pyramid.mirrorX() : i == 1 ? s.pyramid.mirrorY() : s.pyramid.mirrorZ(); break;
    // Planes do respond to mirroring, though they ignore moves, scales and matrices. One through x
    // = 3 facing (1, 0, 0) ends up through x = -3 facing (-1, 0, 0).
    case SHAPE_PLANE: s.plane.pos[i] = -s.plane.pos[i]; s.plane.normal[i] = -s.plane.normal[i]; break;
    default: break;
  }
  return s;
}
} // namespace

Shape& Shape::operator*=(const Matrix3& m) { return ShapeTransform(*this, m); }
Shape& Shape::operator*=(const Matrix& m) { return ShapeTransform(*this, m); }
Shape& Shape::mirrorX() { return ShapeMirror(*this, 0); }
Shape& Shape::mirrorY() { return ShapeMirror(*this, 1); }
Shape& Shape::mirrorZ() { return ShapeMirror(*this, 2); }

Matrix Shape::asMatrix() const {
  Matrix m;
  switch (type) {
    case SHAPE_POINT: return Matrix(point);
    case SHAPE_EDGE: return m.setPosDir(edge.p[0], edge.dir());
    case SHAPE_RECT: return Matrix(Vec(rect.centerX(), rect.centerY(), 0));
    case SHAPE_BOX: return Matrix(box.center());
    // Only the axes come from the box's matrix; the position is center(), the same point that
    // pos() reports.
    case SHAPE_OBOX: return Matrix(obox.matrix.orn(), obox.center());
    case SHAPE_CIRCLE: return Matrix(Vec(circle.pos, 0));
    case SHAPE_BALL: return Matrix(ball.pos);
    case SHAPE_CAPSULE: return m.setPosUp(capsule.pos, capsule.up);
    case SHAPE_TUBE: return m.setPosUp(tube.pos, tube.up);
    case SHAPE_TORUS: return m.setPosUp(torus.pos, torus.up);
    case SHAPE_CONE: return m.setPosUp(cone.pos, cone.up);
    // The cast picks the matrix constructor that takes the position and orientation base, leaving
    // the pyramid's sizes out.
    case SHAPE_PYRAMID: return Matrix(static_cast<const OrientP&>(pyramid));
    case SHAPE_PLANE: return m.setPosUp(plane.pos, plane.normal);
    default: return MatrixIdentity;
  }
}

// --- text and file forms ------------------------------------------------------------------------
Str Shape::asText(Bool with_name) const {
  Str t;
  switch (type) {
    case SHAPE_POINT: t = S + point; break;
    case SHAPE_EDGE: t = edge.asText(); break;
    case SHAPE_RECT: t = rect.asText(); break;
    case SHAPE_BOX: t = box.asText(); break;
    case SHAPE_OBOX: t = obox.asText(); break;
    case SHAPE_CIRCLE: t = circle.asText(); break;
    case SHAPE_BALL: t = ball.asText(); break;
    case SHAPE_CAPSULE: t = capsule.asText(); break;
    case SHAPE_TUBE: t = tube.asText(); break;
    case SHAPE_TORUS: t = torus.asText(); break;
    case SHAPE_CONE: t = cone.asText(); break;
    case SHAPE_PYRAMID: t = pyramid.asText(); break;
    case SHAPE_PLANE: t = plane.asText(); break;
    // Returns before the name is added, so none and unknown types never produce a bare pair of
    // brackets.
    default: return S;
  }
  return with_name ? S + ShapeTypeName(type) + "(" + t + ")" : t;
}

// An unknown type has no known member size: nothing is written for it.
Bool Shape::save(File& f) const {
  if (!KnownShape(type)) return false;
  f.cmpUIntV(0);
  // The narrowing loses nothing, since the check above keeps the type below SHAPE_NUM.
  Byte t = Byte(type);
  Int n = ShapeMemberBytes[type];
  // Union members share one address, so &point is the start of whichever member is active, and n
  // may exceed the size of a point. A ball takes 18 bytes in all: version, type and 16 of data.
  // None writes only the first two.
  return f.put(&t, 1) && f.put(&point, n);
}

// The whole member must be there: a short read leaves the shape none.
Bool Shape::load(File& f) {
  // Cleared first, so that each early return below leaves the shape as none.
  type = SHAPE_NONE;
  if (f.end() || f.decUIntV() != 0) return false;
  Byte t;
  // The bound also protects the table lookup below, which uses the byte as its index.
  if (!f.get(&t, 1) || t >= SHAPE_NUM) return false;
  Shape s; // read aside, so that a short member never shows through
  if (!f.get(&s.point, ShapeMemberBytes[t])) return false;
  *this = s;
  // Must follow the assignment: s still carries SHAPE_NONE from its constructor, and copying it
  // afterwards would wipe the type.
  type = SHAPE_TYPE(t);
  return true;
}

// --- shapes from shapes -------------------------------------------------------------------------
Box::Box(const Shape& s) {
  switch (s.type) {
    // A point gives a box without extent, both corners being the point itself.
    case SHAPE_POINT: min = max = s.point; break;
    case SHAPE_EDGE: *this = Box(s.edge); break;
    case SHAPE_RECT: *this = Box(s.rect); break;
    case SHAPE_BOX: *this = s.box; break;
    case SHAPE_OBOX: *this = Box(s.obox); break;
    case SHAPE_CIRCLE: *this = Box(s.circle); break;
    case SHAPE_BALL: *this = Box(s.ball); break;
    case SHAPE_CAPSULE: *this = Box(s.capsule); break;
    case SHAPE_TUBE: *this = Box(s.tube); break;
    case SHAPE_TORUS: *this = Box(s.torus); break;
    case SHAPE_CONE: *this = Box(s.cone); break;
    case SHAPE_PYRAMID: *this = Box(s.pyramid); break;
    // The result is a real box at the origin, not an "empty" marker. Code that merges boxes should
    // test the type first, or a plane or none will pull the origin into the total.
    default: zero(); break; // none, plane
  }
}

// Other kinds give the zero ball rather than unset numbers.
Ball::Ball(const Shape& s) {
  switch (s.type) {
    case SHAPE_BOX: *this = Ball(s.box); break;
    case SHAPE_OBOX: *this = Ball(s.obox); break;
    case SHAPE_BALL: *this = s.ball; break;
    // Points, capsules and the other unlisted kinds land here too, so the ball does not enclose
    // them: a point at (5, 0, 0) yields radius 0 at the origin.
    default: set(0, Vec(0, 0, 0)); break;
  }
}

// --- pairs ----------------------------------------------------------------------------------------
// Both tables are symmetric: the pair is put in type order first, so each
// supported pair appears once, under its lower type.
Flt Dist(const Shape& a0, const Shape& b0) {
  const Shape *a = &a0, *b = &b0;
  // Swapping pointers leaves the caller's shapes alone. A ball (7) with a point (1) becomes point
  // with ball, so an inner switch needs only types equal to or above its outer one; a case for a
  // lower type would never be reached. Negative types sort last through the unsigned cast and
  // reach a default.
  if (UInt(a->type) > UInt(b->type)) std::swap(a, b);
  switch (a->type) {
    case SHAPE_POINT: {
      const Vec& p = a->point;
      switch (b->type) {
        case SHAPE_POINT: return Dist(p, b->point);
        case SHAPE_EDGE: return Dist(p, b->edge);
        case SHAPE_RECT: return Dist(p.xy(), b->rect);
        case SHAPE_BOX: return Dist(p, b->box);
        case SHAPE_OBOX: return Dist(p, b->obox);
        case SHAPE_CIRCLE: return Dist(p.xy(), b->circle);
        case SHAPE_BALL: return Dist(p, b->ball);
        case SHAPE_CAPSULE: return Dist(p, b->capsule);
        // The sign does not depend on argument order, because plane with point is swapped into
        // this same call.
        case SHAPE_PLANE: return Dist(p, b->plane);
        // Zero is also what touching shapes can give, so a caller cannot tell an unsupported pair,
        // such as point with tube, from contact by the result alone.
        default: return 0;
      }
    }
    case SHAPE_EDGE: {
      const Edge& e = a->edge;
      switch (b->type) {
        case SHAPE_EDGE: return Dist(e, b->edge);
        case SHAPE_BOX: return Dist(e, b->box);
        case SHAPE_OBOX: return Dist(e, b->obox);
        case SHAPE_BALL: return Dist(e, b->ball);
        case SHAPE_CAPSULE: return Dist(e, b->capsule);
        case SHAPE_PLANE: return Dist(e, b->plane);
        default: return 0;
      }
    }
    case SHAPE_RECT:
      switch (b->type) {
        case SHAPE_RECT: return Dist(a->rect, b->rect);
        case SHAPE_CIRCLE: return Dist(a->rect, b->circle);
        default: return 0;
      }
    case SHAPE_BOX:
      // A box with an oriented box gives 0 here although Cuts has a test for that pair, so a zero
      // distance must not be used in place of Cuts.
      switch (b->type) {
        case SHAPE_BOX: return Dist(a->box, b->box);
        case SHAPE_BALL: return Dist(a->box, b->ball);
        case SHAPE_CAPSULE: return Dist(a->box, b->capsule);
        case SHAPE_PLANE: return Dist(a->box, b->plane);
        default: return 0;
      }
    case SHAPE_OBOX:
      switch (b->type) {
        case SHAPE_BALL: return Dist(a->obox, b->ball);
        case SHAPE_CAPSULE: return Dist(a->obox, b->capsule);
        case SHAPE_PLANE: return Dist(a->obox, b->plane);
        default: return 0;
      }
    case SHAPE_CIRCLE: return b->type == SHAPE_CIRCLE ? Dist(a->circle, b->circle) : 0;
    case SHAPE_BALL:
      switch (b->type) {
        case SHAPE_BALL: return Dist(a->ball, b->ball);
        case SHAPE_CAPSULE: return Dist(a->ball, b->capsule);
        case SHAPE_PLANE: return Dist(a->ball, b->plane);
        default: return 0;
      }
    case SHAPE_CAPSULE:
      switch (b->type) {
        case SHAPE_CAPSULE: return Dist(a->capsule, b->capsule);
        case SHAPE_PLANE: return Dist(a->capsule, b->plane);
        default: return 0;
      }
    default: return 0; // tube, torus, cone, pyramid, plane with plane, none
  }
}

// Orders the pair as Dist does, but the supported pairs differ: a point is tested against tubes,
// cones and pyramids, which have no distance, while planes have distances and no test.
Bool Cuts(const Shape& a0, const Shape& b0) {
  const Shape *a = &a0, *b = &b0;
  if (UInt(a->type) > UInt(b->type)) std::swap(a, b);
  switch (a->type) {
    case SHAPE_POINT: {
      const Vec& p = a->point;
      switch (b->type) {
        case SHAPE_RECT: return Cuts(p.xy(), b->rect);
        case SHAPE_BOX: return Cuts(p, b->box);
        case SHAPE_OBOX: return Cuts(p, b->obox);
        case SHAPE_CIRCLE: return Cuts(p.xy(), b->circle);
        case SHAPE_BALL: return Cuts(p, b->ball);
        case SHAPE_CAPSULE: return Cuts(p, b->capsule);
        case SHAPE_TUBE: return Cuts(p, b->tube);
        case SHAPE_CONE: return Cuts(p, b->cone);
        case SHAPE_PYRAMID: return Cuts(p, b->pyramid);
        default: return false;
      }
    }
    case SHAPE_EDGE: {
      const Edge& e = a->edge;
      switch (b->type) {
        case SHAPE_BOX: return Cuts(e, b->box);
        case SHAPE_OBOX: return Cuts(e, b->obox);
        case SHAPE_BALL: return Cuts(e, b->ball);
        case SHAPE_CAPSULE: return Cuts(e, b->capsule);
        case SHAPE_TUBE: return Cuts(e, b->tube);
        default: return false;
      }
    }
    case SHAPE_RECT:
      switch (b->type) {
        case SHAPE_RECT: return Cuts(a->rect, b->rect);
        case SHAPE_BOX: return Cuts(a->rect, b->box);
        case SHAPE_CIRCLE: return Cuts(a->rect, b->circle);
        default: return false;
      }
    case SHAPE_BOX:
      switch (b->type) {
        case SHAPE_BOX: return Cuts(a->box, b->box);
        case SHAPE_OBOX: return Cuts(a->box, b->obox);
        case SHAPE_BALL: return Cuts(a->box, b->ball);
        case SHAPE_CAPSULE: return Cuts(a->box, b->capsule);
        default: return false;
      }
    case SHAPE_OBOX:
      switch (b->type) {
        case SHAPE_OBOX: return Cuts(a->obox, b->obox);
        case SHAPE_BALL: return Cuts(a->obox, b->ball);
        case SHAPE_CAPSULE: return Cuts(a->obox, b->capsule);
        default: return false;
      }
    case SHAPE_CIRCLE: return b->type == SHAPE_CIRCLE && Cuts(a->circle, b->circle);
    case SHAPE_BALL:
      switch (b->type) {
        case SHAPE_BALL: return Cuts(a->ball, b->ball);
        case SHAPE_CAPSULE: return Cuts(a->ball, b->capsule);
        default: return false;
      }
    case SHAPE_CAPSULE: return b->type == SHAPE_CAPSULE && Cuts(a->capsule, b->capsule);
    // None has the lowest type, so it always sorts first and ends here whatever its partner.
    // Tubes, tori, cones, pyramids and planes paired among themselves end here as well.
    default: return false;
  }
}

// --- bones ------------------------------------------------------------------------------------------
Shape ShapeBone(const Vec& from, const Vec& to, Flt width) {
  Vec up = to - from;
  // normalize returns the old length and leaves up as the unit direction. l is set before r uses
  // it, as declarators are evaluated in order.
  Flt l = up.normalize(), r = l * width;
  // At width 0.5 the radius is half the length, so the ball just reaches both ends. This comes
  // before the minimum below, so a bone of zero length gives a ball of radius 0.
  if (width >= 0.5f) return Shape(Ball(r, Avg(from, to)));
  // Keeps thin bones from vanishing: length 0.05 with width 0.1 would give 0.005 and is raised to
  // 0.01. Zero and negative widths get the same minimum.
  if (r < 0.01f) r = 0.01f;
  // The extra r of length goes entirely below from, which is why the centre drops by half of it.
  // From (0, 0, 0) to (0, 0, 2) with width 0.1, r is 0.2, the length 2.2 and the centre z 0.9, so
  // the tips lie at 2 and -0.2.
  return Shape(Capsule(r, l + r, Avg(from, to) - up * (r * 0.5f), up));
}
} // namespace MV
