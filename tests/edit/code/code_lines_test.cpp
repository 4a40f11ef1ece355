// Generated code text: cell lines, the clean-up pass, namespaces, literal
// conversion, write-if-changed and line maps.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "decl_fixture.h"
#include "edit/code/code_lines.h"
#include "edit/code/line_map.h"
#include "edit/code/source_host.h"
#include "file/file.h"
#include "file/fs.h"
#include "source_fixture.h"
#include "testing/temp_dir.h"

namespace CodeLinesTest {
using namespace MV;
using Edit::CodeLine;

// Type letters as the tokenizer tests write them; '_' stands for a blanked
// cell (type 'r').
Int LetterType(char l) {
  static const char letters[] = " rokncsShH9p";
  for (Int i = 0; i < 12; i++)
    if (letters[i] == l) return i;
  return TOKEN_NONE;
}

// A line from text and one type letter per character ("" : every
// character a name, spaces none, '_' blanked); columns are positions.
CodeLine MakeLine(const std::string& text, const std::string& types = "", Int line = 0) {
  CodeLine l;
  l.line = line;
  for (size_t i = 0; i < text.size(); i++) {
    CodeLine::Cell& c = l.chars.New();
    c.c = Char(Byte(text[i]));
    c.x = Int(i);
    c.type = i < types.size() ? LetterType(types[i]) : text[i] == ' ' ? TOKEN_NONE : TOKEN_NAME;
    if (text[i] == '_') {
      c.c = u' ';
      c.type = TOKEN_RESERVED;
    }
    if (!types.empty() && types[i] == '_') c.type = TOKEN_RESERVED, c.c = u' ';
  }
  return l;
}

std::string Show(const CodeLine& l) {
  std::string s;
  for (Int i = 0; i < l.chars.elms(); i++) s += l.chars[i].type == TOKEN_RESERVED ? '_' : char(l.chars[i].c);
  return s;
}
std::vector<std::string> Show(const Memc<CodeLine>& out) {
  std::vector<std::string> v;
  for (Int i = 0; i < out.elms(); i++) v.push_back(Show(out[i]));
  return v;
}
void Fill(Memc<CodeLine>& out, const std::vector<std::pair<std::string, std::string>>& lines) {
  out.clear();
  for (size_t i = 0; i < lines.size(); i++) out.New() = MakeLine(lines[i].first, lines[i].second, Int(i));
}

TEST(CodeLines, EqualsAndKeywordAt) {
  CodeLine l = MakeLine("static int x", "kkkkkk kkk n");
  EXPECT_TRUE(l.equals(u"static int x"));
  EXPECT_FALSE(l.equals(u"static int X"));
  EXPECT_FALSE(l.equals(u"static int"));
  EXPECT_TRUE(l.keywordAt(0, "static"));
  EXPECT_TRUE(l.keywordAt(7, "int"));
  EXPECT_FALSE(l.keywordAt(1, "tatic"));  // a keyword cell before
  EXPECT_FALSE(l.keywordAt(7, "in"));     // a keyword cell after
  EXPECT_FALSE(l.keywordAt(11, "x"));     // a name
  EXPECT_FALSE(l.keywordAt(10, "tx"));
  EXPECT_FALSE(l.keywordAt(-1, "static"));
}

TEST(CodeLines, FindingBySourcePosition) {
  Memc<CodeLine> out;
  out.New() = MakeLine("ab", "", 4);
  out.New() = MakeLine("cd", "", 7);
  out.New() = MakeLine(" ef", "", 4);
  Int y = -2, x = -2;
  EXPECT_EQ(FindCodeLine(out, 4), &out[2]);
  EXPECT_EQ(FindCodeLine(out, 5), nullptr);
  EXPECT_TRUE(FindCodePos(out, 4, 2, y, x));
  EXPECT_EQ(y, 2);
  EXPECT_EQ(x, 2);
  // only the last line of a source line is searched
  EXPECT_FALSE(FindCodePos(out, 4, 0, y, x) && y == 0);
  Int cell = -1;
  EXPECT_EQ(FindCodeCell(out, 7, 1, cell), &out[1]);
  EXPECT_EQ(cell, 1);
  EXPECT_EQ(FindCodeCell(out, 7, 9, cell), nullptr);
}

TEST(CodeLines, ClearCodeRange) {
  Memc<CodeLine> out;
  Fill(out, {{"abcd", ""}, {"efgh", ""}, {"ijkl", ""}, {"mnop", ""}});
  ClearCodeRange(out, VecI2(2, 0), VecI2(1, 3), false);
  EXPECT_EQ(Show(out), (std::vector<std::string>{"ab__", "__op"}));
  Fill(out, {{"abcd", ""}, {"efgh", ""}});
  ClearCodeRange(out, VecI2(1, 0), VecI2(2, 0), true);
  EXPECT_EQ(Show(out), (std::vector<std::string>{"ad", "efgh"}));
  ClearCodeRange(out, VecI2(1, 1), VecI2(9, 1), true);
  EXPECT_EQ(Show(out), (std::vector<std::string>{"ad", "e"}));
  // outside the lines, or backwards: nothing
  ClearCodeRange(out, VecI2(0, 1), VecI2(0, 5), true);
  ClearCodeRange(out, VecI2(1, 1), VecI2(0, 0), true);
  EXPECT_EQ(Show(out), (std::vector<std::string>{"ad", "e"}));
}

struct CleanRow {
  std::vector<std::pair<std::string, std::string>> in;
  std::vector<std::string>                         out;
};

TEST(CodeLines, CleanCodeLines) {
  const CleanRow rows[] = {
      // a blanked line between braces leaves them adjacent
      {{{"{", "o"}, {"__", "__"}, {"}", "o"}}, {"{", "}"}},
      // no two empty lines in a row
      {{{"a;", "no"}, {"", ""}, {"__", "__"}, {"", ""}, {"b;", "no"}}, {"a;", "", "b;"}},
      // no empty line before a closing brace
      {{{"{", "o"}, {"a;", "no"}, {"", ""}, {"__", "__"}, {"}", "o"}}, {"{", "a;", "}"}},
      // no empty line after an opening brace
      {{{"{", "o"}, {"__", "__"}, {"", ""}, {"a;", "no"}}, {"{", "a;"}},
      // a line that ends in something else keeps what follows
      {{{"a;", "no"}, {"__", "__"}, {"", ""}, {"b;", "no"}}, {"a;", "", "b;"}},
      // blanked columns close up where nothing joins
      {{{"f(__);", "no__oo"}}, {"f();"}},
      // but two words keep one blank between them
      {{{"int__x;", "kkk__no"}}, {"int_x;"}},
      // a comma before the column keeps it
      {{{"a,_b", "no_n"}}, {"a,_b"}},
      // a column another line of the run uses stays; the blank moves past ";"
      {{{"a_;", "n_o"}, {"bcd", "nnn"}}, {"a;_", "bcd"}},
      // a comment stops the run
      {{{"x(_);", "no_oo"}, {"//c", "ccc"}}, {"x();", "//c"}},
      // a longer run closes up to the cell that stays: one blank before a comment after a word,
      // before "{", between two words
      {{{"a___//c", "n___ccc"}}, {"a_//c"}},
      {{{"f()__{", "noo__o"}}, {"f()_{"}},
      {{{"int___x;", "kkk___no"}}, {"int_x;"}},
  };
  for (const CleanRow& row : rows) {
    Memc<CodeLine> out;
    Fill(out, row.in);
    CleanCodeLines(out);
    EXPECT_EQ(Show(out), row.out) << row.in[0].first;
  }
}

struct LiteralRow {
  const char* text;
  const char* types;
  const char* out;
};

TEST(CodeLines, ConvertLiterals) {
  const LiteralRow rows[] = {
      {"x = 8\"abc\";", "n o sssssso", "x = \"abc\";"},
      {"x = \"abc\";", "n o SSSSSo", "x = u\"abc\";"},
      {"x = L\"abc\";", "n o SSSSSSo", "x = u\"abc\";"},
      {"c = 'a';", "n o HHHo", "c = u'a';"},
      {"c = 8'a';", "n o hhhho", "c = 'a';"},
      {"extern \"C\" f();", "kkkkkk SSS noooo", "extern \"C\" f();"},
      {"#include \"a.h\"", "pppppppp SSSSS", "#include \"a.h\""},
      {"f(\"a\", \"b\");", "noSSSo SSSoo", "f(u\"a\", u\"b\");"},
  };
  for (const LiteralRow& row : rows) {
    Memc<CodeLine> out;
    out.New() = MakeLine(row.text, row.types);
    ConvertLiterals(out);
    EXPECT_EQ(Show(out[0]), row.out) << row.text;
  }
  // the linkage string on the next line still counts as after "extern"
  Memc<CodeLine> out;
  out.New() = MakeLine("extern", "kkkkkk");
  out.New() = MakeLine("  \"C\"", "  SSS");
  ConvertLiterals(out);
  EXPECT_EQ(Show(out[1]), "  \"C\"");
}

class CodeNamespaces : public MVTest::DeclTest {};

TEST_F(CodeNamespaces, WriteNamespaces) {
  source({"namespace A{namespace B{}}", "namespace C{}"});
  SymbolPtr a, b, c;
  a.find(u"A");
  b.find(u"A\\B");
  c.find(u"C");
  ASSERT_TRUE(a && b && c);
  Memc<CodeLine> out;
  Symbol*        current = nullptr;
  WriteNamespaces(out, current, b);
  EXPECT_EQ(current, b());
  WriteNamespaces(out, current, b);
  WriteNamespaces(out, current, c);
  WriteNamespaces(out, current, nullptr);
  EXPECT_EQ(current, nullptr);
  EXPECT_EQ(Show(out), (std::vector<std::string>{"namespace A", "{", "   namespace B", "   {", "   } // namespace B",
                                                 "} // namespace A", "namespace C", "{", "} // namespace C"}));
  EXPECT_TRUE(out[0].keywordAt(0, "namespace"));
  EXPECT_EQ(out[0].chars[10].type, TOKEN_NAME);
  EXPECT_EQ(out[5].chars[0].type, TOKEN_OPERATOR);
  EXPECT_EQ(out[5].chars[2].type, TOKEN_COMMENT);
  EXPECT_EQ(out[5].chars.last().type, TOKEN_COMMENT);
  EXPECT_EQ(out[0].line, -1);
  EXPECT_EQ(out[0].chars[0].x, -1);
}

Long MTime(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) ? -1 : Long(st.st_mtime);
}

