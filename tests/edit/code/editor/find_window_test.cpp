// The find bar over a small project: its layout and tool tips, the search
// text as a key, the three modes' result lists, the scope test, next and
// previous wrapping in the current file, hiding and the keys while it has
// the focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "edit/code/code_parser.h"
#include "edit/code/editor/find_window.h"
#include "graphics/display.h"
#include "source_frame.h"

namespace find_window_test {
using namespace MV;
using MVTest::P;
using MVTest::Txt;

// FindKey turns typed text into the form that names are searched by, and reports through its
// second argument whether the text held a scope operator.
TEST(FindKey, ScopeOperatorsBackquotesAndKeyForm) {
  struct Row {
    const char16_t* text;
    const char16_t* key;
    bool            qualified;
  };
  // Both "::" and "." become one backslash, which also sets the flag. Backquotes typed by the user
  // are dropped and a slash becomes a backquote, so "`operator/`" loses its outer quotes and ends
  // as "operator`".
  const Row rows[] = {
      {u"Geo::Shape", u"Geo\\Shape", true}, {u"Geo.Shape", u"Geo\\Shape", true}, {u"Shape", u"Shape", false},
      {u"`operator/`", u"operator`", false}, {u"a/b", u"a`b", false},           {u"::", u"\\", true},
      {u"", u"", false},                    {u"a.*b", u"a\\*b", true},         {u"x y", u"x y", false},
  };
  for (const Row& r : rows) {
    Bool q = false;
    EXPECT_EQ(Txt(Str(r.key)), Txt(Edit::FindKey(Str(r.text), q))) << Txt(Str(r.text));
    EXPECT_EQ(r.qualified, q) << Txt(Str(r.text));
  }
  Str long_text;
  for (int i = 0; i < 10000; i++) long_text += u"a::";
  Bool q = false;
  // Each "a::" of three characters shrinks to two, a letter and a backslash, so 10000 repeats give
  // 20000; a length limit or cut would show here.
  EXPECT_EQ(20000, Edit::FindKey(long_text, q).length());
  EXPECT_TRUE(q);
}

// The tests drive the one global editor, Edit::CE, so whatever a test opens or adds must be undone
// in TearDown or the next test would start with it.
class FindTest : public MVTest::SourceFrame {
 protected:
  Edit::Find& f = Edit::CE.find;
  // Set by project() and null before that; it points into CE.items, which TearDown clears.
  Edit::Item* app = nullptr;

  void SetUp() override {
    SourceFrame::SetUp();
    Edit::UseCodeParser();
    Edit::Mode(Edit::MODE_CODE);
    frame();
  }
  void TearDown() override {
    f.hide();
    while (Edit::CE.cur) Edit::CE.closeCurrent();
    // The open sources are closed before the items go, and updateProjectSources afterwards brings
    // the source list in line with the now empty project.
    Edit::CE.items.clear();
    Edit::CE.updateProjectSources(true);
    SourceFrame::TearDown();
  }
  Str file(const std::string& name, const std::string& text) {
    MVTest::WriteFile(dir.path() + "/" + name, text);
    return P(dir.path() + "/" + name);
  }
  // A project of the files, all parsed.
  void project(const std::vector<std::pair<std::string, std::string>>& files) {
    Edit::Item& a = Edit::CE.items.New().setApp(u"App");
    for (const auto& [name, text] : files) a.children.New().setFile(file(name, text), false);
    // The order matters: the items must exist before the project's sources are collected from
    // them, and reparse comes last so that it covers those sources.
    Edit::CE.normalizeActive();
    Edit::CE.updateProjectSources(true);
    Edit::CE.reparse(false);
    app = &a;
  }
  // Looks a source up by its title, such as "a.mv", and returns null when there is none; the tests
  // dereference the result, so they must name a file given to project().
  Edit::Source* source(const std::string& name) {
    for (Int i = 0; i < Edit::CE.sources.elms(); i++)
      if (Txt(Edit::CE.sources[i].title) == name) return &Edit::CE.sources[i];
    return nullptr;
  }
  // The list's rows as shown.
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (Int i = 0; i < f.results.rows.elms(); i++) out.push_back(Txt(f.results.rows[i].text));
    return out;
  }
  // Mode and scope are set before the text because the change of the text is what starts the
  // search. Setting a text that is already there starts none, so a caller that changes just the
  // mode has to call search() itself.
  void searchFor(const Str& text, Int mode, Int scope = Edit::FIND_PROJECT) {
    f.show();
    f.mode.set(mode, true);
    f.scope.set(scope, true);
    f.text.set(text);
    frame();
  }
};

