#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/code/symbol.h"
#include "source_fixture.h"

using namespace MV;
using namespace MVTest;

namespace {
using SourceParseTest = SourceTest;

// A parser that records its steps; its preprocessor can replace the tokens
// of one line by those of a macro invocation.
struct RecordingParser : Edit::SourceParser {
  std::vector<std::string>* calls;
  Int                       macro_line = -1; // the line it rewrites
  struct Made {
    const char16_t* text;
    Int             col;
    bool            from_macro;
  };
  std::vector<Made> made;

  explicit RecordingParser(std::vector<std::string>* c) : calls(c) {}

  void preprocess(Edit::Source& src, Int first, Int count) override {
    calls->push_back("preprocess " + std::to_string(first) + " " + std::to_string(count));
    if (Edit::Line* l = src.line(macro_line)) {
      l->preprocessed = true;
      l->preproc_tokens.clear();
      for (const Made& m : made) {
        Token& t = l->preproc_tokens.New();
        t.set(m.text, Int(std::u16string(m.text).size()), m.col, l, TOKEN_NAME);
        if (m.from_macro) t.macro_col = 5, t.macro_line = macro_line;
      }
    }
    src.listTokens();
  }
  void parseDeclarations(Edit::Source&) override { calls->push_back("parseDeclarations"); }
  void parseFuncAtCursor(Edit::Source&) override { calls->push_back("parseFuncAtCursor"); }
  Bool loadSymbol(Symbol&, File&, const StrLibrary&, Edit::Source&) override { return false; }
  Bool saveSymbol(const Symbol&, File&, const StrLibrary&) override { return false; }
};

struct ParserScope {
  Edit::SourceParser* previous;
  explicit ParserScope(Edit::SourceParser* p) : previous(Edit::SetSourceParser(p)) {}
  ~ParserScope() { Edit::SetSourceParser(previous); }
};

std::string TokenAtText(Edit::Source& src, Int x, Int y, bool at, Int* index_out = nullptr) {
  Int    index = -2;
  Token* t = at ? src.tokenAt(VecI2(x, y), index) : src.findToken(VecI2(x, y), index);
  if (index_out) *index_out = index;
  if (!t) return index == -1 ? "none" : "none with index " + std::to_string(index);
  if (src.tokens[index] != t) return "index does not match";
  return Txt(t->text.asStr());
}
} // namespace

TEST_F(SourceParseTest, TheCycleRunsItsStepsAndClearsWhatTheLastParseFound) {
  std::vector<std::string> calls;
  RecordingParser          parser(&calls);
  ParserScope              scope(&parser);
  Edit::Source src;
  FillSource(src, {"int a;", "b c;"});
  src.view_lines.New();
  src.lines[0].text_valid = true;
  src.modify_time.zero();
  SymbolDeclPtr probe;
  probe.declare(u"ParseProbe");
  src.tokens[0]->symbol = probe();
  src.tokens[0]->decl = true;
  src.tokens[1]->parent = probe;
  src.decls.New().declare(u"ParseProbe");
  host.calls.clear();
  calls.clear();

  struct Row {
    bool                     active, header;
    std::vector<std::string> steps;
  };
  const Row rows[] = {
      {false, false, {"preprocess 1 2"}},
      {true, false, {"preprocess 1 2", "parseDeclarations", "parseFuncAtCursor"}},
      {false, true, {"preprocess 1 2", "parseFuncAtCursor"}},
  };
  for (const Row& r : rows) {
    calls.clear();
    host.calls.clear();
    src.active = r.active;
    src.header = r.header;
    src.parse(1, 2);
    EXPECT_EQ(calls, r.steps);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"viewLines", "layoutLines"}));
  }
  EXPECT_EQ(src.view_lines.elms(), 0);
  EXPECT_FALSE(src.lines[0].text_valid);
  EXPECT_TRUE(src.modify_time.valid());
  EXPECT_EQ(src.lines[1].index, 1);
  EXPECT_EQ(src.lines[1].source, &src);
  // What the last parse found is gone before the next one runs.
  EXPECT_FALSE(src.tokens[0]->symbol);
  EXPECT_FALSE(src.tokens[0]->decl);
  EXPECT_EQ(src.tokens[1]->parent, nullptr);
  EXPECT_EQ(src.decls.elms(), 0);
  EXPECT_EQ(probe->declCount, 1);
  EXPECT_EQ(src.tokens.elms(), 6);
}

