// The geometry wrappers that compute their result themselves (or call
// another engine function than their text names) against the engine
// function of the same name, over random arguments (special values, NaNs,
// zeros of both signs, infinities and plain bit patterns among them): the
// bytes every wrapper stores, its result and every operand after the call,
// equal what the engine gives, except that any NaN equals any NaN (which
// operand's payload a NaN carries is the compiler's choice). Integer
// rectangles are compared where the engine's C++ is defined (no overflow,
// no zero divisor, shift counts below 32); the wrap-around and the faults
// beyond that have tests of their own.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "bind_property.h"
#include "math/edge.h"
#include "math/plane.h"
#include "math/quad.h"
#include "math/tri.h"

using namespace MV;
using namespace BindMachineTest;

using namespace BindGeometryPropertyTest;

// GeoProp takes the result type first, then the operands in the order of the text, with the object
// itself leading. The lambda gives the expected answer and gets its operands by reference, so what
// the engine changes in them is compared as well. A result type with & is for texts that return
// one of their operands.
TEST(BindGeometryPropertyTest, Rectangles) {
  GeoProp<Bool, Rect, Rect>("Bool MV.Rect.operator==(const MV.Rect&)const", [](Rect& a, Rect& b) { return a == b; });
  GeoProp<Bool, Rect, Rect>("Bool MV.Rect.operator!=(const MV.Rect&)const", [](Rect& a, Rect& b) { return a != b; });
  GeoProp<Flt, Rect>("Flt MV.Rect.area()const", [](Rect& a) { return a.area(); });
  GeoProp<Vec2, Rect, Flt, Flt>("MV.Vec2 MV.Rect.lerp(Flt,Flt)const", [](Rect& a, Flt x, Flt y) { return a.lerp(x, y); });
  GeoProp<Rect&, Rect, Vec2, Vec2>("MV.Rect& MV.Rect.setRU(const MV.Vec2&,const MV.Vec2&)",
                                   [](Rect& a, Vec2& p, Vec2& s) -> Rect& { return a.setRU(p, s); });
  GeoProp<Rect&, Rect, Flt, Flt, Flt, Flt>("MV.Rect& MV.Rect.setC(Flt,Flt,Flt,Flt)",
                                           [](Rect& a, Flt x, Flt y, Flt w, Flt h) -> Rect& { return a.setC(x, y, w, h); });
  // The constructor is compared with setU on a plain Rect: the derived type only chooses how the
  // rectangle is placed.
  GeoProp<Rect, Vec2, Flt, Flt>("MV.Rect_U MV.Rect_U.Rect_U(const MV.Vec2&,Flt,Flt)",
                                [](Vec2& p, Flt w, Flt h) { Rect r; return r.setU(p, w, h); });
  GeoProp<Rect, Rect, Rect>("MV.Rect operator&(const MV.Rect&,const MV.Rect&)", [](Rect& a, Rect& b) { return a & b; });
  // In these texts the character ` stands where C++ has the division sign, so this is operator/=.
  GeoProp<Rect&, Rect, Flt>("MV.Rect& MV.Rect.operator`=(Flt)", [](Rect& a, Flt s) -> Rect& { return a /= s; });
  // Written out by component because the bits differ: 41 / 41 is exactly 1, but in Flt 41 * (1 /
  // 41) rounds to the value just below 1.
  GeoProp<Rect&, Rect, Vec2>("MV.Rect& MV.Rect.operator`=(const MV.Vec2&)", [](Rect& a, Vec2& v) -> Rect& {
    a.min.x /= v.x, a.max.x /= v.x, a.min.y /= v.y, a.max.y /= v.y; // a true division, not by reciprocals
    return a;
  });
}

