// The widget base: rectangle operations, child lists in layers, the update
// walk that survives changes, focus and Tab navigation, activation and
// deactivation, screen positions, copying and the stored base block.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "application/touch.h"
#include "file/file.h"
#include "gui/gui.h"
#include "gui/text_line.h"

using namespace MV;

namespace gui_obj_test {
// A leaf widget of a chosen kind that counts what the base does to it.
struct Leaf : GuiObj {
  int                   updates = 0, deactivations = 0, told = 0, copies = 0;
  // Returned by sortLevel(). Attaching reads it to place the widget within its layer; changing it
  // later moves nothing until sortOne() or another reordering call runs.
  Int                   level = 0;
  // Stands in for the opener of a context menu. Ancestor walks that go through menuOwner()
  // continue from here instead of from the parent link.
  GuiObj*               owner = nullptr;
  // Runs in the middle of the container's update walk, so a test can add, delete or reorder
  // siblings while that walk is still in progress.
  std::function<void()> onUpdate;
  GuiPC                 seen;

  explicit Leaf(GUI_OBJ_TYPE t = GO_BUTTON) : GuiObj(t) {}
  void update(const GuiPC& gpc) override {
    updates++;
    seen = gpc;
    if (onUpdate) onUpdate();
  }
  // Counts the call and still forwards to the base, so focus and the manager's records change as
  // they would for a real widget.
  GuiObj& deactivate() override {
    deactivations++;
    return GuiObj::deactivate();
  }
  void    parentRectChanged() override { told++; }
  Int     sortLevel() const override { return level; }
  GuiObj* menuOwner() const override { return owner; }
  // The counter shows whether copy() got as far as this hook, which the copy test uses to tell a
  // refused pair of kinds from an accepted one.
  void    copyCreate(const GuiObj& src) override {
    copies++;
    copyBase(src);
  }
};

// A container of a chosen kind; its client origin is its top-left corner
// moved by `scroll`.
struct Box : Leaf {
  GuiObjChildren list;
  Vec2           scroll{0, 0};
  explicit Box(GUI_OBJ_TYPE t = GO_WINDOW) : Leaf(t) {}
  // The children must be let go here: once this body ends, `list` is destroyed, and by the time
  // the GuiObj destructor runs children() no longer reaches this override.
  ~Box() override { list.del(); }
  GuiObjChildren* children() override { return &list; }
  // pos() is the top-left corner, that is min.x and max.y, because y grows upwards. A box at (0.1,
  // -0.8, 0.9, -0.1) with scroll (-0.05, 0.2) gives (0.05, 0.1).
  Vec2            clientOffset() const override { return pos() + scroll; }
  void            update(const GuiPC& gpc) override {
    Leaf::update(gpc);
    // Children get a context derived from the box's own one plus its hidden and disabled flags, so
    // the state of a container reaches them without being written into each child.
    list.update(GuiPC(gpc, hidden(), disabled()));
  }
};

// Lists the children from bottom to top: index 0 is the lowest and back() is the one in front.
std::vector<GuiObj*> Order(GuiObj& c) {
  std::vector<GuiObj*> r;
  for (Int i = 0; i < c.childNum(); i++) r.push_back(c.child(i));
  return r;
}

// --- rectangle operations ------------------------------------------------------------------
TEST(GuiObjBase, RectangleOperationsAndWhoIsTold) {
  // Every row starts from the unit box (0, -1, 1, 0), whose top-left corner is (0, 0). Sizing
  // keeps that corner fixed and moves the right and bottom edges: resize by (1, 0.5) makes 2 by
  // 1.5, so min.y becomes -1.5. A size that would go negative stops at zero.
  struct Case {
    const char*                   name;
    std::function<void(GuiObj&)>  op;
    Rect                          want;
    // Whether the children hear parentRectChanged(). In these rows a pure move does not tell them,
    // while setting the rectangle or the size does.
    bool                          told;
  } cases[] = {
      {"move", [](GuiObj& o) { o.move(Vec2(0.5f, -1)); }, Rect(0.5f, -2, 1.5f, -1), false},
      {"pos", [](GuiObj& o) { o.pos(Vec2(2, 3)); }, Rect(2, 2, 3, 3), false},
      {"setRect", [](GuiObj& o) { o.setRect(Rect(1, 2, 3, 4)); }, Rect(1, 2, 3, 4), true},
      {"resize", [](GuiObj& o) { o.resize(Vec2(1, 0.5f)); }, Rect(0, -1.5f, 2, 0), true},
      {"resize below zero", [](GuiObj& o) { o.resize(Vec2(-5, -5)); }, Rect(0, 0, 0, 0), true},
      {"size", [](GuiObj& o) { o.size(Vec2(3, 2)); }, Rect(0, -2, 3, 0), true},
      {"negative size", [](GuiObj& o) { o.size(Vec2(-1, -1)); }, Rect(0, 0, 0, 0), true},
  };
  for (const Case& c : cases) {
    // A new box per row keeps one operation from shifting the start of the next. The leaves are
    // declared after the box and so are destroyed before it, while its list still exists.
    Box  box;
    Leaf a, b;
    box.rect.set(0, -1, 1, 0);
    box += a;
    box += b;
    // Clears whatever attaching may have counted, so only the operation under test is measured.
    a.told = b.told = 0;
    c.op(box);
    EXPECT_EQ(box.rect.min, c.want.min) << c.name;
    EXPECT_EQ(box.rect.max, c.want.max) << c.name;
    EXPECT_EQ(a.told, c.told ? 1 : 0) << c.name;
    EXPECT_EQ(b.told, c.told ? 1 : 0) << c.name;
  }
}

TEST(GuiObjBase, HideDeactivatesOnceAndShowNeverChangesTheFocus) {
  Leaf o;
  o.hide();
  // Hiding what is already hidden must not deactivate a second time; the count below stays at 1.
  o.hide();
  EXPECT_EQ(o.deactivations, 1);
  EXPECT_TRUE(o.hidden());
  o.show();
  EXPECT_TRUE(o.visible());
  EXPECT_EQ(o.deactivations, 1);
  o.visibleToggle();
  EXPECT_TRUE(o.hidden());
  // Hidden and disabled are independent flags: setting one leaves the other as it was.
  o.disabled(true);
  EXPECT_TRUE(o.disabled() && o.hidden());
}

// --- child lists ---------------------------------------------------------------------------
TEST(GuiObjChildren, LayersKeepWidgetsBelowWindowsAndContextMenusOnTop) {
  Box  desk(GO_DESKTOP);
  Leaf menu(GO_CMENU), w1(GO_WINDOW), w2(GO_WINDOW), high(GO_WINDOW), b1, b2;
  // Must be set before the widget is attached, since attaching uses the level to find its place.
  high.level = 5;
  desk += menu;
  desk += w1;
  desk += b1;
  desk += high;
  desk += w2; // same level as w1: on top of it, below the higher level
  desk += b2; // on top of the widgets, below every window
  // The attach order was menu, w1, b1, high, w2, b2. The layer comes first, then the level, then
  // the order of arrival, so w2 lands between w1 and high although it came after high.
  EXPECT_EQ(Order(desk), (std::vector<GuiObj*>{&b1, &b2, &w1, &w2, &high, &menu}));
  EXPECT_EQ(menu.parent(), &desk);

  // The steps share one desktop and each begins with the order the previous one left, so rows
  // cannot be moved or removed without working out the later expectations again.
  struct Step {
    const char*                  name;
    std::function<bool()>        op;
    // What the operation returns. Rows whose call has no result of interest return a plain true
    // here.
    bool                         result;
    std::vector<GuiObj*>         order;
  } steps[] = {
      {"w1 to top: last of its level, under a higher one", [&] { w1.moveToTop(); return true; }, true,
       {&b1, &b2, &w2, &w1, &high, &menu}},
      {"w1 to bottom: first of its layer", [&] { w1.moveToBottom(); return true; }, true,
       {&b1, &b2, &w1, &w2, &high, &menu}},
      {"b2 cannot rise above a window", [&] { return b2.moveUp(); }, false, {&b1, &b2, &w1, &w2, &high, &menu}},
      {"w1 cannot sink below a widget", [&] { return w1.moveDown(); }, false, {&b1, &b2, &w1, &w2, &high, &menu}},
      {"b2 down", [&] { return b2.moveDown(); }, true, {&b2, &b1, &w1, &w2, &high, &menu}},
      {"w1 up past w2", [&] { return w1.moveUp(); }, true, {&b2, &b1, &w2, &w1, &high, &menu}},
      {"the menu cannot rise at the end", [&] { return menu.moveUp(); }, false, {&b2, &b1, &w2, &w1, &high, &menu}},
      {"a lower level sorts w1 down", [&] { high.level = 0, w1.level = -1; desk.list.sortOne(w1); return true; }, true,
       {&b2, &b1, &w1, &w2, &high, &menu}},
      {"a higher level sorts w1 up", [&] { w1.level = 9; desk.list.sortOne(w1); return true; }, true,
       {&b2, &b1, &w2, &high, &w1, &menu}},
  };
  for (const Step& s : steps) {
    // Cleared before each step so that the flag reflects this step alone. It must be set exactly
    // when the order differs afterwards; a refused move leaves it false.
    desk.list.changed = false;
    const std::vector<GuiObj*> before = Order(desk);
    EXPECT_EQ(s.op(), s.result) << s.name;
    EXPECT_EQ(Order(desk), s.order) << s.name;
    EXPECT_EQ(desk.list.changed, before != s.order) << s.name;
  }
}

// Attaching that would break the tree is ignored silently: the tests below look at the parent
// links, as there is no error to check.
TEST(GuiObjChildren, AttachingFollowsTheContainerRules) {
  Box  desk(GO_DESKTOP), win(GO_WINDOW);
  Leaf button, none(GO_NONE), plain;
  desk += win;
  // desk is already the parent of win, so accepting this would close a loop and leave walks up the
  // parents without an end.
  win += desk; // an ancestor: nothing
  EXPECT_EQ(desk.parent(), nullptr);
  win += win; // itself: nothing
  EXPECT_EQ(win.parent(), &desk);
  win += none; // a constructed object: nothing
  EXPECT_EQ(none.parent(), nullptr);
  plain += button; // not a container: nothing
  EXPECT_EQ(button.parent(), nullptr);
  // Attaching elsewhere detaches first, deactivating on the way.
  desk += button;
  // The button had no parent before, so there was nothing to detach from and no deactivation. The
  // move to win below is what raises the count to 1.
  EXPECT_EQ(button.deactivations, 0);
  win += button;
  EXPECT_EQ(button.parent(), &win);
  EXPECT_EQ(button.deactivations, 1);
  EXPECT_EQ(desk.list.find(&button), -1);
  EXPECT_EQ(win.list.find(&button), 0);
  // The first focusable child takes the list's focus.
  EXPECT_EQ(win.list.kb, &button);
  desk -= button; // not its child: nothing
  EXPECT_EQ(button.parent(), &win);
  // Removing the child that holds the list's focus must also clear kb, or the list would keep
  // pointing at a widget it no longer owns.
  win -= button;
  EXPECT_EQ(button.parent(), nullptr);
  EXPECT_EQ(win.list.kb, nullptr);
  EXPECT_TRUE(win.list.changed);
}

// Checks that a walk over a list that changes under it neither skips a child nor visits one twice,
// and never touches a deleted one.
TEST(GuiObjChildren, EveryChildUpdatesOnceWhileUpdatesChangeTheList) {
  Box   desk(GO_DESKTOP);
  Leaf  a(GO_WINDOW), b, c, late;
  // On the heap so that a callback can destroy it while it is still attached; its destructor has
  // to take it out of the list.
  Leaf* spare = new Leaf;
  desk += a;
  desk += b;
  desk += c;
  desk += *spare;
  // a (a window, last in the list after b, c and spare) adds a widget below
  // itself and removes spare; b then moves itself on top of its layer.
  a.onUpdate = [&] {
    desk += late;
    delete spare;
    // The callback captures the pointer by reference. If it ever ran twice, the second delete
    // would get null and do nothing, and the mistake would show in the update counts instead.
    spare = nullptr;
  };
  // Moving b past c shifts their positions during the walk: c must not be missed, and b must not
  // be updated again at its new place.
  b.onUpdate = [&] { b.moveToTop(); };
  desk.list.update(GuiPC());
  EXPECT_EQ(a.updates, 1);
  EXPECT_EQ(b.updates, 1);
  EXPECT_EQ(c.updates, 1);
  // late joined the list during the walk and still gets its update in the same frame.
  EXPECT_EQ(late.updates, 1);
  // The callbacks changed the list, yet the flag is down again once the walk has finished.
  EXPECT_FALSE(desk.list.changed);
  // The next frame clears the marks.
  a.onUpdate = b.onUpdate = nullptr;
  desk.list.update(GuiPC());
  // Four widgets, two walks, one update each per walk: 4 * 2 = 8. A mark left over from the first
  // walk would make the sum smaller.
  EXPECT_EQ(a.updates + b.updates + c.updates + late.updates, 8);
}

// The two rectangles overlap in the unit square from (0, 0) to (1, 1), so a point there tells
// whether the search prefers the window in front.
TEST(GuiObjChildren, DelDeletesEveryChildAndHitsGoToTheTopmost) {
  Box  desk(GO_DESKTOP);
  Leaf low, high(GO_WINDOW);
  low.rect.set(-1, -1, 1, 1);
  high.rect.set(0, 0, 1, 1);
  desk += low;
  desk += high;
  GuiPC gpc;
  gpc.clip.set(-2, -2, 2, 2);
  EXPECT_EQ(desk.list.test(gpc, Vec2(0.5f, 0.5f)), &high);
  EXPECT_EQ(desk.list.test(gpc, Vec2(-0.5f, 0.5f)), &low);
  gpc.clip.set(-2, -2, 0.25f, 2); // the clip cuts the hit
  EXPECT_EQ(desk.list.test(gpc, Vec2(0.5f, 0.5f)), nullptr);
  gpc.clip.set(-2, -2, 2, 2);
  // With the origin moved by 1, the screen point 1.5 is 0.5 in the children's coordinates, which
  // lies inside high again.
  gpc.offset.set(1, 0); // the children's origin moves right
  EXPECT_EQ(desk.list.test(gpc, Vec2(1.5f, 0.5f)), &high);
  gpc.hidden = true;
  EXPECT_EQ(desk.list.test(gpc, Vec2(1.5f, 0.5f)), nullptr);
  // Gives the reset below something to clear.
  high.desc(u"tip");
  // The children here are local variables, so del() returns them to their empty state and detaches
  // them; it does not free their memory.
  desk.list.del();
  EXPECT_EQ(desk.childNum(), 0);
  EXPECT_EQ(high.parent(), nullptr);
  EXPECT_EQ(high.type(), GO_NONE); // back to the constructed state
  EXPECT_FALSE(high.desc()[0]);
  EXPECT_EQ(high.rect.max, Vec2(0, 0));
}

// --- walks ---------------------------------------------------------------------------------
TEST(GuiObjBase, AncestorWalksGoThroughAContextMenusOpener) {
  // cmenu_holder is a separate desktop, so no parent link leads from the menu to win. Whatever
  // finds win from the menu must have gone through menuOwner().
  Box  desk(GO_DESKTOP), win(GO_WINDOW), region(GO_REGION), cmenu_holder(GO_DESKTOP);
  Leaf button, menu(GO_CMENU), inner;
  desk += win;
  win += region;
  region += button;
  cmenu_holder += menu;
  menu.owner = &button; // opened by the button
  EXPECT_TRUE(desk.contains(&button));
  EXPECT_TRUE(win.contains(&menu)); // through its opener
  EXPECT_FALSE(button.contains(&win));
  // The path is menu, its opener button, region, win.
  EXPECT_EQ(menu.first(GO_WINDOW), &win);
  EXPECT_EQ(menu.container(), &region);
  EXPECT_EQ(button.kbContainer(), &region);
  // Keyboard focus is recorded in the list that really holds the widget, so this walk stays with
  // the menu's own parent and ignores the opener.
  EXPECT_EQ(menu.kbContainer(), &cmenu_holder); // parent links only
  EXPECT_EQ(button.outermost(GO_WINDOW), &win);
  // The search starts at the object itself, so a widget of the wanted kind finds itself; with no
  // match up to the root the result is null.
  EXPECT_EQ(button.first(GO_BUTTON), &button);
  EXPECT_EQ(button.first(GO_TEXT), nullptr);
  Leaf other;
  region += other;
  // Position in the common parent's list, this one minus the other: other is at 1 and button at 0.
  // Without a common parent there is no order, and the result is 0.
  EXPECT_EQ(other.orderDelta(button), 1);
  EXPECT_EQ(button.orderDelta(other), -1);
  EXPECT_EQ(button.orderDelta(win), 0); // different parents
}

TEST(GuiObjBase, ScreenPositionAddsEachAncestorsClientOrigin) {
  Box  desk(GO_DESKTOP), win(GO_WINDOW), region(GO_REGION);
  Leaf button;
  // Adds its top-left corner (-0.5, 0.5) to the sum.
  win.rect.set(-0.5f, -0.5f, 0.5f, 0.5f);
  region.rect.set(0.1f, -0.8f, 0.9f, -0.1f);
  region.scroll.set(-0.05f, 0.2f); // scrolled right and down
  button.rect.set(0.01f, -0.1f, 0.11f, -0.02f);
  desk += win;
  win += region;
  region += button;
  // The button's own corner is (0.01, -0.02); win adds (-0.5, 0.5) and region (0.05, 0.1), which
  // gives about (-0.44, 0.58).
  const Vec2 p = button.screenPos();
  EXPECT_FLOAT_EQ(p.x, 0.01f - 0.5f + 0.1f - 0.05f);
  EXPECT_FLOAT_EQ(p.y, -0.02f + 0.5f - 0.1f + 0.2f);
  // A desktop adds nothing.
  desk.rect.set(-1, -1, 1, 1);
  Desktop real;
  // If the desktop's corner (-3, 3) were counted, the expected position below would be off by that
  // much.
  real.rect.set(-3, -3, 3, 3);
  Leaf top;
  top.rect.set(0.25f, 0, 0.5f, 0.5f);
  real += top;
  EXPECT_EQ(top.screenPos(), Vec2(0.25f, 0.5f));
}

// Tells which kinds of child count towards the size of a region's content, and how far they reach
// from its top-left origin.
TEST(GuiObjBase, RegionExtentsByKind) {
  struct Case { GUI_OBJ_TYPE type; bool counts; } cases[] = {
      {GO_BUTTON, true}, {GO_WINDOW, true}, {GO_CMENU, false}, {GO_DESKTOP, false},
      {GO_TEXTBOX, false}, {GO_NONE, false}, {GUI_OBJ_TYPE(20), false}};
  for (const Case& c : cases) {
    Leaf o(c.type);
    // The reach to the right is max.x = 0.4. The reach down is -min.y = 0.7, turned positive
    // because y grows upwards.
    o.rect.set(0.1f, -0.7f, 0.4f, -0.2f);
    Flt right = -1, down = -1;
    EXPECT_EQ(o.regionExtent(right, down), c.counts) << c.type;
    if (c.counts) {
      EXPECT_EQ(Vec2(right, down), Vec2(0.4f, 0.7f)) << c.type;
    }
  }
}

// --- focus ---------------------------------------------------------------------------------
TEST(GuiObjFocus, WhoMayHoldTheFocus) {
  // A hidden button may not hold the focus, whereas a list may even when hidden or disabled.
  struct Case { GUI_OBJ_TYPE type; bool hidden; bool focusable; } cases[] = {
      {GO_BUTTON, false, true},  {GO_BUTTON, true, false},  {GO_WINDOW, false, true}, {GO_TEXTLINE, false, true},
      {GO_LIST, true, true},     {GO_DESKTOP, false, false}, {GO_TEXT, false, false},  {GO_IMAGE, false, false},
      {GO_PROGRESS, false, false}, {GO_NONE, false, false}};
  for (const Case& c : cases) {
    Leaf o(c.type);
    if (c.hidden) o.hide();
    EXPECT_EQ(o.focusable(), c.focusable) << c.type << " hidden " << c.hidden;
  }
  Leaf list(GO_LIST);
  list.disabled(true);
  EXPECT_TRUE(list.focusable()); // even disabled
}

TEST(GuiObjFocus, KbSetInsideAHiddenWindowRecordsButKeepsTheManagersFocus) {
  Desktop desk;
  Box     win(GO_WINDOW), shown(GO_WINDOW);
  Leaf    button, other;
  desk += win;
  win += button;
  desk += shown;
  shown += other;
  // The manager's focus is only meaningful with an active desktop, so this comes before the first
  // kbSet().
  desk.activate();
  other.kbSet();
  ASSERT_EQ(Gui.kb(), &other);
  win.hide();
  // Attaching had already made button the list's focus. Clearing it proves that the kbSet() below
  // is what records it.
  win.list.kb = nullptr;
  button.kbSet();
  EXPECT_EQ(win.list.kb, &button); // recorded up to the hidden window
  // The recording stops at the hidden window: the desktop still points to the visible one, so the
  // chain from the top never leads into something hidden.
  EXPECT_EQ(desk._children.kb, &shown);
  EXPECT_EQ(Gui.kb(), &other);     // the manager's focus stays
  // Shown again and activated, the chain runs from the desktop down.
  win.activate();
  // The target was win, but the focus follows win.list.kb down to the button recorded while the
  // window was hidden.
  EXPECT_EQ(Gui.kb(), &button);
  EXPECT_EQ(Gui.window(), &win);
  EXPECT_EQ(Order(desk).back(), &win); // brought to the front
}

// kbLit belongs to the global manager, so its value is kept here and put back at the end to leave
// the other tests unaffected.
TEST(GuiObjFocus, TabNavigationSkipsWhatCannotBeTabbedInto) {
  const Color saved = Gui.kbLit;
  Box  win(GO_WINDOW);
  Leaf a, window(GO_WINDOW), tabs(GO_TABS), viewport(GO_VIEWPORT), hidden(GO_CHECKBOX), b, line(GO_TEXTLINE);
  hidden.hide();
  // Attach order is Tab order. Of the six, tabs, viewport and the hidden checkbox must be passed
  // over, which leaves a, b and line as stops.
  for (Leaf* o : {&a, &tabs, &viewport, &hidden, &b, &line}) win += *o;
  win += window;
  struct Case {
    // With alpha 0 there is no visible focus highlight, and plain buttons are skipped; the text
    // line remains a stop.
    Byte     kbLitAlpha;
    GuiObj*  from;
    bool     forward;
    GuiObj*  lands;
  } cases[] = {
      {255, &a, true, &b},      {255, &b, true, &line},   {255, &line, true, &a},  // wraps past the window
      {255, &a, false, &line},  {0, &line, true, &line},  // buttons skipped: back round to the line
      {0, &b, false, &line},
  };
  Desktop desk;
  desk += win;
  desk.activate();
  for (const Case& c : cases) {
    Gui.kbLit.a = c.kbLitAlpha;
    // The starting widget must hold the focus first, so that the row in which nothing moves can
    // also check that the focus stayed.
    c.from->activate();
    const bool moved = win.list.switchTab(c.from, c.forward);
    // The return value says whether the focus went elsewhere. From line with alpha 0 the search
    // comes round to line itself and reports false.
    EXPECT_EQ(moved, c.lands != c.from) << c.kbLitAlpha;
    EXPECT_EQ(Gui.kb(), c.lands) << "alpha " << int(c.kbLitAlpha) << " forward " << c.forward;
  }
  Leaf alone;
  Box  single(GO_WINDOW);
  single += alone;
  EXPECT_FALSE(single.list.switchTab(&alone, true)); // fewer than 2
  EXPECT_FALSE(win.list.switchTab(&alone, true));    // not in the list
  Gui.kbLit = saved;
}

TEST(GuiObjFocus, TabbingIntoATextLineSelectsItsText) {
  Desktop  desk;
  Box      win(GO_WINDOW);
  Leaf     button;
  TextLine line, empty;
  line.create(u"abc"); // with its focus frame, which lets Tab land on it
  empty.create();
  desk += win;
  win += button;
  win += line;
  win += empty;
  desk.activate();
  button.activate();
  ASSERT_TRUE(win.list.switchTab(&button, true));
  EXPECT_EQ(Gui.kb(), &line);
  // The whole text is selected: the selection starts at 0 and the cursor stands after the third
  // character.
  EXPECT_EQ(line.edit.sel, 0);
  EXPECT_EQ(line.edit.cur, 3);
  ASSERT_TRUE(win.list.switchTab(&line, true));
  EXPECT_EQ(Gui.kb(), &empty);
  EXPECT_EQ(empty.edit.sel, -1); // nothing to select
}

// --- activation and deactivation -----------------------------------------------------------
TEST(GuiObjActivation, ContextMenusCloseUnlessTheyHoldTheActivatedObject) {
  Desktop desk;
  Box     win(GO_WINDOW);
  Leaf    opener, menu(GO_CMENU), sub(GO_CMENU), elsewhere;
  desk += win;
  win += opener;
  desk += menu;
  // The submenu is a child of the desktop, not of the menu. Only the owner links set below tie the
  // chain sub, menu, opener together.
  desk += sub;
  desk += elsewhere;
  menu.owner = &opener;
  sub.owner = &menu; // a submenu opened from the menu
  desk.activate();
  menu.activate();
  EXPECT_EQ(Gui.cmenu(), &menu);
  sub.activate(); // the open menu holds it: stays open
  EXPECT_EQ(Gui.cmenu(), &sub);
  EXPECT_TRUE(menu.visible());
  // elsewhere is not inside sub by parent or by opener, so activating it closes the submenu and
  // clears the manager's context menu.
  elsewhere.activate(); // closes the submenu; its parent is the desktop
  EXPECT_TRUE(sub.hidden());
  EXPECT_EQ(Gui.cmenu(), nullptr);
  EXPECT_EQ(Gui.kb(), &elsewhere);
}

// Hiding a container must leave no manager record pointing into it. Focus and highlight move to
// the parent, while the mouse and wheel targets are dropped.
TEST(GuiObjActivation, DeactivationMovesTheManagersRecordsToTheParent) {
  Desktop desk;
  Box     win(GO_WINDOW), inner(GO_REGION);
  Leaf    button, bar(GO_MENU);
  desk += win;
  win += bar;
  win += inner;
  inner += button;
  desk.activate();
  button.activate();
  EXPECT_EQ(Gui.kb(), &button);
  EXPECT_EQ(Gui.window(), &win);
  EXPECT_EQ(Gui.menuWindow, &win); // the window holds a menu bar
  Gui.msLit(&button).wheel(&button);
  // Written directly to the field, to place the mouse on the button without simulating any input.
  Gui._ms = &button;
  // The touch list is global, so it is emptied before use and again at the end; otherwise a touch
  // could keep pointing at a local widget that no longer exists.
  Touches.clear();
  Touches.New()._guiObj = &button;
  inner.hide();
  EXPECT_EQ(Gui.kb(), &win);
  EXPECT_EQ(Gui.ms(), nullptr);
  EXPECT_EQ(Gui.msLit(), &win);
  EXPECT_EQ(Gui.wheel(), nullptr);
  EXPECT_EQ(Gui.window(), &win);
  EXPECT_EQ(Gui.menuWindow, &win); // the region held no part of it
  EXPECT_EQ(Touches[0].guiObj(), &button); // the touch was on the button, not on the region
  // A touch is released only by deactivating the very object it is on, unlike the focus, which
  // also reacts to a container.
  button.deactivate();
  EXPECT_EQ(Touches[0].guiObj(), nullptr);
  Touches.clear();
  // With its desktop gone the manager must hold neither a desktop nor a focus.
  desk.del();
  EXPECT_EQ(Gui.desktop(), nullptr);
  EXPECT_EQ(Gui.kb(), nullptr);
}

// --- copy ----------------------------------------------------------------------------------
TEST(GuiObjBase, CopyOnlyBetweenObjectsOfOneCopyableKind) {
  // Equal kinds are not enough: checkbox to checkbox and menu to menu are refused as well, and
  // then dst must stay untouched.
  struct Case { GUI_OBJ_TYPE from, to; bool copies; } cases[] = {
      {GO_BUTTON, GO_BUTTON, true}, {GO_WINDOW, GO_WINDOW, true}, {GO_TEXTLINE, GO_TEXTLINE, true},
      {GO_BUTTON, GO_CHECKBOX, false}, {GO_CHECKBOX, GO_CHECKBOX, false}, {GO_MENU, GO_MENU, false}};
  for (const Case& c : cases) {
    Leaf src(c.from), dst(c.to);
    int  tag = 0;
    src.rect.set(1, 2, 3, 4);
    // The tag is compared by address, so a copy carries over the pointer and not what it points
    // to.
    src.tag = &tag;
    src.desc(u"d");
    src.disabled(true);
    dst.copy(src);
    EXPECT_EQ(dst.copies, c.copies ? 1 : 0) << c.from << "->" << c.to;
    EXPECT_EQ(dst.tag == &tag, c.copies) << c.from << "->" << c.to;
    EXPECT_EQ(dst.disabled(), c.copies) << c.from << "->" << c.to;
  }
}

// --- the stored base block -----------------------------------------------------------------
std::string Bytes(File& f) {
  // Reads the whole file from the start and leaves the position at the end, so a caller who wants
  // to load from the same file must rewind it first.
  std::string s(size_t(f.size()), '\0');
  f.pos(0);
  f.get(s.data(), Int(s.size()));
  return s;
}

TEST(GuiObjFile, EveryVersionReadsAndTheCurrentOneRoundTrips) {
  Leaf o;
  o.rect.set(-0.5f, -0.25f, 0.5f, 0.25f);
  // The last character does not fit in one byte, so a description stored with 8 bits per character
  // would not survive the round trip.
  o.desc(u"tip\u0101");
  o.disabled(true);
  File f;
  f.writeMem();
  ASSERT_TRUE(o.save(f));
  const std::string saved = Bytes(f);
  EXPECT_EQ(saved[0], 2); // the version
  f.pos(0);
  Leaf back;
  ASSERT_TRUE(back.load(f));
  EXPECT_EQ(back.rect.min, o.rect.min);
  EXPECT_EQ(back.rect.max, o.rect.max);
  EXPECT_EQ(Str(back.desc()), Str(o.desc()));
  EXPECT_TRUE(back.disabled());
  EXPECT_FALSE(back.hidden());
  File g;
  g.writeMem();
  ASSERT_TRUE(back.save(g));
  // Comparing the bytes of a second save also covers stored data that the field checks above do
  // not look at.
  EXPECT_EQ(Bytes(g), saved);

  // Older blocks: version 0 has no description, version 1 the old string form.
  const Flt r[4] = {1, 2, 3, 4};
  // The layout is a version byte, a hidden byte, a disabled byte and four floats of 4 bytes. The
  // explicit lengths are needed because a literal with zero bytes would otherwise end at the first
  // one.
  std::string v0 = std::string("\0\1\0", 3) + std::string(reinterpret_cast<const char*>(r), 16);
  std::string v1 = std::string("\1\0\1", 3) + std::string(reinterpret_cast<const char*>(r), 16) +
                   std::string("\2\0\0\0o\0k\0\0\0", 10);
  struct Case { const char* name; std::string bytes; bool ok, hidden, disabled; const char16_t* desc; } cases[] = {
      {"v0", v0, true, true, false, u"kept"},
      {"v1", v1, true, false, true, u"ok"},
      {"v3", std::string("\3\0\0", 3) + std::string(16, '\0'), false, false, false, u"kept"},
  };
  for (const Case& c : cases) {
    Leaf l;
    // Set beforehand to tell a description that was read from one left alone: version 0 loads but
    // keeps it, version 1 replaces it, and the unknown version fails and keeps it.
    l.desc(u"kept");
    File in(c.bytes.data(), UInt(c.bytes.size()));
    EXPECT_EQ(l.load(in), c.ok) << c.name;
    EXPECT_EQ(l.hidden(), c.hidden) << c.name;
    EXPECT_EQ(l.disabled(), c.disabled) << c.name;
    EXPECT_EQ(Str(l.desc()), Str(c.desc)) << c.name;
    if (c.ok) {
      EXPECT_EQ(l.rect.max, Vec2(3, 4)) << c.name;
    }
  }
}

// Loading has to be all or nothing, so every proper prefix of a valid block is tried, from no
// bytes up to one byte short.
TEST(GuiObjFile, EveryTruncationFailsAndLeavesTheObject) {
  Leaf o;
  o.rect.set(1, 2, 3, 4);
  o.desc(u"text");
  File f;
  f.writeMem();
  ASSERT_TRUE(o.save(f));
  const std::string bytes = Bytes(f);
  for (size_t n = 0; n < bytes.size(); n++) {
    Leaf l;
    File in(bytes.data(), UInt(n));
    EXPECT_FALSE(l.load(in)) << n;
    // This must hold even when the cut comes after the complete rectangle, so load() cannot assign
    // members before the whole block has been read.
    EXPECT_EQ(l.rect.max, Vec2(0, 0)) << n;
    EXPECT_FALSE(l.desc()[0]) << n;
  }
}
} // namespace gui_obj_test
