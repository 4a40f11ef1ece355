// Access to a class member named by a node: the object it is reached
// through (an explicit object, or "this" inside a method), checked against
// the member's access rights, viewed as the class that declares the member,
// and for a data member the member's place inside that object.
#include "edit/code/symbol.h"
#include "edit/code/token.h"
#include "edit/code/type_parser.h"
#include "script/compiler/compile_calls.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/conversions.h"
#include "script/compiler/expression_compile.h"
#include "script/compiler/expression_memory.h"

namespace MV {
namespace {
Bool Fail(Compiler& c, CChar* text, Token* at) {
  CompileError(c, text, at);
  return false;
}

Bool IsSuper(const Expression& e) { return e.text == "super" || e.text == "__super"; }
} // namespace

Bool MemberAccess(Expression& n, Compiler& c) {
  Symbol* m = n.symbol;
  // An enumeration's element is a constant of its class, read without an object.
  if (!m || m->type == SYMBOL_ENUM_ELM || !m->isClassNonStatic()) return true;
  if (m->flags & SYMF_CTOR) {
    n.parent.del();
    return true;
  }
  Symbol* space = n.origin ? n.origin->parent : null;
  // A qualifying class name is no object: the first value along its
  // object chain is, and the classes named on the way are the views the
  // object must take.
  Memc<QualifiedType> qualifiers;
  while (n.parent.elms() && !n.parent[0].instance) {
    Expression name;
    Swap(name, n.parent[0]);
    if (name.type.base) qualifiers.New() = name.type;
    n.parent.del();
    if (name.parent.elms()) {
      n.parent.setNum(1);
      Swap(n.parent[0], name.parent[0]);
    }
  }
  if (!n.parent.elms()) {
    Symbol* func = space ? space->enclosingFunc() : null;
    if (!func || !func->isClassNonStaticFunc())
      return Fail(c, u"Can't access class non-static member without specifying the class object", n.origin);
    n.parent.setNum(1);
    if (!SetThis(n.parent[0], space, n.origin, c)) return false;
  }
  Expression& o = n.parent[0];
  if (o.type.isArray()) return Fail(c, u"Can't access class non-static member from an array", n.origin);
  if (o.type.ptrs > 1 || (o.type.ptrs == 1 && o.type.dims.elms()))
    return Fail(c, u"Can't access class non-static member from deep pointer", n.origin);
  if (o.type.isPtr() && !Dereference(o, c)) return false;
  if (IsSuper(o) && space) { // the enclosing class stands for it
    Symbol* cls = space->nearestClass();
    if (cls) o.type.setBase(cls);
  }
  for (Int i = 0; i < qualifiers.elms(); i++) ToType(o, qualifiers[i]);
  Symbol* cls = o.type.base;
  if (!cls) return Fail(c, u"Something went wrong during member object calculation", n.origin);
  // A destructor is called where a lifetime ends, wherever that is; its
  // access is the class's (the rule for constructors and destructors asks
  // for a namespace-level space, which a scope's end inside a body is not).
  if (!(m->flags & SYMF_DTOR) && !m->canBeAccessed(cls, &o.type.templateArgs, space, true, false, true, false))
    return Fail(c, u"Can't access class non-static member from specified object", n.origin);
  QualifiedType owner;
  owner.setBase(m->parentNonTransparent());
  owner.templateArgs = n.type.templateArgs;
  if (!ToType(o, owner)) return Fail(c, u"Can't cast object from its class to class of the member", n.origin);
  if (!m->isVar()) return true; // a method keeps its object
  Bool found = false;
  Int  offset = o.type.base->memberOffset(m, &found, &o.type.templateArgs);
  if (!found) return Fail(c, u"Member not found in class", n.origin);
  Bool objectRef = o.type.isRef();
  if (objectRef && n.type.isRef()) return Fail(c, u"ref to ref not yet supported", n.origin);
  n.setMemoryFrom(o);
  if (objectRef) {
    n.type.flags |= QTF_REFERENCE;
    n.mem.offset2 += offset;
  } else {
    n.mem.offset += offset;
  }
  if (o.type.isConst() && !(m->flags & SYMF_MUTABLE)) n.type.setConst(true);
  return true;
}
} // namespace MV
