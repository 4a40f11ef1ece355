#include "script/compiler/conversions.h"

#include "edit/code/symbol.h"
#include "script/compiler/compile_common.h"
#include "script/compiler/expression_compile.h"
#include "script/compiler/expression_memory.h"
#include "script/compiler/expression_typing.h"
#include "script/var_type_rules.h"

namespace MV {
namespace {
// Rows: the target, columns: the source, VAR_VOID .. VAR_NULL.
constexpr Byte KINDS[16][16] = {
    // void bool byte sbyte short ushort int uint long ulong flt dbl char8 char enum null
    {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // void
    {0, 6, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0}, // bool
    {0, 4, 6, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0}, // byte
    {0, 4, 4, 6, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0}, // sbyte
    {0, 4, 4, 4, 6, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0}, // short
    {0, 4, 4, 4, 4, 6, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0}, // ushort
    {0, 4, 4, 4, 4, 4, 6, 4, 4, 4, 4, 4, 4, 4, 0, 0}, // int
    {0, 4, 4, 4, 4, 4, 4, 6, 4, 4, 4, 4, 4, 4, 0, 0}, // uint
    {0, 4, 4, 4, 4, 4, 4, 4, 6, 4, 4, 4, 4, 4, 0, 0}, // long
    {0, 4, 4, 4, 4, 4, 4, 4, 4, 6, 4, 4, 4, 4, 0, 0}, // ulong
    {0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 6, 4, 0, 0, 0, 0}, // flt
    {0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 6, 0, 0, 0, 0}, // dbl
    {0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 6, 4, 0, 0}, // char8
    {0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 4, 6, 0, 0}, // char
    {0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0}, // enum
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6}, // null
};

Bool IsNull(const Expression& e) { return e.text == "null" && e.type.base && e.type.base->varType == VAR_NULL; }

// A better quality found: the best so far and, when asked, its node (the
// trial tree, or null for the source itself).
struct Search {
  Int&        best;
  Expression* converted;
  Compiler&   c;

