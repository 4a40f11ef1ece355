// Sections: reading a constant by its type · real texts · escapes and
// literal bodies · the readers · raw values · the texts of values.
#include "script/compiler/constant_values.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "base/char.h"
#include "base/text_scan.h"
#include "edit/code/compiler.h"
#include "edit/code/symbol.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/enum_values.h"
#include "script/compiler/expression_typing.h"
#include "script/operator_values.h"
#include "script/var_type_rules.h"

namespace MV {
namespace {
// What a constant node holds, read by its type.
struct ConstantRead {
  enum Kind : Byte { ZERO, INTEGER, REAL } kind = ZERO;
  ULong bits = 0;       // INTEGER: the value, sign-extended for a signed type
  Dbl   real = 0;       // REAL
  Bool  single = false; // REAL of a flt: real holds the float exactly

  static ConstantRead Integer(ULong v) {
    ConstantRead r;
    r.kind = INTEGER;
    r.bits = v;
    return r;
  }
};

// The low `size` bytes of v, extended by the signedness.
ULong NarrowBits(ULong v, Int size, Bool isSigned) {
  if (size <= 0 || size >= 8) return v;
  Int   shift = 64 - size * 8;
  ULong low = (v << shift) >> shift;
  if (isSigned && (low >> (size * 8 - 1)) & 1) low |= ~ULong(0) << (size * 8);
  return low;
}

Bool TextEquals(const BStr& t, CChar8* s) { return t == s; }

// The text without an 8 or L prefix before a quote and without the quotes
// around it (a missing closing quote is no quote).
BStr LiteralBody(const BStr& t, Char quote) {
  Int from = 0, to = t.length();
  if (to >= 2 && (t[0] == u'8' || t[0] == u'L') && t[1] == quote) from = 1;
  if (from < to && t[from] == quote) from++;
  if (to > from && t[to - 1] == quote) to--;
  BStr body;
  if (to > from) body.setBorrowed(t.data() + from, to - from);
  return body;
}

// A text of decimal digits alone (nearly every literal) read in place, as
// TextULong reads it (no sign, base prefix or fraction to find; the same
// 64-bit wrap). False for an empty text or any other character.
Bool ReadDecimal(const BStr& t, U64& out) {
  const Char* d = t.data();
  const Int   n = t.length();
  U64         u = 0;
  Int         i = 0;
  for (; i < n && d[i] >= u'0' && d[i] <= u'9'; i++) u = u * 10 + U64(d[i] - u'0');
  if (n <= 0 || i != n) return false;
  out = u;
  return true;
}

// TextULong of a token's text; the usual short texts are read from a copy
// on the stack instead of one on the heap.
U64 TextULongOf(const BStr& t) {
  U64 u;
  if (ReadDecimal(t, u)) return u;
  Int  n = t.length();
  Char buf[64];
  if (n <= 0 || n >= Int(sizeof(buf) / sizeof(buf[0]))) return TextULong(t.asStr()());
  std::memcpy(buf, t.data(), size_t(n) * sizeof(Char));
  buf[n] = 0;
  return TextULong(buf);
}

// The characters a to_chars call wrote into buf (one byte is kept free for
// the terminator).
Str AsciiText(char* buf, char* end) {
  *end = 0;
  return Str(static_cast<CChar8*>(buf));
}

ConstantRead ReadConstant(const Expression& e, Compiler& c) {
  if (!e.known()) return ConstantRead();
  const BStr& t = e.text;
  // Only the words start with these letters; a number's text never does.
  Char first = t.length() ? t[0] : Char(0);
  if (first == u'n' || first == u'f' || first == u't') {
    if (TextEquals(t, "null") || TextEquals(t, "false")) return ConstantRead::Integer(0);
    if (TextEquals(t, "true")) return ConstantRead::Integer(1);
  }
  const QualifiedType& type = e.type;
  if (type.isPtr()) return ConstantRead::Integer(TextULongOf(t));
  if (type.hasPtr() || type.dims.elms() || !type.base) return ConstantRead();
  Int vt = type.base->varType;
  switch (vt) {
    case VAR_FLT:
    case VAR_DBL: {
      ConstantRead r;
      r.kind = ConstantRead::REAL;
      r.single = vt == VAR_FLT;
      r.real = ReadRealText(t, r.single);
      return r;
    }
    case VAR_CHAR8:
    case VAR_CHAR: return ConstantRead::Integer(DecodeCharLiteral(t, e, null));
    case VAR_NULL:
    case VAR_NONE:
    case VAR_VOID: return ConstantRead();
    default: break;
  }
  Symbol* s = e.symbol;
  if (s && s->type == SYMBOL_ENUM_ELM && t == s->name)
    return ConstantRead::Integer(NarrowBits(ULong(EnumElementValue(*s, c)), VarTypeSize(VAR_ENUM), true));
  return ConstantRead::Integer(NarrowBits(TextULongOf(t), VarTypeSize(vt), VarTypeIsSigned(vt)));
}

template <typename T> T ReadAs(const Expression& e, Compiler& c) {
  ConstantRead r = ReadConstant(e, c);
  switch (r.kind) {
    case ConstantRead::INTEGER: return T(r.bits);
    case ConstantRead::REAL: return r.single ? RealToInteger<T>(Flt(r.real)) : RealToInteger<T>(r.real);
    default: return T(0);
  }
}

// Where a decimal text's first significant digit stands, as a power of ten
// (0 for the units): beyond the range it tells overflow from underflow.
Long DecimalMagnitude(const char* p, const char* end) {
  Long integerDigits = 0, leadingZeros = 0, exponent = 0;
  Bool significant = false, fraction = false;
  for (; p < end; p++) {
    if (*p == '.') fraction = true;
    else if (*p >= '0' && *p <= '9') {
      if (*p != '0') significant = true;
      if (!fraction) {
        if (significant) integerDigits++;
      } else if (!significant) {
        leadingZeros++;
      }
    } else {
      break;
    }
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    p++;
    Bool down = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) p++;
    for (; p < end && *p >= '0' && *p <= '9'; p++)
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
    if (down) exponent = -exponent;
  }
  if (!significant) return -1;
  return (integerDigits ? integerDigits : -leadingZeros) + exponent;
}
} // namespace

