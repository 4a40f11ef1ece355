// The expression parser: a token range becomes one typed expression tree.
// One node per token, then the list is reduced until nothing changes: names
// resolved, operators folded into trees by priority and associativity,
// brackets, casts, indexes, template arguments and calls. Every reduction
// types its new node at once (CompileExpression), so a typing failure leaves
// its message and the parse goes on.
//
// With a cursor token (Compiler::target) the parser serves the code
// editor's tool tips: lenient, silent, and done as soon as the node made
// from the cursor token has a type.
#pragma once
#include "edit/code/compiler.h"

namespace MV {
// Nesting of brackets that one expression may hold: deeper sources get
// "Compiler recursive loop" instead of deep trees.
constexpr Int MAX_EXPRESSION_BRACKETS = 256;

// One node per token of first..last of tokens (the compiler's own list when
// null); the cursor token's node marked. False when either index lies
// outside the list.
Bool FromTokens(Compiler& c, Memc<Expression>& out, Int first, Int last, Memc<Token*>* tokens = null);
// FromTokens, then ParseExpression in the space of the first token. 0 for
// an invalid range.
Int ParseTokens(Compiler& c, Int first, Int last, Expression& out, Memc<Token*>* tokens = null);
// Reduces the list, names looked up from space. 2: one node was left (now
// in out); 1: more were left (the last one in out); 0: failure. With a
// cursor token out is the cursor's node instead: 2 when it has a type, 1
// when not, 0 when there is none.
Int ParseExpression(Compiler& c, Memc<Expression>& nodes, Symbol* space, Expression& out);

// Makes this parser the one behind the code editor's expression queries.
void UseScriptExprTyper();
// Makes the overload search the ranker of the code editor's parameter tool
// tip (call_tip_ranker.cpp).
void UseScriptCallTipRanker();
} // namespace MV
