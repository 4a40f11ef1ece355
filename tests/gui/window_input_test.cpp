// Windows driven by synthetic input through the GUI's test driver:
// dragging, edge resizing with its cursors, right-button corner resizing,
// two-touch pinching, Ctrl+wheel scaling, activation as the mouse enters or
// leaves, Tab among a window's widgets, the application's flash reaching
// the active window, screen resizes and the auto-hide companion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "application/window_helpers.h"
#include "base/app.h"
#include "gui/region.h"
#include "gui/text_line.h"
#include "gui/window.h"
#include "testing/draw_batches.h"
#include "base/text_compare.h"
#include "testing/gui_frame.h"
#include "testing/math_near.h"

using namespace MV;

namespace window_input_test {
namespace PW = ::Platform::Win32;

// The GUI handles synthetic input when a frame runs, so the steps of a gesture (point, press,
// move, release) are separated by frames. Results that depend on where the cursor went are
// compared to within two pixels, since it moves in whole pixels.
class WindowInput : public MVTest::GuiFrame {
 protected:
  static Desktop& desk() { return Gui.desktop()->asDesktop(); }
  // The size of one screen pixel, the cursor's resolution.
  static Flt pixel() { return D.pixelToScreenSize(Vec2(1, 1)).x; }
  // The flag is assigned after create, so a case runs with just the bits it names, whatever create
  // sets.
  MV::Window& make(MV::Window& w, const Rect& r, Byte flag) {
    w.create(r, u"W");
    w.flag = flag;
    desk() += w;
    return w;
  }
};

std::string Show(const Rect& r) {
  char b[128];
  std::snprintf(b, sizeof(b), "(%g %g .. %g %g)", r.min.x, r.min.y, r.max.x, r.max.y);
  return b;
}

// --- dragging ---------------------------------------------------------------------------------------
TEST_F(WindowInput, DraggingMovesAMovableWindowButNotThroughAChild) {
  // The window's top is at 0.3 and its client area starts at 0.245, so a grab at y 0.27 is on the
  // bar, while (0, 0) falls inside the child.
  struct Case { const char* name; Byte flag; Vec2 grab; bool moves; } cases[] = {
      {"by the bar", WIN_MOVABLE, Vec2(0, 0.27f), true},
      {"resizable only: one pointer does not move it", WIN_RESIZABLE, Vec2(0, 0.27f), false},
      {"fixed", 0, Vec2(0, 0.27f), false},
      {"by a child", WIN_MOVABLE, Vec2(0, 0), false},
  };
  for (const Case& c : cases) {
    MV::Window w;
    make(w, Rect(-0.3f, -0.3f, 0.3f, 0.3f), c.flag);
    TextLine child;
    child.create(Rect(0.2f, -0.25f, 0.4f, -0.2f));
    w += child; // client top-left (-0.3, 0.245): the child spans x -0.1 .. 0.1, y -0.005 .. 0.045
    // Point first and press a frame later, so that the press meets an object the GUI already knows
    // to be under the cursor.
    mouseTo(c.grab);
    frame();
    button(0, true);
    frame();
    const Rect before = w.rect;
    mouseTo(c.grab + Vec2(0.1f, -0.05f));
    frame();
    button(0, false);
    frame();
    const Vec2 moved = w.rect.min - before.min;
    if (c.moves) {
      EXPECT_NEAR(moved.x, 0.1f, 2 * pixel()) << c.name;
      EXPECT_NEAR(moved.y, -0.05f, 2 * pixel()) << c.name;
      EXPECT_EQ(w.rect.w(), before.w()) << c.name;
      EXPECT_TRUE(MVTest::Near(w.clientRect.min - before.min, moved)) << c.name;
    } else {
      EXPECT_EQ(w.rect, before) << c.name;
    }
  }
}

// --- edges ------------------------------------------------------------------------------------------
class WindowEdges : public WindowInput {
 protected:
  // The resize cursors told apart by their pixel sizes; the diagonal
  // slots share two files.
  void prepareData(const std::string& dir) override {
    const struct { const char* name; Int x, y; } sizes[] = {
        {"resize_x", 6, 2}, {"resize_y", 2, 6}, {"resize_ru", 8, 8}, {"resize_rd", 10, 10}};
    for (const auto& s : sizes) {
      Image img;
      ASSERT_TRUE(img.createTry(s.x, s.y, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
      ASSERT_TRUE(img.save(Str(dir.c_str()) + u"/Gui/" + Str(s.name) + u".gfx"));
    }
  }
  // The pixel size of the last image quad drawn.
  static VecI2 lastQuadPixels() {
    // Relies on the cursor being drawn after the other images. The box around the quad's vertices,
    // divided by the size of one pixel, gives its pixels, and rounding removes the float error.
    // With no image drawn the result is 0, 0, which no case expects.
    Memc<const DrawBatch*> tex = MVTest::BatchesOfType(VI_2D_TEX);
    if (!tex.elms()) return VecI2(0, 0);
    const DrawBatch& b = *tex[tex.elms() - 1];
    Vec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
    for (Int i = 0; i < b.vtxs(); i++) {
      const Vec2& p = b.vtxAs<Vtx2DTex>(i).pos;
      lo = Min(lo, p), hi = Max(hi, p);
    }
    const Vec2 px = (hi - lo) / D.pixelToScreenSize(Vec2(1, 1));
    return VecI2(Round(px.x), Round(px.y));
  }
};

TEST_F(WindowEdges, EdgesFollowTheCursorWithinTheSizeLimitAndShowTheirCursor) {
  const Rect start(-0.3f, -0.2f, 0.3f, 0.2f);
  // Both are subtracted at the right edge: 0.3 - in is 0.296, inside the window, and 0.3 - out is
  // 0.306, past its edge but still in the rim.
  const Flt  in = 0.004f, out = -0.006f; // inside the band: within the window, and in the grown rim
  // Only the named edges may move. In the first case the cursor goes to 0.29, which would leave a
  // width of 0.01; the limit of 0.045 holds the left edge at 0.3 - 0.045 = 0.255.
  struct Case {
    const char* name;
    Vec2        at, to;
    Int         edges;
    VecI2       cursor;
    Rect        want; // NaN parts: where the cursor went
  } cases[] = {
      {"left in to 0.01: the right edge stays", Vec2(-0.3f + in, 0), Vec2(0.29f, 0), WIN_EDGE_LEFT, VecI2(6, 2),
       Rect(0.3f - 0.045f, -0.2f, 0.3f, 0.2f)},
      {"right out", Vec2(0.3f - out, 0), Vec2(0.5f, 0), WIN_EDGE_RIGHT, VecI2(6, 2), Rect(-0.3f, -0.2f, 0.5f, 0.2f)},
      {"top up", Vec2(0, 0.2f - in), Vec2(0, 0.4f), WIN_EDGE_TOP, VecI2(2, 6), Rect(-0.3f, -0.2f, 0.3f, 0.4f)},
      {"bottom down", Vec2(0, -0.2f + in), Vec2(0, -0.5f), WIN_EDGE_BOTTOM, VecI2(2, 6), Rect(-0.3f, -0.5f, 0.3f, 0.2f)},
      {"top-right", Vec2(0.3f - in, 0.2f - in), Vec2(0.4f, 0.3f), WIN_EDGE_TOP | WIN_EDGE_RIGHT, VecI2(8, 8),
       Rect(-0.3f, -0.2f, 0.4f, 0.3f)},
      {"top-left", Vec2(-0.3f + in, 0.2f + 0.005f), Vec2(-0.4f, 0.3f), WIN_EDGE_TOP | WIN_EDGE_LEFT, VecI2(10, 10),
       Rect(-0.4f, -0.2f, 0.3f, 0.3f)},
      {"bottom-right", Vec2(0.3f - in, -0.2f + in), Vec2(0.4f, -0.3f), WIN_EDGE_BOTTOM | WIN_EDGE_RIGHT,
       VecI2(10, 10), Rect(-0.3f, -0.3f, 0.4f, 0.2f)},
      {"bottom-left", Vec2(-0.3f - 0.005f, -0.2f + in), Vec2(-0.4f, -0.3f), WIN_EDGE_BOTTOM | WIN_EDGE_LEFT,
       VecI2(8, 8), Rect(-0.4f, -0.3f, 0.3f, 0.2f)},
  };
  for (const Case& c : cases) {
    MV::Window w;
    make(w, start, WIN_RESIZABLE);
    mouseTo(c.at);
    frames(2); // the window becomes the mouse's object, then finds the edge
    EXPECT_EQ(w.resizeEdges, c.edges) << c.name;
    EXPECT_EQ(lastQuadPixels(), c.cursor) << c.name;
    button(0, true);
    frame();
    mouseTo(c.to);
    frame();
    // Still resizing away from the band while the button is held.
    EXPECT_EQ(w.resizeEdges, c.edges) << c.name;
    button(0, false);
    frame();
    const Flt eps = 2 * pixel();
    EXPECT_NEAR(w.rect.min.x, c.want.min.x, eps) << c.name << Show(w.rect);
    EXPECT_NEAR(w.rect.min.y, c.want.min.y, eps) << c.name << Show(w.rect);
    EXPECT_NEAR(w.rect.max.x, c.want.max.x, eps) << c.name << Show(w.rect);
    EXPECT_NEAR(w.rect.max.y, c.want.max.y, eps) << c.name << Show(w.rect);
    mouseTo(Vec2(0.9f, -0.9f));
    frames(2);
  }
  // The width limit is exact: the left edge went as far as the limit lets it.
}

// The cursor is tried around the left edge at x -0.3: -0.296 is in the band, -0.306 in the rim,
// -0.312 beyond the rim and -0.28 past the band. Without WIN_RESIZABLE the first gives no edge and
// the second belongs to the desktop.
TEST_F(WindowEdges, OnlyAResizableWindowHasEdgesAndTheBandIsInsideTheGrownRim) {
  MV::Window w;
  make(w, Rect(-0.3f, -0.2f, 0.3f, 0.2f), WIN_MOVABLE);
  mouseTo(Vec2(-0.3f + 0.004f, 0));
  frames(2);
  EXPECT_EQ(w.resizeEdges, 0);
  mouseTo(Vec2(-0.3f - 0.006f, 0)); // outside a window that does not grow
  frames(2);
  EXPECT_EQ(Gui.msLit(), Gui.desktop());
  w.flag = WIN_RESIZABLE;
  frames(2);
  EXPECT_EQ(Gui.msLit(), &w);
  EXPECT_EQ(w.resizeEdges, WIN_EDGE_LEFT);
  mouseTo(Vec2(-0.3f - 0.012f, 0)); // beyond the rim
  frames(2);
  EXPECT_EQ(w.resizeEdges, 0);
  mouseTo(Vec2(-0.3f + 0.02f, 0)); // inside, away from the band
  frames(2);
  EXPECT_EQ(w.resizeEdges, 0);
  EXPECT_EQ(Gui.msLit(), &w);
}

TEST_F(WindowInput, TheRightButtonDragsTheBottomRightCornerWithTheCursorHeld) {
  MV::Window w;
  make(w, Rect(-0.3f, -0.2f, 0.3f, 0.2f), WIN_RESIZABLE);
  mouseTo(Vec2(0, 0));
  frame();
  button(1, true);
  frame();
  const Rect before = w.rect;
  // The device counts y downwards, while Ms.d() and the rectangles count it upwards, so 20 down
  // arrives as a negative d.y and lowers the bottom edge, rect.min.y.
  PW::Harness::DiMouseMove(30, 20); // right and down
  frame();
  const Vec2 d = Ms.d();
  ASSERT_GT(d.x, 0);
  ASSERT_LT(d.y, 0);
  // The cursor is held in place, so the corner can only follow the relative movement. That is why
  // the expected edges are built from d and not from a cursor position.
  EXPECT_TRUE(Ms.frozen());
  EXPECT_NEAR(w.rect.max.x, before.max.x + d.x, 1e-5f);
  EXPECT_NEAR(w.rect.min.y, before.min.y + d.y, 1e-5f);
  EXPECT_EQ(w.rect.min.x, before.min.x);
  EXPECT_EQ(w.rect.max.y, before.max.y);
  button(1, false);
  frame();
  // A window that is not resizable ignores it.
  w.flag = WIN_MOVABLE;
  button(1, true);
  frame();
  const Rect fixed = w.rect;
  PW::Harness::DiMouseMove(30, 20);
  frame();
  EXPECT_EQ(w.rect, fixed);
  button(1, false);
  frame();
}

// --- touches ----------------------------------------------------------------------------------------
TEST_F(WindowInput, TwoTouchesPinchAResizableWindowAndMoveAMovableOne) {
  touches(true);
  const Byte source = 0; // touches of a screen, not of the mouse
  // In the first case each side takes its own touch's x: -0.3 - 0.02 = -0.32 and 0.3 + 0.06 =
  // 0.36. The common rise of 0.03 changes nothing, although the window is movable too. In the
  // second, the mean of -0.02 and 0.06 shifts the window by 0.02, and it rises by 0.03.
  struct Case { const char* name; Byte flag; Rect want; } cases[] = {
      // The left touch moves left 0.02, the right one right 0.06; both 0.03 up.
      {"resizable: each side by its touches", WIN_RESIZABLE | WIN_MOVABLE, Rect(-0.32f, -0.2f, 0.36f, 0.2f)},
      {"movable: by the mean movement", WIN_MOVABLE, Rect(-0.28f, -0.17f, 0.32f, 0.23f)},
  };
  for (const Case& c : cases) {
    MV::Window w;
    make(w, Rect(-0.3f, -0.2f, 0.3f, 0.2f), c.flag);
    Touches.clear();
    const Vec2 start[2] = {Vec2(-0.1f, 0), Vec2(0.1f, 0)}, move[2] = {Vec2(-0.02f, 0.03f), Vec2(0.06f, 0.03f)};
    // The touches go straight into the list, already assigned to the window through _guiObj. Equal
    // current, previous and start positions mean no movement, so the first frame must leave the
    // rectangle alone.
    for (Int i = 0; i < 2; i++) {
      Touch& t = Touches.New();
      t._state = 1;
      t._pos = t._prevPos = t._startPos = start[i];
      t._source = &source;
      t._guiObj = &w;
    }
    frame();
    EXPECT_EQ(w.rect, Rect(-0.3f, -0.2f, 0.3f, 0.2f)) << c.name;
    for (Int i = 0; i < 2; i++) Touches[i]._pos = start[i] + move[i];
    frame();
    EXPECT_TRUE(MVTest::Near(w.rect.min, c.want.min) && MVTest::Near(w.rect.max, c.want.max))
        << c.name << Show(w.rect);
    // The entries still point to w, which dies at the end of this pass, so they must go first.
    Touches.clear();
  }
}

TEST_F(WindowInput, AMouseDragWithSimulatedTouchesIsOnePointer) {
  // With touches on, the mouse drag also appears as a touch. Counted as two pointers it could pass
  // for a pinch, as this window is resizable too; the unchanged width shows that it counts as one.
  touches(true);
  MV::Window w;
  make(w, Rect(-0.3f, -0.3f, 0.3f, 0.3f), WIN_MOVABLE | WIN_RESIZABLE);
  mouseTo(Vec2(0, 0.27f));
  frame();
  button(0, true);
  frame();
  const Rect before = w.rect;
  mouseTo(Vec2(0.1f, 0.27f));
  frame();
  button(0, false);
  frame();
  EXPECT_NEAR(w.rect.min.x - before.min.x, 0.1f, 2 * pixel());
  EXPECT_NEAR(w.rect.w(), before.w(), 1e-5f);
}

// --- wheel ------------------------------------------------------------------------------------------
TEST_F(WindowInput, CtrlAndTheWheelScaleAboutTheTopLeftCorner) {
  // One notch up multiplies both sizes by 1.1, so 0.6 by 0.4 becomes 0.66 by 0.44; one notch down
  // divides by 1.1. As y grows upwards, the fixed top-left corner is min.x with max.y.
  struct Case { const char* name; Byte flag; bool ctrl; int notches; Flt scale; } cases[] = {
      {"up", WIN_RESIZABLE, true, 1, 1.1f},
      {"down", WIN_RESIZABLE, true, -1, 1 / 1.1f},
      {"without Ctrl", WIN_RESIZABLE, false, 1, 1},
      {"not resizable", WIN_MOVABLE, true, 1, 1},
  };
  for (const Case& c : cases) {
    MV::Window w;
    make(w, Rect(-0.3f, -0.2f, 0.3f, 0.2f), c.flag);
    mouseTo(Vec2(0, 0));
    frame();
    if (c.ctrl) key(KB_LCTRL, true);
    frame();
    wheel(c.notches);
    frame();
    EXPECT_NEAR(w.rect.w(), 0.6f * c.scale, 1e-5f) << c.name;
    EXPECT_NEAR(w.rect.h(), 0.4f * c.scale, 1e-5f) << c.name;
    EXPECT_EQ(w.rect.min.x, -0.3f) << c.name;
    EXPECT_EQ(w.rect.max.y, 0.2f) << c.name;
    // The key's state outlives the window, so Ctrl is released in each pass; otherwise "without
    // Ctrl" would inherit it from the case before.
    key(KB_LCTRL, false);
    frame();
  }
}

// --- activation by the mouse ------------------------------------------------------------------------
TEST_F(WindowInput, AWindowActivatesAsTheMouseEntersAndDeactivatesAsItLeaves) {
  MV::Window enter, other;
  make(other, Rect(0.4f, -0.2f, 0.8f, 0.2f), WIN_MOVABLE);
  make(enter, Rect(-0.5f, -0.2f, -0.1f, 0.2f), WIN_MOVABLE | WIN_ACTIVATE_ON_ENTER);
  other.activate();
  mouseTo(Vec2(0, -0.5f));
  frames(2);
  EXPECT_EQ(Gui.window(), &other);
  mouseTo(Vec2(-0.3f, 0));
  frame();
  EXPECT_EQ(Gui.window(), &enter);
  // The user activates another window: no second activation while inside.
  other.activate();
  // Entering is an event, not a state: the cursor still rests inside enter, and several frames
  // pass to show that it does not take the activation back.
  frames(3);
  EXPECT_EQ(Gui.window(), &other);
  // Out and in again: once more.
  mouseTo(Vec2(0, -0.5f));
  frame();
  mouseTo(Vec2(-0.3f, 0));
  frame();
  EXPECT_EQ(Gui.window(), &enter);

  // The window is active and under the cursor when its flag changes, so the next move counts as
  // leaving it. That leaves no active window at all: other does not get its place back.
  enter.flag = WIN_MOVABLE | WIN_DEACTIVATE_ON_LEAVE;
  frame();
  mouseTo(Vec2(0, -0.5f));
  frame();
  EXPECT_EQ(Gui.window(), nullptr);
  // Outside and not active: nothing happens.
  other.activate();
  frames(2);
  EXPECT_EQ(Gui.window(), &other);
}

// --- manager hooks ----------------------------------------------------------------------------------
TEST_F(WindowInput, TabMovesAmongTheWidgetsOfAWindowOrRegion) {
  MV::Window w;
  make(w, Rect(-0.4f, -0.4f, 0.4f, 0.4f), WIN_MOVABLE);
  TextLine a, b, outside;
  a.create(Rect(0.1f, -0.1f, 0.5f, -0.05f));
  b.create(Rect(0.1f, -0.2f, 0.5f, -0.15f));
  outside.create(Rect(0.5f, 0.5f, 0.9f, 0.55f));
  w += a;
  w += b;
  // This line sits on the desktop, so Tab would have a third place to go if it searched beyond the
  // focused widget's own window.
  desk() += outside;
  a.activate();
  ASSERT_EQ(Gui.kb(), &a);
  tap(KB_TAB);
  frame();
  EXPECT_EQ(Gui.kb(), &b);
  tap(KB_TAB);
  frame();
  EXPECT_EQ(Gui.kb(), &a); // wraps inside the window
  EXPECT_EQ(Gui.window(), &w);

  // Inside a region of the window: among the region's widgets.
  Region r;
  r.create(Rect(0.05f, -0.7f, 0.7f, -0.3f));
  w += r;
  TextLine c, d, e;
  c.create(Rect(0.05f, -0.1f, 0.4f, -0.05f));
  d.create(Rect(0.05f, -0.2f, 0.4f, -0.15f));
  e.create(Rect(0.05f, -0.3f, 0.4f, -0.25f));
  r += c;
  r += d;
  r += e;
  // Starting in the middle of three shows the direction: e comes next, and only then does Tab wrap
  // to c. With two widgets, a step forward and a step back would look the same.
  d.activate();
  ASSERT_EQ(Gui.kb(), &d);
  for (TextLine* want : {&e, &c}) {
    tap(KB_TAB);
    frame();
    EXPECT_EQ(Gui.kb(), want);
  }
  key(KB_LSHIFT, true);
  frame();
  tap(KB_TAB);
  frame();
  EXPECT_EQ(Gui.kb(), &e); // backwards, wrapping
  key(KB_LSHIFT, false);
  frame();
}

TEST_F(WindowInput, TheApplicationsFlashFlashesTheActiveWindow) {
  MV::Window w;
  make(w, Rect(-0.4f, -0.4f, 0.4f, 0.4f), WIN_MOVABLE);
  // No frame runs in this test, so the phase is read just as WindowFlash leaves it; 6 * PI is
  // three full periods of 2 * PI.
  WindowFlash(App.hwnd());
  EXPECT_EQ(w.flashPhase, 0); // not the active window
  w.activate();
  WindowFlash(App.hwnd());
  EXPECT_NEAR(w.flashPhase, 6 * PI, 1e-5f);
}

TEST_F(WindowInput, WindowsHuggingAnEdgeFollowAWiderScreenWithTheirBars) {
  const Flt w = D.w(), h = D.h();
  MV::Window right, full;
  make(right, Rect(w - 0.61f, 0, w - 0.41f, 0.3f), WIN_MOVABLE);
  make(full, Rect(-w + 0.4f, -0.5f, w - 0.4f, -0.2f), WIN_MOVABLE);
  right.button[2].show();
  const Rect client = right.clientRect, close = right.button[2].rect, whole = full.rect;
  // The arguments are the old size, so the screen counts as 0.4 wider on each side now. The right
  // window ended 0.01 short of the old edge at w - 0.4 and moves along by 0.4, from w - 0.61 to w
  // - 0.21. The full one touched both old edges and stays.
  Gui.screenResized(w - 0.4f, h);
  EXPECT_NEAR(right.rect.min.x, w - 0.21f, 1e-5f);
  EXPECT_NEAR(right.clientRect.min.x - client.min.x, 0.4f, 1e-5f);
  EXPECT_NEAR(right.button[2].rect.max.x - close.max.x, 0.4f, 1e-5f);
  EXPECT_EQ(full.rect, whole);
}

// --- auto-hide --------------------------------------------------------------------------------------
TEST_F(WindowInput, AutoHideCollapsesToTheBarAtTheNearerEdgeAndGrowsBack) {
  const Flt h = D.h();
  // A collapsed window is 0.055 high. In the first case it spans h - 0.6 to h - 0.1, so the top
  // stays and the bottom rises to h - 0.155. In the last case the top lies 0.1 above the screen
  // and comes down to h.
  struct Case { const char* name; Rect r, collapsed; } cases[] = {
      {"near the top: the top stays", Rect(-0.2f, h - 0.6f, 0.2f, h - 0.1f),
       Rect(-0.2f, h - 0.1f - 0.055f, 0.2f, h - 0.1f)},
      {"near the bottom: the bottom stays", Rect(-0.2f, -h + 0.1f, 0.2f, -h + 0.6f),
       Rect(-0.2f, -h + 0.1f, 0.2f, -h + 0.1f + 0.055f)},
      {"above the screen: moved down onto it", Rect(-0.2f, h - 0.3f, 0.2f, h + 0.1f), Rect(-0.2f, h - 0.055f, 0.2f, h)},
  };
  for (const Case& c : cases) {
    MV::Window w, other;
    make(other, Rect(0.5f, -0.1f, 0.7f, 0.1f), WIN_MOVABLE);
    make(w, c.r, WIN_MOVABLE);
    WindowAutoHide hide(w);
    // To collapse, the window must be out of use, so another window gets both the activation and
    // the cursor.
    other.activate();
    mouseTo(Vec2(0.6f, 0));
    frame();
    hide.update();
    EXPECT_TRUE(hide.collapsed) << c.name;
    EXPECT_TRUE(MVTest::Near(w.rect.min, c.collapsed.min) && MVTest::Near(w.rect.max, c.collapsed.max))
        << c.name << Show(w.rect);
    hide.update(); // nothing to change
    EXPECT_TRUE(MVTest::Near(w.rect.min, c.collapsed.min)) << c.name;
    // Used again: back to its height, growing away from the edge.
    w.activate();
    hide.update();
    EXPECT_FALSE(hide.collapsed) << c.name;
    EXPECT_NEAR(w.rect.h(), c.r.h(), 1e-5f) << c.name;
    // With the height already checked, an equal sum of top and bottom means the old position. The
    // last case is left out because it was moved down onto the screen, so its old place is not
    // expected back.
    if (c.r.max.y < h) {
      EXPECT_NEAR(w.rect.max.y + w.rect.min.y, c.r.max.y + c.r.min.y, 1e-5f) << c.name;
    }
  }
  // An active window that leaves on its own counts as unused.
  MV::Window w;
  make(w, Rect(-0.2f, h - 0.6f, 0.2f, h - 0.1f), WIN_MOVABLE | WIN_DEACTIVATE_ON_LEAVE);
  WindowAutoHide hide(w);
  w.activate();
  mouseTo(Vec2(0.9f, -0.9f));
  frame();
  hide.update();
  EXPECT_TRUE(hide.collapsed);
  WindowAutoHide unbound;
  unbound.update(); // no window: nothing
}
} // namespace window_input_test
