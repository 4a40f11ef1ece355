// The whole-program build: the declaration check, the heap and parameter
// layouts, frame sizes, the global initialisation, and the checks of calls
// and operands against the finished program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "edit/code/check_declarations.h"
#include "edit/code/class_members.h"
#include "edit/code/decl_fixture.h"
#include "edit/code/symbol_find.h"
#include "script/code_program.h"
#include "script/compile_and_run.h"
#include "script/instruction_pickers.h"
#include "script/script_table.h"
#include "testing/engine_text.h"
#include "testing/fuzz_regression.h"
#include "testing/manual_clock.h"

namespace ProgramBuildTest {
using namespace MV;
using MVTest::P;
using MVTest::Txt;

class ProgramBuild : public MVTest::DeclTest {
 protected:
  Memc<CompileMessage> msgs;

  std::vector<std::string> texts() const {
    std::vector<std::string> v;
    for (Int i = 0; i < msgs.elms(); i++) v.push_back(Txt(msgs[i].text));
    return v;
  }
  static Symbol* Sym(const std::string& dotted) {
    SymbolPtr s;
    s.find(SymbolNameToKey(P(dotted)));
    return s();
  }
  static Symbol* Func(const std::string& name) {
    SymbolPtr list = FindSymbol(P(name), nullptr);
    return list && list->type == SYMBOL_FUNC_LIST && list->funcs.elms() ? list->funcs[0]() : list();
  }
  void TearDown() override {
    msgs.del();
    MVTest::DeclTest::TearDown();
  }
};

TEST_F(ProgramBuild, GlobalsAreLaidOutInSymbolOrderByAlignment) {
  source({"byte a; long b; short c; void Main(){}"});
  CodeProgram p;
  ASSERT_TRUE(p.compile(msgs)) << (msgs.elms() ? Txt(msgs[0].text) : "");
  EXPECT_EQ(Sym("a")->frameOffset, 0);
  EXPECT_EQ(Sym("b")->frameOffset, 8);
  EXPECT_EQ(Sym("c")->frameOffset, 16);
  EXPECT_GE(p.heap.elms(), 18);
}

// A static local gets its slot after the globals while its function
// compiles; a constant initialiser is its first value. A build that fails
// leaves nothing behind: the next build lays the heap out the same way.
TEST_F(ProgramBuild, StaticLocalsTakeHeapSlotsAfterTheGlobals) {
  source({"byte a; int f(){static long n=7; ++n; return int(n);} void Main(){}"});
  CodeProgram p;
  ASSERT_TRUE(p.compile(msgs)) << (msgs.elms() ? Txt(msgs[0].text) : "");
  const Int size = p.heapSize;
  ASSERT_GE(size, 16);
  Long first = 0;
  std::memcpy(&first, p.heap.data() + 8, 8); // after a, aligned for the long
  EXPECT_EQ(first, 7);

  sources.clear();
  source({"byte a; int f(){static long n=7; ++n; return int(n);} void Main(){ f(; }"});
  EXPECT_FALSE(p.compile(msgs));
  msgs.del();
  sources.clear();
  source({"byte a; int f(){static long n=7; ++n; return int(n);} void Main(){}"});
  ASSERT_TRUE(p.compile(msgs)) << (msgs.elms() ? Txt(msgs[0].text) : "");
  EXPECT_EQ(p.heapSize, size);
  std::memcpy(&first, p.heap.data() + 8, 8);
  EXPECT_EQ(first, 7);
}

// Parameters sit where callers put their arguments; references take a
// pointer's 8 bytes on this machine.
TEST_F(ProgramBuild, ParametersAndFramesAreLaidOut) {
  source({"void f(byte a, int b, byte c, dbl d){}", "void g(byte a, int &r, byte c){}",
          "void h(){byte a=1; int b=2; byte c=3; a=c;}", "void e(){}"});
  CodeProgram p;
  ASSERT_TRUE(p.compile(msgs)) << (msgs.elms() ? Txt(msgs[0].text) : "");
  Symbol* f = Func("f");
  ASSERT_TRUE(f);
  std::vector<Int> offsets;
  for (Int i = 0; i < f->params.elms(); i++) offsets.push_back(f->params[i]->frameOffset);
  EXPECT_EQ(offsets, (std::vector<Int>{0, 4, 8, 16}));
  Symbol* g = Func("g");
  EXPECT_EQ(g->params[1]->frameOffset, 8);
  EXPECT_EQ(g->params[2]->frameOffset, 16);
  // Every frame is a multiple of 8; an empty body needs none.
  const CodeFunc& h = p.functions[Func("h")->frameOffset];
  EXPECT_GT(h.frameSize, 0);
  EXPECT_EQ(h.frameSize % 8, 0);
  EXPECT_EQ(p.functions[Func("e")->frameOffset].frameSize, 0);
  EXPECT_EQ(Txt(p.functions[Func("e")->frameOffset].name), "void e()");
  EXPECT_EQ(Txt(p.functions[0].name), "global var init");
  EXPECT_EQ(Txt(p.functions[1].name), "global var shut");
}

// A heap past the limit fails the build with its message instead of being
// allocated: one array of billions of bytes, arrays that pass it together
// (their sum would also pass the largest Int), a static local's array. An
// array just under the limit builds.
TEST_F(ProgramBuild, AHeapPastTheLimitFailsTheBuild) {
  const std::string limit = std::to_string(SCRIPT_HEAP_LIMIT);
  struct Row {
    std::string text;
    bool        builds;
  } rows[] = {
      {"byte a[4000000000]; void Main(){}", false},
      {"byte a[2000000000]; byte b[2000000000]; void Main(){}", false},
      {"byte a[" + limit + "]; byte b; void Main(){}", false},
      {"int f(){static byte big[" + limit + "0]; return big[0];} void Main(){}", false},
      {"byte a[" + std::to_string(SCRIPT_HEAP_LIMIT / 2) + "]; void Main(){}", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    sources.clear();
    msgs.del();
    source({r.text});
    CodeProgram p;
    EXPECT_EQ(p.compile(msgs), r.builds);
    std::vector<std::string> t = texts();
    if (r.builds) EXPECT_TRUE(t.empty()) << t[0];
    else EXPECT_EQ(t, std::vector<std::string>{"Global variables require too big heap size"});
  }
}

TEST_F(ProgramBuild, ConstantGlobalsAreFoldedIntoTheHeap) {
  source({"int seven=7; int called=f(); int f(){return 3;}"});
  CodeProgram p;
  ASSERT_TRUE(p.compile(msgs)) << (msgs.elms() ? Txt(msgs[0].text) : "");
  Int at = Sym("seven")->frameOffset;
  Int value = 0;
  std::memcpy(&value, p.heap.data() + at, 4);
  EXPECT_EQ(value, 7); // from the heap's initial data: "global var init" has no code for it
  Int calls = 0;
  InstructionHandler call = CallHandler(false, true);
  for (Int i = 0; i < p.functions[0].code.elms();) {
    const CodeInstruction& ins = *reinterpret_cast<const CodeInstruction*>(p.functions[0].code.data() + i);
    calls += ScriptHandlers[ins.handler] == call;
    i += ins.size();
  }
  EXPECT_EQ(calls, 1); // only the initialiser that calls
}

// A build leaves nothing the next one compiles: building the same script
// twice gives the same messages, also when a function is declared inside
// another's body (the fuzzer's inputs: one inside a constructor; one named
// as a member of the class, which would be declared outside the body), and
// when a body's local shares a function's name (the next parse of the body
// must not find the local on its token before declaring it again).
TEST_F(ProgramBuild, BuildingTwiceGivesTheSameMessages) {
  // (their first byte is the fuzz target's flags byte; the target drops
  // zero bytes)
  const std::string fuzzed = MVTest::FuzzRegression("script_program/second-build-differs.txt");
  std::string       outside = MVTest::FuzzRegression("script_program/body-declares-outside-its-function");
  outside.erase(std::remove(outside.begin(), outside.end(), '\0'), outside.end());
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{fuzzed.substr(1)}, {"struct T{T(){int m(int a){} m(1);}}", "void Main(){T t;}"},
        {"int f(){int g(); return g();}", "void Main(){f();}"}, {outside.substr(1)}, {"class T{void f(){int T.n(){}}}"},
        {"void f(){friend int g(){}}"}, {"class T{} void f(){int operator+(T a, T b){}}"},
        {"void i({int x=(;}void n({void i("}, {"int t(){int f;int f(int w{"}, {"int(t{int f;int f(int w{"},
        {"int g(int (*cb)(int x)){return cb(1);}", "int h(int x){return x;}", "void Main(){g(h);}"}}) {
    source(lines);
    CodeProgram p;
    const Bool  first_ok = p.compile(msgs);
    const auto  first = texts();
    msgs.clear();
    EXPECT_EQ(p.compile(msgs), first_ok) << lines[0];
    EXPECT_EQ(texts(), first) << lines[0];
    msgs.clear();
    p.reset();
    sources.clear();
  }
}

