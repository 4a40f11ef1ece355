// Typing of the built-in operators and their instructions as emission
// writes them: indexes, pointer arithmetic, casts, calls of script
// functions with their parameter areas, overloads, defaults and templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "parse_fixture.h"
#include "script/code_instruction.h"
#include "script/compiler/compile_calls.h"
#include "script/compiler/emit_expression.h"
#include "script/compiler/expression_compile.h"
#include "script/instruction_pickers.h"
#include "script/script_table.h"

using namespace ParseTest;

namespace {
// One emitted instruction copied out of the byte buffer, with its handler resolved and its
// operands in a vector, so a test can compare both without knowing the byte layout.
struct Ins {
  InstructionHandler        handler;
  std::vector<CodeOperand> ops;
};

// A test describes its script functions, locals and expression with code(), then compile() types
// and emits the expression. The checks look at two results: the expression tree, with its types,
// constants and places, and the instructions decoded from buffer.
class TypingEmission : public ParseFixture {
 protected:
  Memc<Byte> buffer;

  // The expression parsed (2 expected) and emitted.
  void compile(Expression& e) {
    // A failed ASSERT leaves only this helper, so the calling test goes on, with buffer still as
    // the previous compile left it.
    ASSERT_EQ(parse(e), 2) << (msgs.elms() ? messages()[0] : "");
    buffer.clear();
    EXPECT_TRUE(EmitExpression(e, c(), buffer)) << (msgs.elms() ? messages()[0] : "");
  }
  std::vector<Ins> instructions() {
    std::vector<Ins> v;
    for (Int at = 0; at < buffer.elms();) {
      CodeInstruction& i = InstructionAt(buffer, at);
      // The buffer holds a handler as an index into ScriptHandlers; the tests compare the handler
      // found there.
      Ins              x{ScriptHandlers[i.handler], {}};
      for (Int k = 0; k < i.operands; k++) x.ops.push_back(i.op()[k]);
      v.push_back(x);
      // The length varies with the number of operands, so the walk has to step by the size of the
      // instruction just read.
      at += i.size();
    }
    return v;
  }
  static InstructionHandler H(const char* text) { return FindScriptFunc(MVTest::P(text)); }
  // The expression must name a local itself, since mem.index picks the entry in c().locals. Ask
  // after emission, because a local gets its place in the frame when it is first used.
  Int localOffset(const Expression& e) { return c().locals[Int(e.mem.index)].offset; }
};
} // namespace

// A constant index far out of range wraps the byte offset as address
// arithmetic does instead of overflowing while compiling.
TEST_F(TypingEmission, ConstantIndexOffsetWraps) {
  // The expected offset is the index times 4, the size of an int, kept to 64 bits. The last row
  // makes 2^65 - 4, which leaves -4.
  struct Case {
    const char* index;
    Long        offset;
  } cases[] = {
      {"arr[-2]", -8},
      {"arr[4611686018427387905]", 4},         // (2^62 + 1) * 4 = 2^64 + 4
      {"arr[-4611686018427387903]", 4},        // (-2^62 + 1) * 4 = -2^64 + 4
      {"arr[9223372036854775807]", -4},        // (2^63 - 1) * 4
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.index);
    code("", "int arr[10];", k.index);
    Expression e;
    compile(e);
    EXPECT_EQ(e.mem.kind, EXPR_MEM_LOCAL);
    EXPECT_EQ(e.mem.offset, k.offset);
  }
}

TEST_F(TypingEmission, ConstantIndexIsAMemberOffset) {
  code("", "int arr[10];", "arr[3]");
  Expression e;
  compile(e);
  EXPECT_EQ(e.mem.kind, EXPR_MEM_LOCAL);
  EXPECT_EQ(e.mem.offset, 12);
  // The index went into the operand's offset, 3 * 4 = 12, so the node has nothing left to do at
  // run time and the buffer stays empty.
  EXPECT_EQ(e.func[0].handler, NopHandler());
  EXPECT_TRUE(instructions().empty());
}

