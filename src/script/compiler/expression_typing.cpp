#include "script/compiler/expression_typing.h"

#include <atomic>
#include <utility>

#include "edit/code/keywords.h"
#include "edit/code/symbol.h"

namespace MV {
Symbol* BasicTypeSymbol(Int varType) {
  // The keywords' symbols stay for the life of the program: found once.
  static std::atomic<Symbol*> symbols[VAR_NUM] = {};
  if (UInt(varType) >= VAR_NUM) return null;
  Symbol* s = symbols[varType].load(std::memory_order_acquire);
  if (!s && (s = VarTypeSymbol(varType))) symbols[varType].store(s, std::memory_order_release);
  return s;
}

QualifiedType BasicType(Int varType) {
  QualifiedType t;
  t.setBase(BasicTypeSymbol(varType));
  return t;
}

Int BasicVarType(const QualifiedType& type) { return type.base && type.isObj() ? Int(type.base->varType) : Int(VAR_NONE); }

void SetSymbol(Expression& e, Symbol* s) {
  // Copied out and back only when there are any: nearly every name carries
  // none, and an empty list copied still grows twice.
  Memc<QualifiedType> args;
  if (e.type.templateArgs.elms()) args = e.type.templateArgs;
  e.type.clear(true);
  e.symbol = s;
  if (!s) return;
  e.type.setBase(s);
  if (args.elms()) e.type.templateArgs = args;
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
  // Cleared and re-pointed in place: every literal and result comes here,
  // and a copied type would count its symbol up and down again.
  SymbolPtr base(std::move(e.type.base)); // kept when it stays the same
  e.type.clear(true);
  e.type.base = std::move(base);
  e.type.setBase(BasicTypeSymbol(varType));
  e.type.setConst(true);
  e.instance = true;
  e.isTemporary = true;
  e.op = false;
  e.member_op = false;
  e.priority = 0; // what setPriority gives a non-operator
  e.left_to_right = true;
  e.opCode = OPC_NONE;
}

namespace {
void OperatorNode(Expression& e) {
  e.type.clear(true);
  e.op = true;
  e.instance = false;
  e.setPriority();
  e.member_op = e.opCode == OPC_DOT || e.opCode == OPC_ARROW || e.opCode == OPC_SCOPE;
}
} // namespace

void SetOperatorText(Expression& e, const Str& text) {
  e.text.set(text);
  OperatorNode(e);
}

void SetOperatorText(Expression& e, CChar* text) {
  e.text.setBorrowed(text);
  OperatorNode(e);
}

void MarkOperator(Expression& e) { OperatorNode(e); }

void SetPtrSizedUInt(QualifiedType& type) {
  type.clear(true);
  type.setBase(BasicTypeSymbol(PointerIntVarType()));
}
} // namespace MV
