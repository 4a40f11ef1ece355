// The engine's pseudo-random generator and the global `Random`.
//
// A generator built from given seeds repeats its sequence exactly: the update
// rule and the order in which every operation draws are fixed, and saved
// placements and tests rely on them. One generator belongs to one thread at a
// time (no lock).
#pragma once
#include "math/vec.h"

namespace MV {
struct Ball;
struct Box;
struct Capsule;
struct Circle;
struct Cone;
struct Edge;
struct Pyramid;
struct Quad2;
struct Quad;
struct OBox;
struct Rect;
struct Shape;
struct Torus;
struct Tube;
struct Tri2;
struct Tri;
struct MeshBase;
struct MeshRender;
struct MeshPart;
struct Mesh;
struct CSkeleton;

struct Randomizer {
  UInt s0, s1, s2; // the whole state

  Randomizer() = default; // leaves the state unset
  constexpr Randomizer(UInt a, UInt b, UInt c) : s0(a), s1(b), s2(c) {}

  // Seeds from a fresh system UUID (its bytes 0..11, little-endian words).
  Randomizer& randomize();

  // One draw.
  UInt operator()() {
    UInt a = ((s0 - 0x20589AFBu) >> 9) ^ (s0 << 11) ^ (s0 & 0x007FFFFFu);
    UInt b = ((((s1 - 0x6EB7856Du) >> 2) ^ (s1 & 0x3FFFFFE0u)) >> 5) ^ (s1 << 4);
    UInt c = ((s2 + 0x322B44B1u) >> 3) ^ (s2 & 0x1FFFFFFFu) ^ (s2 << 5);
    s0 = a;
    s1 = b;
    s2 = c;
    return a ^ b ^ c;
  }
  // 0 .. n-1; n = 0 gives 0 without a draw.
  UInt operator()(UInt n) { return n ? (*this)() % n : 0; }
  // min .. max inclusive. The range is counted in 32 bits, so max < min wraps
  // around, and the full Int range (a count of 2^32, i.e. 0) gives min without
  // a draw.
  Int operator()(Int min, Int max) {
    UInt r = UInt(max) - UInt(min) + 1;
    return r ? Int(UInt(min) + (*this)() % r) : min;
  }

  // 0 .. 1, both ends included.
  Flt f() { return Flt(Dbl((*this)()) * (1.0 / 4294967295.0)); }
  Flt f(Flt x) { return x * f(); }
  Flt f(Flt min, Flt max) { return min + f() * (max - min); }

  // Components drawn from the last to the first: y before x, z before y.
  Vec2 vec2();
  Vec2 vec2(Flt s);
  Vec2 vec2(Flt min, Flt max);
  Vec  vec();
  Vec  vec(Flt s);
  Vec  vec(Flt min, Flt max);

  // A direction within the cone of half-angle `angle` (or of an angle drawn
  // from min .. max) around the unit direction d; the angle is uniform, so
  // the directions are denser near d than uniform over the cap.
  Vec dir(const Vec& d, Flt angle);
  Vec dir(const Vec& d, Flt min, Flt max);

  // Points in and on shapes: inside (inside true) or on the boundary.
  // An edge: one draw, the fraction from p[0] to p[1].
  Vec  operator()(const Edge& edge);
  // Inside: y is drawn first, then x. Boundary: one draw walks the bottom,
  // top, left and right sides in this order.
  Vec2 operator()(const Rect& rect, Bool inside);
  // Triangles: inside two draws (folded back into the triangle when their sum
  // passes 1); boundary one draw walks the sides from corner 0. Quads: one
  // draw picks tri013 or tri123 by area, or one draw walks the four sides.
  Vec2 operator()(const Tri2& tri, Bool inside);
  Vec  operator()(const Tri& tri, Bool inside);
  Vec2 operator()(const Quad2& quad, Bool inside);
  Vec  operator()(const Quad& quad, Bool inside);
  // Inside: the depth first (cube root, uniform by volume), then the two
  // cross-section coordinates. Boundary: one draw over the whole area picks
  // the base (and gives one coordinate) or a side by the low bits of a draw.
  Vec  operator()(const Pyramid& pyramid, Bool inside);
  // Inside: uniform over the disc (the angle, then the distance); boundary:
  // one draw, the angle.
  Vec2 operator()(const Circle& circle, Bool inside);
  // Inside: vec() scaled by the size. Boundary: one draw picks a face in
  // proportion to the face areas, two more place the point on it.
  Vec  operator()(const Box& box, Bool inside);
  // The Box point of its box, transformed by its matrix.
  Vec  operator()(const OBox& obox, Bool inside);
  // Inside: uniform over the volume (the height, then a disc point).
  // Boundary: a disc or the side wall, in proportion to their areas.
  Vec  operator()(const Cone& cone, Bool inside);

  // Round shapes (math/random_round.cpp).
  // A point on the ball's surface between the heights min_y*r and max_y*r
  // (-1 and 1: the whole sphere), uniform by area: the angle around y is
  // drawn first, then the height.
  Vec sphere(const Ball& ball, Flt min_y, Flt max_y);
  // Angle around y, height, then (inside) the distance: uniform over the
  // surface or the volume.
  Vec operator()(const Ball& ball, Bool inside);
  // The disc point across the axis, then the height; the boundary is the
  // side wall only (no caps).
  Vec operator()(const Tube& tube, Bool inside);
  // One draw picks the middle tube or the caps by their share of the area
  // (or volume), then the tube or ball point; a ball point goes to the cap on
  // its side of the equator.
  Vec operator()(const Capsule& capsule, Bool inside);
  // The disc point of the tube's cross-section, then the ring angle (uniform,
  // not weighted by the radius).
  Vec operator()(const Torus& torus, Bool inside);

  // By the shape's kind (math/random_shape.cpp): a point is returned as it
  // is, a rect or circle point at z 0, none and a plane give (0, 0, 0)
  // without a draw.
  Vec operator()(const Shape& shape, Bool inside);

  // The mesh forms are defined by the animation library (they pose skinned
  // vertices with the skeleton), in animation/random_mesh.cpp.
  // A point inside a face of the mesh, (0, 0, 0) when there is none. The
  // face is picked by index, not by area. With skel, skinned vertices are
  // first placed by their main bone: the first bone byte when its weight is
  // >= 0.5, else the second; byte 0 and bytes naming no bone give the
  // skeleton's root matrix, byte i bone i-1. A face naming a vertex that is
  // not there also gives (0, 0, 0).
  // The MeshBase form draws everything from the global Random.
  Vec operator()(const MeshBase& mesh, const CSkeleton* skel);
  // Picks the triangle with the global Random and draws the point inside it
  // from this generator. Bone bytes of a mesh split into bone groups go
  // through the remap table of the triangle's group first. (0, 0, 0) when
  // the buffers cannot be locked or do not hold the triangle.
  Vec operator()(MeshRender& mesh, const CSkeleton* skel);
  // The MeshBase form when it has faces, else the MeshRender form.
  Vec operator()(MeshPart& part, const CSkeleton* skel);
  // A part picked by this generator, then the MeshPart form.
  Vec operator()(Mesh& mesh, const CSkeleton* skel);
};

// The program's generator; start-up seeds it with randomize().
extern Randomizer Random;

inline Flt RandomF() { return Random.f(); }
inline Flt RandomF(Flt x) { return Random.f(x); }
inline Flt RandomF(Flt min, Flt max) { return Random.f(min, max); }
} // namespace MV
