// Code completion for the word before the cursor (candidates from macros and
// the symbol cache, scored, deduplicated, ordered with the history) and the
// expression queries that completion, tool tips and the C++ export share.
#include <algorithm>
#include <vector>

#include "base/text_compare.h"
#include "edit/code/expr_typer.h"
#include "edit/code/macro.h"
#include "edit/code/source.h"
#include "edit/code/suggestion.h"
#include "edit/code/suggestion_popup.h"
#include "edit/code/token_scan.h"

namespace MV::Edit {
namespace {
// Builds the completion list for the word left of the cursor, puts an accepted candidate into the
// text, and types expressions in the token list. updateSuggestions finds the word, the space
// around it and, after a member operator, the class that exprAt computes; macros and symbols are
// then scored, reduced to one per name and ordered into suggestions. suggest_pos keeps the start
// of the word, and acceptSuggestion replaces the text from there to cur, so the two must still
// belong together when it runs. Popup may be null: the list is then built without being drawn.
SuggestionPopup* Popup = null;

Bool OpenBracket(const Token& t) { return t.text == '(' || t.text == '[' || t.isTemplateOpen(); }
Bool CloseBracket(const Token& t) { return t.text == ')' || t.text == ']' || t.isTemplateClose(); }
Bool MemberOp(const Token* t) {
  if (!t) return false;
  const BStr& x = t->text;
  return x == '.' || TextIs(x, "->") || TextIs(x, "::");
}

// p is space or lies inside it.
Bool Inside(const Symbol* p, const Symbol* space) {
  // Tested before the loop so that a null p counts as inside a null space; the loop alone would
  // answer false.
  if (p == space) return true;
  for (; p; p = p->parent())
    if (p == space) return true;
  return false;
}

Bool HasInstance(const Expression& e) {
  for (const Expression* x = &e; x; x = x->parent.elms() ? &x->parent[0] : null)
    if (x->instance) return true;
  return false;
}

Int LeadingUnderscores(const Str& s) {
  Int n = 0;
  while (n < s.length() && s[n] == u'_') n++;
  return n;
}

Int CompareNames(const Str& a, const Str& b, Bool case_sensitive) {
  return Compare(a() ? a() : u"", b() ? b() : u"", case_sensitive);
}

// Of two candidates of equal name (their symbols, null for a macro), the
// one that goes: 0 the first, 1 the second.
Int Loser(Symbol* a, Symbol* b) {
  // The smaller depth loses, so a symbol at depth 3 hides one at depth 1, and a macro's 99999
  // beats any symbol of lesser depth.
  Int da = a ? a->depth : 99999, db = b ? b->depth : 99999;
  if (a && b && da == db) {
    Symbol* ca = a->nearestClass();
    Symbol* cb = b->nearestClass();
    // At equal depth a class member stays and the symbol outside any class goes.
    if (!ca != !cb) return ca ? 1 : 0;
    if (ca && cb) {
      if (ca == cb) return 1;
      if (cb->isBaseOf(ca)) return 0; // b's class derives from a's
      if (ca->isBaseOf(cb)) return 1;
    }
  }
  if (da != db) return da < db ? 0 : 1;
  // Equal depth with nothing else to decide, two macros included: the later candidate stays,
  // unlike two members of one class, where the earlier does.
  return 0;
}
} // namespace

SuggestionPopup* SetSuggestionPopup(SuggestionPopup* popup) {
  SuggestionPopup* previous = Popup;
  Popup = popup;
  return previous;
}
SuggestionPopup* GetSuggestionPopup() { return Popup; }

// force decides what happens without a typed word: 1 lists everything reachable, 0 needs a member
// operator before the cursor, and -1 needs that operator to end exactly at the cursor, so a blank
// typed after "a." opens no list.
void Source::updateSuggestions(Int force) {
  // 1.
  hideSuggestions();
  if (!active) return;
  // 2. the typed word, or a member operator before the cursor
  suggest_pos = cur;
  Line* l = line(cur.y);
  if (l) {
    if (l->disabled) return;
    // The cursor may stand past the end of the line, where there is no character to ask for its
    // type.
    Byte before = cur.x > 0 && cur.x <= l->length() ? type(VecI2(cur.x - 1, cur.y)) : Byte(TOKEN_NONE);
    if (before == TOKEN_NAME || before == TOKEN_KEYWORD || before == TOKEN_PREPROC) {
      Int x = l->wordStart(cur.x - 1);
      // The '#' joins the word: with "  #inc" and the cursor at 6, the word starts at 3, x moves
      // to 2 and the text becomes "#inc", which later selects the preprocessor symbols.
      if (x > 0 && (*l)[x - 1] == u'#') x--;
      suggest_pos.x = x;
      for (Int k = x; k < cur.x; k++) suggest_text += (*l)[k];
    } else {
      Int    at;
      Token* t = findToken(cur, at);
      if (MemberOp(t)) {
        if (force == -1) {
          if (t->lineIndex() == cur.y && t->col + t->text.length() == cur.x) force = 1;
        } else {
          force = 1;
        }
      }
    }
  }
  // 3.
  if (!suggest_text.length() && force < 1) return;
  // 4. the locals of the function at the cursor
  parseFuncAtCursor();
  // 5. the context token and the cursor space
  Int    ci = -1;
  Token* ct = tokenAt(suggest_pos, ci);
  if (ct && ct->decl && force < 1) return;
  if (!ct) ct = findToken(suggest_pos, ci);
  Symbol* space = ct ? ct->parent : null;
  // A closing brace still belongs to the block it ends, while text after it belongs to the space
  // around that block.
  if (ct && ct->text == '}') space = space ? space->parent() : null;
  // 6. directives: only their first word
  if (l && l->preproc) {
    if (l->preproc_in) return;
    Memc<Token>& lt = l->tokens; // as written: the preprocessor may have taken them
    if (lt.elms() && suggest_pos.x > lt[0].col + lt[0].text.length()) return;
  }
  // 7. member and initializer contexts
  Bool          init = ct && ct->mark;
  Bool          member = false, super = false;
  Expression    expr;
  Symbol*       access = space;
  const Memc<QualifiedType>* access_args = null;
  if (!init && ct) {
    // With "obj." the context token is the operator itself; with "obj.na" it is the name, and the
    // operator is the token before it.
    Int op = MemberOp(ct) ? ci : MemberOp(TokenAt(tokens, ci - 1)) ? ci - 1 : -1;
    if (op >= 0) {
      member = true;
      exprAt(op, expr, -1, false);
      if (TextIs(expr.text, "super") || TextIs(expr.text, "__super")) {
        super = true;
        if (expr.parent.elms()) {
          Expression object;
          // The object is moved out through a temporary because it lives inside expr, which is
          // about to be overwritten. After this, expr is what stood before "super", and the super
          // flag alone remembers the word.
          Swap(object, expr.parent[0]);
          Swap(expr, object);
        } else {
          expr.type.base = space ? space->nearestClass() : null;
        }
      }
      access = expr.type.base;
      access_args = &expr.type.templateArgs;
      // an expression that could not be typed has no members to offer
      if (!access) return;
    }
  }
  if (init) access = space ? space->nearestClass() : null;
  // 8.
  Bool instance = member && HasInstance(expr);
  Bool hash = suggest_text.length() && suggest_text[0] == u'#';
  // 9.-12. gathered as light records; only the kept ones become Suggestions
  // The name's hash and length are taken while the name is being scored:
  // later steps compare them first and rarely reach the name's characters.
  struct Cand {
    Int          order;
    Int          state;
    // Borrowed from the macro or symbol; the text is copied only for the candidates that become
    // Suggestions.
    const Str*   name;
    Symbol*      symbol;
    const Macro* macro;
    UInt         hash;
    Int          length;
  };
  auto hashOf = [](const Str& name) {
    // Unsigned arithmetic wraps, so long names are fine. Different hashes prove different names;
    // equal hashes still need the text comparison in step 11.
    UInt h = 2166136261u;
    for (Int k = 0; k < name.length(); k++) h = (h ^ UInt(name[k])) * 16777619u;
    return h;
  };
  std::vector<Cand> cands;
  // 9. macros
  if (!hash && !member && !init) {
    const Memc<Macro>& macros = CodeMacros().active;
    for (Int i = 0; i < macros.elms(); i++) {
      const Macro& m = macros[i];
      if (!m.suggest) continue;
      // A score of 0 means no match. Without a typed word each name gets 1, so the score then
      // plays no part.
      Int score = suggest_text.length() ? SuggestionScore(m.name, suggest_text, m.upper) : 1;
      if (score) cands.push_back({score, -2, &m.name, null, &m, hashOf(m.name), m.name.length()});
    }
  }
  // 10. symbols
  if (suggest_text.length() || force == 1) {
    Memc<Symbol*> all;
    // The lock covers just the collecting of addresses. Scoring and access checks run after it is
    // released, so the symbols must stay in place until the list is built.
    Symbols.lock();
    all.setNum(Symbols.elms());
    for (Int i = 0; i < all.elms(); i++) all[i] = &Symbols.lockedData(i);
    Symbols.unlock();
    const Memc<Symbol*>& usable = UsingSpaces();
    for (Int i = 0; i < all.elms(); i++) {
      Symbol& s = *all[i];
      if ((s.flags & SYMF_HIDDEN) || !s.declared()) continue;
      if (hash && !member) {
        if (s.type != SYMBOL_PREPROC) continue;
      } else if (s.type == SYMBOL_PREPROC) {
        continue;
      }
      // the cheap score first: most names do not match at all
      Int score = suggest_text.length() ? SuggestionScore(s.name, suggest_text, s.flags & SYMF_UPPER_CASE) : 1;
      if (!score) continue;
      // After a member operator or in an initializer the class in access is asked for its members;
      // otherwise the symbol must be visible from the cursor's space.
      Bool ok = hash && !member                ? s.canBeAccessedFrom(space, space, false, usable)
                : (member || init) && access ? s.canBeAccessed(access, access_args, space, instance, init, true, super)
                                               : s.canBeAccessedFrom(space, space, false, usable);
      if (ok) cands.push_back({score, -2, &s.name, &s, null, hashOf(s.name), s.name.length()});
    }
  }
  // 11. one candidate per name: equal names are gathered in the order a
  // stable sort by name would keep them, each group decided pair by pair
  // from its end
  {
    // An open-addressing table of the first candidate of each name; next
    // links the later ones in order, tail finds a chain's end.
    Int n = Int(cands.size()), size = 16;
    while (size < 2 * n) size <<= 1;
    // size is a power of two and at least 2 * n, for example 64 for 20 candidates. The mask size -
    // 1 therefore works as a modulo, and free slots always remain, which is what ends the probing
    // below.
    std::vector<Int> slots(size_t(size), -1), next(size_t(n), -1), tail(size_t(n), -1);
    Bool             repeated = false;
    for (Int i = 0; i < n; i++) {
      const Cand& c = cands[size_t(i)];
      for (UInt at = c.hash & UInt(size - 1);; at = (at + 1) & UInt(size - 1)) {
        Int& slot = slots[at];
        if (slot < 0) {
          slot = i;
          tail[size_t(i)] = i;
          break;
        }
        const Cand& other = cands[size_t(slot)];
        if (other.hash == c.hash && other.length == c.length && !CompareNames(*other.name, *c.name, true)) {
          // tail is kept up to date at the index of the chain's first candidate only, the one the
          // slot holds.
          next[size_t(tail[size_t(slot)])] = i;
          tail[size_t(slot)] = i;
          repeated = true;
          break;
        }
      }
    }
    if (repeated) {
      std::vector<Bool> gone(size_t(n), false);
      std::vector<Int>  list;
      for (Int head : slots) {
        if (head < 0 || next[size_t(head)] < 0) continue;
        list.clear();
        for (Int k = head; k >= 0; k = next[size_t(k)]) list.push_back(k);
        // Each round compares the last two left and drops one, so the survivor meets the candidate
        // before it. Depths 1, 3, 2: the 2 loses to the 3, then the 1 loses to the 3, and the
        // middle one stays.
        for (Int j = Int(list.size()) - 2; j >= 0; j--) {
          Int loser = j + Loser(cands[size_t(list[size_t(j)])].symbol, cands[size_t(list[size_t(j) + 1])].symbol);
          gone[size_t(list[size_t(loser)])] = true;
          list.erase(list.begin() + loser);
        }
      }
      // Closes the gaps in place without changing the order, which the stable sort below relies on
      // for names that differ only in case.
      Int kept = 0;
      for (Int i = 0; i < n; i++)
        if (!gone[size_t(i)]) cands[size_t(kept++)] = cands[size_t(i)];
      cands.resize(size_t(kept));
    }
  }
  // 12. order
  Int keep = Int(cands.size());
  if (!suggest_text.length()) {
    std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
      // Names with fewer leading underscores come first, so "_a" follows "z". This listing is not
      // cut at MAX_SUGGESTIONS.
      Int ua = LeadingUnderscores(*a.name), ub = LeadingUnderscores(*b.name);
      if (ua != ub) return ua < ub;
      return CompareNames(*a.name, *b.name, false) < 0;
    });
  } else {
    SuggestionHistory& history = CodeSuggestionHistory();
    for (Cand& c : cands) c.state = history.find(*c.name);
    auto before = [](const Cand& a, const Cand& b) {
      if (a.order != b.order) return a.order > b.order;
      if (a.state != b.state) return a.state > b.state;
      if (a.length != b.length) return a.length < b.length;
      // Names are unique after step 11, so this last key leaves no ties and the unstable sorts
      // give a repeatable order.
      return CompareNames(*a.name, *b.name, true) > 0;
    };
    if (keep > MAX_SUGGESTIONS) {
      // Only the first MAX_SUGGESTIONS places are put in order; what lies behind them is unsorted
      // and is left out through keep.
      std::partial_sort(cands.begin(), cands.begin() + MAX_SUGGESTIONS, cands.end(), before);
      keep = MAX_SUGGESTIONS;
    } else {
      std::sort(cands.begin(), cands.end(), before);
    }
  }
  for (Int i = 0; i < keep; i++) {
    const Cand& c = cands[size_t(i)];
    Suggestion& s = suggestions.New();
    s.order = c.order;
    s.state = c.state;
    s.name = *c.name;
    if (c.macro) {
      s.is_macro = true;
      s.display = c.macro->name;
      s.definition = c.macro->definition;
    } else {
      s.symbol = c.symbol;
      // The brackets are for display. name stays bare, as it is what acceptSuggestion inserts.
      s.display = c.symbol->type == SYMBOL_FUNC || c.symbol->type == SYMBOL_FUNC_LIST ? *c.name + u"(…)" : *c.name;
    }
  }
  // 13. shown
  if (!suggestions.elms()) return;
  suggest_cursor = 0;
  if (Popup) Popup->fill(*this);
  // Must come before placeSuggestions, which returns at once while the region is hidden.
  suggest_region.show();
  placeSuggestions();
}

