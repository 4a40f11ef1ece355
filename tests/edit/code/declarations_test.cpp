// The declaration passes over small sources: every symbol they declare with
// its kind, flags, value type, parameters and token ranges, against the
// expected table.
#include "decl_fixture.h"
#include "edit/code/keywords.h"

using namespace MV;
using namespace MVTest;

namespace {
using DeclarationsTest = DeclTest;

// One row of the table: the text to parse and the dump wanted for it. In a dump line, t= is the
// type's token range and n= the name's, first to last, and i= the initializer's. Token indexes run
// on across the lines of a source: "void g(int y);" fills 0 to 6, so the definition on the next
// line begins at t=7.
struct GoldenCase {
  const char*              name;
  // Passed on to source(). It changes what the same text means: members of a class without an
  // access word are private when it is true and public when it is false.
  bool                     cpp;
  std::vector<std::string> lines;
  // Compared as a whole and in order, so a missing, extra or moved declaration fails the row. A
  // range whose end is one below its start is empty: the nameless parameter of "void f(int, ...)"
  // has n=4..3, since its name would stand at token 4, where the comma is.
  std::vector<std::string> expected;
};

// Rows follow the order of the dump, which is not always that of the text: in "qualified template
// type" MV\Str precedes MV\Memc\data, though data is written first. A declarator's own signs count
// to its name, so "int a, *b, c[3];" gives b n=3..4 with its star and c n=6..9 with its brackets.
// In a key the slash of operator/ is written as a backquote, while operator* keeps its sign.
const GoldenCase GoldenCases[] = {
    {"variables", true, {"int a, *b, c[3];"}, {
      "a var - : int t=0..0 n=1..1",
      "b var - : int * t=0..0 n=3..4",
      "c var - : int[3] t=0..0 n=6..9"}},
    {"function with nameless and default parameters", true, {"void f(int, float x = 1);"}, {
      "f func_list TRANSPARENT : void t=0..0 n=1..9",
      "f\\# func HIDDEN|UPPER_CASE : void (Unique unused #,x) t=0..0 n=1..9",
      "f\\#\\Unique unused # var PARAM|HIDDEN : int t=3..3 n=4..3",
      "f\\#\\x var HAS_INIT|PARAM : float t=5..5 n=6..8 i=8..8"}},
    {"prototype and definition", true, {"void g(int y);", "void g(int y) { int z; }"}, {
      "g func_list TRANSPARENT : void t=0..0 n=1..5",
      "g\\# func HIDDEN|UPPER_CASE : void (y) t=0..0 n=1..5",
      "g\\#\\y var PARAM : int t=3..3 n=4..4",
      "g\\# func HAS_BODY|HIDDEN|UPPER_CASE : void (y) t=7..7 n=8..12",
      "g\\#\\y var PARAM : int t=10..10 n=11..11"}},
    {"function pointer", true, {"int (*cb)(int);"}, {
      "cb func - : int fptr=1 (Unique unused #) t=0..0 n=1..7",
      "cb\\Unique unused # var PARAM|HIDDEN : int t=6..6 n=7..6"}},
    {"constructor, destructor and conversion", true, {"class A { A(); ~A(); operator int() const; };"}, {
      "A class TYPE|UPPER_CASE : unknown t=0..0 n=1..1",
      "A\\A func_list PRIVATE|CTOR|TRANSPARENT|UPPER_CASE : A t=3..3 n=4..5",
      "A\\A\\# func PRIVATE|CTOR|HIDDEN|UPPER_CASE : A t=3..3 n=4..5",
      "A\\~A func_list PRIVATE|DTOR|TRANSPARENT|UPPER_CASE : void t=7..8 n=9..10",
      "A\\~A\\# func PRIVATE|DTOR|HIDDEN|UPPER_CASE : void t=7..8 n=9..10",
      "A\\operator cast func_list PRIVATE|TRANSPARENT|HIDDEN : unknown t=0..-1 n=0..-1",
      "A\\operator cast\\# func PRIVATE|CONST_METHOD|HIDDEN|UPPER_CASE : int t=13..13 n=12..16"}},
    {"operator at namespace level", true, {"struct Vec { int x; };", "Vec operator/(Vec a, Vec b);"}, {
      "Vec class TYPE : unknown t=0..0 n=1..1",
      "Vec\\x var - : int t=3..3 n=4..4",
      "operator` func_list TRANSPARENT : Vec t=8..8 n=9..17",
      "operator`\\# func HIDDEN|UPPER_CASE : Vec (a,b) t=8..8 n=9..17",
      "operator`\\#\\a var PARAM : Vec t=12..12 n=13..13",
      "operator`\\#\\b var PARAM : Vec t=15..15 n=16..16"}},
    {"operator inside a namespace: its parameters' types as seen there", true,
     {"namespace N { struct Vec { int x; }; Vec operator*(const Vec &a, float s); }"}, {
      "N namespace UPPER_CASE : unknown t=0..0 n=1..1",
      "N\\Vec class TYPE : unknown t=3..3 n=4..4",
      "N\\Vec\\x var - : int t=6..6 n=7..7",
      "operator* func_list TRANSPARENT : N.Vec t=11..11 n=12..22",
      "operator*\\# func HIDDEN|UPPER_CASE : N.Vec (a,s) t=11..11 n=12..22",
      "operator*\\#\\a var PARAM : const N.Vec & t=15..16 n=17..18",
      "operator*\\#\\s var PARAM : float t=20..20 n=21..21"}},
    {"constructor call initializer", true, {"struct Vec { Vec(int a, int b); };", "void h() {}", "Vec v(1, 2);"}, {
      "Vec class TYPE : unknown t=0..0 n=1..1",
      "Vec\\Vec func_list CTOR|TRANSPARENT : Vec t=3..3 n=4..10",
      "Vec\\Vec\\# func CTOR|HIDDEN|UPPER_CASE : Vec (a,b) t=3..3 n=4..10",
      "Vec\\Vec\\#\\a var PARAM : int t=5..5 n=6..6",
      "Vec\\Vec\\#\\b var PARAM : int t=8..8 n=9..9",
      "h func_list TRANSPARENT : void t=14..14 n=15..17",
      "h\\# func HAS_BODY|HIDDEN|UPPER_CASE : void t=14..14 n=15..17",
      "v var HAS_INIT : Vec t=20..20 n=21..26 i=23..25"}},
    {"enumeration", true, {"enum Color { Red, Green = 5, Blue };"}, {
      "Color enum TYPE|SPACE_AFTER : unknown t=0..0 n=1..1",
      "Red enum_elm - : Color t=1..1 n=3..3",
      "Green enum_elm - : Color t=1..1 n=5..5",
      "Blue enum_elm - : Color t=1..1 n=9..9"}},
    {"typedef struct", true, {"typedef struct { int x; } Pos;"}, {
      "Nameless # class TYPE|NAMELESS|HIDDEN|IN_TYPEDEF : unknown t=1..1 n=2..2",
      "Pos typedef TYPE|IN_TYPEDEF : Nameless # t=0..1 n=7..7",
      "Nameless #\\x var - : int t=3..3 n=4..4"}},
    {"template parameters", true, {"template<class T, int N> class Array { T data[N]; };"}, {
      "Array class TYPE : unknown <T,N> t=0..8 n=9..9",
      "Array\\T typename TYPE|UPPER_CASE : unknown t=2..2 n=3..3",
      "Array\\N var UPPER_CASE : int t=5..5 n=6..6",
      "Array\\data var PRIVATE : Array.T[] t=11..11 n=12..15"}},
    {"namespace and members", false, {"namespace Game { class Point { int x; } }"}, {
      "Game namespace - : unknown t=0..0 n=1..1",
      "Game\\Point class TYPE : unknown t=3..3 n=4..4",
      "Game\\Point\\x var - : int t=6..6 n=7..7"}},
    {"qualified template type", true,
     {"namespace MV { template<typename T> struct Memc { T* data; }; struct Str { int n; }; }",
      "MV . Memc < MV . Str > list;"},
     {
      "MV namespace UPPER_CASE : unknown t=0..0 n=1..1",
      "MV\\Memc class TYPE : unknown <T> t=3..8 n=9..9",
      "MV\\Memc\\T typename TYPE|UPPER_CASE : unknown t=5..5 n=6..6",
      "MV\\Str class TYPE : unknown t=17..17 n=18..18",
      "MV\\Memc\\data var - : MV.Memc.T * t=11..11 n=12..13",
      "MV\\Str\\n var - : int t=20..20 n=21..21",
      "list var - : MV.Memc<MV.Str> t=26..33 n=34..34"}},
    {"variable named as a forward-declared class", true, {"class F;", "int F;"}, {
      "Unique F # var - : int t=3..3 n=4..4"}},
    {"forward then full", true, {"class F;", "class F { int k; };"}, {
      "F class TYPE|UPPER_CASE : unknown t=3..3 n=4..4",
      "F\\k var PRIVATE : int t=6..6 n=7..7"}},
    {"base list and access", true,
     {"struct Base { int b; };", "class D : public Base { int p; public: int q; protected: int r; };"}, {
      "Base class TYPE : unknown t=0..0 n=1..1",
      "D class TYPE|UPPER_CASE : unknown bases Base t=8..8 n=9..12",
      "Base\\b var - : int t=3..3 n=4..4",
      "D\\p var PRIVATE : int t=14..14 n=15..15",
      "D\\q var - : int t=19..19 n=20..20",
      "D\\r var PROTECTED : int t=24..24 n=25..25"}},
    {"out-of-class definition", true, {"class C { void m() const; };", "void C::m() const { }"}, {
      "C class TYPE|UPPER_CASE : unknown t=0..0 n=1..1",
      "C\\m func_list PRIVATE|TRANSPARENT : void t=3..3 n=4..7",
      "C\\m\\# func PRIVATE|CONST_METHOD|HIDDEN|UPPER_CASE : void t=3..3 n=4..7",
      "C\\m\\# func HAS_BODY|CONST_METHOD|HIDDEN|OUTSIDE_CLASS|UPPER_CASE : void t=11..11 n=12..17"}},
};

TEST_F(DeclarationsTest, GoldenTable) {
  for (const GoldenCase& c : GoldenCases) {
    SCOPED_TRACE(c.name);
    // Restarting from the same seed before each row keeps whatever is drawn from this generator
    // independent of the rows that ran earlier.
    SeedSymbolRandom(1, 2, 3);
    Edit::Source& s = source(c.lines, c.cpp);
    std::vector<std::string> got = DumpDecls(s);
    // A failed comparison doesn't leave the loop, so the clean-up below still runs and the other
    // rows are still checked.
    EXPECT_EQ(got, c.expected);
    // Several rows declare the same names, Vec among them. With the earlier source still loaded,
    // the next Vec would be a second class of that name and get a Unique key. The dump is taken
    // before this, because s refers to a source that goes away here.
    sources.clear();
  }
}
} // namespace