TEST_F(FindTest, LayoutToolTipsAndStartStates) {
  // The size of one pixel in screen units; the bar's layout is fixed in pixels, so the expected
  // values scale with the display.
  const Vec2 p = D.pixelToScreenSize(Vec2(1, 1));
  EXPECT_NEAR(270 * p.x, f.rect.w(), 1e-4);
  // Five rows of 17 pixels with six gaps of 4 around and between them: 85 + 24 = 109 pixels.
  EXPECT_NEAR(5 * 17 * p.y + 6 * 4 * p.y, f.rect.h(), 1e-4);
  EXPECT_NEAR(D.w() - 0.12f, f.rect.max.x, 1e-4);
  EXPECT_NEAR(D.h(), f.rect.max.y, 1e-4);
  // The screen spans 2 * D.w() by 2 * D.h(), so the list takes 70% of the width and, with 1.5 *
  // D.h(), three quarters of the height.
  EXPECT_NEAR(0.7f * 2 * D.w(), f.results.rect.w(), 1e-4);
  EXPECT_NEAR(D.w() - 0.07f, f.results.rect.max.x, 1e-4);
  // y grows upwards, so the list's top edge touching the bar's bottom edge means that it hangs
  // directly below the bar.
  EXPECT_NEAR(f.rect.min.y, f.results.rect.max.y, 1e-4);
  EXPECT_NEAR(1.5f * D.h(), f.results.rect.h(), 1e-4);
  EXPECT_NEAR(0.8f * 17 * p.x, f.next.rect.w(), 1e-4);
  EXPECT_NEAR(f.rect.w() - 4 * p.x, f.next.rect.max.x, 1e-4);
  // The text line, the previous button and the next button share their edges without gaps, so a
  // change to one width moves its neighbours.
  EXPECT_NEAR(f.prev.rect.max.x, f.next.rect.min.x, 1e-4);
  EXPECT_NEAR(f.text.rect.max.x, f.prev.rect.min.x, 1e-4);
  EXPECT_EQ("Previous Search Result\nKeyboard Shortcut: Ctrl+Shift+D", Txt(f.prev.desc()));
  EXPECT_EQ("Next Search Result\nKeyboard Shortcut: Ctrl+D", Txt(f.next.desc()));
  EXPECT_EQ("Keyboard Shortcut: Alt+C", Txt(f.case_sensitive.desc()));
  EXPECT_EQ("Keyboard Shortcut: Alt+W", Txt(f.whole_words.desc()));
  EXPECT_EQ("Skip \"MV\" namespace", Txt(f.skip_namespace.text));
  const char* mode_tips[] = {"Keyboard Shortcut: Alt+E", "Keyboard Shortcut: Alt+N", "Keyboard Shortcut: Alt+T"};
  const char* scope_tips[] = {"Keyboard Shortcut: Alt+F", "Keyboard Shortcut: Alt+O", "Keyboard Shortcut: Alt+P"};
  for (Int i = 0; i < 3; i++) {
    EXPECT_EQ(mode_tips[i], Txt(f.mode.tab(i).desc()));
    EXPECT_EQ(scope_tips[i], Txt(f.scope.tab(i).desc()));
  }
  EXPECT_EQ(Edit::FIND_SYMBOL_EXACT, f.mode());
  EXPECT_EQ(Edit::FIND_PROJECT, f.scope());
  EXPECT_FALSE(f.case_sensitive());
  EXPECT_FALSE(f.whole_words());
  EXPECT_TRUE(f.skip_namespace());
  EXPECT_TRUE(f.hidden());
}

TEST_F(FindTest, TextInFilesListsEachSourceUnderItsHeader) {
  // The second line of a.mv is indented by three spaces in the file but listed with two: leading
  // blanks are dropped and a fixed indent is added. A blank row separates the sources, and "int
  // other;" has no match and no row.
  project({{"a.mv", "int count;\r\n   count = 2;\r\nint other;"}, {"b.mv", "void f() { count++; }"}});
  searchFor(u"count", Edit::FIND_TEXT_IN_FILES);
  const std::string a = Txt(source("a.mv")->path), b = Txt(source("b.mv")->path);
  EXPECT_EQ((std::vector<std::string>{"\"" + a + "\":", "  int count;", "  count = 2;", "", "\"" + b + "\":",
                                      "  void f() { count++; }"}),
            rows());
  // Result lines count from zero, so the file's second line is 1.
  EXPECT_EQ(1, f.results.rows[2].result->line);
  // Hiding empties the results; showing again searches again.
  f.hide();
  EXPECT_TRUE(rows().empty());
  f.show();
  EXPECT_EQ(6u, rows().size());
  // Scope: the current file only.
  Edit::CE.setCurrent(source("b.mv"));
  // The text stays as it was; the change of scope alone makes the search run again.
  f.scope.set(Edit::FIND_CURRENT_FILE);
  frame();
  EXPECT_EQ((std::vector<std::string>{"\"" + b + "\":", "  void f() { count++; }"}), rows());
  // An empty text: no results.
  f.text.clear();
  frame();
  EXPECT_TRUE(rows().empty());
}

