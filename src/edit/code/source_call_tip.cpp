// The parameter tool tip: the function call around the cursor, its
// overloads (ranked by the registered compiler when there is one) with the
// argument under the cursor marked, drawn in a box below the cursor's line.
#include <utility>

#include "edit/code/call_tip.h"
#include "edit/code/code_tip.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_find.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
CallTipRanker* Ranker = null;

constexpr Flt TIP_PIXELS = 24;      // below the line, and inside the source's right edge
constexpr Flt TIP_WIDTH = 0.9f;     // of the visible width at most

Bool TokenIs(const Token* t, Char c) { return t && t->text == c; }

void AddList(const Symbol* list, Memc<Symbol*>& funcs) {
  if (!list) return;
  if (list->type == SYMBOL_FUNC) {
    funcs.New() = const_cast<Symbol*>(list);
    return;
  }
  if (list->type != SYMBOL_FUNC_LIST) return;
  for (Int i = 0; i < list->funcs.elms(); i++)
    if (Symbol* f = list->funcs[i]()) funcs.New() = f;
}

// The class's member of its own name: its constructors.
Symbol* Constructors(Symbol* cls) {
  SymbolPtr c = FindChild(cls->name, cls, null, false, true);
  return c ? c() : null;
}

// The overloads a callee names: a function's list, a list, a class's
// constructors, a class variable's "operator()" (its constructors where it
// is declared); none for a function being declared.
void CalleeFuncs(const Token& t, Memc<Symbol*>& funcs) {
  Symbol* s = t.symbol();
  if (!s) return;
  switch (s->type) {
    case SYMBOL_FUNC:
      if (t.decl && (s->params.elms() || (s->flags & SYMF_HAS_BODY))) return;
      AddList(s->parent && s->parent->type == SYMBOL_FUNC_LIST ? s->parent() : s, funcs);
      break;
    case SYMBOL_FUNC_LIST:
      if (t.decl) return;
      AddList(s, funcs);
      break;
    case SYMBOL_CLASS: AddList(Constructors(s), funcs); break;
    case SYMBOL_VAR:
      if (Symbol* cls = s->value.base(); cls && cls->type == SYMBOL_CLASS) {
        if (t.decl) {
          AddList(Constructors(cls), funcs);
        } else {
          SymbolPtr call = FindChild(u"operator()", cls, null, true, true);
          AddList(call(), funcs);
        }
      }
      break;
    default: break;
  }
}

// The same parameters twice: the one with a body stays.
void DropRepeats(Memc<CallCandidate>& c) {
  for (Int i = 0; i < c.elms(); i++)
    for (Int k = 0; k < i; k++)
      if (c[k].func->sameFuncParams(*c[i].func)) {
        if ((c[i].func->flags & SYMF_HAS_BODY) && !(c[k].func->flags & SYMF_HAS_BODY)) c[k] = c[i];
        c.remove(i--, true);
        break;
      }
}
} // namespace

CallTipRanker* SetCallTipRanker(CallTipRanker* r) {
  CallTipRanker* was = Ranker;
  Ranker = r;
  return was;
}
CallTipRanker* GetCallTipRanker() { return Ranker; }

Str Source::callTip(Int& column) {
  Int    at;
  Token* t = findToken(cur, at);
  if (!t) return Str();
  // A token starting at the cursor lies after it: the ')' the typing aid put
  // there, or the ',' ending the argument being typed.
  if (t->col == cur.x && t->lineIndex() == cur.y && --at < 0) return Str();
  // The callee: the first name met walking back while inside its parentheses.
  Int depth = 0, callee = -1;
  for (Int i = at; i >= 0 && callee < 0; i--) {
    const Token& k = *tokens[i];
    if (k.text == u'{' || k.text == u'}' || k.text == u';') return Str();
    if (k.text == u'(') depth++;
    else if (k.text == u')') depth--;
    else if (depth > 0 && k.type == TOKEN_NAME) callee = i;
  }
  if (callee < 0) return Str();
  const Token* next = token(callee + 1);
  if (!(TokenIs(next, u'(') || TokenIs(next, u'<') || (next && next->isTemplateOpen()))) return Str();
  parseFuncAtCursor();
  Memc<Symbol*> funcs;
  CalleeFuncs(*tokens[callee], funcs);
  if (!funcs.elms()) return Str();
  // The candidates and the argument under the cursor.
  Memc<CallCandidate> candidates;
  Int                 arg = 0;
  if (!Ranker || !Ranker->rank(*this, callee + 1, at, funcs, candidates, arg)) {
    candidates.clear();
    for (Int i = 0; i < funcs.elms(); i++) candidates.New().func = funcs[i];
    arg = 0;
    Int level = 0;
    for (Int i = callee + 1; i <= at && i < tokens.elms(); i++) {
      const Token& k = *tokens[i];
      if (k.text == u'(' || k.text == u'[' || k.isTemplateOpen()) level++;
      else if (k.text == u')' || k.text == u']' || k.isTemplateClose()) level--;
      else if (k.text == u',' && level == 1) arg++;
    }
  }
  DropRepeats(candidates);
  // Best first; equal scores keep their order.
  for (Int i = 1; i < candidates.elms(); i++)
    for (Int k = i; k > 0 && candidates[k].score > candidates[k - 1].score; k--) std::swap(candidates[k], candidates[k - 1]);
  const Int best = candidates.elms() ? candidates[0].score : 0;
  Str       out;
  for (Int i = 0; i < candidates.elms(); i++) {
    const Symbol& f = *candidates[i].func;
    if (out.is()) out += u'\n';
    out += candidates[i].score == best ? u"[col=000F]" : u"[col=0008]";
    out += f.definitionColored(arg);
    out += f.comments();
    out += u"[/col]";
  }
  column = tokens[callee]->col;
  return out;
}

void Source::drawCallTip(const GuiPC& c) {
  SourceHost*   host = GetSourceHost();
  const TextDS* ds = host ? host->codeStyle(true) : null;
  const Vec2    cell = cellSize();
  if (!ds || cell.y <= 0) return;
  Int       column = 0;
  const Str tip = callTip(column);
  if (!tip.is()) return;
  const Vec2 px = D.pixelToScreenSize(Vec2(1, 1));
  const Rect client = c.client;
  CodeTip    box(*ds, tip, TIP_WIDTH * client.w());
  const Flt  top = suggest_region.visible() ? suggest_region.rect.min.y - TIP_PIXELS * px.y
                                            : c.offset.y - cur.y * cell.y - TIP_PIXELS * px.y;
  Flt        x = c.offset.x + column * cell.x;
  if (x + box.width > client.max.x - TIP_PIXELS * px.x) x = client.max.x - TIP_PIXELS * px.x - box.width;
  box.draw(x, top, c.clip);
}
} // namespace MV::Edit
