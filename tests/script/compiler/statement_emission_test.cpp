// The instructions statements and definitions become, and every message of
// statement emission and variable definition.
#include "statement_fixture.h"

#include "script/compiler/compiler_locals.h"
#include "script/compiler/expression_memory.h"
#include "script/compiler/expression_typing.h"
#include "script/instruction_pickers.h"

namespace StatementTest {
namespace {
// Compiles short script sources, and command lists made by hand, then checks the exact
// instructions, operand values and messages that come out. Most tests pass a source to the
// fixture's build, which lowers and emits the function bodies, and then read one function's
// instructions back through code. Others fill a list with Add and hand it to emit, or call a
// single compiler function, to reach states that a source text does not easily give. The messages
// gather in msgs across builds, so a test that builds again first calls reset or clears what it
// has checked.
class StatementEmission : public StatementFixture {
 protected:
  // A function symbol's frameOffset is its index in program->functions, set by build, which keeps
  // entry 0 for the global initialisation. The name must be one that build has compiled: func
  // gives null for an unknown name and the result is used unchecked.
  const std::vector<StmtIns> code(const std::string& name) { return Instructions(program->functions[func(name)->frameOffset].code); }
  // Matches a whole message, not a part of it, and allows other messages beside it.
  bool has(const std::string& text) const {
    for (const std::string& m : messages())
      if (m == text) return true;
    return false;
  }
  // Makes the next build start from nothing. Clearing funcs matters because build compiles each
  // symbol in that list, including those left from an earlier source. The context is made last,
  // since it is constructed on the new program. src is not set here, so func and find need another
  // build first.
  void reset() {
    msgs.clear();
    sources.clear();
    funcs.clear();
    flat.del();
    program = std::make_unique<CodeProgram>();
    ctx = std::make_unique<CompilerContext>(*program);
  }
  // A hand-made flat list emitted with labels 0..labels-1.
  std::vector<StmtIns> emit(Memc<Command>& list, Int labels, const QualifiedType* result = nullptr) {
    Memc<Token*> none;
    Compiler     c(&msgs, &none, nullptr, ctx.get());
    // The label count is the range that label numbers are checked against: with 2, labels 0 and 1
    // are accepted and 99 is refused.
    c.labels = labels;
    Mems<Byte> out;
    CompileCommands(c, list, out, nullptr, result);
    return Instructions(out);
  }
  // Callers set further fields through the returned reference before they add the next command,
  // and use list.last() afterwards.
  static Command& Add(Memc<Command>& list, Int type, Int label) {
    Command& c = list.New();
    c.type = type;
    c.label = label;
    return c;
  }
};
// Both the constructor and the destructor are written out, so defining and leaving a T gives two
// script calls that a test can see.
constexpr const char* COUNTED_T = "int gone; struct T { int v; T(){ v = 1; } ~T(){ ++gone; } };";
} // namespace

TEST_F(StatementEmission, ConstantConditionsEmitNoTest) {
  build("int r; void a(){ if(0) r = 1; } void b(){ while(1){} } void c(){ goto next; next: r = 1; do {} while(0); }");
  ASSERT_EQ(msgs.elms(), 0) << firstMessage();
  std::vector<StmtIns> a = code("a");
  // the jump-when-false became one unconditional jump; the branch follows it
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].handler, GotoHandler());
  // An instruction takes 8 bytes plus 12 for each operand. The jump has one operand and fills
  // bytes 0 to 19, so a branch of two operands would run from 20 to 52, and 52 would be the
  // target.
  EXPECT_EQ(a[0].ops[0].offset, a[1].at + Int(a[1].ops.size()) * 12 + 8); // past the branch
  // A while loop lowers to a label, a jump when false, the body, a jump back and an exit label.
  // The constant 1 is never false, so the first jump goes, and labels take no bytes.
  std::vector<StmtIns> b = code("b");
  ASSERT_EQ(b.size(), 1u); // only the jump back
  EXPECT_EQ(b[0].handler, GotoHandler());
  EXPECT_EQ(b[0].ops[0].kind, OPERAND_IMMEDIATE);
  EXPECT_EQ(b[0].ops[0].offset, 0); // a byte offset from the code's start
  // a jump to the very next label, and a condition that never jumps, emit nothing
  std::vector<StmtIns> c = code("c");
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].handler, Handler("void operator=(int,int)"));
}

