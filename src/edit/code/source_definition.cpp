// Definitions and references of what the text names: the macro or symbol
// at a position, the jump to its declaration through the editor, and the
// search for its uses.
#include "edit/code/macro.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "edit/code/symbol.h"

namespace MV::Edit {
namespace {
// The macro of that name the editor's tables hold: the active (sorted) one,
// else the newest of the working table.
const Macro* FindMacroNamed(const BStr& name) {
  MacroTables& m = CodeMacros();
  const Int    i = FindMacro(m.active, name);
  if (i >= 0) return &m.active[i];
  for (Int k = m.working.elms() - 1; k >= 0; k--)
    if (m.working[k].name == name.asStr()) return &m.working[k];
  return null;
}

// A token of the line marked as naming a macro and starting at column x.
const Token* MacroTokenAt(Line& l, Int x) {
  for (const Memc<Token>* list : {&l.tokens, &l.preproc_tokens})
    for (Int i = 0; i < list->elms(); i++) {
      const Token& t = (*list)[i];
      if (t.macro && t.col == x && !t.fromMacro()) return &t;
    }
  return null;
}
} // namespace

Source::Definition Source::findDefinition(const VecI2& pos) {
  Definition d;
  Line* l = line(pos.y);
  if (!l) return d;
  // 1. A macro's name.
  const Int start = l->wordStartBefore(pos.x);
  if (const Token* t = MacroTokenAt(*l, start)) {
    if (const Macro* m = FindMacroNamed(t->text)) {
      d.macro = m;
      d.x0 = t->col;
      d.x1 = t->col + t->text.length();
      return d;
    }
  }
  // 2. The token's symbol, with the locals of the function around it known.
  Int at;
  if (!tokenAt(pos, at)) return d;
  if (active || header) {
    const VecI2 was = cur;
    cur = pos;
    parseFuncAtCursor();
    cur = was;
  }
  Token* t = token(at);
  if (!t || !t->symbol) return d;
  Symbol* s = t->symbol();
  d.x0 = t->col;
  d.x1 = t->col + t->text.length();
  if (s->type == SYMBOL_FUNC_LIST && s->funcs.elms() == 1) s = s->funcs[0]();
  if (s->type == SYMBOL_FUNC && s->parent && s->parent->type == SYMBOL_FUNC_LIST) {
    // The declarations and the definition of this overload, last first:
    // the definition, unless it is the one looked up; then the next one, so
    // that lookups alternate between them.
    Symbol&       list = *s->parent;
    Memc<Symbol*> same;
    for (Int i = list.funcs.elms() - 1; i >= 0; i--)
      if (Symbol* f = list.funcs[i]()) {
        if (f == s || f->sameFuncParams(*s)) same.New() = f;
      }
    Symbol* result = s;
    for (Int i = 0; i < same.elms(); i++) {
      if (!(same[i]->flags & SYMF_HAS_BODY)) continue;
      const Token* decl = same[i]->declaringToken();
      if (decl && decl->line == l) {
        Int me = 0;
        while (me < same.elms() && same[me] != s) me++;
        result = same[(me + 1) % same.elms()];
      } else {
        result = same[i];
      }
      break;
    }
    s = result;
  }
  d.symbol = s;
  return d;
}

void Source::gotoDefinition(const VecI2& pos, Bool references) {
  undo_kind = 0;
  hideSuggestions();
  const Definition d = findDefinition(pos);
  SourceHost*      host = GetSourceHost();
  if (!host) return;
  if (d.symbol) {
    if (references) host->findReferences(d.symbol());
    else host->jumpToSymbol(d.symbol());
  } else if (d.macro) {
    if (references) host->findAll(d.macro->name);
    else host->jumpToMacro(*d.macro);
  }
}
} // namespace MV::Edit