TEST(BindGeometryPropertyTest, IntegerRectangles) {
  // Two argument ranges: d for operations without a divisor, and divide, which also keeps zero
  // out, since an Int division by zero has no defined result to compare with.
  GeoDomain d, divide;
  divide.nonzero = true;
  GeoProp<Int, RectI>("Int MV.RectI.w()const", [](RectI& a) { return a.w(); }, d);
  GeoProp<Int, RectI>("Int MV.RectI.area()const", [](RectI& a) { return a.area(); }, d);
  GeoProp<Int, RectI>("Int MV.RectI.centerY()const", [](RectI& a) { return a.centerY(); }, d);
  GeoProp<VecI2, RectI>("MV.VecI2 MV.RectI.center()const", [](RectI& a) { return a.center(); }, d);
  GeoProp<Vec2, RectI>("MV.Vec2 MV.RectI.centerF()const", [](RectI& a) { return a.centerF(); }, d);
  GeoProp<RectI&, RectI, Int>("MV.RectI& MV.RectI.operator*=(Int)", [](RectI& a, Int s) -> RectI& { return a *= s; }, d);
  // Takes the divide range, as do the other Int divisions in this test; with d a zero divisor
  // could turn up and stop the engine's side.
  GeoProp<RectI&, RectI, Int>("MV.RectI& MV.RectI.operator`=(Int)", [](RectI& a, Int s) -> RectI& { return a /= s; }, divide);
  GeoProp<RectI, RectI, Int>("MV.RectI operator`(const MV.RectI&,Int)", [](RectI& a, Int s) { return a / s; }, divide);
  GeoProp<RectI, RectI, Int>("MV.RectI operator*(const MV.RectI&,Int)", [](RectI& a, Int s) { return a * s; }, d);
  GeoProp<RectI&, RectI, Int, Int>("MV.RectI& MV.RectI.extend(Int,Int)",
                                   [](RectI& a, Int x, Int y) -> RectI& { return a.extend(x, y); }, d);
  GeoProp<RectI&, RectI, VecI2>("MV.RectI& MV.RectI.extend(const MV.VecI2&)",
                                [](RectI& a, VecI2& e) -> RectI& { return a.extend(e); }, d);
  GeoProp<VecI4&, VecI4, Int>("MV.VecI4& MV.VecI4.operator`=(Int)", [](VecI4& a, Int s) -> VecI4& { return a /= s; }, divide);
  // Shifts: counts below 32; left shifts of small values only.
  GeoDomain right{INT_MIN, INT_MAX, 0, 31}, left{-1000, 1000, 0, 15};
  // The whole Int range is allowed, since a right shift cannot overflow; counts run from 0 to 31,
  // the largest defined for 32 bits.
  GeoProp<RectI, RectI, Int>("MV.RectI operator>>(const MV.RectI&,Int)", [](RectI& a, Int s) { return a >> s; }, right);
  // The largest case is 1000 << 15 = 32768000, far inside Int, so no bit is lost at the top.
  GeoProp<RectI, RectI, Int>("MV.RectI operator<<(const MV.RectI&,Int)", [](RectI& a, Int s) { return a << s; }, left);
}

