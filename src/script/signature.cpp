#include "script/signature.h"

#include <string>

#include "edit/code/symbol.h"

namespace MV {
namespace {
Str BareTypeText(const QualifiedType& type) { return type.asText(false, false, false); }

// The engine's primitive types are typedefs of namespace MV, which texts
// write by their own names ("Flt", "const CChar8*"), as a header declaring
// them outside any space would give them.
Bool PrimitiveName(const std::u16string& name) {
  static const char16_t* const NAMES[] = {u"Bool", u"Byte", u"Char", u"Char8", u"Int", u"UInt", u"I8", u"I16",
                                          u"I32", u"I64", u"U8", u"U16", u"U32", u"U64", u"Flt", u"Dbl",
                                          u"Ptr", u"CPtr", u"UIntPtr", u"CChar", u"CChar8"};
  for (const char16_t* n : NAMES)
    if (name == n) return true;
  return false;
}
Bool NamePart(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'; }

Str BarePrimitives(Str text) {
  // Most texts name nothing of the engine's space: they stay as they are.
  Bool named = false;
  for (Int i = 0; i + 2 < text.length() && !named; i++) named = text[i] == u'M' && text[i + 1] == u'V' && text[i + 2] == u'.';
  if (!named) return text;
  std::u16string t(text() ? text() : u"", size_t(text.length())), out;
  for (size_t i = 0; i < t.size();) {
    if (t.compare(i, 3, u"MV.") == 0 && (i == 0 || (!NamePart(t[i - 1]) && t[i - 1] != u'.'))) {
      size_t end = i + 3;
      while (end < t.size() && NamePart(t[end])) end++;
      if (PrimitiveName(t.substr(i + 3, end - i - 3))) {
        out += t.substr(i + 3, end - i - 3);
        i = end;
        continue;
      }
    }
    out += t[i++];
  }
  return Str(out.c_str());
}
} // namespace

Str SignatureTypeText(const QualifiedType& type) { return BarePrimitives(type.asText(false, true, true)); }

namespace {
// SignatureTypeText appended to out: written in place, and only a text
// naming the engine's space is taken out again to be rewritten.
void AppendSignatureType(Str& out, const QualifiedType& type) {
  const Int at = out.length();
  type.appendText(out, false, true, true);
  for (Int i = at; i + 2 < out.length(); i++)
    if (out[i] == u'M' && out[i + 1] == u'V' && out[i + 2] == u'.') {
      Str own;
      for (Int k = at; k < out.length(); k++) own += out[k];
      out.clip(at);
      out += BarePrimitives(own);
      return;
    }
}
} // namespace

Str FuncSignature(const Symbol& func) {
  if (!func.value.base) return Str();
  // The language model names division operators with a backtick where the
  // slash would stand, and so do the keys.
  Str text(Str(), 63); // one block for a usual signature
  AppendSignatureType(text, func.value);
  text += u' ';
  text += func.cppName();
  text += u'(';
  for (Int i = 0; i < func.params.elms(); i++) {
    if (i) text += u',';
    const Symbol* param = func.params[i];
    if (!param || !param->value.base) return Str();
    AppendSignatureType(text, param->value);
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
