// What the language model reads of a document whose declarations made
// symbols: its flat token list. The code editor's documents implement it, so
// the model (which the script compiler links too) needs none of the editor.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct Symbol;
struct Token;
namespace Edit {
struct Source;
}

struct CodeSource {
  virtual ~CodeSource() {}

  // The editor's document behind this one, or null: asked for every symbol
  // of a build, where a dynamic_cast costs a walk over the class graph.
  virtual Edit::Source* editSource() const { return null; }

  virtual Int    tokenCount() const = 0;    // length of the token list
  virtual Token* token(Int i) const = 0;    // null outside the list
  virtual Str    tokenText(Int i) const = 0; // one token's text; empty outside the list
  // The text of tokens from..to (both included) as the document writes a
  // declaration; empty when the range holds no token.
  virtual Str tokensText(Int from, Int to) const = 0;
  // Sets the space in which token i was parsed (not counted).
  virtual void tokenParent(Int i, Symbol* space) = 0;
  // The characters of token i's line from the token's first one to the end
  // of the line, with the TOKEN_TYPE of each in `types`.
  virtual Str lineFrom(Int i, Memc<Byte>& types) const = 0;
};
} // namespace MV
