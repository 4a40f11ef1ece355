// Shape: the tagged value, its dispatched operations, text and file forms,
// the pairwise Dist and Cuts, bone shapes and the shapes made from shapes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/str.h"
#include "file/file.h"
#include "math/shape.h"
#include "math/tri.h"

using namespace MV;

namespace {
std::string Txt(const Str& s) {
  Str8 t(s);
  // A std::string must not be built from a null pointer, so a null t() reads as the empty string.
  return t() ? t() : "";
}
// A null name becomes "<null>", which stays distinct from an empty string and lets the name table
// in TypeNames hold an entry for SHAPE_NONE.
std::string Txt(CChar* t) { return t ? Txt(Str(t)) : "<null>"; }
// Stricter than comparing values: it covers the type and all the storage, even bytes the held
// shape does not use, and tells 0 from -0. Tests use it where an operation must leave a shape
// exactly as it was.
Bool Same(const Shape& a, const Shape& b) { return std::memcmp(&a, &b, sizeof(Shape)) == 0; }

Pyramid APyramid() { return Pyramid(0.5f, 2, Vec(1, 2, 3), !Vec(0.2f, 1, 0.3f)); }
OBox AnOBox() {
  Matrix m;
  m.setRotate(!Vec(1, 2, 3), 0.7f).move(Vec(1, -2, 0.5f));
  return OBox(Box(Vec(-1, -0.5f, -2), Vec(1.5f, 0.5f, 1)), m);
}

// One shape of every kind (none first), with members in general position.
std::vector<Shape> EveryKind() {
  // The order must follow the SHAPE_TYPE values, since later tests pick entries with
  // all[SHAPE_TORUS] and the like. A new kind goes at the place its value gives, and the tables of
  // 14 entries below have to grow with it.
  return {
      Shape(),
      Shape(Vec(1, 2, 3)),
      Shape(Edge(Vec(-1, 0.5f, 2), Vec(3, 1, -1))),
      Shape(Rect(-1, -2, 3, 0.5f)),
      Shape(Box(Vec(-1, -2, -3), Vec(2, 1, 0.5f))),
      Shape(AnOBox()),
      Shape(Circle(1.5f, 0.5f, -1)),
      Shape(Ball(1.25f, Vec(0.5f, 1, -2))),
      Shape(Capsule(0.5f, 3, Vec(1, 0, 1), !Vec(1, 1, 0))),
      Shape(Tube(0.75f, 2, Vec(-1, 1, 0), !Vec(0, 1, 1))),
      Shape(Torus(2, 0.5f, Vec(0, 1, 2), !Vec(1, 0, 1))),
      Shape(Cone(1, 0.25f, 2, Vec(1, 1, 1), !Vec(0, 0, 1))),
      Shape(APyramid()),
      Shape(Plane(Vec(0, 1, 0), !Vec(0, 1, 0.2f))),
  };
}

// --- names, text -----------------------------------------------------------------------------------
TEST(Shape, TypeNames) {
  const char* names[] = {"<null>", "Point", "Edge", "Rectangle", "Box",  "OrientedBox", "Circle",
                         "Ball",   "Capsule", "Tube", "Torus",    "Cone", "Pyramid",     "Plane"};
  for (Int t = 0; t < 14; t++) EXPECT_EQ(Txt(ShapeTypeName(SHAPE_TYPE(t))), names[t]) << t;
  EXPECT_EQ(ShapeTypeName(SHAPE_NONE), nullptr);
  // 14 and -1 lie just outside the valid range 0 to 13, so both bounds of the lookup are tested.
  EXPECT_EQ(ShapeTypeName(SHAPE_TYPE(14)), nullptr);
  EXPECT_EQ(ShapeTypeName(SHAPE_TYPE(-1)), nullptr);
  Shape s;
  EXPECT_EQ(s.type, SHAPE_NONE);
  EXPECT_EQ(sizeof(s.type), 4u);
}

TEST(Shape, TextForms) {
  Ball b(1.5f, Vec(1, 2, 3));
  EXPECT_EQ(Txt(Shape(b).asText(true)), "Ball(Radius: 1.500, Pos: 1.000, 2.000, 3.000)");
  EXPECT_EQ(Txt(Shape(b).asText(false)), Txt(b.asText()));
  EXPECT_EQ(Txt(Shape(Vec(1, 2, 3)).asText()), "1.000, 2.000, 3.000");
  EXPECT_EQ(Txt(Shape(Vec(1, 2, 3)).asText(true)), "Point(1.000, 2.000, 3.000)");
  EXPECT_EQ(Txt(Pyramid(0.5f, 2, Vec(1, 2, 3), Vec(0, 0, 1)).asText()),
            "Scale: 0.500, Height: 2.000, Pos: 1.000, 2.000, 3.000, Dir: 0.000, 0.000, 1.000");
  EXPECT_EQ(Txt(Shape(AnOBox()).asText()), Txt(AnOBox().box.asText())); // the matrix is left out
  EXPECT_EQ(Txt(Shape().asText(true)), "");
  EXPECT_EQ(Txt(Shape().asText(false)), "");
  Shape bad;
  // A type with no name and no member must still give an empty text, without brackets around
  // nothing.
  bad.type = SHAPE_TYPE(20);
  EXPECT_EQ(Txt(bad.asText(true)), "");
  // Every kind's text is its own, wrapped in its name.
  for (const Shape& s : EveryKind()) {
    // None has to be skipped: its wrapped text is empty, while the expression below would build
    // "<null>()" for it.
    if (s.type == SHAPE_NONE) continue;
    EXPECT_EQ(Txt(s.asText(true)), Txt(ShapeTypeName(s.type)) + "(" + Txt(s.asText()) + ")");
  }
  EXPECT_EQ(Txt(Shape(Plane(Vec(1, 0, 0), Vec(0, 1, 0))).asText()), Txt(Plane(Vec(1, 0, 0), Vec(0, 1, 0)).asText()));
  EXPECT_EQ(Txt(Shape(Rect(1, 2, 3, 4)).asText()), "Min: 1.000, 2.000, Max: 3.000, 4.000");
}

// --- file form -------------------------------------------------------------------------------------
TEST(Shape, SaveLoadEveryKindBitForBit) {
  // Bytes per kind, indexed by type: 4 for each float stored. An edge has 6 floats and takes 24,
  // an oriented box has 6 for the box and 12 for the matrix and takes 72. A field added to a shape
  // changes its entry here and the file form with it.
  const Int member_bytes[14] = {0, 12, 24, 16, 24, 72, 12, 16, 32, 32, 32, 36, 44, 24};
  for (const Shape& s : EveryKind()) {
    File f;
    f.writeMem();
    ASSERT_TRUE(s.save(f));
    ASSERT_EQ(f.size(), 2 + member_bytes[s.type]) << s.type;
    f.pos(0);
    EXPECT_EQ(f.getByte(), 0);                // version
    EXPECT_EQ(f.getByte(), Byte(s.type));     // type
    if (s.type != SHAPE_NONE) {
      // 72 is the largest entry of member_bytes, so the buffer fits any kind.
      Byte raw[72];
      f.get(raw, member_bytes[s.type]);
      // The members share their storage, so the address of point serves as the start of whichever
      // one is held.
      EXPECT_EQ(std::memcmp(raw, &s.point, member_bytes[s.type]), 0); // raw floats in field order
    }
    f.pos(0);
    Shape back;
    std::memset(&back, 0xCD, sizeof(back));
    // Puts a valid type over the junk. For the kinds other than the ball it is the wrong one, so
    // load has to replace the type and cannot just fill the member already selected.
    back.type = SHAPE_BALL;
    ASSERT_TRUE(back.load(f)) << s.type;
    EXPECT_EQ(back.type, s.type);
    // For none the length is 0 and this holds trivially; there the type check above does the work.
    EXPECT_EQ(std::memcmp(&back.point, &s.point, member_bytes[s.type]), 0) << s.type;
    EXPECT_TRUE(f.end());
  }
}

TEST(Shape, FileFieldOrder) {
  File f;
  f.writeMem();
  // Two shapes go into one file back to back. The reads below run straight from the first into the
  // second, so they also show that a shape takes up no more than its two leading bytes and its
  // member.
  Shape(Capsule(1, 2, Vec(3, 4, 5), Vec(6, 7, 8))).save(f);
  Shape(Pyramid(0.5f, 2, Vec(1, 2, 3), Vec(0, 0, 1))).save(f);
  f.pos(0);
  f.getByte();
  EXPECT_EQ(f.getByte(), 8);
  for (Flt v : {1, 2, 3, 4, 5, 6, 7, 8}) EXPECT_EQ(f.getFlt(), v);
  f.getByte();
  EXPECT_EQ(f.getByte(), 12);
  // The perpendicular is not a constructor argument, so its expected value is taken from a second
  // pyramid built with the same numbers.
  Pyramid p(0.5f, 2, Vec(1, 2, 3), Vec(0, 0, 1));
  // direction, perpendicular, position, scale, height
  for (Flt v : {p.dir.x, p.dir.y, p.dir.z, p.perp.x, p.perp.y, p.perp.z, 1.f, 2.f, 3.f, 0.5f, 2.f}) EXPECT_EQ(f.getFlt(), v);
}

TEST(Shape, NoneIsTwoZeroBytes) {
  File f;
  f.writeMem();
  ASSERT_TRUE(Shape().save(f));
  ASSERT_EQ(f.size(), 2);
  f.pos(0);
  EXPECT_EQ(f.getByte(), 0);
  EXPECT_EQ(f.getByte(), 0);
  Shape bad;
  bad.type = SHAPE_TYPE(14); // no member size to write
  File g;
  g.writeMem();
  EXPECT_FALSE(bad.save(g));
  // The type is rejected before anything is written: not even the version byte may reach the file.
  EXPECT_EQ(g.size(), 0);
}

TEST(Shape, CorruptInputsLoadAsNone) {
  Shape ball(Ball(1, Vec(2, 3, 4)));
  File whole;
  whole.writeMem();
  ball.save(whole);
  // A good ball is 18 bytes: version, type and 16 bytes of member. The "one byte short" case is
  // cut from it.
  std::vector<Byte> good(whole.size());
  whole.pos(0);
  whole.get(good.data(), Int(good.size()));

  // Each case should fail for one reason. "version 1 with a ball", for example, has the full 18
  // bytes of a ball, so its length cannot be what makes load refuse it.
  struct Case {
    const char* what;
    std::vector<Byte> bytes;
  } cases[] = {
      {"empty", {}},
      {"version only", {0}},
      {"version 1", {1, 0}},
      {"version 1 with a ball", {1, 7, 0, 0, 128, 63, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"type 14", {0, 14}},
      {"type 255", {0, 255}},
      {"ball one byte short", std::vector<Byte>(good.begin(), good.end() - 1)},
      {"ball without member", {0, 7}},
      {"obox half there", {0, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    File f(c.bytes.data(), UInt(c.bytes.size()));
    // Starts as a valid ball, so SHAPE_NONE afterwards proves that a failed load resets the target
    // and does not leave the old shape in place.
    Shape s = ball;
    EXPECT_FALSE(s.load(f)) << c.what;
    EXPECT_EQ(s.type, SHAPE_NONE) << c.what;
  }
  // Every kind cut short by one byte fails.
  for (const Shape& s : EveryKind()) {
    if (s.type == SHAPE_NONE) continue;
    File f;
    f.writeMem();
    s.save(f);
    std::vector<Byte> b(f.size() - 1);
    f.pos(0);
    f.get(b.data(), Int(b.size()));
    File r(b.data(), UInt(b.size()));
    Shape back = s;
    EXPECT_FALSE(back.load(r)) << s.type;
    EXPECT_EQ(back.type, SHAPE_NONE);
  }
}

// --- dispatched operations -------------------------------------------------------------------------
TEST(Shape, MeasuresFollowTheHeldShape) {
  for (const Shape& s : EveryKind()) {
    // Both start at 0, which stays the expected value for kinds without a case (none, point, edge,
    // plane). Rect and circle set only the area, as flat shapes have no volume.
    Flt area = 0, volume = 0;
    switch (s.type) {
      case SHAPE_RECT: area = s.rect.w() * s.rect.h(); break;
      case SHAPE_BOX: area = s.box.area(); volume = s.box.volume(); break;
      case SHAPE_OBOX: area = s.obox.area(); volume = s.obox.volume(); break;
      case SHAPE_CIRCLE: area = Flt(PID * s.circle.r * s.circle.r); break;
      case SHAPE_BALL: area = s.ball.area(); volume = s.ball.volume(); break;
      case SHAPE_CAPSULE: area = s.capsule.area(); volume = s.capsule.volume(); break;
      case SHAPE_TUBE: area = s.tube.area(); volume = s.tube.volume(); break;
      case SHAPE_TORUS: area = s.torus.area(); volume = s.torus.volume(); break;
      case SHAPE_CONE: area = s.cone.area(); volume = s.cone.volume(); break;
      case SHAPE_PYRAMID: area = s.pyramid.area(); volume = s.pyramid.volume(); break;
      default: break;
    }
    EXPECT_EQ(s.area(), area) << s.type;
    EXPECT_EQ(s.volume(), volume) << s.type;
    EXPECT_GE(area, 0);
  }
}

TEST(Shape, PosAndMoves) {
  // Indexed by type. The edge gives its midpoint: x is (-1 + 3) / 2 = 1 and y is (0.5 + 1) / 2 =
  // 0.75. Rect and box give their centres in the same way. The plane gives zero although its own
  // pos is (0, 1, 0).
  const Vec expected_pos[14] = {
      Vec(0, 0, 0), Vec(1, 2, 3), Vec(1, 0.75f, 0.5f), Vec(1, -0.75f, 0), Vec(0.5f, -0.5f, -1.25f),
      AnOBox().center(), Vec(0.5f, -1, 0), Vec(0.5f, 1, -2), Vec(1, 0, 1), Vec(-1, 1, 0), Vec(0, 1, 2), Vec(1, 1, 1),
      Vec(1, 2, 3), Vec(0, 0, 0)};
  const Vec target(5, -4, 3);
  for (const Shape& s : EveryKind()) {
    EXPECT_TRUE(Equal(s.pos(), expected_pos[s.type])) << s.type;
    Shape m = s;
    m.pos(target);
    if (s.type == SHAPE_NONE || s.type == SHAPE_PLANE) {
      EXPECT_TRUE(Same(m, s)) << s.type; // a plane ignores moves
      continue;
    }
    Vec want = target;
    if (s.type == SHAPE_RECT || s.type == SHAPE_CIRCLE) want.z = 0; // they have no z
    EXPECT_TRUE(Equal(m.pos(), want, 1e-5f)) << s.type;
    // Moves back by the same offset, which tests operator- against the pos setter. For rects and
    // circles the offset has a z of 3, which they drop.
    Shape back = m - (target - s.pos());
    EXPECT_TRUE(Equal(back.pos(), s.pos(), 1e-5f)) << s.type;
  }
  // A plane is not moved, scaled or transformed.
  Shape p(Plane(Vec(1, 2, 3), Vec(0, 1, 0)));
  Matrix m;
  m.setRotateX(1).move(Vec(1, 1, 1));
  EXPECT_TRUE(Same(p + Vec(1, 1, 1), p));
  EXPECT_TRUE(Same(p * 3.0f, p));
  EXPECT_TRUE(Same(p / 3.0f, p));
  EXPECT_TRUE(Same(p * m, p));
  EXPECT_TRUE(Same(p * m.orn(), p));
  // Zero even though the plane holds (1, 2, 3): pos() does not read plane.pos.
  EXPECT_EQ(p.pos(), Vec(0, 0, 0));
}

TEST(Shape, ScalesAndTransforms) {
  Matrix m;
  m.setRotateY(0.6f).scale(2).move(Vec(1, -1, 3));
  for (const Shape& s : EveryKind()) {
    // b must match a, as dividing by 0.5 is doubling. t goes through the full matrix, t3 through
    // its orientation alone, so the two matrix overloads are both run.
    Shape a = s * 2.0f, b = s / 0.5f, t = s * m, t3 = s * m.orn();
    switch (s.type) {
      case SHAPE_POINT: EXPECT_EQ(a.point, s.point * 2); EXPECT_EQ(t.point, s.point * m); break;
      case SHAPE_EDGE: EXPECT_EQ(a.edge.p[1], s.edge.p[1] * 2); EXPECT_EQ(t.edge.p[0], s.edge.p[0] * m); break;
      // Rects and circles do scale by a number, but both matrix forms leave a rect untouched,
      // rotation and move included.
      case SHAPE_RECT: EXPECT_EQ(a.rect.max, s.rect.max * 2); EXPECT_TRUE(Same(t, s)); EXPECT_TRUE(Same(t3, s)); break;
      case SHAPE_CIRCLE:
        EXPECT_EQ(a.circle.r, s.circle.r * 2);
        EXPECT_EQ(a.circle.pos, s.circle.pos * 2);
        EXPECT_TRUE(Same(t, s));
        break;
      case SHAPE_OBOX:
        EXPECT_TRUE(Equal(t.obox.matrix.x.length(), 1.0f)); // renormalised: mul(m, false)
        // With the axes back at unit length the matrix no longer carries the factor 2, so the box
        // must have taken it. The box's own centre, (0.25, 0, -0.5), is off zero, so a lost factor
        // would put this centre in the wrong place.
        EXPECT_TRUE(Equal(t.obox.center(), s.obox.center() * m, 1e-4f));
        break;
      case SHAPE_BALL: EXPECT_EQ(t.ball.r, (s.ball * m).r); break;
      case SHAPE_CAPSULE: EXPECT_EQ(t.capsule.h, (s.capsule * m).h); break;
      case SHAPE_TUBE: EXPECT_EQ(t3.tube.up, (s.tube * m.orn()).up); break;
      case SHAPE_TORUS: EXPECT_EQ(t.torus.R, (s.torus * m).R); break;
      case SHAPE_CONE: EXPECT_EQ(t.cone.pos, (s.cone * m).pos); break;
      case SHAPE_PYRAMID: EXPECT_EQ(a.pyramid.h, s.pyramid.h * 2); EXPECT_EQ(t.pyramid.pos, (s.pyramid * m).pos); break;
      case SHAPE_BOX: EXPECT_EQ(t.box.min, (s.box * m).min); break;
      default: EXPECT_TRUE(Same(a, s)); break;
    }
    if (s.type != SHAPE_NONE && s.type != SHAPE_PLANE) {
      EXPECT_TRUE(Equal(a.pos(), b.pos(), 1e-5f)) << s.type; // / 0.5 is * 2
      // Doubling must enlarge the area, except for points and edges, which have none and stay at
      // 0.
      EXPECT_EQ(a.area() > s.area() || s.area() == 0, true) << s.type;
    }
  }
}

TEST(Shape, Extend) {
  for (const Shape& s : EveryKind()) {
    Shape e = s;
    e.extend(0.25f);
    switch (s.type) {
      case SHAPE_RECT: EXPECT_EQ(e.rect.min.x, s.rect.min.x - 0.25f); break;
      case SHAPE_BOX: EXPECT_EQ(e.box.max.z, s.box.max.z + 0.25f); break;
      case SHAPE_OBOX: EXPECT_EQ(e.obox.box.min.y, s.obox.box.min.y - 0.25f); break;
      case SHAPE_CIRCLE: EXPECT_EQ(e.circle.r, s.circle.r + 0.25f); break;
      case SHAPE_BALL: EXPECT_EQ(e.ball.r, s.ball.r + 0.25f); break;
      // h gains twice the amount and r gains it once: extending by 0.25 takes h from 3 to 3.5 and
      // r from 0.5 to 0.75. The tube follows the same rule.
      case SHAPE_CAPSULE: EXPECT_EQ(e.capsule.r, s.capsule.r + 0.25f); EXPECT_EQ(e.capsule.h, s.capsule.h + 0.5f); break;
      case SHAPE_TUBE: EXPECT_EQ(e.tube.r, s.tube.r + 0.25f); EXPECT_EQ(e.tube.h, s.tube.h + 0.5f); break;
      case SHAPE_TORUS: EXPECT_EQ(e.torus.r, s.torus.r + 0.25f); EXPECT_EQ(e.torus.R, s.torus.R); break;
      default: EXPECT_TRUE(Same(e, s)) << s.type; break; // none, point, edge, cone, pyramid, plane
    }
  }
}

TEST(Shape, MirrorsAreTheirOwnInverse) {
  for (const Shape& s : EveryKind())
    for (Int axis = 0; axis < 3; axis++) {
      Shape m = s;
      auto mirror = [&](Shape& x) -> Shape& { return axis == 0 ? x.mirrorX() : axis == 1 ? x.mirrorY() : x.mirrorZ(); };
      mirror(m);
      Shape back = m;
      mirror(back);
      // An exact match can be asked for because mirroring only flips signs and swaps bounds, so
      // nothing is rounded.
      EXPECT_TRUE(Same(back, s)) << s.type << " axis " << axis;
      // The reference point is mirrored too (rects and circles have no z).
      if (s.type != SHAPE_NONE && s.type != SHAPE_PLANE) {
        Vec want = s.pos();
        if (axis < 2 || (s.type != SHAPE_RECT && s.type != SHAPE_CIRCLE)) want[axis] = -want[axis];
        EXPECT_TRUE(Equal(m.pos(), want, 1e-5f)) << s.type << " axis " << axis;
      }
    }
  // Negating turns the bounds around: y from 2 to 5 becomes -5 to -2, so min and max must trade
  // places on that axis or the box would be inside out.
  Shape b(Box(Vec(1, 2, 3), Vec(4, 5, 6)));
  b.mirrorY();
  EXPECT_EQ(b.box.min, Vec(1, -5, 3));
  EXPECT_EQ(b.box.max, Vec(4, -2, 6));
  Shape r(Rect(1, 2, 3, 4));
  // Mirrors a temporary copy, so r itself stays unchanged for the comparison.
  EXPECT_TRUE(Same(Shape(r).mirrorZ(), r));
  Shape c(Capsule(1, 4, Vec(1, 2, 3), !Vec(1, 1, 0)));
  c.mirrorX();
  EXPECT_EQ(c.capsule.pos, Vec(-1, 2, 3));
  EXPECT_EQ(c.capsule.up.x, -(!Vec(1, 1, 0)).x);
  Shape pl(Plane(Vec(1, 2, 3), Vec(0, 0, 1)));
  pl.mirrorZ();
  // Unlike moves and scales, mirroring does change a plane: both its position and its normal flip.
  EXPECT_EQ(pl.plane.pos, Vec(1, 2, -3));
  EXPECT_EQ(pl.plane.normal, Vec(0, 0, -1));
}

TEST(Shape, AsMatrix) {
  auto same = [](const Matrix& a, const Matrix& b) {
    return Equal(a.x, b.x, 1e-5f) && Equal(a.y, b.y, 1e-5f) && Equal(a.z, b.z, 1e-5f) && Equal(a.pos, b.pos, 1e-5f);
  };
  std::vector<Shape> all = EveryKind();
  // Scratch matrix. setPosDir and setPosUp overwrite it and hand it back, and each result is
  // compared before the next call reuses it.
  Matrix m;
  EXPECT_TRUE(same(all[SHAPE_NONE].asMatrix(), MatrixIdentity));
  EXPECT_TRUE(same(all[SHAPE_POINT].asMatrix(), Matrix(Vec(1, 2, 3))));
  // The matrix of an edge sits at its first point, (-1, 0.5, 2), and not at the midpoint that
  // pos() returns.
  EXPECT_TRUE(same(all[SHAPE_EDGE].asMatrix(), m.setPosDir(all[SHAPE_EDGE].edge.p[0], all[SHAPE_EDGE].edge.dir())));
  EXPECT_TRUE(same(all[SHAPE_RECT].asMatrix(), Matrix(Vec(1, -0.75f, 0))));
  EXPECT_TRUE(same(all[SHAPE_BOX].asMatrix(), Matrix(all[SHAPE_BOX].box.center())));
  // The position is the centre of the box in world space, which differs from matrix.pos whenever
  // the inner box is not centred on zero, as here.
  EXPECT_TRUE(same(all[SHAPE_OBOX].asMatrix(), Matrix(AnOBox().matrix.orn(), AnOBox().center())));
  EXPECT_TRUE(same(all[SHAPE_CIRCLE].asMatrix(), Matrix(Vec(0.5f, -1, 0))));
  EXPECT_TRUE(same(all[SHAPE_BALL].asMatrix(), Matrix(Vec(0.5f, 1, -2))));
  const Capsule& c = all[SHAPE_CAPSULE].capsule;
  EXPECT_TRUE(same(all[SHAPE_CAPSULE].asMatrix(), m.setPosUp(c.pos, c.up)));
  const Cone& k = all[SHAPE_CONE].cone;
  EXPECT_TRUE(same(all[SHAPE_CONE].asMatrix(), m.setPosUp(k.pos, k.up)));
  EXPECT_TRUE(same(all[SHAPE_PYRAMID].asMatrix(), Matrix(static_cast<const OrientP&>(APyramid()))));
  const Plane& p = all[SHAPE_PLANE].plane;
  // Here the plane's stored position is used, though pos() reports zero for the same plane.
  EXPECT_TRUE(same(all[SHAPE_PLANE].asMatrix(), m.setPosUp(p.pos, p.normal)));
}

// --- pairs -----------------------------------------------------------------------------------------
TEST(Shape, DistPairs) {
  Shape pt(Vec(0, -2, 0)), pl(Plane(Vec(0, 0, 0), Vec(0, 1, 0)));
  EXPECT_FLOAT_EQ(Dist(pt, pl), -2); // signed: behind the plane
  EXPECT_FLOAT_EQ(Dist(pl, pt), -2);
  Shape box(Box(Vec(0, 0, 0), Vec(1, 1, 1))), ball(Ball(1, Vec(4, 0.5f, 0.5f)));
  // The facing side of the box is at x = 1 and the ball's centre at x = 4 with radius 1, so the
  // gap is 4 - 1 - 1 = 2.
  EXPECT_FLOAT_EQ(Dist(box, ball), 2);
  EXPECT_FLOAT_EQ(Dist(Shape(Vec(3, 0.5f, 7)), Shape(Rect(0, 0, 1, 1))), 2); // x and y only
  EXPECT_FLOAT_EQ(Dist(Shape(Vec(0, 5, 9)), Shape(Circle(1, 0, 0))), 4);
  EXPECT_FLOAT_EQ(Dist(Shape(Vec(0, 0, 0)), Shape(Vec(3, 4, 0))), 5);
  // Kinds no pair supports, and unsupported pairs, give 0.
  std::vector<Shape> all = EveryKind();
  for (const Shape& s : all) {
    EXPECT_EQ(Dist(all[SHAPE_TORUS], s), 0) << s.type;
    EXPECT_EQ(Dist(s, all[SHAPE_TUBE]), 0) << s.type;
    EXPECT_EQ(Dist(s, all[SHAPE_CONE]), 0) << s.type;
    EXPECT_EQ(Dist(s, all[SHAPE_PYRAMID]), 0) << s.type;
    EXPECT_EQ(Dist(s, all[SHAPE_NONE]), 0) << s.type;
  }
  // Moved 50 units apart and still 0: for this pair the result means "not supported", not
  // "touching". A caller cannot tell the two apart from the number alone.
  EXPECT_EQ(Dist(all[SHAPE_BOX], all[SHAPE_OBOX] + Vec(50, 0, 0)), 0);
  EXPECT_EQ(Dist(all[SHAPE_PLANE], all[SHAPE_PLANE] + Vec(0, 0, 0)), 0);
  // Supported pairs agree with their own functions.
  const Shape &e = all[SHAPE_EDGE], &o = all[SHAPE_OBOX], &c = all[SHAPE_CAPSULE];
  EXPECT_EQ(Dist(e, o), Dist(e.edge, o.obox));
  // The dispatcher has to swap the operands here, since the function for this pair takes the
  // oriented box first.
  EXPECT_EQ(Dist(c, o), Dist(o.obox, c.capsule));
  EXPECT_EQ(Dist(c, all[SHAPE_PLANE]), Dist(c.capsule, all[SHAPE_PLANE].plane));
  EXPECT_EQ(Dist(all[SHAPE_RECT], all[SHAPE_CIRCLE]), Dist(all[SHAPE_RECT].rect, all[SHAPE_CIRCLE].circle));
}

TEST(Shape, CutsPairs) {
  Shape p(Vec(1, 1, 1));
  EXPECT_FALSE(Cuts(p, p)); // a point never cuts a point
  Shape e(Edge(Vec(0, 0, 0), Vec(1, 1, 1)));
  // Two equal edges overlap along their whole length and still do not cut, so false does not prove
  // that shapes are apart.
  EXPECT_FALSE(Cuts(e, e));
  std::vector<Shape> all = EveryKind();
  for (const Shape& s : all) {
    EXPECT_FALSE(Cuts(s, all[SHAPE_TORUS])) << s.type;
    EXPECT_FALSE(Cuts(all[SHAPE_PLANE], s)) << s.type;
    EXPECT_FALSE(Cuts(s, all[SHAPE_NONE])) << s.type;
  }
  EXPECT_TRUE(Cuts(Shape(Vec(0.5f, 0.5f, 9)), Shape(Rect(0, 0, 1, 1))));
  EXPECT_TRUE(Cuts(Shape(Circle(1, 0, 0)), Shape(Vec(0.5f, 0.5f, -9))));
  // In x and y the two overlap from 0.5 to 1. The box starts at z = 10, which does not matter to a
  // flat rect.
  EXPECT_TRUE(Cuts(Shape(Rect(0, 0, 1, 1)), Shape(Box(Vec(0.5f, 0.5f, 10), Vec(2, 2, 11)))));
  EXPECT_TRUE(Cuts(Shape(Pyramid(1, 2, Vec(0, 0, 0), Vec(0, 0, 1))), Shape(Vec(0, 0, 1))));
  EXPECT_FALSE(Cuts(Shape(Pyramid(1, 2, Vec(0, 0, 0), Vec(0, 0, 1))), Shape(Vec(0, 0, 3))));
  EXPECT_TRUE(Cuts(Shape(Cone(1, 0, 2, Vec(0, 0, 0), Vec(0, 1, 0))), Shape(Vec(0, 1, 0))));
  // Both ends of the edge are outside the tube and only its middle passes through, so testing the
  // end points alone would miss it.
  EXPECT_TRUE(Cuts(Shape(Tube(1, 2, Vec(0, 0, 0), Vec(0, 1, 0))), Shape(Edge(Vec(-3, 0, 0), Vec(3, 0, 0)))));
  // The capsule's first point is 1 away from the box side at x = 1. With r = 1 it just touches,
  // which counts as a cut; with 0.9 in the next line it stops 0.1 short.
  EXPECT_TRUE(Cuts(Shape(Box(Vec(0, 0, 0), Vec(1, 1, 1))), Shape(Capsule(1, Vec(2, 0.5f, 0.5f), Vec(3, 0.5f, 0.5f)))));
  EXPECT_FALSE(Cuts(Shape(Box(Vec(0, 0, 0), Vec(1, 1, 1))), Shape(Capsule(0.9f, Vec(2, 0.5f, 0.5f), Vec(3, 0.5f, 0.5f)))));
}

// Random shapes of every kind: both tables are symmetric, and a supported
// pair is at distance 0 exactly when it cuts.
TEST(Shape, PairsAreSymmetric) {
  // The seed is fixed so that runs repeat. The shapes may still differ between toolchains, because
  // the standard does not fix the distribution's algorithm or the order in which the arguments of
  // Vec are evaluated.
  std::mt19937 rng(11);
  std::uniform_real_distribution<Flt> u(-2, 2), pos(0.2f, 1.5f);
  auto v = [&] { return Vec(u(rng), u(rng), u(rng)); };
  // A vector that cannot be normalized is replaced by the y axis, so the shapes below get a usable
  // direction.
  auto dir = [&] { Vec d = v(); return d.normalize() ? d : Vec(0, 1, 0); };
  std::vector<Shape> shapes;
  // 12 rounds of 12 kinds give 144 shapes and 20736 ordered pairs. None and the torus are left
  // out; DistPairs and CutsPairs cover them.
  for (Int i = 0; i < 12; i++) {
    Matrix m;
    m.setRotate(dir(), u(rng)).move(v());
    // One anchor point is shared by the shapes of a round, apart from the oriented box, which has
    // its own move. This keeps them close enough for many pairs to cut.
    Vec a = v();
    shapes.push_back(Shape(a));
    shapes.push_back(Shape(Edge(a, v())));
    shapes.push_back(Shape(Rect(a.x, a.y, a.x + pos(rng), a.y + pos(rng))));
    shapes.push_back(Shape(Box(a, a + Vec(pos(rng), pos(rng), pos(rng)))));
    shapes.push_back(Shape(OBox(Box(Vec(-pos(rng)), Vec(pos(rng))), m)));
    shapes.push_back(Shape(Circle(pos(rng), a.x, a.y)));
    shapes.push_back(Shape(Ball(pos(rng), a)));
    shapes.push_back(Shape(Capsule(pos(rng) * 0.5f, a, v())));
    shapes.push_back(Shape(Tube(pos(rng), pos(rng) * 2, a, dir())));
    shapes.push_back(Shape(Cone(pos(rng), pos(rng), pos(rng), a, dir())));
    shapes.push_back(Shape(Pyramid(pos(rng), pos(rng) * 2, a, dir())));
    shapes.push_back(Shape(Plane(a, dir())));
  }
  Int both = 0;
  for (const Shape& a : shapes)
    for (const Shape& b : shapes) {
      Flt d = Dist(a, b);
      Bool c = Cuts(a, b);
      // A pair of one kind runs the same function with the operands swapped,
      // which may round differently.
      if (a.type == b.type) { EXPECT_NEAR(d, Dist(b, a), 1e-5f) << a.type; }
      else { EXPECT_EQ(d, Dist(b, a)) << a.type << " " << b.type; }
      EXPECT_EQ(c, Cuts(b, a)) << a.type << " " << b.type;
      // Wherever both are supported, shapes apart never cut. (Unsupported
      // distances are 0, planes never cut.)
      EXPECT_FALSE(d > 1e-4f && c) << a.type << " " << b.type;
      // Counts the pairs that cut at distance 0. The check after the loops needs more than 100 of
      // them, as the rules above would also hold if Cuts returned false for everything.
      if (c && d == 0) both++;
    }
  EXPECT_GT(both, 100);
}

// --- bones -----------------------------------------------------------------------------------------
TEST(Shape, ShapeBone) {
  Vec from(1, 2, 3), to(1, 2, 7);
  // The bone is 4 long, so a ratio of 0.5 gives radius 2. That is half the length, leaving no
  // straight part, and the result is a ball around the midpoint.
  Shape b = ShapeBone(from, to, 0.5f);
  ASSERT_EQ(b.type, SHAPE_BALL);
  EXPECT_EQ(b.ball.r, 2);
  EXPECT_EQ(b.ball.pos, Vec(1, 2, 5));
  Shape c = ShapeBone(from, to, 0.1f);
  ASSERT_EQ(c.type, SHAPE_CAPSULE);
  EXPECT_FLOAT_EQ(c.capsule.r, 0.4f);
  // The radius is 0.1 * 4 = 0.4 and the height is the length plus one radius, 4.4. The capsule
  // ends at `to` and reaches 0.4 behind `from`, from z = 2.6 to z = 7.
  EXPECT_FLOAT_EQ(c.capsule.h, 4.4f);
  EXPECT_EQ(c.capsule.up, Vec(0, 0, 1));
  EXPECT_TRUE(Equal(c.capsule.pos + c.capsule.up * (c.capsule.h / 2), to));   // upper tip at `to`
  EXPECT_TRUE(Equal(c.capsule.pos - c.capsule.up * (c.capsule.h / 2), from - Vec(0, 0, 0.4f)));
  Shape thin = ShapeBone(from, to, 0.001f); // raised to 0.01
  EXPECT_FLOAT_EQ(thin.capsule.r, 0.01f);
  // A bone of length zero has no direction, so up stays zero. The radius is raised to the minimum
  // of 0.01, and the height is 0 plus that radius.
  Shape z = ShapeBone(from, from, 0.1f);
  ASSERT_EQ(z.type, SHAPE_CAPSULE);
  EXPECT_FLOAT_EQ(z.capsule.r, 0.01f);
  EXPECT_FLOAT_EQ(z.capsule.h, 0.01f);
  EXPECT_EQ(z.capsule.up, Vec(0, 0, 0));
}

// --- shapes from shapes ----------------------------------------------------------------------------
TEST(Shape, BoxOfEveryKind) {
  for (const Shape& s : EveryKind()) {
    // b goes through the constructor that switches on the type, want through the one for the
    // member itself. Both must agree exactly. None and the plane, which has no bounds, give the
    // zero box.
    Box b(s), want;
    switch (s.type) {
      case SHAPE_POINT: want = Box(s.point); break;
      case SHAPE_EDGE: want = Box(s.edge); break;
      case SHAPE_RECT: want = Box(s.rect); break;
      case SHAPE_BOX: want = s.box; break;
      case SHAPE_OBOX: want = Box(s.obox); break;
      case SHAPE_CIRCLE: want = Box(s.circle); break;
      case SHAPE_BALL: want = Box(s.ball); break;
      case SHAPE_CAPSULE: want = Box(s.capsule); break;
      case SHAPE_TUBE: want = Box(s.tube); break;
      case SHAPE_TORUS: want = Box(s.torus); break;
      case SHAPE_CONE: want = Box(s.cone); break;
      case SHAPE_PYRAMID: want = Box(s.pyramid); break;
      default: want.zero(); break;
    }
    EXPECT_EQ(b.min, want.min) << s.type;
    EXPECT_EQ(b.max, want.max) << s.type;
  }
  Shape bad;
  bad.type = SHAPE_TYPE(99);
  EXPECT_EQ(Box(bad).max, Vec(0, 0, 0));
}

TEST(Shape, BallOfShapes) {
  Box cube(Vec(0, 0, 0), Vec(1, 1, 1));
  // The braces matter: with Shape(cube) in round ones the line would declare a function named b
  // instead of a ball. The same goes for o below.
  Ball b(Shape{cube});
  // Half the diagonal of the unit cube, about 0.866, so the ball reaches its corners.
  EXPECT_FLOAT_EQ(b.r, Sqrt(3.0f) / 2);
  EXPECT_EQ(b.pos, Vec(0.5f, 0.5f, 0.5f));
  Ball o(Shape{AnOBox()});
  EXPECT_EQ(o.pos, AnOBox().center());
  Ball c(Shape(Ball(2, Vec(1, 2, 3))));
  EXPECT_EQ(c.r, 2);
  // Other kinds: the zero ball, not unset numbers.
  for (const Shape& s : EveryKind()) {
    // Only these three kinds convert to a ball. The others give the zero ball, even a capsule or
    // tube, so radius 0 does not mean that the source shape was a point.
    if (s.type == SHAPE_BOX || s.type == SHAPE_OBOX || s.type == SHAPE_BALL) continue;
    Ball z(s);
    EXPECT_EQ(z.r, 0) << s.type;
    EXPECT_EQ(z.pos, Vec(0, 0, 0)) << s.type;
  }
}
} // namespace
