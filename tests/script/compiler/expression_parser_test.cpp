// The expression parser on real sources: priorities and associativity,
// shifts written as two tokens, calls against parenthesised commas, casts,
// indexes, templates, the nesting limits and the tool-tip mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse_fixture.h"
#include "edit/code/expr_typer.h"
#include "script/compiler/expression_memory.h"

using namespace ParseTest;

namespace {
class ExpressionParser : public ParseFixture {};

constexpr const char* LOCALS = "int a, b, c, x, y; flt f;";
} // namespace

TEST_F(ExpressionParser, PrioritiesAndAssociativity) {
  struct Row {
    const char* expr;
    const char* tree;
  };
  const Row rows[] = {
      {"a + b * c", "(+ a (* b c))"},
      {"a - b - c", "(- (- a b) c)"},
      {"a = b = c", "(= a (= b c))"},
      {"-x * y", "(* (- x) y)"},
      {"a >> b", "(>> a b)"},
      {"a << b + c", "(<< a (+ b c))"},
      {"a < b == c > a", "(== (< a b) (> c a))"},
      {"a || b && c", "(|| a (&& b c))"},
      {"(a + b) * c", "(* (+ a b) c)"},
      {"a + -b * c", "(+ a (* (- b) c))"},
      {"!a == b", "(== (! a) b)"},
      {"a ? b : c", "(? a b c)"},
      {"a += b * c", "(+= a (* b c))"},
      {"(a, b)", "(, a b)"},
      {"a & b | c ^ x", "(| (& a b) (^ c x))"},
      // Bracket pairs that leave with nodes on both sides still to reduce.
      {"(a) + (b) * (c)", "(+ a (* b c))"},
      {"x - (a) * (b - c) - y", "(- (- x (* a (- b c))) y)"},
  };
  for (const Row& r : rows) {
    code("", LOCALS, r.expr);
    Expression e;
    EXPECT_EQ(parse(e), 2) << r.expr;
    EXPECT_EQ(Tree(e), r.tree) << r.expr;
    EXPECT_TRUE(msgs.elms() == 0 || std::string(r.expr) == "a ? b : c") << r.expr << ": " << messages()[0];
    msgs.clear();
  }
}

// Each row holds one operator of its kind and nothing else to reduce: the
// parse ends with one node, of the one operation, whichever pass made it.
TEST_F(ExpressionParser, LoneOperatorsOfEachKind) {
  struct Row {
    const char* expr;
    const char* tree;
    const char* type;
  };
  const Row rows[] = {
      {"a++", "(++ a)", "const int"}, {"a--", "(-- a)", "const int"},
      {"++a", "(++ a)", "int"}, {"--a", "(-- a)", "int"},
      {"~a", "(~ a)", "const int"}, {"!a", "(! a)", "const bool"},
      {"-a", "(- a)", "const int"}, {"+a", "a", "int"},
      {"*p", "(* p)", "int &"}, {"&a", "(& a)", "int *const"},
      {"arr[b]", "([] {(* arr)} b 4)", "int &"}, {"(a)", "a", "int"},
      {"(int*)p", "(int p)", "int *const"}, {"(int&)a", "(int a)", "int"},
      {"(const int)a", "(=  a)", "const int"}, {"(int const)a", "(=  a)", "const int"},
      {"a, b", "(, a b)", "int"}, {"a ? b : c", "(? a b c)", "int"},
  };
  for (const Row& r : rows) {
    code("", "int a, b, c; int* p; int arr[4];", r.expr);
    Expression e;
    EXPECT_EQ(parse(e), 2) << r.expr;
    EXPECT_EQ(Tree(e), r.tree) << r.expr;
    EXPECT_EQ(Txt(e.type.asText()), r.type) << r.expr;
    msgs.clear();
  }
}

TEST_F(ExpressionParser, ShiftOnlyWithoutSpaceBetweenTheBrackets) {
  code("", LOCALS, "a > > b");
  Expression spaced;
  EXPECT_NE(parse(spaced), 2);
  code("", LOCALS, "a>>b");
  Expression joined;
  EXPECT_EQ(parse(joined), 2);
  EXPECT_EQ(Tree(joined), "(>> a b)");
}

TEST_F(ExpressionParser, CallsAgainstParenthesisedCommas) {
  code("int g(int p, int q){return p;}", LOCALS, "g(a, b) + (a, b)");
  Expression e;
  ASSERT_EQ(parse(e), 2) << (msgs.elms() ? messages()[0] : "");
  EXPECT_EQ(Tree(e), "(+ (g a b) (, a b))");
  EXPECT_EQ(Txt(e.type.base->name), "int");
  EXPECT_EQ(msgs.elms(), 0);
}

