// The token scanners and the macro tables of the code editor.
#include "decl_fixture.h"
#include "edit/code/token_scan.h"

using namespace MV;
using namespace MVTest;

namespace {
using TokenScanTest = DeclTest;

// A script source of one line, tokenized, no passes.
struct ScanLine {
  Edit::Source src;
  explicit ScanLine(const std::string& text) {
    src.lines.New().setText(P(text));
    src.parse(0, -1);
  }
  // Gives the first match at or after from, or -1, so a repeated token can be reached by starting
  // later.
  Int find(const char* text, Int from = 0) const {
    for (Int i = from; i < src.tokens.elms(); i++)
      if (src.tokens[i]->text == text) return i;
    return -1;
  }
};

TEST_F(TokenScanTest, SkipExpressionStopsAtItsEnd) {
  ScanLine l("x , ( y , z ) ;");
  Str      scratch;
  struct {
    const char* start;
    const char* stop;
    Int         stop_index;
  } cases[] = {{"x", ",", 1}, {"y", ",", 4}, {"z", ")", 6}};
  // Tokens are x 0, "," 1, "(" 2, y 3, "," 4, z 5, ")" 6. The index is moved onto the stopping
  // token, not past it, and from z the scan ends at a bracket that was opened before it started.
  for (auto& c : cases) {
    Int i = l.find(c.start);
    SkipExpression(l.src.tokens, i, scratch, null, false);
    EXPECT_EQ(i, c.stop_index) << c.start;
  }
}

TEST_F(TokenScanTest, StatementStartAndTemplateCalls) {
  ScanLine l("a ; b : c { d } e");
  EXPECT_EQ(StatementStart(l.src.tokens, 0), 0);
  // Index 2 follows ";", 4 follows ":" and 8 follows "}", so each is its own start; 99 is outside
  // the tokens and gives -1.
  EXPECT_EQ(StatementStart(l.src.tokens, 2), 2);
  EXPECT_EQ(StatementStart(l.src.tokens, 4), 4);
  EXPECT_EQ(StatementStart(l.src.tokens, 8), 8);
  EXPECT_EQ(StatementStart(l.src.tokens, 99), -1);

  ScanLine call("f < int , g > ( 1 ) ; h < ( 2 ) > ( 3 )");
  MarkTemplateCall(call.src.tokens, call.find(">"));
  EXPECT_TRUE(call.src.tokens[1]->isTemplateOpen());
  EXPECT_TRUE(call.src.tokens[5]->isTemplateClose());
  // Starting at 10 skips the first call's ">" at 5 and finds the one at 15, whose way back to "<"
  // crosses "( 2 )".
  Int close = call.find(">", 10);
  MarkTemplateCall(call.src.tokens, close); // a ')' crossed: unchanged
  EXPECT_TRUE(call.src.tokens[close]->text == '>');
}

TEST_F(TokenScanTest, SpecifiersAndAccess) {
  EXPECT_EQ(AccessFlags(0), UInt(SYMF_PRIVATE));
  EXPECT_EQ(AccessFlags(1), UInt(SYMF_PROTECTED));
  EXPECT_EQ(AccessFlags(2), 0u);
  ScanLine l("template < class T > static const virtual int x ;");
  Str      scratch;
  Bool     is_const = false;
  UInt     flags = 0;
  Memc<Int> lists;
  // Reading goes backwards from "virtual" at 7 to "template" at 0. The const is reported through
  // is_const rather than flags, and lists receives 2, the first token inside the angle brackets.
  Int       start = ReadSpecifiers(l.src.tokens, l.find("int") - 1, is_const, flags, lists, scratch);
  EXPECT_EQ(start, 0);
  EXPECT_TRUE(is_const);
  EXPECT_EQ(flags, UInt(SYMF_STATIC | SYMF_VIRTUAL));
  ASSERT_EQ(lists.elms(), 1);
  EXPECT_EQ(lists[0], 2);
  EXPECT_TRUE(l.src.tokens[1]->isTemplateOpen());
}

TEST_F(TokenScanTest, DeclarationStarts) {
  Edit::Source& s = source({"struct V { int a; }; void f() { V v; if (1) V w; x = V(); }"}, true);
  auto at = [&](Int nth) {
    Int seen = 0;
    // Occurrences count from 0, so at(0) is the struct's own name and the uses start at 1. The &&
    // lets seen advance only on a match.
    for (Int i = 0; i < s.tokens.elms(); i++)
      if (s.tokens[i]->text == "V" && seen++ == nth) return i;
    return -1;
  };
  Str scratch;
  Memc<QualifiedType> args;
  for (Int n : {1, 2, 3}) {
    Int i = at(n);
    ParseType(s.tokens, i, scratch, null, args);
  }
  EXPECT_TRUE(IsDeclarationStart(s.tokens, null, at(1)));  // after '{'
  EXPECT_TRUE(IsDeclarationStart(s.tokens, null, at(2)));  // after if ( ... )
  EXPECT_FALSE(IsDeclarationStart(s.tokens, null, at(3))); // after '='
}

TEST_F(TokenScanTest, WorkingMacroTable) {
  Edit::MacroTables t;
  t.setBase();
  ASSERT_EQ(t.base.elms(), 2);
  EXPECT_EQ(Txt(t.base[0].name), "_WIN32");
  EXPECT_EQ(Txt(t.base[1].name), "__cplusplus");
  t.builtin.New().set(u"VALUE").definition = u"built-in";
  Memc<Edit::Macro> headers;
  for (const char16_t* n : {u"min", u"max", u"VALUE", u"OTHER"}) headers.New().set(n);
  // Seven entries go in and four come out: min and max are dropped, and the two VALUE entries
  // become one that keeps the built-in definition.
  t.formWorking(headers);
  std::vector<std::string> names;
  for (Int i = 0; i < t.active.elms(); i++) names.push_back(Txt(t.active[i].name));
  // The names are in character-code order: capitals sort before the underscore, which also puts
  // "_WIN32" ahead of "__cplusplus".
  EXPECT_EQ(names, (std::vector<std::string>{"OTHER", "VALUE", "_WIN32", "__cplusplus"}));
  EXPECT_EQ(Txt(t.active[Edit::FindMacro(t.active, Str(u"VALUE"))].definition), "built-in");
}
} // namespace
