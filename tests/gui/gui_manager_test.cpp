// The GUI manager driven frame by frame: the skin, the object the mouse
// works with, activation by a push or a touch, Tab navigation, the queued
// calls, desktops, tool tips, drag and drop, screen resizes and the small
// drawings widgets ask of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "application/kb_codes.h"
#include "graphics/color.h"
#include "testing/gui_frame.h"

using namespace MV;

namespace gui_manager_test {
namespace PW = ::Platform::Win32;
// A widget of a chosen kind that notes what it saw in its update and
// draws the focus frame while it has the focus.
struct Probe : GuiObj {
  // Counts update calls, so a test can tell that an object was updated even when its desktop takes
  // no input.
  int                   updates = 0;
  // Copy of the context from the last update. Its hidden and disabled flags show what the desktop
  // handed down to its children.
  GuiPC                 seen;
  // The focus as it stood during the update. Comparing it with the probe shows whether activation
  // came before the widgets were updated, which a check after the frame could not tell.
  GuiObj*               kbSeen = nullptr;
  // Runs last in update, when the fields above are already filled. It lets a test act from inside
  // the update, for example to queue calls.
  std::function<void()> onUpdate;
  explicit Probe(GUI_OBJ_TYPE t = GO_BUTTON) : GuiObj(t) {}
  void update(const GuiPC& gpc) override {
    updates++;
    seen = gpc;
    kbSeen = Gui.kb();
    if (onUpdate) onUpdate();
  }
  void draw(const GuiPC& gpc) override {
    // The rectangle is shifted by the context's offset before drawing. As this is the probe's only
    // drawing, a batch count of 0 or 1 tells whether the focus frame appeared.
    if (Gui.kb() == this) Gui.drawKbLit(Rect(rect.min + gpc.offset, rect.max + gpc.offset));
  }
};

// A window-kind container with its own list.
struct Holder : GuiObj {
  GuiObjChildren list;
  explicit Holder(GUI_OBJ_TYPE t = GO_WINDOW) : GuiObj(t) {}
  ~Holder() override { list.del(); }
  GuiObjChildren* children() override { return &list; }
};

class GuiManager : public MVTest::GuiFrame {
 protected:
  // Looks up the active desktop at each call, so the result changes once another desktop is
  // activated. After Gui.del() there is no desktop, and this must not be used until the skin is
  // created again.
  static Desktop& desk() { return Gui.desktop()->asDesktop(); }
};

// The log of queued calls. It is global because the queued lambdas capture nothing, and it
// outlives a test, so a test that uses it clears it first.
std::vector<std::string> Calls;

// --- the driver ----------------------------------------------------------------------------
TEST_F(GuiManager, TheDriverFeedsEveryKindOfInputIntoTheNextFrame) {
  const Flt time0 = Time.appTime();
  type(u'x');
  key(KB_TAB, true);
  wheel(1);
  mouseTo(Vec2(0.25f, -0.25f));
  button(2, true);
  // Everything above is only posted; this single frame of 40 ms takes it all in, which is why the
  // clock is expected to advance by 0.04 s.
  frame(40);
  EXPECT_EQ(Kb.c(), u'x');
  EXPECT_TRUE(Kb.b(KB_TAB));
  EXPECT_EQ(Ms.wheel(), 1);
  EXPECT_TRUE(Ms.bp(2));
  // The screen spans 2 * D.w() units over D.x() pixels, so the tolerance is the width of one
  // pixel, the most that placing the cursor on whole pixels can cost.
  EXPECT_NEAR(Ms.pos().x, 0.25f, 2 * D.w() / D.x());
  EXPECT_NEAR(Ms.pos().y, -0.25f, 2 * D.h() / D.y());
  EXPECT_NEAR(Time.appTime() - time0, 0.04f, 1e-4f);
  key(KB_TAB, false);
  button(2, false);
  frame();
  EXPECT_FALSE(Kb.b(KB_TAB));
  // The wheel counts for one frame: without a new turn it is back at 0.
  EXPECT_EQ(Ms.wheel(), 0);
}

// --- the skin ------------------------------------------------------------------------------
TEST_F(GuiManager, CreateSkinSetsTheStylesImagesAndTheFirstDesktop) {
  ASSERT_EQ(Gui.desktops.elms(), 1);
  EXPECT_EQ(Gui.desktop(), &Gui.desktops[0]);
  EXPECT_EQ(Gui.desktop()->rect.max, Vec2(D.w(), D.h()));
  // Expected values by style index. Colour, shadow and alignment are compared exactly, the two
  // scales within 1e-6.
  struct Style { int i; Color color; Byte shadow; Vec2 align, scale; } styles[] = {
      {0, ColorBrightness(0.15f), 0, Vec2(0, 0), Vec2(0.85f, 0.85f)},
      {1, BLACK, 0, Vec2(0, 0), Vec2(0.055f, 0.055f)},
      {2, BLACK, 0, Vec2(0, 0), Vec2(0.04f, 0.04f)},
      {3, ColorBrightness(0.2f), 0, Vec2(1, -1), Vec2(0.04f, 0.04f)},
      {4, ColorBrightness(0.2f), 0, Vec2(1, -1), Vec2(0.072f, 0.072f)},
      {5, BLACK, 0, Vec2(0, 0), Vec2(0.08f, 0.08f)},
      {6, BLACK, 0, Vec2(1, 0), Vec2(1, 1)},
      {7, BLACK, 0, Vec2(0, 0), Vec2(0.048f, 0.048f)},
      {8, WHITE, 255, Vec2(1, 0), Vec2(0.08f, 0.08f)},
  };
  for (const Style& s : styles) {
    const TextDS& ds = Gui.textStyles[s.i];
    EXPECT_EQ(ds.color, s.color) << s.i;
    EXPECT_EQ(ds.shadow, s.shadow) << s.i;
    EXPECT_EQ(ds.align, s.align) << s.i;
    EXPECT_NEAR(ds.scale.x, s.scale.x, 1e-6f) << s.i;
    EXPECT_NEAR(ds.scale.y, s.scale.y, 1e-6f) << s.i;
  }
  // A sample of slots from the different groups of skin images; the loop below needs each to hold
  // an image.
  const ImagePtr* slots[] = {&Gui.image_button, &Gui.image_checkbox[2], &Gui.image_progress[1], &Gui.image_desc,
                             &Gui.image_shadow, &Gui.image_win_back, &Gui.image_drag, &Gui.image_resize_column,
                             &Gui.image_shape_check, &Gui.image_shape_arrow_up};
  for (const ImagePtr* p : slots) EXPECT_NE((*p)(), nullptr);
  // The diagonal cursors serve both opposite corners.
  EXPECT_EQ(Gui.image_resize_ld(), Gui.image_resize_ru());
  EXPECT_EQ(Gui.image_resize_lu(), Gui.image_resize_rd());
  EXPECT_NE(Gui.image_resize_ru(), Gui.image_resize_rd());
  // The display draws shadows with the very same image object, not with a second copy.
  EXPECT_EQ(DisplayDraw::SkinShadow(), Gui.image_shadow());
  const GuiStyle& w = Gui.windowStyle;
  EXPECT_TRUE(w.back_fit);
  EXPECT_EQ(w.shadow, 170);
  EXPECT_EQ(w.border_color, Color(30, 64, 128, 192));
  EXPECT_FLOAT_EQ(w.border_size, -0.005f);
  EXPECT_EQ(w.image_back(), Gui.image_win_back());
  const GuiStyle& r = Gui.regionStyle;
  EXPECT_EQ(r.shadow, 0);
  EXPECT_EQ(r.border_color, Color(0, 0, 0, 112));
  EXPECT_FLOAT_EQ(r.shadow_size, 0.04f);
  EXPECT_EQ(r.image_back(), nullptr);
}

class GuiManagerWithoutSomeSkin : public GuiManager {
 protected:
  // The files are removed before the skin is created, so the loader meets a directory that lacks
  // them.
  void prepareData(const std::string& dir) override {
    std::remove((dir + "/Gui/desc.gfx").c_str());
    std::remove((dir + "/Gui/resize_ru.gfx").c_str());
  }
};

TEST_F(GuiManagerWithoutSomeSkin, AMissingSkinFileLeavesItsSlotEmpty) {
  EXPECT_EQ(Gui.image_desc(), nullptr);
  EXPECT_EQ(Gui.image_resize_ru(), nullptr);
  EXPECT_EQ(Gui.image_resize_ld(), nullptr); // the same file
  EXPECT_NE(Gui.image_resize_rd(), nullptr);
  // The tool tip still draws its shadow and text.
  Probe p(GO_TEXT);
  p.rect.set(-0.2f, -0.1f, 0.2f, 0.1f);
  p.desc(u"tip");
  desk() += p;
  mouseTo(Vec2(0, 0));
  // The first frame finds the probe and starts the rest; the next two add 0.4 s, enough for the
  // tip to appear.
  frames(3, 200);
  EXPECT_GT(VI.batches().elms(), 0);
}

TEST_F(GuiManager, DelDropsTheDesktopsTheQueuedCallsAndTheSkinAndCreateSkinStartsAgain) {
  Calls.clear();
  // Queued but not run, as no frame follows before Gui.del(). If the queue survived, runFuncCalls
  // below would add "late" to the log.
  Gui.addFuncCall([] { Calls.push_back("late"); });
  Probe p;
  desk() += p;
  Gui.del();
  EXPECT_EQ(Gui.desktop(), nullptr);
  EXPECT_EQ(Gui.desktops.elms(), 0);
  // The probe lives on the test's stack, so deleting the desktops detaches it and leaves the
  // object itself alive.
  EXPECT_EQ(p.parent(), nullptr);
  EXPECT_EQ(Gui.image_button(), nullptr);
  EXPECT_EQ(Gui.windowStyle.image_back(), nullptr);
  Gui.runFuncCalls();
  EXPECT_TRUE(Calls.empty());
  frame(); // nothing to update or draw
  EXPECT_EQ(VI.batches().elms(), 0);
  EXPECT_EQ(Gui.objAtPos(Vec2(0, 0)), nullptr);
  // createSkin is called here outside a frame, so the test holds the display lock around it, as
  // the tests that draw by hand do.
  D.lock.on();
  Gui.createSkin();
  D.lock.off();
  EXPECT_EQ(Gui.desktops.elms(), 1);
  EXPECT_EQ(Gui.desktop(), &Gui.desktops[0]);
  EXPECT_NE(Gui.image_button(), nullptr);
}

// --- the mouse -----------------------------------------------------------------------------
TEST_F(GuiManager, APressKeepsItsObjectUntilEveryButtonIsUp) {
  Probe p;
  p.rect.set(-0.2f, -0.1f, 0.2f, 0.1f);
  desk() += p;
  mouseTo(Vec2(0, 0));
  // A frame with the mouse at rest comes first, so that the object is already under the mouse when
  // the button goes down.
  frame();
  EXPECT_EQ(Gui.msLit(), &p);
  EXPECT_EQ(Gui.ms(), &p);
  button(0, true);
  frame();
  EXPECT_EQ(p.kbSeen, &p); // activated by the push before the widgets' update
  mouseTo(Vec2(0.5f, 0.5f));
  frame();
  // The two queries part here: msLit follows the cursor onto the desktop, while ms stays with the
  // object the press began on.
  EXPECT_EQ(Gui.msLit(), Gui.desktop());
  EXPECT_EQ(Gui.ms(), &p);
  button(1, true); // a second button held while the first goes up
  // Both changes reach the same frame, so there is no frame in which all buttons are up and the
  // press passes from button 0 to button 1 unbroken.
  button(0, false);
  frame();
  EXPECT_EQ(Gui.ms(), &p);
  frame();
  EXPECT_EQ(Gui.ms(), &p);
  button(1, false);
  frame();
  EXPECT_EQ(Gui.ms(), Gui.desktop()); // every button up
  // A press that starts elsewhere and moves onto the object does not take it.
  button(0, true);
  frame();
  mouseTo(Vec2(0, 0));
  frame();
  EXPECT_EQ(Gui.msLit(), &p);
  EXPECT_EQ(Gui.ms(), Gui.desktop());
  button(0, false);
  frame();
  EXPECT_EQ(Gui.ms(), Gui.desktop()); // the release frame still belongs to the press's object
  frame();
  EXPECT_EQ(Gui.ms(), &p);
}

TEST_F(GuiManager, ATouchActivatesTheObjectItWentDownOn) {
  Probe p;
  p.rect.set(-0.2f, -0.1f, 0.2f, 0.1f);
  desk() += p;
  Ms.visible(false); // no mouse test: only the touch can activate
  // From here a press of button 0 arrives as a touch, which is why Touches holds one element after
  // the press below.
  touches(true);
  mouseTo(Vec2(0, 0));
  frame();
  button(0, true);
  frame();
  ASSERT_EQ(Touches.elms(), 1);
  EXPECT_EQ(Touches[0].guiObj(), &p);
  EXPECT_EQ(Gui.msLit(), nullptr);
  EXPECT_EQ(Gui.kb(), &p);
  p.hide(); // the touch forgets an object that deactivates
  EXPECT_EQ(Touches[0].guiObj(), nullptr);
  button(0, false);
  frame();
  touches(false);
  // Ms is global, so its visibility is put back before the test ends.
  Ms.visible(true);
}

// --- keyboard ------------------------------------------------------------------------------
TEST_F(GuiManager, TabMovesTheFocusAndSkipsButtonsWithoutAFocusFrame) {
  const Color saved = Gui.kbLit;
  // The trailing underscore keeps the probe from hiding the fixture's button() method.
  Probe line1(GO_TEXTLINE), button_(GO_BUTTON), line2(GO_TEXTLINE);
  line1.rect.set(-0.5f, 0.1f, -0.1f, 0.2f);
  button_.rect.set(-0.5f, 0, -0.1f, 0.1f);
  line2.rect.set(-0.5f, -0.1f, -0.1f, 0);
  desk() += line1;
  desk() += button_;
  desk() += line2;
  // Each case starts on line1. With alpha 255 Tab lands on the button; with alpha 0 the button
  // could not show its focus, so Tab passes on to line2. Shift+Tab goes backwards and wraps from
  // the first object to the last, line2. The last field is the number of batches drawn.
  struct Case { Byte alpha; bool shift; GuiObj* lands; int frames; } cases[] = {
      {255, false, &button_, 1}, {0, false, &line2, 0}, {255, true, &line2, 1}};
  for (const Case& c : cases) {
    Gui.kbLit.a = c.alpha;
    line1.activate();
    if (c.shift) key(KB_LSHIFT, true), frame(); // one function key a frame: Shift's first
    tap(KB_TAB);
    frame();
    EXPECT_EQ(Gui.kb(), c.lands) << int(c.alpha) << c.shift;
    EXPECT_FALSE(Kb.bp(KB_TAB)) << "the Tab key is eaten";
    if (c.shift) key(KB_LSHIFT, false);
    // The batches counted below come from this frame, drawn with the focus already on its new
    // object.
    frame();
    // The focused probe draws the frame only when its alpha is set.
    EXPECT_EQ(int(VI.batches().elms()), c.frames) << int(c.alpha);
  }
  // Alt held: no navigation, the key stays.
  Gui.kbLit = saved;
  line1.activate();
  key(KB_LALT, true);
  frame();
  tap(KB_TAB);
  frame();
  EXPECT_EQ(Gui.kb(), &line1);
  key(KB_LALT, false);
  frame();
}

// --- queued calls --------------------------------------------------------------------------
TEST_F(GuiManager, QueuedCallsRunAfterTheUpdateArgumentFreeOnesFirst) {
  Calls.clear();
  Probe p;
  desk() += p;
  // The two kinds are queued alternately, so the expected order can come only from running them as
  // separate groups.
  p.onUpdate = [] {
    // The user pointer is a string literal, which is still valid when the call runs after the
    // update. The cast is needed because Ptr is not a pointer to const.
    Gui.addFuncCall([](Ptr u) { Calls.push_back(static_cast<const char*>(u)); }, const_cast<char*>("user 1"));
    Gui.addFuncCall([] { Calls.push_back("plain 1"); });
    Gui.addFuncCall([](Ptr u) { Calls.push_back(static_cast<const char*>(u)); }, const_cast<char*>("user 2"));
    Gui.addFuncCall([] { Calls.push_back("plain 2"); });
  };
  frame();
  // "user 1" was queued first yet runs third. Within a kind the order of queuing is kept.
  EXPECT_EQ(Calls, (std::vector<std::string>{"plain 1", "plain 2", "user 1", "user 2"}));
  // Without this the next frame would queue four more calls, and the size below could not show
  // that the first four ran once.
  p.onUpdate = nullptr;
  frame();
  EXPECT_EQ(Calls.size(), 4u); // each ran once
}

// --- desktops ------------------------------------------------------------------------------
TEST_F(GuiManager, OnlyTheActiveDesktopTakesInputTheOthersUpdateHiddenAndDisabled) {
  // Creating a desktop does not activate it: the first one still takes the input until
  // second.activate() below.
  Desktop& second = Gui.newDesktop();
  Probe    a, b;
  a.rect.set(-0.2f, -0.2f, 0.2f, 0.2f);
  // Both probes cover the same area, so which of them is found under the mouse depends on the
  // active desktop alone.
  b.rect = a.rect;
  desk() += a;
  second += b;
  mouseTo(Vec2(0, 0));
  frame();
  EXPECT_EQ(a.updates, 1);
  EXPECT_EQ(b.updates, 1);
  EXPECT_FALSE(a.seen.hidden || a.seen.disabled);
  EXPECT_TRUE(b.seen.hidden && b.seen.disabled);
  EXPECT_EQ(Gui.msLit(), &a);
  // Activating the second desktop swaps the roles.
  second.activate();
  frame();
  EXPECT_TRUE(a.seen.hidden && a.seen.disabled);
  EXPECT_FALSE(b.seen.hidden || b.seen.disabled);
  EXPECT_EQ(Gui.msLit(), &b);
  // A disabled active desktop hands its children a disabled context only.
  second.disabled(true);
  frame();
  EXPECT_FALSE(b.seen.hidden);
  EXPECT_TRUE(b.seen.disabled);
  // Disabling does not take objects out of the search by position; the probe is still found.
  EXPECT_EQ(Gui.objAtPos(Vec2(0, 0)), &b);
  // Attaching through the manager goes to the active desktop.
  Probe c;
  Gui += c;
  EXPECT_EQ(c.parent(), &second);
  Gui -= c;
  EXPECT_EQ(c.parent(), nullptr);
}

// --- tool tips -----------------------------------------------------------------------------
TEST_F(GuiManager, AToolTipShowsAfterTheMouseRestsAndMovingRestartsIt) {
  Probe p(GO_TEXT); // never focused: draws nothing of its own
  p.rect.set(-0.2f, -0.1f, 0.2f, 0.1f);
  p.desc(u"tip");
  desk() += p;
  mouseTo(Vec2(0, 0));
  // This frame finds the object and starts the rest at 0, so its own 100 ms do not count: the two
  // frames after it make 0.2 s, and the 150 ms one makes 0.35 s.
  frame(100);
  EXPECT_EQ(Gui.descObj, &p);
  frame(100);
  frame(100);
  EXPECT_EQ(VI.batches().elms(), 0) << "0.2 s: not yet";
  frame(150);
  EXPECT_GT(VI.batches().elms(), 0) << "0.35 s: shown";
  // A move of a single pixel, still well inside the probe, is enough to restart the wait.
  PW::Harness::DiMouseMove(1, 0);
  frame(100);
  EXPECT_EQ(Gui.descTime, 0);
  EXPECT_EQ(VI.batches().elms(), 0);
  button(0, true); // a held button keeps it hidden
  // 0.4 s is longer than the 0.35 s that showed the tip above, so it is the held button that keeps
  // it away.
  frames(4, 100);
  EXPECT_EQ(VI.batches().elms(), 0);
  button(0, false);
  frame(100);
}

TEST_F(GuiManager, AToolTipStaysOnScreenAndFlipsAboveAtTheBottom) {
  const TextDS& ds = Gui.textStyles[3];
  // The box is the text plus a margin of 0.01 on every side. The screen is 2 * D.h() high over
  // D.y() pixels, so D.h() * 64 / D.y() is the height of 32 pixels, the drop below the mouse when
  // under is set.
  const Flt     w = ds.textWidth(u"tip") + 0.02f, h = ds.scale.y * ds.space.y + 0.02f, cursor = D.h() * 64 / D.y();
  // A box that would cross a side is pushed back until it touches it: at D.w() - 0.01 it would
  // start at D.w() - 0.02, so it is moved left to end at D.w(). At the bottom it is not pushed but
  // flipped, so its lower edge lies 0.01 above the mouse, at -D.h() + 0.02.
  struct Case { const char* name; Vec2 pos; bool under; Rect want; } cases[] = {
      {"plain", Vec2(0, 0), false, Rect(-0.01f, -h + 0.01f, w - 0.01f, 0.01f)},
      {"under the mouse", Vec2(0, 0), true, Rect(-0.01f, -h + 0.01f - cursor, w - 0.01f, 0.01f - cursor)},
      {"right edge", Vec2(D.w() - 0.01f, 0), false, Rect(D.w() - w, -h + 0.01f, D.w(), 0.01f)},
      {"left edge", Vec2(-D.w() - 0.5f, 0), false, Rect(-D.w(), -h + 0.01f, -D.w() + w, 0.01f)},
      {"bottom: flipped above", Vec2(0, -D.h() + 0.01f), true,
       Rect(-0.01f, -D.h() + 0.02f, w - 0.01f, -D.h() + 0.02f + h)},
      {"top edge", Vec2(0, D.h() + 0.5f), false, Rect(-0.01f, D.h() - h, w - 0.01f, D.h())},
  };
  for (const Case& c : cases) {
    const Rect r = Gui.descRect(ds, u"tip", c.pos, c.under);
    EXPECT_NEAR(r.min.x, c.want.min.x, 1e-5f) << c.name;
    EXPECT_NEAR(r.max.x, c.want.max.x, 1e-5f) << c.name;
    EXPECT_NEAR(r.min.y, c.want.min.y, 1e-5f) << c.name;
    EXPECT_NEAR(r.max.y, c.want.max.y, 1e-5f) << c.name;
  }
  // Two lines are twice as high; an empty text draws nothing.
  const Rect two = Gui.descRect(ds, u"a\nb", Vec2(0, 0), false);
  // The height grows by one line, while the 0.02 of margins is counted once for the whole box.
  EXPECT_NEAR(two.max.y - two.min.y, 2 * ds.scale.y * ds.space.y + 0.02f, 1e-5f);
  D.lock.on();
  Gui.drawDesc(Gui.textStyles[3], u"", Vec2(0, 0), false);
  Gui.drawDesc(Gui.textStyles[3], nullptr, Vec2(0, 0), false);
  EXPECT_EQ(VI.batches().elms(), 0);
  D.lock.off();
}

// --- drag and drop -------------------------------------------------------------------------
Ptr Dropped = nullptr;
void Drop(Ptr user) { Dropped = user; }

TEST_F(GuiManager, ADropNeedsMovementAndTimeAndARightClickCancels) {
  int target = 0;
  // hold_ms is spent in two equal frames, with the right click, if any, posted between them. The
  // two moved cases without a click lie on either side of the time limit: 200 ms drops, 100 ms
  // does not.
  struct Case { const char* name; int move_px; int hold_ms; bool right_click; bool drops; } cases[] = {
      {"moved, held 0.2 s", 3, 200, false, true},
      {"moved, released at 0.1 s", 3, 100, false, false},
      {"not moved", 0, 300, false, false},
      {"right click", 3, 300, true, false},
  };
  Probe p;
  p.rect.set(0.1f, -0.1f, 0.3f, 0.1f);
  desk() += p;
  for (const Case& c : cases) {
    Dropped = nullptr;
    // Takes the focus away from the probe that the previous case may have activated; otherwise the
    // focus check at the end could pass on an old result.
    desk().activate();
    mouseTo(Vec2(-0.3f, 0));
    button(0, true);
    frame();
    Gui.drag(Drop, &target);
    ASSERT_TRUE(Gui.dragging);
    if (c.move_px) PW::Harness::DiMouseMove(c.move_px, 0);
    frame(c.hold_ms / 2);
    if (c.right_click) button(1, true);
    frame(c.hold_ms / 2);
    // All three conditions must hold together: movement, no cancel, and enough time.
    EXPECT_EQ(Gui.dragActive(), c.move_px > 0 && !c.right_click && c.hold_ms >= 180) << c.name;
    // The jump onto the probe comes in the same frame as the release. In the "not moved" case it
    // is too late to count as movement, so nothing is dropped.
    mouseTo(Vec2(0.2f, 0));
    button(0, false);
    if (c.right_click) button(1, false);
    // One millisecond keeps the release from adding time that matters: the 100 ms case ends at 101
    // ms, still too short for a drop.
    frame(1);
    EXPECT_EQ(Dropped == &target, c.drops) << c.name;
    EXPECT_FALSE(Gui.dragging) << c.name;
    // Ending a drag activates the object under the mouse, unless cancelled.
    EXPECT_EQ(Gui.kb() == &p, !c.right_click) << c.name;
    frame();
  }
  // Dragging a text needs no function: the drag is on with dragFunc null. An empty text, as below,
  // ends it.
  Gui.drag(u"element");
  EXPECT_TRUE(Gui.dragging);
  EXPECT_EQ(Gui.dragFunc, nullptr);
  Gui.drag(Str());
  EXPECT_FALSE(Gui.dragging);
}

TEST_F(GuiManager, TheDraggedImageShowsOnlyWhileTheDragIsActive) {
  D.lock.on();
  Gui.drawDrag();
  EXPECT_EQ(VI.batches().elms(), 0);
  Gui.drag(Drop, nullptr);
  // Movement and time are set by hand, with the start put 0.2 s into the past, so the drag counts
  // as active without running any frames.
  Gui.dragMoved = true;
  Gui.dragTime = Time.appTime() - 0.2f;
  Gui.drawDrag();
  // Closes the batch being filled, so that it appears in the count.
  VI.end();
  EXPECT_EQ(VI.batches().elms(), 1);
  Gui.drag(nullptr, nullptr);
  D.lock.off();
}

// --- small drawings ------------------------------------------------------------------------
TEST_F(GuiManager, ShapesByKindAndTheFocusFrame) {
  D.lock.on();
  // The range goes one past the valid kinds at both ends: 1 to 5 draw a single batch, 0 and 6 draw
  // nothing.
  for (Int kind = 0; kind <= 6; kind++) {
    // Batches pile up until they are cleared, so without this a shape would be counted together
    // with those before it.
    VI.clearBatches();
    Gui.drawShape(kind, Vec2(0, 0), 0.05f, WHITE);
    VI.end();
    EXPECT_EQ(VI.batches().elms(), kind >= 1 && kind <= 5 ? 1 : 0) << kind;
  }
  VI.clearBatches();
  Gui.drawKbLit(Rect(0, 0, 0.1f, 0.1f));
  VI.end();
  EXPECT_EQ(VI.batches().elms(), 1);
  EXPECT_EQ(VI.batches()[0].vtxAs<Vtx2DCol>(0).color, Gui.kbLit);
  D.lock.off();
}

TEST_F(GuiManager, TheInputMethodsCompositionHangsBelowTheFocusedTextLine) {
  Probe line(GO_TEXTLINE);
  line.rect.set(-0.3f, 0, 0.3f, 0.1f);
  desk() += line;
  line.activate();
  frame();
  EXPECT_EQ(VI.batches().elms(), 1); // its focus frame only
  Kb.immComposition(u"ab", 1, VecI2(0, 2));
  frame();
  EXPECT_GT(VI.batches().elms(), 1);
  EXPECT_EQ(Gui.textStyles[4].edit, nullptr); // the edit record does not outlive the draw
  // An empty composition ends the display, and the count returns to the focus frame alone.
  Kb.immComposition(Str(), 0, VecI2(0, 0));
  frame();
  EXPECT_EQ(VI.batches().elms(), 1);
}

TEST_F(GuiManager, APasswordCharacterChangeDropsTheMaskedText) {
  // A mask text is planted by hand. Setting the character already in use must keep it; a different
  // one must drop it, since it was made of the old character.
  Gui.passwordText = u"***";
  Gui.passwordChar(u'*');
  EXPECT_EQ(Gui.passwordText, Str(u"***"));
  Gui.passwordChar(u'#');
  EXPECT_FALSE(Gui.passwordText.is());
  EXPECT_EQ(Gui.passwordChar(), u'#');
  // Puts back the character that was in use at the start, as Gui is shared with other tests.
  Gui.passwordChar(u'*');
}

// --- screen resizes ------------------------------------------------------------------------
TEST_F(GuiManager, WindowsKeepTheEdgesTheyHuggedAcrossAResize) {
  // The screen is not really resized. The present size plays the new one, and each case passes a
  // made-up old size to screenResized.
  const Flt w = D.w(), h = D.h();
  // For "right edge follows" the old edge was w - 0.4 and the window ended 0.01 short of it, so it
  // moves by the full 0.4 and keeps that gap. For "out on the right" it ends at w + 0.3, so it
  // moves back by 0.3 and ends flush with the edge.
  struct Case { const char* name; Flt old_w, old_h; Rect before; Vec2 moved; } cases[] = {
      {"wider: right edge follows", w - 0.4f, h, Rect(w - 0.6f, 0, w - 0.41f, 0.1f), Vec2(0.4f, 0)},
      {"wider: left edge follows", w - 0.4f, h, Rect(-w + 0.41f, 0, -w + 0.6f, 0.1f), Vec2(-0.4f, 0)},
      {"wider: spanning both stays", w - 0.4f, h, Rect(-w + 0.4f, 0, w - 0.4f, 0.1f), Vec2(0, 0)},
      {"wider: in the middle stays", w - 0.4f, h, Rect(-0.1f, 0, 0.1f, 0.1f), Vec2(0, 0)},
      {"narrower: out on the right", w + 0.4f, h, Rect(w - 0.1f, 0, w + 0.3f, 0.1f), Vec2(-0.3f, 0)},
      {"narrower: out on the left", w + 0.4f, h, Rect(-w - 0.35f, 0, -w + 0.1f, 0.1f), Vec2(0.35f, 0)},
      {"taller: top follows", w, h - 0.2f, Rect(0, h - 0.5f, 0.1f, h - 0.2f), Vec2(0, 0.2f)},
      {"taller: bottom follows", w, h - 0.2f, Rect(0, -h + 0.2f, 0.1f, -h + 0.5f), Vec2(0, -0.2f)},
      {"shorter: out above", w, h + 0.2f, Rect(0, h - 0.3f, 0.1f, h + 0.1f), Vec2(0, -0.1f)},
      {"shorter: out below", w, h + 0.2f, Rect(0, -h - 0.15f, 0.1f, -h + 0.3f), Vec2(0, 0.15f)},
  };
  for (const Case& c : cases) {
    Probe win(GO_WINDOW);
    win.rect = c.before;
    desk() += win;
    Gui.screenResized(c.old_w, c.old_h);
    EXPECT_NEAR(win.rect.min.x - c.before.min.x, c.moved.x, 1e-5f) << c.name;
    EXPECT_NEAR(win.rect.min.y - c.before.min.y, c.moved.y, 1e-5f) << c.name;
    // Both x edges must shift by the same amount: the window is moved, not stretched.
    EXPECT_NEAR(win.rect.max.x - c.before.max.x, c.moved.x, 1e-5f) << c.name;
  }
  EXPECT_EQ(desk().rect.max, Vec2(w, h));
}

TEST_F(GuiManager, AMenuBarMovesTheTopAndItsContextMenusFollowItsLeftEdge) {
  const Flt w = D.w(), h = D.h();
  Probe bar(GO_MENU), win(GO_WINDOW), menu(GO_CMENU);
  // Reports a chosen opener through menuOwner, which is how the resize code can tell a menu opened
  // from the bar from one opened by nobody.
  struct Opened : Probe {
    GuiObj* opener = nullptr;
    Opened() : Probe(GO_CMENU) {}
    GuiObj* menuOwner() const override { return opener; }
  } sub;
  bar.rect.set(-w, h - 0.2f, w, h - 0.1f); // windows below it measure from h - 0.1
  win.rect.set(0, 0, 0.2f, h - 0.05f);     // on screen, but above the bar's line
  sub.opener = &bar;
  sub.rect.set(-w + 0.1f, 0, -w + 0.3f, 0.1f);
  menu.rect = sub.rect; // opened by nobody: its parent, the desktop, is no menu bar
  desk() += bar;
  desk() += win;
  desk() += sub;
  desk() += menu;
  Gui.screenResized(w + 0.5f, h + 0.2f); // the old screen was wider and taller
  // The old left edge was -w - 0.5 and the new one is -w, so the menu moves right by 0.5 and stays
  // 0.6 from the edge.
  EXPECT_NEAR(sub.rect.min.x, -w + 0.1f + 0.5f, 1e-5f);
  // Same rectangle and same kind as sub, so the missing opener is what leaves it in place.
  EXPECT_NEAR(menu.rect.min.x, -w + 0.1f, 1e-5f);
  // The top was at h - 0.05, which is 0.05 above the line, so the window moves down by that much.
  EXPECT_NEAR(win.rect.max.y, h - 0.1f, 1e-5f); // moved down under the bar's line
  EXPECT_NEAR(win.rect.min.x, 0, 1e-6f);
}
} // namespace gui_manager_test