// The value of i is known only at run time, so one instruction adds i * 4 to the address of arr
// and stores the sum in a slot. The expression is then a reference, read and written through that
// slot.
TEST_F(TypingEmission, VariableIndexComputesTheElementAddress) {
  code("", "int arr[10]; int i;", "arr[i]");
  Expression e;
  compile(e);
  std::vector<Ins> v = instructions();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].handler, H("offset 4s"));
  ASSERT_EQ(v[0].ops.size(), 4u);
  EXPECT_EQ(v[0].ops[0].kind, OPERAND_STACK_REF); // the element's address goes into R
  EXPECT_EQ(v[0].ops[1].kind, OPERAND_STACK);     // arr
  EXPECT_EQ(v[0].ops[2].kind, OPERAND_STACK);     // i
  EXPECT_EQ(v[0].ops[3].kind, OPERAND_IMMEDIATE);
  EXPECT_EQ(v[0].ops[3].offset, 4);
  EXPECT_TRUE(e.type.isRef());
}

// Subtracting an integer is emitted as an add with a negative size: p - 2 scales 2 by -4 and moves
// the address 8 bytes back. For a difference of two pointers the size is the divisor, turning the
// distance in bytes into elements.
TEST_F(TypingEmission, PointerArithmetic) {
  struct Row {
    const char* expr;
    const char* handler;
    Int         size;
  };
  const Row rows[] = {
      // the instruction scales the index by the element size: p + 2 is 8 bytes on
      {"p + 2", "ptr add 4s", 4},
      {"p - 2", "ptr add 4s", -4},
      {"p + u", "ptr add 4u", 4},
      {"d - 1", "ptr add 4s", -8}, // dbl elements
      {"p - q", "ptr diff", 4},
  };
  for (const Row& r : rows) {
    code("", "int* p; int* q; uint u; dbl* d;", r.expr);
    Expression e;
    compile(e);
    std::vector<Ins> v = instructions();
    ASSERT_EQ(v.size(), 1u) << r.expr;
    EXPECT_EQ(v[0].handler, H(r.handler)) << r.expr;
    ASSERT_EQ(v[0].ops.size(), 4u) << r.expr;
    EXPECT_EQ(v[0].ops[3].offset, r.size) << r.expr;
    msgs.clear();
  }
}

// In both operands the & and the * cancel out, leaving p itself. The two addresses are then
// compared as unsigned 64-bit numbers.
TEST_F(TypingEmission, AddressOfAnIndirectionCostsNothing) {
  code("", "int* p; int x;", "&*p == *&p");
  Expression e;
  compile(e);
  std::vector<Ins> v = instructions();
  ASSERT_EQ(v.size(), 1u); // only the comparison
  EXPECT_EQ(v[0].handler, H("bool operator==(ulong,ulong)"));
}

// Elements of 4 and 8 bytes have handlers with the size built in, so the pointer is the only
// operand. Other sizes use the general handler, which takes the size as a second operand. A bool
// steps with the byte operator.
TEST_F(TypingEmission, PrefixStepsOfPointersAndIntegers) {
  struct Row {
    const char* expr;
    const char* handler;
    Int         operands;
  };
  const Row rows[] = {
      {"++p", "inc ptr 4", 1}, {"--d", "dec ptr 8", 1}, {"++v", "inc ptr n", 2},
      {"++i", "void operator++(int)", 1}, {"--b", "void operator--(byte)", 1},
  };
  for (const Row& r : rows) {
    code("struct V3{int a,b,c;}", "int* p; dbl* d; V3* v; int i; bool b;", r.expr);
    Expression e;
    compile(e);
    std::vector<Ins> v = instructions();
    ASSERT_EQ(v.size(), 1u) << r.expr;
    EXPECT_EQ(v[0].handler, H(r.handler)) << r.expr;
    EXPECT_EQ(Int(v[0].ops.size()), r.operands) << r.expr;
    if (r.operands == 2) {
      // V3 holds three ints, so its step is 3 * 4 = 12 bytes.
      EXPECT_EQ(v[0].ops[1].offset, 12);
    }
  }
  code("", "int i;", "i++");
  Expression post;
  // Parsed directly, because compile() would count the refusal of a postfix step as a failed test.
  parse(post);
  EXPECT_EQ(messages(), std::vector<std::string>{"This operator is not yet supported, try using ++x or --x"});
}

