// The height brush in the editor's frame: the per-mode frame speed, Down and
// Up by the formula, Flatten stopping at the level, borders equal in both
// areas, results independent of the worker count (Soften reads its
// neighbours across borders), strokes merged into one undo step on the
// manual clock, objects standing on the ground following it, and nothing
// painted without a mode or with the window hidden.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "base/multi_threaded_call.h"
#include "base/time.h"
#include "brush_frame.h"
#include "edit/shell/main_menu.h"
#include "edit/world/obj.h"
#include "application/mouse.h"

using namespace MV;

namespace brush_frame_test {
class HeightBrushTest : public BrushFrameTest {
 protected:
  void mode(Edit::HEIGHT_MODE m) { Edit::HeightBrushWindow.modeTabs.set(m); }
  // `frames` painting steps of the mode with the button held, then one
  // without, outside the frame: the brush's values for a fixed 0.1 s.
  void paint(Edit::HEIGHT_MODE m, int b, int frames) {
    mode(m);
    Edit::Brush.updateValues(1, 0.1f, 0);
    Edit::Brush.updateAffected();
    Edit::Brush.stroke();
    Edit::HeightBrush::Input in;
    for (int k = 0; k < frames; k++) {
      (b ? in.right : in.left) = true;
      (b ? in.rightPushed : in.leftPushed) = k == 0;
      Edit::HeightBrushWindow.paint(in);
    }
    Edit::HeightBrushWindow.paint(Edit::HeightBrush::Input());
  }
};

TEST_F(HeightBrushTest, UpAndDownChangeHeightsByTheBrushFormula) {
  mode(Edit::HEIGHT_DOWN_UP);
  Edit::Brush.sizeSlider.set(0.3f);
  at(Vec(20, 0, 14), Vec(14, 0, 18));
  // Size (0.3 x 24 + 1), speed (0.2 x 0.75 + 0.05) x dt x (32 / area size).
  EXPECT_NEAR(Edit::Brush.size(), 8.2f, 1e-5f);
  EXPECT_NEAR(Edit::Brush.speed(), 0.2f * 0.016f, 1e-6f);
  for (int b : {1, 0}) { // right raises, left lowers
    const std::vector<Flt> before = heights();
    stroke(b);
    const std::vector<Flt> after = heights();
    const Flt              s = (b == 1 ? 1 : -1) * Edit::Brush.speed();
    Int                    changed = 0, k = 0;
    for (Int z = -1; z <= 1; z++)
      for (Int x = -1; x <= 1; x++) {
        const Edit::Area& a = *Edit::World.area(VecI2(x, z));
        for (Int j = 0; j < RES; j++)
          for (Int i = 0; i < RES; i++, k++) {
            const Vec2 p = a.pos2D() + Vec2(Flt(i), Flt(j)) * (32.0f / (RES - 1));
            ASSERT_NEAR(after[size_t(k)], before[size_t(k)] + Edit::Brush.power(p, true) * s, 1e-6f) << x << z << i << j;
            if (after[size_t(k)] != before[size_t(k)]) changed++;
          }
      }
    EXPECT_GT(changed, 8) << b;
  }
}

TEST_F(HeightBrushTest, NothingWithoutAModeOrWithTheWindowHidden) {
  at(Vec(16, 0, 16), Vec(16, 0, 16));
  const std::vector<Flt> before = heights();
  stroke(1);
  EXPECT_EQ(heights(), before);
  mode(Edit::HEIGHT_DOWN_UP);
  Edit::HeightBrushWindow.hide();
  stroke(1);
  EXPECT_EQ(heights(), before);
  Edit::HeightBrushWindow.show();
  stroke(1);
  EXPECT_NE(heights(), before);
}

TEST_F(HeightBrushTest, FlattenStopsAtTheLevelOfTheStrokeStart) {
  mode(Edit::HEIGHT_FLATTEN);
  Edit::Brush.speedSlider.set(1);
  Edit::Brush.sizeSlider.set(0.5f); // 13 m: most of the middle area
  at(Vec(16, 0, 16), Vec(16, 0, 16));
  const Flt level = Edit::World.area(VecI2(0, 0))->heightmap()->height(4, 4); // the vertex at the cursor
  button(1, true);
  frames(40, 50);
  button(1, false);
  frame();
  const Edit::Area::Heightmap& hm = *Edit::World.area(VecI2(0, 0))->heightmap();
  for (Int j = 0; j < RES; j++)
    for (Int i = 0; i < RES; i++) {
      const Flt before = ramp(*Edit::World.area(VecI2(0, 0)), i, j), h = hm.height(i, j);
      // Each vertex moved towards the level and never past it.
      if (before <= level) EXPECT_TRUE(h >= before && h <= level) << i << "," << j;
      else EXPECT_TRUE(h <= before && h >= level) << i << "," << j;
    }
  EXPECT_NEAR(hm.height(4, 4), level, 1e-6f);
  EXPECT_NEAR(hm.height(5, 4), level, 1e-4f); // reached within the hard core
}

TEST_F(HeightBrushTest, BordersMatchAndWorkerCountsAgree) {
  Edit::Brush.sizeSlider.set(0.5f);
  Edit::Brush.softSlider.set(0.5f);
  at(Vec(30, 0, 30), Vec(2, 0, 34)); // over the corner of four areas
  const std::vector<Flt> original = heights();
  std::vector<Flt>       result[2];
  const Int              workers[2] = {1, 8};
  for (Int run = 0; run < 2; run++) {
    MultiThreadedCallThreadsScope threads(workers[run]);
    Edit::World.delUndo();
    // Painting frames without the clock moving, so that both runs paint
    // with the same speeds: a bump, softened, then roughened.
    paint(Edit::HEIGHT_DOWN_UP, 1, 6);
    paint(Edit::HEIGHT_SOFTEN, 1, 6);
    paint(Edit::HEIGHT_NOISE, 0, 3);
    result[run] = heights();
    // Shared border vertices are equal in both areas.
    for (Int z = -1; z <= 1; z++)
      for (Int x = -1; x <= 1; x++) {
        const Edit::Area::Heightmap& hm = *Edit::World.area(VecI2(x, z))->heightmap();
        if (x < 1) {
          const Edit::Area::Heightmap& r = *Edit::World.area(VecI2(x + 1, z))->heightmap();
          for (Int j = 0; j < RES; j++) ASSERT_EQ(hm.height(RES - 1, j), r.height(0, j)) << x << "," << z << " " << j;
        }
        if (z < 1) {
          const Edit::Area::Heightmap& f = *Edit::World.area(VecI2(x, z + 1))->heightmap();
          for (Int i = 0; i < RES; i++) ASSERT_EQ(hm.height(i, RES - 1), f.height(i, 0)) << x << "," << z << " " << i;
        }
      }
    // One undo step restores every byte.
    Edit::World.undo();
    EXPECT_EQ(heights(), original) << run;
  }
  EXPECT_NE(result[0], original);
  EXPECT_EQ(result[0], result[1]);
}

TEST_F(HeightBrushTest, StrokesCloseInTimeUndoTogether) {
  mode(Edit::HEIGHT_DOWN_UP);
  at(Vec(16, 0, 16), Vec(16, 0, 16));
  const std::vector<Flt> original = heights();
  stroke(1);
  const std::vector<Flt> first = heights();
  frames(18); // 0.3 s later
  stroke(1);
  Edit::World.undo();
  EXPECT_EQ(heights(), original);

  stroke(1);
  const std::vector<Flt> again = heights();
  frames(63); // 1 s later
  stroke(1);
  Edit::World.undo();
  EXPECT_EQ(heights(), again);
  EXPECT_EQ(again, first);
  EXPECT_NE(again, original);
}

TEST_F(HeightBrushTest, ObjectsOnTheGroundFollowItAndFloatingOnesStay) {
  mode(Edit::HEIGHT_DOWN_UP);
  Edit::Brush.sizeSlider.set(0.5f);
  Edit::Area& a = *Edit::World.area(VecI2(0, 0));
  auto place = [&](Flt above) -> Edit::Obj& {
    Edit::Obj& o = Edit::World.objs.New();
    const Vec  p(16, 0, 17);
    o.matrix = Matrix(Vec(p.x, a.hmHeight(p) + above, p.z));
    o.attach(false);
    return o;
  };
  Edit::Obj& standing = place(0.05f);
  Edit::Obj& floating = place(1);
  const Flt  floatY = floating.matrix.pos.y, groundY = a.hmHeight(standing.matrix.pos);
  at(Vec(16, 0, 16), Vec(16, 0, 16));
  for (Int k = 0; k < 5; k++) stroke(1, 100);
  EXPECT_GT(a.hmHeight(standing.matrix.pos), groundY + 0.5f);
  EXPECT_NEAR(standing.matrix.pos.y, a.hmHeight(standing.matrix.pos), 1e-4f);
  EXPECT_EQ(floating.matrix.pos.y, floatY);
}
} // namespace brush_frame_test