Rect SuggestionRect(const SuggestionMetrics& m) {
  Rect r(m.cell.x, m.cell.y - SUGGESTION_HEIGHT, m.cell.x + m.list_width + m.scrollbar_width, m.cell.y);
  // y grows upwards. A list that would reach too low moves above the text line: with a height of
  // 0.4, a line height of 0.05 and cell.y at -0.8, its lower edge goes from -1.2 to -0.75.
  if (r.min.y < -m.screen_h * SUGGESTION_LOW_EDGE) {
    Flt up = SUGGESTION_HEIGHT + m.line_height;
    r.min.y += up;
    r.max.y += up;
  }
  return r;
}

void Source::placeSuggestions() {
  if (suggest_region.hidden() || !suggestions.elms() || !Popup) return;
  SuggestionMetrics m;
  if (!Popup->metrics(*this, m)) return;
  Rect r = SuggestionRect(m);
  suggest_region.setRect(r);
  Popup->place(*this, r);
}

void Source::selectSuggestion(Int i) {
  if (Popup && Popup->mouseOnList(*this)) return;
  if (!suggestions.elms()) return;
  // Clamped to the list: with 10 entries, -1 selects 0 and 10 selects 9.
  suggest_cursor = i < 0 ? 0 : i >= suggestions.elms() ? suggestions.elms() - 1 : i;
  if (Popup) Popup->select(*this);
}