TEST_F(FindTest, ExactSymbolsInSectionsQualifiedOrShort) {
  // "Shape" occurs here as a class, as a base class, as a variable and as part of the file name,
  // so one search fills several sections; draw has two overloads, one of them also defined outside
  // the class.
  project({{"shapes.mv",
            "namespace Geo\r\n{\r\n   class Shape\r\n   {\r\n      void draw();\r\n      void draw(int scale);\r\n"
            "   }\r\n   class Box : Shape\r\n   {\r\n      int width;\r\n   }\r\n}\r\n"
            "void Geo::Shape::draw() { int local; }\r\nint Shape;"}});
  searchFor(u"Shape", Edit::FIND_SYMBOL_EXACT);
  const std::string dashes(43, '-');
  const std::vector<std::string> shape = rows();
  // The file is found although its name is "shapes.mv": case is ignored and a part of the name is
  // enough. Box appears because it extends Shape, not because of its own name, and draw is absent
  // because a short text is compared with the short name.
  EXPECT_EQ((std::vector<std::string>{dashes, "", "FILES:", "", Txt(source("shapes.mv")->path), "", dashes, "",
                                      "CLASSES:", "", "Geo.Shape", "", dashes, "", "CLASSES EXTENDING \"Shape\":", "",
                                      "Geo.Box", "", dashes, "", "VARIABLES:", "", "Shape"}),
            std::vector<std::string>(shape.begin(), shape.end()))
      << ::testing::PrintToString(shape);
  // "::" and dots search the same key and match full names.
  searchFor(u"Geo::Shape::draw", Edit::FIND_SYMBOL_EXACT);
  const std::vector<std::string> colons = rows();
  searchFor(u"Geo.Shape.draw", Edit::FIND_SYMBOL_EXACT);
  EXPECT_EQ(colons, rows());
  ASSERT_GE(colons.size(), 5u);
  // A section opens with the dashes, a blank row, its title and another blank row, which puts the
  // title at index 2 and the first symbol at index 4.
  EXPECT_EQ("FUNCTIONS:", colons[2]);
  EXPECT_EQ("Geo.Shape.draw(…)", colons[4]);
  // one row per distinct overload (the definition outside the class is the
  // declaration's), shown when the row is opened; no local is listed
  Edit::Find::ResultRegion::Result* fn = f.results.rows[4].result;
  EXPECT_EQ(2, fn->children.elms());
  // Opening a result changes the rows only after rebuild(): the five rows grow by the two
  // overloads to seven.
  fn->opened = true;
  f.results.rebuild();
  EXPECT_EQ(7u, rows().size());
  searchFor(u"local", Edit::FIND_SYMBOL_EXACT);
  EXPECT_TRUE(rows().empty());
}

TEST_F(FindTest, ExactRowsOfOneSectionGroupByTheirParent) {
  // Xc is declared before Xb on purpose, so that the expected order can come only from sorting.
  project({{"groups.mv", "namespace Pa\r\n{\r\n   class Xa\r\n   {\r\n   }\r\n}\r\n"
                         "namespace Pb\r\n{\r\n   class Xc\r\n   {\r\n   }\r\n   class Xb\r\n   {\r\n   }\r\n}"}});
  // None of the classes is named just "X"; this mode also lists names that contain the text.
  searchFor(u"X", Edit::FIND_SYMBOL_EXACT);
  const std::vector<std::string> got = rows();
  // The comparison starts at the section's title, so sections listed ahead of it do not affect the
  // test.
  const auto at = std::find(got.begin(), got.end(), "CLASSES:");
  ASSERT_NE(got.end(), at) << ::testing::PrintToString(got);
  // sorted within a parent; a blank row only where the parent changes
  EXPECT_EQ((std::vector<std::string>{"CLASSES:", "", "Pa.Xa", "", "Pb.Xb", "Pb.Xc"}),
            std::vector<std::string>(at, got.end()))
      << ::testing::PrintToString(got);
}