// The two-vector set is checked for rectangles, planes and edges in Flt, Dbl and Int: the order of
// the two arguments must hold for all these types, as a swap would exchange position and normal,
// or the two ends.
TEST(BindGeometryPropertyTest, PlanesAndTheTwoVectorSet) {
  GeoProp<Rect&, Rect, Vec2, Vec2>("MV.Rect& MV.Rect.set(const MV.Vec2&,const MV.Vec2&)",
                                   [](Rect& a, Vec2& x, Vec2& y) -> Rect& { return a.set(x, y); });
  GeoProp<RectI&, RectI, VecI2, VecI2>("MV.RectI& MV.RectI.set(const MV.VecI2&,const MV.VecI2&)",
                                       [](RectI& a, VecI2& x, VecI2& y) -> RectI& { return a.set(x, y); });
  GeoProp<Plane&, Plane, Vec, Vec>("MV.Plane& MV.Plane.set(const MV.Vec&,const MV.Vec&)",
                                   [](Plane& a, Vec& x, Vec& y) -> Plane& { return a.set(x, y); });
  GeoProp<PlaneD2&, PlaneD2, VecD2, VecD2>("MV.PlaneD2& MV.PlaneD2.set(const MV.VecD2&,const MV.VecD2&)",
                                           [](PlaneD2& a, VecD2& x, VecD2& y) -> PlaneD2& { return a.set(x, y); });
  GeoProp<EdgeD&, EdgeD, VecD, VecD>("MV.EdgeD& MV.EdgeD.set(const MV.VecD&,const MV.VecD&)",
                                     [](EdgeD& a, VecD& x, VecD& y) -> EdgeD& { return a.set(x, y); });
  GeoProp<PlaneD&, PlaneD, VecD, VecD>("MV.PlaneD& MV.PlaneD.set(const MV.VecD&,const MV.VecD&)",
                                       [](PlaneD& a, VecD& x, VecD& y) -> PlaneD& { return a.set(x, y); });
  // The distance is worked out in Dbl and narrowed to Flt only at the end. Narrowing the operands
  // first would lose digits and give other bytes.
  GeoProp<Flt, VecD, PlaneD>("Flt MV.Dist(const MV.VecD&,const MV.PlaneD&)",
                             [](VecD& p, PlaneD& pl) { return Flt(DistPointPlane(p, pl.pos, pl.normal)); });
  GeoProp<Dbl, VecD2, VecD2>("Dbl MV.Dot(const MV.VecD2&,const MV.VecD2&)", [](VecD2& a, VecD2& b) { return Dot(a, b); });
  // With two vectors the plane passes through the origin and the second one is its normal, so the
  // distance is the dot product: point (0, 3, 0) with normal (0, 1, 0) gives 3.
  GeoProp<Flt, Vec, Vec>("Flt MV.DistPointPlane(const MV.Vec&,const MV.Vec&)", [](Vec& a, Vec& b) { return Dot(a, b); });
  // Moving a plane changes its position only; the normal is carried over bit for bit.
  GeoProp<Plane, Plane, Vec>("MV.Plane operator-(const MV.Plane&,const MV.Vec&)",
                             [](Plane& p, Vec& v) { return Plane(p.pos - v, p.normal); });
  // The pointer operands are null here: the fraction is not produced.
  GeoProp<Bool, Plane, Vec, Vec, Flt*>("Bool MV.SweepPlanePoint(const MV.Plane&,const MV.Vec&,const MV.Vec&,Flt*)",
                                       [](Plane& pl, Vec& move, Vec& point, Flt*&) {
                                         // A plane moving by move toward a resting point is the
                                         // same as the point moving by -move toward a resting
                                         // plane, so the engine's point sweep answers it with the
                                         // sign turned.
                                         return SweepPointPlane(point, -move, pl, nullptr, nullptr);
                                       });
}

