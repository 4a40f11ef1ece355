// Drawing a source: the coloured text of lines (runs, the last left open,
// spaces never changing the colour, disabled lines, markup in the text shown
// as it is, type names in a body in the keyword colour), the widgets made
// and rebuilt only for the lines drawn, and the source's own drawing read
// from the batch log: selection, bracket pair, go-to highlight, cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/mouse.h"
#include "edit/code/call_tip.h"
#include "edit/code/symbol.h"
#include "edit/code/theme_colors.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/text.h"
#include "source_frame.h"

namespace source_draw_test {
using namespace MV;
using namespace MV::Edit;
using namespace MVTest;

class SourceDraw : public SourceFrame {
 protected:
  // The filled rectangles of the last frame in that colour (each a quad of
  // coloured vertices); with an area, those not starting left of it.
  static std::vector<Rect> Fills(const Color& c, const Rect* inside = nullptr) {
    std::vector<Rect> out;
    for (Int i = 0; i < VI.batches().elms(); i++) {
      const DrawBatch& b = VI.batches()[i];
      if (b.type != VI_2D_COL || b.vtxSize != Int(sizeof(Vtx2DCol))) continue;
      for (Int q = 0; q + 3 < b.vtxs(); q += 4) {
        if (b.vtxAs<Vtx2DCol>(q).color != c) continue;
        Rect r(b.vtxAs<Vtx2DCol>(q).pos, b.vtxAs<Vtx2DCol>(q).pos);
        for (Int k = 1; k < 4; k++) r.include(b.vtxAs<Vtx2DCol>(q + k).pos);
        if (!inside || r.min.x >= inside->min.x) out.push_back(r);
      }
    }
    return out;
  }
  // The filled rectangle of that colour at r (within a hair), if drawn.
  static bool Filled(const Color& c, const Rect& r) {
    for (const Rect& f : Fills(c))
      if (Abs(f.min.x - r.min.x) < 1e-4f && Abs(f.max.x - r.max.x) < 1e-4f && Abs(f.min.y - r.min.y) < 1e-4f &&
          Abs(f.max.y - r.max.y) < 1e-4f)
        return true;
    return false;
  }
  void viewMode(bool on) {
    CodeWindows& w = *CE.windows;
    w.function_bodies.set(true);
    w.private_members.set(true);
    w.view_mode.set(on);
    frame();
  }
  static bool AnyFill(bool (*match)(const Color&)) {
    for (Int i = 0; i < VI.batches().elms(); i++) {
      const DrawBatch& b = VI.batches()[i];
      if (b.type != VI_2D_COL || b.vtxSize != Int(sizeof(Vtx2DCol))) continue;
      for (Int q = 0; q < b.vtxs(); q++)
        if (match(b.vtxAs<Vtx2DCol>(q).color)) return true;
    }
    return false;
  }
};

TEST_F(SourceDraw, ColouredText) {
  struct Row {
    const char*              what;
    std::vector<std::string> text;
    Int                      line;
    const char*              colored;
  } rows[] = {
      {"one run for names, operators and numbers", {"x = 1; // y"}, 0,
       "[color=000000FF][nocode]x = 1; [/nocode][/color][color=008000FF][nocode]// y"},
      {"markup in the text stays text", {"s = \"[color=F00]\";"}, 0,
       "[color=000000FF][nocode]s = [/nocode][/color][color=A31515FF][nocode]\"[color=F00]\"[/nocode][/color]"
       "[color=000000FF][nocode];"},
      {"keywords", {"int a;"}, 0, "[color=0000FFFF][nocode]int [/nocode][/color][color=000000FF][nocode]a;"},
      {"a disabled line is one grey run", {"#if 0", "x y", "#endif"}, 1, "[color=808080FF][nocode]x y"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Source& s = show(r.text);
    s.cpp = true;
    s.active = true; // preprocessed: the disabled lines known
    s.parse(0, -1);
    EXPECT_EQ(Txt(s.lines[r.line].coloredText()), r.colored);
    CE.closeCurrent();
  }
}

TEST_F(SourceDraw, ATypeNameInABodyTakesTheKeywordColourOnceTheBodyIsParsed) {
  Source& s = show({"class Box{}", "void f()", "{", "   Box b;", "}"});
  s.active = true;
  s.parse(0, -1);
  const std::string t = Txt(s.lines[3].coloredText());
  EXPECT_EQ(t.find("[color=0000FFFF][nocode]Box"), 3u) << t;
}

TEST_F(SourceDraw, OnlyTheLinesInViewAreBuiltAndDrawn) {
  std::vector<std::string> text;
  for (int i = 0; i < 2000; i++) text.push_back("int v" + std::to_string(i) + ";");
  Source& s = show(text);
  frame();
  ASSERT_TRUE(s.lines[0].widget);
  EXPECT_TRUE(s.lines[0].text_valid);
  EXPECT_EQ(Txt(s.lines[0].widget->text), "int v0;");
  EXPECT_FALSE(s.lines[1500].widget) << "never drawn";
  s.cur = VecI2(0, 1500);
  s.scrollToCursor(true, true);
  frame();
  EXPECT_TRUE(s.lines[1500].widget);
  EXPECT_FALSE(s.lines[300].widget);
  // A parse marks the lines for rebuilding; only drawn ones are rebuilt.
  s.lines[1500].setText(u"int w;");
  s.parse(1500, 1);
  EXPECT_FALSE(s.lines[1500].text_valid);
  frame();
  EXPECT_TRUE(s.lines[1500].text_valid);
  EXPECT_EQ(Txt(s.lines[1500].widget->text), "int w;");
  EXPECT_FALSE(s.lines[0].text_valid) << "out of view: left for when it shows";
}

TEST_F(SourceDraw, SelectionBracketsGoToAndTheCursor) {
  Source&    s = show({"f(a)", "  b;"}, VecI2(4, 0));
  const Vec2 cell = CE.cellSize();
  frame();
  // The cursor after ')' lights the pair and the span between.
  std::vector<Rect> brackets = Fills(ThemeColors[THEME_BRACKETS]);
  ASSERT_EQ(brackets.size(), 3u);
  EXPECT_NEAR(brackets[0].w(), cell.x, 1e-4f) << "the ')'";
  EXPECT_NEAR(brackets[1].w(), cell.x, 1e-4f) << "the '('";
  EXPECT_NEAR(brackets[2].w(), 3 * cell.x, 1e-4f) << "from '(' to ')'";
  EXPECT_NEAR(brackets[1].min.x, brackets[2].min.x, 1e-4f);
  // A selection over both lines: the first row to the edge, the second to the cursor.
  run("<S-Down>");
  const std::vector<Rect> sel = Fills(ThemeColors[THEME_SELECTION]);
  ASSERT_EQ(sel.size(), 2u);
  EXPECT_NEAR(sel[0].max.x, s.screenClient().max.x, 1e-4f);
  EXPECT_NEAR(sel[1].w(), 4 * cell.x, 1e-4f);
  // The cursor: a bar, or a block in Overwrite mode.
  const Color bar = ThemeColors[TOKEN_NAME];
  EXPECT_EQ(Fills(bar).size(), 1u);
  run("<Right><Ins>");
  EXPECT_TRUE(Fills(bar).empty()) << "a block instead";
  run("<Ins>");
  // Go To Line: a cyan row fading out.
  s.gotoLine(1, true);
  frame();
  EXPECT_TRUE(AnyFill([](const Color& c) { return c.r == 0 && c.g == 255 && c.b == 255 && c.a > 100 && c.a <= 128; }));
  frames(150); // 2.4 seconds
  EXPECT_FALSE(AnyFill([](const Color& c) { return c.r == 0 && c.g == 255 && c.b == 255; })) << "faded out";
}
// Scores the overloads by their parameter count: more is better.
struct CountRanker : CallTipRanker {
  Bool rank(Source&, Int, Int, const Memc<Symbol*>& funcs, Memc<CallCandidate>& out, Int& arg) override {
    for (Int i = 0; i < funcs.elms(); i++) out.New() = CallCandidate{funcs[i], funcs[i]->params.elms()};
    arg = 0;
    return true;
  }
};

TEST_F(SourceDraw, TheCallTipListsTheOverloadsWithTheArgumentMarked) {
  Source& s = show({"void f(int a){}", "void f(int a, int b){}", "void g(){f(1, 2);}"}, VecI2(14, 2));
  s.active = true;
  s.parse(0, -1);
  Int column = -1;
  Str tip = s.callTip(column);
  EXPECT_EQ(column, 9);
  Memc<Str> lines = Split(tip, u'\n');
  ASSERT_EQ(lines.elms(), 2) << Txt(tip);
  Int    at;
  Token* f = s.tokenAt(VecI2(9, 2), at);
  ASSERT_TRUE(f && f->symbol);
  const Symbol& list = f->symbol->type == SYMBOL_FUNC_LIST ? *f->symbol : *f->symbol->parent;
  ASSERT_EQ(list.funcs.elms(), 2);
  for (Int i = 0; i < 2; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Txt(lines[i]), "[col=000F]" + Txt(list.funcs[i]->definitionColored(1)) + Txt(list.funcs[i]->comments()) + "[/col]")
        << "declaration order, the second argument marked";
  }
  CountRanker    ranker;
  CallTipRanker* was = SetCallTipRanker(&ranker);
  tip = s.callTip(column);
  SetCallTipRanker(was);
  lines = Split(tip, u'\n');
  ASSERT_EQ(lines.elms(), 2);
  EXPECT_EQ(Txt(lines[0]).rfind("[col=000F]" + Txt(list.funcs[1]->definitionColored(0)), 0), 0u) << "the best first";
  EXPECT_EQ(Txt(lines[1]).rfind("[col=0008]", 0), 0u);
  // The cursor before the ')' (where the typing aid leaves it) is still in the call.
  s.cur = VecI2(15, 2);
  lines = Split(s.callTip(column), u'\n');
  ASSERT_EQ(lines.elms(), 2);
  EXPECT_EQ(Txt(lines[0]), "[col=000F]" + Txt(list.funcs[0]->definitionColored(1)) + Txt(list.funcs[0]->comments()) + "[/col]");
  // Outside a call, and on a declaration: no tip.
  s.cur = VecI2(16, 2);
  EXPECT_FALSE(s.callTip(column).is());
  s.cur = VecI2(7, 0);
  EXPECT_FALSE(s.callTip(column).is());
}

TEST_F(SourceDraw, TheParameterTipsBox) {
  Source& s = show({"void f(int a){}", "void g(){f(1);}"}, VecI2(11, 1));
  s.active = true;
  s.parse(0, -1);
  frame();
  // From the callee's column, its top 24 pixels below the top of the cursor's
  // line, grown by 0.01; as wide as its line.
  const Vec2              cell = CE.cellSize(), px = D.pixelToScreenSize(Vec2(1, 1));
  const Rect              r = s.screenClient();
  const std::vector<Rect> white = Fills(Color(255, 255, 255, 255), &r);
  ASSERT_EQ(white.size(), 1u);
  EXPECT_NEAR(white[0].min.x, r.min.x + 9 * cell.x - 0.01f, 1e-4f);
  EXPECT_NEAR(white[0].max.y, r.max.y + s.slidebar[1].offset() - cell.y - 24 * px.y + 0.01f, 1e-4f);
  EXPECT_LT(white[0].w(), 0.9f * r.w() + 0.021f);
  EXPECT_GT(white[0].w(), 8 * cell.x) << "the declaration's width";
  s.cur = VecI2(14, 1); // after the call
  frame();
  EXPECT_TRUE(Fills(Color(255, 255, 255, 255), &r).empty());
}

TEST_F(SourceDraw, ViewModeTipsForALongLineAndADefinitionOutOfSight) {
  // A line wider than the view: under the mouse it is shown whole, reflowed
  // ("//" on a line of its own), across the source 0.15 below the mouse.
  Source& s = show({"int a; // " + std::string(400, 'x')});
  viewMode(true);
  const Vec2 cell = CE.cellSize();
  Rect       r = s.screenClient();
  mouseTo(Vec2(r.min.x + 2.5f * cell.x, r.max.y - 0.5f * cell.y));
  frame();
  const Flt y = Ms.pos().y; // on a whole pixel
  EXPECT_TRUE(Filled(ThemeColors[0], Rect(r.min.x + 0.1f, y - 0.15f - 2 * cell.y, r.max.x - 0.1f, y - 0.15f)));
  viewMode(false);
  CE.closeCurrent();

  // A name whose definition lies below the view: the definition previewed at
  // the source's right (0.4 of it, 0.05 inside), its line lit in the middle.
  std::vector<std::string> text{"void h(){g();}"};
  for (int i = 0; i < 200; i++) text.push_back("int v" + std::to_string(i) + ";");
  text.push_back("void g(){}");
  Source& t = show(text);
  t.active = true;
  t.parse(0, -1);
  viewMode(true);
  r = t.screenClient();
  mouseTo(Vec2(r.min.x + 9.5f * cell.x, r.max.y - 0.5f * cell.y));
  frame();
  Rect box = r;
  box.min.x = box.max.x - 0.4f * box.w();
  box.extend(-0.05f);
  EXPECT_TRUE(Filled(ThemeColors[0], box));
  bool lit = false;
  for (const Rect& f : Fills(Color(0, 255, 255, 51)))
    lit |= Abs(f.centerY() - box.centerY()) < 1e-4f && Abs(f.h() - cell.y) < 1e-4f;
  EXPECT_TRUE(lit) << "the definition's line in the middle of the box";
  mouseTo(Vec2(r.min.x + 0.5f * cell.x, r.max.y - 2.5f * cell.y)); // over "int v1;": no definition
  frame();
  EXPECT_FALSE(Filled(ThemeColors[0], box));
  viewMode(false);
}

TEST_F(SourceDraw, TheHighlightedSuggestionsInformationBox) {
  Source& s = show({"int value;", "val"}, VecI2(3, 1));
  s.active = true;
  s.parse(0, -1);
  s.updateSuggestions(1);
  ASSERT_TRUE(s.suggestionHighlighted());
  ASSERT_EQ(Txt(s.suggestions[s.suggest_cursor].name), "value");
  EXPECT_EQ(Txt(s.suggestionInfo()), "Type:\n   Variable\n\nDefinition:\n   int value\n\nFull name:\n   value");
  frame();
  // 24 pixels right of the pop-up, top-aligned with it, grown by 0.01.
  const Vec2 px = D.pixelToScreenSize(Vec2(1, 1));
  const Rect popup = s.suggest_region.rect, r = s.screenClient();
  bool       boxed = false;
  for (const Rect& f : Fills(Color(255, 255, 255, 255), &r))
    boxed |= Abs(f.min.x - (popup.max.x + 24 * px.x - 0.01f)) < 1e-4f && Abs(f.max.y - (popup.max.y + 0.01f)) < 1e-4f &&
             f.w() <= 520 * px.x + 0.0201f;
  EXPECT_TRUE(boxed);
}
} // namespace source_draw_test