// Makes (column, y) a real text position by adding missing lines and filling with spaces, so that
// a following insert at that column is valid. Text already long enough is untouched.
void Source::padLine(Int column, Int y) {
  if (y < 0) return;
  while (lines.elms() <= y) {
    Line& l = lines.New();
    l.source = this;
    l.index = lines.elms() - 1;
  }
  Line& l = lines[y];
  if (l.length() < column) {
    Str spaces;
    for (Int i = l.length(); i < column; i++) spaces += u' ';
    l.insert(l.length(), spaces, TOKEN_NONE);
  }
}

void Source::deleteSelection() {
  if (sel.x < 0 || sel.y < 0) return;
  VecI2 from, to;
  selFromTo(from, to);
  sel.set(-1, -1);
  Line* a = line(from.y);
  if (!a) return;
  if (from.y == to.y) {
    a->remove(from.x, to.x - from.x);
  } else {
    Str rest;
    if (Line* b = line(to.y))
      for (Int k = to.x; k < b->length(); k++) rest += (*b)[k];
    a->clip(from.x);
    a->insert(a->length(), rest, TOKEN_NONE);
    for (Int y = (to.y < lines.elms() ? to.y : lines.elms() - 1); y > from.y; y--) removeLine(y);
  }
  cur = from;
}

