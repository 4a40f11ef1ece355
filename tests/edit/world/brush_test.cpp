// The brush's strength model (distance, softness, the turned square, the
// loaded rectangle's fade, the image factor), its random points, and the
// closed forms the height and material brushes apply per vertex.
#include <gtest/gtest.h>

#include <cmath>

#include "edit/world/brush.h"
#include "edit/world/height_brush.h"
#include "edit/world/material_brush.h"
#include "edit/world/obj_brush.h"
#include "base/text_compare.h"
#include "edit/world/world_editor.h"
#include "math/random.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace brush_test {
// A point stroke at (40, 40) of radius 2 over the loaded areas 0 .. 2 (area size 32).
Edit::BrushStroke PointStroke(Int shape, Flt soft, Flt angle = 0) {
  Edit::BrushStroke s;
  s.shape = shape;
  s.size = 2;
  s.soft = soft;
  // The default angle 0 stores sine 0 and cosine 1, so the square stays aligned with the axes
  // unless a case turns it.
  s.angleSin = std::sin(angle);
  s.angleCos = std::cos(angle);
  s.edge = Edge2(Vec2(40, 40), Vec2(40, 40));
  s.cursor = Vec2(40, 40);
  s.areaSize = 32;
  // Both corners are inclusive: three areas of 32 units cover the world from 0 to 96 on each axis.
  // The stroke at 40 sits in the middle area, away from the fade that starts in the outermost
  // ones.
  s.loaded = RectI(0, 0, 2, 2);
  return s;
}

// A softness this small squeezes the falloff into a sliver at the rim, so 1.9 of radius 2 still
// reads as full strength and 2 reads as nothing.
constexpr Flt SOFT_MIN = 0.0000005f;

TEST(BrushPower, SoftnessShapeAndFadeByDistance) {
  // Turned this far, the square of size 2 has its corners 2.83 out along the axes, so (42.7, 40)
  // is inside. The point (41.9, 41.9) lies 2.69 out on the diagonal, where the side is now only 2
  // away.
  const Flt Q = 0.7853982f; // 45 degrees
  struct Case {
    const char* what;
    Int         shape;
    Flt         soft, angle;
    Vec2        pos;
    Flt         expected;
  } cases[] = {
      {"soft 1: full strength only on the centre line", 0, 1, 0, {40, 40}, 1},
      {"soft 1: half way out is BlendGaus(0.5)", 0, 1, 0, {41, 40}, 0.5f},
      {"at distance size: nothing", 0, 1, 0, {42, 40}, 0},
      {"beyond size: nothing", 0, 1, 0, {40, 42.01f}, 0},
      {"hard disc: full strength just inside", 0, SOFT_MIN, 0, {41.9f, 40}, 1},
      {"hard disc: nothing at its edge", 0, SOFT_MIN, 0, {42, 40}, 0},
      {"square: its corner is inside", 1, SOFT_MIN, 0, {41.9f, 41.9f}, 1},
      {"square at 45 degrees: the old corner is outside", 1, SOFT_MIN, Q, {41.9f, 41.9f}, 0},
      {"square at 45 degrees: its corner lies on the axis", 1, SOFT_MIN, Q, {42.7f, 40}, 1},
      {"last loaded area: faded by LerpCube", 0, 1, 0, {80, 48}, 0.5f},
  };
  for (const Case& c : cases) {
    Edit::BrushStroke s = PointStroke(c.shape, c.soft, c.angle);
    // Centring the stroke on the point makes its distance 0, which alone would give strength 1.
    // What remains is the fade: x 80 is half way across the last area (64 to 96), hence 0.5.
    if (c.pos.x > 60) s.edge = Edge2(c.pos, c.pos), s.cursor = c.pos; // the stroke over the fading area
    EXPECT_NEAR(s.power(c.pos, true), c.expected, 1e-4f) << c.what;
  }
  // Beyond the loaded areas nothing is painted.
  Edit::BrushStroke out = PointStroke(0, 1);
  // The stroke is centred on the tested point, so distance would allow full strength; the zero can
  // only come from x 97 lying past the loaded edge at 96.
  out.edge = Edge2(Vec2(97, 48), Vec2(97, 48));
  EXPECT_EQ(out.power(Vec2(97, 48), true), 0);
}

