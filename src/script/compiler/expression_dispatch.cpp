// The typing of one operation, by what its operation node names: a keyword,
// a type applied to operands, a function, or an operator by its operand
// count.
#include "edit/code/symbol.h"
#include "script/compiler/compile_calls.h"
#include "script/compiler/compile_common.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/expression_compile.h"

namespace MV {
namespace {
Bool IsCastKeyword(const BStr& t) {
  return t == "sizeof" || t == "typeid" || t == "static_cast" || t == "const_cast" || t == "reinterpret_cast" ||
         t == "dynamic_cast";
}

// Indexing and object calls are picked by opCode before operands are counted, because their object
// sits in f.parent: a[i] has one entry in params and would otherwise go to CompileUnary.
Int CompileOperator(Expression& r, Compiler& c) {
  Expression& f = r.func[0];
  if (f.opCode == OPC_INDEX) return CompileIndex(r, c);
  if (f.opCode == OPC_CALL) return CompileClassCall(r, c);
  switch (f.params.elms()) {
    case 1: return CompileUnary(r, c);
    case 2: {
      if (!IsAssignmentCode(f.opCode)) return CompileBinary(r, c);
      const QualifiedType& a = f.params[0].type;
      const QualifiedType& b = f.params[1].type;
      // The right side may also be an array, the left side may not; any other pair is left to the
      // class operators.
      if (a.isBasicOrPtr() && (b.isBasicOrPtr() || b.isArray())) return CompileAssignment(r, c);
      Bool found = false;
      Int  q = CompileClassOperator(r, c, found);
      // A q of 0 from an operator that was found is returned as it is; NoOperatorFound is for
      // found still false.
      return found ? q : NoOperatorFound(c, r.origin);
    }
    case 3: return CompileTernary(r, c);
    default: CompileError(c, u"Invalid parameter number for operator", r.origin); return 0;
  }
}
} // namespace

Int CompileExpression(Expression& r, Compiler& c) {
  if (!CompileStart(r, c)) return 0;
  Expression& f = r.func[0];
  if (f.op) return CompileOperator(r, c);
  Symbol* s = f.symbol;
  // A node with one of these texts but a symbol of another kind falls through to the function and
  // type cases below.
  if (IsCastKeyword(f.text) && (!s || s->type == SYMBOL_KEYWORD)) return CompileKeyword(r, c);
  if (s && (s->type == SYMBOL_FUNC_LIST || s->type == SYMBOL_FUNC)) return CompileFuncCall(r, c);
  if (s && !f.instance && f.type.base) return CompileTypeApplied(r, c);
  CompileError(c, u"Invalid token", r.origin);
  return 0;
}
} // namespace MV