namespace brush_frame_test {
// The brush window's wheel: Ctrl the size, Shift the speed, both the
// softness, each clamped at its slider's ends.
TEST_F(HeightBrushTest, TheWheelChangesOneSliderWithinItsRange) {
  constexpr int CTRL = 0x1D, SHIFT = 0x2A;
  Edit::BrushClass& b = Edit::Brush;
  struct Step {
    std::initializer_list<int> keys;
    int                        notches;
    Flt                        size, speed, soft;
  } steps[] = {
      {{CTRL}, 3, 0.1f + 3.0f / 12, 0.2f, 1},
      {{CTRL}, 20, 1, 0.2f, 1},
      {{SHIFT}, -1, 1, 0.2f - 1.0f / 7, 1},
      {{CTRL, SHIFT}, -2, 1, 0.2f - 1.0f / 7, 1 - 2.0f / 7},
      {{CTRL, SHIFT}, -20, 1, 0.2f - 1.0f / 7, 0},
      {{}, 5, 1, 0.2f - 1.0f / 7, 0}, // without a key the wheel is the camera's
  };
  for (const Step& s : steps) {
    for (int k : s.keys) key(k, true);
    for (int n = 0; n < std::abs(s.notches); n++) { // the engine's wheel moves one notch a frame
      wheel(s.notches > 0 ? 1 : -1);
      frame();
    }
    for (int k : s.keys) key(k, false);
    frame();
    EXPECT_NEAR(b.sizeSlider(), s.size, 1e-5f) << s.notches;
    EXPECT_NEAR(b.speedSlider(), s.speed, 1e-5f) << s.notches;
    EXPECT_NEAR(b.softSlider(), s.soft, 1e-5f) << s.notches;
  }
  EXPECT_NEAR(b.soft(), 0.0000005f, 1e-9f); // the softness never reaches 0
  EXPECT_NEAR(b.size(), 25, 1e-4f);
}
} // namespace brush_frame_test