TEST_F(FindTest, NearestOrdersByScore) {
  project({{"n.mv", "int drawLine;\r\nint drawing;\r\nint dr;\r\nint unrelated;"}});
  searchFor(u"draw", Edit::FIND_SYMBOL_NEAREST);
  const std::vector<std::string> got = rows();
  ASSERT_GE(got.size(), 2u);
  // Neighbouring rows are compared, which proves descending order for the whole list; equal scores
  // are allowed.
  for (Int i = 1; i < f.results.rows.elms(); i++)
    EXPECT_GE(f.results.rows[i - 1].result->score, f.results.rows[i].result->score);
  EXPECT_GT(f.results.rows[0].result->score, 0);
  // the names starting with the text lead
  EXPECT_TRUE(got[0] == "drawing" || got[0] == "drawLine") << ::testing::PrintToString(got);
}

// Positions are column and line, both from zero. The three matches start at (2, 0), (4, 0) and (0,
// 2).
TEST_F(FindTest, NextAndPreviousWrapInsideTheCurrentFile) {
  Edit::Source& s = show({"a x x", "b", "x c"}, VecI2(0, 0));
  f.scope.set(Edit::FIND_CURRENT_FILE, true);
  f.text.set(u"x", true);
  struct Step {
    bool  next;
    VecI2 sel, cur;
  };
  // sel is where the match starts and cur is just behind it, one column further for "x". The
  // fourth step forward wraps from the last match to the first, and the first step back wraps from
  // there to (0, 2). Each step continues from the state the one before it left.
  const Step steps[] = {
      {true, {2, 0}, {3, 0}}, {true, {4, 0}, {5, 0}}, {true, {0, 2}, {1, 2}}, {true, {2, 0}, {3, 0}}, // wrapped
      {false, {0, 2}, {1, 2}}, {false, {4, 0}, {5, 0}}, {false, {2, 0}, {3, 0}},
  };
  for (const Step& st : steps) {
    if (st.next) f.findNext();
    else f.findPrevious();
    EXPECT_EQ(st.sel, s.sel) << (st.next ? "next" : "previous");
    EXPECT_EQ(st.cur, s.cur) << (st.next ? "next" : "previous");
  }
  f.text.set(u"", true);
  f.findNext();
  EXPECT_EQ(VecI2(2, 0), s.sel); // an empty text does nothing
}

TEST_F(FindTest, KeysWhileTheFocusIsInside) {
  show({"int a;"});
  f.activate();
  frame();
  // The shortcuts are tested with the focus inside the bar, so the rest of the test means nothing
  // unless the text line has it.
  ASSERT_EQ(&f.text, Gui.kb());
  struct Row {
    int                   scan;
    std::function<bool()> check;
  };
  // The order of the rows matters: N and T move the mode away from 0, so E, which expects 0, has
  // something to change.
  const Row rows[] = {
      {KB_C, [&] { return f.case_sensitive(); }}, {KB_W, [&] { return f.whole_words(); }},
      {KB_N, [&] { return f.mode() == 1; }},      {KB_T, [&] { return f.mode() == 2; }},
      {KB_E, [&] { return f.mode() == 0; }},      {KB_F, [&] { return f.scope() == 0; }},
      {KB_O, [&] { return f.scope() == 1; }},     {KB_P, [&] { return f.scope() == 2; }},
  };
  for (const Row& r : rows) {
    mods(ALT, true);
    key(r.scan, true);
    // The press is given both as a scan code and as a window message. For letter keys the Windows
    // virtual-key code equals the uppercase letter, so the first character of the button's name
    // serves as WPARAM.
    MVTest::PW::PostMessageW(Window(), MVTest::PW::WM_KEYDOWN, MVTest::PW::WPARAM(Kb.buttonName(r.scan)[0]), 0);
    frame();
    key(r.scan, false);
    // Alt and the key are released before the next row, so one shortcut cannot run into another.
    mods(ALT, false);
    frame();
    frame();
    EXPECT_TRUE(r.check()) << r.scan;
  }
  key(KB_ESC, true);
  MVTest::PW::PostMessageW(Window(), MVTest::PW::WM_KEYDOWN, MVTest::PW::WPARAM(KBF_ESC), 0);
  frame();
  key(KB_ESC, false);
  frame();
  EXPECT_TRUE(f.hidden());
}
} // namespace find_window_test