TEST_F(StatementEmission, JumpsTargetTheByteOffsetOfTheirLabel) {
  build("int r; void t(){ for(int i=0; i<3; ++i) r += i; }");
  ASSERT_EQ(msgs.elms(), 0) << firstMessage();
  std::vector<StmtIns> v = code("t");
  // i=0; [L] i<3; ifnot X; r+=i; ++i; goto L; [X]
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[2].handler, Handler("goto cond n 1"));
  // The last jump has one operand, so it is 8 + 12 = 20 bytes long. The exit label follows it,
  // which makes the target equal to the code's length, where no instruction starts.
  EXPECT_EQ(v[2].ops[0].offset, v[5].at + 20); // X: the end of the code
  EXPECT_EQ(v[5].handler, GotoHandler());
  // The jump back must land after the initialiser at v[0]; landing on it would set i to 0 again in
  // each round.
  EXPECT_EQ(v[5].ops[0].offset, v[1].at); // L: the comparison
}

TEST_F(StatementEmission, AConditionalJumpToTheNextLabelKeepsOnlyTheCondition) {
  build("int r; int g(){ ++r; return r; } void t(){ g(); }");
  ASSERT_EQ(msgs.elms(), 0) << firstMessage();
  // t's statement made into "ifnot 2" right before label 2
  Symbol*  t = func("t");
  // flat holds the list of the function compiled last. The source declares t after g, so the first
  // command here is t's call.
  Command& statement = flat[0];
  ASSERT_EQ(statement.type, CMD_EXPR);
  Memc<Command> list;
  Add(list, CMD_GOTO_COND_N, 2).expr_first = statement.expr_first;
  list.last().expr_last = statement.expr_last;
  Add(list, CMD_LABEL, 2);
  // The copied command refers to its expression by token indices, so this compiler needs the
  // source's own tokens, unlike the one in emit.
  Compiler c(&msgs, &src->tokens, src, ctx.get());
  // Label 2 is accepted only when the count is at least 3.
  c.labels = 3;
  Mems<Byte> out;
  CompileCommands(c, list, out, t, nullptr);
  EXPECT_EQ(msgs.elms(), 0) << firstMessage();
  std::vector<StmtIns> v = Instructions(out);
  ASSERT_FALSE(v.empty());
  // g returns an int, so a test that was wrongly kept would use the int form of the conditional
  // jump.
  for (const StmtIns& i : v) EXPECT_NE(i.handler, GotoCondNHandler(BasicType(VAR_INT)));
  EXPECT_EQ(v.back().handler, CallHandler(false, true)); // the call still runs
}

TEST_F(StatementEmission, DefinitionsOfBasicValuesAndReferences) {
  build("void t(){ int a; const int k = 5; int& b = a; }");
  ASSERT_EQ(msgs.elms(), 0) << firstMessage();
  std::vector<StmtIns> v = code("t");
  // a: nothing; k: one assignment; b: "set addr stack" of b's slot and a
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].handler, Handler("void operator=(int,int)"));
  EXPECT_EQ(v[0].ops[1].kind, OPERAND_IMMEDIATE);
  EXPECT_EQ(v[0].ops[1].offset, 5);
  // A reference's slot holds an address. The instruction therefore takes the slot as a plain
  // number to write to, and the variable a as a stack operand whose address is stored.
  EXPECT_EQ(v[1].handler, SetAddrStackHandler());
  EXPECT_EQ(v[1].ops[0].kind, OPERAND_IMMEDIATE);
  EXPECT_EQ(v[1].ops[1].kind, OPERAND_STACK);
  EXPECT_EQ(v[1].ops[0].offset, 8);  // b's slot, after k (0) and a (4), pointer-aligned
  EXPECT_EQ(v[1].ops[1].offset, 16); // a, mapped when first used: after b
}