TEST_F(ProgramBuild, CallsOfFunctionsWithoutBodyAreRefused) {
  source({"void missing();", "void Main(){missing();}"});
  CodeProgram p;
  EXPECT_FALSE(p.compile(msgs));
  EXPECT_EQ(texts(), (std::vector<std::string>{"Invalid func call 'func body'"}));
  EXPECT_EQ(msgs[0].source, nullptr); // no position
}

TEST_F(ProgramBuild, UnknownParameterTypeIsReportedAndTheBodyStillCompiles) {
  source({"template<typename T> void f(T t){int x; x=y;}"});
  CodeProgram p;
  EXPECT_FALSE(p.compile(msgs));
  std::vector<std::string> t = texts();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t[0], "Uknown parameter type");
  EXPECT_GT(t.size(), 1u); // the body's own error too
}

// --- the declaration check ---------------------------------------------------------

struct DeclRow {
  std::vector<std::string> lines;
  std::vector<std::string> messages;
};

TEST_F(ProgramBuild, DeclarationCheckMessages) {
  const DeclRow rows[] = {
      {{"static int x;"}, {"Invalid \"static\" keyword for global variable/function."}},
      // the function and its overload list are both static at namespace level
      {{"static void f(){}"},
       {"Invalid \"static\" keyword for global variable/function.", "Invalid \"static\" keyword for global variable/function."}},
      {{"class A{static int n;}"}, {}},
      {{"class A{B b;}", "class B{A a;}"},
       {"class \"B\" is dependent on following classes:", "class \"A\" is dependent on following classes:"}},
      {{"class A{B b;}", "class B{int x;}"}, {}},
      // both kinds, in the order of the symbols that have them (the
      // declaration pass of types makes the union's first)
      {{"static int a;", "union {int u;};", "static int b;"},
       {"Transparent class must belong to non-transparent class.",
        "Invalid \"static\" keyword for global variable/function.",
        "Invalid \"static\" keyword for global variable/function."}},
  };
  for (const DeclRow& r : rows) {
    SCOPED_TRACE(r.lines[0]);
    {
      Edit::Source& s = source(r.lines);
      (void)s;
      BuildClassMemberLists();
      Memc<Symbol*> classes;
      EXPECT_EQ(CheckDeclarations(msgs, classes), r.messages.empty());
      EXPECT_EQ(texts(), r.messages);
      if (!r.messages.empty() && r.messages[0].rfind("class", 0) == 0) {
        ASSERT_EQ(msgs[0].children.elms(), 1);
        EXPECT_EQ(Txt(msgs[0].children[0].text), "A");
        EXPECT_EQ(msgs[0].children[0].type, COMPILE_NOTE);
      }
    }
    msgs.clear();
    sources.clear();
  }
}