// Every token a parse found something in is cleared by the next one,
// whether its line was tokenized anew (edited), kept its tokens or swapped
// its modes (a comment above closed), and the preprocessor's tokens of an
// edited line too.
TEST_F(SourceParseTest, AReparseClearsEveryLineEditedOrNot) {
  std::vector<std::string> calls;
  RecordingParser          parser(&calls);
  ParserScope              scope(&parser);
  SymbolPtr                probe;
  probe.require(u"ReparseClearProbe");
  auto mark = [&](Token& t) {
    t.symbol = probe();
    t.parent = probe;
    t.decl = t.mark = true;
  };
  struct Change {
    Int         line;
    const char* typed; // at the line's end: the tokens stay until the parse
  };
  const std::vector<std::vector<Change>> edited = {
      {}, {{1, " */"}}, {{0, " g"}, {2, " g"}}, {{0, " g"}, {1, " g"}, {2, " g"}}};
  for (const std::vector<Change>& rows : edited) {
    for (Bool both : {true, false}) {
      Edit::Source src;
      src.both_modes = both;
      FillSource(src, {"a b", "c /* d", "e */ f"});
      for (Int y = 0; y < src.lines.elms(); y++) {
        Edit::Line& l = src.lines[y];
        for (Memc<Token>* list : {&l.tokens, &l.alt_mode.tokens})
          for (Int i = 0; i < list->elms(); i++) mark((*list)[i]);
        Token& extra = l.preproc_tokens.New();
        extra.set(l(), 1, 0, &l, TOKEN_NAME);
        mark(extra);
      }
      for (const Change& e : rows) src.lines[e.line].insert(src.lines[e.line].length(), P(e.typed), TOKEN_NONE);
      src.parse(0, -1);
      for (Int y = 0; y < src.lines.elms(); y++) {
        Edit::Line& l = src.lines[y];
        for (Memc<Token>* list : {&l.tokens, &l.alt_mode.tokens, &l.preproc_tokens})
          for (Int i = 0; i < list->elms(); i++) {
            const Token& t = (*list)[i];
            EXPECT_TRUE(!t.symbol && !t.parent && !t.decl && !t.mark)
                << "edited " << rows.size() << ", both " << both << ", line " << y << ", token " << i;
          }
      }
    }
  }
}

// Symbols only tokens hold are freed by a re-parse in one order: those of
// the edited lines while tokenizing, then those of the other lines. The
// cache fills each freed place with its last symbol, so that order decides
// the order of the symbols that stay.
TEST_F(SourceParseTest, AReparseFreesTheSymbolsOfEditedLinesFirst) {
  std::vector<std::string> calls;
  RecordingParser          parser(&calls);
  ParserScope              scope(&parser);
  Edit::Source             src;
  FillSource(src, {"x", "y"});
  src.lines[0].tokens[0].symbol.require(u"FreeOrderX"); // line 0 stays as it is
  src.lines[1].tokens[0].symbol.require(u"FreeOrderY"); // line 1 is edited
  SymbolPtr first, second;
  first.require(u"FreeOrderFirst");
  second.require(u"FreeOrderSecond");
  src.lines[1].insert(1, u" ", TOKEN_NONE); // its token stays until the parse
  src.parse(0, -1);
  SymbolPtr x, y;
  EXPECT_FALSE(x.find(u"FreeOrderX"));
  EXPECT_FALSE(y.find(u"FreeOrderY"));
  Int at[2] = {-1, -1};
  Symbols.lock();
  for (Int i = 0; i < Symbols.elms(); i++) {
    const Symbol* s = &Symbols.lockedData(i);
    if (s == first()) at[0] = i;
    if (s == second()) at[1] = i;
  }
  Symbols.unlock();
  ASSERT_GE(at[0], 0);
  EXPECT_LT(at[0], at[1]); // the last (second) filled Y's place, then the first X's
}

