#include "script/compiler/compiler_locals.h"

#include <climits>

#include "edit/code/var_type.h"
#include "script/code_program.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/compiler_context.h"

namespace MV {
namespace {
Bool ValidLocal(const Compiler& c, Long index) { return index >= 0 && index < c.locals.elms(); }

Int GrowBy(Int& size, Int alignment, Int bytes) {
  Int  offset = AlignOffset(size, alignment);
  Long end = Long(offset) + bytes;
  size = end > INT_MAX ? INT_MAX : Int(end);
  return offset;
}
} // namespace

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
  if (l.offset != -1) {
    if (errorIfMapped) CompileErrorNoToken(c, u"Can't map local variable to stack because it's already mapped");
    return;
  }
  Int size = l.type.size(true), alignment = l.type.alignment();
  l.offset = l.heap ? GrowBy(c.ctx->program.heapSize, alignment, size) : GrowBy(c.stack_size, alignment, size);
  if (l.type.hasDestructor()) c.destroy.New() = index;
  l.map_cmd = c.cmd_index;
  l.map_label = c.cmd_next_label;
}

void MapIfLocal(Compiler& c, const Expression::Mem& mem) {
  if (mem.kind == EXPR_MEM_LOCAL) MapLocal(c, mem, false);
}

Bool IsUnmappedLocal(const Compiler& c, const Expression::Mem& mem) {
  return mem.kind == EXPR_MEM_LOCAL && ValidLocal(c, mem.index) && c.locals[Int(mem.index)].offset == -1;
}
} // namespace MV
