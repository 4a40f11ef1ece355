// The box, solid, number and quaternion wrappers whose effect is stated
// exactly (the anchored boxes, divisions, measures in their stated
// precision, derived points, digit and comparison readings, component-wise
// number operations, the quaternion's in-place forms) against oracles
// written from those statements, over random arguments, bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <string>

#include "bind_property.h"
#include "base/calc_value.h"
#include "graphics/camera.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/capsule.h"
#include "math/circle.h"
#include "math/obox.h"
#include "math/pyramid.h"
#include "math/shape.h"
#include "math/quaternion.h"
#include "math/torus.h"
#include "math/tube.h"

using namespace MV;
using namespace BindMachineTest;
using namespace BindGeometryPropertyTest;

namespace {
// The box anchored on one face (axis 0 x, 1 y, 2 z; atMax: pos on the
// maximum face) or centred (axis -1): the left end of each span in min,
// the right one in max, whatever their order.
Box Anchored(Int axis, Bool atMax, Flt w, Flt h, Flt d, const Vec& pos) {
  // With axis 0, atMax, w 2 and pos.x 5 the x span is 3 to 5; with h 4 and pos.y 1 the centred y
  // span is -1 to 3. A width of -2 gives 7 to 5, and the ends stay in that order.
  Flt e[3] = {w, h, d}, c[3] = {pos.x, pos.y, pos.z}, lo[3], hi[3];
  for (Int i = 0; i < 3; i++) {
    // Axis -1 matches no index, so all three spans are centred and atMax is ignored.
    if (i == axis) {
      lo[i] = atMax ? c[i] - e[i] : c[i];
      hi[i] = atMax ? c[i] : c[i] + e[i];
    } else {
      Flt half = e[i] * 0.5f;
      lo[i] = c[i] - half;
      hi[i] = c[i] + half;
    }
  }
  return Box(Vec(lo[0], lo[1], lo[2]), Vec(hi[0], hi[1], hi[2]));
}

// Kept in Dbl so that the measures below are rounded to Flt once, at the end.
constexpr Dbl PI_D = 3.141592653589793, PI2_D = 6.283185307179586;
} // namespace

TEST(BindShapePropertyTest, AnchoredBoxesAndTheirConstructors) {
  // One expected box serves two texts: the setter, which also returns the box by reference, and
  // the constructor with the same anchor.
  struct Row {
    const char* set;
    const char* make;
    Int         axis;
    Bool        atMax;
  } rows[] = {
      {"MV.Box& MV.Box.setR(Flt,Flt,Flt,const MV.Vec&)", "MV.Box_R MV.Box_R.Box_R(Flt,Flt,Flt,const MV.Vec&)", 0, true},
      {"MV.Box& MV.Box.setL(Flt,Flt,Flt,const MV.Vec&)", "MV.Box_L MV.Box_L.Box_L(Flt,Flt,Flt,const MV.Vec&)", 0, false},
      {"MV.Box& MV.Box.setU(Flt,Flt,Flt,const MV.Vec&)", "MV.Box_U MV.Box_U.Box_U(Flt,Flt,Flt,const MV.Vec&)", 1, true},
      {"MV.Box& MV.Box.setD(Flt,Flt,Flt,const MV.Vec&)", "MV.Box_D MV.Box_D.Box_D(Flt,Flt,Flt,const MV.Vec&)", 1, false},
      {"MV.Box& MV.Box.setF(Flt,Flt,Flt,const MV.Vec&)", "MV.Box_F MV.Box_F.Box_F(Flt,Flt,Flt,const MV.Vec&)", 2, true},
      {"MV.Box& MV.Box.setB(Flt,Flt,Flt,const MV.Vec&)", "MV.Box_B MV.Box_B.Box_B(Flt,Flt,Flt,const MV.Vec&)", 2, false},
      {"MV.Box& MV.Box.set(Flt,Flt,Flt,const MV.Vec&)", "MV.Box MV.Box.Box(Flt,Flt,Flt,const MV.Vec&)", -1, false},
  };
  for (const Row& r : rows) {
    // The type list starts with the result, then the object the method is called on, then its
    // parameters. A constructor, as below, has no object in the list.
    GeoProp<Box&, Box, Flt, Flt, Flt, Vec>(r.set, [&](Box& b, Flt w, Flt h, Flt d, Vec& p) -> Box& {
      return b = Anchored(r.axis, r.atMax, w, h, d, p);
    });
    GeoProp<Box, Flt, Flt, Flt, Vec>(r.make, [&](Flt w, Flt h, Flt d, Vec& p) { return Anchored(r.axis, r.atMax, w, h, d, p); });
  }
}