// The check shows the build each project symbol, in the cache's order:
// those of an engine header or of an inactive source are none of them.
TEST_F(ProgramBuild, TheCheckVisitsTheProjectSymbolsInCacheOrder) {
  source({"int g; class C{int m;} void f(int p){}"});
  source({"int fromHeader; void h(){}"}).header = true;
  source({"int inactive;"}).active = false;
  BuildClassMemberLists();
  Memc<Symbol*>        classes;
  std::vector<Symbol*> expected, got;
  auto visit = [](Symbol& s, Ptr user) { static_cast<std::vector<Symbol*>*>(user)->push_back(&s); };
  ASSERT_TRUE(CheckDeclarations(msgs, classes, visit, &got));
  Symbols.lock();
  for (Int i = 0; i < Symbols.elms(); i++)
    if (IsProjectSymbol(Symbols.lockedData(i))) expected.push_back(&Symbols.lockedData(i));
  Symbols.unlock();
  EXPECT_EQ(got, expected);
  for (const char* name : {"g", "C", "m", "f", "p"}) {
    bool listed = false;
    for (Symbol* s : got) listed |= Txt(s->name) == name;
    EXPECT_TRUE(listed) << name;
  }
  for (Symbol* s : got)
    for (const char* name : {"fromHeader", "h", "inactive"}) EXPECT_NE(Txt(s->name), name);
}

