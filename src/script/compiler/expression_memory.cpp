/*
 * Records on an expression node where its value is kept. Locals and static locals get their place
 * at the first mention and share it through the symbol's frameOffset, while each non-constant
 * temporary adds a local of its own. A local's layout holds an index into c.locals, not an offset,
 * so MakeNamed can still change the entry after nodes refer to it.
 */
#include "script/compiler/expression_memory.h"

#include "edit/code/symbol.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/compiler_context.h"
#include "script/compiler/compiler_locals.h"

namespace MV {
void SetMemory(Expression& e, Compiler& c) {
  Symbol* s = e.symbol;
  if (!s || !s->isVar()) return;
  if (e.mem.kind != EXPR_MEM_NONE) CompileError(c, u"Expression already had memory layout set", e.origin);
  Expression::Mem m;
  if (s->flags & SYMF_PARAM) {
    m.kind = EXPR_MEM_PARAM;
    m.symbol = s;
    m.index = s->frameOffset;
  } else if (s->enclosingFunc()) {
    if (s->flags & SYMF_STATIC) {
      // A static local lives in the heap like a global: one slot of its own,
      // given on first sight while its function compiles (before the heap
      // is made), kept across calls and shared by recursive ones.
      if (s->frameOffset == -1) s->frameOffset = HeapSlot(c, s->size(), s->alignment());
      m.kind = EXPR_MEM_GLOBAL;
      m.symbol = s;
      m.index = s->frameOffset;
      e.mem = m;
      return;
    }
    // Without the -1 test a second mention of the variable would add a second local and lose sight
    // of the first one's value.
    if (s->frameOffset == -1) {
      QualifiedType t = s->value;
      t.resolve();
      s->frameOffset = AddLocal(c, t, true, e.origin);
    }
    m.kind = EXPR_MEM_LOCAL;
    m.index = s->frameOffset;
  } else if (s->isGlobalOrStatic()) {
    m.kind = EXPR_MEM_GLOBAL;
    m.symbol = s;
    m.index = s->frameOffset;
  } else {
    // A variable of none of these kinds leaves the node's layout as it was.
    return;
  }
  e.mem = m;
}

// For a non-constant, e.type must be set before the call, since the new local is made from it.
void SetTemporary(Expression& e, Bool constant, Compiler& c) {
  Expression::Mem m;
  if (constant) {
    m.kind = EXPR_MEM_CONST;
  } else {
    m.kind = EXPR_MEM_LOCAL;
    m.index = AddLocal(c, e.type, false, e.origin);
  }
  e.mem = m;
  e.isTemporary = true;
}

Bool SetThis(Expression& e, Symbol* space, Token* token, Compiler& c) {
  e.text.setBorrowed(u"this");
  e.origin = token;
  Symbol* func = space ? space->enclosingFunc() : null;
  if (!func || !func->isClassNonStaticFunc()) {
    CompileError(c, u"'this' can be used only in non-static class methods", token);
    return false;
  }
  e.type.clear(true);
  e.type.setBase(func->parentNonTransparent());
  if (func->flags & SYMF_CONST_METHOD) e.type.setConst(true);
  e.instance = true;
  e.mem = Expression::Mem();
  e.mem.kind = EXPR_MEM_OBJECT;
  return true;
}

void MakeNamed(Expression& e, Compiler& c, Bool toStatic) {
  if (e.mem.kind != EXPR_MEM_LOCAL || e.mem.index < 0 || e.mem.index >= c.locals.elms()) return;
  Local& l = c.locals[Int(e.mem.index)];
  l.named = true;
  // A local already on the heap keeps its offset; resetting it to -1 again would drop a slot it
  // may have been given.
  if (toStatic && !l.heap) {
    l.heap = true;
    l.offset = -1;
  }
}
} // namespace MV