// Results are compared bit for bit, so each expression has to keep the stated order of operations;
// a form that is merely equal in algebra can differ in the last bit.
TEST(BindShapePropertyTest, BoxArithmeticMeasuresAndSetters) {
  GeoProp<Box&, Box, Flt>("MV.Box& MV.Box.operator`=(Flt)", [](Box& b, Flt s) -> Box& {
    // Multiplying by the reciprocal rounds twice, so it is not the same as dividing: in Flt, 5 *
    // (1 / 3) differs from 5 / 3.
    Flt r = 1 / s; // once
    b.min.x *= r, b.min.y *= r, b.min.z *= r, b.max.x *= r, b.max.y *= r, b.max.z *= r;
    return b;
  });
  GeoProp<Box&, Box, Vec>("MV.Box& MV.Box.operator`=(const MV.Vec&)", [](Box& b, Vec& v) -> Box& {
    // The vector form divides each component directly, with no reciprocal, unlike the scalar form
    // above.
    b.min.x /= v.x, b.min.y /= v.y, b.min.z /= v.z, b.max.x /= v.x, b.max.y /= v.y, b.max.z /= v.z;
    return b;
  });
  GeoProp<Box&, Box, Vec>("MV.Box& MV.Box.operator|=(const MV.Vec&)", [](Box& b, Vec& v) -> Box& { return b.include(v); });
  GeoProp<Box&, Box, Box>("MV.Box& MV.Box.operator|=(const MV.Box&)", [](Box& b, Box& o) -> Box& { return b.include(o); });
  // The order of the factors matters, because Flt multiplication rounds after each step.
  GeoProp<Flt, Box>("Flt MV.Box.volume()const", [](Box& b) {
    return (b.max.z - b.min.z) * (b.max.y - b.min.y) * (b.max.x - b.min.x); // d * h * w
  });
  // The parameter is not clamped: 0 gives min.z, and values outside 0 to 1 go past the box.
  GeoProp<Flt, Box, Flt>("Flt MV.Box.lerpZ(Flt)const", [](Box& b, Flt s) { return b.min.z + (b.max.z - b.min.z) * s; });
  // The centre of the face at the smallest z.
  GeoProp<Vec, Box>("MV.Vec MV.Box.back()const", [](Box& b) {
    return Vec((b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f, b.min.z);
  });
  GeoProp<Vec, Box>("MV.Vec MV.Box.cornerRDF()const", [](Box& b) { return Vec(b.max.x, b.min.y, b.max.z); });
  // Equal ends count as valid, so a box of zero size passes, while a NaN in either corner fails
  // its comparison.
  GeoProp<Bool, Box>("Bool MV.Box.valid()const", [](Box& b) {
    return b.max.x >= b.min.x && b.max.y >= b.min.y && b.max.z >= b.min.z;
  });
  GeoProp<Box&, Box, Flt, Flt>("MV.Box& MV.Box.setY(Flt,Flt)", [](Box& b, Flt lo, Flt hi) -> Box& {
    b.min.y = lo, b.max.y = hi; // not reordered
    return b;
  });
  // The corners are stored as given, so a first corner above the second gives a box that valid()
  // rejects.
  GeoProp<Box, Vec, Vec>("MV.Box MV.Box.Box(const MV.Vec&,const MV.Vec&)", [](Vec& a, Vec& b) {
    Box r;
    r.min = a, r.max = b;
    return r;
  });
  // An edge is divided as the box is, through one reciprocal for both points.
  GeoProp<Edge&, Edge, Flt>("MV.Edge& MV.Edge.operator`=(Flt)", [](Edge& e, Flt s) -> Edge& {
    Flt r = 1 / s;
    for (Vec& p : e.p) p.x *= r, p.y *= r, p.z *= r;
    return e;
  });
  GeoProp<Flt, Edge>("Flt MV.Edge.centerZ()const", [](Edge& e) { return (e.p[0].z + e.p[1].z) * 0.5f; });
  // The move touches the matrix position alone; the axes and the local box stay as they were.
  GeoProp<OBox&, OBox, Vec>("MV.OBox& MV.OBox.operator+=(const MV.Vec&)", [](OBox& o, Vec& v) -> OBox& {
    o.matrix.pos.x += v.x, o.matrix.pos.y += v.y, o.matrix.pos.z += v.z;
    return o;
  });
  // The matrix does not enter the volume, so a scale held in its axes would not count.
  GeoProp<Flt, OBox>("Flt MV.OBox.volume()const", [](OBox& o) {
    const Box& b = o.box;
    return (b.max.z - b.min.z) * (b.max.y - b.min.y) * (b.max.x - b.min.x);
  });
}

// The areas and volumes in the precision each is stated in.
TEST(BindShapePropertyTest, SolidMeasuresInTheirStatedPrecision) {
  // The radius is widened before it is squared. Squaring in Flt first would add a rounding and
  // could change the last bit.
  GeoProp<Flt, Circle>("Flt MV.Circle.area()const", [](Circle& c) { return Flt(Dbl(c.r) * Dbl(c.r) * PI_D); });
  GeoProp<Flt, Circle>("Flt MV.Circle.perimeter()const", [](Circle& c) { return Flt(Dbl(c.r) * PI2_D); });
  // The factor is four times pi, and in the volume below four thirds of pi, each as a single Dbl
  // constant rather than a further multiplication.
  GeoProp<Flt, Ball>("Flt MV.Ball.area()const", [](Ball& b) { return Flt(Dbl(b.r) * Dbl(b.r) * 12.566370614359172); });
  GeoProp<Flt, Ball>("Flt MV.Ball.volume()const",
                     [](Ball& b) { return Flt(Dbl(b.r) * Dbl(b.r) * Dbl(b.r) * 4.1887902047863905); });
  // The height includes both caps. With r 1 and h 2 the capsule is a ball, and 2 * 1 * 2 pi gives
  // the ball's area, 4 pi.
  GeoProp<Flt, Capsule>("Flt MV.Capsule.area()const", [](Capsule& c) { return Flt(Dbl(c.h) * Dbl(c.r) * PI2_D); });
  // Taking two thirds of the radius off the height corrects for the round caps: r 1 and h 2 leave
  // about 1.3333, times pi, which is the volume of a ball of radius 1.
  GeoProp<Flt, Capsule>("Flt MV.Capsule.volume()const", [](Capsule& c) {
    Flt bracket = c.h - c.r * 0.6666667f; // in Flt
    return Flt(Dbl(bracket) * Dbl(c.r) * Dbl(c.r) * PI_D);
  });
  // The sum covers the side and both discs: r 1 and h 2 give 3 * 2 pi. It is rounded to Flt before
  // it is widened, which the result depends on.
  GeoProp<Flt, Tube>("Flt MV.Tube.area()const", [](Tube& t) {
    Flt sum = t.h + t.r; // in Flt
    return Flt(Dbl(sum) * Dbl(t.r) * PI2_D);
  });
  GeoProp<Flt, Tube>("Flt MV.Tube.volume()const", [](Tube& t) { return Flt(Dbl(t.h) * Dbl(t.r) * Dbl(t.r) * PI_D); });
  // Both torus measures stay in Flt throughout, constants included, so widening them as in the
  // other solids could change the last bit.
  GeoProp<Flt, Torus>("Flt MV.Torus.area()const", [](Torus& t) { return t.r * t.R * 39.47842f; });
  GeoProp<Flt, Torus>("Flt MV.Torus.volume()const", [](Torus& t) { return t.R * t.r * t.r * 19.73921f; });
  // The scale is half the base's width per unit of height, so h 3 and scale 0.5 give a side of 3.
  GeoProp<Flt, Pyramid>("Flt MV.Pyramid.side()const", [](Pyramid& p) { return p.h * p.scale * 2; });
}

TEST(BindShapePropertyTest, SolidPointsMovesAndDivisions) {
  // The distance from the middle to the centre of either cap: h 6 and r 1 give 2. It is 0 for a
  // ball and negative when the height is below twice the radius, as nothing clamps it.
  auto capE = [](const Capsule& c) { return c.h * 0.5f - c.r; };
  GeoProp<Vec, Capsule>("MV.Vec MV.Capsule.pointD()const", [&](Capsule& c) { return c.pos - c.up * capE(c); });
  GeoProp<Vec, Capsule>("MV.Vec MV.Capsule.pointU()const", [&](Capsule& c) { return c.pos + c.up * capE(c); });
  // The ball that forms the lower cap: the capsule's radius around the point pointD gives.
  GeoProp<Ball, Capsule>("MV.Ball MV.Capsule.ballD()const", [&](Capsule& c) { return Ball(c.r, c.pos - c.up * capE(c)); });
  GeoProp<Edge, Capsule>("MV.Edge MV.Capsule.edge()const",
                         [&](Capsule& c) { return Edge(c.pos - c.up * capE(c), c.pos + c.up * capE(c)); });
  // A tube has flat ends, so its points lie half the height from the middle with no radius taken
  // off: h 6 gives 3.
  GeoProp<Vec, Tube>("MV.Vec MV.Tube.pointU()const", [](Tube& t) { return t.pos + t.up * (t.h * 0.5f); });
  GeoProp<Edge, Tube>("MV.Edge MV.Tube.edge()const",
                      [](Tube& t) { return Edge(t.pos - t.up * (t.h * 0.5f), t.pos + t.up * (t.h * 0.5f)); });
  GeoProp<Capsule&, Capsule, Flt>("MV.Capsule& MV.Capsule.operator+=(Flt)", [](Capsule& c, Flt s) -> Capsule& {
    c.r += s; // the height stays
    return c;
  });
  // The cap centres do not move: h 6 and r 1 extended by 1 become h 8 and r 2, and half the height
  // less the radius is 2 both times.
  GeoProp<Capsule&, Capsule, Flt>("MV.Capsule& MV.Capsule.extend(Flt)", [](Capsule& c, Flt e) -> Capsule& {
    c.r += e, c.h += 2 * e;
    return c;
  });
  // Twice the amount goes to the height because the tube grows at both ends while its position
  // stays.
  GeoProp<Tube&, Tube, Flt>("MV.Tube& MV.Tube.extend(Flt)", [](Tube& t, Flt e) -> Tube& {
    t.r += e, t.h += 2 * e;
    return t;
  });
  // The tube of the ring gets thicker; R, the size of the ring, is left alone.
  GeoProp<Torus&, Torus, Flt>("MV.Torus& MV.Torus.extend(Flt)", [](Torus& t, Flt e) -> Torus& {
    t.r += e;
    return t;
  });
  GeoProp<Circle&, Circle, Vec>("MV.Circle& MV.Circle.operator+=(const MV.Vec&)", [](Circle& c, Vec& v) -> Circle& {
    c.pos.x += v.x, c.pos.y += v.y; // z dropped
    return c;
  });
  // Dividing scales the position along with the radius, so the circle also moves towards the
  // origin.
  GeoProp<Circle&, Circle, Flt>("MV.Circle& MV.Circle.operator`=(Flt)", [](Circle& c, Flt s) -> Circle& {
    Flt r = 1 / s;
    c.r *= r, c.pos.x *= r, c.pos.y *= r;
    return c;
  });
  GeoProp<Vec&, Vec, Flt>("MV.Vec& MV.Vec.operator`=(Flt)", [](Vec& v, Flt s) -> Vec& {
    Flt r = 1 / s;
    v.x *= r, v.y *= r, v.z *= r;
    return v;
  });
  // The plane is handed over as its position and normal. The distance comes from the engine's own
  // function, so what is tested is that the binding passes the right parts in the right order.
  GeoProp<Flt, Ball, Plane>("Flt MV.Dist(const MV.Ball&,const MV.Plane&)",
                            [](Ball& b, Plane& p) { return DistBallPlane(b, p.pos, p.normal); });
  GeoProp<Flt, Capsule, Plane>("Flt MV.Dist(const MV.Capsule&,const MV.Plane&)",
                               [](Capsule& c, Plane& p) { return DistCapsulePlane(c, p.pos, p.normal); });
  // The radius comes before the height, and the direction is stored as given, without being
  // normalized.
  GeoProp<Capsule, Flt, Flt, Vec, Vec>("MV.Capsule MV.Capsule.Capsule(Flt,Flt,const MV.Vec&,const MV.Vec&)",
                                       [](Flt r, Flt h, Vec& p, Vec& u) {
                                         Capsule c;
                                         c.r = r, c.h = h, c.pos = p, c.up = u;
                                         return c;
                                       });
}

TEST(BindShapePropertyTest, NumberReadingsComparisonsAndSteps) {
  // The index wraps at 32 instead of being checked: 33 reads digit 1, and the largest UInt reads
  // digit 31.
  GeoProp<U16, Number, UInt>("U16 MV.Number.digMod(UInt)const", [](Number& n, UInt i) { return n.d[i & 31]; });
  GeoProp<Bool, Number>("Bool MV.Number.isInt()const", [](Number& n) { return !n.real; });
  GeoProp<Bool, Number>("Bool MV.Number.isReal()const", [](Number& n) { return n.real; });
  // Both texts of a row share one predicate on the sign of Compare, so the number form and the
  // integer form cannot drift apart.
  struct Row {
    const char* number;
    const char* integer;
    Bool (*when)(Int);
  } rows[] = {
      {"Bool operator==(const MV.Number&,const MV.Number&)", "Bool operator==(const MV.Number&,Int)", [](Int c) { return c == 0; }},
      {"Bool operator!=(const MV.Number&,const MV.Number&)", "Bool operator!=(const MV.Number&,Int)", [](Int c) { return c != 0; }},
      {"Bool operator>=(const MV.Number&,const MV.Number&)", "Bool operator>=(const MV.Number&,Int)", [](Int c) { return c >= 0; }},
      {"Bool operator<=(const MV.Number&,const MV.Number&)", "Bool operator<=(const MV.Number&,Int)", [](Int c) { return c <= 0; }},
      {"Bool operator>(const MV.Number&,const MV.Number&)", "Bool operator>(const MV.Number&,Int)", [](Int c) { return c > 0; }},
      {"Bool operator<(const MV.Number&,const MV.Number&)", "Bool operator<(const MV.Number&,Int)", [](Int c) { return c < 0; }},
  };
  for (const Row& r : rows) {
    GeoProp<Bool, Number, Number>(r.number, [&](Number& a, Number& b) { return r.when(Compare(a, b)); });
    // The integer is turned into a Number first and then takes the same comparison as two numbers.
    GeoProp<Bool, Number, Int>(r.integer, [&](Number& a, Int b) { return r.when(Compare(a, Number(b))); });
  }
  GeoProp<Int, Number, Int>("Int MV.Compare(const MV.Number&,const Int&)", [](Number& a, Int b) { return Compare(a, Number(b)); });
  // Both the prefix and the postfix text return nothing, so they share one expectation: the number
  // changes by one in place.
  for (const char* up : {"void MV.Number.operator++()", "void MV.Number.operator++(Int)"})
    GeoProp<void, Number>(up, [](Number& n) { n += Number(1); });
  for (const char* down : {"void MV.Number.operator--()", "void MV.Number.operator--(Int)"})
    GeoProp<void, Number>(down, [](Number& n) { n -= Number(1); });
  GeoProp<Number&, Number, Dbl>("MV.Number& MV.Number.operator*=(Dbl)", [](Number& n, Dbl x) -> Number& { return n *= Number(x); });
  // The integer is the left operand, so swapping the two would flip the sign.
  GeoProp<Number, Int, Number>("MV.Number operator-(Int,const MV.Number&)", [](Int a, Number& b) { return Number(a) - b; });
}

TEST(BindShapePropertyTest, NumberPairsAndTriplesComponentByComponent) {
  GeoProp<Number2&, Number2, Dbl>("MV.Number2& MV.Number2.set(Dbl)", [](Number2& v, Dbl d) -> Number2& {
    // The Dbl is converted once and the same Number goes into both components.
    Number n(d);
    v.x = n, v.y = n;
    return v;
  });
  GeoProp<Number3&, Number3, Number2, Number>("MV.Number3& MV.Number3.set(const MV.Number2&,const MV.Number&)",
                                              [](Number3& v, Number2& p, Number& z) -> Number3& {
                                                v.x = p.x, v.y = p.y, v.z = z;
                                                return v;
                                              });
  GeoProp<Number2&, Number2, Dbl>("MV.Number2& MV.Number2.operator-=(Dbl)", [](Number2& v, Dbl d) -> Number2& {
    v.x -= Number(d), v.y -= Number(d);
    return v;
  });
  // Each component is divided by the converted number; no reciprocal is formed here, unlike in the
  // Flt types above.
  GeoProp<Number3&, Number3, Dbl>("MV.Number3& MV.Number3.operator`=(Dbl)", [](Number3& v, Dbl d) -> Number3& {
    v.x /= Number(d), v.y /= Number(d), v.z /= Number(d);
    return v;
  });
  GeoProp<Number2&, Number2, Number>("MV.Number2& MV.Number2.operator*=(MV.Number&)", [](Number2& v, Number& n) -> Number2& {
    v.x *= n, v.y *= n;
    return v;
  });
  // Components are paired, x by x and y by y.
  GeoProp<Number2&, Number2, Number2>("MV.Number2& MV.Number2.operator`=(MV.Number2&)", [](Number2& v, Number2& o) -> Number2& {
    v.x /= o.x, v.y /= o.y;
    return v;
  });
  GeoProp<Number3, Number2, Number>("MV.Number3 MV.Number3.Number3(const MV.Number2&,const MV.Number&)",
                                    [](Number2& p, Number& z) { return Number3(p.x, p.y, z); });
}

// The expected value is computed into a separate quaternion and then copied back. Writing straight
// into the operand would overwrite components that the remaining terms still need.
TEST(BindShapePropertyTest, QuaternionInPlaceFormsUseTheDestinationForms) {
  GeoProp<Quaternion&, Quaternion, Quaternion>("MV.Quaternion& MV.Quaternion.mul(const MV.Quaternion&)",
                                               [](Quaternion& a, Quaternion& q) -> Quaternion& {
                                                 Quaternion r;
                                                 a.mul(q, r);
                                                 return a = r;
                                               });
  // The operator takes its operands in the same order as mul; quaternion products do not commute,
  // so a swapped pair would give another rotation.
  GeoProp<Quaternion&, Quaternion, Quaternion>("MV.Quaternion& MV.Quaternion.operator*=(const MV.Quaternion&)",
                                               [](Quaternion& a, Quaternion& q) -> Quaternion& {
                                                 Quaternion r;
                                                 a.mul(q, r);
                                                 return a = r;
                                               });
  GeoProp<Quaternion&, Quaternion>("MV.Quaternion& MV.Quaternion.inverse()", [](Quaternion& a) -> Quaternion& {
    Quaternion r;
    a.inverse(r);
    return a = r;
  });
  GeoProp<Quaternion&, Quaternion>("MV.Quaternion& MV.Quaternion.identity()", [](Quaternion& a) -> Quaternion& {
    a.x = a.y = a.z = 0, a.w = 1;
    return a;
  });
  // The four components are copied as they are, with no normalizing.
  GeoProp<Quaternion, Vec4>("MV.Quaternion MV.Quaternion.Quaternion(const MV.Vec4&)", [](Vec4& v) {
    Quaternion q;
    q.x = v.x, q.y = v.y, q.z = v.z, q.w = v.w;
    return q;
  });
}

// Every by-value text of the reviewed list: with a null result address the
// instruction only advances, and no byte of the operands changes.
TEST(BindShapePropertyTest, WithoutAResultAddressNoByValueTextWrites) {
  // The lower limit on the count keeps the test from passing when the list yields few texts or
  // none.
  EXPECT_GT(CheckByValueTextsWithoutResult("shape_binding_texts.txt", 32), 200);
}

// The kind names: the engine's constant texts by pointer, null outside 1-13.
TEST(BindShapePropertyTest, ShapeTypeNamesAreTheEnginesTexts) {
  const struct {
    Int         type;
    const char* name; // null: none
  } rows[] = {{1, "Point"}, {3, "Rectangle"}, {5, "OrientedBox"}, {13, "Plane"}, {0, nullptr}, {14, nullptr}, {-1, nullptr}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.type);
    BindMachine m;
    // The pattern covers the result's eight bytes, so a null for an unknown type has to be written
    // and cannot be left over.
    m.fill(8, 16, 0x5A);
    m.put<Int>(64, r.type);
    // 32 is the size of an instruction with two operands, the result and the type: 8 + 12 * 2.
    EXPECT_EQ(m.perform("CChar* MV.ShapeTypeName(MV.SHAPE_TYPE)", {BStack(8), BStack(64)}), 32);
    CChar* text = m.get<CChar*>(8);
    // Pointers are compared, so a copy with the same letters would fail. The letters themselves
    // are checked next, for the types that have a name.
    EXPECT_EQ(text, ShapeTypeName(SHAPE_TYPE(r.type)));
    if (r.name) { EXPECT_EQ(MVTest::Txt(text), r.name); }
    else EXPECT_EQ(text, nullptr);
  }
}