namespace {
using DeclarationsTest = DeclTest;

// Takes the key as it is stored, with a backslash between scopes as in MV\Memc\T, whereas Dump is
// given dots. Tests that go on to use the result check it for null first where the symbol's
// existence is part of what they test.
SymbolPtr FindKey(const char* key) {
  SymbolPtr s;
  s.find(P(key));
  return s;
}

// Both sources stay loaded at once. The two Game namespaces become one symbol with two
// declarations, but the second Point can't share the first one's key and is moved to a Unique,
// hidden one.
TEST_F(DeclarationsTest, SecondClassOfANameIsUniqueWhileNamespacesMerge) {
  source({"namespace Game { class Point { int x; }; }"}, true);
  Edit::Source& b = source({"namespace Game { class Point { int y; }; }"}, true);
  SymbolPtr game = FindKey("Game");
  ASSERT_TRUE(game);
  EXPECT_EQ(game->declCount, 2);
  std::vector<std::string> dump = DumpDecls(b);
  // Guards the index below. Entry 0 is the namespace and entry 1 the class inside it.
  ASSERT_GE(dump.size(), 2u);
  EXPECT_EQ(dump[1], "Unique Game\\Point # class TYPE|HIDDEN : unknown t=3..3 n=4..4");
}

// The forward declaration and the full one are counted apart on a single symbol, and the source
// lists that symbol once. The comparisons at the end are of addresses, so a second symbol with the
// same text would not pass.
TEST_F(DeclarationsTest, ForwardDeclarationAndDefinitionShareTheSymbol) {
  Edit::Source& s = source({"class A;", "class A { int v; };"}, true);
  SymbolPtr a = FindKey("A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->fwdCount, 1);
  EXPECT_EQ(a->declCount, 1);
  ASSERT_EQ(s.symbols.elms(), 1);
  EXPECT_EQ(s.symbols[0](), a());
  EXPECT_EQ(s.decls[0](), a());
}

// Both texts put the member at the same tokens, 3 and 4, so the dumps can differ only by key and
// access flag.
TEST_F(DeclarationsTest, ScriptClassMembersArePublicAndCppOnesPrivate) {
  source({"class S { int m; }"}, false);
  source({"class K { int m; };"}, true);
  EXPECT_EQ(Dump("S.m"), "S\\m var - : int t=3..3 n=4..4");
  EXPECT_EQ(Dump("K.m"), "K\\m var PRIVATE : int t=3..3 n=4..4");
}

TEST_F(DeclarationsTest, ReparsingGivesTheSameSymbols) {
  Edit::Source& s = source({"struct P { int x; void f(int a) {} };", "enum E { A1, B1 };", "P p;"}, true);
  std::vector<std::string> before = DumpDecls(s);
  // Taken over the whole symbol table, so a symbol left behind under another key shows even when
  // the source's own dump looks the same.
  Int                      count = Symbols.elms();
  SeedSymbolRandom(1, 2, 3);
  // The source is still loaded and declared when it is parsed again. Its former declarations must
  // be withdrawn on the way, or struct P would meet itself as a second class of that name and
  // become Unique.
  s.parse(0, -1);
  EXPECT_EQ(DumpDecls(s), before);
  EXPECT_EQ(Symbols.elms(), count);
}

// A name can be referred to before anything declares it, and what its
// symbol was given meanwhile must not survive into the declaration: one
// stale part at a time, each must be gone once "int v;" declares it.
TEST_F(DeclarationsTest, FirstDeclarationClearsWhatAnUndeclaredSymbolHeld) {
  struct Stale {
    const char* part;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    void (*set)(Symbol& s);
  };
  // Each entry moves one part away from what "int v;" must leave, so a failure names the part that
  // survived. The VAR_INT and VAR_FLT symbols serve as ready-made pointers to fill a field or list
  // with. A new field of Symbol that a declaration has to reset needs an entry here and, if the
  // dump doesn't show it, a check in the loop.
  const Stale cases[] = {
      {"value base", [](Symbol& s) { s.value.base = VarTypeSymbol(VAR_FLT); }},
      {"value pointers", [](Symbol& s) { s.value.ptrs = 2; }},
      {"value const", [](Symbol& s) { s.value.constBits = 1; }},
      {"value reference", [](Symbol& s) { s.value.flags = QTF_REFERENCE; }},
      {"value dimension", [](Symbol& s) { s.value.dims.New() = 4; }},
      {"value template argument", [](Symbol& s) { s.value.templateArgs.New().setBase(VarTypeSymbol(VAR_INT)); }},
      {"value bound parameter", [](Symbol& s) { s.value.boundParam = VarTypeSymbol(VAR_INT); }},
      {"value template index", [](Symbol& s) { s.value.tmplIndex = 0; }},
      {"parameters", [](Symbol& s) { Add(s.params, VarTypeSymbol(VAR_INT)); }},
      {"overloads", [](Symbol& s) { Add(s.funcs, VarTypeSymbol(VAR_INT)); }},
      {"template parameters", [](Symbol& s) { Add(s.templateParams, VarTypeSymbol(VAR_INT)); }},
      {"initialized members", [](Symbol& s) { Add(s.initMembers, VarTypeSymbol(VAR_INT)); }},
      {"members", [](Symbol& s) { s.members.New() = VarTypeSymbol(VAR_INT); }},
      {"dependencies", [](Symbol& s) { s.dependencies.New() = VarTypeSymbol(VAR_INT); }},
      {"bases", [](Symbol& s) { s.bases.New().setBase(VarTypeSymbol(VAR_INT)); }},
      {"parent", [](Symbol& s) { s.parent = VarTypeSymbol(VAR_INT); }},
      {"basic type", [](Symbol& s) { s.varType = VAR_INT; }},
      {"access", [](Symbol& s) { s.access = 0; }},
      {"pointer levels", [](Symbol& s) { s.funcPtrLevels = 1; }},
      {"packing", [](Symbol& s) { s.pack = 1; }},
      {"nameless counter", [](Symbol& s) { s.namelessCounter = 3; }},
      {"nameless id", [](Symbol& s) { s.namelessId = 3; }},
      {"frame offset", [](Symbol& s) { s.frameOffset = 16; }},
      {"type range", [](Symbol& s) { s.typeStart = 5, s.typeEnd = 6; }},
      {"name range", [](Symbol& s) { s.nameStart = 5, s.nameEnd = 6; }},
      {"initializer range", [](Symbol& s) { s.initStart = 5, s.initEnd = 6; }},
  };
  for (const Stale& c : cases) {
    SCOPED_TRACE(c.part);
    SymbolPtr held;
    // Obtains the symbol before any source declares it, so the parse below meets this same object
    // with the stale part already in it.
    held.require(u"v");
    ASSERT_TRUE(held);
    c.set(*held);
    source({"int v;"}, true);
    // This one line covers the parts that a dump prints, such as type, pointers, dimensions,
    // parameters, bases and the type and name ranges: a dimension of 4 left over would read
    // int[4]. The remaining parts are checked one by one below.
    EXPECT_EQ(Dump("v"), "v var - : int t=0..0 n=1..1");
    const Symbol& v = *held;
    EXPECT_EQ(v.value.tmplIndex, TMPL_INDEX_NONE);
    EXPECT_FALSE(v.value.boundParam);
    // Counts can't be negative, so a sum of zero proves all five lists empty.
    EXPECT_EQ(v.funcs.elms() + v.templateParams.elms() + v.initMembers.elms() + v.members.elms() +
                  v.dependencies.elms(),
              0);
    EXPECT_FALSE(v.parent);
    EXPECT_EQ(v.varType, VAR_NONE);
    EXPECT_EQ(v.access, 2);
    EXPECT_EQ(v.funcPtrLevels, 0);
    EXPECT_EQ(v.pack, DefaultPack);
    EXPECT_EQ(v.namelessCounter + v.namelessId, 0u);
    EXPECT_EQ(v.frameOffset, -1);
    // From 0 to -1 is the empty range, as for a variable without an initializer.
    EXPECT_EQ(v.initStart, 0);
    EXPECT_EQ(v.initEnd, -1);
    // Takes the declaration back, so that v is undeclared again and the next case is once more a
    // first declaration.
    sources.clear();
  }
}

// Every symbol's token indexes lie inside its source's list.
void ExpectIndexesInside(const Edit::Source& s) {
  for (Int i = 0; i < s.decls.elms(); i++) {
    const Symbol* d = s.decls[i];
    if (!d) continue;
    // A start may equal the number of tokens, as when an empty range stands at the very end of the
    // text, and -1 is accepted too.
    for (Int v : {d->declToken, d->typeStart, d->nameStart}) {
      EXPECT_GE(v, -1);
      EXPECT_LE(v, s.tokens.elms());
    }
    // An end is the index of the last token in the range, so it must stay below the count: in a
    // list of 10 tokens, 10..9 is a valid empty range but 10..10 is not. No lower limit is
    // checked, as empty ranges can end at -1.
    for (Int v : {d->typeEnd, d->nameEnd}) EXPECT_LT(v, s.tokens.elms()) << Txt(d->key);
  }
}

// Passing means that each parse returns and leaves its indexes in range; what it declares is left
// open. The very deep texts are there because a parser that calls itself once for each bracket
// would run out of stack on them.
TEST_F(DeclarationsTest, DamagedTextEndsWithoutFault) {
  std::string deep_paren = "int f" + std::string(10000, '(') + "int x;";
  std::string deep_tmpl = "struct T { int a; }; T";
  for (int i = 0; i < 10000; i++) deep_tmpl += "<T";
  deep_tmpl += " v;";
  std::string deep_params = "void g(";
  // Each round opens a parameter list inside the previous one's parameter and none is closed, so
  // the nesting is 3000 deep when the text ends.
  for (int i = 0; i < 3000; i++) deep_params += "int (*p)(";
  const std::vector<std::vector<std::string>> cases = {
      {"int f(int a, (b;", "struct S { int x[; };"},
      {"template<"},
      {"struct Q { int operator"},
      {"class C { operator"},
      {"void h() { int a[2] = {1, 2; }", "int b] = 3;"},
      {deep_paren},
      {deep_tmpl},
      {deep_params},
      {"template<" + std::string(5000, '<') + "class T> struct Z {};"},
      {"typedef", "enum", "namespace", "struct", "class X :", "operator int"},
  };
  // Setting this variable to an index into cases, counted from 0, runs that case alone, which
  // helps when a fault ends the whole process. Text that isn't a number reads as 0 and so picks
  // the first case.
  const char* only = getenv("MV_DECL_CASE");
  for (size_t k = 0; k < cases.size(); k++) {
    if (only && size_t(atoi(only)) != k) continue;
    const auto&   lines = cases[k];
    Edit::Source& s = source(lines, true);
    ExpectIndexesInside(s);
    sources.clear();
  }
}

TEST_F(DeclarationsTest, ParseTypeReadsKeywordRunsAndTemplateArguments) {
  Edit::Source& cpp = source({"namespace MV { template<typename T> struct Memc { T* d; }; struct Str { int n; }; }",
                              "MV . Memc < MV . Str > x; unsigned __int8 a; signed char b; long c; unsigned long e;"},
                             true);
  // The tokens of cpp are read after this call, so adding a source must leave the earlier one
  // where it is.
  Edit::Source& script = source({"long s;"}, false);
  (void)cpp;
  (void)script;
  EXPECT_EQ(Dump("x"), "x var - : MV.Memc<MV.Str> t=26..33 n=34..34");
  SymbolPtr x = FindKey("x");
  ASSERT_TRUE(x);
  ASSERT_EQ(x->value.templateArgs.elms(), 1);
  // The argument is tied to the template parameter it fills: MV.Str, the first argument, to the T
  // of Memc.
  EXPECT_EQ(x->value.templateArgs[0].boundParam(), FindKey("MV\\Memc\\T")());
  // Tokens 29 and 33 are the angle brackets of Memc<MV.Str>, which the type parser has to mark as
  // brackets and not leave as comparison signs.
  EXPECT_TRUE(cpp.tokens[29]->isTemplateOpen());
  EXPECT_TRUE(cpp.tokens[33]->isTemplateClose());
  EXPECT_EQ(Txt(FindKey("a")->value.asText()), "byte");
  EXPECT_EQ(Txt(FindKey("b")->value.asText()), "sbyte");
  // The same word gives two types: long is the 32-bit int in C++ text, as it is on Windows, but
  // stays long in the script source below.
  EXPECT_EQ(Txt(FindKey("c")->value.asText()), "int");
  EXPECT_EQ(Txt(FindKey("e")->value.asText()), "uint");
  EXPECT_EQ(Txt(FindKey("s")->value.asText()), "long");
}
} // namespace
