// The parse cycle run after every change, the flat token list, and the
// queries that find tokens by position.
#include "edit/code/declarations.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "math/scalar.h"

namespace MV::Edit {
void Source::parse(Int first, Int count) {
  // The view lines go; the source line at the top of the view is kept for
  // the view built again (setViewMode).
  if (view_shown && view_lines.elms()) view_top = view_lines[Mid(Round(scroll.y), 0, view_lines.elms() - 1)].line;
  view_lines.clear();
  // Lines tokenized anew hold no parse results: only the others are
  // cleared below, after all tokenizing, in line order as ever (the order
  // in which the symbols only tokens held are freed decides the cache's).
  Bool      comment = false, directive = false;
  Int       made = 0;
  Memc<Int> stale;
  for (Int i = 0; i < lines.elms(); i++) {
    Line& l = lines[i];
    l.index = i;
    l.source = this;
    if (!l.parse(comment, directive, both_modes) || l.preproc_tokens.elms()) stale.New() = i;
    comment = l.ends_in_comment;
    directive = l.preproc_continues;
    made += l.tokens.elms();
  }
  // Room for the flat list, which the preprocessor fills line by line
  // without counting first (macros may still make it grow).
  if (UInt(made) > tokens.maxElms()) tokens.reserve(made);
  // The symbols declared so far stay in the cache (cleared, uncounted)
  // while the declarations are read again: most come back under the same
  // names, and the cache need not drop and re-insert them.
  Memc<SymbolPtr> kept;
  for (Int i = 0; i < decls.elms(); i++) kept.New() = decls[i]();
  for (Int i = 0; i < symbols.elms(); i++) kept.New() = symbols[i]();
  // The symbols hold their parents: the overloads' keys are read first.
  OfferOverloadKeys(kept);
  for (Int i = 0; i < stale.elms(); i++) lines[stale[i]].clearSymbols();
  forgetDeclarations();
  SourceParser* parser = GetSourceParser();
  if (parser) parser->preprocess(*this, first, count);
  else listTokens();
  if (active && parser) parser->parseDeclarations(*this);
  ClearOverloadKeys();
  kept.clear();
  parseFuncAtCursor();
  if (SourceHost* host = GetSourceHost()) host->viewLines(*this);
  layoutLines();
  modify_time.getUTC();
}

void Source::layoutLines() {
  for (Int i = 0; i < lines.elms(); i++) lines[i].text_valid = false;
  if (SourceHost* host = GetSourceHost()) host->layoutLines(*this);
}

void Source::parseFuncAtCursor() {
  if (!active && !header) return;
  if (SourceParser* parser = GetSourceParser()) parser->parseFuncAtCursor(*this);
}

void Source::clearSymbols() {
  for (Int i = 0; i < lines.elms(); i++) lines[i].clearSymbols();
  forgetDeclarations();
}

void Source::forgetDeclarations() {
  _cached_parents.clear();
  decls.clear();
  symbols.clear();
}

void Source::listTokens() {
  tokens.clear();
  // Counted first: one block for the whole list instead of a copy at every
  // doubling of a long file's list.
  I64 total = 0;
  for (Int i = 0; i < lines.elms(); i++) total += lines[i].currentTokens().elms();
  if (total <= 0x7FFFFFFF) tokens.reserve(Int(total)); // more: refused below as ever
  for (Int i = 0; i < lines.elms(); i++) listLineTokens(lines[i]);
}

void Source::listLineTokens(Line& l) {
  Memc<Token>& list = l.currentTokens();
  const Int    count = list.elms();
  if (!count) return;
  Int     at = tokens.addNum(count);
  Token** out = tokens.data() + at;
  Token*  in = list.data();
  for (Int k = 0; k < count; k++) out[k] = in + k;
}

namespace {
// Order of a token's start against a position: line first, then column.
Int ComparePos(const Token& t, const VecI2& pos) {
  Int y = t.lineIndex();
  if (y != pos.y) return y < pos.y ? -1 : 1;
  return t.col < pos.x ? -1 : t.col > pos.x ? 1 : 0;
}

Bool SameInvocation(const Token& a, const Token& b) {
  return a.macro_col == b.macro_col && a.macro_line == b.macro_line;
}

Bool Contains(const Token& t, const VecI2& pos) {
  return t.lineIndex() == pos.y && pos.x >= t.col && pos.x < t.col + t.text.length();
}

// Binary search: true with the index of a token starting exactly at pos,
// else false with the insertion point.
Bool Search(const Memc<Token*>& tokens, const VecI2& pos, Int& index) {
  Int lo = 0, hi = tokens.elms();
  while (lo < hi) {
    Int mid = lo + (hi - lo) / 2, c = ComparePos(*tokens[mid], pos);
    if (!c) {
      index = mid;
      return true;
    }
    if (c < 0) lo = mid + 1;
    else hi = mid;
  }
  index = lo;
  return false;
}

// The first token of the macro invocation run holding token i.
Int RunStart(const Memc<Token*>& tokens, Int i) {
  while (i > 0 && SameInvocation(*tokens[i - 1], *tokens[i])) i--;
  return i;
}
} // namespace

Token* Source::findToken(const VecI2& pos, Int& index) const {
  Int at;
  if (Search(tokens, pos, at)) return tokens[index = at];
  index = -1;
  if (--at < 0) return null;
  Token* t = tokens[at];
  if (!t->fromMacro()) return tokens[index = at];
  // Tokens of one macro invocation need not be ordered by column: the run
  // is scanned from its first member.
  Int best = -1;
  for (Int k = RunStart(tokens, at); k < tokens.elms() && SameInvocation(*tokens[k], *t); k++) {
    const Token& u = *tokens[k];
    if (u.lineIndex() == pos.y && u.col == pos.x) return tokens[index = k];
    Int c = ComparePos(u, pos);
    if (c > 0) break;
    if (best < 0 || ComparePos(u, VecI2(tokens[best]->col, tokens[best]->lineIndex())) > 0) best = k;
  }
  if (best < 0) return null;
  return tokens[index = best];
}

Token* Source::tokenAt(const VecI2& pos, Int& index) const {
  Int at;
  if (Search(tokens, pos, at)) return tokens[index = at];
  index = -1;
  if (--at < 0) return null;
  Token* t = tokens[at];
  if (Contains(*t, pos)) return tokens[index = at];
  if (!t->fromMacro()) return null;
  for (Int k = RunStart(tokens, at); k < tokens.elms() && SameInvocation(*tokens[k], *t); k++)
    if (Contains(*tokens[k], pos)) return tokens[index = k];
  return null;
}

Bool Source::insideBrackets(const VecI2& pos) const {
  Int i;
  if (!findToken(pos, i)) return false;
  Int depth = 0;
  for (; i >= 0; i--) {
    const Token& t = *tokens[i];
    if (t.text == '{' || t.text == '}') break;
    if (t.text == '(' || t.text == '[' || t.text == '<' || t.isTemplateOpen()) depth++;
    else if (t.text == ')' || t.text == ']' || t.text == '>' || t.isTemplateClose()) depth--;
  }
  return depth > 0;
}
} // namespace MV::Edit