TEST_F(StatementEmission, DestructorsOfScriptAndEngineClasses) {
  build(std::string(COUNTED_T) + "void t(){ T a; } void u(){ T a; return; }");
  ASSERT_EQ(msgs.elms(), 0) << firstMessage();
  std::vector<StmtIns> v = code("t");
  ASSERT_EQ(v.size(), 2u); // the constructor and the destructor, both script methods on a
  EXPECT_EQ(v[0].handler, CallHandler(true, false));
  EXPECT_EQ(v[1].handler, CallHandler(true, false));
  EXPECT_EQ(v[1].ops[1].kind, OPERAND_STACK);
  // The same stack offset in both calls shows that the destructor runs on the object the
  // constructor made.
  EXPECT_EQ(v[1].ops[1].offset, v[0].ops[1].offset);
  EXPECT_NE(v[0].ops[0].offset, v[1].ops[0].offset); // "T" and "~T" are different functions
  // a bare return: the destructor, the jump to the return label, then the
  // end label's own destructor for the path that falls off the end
  std::vector<StmtIns> w = code("u");
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[1].ops[0].offset, v[1].ops[0].offset);
  EXPECT_EQ(w[2].handler, GotoHandler());
  // The target has to lie beyond w[3]. If the return jumped to that instruction instead, a would
  // be destroyed twice.
  EXPECT_EQ(w[2].ops[0].offset, w[3].at + w[3].ops.size() * 12 + 8); // the return label: the code's end
  EXPECT_EQ(w[3].ops[0].offset, v[1].ops[0].offset);
  reset();

  // This class has the name of an engine class and declares no destructor of its own, so the
  // destructor has to be found among the engine's functions. It is parsed first because build
  // makes its own source the current one.
  Edit::Source& header = source({"namespace MV { struct Thread { int x; }; }"});
  header.header = true;
  build("void t(){}");
  Memc<Token*> none;
  Compiler     c(&msgs, &none, nullptr, ctx.get());
  SymbolPtr    thread;
  thread.find(SymbolNameToKey(MVTest::P("MV.Thread")));
  ASSERT_TRUE(thread);
  QualifiedType type;
  type.setBase(thread);
  Int        local = AddLocal(c, type, true, nullptr);
  Memc<Byte> out;
  Expression::Mem m;
  m.kind = EXPR_MEM_LOCAL;
  m.index = local;
  // Mapping gives the local its place on the stack, which the destructor's operand then refers to.
  MapLocal(c, m, true);
  c.destroy.clear();
  CompileDestructor(type, nullptr, c, out, true, local, nullptr);
  EXPECT_EQ(msgs.elms(), 0) << firstMessage();
  std::vector<StmtIns> d = Instructions(out);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].handler, Handler("void MV.Thread.~Thread()"));
  // An engine destructor has its own handler, so no operand is needed to pick the function. The
  // script calls above carry that in operand 0 and the object in operand 1.
  ASSERT_EQ(d[0].ops.size(), 1u); // the object only
  EXPECT_EQ(d[0].ops[0].kind, OPERAND_STACK);
}

TEST_F(StatementEmission, SetConstStoresIntoAFreshAlignedSlot) {
  build("void t(){}");
  Memc<Token*> none;
  Compiler     c(&msgs, &none, nullptr, ctx.get());
  // An uneven start makes the alignment visible: 3 rounds up to 8 for a dbl, and the 8 bytes of
  // the value bring the stack to 16.
  c.stack_size = 3;
  Expression n;
  SetBasicType(n, VAR_DBL);
  SetTemporary(n, true, c);
  // The constant's value is read from the expression's text.
  n.text.set(MVTest::P("1.5"));
  Memc<Byte> out;
  CompileSetConst(n, c, out);
  EXPECT_EQ(msgs.elms(), 0) << firstMessage();
  std::vector<StmtIns> v = Instructions(out);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].handler, Handler("set const 8"));
  EXPECT_EQ(v[0].ops[0].kind, OPERAND_IMMEDIATE);
  EXPECT_EQ(v[0].ops[0].offset, 8);
  EXPECT_EQ(c.stack_size, 16);
  Dbl   half = 1.5;
  ULong bits;
  std::memcpy(&bits, &half, 8);
  // The 64 bits are split over two operand fields, the low half in offset and the high half in
  // offset2. For 1.5 the low half is 0 and the high half is 0x3FF80000, so the second check is the
  // one that proves the value arrived.
  EXPECT_EQ(UInt(v[0].ops[1].offset), UInt(bits));
  EXPECT_EQ(UInt(v[0].ops[1].offset2), UInt(bits >> 32));
}