TEST_F(SourceParseTest, FindingTokensByPosition) {
  Edit::Source src;
  FillSource(src, {"int f(a, b[2]) {", "", "   xy = g(y<z>(w));"});
  struct Row {
    Int         x, y;
    bool        at; // tokenAt, else findToken
    const char* token;
  };
  const Row rows[] = {
      {0, 0, false, "int"},  {3, 0, false, "int"},  {4, 0, false, "f"},   {-1, 0, false, "none"},
      {0, 1, false, "{"},    {40, 0, false, "{"},   {0, 9, false, ";"},   // the token before, wherever it is
      {0, 0, true, "int"},   {2, 0, true, "int"},   {3, 0, true, "none"}, {4, 2, true, "xy"},
      {5, 2, true, "none"},  {0, 1, true, "none"},  {0, 9, true, "none"}, {-1, -1, true, "none"},
  };
  for (const Row& r : rows) EXPECT_EQ(TokenAtText(src, r.x, r.y, r.at), r.token) << r.x << "," << r.y << (r.at ? " at" : "");

  // Inside round, square or angle brackets since the last brace.
  struct Brackets {
    Int  x, y;
    bool inside;
  };
  const Brackets brackets[] = {{6, 0, true},  {11, 0, true}, {14, 0, false}, {15, 0, false},
                               {15, 2, true}, {18, 2, false}, {0, 0, false}, {3, 2, false}};
  for (const Brackets& b : brackets) EXPECT_EQ(src.insideBrackets(VecI2(b.x, b.y)), b.inside) << b.x << "," << b.y;
  // The parsers' template brackets count as angle brackets.
  Int i;
  src.findToken(VecI2(13, 2), i)->setTemplateOpen(); // "(" before w
  EXPECT_TRUE(src.insideBrackets(VecI2(18, 2)));
}

TEST_F(SourceParseTest, TokensOfAMacroInvocationAreSearchedAsARun) {
  std::vector<std::string> calls;
  RecordingParser          parser(&calls);
  parser.macro_line = 0;
  // "a" and ";" are the line's own; the invocation's tokens share its place
  // and need not be ordered by column.
  parser.made = {{u"a", 2, false}, {u"pp", 5, true}, {u"q", 5, true}, {u"r", 7, true}, {u";", 9, false}};
  ParserScope  scope(&parser);
  Edit::Source src;
  FillSource(src, {"  a  M(x) ;"});
  ASSERT_EQ(src.tokens.elms(), 5);
  EXPECT_EQ(src.tokens[1], &src.lines[0].preproc_tokens[1]);

  Int index;
  EXPECT_EQ(TokenAtText(src, 6, 0, false, &index), "pp"); // the first member starting last before the place
  EXPECT_EQ(index, 1);
  EXPECT_EQ(TokenAtText(src, 7, 0, false), "r");
  EXPECT_EQ(TokenAtText(src, 8, 0, false), "r");
  EXPECT_EQ(TokenAtText(src, 3, 0, false), "a");
  EXPECT_EQ(TokenAtText(src, 6, 0, true, &index), "pp"); // inside "pp", though "q" comes before the place
  EXPECT_EQ(index, 1);
  EXPECT_EQ(TokenAtText(src, 8, 0, true), "none");
  EXPECT_EQ(TokenAtText(src, 3, 0, true), "none");
}

TEST_F(SourceParseTest, CharactersAndStepsAroundTheText) {
  Edit::Source src;
  FillSource(src, {"ab", "", "", "c\xC3\xA9"});
  struct Row {
    Int  x, y;
    Char c;
    Byte type;
  };
  const Row rows[] = {{0, 0, u'a', TOKEN_NAME}, {1, 3, 0xE9, TOKEN_NAME}, {2, 0, 0, 0}, {0, 1, 0, 0},
                      {0, 4, 0, 0},             {-1, 0, 0, 0},            {0, -1, 0, 0}};
  for (const Row& r : rows) {
    VecI2 p(r.x, r.y);
    EXPECT_EQ(src.chr(p), r.c) << r.x << "," << r.y;
    EXPECT_EQ(src.type(p), r.type) << r.x << "," << r.y;
    EXPECT_EQ(src.validChar(p), r.c != 0) << r.x << "," << r.y;
  }
  EXPECT_EQ(src.line(3), &src.lines[3]);
  EXPECT_EQ(src.line(4), nullptr);
  EXPECT_EQ(src.line(-1), nullptr);
  EXPECT_TRUE(src.hasUnicode());
  src.lines[3].remove(1, 1);
  EXPECT_FALSE(src.hasUnicode());

  // from -> back, forward
  struct Step {
    VecI2 from, back, forward;
  };
  const Step steps[] = {
      {{1, 0}, {0, 0}, {0, 3}},   // forward over the empty lines
      {{0, 0}, {0, -1}, {1, 0}},  // back before the first line
      {{0, 3}, {1, 0}, {0, 4}},   // back over the empty lines; forward below the last line
      {{5, 3}, {0, 3}, {0, 4}},   // past the end of the line
      {{0, 9}, {0, 3}, {0, 9}},   // below the last line: forward does nothing
      {{0, -1}, {0, -1}, {0, 0}}, // before the first line
  };
  for (const Step& s : steps) {
    VecI2 b = s.from, f = s.from;
    src.stepBack(b);
    src.stepForward(f);
    EXPECT_TRUE(b.x == s.back.x && b.y == s.back.y) << s.from.x << "," << s.from.y << " back to " << b.x << "," << b.y;
    EXPECT_TRUE(f.x == s.forward.x && f.y == s.forward.y)
        << s.from.x << "," << s.from.y << " forward to " << f.x << "," << f.y;
  }

  VecI2 from, to;
  src.cur.set(1, 2);
  src.sel.set(4, 1);
  src.selFromTo(from, to);
  EXPECT_TRUE(from.x == 4 && from.y == 1 && to.x == 1 && to.y == 2);
  src.sel.set(0, 2);
  src.selFromTo(from, to);
  EXPECT_TRUE(from.x == 0 && to.x == 1);

  Edit::Line* last = &src.lines[3];
  src.removeLine(1);
  EXPECT_EQ(src.lines.elms(), 3);
  EXPECT_EQ(&src.lines[2], last); // the others keep their order and their addresses
}

