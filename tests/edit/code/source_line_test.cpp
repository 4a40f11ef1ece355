#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "source_fixture.h"

using namespace MV;
using namespace MVTest;

namespace {
using SourceLineTest = SourceTest;

Edit::Line& ParsedLine(Edit::Source& src, const std::string& text) {
  FillSource(src, {text});
  return src.lines[0];
}
} // namespace

TEST_F(SourceLineTest, EditsKeepTheTypesOfBothModesInStep) {
  Edit::Source src;
  Edit::Line&  l = ParsedLine(src, "int x;");
  EXPECT_FALSE(l.changed);
  EXPECT_EQ(TokenTypeLetters(l.types), "kkk no");
  EXPECT_EQ(TokenTypeLetters(l.alt_mode.types), "cccccc");

  l.insert(4, u"yy", TOKEN_NAME);
  EXPECT_EQ(Txt(l), "int yyx;");
  EXPECT_EQ(TokenTypeLetters(l.types), "kkk nnno");
  EXPECT_EQ(TokenTypeLetters(l.alt_mode.types), "ccccnncc");
  EXPECT_TRUE(l.changed);

  l.insert(99, u"!", TOKEN_OPERATOR); // clamped to the end
  l.insert(-5, u"#", TOKEN_PREPROC);  // and to the start
  EXPECT_EQ(Txt(l), "#int yyx;!");
  EXPECT_EQ(TokenTypeLetters(l.types), "pkkk nnnoo");

  l.remove(1, 4);
  EXPECT_EQ(Txt(l), "#yyx;!");
  EXPECT_EQ(TokenTypeLetters(l.types), "pnnnoo");
  EXPECT_EQ(TokenTypeLetters(l.alt_mode.types), "pnncco");
  l.remove(-2, 3); // the part before the line is nothing: one character goes
  EXPECT_EQ(Txt(l), "yyx;!");
  l.remove(3, 10);
  EXPECT_EQ(Txt(l), "yyx");
  EXPECT_EQ(l.types.elms(), 3);

  l.append('a').append(Char(0x3A9));
  EXPECT_EQ(Txt(l), "yyxa\xCE\xA9");
  EXPECT_EQ(l.type(4), TOKEN_NONE);
  l.clip(2);
  EXPECT_EQ(Txt(l), "yy");
  EXPECT_EQ(l.types.elms(), 2);
  EXPECT_EQ(l.alt_mode.types.elms(), 2);

  src.parse(0, 1);
  EXPECT_EQ(TokenList(l.tokens), "yy@0:n");
  l.setText(u"a  ");
  EXPECT_EQ(l.types.elms(), 0);
  EXPECT_EQ(l.tokens.elms(), 0);
  EXPECT_EQ(l.alt_mode.tokens.elms(), 0);
  EXPECT_TRUE(l.changed);
  src.parse(0, 1);
  l.trimEnd();
  EXPECT_EQ(Txt(l), "a");
  EXPECT_EQ(l.types.elms(), 1);
  EXPECT_EQ(l.alt_mode.types.elms(), 1);
}

