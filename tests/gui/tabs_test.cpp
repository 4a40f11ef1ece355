// Tab bars: the layout (side by side or stacked), clicks selecting a tab
// and its page (only that page shown, updated as visible and hit), the
// queued callback, `valid` locking the selected tab only, new and removed
// tabs keeping the selection, the focus following the selection, Tab-key
// navigation on a page, and the stored form.
#include <gtest/gtest.h>

#include <vector>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "gui/gui_custom.h"
#include "gui/gui_style.h"
#include "gui/tabs.h"
#include "testing/gui_frame.h"
#include "testing/math_near.h"

using namespace MV;

namespace tabs_test {
// A Tabs bar is driven by direct calls, by simulated mouse and key frames, and by blocks of bytes
// in memory. The selected index decides which page is shown and hit, which tab is locked and where
// the focus goes, so most checks read it next to one of those effects. Callbacks are queued, and
// the counters rise only once the queue has run. Bars and widgets are locals, so a test that adds
// a bar to the shared Gui takes it off again before returning.
typedef std::vector<Byte> Bytes;

// Counts its updates and remembers the context of the last one.
struct Probe : GuiCustom {
  Int  updates = 0;
  // This starts as false, so a false reading proves something only once updates has risen.
  Bool lastHidden = false;
  void update(const GuiPC& gpc) override {
    updates++;
    lastHidden = gpc.hidden;
  }
};

// The user pointer must be the address of an int that outlives the queued call, since it is
// written when the queue runs.
void CountCall(Ptr user) { ++*static_cast<int*>(user); }

CChar* Texts3[] = {u"A", u"B", u"C"};

// Tab edges come from divisions and sums of floats, so they are compared with a tolerance; rects
// that are merely stored are compared exactly.
bool RectNear(const Rect& a, const Rect& b) { return MVTest::Near(a.min, b.min) && MVTest::Near(a.max, b.max); }

Bytes SavedTabs(const Tabs& t) {
  File f;
  f.writeMem();
  EXPECT_TRUE(t.save(f));
  Bytes b(size_t(f.size()));
  f.pos(0);
  f.get(b.data(), Int(b.size()));
  return b;
}

// --- layout ---------------------------------------------------------------------------------------
TEST(TabsLayout, SideBySideOrStacked) {
  // Gaps come off before the split: in the third row (0.3 - 2 x 0.03) / 3 = 0.08 wide, so tab 2
  // starts at 0.22. In the fourth, (0.05 - 2 x 0.01) / 3 = 0.01 high. The last row passes a value
  // outside the layouts and must stack just like the fourth.
  struct Row { Rect r; Flt space; Int layout; Rect tab0, tab2; } rows[] = {
      // 0.9 x 0.05: side by side each 0.3 x 0.05 (proportion 6) fits better than stacked.
      {Rect(0, -0.05f, 0.9f, 0), 0, TABS_AUTO, Rect(0, -0.05f, 0.3f, 0), Rect(0.6f, -0.05f, 0.9f, 0)},
      // 0.3 x 0.3: stacked, each 0.3 x 0.1 (proportion 3); tab 0 on top.
      {Rect(0, -0.3f, 0.3f, 0), 0, TABS_AUTO, Rect(0, -0.1f, 0.3f, 0), Rect(0, -0.3f, 0.3f, -0.2f)},
      {Rect(0, -0.3f, 0.3f, 0), 0.03f, TABS_HORIZONTAL, Rect(0, -0.3f, 0.08f, 0), Rect(0.22f, -0.3f, 0.3f, 0)},
      {Rect(0, -0.05f, 0.9f, 0), 0.01f, TABS_VERTICAL, Rect(0, -0.01f, 0.9f, 0), Rect(0, -0.05f, 0.9f, -0.04f)},
      {Rect(0, -0.05f, 0.9f, 0), 0.01f, TABS_LAYOUT(7), Rect(0, -0.01f, 0.9f, 0), Rect(0, -0.05f, 0.9f, -0.04f)},
  };
  for (const Row& r : rows) {
    Tabs t;
    t.create(Texts3, 3);
    t.layout(TABS_LAYOUT(r.layout));
    t.setRect(r.r, r.space, false);
    EXPECT_EQ(t.rect, r.r);
    EXPECT_EQ(t.space(), r.space);
    EXPECT_TRUE(RectNear(t.tab(0).rect, r.tab0)) << r.layout;
    EXPECT_TRUE(RectNear(t.tab(2).rect, r.tab2)) << r.layout;
  }
  Tabs t;
  t.layout(TABS_LAYOUT(7));
  // The setter brings 7 down to 3 instead of storing it.
  EXPECT_EQ(t.layout(), 3);
}

TEST(TabsLayout, EqualMisfitsStack) {
  // Two tabs in 2.8 x 1: side by side each is 1.4 : 1, stacked 5.6 : 1,
  // both half or twice the aim: they stack.
  Tabs t;
  t.create(Texts3, 2);
  // The aim is 2.8 : 1, so 1.4 is half of it and 5.6 twice. Both miss by the same factor, and this
  // pins which way the tie goes.
  t.setRect(Rect(0, 0, 2.8f, 1), 0, false);
  EXPECT_TRUE(RectNear(t.tab(0).rect, Rect(0, 0.5f, 2.8f, 1)));
  EXPECT_TRUE(RectNear(t.tab(1).rect, Rect(0, 0, 2.8f, 0.5f)));
}

class TabsGui : public MVTest::GuiFrame {};

TEST_F(TabsGui, AutoSizedTabsShareTheRestEqually) {
  CChar* texts[] = {u"A", u"BBBBB"};
  Tabs   t;
  t.create(Rect(0, -0.1f, 1.2f, 0), 0.02f, texts, 2, true);
  EXPECT_TRUE(t.autoSize());
  TextDS ds = Gui.textStyles[0];
  // Text is measured at the bar's height of 0.1, as the tabs draw it, because the style's scale is
  // relative to that height.
  ds.scale *= 0.1f;
  const Flt a = ds.textWidth(u"A"), b = ds.textWidth(u"BBBBB");
  // With equal text widths a plain half-and-half split would pass the checks below as well.
  ASSERT_GT(b, a);
  // One gap and both text widths come off the 1.2, and each tab gets half of what is left. The
  // longer text therefore keeps the wider tab.
  const Flt extra = (1.2f - 0.02f - a - b) / 2;
  EXPECT_NEAR(t.tab(0).rect.w(), a + extra, 1e-5f);
  EXPECT_NEAR(t.tab(1).rect.w(), b + extra, 1e-5f);
  EXPECT_NEAR(t.tab(1).rect.min.x, t.tab(0).rect.max.x + 0.02f, 1e-5f);
  EXPECT_NEAR(t.tab(1).rect.max.x, 1.2f, 1e-5f);
}

// --- clicks and pages -----------------------------------------------------------------------------
TEST_F(TabsGui, ClickingATabShowsItsPageOnly) {
  int  calls = 0;
  Tabs t;
  t.create(Rect(-0.45f, 0.3f, 0.45f, 0.35f), 0, Texts3, 3).func(CountCall, &calls);
  Probe p1, p2;
  p1.create(Rect(-0.2f, -0.2f, 0.2f, 0));
  // Both probes cover the same area, so the object found at (0, -0.1) tells which page is live.
  p2.create(Rect(-0.2f, -0.2f, 0.2f, 0));
  t.tab(1) += p1;
  t.tab(2) += p2;
  EXPECT_EQ(p1.parent(), &t.tab(1));
  Gui += t;
  // The second argument makes the change quiet, so the counter is still 0 after the frame.
  t.set(1, true);
  frame();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Gui.objAtPos(Vec2(0, -0.1f)), &p1);
  EXPECT_FALSE(p1.lastHidden);
  EXPECT_TRUE(p2.lastHidden);

