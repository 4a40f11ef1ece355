/*
 * Checks the keyword and directive tables against the symbols that SetUpKeywords builds from them,
 * which the fixture runs before a test starts. The first test walks both tables by index and looks
 * each word up again, as a table position and as a symbol; the later ones pin chosen rows by name,
 * so that a changed entry is reported by its word. Aliases are followed through QualifiedType down
 * to the basic type beneath. The lookup mode and the keyword symbols are global, so a test that
 * switches the mode has to switch it back.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/text_compare.h"
#include "edit/code/keywords.h"
#include "edit/code/symbol_find.h"
#include "model_fixture.h"

using namespace MV;
using namespace MVTest;

using KeywordsTest = ModelTest;

TEST_F(KeywordsTest, TablesAreSortedAndEveryEntryIsFound) {
  // Strictly less, so a word entered twice fails just as a wrong order does. The loop starts at 1
  // because an entry is compared with the one before it.
  for (Int i = 1; i < KEYWORDS; i++) EXPECT_LT(Compare(Keywords[i - 1].name(), Keywords[i].name(), true), 0) << i;
  for (Int i = 1; i < PREPROC_KEYWORDS; i++)
    EXPECT_LT(Compare(PreprocKeywords[i - 1](), PreprocKeywords[i](), true), 0) << i;
  // The sum holds when each row of both tables made one symbol of its own. Directives are stored
  // with a leading #, so a word found in both tables still makes two symbols.
  EXPECT_EQ(KeywordSymbols.elms(), KEYWORDS + PREPROC_KEYWORDS);

  for (Int i = 0; i < KEYWORDS; i++) {
    const KeywordDesc& k = Keywords[i];
    SCOPED_TRACE(MVTest::Text(k.name));
    // The index itself must come back, not merely some match, since callers use it to reach the
    // row in Keywords.
    EXPECT_EQ(FindKeyword(k.name), i);
    SymbolPtr s = FindSymbol(k.name, null);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->type, SYMBOL_KEYWORD);
    // One declaration, however many earlier tests have already run the set-up in this process.
    EXPECT_EQ(s->declCount, 1);
    EXPECT_EQ(s->varType, k.varType);
    // Two of the columns are stored inverted: a word that is not C++ gets SYMF_NOT_CPP, and one
    // that is not script gets SYMF_HIDDEN. For flt (script, type, not cpp) this gives SYMF_TYPE |
    // SYMF_NOT_CPP; for class (script, spaceAfter, cpp) just SYMF_SPACE_AFTER.
    UInt expected = (k.type ? UInt(SYMF_TYPE) : 0u) | (k.cpp ? 0u : UInt(SYMF_NOT_CPP)) |
                    (k.specifier ? UInt(SYMF_SPECIFIER) : 0u) | (k.spaceAfter ? UInt(SYMF_SPACE_AFTER) : 0u) |
                    (k.script ? 0u : UInt(SYMF_HIDDEN));
    // SYMF_UPPER_CASE has no column in the table, so it is masked off. The remaining bits are
    // compared as a whole, and a flag too many fails like a missing one.
    EXPECT_EQ(s->flags & ~SYMF_UPPER_CASE, expected);
  }
  for (Int i = 0; i < PREPROC_KEYWORDS; i++) {
    SCOPED_TRACE(MVTest::Text(PreprocKeywords[i]));
    EXPECT_EQ(FindPreprocKeyword(PreprocKeywords[i]), i);
    // The symbol's name carries the #, while the table and FindPreprocKeyword work with the bare
    // word. That is why looking up "#include" as a directive word gives -1 further down.
    SymbolPtr s = FindSymbol(Str(u"#") + PreprocKeywords[i], null);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->type, SYMBOL_PREPROC);
  }
  // Views into a line of text, as the tokenizer has them.
  const char16_t* line = u"unsigned intx include";
  // A borrowed view has a length but no terminator behind the word, so the lookups must stop at
  // the length and not read on into the line.
  BStr            word;
  EXPECT_EQ(FindKeyword(word.setBorrowed(line, 8)), FindKeyword(u"unsigned"));
  EXPECT_EQ(FindKeyword(word.setBorrowed(line + 9, 3)), FindKeyword(u"int"));
  // "intx" runs one character past a keyword and the next view, "in", stops one short. Neither may
  // match, so a comparison of just the common prefix would fail here.
  EXPECT_EQ(FindKeyword(word.setBorrowed(line + 9, 4)), -1);
  EXPECT_EQ(FindKeyword(word.setBorrowed(line + 9, 2)), -1);
  EXPECT_EQ(FindPreprocKeyword(word.setBorrowed(line + 14, 7)), FindPreprocKeyword(u"include"));
  EXPECT_EQ(FindKeyword(u"Int"), -1); // case-sensitive
  EXPECT_EQ(FindKeyword(u"integer"), -1);
  EXPECT_EQ(FindPreprocKeyword(u"#include"), -1);

  // A second set-up changes nothing.
  SetUpKeywords();
  EXPECT_EQ(KeywordSymbols.elms(), KEYWORDS + PREPROC_KEYWORDS);
}

// Rows are found by name and not by position, so a word added elsewhere in a table does not
// disturb them. The two counts at the end catch words added or dropped.
TEST_F(KeywordsTest, TheTablesHoldTheLanguagesWords) {
  struct Row {
    const char16_t* name;
    Bool            script, spaceAfter, type, specifier, cpp;
    Int             varType;
  } rows[] = {
      {u"struct", false, true, false, false, true, 0},    {u"class", true, true, false, false, true, 0},
      {u"flt", true, false, true, false, false, VAR_FLT}, {u"static", true, true, false, true, true, 0},
      {u"long", true, false, true, false, true, VAR_LONG}, {u"char", true, false, true, false, true, VAR_CHAR},
      {u"true", true, false, false, false, true, VAR_BOOL}, {u"null", true, false, false, false, false, VAR_NULL},
      {u"__thiscall", false, true, false, true, true, 0},  {u"unsigned", false, true, true, false, true, 0},
      {u"uintptr", true, false, true, false, false, 0},   {u"throw", false, false, false, false, true, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(MVTest::Text(r.name));
    Int i = FindKeyword(r.name);
    // Fatal on failure, because the index goes straight into Keywords and -1 would read before its
    // start.
    ASSERT_GE(i, 0);
    const KeywordDesc& k = Keywords[i];
    EXPECT_EQ(k.script, r.script);
    EXPECT_EQ(k.spaceAfter, r.spaceAfter);
    EXPECT_EQ(k.type, r.type);
    EXPECT_EQ(k.specifier, r.specifier);
    EXPECT_EQ(k.cpp, r.cpp);
    EXPECT_EQ(k.varType, r.varType);
  }
  EXPECT_EQ(KEYWORDS, 94);
  EXPECT_EQ(PREPROC_KEYWORDS, 11);
}

// The bits in set must all be present and the bits in clear all absent; a bit named in neither is
// left unchecked. For "#endif" set is 0, so its first check holds trivially and the clear mask
// does the work.
TEST_F(KeywordsTest, FlagsOfSomeKeywordsAndDirectives) {
  struct Row {
    const char16_t* name;
    UInt            set, clear;
  } rows[] = {
      {u"struct", SYMF_HIDDEN | SYMF_SPACE_AFTER, SYMF_NOT_CPP | SYMF_TYPE},
      {u"flt", SYMF_NOT_CPP | SYMF_TYPE, SYMF_HIDDEN | SYMF_SPECIFIER},
      {u"static", SYMF_SPECIFIER | SYMF_SPACE_AFTER, SYMF_HIDDEN | SYMF_TYPE},
      {u"#include", SYMF_SPACE_AFTER, 0},
      {u"#endif", 0, SYMF_SPACE_AFTER},
      {u"#else", 0, SYMF_SPACE_AFTER},
      {u"#if", SYMF_SPACE_AFTER, 0},
      {u"NULL", 0, 0}, // no such keyword
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(MVTest::Text(r.name));
    SymbolPtr s = FindSymbol(r.name, null);
    // A row with both masks empty means that the name must have no symbol at all, which is how
    // "NULL" is tested.
    if (!r.set && !r.clear) {
      EXPECT_FALSE(s);
      continue;
    }
    ASSERT_TRUE(s);
    EXPECT_EQ(s->flags & r.set, r.set);
    EXPECT_EQ(s->flags & r.clear, 0u);
  }
}

// C++ sources do not know the script's own keywords.
TEST_F(KeywordsTest, CppModeHidesScriptKeywords) {
  // The mode is read when a symbol is looked up: the same symbols vanish and come back without
  // another set-up.
  CppMode = true;
  EXPECT_FALSE(FindSymbol(u"flt", null));
  EXPECT_FALSE(FindSymbol(u"null", null));
  EXPECT_TRUE(FindSymbol(u"float", null));
  // The checks above do not end the test when they fail, so this line is still reached and the
  // next test starts in script mode.
  CppMode = false;
  EXPECT_TRUE(FindSymbol(u"flt", null));
}

TEST_F(KeywordsTest, AliasesResolveToBasicTypes) {
  struct Row {
    const char16_t* alias;
    Int             varType; // of the resolved base
    Int             ptrs;
    Byte            constBits;
    Int             size;
  } rows[] = {
      {u"size_t", VAR_ULONG, 0, 0, 8},   {u"intptr_t", VAR_ULONG, 0, 0, 8}, {u"uintptr_t", VAR_ULONG, 0, 0, 8},
      {u"uintptr", VAR_ULONG, 0, 0, 8},  {u"ptr", VAR_VOID, 1, 0, 8},       {u"cptr", VAR_VOID, 1, 1, 8},
      {u"cchar8", VAR_CHAR8, 0, 1, 1},   {u"cchar", VAR_CHAR, 0, 1, 2},     {u"float", VAR_FLT, 0, 0, 4},
      {u"double", VAR_DBL, 0, 0, 8},     {u"wchar_t", VAR_CHAR, 0, 0, 2},   {u"__int8", VAR_SBYTE, 0, 0, 1},
      {u"int8_t", VAR_SBYTE, 0, 0, 1},   {u"__int16", VAR_SHORT, 0, 0, 2},  {u"int16_t", VAR_SHORT, 0, 0, 2},
      {u"__int32", VAR_INT, 0, 0, 4},    {u"int32_t", VAR_INT, 0, 0, 4},    {u"__int64", VAR_LONG, 0, 0, 8},
      {u"int64_t", VAR_LONG, 0, 0, 8},   {u"uint8_t", VAR_BYTE, 0, 0, 1},   {u"uint16_t", VAR_USHORT, 0, 0, 2},
      {u"uint32_t", VAR_UINT, 0, 0, 4},  {u"uint64_t", VAR_ULONG, 0, 0, 8}, {u"signed", VAR_INT, 0, 0, 4},
      {u"unsigned", VAR_UINT, 0, 0, 4},  {u"int", VAR_INT, 0, 0, 4},        {u"long", VAR_LONG, 0, 0, 8},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(MVTest::Text(r.alias));
    SymbolPtr s = FindSymbol(r.alias, null);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->type, SYMBOL_KEYWORD);
    QualifiedType t;
    t.base = s;
    // The type starts with no pointer levels and no const bits, so whatever is found afterwards
    // came from the alias. For cptr that is one pointer level and const bit 0, the const of the
    // void it points to.
    t.resolve();
    ASSERT_TRUE(t.base);
    EXPECT_EQ(t.base->varType, r.varType);
    EXPECT_EQ(t.ptrs, r.ptrs);
    EXPECT_EQ(t.constBits, r.constBits);
    // Asked of the alias symbol and not of the resolved type: ptr has to answer 8 for its pointer
    // although its base is void. For these rows the alignment equals the size.
    EXPECT_EQ(s->size(), r.size);
    EXPECT_EQ(s->alignment(), r.size);
  }
}

TEST_F(KeywordsTest, VarTypeSymbols) {
  // Runs up to and including VAR_NUM, one past the last type, to show that an index off the end
  // gives null.
  for (Int t = 0; t <= VAR_NUM; t++) {
    Symbol* s = VarTypeSymbol(t);
    if (t == VAR_NONE || t == VAR_ENUM || t == VAR_NUM) {
      EXPECT_EQ(s, nullptr) << t;
      continue;
    }
    ASSERT_NE(s, nullptr) << t;
    // Several keywords can resolve to one basic type, as int and __int32 do, so the symbol given
    // back must be the one that bears the type's own name.
    EXPECT_TRUE(s->nameIs(VarTypeName(t))) << t;
    EXPECT_EQ(s->varType, t);
  }
}

TEST_F(KeywordsTest, HelpTexts) {
  struct Row {
    const char16_t* keyword;
    std::string     help;
  } rows[] = {
      {u"continue", "proceed to the next step of current loop"},
      {u"break", "break current loop or case statement"},
      {u"return", "return from function"},
      {u"if", "Perform conditional code.\n\nSample usage:\n\n   int x;\n   if(x>0)..; // do codes if x is greater than 0"},
      {u"goto", "Jump to specified label (code position).\n\nSample usage:\n\n   for(int x=0; x<10; x++)\n   {\n      "
                "for(int y=0; y<10; y++)\n      {\n         if(..)goto break_both_loops;\n      }\n   }\n"
                "break_both_loops: // specify label"},
      {u"sizeof", "Obtain size of element in bytes.\n\nSample usage:\n\n   byte b;\n   sizeof(b   ); // 1\n   "
                  "sizeof(byte); // 1\n\n   int i;\n   sizeof(i  ); // 4\n   sizeof(int); // 4"},
      {u"this", "Get reference to self.\n\nSample usage:\n\n   class Class\n   {\n      int value;\n\n      void "
                "set(int value) {this.value=value;}\n   }"},
      {u"__super", "Access member/method of a base class.\n\nSample usage:\n\n   class BaseClass\n   {\n      void "
                   "method() // base method\n      {\n      }\n   }\n   class ExtendedClass : BaseClass\n   {\n      "
                   "void method() // extended method\n      {\n         super.method(); // call base method\n      "
                   "}\n   }"},
      {u"default", "keyword used to perform different codes basing on a value of parameter.\n\nSample usage:\n\nint "
                   "x;\nswitch(x)\n{\n   case 0: .. break; // do codes for 0 value\n\n   case 1: .. break; // do "
                   "codes for 1 value\n\n   case 2:\n   case 3: .. break; // do codes for 2,3 values\n\n   default: "
                   ".. break; // do codes for all other values\n}"},
      {u"bool", "Boolean value 'true' or 'false' (8-bit size)."},
      {u"cchar", "Const Unicode Character (16-bit size)."},
      {u"cchar8", "Const Ansi Character (8-bit size)."},
      {u"short", "Signed Integer -32 768 .. 32 767 (16-bit size)."},
      {u"long", "Signed Integer -9 223 372 036 854 775 808 ..  9 223 372 036 854 775 807 (64-bit size)."},
      {u"ulong", "Unsigned Integer 0 .. 18 446 744 073 709 551 615 (64-bit size)."},
      {u"float", "Floating Point 1-bit sign + 8-bit exponent + 23-bit mantissa (32-bit size)."},
      {u"dbl", "Floating Point 1-bit sign + 11-bit exponent + 52-bit mantissa (64-bit size)."},
      {u"cptr", "General Pointer to const data (32-bit or 64-bit)."},
      {u"uintptr", "Unsigned Integer capable of storing full memory address (32-bit or 64-bit)."},
      {u"class", ""},
      {u"Int", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(MVTest::Text(r.keyword));
    EXPECT_EQ(MVTest::Text(KeywordHelp(r.keyword)), r.help);
    SymbolPtr s = FindSymbol(r.keyword, null);
    // "Int" is no keyword and has no symbol to ask, while "class" has a symbol but an empty help
    // text and goes on to the checks below.
    if (!s) continue;
    EXPECT_EQ(MVTest::Text(s->keywordHelp()), r.help);
    // An empty help text must give an empty comment, without the colour tags or the slashes around
    // nothing.
    EXPECT_EQ(MVTest::Text(s->comments()), r.help.empty() ? "" : " [color=080]// " + r.help + "[/color]");
  }
  // The same help for the words that share it.
  for (const char16_t* k : {u"switch", u"case"}) EXPECT_EQ(MVTest::Text(KeywordHelp(k)), MVTest::Text(KeywordHelp(u"default")));
  // The table above pins the help of __super and default, so these comparisons cannot pass by two
  // texts both being empty.
  EXPECT_EQ(MVTest::Text(KeywordHelp(u"super")), MVTest::Text(KeywordHelp(u"__super")));
}
