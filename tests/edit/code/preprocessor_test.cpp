// The preprocessor on small sources: directives, conditional blocks, macro
// expansion with arguments and pasting, and the bounds on expansion and
// inclusion.
#include <fstream>

#include "decl_fixture.h"
#include "edit/code/header_parser.h"
#include "base/str_library.h"
#include "file/file.h"
#include "testing/temp_dir.h"

using namespace MV;
using namespace MVTest;

namespace {
using PreprocessorTest = DeclTest;

// The source's tokens after preprocessing every line with a fresh table.
struct Preprocessed {
  // The source with its macro table and its open conditional blocks. The last two are handed from
  // line to line, so they have to outlive the loop in the constructor.
  Edit::Source      src;
  Memc<Edit::Macro> macros;
  Memc<Edit::IfState> ifs;

  // The order matters: the lines are set and split into tokens first, since a macro call may reach
  // into the following line for its arguments. Preprocessing then runs from the top, because a
  // #define acts on the lines after it. The token list is built last, from what is left.
  explicit Preprocessed(const std::vector<std::string>& lines) {
    src.cpp = true;
    for (const std::string& l : lines) src.lines.New().setText(P(l));
    src.parse(0, -1);
    for (Int li = 0; li < src.lines.elms(); li++) src.preprocessLine(macros, li, true, ifs);
    src.listTokens();
  }
  // Tokens are joined by one space, so a pasted "xy" can be told from two tokens "x y".
  std::string text() const {
    std::string s;
    for (Int i = 0; i < src.tokens.elms(); i++) s += (i ? " " : "") + Txt(src.tokens[i]->text.asStr());
    return s;
  }
};

// Points that are easy to break: a space before the parenthesis makes F a macro without parameters
// whose body is "(a) a"; a macro with parameters stays as it is when no parenthesis follows; an
// unclosed call still expands, with its surplus argument dropped; after a taken #if, neither #elif
// nor #else is taken.
TEST_F(PreprocessorTest, EdgeCases) {
  struct Case {
    std::vector<std::string> lines;
    std::string              tokens;
  } cases[] = {
      {{"#define F(a,b) a##b", "F(x,y)"}, "xy"},
      {{"#define F (a) a", "F"}, "( a ) a"},
      {{"#define NULL 0", "p = NULL;"}, "p = null ;"},
      {{"#define A", "#if defined A && B", "yes", "#else", "no", "#endif"}, "no"},
      {{"#define A", "#ifndef A", "yes", "#endif", "after"}, "after"},
      {{"#if 0", "hidden", "#endif", "shown"}, "shown"},
      {{"#define G(a, b) a + b", "x = G(1,", "2);"}, "x = 1 + 2 ;"},
      {{"#define X X", "X"}, "X"},
      {{"#if true", "t", "#else", "f", "#endif"}, "f"},
      {{"#define Y(a) [a]", "Y"}, "Y"},
      {{"#define Z(a) a", "Z(1, 2"}, "1"},
      {{"#define A 1", "#undef A", "#ifdef A", "x", "#endif", "A"}, "A"},
      {{"#if 1", "#elif 1", "no", "#else", "no", "#endif", "end"}, "end"},
      {{"#define P(x) (x)", "P(P(1))"}, "( P ( 1 ) )"}, // a macro is not expanded inside its own expansion
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0] + " / " + c.lines.back());
    Preprocessed p(c.lines);
    EXPECT_EQ(p.text(), c.tokens);
  }
}

TEST_F(PreprocessorTest, InactiveLinesAndConsumedLines) {
  Preprocessed p({"#if 0", "a", "b", "#endif", "#define G(a, b) a", "G(1,", "2)"});
  // The directive line itself stays enabled; just the two lines between #if 0 and #endif are
  // switched off.
  EXPECT_FALSE(p.src.lines[0].disabled);
  EXPECT_TRUE(p.src.lines[1].disabled);
  EXPECT_TRUE(p.src.lines[2].disabled);
  EXPECT_TRUE(p.src.lines[6].consumed);
  EXPECT_TRUE(p.src.lines[6].preprocessed && !p.src.lines[6].preproc_tokens.elms());
  ASSERT_EQ(p.macros.elms(), 1);
  EXPECT_EQ(p.macros[0].params, 2);
  EXPECT_EQ(Txt(p.macros[0].definition), "#define G(a, b) a");
}