Dbl ReadRealText(const BStr& text, Bool single, Bool* outOfRange) {
  if (outOfRange) *outOfRange = false;
  // The ASCII part of the text: a real is written in it.
  std::string ascii;
  Int         i = 0;
  for (; i < text.length() && text[i] == u' '; i++) {}
  for (; i < text.length() && text[i] > 0 && text[i] < 128; i++) ascii += char(text[i]);
  const char* p = ascii.c_str();
  const char* end = p + ascii.size();
  Bool negative = *p == '-';
  const char* digits = p + (negative ? 1 : 0);
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X' || digits[1] == 'b' || digits[1] == 'B')) {
    // Binary fractions accumulate exactly digit by digit.
    Dbl d = TextDbl(text.asStr()());
    return single ? Dbl(Flt(d)) : d;
  }
  Dbl value = 0;
  std::from_chars_result r;
  if (single) {
    Flt f = 0;
    r = std::from_chars(p, end, f);
    value = f;
  } else {
    r = std::from_chars(p, end, value);
  }
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the range: an infinity when too large, a zero when too small.
    Bool large = DecimalMagnitude(digits, end) > 0;
    value = large ? HUGE_VAL : 0.0;
    if (negative) value = -value;
    if (large && outOfRange) *outOfRange = true;
  } else if (r.ec != std::errc()) {
    value = 0;
  }
  return value;
}

Char DecodeLiteral(const BStr& t, Int& pos, const Expression& node, Compiler* c) {
  if (pos < 0 || pos >= t.length()) {
    pos = t.length();
    return 0;
  }
  Char ch = t[pos];
  if (ch != u'\\') {
    pos++;
    return ch;
  }
  Bool present = pos + 1 < t.length();
  Char e = t[pos + 1];
  pos += 2;
  if (!present) pos = t.length();
  switch (e) {
    case u'"':
    case u'\'':
    case u'?':
    case u'\\': return e;
    case u'0': return 0;
    case u'a': return 7;
    case u'b': return 8;
    case u'f': return 12;
    case u'n': return 10;
    case u'r': return 13;
    case u't': return 9;
    case u'v': return 11;
    case u'x': {
      UInt v = 0;
      for (Int d; pos < t.length() && (d = HexDigitValue(t[pos])) >= 0; pos++) v = (v << 4 | UInt(d)) & 0xFFFF;
      return Char(v);
    }
    default: break;
  }
  if (c) {
    Str text = u"Unrecognized '";
    if (present) text += e;
    text += u"' character escape sequence";
    CompileError(*c, text, node.origin);
  }
  return 0;
}

Char DecodeCharLiteral(const BStr& text, const Expression& node, Compiler* c, Int* count) {
  BStr body = LiteralBody(text, u'\'');
  Int  pos = 0;
  Char v = DecodeLiteral(body, pos, node, c);
  if (count) {
    Int n = body.length() ? 1 : 0;
    while (pos < body.length()) {
      DecodeLiteral(body, pos, node, c);
      n++;
    }
    *count = n;
  }
  return v;
}

void DecodeString(const Expression& e, Memc<Char>& out, Compiler* c) {
  BStr body = LiteralBody(e.text, u'"');
  for (Int pos = 0; pos < body.length();) out.New() = DecodeLiteral(body, pos, e, c);
  out.New() = 0;
}

Char  AsChar(const Expression& e, Compiler& c) { return ReadAs<U16>(e, c); }
Char8 AsChar8(const Expression& e, Compiler& c) { return Char16To8(AsChar(e, c)); }
Int   AsInt(const Expression& e, Compiler& c) { return ReadAs<Int>(e, c); }
UInt  AsUInt(const Expression& e, Compiler& c) { return ReadAs<UInt>(e, c); }
Long  AsLong(const Expression& e, Compiler& c) { return ReadAs<Long>(e, c); }
ULong AsULong(const Expression& e, Compiler& c) { return ReadAs<ULong>(e, c); }

