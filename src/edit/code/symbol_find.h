// Looking names up among the declared symbols: the children of a space
// (through the bases of a class), and a name as seen from a space, outwards
// to the outermost level and then through the spaces of using-directives.
#pragma once
#include "edit/code/symbol.h"

namespace MV {
// Set while C++ sources are read: symbols that are no C++ (SYMF_NOT_CPP)
// are not found.
extern Bool CppMode;

// The declared child `name` of space (of the outermost level for null):
// with searchSelf under the space's own key, then with searchBases through
// the bases of a class (a base whose short name is the name answers itself).
SymbolPtr FindChild(const Str& name, Symbol* space, const Memc<QualifiedType>* templateArgs, Bool searchBases,
                    Bool searchSelf, RecursionGuard& guard);
SymbolPtr FindChild(const Str& name, Symbol* space, const Memc<QualifiedType>* templateArgs = null,
                    Bool searchBases = true, Bool searchSelf = true);
// From space outwards through its non-transparent ancestors to the
// outermost level; constructors and destructors do not count.
SymbolPtr FindSymbol(const Str& name, Symbol* space);
// And then the spaces of using-directives, from the last to the first.
SymbolPtr FindSymbol(const Str& name, Symbol* space, const Memc<Symbol*>& usings);
} // namespace MV
