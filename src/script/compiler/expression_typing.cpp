#include "script/compiler/expression_typing.h"

#include "edit/code/keywords.h"
#include "edit/code/symbol.h"

namespace MV {
QualifiedType BasicType(Int varType) {
  QualifiedType t;
  t.setBase(VarTypeSymbol(varType));
  return t;
}

Int BasicVarType(const QualifiedType& type) { return type.base && type.isObj() ? Int(type.base->varType) : Int(VAR_NONE); }

void SetSymbol(Expression& e, Symbol* s) {
  Memc<QualifiedType> args = e.type.templateArgs;
  e.type.clear(true);
  e.symbol = s;
  if (!s) return;
  e.type.setBase(s);
  e.type.templateArgs = args;
  if (!e.target) e.type.resolve(&args);
  e.instance = s->isVar() || s->type == SYMBOL_FUNC || s->type == SYMBOL_FUNC_LIST || s->type == SYMBOL_ENUM_ELM;
  if (s->type == SYMBOL_ENUM_ELM) {
    e.type.setConst(true);
    e.isTemporary = true;
    e.mem = Expression::Mem();
    e.mem.kind = EXPR_MEM_CONST;
    e.text.set(s->name);
  }
}

void SetBasicType(Expression& e, Int varType) {
  e.type = BasicType(varType);
  e.type.setConst(true);
  e.instance = true;
  e.isTemporary = true;
  e.op = false;
  e.member_op = false;
  e.setPriority();
}

void SetOperatorText(Expression& e, const Str& text) {
  e.type.clear(true);
  e.text.set(text);
  e.op = true;
  e.member_op = text == u"." || text == u"->" || text == u"::";
  e.instance = false;
  e.setPriority();
}

void SetPtrSizedUInt(QualifiedType& type) {
  type.clear(true);
  type.setBase(VarTypeSymbol(PointerIntVarType()));
}
} // namespace MV