TEST_F(TypingEmission, ConstantsFoldWithoutInstructions) {
  code("", "int a;", "(1 + 2) * 3 + sizeof(dbl)");
  Expression e;
  compile(e);
  // (1 + 2) * 3 + 8 is worked out while parsing, and the result 17 is kept as the expression's
  // text.
  EXPECT_TRUE(e.known());
  EXPECT_EQ(Txt(e.text.asStr()), "17");
  EXPECT_TRUE(instructions().empty());
}

// No jump is emitted around the right side, so g() is called even when a is 0. The operator then
// reads two finished values.
TEST_F(TypingEmission, LogicalOperatorsComputeBothSides) {
  code("int g(){return 1;}", "int a;", "a && g()");
  Expression e;
  compile(e);
  std::vector<Ins> v = instructions();
  ASSERT_EQ(v.size(), 2u); // the call, then "&&" on both values
  EXPECT_EQ(v[0].handler, CallHandler(false, true));
  EXPECT_EQ(v[1].handler, H("bool operator&&(int,int)"));
}

TEST_F(TypingEmission, BasicCastStoresTheConvertedValue) {
  code("", "flt f; int i;", "f = -2.75, i = (int)f");
  Expression e;
  compile(e);
  EXPECT_EQ(msgs.elms(), 0);
  // Run it: i gets the truncated value.
  CodeFunc& func = program.functions.New();
  // The frame has to hold the locals and the temporaries that emission placed, so its size is
  // taken only after compile() and rounded up to 8 bytes.
  func.frameSize = AlignOffset(c().stack_size, 8);
  func.code.setNum(buffer.elms());
  std::memcpy(func.code.data(), buffer.data(), size_t(buffer.elms()));
  program.environment.create(program);
  ASSERT_TRUE(program.environment.run(func));
  // The root is the comma operator: its second parameter is the assignment to i, whose first
  // parameter is i itself.
  const Expression& assignI = e.func[0].params[1];
  Int               at = localOffset(assignI.func[0].params[0]);
  ASSERT_GE(at, 0);
  Int value = 0;
  // The function runs at the top level, so its frame starts at the bottom of the stack and i lies
  // at its own offset there. Truncation goes toward zero: -2.75 gives -2, not -3.
  std::memcpy(&value, program.environment.stack.data() + at, 4);
  EXPECT_EQ(value, -2);
}

TEST_F(TypingEmission, ScriptCallPlacesArgumentsInTheParameterArea) {
  code("void g(int x, flt y){}", "int a; flt b; byte pad;", "g(a + 1, b * 2)");
  Expression e;
  compile(e);
  std::vector<Ins> v = instructions();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[2].handler, CallHandler(false, false));
  const CodeOperand& callee = v[2].ops[0];
  // The call operand's second offset tells where the parameter area starts in the caller's frame.
  // Both sums are written straight into it, so no copies follow.
  Int                area = callee.offset2;
  EXPECT_EQ(area % 8, 0);
  EXPECT_EQ(v[0].ops[0].offset, area);        // a + 1 computed into the first slot
  EXPECT_EQ(v[1].ops[0].offset, area + 4);    // b * 2 into the second
  Symbol* g = e.func[0].symbol;
  EXPECT_EQ(callee.offset, g->frameOffset); // the callee by its index
  EXPECT_GE(callee.offset, 2);
}

