// The compiler's reading of literal texts from sources. Input: a kind byte
// (its low 3 bits: 0 number, 1 8-bit character, 2 wide character, 3 8-bit
// string, 4 wide string, 5 a name; bit 3: fold the value with itself),
// then the token's UTF-16 units. Typing, reading, raw values, interning
// and folding only ever give messages, all of them errors; a known
// constant written back as its type's text reads back to the same bits.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "edit/code/keywords.h"
#include "edit/code/token.h"
#include "fuzz_util.h"
#include "script/code_operand.h"
#include "script/code_program.h"
#include "script/compiler/compiler_context.h"
#include "script/compiler/constant_folding.h"
#include "script/compiler/constant_values.h"
#include "script/compiler/expression_typing.h"
#include "script/compiler/from_token.h"

using namespace MV;

namespace {
const TOKEN_TYPE LiteralKinds[] = {TOKEN_NUMBER, TOKEN_CHAR8, TOKEN_CHAR16, TOKEN_TEXT8, TOKEN_TEXT16, TOKEN_NAME};

// A known constant of a basic type reads back from the text of its value.
void CheckRoundTrip(const Expression& e, Compiler& c) {
  Int vt = BasicVarType(e.type);
  if (!e.known() || !e.text.is() || vt < VAR_BOOL || vt > VAR_CHAR) return;
  ULong raw = RawValue(e, c);
  if (vt == VAR_FLT) {
    Flt f;
    UInt b = UInt(raw);
    std::memcpy(&f, &b, 4);
    if (std::isnan(f)) return;
  } else if (vt == VAR_DBL) {
    Dbl d;
    std::memcpy(&d, &raw, 8);
    if (std::isnan(d)) return;
  }
  Expression back;
  SetBasicType(back, vt);
  back.mem.kind = EXPR_MEM_CONST;
  back.text.set(ConstantText(vt, raw));
  ULong again = RawValue(back, c);
  Int   size = VarTypeSize(vt);
  ULong mask = size >= 8 ? ~0ull : (1ull << (size * 8)) - 1;
  if (vt == VAR_CHAR8) return; // through the code page: not every byte has a unit
  FUZZ_CHECK((raw & mask) == (again & mask));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    InitChars();
    SetUpKeywords();
    return true;
  }();
  (void)ready;
  if (!size || size > (1 << 16)) return 0;
  Byte kind = data[0];
  Str  text;
  for (size_t i = 1; i + 1 < size; i += 2) {
    Char ch = Char(data[i] | data[i + 1] << 8);
    if (ch) text += ch;
  }
  Token token;
  token.text.set(text);
  token.type = LiteralKinds[(kind & 7) % 6];

  CodeProgram          program;
  CompilerContext      ctx(program);
  Memc<CompileMessage> msgs;
  Compiler             c(&msgs, nullptr, nullptr, &ctx);
  Expression           e;
  FromToken(e, token, c, false);

  AsChar(e, c);
  AsChar8(e, c);
  AsBool(e, c);
  AsInt(e, c);
  AsUInt(e, c);
  AsLong(e, c);
  AsULong(e, c);
  AsFlt(e, c);
  AsDbl(e, c);
  CheckRoundTrip(e, c);
  if (e.known()) RawValue(e, c);
  CodeOperand operand{};
  if (e.known() || e.type.isArray()) operand.setExpression(e, c, true);

  if (kind & 8 && e.known()) {
    for (CChar8* op : {"+", "-", "*", "/", "%", "<<", ">>", "&", "|", "^", "<", "==", "&&"}) {
      Expression o, result;
      o.text.set(Str(op));
      o.op = true;
      Int rt = BinaryResultVarType(o.text, BasicVarType(e.type), BasicVarType(e.type));
      if (!rt) continue;
      SetBasicType(result, rt);
      result.mem.kind = EXPR_MEM_CONST;
      FoldBinary(result, o, e, e, c);
      CheckRoundTrip(result, c);
    }
    for (CChar8* op : {"-", "~", "!"}) {
      Expression o, result;
      o.text.set(Str(op));
      o.op = true;
      Int rt = UnaryResultVarType(o.text, BasicVarType(e.type));
      if (!rt) continue;
      SetBasicType(result, rt);
      result.mem.kind = EXPR_MEM_CONST;
      FoldUnary(result, o, e, c);
      CheckRoundTrip(result, c);
    }
  }
  for (Int i = 0; i < msgs.elms(); i++) FUZZ_CHECK(msgs[i].type == COMPILE_ERROR && msgs[i].text.is());
  return 0;
}
