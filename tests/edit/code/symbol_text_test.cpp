/*
 * Checks the strings a Symbol gives for display: its type name, short and qualified names,
 * definitions rebuilt from source tokens, and trailing comments. Symbols are declared in the
 * fixture's model through m(), then their source, declToken and token ranges are set by hand, so
 * each expected string follows from a few known tokens. FakeSource supplies those tokens and, for
 * the comment test, line text with one type letter per column. Symbols point at that source, so it
 * has to outlive the calls that read it.
 */
#include <gtest/gtest.h>

#include <string>

#include "fake_source.h"
#include "model_fixture.h"

using namespace MV;
using namespace MVTest;

using SymbolTextTest = ModelTest;

TEST_F(SymbolTextTest, TypeNames) {
  struct Row {
    Byte        type;
    // Type alone does not settle the name: SYMBOL_CLASS reads "Class" with no flags and "Union"
    // with SYMF_UNION.
    UInt        flags;
    std::string name;
  } rows[] = {
      {SYMBOL_NONE, 0, ""},
      {SYMBOL_KEYWORD, 0, "Keyword"},
      {SYMBOL_PREPROC, 0, "Preprocessor Keyword"},
      {SYMBOL_ENUM, 0, "Enum"},
      {SYMBOL_ENUM_ELM, 0, "Enum Element"},
      {SYMBOL_TYPEDEF, 0, "Typedef"},
      {SYMBOL_NAMESPACE, 0, "Namespace"},
      {SYMBOL_CLASS, 0, "Class"},
      {SYMBOL_CLASS, SYMF_UNION, "Union"},
      {SYMBOL_TYPENAME, 0, "Typename"},
      {SYMBOL_FUNC_LIST, 0, "Function List"},
      {SYMBOL_FUNC, 0, "Function"},
      {SYMBOL_VAR, 0, "Variable"},
      {SYMBOL_SPACE, 0, "Local Space"},
      {SYMBOL_LABEL, 0, ""},
      {200, 0, ""},
  };
  for (const Row& r : rows) {
    Symbol s;
    s.type = r.type;
    s.flags = r.flags;
    // The cast makes a failure print the type as a number; a Byte could come out as a raw
    // character.
    EXPECT_EQ(s.typeName(), r.name) << int(r.type);
  }
}

TEST_F(SymbolTextTest, NamesForDisplay) {
  m().ns("MV");
  Symbol& vec = m().cls("MV.Vec");
  Symbol& op = m().func("MV.Vec.operator/");
  // Declared directly under the class, with no function list between. The nonzero funcPtrLevels
  // makes displayName() use the symbol's own name, where a plain function takes it from its list.
  Symbol& fptr = m().declare("MV.Vec.callback", SYMBOL_FUNC);
  fptr.funcPtrLevels = 1;
  // The path runs through the list, then the function's own name, then the body, so op.name has to
  // be spliced in.
  Symbol& body = m().declare("MV.Vec.operator/." + MVTest::Text(op.name) + ".Nameless 0", SYMBOL_SPACE);
  Symbol& local = m().var("MV.Vec.operator/." + MVTest::Text(op.name) + ".Nameless 0.i", "int");
  Symbol& anon = m().cls("MV.Vec.Nameless 0", SYMF_NAMELESS | SYMF_TRANSPARENT | SYMF_HIDDEN);
  Symbol& field = m().var("MV.Vec.Nameless 0.x", "flt");

  EXPECT_EQ(MVTest::Text(vec.fullName()), "MV.Vec");
  EXPECT_EQ(MVTest::Text(op.displayName()), "operator/");
  EXPECT_EQ(MVTest::Text(op.parent->displayName()), "operator`");
  EXPECT_EQ(MVTest::Text(fptr.displayName()), "callback");
  EXPECT_EQ(MVTest::Text(body.displayName()), "");
  EXPECT_EQ(MVTest::Text(anon.fullName()), "nameless-0");
  // The number shown comes from namelessId, not from the 0 in the stored name.
  anon.namelessId = 12;
  EXPECT_EQ(MVTest::Text(anon.fullName()), "nameless-12");

  // Plain functions, transparent classes and empty names add nothing.
  EXPECT_EQ(MVTest::Text(vec.cppName()), "MV.Vec");
  EXPECT_EQ(MVTest::Text(op.cppName()), "MV.Vec.operator`");
  // The function and its nameless body are both levels of this path, yet neither leaves a name or
  // an extra dot.
  EXPECT_EQ(MVTest::Text(local.cppName()), "MV.Vec.operator`.i");
  EXPECT_EQ(MVTest::Text(field.cppName()), "MV.Vec.x");

  Symbol loose;
  loose.type = SYMBOL_FUNC;
  EXPECT_EQ(MVTest::Text(loose.displayName()), ""); // a plain function without its list
}

