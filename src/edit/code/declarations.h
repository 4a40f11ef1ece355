// The declaration parser: the three passes that make the symbols of a
// source's token list without compiling it, and the routines they share.
// Text it cannot read is skipped; it reports nothing.
//
// Index:
//   declare.cpp          first-declaration set-up and names
//   decl_types.cpp       pass 1: namespaces, classes, enumerations, typedefs
//   decl_bases.cpp       pass 2: typedef targets and base lists
//   decl_members.cpp     pass 3: variables, functions and operators
//   template_params.cpp  template parameter lists
//   declarators.cpp      what follows a type: declarators, functions, operators
#pragma once
#include "edit/code/symbol.h"
#include "edit/code/token.h"

namespace MV {
// Pass 1 over a whole token list; space: where its text starts (null: the
// outermost level).
void ParseTypeDeclarations(Memc<SymbolDeclPtr>& declared, Memc<SymbolFwdPtr>& forwardDeclared,
                           const Memc<Token*>& tokens, Symbol* space);
// Pass 2: typedef targets and class base lists of the symbols declared.
void ResolveTypedefsAndBases(Memc<SymbolDeclPtr>& declared, const Memc<Token*>& tokens);
// Pass 3: variables, functions and operators at namespace and class level.
void ParseMemberDeclarations(Memc<SymbolDeclPtr>& declared, const Memc<Token*>& tokens);

// The symbol of a full name, declared once more into declared; only its
// first declaration sets it up (cleared, parent, kind, depth, token, source
// and the kind's flags). hash: the key's SymbolKeyHash when the caller has
// it, 0 to work it out.
Symbol* DeclareSymbol(Memc<SymbolDeclPtr>& declared, const Str& key, Symbol* parent, SYMBOL_TYPE kind, Int declToken,
                      CodeSource* source, U64 hash = 0);
// The full name of a class, enumeration or namespace being declared: a
// nameless one ('{' as its name token) and a second declaration of a taken
// name (unless both are namespaces and they merge) add to flags.
// hash, when given, receives the name's SymbolKeyHash (for DeclareSymbol).
Str DeclName(Symbol* parent, const Token& nameToken, Str& scratch, UInt& flags, Bool mergeNamespaces, U64* hash = null);
// DeclareSymbol of a symbol whose reference the caller has counted (the
// declaration keeps it); null: nothing declared. made: the cache has just
// made it (as it is, clear: not tested again).
Symbol* DeclareSymbol(Memc<SymbolDeclPtr>& declared, Symbol* counted, Symbol* parent, SYMBOL_TYPE kind, Int declToken,
                      CodeSource* source, Bool made = false);
// The symbol of a member's full name (unique when that name is
// forward-declared), made when absent (made tells), with one counted
// reference for the caller; null for an empty key.
Symbol* MemberSymbol(Symbol* parent, const Str& name, Bool& made);
// The source that owns the token's line.
CodeSource* TokenSource(const Token* t);

// One template parameter list from after its "<T" up to ')', '>' or "T>";
// with declare its parameters become owner's templateParams. Lists nested
// deeper than the guard's limit are passed over.
void ParseTemplateParams(Memc<SymbolDeclPtr>& declared, const Memc<Token*>& tokens, Int& index, Str& scratch,
                         Symbol* owner, Bool declare, RecursionGuard& guard);

// The keys of a source's previous overloads, offered while it is parsed
// again: a function list's next overload takes the first offered key of
// that list no symbol declares (a RandomId drawn before), so that a
// re-parse finds its overloads and their parameters still cached. Cleared
// after the parse.
void OfferOverloadKeys(const Memc<SymbolPtr>& previous);
void ClearOverloadKeys();

// --- declarators ---
enum DECL_CONTEXT : Int { DECL_BLOCK = 0, DECL_PARAMS = 1 };

// The specifiers and template parameter lists in front of the type whose
// first token is typeStart, as ReadSpecifiers finds them walking back.
struct DeclSpecifiers {
  Int       start = 0; // the first token they take
  Bool      isConst = false;
  UInt      flags = 0;
  Memc<Int> lists;

  void read(const Memc<Token*>& tokens, Int typeStart, Str& scratch);
};

// The declarators after a type (null: read it again once the declaration's
// space is known) whose first token is typeStart; index at the first token
// after the type. specifiers: what a caller has read in front of typeStart
// already (null: read here).
void ParseDeclarators(Symbol* type, Memc<SymbolDeclPtr>& declared, const Memc<Token*>& tokens, Int& index, Int typeStart,
                      Int context, Str& scratch, const Memc<QualifiedType>& typeTemplateArgs,
                      const Memc<Int>& templateLists, Symbol* qualifier, RecursionGuard& guard,
                      const DeclSpecifiers* specifiers = null);
// Comma-separated declarations until ')', '{' or '}'.
void DeclarationList(Memc<SymbolDeclPtr>& declared, const Memc<Token*>& tokens, Int& index, Int context, Str& scratch,
                     Symbol* space, RecursionGuard& guard);
// Whether a parameter declaration starts at index (rather than the
// arguments of a constructor call).
Bool IsParamDeclStart(const Memc<Token*>& tokens, Int index, Str& scratch, Symbol*& type, Memc<QualifiedType>& templateArgs,
                      Symbol* space);
// A variable named like a function becomes a function list (or, through a
// pointer, a function); a list gets one more overload, which is returned.
Symbol* MakeFunction(Memc<SymbolDeclPtr>& declared, Symbol* nameSymbol, Int declToken, const Memc<Token*>& tokens,
                     Bool isPointer);
// "operator" at operatorIndex followed by a type; index past what was read.
void ParseConversionOperator(Symbol* cls, Memc<SymbolDeclPtr>& declared, Str& scratch, Int operatorIndex,
                             const Memc<Token*>& tokens, Int& index);
// Over a parameter list at index ('('): types resolved, nothing declared.
void WalkParameterList(const Memc<Token*>& tokens, Int& index, Str& scratch, Symbol* space);
// The name of the operator whose tokens follow "operator" at index (index
// moved past them); empty when they name none.
Str OperatorName(const Memc<Token*>& tokens, Int& index);
} // namespace MV