// A returned value gives the same instructions and messages however many
// brackets enclose it (a value of a few hundred tokens is parsed within
// the statement's whole list, a shorter one alone).
TEST_F(StatementEmission, BracketsAroundAReturnedValueChangeNothing) {
  const std::string decls = "int a; dbl d; flt f; int* p; bool b; struct S { int v; }; S s; int one(){ return 1; } ";
  struct Row {
    const char* result;
    const char* value;
  };
  const Row rows[] = {
      {"int", "a*3+1"},   {"int", "d"},         {"int", "f*2"},      {"int", "a, 4"},          {"int", "a += 2"},
      {"int", "p ? 1 : 2"}, {"int", "b"},       {"int", "-a"},       {"int", "a++"},           {"int", "one() + one()"},
      {"bool", "a"},      {"bool", "d > 1"},    {"dbl", "a"},        {"flt", "d"},             {"int*", "p"},
      {"int*", "null"},   {"int*", "&a"},       {"byte", "257"},     {"char", "a"},            {"int", "s.v"},
      {"int", "s"},       {"int", "int"},       {"int", "1 2"},      {"int", "a b"},           {"int", "p"},
      {"int*", "a"},      {"int", "unknown"},   {"int", "a +"},      {"int", "(int)d"},        {"int", "sizeof(a)"},
  };
  // 130 brackets on each side add 260 tokens, enough for the longer parsing path, while the depth
  // stays below the limit of 255 that MessagesOfStatements checks.
  const std::string open(130, '('), close(130, ')');
  for (const Row& row : rows) {
    std::vector<Byte>        code[2];
    std::vector<std::string> said[2];
    for (int wrapped = 0; wrapped < 2; wrapped++) {
      build(decls + row.result + " g(){ return " + (wrapped ? open : "") + row.value + (wrapped ? close : "") + "; }");
      const Mems<Byte>& bytes = program->functions[func("g")->frameOffset].code;
      // The bytes are copied because reset destroys the program that owns them. A fresh program
      // for each build also gives both versions the same function numbers and heap offsets,
      // without which equal code could differ in its operands.
      code[wrapped].assign(bytes.data(), bytes.data() + bytes.elms());
      said[wrapped] = messages();
      reset();
    }
    // Two empty results would compare equal and prove nothing, so the plain form must give code or
    // a message.
    EXPECT_FALSE(code[0].empty() && said[0].empty()) << row.value;
    EXPECT_EQ(code[0], code[1]) << row.result << " g(){ return " << row.value << "; }";
    EXPECT_EQ(said[0], said[1]) << row.result << " g(){ return " << row.value << "; }";
  }
}

TEST_F(StatementEmission, MessagesOfStatements) {
  struct Row {
    const char* code;
    const char* message;
  };
  const Row rows[] = {
      {"int r; void t(){ r = ; }", "Can't compile tokens"},
      {"int f(){ return; }", "Function must return a value"},
      {"void f(){ return 1; }", "Function can't return a value"},
      {"int f(){ while(1){} }", "Function does not return a value"},
      {"int& f(){ return 5; }", "Can't initialize 'int &' from 'const int'"},
      {"int& f(){ return ; ; }", "Function must return a value"},
      {"void f(){ break; }", "Invalid 'break'"},
      {"void f(){ continue; }", "Invalid 'continue'"},
      {"int r; void f(){ switch(r){} }", "Unsupported CMD_TYPE"},
      {"struct S { int v; S(){} }; int r; void f(){ S s; if(s) r = 1; }", "Can't convert to bool"},
      {"int r; void f(){ if(r = ) r = 1; }", "Can't compile tokens"},
      {"int r; void f(){ if(int a = 1, b = 2) r = 1; }", "Multiple variable definition inside condition is invalid"},
      {"int r; void f(){ if(int g(int a)) r = 1; }", "Invalid symbol declaration inside condition"},
  };
  for (const Row& row : rows) {
    build(row.code);
    EXPECT_TRUE(has(row.message)) << row.code << " gave " << ::testing::PrintToString(messages());
    // Only the first message's kind is checked; later ones may follow from the same mistake.
    for (const CompileMessage& m : {msgs[0]}) EXPECT_EQ(m.type, COMPILE_ERROR) << row.code;
    reset();
  }
  // A function whose only return has no value is not told twice.
  build("int f(){ return; }");
  EXPECT_FALSE(has("Function does not return a value"));
  reset();
  // The statement's brackets count: 255 around the value are allowed, 256 are not.
  for (int depth : {255, 256}) {
    build("int f(){ return " + std::string(size_t(depth), '(') + "1" + std::string(size_t(depth), ')') + "; }");
    EXPECT_EQ(has("Compiler recursive loop"), depth == 256) << depth;
    reset();
  }
}