namespace brush_frame_test {
// Noise continues from one area into the next: before the borders are
// stitched, both areas already give a shared vertex the same height.
TEST_F(HeightBrushTest, NoiseShowsNoSeamAcrossAreas) {
  mode(Edit::HEIGHT_NOISE);
  Edit::Brush.sizeSlider.set(0.3f);
  at(Vec(32, 0, 16), Vec(0, 0, 16)); // over the borders at x 0 and x 32
  Edit::Brush.updateValues(1, 0.1f, 0);
  Edit::Brush.updateAffected();
  Edit::Brush.stroke();
  const std::vector<Flt> before = heights();
  for (int b : {0, 1}) { // rough and soft noise
    Edit::HeightBrush::Input in;
    (b ? in.right : in.left) = true;
    Edit::HeightBrushWindow.apply(in);
  }
  EXPECT_NE(heights(), before);
  for (Int x = -1; x <= 0; x++) {
    const Edit::Area::Heightmap &l = *Edit::World.area(VecI2(x, 0))->heightmap(),
                                &r = *Edit::World.area(VecI2(x + 1, 0))->heightmap();
    for (Int j = 0; j < RES; j++) EXPECT_EQ(l.height(RES - 1, j), r.height(0, j)) << x << " " << j;
  }
}
} // namespace brush_frame_test

