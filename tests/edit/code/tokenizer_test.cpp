/*
 * Runs the tokenizer over single lines and compares the type of each character, the resulting
 * tokens and the comment and directive flags with written-out expectations. TokenizeRow puts a
 * row's text into an empty source and passes the incoming state by hand, so no row depends on the
 * line before it. Further tests cover reading types and flags outside their range, the character
 * and type classes, and the way from a keyword token to its symbol. That way is tried for the
 * whole keyword table, then for tokens whose text and keyword number no longer belong together.
 */
#include <gtest/gtest.h>

#include <string>

#include "edit/code/code_chars.h"
#include "edit/code/keywords.h"
#include "edit/code/symbol_index.h"
#include "edit/code/type_parser.h"
#include "source_fixture.h"

using namespace MV;
using namespace MVTest;

namespace {
using TokenizerTest = SourceTest;

// One input line with the state it starts in and everything expected from it. types holds one
// letter per character, with a space where the character has no type; tokens lists
// text@column:letter. Capital S and H mark the wide literals: plain quotes give them in scripts,
// the L prefix gives them in both languages, and plain C++ quotes give small s and h.
struct TokenizerRow {
  const char* line;
  bool        cpp, starts_in_comment, preproc_in;
  const char* types;  // TokenTypeLetters
  const char* tokens; // TokenList
  bool        ends_in_comment, preproc, preproc_continues;
};

// One line tokenized in a source of the row's language.
void TokenizeRow(const TokenizerRow& r, Edit::Source& src) {
  // The language is set before parsing because it decides how quotes, the 8 prefix and some
  // keywords are read.
  src.cpp = r.cpp;
  Edit::Line& l = src.lines.New();
  // parse takes no language argument, so the line needs the link to its source, where the cpp flag
  // lives, before it is parsed.
  l.source = &src;
  l.setText(P(r.line));
  // The last two arguments stand for what a preceding line would have left behind: an open block
  // comment and a continued directive.
  l.LineMode::parse(l, l, r.starts_in_comment, r.preproc_in);
}
} // namespace