TEST(CodeSave, WritesOnlyWhenChanged) {
  MVTest::TempDir dir;
  std::string     path = dir.file("gen.h");
  Memc<CodeLine>  out;
  Fill(out, {{"int x;", ""}, {"", ""}, {"e", ""}});
  out[2].chars[0].c = Char(0xE9);
  ASSERT_TRUE(SaveCodeLines(out, P(path)));
  EXPECT_EQ(MVTest::ReadFile(path), "\xEF\xBB\xBFint x;\r\n\r\n\xC3\xA9\r\n");
  // an unchanged text is not written again: its old time stays
  DateTime old;
  old.zero();
  old.year = 2001;
  old.month = 1;
  old.day = 1;
  ASSERT_TRUE(FSetTimeUTC(P(path), old));
  Long before = MTime(path);
  ASSERT_TRUE(SaveCodeLines(out, P(path)));
  EXPECT_EQ(MTime(path), before);
  // one character changed, or a line more: rewritten
  out[0].chars[4].c = u'y';
  ASSERT_TRUE(SaveCodeLines(out, P(path)));
  EXPECT_NE(MTime(path), before);
  EXPECT_EQ(MVTest::ReadFile(path), "\xEF\xBB\xBFint y;\r\n\r\n\xC3\xA9\r\n");
  ASSERT_TRUE(FSetTimeUTC(P(path), old));
  out.New() = MakeLine("", "");
  ASSERT_TRUE(SaveCodeLines(out, P(path)));
  EXPECT_NE(MTime(path), before);
  EXPECT_FALSE(MVTest::Exists(path + ".tmp~"));
}

