// CompileMessage: one diagnostic of the script front end or the compiler,
// about a token of a source document, with sub-messages. The front end
// never stops at an error: each one becomes a message in the caller's list.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct Symbol;
struct Token;
namespace Edit {
struct Source;
}

enum COMPILE_MESSAGE_TYPE : Int {
  COMPILE_NOTE,
  COMPILE_WARNING,
  COMPILE_ERROR,
};

struct CompileMessage {
  Int                  type = COMPILE_NOTE;
  Str                  text;
  Token*               token = null;  // not owned
  Edit::Source*        source = null; // not owned
  Memc<CompileMessage> children;

  // Each sets an error with the text. At a token: the source is the one of
  // the token's line.
  CompileMessage& error(const Str& text, Token* token);
  // At token i of a source's token list: no token outside the list.
  CompileMessage& error(const Str& text, Edit::Source* source, Int token_index);
  // At a symbol's declaration: its declaring source and the token at its
  // declaration index (neither for no symbol).
  CompileMessage& error(const Str& text, Symbol* symbol);

  // The line the build output shows: "  Error: " or "  Warning: " before the
  // text, else the text alone.
  Str line() const;
  // That line, then each child's text after five spaces, one per line.
  void output(Memc<Str>& lines) const;
};
} // namespace MV