TEST_F(TokenizerTest, EveryRuleOfBothStages) {
  const TokenizerRow rows[] = {
      // line, C++, starts in comment, directive above | types | tokens | ends in comment, directive, continues
      {"", false, false, false, "", "", false, false, false},
      {"", false, true, false, "", "", true, false, false},
      {"", false, false, true, "", "", false, true, false},
      // comments: "/*/" stays open; "//" inside a block comment is comment text
      {"a/**/b", false, false, false, "nccccn", "a@0:n b@5:n", false, false, false},
      {"/*/", false, false, false, "ccc", "", true, false, false},
      {"x // y", false, true, false, "cccccc", "", true, false, false},
      {"*/ // z", false, true, false, "cc cccc", "", false, false, false},
      {"x//c", false, false, false, "nccc", "x@0:n", false, false, false},
      {"a/*b", false, false, false, "nccc", "a@0:n", true, false, false},
      // literals: escapes, the L prefix in both languages, the 8 prefix in scripts only
      {"\"a\\\"b\"", true, false, false, "ssssss", "\"a\\\"b\"@0:s", false, false, false},
      {"\"a\\\"b\"", false, false, false, "SSSSSS", "\"a\\\"b\"@0:S", false, false, false},
      {"L'x'", false, false, false, "HHHH", "L'x'@0:H", false, false, false},
      {"L'x'", true, false, false, "HHHH", "L'x'@0:H", false, false, false},
      {"L\"w\"", true, false, false, "SSSS", "L\"w\"@0:S", false, false, false},
      {"8\"x\"", false, false, false, "ssss", "8\"x\"@0:s", false, false, false},
      {"8\"x\"", true, false, false, "9sss", "8@0:9 \"x\"@1:s", false, false, false},
      {"'\\''", true, false, false, "hhhh", "'\\''@0:h", false, false, false},
      {"'\"'", false, false, false, "HHH", "'\"'@0:H", false, false, false},
      {"\"abc", false, false, false, "SSSS", "\"abc@0:S", false, false, false},
      {"\"/*\"x", true, false, false, "ssssn", "\"/*\"@0:s x@4:n", false, false, false},
      // compound operators; "<<" and ">>" never combine
      {"a<<=b", false, false, false, "nooon", "a@0:n <<=@1:o b@4:n", false, false, false},
      {"a<<b", false, false, false, "noon", "a@0:n <@1:o <@2:o b@3:n", false, false, false},
      {"a<b>>c", false, false, false, "nonoon", "a@0:n <@1:o b@2:n >@3:o >@4:o c@5:n", false, false, false},
      {"a>>=b", false, false, false, "nooon", "a@0:n >>=@1:o b@4:n", false, false, false},
      {"a!!=b", false, false, false, "nooon", "a@0:n !!=@1:o b@4:n", false, false, false},
      {"!!a", false, false, false, "oon", "!@0:o !@1:o a@2:n", false, false, false},
      {"p->*q", false, false, false, "nooon", "p@0:n ->*@1:o q@4:n", false, false, false},
      {"p->q", false, false, false, "noon", "p@0:n ->@1:o q@3:n", false, false, false},
      {"a===b", false, false, false, "nooon", "a@0:n ===@1:o b@4:n", false, false, false},
      {"a==b", false, false, false, "noon", "a@0:n ==@1:o b@3:n", false, false, false},
      {"a.*b", false, false, false, "noon", "a@0:n .*@1:o b@3:n", false, false, false},
      {"a::b", false, false, false, "noon", "a@0:n ::@1:o b@3:n", false, false, false},
      {"i++ j--", false, false, false, "noo noo", "i@0:n ++@1:o j@4:n --@5:o", false, false, false},
      {"a&&b||c^^d", false, false, false, "noonoonoon", "a@0:n &&@1:o b@3:n ||@4:o c@6:n ^^@7:o d@9:n", false, false, false},
      {"x/=2%=3", false, false, false, "noo9oo9", "x@0:n /=@1:o 2@3:9 %=@4:o 3@6:9", false, false, false},
      {"a+-b", false, false, false, "noon", "a@0:n +@1:o -@2:o b@3:n", false, false, false},
      // numbers continue through letters and '.', not through signs
      {".5", false, false, false, "99", ".5@0:9", false, false, false},
      {"a.b", false, false, false, "non", "a@0:n .@1:o b@2:n", false, false, false},
      {"0x1F 1.5f 3.e", false, false, false, "9999 9999 999", "0x1F@0:9 1.5f@5:9 3.e@10:9", false, false, false},
      {"1e-5", false, false, false, "99o9", "1e@0:9 -@2:o 5@3:9", false, false, false},
      // words continue through digits and '$'; a tab is neither a sign nor a space
      {"a1$b", false, false, false, "nnnn", "a1$b@0:n", false, false, false},
      {"$x", false, false, false, "nn", "$x@0:n", false, false, false},
      {"a\tb", false, false, false, "nnn", "a\tb@0:n", false, false, false},
      {" \tx", false, false, false, " nn", "\tx@1:n", false, false, false},
      {"\xC3\xA9t\xC3\xA9", false, false, false, "nnn", "\xC3\xA9t\xC3\xA9@0:n", false, false, false},
      // keywords honour the C++ flag
      {"null int super", false, false, false, "kkkk kkk kkkkk", "null@0:k int@5:k super@9:k", false, false, false},
      {"null int super", true, false, false, "nnnn kkk nnnnn", "null@0:n int@5:k super@9:n", false, false, false},
      {"struct", false, false, false, "kkkkkk", "struct@0:k", false, false, false},
      // directives: '#' starts a directive word, "##" is two operator characters
      {"#define X 1", false, false, false, "ppppppp n 9", "#define@0:p X@8:n 1@10:9", false, true, false},
      {"#if defined X", false, false, false, "ppp ppppppp n", "#if@0:p defined@4:p X@12:n", false, true, false},
      {"defined X", false, false, false, "nnnnnnn n", "defined@0:n X@8:n", false, false, false},
      {"defined X", false, false, true, "ppppppp n", "defined@0:p X@8:n", false, true, false},
      {"#define A \\", false, false, false, "ppppppp n o", "#define@0:p A@8:n \\@10:o", false, true, true},
      {"x \\", false, false, false, "n o", "x@0:n \\@2:o", false, false, false},
      {"a##b", false, false, false, "noon", "a@0:n ##@1:o b@3:n", false, false, false},
      {"#", false, false, false, "p", "#@0:p", false, true, false},
      {"#include <a.h>", true, false, false, "pppppppp onono", "#include@0:p <@9:o a@10:n .@11:o h@12:n >@13:o",
       false, true, false},
  };
  for (const TokenizerRow& r : rows) {
    // The same text occurs in several rows with other flags, such as "defined X" with and without
    // a directive above, so the trace names the flags as well.
    SCOPED_TRACE(std::string(r.line) + (r.cpp ? " (C++)" : " (script)") + (r.starts_in_comment ? " in comment" : "") +
                 (r.preproc_in ? " continued" : ""));
    // A new source for each row keeps the tested line at index 0 and lets no state pass from one
    // row to the next.
    Edit::Source src;
    TokenizeRow(r, src);
    const Edit::Line& l = src.lines[0];
    EXPECT_EQ(TokenTypeLetters(l.types), r.types);
    EXPECT_EQ(TokenList(l.tokens), r.tokens);
    EXPECT_EQ(l.starts_in_comment, r.starts_in_comment);
    EXPECT_EQ(l.preproc_in, r.preproc_in);
    EXPECT_EQ(l.ends_in_comment, r.ends_in_comment);
    EXPECT_EQ(l.preproc, r.preproc);
    EXPECT_EQ(l.preproc_continues, r.preproc_continues);
    // No row makes the tokenizer set the spare flag.
    EXPECT_FALSE(l.spare_flag);
    // A fresh token knows its line, but aux and macro_col stay at -1 and symbol stays empty; the
    // tokenizer itself does not resolve names.
    for (Int i = 0; i < l.tokens.elms(); i++) {
      EXPECT_EQ(l.tokens[i].line, &l);
      EXPECT_EQ(l.tokens[i].aux, -1);
      EXPECT_EQ(l.tokens[i].macro_col, -1);
      EXPECT_FALSE(l.tokens[i].symbol);
    }
  }
}

