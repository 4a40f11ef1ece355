// The operand of an instruction that addresses a typed node's value. On
// this machine heap operands stay heap-relative, engine objects are named
// by their index in the program's address table, and an immediate holds a
// constant's 8 bytes.
#include <cstdint>
#include <cstring>

#include "base/char.h"
#include "edit/code/symbol.h"
#include "script/code_operand.h"
#include "script/code_program.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/compiler_context.h"
#include "script/compiler/compiler_locals.h"
#include "script/compiler/constant_values.h"
#include "script/script_table.h"

namespace MV {
namespace {
constexpr CChar8* UNKNOWN_ADDRESS = "Unknown memory address of expression";

// A value of array type over char8 or char whose text is a string literal.
Bool IsStringLiteral(const Expression& e, Bool& narrow) {
  if (!e.instance || !e.type.isArray() || !e.type.base) return false;
  Int vt = e.type.base->varType;
  if (vt != VAR_CHAR8 && vt != VAR_CHAR) return false;
  narrow = vt == VAR_CHAR8;
  const BStr& t = e.text;
  return t[0] == u'"' || ((t[0] == u'8' || t[0] == u'L') && t[1] == u'"');
}

// An operand offset: instructions hold 32 bits, so a farther place is no
// address at all.
Bool Offset(Long a, Long b, Int& out) {
  Long sum = a + b;
  if (sum < INT32_MIN || sum > INT32_MAX) return false;
  out = Int(sum);
  return true;
}
Bool Fits(Long v) { return v >= INT32_MIN && v <= INT32_MAX; }

// A constant's bytes: a plain basic keyword (every literal) by its table
// size, as the type's own reckoning gives it, without the walk.
Int ConstantSize(const QualifiedType& t) {
  const Symbol* b = t.base;
  if (b && t.ptrs <= 0 && !t.dims.elms() && b->type == SYMBOL_KEYWORD && !b->value.base) return VarTypeSize(b->varType);
  return t.size(false);
}

// Bytes of a constant of more than 8 bytes: its raw value, then zeros.
constexpr Int LARGEST_WIDE_CONSTANT = 64;

// The operand kinds most values take (stack, parameter, result, immediate)
// stay in the switch; the rarer ones below are out of line so that its
// common cases lie together.

// A string literal's characters placed among the heap's constants (narrow:
// one byte a character); their heap offset.
[[gnu::noinline]] Int StringLiteralAt(const Expression& e, Bool narrow, Compiler& c) {
  Memc<Char> chars;
  DecodeString(e, chars, null);
  if (!narrow) return HeapConst(c, chars.data(), chars.elms() * Int(sizeof(Char)), 2);
  Memc<Byte> bytes;
  bytes.setNum(chars.elms());
  for (Int i = 0; i < chars.elms(); i++) bytes[i] = Byte(Char16To8(chars[i]));
  return HeapConst(c, bytes.data(), bytes.elms(), 1);
}

// A constant of more than 8 bytes placed among the heap's constants.
[[gnu::noinline]] Int WideConstantAt(const Expression& e, ULong raw, Int size, Compiler& c) {
  Byte bytes[LARGEST_WIDE_CONSTANT] = {};
  std::memcpy(bytes, &raw, sizeof(raw));
  return HeapConst(c, bytes, size, e.type.alignment());
}

enum ENGINE_GLOBAL { ENGINE_GLOBAL_SET, ENGINE_GLOBAL_UNKNOWN, ENGINE_GLOBAL_FAILED };

// A global of the engine (one without a heap index): the object, or the
// member inside it, by its index in the program's address table.
[[gnu::noinline]] ENGINE_GLOBAL EngineGlobal(CodeOperand& op, const Expression::Mem& m, Bool ref, Compiler& c) {
  if (!m.symbol || !Fits(m.offset2)) return ENGINE_GLOBAL_UNKNOWN;
  Ptr address = FindScriptGlobal(m.symbol->cppName());
  if (!address) return ENGINE_GLOBAL_UNKNOWN;
  if (!c.ctx) {
    CompileErrorNoToken(c, u"CompilerContext not set");
    return ENGINE_GLOBAL_FAILED;
  }
  Int index = c.ctx->program.internAddress(static_cast<Byte*>(address) + m.offset);
  op = Operand(ref ? OPERAND_ADDRESS_REF : OPERAND_ADDRESS, index, Int(m.offset2));
  return ENGINE_GLOBAL_SET;
}
} // namespace

Bool CodeOperand::setExpression(Expression& e, Compiler& c, Bool map) {
  const Expression::Mem& m = e.mem;
  Bool                   ref = e.type.isRef();
  switch (m.kind) {
    case EXPR_MEM_NONE: {
      Bool narrow;
      if (!IsStringLiteral(e, narrow)) break;
      *this = Operand(OPERAND_HEAP, StringLiteralAt(e, narrow, c), 0);
      return true;
    }
    case EXPR_MEM_GLOBAL: {
      Int at;
      if (m.index >= 0) {
        if (!Offset(m.index, m.offset, at) || !Fits(m.offset2)) break;
        setHeap(at, Int(m.offset2), ref);
        return true;
      }
      switch (EngineGlobal(*this, m, ref, c)) {
        case ENGINE_GLOBAL_SET: return true;
        case ENGINE_GLOBAL_FAILED: return false;
        default: break;
      }
      break;
    }
    case EXPR_MEM_LOCAL: {
      if (m.index < 0 || m.index >= c.locals.elms()) break;
      if (map && c.locals[Int(m.index)].offset == -1) MapLocal(c, m, true);
      const Local& l = c.locals[Int(m.index)];
      Int          at;
      if (l.offset == -1 || !Offset(l.offset, m.offset, at) || !Fits(m.offset2)) break;
      if (l.heap) *this = Operand(ref ? OPERAND_HEAP_REF : OPERAND_HEAP, at, Int(m.offset2));
      else *this = Operand(ref ? OPERAND_STACK_REF : OPERAND_STACK, at, Int(m.offset2));
      return true;
    }
    case EXPR_MEM_PARAM: {
      Int at;
      if (m.index < 0 || !Offset(m.offset, m.index, at) || !Fits(m.offset2)) break;
      *this = Operand(ref ? OPERAND_PARAM_REF : OPERAND_PARAM, at, Int(m.offset2));
      return true;
    }
    case EXPR_MEM_OBJECT: {
      Int at;
      if (!Offset(m.offset, 0, at) || !Fits(m.offset2)) break;
      *this = Operand(ref ? OPERAND_OBJECT_REF : OPERAND_OBJECT, at, Int(m.offset2));
      return true;
    }
    case EXPR_MEM_RESULT:
      if (m.offset || m.offset2) break;
      *this = Operand(OPERAND_RESULT, 0, 0);
      return true;
    case EXPR_MEM_CONST: {
      if (m.offset || m.offset2) break;
      Int   size = ConstantSize(e.type);
      ULong raw = RawValue(e, c);
      if (size <= 8) {
        setImmediate(Long(raw));
        return true;
      }
      if (size > LARGEST_WIDE_CONSTANT) break;
      *this = Operand(OPERAND_HEAP, WideConstantAt(e, raw, size, c), 0);
      return true;
    }
    default: break;
  }
  CompileError(c, UNKNOWN_ADDRESS, e.origin);
  return false;
}

Bool CodeOperand::setExpressionRef(Expression& e, Compiler& c) {
  if (!setExpression(e, c, true)) return false;
  switch (kind) {
    case OPERAND_STACK_REF: kind = OPERAND_STACK; break;
    case OPERAND_PARAM_REF: kind = OPERAND_PARAM; break;
    case OPERAND_OBJECT_REF: kind = OPERAND_OBJECT; break;
    case OPERAND_HEAP_REF: kind = OPERAND_HEAP; break;
    case OPERAND_ADDRESS_REF: kind = OPERAND_ADDRESS; break;
    default: return true;
  }
  if (offset2) {
    CompileError(c, u"Invalid reference address", e.origin);
    return false;
  }
  return true;
}
} // namespace MV
