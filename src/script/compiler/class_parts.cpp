// Index:
//   parts          the node of a base or member inside an object
//   construction   ConstructDefault, ConstructParts
//   destruction    DestroyObject, DestroyParts
#include "script/compiler/class_parts.h"

#include "edit/code/source.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_find.h"
#include "edit/code/token.h"
#include "edit/code/type_parser.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/emit_expression.h"
#include "script/compiler/expression_compile.h"
#include "script/compiler/expression_parser.h"
#include "script/compiler/expression_typing.h"
#include "script/compiler/statement_emission.h"
#include "script/compiler/variables.h"
#include "script/script_table.h"
#include "script/signature.h"

namespace MV {
namespace {

// --- parts ----------------------------------------------------------------------
Symbol* ClassOf(const QualifiedType& t) {
  return !t.hasPtr() && !t.isRef() && t.base && t.base->type == SYMBOL_CLASS ? t.base() : null;
}

// p becomes the part of type t at offset bytes into the object o, named by
// its class (the object's own symbol for the whole object) for the
// parser, which takes a named class that is not a value for a
// constructor call on the node's memory.
void PartOf(const Expression& o, const QualifiedType& t, Long offset, Symbol* named, Expression& p) {
  p.symbol = named;
  p.type = t;
  p.type.flags &= ~QTF_REFERENCE;
  p.instance = true;
  p.origin = o.origin;
  p.setMemoryFrom(o);
  p.mem.offset += offset;
}

// The object's data members that a constructor builds: not static, not
// references (only an initialiser list could bind them), in declaration order.
void DataMembers(const Symbol& cls, Memc<Symbol*>& out) {
  for (Int i = 0; i < cls.members.elms(); i++) {
    Symbol* m = cls.members[i];
    if (m && m->type == SYMBOL_VAR && m->isVar() && !m->isStatic()) out.New() = m;
  }
}

// Parses [p, prefix, "(", the member's initial value (when given), ")"] in
// the class's space and emits it: an assignment for a basic value, a
// constructor call on p's memory for a class object.
void EmitDefinition(Compiler& c, Expression& p, const Symbol* member, Bool assign, Symbol* space, Token* d,
                    Memc<Byte>& code) {
  Memc<Expression> nodes;
  Token*           at = d;
  Swap(nodes.New(), p);
  if (assign) AddOperator(nodes, u"=", d);
  AddOperator(nodes, u"(", d);
  if (member && HasInit(*member)) {
    Memc<Token*>* tokens = DeclaringTokens(*member);
    at = tokens ? TokenAt(*tokens, member->initStart) : null;
    if (!tokens || !FromTokens(c, nodes, member->initStart, member->initEnd, tokens))
      return CompileError(c, CANT_COMPILE_TOKENS, at ? at : d);
  }
  AddOperator(nodes, u")", d);
  Expression tree;
  if (ParseExpression(c, nodes, space, tree) != 2) return CompileError(c, CANT_COMPILE_TOKENS, at ? at : d);
  EmitExpression(tree, c, code);
  DestroyTemporaries(c, code);
}

// A class cannot hold itself, but a script may say it does (a member or a
// base of its own type): parts nested deeper than any sound class goes are
// refused instead of followed for ever. Once the limit is passed the whole
// object is given up, not only the branch that passed it: a class holding
// itself twice would otherwise take 2^depth steps.
constexpr Int MAX_PART_DEPTH = 64;
thread_local Int  PartDepth = 0;
thread_local Bool PartLoop = false;

struct PartLevel {
  Bool ok = false;
  PartLevel(Compiler& c, Token* d) {
    if (!PartDepth++) PartLoop = false;
    if (PartLoop) return;
    if (PartDepth > MAX_PART_DEPTH) {
      PartLoop = true;
      CompileError(c, u"Compiler recursive loop", d);
      return;
    }
    ok = true;
  }
  ~PartLevel() { PartDepth--; }
};

// Constructs the part p (a base, or the member's value) of class type.
void ConstructPart(Compiler& c, Expression& p, const Symbol* member, Symbol* space, Token* d, Memc<Byte>& code) {
  if (p.type.isArray()) return CompileError(c, u"Variable initialization as array is not yet supported", d);
  if (!DeclaresConstructor(p.type) && !(member && HasInit(*member))) return ConstructParts(c, p, d, code);
  p.instance = false; // names a class: the parser makes it a constructor call on p's memory
  EmitDefinition(c, p, member, false, space, d, code);
}
} // namespace

// --- construction -----------------------------------------------------------------
Bool DeclaresConstructor(const QualifiedType& t) {
  Symbol* cls = ClassOf(t);
  if (!cls) return false;
  SymbolPtr ctors = FindChild(cls->name, cls, &t.templateArgs, false, true);
  return ctors && ctors->type == SYMBOL_FUNC_LIST;
}

void ConstructDefault(Compiler& c, const Expression& o, Token* d, Memc<Byte>& code) {
  Expression p;
  PartOf(o, o.type, 0, o.symbol(), p);
  Symbol* cls = ClassOf(p.type);
  ConstructPart(c, p, null, cls, d, code);
}

void ConstructParts(Compiler& c, const Expression& o, Token* d, Memc<Byte>& code) {
  Symbol* cls = ClassOf(o.type);
  if (!cls) return;
  PartLevel level(c, d);
  if (!level.ok) return;
  const Memc<QualifiedType>* args = &o.type.templateArgs;
  for (Int i = 0; i < cls->bases.elms(); i++) {
    QualifiedType t = cls->bases[i];
    t.resolve(args);
    Int at = cls->baseStart(i, args);
    if (!ClassOf(t) || at < 0) continue;
    Expression p;
    PartOf(o, t, at, t.base(), p);
    ConstructPart(c, p, null, cls, d, code);
  }
  Memc<Symbol*> members;
  DataMembers(*cls, members);
  for (Int i = 0; i < members.elms(); i++) {
    Symbol*       m = members[i];
    QualifiedType t = m->value;
    t.resolve(args);
    Bool found = false;
    Int  at = cls->memberOffset(m, &found, args);
    if (!found || t.isRef()) continue;
    Expression p;
    PartOf(o, t, at, ClassOf(t), p);
    if (ClassOf(t)) {
      ConstructPart(c, p, m, cls, d, code);
    } else if (HasInit(*m)) { // a basic value or pointer: only an initial value is written
      if (t.isArray()) {
        CompileError(c, u"Variable initialization as array is not yet supported", d);
        continue;
      }
      p.type.setConst(false); // a const member is initialised all the same
      EmitDefinition(c, p, m, true, cls, d, code);
    }
  }
}

// --- destruction ------------------------------------------------------------------
void DestroyObject(Compiler& c, const Expression& o, Token* d, Memc<Byte>& code) {
  const QualifiedType& t = o.type;
  if (t.isArray()) return CompileError(c, u"Destructor for arrays is not yet supported", d);
  Symbol* cls = t.base;
  if (!cls) return CompileError(c, Str(u"Destructor not found for ") + t.asText(true, false), d);
  SymbolPtr          dtor = FindChild(Str(u"~") + cls->name, cls, &t.templateArgs, false, true);
  InstructionHandler engine = dtor ? null : FindScriptFunc(DtorSignature(*cls));
  if (!dtor && !engine) {
    if (cls->type == SYMBOL_CLASS && cls->hasDestructor(&t.templateArgs)) return DestroyParts(c, o, d, code);
    return CompileError(c, Str(u"Destructor not found for ") + t.asText(true, false), d);
  }
  Expression  r;
  Expression& f = r.func.setNum(1)[0];
  f.instance = true;
  r.origin = d; // f has none: the compiler's own call is made from no space, where destructors may be named
  if (dtor) {
    SetSymbol(f, dtor);
  } else {
    f.handler = engine;
    f.flags = CALL_OBJECT;
  }
  Expression& object = f.parent.setNum(1)[0];
  PartOf(o, t, 0, null, object);
  object.origin = d;
  if (dtor) {
    if (CompileExpression(r, c) <= 0) return;
    r.origin = d;
  }
  EmitExpression(r, c, code);
}

void DestroyParts(Compiler& c, const Expression& o, Token* d, Memc<Byte>& code) {
  Symbol* cls = ClassOf(o.type);
  if (!cls) return;
  PartLevel level(c, d);
  if (!level.ok) return;
  const Memc<QualifiedType>* args = &o.type.templateArgs;
  Memc<Symbol*>              members;
  DataMembers(*cls, members);
  for (Int i = members.elms() - 1; i >= 0; i--) {
    Symbol*       m = members[i];
    QualifiedType t = m->value;
    t.resolve(args);
    Bool found = false;
    Int  at = cls->memberOffset(m, &found, args);
    if (!found || t.isRef() || !t.hasDestructor()) continue;
    Expression p;
    PartOf(o, t, at, t.base(), p);
    DestroyObject(c, p, d, code);
  }
  for (Int i = cls->bases.elms() - 1; i >= 0; i--) {
    QualifiedType t = cls->bases[i];
    t.resolve(args);
    Int at = cls->baseStart(i, args);
    if (!ClassOf(t) || at < 0 || !t.hasDestructor()) continue;
    Expression p;
    PartOf(o, t, at, t.base(), p);
    DestroyObject(c, p, d, code);
  }
}

void ThisObject(Symbol& method, Expression& o) {
  o.type.clear(true);
  o.type.setBase(method.parentNonTransparent());
  o.instance = true;
  o.origin = method.declaringToken();
  o.mem = Expression::Mem();
  o.mem.kind = EXPR_MEM_OBJECT;
}
} // namespace MV