// The calculator variable's set changes the name and the type only; asFlt
// is asDbl rounded to Flt; the camera's velocities are copies of its own.
TEST(BindShapePropertyTest, CalculatorVariablesValuesAndCameraVelocities) {
  BindMachine m;
  // The variable lives in the machine's stack itself, so BStack(64) names the object and no
  // address slot is needed.
  CalcVar&    v = m.make<CalcVar>(64, Str("old"), CVAL_REAL);
  v.value.r = 2.75;
  Str& name = m.make<Str>(192, "renamed");
  m.put<Int>(224, CVAL_INT);
  EXPECT_EQ(m.perform("MV.CalcVar& MV.CalcVar.set(const MV.Str&,MV.CVAL_TYPE)",
                      {BStackRef(8), BStack(64), BStack(192), BStack(224)}),
            8 + 12 * 4);
  EXPECT_EQ(m.get<Byte*>(8), m.at(64)) << "the variable by reference";
  EXPECT_EQ(v.name, "renamed");
  EXPECT_EQ(v.value.type, CVAL_INT);
  // The type now says integer while the bytes still hold a real, so they are copied out raw and
  // compared with the 2.75 stored before.
  Dbl stored;
  std::memcpy(&stored, &v.value.r, sizeof(stored));
  EXPECT_EQ(stored, 2.75) << "the stored value is left as it was";
  EXPECT_EQ(name, "renamed");
  // Both objects were built in the machine's memory and are ended by hand here, before slot 64 is
  // used again for the values and the camera below.
  name.~Str();
  v.~CalcVar();

  // The values cover the edges of rounding to Flt: 0.1 is inexact, -1e39 is beyond its range,
  // 3.0000001192092896 lies halfway between two Flt values, and 1e-50 is too small for any but
  // zero.
  for (Dbl x : {0.1, -1e39, 3.0000001192092896, 1e-50}) {
    CalcValue c;
    c.set(x);
    m.obj<CalcValue>(64) = c;
    m.perform("Flt MV.CalcValue.asFlt()const", {BStack(8), BStack(64)});
    EXPECT_EQ(std::bit_cast<UInt>(m.get<Flt>(8)), std::bit_cast<UInt>(Flt(c.asDbl()))) << x;
  }

  Camera& cam = m.make<Camera>(64);
  cam.vel = Vec(1, -2, 3);
  cam.angVel = Vec(0.5f, 0, -0.25f);
  m.perform("MV.Vec MV.Camera.vel()const", {BStack(8), BStack(64)});
  EXPECT_EQ(m.get<Vec>(8), cam.vel);
  m.perform("MV.Vec MV.Camera.angVel()const", {BStack(8), BStack(64)});
  EXPECT_EQ(m.get<Vec>(8), cam.angVel);
  // Moving by an offset and back returns the target and the position.
  Vec at = cam.at, pos = cam.matrix.pos;
  m.put<Vec>(400, Vec(1.5f, 2, -3));
  m.perform("MV.Camera& MV.Camera.operator+=(const MV.Vec&)", {BStackRef(8), BStack(64), BStack(400)});
  EXPECT_EQ(cam.at, at + Vec(1.5f, 2, -3));
  m.perform("MV.Camera& MV.Camera.operator-=(const MV.Vec&)", {BStackRef(8), BStack(64), BStack(400)});
  EXPECT_EQ(cam.at, at);
  EXPECT_EQ(cam.matrix.pos, pos);
}