TEST_F(SourceLineTest, SpacesAndWordsAroundAPosition) {
  struct Row {
    const char* text;
    int         start, end;
    bool        blank;
  };
  const Row rows[] = {{"", 0, 0, true}, {"   ", 0, 0, true}, {"  ab c ", 2, 6, false}, {"x", 0, 1, false}};
  Edit::Source src;
  for (const Row& r : rows) {
    Edit::Line& l = src.lines.New().setText(P(r.text));
    EXPECT_EQ(l.textStart(), r.start) << r.text;
    EXPECT_EQ(l.textEnd(), r.end) << r.text;
    EXPECT_EQ(l.blank(), r.blank) << r.text;
    EXPECT_EQ(l.last(), r.text[0] ? Char(r.text[std::string(r.text).size() - 1]) : Char(0)) << r.text;
  }

  Edit::Source other;
  Edit::Line&  l = ParsedLine(other, "  ab c  ");
  Int at = 7;
  EXPECT_EQ(l.prevNonSpace(99, &at), u'c');
  EXPECT_EQ(at, 5);
  EXPECT_EQ(l.prevNonSpace(5, &at), u'b');
  EXPECT_EQ(at, 3);
  EXPECT_EQ(l.prevNonSpace(2, &at), 0);
  EXPECT_EQ(at, -1);
  EXPECT_EQ(l.nextNonSpace(-3, &at), u'a');
  EXPECT_EQ(at, 2);
  EXPECT_EQ(l.nextNonSpace(4, &at), u'c');
  EXPECT_EQ(at, 5);
  EXPECT_EQ(l.nextNonSpace(6, &at), 0);
  EXPECT_EQ(at, -1);
  EXPECT_EQ(l.prevNonSpace(3), u'a'); // no index wanted

  // x -> wordStart(x), wordStartBefore(x)
  struct WordRow {
    const char* text;
    int         x, start, before;
  };
  const WordRow words[] = {
      {"foo.bar", 7, 7, 4},   // at the end: nothing of the same kind at x; before: back into "bar"
      {"foo.bar", 6, 4, 4},   // inside a word
      {"foo.bar", 4, 4, 4},
      {"foo.bar", 3, 3, 3},   // at the '.'
      {"a += b$1", 8, 8, 5},  // '$' is a word character
      {"a += b$1", 4, 4, 2},  // after the operator: back over the space onto "+=": one sign run
      {"x((y", 3, 3, 3},      // separators are never part of a run
      {"x((y", 2, 2, 2},
      {"ab  ", 4, 4, 0},      // the end is of no kind: wordStart stays
      {"ab  ", 3, 2, 0},      // spaces: wordStart runs over them, wordStartBefore skips them
      {"ab", -3, 0, 0},
      {"ab", 99, 2, 0},
  };
  for (const WordRow& w : words) {
    Edit::Source s;
    Edit::Line&  wl = ParsedLine(s, w.text);
    EXPECT_EQ(wl.wordStart(w.x), w.start) << w.text << " at " << w.x;
    EXPECT_EQ(wl.wordStartBefore(w.x), w.before) << w.text << " at " << w.x;
  }
}

TEST_F(SourceLineTest, NewLinesAndTheirIds) {
  Edit::Source src;
  Edit::Line&  a = src.lines.New();
  Edit::Line&  b = src.lines.New();
  EXPECT_TRUE(a.changed);
  EXPECT_EQ(a.index, -1);
  EXPECT_EQ(a.source, nullptr);
  EXPECT_FALSE(a.preprocessed || a.disabled || a.text_valid);
  EXPECT_TRUE(a.id.valid());
  EXPECT_NE(a.id, b.id);
  EXPECT_EQ(a.id.b[6] >> 4, 4); // random identifiers of version 4
  EXPECT_FALSE(a.cpp());        // script rules without a source
  src.cpp = true;
  src.parse(0, -1);
  EXPECT_EQ(b.index, 1);
  EXPECT_EQ(b.source, &src);
  EXPECT_TRUE(b.cpp());
}

// A source that tokenizes one mode only gives every line the tokens a
// source of both modes gives it, also after a comment opened or closed
// above changes the state a line starts in.
TEST_F(SourceLineTest, OneModeSourcesTokenizeAsBothModeSources) {
  const std::vector<std::string> text = {"a /* b", "c */ d", "e // f", "g"};
  Edit::Source both, one;
  one.both_modes = false;
  FillSource(both, text);
  FillSource(one, text);
  auto same = [&](const char* when) {
    for (Int i = 0; i < both.lines.elms(); i++) {
      EXPECT_EQ(TokenTypeLetters(one.lines[i].types), TokenTypeLetters(both.lines[i].types)) << when << ", line " << i;
      EXPECT_EQ(TokenList(one.lines[i].tokens), TokenList(both.lines[i].tokens)) << when << ", line " << i;
      EXPECT_EQ(one.lines[i].ends_in_comment, both.lines[i].ends_in_comment) << when << ", line " << i;
      EXPECT_EQ(one.lines[i].alt_mode.tokens.elms(), 0) << when << ", line " << i;
    }
  };
  same("parsed");
  for (Edit::Source* s : {&both, &one}) { // the comment above goes
    s->lines[0].setText(u"a b");
    s->parse(0, -1);
  }
  same("comment closed");
  for (Edit::Source* s : {&both, &one}) { // and comes back over the rest
    s->lines[0].setText(u"a /* b");
    s->lines[1].setText(u"c d");
    s->parse(0, -1);
  }
  same("comment reopened");
  EXPECT_EQ(TokenTypeLetters(one.lines[3].types), "c");
}

