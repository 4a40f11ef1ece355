// CompileMessage: one diagnostic of the script front end or the compiler,
// about a token of a source document, with sub-messages of the same kind
// shown under it. Neither stops at an error: each one becomes a message in
// the caller's list, and a build runs nothing while the list holds an error.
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
  COMPILE_NOTE,    // a plain line that only stands under another message
  COMPILE_WARNING, // reported and counted; the program still runs
  COMPILE_ERROR,
};

struct CompileMessage {
  Int                  type = COMPILE_NOTE;
  Str                  text;
  Token*               token = null;  // not owned
  Edit::Source*        source = null; // not owned
  Memc<CompileMessage> children;

  // A message of the given type at token i of a source's token list: the
  // source kept, the token only for an index inside the list (-1: none).
  CompileMessage& set(const Str& text, Edit::Source* source, Int token_index, Int type);
  // The same at a symbol's declaration: its declaring source and the token
  // at its declaration index (neither for no symbol).
  CompileMessage& set(const Str& text, Symbol* symbol, Int type);

  // Each sets an error with the text. At a token: the source is the one of
  // the token's line.
  CompileMessage& error(const Str& text, Token* token);
  CompileMessage& error(const Str& text, Edit::Source* source, Int token_index);
  CompileMessage& error(const Str& text, Symbol* symbol);
  // Nowhere: no token and no source.
  CompileMessage& error(const Str& text);

  // The line the build output shows: "  Error: " or "  Warning: " before the
  // text, else the text alone.
  Str line() const;
  // That line, then each child's text after five spaces, one per line.
  void output(Memc<Str>& lines) const;
};

// The order in which a build lists its messages: by source file path (not
// case-sensitive), then by line; a message without a source, or without a
// token on a line, comes before one that has it. -1, 0 or 1.
Int CompileMessageOrder(const CompileMessage& a, const CompileMessage& b);
} // namespace MV
