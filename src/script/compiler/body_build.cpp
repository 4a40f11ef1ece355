// Compiling one function's body, and the two functions built from the
// project's global variables: "global var init" and "global var shut".
#include "base/integer.h"
#include "base/reorder.h"
#include "edit/code/source.h"
#include "edit/code/symbol.h"
#include "edit/code/type_parser.h"
#include "edit/code/var_type.h"
#include "script/code_program.h"
#include "script/compiler/class_parts.h"
#include "script/compiler/build_symbols.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/compiler_context.h"
#include "script/compiler/statement_emission.h"
#include "script/compiler/statement_lowering.h"
#include "script/compiler/variables.h"
#include "script/signature.h"

namespace MV {
namespace {
void CopyCode(Mems<Byte>& to, const Memc<Byte>& from) {
  to.setNum(from.elms());
  if (from.elms()) std::memcpy(to.data(), from.data(), size_t(from.elms()));
}

Int IndexOf(const Memc<Symbol*>& list, const Symbol* s) {
  for (Int i = 0; i < list.elms(); i++)
    if (list[i] == s) return i;
  return -1;
}

// A function body's statement lists: the build's kept ones (empty, their
// blocks reused) unless another function holds them; then lists of its own.
struct BodyLists {
  CompilerContext* kept;
  Memc<Command>    ownBody, ownFlat;

  explicit BodyLists(CompilerContext& ctx) : kept(ctx.compilingBody ? null : &ctx) {
    if (kept) kept->compilingBody = true;
  }
  ~BodyLists() {
    if (!kept) return;
    kept->bodyFlat.clear();
    kept->bodyCommands.clear();
    kept->compilingBody = false;
  }
  BodyLists(const BodyLists&) = delete;
  BodyLists& operator=(const BodyLists&) = delete;