// Short lines keep their types in the line and longer ones in a block: the
// types stay right across that boundary, when an edit moves them from one to
// the other and when the modes are swapped for a comment opened above.
TEST_F(SourceLineTest, TypesKeptAcrossTheLineAndItsBlock) {
  for (Int letters : {1, 14, 15, 16, 31}) { // lines of 10, 23, 24, 25 and 40 characters
    const std::string name(size_t(letters), 'x'), types = "kkk " + std::string(size_t(letters), 'n') + " o 9o";
    const std::string comment(types.size(), 'c');
    Edit::Line        l;
    l.setText(Str(("int " + name + " = 1;").c_str()));
    l.parse(false, false);
    EXPECT_EQ(TokenTypeLetters(l.types), types) << letters;
    l.parse(true, false); // the own mode and the other one swapped
    EXPECT_EQ(TokenTypeLetters(l.types), comment) << letters;
    EXPECT_EQ(TokenTypeLetters(l.alt_mode.types), types) << letters;
    l.parse(false, false);
    EXPECT_EQ(TokenTypeLetters(l.types), types) << letters;
    EXPECT_EQ(TokenTypeLetters(l.alt_mode.types), comment) << letters;

    l.insert(0, u"ab; ", TOKEN_NAME);
    EXPECT_EQ(TokenTypeLetters(l.types), "nnnn" + types) << letters;
    EXPECT_EQ(TokenTypeLetters(l.alt_mode.types), "nnnn" + comment) << letters;
    l.parse(false, false);
    EXPECT_EQ(TokenTypeLetters(l.types), "nno " + types) << letters;
    EXPECT_EQ(TokenList(l.tokens).substr(0, 14), "ab@0:n ;@2:o i") << letters;
    l.remove(0, 4);
    EXPECT_EQ(TokenTypeLetters(l.types), types) << letters;
  }
}

// A line's parse tells whether it made its tokens anew, which a source's
// parse relies on to leave those tokens out when it clears what the last
// parse found: only an edit or another directive state from above does.
TEST_F(SourceLineTest, ParseTellsWhenTheTokensWereMadeAnew) {
  struct Step {
    bool        starts, preproc_in, both;
    const char* insert; // typed at the start first; null: no edit
    bool        made;
  };
  const Step steps[] = {
      {false, false, true, nullptr, true}, // a new line
      {false, false, true, nullptr, false},
      {true, false, true, nullptr, false},  // a comment above: the modes swap
      {true, false, false, "x ", true},     // an edit; one mode only
      {false, false, false, nullptr, false}, // the comment goes: the own mode alone again
      {false, true, false, nullptr, true},  // the line above continues a directive
      {false, true, true, nullptr, false},
  };
  Edit::Line l;
  l.setText(u"int a; /* b */ c");
  for (size_t i = 0; i < std::size(steps); i++) {
    const Step& s = steps[i];
    if (s.insert) l.insert(0, P(s.insert), TOKEN_NONE);
    EXPECT_EQ(l.parse(s.starts, s.preproc_in, s.both), s.made) << "step " << i;
    EXPECT_GT(l.tokens.elms(), 0) << "step " << i;
  }
}
