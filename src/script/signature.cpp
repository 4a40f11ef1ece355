#include "script/signature.h"

#include <string>
#include <string_view>

#include "edit/code/symbol.h"

namespace MV {
namespace {
Str BareTypeText(const QualifiedType& type) { return type.asText(false, false, false); }

// The engine's primitive types are typedefs of namespace MV, which texts
// write by their own names ("Flt", "const CChar8*"), as a header declaring
// them outside any space would give them.
Bool PrimitiveName(std::u16string_view name) {
  static const char16_t* const NAMES[] = {u"Bool", u"Byte", u"Char", u"Char8", u"Int", u"UInt", u"I8", u"I16",
                                          u"I32", u"I64", u"U8", u"U16", u"U32", u"U64", u"Flt", u"Dbl",
                                          u"Ptr", u"CPtr", u"UIntPtr", u"CChar", u"CChar8"};
  for (const char16_t* n : NAMES)
    if (name == n) return true;
  return false;
}
Bool NamePart(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'; }

// Where t[0, n) first names the engine's space ("MV."), or n: most texts
// name nothing of it and stay as they are.
Int SpaceMark(CChar* t, Int n) {
  for (Int i = 0; i + 2 < n; i++)
    if (t[i] == u'M' && t[i + 1] == u'V' && t[i + 2] == u'.') return i;
  return n;
}

// t[mark, n) with the space's primitive types bare, appended to out; mark is
// SpaceMark(t, n), so the text before it is known to stay as it is.
void AppendBare(CChar* t, Int n, Int mark, std::u16string& out) {
  for (Int i = mark; i < n;) {
    if (i + 2 < n && t[i] == u'M' && t[i + 1] == u'V' && t[i + 2] == u'.' &&
        (i == 0 || (!NamePart(t[i - 1]) && t[i - 1] != u'.'))) {
      Int end = i + 3;
      while (end < n && NamePart(t[end])) end++;
      const std::u16string_view name(t + i + 3, size_t(end - i - 3));
      if (PrimitiveName(name)) {
        out += name;
        i = end;
        continue;
      }
    }
    out += t[i++];
  }
}

Str BarePrimitives(Str text) {
  const Int n = text.length(), mark = SpaceMark(text(), n);
  if (mark == n) return text;
  std::u16string out(text(), size_t(mark));
  AppendBare(text(), n, mark, out);
  return Str(out.c_str());
}
} // namespace

Str SignatureTypeText(const QualifiedType& type) { return BarePrimitives(type.asText(false, true, true)); }

namespace {
// SignatureTypeText appended to out: written in place, and only a text
// naming the engine's space is rewritten, from its first mark on.
void AppendSignatureType(Str& out, const QualifiedType& type) {
  const Int at = out.length();
  type.appendText(out, false, true, true);
  CChar*    own = out() + at;
  const Int n = out.length() - at, mark = SpaceMark(own, n);
  if (mark == n) return;
  std::u16string bare;
  AppendBare(own, n, mark, bare);
  out.clip(at + mark);
  out += bare.c_str();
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
