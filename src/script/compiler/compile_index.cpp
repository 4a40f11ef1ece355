// "[]" on a pointer or an array: a constant index is a member offset of the
// element (no instruction); a variable one computes the element's address
// into a reference temporary with "offset 1s" ... "offset 8u".
#include "edit/code/symbol.h"
#include "script/compiler/compile_calls.h"
#include "script/compiler/compile_common.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/constant_values.h"
#include "script/compiler/expression_compile.h"
#include "script/compiler/expression_memory.h"
#include "script/compiler/expression_typing.h"
#include "script/instruction_pickers.h"

namespace MV {
Int CompileIndex(Expression& r, Compiler& c) {
  Expression& f = r.func[0];
  if (f.parent.elms() != 1 || f.params.elms() != 1) {
    CompileError(c, u"Invalid object for the [] operator", r.origin);
    return 0;
  }
  Expression& o = f.parent[0];
  Expression& i = f.params[0];
  if (c.strict && !IsIntegral(i.type)) {
    CompileError(c, u"Invalid index for the [] operator", i.origin);
    return 0;
  }
  if (o.type.isObj()) {
    if (o.type.base && o.type.base->type == SYMBOL_CLASS) return CompileClassCall(r, c);
    CompileError(c, u"Invalid object for the [] operator", r.origin);
    return 0;
  }
  if (!Dereference(o, c)) return 0;
  Int size = o.type.size(false);
  r.isTemporary = o.isTemporary;
  r.type = o.type;
  r.type.setConst(o.type.isConst());
  if (i.known()) {
    r.setMemoryFrom(o);
    // Wraps as the offset instructions do for a variable index: a huge
    // constant index must not overflow while compiling.
    r.addMemberOffset(Long(ULong(Long(size)) * ULong(AsLong(i, c))));
    f.flags = 0;
    f.handler = NopHandler();
    return 6;
  }
  r.type.flags |= QTF_REFERENCE;
  SetTemporary(r, false, c);
  f.flags = CALL_RESULT | CALL_OBJECT;
  f.handler = OffsetHandler(i.type);
  if (!f.handler) return NoOperatorFound(c, r.origin);
  AddIntConstant(f, size, c);
  return 6;
}
} // namespace MV
