// Scanners over a source's token list: expressions, qualified names and
// bracket groups are passed over (their tokens getting the space they were
// read in), and the start of a statement or declaration is found walking back.
#pragma once
#include "edit/code/type_parser.h"

namespace MV {
// Over one expression: stops (not consuming) at an unmatched closing
// bracket, or at ',' or ';' outside brackets; in template mode also at a
// closing angle bracket that no '<' inside opened, and ',' counts only when
// no '<' is open. Names met are resolved with ParseType.
void SkipExpression(const Memc<Token*>& tokens, Int& index, Str& scratch, Symbol* space, Bool inTemplateArgs,
                    RecursionGuard& guard);
void SkipExpression(const Memc<Token*>& tokens, Int& index, Str& scratch, Symbol* space, Bool inTemplateArgs = false);
// Over an optional leading '.', '::' or '->' and then name components, each
// optionally followed by a template argument list, joined by those operators.
void SkipQualifiedName(Int& index, const Memc<Token*>& tokens, Symbol* space);
// Until '{', '}' or ';', or an unmatched ')' (not consumed).
void SkipToCloser(Int& index, const Memc<Token*>& tokens, Symbol* space);
// When the token at index is '(': over the group and its closing ')'.
void SkipParenGroup(Int& index, const Memc<Token*>& tokens, Symbol* space);
// A '>' at i followed by '(' closes a template call's arguments when walking
// back reaches a '<' without crossing a closing bracket: those angles are
// rewritten as template brackets.
void MarkTemplateCall(const Memc<Token*>& tokens, Int i);
// The index after the last ';', '{', '}' or ':' at or before i; 0 when none,
// -1 for an index outside the list.
Int StatementStart(const Memc<Token*>& tokens, Int i);
// Whether the type whose last token is at i starts a declaration statement.
Bool IsDeclarationStart(const Memc<Token*>& tokens, Symbol* declared, Int i);

// flags for one specifier keyword; const sets isConst.
void ApplySpecifier(UInt& flags, const Token& token, Bool& isConst);
// 0 private, 1 protected, else public (0): the member flags, and the same
// bits as a base entry's inheritance flags.
UInt AccessFlags(Int level);
// Walks back from token i over specifiers and template parameter lists;
// returns the index of the declaration's first token. templateLists gets
// the index after each list's "<T", leftmost first.
Int ReadSpecifiers(const Memc<Token*>& tokens, Int i, Bool& isConst, UInt& flags, Memc<Int>& templateLists, Str& scratch);
} // namespace MV