TEST_F(StatementEmission, MessagesOfHandMadeJumpsAndLabels) {
  build("void t(){}");
  struct Row {
    Int         type, label;
    const char* message;
  };
  // A jump and a label have separate range checks with their own texts. The group is here because
  // lowering dissolves blocks into labels, so emission has no form for one.
  const Row rows[] = {
      {CMD_GOTO, 99, "Unknown label for 'goto' command"},
      {CMD_GOTO, -1, "Unknown label for 'goto' command"},
      {CMD_GOTO_COND, 99, "Unknown label for 'goto conditional' command"},
      {CMD_GOTO_COND_N, 99, "Unknown label for 'goto conditional' command"},
      {CMD_LABEL, 99, "Unknown label"},
      {CMD_GROUP, 0, "Unsupported CMD_TYPE"},
  };
  for (const Row& row : rows) {
    Memc<Command> list;
    Add(list, row.type, row.label);
    // Labels 0 and 1 are both placed, so the row's own command is the only possible cause of a
    // message, and exactly one is expected.
    Add(list, CMD_LABEL, 0);
    Add(list, CMD_LABEL, 1);
    emit(list, 2);
    ASSERT_EQ(msgs.elms(), 1) << row.message;
    EXPECT_EQ(firstMessage(), row.message);
    msgs.clear();
  }
  // a label number no command places
  Memc<Command> list;
  Memc<Token*>  none;
  Compiler      c(&msgs, &none, nullptr, ctx.get());
  c.labels = 2;
  Add(list, CMD_LABEL, 0);
  // Label 1 is within the count of 2 but no command places it, and label 5 is outside the count;
  // both give -1 and the same message. Label 0 gives 0, the index of its command in the list.
  EXPECT_EQ(LabelCommand(c, list, 1, -1), -1);
  EXPECT_EQ(LabelCommand(c, list, 5, -1), -1);
  EXPECT_EQ(LabelCommand(c, list, 0, -1), 0);
  EXPECT_EQ(messages(), (std::vector<std::string>{"Invalid label index", "Invalid label index"}));
  msgs.clear();
  // a jump to a label that is never placed is refused, not left pointing anywhere
  Memc<Command> unplaced;
  // Label 1 is within the count, so it passes the check that refuses 99 above. The error comes
  // from looking for the label's command, which explains the different text.
  Add(unplaced, CMD_GOTO, 1);
  Add(unplaced, CMD_LABEL, 0);
  emit(unplaced, 2);
  EXPECT_EQ(messages(), (std::vector<std::string>{"Invalid label index"}));
  msgs.clear();
  // a result that is an array
  QualifiedType array = BasicType(VAR_INT);
  array.dims.setNum(1);
  array.dims[0] = 3;
  Memc<Command> ret;
  Command&      r = Add(ret, CMD_RETURN, 1);
  // emit supplies no tokens, so this range names nothing real. The one message expected is about
  // the array type, not about the value.
  r.expr_first = 0;
  r.expr_last = 0;
  Add(ret, CMD_LABEL, 0);
  Add(ret, CMD_LABEL, 1);
  emit(ret, 2, &array);
  EXPECT_EQ(messages(), (std::vector<std::string>{"Returning value not yet supported"}));
}

TEST_F(StatementEmission, MessagesOfDefinitions) {
  struct Row {
    const char* code;
    const char* message;
  };
  // The last row defines a global, so it is compiled by build's initGlobals; the others are
  // definitions inside a function body.
  const Row rows[] = {
      {"void t(){ int& q; }", "References must be initialized"},
      {"void t(){ int& q = 5; }", "Can't initialize 'int &' from 'const int'"},
      {"void t(){ int a = +; }", "Can't compile tokens"},
      {"void t(){ int a; int& q = a +; }", "Can't compile tokens"},
      {"void t(){ int a[2] = 5; }", "Variable initialization as array is not yet supported"},
      {"struct S { int v; S(){} }; void t(){ S s[2]; }", "Variable initialization as array is not yet supported"},
      {"struct S { int v; S(){} }; void t(){ S s = 1 2; }", "Can't compile tokens"},
      {"void t(){ int a = 1 2; }", "Can't compile tokens"},
      {"int a; int& q[2] = a;", "Arrays of references are not supported"},
  };
  for (const Row& row : rows) {
    build(row.code);
    EXPECT_TRUE(has(row.message)) << row.code << " gave " << ::testing::PrintToString(messages());
    reset();
  }
}