  const Vec2 tab2 = t.tab(2).rect.center();
  mouseTo(tab2);
  frame();
  click(tab2);
  EXPECT_EQ(t(), 2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(t.tab(1)());
  EXPECT_TRUE(t.tab(2)());
  EXPECT_EQ(Gui.objAtPos(Vec2(0, -0.1f)), &p2);
  EXPECT_EQ(Gui.objAtPos(tab2), &t.tab(2));
  EXPECT_TRUE(p1.lastHidden);
  EXPECT_FALSE(p2.lastHidden);
  EXPECT_GT(p1.updates, 0); // updated, but only as hidden

  // Clicking the selected tab again selects none (no `valid`).
  click(tab2);
  // Dropping to no selection is a change like any other and queues a call. With no page shown, the
  // point falls through to the desktop.
  EXPECT_EQ(t(), -1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Gui.objAtPos(Vec2(0, -0.1f)), Gui.desktop());

  // Detaching through the bar finds the page that holds the widget.
  t -= p2;
  EXPECT_EQ(p2.parent(), nullptr);
  EXPECT_EQ(t.tab(2).page.elms(), 0);
  Gui -= t;
}

TEST_F(TabsGui, ValidLocksOnlyTheSelectedTab) {
  int  calls = 0;
  Tabs t;
  t.create(Rect(-0.45f, 0.3f, 0.45f, 0.35f), 0, Texts3, 3).func(CountCall, &calls);
  Gui += t;
  t.set(1, true);
  t.valid(true);
  // A select of -2 means no set call at all, so the first row shows what valid(true) does by
  // itself. While valid is on, a set to none or to an index without a tab leaves the selection
  // alone instead of clearing it.
  struct Step { const char* what; Int select; Int selected; Bool d0, d1, d2; } steps[] = {
      {"valid on", -2, 1, false, true, false},
      {"none is ignored", -1, 1, false, true, false},
      {"outside is ignored", 5, 1, false, true, false},
      {"another tab", 2, 2, false, false, true},
  };
  for (const Step& s : steps) {
    if (s.select != -2) t.set(s.select, true);
    EXPECT_EQ(t(), s.selected) << s.what;
    // The selected tab is the disabled one, which is what keeps a click from toggling it off.
    EXPECT_EQ(t.tab(0).disabled(), s.d0) << s.what;
    EXPECT_EQ(t.tab(1).disabled(), s.d1) << s.what;
    EXPECT_EQ(t.tab(2).disabled(), s.d2) << s.what;
  }
  // Clicking the selected tab does not deselect it.
  const Vec2 tab2 = t.tab(2).rect.center();
  mouseTo(tab2);
  frame();
  click(tab2);
  EXPECT_EQ(t(), 2);
  EXPECT_TRUE(t.tab(2)());
  // The sets above were quiet and the click changed nothing, so no call was ever queued.
  EXPECT_EQ(calls, 0);

  // A new tab while valid stays clickable, and the selection keeps its tab.
  Tabs::Tab& added = t.New(u"D", 0);
  EXPECT_EQ(&added, &t.tab(0));
  EXPECT_FALSE(added.disabled());
  EXPECT_EQ(added.mode, BUTTON_TOGGLE);
  EXPECT_EQ(added.keep, 0);
  EXPECT_EQ(added.parent(), &t);
  // The insertion at 0 pushes the selected tab from 2 to 3; the index follows the tab.
  EXPECT_EQ(t(), 3);
  const Vec2 at = added.rect.center();
  mouseTo(at);
  frame();
  click(at);
  EXPECT_EQ(t(), 0);
  EXPECT_EQ(calls, 1);
  // The lock moves with the selection: the new tab becomes disabled and the old one can be clicked
  // again.
  EXPECT_TRUE(t.tab(0).disabled());
  EXPECT_FALSE(t.tab(3).disabled());

  t.valid(false);
  for (Int i = 0; i < t.tabs(); i++) EXPECT_FALSE(t.tab(i).disabled()) << i;
  Gui -= t;
}

TEST(TabsSelection, ToggleNewAndRemoveKeepTheSelectedTab) {
  // The ops are s for set, t for toggle, n for New and r for remove, and calls is a running total.
  // Inserting at the selected index counts as before it, so new at 2 moves the selection from 2 to
  // 3. An insert index of -1 or past the end appends. Removing the selected tab clears the
  // selection without a call, as the total stays 4.
  struct Step { const char* what; char op; Int arg; Int selected; Int tabs; Int calls; } steps[] = {
      {"set", 's', 1, 1, 3, 1},
      {"toggle another", 't', 2, 2, 3, 2},
      {"toggle the selected", 't', 2, -1, 3, 3},
      {"set again", 's', 1, 1, 3, 4},
      {"new at the end", 'n', -1, 1, 4, 4},
      {"new before", 'n', 0, 2, 5, 4},
      {"new at it", 'n', 2, 3, 6, 4},
      {"new after", 'n', 5, 3, 7, 4},
      {"new beyond the end", 'n', 100, 3, 8, 4},
      {"remove before", 'r', 0, 2, 7, 4},
      {"remove after", 'r', 5, 2, 6, 4},
      {"remove outside", 'r', 6, 2, 6, 4},
      {"remove the selected", 'r', 2, -1, 5, 4},
      {"set outside: none, already", 's', 9, -1, 5, 4},
  };
  int  calls = 0;
  Tabs t;
  t.create(Rect(0, -0.05f, 0.9f, 0), 0, Texts3, 3).func(CountCall, &calls);
  // The tab's address is its identity here, so tabs must stay where they are in memory while
  // others are inserted or removed.
  const Tabs::Tab* b = &t.tab(1);
  for (const Step& s : steps) {
    if (s.op == 's') t.set(s.arg);
    if (s.op == 't') t.toggle(s.arg);
    if (s.op == 'n') t.New(u"N", s.arg);
    if (s.op == 'r') t.remove(s.arg);
    Gui.runFuncCalls();
    // Only set and toggle may pick another tab. After New or remove the old pointer stays, so the
    // check below fails if the selection slipped to a neighbour.
    if (s.op == 's' || s.op == 't') b = t() >= 0 ? &t.tab(t()) : nullptr;
    EXPECT_EQ(t(), s.selected) << s.what;
    EXPECT_EQ(t.tabs(), s.tabs) << s.what;
    EXPECT_EQ(calls, s.calls) << s.what;
    if (t() >= 0) {
      EXPECT_EQ(&t.tab(t()), b) << s.what; // the same tab under its new index
      EXPECT_TRUE(t.tab(t())()) << s.what;
    }
  }
  // The layout follows every change.
  EXPECT_NEAR(t.tab(4).rect.max.x, 0.9f, 1e-5f);
}

TEST_F(TabsGui, FocusFollowsTheSelectionWhenItLayInside) {
  Tabs t;
  t.create(Rect(-0.45f, 0.3f, 0.45f, 0.35f), 0, Texts3, 3);
  Probe p0, p1;
  // create returns the probe itself, so keep can be set in the same statement; it lets the probe
  // take the focus.
  p0.create(Rect(-0.2f, -0.2f, 0.2f, 0)).keep = 1;
  p1.create(Rect(-0.2f, -0.2f, 0.2f, 0)).keep = 1;
  t.tab(0) += p0;
  t.tab(1) += p1;
  MV::Button outside;
  outside.create(Rect(0.5f, -0.5f, 0.7f, -0.4f));
  Gui += t;
  Gui += outside;
  t.set(0, true);
  // The focus has to lie on the selected page before the switch, as only then does it move along
  // with the selection.
  p0.activate();
  EXPECT_EQ(Gui.kb(), &p0);
  t.set(1, true);
  EXPECT_EQ(Gui.kb(), &p1);
  t.set(-1, true);
  EXPECT_EQ(Gui.kb(), &t); // none selected: the bar itself
  // Focus elsewhere stays there.
  outside.activate();
  t.set(0, true);
  EXPECT_EQ(Gui.kb(), &outside);
  Gui -= outside;
  Gui -= t;
}

TEST_F(TabsGui, TabKeyMovesAlongTheSelectedPage) {
  Tabs t;
  t.create(Rect(-0.45f, 0.3f, 0.45f, 0.35f), 0, Texts3, 3);
  MV::Button a, b;
  a.create(Rect(-0.2f, -0.1f, 0.2f, 0));
  b.create(Rect(-0.2f, -0.3f, 0.2f, -0.2f));
  t.tab(1) += a;
  t.tab(1) += b;
  Gui += t;
  t.set(1, true);
  a.activate();
  EXPECT_EQ(Gui.kb(), &a);
  // The tap is only input; the focus moves when the next frame handles it.
  tap(KB_TAB);
  frame();
  EXPECT_EQ(Gui.kb(), &b);
  EXPECT_FALSE(Kb.bp(KB_TAB)) << "the Tab key is eaten";
  frame();
  Gui -= t;
}

TEST(TabsBar, MoveAndDescriptionReachTheTabsNotThePages) {
  Tabs t;
  t.create(Rect(0, -0.05f, 0.9f, 0), 0, Texts3, 3);
  Probe p;
  p.create(Rect(0, -0.5f, 0.1f, -0.4f));
  t.tab(0) += p;
  t.move(Vec2(0.1f, 0.2f));
  EXPECT_TRUE(RectNear(t.rect, Rect(0.1f, 0.15f, 1.0f, 0.2f)));
  // Tab 2 spans 0.6 to 0.9 in a bar 0.9 wide, so a move by 0.1 puts it at 0.7 to 1.0.
  EXPECT_TRUE(RectNear(t.tab(2).rect, Rect(0.7f, 0.15f, 1.0f, 0.2f)));
  EXPECT_EQ(p.rect, Rect(0, -0.5f, 0.1f, -0.4f));
  t.desc(u"tip");
  for (Int i = 0; i < 3; i++) EXPECT_EQ(std::u16string(t.tab(i).desc()), u"tip");
  // Only the tabs count as children of the bar. The probe on the first page is not among them, and
  // an index past the last tab gives null.
  EXPECT_EQ(t.childNum(), 3);
  EXPECT_EQ(t.child(3), nullptr);
  t.del();
  EXPECT_EQ(t.type(), GO_NONE);
  EXPECT_EQ(t(), -1);
  EXPECT_EQ(p.parent(), nullptr); // the page went with its tab
}

// --- stored form ----------------------------------------------------------------------------------
TEST(TabsFile, RoundTripIsByteIdentical) {
  CChar* texts[] = {u"One", u"Two", u"Three"};
  Tabs   a;
  a.create(Rect(-0.5f, -0.1f, 0.2f, 0.3f), 0.02f, texts, 3, true);
  a.layout(TABS_VERTICAL);
  a.set(2, true);
  a.valid(true);
  a.desc(u"tip");
  const Bytes saved = SavedTabs(a);
  Tabs        b;
  File        f(saved.data(), UInt(saved.size()));
  ASSERT_TRUE(b.load(f));
  EXPECT_EQ(b.type(), GO_TABS);
  EXPECT_EQ(b.tabs(), 3);
  EXPECT_EQ(b(), 2);
  EXPECT_TRUE(b.valid());
  EXPECT_TRUE(b.autoSize());
  EXPECT_EQ(b.space(), 0.02f);
  EXPECT_EQ(b.layout(), TABS_VERTICAL);
  EXPECT_EQ(std::u16string(b.tab(1).text()), u"Two");
  // The parent must be the bar that was loaded, not the one that was saved.
  EXPECT_EQ(b.tab(1).parent(), &b);
  EXPECT_EQ(b.tab(0).rect, a.tab(0).rect); // the layout is not run again
  // Saving again also covers the stored fields that have no check of their own above.
  EXPECT_EQ(SavedTabs(b), saved);
}

// A stored bar: version, style name, fields, then the tab count and tabs.
Bytes TabsBlock(UInt version, CChar* style, Int selected, Int count, Int stored_tabs) {
  File f;
  f.writeMem();
  GuiObj o;
  EXPECT_TRUE(o.save(f));
  f.cmpUIntV(version);
  f.putStr(style);
  f.putByte(0).putByte(0).putInt(selected).putFlt(0).putByte(1);
  // The count is written apart from the number of tabs that follow, so a row can claim more tabs
  // than it holds.
  f.putInt(count);
  for (Int i = 0; i < stored_tabs; i++) {
    Button tab;
    tab.create(u"t");
    EXPECT_TRUE(tab.save(f));
  }
  Bytes b(size_t(f.size()));
  f.pos(0);
  f.get(b.data(), Int(b.size()));
  return b;
}

TEST(TabsFile, HostileBlocksFailAndOutsideSelectionReadsAsNone) {
  // A bad selected index is repaired to none and the load still succeeds; 2 is already outside
  // with two tabs. A bad version, count or style fails the whole load.
  struct Row { const char* what; Bytes bytes; Bool ok; Int selected; } rows[] = {
      {"two tabs", TabsBlock(0, u"", 1, 2, 2), true, 1},
      {"selected outside", TabsBlock(0, u"", 2, 2, 2), true, -1},
      {"selected negative", TabsBlock(0, u"", -7, 2, 2), true, -1},
      {"no tabs", TabsBlock(0, u"", 0, 0, 0), true, -1},
      {"version 1", TabsBlock(1, u"", 0, 2, 2), false, -1},
      {"negative count", TabsBlock(0, u"", 0, -1, 0), false, -1},
      {"count beyond the bytes", TabsBlock(0, u"", 0, 1000000000, 1), false, -1},
      {"fewer tabs than counted", TabsBlock(0, u"", 0, 3, 2), false, -1},
      {"missing style", TabsBlock(0, u"no/such.gstl", 0, 0, 0), false, -1},
  };
  for (const Row& r : rows) {
    Tabs t;
    File f(r.bytes.data(), UInt(r.bytes.size()));
    EXPECT_EQ(t.load(f), r.ok) << r.what;
    // A failed load ends in the state del() leaves, with type GO_NONE and nothing selected.
    EXPECT_EQ(t.type(), r.ok ? GO_TABS : GO_NONE) << r.what;
    EXPECT_EQ(t(), r.selected) << r.what;
    if (!r.ok) {
      // Tabs read before the failure are dropped too, as with three counted and two stored.
      EXPECT_EQ(t.tabs(), 0) << r.what;
    }
  }
}
} // namespace tabs_test
