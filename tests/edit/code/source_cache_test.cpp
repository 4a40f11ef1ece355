/*
 * Checks the binary form in which a source is cached. A record built by hand is loaded, inspected
 * and saved again to the same bytes; a parsed and then altered source makes the round trip; and
 * damaged records have to be refused with nothing left in the source, apart from some token texts
 * that merely come out empty. Symbols are read and written through a small parser object that the
 * fixture installs before each test and withdraws afterwards.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/str_library.h"
#include "edit/code/symbol.h"
#include "source_fixture.h"
#include "testing/date.h"
#include "testing/file_bytes.h"

using namespace MV;
using namespace MVTest;

namespace {
// The symbol records of the tests: the symbol's type as one byte.
struct ByteSymbolRecords : Edit::SourceParser {
  void preprocess(Edit::Source& src, Int, Int) override { src.listTokens(); }
  void parseDeclarations(Edit::Source&) override {}
  void parseFuncAtCursor(Edit::Source&) override {}
  Bool loadSymbol(Symbol& s, File& f, const StrLibrary&, Edit::Source& src) override {
    // A record cut right before this byte has to fail here, since the truncation test expects
    // every shortened record to be refused.
    if (f.left() < 1) return false;
    s.type = f.getByte();
    s.source = &src;
    return true;
  }
  Bool saveSymbol(const Symbol& s, File& f, const StrLibrary&) override {
    f.putByte(s.type);
    return true;
  }
};

// TearDown puts the previous parser back because the installed one is a member of the fixture and
// dies with it. Sources are locals of the test bodies and are gone by then, so a count above
// symbols_before means that a symbol outlived them.
class SourceCacheTest : public SourceTest {
 protected:
  void SetUp() override {
    SourceTest::SetUp();
    previous_parser = Edit::SetSourceParser(&records);
    symbols_before = Symbols.elms();
  }
  void TearDown() override {
    Edit::SetSourceParser(previous_parser);
    EXPECT_EQ(Symbols.elms(), symbols_before) << "symbols left behind";
    SourceTest::TearDown();
  }

  ByteSymbolRecords   records;
  Edit::SourceParser* previous_parser = nullptr;
  Int                 symbols_before = 0;
};

void ExpectEmpty(const Edit::Source& src) {
  EXPECT_EQ(src.lines.elms(), 0);
  EXPECT_EQ(src.tokens.elms(), 0);
  EXPECT_EQ(src.decls.elms(), 0);
  EXPECT_EQ(src.symbols.elms(), 0);
  EXPECT_FALSE(src.path.is());
  EXPECT_FALSE(src.active || src.header || src.constant || src.cpp || src.read_only);
}

// The record of a small source, field by field as the data file holds it:
// flags, path, time, one declared symbol, no forward declarations, one line
// "ab c" with its types and tokens, a view, an owned text and a template bracket.
std::string HandMadeRecord(const StrLibrary& lib, Int view_offset = 3, UInt view_code = 4, Byte type = TOKEN_NAME,
                           UInt type_count = 4) {
  // The defaults give a valid record. view_offset and view_code touch only the token "c", type
  // goes both to the line's characters and to that token, and type_count can disagree with the
  // four characters of the line, so a caller can spoil one thing at a time.
  File f;
  f.writeMem();
  Byte head[6] = {1, 0, 1, 0, 1, 1}; // active, was_active, header, constant, cpp; read_only
  f.put(head, 6);
  lib.putStr(f, u"C:\\code\\Hand.h");
  Date(2019, 3, 4, 5, 6, 7).save(f);
  f.cmpUIntV(1);
  lib.putStr(f, u"HandSym");
  f.putByte(SYMBOL_VAR); // its record
  f.cmpUIntV(0);
  f.cmpUIntV(1); // lines
  f.putStr(u"ab c");
  f.putByte(0).putByte(1); // not preprocessed, disabled
  f.putByte(0x4);          // preproc
  f.cmpUIntV(type_count);
  for (UInt i = 0; i < type_count; i++) f.putByte(i == 2 ? Byte(TOKEN_NONE) : type);
  f.cmpUIntV(3); // tokens
  // A view is stored as its length plus 3, then its offset into the line: 5 and 0 give "ab", 4 and
  // 3 give "c".
  f.cmpUIntV(2 + 3).cmpUIntV(0);          // view "ab"
  f.putByte(1).cmpUIntV(0).putByte(TOKEN_NAME);
  lib.putStr(f, u"HandSym");
  lib.putStr(f, u"HandSym");
  f.cmpUIntV(view_code).cmpUIntV(UInt(view_offset)); // view "c"
  f.putByte(6).cmpUIntV(3).putByte(type);
  lib.putStr(f, u"");
  lib.putStr(f, u"");
  // Code 0 stands alone, with no offset after it; the next byte is already the flags.
  f.cmpUIntV(0); // "<T"
  f.putByte(0).cmpUIntV(1).putByte(TOKEN_OPERATOR);
  lib.putStr(f, u"");
  lib.putStr(f, u"HandParent");
  return WrittenString(f);
}

Bool LoadBytes(Edit::Source& src, const std::string& bytes, const StrLibrary& lib) {
  File f(bytes.data(), UInt(bytes.size()));
  return src.load(f, lib);
}
} // namespace

// HandSym is in the library, the path and HandParent are not, so strings of both kinds are read.
// The symbol serves as declaration, as a token's symbol and as its parent, and all three have to
// lead to the same object.
TEST_F(SourceCacheTest, TheRecordIsReadFieldByField) {
  Memc<Str> names;
  names.New() = u"HandSym";
  StrLibrary lib(names, true);
  Edit::Source src;
  ASSERT_TRUE(LoadBytes(src, HandMadeRecord(lib), lib));
  EXPECT_TRUE(src.active && !src.was_active && src.header && !src.constant && src.cpp && src.read_only);
  EXPECT_EQ(Txt(src.path), "C:\\code\\Hand.h");
  EXPECT_EQ(Txt(src.title), "Hand.h");
  EXPECT_EQ(Compare(src.modify_time, Date(2019, 3, 4, 5, 6, 7)), 0);
  ASSERT_EQ(src.decls.elms(), 1);
  Symbol* sym = src.decls[0];
  EXPECT_EQ(Txt(sym->key), "HandSym");
  EXPECT_EQ(sym->declCount, 1);
  EXPECT_EQ(sym->type, SYMBOL_VAR);
  EXPECT_EQ(sym->source, static_cast<CodeSource*>(&src));

  ASSERT_EQ(src.lines.elms(), 1);
  const Edit::Line& l = src.lines[0];
  EXPECT_EQ(Txt(l), "ab c");
  EXPECT_EQ(l.index, 0);
  EXPECT_EQ(l.source, &src);
  EXPECT_FALSE(l.preprocessed);
  EXPECT_TRUE(l.disabled);
  EXPECT_TRUE(l.preproc && !l.starts_in_comment);
  EXPECT_EQ(TokenTypeLetters(l.types), "nn n");
  EXPECT_EQ(TokenList(l.tokens), "ab@0:n c@3:n <T@1:o");
  EXPECT_EQ(l.tokens[0].text.data(), l()); // a view into the line
  EXPECT_TRUE(l.tokens[0].decl && !l.tokens[0].mark && !l.tokens[0].macro);
  EXPECT_TRUE(!l.tokens[1].decl && l.tokens[1].mark && l.tokens[1].macro);
  EXPECT_EQ(l.tokens[0].symbol(), sym);
  EXPECT_EQ(l.tokens[0].parent, sym);
  EXPECT_FALSE(l.tokens[1].symbol);
  EXPECT_EQ(l.tokens[1].parent, nullptr);
  EXPECT_TRUE(l.tokens[2].isTemplateOpen());
  ASSERT_NE(l.tokens[2].parent, nullptr);
  EXPECT_EQ(Txt(l.tokens[2].parent->key), "HandParent");
  for (Int i = 0; i < 3; i++) {
    EXPECT_EQ(l.tokens[i].line, &l);
    EXPECT_EQ(l.tokens[i].depth, 0);
    EXPECT_EQ(l.tokens[i].macro_col, -1);
    EXPECT_EQ(l.tokens[i].macro_line, 0);
  }
  EXPECT_EQ(src.tokens.elms(), 3);
  EXPECT_EQ(host.count("layoutLines"), 1u);

  // What the writer makes of it is the same record.
  File again;
  again.writeMem();
  ASSERT_TRUE(src.save(again, lib));
  EXPECT_EQ(WrittenString(again), HandMadeRecord(lib));
}

TEST_F(SourceCacheTest, ASourceSurvivesItsCachedForm) {
  Edit::Source src;
  FillSource(src, {"class A {", "   Memc<int> list; // \xC3\xA9", "#define M(x) x##1 \\", "  + 2", ""}, true);
  src.path = u"D:\\x\\Round.h";
  src.constant = src.was_active = true;
  src.modify_time = Date(2022, 1, 2, 3, 4, 5);
  src.decls.New().declare(u"RoundA")->type = SYMBOL_CLASS;
  src.symbols.New().declare(u"RoundB")->type = SYMBOL_VAR;
  src.tokens[0]->symbol = src.decls[0]();
  src.tokens[1]->parent = src.decls[0];
  // Counting from "class" as 0, token 4 is the "<" after Memc and token 6 the ">" after int. A
  // template bracket has the type of an operator, so its mark has to survive separately.
  src.tokens[4]->setTemplateOpen();
  src.tokens[6]->setTemplateClose();
  // The preprocessor rewrote the last line but one: owned texts and an empty one.
  Edit::Line& pre = src.lines[3];
  pre.preprocessed = true;
  pre.preproc_tokens.New().text.set(u"expanded");
  pre.preproc_tokens.last().col = 2;
  pre.preproc_tokens.last().type = TOKEN_NUMBER;
  pre.preproc_tokens.last().line = &pre;
  pre.preproc_tokens.New().line = &pre;
  // FillSource listed the tokens before the line was rewritten, so the list is built anew for the
  // comparison below.
  src.listTokens();

  Memc<Str> names;
  names.New() = u"RoundA";
  names.New() = src.path;
  for (Int n : {0, 1, 300}) { // libraries of 1- and 2-byte references
    while (names.elms() < n) names.New() = Str(u"filler") + names.elms();
    StrLibrary lib(names, true);
    File f;
    f.writeMem();
    ASSERT_TRUE(src.save(f, lib));
    f.pos(0);
    Edit::Source back;
    ASSERT_TRUE(back.load(f, lib));
    EXPECT_EQ(f.left(), 0);
    EXPECT_EQ(SourceLines(back), SourceLines(src));
    EXPECT_EQ(back.path, src.path);
    EXPECT_TRUE(back.constant && back.was_active && back.cpp && !back.active);
    EXPECT_EQ(back.decls[0](), src.decls[0]());
    // src and back each declare the symbol, hence 2. back dies at the end of the pass and gives
    // its count back, so the next pass sees 2 again.
    EXPECT_EQ(src.decls[0]->declCount, 2);
    EXPECT_EQ(back.symbols[0](), src.symbols[0]());
    EXPECT_EQ(src.symbols[0]->fwdCount, 2);
    ASSERT_EQ(back.tokens.elms(), src.tokens.elms());
    for (Int i = 0; i < src.tokens.elms(); i++) {
      const Token &a = *src.tokens[i], &b = *back.tokens[i];
      EXPECT_TRUE(a.text == b.text && a.col == b.col && a.type == b.type && a.symbol() == b.symbol() &&
                  a.parent == b.parent && b.line == &back.lines[a.line->index])
          << i;
    }
    for (Int y = 0; y < src.lines.elms(); y++) {
      EXPECT_EQ(TokenTypeLetters(back.lines[y].types), TokenTypeLetters(src.lines[y].types));
      EXPECT_EQ(back.lines[y].flagBits(), src.lines[y].flagBits());
    }
    EXPECT_TRUE(back.lines[3].preprocessed);
    // "expanded" does not occur in the line "  + 2", so it cannot be a view and must come back as
    // a text of its own.
    EXPECT_TRUE(back.lines[3].preproc_tokens[0].text.owned());
  }
}

TEST_F(SourceCacheTest, DamagedRecordsLeaveTheSourceEmpty) {
  Memc<Str> names;
  names.New() = u"HandSym";
  StrLibrary  lib(names, true);
  std::string good = HandMadeRecord(lib);

  // Every truncation.
  for (size_t n = 0; n < good.size(); n++) {
    Edit::Source src;
    // The old line makes sure that a failed load clears earlier contents too.
    FillSource(src, {"before"});
    ASSERT_FALSE(LoadBytes(src, good.substr(0, n), lib)) << n;
    ExpectEmpty(src);
  }

  struct Row {
    const char* name;
    std::string bytes;
    bool        loads;
  };
  std::string nul_in_line = good;
  // The explicit length 4 keeps the zero in the string, and four bytes replace four, so the fields
  // behind it stay where they were.
  nul_in_line.replace(nul_in_line.find("ab c"), 4, std::string("a\0 c", 4));
  std::string huge_count = good.substr(0, 6 + 1 + 9);
  huge_count += std::string("\xFF\xFF\xFF\xFF\x0F", 5); // declarations: 2^32 - 1
  // The line has 4 characters. A view of 1 at offset 4 would end at 5 and is refused, but a view
  // of 5 at offset 0, longer than the whole line, loads as an empty text. Token types run from 0
  // to 11, so 12 is the first unknown one.
  const Row rows[] = {
      {"view past the line", HandMadeRecord(lib, 4), false},
      {"view at a huge offset", HandMadeRecord(lib, 0x7FFFFFFF), false},
      {"view longer than the line stays empty", HandMadeRecord(lib, 0, 3 + 5), true},
      {"huge text code stays empty", HandMadeRecord(lib, 0, 0xFFFFFFFFu), true},
      {"unknown token type", HandMadeRecord(lib, 3, 4, 12), false},
      {"fewer types than characters", HandMadeRecord(lib, 3, 4, TOKEN_NAME, 3), false},
      {"more types than characters", HandMadeRecord(lib, 3, 4, TOKEN_NAME, 5), false},
      {"count beyond the bytes left", huge_count, false},
      {"a character 0 in a line", nul_in_line, false},
  };
  for (const Row& r : rows) {
    Edit::Source src;
    EXPECT_EQ(LoadBytes(src, r.bytes, lib), r.loads) << r.name;
    if (r.loads) {
      EXPECT_EQ(src.lines[0].tokens[1].text.length(), 0) << r.name;
    } else {
      ExpectEmpty(src);
    }
  }

  // A column that does not fit an Int.
  {
    std::string col = good;
    // Flags 6 and column 3 belong to the token "c". The five bytes put in for the column hold
    // seven bits each, lowest first, so the final 08 means 8 * 2^28 = 2^31, one more than an Int
    // can hold.
    size_t      at = col.find(std::string("\x06\x03", 2));
    ASSERT_NE(at, std::string::npos);
    col.replace(at + 1, 1, std::string("\x80\x80\x80\x80\x08", 5));
    Edit::Source src;
    EXPECT_FALSE(LoadBytes(src, col, lib));
  }

  // Declarations need the reader of symbol records.
  Edit::SetSourceParser(nullptr);
  Edit::Source src;
  EXPECT_FALSE(LoadBytes(src, good, lib));
  ExpectEmpty(src);
  Edit::SetSourceParser(&records);

  // Random damage: never a crash or a partly loaded source.
  std::mt19937 rng(131);
  // One to three bytes change per round, and a change may be harmless, so success is allowed and
  // only a refused load is checked. The fixed seed repeats the same damage on each run.
  for (int i = 0; i < 3000; i++) {
    std::string bad = good;
    for (int k = 1 + int(rng() % 3); k > 0; k--) bad[rng() % bad.size()] = char(rng());
    Edit::Source s;
    if (!LoadBytes(s, bad, lib)) ExpectEmpty(s);
  }
}