TEST_F(StatementEmission, MessagesOfDestructorsAndSlots) {
  build("struct P { int v; P(){} }; int& g = r; int r;");
  // Messages from the build are dropped because the next check compares the complete list.
  msgs.clear();
  Memc<Token*> none;
  Compiler     c(&msgs, &none, nullptr, ctx.get());
  Memc<Byte>   out;
  QualifiedType p;
  p.setBase(find("P", SYMBOL_CLASS));
  // P has a constructor but no destructor. The first call names a global object by its symbol,
  // with -1 for the local; the second names local 0 and no symbol. Neither may leave a partial
  // instruction in out.
  CompileDestructor(p, nullptr, c, out, false, -1, find("r", SYMBOL_VAR));
  QualifiedType ps = p;
  ps.dims.setNum(1);
  ps.dims[0] = 2;
  CompileDestructor(ps, nullptr, c, out, true, 0, nullptr);
  EXPECT_EQ(messages(), (std::vector<std::string>{"Destructor not found for P", "Destructor for arrays is not yet supported"}));
  EXPECT_EQ(out.elms(), 0);
  msgs.clear();

  // a global reference without a heap place
  Symbol* g = find("g", SYMBOL_VAR);
  // A negative frameOffset means that the global has no place in the heap. initGlobals skips such
  // globals, so CreateVar is called directly here.
  g->frameOffset = -1;
  Expression v;
  CreateVar(c, *g, v, g->declaringToken(), out);
  EXPECT_TRUE(has("Global variable heap offset is invalid")) << ::testing::PrintToString(messages());
  msgs.clear();

  // a constant wider than any "set const" form
  Expression wide;
  wide.type = BasicType(VAR_INT);
  wide.type.dims.setNum(1);
  wide.type.dims[0] = 3;
  wide.instance = true;
  SetTemporary(wide, true, c);
  wide.text.set(MVTest::P("0"));
  Int before = c.stack_size;
  CompileSetConst(wide, c, out);
  EXPECT_TRUE(has("CompileSetConst invalid expression size")) << ::testing::PrintToString(messages());
  // The slot is taken before the size is refused, so the stack still grows by three ints of 4
  // bytes, 12 in all.
  EXPECT_EQ(c.stack_size, before + 12);
}
} // namespace StatementTest

namespace StatementTest {
TEST_F(StatementEmission, MessagesPointAtTheirTokens) {
  struct Row {
    const char* code;
    const char* message;
    const char* token; // the text of the token the message is at; "" for none
  };
  // The same faulty value, 1 2, is reported at the closing semicolon in a statement but at its
  // first token in a definition. Messages about a condition or a switch point at the closing
  // bracket.
  const Row rows[] = {
      {"int f(){ return; }", "Function must return a value", ";"},
      {"void f(){ return 1; }", "Function can't return a value", ";"},
      {"int r; void f(){ r = 1 2; }", "Can't compile tokens", ";"},
      {"int r; void f(){ switch(r){} }", "Unsupported CMD_TYPE", ")"},
      {"struct S { int v; S(){} }; int r; void f(){ S s; while(s) r = 1; }", "Can't convert to bool", ")"},
      {"int& f(){ return 5; }", "Can't initialize 'int &' from 'const int'", "5"},
      {"int f(){ while(1){} }", "Function does not return a value", "f"},
      {"void f(){ break; }", "Invalid 'break'", ""},
      {"void t(){ int& q; }", "References must be initialized", "q"},
      {"void t(){ int a = 1 2; }", "Can't compile tokens", "1"},
  };
  for (const Row& row : rows) {
    build(row.code);
    const CompileMessage* found = nullptr;
    for (Int i = 0; i < msgs.elms() && !found; i++)
      if (Txt(msgs[i].text) == row.message) found = &msgs[i];
    ASSERT_TRUE(found) << row.code << " gave " << ::testing::PrintToString(messages());
    // A message without a token counts as an empty text, which is how the row for break expects
    // none.
    EXPECT_EQ(found->token ? Txt(found->token->text.asStr()) : std::string(), row.token) << row.code;
    if (found->token) {
      EXPECT_EQ(found->source, src) << row.code;
    }
    reset();
  }
}
} // namespace StatementTest