  Bool improve(Int quality, const Expression& source, Expression* trial) {
    if (quality <= best) return false;
    best = quality;
    if (converted) {
      if (trial) Swap(*converted, *trial);
      else converted->copy(source);
    }
    return true;
  }
};

// Compiles a trial tree quietly, without conversions through constructors.
Int Trial(Int (*compile)(Expression&, Compiler&), Expression& r, Compiler& c) {
  Compiler::ConversionTrial quiet(c);
  return compile(r, c);
}

// The path of base indexes from a class to one it derives from.
Bool BasePath(Symbol* from, Symbol* to, const Memc<QualifiedType>* args, Memc<Int>& path, Int depth) {
  if (from == to) return true;
  if (!from || depth >= 127) return false;
  for (Int i = from->bases.elms() - 1; i >= 0; i--) {
    QualifiedType b = from->bases[i];
    b.resolve(args);
    path.New() = i;
    if (BasePath(b.base, to, &b.templateArgs, path, depth + 1)) return true;
    path.removeLast();
  }
  return false;
}
} // namespace

Int BasicConversionKind(Int target, Int source) {
  if (target < VAR_VOID || target > VAR_NULL || source < VAR_VOID || source > VAR_NULL) return 0;
  return KINDS[target - VAR_VOID][source - VAR_VOID];
}

void ConvertExpression(Expression& s, const QualifiedType& t, Int& best, Expression* converted, Compiler& c,
                       RecursionGuard& guard) {
  RecursionStep step(guard);
  if (!step.ok() || !s.type.base || !t.base) return;
  Search search{best, converted, c};
  Bool   same = s.type.same(t, false, false);
  UInt   sBits = s.type.constBits, tBits = t.constBits;
  Int    exact = sBits == tBits ? 6 : 5;

  if (t.isRef() && !t.isConst()) {
    // No temporaries for a reference that may change its value.
    if (same && !LosesConst(sBits, tBits)) search.improve(exact, s, null);
    return;
  }
  if (same) {
    Bool lost = LosesConst(sBits, tBits);
    Bool onlyOuter = lost && !LosesConst(sBits & ~OuterBit(s.type), tBits);
    if (!lost || (onlyOuter && s.type.isBasicOrPtr())) search.improve(exact, s, null);
  }
  if (best > 4) return;

  Int locals = c.locals.elms();
  if (t.isBasicOrPtr()) {
    // An assignment into a temporary of the target type.
    Expression target, value;
    target.type = t;
    target.type.flags &= ~QTF_REFERENCE;
    target.type.setConst(false);
    target.instance = true;
    target.origin = s.origin;
    SetTemporary(target, s.known(), c);
    value.copy(s);
    Expression trial;
    MakeOperation(trial, u"=", s.origin, {&target, &value});
    Int q = Trial(CompileAssignment, trial, c);
    if (q > 0 && sBits != tBits) q--;
    if (!search.improve(q, s, &trial) || !converted) c.locals.setNum(locals);
    if (best > 4) return;
  }

  locals = c.locals.elms();
  if (c.conversions && t.isObj() && t.base->type == SYMBOL_CLASS) {
    // A construction of the target class from the value; a reference (a
    // constant one, as the others returned above) binds to the temporary it
    // makes, as in C++.
    Expression trial;
    trial.origin = s.origin;
    trial.func.setNum(1);
    Expression& f = trial.func[0];
    f.type = t;
    f.type.flags &= ~QTF_REFERENCE;
    f.type.setConst(false);
    f.symbol = t.base;
    f.origin = s.origin;
    f.params.setNum(1);
    f.params[0].copy(s);
    Int q = Trial(CompileConstruction, trial, c);
    if (q > 2) q = 2;
    if (!search.improve(q, s, &trial) || !converted) c.locals.setNum(locals);
  }

  // Base classes of an object, from the last to the first.
  if (best < 5 && s.type.isObj() && s.type.base->type == SYMBOL_CLASS)
    for (Int i = s.type.base->bases.elms() - 1; i >= 0; i--) {
      Expression view;
      view.copy(s);
      if (!ToBase(view, i)) continue;
      ConvertExpression(view, t, best, converted, c, guard);
      if (best > 4) return;
    }
}

Bool ConvertTo(Expression& e, const QualifiedType& t, Compiler& c) {
  if (!e.instance) return false;
  if (IsNull(e) && t.isPtr() && !t.isRef()) return true;
  Int            best = 0;
  Expression     converted;
  RecursionGuard guard;
  ConvertExpression(e, t, best, &converted, c, guard);
  if (best <= 0) return false;
  Swap(e, converted);
  return true;
}

Bool ConvertToParam(Expression& e, const Symbol& param, const Memc<QualifiedType>* templateArgs, Compiler& c) {
  QualifiedType t = param.value;
  t.resolve(templateArgs);
  return ConvertTo(e, t, c);
}

Int ConversionQuality(Expression& e, const Symbol& param, const Memc<QualifiedType>* templateArgs, Compiler& c) {
  QualifiedType t = param.value;
  if (IsNull(e) && t.isPtr() && !t.isRef()) return 6;
  if (!c.strict && t.base && t.base->type == SYMBOL_TYPENAME) return 4;
  t.resolve(templateArgs);
  Int            best = 0;
  RecursionGuard guard;
  ConvertExpression(e, t, best, null, c, guard);
  return best;
}

Bool ToBase(Expression& e, Int n) {
  Symbol* cls = e.type.base;
  if (!cls || n < 0 || n >= cls->bases.elms()) return false;
  Int offset = cls->baseStart(n, &e.type.templateArgs);
  if (offset < 0) return false;
  QualifiedType base = cls->bases[n];
  base.resolve(&e.type.templateArgs);
  base.flags = e.type.flags & QTF_REFERENCE;
  base.constBits = 0;
  base.setConst(e.type.isConst());
  Expression view;
  view.copyValue(e);
  view.type = base;
  view.parent.setNum(1);
  Swap(view.parent[0], e);
  Swap(e, view);
  e.addMemberOffset(offset);
  return true;
}

Bool ToType(Expression& e, const QualifiedType& t) {
  Memc<Int> path;
  if (!e.type.base || !t.base || !BasePath(e.type.base, t.base, &e.type.templateArgs, path, 0)) return false;
  for (Int i = 0; i < path.elms(); i++)
    if (!ToBase(e, path[i])) return false;
  return true;
}
} // namespace MV