TEST(BindGeometryPropertyTest, Edges) {
  GeoProp<Edge2&, Edge2>("MV.Edge2& MV.Edge2.reverse()", [](Edge2& e) -> Edge2& { return e.reverse(); });
  GeoProp<EdgeD&, EdgeD>("MV.EdgeD& MV.EdgeD.reverse()", [](EdgeD& e) -> EdgeD& { return e.reverse(); });
  // The form of the formula matters, not just its meaning. With ends 1e30 and 1 and s = 1, it
  // gives 1e30 + (1 - 1e30) = 0 in Flt, where a weighted sum of the ends would give 1.
  GeoProp<Vec2, Edge2, Flt>("MV.Vec2 MV.Edge2.lerp(Flt)const", [](Edge2& e, Flt s) { return e.p[0] + (e.p[1] - e.p[0]) * s; });
  GeoProp<VecD, EdgeD, Dbl>("MV.VecD MV.EdgeD.lerp(Dbl)const", [](EdgeD& e, Dbl s) { return e.p[0] + (e.p[1] - e.p[0]) * s; });
  GeoProp<Vec, Edge>("MV.Vec MV.Edge.dir()const", [](Edge& e) { Vec d = e.p[1] - e.p[0]; d.normalize(); return d; });
  // The ends are added before halving, so two ends at 3e38 overflow to infinity; the wrapper has
  // to give the same and not a tidier midpoint.
  GeoProp<Vec2, Edge2>("MV.Vec2 MV.Edge2.center()const", [](Edge2& e) { return (e.p[0] + e.p[1]) * 0.5f; });
  GeoProp<Flt, Edge>("Flt MV.Edge.length()const", [](Edge& e) { return Dist(e.p[0], e.p[1]); });
  // Works on a copy because the operands are compared after the call too, and this operator must
  // leave its edge unchanged.
  GeoProp<Edge2, Edge2, Vec2>("MV.Edge2 operator*(const MV.Edge2&,const MV.Vec2&)", [](Edge2& e, Vec2& v) { Edge2 c = e; return c *= v; });
  GeoProp<Edge2, Edge2, Vec2>("MV.Edge2 operator`(const MV.Edge2&,const MV.Vec2&)", [](Edge2& e, Vec2& v) { Edge2 c = e; return c /= v; });
  GeoProp<Edge2_I, Edge2>("MV.Edge2_I MV.Edge2_I.Edge2_I(const MV.Edge2&)", [](Edge2& e) { return Edge2_I(e.p[0], e.p[1], nullptr); });
  // The edge is first turned into an Edge_I, which the engine's function takes. The pointer
  // operand belongs to the text and the lambda passes null in its place.
  GeoProp<Bool, Vec, Edge, Vec*>("Bool MV.Cuts(const MV.Vec&,const MV.Edge&,MV.Vec*)", [](Vec& p, Edge& e, Vec*&) {
    return CutsPointEdge(p, Edge_I(e), nullptr);
  });
  GeoProp<Flt, Vec2, Edge2, DIST_TYPE*>("Flt MV.Dist(const MV.Vec2&,const MV.Edge2&,MV.DIST_TYPE*)",
                                        [](Vec2& p, Edge2& e, DIST_TYPE*&) { return DistPointEdge(p, e.p[0], e.p[1], nullptr); });
  // One height serves both ends, so the flat edge is lifted as a whole and stays level.
  GeoProp<Edge, Vec2, Vec2, Flt>("MV.Edge MV.Edge.Edge(const MV.Vec2&,const MV.Vec2&,Flt)",
                                 [](Vec2& a, Vec2& b, Flt z) { return Edge(Vec(a.x, a.y, z), Vec(b.x, b.y, z)); });
  GeoProp<Edge2, EdgeD2>("MV.Edge2 MV.Edge2.Edge2(const MV.EdgeD2&)",
                         [](EdgeD2& e) { return Edge2(Flt(e.p[0].x), Flt(e.p[0].y), Flt(e.p[1].x), Flt(e.p[1].y)); });
}

