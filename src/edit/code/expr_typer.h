// The seam through which the code editor's expression queries type a token
// range: the script compiler's expression parser registers itself here; until
// then a small typer answers for names, member chains (".", "->", "::"),
// calls, "this" and "super", literals and "[]".
#pragma once
#include "edit/code/compiler.h"

namespace MV {
struct ExprTyper {
  virtual ~ExprTyper() {}
  // Tokens first..last of the compiler's token list into out; false when no
  // tree was made. Honours the compiler's target and accept_overloads.
  virtual Bool parseTokens(Compiler& compiler, Int first, Int last, Expression& out) = 0;
};

// The registered typer (the small one when none); setting returns the
// previous registration (null: the small one).
ExprTyper* SetExprTyper(ExprTyper* typer);
ExprTyper& GetExprTyper();
} // namespace MV
