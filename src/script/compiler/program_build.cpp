// The whole-program build: reset, global layout, compiling every function
// and the global initialisation, linking, filling the heap and creating the
// machine.
#include "base/integer.h"
#include "edit/code/check_declarations.h"
#include "edit/code/class_layout.h"
#include "edit/code/class_members.h"
#include "edit/code/expression_pool.h"
#include "edit/code/source.h"
#include "edit/code/symbol.h"
#include "edit/code/var_type.h"
#include "script/code_program.h"
#include "script/compiler/build_symbols.h"
#include "script/compiler/compiler_context.h"

namespace MV {
namespace {
Bool ProjectSource(const Edit::Source* src) { return src && src->active && !src->header; }

// A local of a function body: declared after its outermost function's
// declaration and not one of that function's own parameters (declared with
// it). A function declared inside a body is a local, and so are its
// parameters. The bodies are parsed again when they compile, which declares
// these again.
Bool BodyLocal(const Symbol& s) {
  const Symbol* f = s.outermostFunc();
  if (!f || f == &s) return false;
  if (s.flags & SYMF_PARAM) {
    // Only parameters (a function pointer's own) and function lists of
    // parameters may lie between a parameter and its function: one hung
    // under a body's variable (a broken redeclaration of it as a function)
    // is that body's.
    const Symbol* owner = s.parent();
    while (owner && owner->type != SYMBOL_FUNC && (owner->flags & SYMF_PARAM)) owner = owner->parent();
    if (owner == f) return false;
  }
  return s.declToken > f->declToken;
}
// A variable the heap holds, wherever it was declared: a global or a
// static member, not a static local. IsHeapVariable adds the project's.
Bool HeapPlaced(const Symbol& s) { return s.isVar() && s.isGlobalOrStatic() && !s.insideFunc(); }

// What the build takes from the project's symbols as the declaration
// check reads them: IsHeapVariable's variables and the functions with a
// body, each in the cache's order.
struct Gathered {
  Memc<Symbol*> heapVariables, funcs;
};

void Gather(Symbol& s, Ptr user) {
  // Variables and functions both have one of these kinds; a function list
  // (a third of a program's symbols) has neither.
  if (s.type != SYMBOL_VAR && s.type != SYMBOL_FUNC) return;
  Gathered& g = *static_cast<Gathered*>(user);
  if (s.isVar()) {
    if (HeapPlaced(s)) g.heapVariables.New() = &s;
  } else if (s.isFunc() && (s.flags & SYMF_HAS_BODY)) {
    g.funcs.New() = &s;
  }
}
} // namespace

// Globals and static members live in the heap; static locals are laid out
// by their function's compilation, as they are declared only when its body
// is parsed.
// The kind is asked first: most symbols are no variable, and the source's
// test takes a virtual call.
Bool IsHeapVariable(const Symbol& s) { return HeapPlaced(s) && IsProjectSymbol(s); }

CodeProgram& CodeProgram::reset() {
  reset(null, null);
  return *this;
}

Bool CodeProgram::reset(ClassMemberLists* lists, DeclarationCheck* check) {
  environment.del();
  environment.callDepth = 0;
  environment.ip = environment.end = environment.frame = environment.params = environment.object = null;
  environment.result = environment.heap = environment.code = null;
  environment.func = null;
  environment.debug = false;
  for (Int i = 0; i < functions.elms(); i++) functions[i].del();
  functions.del();
  addresses.del();
  heap.del();
  heapSize = 0;
  heapVariables = 0;

  // The project's sources are the ones its symbols were declared by.
  Memc<Edit::Source*> sources;
  // Whether any symbol is a body's local, asked while its record is read
  // here: without one, no source's declarations need a walk.
  Bool locals = false;
  Symbols.lock();
  const Int count = Symbols.elms();
  for (Int i = 0; i < Symbols.elms(); i++) {
    Symbol&       s = Symbols.lockedData(i);
    if (!locals && s.parent && BodyLocal(s)) locals = true;
    Edit::Source* src = s.source ? s.source->editSource() : null;
    Bool          project = ProjectSource(src);
    if (project) {
      Int k = 0;
      while (k < sources.elms() && sources[k] != src) k++;
      if (k == sources.elms()) sources.New() = src;
    }
    if (project && s.declCount) { // IsProjectSymbol, its source already found
      s.resetBody();
      if (s.isFunc() && (s.flags & SYMF_HAS_BODY)) {
        s.flags &= ~SYMF_BODY_PARSED; // parsed again when it compiles
        s.members.clear();            // its labels and locals, declared again then
      }
    }
    s.frameOffset = -1;
    if (lists) lists->visit(s);
    if (check) check->visit(s);
  }
  // A symbol that went meanwhile moved another within the cache.
  const Bool same = Symbols.elms() == count;
  Symbols.unlock();
  // The locals go from the sources' declarations; removing one may free
  // its symbol, so the cache is not walked meanwhile.
  if (locals)
    for (Int i = 0; i < sources.elms(); i++) {
      Edit::Source& src = *sources[i];
      for (Int d = src.decls.elms() - 1; d >= 0; d--)
        if (src.decls[d] && BodyLocal(*src.decls[d])) src.decls.remove(d, true);
    }
  return same && !locals;
}

Bool CodeProgram::compile(Memc<CompileMessage>& msgs) {
  // The expression trees of every body reuse each other's blocks.
  ExpressionPool pool;
  // 1. what earlier builds left; 2. the declarations; 4. the globals, in
  // cache order; 6. (gathered first: parsing bodies declares locals, which
  // moves symbols within the cache). Both are project symbols, gathered as
  // the check reads each. The class lists and the check read each symbol
  // in reset's walk, unless symbols went after it: then each walks the
  // cache as it stands.
  Memc<Symbol*>    classes;
  Gathered         gathered;
  ClassMemberLists lists;
  DeclarationCheck check;
  check.onProject = Gather;
  check.user = &gathered;
  Bool declared;
  if (reset(&lists, &check)) {
    Symbols.lock();
    lists.finish();
    Symbols.unlock();
    InvalidateLayouts();
    Symbols.lock();
    declared = check.finish(msgs, classes);
    Symbols.unlock();
  } else {
    gathered.heapVariables.clear();
    gathered.funcs.clear();
    BuildClassMemberLists();
    declared = CheckDeclarations(msgs, classes, Gather, &gathered);
  }
  if (!declared) return false;
  // 3. the constants
  CompilerContext ctx(*this);
  ctx.foldGlobalConstants = true;
  // The heap's layout, once the declarations are sound.
  Symbols.lock();
  for (Int i = 0; i < gathered.heapVariables.elms(); i++) {
    Symbol& s = *gathered.heapVariables[i];
    s.frameOffset = GrowLayout(heapSize, s.size(), s.alignment()); // saturates for the limit check below
  }
  heapVariables = gathered.heapVariables.elms();
  // Held: parsing the bodies declares and frees locals.
  Memc<SymbolPtr> funcs;
  funcs.reserve(gathered.funcs.elms());
  for (Int i = 0; i < gathered.funcs.elms(); i++) funcs.New() = gathered.funcs[i];
  Symbols.unlock();
  // 5. "global var init" and "global var shut"; then every function's
  // index, given before any compiles, so that a call names its callee's
  // place whatever the order (a callee without a body gets one past them)
  functions.setNum(2 + funcs.elms());
  for (Int i = 0; i < funcs.elms(); i++) funcs[i]->frameOffset = 2 + i;
  for (Int i = 0; i < funcs.elms(); i++) functions[2 + i].compile(*funcs[i], msgs, ctx);
  // 7. globals
  compileGlobalVars(0, msgs, ctx);
  // 8. calls; the operands (12.) are checked in the same walk of the code,
  // their messages held back until the heap exists
  Memc<CompileMessage> operandMsgs;
  checkCode(msgs, operandMsgs);
  // 9. errors stop here; warnings do not
  for (Int i = 0; i < msgs.elms(); i++)
    if (msgs[i].type == COMPILE_ERROR) return false;
  // A heap past the limit (a global array of billions of elements) is
  // refused here rather than asked of the allocator.
  if (heapSize > SCRIPT_HEAP_LIMIT) {
    msgs.New().error(u"Global variables require too big heap size");
    return false;
  }
  // 10.-11. the heap: zeros, then the constants and initial data
  heap.setNumZero(heapSize);
  ctx.fillHeap(heap.data(), heap.elms());
  // 12. operands
  if (operandMsgs.elms()) {
    for (Int i = 0; i < operandMsgs.elms(); i++) msgs.New() = operandMsgs[i];
    return false;
  }
  // 13. the machine
  environment.create(*this);
  return true;
}
} // namespace MV
