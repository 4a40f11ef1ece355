/*
 * Answers, for a class with given template arguments, whether its destructor or a function is
 * virtual and whether destroying an object takes work, and gives a function's result type. The
 * class queries look through the class's own members first, then recurse into its bases with each
 * base's resolved template arguments and the same RecursionGuard; a refused step answers false for
 * that branch. They read the member lists, so BuildClassMemberLists has to run before them.
 */
#include "base/text_compare.h"
#include "edit/code/symbol.h"

namespace MV {
namespace {
Bool HasVirtualOverload(const Symbol& list) {
  for (Int i = 0; i < list.funcs.elms(); i++)
    if (list.funcs[i] && (list.funcs[i]->flags & SYMF_VIRTUAL)) return true;
  return false;
}

// Base i of cls resolved with args: its class, or null for anything else.
Symbol* BaseClass(const Symbol& cls, Int i, const Memc<QualifiedType>* args, QualifiedType& t, RecursionGuard& guard) {
  // t belongs to the caller because the recursion into the base takes a pointer to its
  // templateArgs.
  t = cls.bases[i];
  t.resolve(args, guard);
  return t.base;
}
} // namespace

Bool Symbol::hasVirtualDestructor(const Memc<QualifiedType>* args, RecursionGuard& guard) const {
  RecursionStep step(guard);
  if (!step.ok()) return false;
  for (Int i = members.elms() - 1; i >= 0; i--) {
    const Symbol* m = members[i];
    if (m && m->type == SYMBOL_FUNC_LIST && (m->flags & SYMF_DTOR)) {
      if (HasVirtualOverload(*m)) return true;
      // A destructor without the flag may still override a virtual one, so the bases decide.
      break; // the rest only in the bases
    }
  }
  QualifiedType t;
  for (Int i = bases.elms() - 1; i >= 0; i--)
    if (Symbol* b = BaseClass(*this, i, args, t, guard))
      if (b->hasVirtualDestructor(&t.templateArgs, guard)) return true;
  return false;
}

Bool Symbol::hasVirtualFunc(const Symbol* func, const Memc<QualifiedType>* args, RecursionGuard& guard) const {
  if (!func) return false;
  RecursionStep step(guard);
  if (!step.ok()) return false;
  // An overload is looked up by the name of the list that holds it, while its parameters are
  // compared through func itself.
  const Symbol* named = (func->parent && func->parent->type == SYMBOL_FUNC_LIST) ? func->parent() : func;
  for (Int i = members.elms() - 1; i >= 0; i--) {
    const Symbol* m = members[i];
    if (!m || m->type != SYMBOL_FUNC_LIST || !Equal(m->name(), named->name(), true)) continue;
    for (Int f = 0; f < m->funcs.elms(); f++) {
      const Symbol* o = m->funcs[f];
      // Name and parameters must both match: a virtual f(int) in a base does not make f(float)
      // virtual.
      if (o && (o->flags & SYMF_VIRTUAL) && o->sameFuncParams(*func)) return true;
    }
    break; // the rest only in the bases
  }
  QualifiedType t;
  for (Int i = bases.elms() - 1; i >= 0; i--)
    if (Symbol* b = BaseClass(*this, i, args, t, guard))
      if (b->hasVirtualFunc(func, &t.templateArgs, guard)) return true;
  return false;
}

Bool Symbol::hasVirtualFuncs(const Memc<QualifiedType>* args, RecursionGuard& guard) const {
  RecursionStep step(guard);
  if (!step.ok()) return false;
  for (Int i = 0; i < members.elms(); i++)
    if (const Symbol* m = members[i])
      if (m->type == SYMBOL_FUNC_LIST && HasVirtualOverload(*m)) return true;
  QualifiedType t;
  for (Int i = bases.elms() - 1; i >= 0; i--)
    if (Symbol* b = BaseClass(*this, i, args, t, guard))
      if (b->hasVirtualFuncs(&t.templateArgs, guard)) return true;
  return false;
}

Bool Symbol::isVirtualFunc(const Memc<QualifiedType>* args) const {
  if (flags & SYMF_VIRTUAL) return true;
  Symbol* cls = parentNonTransparent();
  if (!cls || cls->type != SYMBOL_CLASS) return false;
  // Destructors are found by flag, since a base's destructor has another name than the derived
  // one.
  if ((flags & SYMF_DTOR) || (parent && (parent->flags & SYMF_DTOR))) return cls->hasVirtualDestructor(args);
  return isClassNonStaticFunc() && !(flags & SYMF_CTOR) && cls->hasVirtualFunc(this, args);
}

Bool Symbol::hasDestructor(const Memc<QualifiedType>* args, RecursionGuard& guard) const {
  RecursionStep step(guard);
  if (!step.ok()) return false;
  for (Int i = members.elms() - 1; i >= 0; i--) {
    const Symbol* m = members[i];
    if (!m || m->isStatic()) continue;
    if (m->type == SYMBOL_FUNC_LIST) {
      // One virtual overload is enough here, even when the class declares no destructor.
      if ((m->flags & SYMF_DTOR) || HasVirtualOverload(*m)) return true;
    } else if (m->isVar()) {
      QualifiedType t = m->value;
      t.resolve(args, guard);
      if (t.hasDestructor(guard)) return true;
    }
  }
  QualifiedType t;
  for (Int i = bases.elms() - 1; i >= 0; i--) {
    BaseClass(*this, i, args, t, guard);
    if (t.hasDestructor(guard)) return true;
  }
  return false;
}

Bool Symbol::resultType(const Memc<QualifiedType>* args, QualifiedType& out) const {
  if (type != SYMBOL_FUNC || (flags & (SYMF_CTOR | SYMF_DTOR))) return false;
  out = value;
  out.resolve(args);
  // Plain void gives false although out is already filled; void* has ptrs 1 and gives true.
  return !(out.base && out.base->varType == VAR_VOID && out.ptrs <= 0 && !out.dims.elms());
}
} // namespace MV