void Source::acceptSuggestion(Bool space, Bool undo, Bool parentheses, Bool reparse) {
  // 2. taken first: pushing the undo step hides the list
  if (UInt(suggest_cursor) >= UInt(suggestions.elms())) return;
  Str       name = suggestions[suggest_cursor].name;
  SymbolPtr symbol = suggestions[suggest_cursor].symbol;
  VecI2     pos = suggest_pos;
  // 1.
  if (undo) undoPush(0);
  if (sel.x >= 0 && sel.y >= 0) {
    deleteSelection();
    // deleteSelection leaves cur at the start of the removed text. The name goes there, and since
    // cur equals pos, no typed word is removed below.
    pos = cur;
  }
  // 3.
  CodeSuggestionHistory().add(name);
  // 4.
  padLine(pos.x, pos.y);
  Line& l = lines[pos.y];
  if (cur.y == pos.y && cur.x > pos.x) l.remove(pos.x, cur.x - pos.x);
  l.insert(pos.x, name, TOKEN_NAME);
  cur.set(pos.x + name.length(), pos.y);
  // 5.
  Bool reparsed = false, inserted = false;
  if (space) {
    Bool add = symbol && (symbol->flags & SYMF_SPACE_AFTER);
    if (!add) {
      // The inserted name is not among the tokens until its line is parsed, and the lookup below
      // needs its symbol.
      parse(cur.y, 1);
      // Lets step 7 skip its parse when nothing was inserted after this one.
      reparsed = true;
      Int    at;
      Token* t = findToken(VecI2(cur.x > 0 ? cur.x - 1 : 0, cur.y), at);
      add = t && t->symbol && (t->symbol->flags & SYMF_TYPE) && IsDeclarationStart(tokens, t->symbol, at);
    }
    if (add) {
      lines[cur.y].insert(cur.x, u" ", TOKEN_NONE);
      cur.x++;
      inserted = true;
    }
  }
  // 6.
  if (parentheses && symbol && (symbol->type == SYMBOL_FUNC || symbol->type == SYMBOL_FUNC_LIST) && chr(cur) != u'(') {
    lines[cur.y].insert(cur.x, u"()", TOKEN_OPERATOR);
    // One step only, which puts the cursor between the two brackets.
    cur.x++;
    inserted = true;
  }
  // 7.
  if (reparse && !(reparsed && !inserted)) parse(cur.y, 1);
  hideSuggestions();
}