TEST_F(TokenizerTest, ModeListsAndFlagsOutsideTheLine) {
  Edit::Source src;
  FillSource(src, {"int x;"});
  const Edit::Line& l = src.lines[0];
  EXPECT_EQ(l.type(0), TOKEN_KEYWORD);
  // The text has six characters, so 0 to 5 are the valid columns. The columns just before and just
  // after them answer TOKEN_NONE, which lets callers look at a neighbour without a range check.
  EXPECT_EQ(l.type(-1), TOKEN_NONE);
  EXPECT_EQ(l.type(6), TOKEN_NONE);

  // The six flags in field order as bits 0..5, and back.
  Edit::LineMode m;
  for (Int bit = 0; bit < 6; bit++) {
    // The same object is reused for every bit, so this also shows that a write replaces all flags:
    // after bit 2 the byte reads 4, not 7 with bits 0 and 1 left over.
    m.flagBits(Byte(1 << bit));
    EXPECT_EQ(m.flagBits(), 1 << bit);
  }
  m.flagBits(0x3F);
  EXPECT_TRUE(m.starts_in_comment && m.ends_in_comment && m.preproc && m.preproc_in && m.preproc_continues &&
              m.spare_flag);
  // Bits 6 and 7 belong to no flag and are dropped. The result 0 also proves that the six flags
  // set just before were cleared.
  m.flagBits(0xC0);
  EXPECT_EQ(m.flagBits(), 0);
}