TEST(BrushPower, AStrokeIsTheWholeSegment) {
  Edit::BrushStroke s = PointStroke(0, SOFT_MIN);
  s.edge = Edge2(Vec2(40, 40), Vec2(50, 40));
  // Each point is 1.9 to the side of the segment. Those at 43.3 and 46 are more than 2 from both
  // ends, so measuring from the end points alone would give 0 there.
  for (Flt x : {40.0f, 43.3f, 46.0f, 50.0f}) EXPECT_EQ(s.power(Vec2(x, 41.9f), false), 1) << x;
  // This point is on the segment's own line but 2.5 past its end, so the distance must be taken to
  // the segment and not to the endless line.
  EXPECT_EQ(s.power(Vec2(52.5f, 40), false), 0);
}

TEST(BrushShape, TheTurnedSquareReachesFurther) {
  EXPECT_EQ(Edit::BrushShapeExtent(0, std::sin(0.785f), std::cos(0.785f)), 1);
  EXPECT_NEAR(Edit::BrushShapeExtent(1, 0, 1), 1, 1e-6f);
  // At 45 degrees the extent is 0.7071 + 0.7071, the half diagonal of a square whose half side is
  // 1.
  EXPECT_NEAR(Edit::BrushShapeExtent(1, std::sin(0.7853982f), std::cos(0.7853982f)), 1.41421f, 1e-4f);
}

TEST(BrushRandom, PointsStayUnderTheBrush) {
  Randomizer saved = Random;
  // A fixed seed keeps the drawn points the same from run to run, so a failure can be repeated.
  Random = Randomizer(7, 11, 13);
  for (Int shape : {0, 1})
    for (Flt soft : {SOFT_MIN, 0.5f, 1.0f})
      for (Int i = 0; i < 500; i++) {
        // Offsets are in units of the brush size. The disc bounds the length, while the square
        // bounds each axis on its own, so a point near its corner may be up to 1.414 long.
        const Vec2 v = Edit::BrushClass::RandomOffset(shape, soft);
        if (shape == 0) ASSERT_LE(v.length(), 1.0001f) << soft;
        else ASSERT_LE(Max(Abs(v.x), Abs(v.y)), 1.0001f) << soft;
      }
  Random = saved;
}

// The brush image: a file that cannot be imported leaves no image factor; a
// black image takes the strength away.
class BrushImage : public testing::Test {
 protected:
  MVTest::TempDir dir;
  // The brush is a global object, so its image and toggle are reset here, which also happens when
  // an ASSERT ends the test early.
  void TearDown() override {
    Edit::Brush.setImage(Str());
    Edit::Brush.imageToggle.set(false, true);
  }
};

TEST_F(BrushImage, AMissingImageChangesNothingAndABlackOneStopsPainting) {
  Edit::BrushClass& b = Edit::Brush;
  b.imageToggle.mode = BUTTON_TOGGLE;
  b.imageToggle.set(true, true);
  b.setImage(Str(dir.file("missing.bmp").c_str()));
  EXPECT_FALSE(b.imageSample.is());
  b.stroke();
  b.work = PointStroke(0, 1);
  // Assigning the point stroke replaced the whole work stroke, its image pointer included, so the
  // pointer has to be set after it.
  b.work.image = b.imageSample.is() ? &b.imageSample : null; // what stroke() takes
  EXPECT_EQ(b.power(Vec2(40.5f, 40), true), b.power(Vec2(40.5f, 40), false));

  Image black;
  ASSERT_TRUE(black.createSoftTry(4, 4, 1, IMAGE_R8G8B8));
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 4; x++) black.color(x, y, Color(0, 0, 0, 255));
  const Str name(dir.file("black.bmp").c_str());
  ASSERT_TRUE(black.ExportBMP(name));
  b.setImage(name);
  ASSERT_TRUE(b.imageSample.is());
  EXPECT_EQ(b.imageSample.type(), IMAGE_L8);
  // No stroke() runs after this import, so the null taken earlier is replaced by hand.
  b.work.image = &b.imageSample;
  // The flag false leaves the image out. The point is a quarter of the way out, so the plain
  // strength is above one half, and the zero that follows is due to the image alone.
  EXPECT_GT(b.power(Vec2(40.5f, 40), false), 0.5f);
  EXPECT_EQ(b.power(Vec2(40.5f, 40), true), 0);
}

