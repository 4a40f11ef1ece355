// Code completion: scores, the history, the candidate lists of typical
// cursor places, accepting a candidate, and the expression queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decl_fixture.h"
#include "edit/code/expr_typer.h"
#include "edit/code/suggestion.h"
#include "edit/code/suggestion_popup.h"

namespace SuggestionTest {
using namespace MV;
using MVTest::Txt;

// Drives code completion from the score of a single name up to an accepted candidate, then the
// expression queries that give the type of a member chain, a call or an index. The completion
// tests place a cursor with a '|' in the text, call updateSuggestions to build the candidate list,
// and may then select and accept an entry, in that order. The word history, the pop-up and the
// typer are global, so a test that changes one has the earlier one put back.
TEST(SuggestionScoring, MatchRunAndScore) {
  Int bonus = -1;
  EXPECT_EQ(MatchRun(u"Ab", u"ab", bonus, true), 2);
  // Letters that differ in case still match; the run of 2 earns 2x2, and no point for an exact
  // capital.
  EXPECT_EQ(bonus, 4);
  EXPECT_EQ(MatchRun(u"AB", u"ABc", bonus, true), 2);
  EXPECT_EQ(bonus, 7); // 2x2, two exact capitals, a boundary
  EXPECT_EQ(MatchRun(u"AB", u"ABc", bonus, false), 2);
  EXPECT_EQ(bonus, 6);
  EXPECT_EQ(MatchRun(u"x", u"y", bonus, true), 0);
  EXPECT_EQ(bonus, 0);
  EXPECT_EQ(SuggestionScore(u"count", u"count", false), 2401); // 10^2 x 24, and 1 for equal
  // A difference in case costs just the 1 for equality.
  EXPECT_EQ(SuggestionScore(u"Count", u"count", false), 2400);
  EXPECT_GT(SuggestionScore(u"count", u"count", false), SuggestionScore(u"count", u"cnt", false));
  EXPECT_GT(SuggestionScore(u"count", u"cnt", false), 0);
  EXPECT_EQ(SuggestionScore(u"abc", u"xyz", false), 0);
  EXPECT_EQ(SuggestionScore(u"abc", u"", false), 0);
  EXPECT_EQ(SuggestionScore(u"", u"a", false), 0);
}

TEST(SuggestionScoring, HistoryKeepsSixteen) {
  SuggestionHistory h;
  for (int i = 0; i < 16; i++) h.add(Str(u"w") + i);
  EXPECT_EQ(h.find(u"w0"), 0);
  h.add(u"w0"); // moves to the end
  EXPECT_EQ(h.find(u"w0"), 15);
  // w0 was there already, so it moved and nothing was dropped; the others slid down by one.
  EXPECT_EQ(h.find(u"w1"), 0);
  h.add(u"new"); // the seventeenth drops the oldest
  EXPECT_EQ(h.words.elms(), 16);
  EXPECT_EQ(h.find(u"w1"), -1);
  EXPECT_EQ(h.find(u"new"), 15);
  EXPECT_EQ(h.find(u"W2"), -1); // case-sensitive
  h.add(u"");
  EXPECT_EQ(h.find(u""), 15);
}

class Completion : public MVTest::DeclTest {
 protected:
  void SetUp() override {
    DeclTest::SetUp();
    // The history is global and affects the order of candidates, so a test starts with an empty
    // one and TearDown brings the words back.
    saved = CodeSuggestionHistory().words;
    CodeSuggestionHistory().words.clear();
  }
  void TearDown() override {
    CodeSuggestionHistory().words = saved;
    DeclTest::TearDown();
  }
  // A source with the cursor at the '|' of its text (removed).
  Edit::Source& at(std::vector<std::string> lines) {
    VecI2 cur(0, 0);
    for (size_t y = 0; y < lines.size(); y++) {
      // The mark is taken out before the source is made, so it is not tokenized: "void g(){ v.|"
      // in the third line gives the cursor (12, 2). Without a mark the cursor is (0, 0).
      size_t x = lines[y].find('|');
      if (x != std::string::npos) {
        cur.set(Int(x), Int(y));
        lines[y].erase(x, 1);
      }
    }
    Edit::Source& s = source(lines);
    s.cur = cur;
    return s;
  }
  static std::vector<std::string> Names(const Edit::Source& s) {
    std::vector<std::string> v;
    for (Int i = 0; i < s.suggestions.elms(); i++) v.push_back(Txt(s.suggestions[i].name));
    return v;
  }
  static Int IndexOf(const Edit::Source& s, const std::string& name) {
    for (Int i = 0; i < s.suggestions.elms(); i++)
      if (Txt(s.suggestions[i].name) == name) return i;
    return -1;
  }
  Memc<Str> saved;
};

TEST_F(Completion, MembersAfterADot) {
  Edit::Source& s = at({"class V{int count; int cnt; void f(){}}", "V v;", "void g(){ v.|", "}"});
  s.updateSuggestions(0);
  EXPECT_EQ(Names(s), (std::vector<std::string>{"cnt", "count", "f"}));
  EXPECT_EQ(s.suggest_cursor, 0);
  EXPECT_FALSE(s.suggest_region.hidden());
  Int f = IndexOf(s, "f");
  ASSERT_GE(f, 0);
  EXPECT_EQ(Txt(s.suggestions[f].display), "f(…)");
  // typed text after the dot filters and scores
  sources.clear();
  Edit::Source& t = at({"class V{int count; int cnt;}", "V v;", "void g(){ v.cou|", "}"});
  t.updateSuggestions(0);
  // A loose match stays in the list: cnt shares the c with "cou" and ranks behind count, which
  // holds the typed letters as one run.
  EXPECT_EQ(Names(t), (std::vector<std::string>{"count", "cnt"}));
  // -1: the operator must end at the cursor
  sources.clear();
  Edit::Source& u = at({"class V{int count;}", "V v;", "void g(){ v. |", "}"});
  // A space separates the "." from the cursor, so -1 finds nothing where 0 still lists the
  // members.
  u.updateSuggestions(-1);
  EXPECT_TRUE(Names(u).empty());
  u.updateSuggestions(0);
  EXPECT_EQ(Names(u), (std::vector<std::string>{"count"}));
}

TEST_F(Completion, NothingAfterALiteralOrOnDeadLines) {
  Edit::Source& a = at({"void g(){ \"abc\".|", "}"});
  a.updateSuggestions(0);
  EXPECT_TRUE(Names(a).empty());
  Edit::Source& b = at({"void g(){ 5.|", "}"});
  b.updateSuggestions(0);
  EXPECT_TRUE(Names(b).empty());
  Edit::Source& c = at({"#include \"x\" ab|"});
  c.updateSuggestions(1);
  EXPECT_TRUE(Names(c).empty());
  Edit::Source& e = at({"|"});
  e.updateSuggestions(0);
  e.updateSuggestions(-1);
  EXPECT_TRUE(Names(e).empty());
  Edit::Source& past = at({"int x;"});
  past.cur.set(40, 9);
  past.updateSuggestions(0);
  EXPECT_TRUE(Names(past).empty());
  Edit::Source empty;
  empty.active = true;
  empty.updateSuggestions(0);
  EXPECT_TRUE(Names(empty).empty());
  Edit::Source& inactive = at({"int count;", "cou|"});
  inactive.active = false;
  inactive.updateSuggestions(1);
  EXPECT_TRUE(Names(inactive).empty());
}

TEST_F(Completion, LocalBeatsGlobal) {
  Edit::Source& s = at({"int count;", "void g(){ int count; cou|", "}"});
  s.updateSuggestions(0);
  Int i = IndexOf(s, "count");
  ASSERT_GE(i, 0);
  ASSERT_TRUE(s.suggestions[i].symbol);
  // The parent tells the two variables apart: the local's is the function g.
  EXPECT_EQ(s.suggestions[i].symbol->parent->type, SYMBOL_FUNC);
  Int n = 0;
  for (const std::string& name : Names(s)) n += name == "count";
  EXPECT_EQ(n, 1);
}

TEST_F(Completion, HistoryOrdersEqualCandidates) {
  std::vector<std::string> text = {"int fab;", "int bar;", "void g(){ a|", "}"};
  // Both names hold the typed "a" as their second letter, so the scores are equal and the tie rule
  // decides.
  Edit::Source& s = at(text);
  s.updateSuggestions(0);
  EXPECT_LT(IndexOf(s, "fab"), IndexOf(s, "bar")); // by name, descending
  CodeSuggestionHistory().add(u"bar");
  s.updateSuggestions(0);
  ASSERT_GE(IndexOf(s, "fab"), 0);
  EXPECT_LT(IndexOf(s, "bar"), IndexOf(s, "fab"));
  // state is -1 for a candidate that is not in the history, and 0 or more for one that is.
  EXPECT_GE(s.suggestions[IndexOf(s, "bar")].state, 0);
  EXPECT_EQ(s.suggestions[IndexOf(s, "fab")].state, -1);
}

TEST_F(Completion, CutAtSixtyFourOnlyWithTypedText) {
  std::vector<std::string> text;
  for (int i = 0; i < 100; i++) text.push_back("int vv" + std::to_string(i) + ";");
  text.push_back("void g(){ vv|");
  text.push_back("}");
  Edit::Source& s = at(text);
  s.updateSuggestions(0);
  EXPECT_EQ(s.suggestions.elms(), Edit::Source::MAX_SUGGESTIONS);
  // Entry 100 is the line of g, behind the hundred variables. With nothing typed the list is not
  // cut, so vv99 can stand past index 64.
  text[100] = "void g(){ |";
  Edit::Source& t = at(text);
  t.updateSuggestions(1);
  EXPECT_GT(IndexOf(t, "vv99"), 64);
  for (Int i = 0; i < t.suggestions.elms(); i++) EXPECT_EQ(t.suggestions[i].order, 1);
}

TEST_F(Completion, AcceptingInsertsTheNameAndParentheses) {
  Edit::Source& s = at({"void fun(){}", "void g(){ fu|(1);", "}"});
  s.updateSuggestions(0);
  Int i = IndexOf(s, "fun");
  ASSERT_GE(i, 0);
  s.selectSuggestion(i);
  s.acceptSuggestion(false, false, true, true);
  // A "(" follows the cursor already, so no second pair is added, and the cursor lands behind the
  // name: 10 + 3 = 13.
  EXPECT_EQ(Txt(s.lines[1]), "void g(){ fun(1);");
  EXPECT_EQ(s.cur.x, 13);
  EXPECT_TRUE(s.suggestions.elms() == 0 && s.suggest_text.length() == 0);
  EXPECT_EQ(CodeSuggestionHistory().find(u"fun"), 0);

  Edit::Source& t = at({"void fun(){}", "void g(){ fu|", "}"});
  t.updateSuggestions(0);
  t.selectSuggestion(IndexOf(t, "fun"));
  t.acceptSuggestion(true, true, true, true);
  EXPECT_EQ(Txt(t.lines[1]), "void g(){ fun()");
  EXPECT_EQ(t.cur.x, 14); // between the parentheses

  // a type that starts a declaration gets a space
  Edit::Source& u = at({"class Vec2{}", "void g(){ Ve|", "}"});
  u.updateSuggestions(0);
  u.selectSuggestion(IndexOf(u, "Vec2"));
  u.acceptSuggestion(true, false, true, true);
  EXPECT_EQ(Txt(u.lines[1]), "void g(){ Vec2 ");
  // nothing under the cursor: nothing happens
  u.acceptSuggestion(true, false, true, true);
  EXPECT_EQ(Txt(u.lines[1]), "void g(){ Vec2 ");
}

TEST_F(Completion, PadLine) {
  Edit::Source& s = at({"ab"});
  // Adds lines up to index 2 and fills that line with spaces up to column 5; the line already
  // there keeps its text.
  s.padLine(5, 2);
  ASSERT_EQ(s.lines.elms(), 3);
  EXPECT_EQ(Txt(s.lines[0]), "ab");
  EXPECT_EQ(Txt(s.lines[2]), "     ");
  // Column 1 lies inside "ab": padding does not shorten a line.
  s.padLine(1, 0);
  EXPECT_EQ(Txt(s.lines[0]), "ab");
}

// The pop-up through its hook.
struct RecordingPopup : Edit::SuggestionPopup {
  std::vector<std::string> calls;
  bool                     mouse = false;
  Edit::SuggestionMetrics  shown;
  Rect                     rect{0, 0, 0, 0};
  void fill(Edit::Source& s) override { calls.push_back("fill " + std::to_string(s.suggestions.elms())); }
  void select(Edit::Source& s) override { calls.push_back("select " + std::to_string(s.suggest_cursor)); }
  Bool mouseOnList(const Edit::Source&) override { return mouse; }
  Bool metrics(const Edit::Source&, Edit::SuggestionMetrics& m) override {
    m = shown;
    return true;
  }
  void place(Edit::Source&, const Rect& r) override {
    calls.push_back("place");
    rect = r;
  }
  void clear(Edit::Source&) override { calls.push_back("clear"); }
};

TEST_F(Completion, PopupHook) {
  RecordingPopup          popup;
  // The earlier pop-up is kept and put back at the end, as this one is a local and the hook would
  // be left pointing at it.
  Edit::SuggestionPopup*  previous = Edit::SetSuggestionPopup(&popup);
  Edit::Source&           s = at({"class V{int a; int b;}", "V v;", "void g(){ v.|", "}"});
  popup.calls.clear();
  s.updateSuggestions(0);
  s.selectSuggestion(5);
  popup.mouse = true;
  s.selectSuggestion(0);
  s.hideSuggestions();
  // An update clears, fills and then places. Index 5 is past the two entries and becomes 1; the
  // selection of 0 is not passed on while the mouse is on the list.
  EXPECT_EQ(popup.calls, (std::vector<std::string>{"clear", "fill 2", "place", "select 1", "clear"}));
  Edit::SetSuggestionPopup(previous);
}

// Placement rows: the cell below the word, list width, scroll bar, line
// height, screen half-height -> the rectangle.
TEST(SuggestionPlacement, BelowTheWordUnlessTooLow) {
  // The list is 0.5 high. It hangs from y down unless its bottom would pass 95 % of the
  // half-height: -0.44 - 0.5 = -0.94 still fits a height of 1, -0.46 - 0.5 = -0.96 does not, and
  // the list then stands on y + line = -0.41. With h = 0.75 the limit is -0.7125. The width is
  // list + bar, for example 0.6 + 0.05 = 0.65 in the first row.
  struct Row {
    Flt  x, y, list, bar, line, h;
    Rect want;
  } rows[] = {
      {-0.5f, 0.2f, 0.6f, 0.05f, 0.04f, 1.0f, Rect(-0.5f, -0.3f, 0.15f, 0.2f)},    // room below: hangs under the line
      {0.0f, -0.44f, 0.3f, 0.0f, 0.05f, 1.0f, Rect(0.0f, -0.94f, 0.3f, -0.44f)},   // bottom just above 95 %
      {0.0f, -0.46f, 0.3f, 0.0f, 0.05f, 1.0f, Rect(0.0f, -0.41f, 0.3f, 0.09f)},    // past it: above the word
      {0.1f, -0.3f, 0.4f, 0.02f, 0.03f, 0.75f, Rect(0.1f, -0.27f, 0.52f, 0.23f)},  // a wide screen's lower edge
  };
  for (const Row& r : rows) {
    Edit::SuggestionMetrics m;
    m.cell.set(r.x, r.y);
    m.list_width = r.list;
    m.scrollbar_width = r.bar;
    m.line_height = r.line;
    m.screen_h = r.h;
    Rect got = Edit::SuggestionRect(m);
    EXPECT_NEAR(got.min.x, r.want.min.x, 1e-5f) << r.y;
    EXPECT_NEAR(got.min.y, r.want.min.y, 1e-5f) << r.y;
    EXPECT_NEAR(got.max.x, r.want.max.x, 1e-5f) << r.y;
    EXPECT_NEAR(got.max.y, r.want.max.y, 1e-5f) << r.y;
  }
}

TEST_F(Completion, PopupPlacedThroughTheHook) {
  RecordingPopup         popup;
  Edit::SuggestionPopup* previous = Edit::SetSuggestionPopup(&popup);
  // Set before updateSuggestions, which asks for the metrics and places the list at once.
  popup.shown.cell.set(0.25f, -0.8f);
  popup.shown.list_width = 0.5f;
  popup.shown.scrollbar_width = 0.1f;
  popup.shown.line_height = 0.05f;
  Edit::Source& s = at({"class V{int a; int b;}", "V v;", "void g(){ v.|", "}"});
  s.updateSuggestions(0);
  ASSERT_EQ(s.suggestions.elms(), 2);
  // too low below the word: shown above it
  EXPECT_NEAR(popup.rect.min.x, 0.25f, 1e-5f);
  EXPECT_NEAR(popup.rect.max.x, 0.85f, 1e-5f);
  EXPECT_NEAR(popup.rect.max.y, -0.25f, 1e-5f);
  EXPECT_NEAR(popup.rect.min.y, -0.75f, 1e-5f);
  // hidden or empty: nothing placed
  popup.calls.clear();
  s.hideSuggestions();
  s.placeSuggestions();
  EXPECT_EQ(popup.calls, (std::vector<std::string>{"clear"}));
  Edit::SetSuggestionPopup(previous);
}

class ExprQueries : public MVTest::DeclTest {
 protected:
  // nth counts from 0, and only a matching token lowers it, because && skips the decrement for the
  // others. The result is -1 when there are too few matches.
  static Int Find(const Edit::Source& s, const char* text, int nth = 0) {
    for (Int i = 0; i < s.tokens.elms(); i++)
      if (Txt(s.tokens[i]->text.asStr()) == text && !nth--) return i;
    return -1;
  }
};

TEST_F(ExprQueries, TypesMemberChainsCallsAndIndexes) {
  Edit::Source& s = source({"class W{flt w;}", "class V{W member; W* pw; W list[4]; W get(int a, int b=0);}", "V v;",
                            "void g(){ v.member.w; v.pw->w; v.get(1).w; v.list[2].w; 5; }"});
  Expression e;
  // The w at 0 is its declaration, so 1 to 4 are the uses in g, from v.member.w to v.list[2].w.
  ASSERT_TRUE(s.exprAt(Find(s, "w", 1), e, -1, false));
  ASSERT_TRUE(e.type.base);
  EXPECT_EQ(Txt(e.type.base->name), "flt");
  EXPECT_TRUE(e.instance);
  ASSERT_EQ(e.parent.elms(), 1);
  EXPECT_EQ(Txt(e.parent[0].type.base->name), "W");
  Expression p;
  // Asked at the operator, the query gives the type of what stands before it, here pw, a pointer
  // to W.
  ASSERT_TRUE(s.exprAt(Find(s, "->"), p, -1, false));
  EXPECT_TRUE(p.type.isPtr());
  EXPECT_EQ(Txt(p.type.base->name), "W");
  EXPECT_EQ(s.exprTypeAt(Find(s, "w", 3), true)->name, Str(u"flt"));
  Expression c;
  // The two earlier ")" close the parameter lists of get and g. A call has the type it returns.
  ASSERT_TRUE(s.exprAt(Find(s, ")", 2), c, -1, false));
  EXPECT_EQ(Txt(c.type.base->name), "W");
  Expression x;
  ASSERT_TRUE(s.exprAt(Find(s, "]", 1), x, -1, false));
  EXPECT_EQ(Txt(x.type.base->name), "W");
  // The index takes the array off: list is an array of W, list[2] a W.
  EXPECT_FALSE(x.type.isArray());
  // the class named through "."
  Symbol* v = s.exprTypeAt(Find(s, "v", 1), true);
  ASSERT_TRUE(v);
  EXPECT_EQ(Txt(v->name), "V");
  EXPECT_EQ(s.exprTypeAt(-1, true), nullptr);
  EXPECT_EQ(s.exprTypeAt(s.tokens.elms(), false), nullptr);
}

TEST_F(ExprQueries, ThisSuperAndUnknownNames) {
  Edit::Source& s = source({"class B{int b;}", "class C : B{int c; void m(){ this.c; super.b; nothing.x; }}"});
  Expression t;
  ASSERT_TRUE(s.exprAt(Find(s, "c", 1), t, -1, false));
  EXPECT_EQ(Txt(t.type.base->name), "int");
  ASSERT_EQ(t.parent.elms(), 1);
  EXPECT_TRUE(t.parent[0].type.isPtr());
  Expression u;
  ASSERT_TRUE(s.exprAt(Find(s, "super"), u, -1, false));
  EXPECT_EQ(Txt(u.text.asStr()), "super");
  Expression n;
  EXPECT_FALSE(s.exprAt(Find(s, "x"), n, -1, false));
}

// A typer registered in its place gets the range.
struct FixedTyper : ExprTyper {
  // Start values that differ from real token indexes, so a test sees whether parseTokens was
  // called; target begins at -2 because -1 is itself passed to exprAt.
  Int first = -1, last = -1, target = -2;
  Bool strict = true;
  Bool parseTokens(Compiler& c, Int f, Int l, Expression&) override {
    first = f;
    last = l;
    target = c.target;
    strict = c.strict;
    return true;
  }
};

TEST_F(ExprQueries, RangesThroughTheSeam) {
  FixedTyper typer;
  ExprTyper* previous = SetExprTyper(&typer);
  Edit::Source& s = source({"void g(){ return a + b.c(d, e).f; }"});
  Expression    e;
  Int           f = Find(s, "f");
  ASSERT_TRUE(s.exprAt(f, e, -1, false));
  // Without a target the range starts at b: "a +" is not part of the chain that ends in f.
  EXPECT_EQ(typer.first, Find(s, "b")); // the member chain only
  EXPECT_EQ(typer.last, f);
  EXPECT_FALSE(typer.strict);
  ASSERT_TRUE(s.exprAt(f, e, Find(s, "a"), false));
  EXPECT_EQ(typer.first, Find(s, "a")); // the whole expression, up to "return"
  EXPECT_EQ(typer.target, Find(s, "a"));
  // around "c": to the end of its call
  s.exprTypeAt(Find(s, "("), false);
  EXPECT_EQ(typer.last, Find(s, ")"));
  s.exprTypeAt(Find(s, "d"), false);
  EXPECT_EQ(typer.last, Find(s, "d"));
  SetExprTyper(previous);
}
} // namespace SuggestionTest