TEST_F(SourceParseTest, TheCodeModelReadsTokensThroughTheDocument) {
  Edit::Source src;
  FillSource(src, {"Memc<int>  values; // the values", "int f(int a,", "      int b);"});
  EXPECT_EQ(src.tokenCount(), 16);
  EXPECT_EQ(src.token(16), nullptr);
  EXPECT_EQ(src.token(-1), nullptr);
  EXPECT_EQ(Txt(src.tokenText(0)), "Memc");
  EXPECT_EQ(Txt(src.tokenText(99)), "");
  EXPECT_EQ(Txt(src.tokensText(0, 4)), "Memc<int> values");
  EXPECT_EQ(Txt(src.tokensText(6, 14)), "int f(int a, int b)");
  src.tokens[1]->setTemplateOpen();
  src.tokens[3]->setTemplateClose();
  EXPECT_EQ(Txt(src.tokensText(0, 4)), "Memc<int> values");
  EXPECT_EQ(Txt(src.tokensText(3, 99)), "> values; int f(int a, int b);");
  EXPECT_EQ(Txt(src.tokensText(5, 4)), "");

  Memc<Byte> types;
  EXPECT_EQ(Txt(src.lineFrom(4, types)), "values; // the values");
  EXPECT_EQ(TokenTypeLetters(types), "nnnnnno ccccccccccccc");
  EXPECT_EQ(Txt(src.lineFrom(40, types)), "");
  EXPECT_EQ(types.elms(), 0);

  // A symbol declared by the document shows its declaration's text, and
  // forgets the document when the document goes.
  SymbolDeclPtr f;
  {
    Edit::Source doc;
    FillSource(doc, {"int f(int a,", "      int b);"});
    f.declare(u"CodeViewF");
    f->type = SYMBOL_VAR;
    f->source = &doc;
    f->declToken = 1;
    f->typeStart = f->typeEnd = 0;
    f->nameStart = 1;
    f->nameEnd = 8;
    EXPECT_EQ(Txt(f->definition()), "int f(int a, int b)");
    doc.tokenParent(2, f);
    EXPECT_EQ(doc.tokens[2]->parent, f());
    doc.tokenParent(99, f); // nothing there
  }
  EXPECT_EQ(f->source, nullptr);
  EXPECT_EQ(host.count("detach"), 1u);
}

TEST_F(SourceParseTest, DocumentsDeletedTogetherAreForgottenByEverySymbol) {
  // Three documents, each declaring one symbol, and one symbol of a
  // document that stays: deleting the list clears exactly the three.
  Edit::Source  stays;
  Memx<Edit::Source> docs;
  SymbolDeclPtr held[4];
  const char16_t* names[] = {u"BatchA", u"BatchB", u"BatchC", u"BatchKept"};
  for (Int i = 0; i < 4; i++) {
    Edit::Source& doc = i < 3 ? docs.New() : stays;
    FillSource(doc, {"int x;"});
    held[i].declare(names[i]);
    held[i]->source = &doc;
  }
  Edit::DelSources(docs);
  EXPECT_EQ(docs.elms(), 0);
  for (Int i = 0; i < 3; i++) EXPECT_EQ(held[i]->source, nullptr) << i;
  EXPECT_EQ(held[3]->source, static_cast<CodeSource*>(&stays));
  EXPECT_EQ(host.count("detach"), 3u) << "each document still leaves its host";
}