Bool AsBool(const Expression& e, Compiler& c) {
  ConstantRead r = ReadConstant(e, c);
  switch (r.kind) {
    case ConstantRead::INTEGER: return r.bits != 0;
    case ConstantRead::REAL: return IsTrue(r.real);
    default: return false;
  }
}

Dbl AsDbl(const Expression& e, Compiler& c) {
  ConstantRead r = ReadConstant(e, c);
  switch (r.kind) {
    case ConstantRead::INTEGER: {
      Int vt = BasicVarType(e.type);
      return VarTypeIsSigned(vt) || e.type.isPtr() ? Dbl(Long(r.bits)) : Dbl(r.bits);
    }
    case ConstantRead::REAL: return r.real;
    default: return 0;
  }
}

Flt AsFlt(const Expression& e, Compiler& c) {
  ConstantRead r = ReadConstant(e, c);
  switch (r.kind) {
    case ConstantRead::INTEGER: {
      // Straight to single precision, as the machine converts an integer.
      Int vt = BasicVarType(e.type);
      return VarTypeIsSigned(vt) || e.type.isPtr() ? Flt(Long(r.bits)) : Flt(r.bits);
    }
    case ConstantRead::REAL: return Flt(r.real);
    default: return 0;
  }
}

ULong RawValue(const Expression& e, Compiler& c) {
  const QualifiedType& t = e.type;
  if (e.known() && e.text.is() && t.base) {
    // A decimal literal of int, uint, long or ulong (nearly every constant
    // operand) read in place: the digits wrap to 64 bits, an int or uint
    // keeps its low 32 bits sign-extended, as the reading below gives them.
    if (t.isObj() && !e.symbol) {
      Int vt = t.base->varType;
      U64 u;
      if ((vt == VAR_INT || vt == VAR_UINT || vt == VAR_LONG || vt == VAR_ULONG) && ReadDecimal(e.text, u))
        return vt == VAR_LONG || vt == VAR_ULONG ? u : ULong(Long(Int(UInt(u))));
    }
    if (t.isPtr()) return ULong(AsLong(e, c));
    if (t.isObj()) switch (t.base->varType) {
        case VAR_BOOL: return AsBool(e, c);
        case VAR_BYTE:
        case VAR_SBYTE:
        case VAR_SHORT:
        case VAR_USHORT:
        case VAR_INT:
        case VAR_UINT:
        case VAR_ENUM: return ULong(Long(AsInt(e, c)));
        case VAR_LONG:
        case VAR_ULONG: return ULong(AsLong(e, c));
        case VAR_FLT: {
          Flt f = AsFlt(e, c);
          U32 bits;
          std::memcpy(&bits, &f, 4);
          return bits;
        }
        case VAR_DBL: {
          Dbl d = AsDbl(e, c);
          U64 bits;
          std::memcpy(&bits, &d, 8);
          return bits;
        }
        case VAR_CHAR8: return Byte(AsChar8(e, c));
        case VAR_CHAR: return AsChar(e, c);
        default: break;
      }
  }
  CompileErrorNoToken(c, u"Expression value is not known and can't be converted to raw memory");
  return 0;
}

Str ConstantText(Int varType, ULong bits) {
  char buf[64];
  switch (varType) {
    case VAR_BOOL: return Byte(bits) ? u"true" : u"false";
    case VAR_FLT: {
      U32 b = U32(bits);
      Flt f;
      std::memcpy(&f, &b, 4);
      // The float's exact double: read back and rounded to flt it is f again.
      auto r = std::to_chars(buf, buf + sizeof(buf) - 1, Dbl(f));
      return AsciiText(buf, r.ptr);
    }
    case VAR_DBL: {
      Dbl d;
      std::memcpy(&d, &bits, 8);
      auto r = std::to_chars(buf, buf + sizeof(buf) - 1, d);
      return AsciiText(buf, r.ptr);
    }
    case VAR_CHAR8:
    case VAR_CHAR: {
      // The unit the machine's byte stands for, so that Char16To8 gives the
      // byte back.
      UInt unit = varType == VAR_CHAR8 ? UInt(Char8To16(Char8(bits))) : UInt(U16(bits));
      auto r = std::to_chars(buf, buf + sizeof(buf) - 1, unit, 16);
      Str  t = varType == VAR_CHAR8 ? u"8'\\x" : u"'\\x";
      t += AsciiText(buf, r.ptr);
      t += u'\'';
      return t;
    }
    default: break;
  }
  Int   size = VarTypeSize(varType);
  Bool  isSigned = VarTypeIsSigned(varType);
  ULong v = NarrowBits(bits, size, isSigned);
  auto  r = isSigned ? std::to_chars(buf, buf + sizeof(buf) - 1, Long(v)) : std::to_chars(buf, buf + sizeof(buf) - 1, v);
  return AsciiText(buf, r.ptr);
}
} // namespace MV
