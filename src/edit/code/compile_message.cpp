/*
 * Fills diagnostics and orders them for a build's list. The forms that take a source or a symbol
 * all end in the set() with a token index, which looks the token up in the source; the form given
 * a token goes the other way, from its line to the source. None of them touches the children.
 */
#include "edit/code/compile_message.h"

#include "edit/code/source.h"
#include "edit/code/symbol.h"

namespace MV {
CompileMessage& CompileMessage::error(const Str& t, Token* at) {
  type = COMPILE_ERROR;
  text = t;
  token = at;
  source = at && at->line ? at->line->source : null;
  return *this;
}

CompileMessage& CompileMessage::set(const Str& t, Edit::Source* src, Int token_index, Int kind) {
  type = kind;
  text = t;
  source = src;
  token = src ? src->token(token_index) : null; // null outside the list, -1 included
  return *this;
}

CompileMessage& CompileMessage::set(const Str& t, Symbol* symbol, Int kind) {
  // A symbol whose source is not an editor document gives null here, and the token is then null
  // too, whatever declToken holds.
  return set(t, symbol ? dynamic_cast<Edit::Source*>(symbol->source) : null, symbol ? symbol->declToken : -1, kind);
}

CompileMessage& CompileMessage::error(const Str& t, Edit::Source* src, Int token_index) {
  return set(t, src, token_index, COMPILE_ERROR);
}

CompileMessage& CompileMessage::error(const Str& t, Symbol* symbol) { return set(t, symbol, COMPILE_ERROR); }

CompileMessage& CompileMessage::error(const Str& t) { return set(t, static_cast<Edit::Source*>(null), -1, COMPILE_ERROR); }

Str CompileMessage::line() const {
  switch (type) {
    case COMPILE_ERROR: return Str(u"  Error: ") + text;
    case COMPILE_WARNING: return Str(u"  Warning: ") + text;
    default: return text;
  }
}

void CompileMessage::output(Memc<Str>& lines) const {
  lines.New() = line();
  // Only direct children are written, without a prefix for their own type.
  for (Int i = 0; i < children.elms(); i++) lines.New() = Str(u"     ") + children[i].text;
}

Int CompileMessageOrder(const CompileMessage& a, const CompileMessage& b) {
  if (a.source && b.source) {
    if (Int c = ComparePath(a.source->path, b.source->path, false)) return c < 0 ? -1 : 1;
  } else if (a.source || b.source) {
    return a.source ? 1 : -1;
  }
  Int la = a.token ? a.token->lineIndex() : -1, lb = b.token ? b.token->lineIndex() : -1;
  if (la >= 0 && lb >= 0) return la < lb ? -1 : la > lb ? 1 : 0;
  if ((la >= 0) != (lb >= 0)) return la >= 0 ? 1 : -1;
  return 0;
}
} // namespace MV
