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

CompileMessage& CompileMessage::error(const Str& t, Edit::Source* src, Int token_index) {
  type = COMPILE_ERROR;
  text = t;
  source = src;
  token = src ? src->token(token_index) : null;
  return *this;
}

CompileMessage& CompileMessage::error(const Str& t, Symbol* symbol) {
  type = COMPILE_ERROR;
  text = t;
  source = symbol ? dynamic_cast<Edit::Source*>(symbol->source) : null;
  token = source ? source->token(symbol->declToken) : null;
  return *this;
}

Str CompileMessage::line() const {
  switch (type) {
    case COMPILE_ERROR: return Str(u"  Error: ") + text;
    case COMPILE_WARNING: return Str(u"  Warning: ") + text;
    default: return text;
  }
}

void CompileMessage::output(Memc<Str>& lines) const {
  lines.New() = line();
  for (Int i = 0; i < children.elms(); i++) lines.New() = Str(u"     ") + children[i].text;
}
} // namespace MV