TEST_F(ExpressionParser, UnexpectedCommas) {
  for (const char* expr : {"g(a,,b)", "g(,a)", "g(a,)"}) {
    code("int g(int p, int q){return p;}", LOCALS, expr);
    Expression e;
    EXPECT_EQ(parse(e), 0) << expr;
    EXPECT_EQ(messages(), std::vector<std::string>{"Unexpected ','"}) << expr;
    msgs.clear();
  }
}

TEST_F(ExpressionParser, SizeofCastsAndIndexes) {
  code("", "int arr[10]; int i; int* p;", "sizeof(int) + sizeof(arr) + arr[3] + p[i]");
  Expression e;
  ASSERT_EQ(parse(e), 2) << (msgs.elms() ? messages()[0] : "");
  EXPECT_EQ(Tree(e), "(+ (+ 44 ([] {(* arr)} 3)) ([] {(* p)} i 4))");
  EXPECT_EQ(msgs.elms(), 0);
}

TEST_F(ExpressionParser, MembersThroughObjectsAndPointers) {
  code("struct V{int y; int z;}", "V v; V* pv;", "v.z + pv->z");
  Expression e;
  ASSERT_EQ(parse(e), 2) << (msgs.elms() ? messages()[0] : "");
  const Expression& f = e.func[0];
  EXPECT_EQ(f.params[0].mem.offset, 4);            // z in v
  EXPECT_EQ(f.params[1].mem.offset2, 4);           // z behind the pointer
  EXPECT_TRUE(f.params[1].type.isRef());
  EXPECT_EQ(msgs.elms(), 0);
}

// "->" after a class object whose class has "operator->": the member's
// object is the operator's result (a call on the object), one pointer level
// in; "->" then acts as ".". Without the operator nothing is inserted.
TEST_F(ExpressionParser, ArrowThroughAClassOperator) {
  struct Row {
    const char* decls;
    const char* object; // the tree of the member's object
    Long        offset, offset2;
  } rows[] = {
      // z 4 bytes behind the pointer the operator gives
      {"struct V{int y; int z;} struct H{V* p; V* operator->(){return p;}}", "(* (operator-> {h}))", 0, 4},
      // z 4 bytes into v itself
      {"struct V{int y; int z;} struct H{V* p; int w;}", "h", 4, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.decls);
    code(r.decls, "H h; V v;", std::string(r.object) == "h" ? "v->z" : "h->z");
    Expression e;
    ASSERT_EQ(parse(e), 2) << (msgs.elms() ? messages()[0] : "");
    EXPECT_EQ(msgs.elms(), 0);
    EXPECT_EQ(Txt(e.type.base->name), "int");
    EXPECT_EQ(Tree(e), "z");
    ASSERT_EQ(e.parent.elms(), 1);
    EXPECT_EQ(Tree(e.parent[0]), std::string(r.object) == "h" ? "v" : r.object);
    EXPECT_EQ(e.mem.offset, r.offset);
    EXPECT_EQ(e.mem.offset2, r.offset2);
    msgs.clear();
  }
}

TEST_F(ExpressionParser, TemplateArgumentsOfNamedCasts) {
  code("", LOCALS, "static_cast<int>(f) + a");
  Expression e;
  ASSERT_EQ(parse(e), 2) << (msgs.elms() ? messages()[0] : "");
  EXPECT_EQ(Txt(e.type.base->name), "int");
  EXPECT_EQ(msgs.elms(), 0);
}