TEST(CodeSave, FailureShowsAMessageAndKeepsNothingHalfWritten) {
  MVTest::TempDir               dir;
  MVTest::RecordingSourceHost   host;
  Edit::SourceHost*             previous = Edit::SetSourceHost(&host);
  Memc<CodeLine>                out;
  Fill(out, {{"a", ""}});
  std::string path = dir.file("missing/gen.h");
  EXPECT_FALSE(SaveCodeLines(out, P(path)));
  EXPECT_EQ(host.messages(), (std::vector<std::string>{"Error|Error writing to file \"" + path + "\""}));
  EXPECT_FALSE(MVTest::Exists(path));
  Edit::SetSourceHost(previous);
}

TEST(LineMapFile, BytesAndRoundTrip) {
  MVTest::TempDir dir;
  std::string     path = dir.file("gen.cpp");
  Memc<CodeLine>  out;
  Fill(out, {{"a", ""}, {"b", ""}, {"c", ""}});
  out[1].line = -1;
  out[2].line = 9;
  ASSERT_TRUE(SaveCodeLinesAndMap(out, u"Code/a.mv", P(path)));
  std::string bytes = MVTest::ReadFile(path + ".line");
  ASSERT_GE(bytes.size(), 5u + 16u);
  EXPECT_EQ(bytes.substr(0, 5), std::string("LINE\0", 5));
  // the end: count 3, then 0, -1, 9
  EXPECT_EQ(bytes.substr(bytes.size() - 16),
            std::string("\x03\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF\x09\0\0\0", 16));
  LineMap map;
  ASSERT_TRUE(map.load(P(path + ".line")));
  EXPECT_EQ(Txt(map.source), "Code/a.mv");
  ASSERT_EQ(map.lines.elms(), 3);
  EXPECT_EQ(map.lines[1], -1);
  EXPECT_EQ(map.lines[2], 9);
}

