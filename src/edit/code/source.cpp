/*
 * Creates and destroys a source document and answers position and token queries on it. The flat
 * token list holds pointers, so it is emptied before the lines and before the symbols its tokens
 * name. Symbols can outlast the document in a shared cache, so destruction also clears their links
 * back to it, once per source or once for a whole list through DelSources. The last methods give
 * the code model its view of the tokens and their text.
 */
#include "edit/code/source.h"

#include <unordered_set>

#include "edit/code/suggestion_popup.h"

#include "edit/code/source_host.h"
#include "edit/code/symbol.h"

namespace MV::Edit {
Source::Source() {
  suggest_region.hide();
  modify_time.getUTC();
  id.randomize();
}

Source::~Source() {
  if (SourceHost* host = GetSourceHost()) host->detach(*this);
  opened = false;
  // The tokens name symbols: they go before the declarations do.
  tokens.clear();
  lines.del();
  _cached_parents.clear();
  symbols.clear();
  decls.clear();
  // Symbols outlive their documents in the cache: none may keep this one.
  // Asked once the declarations went, which mostly freed their symbols
  // (nothing that frees them reads the document).
  if (!_forgotten) {
    Symbols.lock();
    for (Int i = 0; i < Symbols.elms(); i++) {
      Symbol& s = Symbols.lockedData(i);
      if (s.source == static_cast<CodeSource*>(this)) s.source = null;
    }
    Symbols.unlock();
  }
}

void DelSources(Memx<Source>& sources) {
  // Holds CodeSource addresses, the base part that a symbol's source is compared with, so one walk
  // over the cache tests each symbol against all the sources.
  std::unordered_set<const CodeSource*> dying;
  for (Int i = 0; i < sources.elms(); i++) dying.insert(static_cast<const CodeSource*>(&sources[i]));
  if (!dying.empty()) {
    Symbols.lock();
    for (Int i = 0; i < Symbols.elms(); i++) {
      Symbol& s = Symbols.lockedData(i);
      if (s.source && dying.count(s.source)) s.source = null;
    }
    Symbols.unlock();
  }
  // Set before del runs the destructors, which would otherwise walk the cache again for each
  // source.
  for (Int i = 0; i < sources.elms(); i++) sources[i]._forgotten = true;
  sources.del();
}

GuiObj& Source::hide() {
  hideSuggestions();
  return Region::hide();
}

void Source::hideSuggestions() {
  suggest_text.clear();
  suggestions.clear();
  suggest_cursor = -1;
  if (SuggestionPopup* popup = GetSuggestionPopup()) popup->clear(*this);
  suggest_region.hide();
}

void Source::resetContent() {
  tokens.clear();
  lines.clear();
  _cached_parents.clear();
  symbols.clear();
  decls.clear();
  view_lines.clear();
}

// With sel (5,2) and cur (3,2) the ends swap: from (3,2), to (5,2). Without a selection, from
// comes out as the anchor's (-1,-1).
void Source::selFromTo(VecI2& from, VecI2& to) const {
  Bool swap = sel.y > cur.y || (sel.y == cur.y && sel.x > cur.x);
  from = swap ? cur : sel;
  to = swap ? sel : cur;
}

Line* Source::line(Int y) const { return UInt(y) < UInt(lines.elms()) ? &lines[y] : null; }

Char Source::chr(const VecI2& pos) const {
  Line* l = line(pos.y);
  return l ? (*l)[pos.x] : Char(0);
}

Byte Source::type(const VecI2& pos) const {
  Line* l = line(pos.y);
  return l && UInt(pos.x) < UInt(l->length()) ? l->type(pos.x) : Byte(TOKEN_NONE);
}

Bool Source::validChar(const VecI2& pos) const {
  Line* l = line(pos.y);
  return l && UInt(pos.x) < UInt(l->length());
}

// A line end is no stop: from column 0 it goes to the last character of the nearest non-empty line
// above. A position below the text first moves to the end of the last line. (0,-1) means the start
// was passed, also in an empty document.
void Source::stepBack(VecI2& pos) const {
  Int last = lines.elms() - 1;
  if (pos.y > last) pos.set(last >= 0 ? lines[last].length() : 0, last);
  if (pos.y < 0) {
    pos.set(0, -1);
    return;
  }
  if (pos.x > lines[pos.y].length()) pos.x = lines[pos.y].length();
  if (pos.x > 0) {
    pos.x--;
    return;
  }
  for (pos.y--; pos.y >= 0; pos.y--)
    if (Int len = lines[pos.y].length()) {
      pos.x = len - 1;
      return;
    }
  pos.set(0, -1);
}

// Leads from a negative line to the first character, skips empty lines, and past the last
// character stops at column 0 of the line after the last.
void Source::stepForward(VecI2& pos) const {
  if (pos.y >= lines.elms()) return;
  if (pos.y < 0) {
    pos.set(-1, 0);
  } else if (++pos.x < lines[pos.y].length()) {
    return;
  } else {
    pos.y++;
  }
  while (pos.y < lines.elms() && !lines[pos.y].length()) pos.y++;
  pos.x = 0;
}

Bool Source::hasUnicode() const {
  for (Int y = 0; y < lines.elms(); y++) {
    const Line& l = lines[y];
    CChar*      t = l();
    for (Int i = 0, n = l.length(); i < n; i++)
      if (t[i] > 127) return true;
  }
  return false;
}

void Source::removeLine(Int y) { lines.removeValid(y, true); }

void Source::invalidateText() {
  for (Int i = 0; i < lines.elms(); i++) lines[i].text_valid = false;
  for (Int i = 0; i < view_lines.elms(); i++) view_lines[i].text_valid = false;
}

// --- the code model's view ---

Token* Source::token(Int i) const { return UInt(i) < UInt(tokens.elms()) ? tokens[i] : null; }

Str Source::tokenText(Int i) const {
  Token* t = token(i);
  if (!t) return Str();
  // The brackets of template argument lists read as the brackets they are.
  if (t->isTemplateOpen()) return Str(u'<');
  if (t->isTemplateClose()) return Str(u'>');
  return t->text.asStr();
}

// One space where the source separates two tokens (another line, or room
// between them), none where they touch.
Str Source::tokensText(Int from, Int to) const {
  if (from < 0) from = 0;
  if (to >= tokens.elms()) to = tokens.elms() - 1;
  Str    text;
  Token* prev = null;
  for (Int i = from; i <= to; i++) {
    Token* t = tokens[i];
    // A template bracket stands where its one character was.
    Int prev_len = prev && (prev->isTemplateOpen() || prev->isTemplateClose()) ? 1 : prev ? prev->text.length() : 0;
    // The previous token's end is compared with this one's start: after column 4 and length 3, a
    // token at column 7 touches, while one at 8 or 12 gets a single space.
    if (prev && (prev->line != t->line || prev->col + prev_len != t->col)) text += u' ';
    text += tokenText(i);
    prev = t;
  }
  return text;
}

void Source::tokenParent(Int i, Symbol* space) {
  if (Token* t = token(i)) t->parent = space;
}

// types runs parallel to the text, one entry per character up to the line's end, and is emptied
// even when there is no text to return.
Str Source::lineFrom(Int i, Memc<Byte>& types) const {
  types.clear();
  Token* t = token(i);
  if (!t || !t->line || t->col < 0) return Str();
  const Line& l = *t->line;
  Str         text;
  for (Int x = t->col; x < l.length(); x++) {
    text += l[x];
    types.New() = l.type(x);
  }
  return text;
}
} // namespace MV::Edit
