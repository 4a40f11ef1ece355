// View mode: the summary lines (bodies collapsed into ";", "const" or "C"
// kept before it, private sections hidden), the mapping between view and
// text positions, the view buttons switching with the top line kept, typing
// refused and a click going to a definition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source_frame.h"

namespace source_view_test {
using namespace MV;
using namespace MV::Edit;
using namespace MVTest;

// The tests either call buildView on the shown source and compare its view_lines, or switch the
// mode through the window's buttons as a user would.
class SourceView : public SourceFrame {
 protected:
  static std::string View(const Source& s) {
    std::string out;
    for (Int i = 0; i < s.view_lines.elms(); i++) out += (i ? "|" : "") + Txt(s.view_lines[i].text());
    return out;
  }
  // The frame after the three settings lets the running editor take them up before a test looks at
  // the source or at the buttons.
  void viewButtons(bool view, bool bodies, bool privates) {
    CodeWindows& w = *CE.windows;
    w.function_bodies.set(bodies);
    w.private_members.set(privates);
    w.view_mode.set(view);
    frame();
  }
};

TEST_F(SourceView, SummaryLines) {
  struct Row {
    const char*              what;
    std::vector<std::string> text;
    bool                     bodies, privates;
    const char*              view;
  } rows[] = {
      {"a body on the lines below collapses", {"void f(int a)", "{", "   return;", "}"}, false, true, "void f(int a);"},
      {"\"C\" stays before the ';'", {"Int length()C {return 1;}"}, false, true, "Int length()C;"},
      {"\"const\" too", {"int size()const{return 2;}"}, false, true, "int size()const;"},
      {"a call drops the pending header", {"if(x) y();", "{", "   z;", "}"}, false, true, "if(x) y();|{|   z;|}"},
      {"nested blocks over many lines go whole", {"void f()", "{", "   if(a)", "   {", "      b;", "   }", "}", "int z;"}, false, true,
       "void f();|int z;"},
      {"a method's body in a class, empty lines beside it", {"class A", "{", "   void f()", "   {", "      a;", "      b;", "   }", "", "   int x;", "};"},
       false, true, "class A|{|   void f();||   int x;|};"},
      {"empty lines after a body", {"void f()", "{", "   a;", "", "   b;", "}", "", "", "int z;"}, false, true, "void f();|||int z;"},
      {"what follows a body's end on its line shows", {"void f(){", "   x;", "} int y;"}, false, true, "void f();|  int y;"},
      {"with bodies everything shows", {"void f()", "{", "   g();", "}"}, true, true, "void f()|{|   g();|}"},
      {"a private section hides", {"class A", "{", "private:", "   int x;", "public:", "   int y;", "};"}, true, false,
       "class A|{|public:|   int y;|};"},
      {"\"private :\" is no label", {"class A", "{", "private :", "   int x;", "};"}, true, false,
       "class A|{|private :|   int x;|};"},
      {"the class's end ends the section", {"class A", "{", "private:", "   int x;", "};", "int z;"}, true, false,
       "class A|{|};|int z;"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Source& s = show(r.text);
    s.buildView(r.bodies, r.privates);
    EXPECT_EQ(View(s), r.view);
    // Building with both flags reversed leaves a different summary in view_lines, so the next
    // build has to replace it completely; lines left over would show up in the comparison.
    s.buildView(!r.bodies, !r.privates);
    s.buildView(r.bodies, r.privates);
    EXPECT_EQ(View(s), r.view) << "built again over another summary";
    CE.closeCurrent();
  }
}

TEST_F(SourceView, ViewAndTextPositionsMap) {
  Source& s = show({"void f()", "{", "   g();", "}", "int x;"});
  s.buildView(false, true);
  ASSERT_EQ(View(s), "void f();|int x;");
  EXPECT_EQ(s.viewLineOf(4), 1);
  EXPECT_EQ(s.viewLineOf(2), 0) << "a hidden line maps to the view line above";
  EXPECT_EQ(s.toView(VecI2(4, 4)), VecI2(4, 1));
  EXPECT_EQ(s.toView(VecI2(1, 2)), VecI2(0, 0));
  VecI2 pos;
  EXPECT_TRUE(s.fromView(VecI2(2, 1), pos));
  EXPECT_EQ(pos, VecI2(2, 4));
  // "void f()" fills cells 0 to 7, so cell 8 is the ';' that the summary added.
  EXPECT_FALSE(s.fromView(VecI2(8, 0), pos)) << "the ';' stands for no text";
}

TEST_F(SourceView, ALongLineIsReflowedForItsTip) {
  Source& s = show({"   Int  f( Int* p , Int & r ); // note"});
  s.buildView(true, true);
  Memc<Source::ViewLine> tip;
  s.reflowTip(s.view_lines[0], tip);
  std::string got;
  for (Int i = 0; i < tip.elms(); i++) got += (i ? "|" : "") + Txt(tip[i].text());
  // Runs of spaces shrink, '*' joins the type while '&' joins the name, and the trailing comment
  // moves to a line of its own.
  EXPECT_EQ(got, "Int f(Int* p, Int &r);|// note");
  EXPECT_EQ(tip[0].chars[0].x, 3) << "cells keep their columns";
}

TEST_F(SourceView, SwitchingKeepsTheTopLineAndRefusesTyping) {
  std::vector<std::string> text;
  for (int i = 0; i < 200; i++) {
    text.push_back("void f" + std::to_string(i) + "()");
    text.push_back("{");
    text.push_back("}");
  }
  Source& s = show(text);
  s.cur = VecI2(0, 150);
  s.scrollToCursor(true, true);
  const Int top = Round(s.scroll.y);
  ASSERT_GT(top, 0);
  viewButtons(true, false, true);
  ASSERT_TRUE(s.view_shown);
  EXPECT_TRUE(CE.windows->function_bodies.visible());
  // The integer division rounds down to the header of the function at the top: a top of 130 gives
  // 130 / 3 * 3 = 129.
  EXPECT_EQ(s.view_lines[Round(s.scroll.y)].line, top / 3 * 3) << "the function shown at the top";
  const std::string before = Text(s);
  run("x<Enter>");
  EXPECT_EQ(Text(s), before) << "no typing in view mode";
  viewButtons(false, false, true);
  EXPECT_FALSE(s.view_shown);
  EXPECT_FALSE(CE.windows->function_bodies.visible());
  // Switching back lands on that header and not on the old top, because the view line at the top
  // stands for the header's text line.
  EXPECT_EQ(Round(s.scroll.y), top / 3 * 3);
}

TEST_F(SourceView, AClickOnANameGoesToItsDefinition) {
  Source& s = show({"void g()", "{", "}", "void f()", "{", "   g();", "}"});
  s.active = true;
  s.parse(0, -1);
  viewButtons(true, true, true);
  ASSERT_EQ(View(s), "void g()|{|}|void f()|{|   g();|}");
  // The cell of "g" in the view line of "   g();".
  const Vec2 cell = CE.cellSize();
  const Rect r = s.screenClient();
  mouseTo(Vec2(r.min.x + 3.5f * cell.x, r.max.y - 5.5f * cell.y + s.slidebar[1].offset()));
  frame();
  button(0, true);
  frame();
  button(0, false);
  frame();
  EXPECT_EQ(s.cur, VecI2(5, 0));
}
} // namespace source_view_test