// --- the closed forms ----------------------------------------------------------------------------
TEST(HeightStep, FlattenNeverPassesTheLevelAndLevelNeverOvershoots) {
  // Flatten: a difference of at least s moves by s x P.
  EXPECT_NEAR(Edit::HeightStep(Edit::HEIGHT_FLATTEN, 0, 1, 0.3f, 1, 0), 0.3f, 1e-6f);
  EXPECT_NEAR(Edit::HeightStep(Edit::HEIGHT_FLATTEN, 0, 0.5f, 0.3f, 1, 0), 0.15f, 1e-6f);
  // The level is only 0.1 away, less than the step of 0.3, so the height lands exactly on it; the
  // next case does the same from above.
  EXPECT_EQ(Edit::HeightStep(Edit::HEIGHT_FLATTEN, 0.9f, 1, 0.3f, 1, 0), 1);
  EXPECT_EQ(Edit::HeightStep(Edit::HEIGHT_FLATTEN, 1.2f, 1, 0.5f, 1, 0), 1);
  // The steps run from none to far more than the distance of 1 to the level, so a plain step times
  // strength would overshoot at the large end.
  for (Flt s : {0.0f, 0.1f, 1.0f, 10.0f, 1000.0f})
    for (Flt p : {0.01f, 0.5f, 1.0f}) {
      const Flt up = Edit::HeightStep(Edit::HEIGHT_LEVEL, 0, p, s, 1, 0);
      const Flt down = Edit::HeightStep(Edit::HEIGHT_LEVEL, 2, p, s, 1, 0);
      EXPECT_TRUE(up >= 0 && up <= 1) << s << " " << p;
      EXPECT_TRUE(down >= 1 && down <= 2) << s << " " << p;
    }
  // The sign of the step gives the direction: 1 - 0.2 x 0.5 = 0.9. The level argument of 0 has no
  // pull here.
  EXPECT_NEAR(Edit::HeightStep(Edit::HEIGHT_DOWN_UP, 1, 0.5f, -0.2f, 0, 0), 0.9f, 1e-6f);
  // The random value is centred on 0.5: 0.75 gives +0.5, so 1 + 0.2 x 0.5 x 0.5 = 1.05, and 0.25
  // gives the same amount downwards.
  EXPECT_NEAR(Edit::HeightStep(Edit::HEIGHT_NOISE, 1, 0.5f, 0.2f, 0, 0.75f), 1.05f, 1e-6f);
  EXPECT_NEAR(Edit::HeightStep(Edit::HEIGHT_NOISE, 1, 0.5f, 0.2f, 0, 0.25f), 0.95f, 1e-6f);
}

TEST(MaterialBlend, AHeldMaterialGainsAndAFourthReplacesTheWeakest) {
  struct Case {
    const char* what;
    Byte        index[3];
    Flt         weight[3];
    Byte        v;
    Flt         m;
    Byte        wantIndex[3];
    Flt         wantWeight[3];
  } cases[] = {
      {"held", {1, 2, 3}, {0.5f, 0.3f, 0.2f}, 2, 0.2f, {1, 2, 3}, {0.5f / 1.2f, 0.5f / 1.2f, 0.2f / 1.2f}},
      {"fourth", {1, 2, 3}, {0.5f, 0.3f, 0.2f}, 4, 0.1f, {1, 2, 4}, {0.5f / 0.9f, 0.3f / 0.9f, 0.1f / 0.9f}},
      {"tie: the first slot", {0, 0, 0}, {0, 0, 0}, 5, 0.5f, {5, 0, 0}, {1, 0, 0}},
  };
  for (Case& c : cases) {
    // Index and weight are changed in place, so the cases are not const. A held material adds m to
    // its slot (0.3 + 0.2 = 0.5, then divided by the new sum 1.2); a new one overwrites the
    // weakest slot with m itself, not with the old weight plus m.
    Edit::MaterialBlend(c.index, c.weight, c.v, c.m);
    for (Int k = 0; k < 3; k++) {
      EXPECT_EQ(c.index[k], c.wantIndex[k]) << c.what << " " << k;
      EXPECT_NEAR(c.weight[k], c.wantWeight[k], 1e-6f) << c.what << " " << k;
    }
    EXPECT_NEAR(c.weight[0] + c.weight[1] + c.weight[2], 1, 1e-6f) << c.what;
  }
}

