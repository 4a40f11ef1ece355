// Function bodies compiled and run on the machine: loops, jumps, returns,
// references, class objects with their destructors, and globals initialised
// from constants or code.
#include "statement_fixture.h"

namespace StatementTest {
namespace {
class StatementRun : public StatementFixture {
 protected:
  // Builds, links and runs "t"; the global "r" afterwards.
  template <typename T> T result(const std::string& text) {
    build(text);
    EXPECT_TRUE(link()) << firstMessage();
    EXPECT_TRUE(run("t"));
    return global<T>("r");
  }
};

// A class whose constructions and destructions count into globals.
constexpr const char* COUNTED = "int made; int gone; struct T { int v; T(){ ++made; v = 7; } ~T(){ ++gone; } };";
} // namespace

TEST_F(StatementRun, LoopsJumpsAndConditions) {
  struct Row {
    const char* body;
    Int         r;
  };
  const Row rows[] = {
      {"for(int i=0; i<10; ++i) r += i;", 45},
      {"int i=0; while(i<5){ ++i; if(i==2) continue; r += i; }", 13},
      {"int i=0; do { r += 2; ++i; } while(i<3);", 6},
      {"for(int i=0; i<100; ++i){ if(i==4) break; ++r; }", 4},
      {"for(int i=0;i<3;++i) for(int j=0;j<4;++j){ if(j==2) break; r += 10; }", 60},
      {"int i=0; again: ++i; if(i<7) goto again; r = i;", 7},
      {"if(r) r = 5; else r = 9;", 9},
      {"if(0) r = 5; else r = 9;", 9},
      {"while(1){ ++r; if(r==3) break; }", 3},
      {"int i = 3; if(int k = i * 2) r = k;", 6},
      {"int i = 0; while(int k = 3 - i){ r += k; ++i; }", 6},
      {"flt f = 0.5; if(f) r = 1; dbl d = 0; if(!d) r += 2;", 3},
      {"int* p = null; if(p) r = 1; else r = 2;", 2},
      {"r = 1; return; r = 2;", 1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(result<Int>(std::string("int r; void t(){") + row.body + "}"), row.r) << row.body;
    msgs.clear();
    sources.clear();
    funcs.clear();
    program = std::make_unique<CodeProgram>();
    ctx = std::make_unique<CompilerContext>(*program);
  }
}

TEST_F(StatementRun, ReturnsAndRecursion) {
  EXPECT_EQ(result<Int>("int r; int fib(int n){ if(n<2) return n; return fib(n-1)+fib(n-2); } void t(){ r = fib(15); }"),
            610);
}

// Values returned into basic results: converted as an assignment to the
// result converts, with brackets, commas and compound assignments; also a
// value too long or too deeply bracketed for the short path.
TEST_F(StatementRun, BasicResultsTakeTheReturnedValue) {
  std::string deep = "int g(){ return " + std::string(255, '(') + "3" + std::string(255, ')') + "; }";
  std::string chain = "int g(){ return 1";
  for (int i = 1; i < 200; i++) chain += "+1";
  chain += "; }";
  struct Row {
    std::string func;
    Int         r;
  };
  const Row rows[] = {
      {"int g(){ return 2*3+1; }", 7},
      {"int f(int a){ return (a); } int g(){ return f(4); }", 4},
      {"int g(){ dbl d = 2.75; return d; }", 2},
      {"int g(){ flt f = -2.5; return f * 2; }", -5},
      {"bool g(){ return 5; }", 1},
      {"byte g(){ return 257; }", 1},
      {"int g(){ int a = 1; return a, 4; }", 4},
      {"int g(){ int a = 3; return a += 2; }", 5},
      {"int* p; int* f(){ return p; } int g(){ return f() == null; }", 1},
      {deep, 3},
      {chain, 200},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(result<Int>("int r; " + row.func + " void t(){ r = g(); }"), row.r)
        << row.func.substr(0, 80) << " " << firstMessage();
    msgs.clear();
    sources.clear();
    funcs.clear();
    program = std::make_unique<CodeProgram>();
    ctx = std::make_unique<CompilerContext>(*program);
  }
}

TEST_F(StatementRun, ReferencesBindToTheirTargets) {
  EXPECT_EQ(result<Int>("int r; void t(){ int a = 1; int& b = a; b = 5; r = a; }"), 5);
  msgs.clear();
  sources.clear();
  funcs.clear();
  program = std::make_unique<CodeProgram>();
  ctx = std::make_unique<CompilerContext>(*program);
  // a const reference to a constant reads the operand inside the code
  EXPECT_EQ(result<Int>("int r; void t(){ const int& k = 5; r = k + 1; }"), 6);
}

TEST_F(StatementRun, ReferenceResultsAndReferencesToComputedValues) {
  EXPECT_EQ(result<Int>("int r; int g; int& pick(){ return g; } int twice(int v){ return v*2; } "
                        "void t(){ pick() = 4; const int& k = twice(g); g = 0; r = k + g; }"),
            8);
}

TEST_F(StatementRun, ClassObjectsAreConstructedOnTheirOwnMemory) {
  EXPECT_EQ(result<Int>(std::string(COUNTED) + "int r; void t(){ T a; r = a.v; }"), 7);
  EXPECT_EQ(global<Int>("made"), 1);
  EXPECT_EQ(global<Int>("gone"), 1);
}

TEST_F(StatementRun, DestructorsRunOncePerObjectOnEveryPath) {
  struct Row {
    const char* code;
    Int         made, gone;
  };
  const Row rows[] = {
      // a break out of a loop whose body declared an object
      {"void t(){ while(1){ T a; break; } }", 1, 1},
      {"void t(){ for(int i=0;i<5;++i){ T a; if(i==2) break; } }", 3, 3},
      {"void t(){ for(int i=0;i<3;++i){ T a; if(i==1) continue; } }", 3, 3},
      // a bare return in a void function, and falling off its end
      {"void t(){ T a; return; }", 1, 1},
      {"void t(){ T a; }", 1, 1},
      {"void t(){ T a; { T b; } }", 2, 2},
      // a return from two loops deep leaves both scopes
      {"void t(){ for(int i=0;i<3;++i){ T a; while(1){ T b; return; } } }", 2, 2},
      // a jump back over a declaration ends the object each time
      {"void t(){ int i=0; again: { T a; ++i; if(i<3) goto again; } }", 3, 3},
      {"int f(){ T a; return a.v; } void t(){ f(); f(); }", 2, 2},
  };
  for (const Row& row : rows) {
    build(std::string(COUNTED) + row.code);
    ASSERT_TRUE(link()) << firstMessage() << " " << row.code;
    EXPECT_TRUE(run("t")) << row.code;
    EXPECT_EQ(global<Int>("made"), row.made) << row.code;
    EXPECT_EQ(global<Int>("gone"), row.gone) << row.code;
    msgs.clear();
    sources.clear();
    funcs.clear();
    program = std::make_unique<CodeProgram>();
    ctx = std::make_unique<CompilerContext>(*program);
  }
}

TEST_F(StatementRun, ClassResultsAreBuiltInTheCallersTemporary) {
  EXPECT_EQ(result<Int>(std::string(COUNTED) + "T make(){ return T(); } int r; void t(){ r = make().v; }"), 7);
  EXPECT_EQ(global<Int>("made"), 1); // built once, in the result
  EXPECT_EQ(global<Int>("gone"), 1); // the temporary dies with its statement
}

TEST_F(StatementRun, AReturnedCallResultIsBuiltInPlace) {
  EXPECT_EQ(result<Int>(std::string(COUNTED) + "T make(){ return T(); } T pass(){ return make(); } int r; void t(){ r = pass().v; }"),
            7);
  EXPECT_EQ(global<Int>("made"), 1); // no copy on the way out
  EXPECT_EQ(global<Int>("gone"), 1);
}

TEST_F(StatementRun, ANamedObjectIsCopiedIntoTheResult) {
  EXPECT_EQ(result<Int>("int made; int gone; struct T { int v; T(){ ++made; v = 7; } T(const T& o){ ++made; v = o.v + 1; } "
                        "~T(){ ++gone; } }; T make(){ T a; return a; } int r; void t(){ r = make().v; }"),
            8);
  EXPECT_EQ(global<Int>("made"), 2); // a, and the copy built in the result
  EXPECT_EQ(global<Int>("gone"), 2);
}

TEST_F(StatementRun, GlobalReferencesKeepTheirComputedValueInTheHeap) {
  build("int twice(int v){ return v*2; } const int& gk = twice(3);");
  ASSERT_TRUE(link()) << firstMessage();
  EXPECT_TRUE(runInit());
  // the temporary the reference was bound to became a static of the heap
  Byte* target = global<Byte*>("gk");
  ASSERT_GE(target, program->heap.data());
  ASSERT_LT(target, program->heap.data() + program->heap.elms());
  Int value;
  std::memcpy(&value, target, sizeof(value));
  EXPECT_EQ(value, 6);
}

TEST_F(StatementRun, GlobalsFromConstantsNeedNoCode) {
  build("int seven = 7; dbl half = 0.5; int twice(int v){ return v*2; } int four = twice(2);");
  EXPECT_EQ(msgs.elms(), 0) << firstMessage();
  // only four's initialiser is code: the call and the assignment
  std::vector<StmtIns> init = Instructions(program->functions[0].code);
  ASSERT_FALSE(init.empty());
  EXPECT_EQ(init.back().handler, Handler("void operator=(int,int)"));
  ASSERT_TRUE(link());
  EXPECT_EQ(global<Int>("seven"), 7);
  EXPECT_EQ(global<Dbl>("half"), 0.5);
  EXPECT_EQ(global<Int>("four"), 0);
  EXPECT_TRUE(runInit());
  EXPECT_EQ(global<Int>("four"), 4);
}
} // namespace StatementTest
