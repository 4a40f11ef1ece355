#include "script/compiler/from_token.h"

#include "base/char.h"
#include "edit/code/keywords.h"
#include "edit/code/symbol.h"
#include "edit/code/token.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/constant_values.h"
#include "script/compiler/expression_compile.h"
#include "script/compiler/expression_memory.h"
#include "script/compiler/expression_typing.h"

namespace MV {
namespace {
// An integer literal's value in 64 bits as TextULong reads it; false when
// its digits need more.
Bool ReadIntegerLiteral(const BStr& t, ULong& value) {
  Int i = 0, n = t.length();
  while (i < n && t[i] == u' ') i++;
  UInt base = 10;
  if (i + 1 < n && t[i] == u'0') {
    if (t[i + 1] == u'x' || t[i + 1] == u'X') base = 16, i += 2;
    else if (t[i + 1] == u'b' || t[i + 1] == u'B') base = 2, i += 2;
  }
  Bool  fits = true;
  ULong v = 0;
  for (Int d; i < n && (d = HexDigitValue(t[i])) >= 0 && UInt(d) < base; i++) {
    ULong next;
    if (__builtin_mul_overflow(v, ULong(base), &next) || __builtin_add_overflow(next, ULong(d), &next)) fits = false;
    v = v * base + UInt(d); // wraps, as the 64-bit reading does
  }
  value = v;
  return fits;
}

Bool HasDot(const BStr& t) {
  for (Int i = 0; i < t.length(); i++)
    if (t[i] == u'.') return true;
  return false;
}

void TypeNumber(Expression& e, Compiler& c) {
  const BStr& t = e.text;
  Int         vt;
  Bool        outOfRange = false;
  if (HasDot(t)) {
    vt = t[t.length() - 1] == u'd' ? VAR_DBL : VAR_FLT;
    ReadRealText(t, vt == VAR_FLT, &outOfRange);
  } else {
    ULong v;
    outOfRange = !ReadIntegerLiteral(t, v);
    vt = outOfRange ? VAR_ULONG
         : v < 0x80000000u ? VAR_INT
         : v <= 0xFFFFFFFFu ? VAR_UINT
         : v >= 0x8000000000000000u ? VAR_ULONG
                                    : VAR_LONG;
  }
  if (outOfRange) CompileError(c, u"Number is out of range", e.origin);
  SetBasicType(e, vt);
  SetTemporary(e, true, c);
}

// Characters and strings out of line: numbers and names, nearly every
// token, then find their path without these bodies between.
[[gnu::noinline]] void TypeCharacter(Expression& e, Int varType, Compiler& c) {
  SetBasicType(e, varType);
  SetTemporary(e, true, c);
  Int count = 0;
  DecodeCharLiteral(e.text, e, &c, &count);
  if (!count) CompileError(c, u"Empty character literal", e.origin);
  else if (count > 1) CompileError(c, u"Too many characters in character literal", e.origin);
}

[[gnu::noinline]] void TypeString(Expression& e, Int varType, Compiler& c) {
  e.type.clear(true);
  e.type.setBase(VarTypeSymbol(varType));
  e.type.dims.setNum(1);
  e.type.dims[0] = DIM_UNKNOWN; // the length is counted when the characters are interned
  e.type.constBits = 3;         // the characters and the array
  e.instance = true;
  e.isTemporary = false;
  e.mem = Expression::Mem();
  Memc<Char> characters; // decoded once here, for the messages of bad escapes
  DecodeString(e, characters, &c);
}
} // namespace

Expression& FromToken(Expression& e, Token& t, Compiler& c, Bool atCursor) {
  // A token's text (borrowed from its line, nearly always) is borrowed in
  // place; an owned one is copied.
  if (t.text.owned()) e.text = t.text;
  else e.text.setBorrowed(t.text.data(), t.text.length());
  e.origin = &t;
  e.target = atCursor;
  // Tests in the order of how often each kind comes, not a switch: its
  // jump changed target from nearly every token to the next.
  if (t.type == TOKEN_OPERATOR) {
    MarkOperator(e); // the token's own text
    return e;
  }
  if (t.type == TOKEN_NUMBER) {
    TypeNumber(e, c);
    return e;
  }
  static_assert(TOKEN_TEXT16 == TOKEN_TEXT8 + 1 && TOKEN_CHAR8 == TOKEN_TEXT8 + 2 && TOKEN_CHAR16 == TOKEN_TEXT8 + 3,
                "the literal kinds lie together");
  if (t.type >= TOKEN_TEXT8 && t.type <= TOKEN_CHAR16) {
    const Int narrow = t.type == TOKEN_TEXT8 || t.type == TOKEN_CHAR8 ? VAR_CHAR8 : VAR_CHAR;
    if (t.type >= TOKEN_CHAR8) TypeCharacter(e, narrow, c);
    else TypeString(e, narrow, c);
    return e;
  }
  if (t.text == "this") {
    if (SetThis(e, t.parent, &t, c)) TakeAddress(e, c);
    return e;
  }
  if (t.text == "true" || t.text == "false") {
    SetBasicType(e, VAR_BOOL);
    SetTemporary(e, true, c);
    return e;
  }
  if (t.text == "null") {
    e.type.clear(true);
    e.type.setBase(VarTypeSymbol(VAR_NULL));
    e.type.ptrs = 1;
    e.type.setConst(true); // the pointer itself
    e.instance = true;
    SetTemporary(e, true, c);
    return e;
  }
  SetSymbol(e, t.symbol);
  if (t.symbol && t.symbol->isVar()) SetMemory(e, c);
  return e;
}
} // namespace MV