TEST(MaterialReduce, Max2KeepsTwoAndMax1One) {
  struct Case {
    const char* what;
    Flt         weight[3];
    Flt         g;
    Bool        max1;
    Flt         want[3];
  } cases[] = {
      {"a little off the weakest", {0.6f, 0.3f, 0.1f}, 0.05f, false, {0.6f / 0.95f, 0.3f / 0.95f, 0.05f / 0.95f}},
      {"max 2", {0.3f, 0.6f, 0.1f}, 1, false, {1.0f / 3, 2.0f / 3, 0}},
      {"max 1", {0.6f, 0.3f, 0.1f}, 1, true, {1, 0, 0}},
      {"a tie: the second of the two loses", {0.5f, 0.25f, 0.25f}, 0.25f, false, {0.5f / 0.75f, 0.25f / 0.75f, 0}},
  };
  for (Case& c : cases) {
    // The amount g comes off the weakest weight and stops at zero: in "max 2" a g of 1 removes
    // only the 0.1, and the rest is divided by 0.9. With max1 the second weight goes too.
    Edit::MaterialReduce(c.weight, c.g, c.max1);
    for (Int k = 0; k < 3; k++) EXPECT_NEAR(c.weight[k], c.want[k], 1e-6f) << c.what << " " << k;
  }
}

TEST(MaterialSlope, TheLimiterInBothDirections) {
  struct Case {
    Flt  w, limit;
    Bool below;
    Flt  want;
  } cases[] = {
      {0, 0, true, 0.5f}, {0.1f, 0, true, 0}, {0.5f, 0, true, 0},
      {0.9f, 1, false, 0}, {1, 1, false, 0.5f}, {0.5f, 1, false, 0},
      {0.25f, 0.5f, true, 0.5f}, {0.1f, 0.5f, true, 1},
  };
  // With the limit at an end of the range, a weight exactly on it gives one half and one 0.1 away
  // gives nothing, the same in both directions.
  for (const Case& c : cases)
    EXPECT_NEAR(Edit::SlopeFactor(c.w, c.limit, c.below), c.want, 1e-6f) << c.w << " " << c.limit << " " << c.below;
  EXPECT_NEAR(Edit::MaterialScaleFactor(0.5f), 1.5f, 1e-6f);
  // A negative value still gives a positive factor: -1 halves the scale, where 1 + x would bring
  // it to 0.
  EXPECT_NEAR(Edit::MaterialScaleFactor(-1), 0.5f, 1e-6f);
}
} // namespace brush_test

namespace brush_test {
TEST(ObjBrushNames, SortedByPathWithoutRepeatsIgnoringCase) {
  Memc<Str> names;
  // Six names leave three: the empty one is dropped, the upper-case path repeats a.obj, and the
  // backslash form repeats c.obj.
  for (CChar* n : {u"obj/c.obj", u"obj/a.obj", u"", u"obj/B.obj", u"OBJ/A.OBJ", u"obj\\c.obj"}) names.New() = n;
  Edit::ObjBrushSortedNames(names);
  ASSERT_EQ(names.elms(), 3);
  // Ignoring case puts a.obj before B.obj; by plain character codes the capital B would come
  // first.
  EXPECT_TRUE(Equal(names[0](), u"obj/a.obj", true));
  EXPECT_TRUE(Equal(names[1](), u"obj/B.obj", true));
  EXPECT_TRUE(Equal(names[2](), u"obj/c.obj", true));
  // Separators and a trailing one would make the path order inconsistent
  // ("j/" equals "j" but sorts after "j!"; "a\x" equals "a/x" but sorts
  // after "a0x"): names take forward slashes and no trailing one.
  names.clear();
  // Seven names leave four: "j/" becomes a second "j", "a\x" a second "a/x", and "/" is empty once
  // its separator is gone.
  for (CChar* n : {u"j/", u"j!", u"j", u"a\\x", u"a0x", u"a/x", u"/"}) names.New() = n;
  Edit::ObjBrushSortedNames(names);
  ASSERT_EQ(names.elms(), 4);
  // The slash has a lower character code than the digit 0, so "a/x" comes first, and "j" precedes
  // the longer name it begins.
  CChar* const sorted[] = {u"a/x", u"a0x", u"j", u"j!"};
  for (Int i = 0; i < 4; i++) EXPECT_TRUE(Equal(names[i](), sorted[i], true)) << i;
}
} // namespace brush_test