TEST_F(TypingEmission, ReferenceParametersTakeAlignedAddressSlots) {
  code("void h(byte k, int& r){}", "int a;", "h(1, a)");
  Expression e;
  compile(e);
  std::vector<Ins> v = instructions();
  ASSERT_EQ(v.size(), 3u);
  Int area = v[2].ops[0].offset2;
  EXPECT_EQ(v[0].handler, H("set const 1")); // the constant straight into its slot
  EXPECT_EQ(v[0].ops[0].offset, area);
  EXPECT_EQ(v[1].handler, SetAddrStackHandler());
  // The byte parameter ends at area + 1, and the address slot moves up from there to the next
  // multiple of 8.
  EXPECT_EQ(v[1].ops[0].offset, area + 8); // 8 bytes, 8-aligned
  EXPECT_EQ(v[1].ops[1].kind, OPERAND_STACK);
  EXPECT_LT(v[1].ops[1].offset, area); // a was placed before the area
}

// An int argument fits the int overload exactly, while the flt one needs a conversion. In the
// second half both candidates narrow the int, so neither wins and the message lists the two as
// children.
TEST_F(TypingEmission, OverloadsChooseTheBestQuality) {
  code("int o(int x){return 1;} int o(flt x){return 2;}", "int i;", "o(i)");
  Expression e;
  ASSERT_EQ(parse(e), 2);
  Symbol* chosen = e.func[0].symbol;
  ASSERT_TRUE(chosen && chosen->params.elms() == 1);
  EXPECT_EQ(Txt(chosen->params[0]->value.base->name), "int");

  code("void o2(byte x){} void o2(short x){}", "int i;", "o2(i)");
  Expression tie;
  parse(tie);
  ASSERT_EQ(msgs.elms(), 1);
  EXPECT_EQ(Txt(msgs[0].text), "Multiple function candidates found for o2(int)");
  ASSERT_EQ(msgs[0].children.elms(), 2);
  EXPECT_EQ(msgs[0].children[0].type, 0);
}

TEST_F(TypingEmission, DefaultArgumentsAndTemplateDeduction) {
  code("int d(int x, int y = 5 * 2){return x;} template<typename T> T tf(T v){return v;}", "flt f;", "d(1) + tf(f)");
  Expression e;
  ASSERT_EQ(parse(e), 2) << (msgs.elms() ? messages()[0] : "");
  // The root is the +, with d(1) and tf(f) as its parameters. The call of d has the missing
  // argument filled in as a second parameter, already folded from 5 * 2 to 10.
  const Expression& call = e.func[0].params[0];
  ASSERT_EQ(call.func[0].params.elms(), 2);
  EXPECT_EQ(Txt(call.func[0].params[1].text.asStr()), "10");
  const Expression& deduced = e.func[0].params[1];
  ASSERT_TRUE(deduced.type.base);
  // T was deduced as flt from f, which makes the result of the call flt too.
  EXPECT_EQ(Txt(deduced.type.base->name), "flt");
  EXPECT_EQ(msgs.elms(), 0);
}

// A default that calls its own function without the argument does not
// compile (each call inside it would compile the default again, three
// calls a level here): the call ends with a message at once.
TEST_F(TypingEmission, DefaultCallingItsOwnFunctionDoesNotCompile) {
  code("int d(int x = d() + d() + d()){return x;}", "", "d()");
  Expression e;
  parse(e);
  std::vector<std::string> m = messages();
  EXPECT_EQ(std::count(m.begin(), m.end(), "Error compiling expression for default value"), 3); // one a call inside
  // The count above doesn't stop the test when it fails, so an empty list has to end it before
  // m[0] is read.
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m[0], "Error compiling expression for default value");
}

// V names a type here, so there is no object for m() to run on.
TEST_F(TypingEmission, MemberAccessNeedsAnObject) {
  code("struct V{int y; int m(){return y;}}", "", "V.m()");
  Expression e;
  parse(e);
  EXPECT_EQ(messages(), std::vector<std::string>{"Symbol can't be accessed from current space"});
}