// Finds the first token of the expression ending at last by walking back, then has that range
// typed. A target of -1 restricts it to a chain of names and member operators: from the '.' in "a
// + b." the walk stops at '+' and starts at b. With a target, other operators are taken in as
// well.
Bool Source::exprAt(Int last, Expression& out, Int target, Bool option) {
  if (UInt(last) >= UInt(tokens.elms())) return false;
  Symbol* space = tokens[last]->parent;
  Int     first = last, level = 0;
  for (Int i = last; i >= 0; i--) {
    const Token& t = *tokens[i];
    if (t.text == ';' || t.text == '{' || t.text == '}') break;
    if (!Inside(t.parent, space)) break;
    if (OpenBracket(t)) level++;
    else if (CloseBracket(t)) level--;
    // Walking back, a closing bracket lowers the level and its opening one restores it. In "x[i]."
    // the brackets cancel and x is reached, while in "f(a." the '(' has no partner, so the
    // expression starts at a.
    if (level > 0) break;
    if (level == 0 && !OpenBracket(t) && !CloseBracket(t)) {
      // These keywords would otherwise pass as part of the chain, as other keywords do.
      if (t.type == TOKEN_KEYWORD && (TextIs(t.text, "return") || TextIs(t.text, "do") || TextIs(t.text, "else"))) break;
      Bool chain = t.type == TOKEN_NAME || t.type == TOKEN_KEYWORD || MemberOp(&t);
      if (!chain && target == -1) break;
    }
    first = i;
  }
  // Messages end with this local list, so a failure shows only in the return value.
  Memc<CompileMessage> msgs;
  Compiler             c(&msgs, &tokens, this, null);
  c.target = target;
  c.strict = false;
  c.accept_overloads = option;
  return GetExprTyper().parseTokens(c, first, last, out);
}

// Unless exact, the expression is extended to the right, up to the end of the statement, a comma
// outside brackets or an unmatched closing bracket. Null means a failed parse as well as an
// expression without a base type.
Symbol* Source::exprTypeAt(Int token, Bool exact) {
  if (UInt(token) >= UInt(tokens.elms())) return null;
  Int end = token;
  if (!exact) {
    // A starting bracket counts as open, so its own partner does not end the scan. In "f(a, b) +
    // c;" the scan from '(' runs to c, while from a it stops at the comma.
    Int level = OpenBracket(*tokens[token]) ? 1 : 0;
    for (Int k = token + 1; k < tokens.elms(); k++) {
      const Token& t = *tokens[k];
      if (t.text == '{' || t.text == '}' || t.text == ';' || (t.text == ',' && !level)) break;
      if (OpenBracket(t)) level++;
      else if (CloseBracket(t) && --level < 0) break;
      end = k;
    }
  }
  Expression e;
  if (!exprAt(end, e, token, exact)) return null;
  return e.type.base;
}
} // namespace MV::Edit