  Memc<Command>& body() { return kept ? kept->bodyCommands : ownBody; }
  Memc<Command>& flat() { return kept ? kept->bodyFlat : ownFlat; }
};

// Lends the kept locals' block to a function's compiler for its life; the
// locals are destroyed when the compiler's own would be (last first, before
// the compiler goes).
struct LentLocals {
  Compiler&    c;
  Memc<Local>* kept;
  LentLocals(Compiler& compiler, const BodyLists& lists)
      : c(compiler), kept(lists.kept ? &lists.kept->bodyLocals : null) {
    if (kept) Swap(&c.locals, kept, sizeof(c.locals));
  }
  ~LentLocals() {
    if (!kept) return;
    c.locals.clear();
    Swap(&c.locals, kept, sizeof(c.locals));
  }
  LentLocals(const LentLocals&) = delete;
  LentLocals& operator=(const LentLocals&) = delete;
};
[[gnu::cold]] [[gnu::noinline]] void UnknownParamType(Symbol& p, Memc<CompileMessage>& msgs) {
  msgs.New().error(u"Uknown parameter type", &p);
}

// A parameter whose type names a typedef, laid out by the type it names
// after the parameters' size so far; the size with it.
[[gnu::noinline]] Int PlaceTypedefParam(Symbol& p, Int size, Memc<CompileMessage>& msgs) {
  QualifiedType t = p.value;
  t.resolve();
  if (!t.base || t.base->type == SYMBOL_TYPENAME) UnknownParamType(p, msgs);
  Int offset = AlignOffset(size, t.alignment());
  p.frameOffset = offset;
  return offset + t.size(true);
}
} // namespace

void CodeFunc::compile(Symbol& f, Memc<CompileMessage>& msgs, CompilerContext& ctx) {
  // 1. empty; the result type
  frameSize = 0;
  code.del();
  name.del();
  QualifiedType result;
  Bool          hasResult = f.resultType(null, result);
  // 2. locals and parameters unset
  for (Int i = 0; i < f.members.elms(); i++)
    if (f.members[i]) f.members[i]->frameOffset = -1;
  for (Int i = 0; i < f.params.elms(); i++)
    if (f.params[i]) f.params[i]->frameOffset = -1;
  // 3. parameters: laid out as callers lay out their arguments
  Int size = 0;
  for (Int i = 0, n = f.realParams(); i < n && i < f.params.elms(); i++) {
    Symbol* p = f.params[i];
    if (!p) continue;
    // Resolved only when it names a typedef: resolving any other type
    // without template arguments leaves it as it is.
    const QualifiedType& t = p->value;
    if (t.base && t.base->type != SYMBOL_TYPENAME && t.base->value.base) {
      size = PlaceTypedefParam(*p, size, msgs);
      continue;
    }
    if (!t.base || t.base->type == SYMBOL_TYPENAME) UnknownParamType(*p, msgs);
    Int offset = AlignOffset(size, t.alignment());
    p->frameOffset = offset;
    size = offset + t.size(true);
  }
  // 4. the body
  Edit::Source* src = f.source ? f.source->editSource() : null; // the same as a cast, without its search
  if (!src) return;
  BodyLists      lists(ctx);
  Memc<Command>& body = lists.body();
  Memc<Command>& flat = lists.flat();
  src->parseFuncBody(&f, body, msgs);
  for (Int i = 0; i < f.members.elms(); i++) // declared by the parse
    if (f.members[i]) f.members[i]->frameOffset = -1;
  Compiler   c(&msgs, &src->tokens, src, &ctx);
  LentLocals lent(c, lists);
  c.locals.reserve(8); // a small body's temporaries without regrowing
  LowerFunctionBody(c, f, body, flat);
  // A constructor builds the bases and members before its body; a
  // destructor tears them down after its body, whichever way it returns.
  Symbol*                           cls = f.parentNonTransparent();
  Bool                              ctor = (f.flags & SYMF_CTOR) && cls && cls->type == SYMBOL_CLASS;
  Bool                              dtor = (f.flags & SYMF_DTOR) && cls && cls->type == SYMBOL_CLASS;
  std::function<void(Memc<Byte>&)> before, after;
  if (ctor) before = [&](Memc<Byte>& out) {
    Expression self;
    ThisObject(f, self);
    ConstructParts(c, self, f.declaringToken(), out);
  };
  if (dtor) after = [&](Memc<Byte>& out) {
    Expression self;
    ThisObject(f, self);
    DestroyParts(c, self, f.declaringToken(), out);
  };
  CompileCommands(c, flat, code, &f, hasResult ? &result : null, before, after);
  name = FuncSignature(f);
  frameSize = Int(Ceil8(UInt(c.stack_size)));
}

void CodeProgram::compileGlobalVars(Int initIndex, Memc<CompileMessage>& msgs, CompilerContext& ctx) {
  if (initIndex < 0 || initIndex + 1 >= functions.elms()) return;
  // 1. every symbol done but the project's heap variables
  Memc<Symbol*> vars;
  Symbols.lock();
  for (Int i = 0; i < Symbols.elms(); i++) {
    Symbol& s = Symbols.lockedData(i);
    s.dependencies.clear();
    s.flags |= SYMF_MARKED;
    if (IsHeapVariable(s)) {
      s.flags &= ~SYMF_MARKED;
      vars.New() = &s;
    }
  }
  Symbols.unlock();
  // 2. what each initialiser names
  Str scratch;
  for (Int v = 0; v < vars.elms(); v++) {
    Symbol&       x = *vars[v];
    Edit::Source* src = x.source ? x.source->editSource() : null;
    if (!(x.flags & SYMF_HAS_INIT) || !src) continue;
    for (Int i = x.initStart; i <= x.initEnd && i < src->tokens.elms();) {
      Int                 at = i;
      Memc<QualifiedType> args;
      Token*              t = src->tokens[i];
      Symbol* named = IsWordToken(t) ? ParseType(src->tokens, i, scratch, t->parent ? t->parent : x.parent(), args) : null;
      if (i <= at) i = at + 1;
      if (named && !(named->flags & SYMF_MARKED) && IndexOf(vars, named) >= 0 && IndexOf(x.dependencies, named) < 0)
        x.dependencies.New() = named;
    }
  }
  // 3. the order: two passes from the last to the first, then whatever
  // still waits (cycles, longer chains) as it stands
  Memc<Symbol*> order, remaining;
  for (Int i = 0; i < vars.elms(); i++) remaining.New() = vars[i];
  for (Int pass = 0; pass < 2; pass++)
    for (Int i = remaining.elms() - 1; i >= 0; i--) {
      Symbol& x = *remaining[i];
      for (Int d = x.dependencies.elms() - 1; d >= 0; d--)
        if (x.dependencies[d]->flags & SYMF_MARKED) x.dependencies.remove(d, true);
      if (x.dependencies.elms()) continue;
      x.flags |= SYMF_MARKED;
      order.New() = &x;
      remaining.remove(i); // the last entry takes its place
    }
  for (Int i = 0; i < remaining.elms(); i++) order.New() = remaining[i];
  // 4. one scope for every local the initialisers need
  Memc<Token*> noTokens;
  Compiler     c(&msgs, &noTokens, null, &ctx);
  Int          scope = c.labels++;
  c.cmd_next_label = scope;
  // 5. initialisation in order
  Memc<Byte>    init, shut;
  Memc<Symbol*> destroyed;
  for (Int i = 0; i < order.elms(); i++) {
    Symbol& x = *order[i];
    Token*  d = x.declaringToken();
    if (!d) {
      msgs.New().error(u"Unknown token for variable", &x);
      continue;
    }
    Expression e;
    CreateVar(c, x, e, d, init);
    if (x.value.hasDestructor()) destroyed.New() = &x;
  }
  // 6. destruction in reverse, then the temporaries global references
  // were bound to
  for (Int i = destroyed.elms() - 1; i >= 0; i--) {
    Symbol&       x = *destroyed[i];
    QualifiedType t = x.value;
    t.resolve();
    CompileDestructor(t, x.declaringToken(), c, shut, false, -1, &x);
  }
  DestroyScope(c, scope, shut);
  // 7. the two functions
  Int frame = Int(Ceil8(UInt(c.stack_size)));
  CodeFunc& initFunc = functions[initIndex];
  CodeFunc& shutFunc = functions[initIndex + 1];
  initFunc.frameSize = shutFunc.frameSize = frame;
  CopyCode(initFunc.code, init);
  CopyCode(shutFunc.code, shut);
  initFunc.name = "global var init";
  shutFunc.name = "global var shut";
}
} // namespace MV