TEST(BindGeometryPropertyTest, TrianglesAndQuads) {
  // The corners are summed first and then scaled by a rounded third: 0.33333334 in Flt here, 1.0 /
  // 3 in Dbl below. Dividing by 3 could differ in the last bit.
  GeoProp<Vec, Tri>("MV.Vec MV.Tri.center()const", [](Tri& t) { return (t.p[0] + t.p[1] + t.p[2]) * 0.33333334f; });
  GeoProp<VecD, TriD>("MV.VecD MV.TriD.center()const", [](TriD& t) { return (t.p[0] + t.p[1] + t.p[2]) * (1.0 / 3); });
  // The brackets fix the order of the sums, because rounding depends on it: (1e30 - 1e30) + 1 is
  // 1, but 1e30 + (-1e30 + 1) is 0.
  GeoProp<Vec, Quad>("MV.Vec MV.Quad.center()const", [](Quad& q) { return (((q.p[0] + q.p[1]) + q.p[2]) + q.p[3]) * 0.25f; });
  GeoProp<Plane, Tri>("MV.Plane MV.Tri.plane()const", [](Tri& t) { return Plane(t.p[0], t.n); });
  // Edge 2 closes the triangle: it runs from corner 2 back to corner 0, and the opposite direction
  // would store the ends swapped.
  GeoProp<EdgeD2, TriD2>("MV.EdgeD2 MV.TriD2.edge2()const", [](TriD2& t) { return EdgeD2(t.p[2], t.p[0]); });
  // The normal comes from corners 0, 1 and 3; corner 2 has no part in it, so for a quad that is
  // not flat it describes the first three only.
  GeoProp<Quad&, Quad>("MV.Quad& MV.Quad.setNormal()", [](Quad& q) -> Quad& { q.n = GetNormal(q.p[0], q.p[1], q.p[3]); return q; });
  GeoProp<Tri, Quad>("MV.Tri MV.Quad.tri123()const", [](Quad& q) { return Tri(q.p[1], q.p[2], q.p[3], nullptr); });
  GeoProp<TriD2, QuadD2>("MV.TriD2 MV.QuadD2.tri013()const", [](QuadD2& q) { return TriD2(q.p[0], q.p[1], q.p[3]); });
  // Uses the normal stored in the triangle and does not work one out from the corners. With random
  // operands the two need not agree, so a wrapper that recomputed it would fail.
  GeoProp<Dbl, VecD, TriD>("Dbl MV.DistPointPlane(const MV.VecD&,const MV.TriD&)",
                           [](VecD& p, TriD& t) { return DistPointPlane(p, t.p[0], t.n); });
  GeoProp<Tri, Tri, Vec>("MV.Tri operator-(const MV.Tri&,const MV.Vec&)", [](Tri& t, Vec& v) { return t - v; });
  GeoProp<TriD, TriD, Dbl>("MV.TriD operator`(const MV.TriD&,Dbl)", [](TriD& t, Dbl s) { return t / s; });
}

TEST(BindGeometryPropertyTest, NumberPairs) {
  GeoProp<Number2, Number2, Number2>("MV.Number2 operator+(const MV.Number2&,const MV.Number2&)",
                                     [](Number2& a, Number2& b) { return a + b; });
  GeoProp<Number3, Number3, Number3>("MV.Number3 operator`(const MV.Number3&,const MV.Number3&)",
                                     [](Number3& a, Number3& b) { return a / b; });
  // The single number stands on the left, and subtraction does not allow a swap: 5 - (1, 2) is (4,
  // 3), whereas (1, 2) - 5 is (-4, -3).
  GeoProp<Number2, Number, Number2>("MV.Number2 operator-(const MV.Number&,const MV.Number2&)",
                                    [](Number& n, Number2& a) { return n - a; });
  GeoProp<Number3, Number3, Number>("MV.Number3 operator*(const MV.Number3&,const MV.Number&)",
                                    [](Number3& a, Number& n) { return a * n; });
  // The Dbl is made into a Number first and then divides both parts, so the division follows the
  // rules of Number and not those of plain Dbl.
  GeoProp<Number2, Number2, Dbl>("MV.Number2 operator`(const MV.Number2&,Dbl)",
                                 [](Number2& a, Dbl d) { return a / Number(d); });
  GeoProp<Number3, Dbl, Number3>("MV.Number3 operator-(Dbl,const MV.Number3&)",
                                 [](Dbl d, Number3& a) { return Number(d) - a; });
}

// Every text of the reviewed geometry list that returns or builds a class by
// value: with a null result address the instruction only advances, and no
// byte of the operands changes.
TEST(BindGeometryPropertyTest, WithoutAResultAddressNoByValueTextWrites) {
  // The call returns how many texts it checked. The lower bound matters because a list that was
  // empty or could not be read would otherwise pass without testing a single text.
  EXPECT_GT(CheckByValueTextsWithoutResult("geometry_binding_texts.txt", 64), 150);
}
