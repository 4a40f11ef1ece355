/*
 * Checks how the script compiler types an assignment and picks the instruction for it. A test
 * builds two operand nodes, joins them under an operator token and compiles the result, which
 * leaves the operation in func[0] with its handler and parameters. The returned kind is 6 for
 * equal types, 4 for a converted value and 0 where no conversion kind applies or the assignment is
 * refused. Refusals are also checked by their message and the token it points at. The last test
 * covers taking an address and following a pointer, which change a node in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler_fixture.h"
#include "script/compiler/expression_compile.h"
#include "script/instruction_pickers.h"
#include "script/script_table.h"

using namespace CompilerTest;

namespace {
class AssignmentsTest : public CompilerFixture {
 protected:
  // a op b typed: the result, with its operation node.
  Int assign(Expression& r, Expression& a, const char* op, Expression& b) {
    // The operator text has to be on the operation node before CompileAssignment, which works from
    // the node alone and gets no operator argument.
    SetOperatorText(MakeOperation(r, nullptr, &token(op, TOKEN_OPERATOR), {&a, &b}), P(op));
    return CompileAssignment(r, c());
  }
  // Bit 0 of constBits makes the pointed-to value const, not the pointer: pointer(VAR_INT, 1) is a
  // const int*.
  QualifiedType pointer(Int varType, UInt constBits = 0) {
    QualifiedType t = BasicType(varType);
    t.ptrs = 1;
    t.constBits = Byte(constBits);
    return t;
  }
};
} // namespace

TEST_F(AssignmentsTest, BasicSidesTakeTheirOperatorFormsAndKinds) {
  struct Row {
    Int         a, b;
    const char* op;
    const char* signature;
    Int         kind;
  };
  // The signatures name storage types, so a char appears as ushort and a char8 as byte. A bool on
  // the right is read as byte when the left side is an int, but as bool when both sides are bool.
  const Row rows[] = {
      {VAR_BOOL, VAR_BOOL, "=", "void operator=(bool,bool)", 6},
      {VAR_INT, VAR_BOOL, "=", "void operator=(int,byte)", 4},
      {VAR_BOOL, VAR_CHAR, "=", "void operator=(bool,ushort)", 0}, // kind 0, handler kept
      {VAR_CHAR, VAR_INT, "=", "void operator=(ushort,int)", 4},
      {VAR_CHAR8, VAR_CHAR, "=", "void operator=(byte,ushort)", 4},
      {VAR_FLT, VAR_CHAR, "=", "void operator=(flt,ushort)", 0},
      {VAR_INT, VAR_FLT, "+=", "void operator+=(int,flt)", 4},
      {VAR_BOOL, VAR_INT, "|=", "void operator|=(bool,int)", 4},
  };
  for (const Row& r : rows) {
    Expression a, b, result;
    variable(a, r.a);
    variable(b, r.b);
    Long aIndex = a.mem.index;
    EXPECT_EQ(assign(result, a, r.op, b), r.kind) << r.signature;
    const Expression& f = result.func[0];
    InstructionHandler wanted = FindScriptFunc(P(r.signature));
    ASSERT_NE(wanted, nullptr) << r.signature;
    EXPECT_EQ(f.handler, wanted) << r.signature;
    msgs.clear();
    EXPECT_EQ(f.flags, 0);
    EXPECT_EQ(BasicVarType(result.type), r.a);
    EXPECT_EQ(result.mem.index, aIndex); // the value is the left side itself
    EXPECT_TRUE(result.instance);
  }
}

TEST_F(AssignmentsTest, ConstantsFoldAndConstTargetsRefuse) {
  Expression a, b, r;
  constant(a, VAR_INT, "");
  // Constants are made const, which would refuse the assignment before any folding; the flag is
  // lifted so that the value 300 can move into the left side.
  a.type.setConst(false);
  number(b, "300");
  EXPECT_EQ(assign(r, a, "=", b), 6);
  EXPECT_TRUE(r.known());
  EXPECT_EQ(text(r), "300");

  Expression ca, cb, cr;
  variable(ca, VAR_INT);
  ca.type.setConst(true);
  variable(cb, VAR_INT);
  EXPECT_EQ(assign(cr, ca, "=", cb), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Can't modify a const value"});
  // The error is placed on the result's own token, which is the operator, and not on the const
  // operand.
  EXPECT_EQ(msgs[0].token, cr.origin);
  msgs.clear();
  {
    // The trial silences messages until the end of this block, yet the assignment is still refused
    // with 0.
    Compiler::ConversionTrial quiet(c());
    Expression qa, qb, qr;
    variable(qa, VAR_INT);
    qa.type.setConst(true);
    variable(qb, VAR_INT);
    EXPECT_EQ(assign(qr, qa, "=", qb), 0);
  }
  EXPECT_EQ(msgs.elms(), 0);
  // Left off for the rest of the test, so the strict cases have to come before it.
  c().strict = false; // the editor's typing checks less
  Expression la, lb, lr;
  variable(la, VAR_INT);
  la.type.setConst(true);
  variable(lb, VAR_INT);
  EXPECT_EQ(assign(lr, la, "=", lb), 6);
  EXPECT_EQ(msgs.elms(), 0);
}

TEST_F(AssignmentsTest, PointerSteps) {
  // A constant step counts in bytes, as an unsigned "+=" of the pointer.
  Expression p, three, r;
  // The step is scaled while compiling: 3 ints of 4 bytes give the constant 12, and no
  // multiplication is left for run time.
  variable(p, pointer(VAR_INT));
  number(three, "3");
  EXPECT_GE(assign(r, p, "+=", three), 0);
  const Expression& f = r.func[0];
  EXPECT_EQ(text(f.params[1]), "12");
  EXPECT_EQ(f.handler, FindScriptFunc(u"void operator+=(ulong,int)"));

  // A variable step takes "add ptr" with the element size as a constant.
  Expression q, i, s;
  // The minus sign goes into the element size, so q -= i becomes adding i times -8. The handler is
  // chosen by the type of the index, here a signed 4-byte int.
  variable(q, pointer(VAR_DBL));
  variable(i, VAR_INT);
  assign(s, q, "-=", i);
  const Expression& g = s.func[0];
  EXPECT_EQ(g.handler, AddPtrHandler(BasicType(VAR_INT)));
  EXPECT_EQ(g.handler, FindScriptFunc(u"add ptr 4s"));
  ASSERT_EQ(g.params.elms(), 3);
  EXPECT_EQ(text(g.params[2]), "-8");
  EXPECT_EQ(BasicVarType(g.params[2].type), VAR_INT);

  // A step of bytes is the pointer's integer arithmetic.
  Expression b, one, t;
  // With an element size of 1 there is nothing to scale, so the short is added directly and no
  // third parameter is needed.
  variable(b, pointer(VAR_BYTE));
  variable(one, VAR_SHORT);
  assign(t, b, "+=", one);
  EXPECT_EQ(t.func[0].handler, FindScriptFunc(u"void operator+=(ulong,short)"));

  Expression v, fl, u;
  variable(v, pointer(VAR_INT));
  variable(fl, VAR_FLT);
  // A fractional step has no meaning in elements. The message points at the step's token, not at
  // the operator.
  EXPECT_EQ(assign(u, v, "+=", fl), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Invalid offset for the += operator"});
  EXPECT_EQ(msgs[0].token, u.func[0].params[1].origin);
}

TEST_F(AssignmentsTest, PointerAssignments) {
  struct Row {
    QualifiedType a, b;
    Int           kind;
    const char*   message;
  };
  QualifiedType nullType = BasicType(VAR_NULL);
  nullType.ptrs = 1;
  // Adding const to the pointed-to value keeps kind 6, while dropping it is refused even on the
  // way to void*, which would otherwise give 4. A plain int on the right counts as a different
  // pointer type. With a long on the left the pointer rules don't apply, and the search for an
  // operator fails instead.
  const Row rows[] = {
      {pointer(VAR_INT), pointer(VAR_INT), 6, ""},
      {pointer(VAR_INT, 1), pointer(VAR_INT), 6, ""},
      {pointer(VAR_INT), nullType, 4, ""},
      {pointer(VAR_VOID), pointer(VAR_INT), 4, ""},
      {pointer(VAR_INT), pointer(VAR_VOID), 4, ""},
      {pointer(VAR_INT), pointer(VAR_INT, 1), 0, "Lost const"},
      {pointer(VAR_VOID), pointer(VAR_INT, 1), 0, "Lost const"},
      {pointer(VAR_INT), pointer(VAR_SHORT), 0, "Can't set pointer to a different type"},
      {pointer(VAR_INT), BasicType(VAR_INT), 0, "Can't set pointer to a different type"},
      {BasicType(VAR_LONG), pointer(VAR_INT), 0, "No function/operator found able to process command"},
  };
  for (const Row& r : rows) {
    msgs.clear();
    Expression a, b, result;
    variable(a, r.a);
    variable(b, r.b);
    EXPECT_EQ(assign(result, a, "=", b), r.kind) << r.message;
    EXPECT_EQ(messages(), *r.message ? std::vector<std::string>{r.message} : std::vector<std::string>{});
    if (r.kind) {
      // Whatever they point to, the accepted pointers are copied as one 8-byte unsigned value.
      EXPECT_EQ(result.func[0].handler, FindScriptFunc(u"void operator=(ulong,ulong)"));
    }
  }
}

TEST_F(AssignmentsTest, AddressAndIndirectionCancel) {
  Expression x, address;
  variable(x, VAR_INT);
  Long local = x.mem.index;
  Expression copy;
  copy.copy(x);
  ASSERT_TRUE(TakeAddress(copy, c()));
  EXPECT_EQ(copy.type.ptrs, 1);
  // The address itself is const, since it can't be assigned to, but the int behind it stays
  // writable because the variable was not const.
  EXPECT_TRUE(copy.type.isConst() && !copy.type.levelConst(0));
  EXPECT_EQ(copy.func[0].handler, AddressOfHandler());
  EXPECT_EQ(copy.func[0].flags, CALL_RESULT);
  // *&x is x again, without an instruction.
  ASSERT_TRUE(Dereference(copy, c()));
  EXPECT_EQ(copy.func.elms(), 0);
  EXPECT_EQ(copy.mem.index, local);
  EXPECT_EQ(BasicVarType(copy.type), VAR_INT);

  // *p of a pointer in memory is a reference to p's memory.
  Expression p;
  variable(p, BasicType(VAR_INT));
  p.type.ptrs = 1;
  Long pl = p.mem.index;
  ASSERT_TRUE(Dereference(p, c()));
  // Following the pointer costs no instruction. The node keeps p's memory and is now read as a
  // reference through it, with the pointer's own node kept as parent.
  EXPECT_TRUE(p.type.isRef());
  EXPECT_EQ(p.type.ptrs, 0);
  EXPECT_EQ(p.mem.index, pl);
  EXPECT_EQ(p.func.elms(), 0);
  ASSERT_EQ(p.parent.elms(), 1);
  Expression n, temp;
  number(temp, "4");
  // A literal has no lasting memory to point at, and an int has no pointer level to remove. Both
  // return false and leave a message, in the order of the calls.
  EXPECT_FALSE(TakeAddress(temp, c()));
  variable(n, VAR_INT);
  EXPECT_FALSE(Dereference(n, c()));
  EXPECT_EQ(messages(), (std::vector<std::string>{"Can't take address of a temporary", "Invalid * operator"}));
}