TEST(LineMapFile, RejectsOtherTagsVersionsAndShortData) {
  MVTest::TempDir dir;
  LineMap         map;
  map.source = u"x.mv";
  map.lines.New() = 1;
  std::string path = dir.file("m.line");
  ASSERT_TRUE(map.save(P(path)));
  std::string good = MVTest::ReadFile(path);
  auto loads = [&](const std::string& bytes) {
    MVTest::WriteFile(path, bytes);
    LineMap m;
    Bool    ok = m.load(P(path));
    if (!ok) {
      EXPECT_EQ(m.lines.elms(), 0);
    }
    return ok;
  };
  EXPECT_TRUE(loads(good));
  std::string tag = good;
  tag[0] = 'X';
  EXPECT_FALSE(loads(tag));
  std::string version = good;
  version[4] = 1;
  EXPECT_FALSE(loads(version));
  for (size_t n = 0; n < good.size(); n++) EXPECT_FALSE(loads(good.substr(0, n))) << n;
  std::string count = good;
  count[count.size() - 8] = 2; // two lines, the bytes of one
  EXPECT_FALSE(loads(count));
  std::string negative = good;
  negative[negative.size() - 5] = char(0x80);
  EXPECT_FALSE(loads(negative));
  EXPECT_FALSE(map.load(P(dir.file("none.line"))));
}
} // namespace CodeLinesTest

namespace CodeLinesCopyTest {
using namespace MV;
using Edit::CodeLine;

class SourceCopy : public MVTest::DeclTest {};

std::string CellsText(const CodeLine& l) {
  std::string s;
  for (Int i = 0; i < l.chars.elms(); i++) s += char(l.chars[i].c);
  return s;
}

TEST_F(SourceCopy, RangesLinesCharsAndText) {
  // int a = b ; x ( 1 , 2 ) ;
  Edit::Source& s = source({"int a = b; // note", "   x(1,", "     2);"});
  ASSERT_EQ(s.tokens.elms(), 12);
  VecI2 from, to;
  ASSERT_TRUE(s.tokenRangePos(0, 3, from, to));
  EXPECT_EQ(from, VecI2(0, 0));
  EXPECT_EQ(to, VecI2(8, 0));
  // back over the comment and the line break to the ';'
  ASSERT_TRUE(s.tokenRangePos(0, 4, from, to));
  EXPECT_EQ(to, VecI2(9, 0));
  ASSERT_TRUE(s.tokenRangePos(5, 11, from, to));
  EXPECT_EQ(from, VecI2(3, 1));
  EXPECT_EQ(to, VecI2(7, 2));
  EXPECT_FALSE(s.tokenRangePos(5, 12, from, to));
  EXPECT_FALSE(s.tokenRangePos(-1, 2, from, to));

  Memc<CodeLine> out;
  s.appendLines(out, from, to);
  ASSERT_EQ(out.elms(), 2);
  EXPECT_EQ(CellsText(out[0]), "   x(1,");
  EXPECT_EQ(out[0].line, 1);
  EXPECT_EQ(out[0].chars[0].type, TOKEN_NONE);
  EXPECT_EQ(out[0].chars[0].x, 0);
  EXPECT_EQ(out[0].chars[3].type, TOKEN_NAME);
  EXPECT_EQ(out[0].chars[3].x, 3);
  EXPECT_EQ(CellsText(out[1]), "     2);");
  EXPECT_EQ(out[1].line, 2);
  s.appendLines(out, VecI2(0, 0), VecI2(17, 0));
  EXPECT_EQ(CellsText(out[2]), "int a = b; // note"); // comments copied
  EXPECT_EQ(out[2].chars[17].type, TOKEN_COMMENT);

  CodeLine line;
  s.appendChars(line, VecI2(4, 0), VecI2(17, 0));
  EXPECT_EQ(CellsText(line), "a = b; "); // comments left out
  EXPECT_EQ(line.chars[0].x, 4);

  EXPECT_EQ(Txt(s.tokenRangeText(0, 4)), "int a = b;");
  EXPECT_EQ(Txt(s.tokenRangeText(5, 11)), "x(1, 2);");
  EXPECT_EQ(Txt(s.tokenRangeText(7, 7)), "1");
  EXPECT_EQ(Txt(s.tokenRangeText(3, 1)), "");
}
} // namespace CodeLinesCopyTest
