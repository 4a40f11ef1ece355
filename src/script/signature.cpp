#include "script/signature.h"

#include "edit/code/symbol.h"

namespace MV {
namespace {
Str BareTypeText(const QualifiedType& type) { return type.asText(false, false, false); }
} // namespace

Str SignatureTypeText(const QualifiedType& type) { return type.asText(false, true, true); }

Str FuncSignature(const Symbol& func) {
  if (!func.value.base) return Str();
  // The language model names division operators with a backtick where the
  // slash would stand, and so do the keys.
  Str text = SignatureTypeText(func.value) + u' ' + func.cppName() + u'(';
  for (Int i = 0; i < func.params.elms(); i++) {
    if (i) text += u',';
    const Symbol* param = func.params[i];
    if (!param || !param->value.base) return Str();
    text += SignatureTypeText(param->value);
  }
  text += u')';
  if (func.flags & SYMF_CONST_METHOD) text += u"const";
  return text;
}

Str DtorSignature(const Symbol& cls) { return Str(u"void ") + cls.cppName() + u".~" + cls.displayName() + u"()"; }

Str OperatorSignature(const Str& op, const QualifiedType& result, const QualifiedType& operand) {
  return BareTypeText(result) + u" operator" + op + u'(' + BareTypeText(operand) + u')';
}

Str OperatorSignature(const Str& op, const QualifiedType& result, const QualifiedType& left, const QualifiedType& right) {
  return BareTypeText(result) + u" operator" + op + u'(' + BareTypeText(left) + u',' + BareTypeText(right) + u')';
}
} // namespace MV