// Classes come out after the classes they hold; a nested class's needs
// are its outermost class's.
TEST_F(ProgramBuild, ClassesAreOrderedAfterWhatTheyHold) {
  source({"class Outer{class Inner{Third t;} int x;}", "class Third{Leaf l;}", "class Leaf{int v;}"});
  BuildClassMemberLists();
  Memc<Symbol*> classes;
  ASSERT_TRUE(CheckDeclarations(msgs, classes));
  std::vector<std::string> order;
  for (Int i = 0; i < classes.elms(); i++) order.push_back(Txt(classes[i]->cppName()));
  EXPECT_EQ(order, (std::vector<std::string>{"Leaf", "Third", "Outer"}));
  Symbol* outer = Sym("Outer");
  ASSERT_TRUE(outer);
  ASSERT_EQ(outer->dependencies.elms(), 1);
  EXPECT_EQ(Txt(outer->dependencies[0]->cppName()), "Third");
}

// --- operands against the finished program ---------------------------------------

TEST_F(ProgramBuild, RelocationChecksOperandKindsAndRanges) {
  CodeProgram p;
  p.heap.setNumZero(16);
  p.addresses.setNum(1);
  struct Row {
    CodeOperand op;
    const char* message; // null: accepted
  } rows[] = {
      {Operand(OPERAND_HEAP, 8), nullptr},
      {Operand(OPERAND_HEAP_REF, 16), nullptr},
      {Operand(OPERAND_HEAP, 17), "Heap operand outside the heap"},
      {Operand(OPERAND_HEAP, -1), "Heap operand outside the heap"},
      {Operand(OPERAND_ADDRESS, 0), nullptr},
      {Operand(OPERAND_ADDRESS_REF, 1), "Engine address outside the program's table"},
      {Operand(OPERAND_STACK, 1000000), nullptr},
      {Operand(OPERAND_NUM, 0), "Invalid operand kind"},
  };
  for (const Row& r : rows) {
    CodeFunc   f;
    Memc<Byte> code;
    Int        at = AddInstruction(code, NopHandler(), 1);
    InstructionAt(code, at).op()[0] = r.op;
    f.code.setNum(code.elms());
    std::memcpy(f.code.data(), code.data(), size_t(code.elms()));
    Memc<CompileMessage> m;
    f.relocate(m, p);
    if (r.message) {
      ASSERT_EQ(m.elms(), 1) << r.message;
      EXPECT_EQ(Txt(m[0].text), r.message);
    } else {
      EXPECT_EQ(m.elms(), 0) << (m.elms() ? Txt(m[0].text) : "");
    }
  }
  // A buffer cut inside an instruction is refused as a whole.
  CodeFunc cut;
  cut.code.setNum(12);
  std::memset(cut.code.data(), 0, 12);
  reinterpret_cast<CodeInstruction*>(cut.code.data())->operands = 1;
  Memc<CompileMessage> m;
  cut.relocate(m, p);
  ASSERT_EQ(m.elms(), 1);
  EXPECT_EQ(Txt(m[0].text), "Invalid instruction");
}

// --- the command --------------------------------------------------------------------

