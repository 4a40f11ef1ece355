// The viewport widget in frames: its callback draws with the display's view
// pointed at the visible rectangle and leaves the view and the camera as
// they were; nothing is called when it lies outside its parent's clip; the
// outline alone without a callback; it takes the wheel under the cursor.
#include <gtest/gtest.h>

#include "application/mouse.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "gui/viewport.h"
#include "testing/gui_frame.h"

using namespace MV;

namespace viewport_test {
struct Seen {
  int   calls = 0;
  Rect  view{0, 0, 0, 0};
  Flt   from = 0, range = 0, fovY = 0;
  Int   mode = -1;
};
Seen Saw;

// Records the view it was given, then moves the camera and the view.
void Meddle(Viewport&) {
  Saw.calls++;
  Saw.view = D.viewRect(), Saw.from = D.viewFrom(), Saw.range = D.viewRange(), Saw.fovY = D.viewFovY();
  Saw.mode = D.viewFovMode();
  Camera c;
  c.setFromAt(Vec(5, 6, 7), Vec(0, 0, 0)).set();
  D.viewFrom(2).viewRange(9).viewFov(0.3f, FOV_X).viewRect(Rect(-0.1f, -0.1f, 0.1f, 0.1f));
}

// Batches of coloured 2D vertices whose first vertex has colour c.
int ViewColorBatches(const Color& c) {
  int n = 0;
  for (Int i = 0; i < VI.batches().elms(); i++) {
    const DrawBatch& b = VI.batches()[i];
    n += b.type == VI_2D_COL && b.vtxs() > 0 && b.vtxAs<Vtx2DCol>(0).color == c;
  }
  return n;
}

class ViewportDraw : public MVTest::GuiFrame {
 protected:
  Viewport v;
  void SetUp() override {
    GuiFrame::SetUp();
    Saw = Seen();
    v.create(Meddle);
    v.setRect(Rect(-0.2f, -0.4f, 0.4f, 0.2f));
    v.from = 0.5f, v.range = 50, v.fov = 1.2f, v.fovMode = FOV_Y;
    Gui += v;
  }
  void TearDown() override {
    v.del();
    GuiFrame::TearDown();
  }
  static int outlines(const Color& c) { return ViewColorBatches(c); }
};

TEST_F(ViewportDraw, TheCallbackLeavesTheViewAndTheCameraAsTheyWere) {
  Camera cam;
  cam.setFromAt(Vec(1, 2, 3), Vec(0, 1, 0)).set();
  D.viewFrom(0.1f).viewRange(100).viewFov(0.9f, FOV_Y).viewRect(null);
  const Rect before = D.viewRect();
  const Flt  fovY = D.viewFovY();
  frame();
  EXPECT_EQ(Saw.calls, 1);
  // The callback saw the widget's view, inside the clip by 1.5 pixels.
  EXPECT_EQ(Saw.from, 0.5f);
  EXPECT_EQ(Saw.range, 50);
  EXPECT_EQ(Saw.mode, FOV_Y);
  EXPECT_NEAR(Saw.fovY, 1.2f, 1e-6f);
  EXPECT_NEAR(Saw.view.min.x, -0.2f, 0.01f);
  EXPECT_NEAR(Saw.view.max.y, 0.2f, 0.01f);
  // Both back.
  EXPECT_EQ(D.viewRect(), before);
  EXPECT_EQ(D.viewFrom(), 0.1f);
  EXPECT_EQ(D.viewRange(), 100);
  EXPECT_EQ(D.viewFovMode(), FOV_Y);
  EXPECT_EQ(D.viewFovY(), fovY);
  EXPECT_EQ(Cam.matrix.pos, cam.matrix.pos);
  EXPECT_EQ(CamMatrix.pos, cam.matrix.pos);
  EXPECT_GT(outlines(Color(0, 0, 0, 112)), 0);
}

TEST_F(ViewportDraw, OutsideItsParentsClipNothingIsCalled) {
  GuiPC pc;
  pc.clip = Rect(0.5f, 0.5f, 0.9f, 0.9f); // away from the widget
  VI.clearBatches();
  D.lock.on();
  v.draw(pc);
  VI.end();
  D.lock.off();
  EXPECT_EQ(Saw.calls, 0);
  pc.clip = Rect(-1, -1, 1, 1);
  pc.hidden = true; // a hidden parent: nothing at all
  VI.clearBatches();
  D.lock.on();
  v.draw(pc);
  VI.end();
  D.lock.off();
  EXPECT_EQ(Saw.calls, 0);
  EXPECT_EQ(VI.batches().elms(), 0);
}

TEST_F(ViewportDraw, WithoutACallbackOnlyTheOutline) {
  v.drawFunc = nullptr;
  v.rectColor = Color(1, 2, 3, 255);
  frame();
  EXPECT_EQ(Saw.calls, 0);
  EXPECT_EQ(outlines(Color(1, 2, 3, 255)), 1);
  v.rectColor.a = 0;
  frame();
  EXPECT_EQ(outlines(Color(1, 2, 3, 0)), 0);
}

TEST_F(ViewportDraw, UnderTheCursorItTakesTheWheel) {
  mouseTo(Vec2(0.1f, -0.1f));
  frame();
  EXPECT_EQ(Gui.msLit(), &v);
  EXPECT_EQ(Gui.wheel(), &v);
  mouseTo(Vec2(0.8f, 0.8f));
  frame();
  EXPECT_NE(Gui.msLit(), &v);
  EXPECT_NE(Gui.wheel(), &v);
}

TEST_F(ViewportDraw, SetDisplayViewUsesTheScreenRectangle) {
  v.setDisplayView();
  EXPECT_NEAR(D.viewRect().min.x, -0.2f, 0.01f);
  EXPECT_NEAR(D.viewRect().max.x, 0.4f, 0.01f);
  EXPECT_NEAR(D.viewRect().min.y, -0.4f, 0.01f);
  EXPECT_NEAR(D.viewRect().max.y, 0.2f, 0.01f);
  EXPECT_EQ(D.viewFrom(), 0.5f);
  EXPECT_EQ(D.viewRange(), 50);
}
} // namespace viewport_test
