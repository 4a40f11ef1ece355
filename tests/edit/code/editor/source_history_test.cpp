// The navigation history and the jumps in the running editor: the rules
// of a push (the near-column merge, stepping over an equal place ahead, the
// two 128-place limits), going back and forward, a place whose line went,
// going to a definition with Ctrl+Enter, the right button going back, and
// the Go To Line window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/mouse.h"
#include "edit/code/editor/code_history.h"
#include "gui/gui.h"
#include "source_frame.h"

namespace source_history_test {
using namespace MV;
using namespace MV::Edit;
using namespace MVTest;

class SourceHistory : public SourceFrame {
 protected:
  // Enter as the windows read it (the key's state, not the buffered key).
  void pressEnter() {
    key(KB_ENTER, true);
    frame();
    key(KB_ENTER, false);
    frame();
  }
  // Where the current source's cursor is, as "source:line:column".
  std::string where(const std::vector<Source*>& named) {
    for (size_t i = 0; i < named.size(); i++)
      if (CE.cur == named[i]) return std::to_string(i) + ":" + std::to_string(CE.cur->cur.y) + ":" + std::to_string(CE.cur->cur.x);
    return "none";
  }
};

// The push rules over plain places (the limits need hundreds of them).
TEST(NavigationHistory, PushRulesAndLimits) {
  Source*           s = reinterpret_cast<Source*>(UIntPtr(16));
  auto              place = [&](Int x, U64 line) {
    HistoryPlace p;
    p.x = x, p.line.l[0] = line, p.line.l[1] = 0, p.source = s;
    return p;
  };
  NavigationHistory h;
  h.push(place(5, 1));
  h.push(place(8, 1)); // three columns along the same line: the place moves
  ASSERT_EQ(h.places.elms(), 1);
  EXPECT_EQ(h.places[0].x, 8);
  h.push(place(12, 1));
  EXPECT_EQ(h.places.elms(), 2) << "four columns away: a place of its own";
  // Back between the two: an equal place ahead is stepped over.
  h.pos = 1;
  h.push(place(12, 1));
  EXPECT_EQ(h.pos, 2);
  EXPECT_EQ(h.places.elms(), 2);

  NavigationHistory behind;
  for (Int i = 0; i < 130; i++) behind.push(place(0, U64(i + 1)));
  EXPECT_EQ(behind.places.elms(), NavigationHistory::LIMIT);
  EXPECT_EQ(behind.pos, NavigationHistory::LIMIT);
  EXPECT_EQ(behind.places[0].line.l[0], 3u) << "the two oldest dropped";

  NavigationHistory ahead;
  for (Int i = 0; i < NavigationHistory::LIMIT + 1; i++) ahead.places.New() = place(0, U64(1000 + i));
  ahead.pos = 0;
  ahead.push(place(0, 1));
  EXPECT_EQ(ahead.pos, 1);
  EXPECT_EQ(ahead.places.elms() - ahead.pos, NavigationHistory::LIMIT) << "one place dropped at the far end";
  EXPECT_EQ(ahead.places.last().line.l[0], U64(1000 + NavigationHistory::LIMIT - 1));
}

TEST_F(SourceHistory, BackAndForwardKeepThePlacesAhead) {
  Source& a = show({"a0", "a1", "a2", "a3"});
  Source& b = show({"b0", "b1"});
  const std::vector<Source*> named = {&a, &b};
  // A (line 0 of a), then a jump to B; back to A; a jump to C (line 2 of
  // a), then to D (line 0 of b).
  CE.setCurrent(&a);
  CE.jumpToLine(&b, 1);
  EXPECT_EQ(where(named), "1:1:0");
  CE.navigateBackward();
  EXPECT_EQ(where(named), "0:0:0");
  CE.jumpToLine(&a, 2);
  CE.jumpToLine(&b, 0);
  ASSERT_EQ(CE.history.places.elms(), 3);
  EXPECT_EQ(CE.history.places[0].source, &a);
  EXPECT_EQ(CE.history.places[1].line, a.lines[2].id) << "C went in before B";
  EXPECT_EQ(CE.history.places[2].line, b.lines[1].id);
  CE.navigateBackward();
  EXPECT_EQ(where(named), "0:2:0");
  CE.navigateForward();
  EXPECT_EQ(where(named), "1:0:0");
  CE.navigateForward();
  EXPECT_EQ(where(named), "1:1:0");
  const Int pos = CE.history.pos;
  CE.navigateForward();
  EXPECT_EQ(where(named), "1:1:0") << "the newest place: nothing";
  EXPECT_EQ(CE.history.pos, pos);
}

TEST_F(SourceHistory, BackwardWithNothingBehindDoesNothing) {
  Source& a = show({"x", "y"}, VecI2(1, 1));
  CE.navigateBackward();
  EXPECT_EQ(CE.cur, &a);
  EXPECT_EQ(a.cur, VecI2(1, 1));
  EXPECT_EQ(CE.history.places.elms(), 0);
}

TEST_F(SourceHistory, APlaceWhoseLineWentShowsItsSourceAtTheStart) {
  Source& a = show({"a0", "a1", "a2"});
  Source& b = show({"b0"});
  CE.jumpToLine(&a, 2);
  a.cur.x = 1;
  CE.jumpToLine(&b, 0);
  a.removeLine(2);
  CE.navigateBackward();
  EXPECT_EQ(CE.cur, &a);
  EXPECT_EQ(a.cur, VecI2(0, 0));
}

TEST_F(SourceHistory, DeletedSourcesLeaveTheHistory) {
  Source& a = show({"a0"});
  show({"b0"});
  CE.jumpToLine(&a, 0);
  CE.jumpToLine(CE.cur, 0);
  ASSERT_GT(CE.history.places.elms(), 0);
  CE.removeSource(a);
  for (Int i = 0; i < CE.history.places.elms(); i++) EXPECT_NE(CE.history.places[i].source, &a);
}

TEST_F(SourceHistory, CtrlEnterGoesToTheDefinitionAndTheRightButtonBack) {
  Source& s = show({"void f(){}", "void g(){f();}"}, VecI2(9, 1));
  s.active = true;
  s.parse(0, -1);
  vkey(KBF_ENTER, CTRL);
  EXPECT_EQ(s.cur, VecI2(5, 0)) << "on the definition's name";
  ASSERT_GE(CE.history.places.elms(), 1);
  // The right button over the text goes back.
  const Rect r = s.screenClient();
  mouseTo(Vec2(r.min.x + 0.05f, r.max.y - 0.05f));
  frame();
  button(1, true);
  frame();
  button(1, false);
  frame();
  EXPECT_EQ(s.cur, VecI2(9, 1));
}

TEST_F(SourceHistory, GoToLineWindow) {
  Source&         s = show({"a", "b", "c", "d"}, VecI2(0, 1));
  GotoLineWindow& w = CE.windows->goto_line;
  EXPECT_TRUE(w.hidden());
  w.activate();
  frame();
  EXPECT_EQ(Txt(w.title), "Go To Line (1..4)");
  EXPECT_EQ(Txt(w.text()), "2");
  struct Row {
    const char* text;
    Int         line;
  } rows[] = {{"3", 2}, {"", 0}, {"-5", 0}, {"x", 0}, {"99", 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    w.activate();
    w.text.set(P(r.text));
    frame();
    pressEnter();
    EXPECT_TRUE(w.hidden());
    EXPECT_EQ(s.cur.y, r.line);
  }
  // Enter while another window is active leaves it alone.
  w.activate();
  w.text.set(u"1");
  frame();
  CE.windows->rename.activate();
  frame();
  s.cur.y = 3;
  pressEnter();
  EXPECT_TRUE(w.visible());
  EXPECT_EQ(s.cur.y, 3);
}
} // namespace source_history_test