// Each macro names the one before it twice, so A20 would grow to 2^20 = 1048576 tokens without a
// bound.
TEST_F(PreprocessorTest, DoublingMacroChainStopsAtTheLineCap) {
  std::vector<std::string> lines = {"#define A0 x"};
  for (int i = 1; i <= 20; i++) lines.push_back("#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1));
  lines.push_back("A20");
  Preprocessed p(lines);
  EXPECT_LE(p.src.tokens.elms(), Edit::Source::EXPANDED_LINE_TOKENS + 2);
  // The line is cut part way, not dropped: a good part of the expansion has to be there.
  EXPECT_GT(p.src.tokens.elms(), 1000);
  // Counted once for the line, although many nested expansions run into the cap.
  EXPECT_EQ(p.src.expansion_cuts, 1);
}

TEST_F(PreprocessorTest, SelfIncludingHeadersEndAtTheirBounds) {
  TempDir dir;
  std::string once = dir.path() + "/once.h", twice = dir.path() + "/twice.h";
  std::ofstream(once) << "int a;\n#include \"once.h\"\n";
  std::ofstream(twice) << "int b;\n#include \"twice.h\"\n#include \"twice.h\"\n";
  {
    Edit::HeaderParser h;
    Memc<Edit::Macro>  macros;
    h.parseHeader(P(once), macros);
    ASSERT_EQ(h.sources.elms(), 1);
    // The outermost file counts as one inclusion and each level of nesting adds another. The
    // repeats share one source, so the list above still has one element.
    EXPECT_EQ(h.inclusions, Edit::HeaderParser::MAX_NESTING + 1);
  }
  {
    Edit::HeaderParser h;
    Memc<Edit::Macro>  macros;
    h.parseHeader(P(twice), macros);
    // Two inclusions per level double the work with the depth, so the nesting bound alone would
    // not end this soon. The total bound stops it, and what comes after is counted as skipped.
    EXPECT_EQ(h.inclusions, Edit::HeaderParser::MAX_INCLUSIONS);
    EXPECT_GT(h.skipped, 0);
    SymbolPtr b;
    b.find(u"b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->type, SYMBOL_VAR);
    // After all the repeats the index must still lie within the tokens of the one source that is
    // kept.
    EXPECT_LT(b->declToken, h.sources[0].tokens.elms());
  }
}

TEST_F(PreprocessorTest, HeaderPassFollowsIncludesAndIgnoresBrokenOnes) {
  TempDir     dir;
  std::string main = dir.path() + "/main.h";
  std::ofstream(dir.path() + "/part.h") << "#define TWICE(x) x x\nstruct Part { int p; };\n";
  std::ofstream(main) << "#include <\n#include \"missing.h\"\n#include \"part.h\"\nTWICE(int) a;\nPart q;\n";
  Edit::HeaderParser h;
  Memc<Edit::Macro>  macros;
  h.parseHeader(P(main), macros);
  // The main file and part.h; the unfinished directive and the missing file add no source and do
  // not stop the pass.
  EXPECT_EQ(h.sources.elms(), 2);
  ASSERT_EQ(macros.elms(), 1);
  EXPECT_EQ(Txt(macros[0].name), "TWICE");
  SymbolPtr q, p;
  q.find(u"q");
  // Symbol keys join a member to its parent with a backslash, not with a dot.
  p.find(u"Part\\p");
  ASSERT_TRUE(q && p);
  EXPECT_EQ(Txt(q->value.asText()), "Part");
  // Each symbol's tokens are its own source's, with the symbols resolved.
  Edit::Source* part = h.find(P(dir.path() + "/part.h"));
  ASSERT_TRUE(part);
  ASSERT_TRUE(part->token(p->declToken));
  EXPECT_EQ(Txt(part->tokenText(p->declToken)), "p");
  EXPECT_EQ(part->token(p->declToken)->symbol(), p());
  EXPECT_TRUE(part->header);
}

TEST_F(PreprocessorTest, MacroRecordRoundTrip) {
  Preprocessed p({"#define G(a, b) a + b"});
  Memc<Str>  names;
  StrLibrary lib(names, true);
  File       f;
  f.writeMem();
  p.macros[0].source = null;
  p.macros[0].save(f, lib);
  // Saving leaves the position at the end, so the file is rewound before loading.
  f.pos(0);
  Edit::Macro back;
  EXPECT_TRUE(back.load(f, lib));
  EXPECT_EQ(Txt(back.name), "G");
  EXPECT_EQ(back.params, 2);
  // A parameter in the body is stored as its index and other tokens as text: a + b becomes
  // parameter 0, "+", parameter 1.
  ASSERT_EQ(back.body.elms(), 3);
  EXPECT_EQ(back.body[0].param, 0);
  EXPECT_EQ(Txt(back.body[1].text.asStr()), "+");
  EXPECT_EQ(back.body[2].param, 1);
  // Loading must read exactly as much as saving wrote, or a record that follows would be read from
  // the wrong place.
  EXPECT_EQ(f.left(), 0);
}
} // namespace