TEST_F(SymbolTextTest, DefinitionsFromTheDeclaringTokens) {
  //                 0       1    2     3    4   5    6     7     8      9    10  11
  FakeSource src({"static", "int", "max", "(", "int", "a", ",", "const", "int", "&", "b", ")"});
  Symbol& f = m().func("max", SYMF_STATIC);
  Symbol& a = m().var("max.a", "int", 0, {}, SYMF_PARAM);
  Symbol& b = m().var("max.b", "int", 0, {}, SYMF_PARAM);
  f.source = a.source = b.source = &src;
  f.declToken = 2;
  // Ranges include both ends: tokens 0 to 1 are "static int", and 2 to 11 run from "max" to the
  // closing bracket.
  f.typeStart = 0, f.typeEnd = 1, f.nameStart = 2, f.nameEnd = 11;
  a.declToken = 5;
  a.typeStart = 4, a.typeEnd = 4, a.nameStart = a.nameEnd = 5;
  b.declToken = 10;
  b.typeStart = 7, b.typeEnd = 9, b.nameStart = b.nameEnd = 10;
  Add(f.params, &a);
  Add(f.params, &b);

  EXPECT_EQ(MVTest::Text(f.definition()), "static int max ( int a , const int & b )");
  EXPECT_EQ(MVTest::Text(b.definition()), "const int & b");
  // The argument is an index into f.params, so 1 colors b, tokens 7 to 10. This form also closes
  // up the spaces around brackets and commas that definition() leaves in.
  EXPECT_EQ(MVTest::Text(f.definitionColored(1)), "static int max(int a, [color=F00]const int & b[/color])");
  EXPECT_EQ(MVTest::Text(f.definitionColored(0)), "static int max([color=F00]int a[/color], const int & b)");
  EXPECT_EQ(MVTest::Text(f.definitionColored(-1)), "static int max(int a, const int & b)");

  // Without the tokens the display name stands in.
  f.declToken = 12;
  EXPECT_EQ(MVTest::Text(f.definition()), "max");
  EXPECT_EQ(MVTest::Text(f.definitionColored(0)), "max");
  a.source = nullptr;
  EXPECT_EQ(MVTest::Text(a.definition()), "a");
  Symbol& ns = m().ns("Space");
  ns.source = &src;
  ns.declToken = 0;
  EXPECT_EQ(MVTest::Text(ns.definitionColored(0)), "Space"); // no function
  Symbol& lbl = m().declare("max.label", SYMBOL_LABEL);
  lbl.source = &src;
  lbl.declToken = 0;
  EXPECT_EQ(MVTest::Text(lbl.definition()), "label"); // labels show their name
}

TEST_F(SymbolTextTest, TrailingCommentsOfDeclarations) {
  FakeSource src({"int", "count", ";", "namespace", "N"});
  // The key equals the declToken used below. In the second string the letter c starts at column 7,
  // where the "//" begins.
  src.lines[1] = {"count; //  number   of  items ", "nnnnnnncccccccccccccccccccccccc"};
  src.lines[4] = {"N // a namespace", "nncccccccccccccc"};
  Symbol& v = m().var("count", "int");
  v.source = &src;
  v.declToken = 1;
  // The slashes and leading spaces go and inner runs shrink to one space, but the final space
  // stays.
  EXPECT_EQ(MVTest::Text(v.keywordHelp()), "number of items ");
  EXPECT_EQ(MVTest::Text(v.comments()), " [color=080]// number of items [/color]");

  Symbol& n = m().ns("N");
  n.source = &src;
  n.declToken = 4;
  EXPECT_EQ(MVTest::Text(n.comments()), ""); // namespaces give nothing

  v.declToken = 0; // no comment on its line
  EXPECT_EQ(MVTest::Text(v.comments()), "");
  v.declToken = 99;
  EXPECT_EQ(MVTest::Text(v.keywordHelp()), "");
}
