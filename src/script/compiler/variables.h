// Definitions of variables and the small emitters around them: a local or
// global variable initialised (references bound, class objects constructed
// on their own memory, basic values and pointers assigned), a variable's or
// temporary's destructor called, a constant stored into a fresh stack slot,
// and an address stored into a pointer slot.
#pragma once
#include "edit/code/compiler.h"

namespace MV {
// Compiles the definition of x declared at token d into code; out names the
// variable afterwards (its memory included). A global whose initialiser is a
// constant becomes initial heap data without code when the context folds
// global constants.
void CreateVar(Compiler& c, Symbol& x, Expression& out, Token* d, Memc<Byte>& code);

// The destructor call of a value of type t: a local (by its index) or a
// global (its symbol); "~" + the class name when the class declares it,
// else the engine's destructor from the binding table, else the implicit
// one that destroys the members and bases. Messages at d.
void CompileDestructor(const QualifiedType& t, Token* d, Compiler& c, Memc<Byte>& code, Bool local, Int localIndex,
                       Symbol* global);

// Stores the constant n into a new stack slot (raw frame space, not a
// local): "set const N" with its value, or "set const heap N" from an
// interned copy when it is wider than 8 bytes.
void CompileSetConst(const Expression& n, Compiler& c, Memc<Byte>& code);
// "set addr stack" (stack) or "set addr heap": the pointer slot at frame
// (heap) + offset receives the address of e's value.
void CompileSetAddrStackHeap(Memc<Byte>& code, Expression& e, Compiler& c, Bool stack, Int offset, Bool map);
// "set addr result": the result register's slot receives e's address (the
// return of a reference).
void CompileSetAddrResult(Memc<Byte>& code, Expression& e, Compiler& c);

// Helpers of definitions: the token list of the source that declares x;
// whether x has an initialiser with tokens, and its first token; an
// operator node made by the compiler appended to a parser list.
Memc<Token*>* DeclaringTokens(const Symbol& x);
Bool          HasInit(const Symbol& x);
Token*        InitToken(const Symbol& x);
void          AddOperator(Memc<Expression>& nodes, CChar* text, Token* at);
} // namespace MV
