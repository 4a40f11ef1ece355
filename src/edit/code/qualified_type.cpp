/*
 * Answers questions about a type made of a base symbol, const bits, pointer levels, dimensions and
 * template arguments. resolve replaces a typedef or bound template parameter by what it stands
 * for, one applyTypedef at a time, until a real type is left. The size, alignment and destructor
 * queries settle pointers themselves and pass the rest to the base symbol with the arguments bound
 * here. These queries and resolve hand one RecursionGuard down, so a cyclic type still comes to an
 * end.
 */
#include "edit/code/qualified_type.h"

#include <climits>

#include "edit/code/symbol.h"

namespace MV {
namespace {
// Bounds the loops below. The guard alone would not: its depth drops again after each
// applyTypedef, so two typedefs naming each other would circle forever.
constexpr Int RESOLVE_STEPS = 127;

Bool HasPtrDim(const Mems<Int>& dims) {
  for (Int i = 0; i < dims.elms(); i++)
    if (dims[i] == DIM_PTR) return true;
  return false;
}

Int Saturate(Long v) { return v > INT_MAX ? INT_MAX : Int(v); }
} // namespace

QualifiedType& QualifiedType::operator=(const QualifiedType& t) {
  if (this != &t) {
    // Most copies are of plain types: empty lists are left as they are (an
    // empty list assigned still goes through a resize) and a symbol already
    // held is not set again.
    if (base() != t.base()) base = t.base;
    constBits = t.constBits;
    ptrs = t.ptrs;
    tmplIndex = t.tmplIndex;
    flags = t.flags;
    if (dims.elms() || t.dims.elms()) dims = t.dims;
    if (templateArgs.elms() || t.templateArgs.elms()) templateArgs = t.templateArgs;
    if (boundParam() != t.boundParam()) boundParam = t.boundParam;
  }
  return *this;
}

QualifiedType& QualifiedType::clear(Bool all) {
  constBits = 0;
  ptrs = 0;
  flags = 0;
  tmplIndex = TMPL_INDEX_NONE;
  dims.del();
  boundParam.clear();
  base.clear();
  if (all) templateArgs.clear();
  else
    for (Int i = 0; i < templateArgs.elms(); i++) templateArgs[i].tmplIndex = TMPL_INDEX_NONE;
  return *this;
}

// constBits holds levels 0 to 7, and a change further out is dropped. With ptrs 1 and no
// dimensions the level is 1, so switching it on turns bits 0 into 2: a const pointer to a
// non-const base.
QualifiedType& QualifiedType::setConst(Bool on) {
  Int level = outerLevel();
  if (UInt(level) < 8) constBits = Byte(on ? constBits | (1u << level) : constBits & ~(1u << level));
  return *this;
}

// The last dimension is the outermost level and decides before ptrs: ptrs 1 with dims {4} is an
// array of four pointers, so isPtr is false while isArray and hasPtr are true.
Bool QualifiedType::isPtr() const { return dims.elms() ? dims[dims.elms() - 1] == DIM_PTR : ptrs > 0; }
Bool QualifiedType::isArray() const { return dims.elms() && dims[dims.elms() - 1] != DIM_PTR; }
Bool QualifiedType::hasPtr() const { return ptrs > 0 || HasPtrDim(dims); }
Bool QualifiedType::isVoidPtr() const { return ptrs == 1 && !dims.elms() && base && base->varType == VAR_VOID; }
Bool QualifiedType::isBasicOrPtr() const { return (base && base->varType) || ptrs || dims.elms(); }

// Parameters match by symbol, not by name. The search runs from the end, so an argument appended
// by applyTypedef wins over an earlier one for the same parameter.
const QualifiedType* BoundArg(const Memc<QualifiedType>* args, const Symbol* param) {
  if (args && param)
    for (Int i = args->elms() - 1; i >= 0; i--)
      if ((*args)[i].boundParam() == param) return &(*args)[i];
  return null;
}

Bool QualifiedType::same(const QualifiedType& t, Bool compareConst, Bool compareRef) const {
  if (base() != t.base() || ptrs != t.ptrs || dims.elms() != t.dims.elms()) return false;
  for (Int i = 0; i < dims.elms(); i++)
    if (dims[i] != t.dims[i]) return false;
  if (compareConst && constBits != t.constBits) return false;
  if (compareRef && isRef() != t.isRef()) return false;
  // Enclosing spaces count too, since a class nested in a template depends on the outer arguments.
  // A parameter bound on one side only makes the types differ; one unbound on both is passed over.
  for (const Symbol* s = base; s; s = s->parent())
    for (Int i = s->templateParams.elms() - 1; i >= 0; i--) {
      const Symbol*        param = s->templateParams[i];
      const QualifiedType* a = BoundArg(&templateArgs, param);
      const QualifiedType* b = BoundArg(&t.templateArgs, param);
      if (!a != !b) return false;
      if (a && !a->same(*b, true, true)) return false;
    }
  return true;
}

Bool QualifiedType::sameDecl(const QualifiedType& t) const {
  if (!base || !t.base) return !base && !t.base;
  if (base() != t.base() && !(base->type == SYMBOL_TYPENAME && t.base->type == SYMBOL_TYPENAME)) return false;
  if (constBits != t.constBits || ptrs != t.ptrs || dims.elms() != t.dims.elms() ||
      templateArgs.elms() != t.templateArgs.elms() || isRef() != t.isRef())
    return false;
  for (Int i = 0; i < dims.elms(); i++)
    if (dims[i] != t.dims[i]) return false;
  for (Int i = 0; i < templateArgs.elms(); i++)
    if (!templateArgs[i].sameDecl(t.templateArgs[i])) return false;
  return true;
}

Int QualifiedType::size(Bool refAsPtr, RecursionGuard& guard) const {
  if (isRef() && refAsPtr) return PointerSize;
  RecursionStep step(guard);
  if (!step.ok()) return 0;
  Long product = 1;
  // From the outermost dimension inward: {3, DIM_PTR, 2} is two pointers, and the 3 behind them
  // adds nothing. An unknown dimension counts as one element.
  for (Int i = dims.elms() - 1; i >= 0; i--) {
    if (dims[i] == DIM_PTR) return Saturate(product * PointerSize);
    if (dims[i] > 0) product = Saturate(product * dims[i]);
  }
  if (ptrs > 0) return Saturate(product * PointerSize);
  if (!base) return 0;
  return Saturate(product * base->size(refAsPtr, &templateArgs, guard));
}

Int QualifiedType::alignment(RecursionGuard& guard) const {
  // An array aligns as its element does, so plain dimensions play no part.
  if (isRef() || ptrs > 0 || HasPtrDim(dims)) return PointerSize;
  RecursionStep step(guard);
  if (!step.ok() || !base) return 0;
  return base->alignment(&templateArgs, guard);
}

Bool QualifiedType::hasDestructor(RecursionGuard& guard) const {
  if (isRef() || ptrs > 0 || HasPtrDim(dims) || !base) return false;
  RecursionStep step(guard);
  return step.ok() && base->hasDestructor(&templateArgs, guard);
}

QualifiedType& QualifiedType::applyTypedef(const QualifiedType& target, RecursionGuard& guard) {
  if (&target == this) {
    QualifiedType copy = target;
    return applyTypedef(copy, guard);
  }
  RecursionStep step(guard);
  if (!step.ok()) return *this;
  // The base is replaced last: it may be the only holder of the typedef that
  // owns target.
  flags |= target.flags;
  // This type's level 0 is the target's outermost level, so its const bits move out by the
  // target's level count. Const on a typedef of char* has bits 1, shifted by 1 to 2: the pointer
  // becomes const, not the char.
  Int targetLevels = target.ptrs + target.dims.elms();
  // Unsigned: a level count that wrapped negative (over 127 '*') shifts nothing in.
  constBits = Byte((UInt(targetLevels) < 8 ? UInt(constBits) << targetLevels : 0u) | target.constBits);
  // ptrs lie inside dims, so pointers added outside an array must become DIM_PTR entries: for a
  // typedef of int[4], an array of 2 pointers to it gives {4, DIM_PTR, 2}.
  if (target.dims.elms()) {
    Mems<Int> merged;
    merged.setNum(target.dims.elms() + (ptrs > 0 ? ptrs : 0) + dims.elms());
    Int n = 0;
    for (Int i = 0; i < target.dims.elms(); i++) merged[n++] = target.dims[i];
    for (Int i = 0; i < ptrs; i++) merged[n++] = DIM_PTR;
    for (Int i = 0; i < dims.elms(); i++) merged[n++] = dims[i];
    dims = merged;
    ptrs = target.ptrs;
  } else {
    Int sum = Int(ptrs) + target.ptrs;
    ptrs = I8(sum > 127 ? 127 : sum);
  }
  for (Int i = 0; i < target.templateArgs.elms(); i++) {
    QualifiedType arg = target.templateArgs[i];
    // The target's arguments may name parameters bound in this type, so each is resolved against
    // them, and before New, which may move the list.
    arg.resolve(&templateArgs, guard);
    templateArgs.New() = arg;
  }
  base = target.base;
  return *this;
}

QualifiedType& QualifiedType::resolve(const Memc<QualifiedType>* args, RecursionGuard& guard) {
  RecursionStep step(guard);
  if (!step.ok()) return *this;
  for (Int i = 0; i < RESOLVE_STEPS && base && step.ok(); i++) {
    if (base->type != SYMBOL_TYPENAME) {
      if (!base->value.base) break; // a real type
      applyTypedef(base->value, guard);
    } else {
      const QualifiedType* arg = BoundArg(args, base);
      if (!arg) break;
      Symbol*       param = base;
      // Copied because args may be this type's own list, which applyTypedef appends to.
      QualifiedType copy = *arg;
      applyTypedef(copy, guard);
      // A parameter bound to itself would only repeat until the step limit.
      if (base() == param) break;
    }
  }
  // The type's own list is left out, or its arguments would be resolved against themselves.
  if (args && args != &templateArgs)
    for (Int i = templateArgs.elms() - 1; i >= 0; i--) templateArgs[i].resolve(args, guard);
  return *this;
}

// Ends at the last symbol it can reach: an unbound template parameter is returned itself, and null
// stays null.
Symbol* ResolveBaseSymbol(Symbol* s, const Memc<QualifiedType>* args) {
  for (Int i = 0; i < RESOLVE_STEPS && s; i++) {
    Symbol* next;
    if (s->type == SYMBOL_TYPENAME) {
      const QualifiedType* arg = BoundArg(args, s);
      next = arg ? arg->base() : null;
    } else {
      next = s->value.base;
    }
    if (!next || next == s) break;
    s = next;
  }
  return s;
}

Str QualifiedType::asText(Bool spaces, Bool withConst, Bool withRef, Bool unknownAsOne, Bool spaceBeforeClose) const {
  Str t;
  appendText(t, spaces, withConst, withRef, unknownAsOne, spaceBeforeClose);
  return t;
}

void QualifiedType::appendText(Str& t, Bool spaces, Bool withConst, Bool withRef, Bool unknownAsOne,
                               Bool spaceBeforeClose) const {
  if (withConst && levelConst(0)) t += u"const ";
  // A basic type's keyword has no space around it: its C++ name is its own
  // name, appended without making the joined one.
  if (base && base->type == SYMBOL_KEYWORD && !base->parent()) t += base->name;
  else t += base ? base->cppName() : Str(u"unknown");
  if (base && base->templateParams.elms()) {
    t += u'<';
    for (Int i = 0; i < base->templateParams.elms(); i++) {
      if (i) {
        if (spaces) t.space();
        t += u',';
      }
      const Symbol*        param = base->templateParams[i];
      const QualifiedType* arg = BoundArg(&templateArgs, param);
      if (arg) t += arg->asText(spaces, true, true, false, false);
      else if (param) t += param->name;
    }
    if (spaceBeforeClose && t.last() == u'>') t += u' ';
    t += u'>';
  }
  for (Int k = 1; k <= ptrs; k++) {
    if (spaces) t.space();
    t += u'*';
    if (withConst && levelConst(k)) t += u"const";
  }
  // Kept innermost first but written outermost first, as C++ does: {4, 2} becomes "[2][4]".
  for (Int i = dims.elms() - 1; i >= 0; i--) {
    if (dims[i] == DIM_PTR) {
      if (spaces) t.space();
      t += u'*';
      if (withConst && levelConst(ptrs + i + 1)) t += u"const";
    } else {
      t += u'[';
      if (dims[i] > 0) t += dims[i];
      else if (unknownAsOne) t += u'1';
      t += u']';
    }
  }
  if (withRef && isRef()) {
    if (spaces) t.space();
    t += u'&';
  }
}
} // namespace MV