// Each row breaks one rule, using the declarations shared by all rows. Only the first message is
// compared; others may follow it.
TEST_F(TypingEmission, MessagesOfTheBuiltIns) {
  struct Row {
    const char* expr;
    const char* message;
  };
  const Row rows[] = {
      {"arr[f]", "Invalid index for the [] operator"},
      {"i[0]", "Invalid object for the [] operator"},
      {"*i", "Invalid * operator"},
      {"&(i + 1)", "Can't take address of a temporary"},
      {"k = 1", "Can't modify a const value"},
      {"p - pf", "Can't perform pointer difference on different type of pointers"},
      {"p + f", "Invalid offset for the + operator"},
      {"pv + 1", "Unknown pointer size"},
      {"p = pf", "Can't set pointer to a different type"},
      {"pc = pk", "Lost const"},
      {"sizeof(i, i)", "Invalid number of parameters to 'sizeof'"},
      {"dynamic_cast<int>(i)", "Target for 'dynamic_cast' must be a pointer or a reference"},
      {"v && i", "Can't cast to bool"},
      {"int(i, i)", "Invalid number of parameters for cast to int"},
      {"-v", "No function/operator found able to process command"},
      {"g(i, i, i)", "Invalid parameters for function call int g(int a)"},
      {"static_cast<int, int>(i)", "Invalid number of template parameters to 'static_cast'"},
  };
  for (const Row& r : rows) {
    code("struct V{int y;} int g(int a){return a;}", "int arr[4]; int i; flt f; const int k; int* p; flt* pf; void* pv; int* pc; const int* pk; V v;",
         r.expr);
    Expression e;
    parse(e);
    ASSERT_GE(msgs.elms(), 1) << r.expr;
    EXPECT_EQ(Txt(msgs[0].text), r.message) << r.expr;
    // The next row reads msgs[0], so the messages of this one have to go first.
    msgs.clear();
  }
}

// length() is declared without a body in a source marked as a header, so it is called through its
// binding. That takes neither a parameter area nor a script call.
TEST_F(TypingEmission, EngineMethodCallIsOneInstruction) {
  Edit::Source& header = source({"typedef float Flt; namespace MV { struct Vec2 { Flt x, y; Flt length()const; }; }"}, true);
  header.header = true;
  code("", "MV.Vec2 v;", "v.length()");
  Expression e;
  compile(e);
  std::vector<Ins> v = instructions();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].handler, H("Flt MV.Vec2.length()const"));
  ASSERT_EQ(v[0].ops.size(), 2u); // [result, object]
  EXPECT_EQ(v[0].ops[0].kind, OPERAND_STACK);
  EXPECT_EQ(v[0].ops[1].kind, OPERAND_STACK);
  EXPECT_NE(v[0].ops[0].offset, v[0].ops[1].offset); // a fresh temporary for the result
}

// A computed argument can be written straight into its slot, but a plain local already has a place
// of its own, so an assignment copies it.
TEST_F(TypingEmission, NamedArgumentsAreCopiedIntoTheirSlots) {
  code("void g(int x, flt y){}", "int a; flt b;", "g(a, b)");
  Expression e;
  compile(e);
  std::vector<Ins> v = instructions();
  ASSERT_EQ(v.size(), 3u);
  Int area = v[2].ops[0].offset2;
  EXPECT_EQ(v[0].handler, H("void operator=(int,int)"));
  EXPECT_EQ(v[0].ops[0].offset, area);
  EXPECT_EQ(v[1].handler, H("void operator=(flt,flt)"));
  EXPECT_EQ(v[1].ops[0].offset, area + 4);
  // The int and the flt slot take 8 bytes, and a comes right behind them. A local bound to a
  // reference parameter is placed before the area instead.
  EXPECT_EQ(v[0].ops[1].offset, area + 8); // a itself, placed when first used
}

TEST_F(TypingEmission, MembersInsideMethodsGoThroughThis) {
  code("", "int k;", "k = w + 1", "W");
  Expression e;
  compile(e);
  EXPECT_EQ(msgs.elms(), 0);
  std::vector<Ins> v = instructions();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].handler, H("int operator+(int,int)"));
  // The operand's kind makes its offset count from the start of the method's object instead of the
  // frame. The second instruction stores the sum in k.
  EXPECT_EQ(v[0].ops[1].kind, OPERAND_OBJECT); // w of the method's object
  EXPECT_EQ(v[0].ops[1].offset, 0);
}
