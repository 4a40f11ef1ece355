/*
 * Decides whether one class is or derives from another, and whether a symbol may be used from a
 * given place. The base walks resolve each base with the template arguments at hand, pass that
 * base's own arguments to the next level and give false when the RecursionGuard refuses a step.
 * canBeAccessed combines them for a symbol looked up with a class, in a row of tests where an
 * early return skips the later ones. canBeAccessedFrom handles a name looked up through the
 * enclosing scopes.
 */
#include "edit/code/symbol.h"

namespace MV {
namespace {
// Bounds the walk through typedefs, so a chain that leads back to itself still ends.
constexpr Int FOLLOW_STEPS = 128;

// Base i of cls resolved with args; null when it names no symbol.
Symbol* Base(const Symbol& cls, Int i, const Memc<QualifiedType>* args, QualifiedType& t, RecursionGuard& guard) {
  // t is also a result: the callers read its flags and its template arguments after the call.
  t = cls.bases[i];
  t.resolve(args, guard);
  return t.base;
}

Bool MemberKind(const Symbol& s) {
  return s.type == SYMBOL_FUNC_LIST || s.type == SYMBOL_FUNC || s.type == SYMBOL_VAR;
}

// space lies in a non-static method; its class, else null.
Symbol* NonStaticMethodClass(const Symbol* space) {
  const Symbol* f = space ? space->enclosingFunc() : null;
  if (!f || !f->isClassNonStaticFunc()) return null;
  return f->parentNonTransparent();
}
} // namespace

// True when target is this class or lies among its bases at any depth. With B derived from A,
// B.isBaseOf(&A) is true and A.isBaseOf(&B) is false.
Bool Symbol::isBaseOf(const Symbol* target, const Memc<QualifiedType>* args, RecursionGuard& guard) const {
  if (!target) return false;
  if (target == this) return true;
  RecursionStep step(guard);
  if (!step.ok()) return false;
  QualifiedType t;
  for (Int i = bases.elms() - 1; i >= 0; i--)
    if (Symbol* b = Base(*this, i, args, t, guard))
      if (b->isBaseOf(target, &t.templateArgs, guard)) return true;
  return false;
}

Bool Symbol::derivesFrom(const Symbol* target, const Memc<QualifiedType>* args, Bool includeSelf, Bool onlyPublic,
                         RecursionGuard& guard) const {
  if (!target) return false;
  if (includeSelf && target == this) return true;
  RecursionStep step(guard);
  if (!step.ok()) return false;
  QualifiedType t;
  for (Int i = bases.elms() - 1; i >= 0; i--) {
    Symbol* b = Base(*this, i, args, t, guard);
    // A base is skipped together with everything above it, so a target behind it must be reachable
    // along another path.
    if (!b || (onlyPublic && (t.flags & QTF_PRIVATE_BASE))) continue;
    // Below the first level private bases are never followed.
    if (b->derivesFrom(target, &t.templateArgs, true, true, guard)) return true;
  }
  return false;
}

Bool Symbol::reachesThroughPrivateBase(const Symbol* target, const Memc<QualifiedType>* args, Bool privateHere,
                                       RecursionGuard& guard) const {
  if (!target) return false;
  RecursionStep step(guard);
  if (!step.ok()) return false;
  QualifiedType t;
  for (Int i = bases.elms() - 1; i >= 0; i--) {
    Symbol* b = Base(*this, i, args, t, guard);
    if (!b) continue;
    // With privateHere false the class's own private bases do not count, only those further up. If
    // C derives from B and B privately from A, asking C for A gives true, while asking B gives
    // false.
    if (privateHere && (t.flags & QTF_PRIVATE_BASE) && b->isBaseOf(target, &t.templateArgs, guard)) return true;
    if (b->reachesThroughPrivateBase(target, &t.templateArgs, true, guard)) return true;
  }
  return false;
}

Bool Symbol::canBeAccessed(Symbol* objClass, const Memc<QualifiedType>* objArgs, Symbol* space, Bool memberAccess,
                           Bool exact, Bool includeSelf, Bool allowClass) const {
  if (type == SYMBOL_KEYWORD || type == SYMBOL_PREPROC || type == SYMBOL_TYPENAME) return false;
  Bool    global = !space || space->type == SYMBOL_NAMESPACE;
  Symbol* current = space ? space->nearestClass() : null;
  Symbol* owner = parentNonTransparent();
  // Level 0 admits only the owning class and level 1 also classes derived from it; other levels
  // are not restricted below.
  Int     level = accessLevel();
  for (Int i = 0; i < FOLLOW_STEPS && objClass && objClass->type != SYMBOL_TYPENAME &&
                  (objClass->type == SYMBOL_TYPEDEF || objClass->type == SYMBOL_KEYWORD) && objClass->value.base;
       i++)
    objClass = objClass->value.base;

  // 1. Constructors and destructors.
  if ((flags & (SYMF_CTOR | SYMF_DTOR)) && !global) return false;

  if (memberAccess) {
    // 2. Through an object.
    if (type == SYMBOL_CLASS && !allowClass) return false;
    if (type == SYMBOL_ENUM || type == SYMBOL_ENUM_ELM || type == SYMBOL_TYPEDEF || type == SYMBOL_NAMESPACE)
      return false;
    // A level 1 member needs an object of the current class or of one derived from it. Outside a
    // class current is null, derivesFrom gives false and the member is refused.
    if (level == 1 && !global && !(objClass && objClass->derivesFrom(current, objArgs, true, false))) return false;
  } else if (!(current && NonStaticMethodClass(space) && objClass && current->derivesFrom(objClass))) {
    // 3. Without an object, outside the methods of a class that derives from objClass.
    if (MemberKind(*this) && owner && owner->type == SYMBOL_CLASS) {
      if (!isStatic()) {
        if (type == SYMBOL_FUNC_LIST) {
          if (!(objClass && objClass->type == SYMBOL_CLASS && global)) return false;
        } else if (!exact) {
          return false;
        }
      }
    } else if (!owner) {
      // A symbol without an owner fits only when no class was named, and the tests below are
      // skipped.
      return !objClass;
    }
  }

  // 4. Exactly through the owner.
  if (exact) return objClass == owner;

  // 5. Access levels.
  if (!global) {
    if (level == 1 && !(current && current->derivesFrom(owner, null, true, false))) return false;
    if (level == 0 && current != owner) return false;
  }

  // 6. Private bases.
  if (current) {
    if (current->reachesThroughPrivateBase(owner, null, false)) return false;
    // A private base on the object's side is no obstacle when the current class is the object's
    // class or derives from it.
    if (objClass && objClass->reachesThroughPrivateBase(owner, objArgs, true) && !current->isBaseOf(objClass))
      return false;
  }

  // 7. The object's class must have the owner as itself or a base.
  const Symbol* target = (allowClass && type == SYMBOL_CLASS) ? this : owner;
  return objClass && objClass->derivesFrom(target, objArgs, includeSelf, false);
}

Bool Symbol::canBeAccessedFrom(Symbol* from, Symbol* space, Bool noKeywords, const Memc<Symbol*>& usable) const {
  if ((noKeywords && type == SYMBOL_KEYWORD) || (flags & (SYMF_CTOR | SYMF_DTOR))) return false;
  Symbol* owner = parentNonTransparent();
  if (MemberKind(*this)) {
    if (accessLevel() == 0 && (!space || space->nearestClass() != owner)) return false;
    if (owner && owner->type == SYMBOL_CLASS && !isStatic()) {
      Symbol* method = NonStaticMethodClass(space);
      if (!method || !method->derivesFrom(owner, null, true, false)) return false;
    }
  }
  for (Int i = 0; i < usable.elms(); i++)
    if (usable[i] == owner) return true;
  // The chain ends at the outermost level, which owns the global symbols.
  for (Symbol* s = from;; s = s->parent) {
    // Compared before the null test, so a symbol whose owner is null still matches in the last
    // round.
    if (s == owner) return true;
    if (!s) return false;
    if (s->isBaseOf(owner)) return true;
  }
}
} // namespace MV
