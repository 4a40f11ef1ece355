// The keywords and preprocessor directives of the script language and of
// C++ sources, and the built-in type aliases. The two tables are sorted by
// name (case-sensitive code-unit order) at set-up, and every entry gets one
// symbol, held for the life of the program by KeywordSymbols.
#pragma once
#include "base/bstr.h"
#include "base/memc.h"
#include "base/str.h"
#include "edit/code/symbol_ptr.h"

namespace MV {
struct KeywordDesc {
  Str  name;
  Bool script;     // a keyword of the script language (offered to script writers)
  Bool spaceAfter; // completing it inserts a space
  Bool type;       // names a basic type
  Bool specifier;  // a declaration specifier or access keyword
  Bool cpp;        // still a keyword in C++ sources
  Int  varType;    // VAR_TYPE of a type keyword, else 0
};
constexpr Int KEYWORDS = 94, PREPROC_KEYWORDS = 11;
static_assert(KEYWORDS < 0xFF, "a token keeps its keyword's place in a byte");
extern KeywordDesc Keywords[KEYWORDS];
extern Str         PreprocKeywords[PREPROC_KEYWORDS]; // without the '#'
extern Memc<SymbolPtr> KeywordSymbols;

// Run once before anything is parsed (later calls do nothing): makes the
// symbol cache case-sensitive, sorts both tables, makes one symbol per
// entry ("#" + name for the directives) with one declaration, and gives the
// aliases (ptr, cptr, float, size_t, __int8 ...) their value types.
void SetUpKeywords();
// Index of a name in the sorted tables, or -1; the BStr forms serve the
// tokenizer's views into a line.
Int FindKeyword(const Str& name);
Int FindKeyword(const BStr& word);
Int FindPreprocKeyword(const Str& name);
Int FindPreprocKeyword(const BStr& word);

// The keyword symbol at a place among the keywords in code-unit order (a
// token's keyword); null out of range and while the keywords are not set up.
Symbol* TokenKeywordSymbol(Int place);

// The keyword's help text shown in tool tips; empty for the others.
Str KeywordHelp(const Str& keyword);

// The keyword symbol of a basic type (1..14 and 16), marked permanent in the
// cache; null for none, enum and anything else.
Symbol* VarTypeSymbol(Int type);
} // namespace MV