TEST_F(TokenizerTest, CharacterAndTypeClasses) {
  struct Row {
    Char      c;
    CHAR_TYPE type;
    bool      separator;
  };
  // Every separator here is also a sign, but not the reverse: '+', '#' and '<' are signs that do
  // not separate. '$', digits and accented letters count as word characters.
  const Row rows[] = {{u'$', CHART_CHAR, false}, {u'a', CHART_CHAR, false}, {u'_', CHART_CHAR, false},
                      {u'7', CHART_CHAR, false}, {u'\u00E9', CHART_CHAR, false}, {u' ', CHART_SPACE, false},
                      {u'\t', CHART_NONE, false}, {u'+', CHART_SIGN, false}, {u'#', CHART_SIGN, false},
                      {u'(', CHART_SIGN, true},  {u')', CHART_SIGN, true},  {u',', CHART_SIGN, true},
                      {u';', CHART_SIGN, true},  {u'[', CHART_SIGN, true},  {u']', CHART_SIGN, true},
                      {u'{', CHART_SIGN, true},  {u'}', CHART_SIGN, true},  {u'<', CHART_SIGN, false}};
  for (const Row& r : rows) {
    // Shown as a number, so that a failing tab or accented letter can be told apart in the output.
    SCOPED_TRACE(int(r.c));
    EXPECT_EQ(CodeCharType(r.c), r.type);
    EXPECT_EQ(IsSeparator(r.c), r.separator);
  }
  //                    none op kw name comment text8 text16 char8 char16 number preproc
  const Int groups[] = {4, 4, 4, 4, 4, 5, 6, 7, 6, 7, 4, 4};
  // Types 6 to 9 are the text types and are coloured by width: 6 and 8 share group 6, 7 and 9
  // share group 7. Type 5 has group 5 to itself and the rest fall into group 4.
  for (Byte t = 0; t < 12; t++) {
    EXPECT_EQ(ColorGroup(t), groups[t]) << int(t);
    EXPECT_EQ(IsTextType(t), t >= 6 && t <= 9) << int(t);
  }
}

// Every keyword token carries the keyword the tokenizer found, and resolves
// to the symbol its text names; a token whose text was changed since (as
// pasting with "##" does) or that came from elsewhere is resolved by its
// text alone.
TEST_F(TokenizerTest, KeywordTokensResolveToTheSymbolTheirTextNames) {
  Str          scratch;
  Edit::Source src;
  // Script mode is needed for the whole table: in C++ words such as "null" and "super" are plain
  // names and would fail the type check below.
  src.cpp = false;
  for (Int i = 0; i < KEYWORDS; i++) {
    const KeywordDesc& k = Keywords[i];
    SCOPED_TRACE(MVTest::Txt(k.name));
    Edit::Line& l = src.lines.New();
    l.source = &src;
    // The keyword stands between two plain names, so it must come out as token 1 of three, and
    // token 0 can show that a name carries NO_KEYWORD.
    l.setText(Str(u"x ") + k.name + u" y");
    l.LineMode::parse(l, l, false, false);
    ASSERT_EQ(l.tokens.elms(), 3);
    Token& t = l.tokens[1];
    EXPECT_EQ(t.type, TOKEN_KEYWORD);
    EXPECT_EQ(l.tokens[0].keyword, Token::NO_KEYWORD);
    Symbol* named = FindIndexed(null, 0, k.name(), k.name.length());
    ASSERT_NE(named, nullptr);
    // The reference obtained from FindIndexed is given back at once, as the pointer is only
    // compared from here on. The assertion before it keeps a null from reaching DecRef.
    DecRef(named);
    EXPECT_EQ(TokenKeywordSymbol(t.keyword), named);
    EXPECT_EQ(ResolveKeywordToken(t, scratch), named);
  }
  // Valid keyword numbers run from 0 to KEYWORDS - 1; the values on either side and the NO_KEYWORD
  // mark give null instead of reading outside the table.
  EXPECT_EQ(TokenKeywordSymbol(-1), nullptr);
  EXPECT_EQ(TokenKeywordSymbol(KEYWORDS), nullptr);
  EXPECT_EQ(TokenKeywordSymbol(Token::NO_KEYWORD), nullptr);

  Edit::Line& l = src.lines.New();
  l.source = &src;
  l.setText(P("int"));
  l.LineMode::parse(l, l, false, false);
  ASSERT_EQ(l.tokens.elms(), 1);
  // The copy keeps the keyword number of "int" while its text becomes "intx". Trusting the number
  // alone would return the symbol of "int"; the expected answer is null, as no symbol has that
  // text.
  Token pasted = l.tokens[0];
  pasted.text.set(P("intx"));
  EXPECT_EQ(ResolveKeywordToken(pasted, scratch), nullptr);
  // This token never went through the tokenizer, so no keyword number was found for it and only
  // its text can lead to the symbol.
  Token made;
  made.text.set(P("flt"));
  made.type = TOKEN_KEYWORD;
  Symbol* flt = FindIndexed(null, 0, u"flt", 3);
  DecRef(flt);
  EXPECT_EQ(ResolveKeywordToken(made, scratch), flt);
}