namespace brush_frame_test {
// Alt with the right button turns the brush image instead of painting: the
// angle slider takes the fractional part of the mouse's travel.
TEST_F(HeightBrushTest, AltWithTheRightButtonTurnsTheImageAndPaintsNothing) {
  constexpr int ALT = 0x38;
  mode(Edit::HEIGHT_DOWN_UP);
  at(Vec(16, 0, 16), Vec(16, 0, 16));
  const std::vector<Flt> before = heights();
  key(ALT, true);
  button(1, true);
  frame();
  Flt angle = Edit::Brush.angleSlider();
  for (int i = 0; i < 4; i++) {
    MVTest::PW::Harness::DiMouseMove(30, 0);
    frame();
    const Flt d = Ms.d().x + Ms.d().y;
    angle = angle + d - std::floor(angle + d);
    EXPECT_NEAR(Edit::Brush.angleSlider(), angle, 1e-5f) << i;
  }
  button(1, false);
  key(ALT, false);
  frame();
  EXPECT_GT(Edit::Brush.angleSlider(), 0);
  EXPECT_EQ(heights(), before);
}

// Average and Level pull the heights under the brush together.
TEST_F(HeightBrushTest, AverageAndLevelFlattenTheRamp) {
  Edit::Brush.sizeSlider.set(0.3f);
  Edit::Brush.speedSlider.set(1);
  for (Edit::HEIGHT_MODE m : {Edit::HEIGHT_AVERAGE, Edit::HEIGHT_LEVEL}) {
    mode(m);
    at(Vec(16, 0, 16), Vec(16, 0, 16));
    const Edit::Area::Heightmap& hm = *Edit::World.area(VecI2(0, 0))->heightmap();
    const Flt                    spread = hm.height(5, 4) - hm.height(3, 4);
    button(1, true);
    frames(30, 50);
    button(1, false);
    frame();
    EXPECT_LT(hm.height(5, 4) - hm.height(3, 4), spread * 0.5f) << m;
    EXPECT_NEAR(hm.height(4, 4), 0.06f, 0.005f) << m; // the level of the centre (the ramp is symmetric about it)
    Edit::World.undo();
    frames(40);
  }
}
} // namespace brush_frame_test

namespace brush_frame_test {
// The areas heightmap Insert and Delete reach are highlighted while no
// terrain tool is on.
TEST_F(HeightBrushTest, TheSelectionIsHighlightedWithoutATerrainTool) {
  Edit::WorldEditor& w = Edit::World;
  w.hmSelSize = 1;
  at(Vec(16, 0, 16), Vec(16, 0, 16));
  ASSERT_TRUE(w.hmHighlight);
  EXPECT_TRUE(w.hmHighlight(VecI2(1, -1)));
  EXPECT_FALSE(w.hmHighlight(VecI2(2, 0)));
  mode(Edit::HEIGHT_SOFTEN);
  EXPECT_FALSE(w.hmHighlight(VecI2(0, 0)));
  Edit::HeightBrushWindow.modeTabs.set(-1);
  EXPECT_TRUE(w.hmHighlight(VecI2(0, 0)));
  w.mode(1);
  EXPECT_FALSE(w.hmHighlight(VecI2(0, 0)));
  w.hmSelSize = 0;
}
} // namespace brush_frame_test
