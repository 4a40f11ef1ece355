// Windows without input: creation and copies, the rectangle's limits with
// the fixed point of the change, the client area and the bar buttons laid
// out from the right, levels, hiding that hands activation on, fades and
// the flash on the manual clock, drawing off screen only while fading, and
// the stored form with its older versions and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/color.h"
#include "graphics/screen_effects.h"
#include "gui/gui_style.h"
#include "gui/text.h"
#include "gui/window.h"
#include "platform/win32/api_log.h"
#include "testing/draw_batches.h"
#include "testing/file_bytes.h"
#include "base/text_compare.h"
#include "testing/gui_frame.h"
#include "testing/math_near.h"

using namespace MV;

namespace window_test {
namespace PW = ::Platform::Win32;
typedef std::vector<Byte> Bytes;

class WindowFrame : public MVTest::GuiFrame {
 protected:
  static Desktop& desk() { return Gui.desktop()->asDesktop(); }
};

// The image quads of the last frame (plain and coloured), in draw order.
Memc<const DrawBatch*> ImageBatches() {
  Memc<const DrawBatch*> r;
  for (Int i = 0; i < VI.batches().elms(); i++)
    if (VI.batches()[i].type == VI_2D_TEX || VI.batches()[i].type == VI_2D_TEX_COL) r.New() = &VI.batches()[i];
  return r;
}

bool RectNear(const Rect& a, const Rect& b, Flt eps = 1e-5f) {
  return MVTest::Near(a.min, b.min, eps) && MVTest::Near(a.max, b.max, eps);
}
std::string Show(const Rect& r) {
  char b[128];
  std::snprintf(b, sizeof(b), "(%g %g .. %g %g)", r.min.x, r.min.y, r.max.x, r.max.y);
  return b;
}

// --- creation ---------------------------------------------------------------------------------------
TEST_F(WindowFrame, CreateSetsTheDefaultsAndHidesTheBarButtons) {
  MV::Window w;
  w.create(u"Title");
  EXPECT_EQ(w.type(), GO_WINDOW);
  EXPECT_EQ(w.flag, WIN_MOVABLE);
  EXPECT_TRUE(w.barVisible());
  EXPECT_FLOAT_EQ(w.barHeight(), 0.055f);
  EXPECT_FLOAT_EQ(w.fadeAlpha, 1);
  EXPECT_FLOAT_EQ(w.alpha(), 1);
  EXPECT_EQ(w.style, &Gui.windowStyle);
  EXPECT_EQ(w.rect, Rect(0, 0, 0, 0)); // until setRect
  EXPECT_TRUE(Equal(w.title(), u"Title", true));
  const ImagePtr* skin[3] = {&Gui.image_win_minimize, &Gui.image_win_maximize, &Gui.image_win_close};
  for (Int i = 0; i < 3; i++) {
    const MV::Button& b = w.button[i];
    EXPECT_TRUE(b.hidden()) << i;
    EXPECT_EQ(b.parent(), &w);
    EXPECT_EQ(b.keep, 0);
    EXPECT_EQ(b.imageMode, 1);
    EXPECT_EQ(b.image(), (*skin[i])());
    EXPECT_NE(b.image(), nullptr);
  }
  EXPECT_EQ(w.childNum(), 0); // the bar buttons are no children
  w.del();
  EXPECT_EQ(w.type(), GO_NONE);
  EXPECT_EQ(w.style, nullptr);
  EXPECT_EQ(w.button[2].type(), GO_NONE);
}

// A window whose hide is its own: the close button must reach it.
struct CountingWindow : MV::Window {
  int hides = 0;
  GuiObj& hide() override {
    hides++;
    return MV::Window::hide();
  }
};

TEST_F(WindowFrame, TheCloseButtonHidesThroughTheVirtualSlotAndCopiesCloseThemselves) {
  CountingWindow w;
  w.create(Rect(-0.3f, -0.2f, 0.3f, 0.2f), u"W");
  desk() += w;
  w.button[2].show();
  w.button[2].push();
  frame();
  EXPECT_EQ(w.hides, 1);
  EXPECT_TRUE(w.hidden());

  // A copy's close button closes the copy, not the source.
  w.show();
  w.level(3);
  w.fadeState = 1;
  w.flashPhase = 2;
  MV::Window copy;
  copy.create(w);
  EXPECT_EQ(copy.rect, w.rect);
  EXPECT_EQ(copy.clientRect, w.clientRect);
  EXPECT_EQ(copy.level(), 3);
  EXPECT_EQ(copy.fadeState, 1);
  EXPECT_EQ(copy.flashPhase, 0); // not copied
  EXPECT_EQ(copy.button[2].rect, w.button[2].rect);
  EXPECT_EQ(copy.button[2].parent(), &copy);
  desk() += copy;
  copy.button[2].push();
  frame();
  EXPECT_TRUE(copy.hidden());
  EXPECT_FALSE(w.hidden());
  EXPECT_EQ(w.hides, 1);
}

// --- rectangle --------------------------------------------------------------------------------------
TEST_F(WindowFrame, SetRectKeepsTheSizeWithinTheLimitsAboutTheFixedPointOfTheChange) {
  const Flt w2 = 2 * D.w(), h2 = 2 * D.h();
  struct Case {
    const char* name;
    Rect        old, req, want;
  } cases[] = {
      {"within: unchanged", Rect(0, 0, 0.5f, 0.3f), Rect(0.1f, -0.1f, 0.4f, 0.2f), Rect(0.1f, -0.1f, 0.4f, 0.2f)},
      // The left edge dragged to a width of 0.01: the right edge stays.
      {"left edge in", Rect(0, 0, 0.5f, 0.3f), Rect(0.49f, 0, 0.5f, 0.3f), Rect(0.455f, 0, 0.5f, 0.3f)},
      {"right edge in", Rect(0, 0, 0.5f, 0.3f), Rect(0, 0, 0.01f, 0.3f), Rect(0, 0, 0.045f, 0.3f)},
      {"bottom edge up", Rect(0, 0, 0.5f, 0.3f), Rect(0, 0.29f, 0.5f, 0.3f), Rect(0, 0.255f, 0.5f, 0.3f)},
      {"top edge down", Rect(0, 0, 0.5f, 0.3f), Rect(0, 0, 0.5f, 0.02f), Rect(0, 0, 0.5f, 0.045f)},
      // Both edges in by the same amount: the centre stays.
      {"squeezed", Rect(0, 0, 0.5f, 0.3f), Rect(0.24f, 0, 0.26f, 0.3f), Rect(0.2275f, 0, 0.2725f, 0.3f)},
      // No old size: the left edge and the top stay.
      {"from nothing", Rect(0, 0, 0, 0), Rect(0.1f, 0.1f, 0.11f, 0.12f), Rect(0.1f, 0.075f, 0.145f, 0.12f)},
      {"too wide", Rect(-0.1f, 0, 0.1f, 0.3f), Rect(-0.1f, 0, w2 + 0.9f, 0.3f), Rect(-0.1f, 0, w2 - 0.1f, 0.3f)},
      {"too high", Rect(0, -0.1f, 0.3f, 0.1f), Rect(0, -h2 - 1, 0.3f, 0.1f), Rect(0, 0.1f - h2, 0.3f, 0.1f)},
      // Turned inside out (scale -0.2): the fixed point 5/12, the smallest width.
      {"negative", Rect(0, 0, 0.5f, 0.3f), Rect(0.5f, 0, 0.4f, 0.3f), Rect(0.379167f, 0, 0.424167f, 0.3f)},
  };
  for (const Case& c : cases) {
    MV::Window w;
    w.create();
    w.rect = c.old;
    w.setRect(c.req);
    EXPECT_TRUE(RectNear(w.rect, c.want, 1e-4f)) << c.name << " " << Show(w.rect);
  }
}

TEST_F(WindowFrame, AWidthChangeTooSmallToPlaceTheFixedPointKeepsTheLeftEdge) {
  // The old width lies below the limit, so the new one is limited too; a
  // change by one float step puts the fixed point near infinity.
  for (Flt shift : {0.0f, 0.1f, -0.3f}) {
    MV::Window w;
    w.create();
    w.rect = Rect(0.2f, 0, 0.24f, 0.3f);
    const Flt right = std::nextafter(0.24f + shift, 1.0f);
    w.setRect(Rect(0.2f + shift, 0, right, 0.3f));
    EXPECT_TRUE(std::isfinite(w.rect.min.x) && std::isfinite(w.rect.max.x)) << shift;
    EXPECT_NEAR(w.rect.min.x, 0.2f + shift, 1e-6f) << shift;
    EXPECT_NEAR(w.rect.w(), 0.045f, 1e-6f) << shift;
  }
}

// A window with its own limits: a fixed size range.
struct LimitedWindow : MV::Window {
  Rect limit;
  Rect sizeLimit() const override { return limit; }
};

TEST_F(WindowFrame, ADerivedWindowsLimitsApplyAndCrossedLimitsFavourTheLargest) {
  LimitedWindow w;
  w.create();
  w.limit = Rect(0.2f, 0.2f, 0.4f, 0.4f);
  w.setRect(Rect(0, -0.9f, 0.9f, 0));
  EXPECT_TRUE(RectNear(w.rect, Rect(0, -0.4f, 0.4f, 0))) << Show(w.rect);
  // Crossed: 0.5 .. 0.3. A width at or above 0.3 gets 0.3, a smaller one 0.5.
  w.limit = Rect(0.5f, 0.5f, 0.3f, 0.3f);
  w.rect.zero();
  w.setRect(Rect(0, -0.35f, 0.35f, 0));
  EXPECT_TRUE(RectNear(w.rect, Rect(0, -0.3f, 0.3f, 0))) << Show(w.rect);
  w.rect.zero();
  w.setRect(Rect(0, -0.1f, 0.1f, 0));
  EXPECT_TRUE(RectNear(w.rect, Rect(0, -0.5f, 0.5f, 0))) << Show(w.rect);
}

TEST_F(WindowFrame, TheClientAreaLosesTheBarAndTheBarButtonsRunFromTheRight) {
  MV::Window w;
  w.create(Rect(0, -0.5f, 1, 0), u"W");
  EXPECT_TRUE(RectNear(w.clientRect, Rect(0, -0.5f, 1, -0.055f)));
  for (Int i = 0; i < 3; i++) w.button[i].show();
  // From x = 0.995, each 0.045 wide and 0.05 further left; bottom -0.05, top -0.005.
  const Flt x2 = 0.995f, x1 = x2 - 0.05f, x0 = x1 - 0.05f;
  EXPECT_TRUE(RectNear(w.button[2].rect, Rect(x2 - 0.045f, -0.05f, x2, -0.005f))) << Show(w.button[2].rect);
  EXPECT_TRUE(RectNear(w.button[1].rect, Rect(x1 - 0.045f, -0.05f, x1, -0.005f))) << Show(w.button[1].rect);
  EXPECT_TRUE(RectNear(w.button[0].rect, Rect(x0 - 0.045f, -0.05f, x0, -0.005f))) << Show(w.button[0].rect);
  // Hiding the close button: the maximize button takes the right end.
  w.button[2].hide();
  EXPECT_TRUE(RectNear(w.button[1].rect, Rect(x2 - 0.045f, -0.05f, x2, -0.005f))) << Show(w.button[1].rect);
  EXPECT_TRUE(RectNear(w.button[0].rect, Rect(x1 - 0.045f, -0.05f, x1, -0.005f)));
  // No bar: the client area is the whole window; the buttons stay placed.
  w.barVisible(false);
  EXPECT_EQ(w.clientRect, w.rect);
  EXPECT_TRUE(RectNear(w.button[1].rect, Rect(x2 - 0.045f, -0.05f, x2, -0.005f)));
  w.barVisible(true);
  EXPECT_TRUE(RectNear(w.clientRect, Rect(0, -0.5f, 1, -0.055f)));
  // A taller bar: the client area and the buttons follow.
  w.barHeight(0.1f);
  EXPECT_TRUE(RectNear(w.clientRect, Rect(0, -0.5f, 1, -0.1f)));
  EXPECT_TRUE(RectNear(w.button[1].rect, Rect(x2 - 0.09f, -0.095f, x2, -0.005f))) << Show(w.button[1].rect);
  // Moving carries the client area and the buttons.
  w.move(Vec2(0.1f, 0.2f));
  EXPECT_TRUE(RectNear(w.clientRect, Rect(0.1f, -0.3f, 1.1f, 0.1f)));
  EXPECT_TRUE(RectNear(w.button[1].rect, Rect(x2 + 0.1f - 0.09f, 0.105f, x2 + 0.1f, 0.195f)));
}

TEST_F(WindowFrame, ChildrenSitInTheClientAreaAndLevelsOrderWindows) {
  MV::Window w;
  w.create(Rect(-0.4f, -0.4f, 0.4f, 0.4f), u"W");
  desk() += w;
  Text t;
  t.create(Rect(0.1f, -0.2f, 0.3f, -0.1f), u"x");
  w += t;
  EXPECT_EQ(w.childNum(), 1);
  EXPECT_TRUE(MVTest::Near(t.screenPos(), Vec2(-0.3f, 0.4f - 0.055f - 0.1f)));
  EXPECT_EQ(Gui.objAtPos(Vec2(-0.2f, 0.2f)), &t);
  EXPECT_EQ(Gui.objAtPos(Vec2(0, 0.38f)), &w); // the bar

  MV::Window low, high;
  low.create(Rect(0, 0, 0.2f, 0.2f));
  high.create(Rect(0, 0, 0.2f, 0.2f));
  high.level(5);
  desk() += high;
  desk() += low; // added last, but a lower level
  const Int n = desk().childNum();
  EXPECT_EQ(desk().child(n - 1), &high);
  low.level(6);
  EXPECT_EQ(desk().child(n - 1), &low);
  high.activate(); // to the front of its level only
  EXPECT_EQ(desk().child(n - 1), &low);
}

// --- hiding -----------------------------------------------------------------------------------------
TEST_F(WindowFrame, HidingTheActiveWindowActivatesTheTopmostOtherThatStays) {
  struct Case {
    const char* name;
    Byte        middle_flag; // the window under the active one
    bool        middle_hidden;
    int         next;        // 0 none, 1 bottom, 2 middle
  } cases[] = {
      {"the next one down", WIN_MOVABLE, false, 2},
      {"never one that leaves on its own", WIN_DEACTIVATE_ON_LEAVE, false, 1},
      {"never one kept from automatic activation", WIN_MOVABLE | WIN_NO_AUTO_ACTIVATE, false, 1},
      {"never a hidden one", WIN_MOVABLE, true, 1},
  };
  for (const Case& c : cases) {
    MV::Window bottom, middle, top;
    bottom.create(Rect(0, 0, 0.2f, 0.2f));
    middle.create(Rect(0, 0, 0.2f, 0.2f));
    top.create(Rect(0, 0, 0.2f, 0.2f));
    desk() += bottom;
    desk() += middle;
    desk() += top;
    middle.flag = c.middle_flag;
    if (c.middle_hidden) middle.hide();
    top.activate();
    ASSERT_EQ(Gui.window(), &top);
    top.hide();
    EXPECT_EQ(Gui.window(), c.next == 2 ? &middle : &bottom) << c.name;
  }
  // None left: no window is active; hiding an inactive window hands nothing on.
  MV::Window only, other;
  only.create(Rect(0, 0, 0.2f, 0.2f));
  other.create(Rect(0, 0, 0.2f, 0.2f));
  desk() += other;
  desk() += only;
  other.hide();
  only.activate();
  only.hide();
  EXPECT_EQ(Gui.window(), nullptr);
  other.show();
  only.show();
  Gui.desktop()->activate();
  only.hide();
  EXPECT_EQ(Gui.window(), nullptr);
}

// --- fades and the flash ----------------------------------------------------------------------------
TEST_F(WindowFrame, AFadeTakesAFifthOfASecondOnTheManualClock) {
  MV::Window w;
  w.create(Rect(-0.2f, -0.2f, 0.2f, 0.2f));
  desk() += w;
  w.hide();
  w.fadeIn();
  EXPECT_EQ(Gui.window(), &w);
  EXPECT_FALSE(w.hidden());
  EXPECT_EQ(w.fadeAlpha, 0);
  frames(6); // 0.08 a frame of 16 ms
  EXPECT_NEAR(w.fadeAlpha, 0.48f, 1e-4f);
  EXPECT_EQ(w.fadeState, 1);
  frames(7);
  EXPECT_EQ(w.fadeAlpha, 1);
  EXPECT_EQ(w.fadeState, 0);

  // Fading out closes the open context menu when it lies inside.
  GuiObj inside(GO_CMENU), elsewhere(GO_CMENU);
  elsewhere.rect.set(0.8f, 0.8f, 0.9f, 0.9f);
  w += inside;
  desk() += elsewhere;
  Gui._cmenu = &elsewhere;
  w.fadeOut();
  EXPECT_FALSE(elsewhere.hidden());
  Gui._cmenu = &inside;
  w.fadeOut();
  EXPECT_TRUE(inside.hidden());
  Gui._cmenu = nullptr;
  EXPECT_TRUE(w.hiding());
  EXPECT_EQ(Gui.objAtPos(Vec2(0, 0)), Gui.desktop()); // a window fading out takes no input
  frames(12);
  EXPECT_FALSE(w.hidden());
  EXPECT_NEAR(w.fadeAlpha, 0.04f, 1e-4f);
  frame(); // 0.208 s in all
  EXPECT_TRUE(w.hidden());
  EXPECT_EQ(w.fadeAlpha, 1);
  EXPECT_EQ(w.fadeState, 0);

  // The toggle: in when hidden or fading out, else out.
  w.fadeToggle();
  EXPECT_EQ(w.fadeState, 1);
  w.fadeToggle();
  EXPECT_EQ(w.fadeState, 2);
  w.fadeToggle();
  EXPECT_EQ(w.fadeState, 1);
  w.fade(false);
  EXPECT_EQ(w.fadeState, 2);
}

TEST_F(WindowFrame, AFlashPulsesTheBarThreeTimes) {
  MV::Window w;
  w.create(Rect(-0.2f, -0.2f, 0.2f, 0.2f));
  w.style = nullptr; // the bar image is the first thing drawn
  desk() += w;
  Gui.desktop()->activate(); // not active: no highlight in the bar
  w.flash();
  EXPECT_NEAR(w.flashPhase, 18.849556f, 1e-4f);
  int  pulses = 0;
  bool bright = false;
  for (int i = 0; i < 300; i++) {
    frame(2);
    Memc<const DrawBatch*> tex = ImageBatches();
    ASSERT_GT(tex.elms(), 0);
    const Byte level = tex[0]->color.r;
    const bool now = level > 250; // near the peak of a pulse (sin > 0.9)
    if (now && !bright) pulses++;
    bright = now;
  }
  EXPECT_EQ(pulses, 3);
  EXPECT_EQ(w.flashPhase, 0);
  EXPECT_EQ(ImageBatches()[0]->color, ColorBrightness(WHITE, 0.85f));
}

TEST_F(WindowFrame, DrawingGoesOffScreenOnlyWhileFadingOrWithARipple) {
  MV::Window w;
  w.create(Rect(-0.2f, -0.2f, 0.2f, 0.2f));
  desk() += w;
  RippleFx ripple;
  struct Case { const char* name; Flt alpha; bool ripple; bool off; } cases[] = {
      {"steady", 1, false, false}, {"fading", 0.5f, false, true}, {"ripple", 1, true, true}};
  for (const Case& c : cases) {
    w.fadeAlpha = c.alpha;
    w.ripple = c.ripple ? &ripple : nullptr;
    PW::Log().clear();
    frame(0);
    EXPECT_EQ(PW::Log().count("IDirect3DDevice9_SetRenderTarget") > 0, c.off) << c.name;
  }
  // The capture goes back multiplied by the opacity.
  w.ripple = nullptr;
  w.fadeAlpha = 0.5f;
  frame(0);
  Memc<const DrawBatch*> tex = ImageBatches();
  ASSERT_GT(tex.elms(), 0);
  EXPECT_EQ(tex[tex.elms() - 1]->color, ColorAlpha(0.5f));
}

// --- stored form ------------------------------------------------------------------------------------
Bytes Saved(const GuiObj& o) {
  File f;
  f.writeMem();
  EXPECT_TRUE(o.save(f));
  return MVTest::Written(f);
}

// A window block of an older version, with the title and style in that
// version's string form and the buttons as they save today.
Bytes OldBlock(const MV::Window& w, UInt version, CChar8* title, CChar8* style) {
  File f;
  f.writeMem();
  w.GuiObj::save(f);
  f.cmpUIntV(version);
  f.putByte(w.flag).putInt(w.level());
  f.putFlt(w.clientRect.min.x).putFlt(w.clientRect.min.y).putFlt(w.clientRect.max.x).putFlt(w.clientRect.max.y);
  f.putByte(!w.barVisible()).putByte(w.fadeState);
  f.putFlt(w.barHeight()).putFlt(w.fadeAlpha).putFlt(w.flashPhase);
  for (CChar8* s : {title, style}) {
    const Int n = Int(std::strlen(s));
    f.putInt(n);
    for (Int i = 0; i <= n; i++) {
      if (version == 0) f.putByte(Byte(s[i]));
      else f.putUShort(UShort(s[i]));
    }
  }
  for (Int i = 0; i < 3; i++) w.button[i].save(f);
  return MVTest::Written(f);
}

Bool LoadBytes(GuiObj& o, const Bytes& b) {
  File f(b.data(), Int(b.size()));
  return o.load(f);
}

class WindowFile : public WindowFrame {
 protected:
  void prepareData(const std::string& dir) override {
    GuiStyle s;
    s.back_color = Color(1, 2, 3, 4);
    ASSERT_TRUE(s.save(Str(dir.c_str()) + u"/Gui/boxed.gstl"));
  }
  static void Fill(MV::Window& w) {
    w.create(Rect(-0.3f, -0.2f, 0.4f, 0.25f), u"Tools");
    w.flag = WIN_MOVABLE | WIN_RESIZABLE | WIN_DEACTIVATE_ON_LEAVE;
    w.level(7);
    w.barHeight(0.06f);
    w.fadeState = 1;
    w.fadeAlpha = 0.25f;
    w.flashPhase = 3;
    w.style = GuiStyles.get(u"Gui/boxed.gstl");
    w.button[1].show();
    w.button[2].show();
  }
};

TEST_F(WindowFile, EveryVersionLoadsAndSavesTheNewestBytes) {
  MV::Window w;
  Fill(w);
  ASSERT_NE(w.style, nullptr);
  const Bytes v2 = Saved(w);
  const Bytes blocks[] = {v2, OldBlock(w, 1, "Tools", "Gui/boxed.gstl"), OldBlock(w, 0, "Tools", "Gui/boxed.gstl")};
  for (Int v = 0; v < 3; v++) {
    MV::Window l;
    ASSERT_TRUE(LoadBytes(l, blocks[v])) << v;
    EXPECT_EQ(l.type(), GO_WINDOW);
    EXPECT_EQ(l.flag, w.flag);
    EXPECT_EQ(l.level(), 7);
    EXPECT_EQ(l.clientRect, w.clientRect);
    EXPECT_EQ(l.barHeight(), 0.06f);
    EXPECT_EQ(l.fadeAlpha, 0.25f);
    EXPECT_EQ(l.flashPhase, 3);
    EXPECT_EQ(l.style, w.style);
    EXPECT_TRUE(Equal(l.title(), u"Tools", true));
    EXPECT_TRUE(l.button[0].hidden());
    EXPECT_FALSE(l.button[2].hidden());
    EXPECT_EQ(l.button[2].parent(), &l);
    EXPECT_EQ(l.button[2].image(), Gui.image_win_close());
    EXPECT_EQ(Saved(l), v2) << "version " << (2 - v);
  }
}

TEST_F(WindowFile, TheDefaultStyleAndPlainButtonImagesComeFromTheSkin) {
  MV::Window w;
  w.create(Rect(0, 0, 0.3f, 0.3f), u"");
  w.barVisible(false);
  for (Int i = 0; i < 3; i++) w.button[i].image = Gui.image_button;
  w.button[1].image.clear();
  const Bytes b = Saved(w);
  MV::Window l;
  ASSERT_TRUE(LoadBytes(l, b));
  EXPECT_EQ(l.style, &Gui.windowStyle);
  EXPECT_FALSE(l.barVisible());
  EXPECT_EQ(l.button[0].image(), Gui.image_win_minimize());
  EXPECT_EQ(l.button[1].image(), Gui.image_win_maximize());
  EXPECT_EQ(l.button[2].image(), Gui.image_win_close());
  // The loaded close button hides its window.
  desk() += l;
  l.button[2].show();
  l.button[2].push();
  frame();
  EXPECT_TRUE(l.hidden());
}

TEST_F(WindowFile, BadBlocksFailAndAMissingStyleFallsBackToTheDefault) {
  MV::Window w;
  Fill(w);
  const Bytes good = Saved(w);
  Bytes       v3 = good;
  // The version follows the base block: find it by saving the base alone.
  File base;
  base.writeMem();
  w.GuiObj::save(base);
  const size_t at = size_t(base.size());
  v3[at] = 3;
  struct Case { const char* name; Bytes bytes; } cases[] = {
      {"version 3", v3},
      {"cut in the fields", Bytes(good.begin(), good.begin() + Int(at) + 10)},
      {"cut in the title", Bytes(good.begin(), good.begin() + Int(at) + 1 + 35 + 6)},
      {"cut in a button", Bytes(good.begin(), good.end() - 3)},
      {"empty", Bytes()},
  };
  for (const Case& c : cases) {
    MV::Window l;
    l.create(u"old");
    EXPECT_FALSE(LoadBytes(l, c.bytes)) << c.name;
    EXPECT_EQ(l.type(), GO_NONE) << c.name;
  }
  // A title whose length runs past the end.
  Bytes long_title = OldBlock(w, 0, "Tools", "");
  long_title[at + 1 + 35] = 0xFF;
  MV::Window l;
  EXPECT_FALSE(LoadBytes(l, long_title));

  // The style is missing: the default style, the rest loaded, and false.
  MV::Window m;
  const Bytes missing = OldBlock(w, 1, "Tools", "Gui/none.gstl");
  EXPECT_FALSE(LoadBytes(m, missing));
  EXPECT_EQ(m.type(), GO_WINDOW);
  EXPECT_EQ(m.style, &Gui.windowStyle);
  EXPECT_EQ(m.level(), 7);
  EXPECT_EQ(m.button[2].parent(), &m);
}
} // namespace window_test