TEST_F(ExpressionParser, DeepNestingReportsInsteadOfCrashing) {
  std::string deep(1000, '(');
  deep += "a";
  deep += std::string(1000, ')');
  code("", LOCALS, deep);
  Expression e;
  EXPECT_EQ(parse(e), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Compiler recursive loop"});

  // Nested parses: the seventeenth level is refused.
  code("", LOCALS, "a + b");
  c().depth = Compiler::MAX_DEPTH;
  Expression nested;
  msgs.clear();
  EXPECT_EQ(parse(nested), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Compiler recursive loop"});
  EXPECT_EQ(c().depth, Compiler::MAX_DEPTH); // lowered again on the way out
}

TEST_F(ExpressionParser, LongChainsBuildWithoutDeepRecursion) {
  std::string chain = "a";
  for (int i = 0; i < 3000; i++) chain += " + a";
  code("", LOCALS, chain);
  Expression e;
  EXPECT_EQ(parse(e), 2);
  EXPECT_EQ(msgs.elms(), 0);
}

TEST_F(ExpressionParser, TypingFailuresDoNotStopTheParse) {
  code("struct V{int y;}", "V v; int* p; flt* q;", "(p == q) + (v - 1)");
  Expression e;
  parse(e);
  std::vector<std::string> m = messages();
  // Each failure reported, the sum of the two failed values too.
  EXPECT_EQ(m, (std::vector<std::string>{"Can't compare pointers of different types",
                                         "No function/operator found able to process command",
                                         "No function/operator found able to process command"}));
}

// Lenient typing fills each gap with an empty node, which grows the node
// list while the call pass walks it: the callee must be read after that.
TEST_F(ExpressionParser, LenientCommasFillGapsInCalls) {
  struct Case {
    const char *expr, *tree; // each empty node prints as nothing between two blanks
  } cases[] = {
      {"g(a,,b)", "(g a  b)"},
      {"g(,a)", "(g  a)"},
      {"g(a,,,,,,,,b)", "(g a        b)"},
      {"x.g(,,,,a)", "(g {x}     a)"},
  };
  for (const Case& k : cases) {
    code("struct V{int g(int p, int q){return p;}} int g(int p, int q){return p;}", "V x; int a, b;", k.expr);
    c().strict = false;
    Expression e;
    parse(e);
    EXPECT_EQ(messages(), std::vector<std::string>{}) << k.expr;
    EXPECT_EQ(Tree(e), k.tree) << k.expr;
    msgs.clear();
  }
}

TEST_F(ExpressionParser, ToolTipReturnsTheCursorNodeTyped) {
  code("struct V{int y;}", "V x;", "x.y + 1");
  c().target = tokenOf("x");
  c().strict = false;
  Expression e;
  EXPECT_EQ(parse(e), 2);
  EXPECT_EQ(Txt(e.text.asStr()), "x");
  ASSERT_TRUE(e.type.base); // the variable itself, for its tool tip
  EXPECT_EQ(e.type.base->type, SYMBOL_VAR);
  EXPECT_EQ(Txt(e.type.base->value.base->name), "V");
  EXPECT_EQ(msgs.elms(), 0);
}

TEST_F(ExpressionParser, ToolTipOnHalfTypedTextIsSilent) {
  for (const char* expr : {"x.", "x.y +", "(x.y", "g(,"}) {
    code("struct V{int y;} int g(int a){return a;}", "V x;", expr);
    c().target = last;
    c().strict = false;
    Expression e;
    parse(e); // any result, never a message
    EXPECT_EQ(msgs.elms(), 0) << expr;
  }
  code("struct V{int y;}", "V x;", "x.");
  c().target = last;
  c().strict = false;
  Expression e;
  EXPECT_EQ(parse(e), 2); // the member operator's cursor moved to x
  EXPECT_EQ(Txt(e.type.base->name), "V");
}

TEST_F(ExpressionParser, FunctionListsAtTheCursorOnlyWhenAsked) {
  code("int g(int a){return a;} int g(flt a){return 0;}", LOCALS, "g(a)");
  c().target = tokenOf("g");
  c().strict = false;
  Expression e;
  EXPECT_EQ(parse(e), 2);
  ASSERT_TRUE(e.type.base);
  EXPECT_NE(e.type.base->type, SYMBOL_FUNC_LIST); // typed as the call

  code("int g(int a){return a;} int g(flt a){return 0;}", LOCALS, "g(a)");
  c().target = tokenOf("g");
  c().strict = false;
  c().accept_overloads = true;
  Expression list;
  EXPECT_EQ(parse(list), 2);
  ASSERT_TRUE(list.type.base);
  EXPECT_EQ(list.type.base->type, SYMBOL_FUNC_LIST);
}

TEST_F(ExpressionParser, ServesTheCodeEditorsExpressionQueries) {
  code("struct V{int y;} flt h(int a){return 0;}", "V x;", "h(x.y)");
  ExprTyper* previous = SetExprTyper(nullptr);
  UseScriptExprTyper();
  Symbol* member = src->exprTypeAt(tokenOf("y"), false);
  Symbol* call = src->exprTypeAt(tokenOf("h"), false);
  SetExprTyper(previous);
  ASSERT_TRUE(member);
  EXPECT_EQ(Txt(member->name), "y");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->type, SYMBOL_FUNC); // the overload the call chose, for its tool tip
  EXPECT_EQ(Txt(call->value.base->name), "flt");
}

TEST_F(ExpressionParser, MixedStatementsReduceToOneTree) {
  const char* statements[] = {
      "a = b * (c + 7) - arr[d & 15] / 3",     "f = f * 0.5 + (flt)a - g(b, c)",
      "b = (a < c) + (d >= a) * 2 + (a << 2)", "c += arr[i % 16] + -a * ~b",
      "d = g(a + 1, arr[3]) + g(c, d) * 7",    "i = (i + 1) % 16, a = a ^ b | c",
  };
  for (const char* s : statements) {
    code("int g(int x, int y){return x;}", "int a, b, c, d, i; flt f; int arr[16];", s);
    Expression e;
    EXPECT_EQ(parse(e), 2) << s;
    EXPECT_EQ(messages(), std::vector<std::string>{}) << s;
    msgs.clear();
  }
}
