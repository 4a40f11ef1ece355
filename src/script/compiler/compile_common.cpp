/*
 * Gives the operation compilers their common steps: checking and building operation nodes,
 * appending constants, classifying types and failing quietly. The failure helpers return 0, so a
 * caller can return their result directly as its own.
 */
#include "script/compiler/compile_common.h"

#include <cstring>
#include <new>

#include "edit/code/symbol.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/constant_values.h"
#include "script/compiler/expression_compile.h"
#include "script/compiler/expression_memory.h"
#include "script/compiler/expression_typing.h"

namespace MV {
Bool CompileStart(Expression& r, Compiler& c) {
  if (r.func.elms() != 1) {
    CompileError(c, u"Invalid token", r.origin);
    return false;
  }
  Expression& f = r.func[0];
  r.origin = f.origin;
  // Merged rather than assigned, so a mark already on r is kept.
  r.target |= f.target;
  r.instance = true;
  return true;
}

Int QuietFailure(Compiler& c, const Str& text, Token* at) {
  if (!c.quiet) CompileError(c, text, at);
  return 0;
}
Int QuietFailure(Compiler& c, CChar* text, Token* at) {
  if (!c.quiet) CompileError(c, text, at);
  return 0;
}
Int QuietFailure(Compiler& c, CChar8* text, Token* at) {
  if (!c.quiet) CompileError(c, text, at);
  return 0;
}

void AddIntConstant(Expression& f, Long value, Compiler& c) {
  Int n = f.params.elms();
  f.params.setNum(n + 1);
  Expression& k = f.params[n];
  // A value outside the int range becomes a long: 2147483647 is still an int, 2147483648 is not.
  Bool        small = value >= INT32_MIN && value <= INT32_MAX;
  SetBasicType(k, small ? VAR_INT : VAR_LONG);
  SetTemporary(k, true, c);
  k.text.set(ConstantText(small ? VAR_INT : VAR_LONG, ULong(value)));
  k.origin = f.origin;
}

Bool IsIntegral(const QualifiedType& type) {
  Int vt = BasicVarType(type);
  // The range test depends on the order of the VAR_ values: a type placed between VAR_BOOL and
  // VAR_ULONG counts as integral.
  return (vt >= VAR_BOOL && vt <= VAR_ULONG) || vt == VAR_CHAR8 || vt == VAR_CHAR || vt == VAR_ENUM;
}

QualifiedType ElementType(const QualifiedType& t) {
  QualifiedType e = t;
  e.flags &= ~QTF_REFERENCE;
  // Array dimensions go before pointer levels: an array of int* gives int*, and that gives int. A
  // type with neither comes back without its reference flag only.
  if (e.dims.elms()) e.dims.setNum(e.dims.elms() - 1);
  else if (e.ptrs > 0) e.ptrs--;
  return e;
}

Int ElementSize(const QualifiedType& pointer) { return ElementType(pointer).size(false); }

Int NoOperatorFound(Compiler& c, Token* at) {
  return QuietFailure(c, u"No function/operator found able to process command", at);
}

namespace {
// A node that had operands: exchanged with them (rare, so out of the way of
// the usual path).
[[gnu::noinline]] void SwapOperands(Expression& f, std::initializer_list<Expression*> operands) {
  f.params.setNum(Int(operands.size()));
  Int i = 0;
  for (Expression* e : operands) Swap(f.params[i++], *e);
}
} // namespace

// Takes the operands' contents and leaves other nodes in their place, so callers must read what
// they need from them first. The returned reference points into r.func.
Expression& MakeOperation(Expression& r, CChar* op, Token* at, std::initializer_list<Expression*> operands) {
  r.func.setNum(1);
  Expression& f = r.func[0];
  if (op) SetOperatorText(f, op);
  f.origin = at;
  r.origin = at;
  if (f.params.elms()) {
    SwapOperands(f, operands);
    return f;
  }
  // Each operand's bytes move into the new list once and an empty node is
  // built where it was: the same as swapping with empty nodes, without
  // building those first.
  f.params.setNumRaw(Int(operands.size()));
  Int i = 0;
  for (Expression* e : operands) {
    std::memcpy(static_cast<void*>(&f.params[i++]), static_cast<const void*>(e), sizeof(Expression));
    // The list now owns what the bytes refer to, so the operand is built anew without running its
    // destructor, which would release it.
    new (e) Expression();
  }
  return f;
}
} // namespace MV