// Sources that cannot be gathered stop the build before it starts; their
// message is listed and counted.
TEST_F(ProgramBuild, SourcesThatCannotBeGatheredFailTheBuild) {
  MVTest::ManualClock clock;
  source({"int ran; void Main(){ran=1;}"});
  ScriptProject project;
  project.debug = false;
  Int gathered = 0;
  project.gatherFiles = [&](Memc<CompileMessage>& m) {
    ++gathered;
    m.New().error(u"File does not exist \"gone.mv\".");
    return false;
  };
  ScriptRunReport report;
  CompileAndRunProject(project, report);
  std::vector<std::string> lines;
  for (Int i = 0; i < report.lines.elms(); i++) lines.push_back(Txt(report.lines[i]));
  EXPECT_EQ(gathered, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"Compiling Project (using Malvoret compiler, Release configuration)",
                                             "-------------", "  Error: File does not exist \"gone.mv\".",
                                             "Codes compiled in 0.000s", "-------------",
                                             "Failed, errors: 1, warnings: 0"}));
  EXPECT_FALSE(report.ran);
}

// A project's text is cut into lines at each '\n', without the '\r's: a line
// comment ends at its own line (a line that kept the next one's text would
// hide "b"'s assignment), empty lines and a last line without '\n' count.
TEST_F(ProgramBuild, ProjectTextsAreCutIntoTheirLines) {
  const struct {
    const char16_t* text;
    const char*     b;
  } rows[] = {
      {u"int a, b;//c\nvoid Main(){b=2;}", "2"},
      {u"int a, b;//c\r\nvoid Main(){b=3;}\r\n", "3"},
      {u"\n\nint a, b;//c\n\n\r\nvoid Main(){//d\nb=4;}", "4"},
      {u"int a, b;void Main(){b\r=5;}", "5"},
      // a '\r' in each place of a line's blocks of eight characters, and
      // past them
      {u"int a, \rb;void Main(){b=6;}", "6"},
      {u"int a, b\r;void Main(){b=7;}", "7"},
      {u"int a, b;void Main(){b=8;\r}", "8"},
      {u"int a, b;\nvoid Main(){b=9;}\r", "9"},
  };
  for (const auto& r : rows) {
    Memc<ScriptSourceText> texts;
    ScriptSourceText&      t = texts.New();
    t.path = u"lines.mv";
    t.text = r.text;
    ScriptRunReport report;
    RunScriptTexts(texts, false, report);
    SCOPED_TRACE(Txt(Str(r.text)));
    ASSERT_TRUE(report.built);
    std::string b;
    for (Int i = 0; i < report.afterMain.elms(); i++)
      if (Txt(report.afterMain[i].name) == "b") b = Txt(report.afterMain[i].value);
    EXPECT_EQ(b, r.b);
  }
}

// --- runs that cannot go on --------------------------------------------------------

// Endless recursion in either configuration: a failed run whose reason
// stands in the build output, and the program goes on.
TEST_F(ProgramBuild, StackOverflowIsAFailedRunWithItsReason) {
  for (Bool debug : {false, true}) {
    Memc<ScriptSourceText> texts;
    ScriptSourceText&      t = texts.New();
    t.path = u"deep.mv";
    t.text = u"int depth;\nvoid down(){++depth; down();}\nvoid Main(){down();}";
    ScriptRunReport report;
    RunScriptTexts(texts, debug, report);
    std::vector<std::string> lines;
    for (Int i = 0; i < report.lines.elms(); i++) lines.push_back(Txt(report.lines[i]));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[3], "Program triggered unhandled exception!");
    EXPECT_EQ(lines[4], "Not enough stack memory available to call function.");
    EXPECT_EQ(lines[lines.size() - 2].rfind("Codes executed in ", 0), 0u);
    EXPECT_EQ(lines.back(), "Success, errors: 0, warnings: 0");
    EXPECT_FALSE(report.completed);
    ASSERT_EQ(report.afterMain.elms(), 1);
    EXPECT_GT(std::stoi(Txt(report.afterMain[0].value)), 1000);
  }
}
} // namespace ProgramBuildTest
