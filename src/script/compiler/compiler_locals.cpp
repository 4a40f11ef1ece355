/*
 * Manages the compiler's list of locals and decides where each one lives. A local is first
 * appended without a place; mapping it later computes its layout, grows the frame or the heap
 * through GrowLayout, and notes any destructor that is due. An offset of -1 marks a local not
 * mapped yet, and both the mapping and the query rely on it.
 */
#include "script/compiler/compiler_locals.h"

#include "edit/code/symbol.h"
#include "edit/code/var_type.h"
#include "script/code_program.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/compiler_context.h"

namespace MV {
namespace {
// Takes the index as a Long so that it is checked before callers narrow it to Int.
Bool ValidLocal(const Compiler& c, Long index) { return index >= 0 && index < c.locals.elms(); }

// Size, alignment and whether a destructor is due, of a local's type. A
// plain basic value (most locals and temporaries) is its keyword's size,
// aligned to it, with no destructor, as the general queries find through
// the keyword symbol.
void LocalLayout(const QualifiedType& t, Int& size, Int& alignment, Bool& destructor) {
  const Symbol* b = t.base();
  if (b && b->type == SYMBOL_KEYWORD && !b->value.base && !t.isRef() && t.ptrs <= 0 && !t.dims.elms()) {
    size = alignment = VarTypeSize(b->varType);
    destructor = false;
    return;
  }
  size = t.size(true);
  alignment = t.alignment();
  destructor = t.hasDestructor();
}
} // namespace

// The index is the lasting handle to a local; a reference into the list may not survive the next
// append.
Int AddLocal(Compiler& c, const QualifiedType& type, Bool named, Token* token) {
  Local& l = c.locals.New();
  l.type = type;
  l.named = named;
  l.token = token;
  return c.locals.elms() - 1;
}

void MapLocal(Compiler& c, const Expression::Mem& mem, Bool errorIfMapped) {
  if (mem.kind != EXPR_MEM_LOCAL) {
    CompileErrorNoToken(c, u"Can't map variable in the stack because it's not a local variable");
    return;
  }
  if (!ValidLocal(c, mem.index)) {
    CompileErrorNoToken(c, u"Specified local variable index is invalid");
    return;
  }
  if (!c.ctx) {
    CompileErrorNoToken(c, u"NULL compiler context");
    return;
  }
  Int    index = Int(mem.index);
  Local& l = c.locals[index];
  // Mapping happens once: a second pass would move the local and put it on the destroy list twice.
  if (l.offset != -1) {
    if (errorIfMapped) CompileErrorNoToken(c, u"Can't map local variable to stack because it's already mapped");
    return;
  }
  Int  size, alignment;
  Bool destructor;
  LocalLayout(l.type, size, alignment, destructor);
  // Both layouts grow the same way. With a frame of 5 bytes, a local of size 8 and alignment 8
  // lands at offset 8 and the frame becomes 16.
  l.offset = l.heap ? GrowLayout(c.ctx->program.heapSize, size, alignment) : GrowLayout(c.stack_size, size, alignment);
  // The list follows the order of mapping, which can differ from the order in which the locals
  // were added.
  if (destructor) c.destroy.New() = index;
  l.map_cmd = c.cmd_index;
  l.map_label = c.cmd_next_label;
}

void MapIfLocal(Compiler& c, const Expression::Mem& mem) {
  if (mem.kind == EXPR_MEM_LOCAL) MapLocal(c, mem, false);
}

// An index out of range gives false without reporting an error, unlike MapLocal.
Bool IsUnmappedLocal(const Compiler& c, const Expression::Mem& mem) {
  return mem.kind == EXPR_MEM_LOCAL && ValidLocal(c, mem.index) && c.locals[Int(mem.index)].offset == -1;
}
} // namespace MV