namespace source_draw_test {
TEST_F(SourceDraw, TheFindTextsMatchesAreCoveredInYellowWhileTheBarShows) {
  Source&     s = show({"int ab; ab = AB;", "ab"});
  const Vec2  cell = CE.cellSize();
  const Color yellow(255, 255, 0, 128);
  frame();
  EXPECT_TRUE(Fills(yellow).empty()) << "the bar is hidden";
  CE.find.show();
  CE.find.text.set(u"ab", true);
  frame();
  struct Row {
    bool               case_sensitive, whole_words;
    std::vector<float> columns; // of the matches, row 0 then row 1
  };
  const Row rows[] = {
      {false, false, {4, 8, 13, 0}},
      {true, false, {4, 8, 0}},
  };
  for (const Row& r : rows) {
    CE.find.case_sensitive.set(r.case_sensitive, true);
    CE.find.whole_words.set(r.whole_words, true);
    frame();
    std::vector<Rect> boxes = Fills(yellow);
    ASSERT_EQ(r.columns.size(), boxes.size()) << r.case_sensitive;
    const Rect client = s.screenClient();
    for (size_t i = 0; i < boxes.size(); i++) {
      EXPECT_NEAR(boxes[i].w(), 2 * cell.x, 1e-4f);
      EXPECT_NEAR(boxes[i].h(), cell.y, 1e-4f);
      EXPECT_NEAR(boxes[i].min.x, client.min.x + r.columns[i] * cell.x, 1e-4f) << i;
    }
  }
  CE.find.text.set(u"", true);
  frame();
  EXPECT_TRUE(Fills(yellow).empty()) << "an empty text marks nothing";
  CE.find.hide();
}
} // namespace source_draw_test
