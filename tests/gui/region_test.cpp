// The region: the layout of its two bars and corner button, the content
// size from the children, the context its children get (offset by the
// scroll, clipped to the client area), the corner button's drag, the wheel
// routed to a bar, and creation from a copy.
#include <gtest/gtest.h>

#include "application/mouse.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "gui/region.h"
#include "platform/win32/dinput.h"
#include "testing/gui_frame.h"

using namespace MV;

namespace region_test {
// A child that records the context it was last updated and drawn with.
struct Probe : GuiObj {
  GuiPC updatedWith, drawnWith;
  Int   draws = 0;
  explicit Probe(const Rect& r) : GuiObj(GO_IMAGE) { rect = r; }
  void update(const GuiPC& c) override { updatedWith = c; }
  void draw(const GuiPC& c) override { drawnWith = c, draws++; }
};

class RegionTest : public MVTest::GuiFrame {
 protected:
  Region reg;
  Flt    px = 0; // one pixel in screen units

  void SetUp() override {
    GuiFrame::SetUp();
    reg.create(Rect(0, -1, 1, 0));
    px = 2 * D.w() / D.x();
    mouseTo(Vec2(-0.5f, 0.5f));
    frame();
  }
  void TearDown() override {
    reg.del();
    GuiFrame::TearDown();
  }
  void content(Flt w, Flt h) {
    const Vec2 size(w, h);
    reg.setSize(&size);
  }
};

static void ExpectRect(const Rect& a, const Rect& b, Flt tol = 1e-6f) {
  EXPECT_NEAR(a.min.x, b.min.x, tol);
  EXPECT_NEAR(a.min.y, b.min.y, tol);
  EXPECT_NEAR(a.max.x, b.max.x, tol);
  EXPECT_NEAR(a.max.y, b.max.y, tol);
}

TEST_F(RegionTest, TheBarsAndTheCornerShowOnlyWhereTheContentDoesNotFit) {
  EXPECT_TRUE(reg.kbFrame);
  EXPECT_EQ(reg.barSize, 0.05f);
  EXPECT_EQ(reg.style, &Gui.regionStyle);
  struct Row { Flt w, h; Bool hbar, vbar; Rect client; } rows[] = {
      {0.5f, 0.5f, false, false, Rect(0, -1, 1, 0)},
      {1.0001f, 1.0001f, false, false, Rect(0, -1, 1, 0)}, // within the tolerance
      {0.5f, 2, false, true, Rect(0, -1, 0.95f, 0)},
      {2, 0.5f, true, false, Rect(0, -0.95f, 1, 0)},
      {0.98f, 2, true, true, Rect(0, -0.95f, 0.95f, 0)}, // the vertical bar makes the width too small
      {2, 0.97f, true, true, Rect(0, -0.95f, 0.95f, 0)}, // the horizontal bar makes the height too small
      {0, 0, false, false, Rect(0, -1, 1, 0)},
  };
  for (const Row& r : rows) {
    content(r.w, r.h);
    SCOPED_TRACE(testing::Message() << r.w << " x " << r.h);
    EXPECT_EQ(reg.slidebar[0].visible(), r.hbar);
    EXPECT_EQ(reg.slidebar[1].visible(), r.vbar);
    EXPECT_EQ(reg.corner.visible(), r.hbar && r.vbar);
    ExpectRect(reg.clientRect, r.client);
    EXPECT_EQ(reg.virtualSize(), Vec2(r.w, r.h));
    EXPECT_FLOAT_EQ(reg.slidebar[0].length(), r.client.w());
    EXPECT_FLOAT_EQ(reg.slidebar[1].length(), r.client.h());
    ExpectRect(reg.slidebar[0].rect, Rect(0, -1, r.client.max.x, -0.95f));
    ExpectRect(reg.slidebar[1].rect, Rect(0.95f, r.client.min.y, 1, 0));
    ExpectRect(reg.corner.rect, Rect(0.95f, -1, 1, -0.95f));
  }
  EXPECT_EQ(reg.clientSize(), Vec2(0.95f, 0.95f));
}

TEST_F(RegionTest, ChildrenWidenTheContentTheLayoutFollowsLater) {
  Probe a(Rect(2, -0.5f, 3, -0.2f)), hidden(Rect(0, -9, 9, 0));
  hidden.hide();
  reg += hidden;
  EXPECT_EQ(reg.virtualSize(), Vec2(0, 0)); // hidden children do not count
  reg += a;
  EXPECT_EQ(reg.virtualSize(), Vec2(3, 0.5f));
  EXPECT_FALSE(reg.slidebar[0].visible()); // not laid out yet
  reg.setRect(reg.rect);
  EXPECT_TRUE(reg.slidebar[0].visible());
  EXPECT_EQ(reg.slidebar[0].lengthTotal(), 3);
  // Measured again: only what is shown; nothing shown: nothing to scroll.
  a.rect = Rect(0.1f, -4, 0.5f, -3);
  reg.setSize(null);
  EXPECT_EQ(reg.virtualSize(), Vec2(0.5f, 4));
  EXPECT_TRUE(reg.slidebar[1].visible());
  a.hide();
  reg.setSize(null);
  EXPECT_EQ(reg.virtualSize(), Vec2(0, 0));
  EXPECT_FALSE(reg.slidebar[0].visible());
  EXPECT_FALSE(reg.slidebar[1].visible());
}

TEST_F(RegionTest, ChildrenAreOffsetByTheScrollAndClippedToTheClient) {
  Probe a(Rect(0.1f, -0.3f, 0.3f, -0.1f));
  reg += a;
  Gui += reg;
  content(3, 3);
  frame();
  // The client's top-left corner, moved by the scroll (up for y).
  struct Row { Flt x, y; } rows[] = {{0, 0}, {0.3f, 0}, {0.3f, 0.5f}, {2.05f, 2.05f}};
  for (const Row& r : rows) {
    reg.slidebar[0].offset(r.x);
    reg.slidebar[1].offset(r.y);
    frame();
    SCOPED_TRACE(testing::Message() << r.x << ", " << r.y);
    for (const GuiPC* c : {&a.updatedWith, &a.drawnWith}) {
      EXPECT_NEAR(c->offset.x, 0 - r.x, px);
      EXPECT_NEAR(c->offset.y, 0 + r.y, px);
      ExpectRect(c->clip, Rect(0, -0.95f, 0.95f, 0));
      ExpectRect(c->client, Rect(0, -0.95f, 0.95f, 0));
      EXPECT_FALSE(c->hidden);
    }
    // The hook used for screen positions agrees.
    EXPECT_NEAR(a.screenPos().x, 0.1f - r.x, px);
    EXPECT_NEAR(a.screenPos().y, -0.1f + r.y, px);
  }
  // A region partly off its parent's clip: the children's clip is the overlap.
  reg.move(Vec2(-0.5f - D.w(), 0));
  frame();
  EXPECT_NEAR(a.drawnWith.clip.min.x, -D.w(), 1e-5f);
  EXPECT_NEAR(a.drawnWith.clip.max.x, 0.45f - D.w(), 1e-5f);
  // The region's flags reach the children.
  reg.disabled(true);
  frame();
  EXPECT_TRUE(a.updatedWith.disabled);
  reg.hide();
  const Int draws = a.draws;
  frame();
  EXPECT_TRUE(a.updatedWith.hidden);
  EXPECT_EQ(a.draws, draws); // a hidden region draws nothing
}

TEST_F(RegionTest, HitsStayInsideTheClientArea) {
  Probe in(Rect(0.1f, -0.3f, 0.3f, -0.1f)), below(Rect(0.1f, -1.5f, 0.3f, -1.2f)), under(Rect(0, -1.2f, 0.99f, -0.9f));
  reg += in;
  reg += below;
  reg += under;
  Gui += reg;
  content(2, 2);
  struct Row { Vec2 at; const GuiObj* hit; } rows[] = {
      {Vec2(0.2f, -0.2f), &in},
      {Vec2(0.5f, -0.5f), &reg},                  // the region's own background
      {Vec2(0.2f, -0.925f), &under},              // inside the client
      {Vec2(0.2f, -0.975f), null},                // on the horizontal bar: not the child beneath
      {Vec2(0.975f, -0.5f), null},                // on the vertical bar
  };
  for (const Row& r : rows) {
    GuiObj* o = Gui.objAtPos(r.at);
    if (r.hit) { EXPECT_EQ(o, r.hit) << r.at.x << "," << r.at.y; }
    else EXPECT_TRUE(o && (o == &reg.slidebar[0] || o == &reg.slidebar[1] || o->parent() == &reg.slidebar[0] ||
                           o->parent() == &reg.slidebar[1]))
        << r.at.x << "," << r.at.y;
  }
  // Scrolled down by 1: the child below comes into view.
  reg.scrollY(1, true);
  EXPECT_EQ(Gui.objAtPos(Vec2(0.2f, -0.4f)), &below);
  // The mouse test follows the same rule.
  mouseTo(Vec2(0.2f, -0.4f));
  frame();
  EXPECT_EQ(Gui.msLit(), &below);
}

TEST_F(RegionTest, TheWheelGoesToTheVerticalBarFirst) {
  Gui += reg;
  mouseTo(Vec2(0.5f, -0.5f));
  struct Row { Flt w, h; const SlideBar* receiver; } rows[] = {
      {3, 3, &reg.slidebar[1]}, {3, 0.5f, &reg.slidebar[0]}, {0.5f, 3, &reg.slidebar[1]}, {0.5f, 0.5f, null}};
  for (const Row& r : rows) {
    content(r.w, r.h);
    frame();
    EXPECT_EQ(Gui.wheel(), r.receiver) << r.w << " x " << r.h;
  }
  // One notch: one page of the vertical bar, gliding.
  content(3, 3);
  frame();
  wheel(-1);
  frame();
  EXPECT_FLOAT_EQ(reg.slidebar[1].offsetDesired(), 0.95f);
}

TEST_F(RegionTest, TheCornerButtonScrollsTwiceTheMouseMovement) {
  Gui += reg;
  content(3, 3);
  reg.scrollY(1); // a glide the drag ends
  mouseTo(reg.corner.rect.center());
  frame();
  ASSERT_EQ(Gui.msLit(), &reg.corner);
  button(0, true);
  frame();
  const Vec2 before(reg.slidebar[0].offset(), reg.slidebar[1].offset());
  Platform::Win32::Harness::DiMouseMove(20, 10); // right and down
  frame();
  const Vec2 d = Ms.d();
  ASSERT_GT(d.x, 0);
  ASSERT_LT(d.y, 0);
  EXPECT_NEAR(reg.slidebar[0].offset(), before.x + 2 * d.x, 1e-5f);
  EXPECT_NEAR(reg.slidebar[1].offset(), before.y - 2 * d.y, 1e-5f);
  EXPECT_FALSE(reg.slidebar[1].smoothing());
  button(0, false);
  frame();
}

TEST_F(RegionTest, ScrollOperationsReachTheirBar) {
  content(3, 4);
  reg.scrollToX(2, true).scrollFitY(2, 2.5f, true);
  EXPECT_FLOAT_EQ(reg.slidebar[0].offset(), 2 - 0.95f);
  EXPECT_FLOAT_EQ(reg.slidebar[1].offset(), 2.5f - 0.95f);
  reg.scrollX(-1, true).scrollY(10, true);
  EXPECT_NEAR(reg.slidebar[0].offset(), 0.05f, 1e-6f);
  EXPECT_FLOAT_EQ(reg.slidebar[1].offset(), 4 - 0.95f);
  reg.scrollFitX(0, 0.1f, true).scrollToY(0, true);
  EXPECT_EQ(reg.slidebar[0].offset(), 0);
  EXPECT_EQ(reg.slidebar[1].offset(), 0);
}

TEST_F(RegionTest, MovingMovesEveryPart) {
  content(3, 3);
  const Rect client = reg.clientRect, bar = reg.slidebar[1].rect, thumb = reg.slidebar[1].button[0].rect;
  reg.move(Vec2(0.1f, 0.2f));
  ExpectRect(reg.clientRect, client + Vec2(0.1f, 0.2f));
  ExpectRect(reg.slidebar[1].rect, bar + Vec2(0.1f, 0.2f));
  ExpectRect(reg.slidebar[1].button[0].rect, thumb + Vec2(0.1f, 0.2f));
  ExpectRect(reg.corner.rect, Rect(1.05f, -0.8f, 1.1f, -0.75f));
}

TEST_F(RegionTest, ACopyTakesTheLookAndTheBarsButNoChildren) {
  Probe a(Rect(0, -2, 2, 0));
  reg += a;
  reg.setSize(null);
  reg.scrollY(0.5f, true);
  reg.kbFrame = false;
  reg.barSize = 0.05f;
  Region copy;
  copy.create(reg);
  EXPECT_EQ(copy.type(), GO_REGION);
  EXPECT_FALSE(copy.kbFrame);
  ExpectRect(copy.clientRect, reg.clientRect);
  EXPECT_EQ(copy.slidebar[1].offset(), 0.5f);
  EXPECT_EQ(copy.slidebar[1].parent(), &copy);
  EXPECT_EQ(copy.corner.parent(), &copy);
  EXPECT_EQ(copy._children.elms(), 0);
  EXPECT_EQ(copy.style, reg.style);
  copy.create(copy); // itself: nothing
  EXPECT_EQ(copy.type(), GO_REGION);
  Region none;
  copy.create(none);
  EXPECT_EQ(copy.type(), GO_NONE);
}
} // namespace region_test