namespace find_window_test {
TEST_F(FindTest, ResultsShowUnderTheMouseAndAClickOpensTheLine) {
  project({{"a.mv", "int a;\r\nint count;"}, {"b.mv", "int b;\r\n\r\nint count2 = count;"}});
  searchFor(u"count", Edit::FIND_TEXT_IN_FILES);
  // The rows are a.mv's header, its match, a blank row, b.mv's header and its match, so the match
  // in b.mv is row 4.
  ASSERT_EQ(5, f.results.rows.elms());
  // Away from the bar the results hide; over it they show.
  mouseTo(Vec2(-D.w() + 0.01f, -D.h() + 0.01f));
  frame();
  EXPECT_TRUE(f.results.hidden());
  mouseTo(f.rect.center());
  frame();
  EXPECT_TRUE(f.results.visible());
  // A click on the row of b.mv's match opens it on that line.
  const Int row = 4;
  // b.mv has an empty second line, so its match is on the third, which is 2 counted from zero.
  ASSERT_EQ(2, f.results.rows[row].result->line);
  const Vec2 top_left = f.results.list.screenPos();
  const Flt  header = f.results.list.headersShown() ? f.results.list.columnHeight() : 0;
  // y falls towards the bottom of the screen, so the header and four and a half row heights are
  // subtracted from the list's top to hit the middle of row 4.
  const Flt  y = top_left.y - header - (row + 0.5f) * f.results.list.elmHeight();
  mouseTo(Vec2(top_left.x + 0.05f, y));
  frame();
  // Press and release fall into separate frames, so the GUI sees both edges of the click.
  button(0, true);
  frame();
  button(0, false);
  frame();
  ASSERT_NE(nullptr, Edit::CE.cur);
  EXPECT_EQ("b.mv", Txt(Edit::CE.cur->title));
  EXPECT_EQ(2, Edit::CE.cur->cur.y);
  // Enter in the text line: the next match, and the bar hides.
  f.activate();
  frame();
  key(KB_ENTER, true);
  MVTest::PW::PostMessageW(Window(), MVTest::PW::WM_KEYDOWN, MVTest::PW::WPARAM(KBF_ENTER), 0);
  frame();
  key(KB_ENTER, false);
  frame();
  EXPECT_TRUE(f.hidden());
  EXPECT_TRUE(f.results.rows.elms() == 0);
}
} // namespace find_window_test

namespace find_window_test {
TEST_F(FindTest, LeavingTheModeHidesTheBarAndANewCurrentSourceKeepsItOnTop) {
  show({"int a;"});
  f.activate();
  frame();
  ASSERT_TRUE(f.visible());
  // A new source adds its own object to the desktop while the bar is already open, which could
  // otherwise cover the bar.
  Edit::CE.setCurrent(&Edit::CE.newSource());
  frame();
  GuiObj* d = Gui.desktop();
  Int bar = -1, source = -1;
  // The position among the desktop's children gives the stacking order; a higher index lies
  // further on top.
  for (Int i = 0; i < d->childNum(); i++) {
    if (d->child(i) == &f) bar = i;
    if (d->child(i) == Edit::CE.cur) source = i;
  }
  EXPECT_GT(bar, source);
  Edit::Mode(Edit::MODE_WORLD);
  frame();
  EXPECT_TRUE(f.hidden());
  // The code mode is restored because the editor is shared and TearDown works on it in the mode
  // that SetUp chose.
  Edit::Mode(Edit::MODE_CODE);
  frame();
}
} // namespace find_window_test

namespace find_window_test {
TEST_F(FindTest, HostileTextsInEveryMode) {
  // The comment in the second line contains each of the short texts literally, so a text search
  // must find them without treating ".*", brackets or backquotes as a pattern.
  project({{"h.mv", "int a;\r\nint b; // a.*b [x] (y) `z` ::"}});
  Str long_text;
  // 10000 letters running from a to z over and over, far longer than any line of the file, so no
  // line can match.
  for (int i = 0; i < 10000; i++) long_text += Char(u'a' + i % 26);
  struct Row {
    Str  text;
    bool any_text_match; // "Text in Files" finds it
  };
  const Row rows[] = {{u"::", true}, {u"`z`", true}, {u"a.*b", true}, {u"[x] (y)", true}, {long_text, false},
                      {u"", false}};
  for (const Row& r : rows)
    for (Int mode : {Edit::FIND_SYMBOL_EXACT, Edit::FIND_SYMBOL_NEAREST, Edit::FIND_TEXT_IN_FILES}) {
      searchFor(r.text, mode);
      f.search(); // the same text again: the line's change runs no search
      if (mode == Edit::FIND_TEXT_IN_FILES) {
        EXPECT_EQ(r.any_text_match, f.results.rows.elms() > 0) << mode;
      }
      // An empty text must give no rows in each of the three modes, rather than matching
      // everything.
      if (!r.text.is()) {
        EXPECT_EQ(0, f.results.rows.elms()) << mode;
      }
      // Nothing is checked after these two calls; they just have to return for each text,
      // including the empty one and those without a match.
      f.findNext();
      f.findPrevious();
    }
}
} // namespace find_window_test
